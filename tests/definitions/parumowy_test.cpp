// The contract parameters: checked, saved together, read back per company database.
#include "definitions/parumowy.h"

#include "core/database.h"
#include "definitions/rejestr.h"

#include "fundor/fundor.h"
#include "platform/dao/dao.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/scripted.h"
#include "session/rejestry.h"
#include "session/session.h"
#include "support/login.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace {

using namespace definitions;

// Fixture that installs a scripted responder in place of the previous one and logs in T1 as E+W.
// TearDown restores the responder and clears the session.
class ParUmowyTest : public ::testing::Test {
protected:
    void SetUp() override {
        session::ResetState();
        responder_ = std::make_shared<ui::ScriptedResponder>();
        previous_ = ui::install(responder_);
        ws_ = dao::DBEngine::CreateWorkspace(QStringLiteral("parumowy"));
        testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"));
    }
    void TearDown() override {
        ws_->Close();
        ui::install(previous_);
        session::ResetState();
    }
    std::shared_ptr<dao::Database> firma(const QString& name) {
        const QString path = dir_.file(name);
        // A company file is created only on first use of a name. Opening "a.db" again later
        // therefore finds what was saved in it.
        if (!QFile::exists(path)) fundor::CreateCompanyDatabase(path);
        // The rights are read from the open company database: the one opened last.
        auto db = ws_->OpenDatabase(path, dao::OpenOptions{});
        session::UstawBaze({.BazaWorkspace = ws_, .BazaDanych = db, .BazaPolaczona = true});
        return db;
    }
    static QString par(dao::Database& db, const QString& key) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                                   dao::RecordsetType::ForwardOnly, {key});
        const QString v = rs->IsEOF() ? QStringLiteral("<none>") : rs->Get(0).toString();
        rs->Close();
        return v;
    }

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previous_;
    std::shared_ptr<dao::Workspace> ws_;
};

TEST_F(ParUmowyTest, ALimitIsSavedWithTheSwitchAndTakenByTheSession) {
    auto db = firma(QStringLiteral("a.db"));
    const struct {
        const char* wpis;
        bool zaokraglaj;
        qint64 grosze;
    } cases[] = {{"200,50", true, 20050}, {"200.50", false, 20050}, {" 0 ", true, 0}, {"1 000,5", false, 100050}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ParametryUmowZapisz(*db, QString::fromUtf8(c.wpis), c.zaokraglaj)) << c.wpis;
        const auto stored = KwotaLimitu(par(*db, kKluczKwota8A));
        ASSERT_TRUE(stored) << c.wpis;
        // The grosze are divided by 100, so 20050 gives 200.50.
        EXPECT_EQ(*stored, dao::Currency::fromInteger(c.grosze).dividedBy(100)) << c.wpis;
        // The switch is stored as "1" or "0", and the session takes both the limit and the switch
        // at once.
        EXPECT_EQ(par(*db, kKluczZaoPodst), c.zaokraglaj ? QStringLiteral("1") : QStringLiteral("0")) << c.wpis;
        EXPECT_EQ(session::state().ParUmoKwota8A, *stored) << c.wpis;
        EXPECT_EQ(session::state().ParUmoZaoPodst, c.zaokraglaj) << c.wpis;
    }
    EXPECT_TRUE(responder_->messages().isEmpty());
}

