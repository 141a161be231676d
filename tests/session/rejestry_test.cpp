// The register access lists and the own-documents switch as the saves of contracts and bills read
// them.
#include "platform/dao/busy.h"
#include "platform/ui/scripted.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace {

using session::Dostep;

// Each case passes an access list (upr), an exclusion list (wyk) and a register id to DostepZList.
// Entries are "<id>e," or "<id>p," and "<id>,", each closed by a comma. Tracing "3e,12p," with
// "5,7,": id 3 gives Edycja, 12 gives Podglad, 7 gives Brak, and 2 is in neither list, so
// WgUprawnien leaves it to the level. If either list breaks the form (no final comma, a leading
// zero, a space, stray text), every id gets Brak.
TEST(RejestryListy, EntriesCountOnlyWholeAndAListInAnotherFormBarsEveryRegister) {
    const struct {
        const char* upr;
        const char* wyk;
        qint64 id;
        Dostep dostep;
    } cases[] = {
        {"3e,12p,", "5,7,", 3, Dostep::Edycja},
        {"3e,12p,", "5,7,", 12, Dostep::Podglad},
        {"3e,12p,", "5,7,", 7, Dostep::Brak},
        {"3e,12p,", "5,7,", 2, Dostep::WgUprawnien},
        {"11e,21p,", "11,", 1, Dostep::WgUprawnien},  // 1 never matches 11 or 21
        {"", "", 1, Dostep::WgUprawnien},
        {"2e,", "2,", 2, Dostep::Edycja},  // the access list is read first
        {"3P,", "", 3, Dostep::Podglad},   // the letter without regard to case
        {"3E,", "", 3, Dostep::Edycja},
        // Not in the stored form: no register of the lists may be used.
        {"3p", "", 3, Dostep::Brak},
        {"3p", "", 4, Dostep::Brak},
        {"x1e,,1q,e,1e", "1;2,", 1, Dostep::Brak},
        {"", "4,1", 1, Dostep::Brak},
        {"03p,", "", 3, Dostep::Brak},
        {"3p, ", "", 3, Dostep::Brak},
    };
    // On a failure, prints both lists and the id.
    for (const auto& c : cases)
        EXPECT_EQ(session::DostepZList(QString::fromLatin1(c.upr), QString::fromLatin1(c.wyk), c.id), c.dostep)
            << c.upr << " | " << c.wyk << " | " << c.id;
}

// Sets up a temporary database holding only the dbpar key-value table, installed as the session's
// connected database, with JK logged in at E+W. A scripted responder replaces the UI, so tests
// queue answers and read the messages shown.
class RejestryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Session state is reset at both ends so nothing carries over between tests.
        session::ResetState();
        responder_ = std::make_shared<ui::ScriptedResponder>();
        previous_ = ui::install(responder_);
        ws_ = dao::DBEngine::CreateWorkspace(QStringLiteral("rejestry"));
        db_ = dao::DBEngine::CreateDatabase(dir_.file(QStringLiteral("firma.db")));
        db_->Execute(QStringLiteral("CREATE TABLE dbpar (Indpar TEXT PRIMARY KEY, wartosc TEXT)"));
        session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = db_, .BazaPolaczona = true});
        zaloguj(QStringLiteral("E+W"));
    }
    void TearDown() override {
        session::ResetState();
        db_->Close();
        ui::install(previous_);
    }
    // Logs JK in at the given level and sets the database entry source to report a writable entry
    // (false: not read-only), so only the level and the stored lists decide.
    void zaloguj(const QString& poziom) {
        session::Uzytkownik u;
        u.UzytkownikId = QStringLiteral("JK");
        u.UzytkownikPoziom = poziom;
        session::Zaloguj(u);
        session::UstawWpisZrodlo([] { return std::optional<bool>(false); });
    }
    // Keys are "UPR"+user+"swrum" for the access list, "WYK"+user+"swrum" for exclusions and
    // "USERED"+user for the own-documents switch. INSERT OR REPLACE lets a test change a value in
    // place.
    void par(const QString& key, const QString& value) {
        db_->Execute(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"), {key, value});
    }
    // The last message shown; none shown fails the test instead of ending the suite.
    QString ostatni() const {
        const auto& shown = responder_->messages();
        if (shown.isEmpty()) {
            ADD_FAILURE() << "no message was shown";
            return {};
        }
        return shown.last().text;
    }

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previous_;
    std::shared_ptr<dao::Workspace> ws_;
    std::shared_ptr<dao::Database> db_;
};

