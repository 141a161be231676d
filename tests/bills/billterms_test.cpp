// What a bill takes from its contract, its due date, its text with the calculation block, and the
// bill list's rows, sums and clean-up.
#include "billdb.h"
#include "platform/dao/kwotalimit.h"
#include "billsample.h"

#include "bills/rachtekst.h"
#include "bills/rachunki.h"
#include "bills/warunki.h"
#include "lists/filter.h"
#include "platform/rtf/rtf.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

using namespace billtest;
using bills::Box;

class BillTermsTest : public BillDbTest {};

// Checks what UmowaWczytaj proposes from a stored contract: the gross value, the amount already
// billed, the subject with its period in brackets, the end date, the payment form and days, and
// the definition's switches and rates. The apostrophe in the number makes every lookup meet a
// quote inside its key.
TEST_F(BillTermsTest, ContractProposesWhatIsLeftOfIt) {
    Kontrakt k;
    k.numer = QStringLiteral("O'Brien/1");
    k.indfpl = formaPlatnosci(QStringLiteral("Przelew"));
    k.dni = 14;
    Umowa(k);
    // The last argument is the bill's own number; with no bills stored yet, nothing has been
    // billed and Zaplacono is empty rather than zero.
    bills::UmowaRachunku u = bills::UmowaWczytaj(db(), rejestr(), k.numer, QStringLiteral("1/06/2024"));
    ASSERT_TRUE(u.terms.contractFound);
    EXPECT_EQ(u.terms.WartBrutto, dao::Currency::fromInteger(3000));
    EXPECT_EQ(u.terms.Zaplacono, dao::Currency{});
    // The contract period is appended to the subject in brackets, both dates written dd.MM.yyyy.
    EXPECT_EQ(u.przedmiot, QStringLiteral("Projekt elewacji [01.06.2024-30.06.2024]"));
    EXPECT_EQ(u.datado, QDate(2024, 6, 30));
    EXPECT_EQ(u.indfpl, qint32(formaPlatnosci(QStringLiteral("Przelew"))));
    // The days come back as text, not as a number.
    EXPECT_EQ(u.dni, QStringLiteral("14"));
    ASSERT_TRUE(u.terms.definition);
    EXPECT_TRUE(u.terms.definition->UbSpoFirLicz);
    EXPECT_EQ(u.terms.definition->UbEmPraProc, 9.76);
    EXPECT_EQ(u.indgum, 6);

    // Two bills of 1000 and 500.5, so the contract has 1500.50 billed in all.
    Rachunek(QStringLiteral("1/06/2024"), k.numer, QStringLiteral("1000"), QDate(2024, 6, 5));
    Rachunek(QStringLiteral("2/06/2024"), k.numer, QStringLiteral("500.5"), QDate(2024, 6, 6));
    // Its own number left out: a correction counts only the other bills.
    u = bills::UmowaWczytaj(db(), rejestr(), k.numer, QStringLiteral("1/06/2024"));
    // 1500.50 less the 1000 of bill 1/06/2024 leaves 500.50.
    EXPECT_EQ(u.terms.Zaplacono, dao::Currency::fromText(u"500.50"));
    // An empty own number leaves nothing out, so 1000 + 500.50 = 1500.50.
    u = bills::UmowaWczytaj(db(), rejestr(), k.numer, QString());
    EXPECT_EQ(u.terms.Zaplacono, dao::Currency::fromText(u"1500.50"));

    // An unknown contract number yields no contract and no definition, not an error.
    u = bills::UmowaWczytaj(db(), rejestr(), QStringLiteral("brak"), QString());
    EXPECT_FALSE(u.terms.contractFound);
    EXPECT_FALSE(u.terms.definition);

    // A value another program stored beyond the money range, or a text in its place, is told and
    // taken as none.
    const struct {
        // Written raw into the SQL, so it can be a number literal or a quoted text.
        const char* wartosc;
        // The message the user is expected to see, as the dao helper words it for the field
        // 'Wartość brutto'.
        QString komunikat;
    } przypadki[] = {
        {"1e15", dao::KwotaPozaZakresem(QStringLiteral("Wartość brutto"))},
        {"'abc'", dao::KwotaNieJestKwota(QStringLiteral("Wartość brutto"))},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.wartosc);
        // The literal goes straight into the column, with no currency conversion on the way in.
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = %1 WHERE Numer = ?").arg(QLatin1String(p.wartosc)), {k.numer});
        // Queues the Ok answer for the single message box the load is expected to raise.
        user_->queueMessage(ui::Answer::Ok);
        // Counting before the load lets the test demand exactly one new message, whatever earlier
        // steps showed.
        const int przed = int(user_->messages().size());
        u = bills::UmowaWczytaj(db(), rejestr(), k.numer, QString());
        EXPECT_TRUE(u.terms.contractFound);
        // The contract is still found; only the unreadable value becomes empty.
        EXPECT_FALSE(u.terms.WartBrutto);
        ASSERT_EQ(int(user_->messages().size()), przed + 1);
        EXPECT_EQ(user_->messages().last().text, p.komunikat);
    }
}

