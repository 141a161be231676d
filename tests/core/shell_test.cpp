// Shell, mail and timer services.
#include "formsfixture.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/mail.h"
#include "core/shell.h"
#include "session/rejestry.h"
#include "session/wykluczenia.h"
#include "core/state.h"
#include "core/version.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "fundor/fundor.h"
#include "platform/controls/qorcombo.h"
#include "platform/shell/shell.h"
#include "support/support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <QUrlQuery>

using namespace formstest;
using core::AutoRefreshKrok;

namespace {

const QString kSep = QString(QDir::separator());

// ---- The program for a file ----

struct KomunikatCase {
    // The result code handed to PlikSkojarzonyKomunikat. In the table below, 33 and 42 give no
    // message and every lower code gives one.
    int code;
    const char* folder;
    // Whether a message is expected. When false, text and title are left empty and never compared.
    bool shown;
    QString text;
    QString title;
};

// The table walks each branch. Code 32 gives only the install hint, and codes 2 and 3 give only
// the file check. Codes 31 and 0 give both parts, joined by a space, and append the code to the
// title, so code 31 gives "Błąd otwarcia pliku [31]".
TEST(PlikSkojarzonyKomunikat, TellsWhatToDoByTheShellsResultCode) {
    const QString hint = QStringLiteral("Zainstaluj przeglądarkę plików PDF.");
    // The expected check text joins the folder and the file with the native separator, so it
    // matches on the platform the test runs on.
    const QString check = QStringLiteral("Sprawdź czy plik: /pomoc") + kSep +
                          QStringLiteral("Zelmor.pdf jest dostępny. Sprawdź foldery programu - menu Narzędzia, "
                                         "polecenie Parametry programu.");
    const QString title = QStringLiteral("Błąd otwarcia pliku");
    const KomunikatCase cases[] = {
        {42, "/pomoc", false, {}, {}},
        {33, "/pomoc", false, {}, {}},
        {32, "/pomoc", true, hint, title},
        {2, "/pomoc", true, check, title},
        {3, "/pomoc", true, check, title},
        {31, "/pomoc", true, check + QLatin1Char(' ') + hint, title + QStringLiteral(" [31]")},
        {0, "/pomoc", true, check + QLatin1Char(' ') + hint, title + QStringLiteral(" [0]")},
        // The folder and the file are joined by one separator whatever the folder ends with.
        {2, "/pomoc/", true, QString(check).replace(QStringLiteral("/pomoc"), QStringLiteral("/pomoc/")), title},
    };
    for (const KomunikatCase& c : cases) {
        // Tags each failure with the code under test, because the loop reports all cases from one
        // test body.
        SCOPED_TRACE(c.code);
        const auto k = core::PlikSkojarzonyKomunikat(c.code, QStringLiteral("Zelmor.pdf"),
                                                     QString::fromLatin1(c.folder), hint);
        // ASSERT returns from the whole test on a mismatch, so the later cases are not checked
        // after one fails.
        ASSERT_EQ(k.has_value(), c.shown);
        // k is only dereferenced when a message came back.
        if (!k) continue;
        EXPECT_EQ(k->text, c.text);
        EXPECT_EQ(k->title, c.title);
    }
}

// Swaps the association lookup for a lambda that records every asked path and returns
// application_. The tests can then choose whether a program is found without a desktop
// environment.
class PlikSkojarzonyTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // SetAssociationQuery hands back the lookup it replaced. It is kept so TearDown can put it
        // back for later tests.
        previous_ = shell::SetAssociationQuery([this](const QString& path) {
            asked_ << path;
            return application_;
        });
        // An empty Zelmor.pdf must exist, because only an existing file reaches the association
        // lookup. The .chm file and the missing folder used below never get that far.
        QFile f(dir_.file(QStringLiteral("Zelmor.pdf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override {
        // Restored before the base TearDown so no later test sees the lambda, which captures this
        // fixture.
        shell::SetAssociationQuery(previous_);
        FormsTest::TearDown();
    }
    testsupport::TempDir dir_;
    // The answer the fake lookup gives. An empty string means no program is associated.
    QString application_;
    // Every path passed to the lookup, in call order.
    QStringList asked_;
    shell::AssociationQuery previous_;
};

TEST_F(PlikSkojarzonyTest, FindsTheProgramOrTellsTheUserWhyNot) {
    const QString hint = QStringLiteral("Zainstaluj przeglądarkę plików PDF.");
    struct Case {
        QString file, folder, application;
        bool result;
        QString title;
    } cases[] = {
        {QStringLiteral("Zelmor.pdf"), dir_.path(), QStringLiteral("pdfviewer.desktop"), true, {}},
        {QStringLiteral("Zelmor.pdf"), dir_.path(), QString(), false, QStringLiteral("Błąd otwarcia pliku [31]")},
        {QStringLiteral("Zelmor.chm"), dir_.path(), QStringLiteral("x.desktop"), false, QStringLiteral("Błąd otwarcia pliku")},
        {QStringLiteral("Zelmor.pdf"), dir_.file(QStringLiteral("brak")), QStringLiteral("x.desktop"), false,
         QStringLiteral("Błąd otwarcia pliku")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.file + QLatin1Char(' ') + c.folder).toStdString());
        // Set before each call, because the lambda reads the member at call time, not when it was
        // made.
        application_ = c.application;
        // The responder keeps messages across cases, so each case compares against the count taken
        // just before its call.
        const qsizetype before = responder_->messages().size();
        EXPECT_EQ(core::PlikSkojarzony(c.file, c.folder, hint), c.result);
        // A found program returns true and must tell the user nothing.
        if (c.result) {
            EXPECT_EQ(responder_->messages().size(), before);
            continue;
        }
        // Each failure produces exactly one message.
        ASSERT_EQ(responder_->messages().size(), before + 1);
        const ui::Message& m = responder_->messages().last();
        EXPECT_EQ(m.title, c.title);
        // The message starts with the full path, folder and file joined by the native separator.
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Sprawdź czy plik: ") + c.folder + kSep + c.file));
        // The hint ends the text exactly when the title carries a bracketed code. Here only the
        // empty-application case gives "[31]". The .chm and missing-folder cases end without the
        // hint.
        EXPECT_EQ(m.text.endsWith(hint), c.title.endsWith(QLatin1Char(']')));
    }
    // Only the two cases whose file exists ask the lookup, each with the full path. The .chm file
    // and the file under the missing "brak" folder stop before any lookup.
    EXPECT_EQ(asked_, (QStringList{dir_.file(QStringLiteral("Zelmor.pdf")), dir_.file(QStringLiteral("Zelmor.pdf"))}));
}

TEST(FreeSpace, TellsTheBytesLeftOrThatTheVolumeCannotBeRead) {
    testsupport::TempDir dir;
    // An existing temporary folder reports a positive byte count, and a path whose folders do not
    // exist reports -1.
    EXPECT_GT(shell::FreeSpace(dir.path()), 0);
    EXPECT_EQ(shell::FreeSpace(dir.file(QStringLiteral("nie/ma/takiego"))), -1);
}

// A copy that talks to the running one sends one short line; one that sends more is cut off
// rather than read into memory without end.
TEST(InstanceListen, AMessageLongerThanALineIsCutOff) {
    // The process id goes into the name, so concurrent runs of the test binary get distinct socket
    // names.
    const QString name =
        shell::InstanceName(QStringLiteral("ZelmorGniazdo%1").arg(QCoreApplication::applicationPid()), QStringLiteral("u"));
    // The callback would set this on a valid message. Flooding must never count as one.
    bool raised = false;
    ASSERT_TRUE(shell::InstanceListen(name, [&] { raised = true; }));
    QLocalSocket flood;
    flood.connectToServer(name);
    ASSERT_TRUE(flood.waitForConnected(2000));
    // Sends 1 << 20 = 1048576 bytes with no line end, far more than one short line.
    flood.write(QByteArray(1 << 20, 'x'));
    // Caps the wait at 2500 ms, so a server that never drops the client fails the test instead of
    // hanging it.
    QElapsedTimer t;
    t.start();
    // Both ends live in this thread: let the events run, well under the idle limit.
    while (flood.state() != QLocalSocket::UnconnectedState && t.elapsed() < 2500) {
        // Without processing events, the listening side in this same thread would never read the
        // data or close the socket. The short sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // The listening side dropped the connection, so the flood was cut off rather than buffered.
    EXPECT_EQ(flood.state(), QLocalSocket::UnconnectedState);
    EXPECT_FALSE(raised);
    // After InstanceStop the name no longer answers, so a later copy would not find a running one.
    shell::InstanceStop();
    EXPECT_FALSE(shell::InstanceExists(name));
}

// ---- The question to the maker ----

struct PytanieCase {
    // The BezMAPI setting text for the case. It chooses between the link route and xdg-email.
    const char* bezMapi;
    bool link;           // a mailto: link, else xdg-email
    // The expected subject. The version text is appended to both forms.
    QString subject;
    // The expected body. When empty, no --body argument may be passed at all.
    QString body;
};

// "1" opens a mailto link with the short subject. "2" and "3" call xdg-email with the longer
// subject and a placeholder body. "0" and an empty setting call xdg-email with the longer subject
// and no body.
TEST_F(FormsTest, PytanieEmailTakesTheMailRouteOfTheSetting) {
    const QString wersja = QStringLiteral(" wersja ") + core::VersionText();
    const QString brenvo = QStringLiteral("Pytanie Brenvo Zelmor") + wersja;
    const PytanieCase cases[] = {
        {"1", true, QStringLiteral("Pytanie Zelmor") + wersja, QString()},
        {"2", false, brenvo, QStringLiteral("<Tutaj wpisz treść pytania>")},
        {"3", false, brenvo, QStringLiteral("<Tutaj wpisz treść pytania>")},
        {"0", false, brenvo, QString()},
        {"", false, brenvo, QString()},
    };
    for (const PytanieCase& c : cases) {
        SCOPED_TRACE(c.bezMapi);
        // A fresh responder per case, so the counts of urls, processes and messages start at zero.
        auto r = std::make_shared<ui::ScriptedResponder>();
        ui::install(r);
        core::state().BezMAPI = QString::fromLatin1(c.bezMapi);
        core::PytanieEmail();
        EXPECT_TRUE(r->messages().isEmpty());
        // No override cursor may be left behind once the mail program has been asked for.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        if (c.link) {
            ASSERT_EQ(r->urls().size(), 1);
            ASSERT_TRUE(r->processes().isEmpty());
            const QUrl url(r->urls().first());
            EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
            EXPECT_EQ(url.path(), core::kSupportMailAddress);
            // The subject is read fully decoded, so spaces and Polish letters compare as plain
            // text.
            EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.subject);
            continue;
        }
        ASSERT_EQ(r->processes().size(), 1);
        ASSERT_TRUE(r->urls().isEmpty());
        const ui::ProcessRequest& p = r->processes().first();
        EXPECT_EQ(p.program, QStringLiteral("xdg-email"));
        const QStringList& a = p.arguments;
        // When a flag is absent, indexOf gives -1 and value(0) reads the first argument, so the
        // lookup never goes out of range.
        EXPECT_EQ(a.value(a.indexOf(QStringLiteral("--to")) + 1), core::kSupportMailAddress);
        EXPECT_EQ(a.value(a.indexOf(QStringLiteral("--subject")) + 1), c.subject);
        // --body appears exactly when a body is expected.
        EXPECT_EQ(a.contains(QStringLiteral("--body")), !c.body.isEmpty());
        if (!c.body.isEmpty()) {
            EXPECT_EQ(a.value(a.indexOf(QStringLiteral("--body")) + 1), c.body);
        }
    }
}

