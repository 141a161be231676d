// Numbering of contracts and bills in their registers, against a fresh company database.
#include "definitions/numeracja.h"
#include "definitions/zapisdok.h"
#include "definitions/lookups.h"

#include "fundor/fundor.h"
#include "platform/dao/busy.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "session/session.h"
#include "support/support.h"
#include "support/dlugaoperacja.h"
#include "support/zapisujaca.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace definitions;

// A contract to insert. Its month and year columns come from `data`, and `zamkniety` is written as
// the mark -1, or 0 when false.
struct Dok {
    QString numer;
    QDate data;
    bool zamkniety = false;
};

// Each test gets a new company file in a temporary folder with the demo data, an open workspace
// and database, and a scripted responder that records every message the code under test shows.
class NumeracjaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before and after each test, so a current register set by one test does not reach
        // the next.
        session::ResetState();
        responder_ = std::make_shared<ui::ScriptedResponder>();
        // install returns the responder that was active before, which TearDown puts back.
        previous_ = ui::install(responder_);
        path_ = dir_.file(QStringLiteral("firma.db"));
        // The demo company brings a contract definition and a contractor the documents need.
        fundor::AddDemoData(path_, QString(), QDate(2024, 1, 15));
        ws_ = dao::DBEngine::CreateWorkspace(QStringLiteral("numeracja"));
        db_ = ws_->OpenDatabase(path_, dao::OpenOptions{});
        // The first contract definition and contractor of the demo data. Every inserted document
        // uses them for its foreign columns.
        umo_ = first(QStringLiteral("SELECT MIN(Indumo) AS id FROM swumo"));
        bio_ = first(QStringLiteral("SELECT MIN(Indbio) AS id FROM swbio"));
    }
    // The database is closed before its workspace, and the responder is restored after both.
    void TearDown() override {
        db_->Close();
        ws_->Close();
        ui::install(previous_);
        session::ResetState();
    }

    // Reads the column aliased "id" from the first row. The MIN queries used here always return
    // exactly one row.
    qint64 first(const QString& sql) {
        auto rs = db_->OpenRecordset(sql, dao::RecordsetType::ForwardOnly);
        const qint64 id = rs->Get(QStringLiteral("id")).toLongLong();
        rs->Close();
        return id;
    }
    // Inserts a register with the given template and stores the booleans as -1 or 0. A null
    // QVariant stores a null template.
    qint32 rejestr(const QVariant& szablon, bool automat = true, bool miesieczna = false) {
        // Static, so the names R1, R2 and so on keep counting across all tests of one run.
        static int n = 0;
        db_->Execute(QStringLiteral("INSERT INTO swrum (nazwa, NumSzablon, NumAuto, NumEdycja, NumMiesieczna) "
                                    "VALUES (?, ?, ?, 1, ?)"),
                     {QStringLiteral("R%1").arg(++n), szablon, automat ? -1 : 0, miesieczna ? -1 : 0});
        return qint32(db_->LastInsertId());
    }
    // Stores month and year in their own columns as well as the date, since the numbering and the
    // closed-month checks select on register, year and month.
    void umowa(qint32 rej, const Dok& d) {
        db_->Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok, "
                                    "wskzam) VALUES (?, ?, ?, ?, 100, ?, ?, ?, ?)"),
                     {rej, d.numer, d.data.startOfDay(), umo_, bio_, d.data.month(), d.data.year(),
                      d.zamkniety ? -1 : 0});
    }
    // Stores a bill under the contract number `numumo`, with a fixed type, value and PIT form.
    // Month and year are split from the date as for contracts.
    void rachunek(qint32 rej, const QString& numer, const QString& numumo, const QDate& data) {
        db_->Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, "
                                    "Rok) VALUES (?, ?, ?, 'UZ', ?, 100, 'PIT-11', ?, ?)"),
                     {rej, numer, data.startOfDay(), numumo, data.month(), data.year()});
    }

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previous_;
    QString path_;
    std::shared_ptr<dao::Workspace> ws_;
    std::shared_ptr<dao::Database> db_;
    qint64 umo_ = 0;
    qint64 bio_ = 0;
};

