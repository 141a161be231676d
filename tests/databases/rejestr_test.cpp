// The current register and period chosen in the main window's selectors after a database opens.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/settings.h"
#include "core/state.h"
#include "session/session.h"
#include "definitions/rejestr.h"
#include "databases/rights.h"
#include "definitions/widgetRejestr.h"
#include "fundor/fundor.h"
#include "platform/controls/qorcombo.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <utility>

namespace dbtest {
namespace {

// The fixture uses demo data dated today, plus a register with no numbering template ("Bez
// szablonu") and one with a template ("Archiwum"), and user JK.
class RejestrTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = dir_.file(QStringLiteral("demo.db"));
        // With today's date the demo periods include the current month, which the first-start
        // tests expect.
        fundor::AddDemoData(path_, QString(), ui::Today());
        exec(path_, QStringLiteral("INSERT INTO swrum (nazwa, NumSzablon) VALUES ('Bez szablonu', NULL)"));
        exec(path_, QStringLiteral("INSERT INTO swrum (nazwa, NumSzablon) VALUES ('Archiwum', 'Numer/Rok[4]')"));
        user(path_, QStringLiteral("JK"), QStringLiteral("E+W"));
    }
    qint32 idOf(const QString& nazwa) {
        return one(path_, QStringLiteral("SELECT Indrum FROM swrum WHERE nazwa = ?"), {nazwa}).toInt();
    }
    // Stored program parameters are what the register and period choice reads when a database
    // opens.
    void remember(const QString& name, const QString& value) { core::RegParProgSave(name, value); }
    // The user is logged in before UstawOkresRejestr runs, so the user's register exclusions can
    // apply to the choice.
    void openDatabase(const QString& userId = QStringLiteral("AD")) {
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        session::Uzytkownik u;
        u.UzytkownikId = userId;
        session::Zaloguj(u);
        definitions::UstawOkresRejestr();
    }
    QStringList offered() const {
        QStringList names;
        for (const controls::Entry& e : frame_->cmbUmRejestr->entries()) names << e.text;
        return names;
    }

    QString path_;
};

TEST_F(RejestrTest, TheRememberedRegisterAndPeriodAreChosen) {
    remember(QStringLiteral("Rejestr"), QString::number(idOf(QStringLiteral("Archiwum"))));
    remember(QStringLiteral("Miesiac"), QStringLiteral("3"));
    remember(QStringLiteral("Rok"), QString::number(ui::Today().year() - 1));
    openDatabase();
    const session::State& s = session::state();
    EXPECT_EQ(s.RejestrId, idOf(QStringLiteral("Archiwum")));
    EXPECT_EQ(s.RejestrNazwa, QStringLiteral("Archiwum"));
    EXPECT_EQ(s.OkresMiesiac, 3);
    EXPECT_EQ(s.OkresRok, ui::Today().year() - 1);
    // "Umowy cywilnoprawne" comes from the demo data, and the two added registers are listed with
    // it.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Archiwum"), QStringLiteral("Bez szablonu"),
                                      QStringLiteral("Umowy cywilnoprawne")}));
}

TEST_F(RejestrTest, AFirstStartTakesTheFirstRegisterAndThisMonth) {
    openDatabase();
    // With nothing remembered, the first register offered, "Archiwum", is taken.
    EXPECT_EQ(session::state().RejestrNazwa, QStringLiteral("Archiwum"));
    EXPECT_EQ(session::state().OkresMiesiac, ui::Today().month());
    EXPECT_EQ(session::state().OkresRok, ui::Today().year());
}