// ---- Mail and links that cannot be opened ----

struct OpenCase {
    const char* name;
    // The call under test, wrapped so every case can be run under each outcome.
    std::function<void()> open;
    bool link;         // opened as a link, else through xdg-email
    // Compared with startsWith, because the full message may continue after this text.
    QString told;      // the start of what the user is told
};

// The user is told when no opener starts, and when the opener starts but finds no program for
// the link (xdg-email or xdg-open ending with a failure); what opens tells nothing.
TEST_F(FormsTest, MailAndLinksThatCannotBeOpenedAreTold) {
    const QString mail = QStringLiteral("Nie można otworzyć programu poczty elektronicznej.");
    // LinkOpen words its message by what it was given. An https address gets the address wording
    // and a plain path gets the file wording.
    const OpenCase cases[] = {
        {"mail link", [] { core::MailLinkOpen(QStringLiteral("jan@example.com"), QStringLiteral("Temat"), QString()); },
         true, mail},
        {"mail program", [] { core::MailCompose({QStringLiteral("jan@example.com")}, QStringLiteral("Temat"), QString(), {}); },
         false, mail},
        {"question by xdg-email", [] { core::PytanieEmail(); }, false, mail},
        {"web page", [] { core::LinkOpen(QStringLiteral("https://www.example.com/zelmor")); }, true,
         QStringLiteral("Nie można otworzyć adresu: https://www.example.com/zelmor.")},
        {"manual", [] { core::LinkOpen(QStringLiteral("/pomoc/Zelmor.pdf")); }, true,
         QStringLiteral("Nie można otworzyć pliku: /pomoc/Zelmor.pdf.")},
    };
    // Opens leaves the responder at its defaults. DoesNotStart fails the launch itself. FailsLater
    // lets the launch succeed, then calls the failure callback the code registered.
    enum class Outcome { Opens, DoesNotStart, FailsLater };
    for (const OpenCase& c : cases) {
        for (const Outcome outcome : {Outcome::Opens, Outcome::DoesNotStart, Outcome::FailsLater}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << int(outcome));
            auto r = std::make_shared<ui::ScriptedResponder>();
            ui::install(r);
            // "0" sends PytanieEmail down the xdg-email route, matching the false link flag of its
            // case.
            core::state().BezMAPI = QStringLiteral("0");
            if (outcome == Outcome::DoesNotStart) {
                // Both routes are set to fail to start, so the setting is right whichever route
                // the case takes.
                r->setOpenUrlResult(false);
                r->queueProcessResult(-1);
            }
            c.open();
            // Each call makes exactly one launch attempt, whatever the outcome.
            ASSERT_EQ(r->urls().size() + r->processes().size(), 1);
            ASSERT_EQ(r->urls().size(), c.link ? 1 : 0);
            if (outcome == Outcome::FailsLater) {
                // Nothing may be told before the failure is reported.
                EXPECT_TRUE(r->messages().isEmpty());
                // Links register their failure callback with urlWatchers, and xdg-email keeps it
                // on its process request.
                const ui::Failed& failed = c.link ? r->urlWatchers().first() : r->processes().first().failed;
                // An empty callback would mean the code never asked to hear of a later failure.
                ASSERT_TRUE(failed);
                // A nonzero code stands in for the opener ending with a failure.
                failed(3);
            }
            if (outcome == Outcome::Opens) {
                EXPECT_TRUE(r->messages().isEmpty());
                continue;
            }
            ASSERT_EQ(r->messages().size(), 1);
            EXPECT_TRUE(r->messages()[0].text.startsWith(c.told)) << r->messages()[0].text.toStdString();
            // Every failure is told as a warning.
            EXPECT_EQ(r->messages()[0].icon, ui::Icon::Warning);
        }
    }
}