TEST_F(ParUmowyTest, ABadLimitIsRefusedAndNothingStored) {
    auto db = firma(QStringLiteral("a.db"));
    ASSERT_TRUE(ParametryUmowZapisz(*db, QStringLiteral("100"), false));
    const session::ParametryUmow przed = session::state();
    // Each bad entry is refused with kKwotaNiepoprawna, answered Ok. The stored switch stays "0"
    // from the first save even though true is passed, so neither value is written alone.
    for (const char* zly : {"", "abc", "12a", "-5", "1,2,3"}) {
        responder_->queueMessage(ui::Answer::Ok);
        EXPECT_FALSE(ParametryUmowZapisz(*db, QString::fromUtf8(zly), true)) << zly;
        EXPECT_EQ(responder_->messages().last().text, kKwotaNiepoprawna) << zly;
        EXPECT_EQ(par(*db, kKluczZaoPodst), QStringLiteral("0")) << zly;
        EXPECT_EQ(KwotaLimitu(par(*db, kKluczKwota8A)), dao::Currency::fromInteger(100)) << zly;
        // The cast compares only the contract-parameter part of the session state.
        EXPECT_EQ(static_cast<const session::ParametryUmow&>(session::state()), przed) << zly;
    }
    // Beyond the limit of amounts: refused naming the field; the limit itself is taken.
    for (const char* zaDuzo : {"10 000 000 000", "9999999999,995", "99999999999999,99", "99999999999999999999"}) {
        responder_->queueMessage(ui::Answer::Ok);
        EXPECT_FALSE(ParametryUmowZapisz(*db, QString::fromUtf8(zaDuzo), true)) << zaDuzo;
        EXPECT_EQ(responder_->messages().last().text, dao::KwotaPozaZakresem(kPoleKwota8A)) << zaDuzo;
        EXPECT_EQ(par(*db, kKluczZaoPodst), QStringLiteral("0")) << zaDuzo;
        EXPECT_EQ(KwotaLimitu(par(*db, kKluczKwota8A)), dao::Currency::fromInteger(100)) << zaDuzo;
        EXPECT_EQ(static_cast<const session::ParametryUmow&>(session::state()), przed) << zaDuzo;
    }
    // The largest amount itself is accepted, with spaces, and equals kKwotaNajwieksza.
    EXPECT_TRUE(ParametryUmowZapisz(*db, QStringLiteral("9 999 999 999,99"), false));
    EXPECT_EQ(KwotaLimitu(par(*db, kKluczKwota8A)), dao::kKwotaNajwieksza);
}

TEST_F(ParUmowyTest, AUserWhoMayNotEditIsRefusedAndNothingStored) {
    auto db = firma(QStringLiteral("a.db"));
    ASSERT_TRUE(ParametryUmowZapisz(*db, QStringLiteral("100"), false));
    const session::ParametryUmow przed = session::state();
    // Every row keeps a stored limit of 100, so a refusal can be seen by nothing changing.
    const QString brak = QStringLiteral("Brak uprawnień do zmiany danych.");
    // The parameters steer the bills of every register: one view-only or excluded register is enough.
    const struct {
        const char* poziom;
        bool tylkoOdczyt;
        const char* upr;
        const char* wyk;
        const QString& komunikat;
    } cases[] = {{"P", false, "", "", brak},   {"P+W", false, "", "", brak},
                 {"", false, "", "", brak},    {"p+w", false, "", "", brak},
                 {"E+W", true, "", "", brak},  {"E+W", false, "1e,3p,", "", session::kNieKazdyRejestr},
                 {"EDW", false, "", "3,", session::kNieKazdyRejestr}};
    for (const auto& c : cases) {
        testsupport::Zaloguj(QStringLiteral("T1"), QString::fromLatin1(c.poziom), c.tylkoOdczyt);
        // The access and exclusion lists for T1 are rewritten for each row, so no row inherits the
        // previous one's rights.
        core::BaseParSave(*db, session::KluczUpr(QStringLiteral("T1")), QString::fromLatin1(c.upr));
        core::BaseParSave(*db, session::KluczWyk(QStringLiteral("T1")), QString::fromLatin1(c.wyk));
        responder_->queueMessage(ui::Answer::Ok);
        // The lowercase "p+w" level is refused like "P+W".
        EXPECT_FALSE(ParametryUmowZapisz(*db, QStringLiteral("999"), true)) << c.poziom;
        EXPECT_EQ(responder_->messages().last().text, c.komunikat) << c.poziom << " " << c.upr << c.wyk;
        // Neither the values read back from the database nor the session differ from before.
        EXPECT_EQ(ParametryUmowCzytaj(*db), przed) << c.poziom;
        EXPECT_EQ(static_cast<const session::ParametryUmow&>(session::state()), przed) << c.poziom;
    }
    // With nobody logged in, saving is refused too, with a message answered Ok.
    session::Wyloguj();
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(ParametryUmowZapisz(*db, QStringLiteral("999"), true)) << "nobody logged in";
}