// Shows how the template pieces compose: "Numer" is the sequence number, Miesiąc the two-digit
// month, Rok[4] or Rok[2] the year, and other text is kept as written. For example 7 on 2005-03-09
// gives "7/03/2005". A date part without a valid date gives the bad-date marker in place of a
// number.
TEST(NumberUtworz, ComposesTheTemplate) {
    const struct {
        const char* szablon;
        qint32 n;
        QDate data;
        const char* numer;
    } cases[] = {
        {"Numer/Miesiąc/Rok[4]", 7, QDate(2005, 3, 9), "7/03/2005"},
        {"Numer/Rok[2]", 12, QDate(2006, 11, 1), "12/06"},
        {"Numer", 7, QDate(), "7"},
        {"Numer/Rok[4]/AB", 3, QDate(2005, 1, 1), "3/2005/AB"},
        {"Numer/Miesiąc", 1, QDate(), "? - Błędna data"},
        {"Numer/Rok[2]", 1, QDate(), "? - Błędna data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberUtworz(c.n, c.data, QString::fromUtf8(c.szablon)), QString::fromUtf8(c.numer)) << c.szablon;
}

// Splitting gives the second and third pieces and the free text. "Numer/AB" puts AB in the text
// with both date pieces empty, and joining the pieces rebuilds the template.
TEST(NumerSzablon, SplitsAndJoinsForTheChoosers) {
    const struct {
        const char* szablon;
        SzablonCzesci czesci;
    } cases[] = {
        {"Numer/Miesiąc/Rok[4]/AB", {kSkladnikMiesiac, kSkladnikRok4, QStringLiteral("AB")}},
        {"Numer/AB", {{}, {}, QStringLiteral("AB")}},
        {"Numer", {}},
        {"", {}},
        {"Numer/Rok[2]", {kSkladnikRok2, {}, {}}},
        {"Numer/Rok[4]/XY", {kSkladnikRok4, {}, QStringLiteral("XY")}},
    };
    for (const auto& c : cases) {
        const QString szablon = QString::fromUtf8(c.szablon);
        EXPECT_EQ(NumerSzablonRozloz(szablon), c.czesci) << c.szablon;
        // The empty template is not joined back, since joining always starts with "Numer".
        if (!szablon.isEmpty()) {
            EXPECT_EQ(NumerSzablonZloz(QStringLiteral("Numer"), c.czesci.skladnik2, c.czesci.skladnik3, c.czesci.tekst),
                      szablon)
                << c.szablon;
        }
    }
    EXPECT_EQ(NumerSzablonZloz(QStringLiteral("Numer"), kSkladnikRok2, QString(), QString()), QStringLiteral("Numer/Rok[2]"));
}

// An empty SzablonBlad means the template is accepted. Free text up to five characters passes even
// when it looks like a date part, as in "Numer/Rok" or "Numer/Rok[4]/Rok". Refused are templates
// not starting with Numer, an unknown or repeated date part, six characters of text, text before a
// date part and an empty piece.
TEST(NumerSzablon, BadTemplatesAreRefused) {
    // Any free text of up to five characters: none can read as a date part.
    for (const char* dobry : {"Numer", "Numer/Rok[4]", "Numer/Miesiąc/Rok[2]", "Numer/Rok[2]/ABCDE", "Numer/Rok",
                              "Numer/Rok[3", "Numer/Miesi", "Numer/[AB]", "Numer/Rok[4]/Rok", "Numer/Numer"})
        EXPECT_EQ(SzablonBlad(QString::fromUtf8(dobry)), QString()) << dobry;
    for (const char* zly : {"", "Rok[4]/Numer", "/Rok[4]", "Numer/Rok[3]", "Numer/Tydzień[2]",
                            "Numer/Miesiąc/Rok[4]/Rok[2]", "Numer/ABCDEF", "Numer/AB/Rok[4]", "NumerX", "Numer//AB"})
        EXPECT_NE(SzablonBlad(QString::fromUtf8(zly)), QString()) << zly;
    // A text with a slash of its own is told as such: the choosers would split it.
    for (const char* ukosnik : {"Numer/A/B", "Numer/Rok[4]/A/B"})
        EXPECT_EQ(SzablonBlad(QString::fromUtf8(ukosnik)), kTekstZUkosnikiem) << ukosnik;
}

// Null, "?", both failure markers and blank text all count as having no number.
TEST(NumerBledny, FailedMarksCountAsNoNumber) {
    for (const QString& n : {QString(), QStringLiteral("?"), kNumerBlednaData, kNumerBlad, QStringLiteral("  ")})
        EXPECT_TRUE(NumerBledny(n)) << n.toStdString();
    for (const QString& n : {QStringLiteral("1/2005"), QStringLiteral("12")}) EXPECT_FALSE(NumerBledny(n));
}

// Each case gets a new register, so its documents do not mix with those of other cases. "by value,
// not text": "9/2006" and "10/2006" give 11, where the greatest text, "9/2006", would give 10.
// "typed fraction rounds": 3.7 counts as 4, so the next is 5. Without a year part numbering runs
// on across years, and a gap such as 1, 3 is filled with 2. A register not numbered automatically
// gives an empty text.
TEST_F(NumeracjaTest, NextNumberEdgeCases) {
    const struct {
        const char* why;
        QVariant szablon;
        bool automat;
        bool miesieczna;
        QList<Dok> dokumenty;
        QDate data;
        const char* nastepny;
    } cases[] = {
        {"empty template", QStringLiteral(""), true, false, {}, QDate(2005, 3, 1), "?"},
        {"null template", QVariant(), true, false, {}, QDate(2005, 3, 1), "?"},
        {"not automatic", QStringLiteral("Numer/Rok[4]"), false, false, {{"1/2005", QDate(2005, 1, 2)}}, QDate(2005, 3, 1), ""},
        {"first of a year", QStringLiteral("Numer/Rok[4]"), true, false, {{"5/2004", QDate(2004, 12, 2)}}, QDate(2005, 3, 1), "1/2005"},
        {"first of a month", QStringLiteral("Numer/Miesiąc/Rok[4]"), true, true,
         {{"1/02/2005", QDate(2005, 2, 2)}, {"2/02/2005", QDate(2005, 2, 3)}}, QDate(2005, 3, 1), "1/03/2005"},
        {"within a month", QStringLiteral("Numer/Miesiąc/Rok[4]"), true, true,
         {{"1/03/2005", QDate(2005, 3, 2)}, {"1/02/2005", QDate(2005, 2, 2)}, {"2/02/2005", QDate(2005, 2, 3)}},
         QDate(2005, 3, 30), "2/03/2005"},
        {"by value, not text", QStringLiteral("Numer/Rok[4]"), true, false,
         {{"9/2006", QDate(2006, 1, 2)}, {"10/2006", QDate(2006, 1, 3)}}, QDate(2006, 2, 1), "11/2006"},
        {"no year part carries on", QStringLiteral("Numer"), true, false,
         {{"1", QDate(2005, 1, 2)}, {"2", QDate(2005, 1, 3)}, {"3", QDate(2005, 1, 4)}}, QDate(2006, 1, 1), "4"},
        {"no year part fills a gap", QStringLiteral("Numer"), true, false,
         {{"1", QDate(2005, 1, 2)}, {"3", QDate(2005, 1, 4)}}, QDate(2006, 1, 1), "2"},
        {"typed fraction rounds", QStringLiteral("Numer/Rok[4]"), true, false, {{"3.7", QDate(2005, 1, 2)}},
         QDate(2005, 3, 1), "5/2005"},
        {"two-digit year", QStringLiteral("Numer/Rok[2]"), true, false, {{"11/06", QDate(2006, 5, 2)}}, QDate(2006, 6, 1), "12/06"},
        {"monthly without a date", QStringLiteral("Numer/Miesiąc/Rok[4]"), true, true, {}, QDate(), "? - Błędna data"},
        // Templates another program of the family may have stored: no sequence number to count on.
        {"no sequence number", QStringLiteral("Rok[4]"), true, false, {}, QDate(2005, 3, 1), "?"},
        {"no sequence number, taken", QStringLiteral("/Miesiąc/Rok[4]"), true, false, {{"/03/2005", QDate(2005, 3, 2)}},
         QDate(2005, 3, 1), "?"},
    };
    for (const auto& c : cases) {
        const qint32 id = rejestr(c.szablon, c.automat, c.miesieczna);
        for (const Dok& d : c.dokumenty) umowa(id, d);
        EXPECT_EQ(NumerNastepny(*db_, kUmowy, id, c.data), QString::fromUtf8(c.nastepny)) << c.why;
    }
    // A register id with no row gives "?".
    EXPECT_EQ(NumerNastepny(*db_, kUmowy, 99999, QDate(2005, 1, 1)), QStringLiteral("?")) << "missing register";
}

// NumerOstatni gives the last number of the date's period and fills in its sequence value and
// date. For a year without documents it gives number 0 in that year's template ("0/2007") and a
// date before 1900, with no message.
TEST_F(NumeracjaTest, LastNumberOfAPeriod) {
    const qint32 id = rejestr(QStringLiteral("Numer/Rok[4]"));
    umowa(id, {QStringLiteral("9/2006"), QDate(2006, 1, 2)});
    umowa(id, {QStringLiteral("10/2006"), QDate(2006, 1, 5)});
    qint32 ostatni = -1;
    QDate data;
    EXPECT_EQ(NumerOstatni(*db_, kUmowy, id, QDate(2006, 3, 1), ostatni, data), QStringLiteral("10/2006"));
    EXPECT_EQ(ostatni, 10);
    EXPECT_EQ(data, QDate(2006, 1, 5));

    EXPECT_EQ(NumerOstatni(*db_, kUmowy, id, QDate(2007, 3, 1), ostatni, data), QStringLiteral("0/2007"));
    EXPECT_EQ(ostatni, 0);
    EXPECT_LT(data, QDate(1900, 1, 1));
    EXPECT_TRUE(responder_->messages().isEmpty());

    // Set to 5 to show that a register without a template leaves the value untouched while it
    // warns once with kBrakNumeracji.
    ostatni = 5;
    const qint32 bez = rejestr(QVariant());
    EXPECT_EQ(NumerOstatni(*db_, kUmowy, bez, QDate(2007, 3, 1), ostatni, data), QString());
    EXPECT_EQ(ostatni, 5);
    ASSERT_EQ(responder_->messages().size(), 1);
    EXPECT_EQ(responder_->messages().first().text, kBrakNumeracji);
    EXPECT_EQ(responder_->messages().first().icon, ui::Icon::Warning);
}

// A stored number whose value is beyond the sequence numbers (or whose next one would be) cannot
// be read: it is told, and neither the next number nor a sort key is made from it.
TEST_F(NumeracjaTest, ALastNumberBeyondTheSequenceNumbersIsToldAndMakesNoNumber) {
    // The sequence value must fit a 32-bit signed integer. 2147483646 is read and its next is
    // 2147483647, while 2147483647 itself and anything larger are unreadable. The expected keys
    // read as the year, the two-digit month of the document's date and the last five digits of the
    // value: 2147483646 in March 2005 gives 2005, 03, 83646.
    const struct {
        const char* ostatni;
        const char* nastepny;  // "?" where the last number cannot be read
        const char* klucz;
    } cases[] = {
        {"2147483646/2005", "2147483647/2005", "20050383646"},
        {"2147483647/2005", "?", nullptr},
        {"3000000000/2005", "?", nullptr},
        {"99999999999999999999/2005", "?", nullptr},
    };
    for (const auto& c : cases) {
        const QString ostatni = QString::fromLatin1(c.ostatni);
        SCOPED_TRACE(c.ostatni);
        // Message counts are taken per case, since each unreadable case adds exactly one warning.
        const qsizetype przed = responder_->messages().size();
        const qint32 id = rejestr(QStringLiteral("Numer/Rok[4]"));
        // An earlier, smaller number is stored first, so the large one has to be chosen as the
        // last.
        umowa(id, {QStringLiteral("7/2005"), QDate(2005, 2, 1)});
        umowa(id, {ostatni, QDate(2005, 3, 2)});
        QString nieczytelny;
        // `nieczytelny` gets the unreadable number text and stays null when the last number was
        // read.
        EXPECT_EQ(NumerNastepny(*db_, kUmowy, id, QDate(2005, 4, 1), &nieczytelny), QString::fromLatin1(c.nastepny));
        qint32 n = -1;
        QDate data;
        const QString wynik = NumerOstatni(*db_, kUmowy, id, QDate(2005, 4, 1), n, data);
        QString klucz;
        if (c.klucz) {
            EXPECT_TRUE(nieczytelny.isNull());
            EXPECT_EQ(wynik, ostatni);
            EXPECT_EQ(n, 2147483646);
            EXPECT_EQ(responder_->messages().size(), przed);
            EXPECT_TRUE(NumerKlucz(*db_, kUmowy, id, ostatni, klucz));
            EXPECT_EQ(klucz, QString::fromLatin1(c.klucz));
        } else {
            EXPECT_EQ(nieczytelny, ostatni);
            EXPECT_EQ(wynik, QString());
            EXPECT_EQ(n, -1);
            ASSERT_EQ(responder_->messages().size(), przed + 1);
            EXPECT_EQ(responder_->messages().last().text, NumerNieczytelny(ostatni));
            EXPECT_EQ(responder_->messages().last().icon, ui::Icon::Warning);
            // An unreadable number makes NumerKlucz throw and leaves the key empty.
            EXPECT_THROW(NumerKlucz(*db_, kUmowy, id, ostatni, klucz), std::exception);
            EXPECT_TRUE(klucz.isEmpty());
        }
    }
}

// Bills of a register are counted on their own: the contracts' highest number is 1 and gives 2,
// while the bills' highest is 2 and gives 3.
TEST_F(NumeracjaTest, BillsAreNumberedApartFromContracts) {
    const qint32 id = rejestr(QStringLiteral("Numer/Rok[4]"));
    umowa(id, {QStringLiteral("1/2005"), QDate(2005, 1, 2)});
    rachunek(id, QStringLiteral("1/2005"), QStringLiteral("1/2005"), QDate(2005, 1, 3));
    rachunek(id, QStringLiteral("2/2005"), QStringLiteral("1/2005"), QDate(2005, 1, 4));
    EXPECT_EQ(NumerNastepny(*db_, kUmowy, id, QDate(2005, 2, 1)), QStringLiteral("2/2005"));
    EXPECT_EQ(NumerNastepny(*db_, kRachunki, id, QDate(2005, 2, 1)), QStringLiteral("3/2005"));
}

// A mark is any value but 0 (another program may store Yes as 1), in both document tables, read
// before a save's questions and again inside its write. A mark another program wrote as a text or
// bytes closes the month too, and the stored document read for a save is closed exactly when its
// month is.
TEST_F(NumeracjaTest, AnyMarkButZeroClosesTheMonth) {
    // Both tables hold one document in March 2005, so each mark is seen by every check through
    // either table. April has no documents and stays open whatever the mark.
    const qint32 id = rejestr(QStringLiteral("Numer"));
    umowa(id, {QStringLiteral("1"), QDate(2005, 3, 2)});
    rachunek(id, QStringLiteral("1"), QStringLiteral("1"), QDate(2005, 3, 3));
    const std::pair<QVariant, bool> znaki[] = {
        {-1, true}, {1, true}, {0, false}, {2, true}, {0.5, true},
        {QStringLiteral("abc"), true}, {QString(""), true}, {QByteArray("\0", 1), true}};
    for (const auto& [znak, zamkniety] : znaki)
        for (const TabeleNumeracji* t : {&kUmowy, &kRachunki}) {
            const std::string opis = znak.toString().toStdString() + ' ' + t->dokumenty.toStdString();
            // With no WHERE clause this sets the mark of every row of the table, which here is its
            // one document.
            db_->Execute(QStringLiteral("UPDATE %1 SET wskzam = ?").arg(t->dokumenty), {znak});
            EXPECT_EQ(ZamknietyRejestr(*db_, *t, id, 3, 2005), zamkniety) << opis;
            EXPECT_EQ(MiesiacZamkniety(*db_, *t, id, 3, 2005), zamkniety) << opis;
            EXPECT_FALSE(MiesiacZamkniety(*db_, *t, id, 4, 2005)) << opis;
            EXPECT_EQ(Wersja(*db_, *t, id, QStringLiteral("1")).zamkniety, zamkniety) << opis;
        }
}

// The closed-month test asks the index on (register, year, month, mark) for a marked document, so
// it costs as little in a month of thousands of documents as in an empty one: every table its
// statements read is sought in that index down to the mark, none walks the month's documents.
TEST_F(NumeracjaTest, ClosedMonthIsSoughtDownToTheMarkInItsIndex) {
    // A step passes only as a SEARCH through an index whose name ends in _wskzam, reaching the
    // mark with a < or > comparison against a bound value.
    const QRegularExpression szukaWskazu(
        QStringLiteral("^SEARCH .*USING (COVERING )?INDEX ix_\\w+_wskzam \\(.*wskzam[<>]\\?\\)$"));
    for (const TabeleNumeracji* t : {&kUmowy, &kRachunki}) {
        SCOPED_TRACE(t->dokumenty.toStdString());
        // Records each statement and its bound values in parallel lists as they pass through to
        // `db_`. Register 1 needs no rows, since only the query plans are checked.
        testsupport::Zapisujaca zapisujaca(db_);
        MiesiacZamkniety(zapisujaca, *t, 1, 3, 2005);
        ASSERT_FALSE(zapisujaca.zapytania.isEmpty());
        int szukania = 0;
        for (qsizetype i = 0; i < zapisujaca.zapytania.size(); ++i) {
            // Replays each recorded statement under EXPLAIN QUERY PLAN with its recorded values.
            auto plan = db_->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + zapisujaca.zapytania[i],
                                           dao::RecordsetType::ForwardOnly, zapisujaca.wartosci[i]);
            for (; !plan->IsEOF(); plan->MoveNext()) {
                const QString krok = plan->Get(QStringLiteral("detail")).toString();
                // Only SEARCH and SCAN steps read a table; the other plan lines are skipped.
                if (!krok.startsWith(QStringLiteral("SEARCH")) && !krok.startsWith(QStringLiteral("SCAN"))) continue;
                ++szukania;
                EXPECT_TRUE(szukaWskazu.match(krok).hasMatch()) << krok.toStdString();
            }
        }
        // Requires at least one table read, so an empty plan cannot pass.
        EXPECT_GT(szukania, 0);
    }
}

// A month is closed only in the register holding a marked document of that month. With no register
// given (nullopt) the month counts as closed.
TEST_F(NumeracjaTest, ClosedMonthIsPerRegister) {
    const qint32 otwarty = rejestr(QStringLiteral("Numer"));
    const qint32 zamkniety = rejestr(QStringLiteral("Numer"));
    const qint32 pusty = rejestr(QStringLiteral("Numer"));
    umowa(otwarty, {QStringLiteral("1"), QDate(2005, 3, 2)});
    umowa(zamkniety, {QStringLiteral("1"), QDate(2005, 3, 2)});
    umowa(zamkniety, {QStringLiteral("2"), QDate(2005, 3, 3), true});
    EXPECT_FALSE(ZamknietyRejestr(*db_, kUmowy, otwarty, 3, 2005));
    EXPECT_TRUE(ZamknietyRejestr(*db_, kUmowy, zamkniety, 3, 2005));
    EXPECT_FALSE(ZamknietyRejestr(*db_, kUmowy, zamkniety, 4, 2005));
    EXPECT_FALSE(ZamknietyRejestr(*db_, kUmowy, pusty, 3, 2005));
    EXPECT_TRUE(ZamknietyRejestr(*db_, kUmowy, std::nullopt, 3, 2005));

    // Set to -1 first so that the register's count of 2 is seen written.
    qint32 ile = -1;
    EXPECT_FALSE(PustaKartoteka(*db_, kUmowy, zamkniety, ile));
    EXPECT_EQ(ile, 2);
    EXPECT_TRUE(PustaKartoteka(*db_, kUmowy, pusty, ile));
    EXPECT_EQ(ile, 2);
}

TEST_F(NumeracjaTest, SortKeyOfAStoredNumber) {
    const qint32 id = rejestr(QStringLiteral("Numer/Rok[4]"));
    umowa(id, {QStringLiteral("12/2005"), QDate(2005, 3, 2)});
    umowa(id, {QStringLiteral("123456/2005"), QDate(2005, 11, 2)});
    QString klucz;
    EXPECT_TRUE(NumerKlucz(*db_, kUmowy, id, QStringLiteral("12/2005"), klucz));
    EXPECT_EQ(klucz, QStringLiteral("20050300012"));
    EXPECT_TRUE(NumerKlucz(*db_, kUmowy, id, QStringLiteral("123456/2005"), klucz));
    EXPECT_EQ(klucz, QStringLiteral("20051123456"));
    EXPECT_FALSE(NumerKlucz(*db_, kUmowy, id, QStringLiteral("7/2005"), klucz));
    EXPECT_FALSE(NumerKlucz(*db_, kUmowy, std::nullopt, QStringLiteral("12/2005"), klucz));
}

// A register question is answered No and every other message Ok. The last checks show that each
// refusal asked exactly one question and no message came unscripted.
TEST_F(NumeracjaTest, SaveCheckRefusesWithoutRegisterFailedNumberOrClosedMonth) {
    const qint32 id = rejestr(QStringLiteral("Numer"));
    umowa(id, {QStringLiteral("1"), QDate(2005, 3, 2), true});
    const struct {
        const char* why;
        qint32 rejestr;
        QString numer;
        int miesiac;
        QString komunikat;  // empty: saved
    } cases[] = {
        {"no current register", 0, QStringLiteral("2"), 4, kPytanieORejestr},
        {"register deleted", 99999, QStringLiteral("2"), 4, kPytanieORejestr},
        {"failed number", id, QStringLiteral("?"), 4, kNumerNiepoprawny},
        {"bad date number", id, kNumerBlednaData, 4, kNumerNiepoprawny},
        {"closed month", id, QStringLiteral("2"), 3, kMiesiacZamkniety},
        {"allowed", id, QStringLiteral("2"), 4, QString()},
    };
    for (const auto& c : cases) {
        // Sets the session's current register. 0 and an id with no row both lead to
        // kPytanieORejestr.
        session::UstawRejestr({.RejestrId = c.rejestr});
        const qsizetype przed = responder_->messages().size();
        if (!c.komunikat.isEmpty())
            responder_->queueMessage(c.komunikat == kPytanieORejestr ? ui::Answer::No : ui::Answer::Ok);
        EXPECT_EQ(DokumentDoZapisu(*db_, kUmowy, c.numer, c.miesiac, 2005), c.komunikat.isEmpty()) << c.why;
        if (c.komunikat.isEmpty()) {
            EXPECT_EQ(responder_->messages().size(), przed) << c.why;
        } else {
            ASSERT_EQ(responder_->messages().size(), przed + 1) << c.why;
            EXPECT_EQ(responder_->messages().last().text, c.komunikat) << c.why;
        }
    }
    EXPECT_EQ(responder_->pendingAnswers(), 0);
    EXPECT_TRUE(responder_->unexpected().isEmpty());
}

// The checks before a save, met by another user's long operation holding the whole file: the busy
// file is told, never the error report, and the save is refused.
TEST_F(NumeracjaTest, SaveCheckOnABusyFileTellsItBusy) {
    // Another connection holds the whole file through DlugaOperacja. Each check must then refuse:
    // DokumentDoZapisu returns false and ZamknietyRejestr returns true.
    const qint32 id = rejestr(QStringLiteral("Numer"));
    session::UstawRejestr({.RejestrId = id});
    testsupport::DlugaOperacja inny(path_);
    ASSERT_TRUE(inny.trzyma());
    const std::function<bool()> sprawdzenia[] = {
        [&] { return !DokumentDoZapisu(*db_, kUmowy, QStringLiteral("2"), 4, 2005); },
        [&] { return ZamknietyRejestr(*db_, kUmowy, id, 4, 2005); },
    };
    for (const auto& odmowa : sprawdzenia) {
        const qsizetype przed = responder_->messages().size();
        // Within the save's reads, as the saves make them: told as the save's.
        const dao::ReadsBeforeWrite przedZapisem;
        EXPECT_TRUE(odmowa());
        ASSERT_EQ(responder_->messages().size(), przed + 1);
        EXPECT_EQ(responder_->messages().last().text.toStdString(), dao::WriteBusyText().toStdString());
    }
}

}  // namespace