// ---- Counting the refresh timer ----

struct Tick {
    // Whether the main window is minimised at this tick.
    bool minimized;
    // The name of the active window, or nullopt when none is active.
    std::optional<QString> active;
    AutoRefreshKrok expected;
};

struct TickCase {
    // Becomes the generated test name through the lambda at the end of the instantiation.
    const char* label;
    const char* autoRefresh;
    std::vector<Tick> ticks;
};

// An active-window name under which the counter advances. "dokUMUMO" in the table does not let it
// advance.
const std::optional<QString> kKar = QStringLiteral("karUMUMO");
// Shorthand for AutoRefreshKrok::Nic and AutoRefreshKrok::Odswiez, to keep the tick tables
// readable.
constexpr AutoRefreshKrok N = AutoRefreshKrok::Nic;
constexpr AutoRefreshKrok R = AutoRefreshKrok::Odswiez;

class AutoRefreshLiczTest : public ::testing::TestWithParam<TickCase> {
protected:
    // The tick counter lives in shell state, so it is reset before each case and cannot carry
    // over.
    void SetUp() override { core::ResetShellState(); }
    void TearDown() override {
        core::ResetShellState();
        // Also clears the AutoRefresh setting each case writes.
        core::ResetState();
    }
};

// With setting n, a refresh comes on the (n+1)th counting tick and the count starts over. So "1"
// refreshes on ticks 2 and 4, and "5" refreshes on tick 6.
TEST_P(AutoRefreshLiczTest, RefreshesAfterTheSetTicksWhileAListWindowIsActive) {
    const TickCase& c = GetParam();
    core::state().AutoRefresh = QString::fromLatin1(c.autoRefresh);
    int i = 0;
    for (const Tick& t : c.ticks) {
        // ++i numbers the ticks from 1 in the failure output.
        EXPECT_EQ(core::AutoRefreshLicz(t.minimized, t.active), t.expected) << "tick " << ++i;
    }
}