// This month is not among the periods (a first start in a month not yet defined): the newest one.
TEST_F(RejestrTest, AFirstStartOutsideEveryPeriodTakesTheNewest) {
    // Removing this month's period and adding an old January shows that the newest period is
    // taken, not the first one stored.
    exec(path_, QStringLiteral("DELETE FROM dboko WHERE miesiac = ? AND rok = ?"),
         {ui::Today().month(), ui::Today().year()});
    exec(path_, QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (1, 2001, 'Styczeń')"));
    // The newest is computed as month.year ordered by year, then month. For example, if 2.2024 and
    // 12.2023 are both defined, it is "2.2024".
    const QString najnowszy = one(path_, QStringLiteral("SELECT miesiac || '.' || rok FROM dboko ORDER BY rok DESC, "
                                                        "miesiac DESC LIMIT 1"));
    openDatabase();
    const session::State& s = session::state();
    EXPECT_EQ(QStringLiteral("%1.%2").arg(s.OkresMiesiac).arg(s.OkresRok), najnowszy);
    EXPECT_GT(s.OkresMiesiac, 0);
}

// A remembered period this company does not define (another company's, or none stored by an
// older run): the one a first start takes.
TEST_F(RejestrTest, ARememberedPeriodNotDefinedHereGivesWayToTheFirstStartsChoice) {
    for (const auto& [miesiac, rok] : {std::pair{"1", "1999"}, std::pair{"0", "0"}}) {
        // Each pass disconnects first, so openDatabase connects again and reads the remembered
        // values afresh.
        core::BaseDisconnect();
        remember(QStringLiteral("Miesiac"), QString::fromLatin1(miesiac));
        remember(QStringLiteral("Rok"), QString::fromLatin1(rok));
        openDatabase();
        EXPECT_EQ(session::state().OkresMiesiac, ui::Today().month()) << miesiac << "." << rok;
        EXPECT_EQ(session::state().OkresRok, ui::Today().year()) << miesiac << "." << rok;
    }
}

// A remembered register the user may not choose (another company's, excluded, deleted) gives way to
// the first one offered, as at a first start; a remembered one without a numbering template is
// chosen but counts as no register.
TEST_F(RejestrTest, ARememberedRegisterThatCannotBeChosenGivesWayToTheFirstOffered) {
    const struct {
        const char* why;
        QString remembered;
        QString exclusions;  // "WYK" + user + "swrum"
        QString chosen;
        bool current;
    } cases[] = {
        {"excluded for the user", QStringLiteral("archiwum"), QStringLiteral("%1,"), QStringLiteral("Bez szablonu"), false},
        {"without a numbering template", QStringLiteral("bez"), QString(), QStringLiteral("Bez szablonu"), false},
        {"deleted", QStringLiteral("999"), QString(), QStringLiteral("Archiwum"), true},
        {"none, stored by an older run", QStringLiteral("0"), QString(), QStringLiteral("Archiwum"), true},
    };
    for (const auto& c : cases) {
        core::BaseDisconnect();
        const qint32 archiwum = idOf(QStringLiteral("Archiwum"));
        // "archiwum" and "bez" stand for ids known only at run time; the other cases are stored
        // literally.
        const QString id = c.remembered == QLatin1String("archiwum") ? QString::number(archiwum)
                           : c.remembered == QLatin1String("bez") ? QString::number(idOf(QStringLiteral("Bez szablonu")))
                                                                   : c.remembered;
        // The exclusion key is deleted before each case, so one case's exclusions cannot carry
        // over to the next.
        exec(path_, QStringLiteral("DELETE FROM dbpar WHERE Indpar = 'WYKJKswrum'"));
        if (!c.exclusions.isEmpty())
            exec(path_, QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('WYKJKswrum', ?)"),
                 {c.exclusions.arg(archiwum)});
        remember(QStringLiteral("Rejestr"), id);
        // A non-zero RejestrId set beforehand shows that the opening overwrites it, including with
        // 0.
        session::UstawRejestr({.RejestrId = 77});
        openDatabase(QStringLiteral("JK"));
        EXPECT_EQ(frame_->cmbUmRejestr->Text(), c.chosen) << c.why;
        // A register without a template is shown in the combo but leaves RejestrId at 0 and the
        // name empty.
        EXPECT_EQ(session::state().RejestrId, c.current ? idOf(c.chosen) : 0) << c.why;
        EXPECT_EQ(session::state().RejestrNazwa, c.current ? c.chosen : QString()) << c.why;
        // Archiwum is missing from the offer only in the case that excludes it.
        EXPECT_EQ(offered().contains(QStringLiteral("Archiwum")), c.exclusions.isEmpty()) << c.why;
    }
}

TEST_F(RejestrTest, ContractParametersAreReadAndToldOnce) {
    // With the Polish locale the comma in "200,50" is read as a decimal point, giving 200.5.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    exec(path_, QStringLiteral("UPDATE dbpar SET wartosc = '1' WHERE Indpar = 'UmoZaoPodst'"));
    exec(path_, QStringLiteral("UPDATE dbpar SET wartosc = '200,50' WHERE Indpar = 'UmoKwota8A'"));
    int told = 0;
    QObject observer;
    QObject::connect(&session::zmiany(), &session::Zmiany::ParametryUmowZmienione, &observer, [&told] { ++told; });
    openDatabase();
    EXPECT_TRUE(session::state().ParUmoZaoPodst);
    EXPECT_EQ(session::state().ParUmoKwota8A, dao::Currency::fromDouble(200.5));
    // Both parameters change in a single opening, and that opening sends only one notice.
    EXPECT_EQ(told, 1) << "both parameters changed: one notice";

    // An amount that does not convert becomes 0 and the user is told: the one read before from
    // another database must not stay in force.
    core::BaseDisconnect();
    exec(path_, QStringLiteral("UPDATE dbpar SET wartosc = 'dużo' WHERE Indpar = 'UmoKwota8A'"));
    // The conversion failure is told in a message box, and Ok is queued to answer it.
    responder_->queueMessage(ui::Answer::Ok);
    openDatabase();
    EXPECT_EQ(session::state().ParUmoKwota8A, dao::Currency());
    EXPECT_TRUE(responder_->messages().last().text.contains(QStringLiteral("dużo")));
    // The checks above use EXPECT, which does not stop the test, so the locale is always restored
    // here.
    QLocale::setDefault(QLocale::c());
}

TEST_F(RejestrTest, NobodyLoggedInStoresNoKeyOfItsOwnAndShowsNoBlankUser) {
    host_->rejestrPrawdziwy = true;
    openDatabase(QStringLiteral("JK"));
    // Counts exclusion keys ("WYK" prefix) other than JK's; any such key would have been stored
    // for someone not logged in.
    const QString wyk = QStringLiteral("SELECT count(*) FROM dbpar WHERE substr(Indpar, 1, 3) = 'WYK' AND Indpar <> 'WYKJKswrum'");
    // Both an id that is not a user and an empty id must leave nobody logged in.
    for (const QString& id : {QStringLiteral("XY"), QString()}) {
        databases::BaseSetUser(session::state().BazaDanych, id);
        EXPECT_FALSE(session::Zalogowany()) << id.toStdString();
        EXPECT_EQ(frame_->panelText(2), QString()) << id.toStdString();
        // With nobody logged in no exclusions apply, so all three registers are offered and one is
        // chosen.
        EXPECT_EQ(offered().size(), 3) << id.toStdString();
        EXPECT_GT(session::state().RejestrId, 0) << id.toStdString();
    }
    EXPECT_EQ(one(path_, wyk), QStringLiteral("0"));
    EXPECT_EQ(one(path_, QStringLiteral("SELECT count(*) FROM dbpar WHERE Indpar = 'WYKJKswrum'")), QStringLiteral("1"))
        << "the logged user's own key is kept";
    // A user who logs in afterwards gets the exclusions of their own.
    databases::BaseSetUser(session::state().BazaDanych, QStringLiteral("JK"));
    // The panel shows the name fields of the demo user JK, ending with a trailing space.
    EXPECT_EQ(frame_->panelText(2), QStringLiteral("ImieJK NazwiskoJK "));
}

}  // namespace
}  // namespace dbtest
