// Queries, the contractor save and delete, the PESEL birth date, the e-mail address and the
// dictionary reads and writes, on a demo company database.
#include "fixture.h"

#include "contractors/pesel.h"
#include "lists/dictionary.h"
#include "contractors/swbio.h"
#include "sloSWGZB.h"

#include <QUrl>

using namespace contractors;

namespace ctest {
namespace {

// One row of the quick-filter table. It holds a trace label, the four typed boxes and the row
// count that both the list query and the picker query must return. It also holds the list filter's
// expected description, where nullptr skips that check; the NIP cases use nullptr because their
// text depends on the NIP read from the database.
struct FiltrCase {
    const char* name;
    const char* grupa;  // group name, nullptr for none
    const char* nip;
    const char* nazwa;
    const char* miejscowosc;
    // The same count is checked against both queries, so the list and the picker must agree on
    // every filter.
    int rows;
    const char* opis;
};

// Adds two builders on top of the contractor fixture: a quick filter made from a table row, and a
// new contractor row ready for KarZapiszSwbio.
class ContractorLogic : public ContractorsTest {
protected:
    // The group is set only when the case names one. In that case both the key looked up by Grupa
    // and the name are set, and the name is what appears in the description as "Grupa = …; ". The
    // other three boxes are always set, as empty strings when the case leaves them blank.
    SzybkiFiltr filtr(const FiltrCase& c) {
        SzybkiFiltr f;
        if (c.grupa) {
            f.grupa = Grupa(QString::fromUtf8(c.grupa));
            f.grupaNazwa = QString::fromUtf8(c.grupa);
        }
        f.nip = QString::fromUtf8(c.nip);
        f.nazwa = QString::fromUtf8(c.nazwa);
        f.miejscowosc = QString::fromUtf8(c.miejscowosc);
        return f;
    }
    // Builds a new person with fixed first name "Jan", kind "O" and active. The group is passed as
    // a dao::Value so that a null value can stand for "no group", as the refusal case below needs.
    Wiersz nowy(const QString& nazwisko, const dao::Value& grupa, const QString& nip = QString()) {
        Wiersz w;
        w.Imie = QStringLiteral("Jan");
        w.rodzaj = QStringLiteral("O");
        w.Aktywny = true;
        // Goes through schema::Assign rather than a plain assignment, because the group arrives as
        // a dao::Value that may be null.
        schema::Assign(w.Indgzb, grupa);
        // An empty NIP or surname becomes a null QString. The save then stores NULL, which the
        // first save test checks for NIP.
        w.NIP = nip.isEmpty() ? QString() : nip;
        w.Nazwisko = nazwisko.isEmpty() ? QString() : nazwisko;
        return w;
    }
};

// O'Brien is added first, in the Zleceniobiorcy group and in Gdańsk. This row gives the apostrophe
// case a match and raises the unfiltered count to 9 and the group count to 5.
TEST_F(ContractorLogic, QuickFiltersListTheMatchingContractorsThroughParameters) {
    Dodaj(QStringLiteral("O'Brien"), QStringLiteral("Sean"), Grupa(QStringLiteral("Zleceniobiorcy")), QString(),
          QStringLiteral("Gdańsk"));
    // Kowalska's NIP is read from the database instead of being written into the table, so the NIP
    // cases follow the demo data.
    const QString nipKowalskiej =
        Wartosc(QStringLiteral("SELECT NIP FROM swbio WHERE Nazwisko = 'Kowalska'")).toString();
    // The byte arrays must outlive the cases table, which holds only their constData pointers.
    const QByteArray nip = nipKowalskiej.toUtf8();
    // The copy is made before replace, so nip itself keeps its dashes. The dash-free form is
    // expected to match nobody, because the NIP filter compares the text as typed.
    const QByteArray nipBezKresek = QByteArray(nip).replace("-", "");
    // A few cases show how the name filter behaves. "KowalskaAnna" finds one row while "Kowalska
    // Anna" finds none, so the name filter matches surname and first name run together. "K*a"
    // finds two rows, so * keeps its wildcard meaning. "WIŚ" shows that case and Polish letters
    // are folded.
    const FiltrCase cases[] = {
        {"no filter", nullptr, "", "", "", 9, ""},
        {"group", "Zleceniobiorcy", "", "", "", 5, "Grupa = Zleceniobiorcy; "},
        {"surname prefix", nullptr, "", "Kow", "", 1, "Nazwisko,imię = Kow; "},
        {"case and Polish letters fold", nullptr, "", "WIŚ", "", 1, "Nazwisko,imię = WIŚ; "},
        {"surname directly followed by first name", nullptr, "", "KowalskaAnna", "", 1, "Nazwisko,imię = KowalskaAnna; "},
        {"surname, blank, first name lists nobody", nullptr, "", "Kowalska Anna", "", 0, "Nazwisko,imię = Kowalska Anna; "},
        {"wildcards keep their meaning", nullptr, "", "K*a", "", 2, "Nazwisko,imię = K*a; "},
        {"apostrophe", nullptr, "", "O'B", "", 1, "Nazwisko,imię = O'B; "},
        {"town", nullptr, "", "", "kra", 2, "Miejscowość = kra; "},
        {"whole NIP", nullptr, nip.constData(), "", "", 1, nullptr},
        {"NIP typed without dashes", nullptr, nipBezKresek.constData(), "", "", 0, nullptr},
        {"all four", "Zleceniobiorcy", "", "W", "Warszawa", 1,
         "Grupa = Zleceniobiorcy; Nazwisko,imię = W; Miejscowość = Warszawa; "},
    };
    for (const FiltrCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SzybkiFiltr f = filtr(c);
        // One SzybkiFiltr yields two filters: FiltrKartoteki for the contractor list and
        // FiltrWyboru for the picker. Each is appended to its own base query.
        const lists::Filtr lista = FiltrKartoteki(f);
        const lists::Filtr wybor = FiltrWyboru(f);
        // The base queries already end inside a WHERE clause, so the filter's gdzie text is
        // appended directly and its values are bound from gdzieWartosci.
        EXPECT_EQ(Ile(KarSWBIOSql() + lista.gdzie, lista.gdzieWartosci), c.rows);
        EXPECT_EQ(Ile(DajSWBIOSql() + wybor.gdzie, wybor.gdzieWartosci), c.rows);
        if (c.opis) {
            EXPECT_EQ(lista.opis, QString::fromUtf8(c.opis));
        }
        // Only the list filter carries a human-readable description; the picker's stays empty for
        // every case.
        EXPECT_TRUE(wybor.opis.isEmpty());
        // Typed text reaches the query only as a parameter.
        for (const QString& typed : {f.nip, f.nazwa, f.miejscowosc}) {
            if (!typed.isEmpty()) {
                EXPECT_FALSE(lista.gdzie.contains(typed)) << lista.gdzie.toStdString();
            }
        }
    }
    // errors_ collects the fixture's reported errors, and none may come from any of the filter
    // cases.
    EXPECT_TRUE(errors_.isEmpty());
}

// Shows how list rows are built. A contractor without a first name shows as "Adamski " (surname,
// blank, empty first name). A house number without a flat shows just "5", while Kowalska's house
// and flat are joined as "9/41". Column 2 holds the group name taken from the joined group table.
TEST_F(ContractorLogic, ListRowsJoinTheGroupAndShowNameAndHouseNumber) {
    const qint32 bezImienia = Dodaj(QStringLiteral("Adamski"), QString(), Grupa(QStringLiteral("Zleceniobiorcy")));
    // The flat number is set to NULL so the house-number column must cope with a missing flat, not
    // just an empty one.
    db().Execute(QStringLiteral("UPDATE swbio SET Nrdomu = '5', Nrlokalu = NULL WHERE Indbio = ?"), {bezImienia});
    // The condition is added with AND, because KarSWBIOSql already ends inside a WHERE clause.
    auto rs = db().OpenRecordset(KarSWBIOSql() + QStringLiteral(" AND swbio.indbio = ?"), dao::RecordsetType::Snapshot,
                                 {bezImienia});
    ASSERT_FALSE(rs->IsEOF());
    // The field counts are checked against kKarSWBIOPola and kDajSWBIOPola, so a column added to
    // either query without updating its constant fails here.
    EXPECT_EQ(rs->FieldCount(), kKarSWBIOPola);
    EXPECT_EQ(rs->Get(QStringLiteral("NazwiskoImie")).toString(), QStringLiteral("Adamski "));
    EXPECT_EQ(rs->Get(QStringLiteral("Nrdom")).toString(), QStringLiteral("5"));
    EXPECT_EQ(rs->Get(2).toString(), QStringLiteral("Zleceniobiorcy"));
    rs->Close();
    auto kowalska = db().OpenRecordset(DajSWBIOSql() + QStringLiteral(" AND swbio.Nazwisko = 'Kowalska'"),
                                       dao::RecordsetType::Snapshot);
    EXPECT_EQ(kowalska->FieldCount(), kDajSWBIOPola);
    EXPECT_EQ(kowalska->Get(QStringLiteral("Nrdom")).toString(), QStringLiteral("9/41"));
    kowalska->Close();
}

// The first six digits encode year, month and day, with the month number also carrying the
// century. Traced examples: 02 27 08 gives month 27 = 20 + 7, so 2002-07-08; 99 92 31 gives 80 +
// 12, so 1899-12-31; 01 41 01 gives 2101 and 01 61 01 gives 2201. Month codes 13 and 33 fit no
// range. Six digits are enough input, but four are not. A letter among the first six, or a date
// that does not exist (day 00, 31 April, 29 February 1985), yields no value.
TEST(ContractorPesel, BirthDateFromTheFirstSixDigits) {
    const struct {
        const char* pesel;
        QDate date;  // invalid: nothing
    } cases[] = {
        {"02270812345", QDate(2002, 7, 8)},
        {"85010212345", QDate(1985, 1, 2)},
        {"00210112345", QDate(2000, 1, 1)},
        {"99923112345", QDate(1899, 12, 31)},
        {"01410112345", QDate(2101, 1, 1)},
        {"01610112345", QDate(2201, 1, 1)},
        {"85130112345", QDate()},  // month code 13
        {"85330112345", QDate()},  // month code 33
        {"850100", QDate()},       // day 00
        {"850431", QDate()},       // 31 April does not exist
        {"850145", QDate()},       // day 45
        {"850229", QDate()},       // 1985 is not a leap year
        {"840229", QDate(1984, 2, 29)},
        {"8501", QDate()},         // four digits
        {"85A10212345", QDate()},  // a letter among the first six
        {"", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pesel);
        // The result is an optional, and an empty optional is how every refused input is reported.
        const std::optional<QDate> d = PeselDataUrodzenia(QString::fromLatin1(c.pesel));
        if (c.date.isValid()) {
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(*d, c.date);
        } else {
            EXPECT_FALSE(d.has_value());
        }
    }
    // ZeraWiodaceUsun turns "07" into 7 and "00" into 0. "00" shows that an all-zero text gives
    // zero rather than failing.
    EXPECT_EQ(ZeraWiodaceUsun(QStringLiteral("07")), 7);
    EXPECT_EQ(ZeraWiodaceUsun(QStringLiteral("00")), 0);
}

// AdresEmail accepts exactly one bare address, after trimming surrounding blanks. It refuses any
// second address (after a comma or semicolon), a query or parameter part (after ? or &), a
// display-name form with angle brackets, text without @, and empty text. LinkEmail then builds the
// mailto URL.
TEST(ContractorEmail, OnlyOnePlainAddressMakesALink) {
    const struct {
        const char* text;
        const char* link;  // nullptr: refused
    } cases[] = {
        {"jan.kowalski@example.com", "mailto:jan.kowalski@example.com"},
        {"  anna+biuro@poczta.example.pl ", "mailto:anna+biuro@poczta.example.pl"},
        {"jan@example.com, ewa@example.com", nullptr},
        {"jan@example.com;ewa@example.com", nullptr},
        {"jan@example.com?cc=ewa@example.com", nullptr},
        {"jan@example.com&body=x", nullptr},
        {"Jan Kowalski <jan@example.com>", nullptr},
        {"jan", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> a = AdresEmail(QString::fromUtf8(c.text));
        if (!c.link) {
            EXPECT_FALSE(a.has_value());
            continue;
        }
        ASSERT_TRUE(a.has_value());
        // FullyEncoded is compared, so the check covers the exact encoded text, including the +
        // kept in the second case.
        EXPECT_EQ(LinkEmail(*a).toString(QUrl::FullyEncoded), QString::fromLatin1(c.link));
    }
    // A legal address with a percent sign is encoded, not taken as an escape.
    EXPECT_EQ(LinkEmail(QStringLiteral("a%41@example.com")).toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a%2541@example.com"));
}

// KluczZTekstu reads the leading digits: "15abc" gives 15. Zero, empty text and text with no
// leading digits all give 0. "99999999999" also gives 0, since it is beyond the largest 32-bit
// value, 2147483647.
TEST(ContractorKey, LeadingNumberAboveZero) {
    EXPECT_EQ(KluczZTekstu(QStringLiteral("15")), 15);
    EXPECT_EQ(KluczZTekstu(QStringLiteral("15abc")), 15);
    EXPECT_EQ(KluczZTekstu(QStringLiteral("0")), 0);
    EXPECT_EQ(KluczZTekstu(QString()), 0);
    EXPECT_EQ(KluczZTekstu(QStringLiteral("abc")), 0);
    EXPECT_EQ(KluczZTekstu(QStringLiteral("99999999999")), 0);
}

TEST_F(ContractorLogic, SavingANewContractorStoresEveryColumnWithNullsForEmptyBoxes) {
    // The clock is fixed before the save so that the Datazap stamp can be compared exactly.
    user_->setNow(QDateTime(QDate(2024, 6, 15), QTime(9, 30, 0)));
    // Key 0 means a new row. The returned indbio is the stored row's key and is used to read it
    // back.
    const ZapisWynik w = KarZapiszSwbio(baza(), 0, nowy(QStringLiteral("Nowicki"), Grupa(QStringLiteral("Zleceniobiorcy"))),
                                        QStringLiteral("t:KarZapisz"));
    ASSERT_EQ(w.stan, ZapisWynik::Stan::Zapisany);
    const auto row = OdczytajZleceniobiorce(db(), w.indbio);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->Nazwisko, QStringLiteral("Nowicki"));
    // The empty NIP and remarks were stored as NULL, not as empty strings.
    EXPECT_TRUE(row->NIP.isNull());
    EXPECT_TRUE(row->Uwagi.isNull());
    EXPECT_TRUE(row->Aktywny);
    EXPECT_EQ(row->Indoso, QStringLiteral("AD"));
    // Datazap is the fixed clock set above. Indoso is also stamped by the save, not taken from the
    // row passed in.
    EXPECT_EQ(row->Datazap, QDateTime(QDate(2024, 6, 15), QTime(9, 30, 0)));
    // A valid new contractor saves without a single question or message.
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorLogic, NewContractorSaveAsksAboutADuplicateNipAndChecksTheRecord) {
    // Nowak's stored NIP is read, so the first two cases type a NIP that already exists.
    const QString nip = Wartosc(QStringLiteral("SELECT NIP FROM swbio WHERE Nazwisko = 'Nowak'")).toString();
    const qint64 grupa = Grupa(QStringLiteral("Wykonawcy dzieł"));
    const QString pytanieNip =
        QStringLiteral("Zleceniobiorca o podanym numerze NIP: ") + nip + QStringLiteral(" istnieje w bazie danych. Zapisać zleceniobiorcę?");
    // Each case is one save. It records the answer to queue, if any, whether the user may only
    // read, the outcome, and the single message expected (an empty message means none).
    const struct {
        const char* name;
        QString nazwisko;
        dao::Value grupa;
        QString nip;
        std::optional<ui::Answer> answer;
        bool tylkoOdczyt;
        ZapisWynik::Stan stan;
        QString message;  // empty: none
    } cases[] = {
        {"duplicate NIP answered No", QStringLiteral("Nowak"), grupa, nip, ui::Answer::No, false, ZapisWynik::Stan::Odmowa, pytanieNip},
        {"duplicate NIP answered Yes", QStringLiteral("Nowak"), grupa, nip, ui::Answer::Yes, false, ZapisWynik::Stan::Zapisany, pytanieNip},
        {"NIP compared as typed", QStringLiteral("Nowak"), grupa, QString(nip).remove(QLatin1Char('-')), std::nullopt, false,
         ZapisWynik::Stan::Zapisany, QString()},
        {"apostrophe in the NIP", QStringLiteral("Nowak"), grupa, QStringLiteral("12'3"), ui::Answer::Yes, false,
         ZapisWynik::Stan::Zapisany, QStringLiteral("NIP ma niepoprawną cyfrę kontrolną. Zapisać mimo to?")},
        {"no group", QStringLiteral("Nowak"), dao::Value(), QString(), std::nullopt, false, ZapisWynik::Stan::Odmowa,
         QStringLiteral("Wymagane jest wprowadzenie danych do pola [Grupa]. Wprowadź dane i spróbuj ponownie.")},
        {"no surname", QString(), grupa, QString(), std::nullopt, false, ZapisWynik::Stan::Odmowa,
         QStringLiteral("Wymagane jest wprowadzenie danych do pola [Nazwisko]. Wprowadź dane i spróbuj ponownie.")},
        {"user who may not edit", QStringLiteral("Nowak"), grupa, nip, std::nullopt, true, ZapisWynik::Stan::Odmowa,
         QStringLiteral("Brak uprawnień do zmiany danych.")},
    };
    // Every question and message comes before or after the write, never inside its transaction.
    QList<int> transakcje;
    // Records the transaction level at every message. Six of the seven cases show one message
    // each, and all six levels must be 0.
    user_->setOnMessage([&](const ui::Message&) { transakcje << db().TransactionLevel(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rights are set again for every case, so the read-only case does not carry over to the
        // cases after it.
        Uprawnienia(QStringLiteral("E+W"), c.tylkoOdczyt);
        const int przed = Ile(QStringLiteral("SELECT * FROM swbio"));
        const qsizetype asked = user_->messages().size();
        // The answer is queued before the save so that the question can take it. The check at the
        // end that no answers are pending proves each queued answer was used.
        if (c.answer) user_->queueMessage(*c.answer);
        const ZapisWynik w = KarZapiszSwbio(baza(), 0, nowy(c.nazwisko, c.grupa, c.nip), QStringLiteral("t:KarZapisz"));
        EXPECT_EQ(w.stan, c.stan);
        // Only the messages added by this save are compared, since the list keeps growing across
        // cases.
        const QList<ui::Message> m = user_->messages().mid(asked);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m.isEmpty());
        } else {
            ASSERT_EQ(m.size(), 1);
            EXPECT_EQ(m[0].text, c.message);
        }
        const bool stored = c.stan == ZapisWynik::Stan::Zapisany;
        // The row count grows by one only on a stored save, so a refusal writes nothing.
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio")), przed + (stored ? 1 : 0));
        if (stored) {
            EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {w.indbio}), 1);
        }
    }
    // Six zeros: one for each case that shows a message, all of them outside any transaction.
    EXPECT_EQ(transakcje, QList<int>(6, 0));
    EXPECT_EQ(user_->pendingAnswers(), 0);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorLogic, ANipOrPeselWithAWrongCheckDigitIsSavedOnlyWhenTheUserSaysSo) {
    const qint64 grupa = Grupa(QStringLiteral("Zleceniobiorcy"));
    const QString nipPytanie = QStringLiteral("NIP ma niepoprawną cyfrę kontrolną. Zapisać mimo to?");
    const QString peselPytanie = QStringLiteral("PESEL ma niepoprawną cyfrę kontrolną. Zapisać mimo to?");
    // Each case gives the NIP and PESEL typed, the answers queued in order, and the questions
    // expected in order. The NIP question always comes before the PESEL question. A Yes to the NIP
    // followed by a No to the PESEL still stores nothing. The dashed NIP, the PESEL ending in 3
    // and the foreign-style "DE…" NIP all save with no question.
    const struct {
        const char* nip;
        const char* pesel;
        QList<ui::Answer> answers;
        QStringList asked;
        bool stored;
    } cases[] = {
        {"", "90051412344", {ui::Answer::No}, {peselPytanie}, false},
        {"", "90051412344", {ui::Answer::Yes}, {peselPytanie}, true},
        {"Jan", "", {ui::Answer::No}, {nipPytanie}, false},
        {"1234563219", "90051412344", {ui::Answer::Yes, ui::Answer::No}, {nipPytanie, peselPytanie}, false},
        {"1234563219", "90051412344", {ui::Answer::Yes, ui::Answer::Yes}, {nipPytanie, peselPytanie}, true},
        {"526-104-08-28", "90051412343", {}, {}, true},
        {"DE123456789", "", {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nip) + " " + c.pesel);
        Wiersz w = nowy(QStringLiteral("Sprawdzany"), grupa, QString::fromLatin1(c.nip));
        // An empty PESEL becomes a null QString, so that no PESEL check is made.
        w.PESEL = *c.pesel ? QString::fromLatin1(c.pesel) : QString();
        const int przed = Ile(QStringLiteral("SELECT * FROM swbio"));
        const qsizetype asked = user_->messages().size();
        for (const ui::Answer a : c.answers) user_->queueMessage(a);
        const ZapisWynik z = KarZapiszSwbio(baza(), 0, w, QStringLiteral("t:KarZapisz"));
        QStringList texts;
        for (const ui::Message& m : user_->messages().mid(asked)) texts << m.text;
        EXPECT_EQ(texts, c.asked);
        EXPECT_EQ(z.stan == ZapisWynik::Stan::Zapisany, c.stored);
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio")), przed + (c.stored ? 1 : 0));
        // Each stored row is deleted again so that a later case is not affected by it. For
        // example, a stored "1234563219" would add a duplicate-NIP question to a later case.
        if (c.stored) db().Execute(QStringLiteral("DELETE FROM swbio WHERE Indbio = ?"), {z.indbio});
    }
    // A stored number kept as it is was confirmed before: a correction does not ask again.
    Wiersz w = nowy(QStringLiteral("Sprawdzany"), grupa, QStringLiteral("Jan"));
    w.PESEL = QStringLiteral("90051412344");
    user_->queueMessage(ui::Answer::Yes);
    user_->queueMessage(ui::Answer::Yes);
    const ZapisWynik z = KarZapiszSwbio(baza(), 0, w, QStringLiteral("t:KarZapisz"));
    ASSERT_EQ(z.stan, ZapisWynik::Stan::Zapisany);
    const qsizetype asked = user_->messages().size();
    // Only the first name changes. The NIP and PESEL stay as confirmed before, and the correction
    // must add no message.
    w.Imie = QStringLiteral("Janusz");
    EXPECT_EQ(KarZapiszSwbio(baza(), z.indbio, w, QStringLiteral("t:KarZapisz")).stan, ZapisWynik::Stan::Zapisany);
    EXPECT_EQ(user_->messages().size(), asked);
    EXPECT_EQ(user_->pendingAnswers(), 0);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorLogic, CorrectionChangesTheRowInPlaceWithoutTheNipQuestion) {
    // Correcting Nowak with Kowalska's NIP would duplicate it, yet no question is shown. The
    // duplicate-NIP question is asked only for a new contractor.
    const qint32 nowak = Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = 'Nowak'")).toInt();
    const QString nipKowalskiej = Wartosc(QStringLiteral("SELECT NIP FROM swbio WHERE Nazwisko = 'Kowalska'")).toString();
    const int przed = Ile(QStringLiteral("SELECT * FROM swbio"));
    const ZapisWynik w = KarZapiszSwbio(baza(), nowak, nowy(QStringLiteral("Nowak-Zięba"), Grupa(QStringLiteral("Zleceniobiorcy")), nipKowalskiej),
                                        QStringLiteral("t:KarZapisz"));
    EXPECT_EQ(w.stan, ZapisWynik::Stan::Zapisany);
    // A correction keeps the same key and changes the row in place; the row count stays the same.
    EXPECT_EQ(w.indbio, nowak);
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio")), przed);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Nazwisko FROM swbio WHERE Indbio = ?"), {nowak}).toString(), QStringLiteral("Nowak-Zięba"));
    EXPECT_TRUE(user_->messages().isEmpty());
}