// "0", empty and "często" give no number, so nothing ever refreshes. " 2 min" reads as 2, so tick
// 3 refreshes. A minimised tick, another active window or no active window restarts the count. For
// example, with "2" a minimised third tick means ticks 4, 5 and 6 are needed before R.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoRefreshLiczTest,
    ::testing::Values(
        TickCase{"off_zero", "0", {{false, kKar, N}, {false, kKar, N}, {false, kKar, N}}},
        TickCase{"off_empty", "", {{false, kKar, N}, {false, kKar, N}, {false, kKar, N}}},
        TickCase{"off_no_number", "często", {{false, kKar, N}, {false, kKar, N}, {false, kKar, N}}},
        TickCase{"every_second_tick", "1", {{false, kKar, N}, {false, kKar, R}, {false, kKar, N}, {false, kKar, R}}},
        TickCase{"sixth_tick", "5",
                 {{false, kKar, N}, {false, kKar, N}, {false, kKar, N}, {false, kKar, N}, {false, kKar, N},
                  {false, kKar, R}}},
        TickCase{"leading_number", " 2 min", {{false, kKar, N}, {false, kKar, N}, {false, kKar, R}}},
        TickCase{"minimised_main_window_resets", "2",
                 {{false, kKar, N}, {false, kKar, N}, {true, kKar, N}, {false, kKar, N}, {false, kKar, N},
                  {false, kKar, R}}},
        TickCase{"other_window_active_starts_again", "1",
                 {{false, kKar, N}, {false, QStringLiteral("dokUMUMO"), N}, {false, kKar, N}, {false, kKar, R}}},
        TickCase{"no_window_active_starts_again", "1",
                 {{false, kKar, N}, {false, std::nullopt, N}, {false, kKar, N}, {false, kKar, R}}}),
    [](const ::testing::TestParamInfo<TickCase>& i) { return std::string(i.param.label); });