// Payment forms store BezTerminu as -1 or 0, and an id with no row reads as false.
TEST_F(NumeracjaTest, LookupsOfDefinitionsAndPaymentForms) {
    EXPECT_EQ(JestDokument(*db_), std::optional<bool>(true));
    db_->Execute(QStringLiteral("INSERT INTO swfpl (nazwa, BezTerminu) VALUES ('gotówka', -1)"));
    const qint32 bez = qint32(db_->LastInsertId());
    db_->Execute(QStringLiteral("INSERT INTO swfpl (nazwa, BezTerminu) VALUES ('przelew', 0)"));
    const qint32 termin = qint32(db_->LastInsertId());
    EXPECT_TRUE(JestBezTerminu(*db_, bez));
    EXPECT_FALSE(JestBezTerminu(*db_, termin));
    EXPECT_FALSE(JestBezTerminu(*db_, 999999));
    db_->Close();  // an id of 0 reads nothing, so a closed database does not matter
    // With id 0 nothing is read, so the closed database gives false without an error.
    EXPECT_FALSE(JestBezTerminu(*db_, 0));
    // Reopened so TearDown closes an open database.
    db_ = ws_->OpenDatabase(path_, dao::OpenOptions{});
}

// The definition's flags are stored as -1 or 0. They fill the RachunekDruk in the column order
// Pot, Rach, Wyp, Osw, Str, and -1, 0, -1, 0, -1 gives true, false, true, false, true.
TEST_F(NumeracjaTest, StandardBillOfAContractDefinition) {
    db_->Execute(QStringLiteral("UPDATE swumo SET RachStandard = -1, RachDrukPot = -1, RachDrukRach = 0, "
                                "RachDrukWyp = -1, RachDrukOsw = 0, RachDrukStr = -1 WHERE Indumo = ?"),
                 {umo_});
    const qint32 rej = rejestr(QStringLiteral("Numer/Rok[4]"));
    umowa(rej, {QStringLiteral("1/2024"), QDate(2024, 2, 1)});
    RachunekDruk druk;
    EXPECT_TRUE(OdczytRachStandard(*db_, rej, QStringLiteral("1/2024"), druk));
    EXPECT_EQ(druk, (RachunekDruk{true, false, true, false, true}));
    // A number that is not in the register leaves the flags as they were.
    RachunekDruk jak{false, true, false, true, false};
    // The whole text with its quotes is looked for as one number. No document has it, so the
    // result is false and `jak` keeps its flags.
    EXPECT_FALSE(OdczytRachStandard(*db_, rej, QStringLiteral("1/2024' OR '1'='1"), jak));
    EXPECT_EQ(jak, (RachunekDruk{false, true, false, true, false}));
}