// A correction stores over the row the form read only: another user's change or delete since
// is refused inside the write with the plain message, and the other user's row stays.
TEST_F(ContractorLogic, ACorrectionOfARowAnotherUserChangedOrDeletedIsRefused) {
    // Each case records what another user does between the form's read and its save. In the "same
    // values" case the other user only restamps Indoso and Datazap, which is enough for a refusal;
    // so the comparison covers the stamp columns too, not just visible data.
    const struct {
        const char* label;
        const char* inny;  // what the other user does to the row after the read; nullptr: nothing
        ZapisWynik::Stan stan;
        bool usuniety;
    } cases[] = {
        {"unchanged", nullptr, ZapisWynik::Stan::Zapisany, false},
        {"another user's phone", "UPDATE swbio SET Telefon = '555 123' WHERE Indbio = ?", ZapisWynik::Stan::Odmowa, false},
        {"another user's save of the same values",
         "UPDATE swbio SET Indoso = 'XX', Datazap = '2031-01-02 03:04:05' WHERE Indbio = ?", ZapisWynik::Stan::Odmowa, false},
        {"deleted", "DELETE FROM swbio WHERE Indbio = ?", ZapisWynik::Stan::Odmowa, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype bylo = user_->messages().size();
        const qint32 id = Dodaj(QStringLiteral("Zmienny"), QString(), Grupa(QStringLiteral("Zleceniobiorcy")));
        // wczytany is the row as the form read it. It is passed as the last argument of the save
        // and is the baseline the stored row is compared against.
        const std::optional<Wiersz> wczytany = OdczytajZleceniobiorce(db(), id);
        ASSERT_TRUE(wczytany.has_value());
        if (c.inny) db().Execute(QString::fromUtf8(c.inny), {id});
        // przed is the row after the other user's change. After a refusal the row must still equal
        // it.
        const std::optional<Wiersz> przed = OdczytajZleceniobiorce(db(), id);
        const ZapisWynik w = KarZapiszSwbio(baza(), id, nowy(QStringLiteral("Zmieniony"), Grupa(QStringLiteral("Zleceniobiorcy"))),
                                            QStringLiteral("t:KarZapisz"), wczytany);
        EXPECT_EQ(w.stan, c.stan);
        EXPECT_TRUE(errors_.isEmpty());
        // The transaction level is back to 0 whether the save was stored or refused.
        EXPECT_EQ(db().TransactionLevel(), 0);
        if (c.stan == ZapisWynik::Stan::Zapisany) {
            EXPECT_EQ(user_->messages().size(), bylo);
            ASSERT_TRUE(w.wiersz.has_value());
            EXPECT_EQ(w.wiersz->Nazwisko, QStringLiteral("Zmieniony"));
            // The stored row is what the next save of the same form checks against: not refused.
            Wiersz dalej = *w.wiersz;
            dalej.Telefon = QStringLiteral("600");
            EXPECT_EQ(KarZapiszSwbio(baza(), id, dalej, QStringLiteral("t:KarZapisz"), w.wiersz).stan,
                      ZapisWynik::Stan::Zapisany);
            continue;
        }
        ASSERT_EQ(user_->messages().size(), bylo + 1);
        // A deleted row gets the fixed kZleceniobiorcaUsuniety text; a changed one gets
        // ZleceniobiorcaZmieniony built with the row's key.
        EXPECT_EQ(user_->messages().last().text, c.usuniety ? kZleceniobiorcaUsuniety : ZleceniobiorcaZmieniony(id));
        EXPECT_EQ(OdczytajZleceniobiorce(db(), id), przed);
    }
}

TEST_F(ContractorLogic, DeletingAContractorWithContractsIsRefused) {
    const qint32 zUmowa = Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = 'Nowak'")).toInt();
    const qint32 bez = Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = 'Kowalska'")).toInt();
    // A contract is added for Nowak only. Nowak's delete returns false and leaves the row, while
    // Kowalska, who has none, is deleted.
    Umowa(zUmowa);
    EXPECT_FALSE(UsunZleceniobiorce(db(), zUmowa));
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {zUmowa}), 1);
    EXPECT_TRUE(UsunZleceniobiorce(db(), bez));
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {bez}), 0);
}