// The counter stays within qint16. From 32766 the first tick reaches 32767, still short of 40000,
// so it returns Nic. The next tick would pass 32767, so it returns Zatrzymaj instead.
TEST(AutoRefreshLicz, ACounterThatWouldPassItsRangeStopsTheTimer) {
    core::ResetShellState();
    core::state().AutoRefresh = QStringLiteral("40000");
    core::shellState().AutoRefreshLicznik = 32766;
    EXPECT_EQ(core::AutoRefreshLicz(false, kKar), AutoRefreshKrok::Nic);
    EXPECT_EQ(core::AutoRefreshLicz(false, kKar), AutoRefreshKrok::Zatrzymaj);
    // This test has no fixture, so it clears both states itself.
    core::ResetShellState();
    core::ResetState();
}

// Reads the leading number and rounds halves to even: 2.5 gives 2 and 3.5 gives 4. No number gives
// 0, and negatives pass through. 32767 is the largest value kept, and 99999 gives nullopt.
TEST(AutoRefreshMinuty, TakesTheLeadingNumberRoundedHalfToEven) {
    const struct {
        const char* text;
        std::optional<qint16> minutes;
    } cases[] = {{"15", 15}, {" 7 min", 7}, {"", 0}, {"abc", 0}, {"2.5", 2}, {"3.5", 4}, {"-3", -3},
                 {"32767", 32767}, {"99999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(core::AutoRefreshMinuty(QString::fromLatin1(c.text)), c.minutes) << c.text;
}

// ---- The timer, list fonts and the main window's size, on windows ----

class MdiTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        mdi_ = make<MdiStandIn>();
        mdi_->show();
    }
    // Registers the form first, then puts it in a shown subwindow. The form writes its calls into
    // log_.
    TestForm* listWindow(const QString& name) {
        auto* f = new TestForm(name, &log_);
        core::FormRegister(f);
        QMdiSubWindow* sub = mdi_->area->addSubWindow(f);
        sub->show();
        return f;
    }
    MdiStandIn* mdi_ = nullptr;
};

// Any positive value starts the main window's timer at 60000 ms and zeroes the counter. Zero or a
// negative value stops the timer and leaves the counter as it was.
TEST_F(MdiTest, AutoRefreshStartSwitchesTheMainWindowsTimer) {
    core::shellState().AutoRefreshLicznik = 4;
    core::AutoRefreshStart(15);
    EXPECT_TRUE(mdi_->timer->isActive());
    EXPECT_EQ(mdi_->timer->interval(), 60000);
    EXPECT_EQ(core::shellState().AutoRefreshLicznik, 0);
    for (qint16 off : {0, -3}) {
        // Started first, so each case has a running timer to stop.
        core::AutoRefreshStart(15);
        core::shellState().AutoRefreshLicznik = 2;
        core::AutoRefreshStart(off);
        EXPECT_FALSE(mdi_->timer->isActive()) << off;
        EXPECT_EQ(core::shellState().AutoRefreshLicznik, 2) << off;
    }
}