// A print choice of the definition that cannot be read decides nothing: the print is refused
// naming the definition and the field as its window labels it. A standard bill's parts matter only
// to a standard bill.
TEST_F(NumeracjaTest, APrintChoiceThatCannotBeReadRefusesThePrintNamingIt) {
    // Each case stores one value that cannot be read as a yes or no. Where RachStandard is 0 the
    // part flags are not used, and the read gives false without throwing.
    const qint32 rej = rejestr(QStringLiteral("Numer/Rok[4]"));
    umowa(rej, {QStringLiteral("1/2024"), QDate(2024, 2, 1)});
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT symbol || ' - ' || nazwa FROM swumo WHERE Indumo = ?"),
                                 dao::RecordsetType::ForwardOnly, {umo_});
    const QString definicja = rs->Get(0).toString();
    rs->Close();
    const struct {
        const char* kolumna;
        const char* zapisane;
        int standard;
        const char* pole;  // nullptr: printed as a bill of the user's template
    } cases[] = {
        {"RachStandard", "'tak'", 0, "Standardowy"},
        {"RachStandard", "X'01'", 0, "Standardowy"},
        {"RachStandard", "'Tak'", 0, "Standardowy"},
        {"RachDrukPot", "'tak'", -1, "Potwierdzenie wykonania pracy"},
        {"RachDrukRach", "'0x'", -1, "Rachunek"},
        {"RachDrukWyp", "X'00'", -1, "Potwierdzenie wypłaty gotówki"},
        {"RachDrukOsw", "'nie'", -1, "Oświadczenie dla celów podatkowych"},
        {"RachDrukStr", "'True'", -1, "Drukuj rachunek od nowej strony"},
        {"RachDrukPot", "'tak'", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kolumna) + " = " + c.zapisane);
        db_->Execute(QStringLiteral("UPDATE swumo SET RachStandard = ?, RachDrukPot = 0, RachDrukRach = 0, "
                                    "RachDrukWyp = 0, RachDrukOsw = 0, RachDrukStr = 0 WHERE Indumo = ?"),
                     {c.standard, umo_});
        // The value is pasted as SQL literal text, so quoted strings and X'..' blobs are stored as
        // such.
        db_->Execute(QStringLiteral("UPDATE swumo SET %1 = %2 WHERE Indumo = ?")
                         .arg(QLatin1String(c.kolumna), QLatin1String(c.zapisane)),
                     {umo_});
        RachunekDruk druk;
        if (!c.pole) {
            EXPECT_FALSE(OdczytRachStandard(*db_, rej, QStringLiteral("1/2024"), druk));
            continue;
        }
        // A refused print is a thrown DefinicjaNieczytelna. Its message names the action, the
        // definition as "symbol - nazwa" and the field's window label, as in "Rachunek" for
        // RachDrukRach.
        try {
            OdczytRachStandard(*db_, rej, QStringLiteral("1/2024"), druk);
            ADD_FAILURE() << "not refused";
        } catch (const DefinicjaNieczytelna& e) {
            EXPECT_EQ(e.komunikat, DefinicjaNieczytelnaKomunikat(QStringLiteral("wydrukować rachunku"), definicja,
                                                                 QString::fromUtf8(c.pole)));
            EXPECT_EQ(e.komunikat, QStringLiteral("Nie można wydrukować rachunku: definicja umowy „%1” ma w polu „%2” "
                                                  "wartość, której program nie może odczytać. Popraw definicję umowy.")
                                       .arg(definicja, QString::fromUtf8(c.pole)));
        }
    }
}