TEST_F(ContractorLogic, DictionaryEntriesAreAddedChangedCheckedAndDeletedByKey) {
    const lists::SlownikOpis opis = sloSWGZB::Opis();
    // true with an empty key adds a new entry and returns its generated key. false with that key
    // changes the entry it names.
    const std::optional<lists::SlownikKlucz> nowa =
        lists::SlownikZapisz(db(), opis, true, {}, {{QStringLiteral("nazwa"), QStringLiteral("Stażyści")}});
    ASSERT_TRUE(nowa.has_value());
    EXPECT_EQ(lists::SlownikOdczyt(db(), opis, *nowa)->value(QStringLiteral("nazwa")).toString(), QStringLiteral("Stażyści"));
    ASSERT_TRUE(
        lists::SlownikZapisz(db(), opis, false, *nowa, {{QStringLiteral("nazwa"), QStringLiteral("Praktykanci")}}).has_value());
    EXPECT_EQ(lists::SlownikOdczyt(db(), opis, *nowa)->value(QStringLiteral("nazwa")).toString(),
              QStringLiteral("Praktykanci"));

    // A null name is refused with the required-field message, which names the box's label "Nazwa
    // grupy".
    EXPECT_FALSE(lists::SlownikZapisz(db(), opis, true, {}, {{QStringLiteral("nazwa"), dao::Value()}}).has_value());
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages()[0].text,
              QStringLiteral("Wymagane jest wprowadzenie danych do pola [Nazwa grupy]. Wprowadź dane i spróbuj ponownie."));

    // The Zleceniobiorcy group, which demo contractors belong to, is refused, while the entry
    // added above is deleted. After that, reading by its key yields nothing.
    EXPECT_FALSE(lists::SlownikUsun(db(), opis, {Grupa(QStringLiteral("Zleceniobiorcy"))}));
    EXPECT_TRUE(lists::SlownikUsun(db(), opis, *nowa));
    EXPECT_FALSE(lists::SlownikOdczyt(db(), opis, *nowa).has_value());
}