TEST_F(MdiTest, TickRereadsTheListWindowsInLoadOrderAndKeepsTheActiveOne) {
    TestForm* umrch = listWindow(QStringLiteral("karUMRCH"));
    // Registered between the two list windows but never placed in the area. The log shows it is
    // not refreshed.
    form(QStringLiteral("dokUMUMO"));
    listWindow(QStringLiteral("karSWBIO"));
    // The first list window is made active, so the test can check that refreshing does not move
    // the focus.
    mdi_->area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(umrch->parentWidget()));
    ASSERT_TRUE(activate(mdi_));
    ASSERT_EQ(core::FormActive(), umrch);

    // With "1", the first tick only counts and the second refreshes, as in the every_second_tick
    // case.
    core::state().AutoRefresh = QStringLiteral("1");
    core::AutoRefreshStart(1);
    core::AutoRefreshTick();
    EXPECT_TRUE(log_.isEmpty());
    core::AutoRefreshTick();
    // List windows are reread in the order they were registered, and the non-list form in between
    // is skipped.
    EXPECT_EQ(log_, (QStringList{"karUMRCH:KarRefresh:1", "karSWBIO:KarRefresh:1"}));
    EXPECT_EQ(core::FormActive(), umrch);
    EXPECT_TRUE(mdi_->timer->isActive());

    // Minimised: the count starts again.
    log_.clear();
    // This tick brings the counter to 1, so the minimised tick that follows has something to
    // reset.
    core::AutoRefreshTick();
    mdi_->showMinimized();
    core::AutoRefreshTick();
    EXPECT_EQ(core::shellState().AutoRefreshLicznik, 0);
    EXPECT_TRUE(log_.isEmpty());
}

TEST_F(MdiTest, ATickThatFailsSwitchesTheTimerOffSilently) {
    core::state().AutoRefresh = QStringLiteral("40000");
    core::AutoRefreshStart(1);
    // Already at 32767, so the next count would leave qint16.
    core::shellState().AutoRefreshLicznik = 32767;
    core::AutoRefreshTick();
    // Stopping must be silent: no message to the user and nothing reported.
    EXPECT_FALSE(mdi_->timer->isActive());
    EXPECT_TRUE(responder_->messages().isEmpty());
    EXPECT_TRUE(reported_.isEmpty());
}

// GridRefreshAll reaches the list window and the dajSWBIO form but not dokUMUMO. The failing
// karUMRCH form is skipped, and the forms after it are still refreshed.
TEST_F(MdiTest, GridRefreshAllReachesListsAndPickersAndSkipsFailures) {
    listWindow(QStringLiteral("karUMUMO"));
    core::FormRegister(make<FailingForm>(QStringLiteral("karUMRCH")));
    form(QStringLiteral("dokUMUMO"));
    form(QStringLiteral("dajSWBIO"));
    core::GridRefreshAll();
    EXPECT_EQ(log_, (QStringList{"karUMUMO:GridRefresh", "dajSWBIO:GridRefresh"}));
}

