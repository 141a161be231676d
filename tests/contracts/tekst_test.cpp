// The contract text: the demo templates filled completely, the order and exactness of the
// replacement, missing rows, the representative and the escaping of values.
#include "contracts/tekst.h"
#include "platform/rtf/rtf.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QLocale>
#include <QRegularExpression>
#include "umowytest.h"

using namespace contracts;

namespace umowytest {
namespace {

class TekstTest : public UmowyTest {
protected:
    // Fills a whole RTF template and reads back its plain text, so expectations compare words
    // rather than RTF markup.
    QString Wypelnij(const QString& szablon, const PolaUmowy& p) { return rtf::PlainText(SzablonWypelnij(db(), szablon, p)); }
    // Wraps a template fragment in a minimal {\rtf1 ...} group and fills it with the default
    // fields of contract 7/06/2024.
    QString Wypelnij(const QString& szablon) { return Wypelnij(QStringLiteral("{\\rtf1 ") + szablon + QLatin1Char('}'), Pola(QStringLiteral("7/06/2024"))); }
};

// For both demo definitions the filled text must contain no template field and no '@' at all, plus
// the values sampled below.
TEST_F(TekstTest, TheDemoTemplatesFillCompletely) {
    for (const qint32 definicja : {zlecenie(), dzielo()}) {
        PolaUmowy p = Pola(QStringLiteral("7/06/2024"));
        p.indumo = definicja;
        const QString tekst = rtf::PlainText(TekstStandardowy(db(), p));
        ASSERT_FALSE(tekst.isEmpty());
        // A field name surviving in the text means its placeholder was never replaced.
        for (const QString& pole : PolaSzablonu()) EXPECT_FALSE(tekst.contains(pole)) << pole.toStdString();
        EXPECT_FALSE(tekst.contains(QLatin1Char('@'))) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(QStringLiteral("nr 7/06/2024")));
        EXPECT_TRUE(tekst.contains(QStringLiteral("Pracownia Projektowa Lumen Sp. z o.o., 02-797 Warszawa Nowoursynowska 154/8")));
        EXPECT_TRUE(tekst.contains(QStringLiteral("reprezentowanym przez Jan Tester")));
        EXPECT_TRUE(tekst.contains(QStringLiteral("Anna Kowalska, zwanym(-ną) dalej")));
        EXPECT_TRUE(tekst.contains(QStringLiteral("Adres zamieszkania: 02-786 Warszawa Lanciego 9/41")));
        EXPECT_TRUE(tekst.contains(QStringLiteral("Słownie: jeden"))) << tekst.toStdString();
    }
}

// A contract whose optional fields are all empty reads without gaps in its sentences, and the
// texts quote no rate: the definition's rates may differ from any figure a text would state.
TEST_F(TekstTest, TheDemoTemplatesLeaveNoGapsAndQuoteNoRates) {
    // Empties every optional column of the contractor used by the default fields.
    db().Execute(QStringLiteral("UPDATE swbio SET NIP = NULL, PESEL = NULL, Dataur = NULL, Miejsceur = NULL, "
                                "RachLk = NULL, RachBank = NULL, Rachunek = NULL, Indusk = NULL WHERE Indbio = ?"),
                 {biorca()});
    // Signs of a value that dropped out of a sentence: two to nine spaces between words,
    // whitespace before punctuation, a colon followed by punctuation, empty parentheses, or "w"
    // directly before a comma. For example "przez , zwanym" matches the second pattern.
    const QRegularExpression luka(QStringLiteral("\\S {2,9}\\S|\\s[,.;:)]|:\\s*[,.;]|\\(\\s*\\)|\\bw\\s*,"));
    // A digit followed by a percent sign would mean the text states a rate.
    const QRegularExpression stawka(QStringLiteral("\\d\\s*%"));
    for (const qint32 definicja : {zlecenie(), dzielo()}) {
        PolaUmowy p = Pola(QStringLiteral("7/06/2024"));
        p.indumo = definicja;
        // Clears every optional contract field so each template sentence that uses them is tested
        // with nothing to insert.
        p.dataodTekst.clear();
        p.datadoTekst.clear();
        p.przedmiot.clear();
        p.obowiazki.clear();
        p.dni.clear();
        p.terplat.clear();
        p.uwagi.clear();
        p.adrbio.clear();
        const QString tekst = rtf::PlainText(TekstStandardowy(db(), p));
        ASSERT_FALSE(tekst.isEmpty());
        for (const QString& wiersz : tekst.split(QLatin1Char('\n'))) {
            EXPECT_FALSE(stawka.match(wiersz).hasMatch()) << wiersz.toStdString();
            if (wiersz.contains(QStringLiteral(".."))) continue;  // the dotted lines for the signatures
            EXPECT_FALSE(luka.match(wiersz.trimmed()).hasMatch()) << wiersz.toStdString();
        }
    }
}

// Each case pairs a template fragment with its expected text, filled with the fields of contract
// 7/06/2024. Placeholders are case- and space-sensitive, every occurrence is replaced, a
// placeholder followed directly by letters ("@UmowaNumerA") is still replaced, and an unknown one
// is left as written.
TEST_F(TekstTest, PlaceholdersAreReplacedInTheirOrderExactlyAndEveryTime) {
    struct Przypadek {
        const char* szablon;
        const char* wynik;
    } przypadki[] = {
        {"bez pol", "bez pol"},
        {"@UmowaNumer i @UmowaNumer i @UmowaNumer", "7/06/2024 i 7/06/2024 i 7/06/2024"},
        {"@umowanumer @Umowa Numer", "@umowanumer @Umowa Numer"},
        {"@UmowaNumerA", "7/06/2024A"},
        {"@UmowaKwota", "1 000,00"},
        {"@UmowaPlatnoscDni/@UmowaPlatnoscTermin", "14/14.07.2024"},
        {"@PracownikRachBank", "16 89110000 1234560000000001"},
        {"@PracownikUrzadSkar", "Urząd Skarbowy Warszawa-Ursynów"},
        {"@UzytkownikNazwa", "Jan Tester"},
        {"@Nieznane", "@Nieznane"},
    };
    for (const Przypadek& c : przypadki) {
        const QString w = Wypelnij(QString::fromUtf8(c.szablon));
        // For the bank account only the part after the first group of digits is compared.
        if (QString::fromUtf8(c.szablon) == QLatin1String("@PracownikRachBank"))
            EXPECT_TRUE(w.endsWith(QStringLiteral(" 89110000 1234560000000001"))) << w.toStdString();
        else
            EXPECT_EQ(w, QString::fromUtf8(c.wynik)) << c.szablon;
    }
    // An empty template yields empty text, even with default-constructed fields.
    EXPECT_TRUE(SzablonWypelnij(db(), QString(), Pola()).isEmpty());

}

// The contractor's date of birth is read as the contractor's form reads it: a value stored there
// that is no date is not written, whatever a looser reading would make of it.
TEST_F(TekstTest, ADateOfBirthThatIsNoDateIsNotWritten) {
    // Only a date value or a yyyy-MM-dd string holding a real date is written; other separators,
    // trailing text, the dd.MM.yyyy form, 30 February, a bare number and null all give nothing.
    const struct {
        QVariant zapisana;
        const char* wynik;
    } przypadki[] = {
        {QDate(1985, 3, 14), "14.03.1985"},
        {QStringLiteral("1985-03-14"), "14.03.1985"},
        {QStringLiteral("1985/03/14"), ""},
        {QStringLiteral("1985-03-14xyz"), ""},
        {QStringLiteral("14.03.1985"), ""},
        {QStringLiteral("2023-02-30"), ""},
        {qint64(19850314), ""},
        {QVariant(), ""},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.zapisana.toString().toStdString());
        // The statement has no WHERE, so every contractor row, including the contract's own, gets
        // the value.
        db().Execute(QStringLiteral("UPDATE swbio SET Dataur = ?"), {c.zapisana});
        EXPECT_EQ(Wypelnij(QStringLiteral("[@PracownikDataUr]")), QStringLiteral("[%1]").arg(QString::fromUtf8(c.wynik)));
    }
}