// A change of an entry stores over the entry the window read only: another user's change or
// delete since is refused inside the write with the plain message, and the other user's entry stays.
TEST_F(ContractorLogic, AChangeOfADictionaryEntryAnotherUserChangedOrDeletedIsRefused) {
    const lists::SlownikOpis opis = sloSWGZB::Opis();
    // Mirrors the contractor check for dictionary entries. odmowa holds the message expected on
    // refusal; an empty value means the change is stored.
    const struct {
        const char* label;
        const char* inny;  // what the other user does to the entry after the read; nullptr: nothing
        QString odmowa;  // empty: stored
    } cases[] = {
        {"unchanged", nullptr, QString()},
        {"another user's name", "UPDATE swgzb SET nazwa = 'Inni' WHERE Indgzb = ?", lists::WpisZmieniony()},
        {"deleted", "DELETE FROM swgzb WHERE Indgzb = ?", lists::kWpisUsuniety},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype bylo = user_->messages().size();
        const std::optional<lists::SlownikKlucz> klucz =
            lists::SlownikZapisz(db(), opis, true, {}, {{QStringLiteral("nazwa"), QStringLiteral("Stali")}});
        ASSERT_TRUE(klucz.has_value());
        const auto wczytany = lists::SlownikOdczyt(db(), opis, *klucz);
        // The group dictionary has a single-column key, Indgzb, so the first key value identifies
        // the row.
        if (c.inny) db().Execute(QString::fromUtf8(c.inny), {klucz->first()});
        const auto przed = lists::SlownikOdczyt(db(), opis, *klucz);
        // wczytany, the entry as read before the other user's change, is the baseline this change
        // is checked against.
        const auto zapisany =
            lists::SlownikZapisz(db(), opis, false, *klucz, {{QStringLiteral("nazwa"), QStringLiteral("Zmienieni")}}, wczytany);
        // The transaction level is 0 again after both a stored change and a refused one.
        EXPECT_EQ(db().TransactionLevel(), 0);
        if (c.odmowa.isEmpty()) {
            EXPECT_TRUE(zapisany.has_value());
            EXPECT_EQ(user_->messages().size(), bylo);
            EXPECT_EQ(lists::SlownikOdczyt(db(), opis, *klucz)->value(QStringLiteral("nazwa")).toString(),
                      QStringLiteral("Zmienieni"));
            continue;
        }
        EXPECT_FALSE(zapisany.has_value());
        ASSERT_EQ(user_->messages().size(), bylo + 1);
        EXPECT_EQ(user_->messages().last().text, c.odmowa);
        EXPECT_EQ(lists::SlownikOdczyt(db(), opis, *klucz), przed);
    }
}