TEST_F(RejestryTest, TheStoredListsDecideWhoMayChangeWhichDocuments) {
    // For JK, register 1 is editable, 2 is view only and 3 is excluded. XX's list must not count,
    // so register 4, in neither of JK's lists, falls back to the E+W level.
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e,2p,"));
    par(QStringLiteral("WYKJKswrum"), QStringLiteral("3,"));
    par(QStringLiteral("UPRXXswrum"), QStringLiteral("4p,"));  // another user's list
    EXPECT_TRUE(session::MozeEdytowacRejestr(1));
    EXPECT_FALSE(session::MozeEdytowacRejestr(2));
    EXPECT_FALSE(session::MozeEdytowacRejestr(3));
    EXPECT_TRUE(session::MozeEdytowacRejestr(4));

    // Own documents only: another user's document is refused with a message, a new one is not.
    par(QStringLiteral("USEREDJK"), QStringLiteral("1"));
    // With the switch on, an author of "jk" counts as JK's own (case ignored), and an empty author
    // is a new document.
    EXPECT_TRUE(session::MozeZmienicDokument(1, QStringLiteral("jk")));
    EXPECT_TRUE(session::MozeZmienicDokument(1, QString()));
    responder_->queueMessage(ui::Answer::Ok);
    // AD's document is refused with kTylkoWlasne. Register 2, view only, is refused with
    // kRejestrBezEdycji even for JK's own document. Each refusal shows one message, answered by a
    // queued Ok.
    EXPECT_FALSE(session::SprawdzDokument(1, QStringLiteral("AD")));
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(session::SprawdzDokument(2, QStringLiteral("JK")));
    ASSERT_EQ(responder_->messages().size(), 2);
    EXPECT_EQ(responder_->messages()[0].text, session::kTylkoWlasne);
    EXPECT_EQ(responder_->messages()[1].text, session::kRejestrBezEdycji);
    par(QStringLiteral("USEREDJK"), QStringLiteral("0"));
    EXPECT_TRUE(session::SprawdzDokument(1, QStringLiteral("AD")));

    // The own-documents switch: only "0" and nothing stored leave it off.
    for (const auto& [wartosc, wlasne] : {std::pair{"1", true}, {"0", false}, {"", false}, {"True", true},
                                          {"-1", true}, {" 0", true}}) {
        par(QStringLiteral("USEREDJK"), QString::fromLatin1(wartosc));
        EXPECT_EQ(session::TylkoWlasneDokumenty(), wlasne) << '"' << wartosc << '"';
    }
    par(QStringLiteral("USEREDJK"), QStringLiteral("0"));

    // Every register: none view only, none excluded, the lists readable.
    EXPECT_FALSE(session::MozeEdytowacKazdyRejestr());
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e,"));
    EXPECT_FALSE(session::MozeEdytowacKazdyRejestr()) << "register 3 excluded";
    par(QStringLiteral("WYKJKswrum"), QString());
    EXPECT_TRUE(session::MozeEdytowacKazdyRejestr());
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e,2P,"));
    EXPECT_FALSE(session::MozeEdytowacKazdyRejestr());
    // "1e" without its final comma breaks the form, which bars every register.
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e"));
    EXPECT_FALSE(session::MozeEdytowacKazdyRejestr());
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e,"));
    EXPECT_TRUE(session::SprawdzKazdyRejestr());
    // Adding "3p," makes SprawdzKazdyRejestr refuse with kNieKazdyRejestr, and SprawdzRejestr(3)
    // refuse with kRejestrBezEdycji.
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e,3p,"));
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(session::SprawdzKazdyRejestr());
    EXPECT_EQ(ostatni(), session::kNieKazdyRejestr);
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(session::SprawdzRejestr(3));
    EXPECT_EQ(ostatni(), session::kRejestrBezEdycji);
    EXPECT_TRUE(session::SprawdzRejestr(1));
    par(QStringLiteral("UPRJKswrum"), QStringLiteral("1e,"));
    // At level EDW, SprawdzRejestr refuses even register 1, though "1e," allows it, while
    // SprawdzKazdyRejestr still passes.
    zaloguj(QStringLiteral("EDW"));
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(session::SprawdzRejestr(1)) << "the register set-up is locked for D";
    EXPECT_TRUE(session::SprawdzKazdyRejestr());

    // "Edycja" never lifts a view-only level.
    zaloguj(QStringLiteral("P+W"));
    // With P+W, the "1e," entry still gives no editing.
    EXPECT_FALSE(session::MozeEdytowacRejestr(1));
}