// The rounding switch is a number; a text that is none is told, not taken for "off", and kept as
// stored by a save that does not set it, the parameters staying unread so that no bill is computed.
// A stored limit is read as the window would save it: a negative one, or one beyond what an amount
// box takes, is unreadable as a text that is no amount is; no bill is computed with it.
TEST_F(ParUmowyTest, AStoredLimitTheWindowWouldRefuseIsUnreadable) {
    // A stored limit must pass the same range the window accepts. "0" gives an empty Currency, the
    // largest amount is kept, and a negative value, a value past the largest, an exponent form, an
    // empty text or a word all read as nothing.
    const struct {
        const char* zapisana;
        std::optional<dao::Currency> kwota;
    } cases[] = {{"200,50", dao::Currency::fromInteger(20050).dividedBy(100)},
                 {"200.50", dao::Currency::fromInteger(20050).dividedBy(100)},
                 {"0", dao::Currency{}},
                 {"9999999999,99", dao::kKwotaNajwieksza},
                 {"-5", std::nullopt},
                 {"10000000000", std::nullopt},
                 {"1e300", std::nullopt},
                 {"", std::nullopt},
                 {"dużo", std::nullopt}};
    auto db = firma(QStringLiteral("a.db"));
    for (const auto& c : cases) {
        const QString zapisana = QString::fromUtf8(c.zapisana);
        SCOPED_TRACE(c.zapisana);
        EXPECT_EQ(KwotaZapisana(zapisana), c.kwota);
        db->Execute(QStringLiteral("UPDATE dbpar SET wartosc = ? WHERE Indpar = ?"), {zapisana, kKluczKwota8A});
        const qsizetype komunikaty = responder_->messages().size();
        // Only an unreadable limit shows a message, and it is answered Ok.
        if (!c.kwota) responder_->queueMessage(ui::Answer::Ok);
        const session::ParametryUmow p = ParametryUmowCzytaj(*db);
        // When the limit is unreadable, the parameters are marked unread and the limit falls to an
        // empty Currency.
        EXPECT_EQ(p.ParUmoOdczytane, c.kwota.has_value());
        EXPECT_EQ(p.ParUmoKwota8A, c.kwota.value_or(dao::Currency{}));
        ASSERT_EQ(responder_->messages().size(), komunikaty + (c.kwota ? 0 : 1));
        if (!c.kwota) {
            EXPECT_EQ(responder_->messages().last().text, kKwotaNieczytelna.arg(zapisana));
        }
    }
}

TEST_F(ParUmowyTest, AnUnreadableRoundingSwitchIsToldAndKeptUntilItIsSet) {
    const struct {
        const char* zapisany;
        std::optional<bool> wartosc;
    } cases[] = {{"0", false},          {"1", true},           {" 1 ", true},         {"-1", true},
                 {"2", true},           {"tak", std::nullopt}, {"1abc", std::nullopt}, {"", std::nullopt}};
    // Any whole number, trimmed, counts: zero is off and every other value, even -1 or 2, is on.
    // Text that is not a whole number reads as nothing.
    for (const auto& c : cases) EXPECT_EQ(ZaoPodstWartosc(QString::fromUtf8(c.zapisany)), c.wartosc) << c.zapisany;

    auto db = firma(QStringLiteral("a.db"));
    ASSERT_TRUE(ParametryUmowZapisz(*db, QStringLiteral("100"), true));
    db->Execute(QStringLiteral("UPDATE dbpar SET wartosc = 'tak' WHERE Indpar = ?"), {kKluczZaoPodst});
    const qsizetype komunikaty = responder_->messages().size();
    responder_->queueMessage(ui::Answer::Ok);
    bool nieczytelny = false;
    // The third argument reports the unreadable switch. The limit of 100 is still read, but the
    // switch reads false and the parameters stay unread.
    const session::ParametryUmow p = ParametryUmowCzytaj(*db, nullptr, &nieczytelny);
    EXPECT_TRUE(nieczytelny);
    EXPECT_FALSE(p.ParUmoOdczytane);
    EXPECT_FALSE(p.ParUmoZaoPodst);
    EXPECT_EQ(p.ParUmoKwota8A, dao::Currency::fromInteger(100));
    ASSERT_EQ(responder_->messages().size(), komunikaty + 1);
    EXPECT_EQ(responder_->messages().last().text, kZaoPodstNieczytelne.arg(QStringLiteral("tak")));

    // Passing nullopt leaves the stored "tak" untouched and saves only the limit, so the session
    // stays unread. Passing false overwrites the switch, and the session counts as read again.
    EXPECT_TRUE(ParametryUmowZapisz(*db, QStringLiteral("150"), std::nullopt));
    EXPECT_EQ(par(*db, kKluczZaoPodst), QStringLiteral("tak"));
    EXPECT_EQ(KwotaLimitu(par(*db, kKluczKwota8A)), dao::Currency::fromInteger(150));
    EXPECT_FALSE(session::state().ParUmoOdczytane);
    EXPECT_TRUE(ParametryUmowZapisz(*db, QStringLiteral("150"), false));
    EXPECT_EQ(par(*db, kKluczZaoPodst), QStringLiteral("0"));
    EXPECT_TRUE(session::state().ParUmoOdczytane);
}