// A value is printed as it is, whatever placeholder it holds and wherever that one stands in the
// order of the fields.
TEST_F(TekstTest, AValueIsNeverReadAgainAsAPlaceholder) {
    // The company name, the contractor's surname and the contract subject each hold a placeholder,
    // some filled before and some after the one they name. Each comes out literally, so inserted
    // text is never scanned again.
    PolaUmowy p = Pola(QStringLiteral("7/06/2024"));
    db().Execute(QStringLiteral("UPDATE dbfir SET nazwa = 'Firma @UmowaNumer'"));
    db().Execute(QStringLiteral("UPDATE swbio SET Nazwisko = '@UmowaKwota' WHERE Indbio = ?"), {p.indbio});
    p.przedmiot = QStringLiteral("dla @PDawcaNazwa");
    EXPECT_EQ(Wypelnij(QStringLiteral("{\\rtf1 @PDawcaNazwa; @UmowaPrzedmiot; @PracownikNazwisko: @UmowaKwota}"), p),
              QStringLiteral("Firma @UmowaNumer; dla @PDawcaNazwa; @UmowaKwota: 1 000,00"));
}

TEST_F(TekstTest, TextGluedToAnEmptyValueStays) {
    PolaUmowy p = Pola(QStringLiteral("1"));
    p.uwagi.clear();
    // The placeholder is glued to "abc" inside a bold group; with empty remarks only "abc"
    // remains, and \b and \b0 stay markup instead of turning into text.
    EXPECT_EQ(Wypelnij(QStringLiteral("{\\rtf1 {\\b@UmowaUwagiabc\\b0}}"), p), QStringLiteral("abc"));
}