// Only the exact strings "640x480", "800x600" and "1024x768" set a size. An uppercase X, an empty
// string or any other size maximises.
TEST_F(MdiTest, RozmiarMDIUstawTakesThreeSizesExactlyAndMaximisesOtherwise) {
    const struct {
        const char* text;
        QSize size;  // invalid: maximised
    } cases[] = {{"640x480", {640, 480}}, {"800x600", {800, 600}}, {"1024x768", {1024, 768}},
                 {"800X600", {}},         {"", {}},                {"1280x1024", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The window starts in the opposite state from the one expected, so every case shows a
        // real change.
        mdi_->setWindowState(c.size.isValid() ? Qt::WindowMaximized : Qt::WindowNoState);
        const QPoint position = mdi_->pos();
        core::RozmiarMDIUstaw(QString::fromLatin1(c.text));
        EXPECT_EQ(mdi_->isMaximized(), !c.size.isValid());
        if (c.size.isValid()) {
            // The frame size, decorations included, must equal the chosen size, and the window
            // must not move.
            EXPECT_EQ(mdi_->frameGeometry().size(), c.size);
            EXPECT_EQ(mdi_->pos(), position);
        }
    }
}

// ---- Registers hidden from a user ----

// Only the stored form is a list: anything else is a list that could not be read (rights fail
// closed), never the part of it that looks like numbers.
TEST(Wykluczenia, OnlyTheStoredFormIsAList) {
    // The stored form is ids each followed by a comma, and an empty string is an empty list.
    // Spaces, a missing final comma, letters, SQL fragments, decimals or a value past qint64 all
    // make the whole list unreadable.
    const struct {
        const char* stored;
        std::optional<QList<qint64>> ids;
    } cases[] = {{"2,5,", QList<qint64>{2, 5}},
                 {"", QList<qint64>{}},
                 {"7,", QList<qint64>{7}},
                 {" 3 , 4", std::nullopt},
                 {"2,5", std::nullopt},
                 {"2,x,5,", std::nullopt},
                 {"1) OR (1=1,", std::nullopt},
                 {"0) UNION SELECT 1,2 --,", std::nullopt},
                 {"1.5,8,", std::nullopt},
                 {"99999999999999999999,", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(session::WykluczeniaZListy(QString::fromLatin1(c.stored)), c.ids) << c.stored;
        // The rights check reads the same list: what the selector cannot read, it denies.
        if (!c.ids) {
            // The same unreadable text makes the rights check answer Brak.
            EXPECT_EQ(session::DostepZList(QString(), QString::fromLatin1(c.stored), 2), session::Dostep::Brak) << c.stored;
        }
    }
}

// The condition goes in before ORDER BY. An existing filter is wrapped in parentheses before AND,
// so in the second example its OR cannot swallow the NOT IN. An empty id list adds no WHERE at
// all.
TEST(Wykluczenia, TheConditionJoinsTheRowSourceInItsPlace) {
    const core::RowSource rum{QStringLiteral("SELECT indrum, nazwa FROM swrum"), QString(), QStringLiteral("nazwa")};
    EXPECT_EQ(core::WykluczeniaSql(rum, QStringLiteral("Indrum"), {2, 5}),
              QStringLiteral("SELECT indrum, nazwa FROM swrum WHERE Indrum NOT IN (2,5) ORDER BY nazwa"));
    EXPECT_EQ(core::WykluczeniaSql(rum, QStringLiteral("Indrum"), {}),
              QStringLiteral("SELECT indrum, nazwa FROM swrum ORDER BY nazwa"));
    const core::RowSource filtered{QStringLiteral("SELECT a FROM t"), QStringLiteral("b = 1 OR c = 2"), QString()};
    EXPECT_EQ(core::WykluczeniaSql(filtered, QStringLiteral("a"), {7}),
              QStringLiteral("SELECT a FROM t WHERE (b = 1 OR c = 2) AND a NOT IN (7)"));
    // Column names that are empty, start with a digit, contain a space or carry punctuation are
    // refused with ProgramException, so no such text reaches the SQL.
    for (const char* column : {"", "Indrum; DROP TABLE swrum", "1abc", "a b", "a)--"}) {
        EXPECT_THROW(core::WykluczeniaWarunek(QString::fromLatin1(column), {1}), core::ProgramException) << column;
    }
}

// Each test gets a new company database in a temporary folder. It empties swrum and inserts three
// names out of alphabetical order, so the sorting in the selector can be seen.
class WykluczeniaUstawTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        path_ = dir_.file(QStringLiteral("firma.db"));
        fundor::CreateCompanyDatabase(path_);
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        db().Execute(QStringLiteral("DELETE FROM swrum"));
        for (const char* nazwa : {"Gamma", "Alfa", "Beta"}) {
            db().Execute(QStringLiteral("INSERT INTO swrum (nazwa) VALUES (?)"), {QString::fromLatin1(nazwa)});
            // Maps each name to the id the database gave it, because the stored lists need real
            // ids.
            ids_.insert(QString::fromLatin1(nazwa), db().LastInsertId());
        }
    }
    void TearDown() override {
        core::BaseDisconnect();
        FormsTest::TearDown();
    }
    // Valid only while connected. TearDown disconnects after the test body.
    dao::Database& db() { return *session::state().BazaDanych; }
    // The entry texts in the order the selector shows them.
    QStringList shown(const controls::QorCombo& combo) {
        QStringList texts;
        for (const controls::Entry& e : combo.entries()) texts << e.text;
        return texts;
    }

    testsupport::TempDir dir_;
    QString path_;
    QHash<QString, qint64> ids_;
};