// Both document tables have an author column (Indoso) and a period. MozeZmienicDokumenty checks
// every document of a register (indrum), or with indrum 0, of a month and year.
TEST_F(RejestryTest, OwnDocumentsOnlyMustOwnEveryDocumentARegisterOrAPeriodHolds) {
    for (const char* tabela : {"umumo", "umrch"})
        db_->Execute(QStringLiteral("CREATE TABLE %1 (Indrum INTEGER, Indoso TEXT, Rok INTEGER, Miesiac INTEGER)")
                         .arg(QLatin1String(tabela)));
    // Register 1 holds JK's document and one with a Null author. Register 3 holds " jk " with
    // spaces and in lower case. Register 2 holds AD's February bill.
    db_->Execute(QStringLiteral("INSERT INTO umumo VALUES (1, 'JK', 2024, 1), (1, NULL, 2024, 1), (3, ' jk ', 2024, 3)"));
    db_->Execute(QStringLiteral("INSERT INTO umrch VALUES (1, 'JK', 2024, 1), (2, 'AD', 2024, 2)"));
    const struct {
        qint64 indrum;
        int miesiac, rok;
        const char* wlasne;
        bool wolno;
    } cases[] = {
        {1, 0, 0, "1", true},      // his own and one without an author
        {2, 0, 0, "1", false},     // another user's bill
        {3, 0, 0, "1", true},      // the author compared as the single saves compare it
        {0, 1, 2024, "1", true},   {0, 2, 2024, "1", false}, {0, 0, 0, "1", false},
        {2, 0, 0, "0", true},      {0, 2, 2024, "", true},   {2, 0, 0, "True", false},
    };
    // Period 0.0 names neither a register nor a month and is refused while the switch is on; with
    // the switch "0" or empty every case passes, and "True" counts as on.
    for (const auto& c : cases) {
        par(QStringLiteral("USEREDJK"), QString::fromLatin1(c.wlasne));
        EXPECT_EQ(session::MozeZmienicDokumenty(*db_, c.indrum, c.miesiac, c.rok), c.wolno)
            << c.indrum << " " << c.miesiac << "." << c.rok << " " << c.wlasne;
    }
    par(QStringLiteral("USEREDJK"), QStringLiteral("1"));
    responder_->queueMessage(ui::Answer::Ok);
    // Register 2 and the period 2.2024 both reach AD's bill, so each is refused with
    // kObceDokumenty.
    EXPECT_FALSE(session::SprawdzRejestr(2));
    EXPECT_EQ(ostatni(), session::kObceDokumenty);
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(session::SprawdzKazdyRejestr(2, 2024));
    EXPECT_EQ(ostatni(), session::kObceDokumenty);
    EXPECT_TRUE(session::SprawdzRejestr(1));
    EXPECT_TRUE(session::SprawdzKazdyRejestr(1, 2024));
    // Only the two refusals showed messages; the checks that passed showed none.
    EXPECT_EQ(responder_->messages().size(), 2);
    // What cannot be read is not his.
    db_->Execute(QStringLiteral("DROP TABLE umrch"));
    // Once umrch is gone, the documents cannot be read, and the answer is false.
    EXPECT_FALSE(session::MozeZmienicDokumenty(*db_, 1));
}

TEST_F(RejestryTest, WithoutReadableListsNothingMayBeChanged) {
    // Without dbpar, no list reads: access is Brak, editing is refused and the switch reads as on.
    db_->Execute(QStringLiteral("DROP TABLE dbpar"));
    EXPECT_EQ(session::DostepDoRejestru(1), Dostep::Brak);
    EXPECT_FALSE(session::MozeEdytowacRejestr(1));
    EXPECT_TRUE(session::TylkoWlasneDokumenty());
    // After ResetState no database is set, so even E+W may not edit.
    session::ResetState();
    zaloguj(QStringLiteral("E+W"));
    EXPECT_FALSE(session::MozeEdytowacRejestr(1)) << "no database open";
}

}  // namespace