// Dates in the text are written dd.MM.yyyy, as the boxes show them, whatever the locale says.
TEST_F(TekstTest, DatesAreWrittenInThePolishShortForm) {
    // The default locale is switched to English and back to Polish before the assertion, so a
    // failing comparison cannot leave the later tests with a different locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString w = Wypelnij(QStringLiteral("@PracownikDataUr|@UmowaPlatnoscTermin|@DataAktualna"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The current-date placeholder is expected to follow ui::Today.
    EXPECT_EQ(w, QStringLiteral("14.03.1985|14.07.2024|") + ui::Today().toString(QStringLiteral("dd.MM.yyyy")));
}

TEST_F(TekstTest, MissingRowsLeaveTheirPlaceholders) {
    // With no company row and a contractor index that matches no row, the company and contractor
    // placeholders stay as written. The representative still comes from the register, and the tax
    // office comes out empty instead of staying as a placeholder.
    db().Execute(QStringLiteral("DELETE FROM dbfir"));
    PolaUmowy p = Pola(QStringLiteral("1"));
    p.indbio = 999999;
    EXPECT_EQ(Wypelnij(QStringLiteral("{\\rtf1 @PDawcaNazwa|@PDawcaAdres|@PDawcaNIP|@PDawcaPESEL|@PDawcaREGON|"
                                      "@PDawcaReprezentant|@PracownikNazwisko|@PracownikAdres|@PracownikUrzadSkar|}"),
                       p),
              QStringLiteral("@PDawcaNazwa|@PDawcaAdres|@PDawcaNIP|@PDawcaPESEL|@PDawcaREGON|Jan Tester|"
                             "@PracownikNazwisko|@PracownikAdres||"));
}

TEST_F(TekstTest, TheRepresentativeFollowsTheRegister) {
    // The register's representative "[Nazwa użytkownika]", with or without brackets, stands for
    // the user's name; any other name is printed as stored, and null gives nothing.
    const std::pair<dao::Value, QString> przypadki[] = {
        {QStringLiteral("[Nazwa użytkownika]"), QStringLiteral("Jan Tester")},
        {QStringLiteral("Nazwa użytkownika"), QStringLiteral("Jan Tester")},
        {QStringLiteral("Maria Prezes"), QStringLiteral("Maria Prezes")},
        {dao::Null(), QString()},
    };
    for (const auto& [rep, wynik] : przypadki) {
        db().Execute(QStringLiteral("UPDATE swrum SET UmoRep = ?"), {rep});
        EXPECT_EQ(Wypelnij(QStringLiteral("[@PDawcaReprezentant]")), QLatin1Char('[') + wynik + QLatin1Char(']'));
    }
    // With the register cleared, the representative falls back to the user's name.
    session::UstawRejestr({});
    EXPECT_EQ(Wypelnij(QStringLiteral("[@PDawcaReprezentant]")), QStringLiteral("[Jan Tester]"));
}