// Keys of several columns: the calculation periods by month and year, the accounting markers by
// program and symbol (the program set by the window, the symbol typed, an apostrophe in it).
TEST_F(ContractorLogic, DictionaryEntriesWithAKeyOfSeveralColumns) {
    // kluczAutomatyczny is false, so the key is not generated: the returned key is the values
    // given for the key columns. The periods are keyed by month and year, each tied to its text
    // box.
    lists::SlownikOpis okresy;
    okresy.tabela = QStringLiteral("dboko");
    okresy.tag = QStringLiteral("DBOKO");
    okresy.klucz = {{QStringLiteral("miesiac"), QStringLiteral("txtMiesiac")}, {QStringLiteral("rok"), QStringLiteral("txtRok")}};
    okresy.kluczAutomatyczny = false;
    lists::SlownikOpis wyrozniki;
    wyrozniki.tabela = QStringLiteral("swwks");
    wyrozniki.tag = QStringLiteral("SWWKS");
    // Indprg has no box name, since the window sets it; only Indwks is typed.
    wyrozniki.klucz = {{QStringLiteral("Indprg"), QString()}, {QStringLiteral("Indwks"), QStringLiteral("txtIndwks")}};
    wyrozniki.kluczAutomatyczny = false;
    const struct {
        const char* label;
        const lists::SlownikOpis* opis;
        // sasiad differs from klucz in one key column only: the year for periods and the program
        // for markers. Because its name stays "Sąsiad" after the change and the delete, reads,
        // writes and deletes must match on every key column.
        lists::SlownikKlucz klucz, sasiad;  // the neighbour shares a key column and stays untouched
    } cases[] = {
        {"period", &okresy, {qint64(7), qint64(2031)}, {qint64(7), qint64(2032)}},
        {"marker", &wyrozniki, {QStringLiteral("QV"), QStringLiteral("A'1")}, {QStringLiteral("XX"), QStringLiteral("A'1")}},
    };
    // Builds the values for an insert: each key column paired with its key value, in the order of
    // o.klucz, followed by the name.
    const auto wartosci = [](const lists::SlownikOpis& o, const lists::SlownikKlucz& k, const QString& nazwa) {
        QList<QPair<QString, dao::Value>> w;
        for (int i = 0; i < k.size(); ++i) w.append({o.klucz[i].kolumna, k[i]});
        w.append({QStringLiteral("nazwa"), nazwa});
        return w;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const lists::SlownikOpis& o = *c.opis;
        const auto nowy = lists::SlownikZapisz(db(), o, true, {}, wartosci(o, c.klucz, QStringLiteral("Pierwszy")));
        ASSERT_TRUE(nowy.has_value());
        // Without an automatic key, the returned key equals the values given for the key columns.
        EXPECT_EQ(*nowy, c.klucz);
        ASSERT_TRUE(lists::SlownikZapisz(db(), o, true, {}, wartosci(o, c.sasiad, QStringLiteral("Sąsiad"))).has_value());
        // The change passes only the name and locates the entry by the full key, including the
        // apostrophe in "A'1".
        ASSERT_TRUE(lists::SlownikZapisz(db(), o, false, c.klucz, {{QStringLiteral("nazwa"), QStringLiteral("Drugi")}}));
        EXPECT_EQ(lists::SlownikOdczyt(db(), o, c.klucz)->value(QStringLiteral("nazwa")).toString(), QStringLiteral("Drugi"));
        EXPECT_EQ(lists::SlownikOdczyt(db(), o, c.sasiad)->value(QStringLiteral("nazwa")).toString(), QStringLiteral("Sąsiad"));
        EXPECT_TRUE(lists::SlownikUsun(db(), o, c.klucz));
        EXPECT_FALSE(lists::SlownikOdczyt(db(), o, c.klucz).has_value());
        EXPECT_TRUE(lists::SlownikOdczyt(db(), o, c.sasiad).has_value());
    }
    // None of the inserts, changes or deletes of composite-key entries shows a message.
    EXPECT_TRUE(user_->messages().isEmpty());
}

}  // namespace
}  // namespace ctest