TEST_F(ParUmowyTest, EachCompanyReadsItsOwnParameters) {
    auto a = firma(QStringLiteral("a.db"));
    ASSERT_TRUE(ParametryUmowZapisz(*a, QStringLiteral("200,50"), true));
    // The first company is closed before the second is opened, so the second read cannot draw on
    // it.
    a->Close();

    // A new company: the defaults are stored and nothing of the other company stays.
    auto b = firma(QStringLiteral("b.db"));
    // Reading a company with no parameters stores "0" for both keys and returns those defaults.
    const session::ParametryUmow nowa = ParametryUmowCzytaj(*b);
    EXPECT_EQ(nowa.ParUmoKwota8A, dao::Currency{});
    EXPECT_FALSE(nowa.ParUmoZaoPodst);
    EXPECT_EQ(par(*b, kKluczKwota8A), QStringLiteral("0"));
    EXPECT_EQ(par(*b, kKluczZaoPodst), QStringLiteral("0"));

    // An unreadable limit is no limit: the user is told, the parameters are not read, and the
    // stored text comes back as it stands.
    b->Execute(QStringLiteral("UPDATE dbpar SET wartosc = 'dużo' WHERE Indpar = ?"), {kKluczKwota8A});
    responder_->queueMessage(ui::Answer::Ok);
    QString zapisana;
    // The second argument receives the stored text exactly as it stands.
    const session::ParametryUmow nieczytelna = ParametryUmowCzytaj(*b, &zapisana);
    EXPECT_FALSE(nieczytelna.ParUmoOdczytane);
    EXPECT_EQ(nieczytelna.ParUmoKwota8A, dao::Currency{});
    EXPECT_EQ(zapisana, QStringLiteral("dużo"));
    ASSERT_EQ(responder_->messages().size(), 1);
    EXPECT_EQ(responder_->messages().first().text, kKwotaNieczytelna.arg(QStringLiteral("dużo")));

    // Opening that database after the other one: the other limit does not stay in force, and the
    // session holds the parameters as unread, so that no bill is computed with them.
    session::UstawParametryUmow({.ParUmoKwota8A = dao::Currency::fromInteger(300), .ParUmoZaoPodst = true});
    responder_->queueMessage(ui::Answer::Ok);
    EXPECT_FALSE(ParametryUmowOdczyt(*b));
    EXPECT_EQ(session::state().ParUmoKwota8A, dao::Currency{});
    EXPECT_FALSE(session::state().ParUmoZaoPodst);
    EXPECT_FALSE(session::state().ParUmoOdczytane);
    // Two messages in all: one from the read above, one from this read.
    EXPECT_EQ(responder_->messages().size(), 2);
    b->Close();

    auto znowu = firma(QStringLiteral("a.db"));
    // Reopening "a.db" returns its own saved values, 200.50 and rounding on, untouched by the work
    // done on b.
    const session::ParametryUmow p = ParametryUmowCzytaj(*znowu);
    EXPECT_EQ(p.ParUmoKwota8A, dao::Currency::fromInteger(20050).dividedBy(100));
    EXPECT_TRUE(p.ParUmoZaoPodst);
}

}  // namespace