// A register without a representative: the sentence names none instead of leaving a gap, however
// the template writes the phrase; with one, the phrase stays with the name.
TEST_F(TekstTest, WithoutARepresentativeTheSentenceNamesNone) {
    // A null, empty or blank representative removes the whole "reprezentowanym przez ..." phrase
    // with its comma. The third case checks that this also works with a capital letter, an RTF hex
    // escape inside the word and a line break between the words.
    const struct {
        dao::Value rep;
        const char* szablon;
        const char* wynik;
    } przypadki[] = {
        {dao::Null(), "A, reprezentowanym przez @PDawcaReprezentant, zwanym dalej B", "A, zwanym dalej B"},
        {QStringLiteral(""), "A, reprezentowanym przez @PDawcaReprezentant, zwanym dalej B", "A, zwanym dalej B"},
        {QStringLiteral("  "), "A, Reprezentowan\\'b9 przez\n@PDawcaReprezentant, zwan\\'b9 dalej B", "A, zwaną dalej B"},
        {QStringLiteral("Maria Prezes"), "A, reprezentowanym przez @PDawcaReprezentant, zwanym dalej B",
         "A, reprezentowanym przez Maria Prezes, zwanym dalej B"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.szablon);
        db().Execute(QStringLiteral("UPDATE swrum SET UmoRep = ?"), {p.rep});
        EXPECT_EQ(Wypelnij(QString::fromUtf8(p.szablon)), QString::fromUtf8(p.wynik));
    }
    // The demo's contracts read so too.
    db().Execute(QStringLiteral("UPDATE swrum SET UmoRep = NULL"));
    PolaUmowy pola = Pola(QStringLiteral("7/06/2024"));
    pola.indumo = zlecenie();
    // simplified() collapses line breaks and runs of spaces, so the contains checks do not depend
    // on how the template wraps its lines.
    const QString tekst = rtf::PlainText(TekstStandardowy(db(), pola)).simplified();
    EXPECT_FALSE(tekst.contains(QStringLiteral("przez ,"))) << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral(", zwanym dalej Zleceniodawcą"))) << tekst.toStdString();
}

// A backslash, braces and a literal "\par" in a value are escaped, so the plain text shows them as
// typed and the result still reads as RTF.
TEST_F(TekstTest, ValuesAreEscapedAndReadBackAsTyped) {
    PolaUmowy p = Pola(QStringLiteral("1"));
    p.przedmiot = QStringLiteral("a\\b {c} \\par łódź");
    const QString rtfText = SzablonWypelnij(db(), QStringLiteral("{\\rtf1 \\b @UmowaPrzedmiot\\b0 koniec}"), p);
    // "koniec" follows with no space because the space after \b0 only ends the control word.
    EXPECT_EQ(rtf::PlainText(rtfText), QStringLiteral("a\\b {c} \\par łódźkoniec"));
    EXPECT_TRUE(rtf::IsRtf(rtfText));
}

// With no amount and no amount text, both the figure and the amount in words come out empty.
TEST_F(TekstTest, AnEmptyAmountStatesNothingInWords) {
    PolaUmowy p = Pola(QStringLiteral("1"));
    p.wartBrutto.reset();
    p.wartBruttoTekst.clear();
    EXPECT_EQ(Wypelnij(QStringLiteral("{\\rtf1 [@UmowaKwota][@UmowaSlownieKwota]}"), p), QStringLiteral("[][]"));
}

// An amount the box holds with half a grosz (another program stored it) is stated in words at the
// grosz the box shows, half away from zero.
TEST_F(TekstTest, AnAmountInWordsStatesTheGroszeItsBoxShows) {
    // Each case gives a stored amount, the text its box shows, and the expected words. 1000.005
    // shows as 1 000,01 and is stated as 1/100; 4.125 shows as 4,13 and is stated as 13/100; an
    // exact 1000.01 gives the same words as the first case.
    const struct {
        const char* kwota;
        const char* tekst;
        const char* slownie;
    } przypadki[] = {
        {"1000.005", "1 000,01", "jeden tysiąc 1/100 zł"},
        {"4.125", "4,13", "cztery 13/100 zł"},
        {"1000.01", "1 000,01", "jeden tysiąc 1/100 zł"},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.kwota);
        PolaUmowy p = Pola(QStringLiteral("1"));
        p.wartBrutto = dao::Currency::fromText(QString::fromLatin1(c.kwota));
        p.wartBruttoTekst = QString::fromUtf8(c.tekst);
        // Both sides are simplified, so only the words and digits are compared, not the kind or
        // number of spaces.
        EXPECT_EQ(Wypelnij(QStringLiteral("{\\rtf1 [@UmowaKwota][@UmowaSlownieKwota]}"), p).simplified(),
                  (u'[' + QString::fromUtf8(c.tekst) + QStringLiteral("][") + QString::fromUtf8(c.slownie) + u']')
                      .simplified());
    }
}

}  // namespace
}  // namespace umowytest