TEST_F(WykluczeniaUstawTest, TheSelectorListsOnlyTheRegistersTheUserMaySee) {
    // The list is stored under "WYK", then the user, then the table, in the form with a trailing
    // comma, here hiding Beta from AB.
    core::BaseParSave(db(), QStringLiteral("WYKABswrum"), QString::number(ids_[QStringLiteral("Beta")]) + QLatin1Char(','));
    // Junk before a real id makes EF's whole list unreadable.
    core::BaseParSave(db(), QStringLiteral("WYKEFswrum"),
                      QStringLiteral("1) OR (1=1,") + QString::number(ids_[QStringLiteral("Gamma")]) + QLatin1Char(','));
    auto* combo = make<controls::QorCombo>();
    combo->setDatabase(session::state().BazaDanych);
    // ORDER BY nazwa makes the expected lists alphabetical.
    const core::RowSource rum{QStringLiteral("SELECT indrum, nazwa FROM swrum"), QString(), QStringLiteral("nazwa")};

    const struct {
        const char* user;
        QStringList registers;
    } cases[] = {{"AB", {"Alfa", "Gamma"}},
                 {"CD", {"Alfa", "Beta", "Gamma"}},
                 // Junk in the list: the rights check denies every register, so none is offered.
                 {"EF", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        core::WykluczeniaUstaw(*combo, rum, QStringLiteral("swrum"), QStringLiteral("Indrum"), QString::fromLatin1(c.user));
        EXPECT_EQ(shown(*combo), c.registers);
    }
    // A user without a list gets the key, empty.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                                 dao::RecordsetType::Snapshot, {QStringLiteral("WYKCDswrum")});
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_TRUE(rs->Get(0).toString().isEmpty());
    // Neither the junk list nor the missing key was reported as an error.
    EXPECT_TRUE(reported_.isEmpty());

    // Without an open database the caller hears of it.
    core::BaseDisconnect();
    // With no database open the call throws instead of reporting, so handling is left to the
    // caller.
    EXPECT_THROW(core::WykluczeniaUstaw(*combo, rum, QStringLiteral("swrum"), QStringLiteral("Indrum"),
                                        QStringLiteral("AB")),
                 core::ProgramException);
    EXPECT_TRUE(reported_.isEmpty());
}

// ---- Folder dialog and help file ----

TEST_F(FormsTest, FolderBrowseGivesTheChosenFolderOrKeepsTheStart) {
    // A cancelled dialog returns the start unchanged. A chosen folder is returned in native
    // separators and also written back into start.
    QString start;
    responder_->queueFolder(std::nullopt);
    EXPECT_EQ(core::FolderBrowse(nullptr, QStringLiteral("Wybierz folder"), start), QString());
    EXPECT_EQ(start, QString());

    start = QStringLiteral("/dane/bazy");
    responder_->queueFolder(std::nullopt);
    EXPECT_EQ(core::FolderBrowse(nullptr, QStringLiteral("Wybierz folder"), start), QStringLiteral("/dane/bazy"));

    responder_->queueFolder(QStringLiteral("/dane/kopie"));
    EXPECT_EQ(core::FolderBrowse(nullptr, QStringLiteral("Wybierz folder baz danych"), start),
              QDir::toNativeSeparators(QStringLiteral("/dane/kopie")));
    EXPECT_EQ(start, QDir::toNativeSeparators(QStringLiteral("/dane/kopie")));

    // Every request is recorded. The second shows that the start given to the dialog is the
    // caller's folder, and the third carries the title.
    ASSERT_EQ(responder_->folders().size(), 3);
    EXPECT_EQ(responder_->folders()[1].start, QStringLiteral("/dane/bazy"));
    EXPECT_EQ(responder_->folders()[2].title, QStringLiteral("Wybierz folder baz danych"));
}

// An empty help folder falls back to Help under the program's own folder. Otherwise the separator
// is added even when the folder already ends with one.
TEST(HelpFileSet, TheHelpFolderOrTheProgramsOwn) {
    const struct {
        QString folder;
        QString file;
    } cases[] = {
        {QString(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/Help/Zelmor.chm"))},
        {QStringLiteral("/opt/pomoc"), QStringLiteral("/opt/pomoc") + kSep + QStringLiteral("Zelmor.chm")},
        {QStringLiteral("/opt/pomoc/"), QStringLiteral("/opt/pomoc/") + kSep + QStringLiteral("Zelmor.chm")},
    };
    for (const auto& c : cases) {
        core::state().FolderPomoc = c.folder;
        core::HelpFileSet();
        EXPECT_EQ(core::HelpFile(), c.file) << c.folder.toStdString();
    }
    // Clears the help folder and file so later tests start from the defaults.
    core::ResetState();
    core::ResetShellState();
}

}  // namespace