// NowyRachunek, fed from the stored definition and contract, must give the same boxes as
// ComputeBill gives for the sample inputs.
TEST_F(BillTermsTest, ContractTermsFeedTheWorkedExample) {
    // The worked example's definition and a contract of 3000 with 1000 billed, dated 2019.
    db().Execute(QStringLiteral("UPDATE swumo SET PodStawProc = 18, PodZdroProc = 7.75 WHERE symbol = 'UZ'"));
    // Adds the period row for March 2019, the month of the bill dated below.
    db().Execute(QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (3, 2019, 'Marzec')"));
    Kontrakt k;
    k.data = QDate(2019, 3, 1);
    k.numer = QStringLiteral("1/03/2019");
    Umowa(k);
    // One bill of 1000 against the 3000 contract leaves 2000 for the next bill.
    Rachunek(QStringLiteral("1/03/2019"), k.numer, QStringLiteral("1000"), QDate(2019, 3, 2));
    bills::DaneRachunku d = NowyRachunek(k.numer, QDate(2019, 3, 20));
    EXPECT_EQ(d.kalkulacja, ComputeBill(ExampleInputs()));
    // 3000 of the contract less 1000 billed = 2000 gross.
    EXPECT_EQ(d.kalkulacja[Box::txtWartBrutto], dao::Currency::fromInteger(2000));
}

// The demo's small contract of mandate under the demo's own limit: a PIT-8A bill taxed at the flat
// rate on its whole revenue, without costs and without the health contribution off the tax.
TEST_F(BillTermsTest, TheDemoSmallMandateBillBearsTheFlatTaxOnItsRevenue) {
    // Reads the demo's UmoKwota8A parameter from dbpar; the test stops if the stored text is not a
    // money amount.
    const auto limit = dao::Currency::tryFromText(
        Wartosc(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'UmoKwota8A'")).toString());
    ASSERT_TRUE(limit);
    // Hands that limit to the calculator, so the 150 contract below is judged against it.
    calc_.setParams({*limit, false});
    Kontrakt k;
    k.numer = QStringLiteral("M/1");
    k.kwota = QStringLiteral("150");
    k.indumo = definicja(QStringLiteral("UZ200"));
    Umowa(k);
    // Flat tax on the whole revenue: 150 revenue, 0 costs, base 150, tax 18 (12% of 150), advance
    // 18, payout 150 − 18 = 132. Boxes expected as nullopt are not computed at all, which differs
    // from a zero.
    const bills::BillState s = NowyRachunek(k.numer, QDate(2024, 6, 20)).kalkulacja;
    EXPECT_EQ(s.pit, bills::kPit8A);
    const auto zl = [](const char* t) { return bills::Amount(dao::Currency::fromText(QString::fromLatin1(t))); };
    const std::pair<Box, bills::Amount> oczekiwane[] = {
        {Box::txtWartBrutto, zl("150")}, {Box::txtPodPrzychod, zl("150")}, {Box::txtPodKoszWart, zl("0")},
        {Box::txtPodPodstawa, zl("150")}, {Box::txtPodWartosc, zl("18")}, {Box::txtPodZdroWart, std::nullopt},
        {Box::txtPodZaliczka, zl("18")},  {Box::txtUbSpoPraWart, std::nullopt}, {Box::txtUbZdPraWart, std::nullopt},
        {Box::txtDoWyplaty, zl("132")}};
    // BoxName in the failure message tells which box differs.
    for (const auto& [box, kwota] : oczekiwane) EXPECT_EQ(s[box], kwota) << bills::BoxName(box).toStdString();
}

// TerminPlatnosci adds the leading number of the days text to the date: 10 Jan + 14 = 24 Jan and
// "7 dni" gives 17 Jan. An empty or number-less text keeps the date, and no date gives no due
// date.
TEST_F(BillTermsTest, DueDateFollowsTheDays) {
    struct P {
        std::optional<QDate> data;
        QString dni;
        std::optional<QDate> termin;
    };
    const P przypadki[] = {{QDate(2019, 1, 10), QStringLiteral("14"), QDate(2019, 1, 24)},
                           {QDate(2019, 1, 10), QString(), QDate(2019, 1, 10)},
                           {QDate(2019, 1, 10), QStringLiteral("7 dni"), QDate(2019, 1, 17)},
                           {QDate(2019, 1, 10), QStringLiteral("dni"), QDate(2019, 1, 10)},
                           {std::nullopt, QStringLiteral("14"), std::nullopt}};
    for (const P& p : przypadki) EXPECT_EQ(bills::TerminPlatnosci(p.data, p.dni), p.termin) << p.dni.toStdString();
    // DniDoZapisu stores zero days as nothing and 14 as 14.0.
    EXPECT_EQ(bills::DniDoZapisu(QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(bills::DniDoZapisu(QStringLiteral("14")), 14.0);
}

// KwotaKolumna right-aligns a figure in a 15-character field filled with dots and one space,
// groups thousands with a no-break space and uses a comma for decimals. For example, "1 234,50" is
// 8 characters, so 15 − 8 − 1 = 6 dots precede it.
TEST(KwotaKolumna, DotsFillTheColumn) {
    const QString nbsp(QChar(0x00A0));
    // A figure wider than the column (from 1 000 000 000,00 on) is written whole.
    const std::pair<bills::Amount, QString> przypadki[] = {
        {std::nullopt, QStringLiteral(".......... 0,00")},
        {dao::Currency::fromText(u"1234.5"), QStringLiteral("...... 1") + nbsp + QStringLiteral("234,50")},
        {dao::Currency::fromText(u"-12.3"), QStringLiteral("........ -12,30")},
        {dao::Currency::fromText(u"123456789.12"), QStringLiteral(" 123") + nbsp + QStringLiteral("456") + nbsp +
                                                        QStringLiteral("789,12")},
        {dao::Currency::fromText(u"1234567890.12"), QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp +
                                                         QStringLiteral("567") + nbsp + QStringLiteral("890,12")},
        {dao::Currency::fromText(u"-9999999999.99"), QStringLiteral("-9") + nbsp + QStringLiteral("999") + nbsp +
                                                          QStringLiteral("999") + nbsp + QStringLiteral("999,99")},
    };
    // Each expected text ends in 20 spaces, the padding KwotaKolumna appends after the field.
    for (const auto& [kwota, kolumna] : przypadki)
        EXPECT_EQ(bills::KwotaKolumna(kwota).toStdString(), (kolumna + QString(20, QLatin1Char(' '))).toStdString());
}

// Counts RTF paragraph ends to count the lines of a block.
int linie(const QString& blok) { return int(blok.count(QStringLiteral("\\par "))); }

// BlokKalkulacji writes a line only where a box's switch and amount allow one: 27 lines for the
// full sample.
TEST(BlokKalkulacji, LinesFollowTheSwitchesAndAmounts) {
    BillState pelny = ComputeBill(ExampleInputs());
    EXPECT_EQ(linie(bills::BlokKalkulacji(pelny)), 27);

    BillState bez = pelny;
    // With these three insurance switches off, 12 lines remain.
    bez[Flag::cbUbSpoPraLicz] = bez[Flag::cbUbZdPraLicz] = bez[Flag::cbUbSpoFirLicz] = false;
    const QString b = bills::BlokKalkulacji(bez);
    EXPECT_EQ(linie(b), 12);
    EXPECT_TRUE(b.startsWith(QStringLiteral("{\\uc1 Wynagrodzenie brutto (przych\\u243\\'f3d)"))) << b.left(60).toStdString();

    // txtUbRePraWart is set to zero, txtUbChPraWart to empty, and the other two boxes to −1.
    BillState fg = pelny;
    fg[Box::txtUbRePraWart] = dao::Currency{};
    fg[Box::txtUbChPraWart] = std::nullopt;
    fg[Box::txtUbWyFirWart] = -dao::Currency::fromInteger(1);
    fg[Box::txtUbFGFirWart] = -dao::Currency::fromInteger(1);
    const QString f = bills::BlokKalkulacji(fg);
    // Three lines fewer than 27, yet the FG line still prints, with its rate as 0,10%.
    EXPECT_EQ(linie(f), 24);
    EXPECT_TRUE(f.contains(QStringLiteral("F.G.\\u346\\'8c.P. (0,10% z "))) << f.right(200).toStdString();
}

// Fills the demo's standard template for a new bill. Every @Rach, @Pracownik and @PDawca field
// must be replaced, and the calculation block goes where @RachKalkulacja stands.
TEST_F(BillTermsTest, BillTextFillsTheDemoTemplate) {
    Kontrakt k;
    k.kwota = QStringLiteral("1500");
    Umowa(k);
    bills::DaneRachunku d = NowyRachunek(k.numer);
    d.fplNazwa = QStringLiteral("Przelew");
    d.uwagi = QStringLiteral("Uwaga {1}");
    bool standard = false;
    // standard is an out flag; for the demo template it is expected to be true.
    const QString szablon = bills::SzablonRachunkuOdczyt(db(), rejestr(), k.numer, standard);
    EXPECT_TRUE(standard);
    ASSERT_TRUE(szablon.contains(QStringLiteral("@RachKalkulacja")));
    // The appended fields add single values to check: the contract amount, the completion date,
    // the payment days, the remarks and the total.
    const QString t = bills::SzablonWypelnij(db(), rejestr(), d, szablon + QStringLiteral(
        "@UmowaKwota|@RachWykonanoData|@UmowaPlatnoscDni|@UmowaUwagi|@RachOgolem}"));
    EXPECT_FALSE(t.contains(QStringLiteral("@Rach")));
    EXPECT_FALSE(t.contains(QStringLiteral("@Pracownik")));
    EXPECT_FALSE(t.contains(QStringLiteral("@PDawca")));
    // The completion date shows 30.06.2024, the sample contract's end date as the first test reads
    // it.
    EXPECT_TRUE(t.contains(QStringLiteral("wykonana dnia: 30.06.2024")));
    // Braces in the remarks are escaped as \{ and \} so RTF keeps them as text; @UmowaPlatnoscDni
    // is left exactly as written.
    EXPECT_TRUE(t.contains(QStringLiteral("1500|30.06.2024|@UmowaPlatnoscDni|Uwaga \\{1\\}|")));
    EXPECT_TRUE(t.contains(bills::BlokKalkulacji(d.kalkulacja)));
    EXPECT_EQ(linie(bills::BlokKalkulacji(d.kalkulacja)), 27);
}

// A bill of a contract and a contractor whose optional fields are empty reads without gaps in its
// sentences; the template quotes no rate (the calculation block gives the definition's).
TEST_F(BillTermsTest, TheDemoBillTextLeavesNoGaps) {
    Kontrakt k;
    Umowa(k);
    // Empties the contract's subject and period, so the template meets empty contract fields.
    db().Execute(QStringLiteral("UPDATE umumo SET Przedmiot = NULL, Dataod = NULL, Datado = NULL WHERE Numer = ?"),
                 {k.numer});
    bills::DaneRachunku d = NowyRachunek(k.numer);
    // Empties the contractor's optional identity and bank fields; value_or(0) keeps the query
    // valid if the bill has no contractor.
    db().Execute(QStringLiteral("UPDATE swbio SET NIP = NULL, PESEL = NULL, RachLk = NULL, RachBank = NULL, "
                                "Rachunek = NULL, Indusk = NULL WHERE Indbio = ?"),
                 {d.indbio.value_or(0)});
    // The bill's own optional values are emptied too.
    d.datawyk.reset();
    d.terplat.reset();
    d.fplNazwa.clear();
    d.uwagi.clear();
    bool standard = false;
    const QString szablon = bills::SzablonRachunkuOdczyt(db(), rejestr(), k.numer, standard);
    // No % in the template means no rate is quoted in its text.
    EXPECT_FALSE(szablon.contains(u'%'));
    const QString tekst = rtf::PlainText(bills::SzablonWypelnij(db(), rejestr(), d, szablon));
    ASSERT_FALSE(tekst.isEmpty());
    // Counts as a gap: two to nine spaces between words, a space before punctuation, a colon
    // followed by punctuation, or empty brackets.
    const QRegularExpression luka(QStringLiteral("\\S {2,9}\\S|\\s[,.;:)]|:\\s*[,.;]|\\(\\s*\\)"));
    for (const QString& wiersz : tekst.split(u'\n')) {
        if (wiersz.contains(QStringLiteral(".."))) continue;  // the calculation block's dotted columns
        // The line is trimmed first, so leading and trailing spaces do not count as gaps.
        EXPECT_FALSE(luka.match(wiersz.trimmed()).hasMatch()) << wiersz.toStdString();
    }
}

// Values that hold placeholders print as they are, whichever field comes later.
TEST_F(BillTermsTest, BillTextNeverReadsAValueAgain) {
    Kontrakt k;
    k.kwota = QStringLiteral("1500");
    Umowa(k);
    bills::DaneRachunku d = NowyRachunek(k.numer);
    // The contractor's surname holds placeholder text; it must print literally, not become the
    // contract amount.
    db().Execute(QStringLiteral("UPDATE swbio SET Nazwisko = '@UmowaKwota' WHERE Indbio = ?"), {d.indbio.value_or(0)});
    // The remarks hold @RachNumer; both @UmowaUwagi and @RachUwagi are expected to print it as it
    // is.
    d.uwagi = QStringLiteral("@RachNumer");
    const QString t = bills::SzablonWypelnij(db(), rejestr(), d,
                                             QStringLiteral("{\\rtf1 @PracownikNazwisko=@UmowaKwota|@UmowaUwagi|@RachUwagi}"));
    // Each placeholder is replaced once; an inserted value is never searched for placeholders
    // again.
    EXPECT_EQ(rtf::PlainText(t), QStringLiteral("@UmowaKwota=1500|@RachNumer|@RachNumer"));
}

// Every date in the bill's text, stored or typed, is written dd.MM.yyyy whatever the locale says.
TEST_F(BillTermsTest, BillTextWritesDatesInThePolishShortForm) {
    Kontrakt k;
    Umowa(k);
    const bills::DaneRachunku d = NowyRachunek(k.numer);
    // With a US English default locale, any date written through the locale would fail the
    // dd.MM.yyyy check.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString t = bills::SzablonWypelnij(
        db(), rejestr(), d, QStringLiteral("{\\rtf1 @UmowaData|@UmowaOkresOd|@PracownikDataUr|@RachData|@DataAktualna}"));
    // Polish is restored as the default before any assertion can end the test.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const QStringList daty = rtf::PlainText(t).split(u'|');
    // Five fields in the template, so five texts between the bars.
    ASSERT_EQ(daty.size(), 5) << t.toStdString();
    for (const QString& data : daty)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(data.trimmed()).hasMatch())
            << data.toStdString();
}

// The stored dates of the bill's text are read as the contractor's and the contract's forms read
// them: a value that is no date is not written, not even as the text stored.
TEST_F(BillTermsTest, BillTextWritesNoStoredDateItCannotRead) {
    Kontrakt k;
    Umowa(k);
    const bills::DaneRachunku d = NowyRachunek(k.numer);
    // Other layouts, trailing text, an impossible 30 February, a plain integer and a one-byte
    // blob: none of these reads as a date, so each must print as nothing.
    const QVariant przypadki[] = {QStringLiteral("1985/03/14"), QStringLiteral("1985-03-14xyz"),
                                  QStringLiteral("14.03.1985"), QStringLiteral("2023-02-30"), qint64(19850314),
                                  QByteArray("\0", 1)};
    for (const QVariant& zapisana : przypadki) {
        SCOPED_TRACE(zapisana.toString().toStdString());
        // No WHERE clause, so every row gets the value.
        db().Execute(QStringLiteral("UPDATE swbio SET Dataur = ?"), {zapisana});
        db().Execute(QStringLiteral("UPDATE umumo SET Dataod = ?, Datado = ?"), {zapisana, zapisana});
        const QString t = bills::SzablonWypelnij(db(), rejestr(), d,
                                                 QStringLiteral("{\\rtf1 [@PracownikDataUr|@UmowaOkresOd|@UmowaOkresDo]}"));
        // The brackets and bars stay; the three fields between them are empty.
        EXPECT_EQ(rtf::PlainText(t).trimmed(), QStringLiteral("[||]"));
    }
    // Stored as yyyy-MM-dd, the date reads and is written 14.03.1985.
    db().Execute(QStringLiteral("UPDATE swbio SET Dataur = '1985-03-14'"));
    const QString t = bills::SzablonWypelnij(db(), rejestr(), d, QStringLiteral("{\\rtf1 [@PracownikDataUr]}"));
    EXPECT_EQ(rtf::PlainText(t).trimmed(), QStringLiteral("[14.03.1985]"));
}

TEST_F(BillTermsTest, ListShowsBillsWithoutPaymentFormAndSumsThem) {
    // A default contract and three bills of 100, 200 and 300 against it.
    Umowa({});
    Rachunek(QStringLiteral("1/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    Rachunek(QStringLiteral("2/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("200"), QDate(2024, 6, 3));
    Rachunek(QStringLiteral("3/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("300"), QDate(2024, 6, 4));
    // Only the second bill gets a payment form; the list must still show all three.
    db().Execute(QStringLiteral("UPDATE umrch SET Indfpl = ? WHERE numer = '2/06/2024'"),
                 {formaPlatnosci(QStringLiteral("Przelew"))});
    bills::SzybkiFiltrRachunkow f;
    f.rejestr = rejestr();
    f.miesiac = 6;
    f.rok = 2024;
    const lists::Filtr filtr = bills::FiltrRachunkow(f);
    // The filter describes itself with the period as MM.yyyy followed by "; ".
    EXPECT_EQ(filtr.opis, QStringLiteral("Okres obliczeniowy: 06.2024; "));
    const lists::Zapytanie lista = lists::Polacz(bills::KarUMRCHSql(), {}, {filtr});
    // ORDER BY is 1-based, so it sorts on the field that Get(2) reads.
    auto rs = db().OpenRecordset(lista.sql + QStringLiteral(" ORDER BY 3"), dao::RecordsetType::Snapshot, lista.params);
    // Moving last and then first makes RecordCount cover the whole snapshot.
    rs->MoveLast();
    rs->MoveFirst();
    EXPECT_EQ(rs->FieldCount(), bills::kKarUMRCHPola);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Get(2).toString(), QStringLiteral("1/06/2024"));
    EXPECT_EQ(rs->Get(4).toString(), QStringLiteral("1/06/2024"));
    EXPECT_EQ(rs->Get(10).value<dao::Currency>(), dao::Currency::fromInteger(100));
    rs->Close();

    // KarUMRCHSuma gives a single row with the list's field count: field 2 holds the row count and
    // the money fields hold totals.
    const lists::Zapytanie suma = bills::KarUMRCHSuma({filtr});
    auto s = db().OpenRecordset(suma.sql, dao::RecordsetType::Snapshot, suma.params);
    EXPECT_EQ(s->FieldCount(), bills::kKarUMRCHPola);
    EXPECT_EQ(s->Get(2).toInt(), 3);
    // 100 + 200 + 300 = 600.
    EXPECT_DOUBLE_EQ(s->Get(8).toDouble(), 600);
    // The contract's 3000 is counted on each of the three rows: 3 × 3000 = 9000.
    EXPECT_DOUBLE_EQ(s->Get(11).toDouble(), 9000);  // the contract once per bill
    s->Close();

    bills::SzybkiFiltrRachunkow inny = f;
    // Number "2" and document type RACH narrow the sum to a single bill.
    inny.numer = QStringLiteral("2");
    inny.inddok = QStringLiteral("RACH");
    const lists::Zapytanie jeden = bills::KarUMRCHSuma({bills::FiltrRachunkow(inny)});
    auto j = db().OpenRecordset(jeden.sql, dao::RecordsetType::Snapshot, jeden.params);
    EXPECT_EQ(j->Get(2).toInt(), 1);
    j->Close();
}

// The sum row equals the totals of the rows the list shows, with and without a condition on the
// contractor, for a few bills and for many.
TEST_F(BillTermsTest, SumRowIsTheTotalOfTheListedRows) {
    // A second contractor. Contracts with indbio 0 keep the fixture's default contractor, the one
    // zleceniobiorca() returns, so four bills belong to it.
    const qint64 drugi = zleceniobiorca(1);
    auto umowa = [&](const char* numer, const char* kwota, qint64 indbio) {
        Kontrakt k;
        k.numer = QString::fromLatin1(numer);
        k.kwota = QString::fromLatin1(kwota);
        k.indbio = indbio;
        Umowa(k);
    };
    umowa("A", "3000.10", 0);
    umowa("B", "1234.55", drugi);
    umowa("C", "0.01", 0);
    umowa("D", "999", 0);  // no bills
    const struct { const char* numer; const char* umowa; const char* kwota; QDate data; } rachunki[] = {
        {"1/06", "A", "100.10", {2024, 6, 2}}, {"2/06", "A", "200.20", {2024, 6, 3}}, {"3/06", "A", "0.30", {2024, 6, 4}},
        {"4/06", "B", "1234.55", {2024, 6, 5}}, {"1/07", "B", "17.05", {2024, 7, 1}}, {"2/07", "C", "0.01", {2024, 7, 2}},
    };
    for (const auto& r : rachunki)
        Rachunek(QString::fromLatin1(r.numer), QString::fromLatin1(r.umowa), QString::fromLatin1(r.kwota), r.data);
    // Every bill except C's gets these values, including a negative tax advance, so the totals
    // meet negative values and nulls together.
    db().Execute(QStringLiteral("UPDATE umrch SET UbSpoPraWart = ?, PodKoszWart = ?, PodZaliczka = ? WHERE numumo <> 'C'"),
                 {QVariant::fromValue(dao::Currency::fromText(u"13.71")),
                  QVariant::fromValue(dao::Currency::fromText(u"20.02")),
                  QVariant::fromValue(dao::Currency::fromText(u"-3.33"))});

    // The list's money fields that the sum row must total; in the sum row, every other field
    // except 2 must be null.
    const int kwoty[] = {8, 10, 11, 15, 16, 17, 18, 19};
    auto sprawdz = [&](const QList<lists::Filtr>& filtry, int ile, const char* opis) {
        SCOPED_TRACE(opis);
        const lists::Zapytanie lista = lists::Polacz(bills::KarUMRCHSql(), {}, filtry);
        auto rs = db().OpenRecordset(lista.sql, dao::RecordsetType::ForwardOnly, lista.params);
        QHash<int, dao::Currency> razem;
        int wiersze = 0;
        // Null cells are skipped, so a column that is null on every row gets no entry in razem and
        // must be null in the sum.
        for (; !rs->IsEOF(); rs->MoveNext(), ++wiersze)
            for (int k : kwoty)
                if (!dao::IsNull(rs->Get(k))) razem[k] = razem.value(k) + *dao::ToCurrency(rs->Get(k));
        rs->Close();
        EXPECT_EQ(wiersze, ile);
        const lists::Zapytanie suma = bills::KarUMRCHSuma(filtry);
        auto s = db().OpenRecordset(suma.sql, dao::RecordsetType::ForwardOnly, suma.params);
        ASSERT_EQ(s->FieldCount(), bills::kKarUMRCHPola);
        EXPECT_EQ(s->Get(2).toInt(), wiersze);
        for (int k : kwoty) {
            if (razem.contains(k)) EXPECT_EQ(dao::ToCurrency(s->Get(k)), razem[k]) << k;
            else EXPECT_TRUE(dao::IsNull(s->Get(k))) << k;
        }
        for (int k = 0; k < bills::kKarUMRCHPola; ++k) {
            if (k != 2 && !std::count(std::begin(kwoty), std::end(kwoty), k)) {
                EXPECT_TRUE(dao::IsNull(s->Get(k))) << k;
            }
        }
        s->Close();
    };
    auto filtr = [&](int miesiac, const char* numer, qint64 indbio) {
        bills::SzybkiFiltrRachunkow f;
        f.rejestr = rejestr();
        f.numer = QString::fromLatin1(numer);
        // A contractor of 0 and a month of 0 (with year 0) leave those conditions open, as the
        // six-row case shows.
        f.indbio = qint32(indbio);
        f.miesiac = miesiac;
        f.rok = miesiac ? 2024 : 0;
        return bills::FiltrRachunkow(f);
    };
    sprawdz({}, 6, "every bill");
    sprawdz({filtr(0, "", 0)}, 6, "the register");
    sprawdz({filtr(0, "", zleceniobiorca())}, 4, "the register, the first contractor");
    sprawdz({filtr(0, "", drugi)}, 2, "the register, the second contractor");
    sprawdz({filtr(6, "", 0)}, 4, "June");
    // "4" matches only bill 4/06, of contract B.
    sprawdz({filtr(0, "4", 0)}, 1, "one bill of many contracts");
    sprawdz({filtr(7, "", 0)}, 2, "July");
    // A month without bills gives a sum row with a count of 0 and null money fields.
    sprawdz({filtr(8, "", 0)}, 0, "a month without bills");
    sprawdz({filtr(8, "", drugi)}, 0, "a month without bills, a contractor");
}

TEST_F(BillTermsTest, DeleteAndCleanUpOfBillsOfMissingRegisters) {
    Umowa({});
    Rachunek(QStringLiteral("1/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    Rachunek(QStringLiteral("2/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    // Deleting one of two bills leaves one; the clean-up then finds no stray bill.
    bills::UsunRachunek(db(), rejestr(), QStringLiteral("1/06/2024"));
    EXPECT_EQ(Rachunki(), 1);
    EXPECT_EQ(bills::UsunRachunkiBezRejestru(db()), 0);
    EXPECT_EQ(Rachunki(), 1);

    // A bill left behind by a register that is gone (written past the relations).
    db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok) "
                                "VALUES (999, '1', '2024-06-02', 'RACH', 'x', 5, 'PIT-4', 6, 2024)"));
    db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("tylko-odczyt"));
    // On this second connection the clean-up returns 0 and the stray bill stays in place.
    auto odczyt = ws->OpenDatabase(db().Name(), dao::OpenOptions{false, true, QString()});
    EXPECT_EQ(bills::UsunRachunkiBezRejestru(*odczyt), 0);
    odczyt->Close();
    ws->Close();
    EXPECT_EQ(Rachunki(), 2);
    // On the fixture's connection the stray bill is removed and counted.
    EXPECT_EQ(bills::UsunRachunkiBezRejestru(db()), 1);
    EXPECT_EQ(Rachunki(), 1);
}

// The clean-up looks before it writes: a clean file is not written, so the list opens while another
// user holds a long write, and takes no lock that the other users' saves would wait for.
TEST_F(BillTermsTest, TheCleanUpOfACleanFileWaitsForNoWrite) {
    Umowa({});
    Rachunek(QStringLiteral("1/06/2024"), QStringLiteral("1/06/2024"), QStringLiteral("100"), QDate(2024, 6, 2));
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"));
    auto inny = ws->OpenDatabase(db().Name(), dao::OpenOptions{});
    // The other connection's transaction writes to swgzb and stays open, so it holds a write.
    ws->BeginTrans();
    inny->Execute(QStringLiteral("UPDATE swgzb SET Nazwa = Nazwa"));
    QElapsedTimer czas;
    czas.start();
    EXPECT_EQ(bills::UsunRachunkiBezRejestru(db()), 0);
    // Under a second: on a file with no stray bills, the clean-up returns without waiting for the
    // other write.
    EXPECT_LT(czas.elapsed(), 1000);
    // The rollback leaves the fixture's data unchanged.
    ws->Rollback();
    ws->Close();
    EXPECT_EQ(Rachunki(), 1);
}

}  // namespace