namespace {

// Another user's long operation holding the file whole: no question of the rights is answered
// from a file not read (each throws the busy read), no check says the user lacks rights (each
// refuses and has the busy file told), and a window's commands follow the level meanwhile.
TEST_F(RejestryTest, ABusyFileIsNeverReadAsMissingRights) {
    // A write waiting on a busy file gives up at once. The previous wait is kept and put back at
    // the end.
    const dao::DBEngine::OpenWait przed = dao::DBEngine::SetWriteWait([](const QString&, int) { return false; });
    QStringList zgloszone;
    // Each check that meets the busy file reports its name and the error number here instead of
    // showing a message.
    session::UstawZglaszanieZajetego([&](const QString& tag, const std::exception& e) {
        const auto* d = dynamic_cast<const dao::DaoError*>(&e);
        zgloszone << tag + QLatin1Char(' ') + QString::number(d ? d->number : 0);
    });
    {
        // The second connection takes the file with BEGIN EXCLUSIVE, so until the block ends the
        // session's own connection can read nothing.
        testsupport::DlugaOperacja inny(db_->Name());
        ASSERT_TRUE(inny.trzyma());
        const dao::ReadsBeforeWrite przedZapisem;
        const struct {
            const char* nazwa;
            std::function<void()> pytanie;
        } pytania[] = {
            {"DostepDoRejestru", [] { session::DostepDoRejestru(1); }},
            {"MozeEdytowacRejestr", [] { session::MozeEdytowacRejestr(1); }},
            {"MozeEdytowacKazdyRejestr", [] { session::MozeEdytowacKazdyRejestr(); }},
            {"TylkoWlasneDokumenty", [] { session::TylkoWlasneDokumenty(); }},
            {"MozeZmienicDokument", [] { session::MozeZmienicDokument(1, QStringLiteral("AD")); }},
            {"MozeZmienicDokumenty", [this] { session::MozeZmienicDokumenty(*db_, 1); }},
        };
        // Each question must throw DaoError with ErrFileBusy rather than return an answer.
        for (const auto& p : pytania) {
            SCOPED_TRACE(p.nazwa);
            try {
                p.pytanie();
                ADD_FAILURE() << "answered from a file it could not read";
            } catch (const dao::DaoError& e) {
                EXPECT_EQ(e.number, dao::ErrFileBusy);
            }
        }
        // Each of the four checks returns false, shows no message and reports once.
        EXPECT_FALSE(session::SprawdzRejestr(1));
        EXPECT_FALSE(session::SprawdzKazdyRejestr());
        EXPECT_FALSE(session::SprawdzKazdyRejestr(1, 2024));
        EXPECT_FALSE(session::SprawdzDokument(1, QStringLiteral("AD")));
        // On a failure, streams the text of the first message shown.
        EXPECT_TRUE(responder_->messages().isEmpty()) << responder_->messages().first().text.toStdString();
        // SprawdzKazdyRejestr appears twice, once for each overload called.
        EXPECT_EQ(zgloszone, (QStringList{"SprawdzRejestr 3262", "SprawdzKazdyRejestr 3262", "SprawdzKazdyRejestr 3262",
                                          "SprawdzDokument 3262"}));
        // While the file is busy, WidokUprawnien still answers for a window's commands from the
        // level: E+W enables them, P+W does not.
        EXPECT_TRUE(session::WidokUprawnien(session::MozeEdytowacKazdyRejestr));
        zaloguj(QStringLiteral("P+W"));
        EXPECT_FALSE(session::WidokUprawnien(session::MozeEdytowacKazdyRejestr));
        zaloguj(QStringLiteral("E+W"));
    }
    // The file free, the same checks read it and let the user write.
    EXPECT_TRUE(session::SprawdzKazdyRejestr());
    EXPECT_TRUE(session::SprawdzDokument(1, QStringLiteral("AD")));
    session::UstawZglaszanieZajetego(nullptr);
    dao::DBEngine::SetWriteWait(przed);
}

}  // namespace
