// The loaded windows and the shared operations on windows and their controls.
#include "formsfixture.h"

#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "platform/controls/controls.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorparam.h"
#include "platform/controls/qorupdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace formstest;

namespace {

// Takes the list by value and returns a sorted copy. Tests use it where the order of windows after
// closing and reloading is not the point.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// ---- Loaded windows ----

TEST_F(FormsTest, LoadedWindowsKeepTheirOrderAndFindComparesNamesExactly) {
    TestForm* first = form(QStringLiteral("karUMUMO"));
    TestForm* dok = form(QStringLiteral("dokUMUMO"));
    form(QStringLiteral("karUMUMO"));
    // The window is not added a second time: the list below still holds exactly three entries.
    core::FormRegister(first);  // a second registration keeps its place

    // Two distinct windows may share a name, and both stay listed in the order they were loaded.
    EXPECT_EQ(loadedNames(), (QStringList{"karUMUMO", "dokUMUMO", "karUMUMO"}));
    QObject* found = nullptr;
    // With two windows named karUMUMO, FormFind returns the one loaded first.
    ASSERT_TRUE(core::FormFind(QStringLiteral("karUMUMO"), found));
    EXPECT_EQ(found, first);

    // The out-parameter is preset to another window, to show that a failed find leaves it
    // unchanged. Names must match whole and with the same case, so the uppercase name and the
    // shorter prefix both fail.
    QObject* untouched = dok;
    EXPECT_FALSE(core::FormFind(QStringLiteral("KARUMUMO"), untouched));
    EXPECT_FALSE(core::FormFind(QStringLiteral("karUMUM"), untouched));
    EXPECT_EQ(untouched, dok);
}

TEST_F(FormsTest, ProgramWindowsLoadWhenShownAndLeaveWhenClosedOrDestroyedNotWhenHidden) {
    auto* mdi = make<MdiStandIn>();
    // Registration is left off for these two windows, so only showing them can load them.
    TestForm* dok = form(QStringLiteral("dokUMRCH"), false);
    TestForm* slo = form(QStringLiteral("sloSWFPL"), false);
    auto* qtDialog = make<QDialog>();
    qtDialog->setObjectName(QStringLiteral("dlgZwykly"));

    dok->show();
    slo->show();
    qtDialog->show();  // Qt's own classes are not program windows
    // mdiMenu comes first because MdiStandIn registers itself in its constructor.
    EXPECT_EQ(loadedNames(), (QStringList{"mdiMenu", "dokUMRCH", "sloSWFPL"}));

    core::FormVisibleByName(QStringLiteral("dok"), false);  // hidden, still loaded
    EXPECT_FALSE(dok->isVisible());
    EXPECT_TRUE(core::FormLoaded(dok));
    core::FormVisibleByName(QStringLiteral("dok"), true);
    EXPECT_TRUE(dok->isVisible());

    // With askOnClose set, closeEvent asks; the Cancel answer makes it ignore the event, so close
    // returns false and the window stays loaded.
    slo->askOnClose = true;
    responder_->queueMessage(ui::Answer::Cancel);
    EXPECT_FALSE(slo->close());
    EXPECT_TRUE(core::FormLoaded(slo));
    responder_->queueMessage(ui::Answer::No);
    EXPECT_TRUE(slo->close());  // the user's own close, not through FormClose
    EXPECT_FALSE(core::FormLoaded(slo));

    // Created with plain new rather than make, so the delete below can show that destroying a
    // window removes it from the list.
    auto* gone = new TestForm(QStringLiteral("sloSWGUM"), &log_);
    gone->show();
    // Hidden by the program (a picker after its hand-over, a form after its save): still loaded,
    // in its place, and it hears the broadcasts.
    dok->hide();
    EXPECT_TRUE(core::FormLoaded(dok));
    // sloSWFPL is gone because it closed above, and dokUMRCH keeps its second place although it is
    // hidden.
    EXPECT_EQ(loadedNames(), (QStringList{"mdiMenu", "dokUMRCH", "sloSWGUM"}));
    log_.clear();
    // FormBroadcast returns how many windows it called the member on.
    EXPECT_EQ(core::FormBroadcast(core::FormByName(QStringLiteral("dokUMRCH")), "GridRefresh"), 1);
    EXPECT_EQ(log_, QStringList{"dokUMRCH:GridRefresh"});
    EXPECT_TRUE(dok->close());  // a hidden window's close ends its load too
    EXPECT_FALSE(core::FormLoaded(dok));
    // A window closed and shown again is appended at the end, not put back in its old place.
    dok->show();  // loaded again, now last
    EXPECT_EQ(loadedNames(), (QStringList{"mdiMenu", "sloSWGUM", "dokUMRCH"}));
    delete gone;
    EXPECT_EQ(loadedNames(), (QStringList{"mdiMenu", "dokUMRCH"}));

    // A list window stays loaded while its frame in the main window is minimised.
    auto* kar = new TestForm(QStringLiteral("karSWBIO"), &log_);
    // Registered before being placed in a sub-window of the MDI area.
    core::FormRegister(kar);
    QMdiSubWindow* sub = mdi->area->addSubWindow(kar);
    mdi->show();
    sub->show();
    sub->showMinimized();
    // Lets the minimise take effect before the loaded check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(core::FormLoaded(kar));
    EXPECT_TRUE(core::FormClose(kar));
    EXPECT_FALSE(core::FormLoaded(kar));
}

// One row of the FormCloseAll table; the answers for the question marks are queued in window
// order.
struct CloseAllCase {
    const char* label;
    // Window names in load order; "!" before a name: it asks about unsaved changes and the user
    // cancels; "?" : it asks and the user answers No.
    QStringList windows;
    QString keep;  // the name of the window given to keep, empty for none
    // The value FormCloseAll is expected to return.
    bool result;
    QStringList left;  // loaded afterwards besides the main window
    // How many questions the user is expected to see, counted by the responder.
    int questions;
};

class FormCloseAllTest : public FormsTest, public ::testing::WithParamInterface<CloseAllCase> {};

TEST_P(FormCloseAllTest, ClosesAllButTheMainWindowAndTheKeptNameAndStopsAtARefusal) {
    const CloseAllCase& c = GetParam();
    make<MdiStandIn>();
    QObject* keep = nullptr;
    for (QString name : c.windows) {
        const QChar mark = name.at(0);
        // Strips the marker so the window is created under its plain name.
        if (mark == QLatin1Char('!') || mark == QLatin1Char('?')) name.remove(0, 1);
        TestForm* f = form(name);
        f->show();
        if (mark == QLatin1Char('!') || mark == QLatin1Char('?')) {
            f->askOnClose = true;
            responder_->queueMessage(mark == QLatin1Char('!') ? ui::Answer::Cancel : ui::Answer::No);
        }
        // Only the first window whose name matches is passed, yet the third case keeps both
        // karUMUMO windows: the keep argument spares a name, not just one object.
        if (!keep && name == c.keep) keep = f;
    }

    EXPECT_EQ(core::FormCloseAll(keep), c.result);
    EXPECT_EQ(loadedNames(), QStringList{QStringLiteral("mdiMenu")} + c.left);
    // When the walk stops at a Cancel, the answers queued for later windows are never used, so the
    // count stays at one.
    EXPECT_EQ(responder_->messages().size(), c.questions);
    // A refused close ends the walk without being reported as an error.
    EXPECT_TRUE(reported_.isEmpty());
}

// Worked case a_cancel_stops_the_walk: karUMUMO closes without asking, dokUMRCH asks and gets
// Cancel, so FormCloseAll returns false. sloSWGUM is never reached, its queued No stays unused,
// and dokUMRCH and sloSWGUM stay loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormCloseAllTest,
    ::testing::Values(
        CloseAllCase{"every_window_closes", {"karUMUMO", "?dokUMRCH", "sloSWGUM"}, "", true, {}, 1},
        CloseAllCase{"a_cancel_stops_the_walk", {"karUMUMO", "!dokUMRCH", "?sloSWGUM"}, "", false,
                     {"dokUMRCH", "sloSWGUM"}, 1},
        CloseAllCase{"every_window_of_the_kept_name_stays", {"karUMUMO", "dlgBazaRejestr", "karUMUMO"},
                     "karUMUMO", true, {"karUMUMO", "karUMUMO"}, 0},
        CloseAllCase{"a_refusal_after_the_kept_one", {"dlgBazaWlas", "!dokUMUMO", "karSWBIO"}, "dlgBazaWlas",
                     false, {"dlgBazaWlas", "dokUMUMO", "karSWBIO"}, 1}),
    [](const ::testing::TestParamInfo<CloseAllCase>& i) { return std::string(i.param.label); });

TEST_F(FormsTest, BroadcastCallsTheMemberInLoadOrderAndPassesOverWindowsWithoutIt) {
    form(QStringLiteral("karUMRCH"));
    // BareForm has no KarRefresh or GridRefresh, and FailingForm's versions throw.
    core::FormRegister(make<BareForm>(QStringLiteral("karBezMetod")));
    core::FormRegister(make<FailingForm>(QStringLiteral("karUMUMO")));
    TestForm* swbio = form(QStringLiteral("karSWBIO"));
    form(QStringLiteral("dajSWBIO"));
    // The tag is a second way to reach a window: FormByName("lista") selects karSWBIO through it.
    swbio->setProperty("tag", QStringLiteral("lista"));

    // Four windows start with "kar", but only two are counted. The member-less window is passed
    // over and the throwing one does not count, so the log holds only the two TestForms, in load
    // order.
    EXPECT_EQ(core::FormBroadcast(core::FormByPrefix({QStringLiteral("kar")}), "KarRefresh", {true}), 2);
    EXPECT_EQ(log_, (QStringList{"karUMRCH:KarRefresh:1", "karSWBIO:KarRefresh:1"}));

    log_.clear();
    // By tag, with an argument converted to the member's parameter type.
    EXPECT_EQ(core::FormBroadcast(core::FormByName(QStringLiteral("lista")), "KarRefresh", {0}), 1);
    // Arguments that fit no overload call nothing.
    EXPECT_EQ(core::FormBroadcast(core::FormByPrefix({QStringLiteral("kar")}), "KarRefresh",
                                  {true, QStringLiteral("za dużo")}),
              0);
    // Both prefixes select windows. BareForm and FailingForm drop out again, leaving karUMRCH,
    // karSWBIO and dajSWBIO, logged in load order.
    EXPECT_EQ(core::FormBroadcast(core::FormByPrefix({QStringLiteral("kar"), QStringLiteral("daj")}), "GridRefresh"), 3);
    EXPECT_EQ(log_, (QStringList{"karSWBIO:KarRefresh:0", "karUMRCH:GridRefresh", "karSWBIO:GridRefresh",
                                 "dajSWBIO:GridRefresh"}));
}

TEST_F(FormsTest, VisibleByNameMatchesPartsCaseSensitivelyAndSparesTheMainWindow) {
    auto* mdi = make<MdiStandIn>();
    // The main window's name contains "dok", so only a rule that spares the main window keeps it
    // shown.
    mdi->setObjectName(QStringLiteral("mdiMenu_dok"));
    QList<TestForm*> forms;
    for (const char* name : {"dajSWBIO", "dokUMUMO", "dokUMRCH", "sloSWDNI"}) {
        forms << form(QString::fromLatin1(name));
        forms.last()->show();
    }
    mdi->show();

    // Matching is case-sensitive, so the uppercase call hides nothing. The lowercase call then
    // hides both dok windows wherever "dok" occurs in the name.
    core::FormVisibleByName(QStringLiteral("DOK"), false);
    core::FormVisibleByName(QStringLiteral("dok"), false);
    QStringList shown;
    for (TestForm* f : forms)
        if (f->isVisible()) shown << f->objectName();
    EXPECT_EQ(shown, (QStringList{"dajSWBIO", "sloSWDNI"}));
    EXPECT_TRUE(mdi->isVisible());
    // Hiding does not unload: four forms plus the main window stay in the list.
    EXPECT_EQ(loadedNames().size(), 5);
}

TEST_F(FormsTest, DlgMinimizeClosesFindAndParameterDialogsAndMinimisesBorderedWindows) {
    auto* mdi = make<MdiStandIn>();
    mdi->show();
    // All four are shown top-level windows. The two dlg ones are expected to be closed and
    // unloaded, the other two minimised.
    for (const char* name : {"dlgZnajdz", "dlgParPakiet", "dokUMUMO", "dajSWBIO"}) form(QString::fromLatin1(name))->show();
    // Built through make without registration; showing it still loads it, as the expected list
    // below shows. Being frameless, it must not be minimised.
    TestForm* frameless = make<TestForm>(QStringLiteral("frmBezRamki"), &log_, nullptr, Qt::FramelessWindowHint);
    frameless->show();
    // Registered but never shown; it must stay hidden rather than be shown minimised.
    TestForm* notShown = form(QStringLiteral("dokUMRCH"));
    auto* kar = new TestForm(QStringLiteral("karUMUMO"), &log_);
    core::FormRegister(kar);
    mdi->area->addSubWindow(kar)->show();
    // A form owned by the main window is hidden: a window manager minimises it with its owner.
    auto* owned = new TestForm(QStringLiteral("dokSWBIO"), &log_, mdi, Qt::Window);
    owned->show();
    // Records whether the owned window ever reached the minimised state. Without it a hidden
    // window and a minimised one would look alike. It returns false so the event still reaches the
    // window.
    struct : QObject {
        bool minimised = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::WindowStateChange) minimised |= static_cast<QWidget*>(o)->isMinimized();
            return false;
        }
    } watch;
    owned->installEventFilter(&watch);

    core::FormDlgMinimize();

    EXPECT_EQ(sorted(loadedNames()),
              sorted({"mdiMenu", "dokUMUMO", "dajSWBIO", "frmBezRamki", "dokUMRCH", "karUMUMO", "dokSWBIO"}));
    EXPECT_FALSE(owned->isVisible());
    EXPECT_FALSE(watch.minimised);
    QWidget* w = nullptr;
    for (const char* name : {"dokUMUMO", "dajSWBIO"}) {
        ASSERT_TRUE(core::FormFind(QString::fromLatin1(name), w));
        EXPECT_TRUE(w->isMinimized()) << name;
    }
    EXPECT_FALSE(frameless->isMinimized());
    EXPECT_FALSE(notShown->isVisible());
    EXPECT_FALSE(mdi->isMinimized());
    // The list window inside the MDI area keeps its sub-window unminimised, as does the main
    // window itself.
    EXPECT_FALSE(kar->parentWidget()->isMinimized());
}

TEST_F(FormsTest, ShowMdiLoadsAListWindowOnceAndTidiesTheFloatingWindows) {
    auto* mdi = make<MdiStandIn>();
    mdi->show();
    form(QStringLiteral("dlgParUmowy"))->show();
    form(QStringLiteral("dokUMRCH"))->show();

    // A QPointer because the MDI area takes ownership of the window; if it were deleted, the
    // pointer would read null.
    QPointer<TestForm> kar = new TestForm(QStringLiteral("karUMUMO"), &log_);
    core::FormShowMdi(kar, QStringLiteral("karUMUMO"));
    ASSERT_TRUE(core::FormLoaded(kar));
    // FormShowMdi wraps the window in a sub-window of the main window's area and maximises it.
    auto* sub = qobject_cast<QMdiSubWindow*>(kar->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), mdi->area);
    EXPECT_TRUE(sub->isMaximized());
    // Loading a list window closes dlgParUmowy and minimises the floating dokUMRCH.
    EXPECT_EQ(sorted(loadedNames()), sorted({"mdiMenu", "dokUMRCH", "karUMUMO"}));
    QWidget* dok = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("dokUMRCH"), dok));
    EXPECT_TRUE(dok->isMinimized());

    // Shown again: the loaded window comes forward as it is, a second instance is not taken.
    kar->setProperty("filtr", QStringLiteral("nazwa LIKE 'A*'"));
    auto* other = make<TestForm>(QStringLiteral("karUMUMO"), &log_);
    core::FormShowMdi(other, QStringLiteral("karUMUMO"));
    // The second instance with the same name is never loaded and adds no sub-window. Its owner,
    // make, still frees it.
    EXPECT_FALSE(core::FormLoaded(other));
    EXPECT_EQ(kar->property("filtr").toString(), QStringLiteral("nazwa LIKE 'A*'"));
    EXPECT_EQ(mdi->area->subWindowList().size(), 1);
    // No override cursor is left behind after either call.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FormsTest, StatusTextGoesToTheMainWindowsFirstPanel) {
    // There is no main window yet, so this call must just do nothing; there is nothing to assert.
    core::StatusText(QStringLiteral("bez okna głównego"));  // nothing to show it in
    auto* mdi = make<MdiStandIn>();
    core::StatusText(QStringLiteral("Trwa odczyt..."));
    EXPECT_EQ(mdi->status, QStringLiteral("Trwa odczyt..."));
    // An empty text clears the panel rather than keeping the old message.
    core::StatusText(QString());
    EXPECT_EQ(mdi->status, QString());
}

TEST_F(FormsTest, WaitCursorsStackAndTheDefaultPointerEndsThemAll) {
    {
        core::WaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { core::WaitCursor inner; }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    core::MousePointerWait();
    core::MousePointerWait();
    // Two waits are ended by one default call: it clears the whole stack, not one level.
    core::MousePointerDefault();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- Changed flags and clearing ----

struct ControlCase {
    const char* label;
    std::function<QWidget*(QWidget* parent)> make;
    std::function<void(QWidget*)> change;  // what the user or the program does
    // False for controls whose changes FormDataChanged does not look at.
    bool tracked;                          // the forms look at its changed flag
};

// Creates a vertical layout on the first call. Adding to the layout reparents the control to the
// form, so the form's child walks find it.
QWidget* withLayout(QWidget* parent, QWidget* w) {
    if (!parent->layout()) new QVBoxLayout(parent);
    parent->layout()->addWidget(w);
    return w;
}

// ListBox, QorListCheck, QorParam and QorUpDown are the untracked rows. Changing them, or setting
// the flag on the form, must leave FormDataChanged false.
const ControlCase kControls[] = {
    {"TextBox", [](QWidget* p) { return withLayout(p, new QLineEdit); },
     [](QWidget* w) { static_cast<QLineEdit*>(w)->setText(QStringLiteral("a")); }, true},
    {"ComboBox",
     [](QWidget* p) {
         auto* c = new QComboBox;
         c->addItems({QStringLiteral("a"), QStringLiteral("b")});
         return withLayout(p, c);
     },
     [](QWidget* w) { static_cast<QComboBox*>(w)->setCurrentIndex(1); }, true},
    {"CheckBox", [](QWidget* p) { return withLayout(p, new QCheckBox); },
     [](QWidget* w) { static_cast<QCheckBox*>(w)->setChecked(true); }, true},
    {"RichTextBox", [](QWidget* p) { return withLayout(p, new QTextEdit); },
     [](QWidget* w) { static_cast<QTextEdit*>(w)->setPlainText(QStringLiteral("treść")); }, true},
    {"Image",
     [](QWidget* p) {
         auto* l = new QLabel;
         QPixmap px(4, 4);
         px.fill(Qt::red);
         l->setPixmap(px);
         return withLayout(p, l);
     },
     [](QWidget* w) {
         QPixmap px(4, 4);
         px.fill(Qt::blue);
         controls::SetPicture(static_cast<QLabel*>(w), px);
     },
     true},
    {"ListBox",
     [](QWidget* p) {
         auto* l = new QListWidget;
         l->addItems({QStringLiteral("a"), QStringLiteral("b")});
         return withLayout(p, l);
     },
     [](QWidget* w) { static_cast<QListWidget*>(w)->setCurrentRow(1); }, false},
    {"QorNumber", [](QWidget* p) { return withLayout(p, new controls::QorNumber); },
     [](QWidget* w) { static_cast<controls::QorNumber*>(w)->setValue(5.0); }, true},
    {"QorDate", [](QWidget* p) { return withLayout(p, new controls::QorDate); },
     [](QWidget* w) { static_cast<controls::QorDate*>(w)->setValue(QDate(2024, 3, 1)); }, true},
    {"QorCombo",
     [](QWidget* p) {
         auto* c = new controls::QorCombo;
         c->setSql(QStringLiteral("LIST a;A|b;B"));
         c->Refresh();
         return withLayout(p, c);
     },
     [](QWidget* w) { static_cast<controls::QorCombo*>(w)->setValue(QStringLiteral("b")); }, true},
    {"QorList",
     [](QWidget* p) {
         auto* l = new controls::QorList;
         l->AddEntry(1, QStringLiteral("a"));
         l->AddEntry(2, QStringLiteral("b"));
         return withLayout(p, l);
     },
     [](QWidget* w) { static_cast<controls::QorList*>(w)->setValue(2); }, true},
    {"QorClick", [](QWidget* p) { return withLayout(p, new controls::QorClick); },
     [](QWidget* w) { static_cast<controls::QorClick*>(w)->setText(QStringLiteral("Kowalski")); }, true},
    {"QorListCheck",
     [](QWidget* p) {
         auto* l = new controls::QorListCheck;
         l->AddEntry(1, QStringLiteral("a"));
         return withLayout(p, l);
     },
     [](QWidget* w) { static_cast<controls::QorListCheck*>(w)->SetChecked(0, true); }, false},
    {"QorParam",
     [](QWidget* p) {
         auto* g = new controls::QorParam;
         g->AddParam(QStringLiteral("Nazwa"), QStringLiteral("N"), QStringLiteral("TEXT"), QString(), QStringLiteral("T"), 0,
                     QString(), QString(), QString());
         return withLayout(p, g);
     },
     [](QWidget* w) {
         auto* g = static_cast<controls::QorParam*>(w);
         // Picks the row of the one parameter added above before writing its value.
         g->setRow(1);
         g->setValue(QStringLiteral("x"));
     },
     false},
    {"QorUpDown", [](QWidget* p) { return withLayout(p, new controls::QorUpDown); },
     [](QWidget* w) { static_cast<controls::QorUpDown*>(w)->setValue(3); }, false},
};

TEST_F(FormsTest, DataChangedLooksAtTheRecognisedKindsOnly) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.label);
        // A fresh form per row, so one row's controls cannot change another's result.
        auto* f = make<BareForm>(QStringLiteral("dokTest"));
        QWidget* control = c.make(f);
        // Tracking is hooked up after the control exists. The flag is then reset, so the check
        // before the change starts from false.
        controls::TrackChanges(f);
        core::FormDataChangedSet(f, false);
        EXPECT_FALSE(core::FormDataChanged(f));
        c.change(control);
        EXPECT_EQ(core::FormDataChanged(f), c.tracked);
        core::FormDataChangedSet(f, false);
        EXPECT_FALSE(core::FormDataChanged(f));
        // Setting the flag true only marks recognised controls: for an untracked row
        // FormDataChanged still reads false.
        core::FormDataChangedSet(f, true);
        EXPECT_EQ(core::FormDataChanged(f), c.tracked);
    }
}

TEST_F(FormsTest, DataChangedStopsAtTheFirstChangeAndIgnoresOtherWindowsInside) {
    auto* f = make<BareForm>(QStringLiteral("dokUMUMO"));
    // The second line edit stays untouched, so the change to this one alone turns the result true.
    auto* a = static_cast<QLineEdit*>(withLayout(f, new QLineEdit));
    withLayout(f, new QLineEdit);
    // A dialog owned by the window keeps its own controls.
    auto* owned = new TestForm(QStringLiteral("dlgWlasny"), &log_, f, Qt::Dialog);
    auto* inOwned = new QLineEdit(owned);
    core::FormRegister(owned);
    controls::TrackChanges(f);
    core::FormDataChangedSet(f, false);

    inOwned->setText(QStringLiteral("x"));
    EXPECT_FALSE(core::FormDataChanged(f));
    a->setText(QStringLiteral("x"));
    EXPECT_TRUE(core::FormDataChanged(f));
    // A form with no controls reports no change.
    EXPECT_FALSE(core::FormDataChanged(make<BareForm>(QStringLiteral("dlgPusty"))));
}

struct ClearCase {
    const char* label;
    // Builds the control already holding a value, so clearing can be seen.
    std::function<QWidget*(QWidget* parent)> make;  // a control holding a value
    std::function<bool(QWidget*)> cleared;          // its state after FormClear
};

// Clearing is not uniform. An editable combo loses its text and a plain one its index. A ListBox
// loses its selection but keeps both items. QorList keeps its value and QorListCheck its ticks.
const ClearCase kClears[] = {
    {"TextBox", [](QWidget* p) { return withLayout(p, new QLineEdit(QStringLiteral("abc"))); },
     [](QWidget* w) { return static_cast<QLineEdit*>(w)->text().isEmpty(); }},
    {"editable ComboBox",
     [](QWidget* p) {
         auto* c = new QComboBox;
         c->setEditable(true);
         c->addItems({QStringLiteral("a"), QStringLiteral("b")});
         c->setEditText(QStringLiteral("wpisany"));
         return withLayout(p, c);
     },
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText().isEmpty(); }},
    {"ComboBox list",
     [](QWidget* p) {
         auto* c = new QComboBox;
         c->addItems({QStringLiteral("a"), QStringLiteral("b")});
         c->setCurrentIndex(1);
         return withLayout(p, c);
     },
     [](QWidget* w) { return static_cast<QComboBox*>(w)->currentIndex() == -1; }},
    {"ListBox",
     [](QWidget* p) {
         auto* l = new QListWidget;
         l->addItems({QStringLiteral("a"), QStringLiteral("b")});
         l->setCurrentRow(1);
         return withLayout(p, l);
     },
     [](QWidget* w) {
         auto* l = static_cast<QListWidget*>(w);
         return l->currentRow() == -1 && l->selectedItems().isEmpty() && l->count() == 2;
     }},
    {"CheckBox",
     [](QWidget* p) {
         auto* c = new QCheckBox;
         c->setChecked(true);
         return withLayout(p, c);
     },
     [](QWidget* w) { return !static_cast<QCheckBox*>(w)->isChecked(); }},
    {"RichTextBox", [](QWidget* p) { return withLayout(p, new QTextEdit(QStringLiteral("treść"))); },
     [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText().isEmpty(); }},
    {"QorNumber",
     [](QWidget* p) {
         auto* n = new controls::QorNumber;
         n->setValue(12.5);
         return withLayout(p, n);
     },
     [](QWidget* w) { return !static_cast<controls::QorNumber*>(w)->Value().has_value(); }},
    {"QorDate",
     [](QWidget* p) {
         auto* d = new controls::QorDate;
         d->setValue(QDate(2024, 5, 6));
         return withLayout(p, d);
     },
     [](QWidget* w) { return static_cast<controls::QorDate*>(w)->Text().isEmpty(); }},
    {"QorCombo",
     [](QWidget* p) {
         auto* c = new controls::QorCombo;
         c->setSql(QStringLiteral("LIST a;A|b;B"));
         c->Refresh();
         c->setValue(QStringLiteral("b"));
         return withLayout(p, c);
     },
     [](QWidget* w) { return !static_cast<controls::QorCombo*>(w)->Value().isValid(); }},
    {"QorClick",
     [](QWidget* p) {
         auto* k = new controls::QorClick;
         k->setValue(7);
         k->setText(QStringLiteral("Kowalski"));
         return withLayout(p, k);
     },
     [](QWidget* w) {
         auto* k = static_cast<controls::QorClick*>(w);
         return !k->Value().isValid() && k->Text().isEmpty();
     }},
    {"QorList keeps its choice",
     [](QWidget* p) {
         auto* l = new controls::QorList;
         l->AddEntry(1, QStringLiteral("a"));
         l->AddEntry(2, QStringLiteral("b"));
         l->setValue(2);
         return withLayout(p, l);
     },
     [](QWidget* w) { return static_cast<controls::QorList*>(w)->Value() == QVariant(2); }},
    {"QorListCheck keeps its ticks",
     [](QWidget* p) {
         auto* l = new controls::QorListCheck;
         // Only entry 1 is ticked, so CheckedKeys must still read "1" after clearing.
         l->AddEntry(1, QStringLiteral("a"), true);
         l->AddEntry(2, QStringLiteral("b"));
         return withLayout(p, l);
     },
     [](QWidget* w) { return static_cast<controls::QorListCheck*>(w)->CheckedKeys() == QStringLiteral("1"); }},
};

TEST_F(FormsTest, ClearEmptiesTheFieldsTheirOwnWay) {
    auto* f = make<BareForm>(QStringLiteral("dokTest"));
    QList<std::pair<const ClearCase*, QWidget*>> made;
    // All controls sit on one form and are cleared by the single FormClear call.
    for (const ClearCase& c : kClears) made.append({&c, c.make(f)});
    core::FormClear(f);
    for (const auto& [c, w] : made) EXPECT_TRUE(c->cleared(w)) << c->label;
    // No control raised an error while being cleared.
    EXPECT_TRUE(reported_.isEmpty());
}

// ---- Enabling fields ----

struct ColourCase {
    // The KolorTla setting text under test.
    const char* kolorTla;
    // Computed lazily, because the palette is read only while the test runs.
    std::function<QColor()> expected;
};

// Reads from the Active group of the application palette, the baseline the disabled colours are
// compared with.
QColor paletteColour(QPalette::ColorRole role) { return QApplication::palette().color(QPalette::Active, role); }

TEST_F(FormsTest, DisabledFieldsTakeTheColourOfTheSetting) {
    // "1", the empty text, a non-number and "1.0" all fall back to the palette's Base. The other
    // three whole numbers give the colours listed, the last one the palette's ToolTipBase.
    const ColourCase cases[] = {
        {"1", [] { return paletteColour(QPalette::Base); }},
        {"", [] { return paletteColour(QPalette::Base); }},
        {"żółty", [] { return paletteColour(QPalette::Base); }},
        {"1.0", [] { return paletteColour(QPalette::Base); }},
        {"255", [] { return QColor(255, 0, 0); }},
        {"16711680", [] { return QColor(0, 0, 255); }},
        {"-2147483624", [] { return paletteColour(QPalette::ToolTipBase); }},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.kolorTla);
        // Each case writes the shared setting before disabling a fresh line edit, so ControlEnable
        // reads the current value.
        core::state().KolorTla = QString::fromUtf8(c.kolorTla);
        auto* edit = make<QLineEdit>();
        core::ControlEnable(edit, false);
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), c.expected());
        // Disabled text keeps the active text colour instead of the greyed one.
        EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text), paletteColour(QPalette::Text));
        // Disabling removes tab focus; enabling again restores StrongFocus.
        EXPECT_NE(edit->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

        core::ControlEnable(edit, true);
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
    }
}

TEST_F(FormsTest, DisablingACheckBoxChangesNeitherColoursNorTabStop) {
    core::state().KolorTla = QStringLiteral("255");
    auto* box = make<QCheckBox>();
    const QPalette before = box->palette();
    const Qt::FocusPolicy policy = box->focusPolicy();
    core::ControlEnable(box, false);
    EXPECT_FALSE(box->isEnabled());
    // A checkbox is only disabled: its palette and focus policy stay exactly as they were.
    EXPECT_EQ(box->palette(), before);
    EXPECT_EQ(box->focusPolicy(), policy);

    // Our own controls take the colour into their editing widget and leave the tab order whole.
    auto* number = make<controls::QorNumber>();
    core::ControlEnable(number, false);
    // QorNumber's colour and tab stop are applied to its inner line edit, not to the outer widget.
    EXPECT_EQ(number->lineEdit()->palette().color(QPalette::Disabled, QPalette::Base), QColor(255, 0, 0));
    EXPECT_NE(number->lineEdit()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

TEST_F(FormsTest, KolorTlaIsReadWithItsDefaultWrittenBack) {
    const QString title = ui::AppTitle();
    // The application title is swapped for this test and restored at its end, so later tests see
    // the original.
    ui::SetAppTitle(QStringLiteral("ZelmorKolorTla"));
    core::RegPakietKeyCreate();
    // With no stored value, the default is both adopted in the state and written back to the
    // registry under "Kolor tla".
    core::KolorTlaOdczyt();
    EXPECT_EQ(core::state().KolorTla, QStringLiteral("-2147483624"));
    EXPECT_EQ(core::RegValueGet(core::ProgramKeyPath(), QStringLiteral("Kolor tla")).toString(),
              QStringLiteral("-2147483624"));
    // Once a value is stored, it is read back as it is.
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Kolor tla"), QStringLiteral("1"));
    core::KolorTlaOdczyt();
    EXPECT_EQ(core::state().KolorTla, QStringLiteral("1"));
    ui::SetAppTitle(title);
}

// ---- Dictionaries ----

TEST_F(FormsTest, ComboRefreshBySlownikReloadsTheBoundControlsOfEveryWindow) {
    const QString before = QStringLiteral("LIST 1;A|2;B");
    const QString after = QStringLiteral("LIST 1;A|2;B|3;C");
    auto* first = make<BareForm>(QStringLiteral("dokUMUMO"));
    auto* second = make<BareForm>(QStringLiteral("karUMUMO"));
    core::FormRegister(first);
    core::FormRegister(second);
    // Loads the two-entry list, then switches the source to the three-entry one without
    // refreshing. A ListCount of 3 therefore proves that ComboRefreshBySlownik reloaded the
    // control.
    auto combo = [&](QWidget* parent, const QString& slownik) {
        auto* c = new controls::QorCombo;
        withLayout(parent, c);
        c->setSlownik(slownik);
        c->setSql(before);
        c->Refresh();
        c->setSql(after);
        return c;
    };
    controls::QorCombo* rum1 = combo(first, QStringLiteral("SWRUM"));
    controls::QorCombo* gzb = combo(first, QStringLiteral("SWGZB"));
    controls::QorCombo* rum2 = combo(second, QStringLiteral("swRum"));
    auto* list = new controls::QorListCheck;
    withLayout(second, list);
    // The check list is never refreshed, so reaching 3 shows that QorListCheck controls are
    // reloaded too.
    list->setSlownik(QStringLiteral("SWRUM"));
    list->setSql(after);
    // The form is activated first so the test can show the refresh leaves the active window where
    // it was.
    ASSERT_TRUE(activate(first));

    // Dictionary names match regardless of case: "swrum" reaches SWRUM and swRum in both windows,
    // while SWGZB stays at 2.
    core::ComboRefreshBySlownik(QStringLiteral("swrum"));
    EXPECT_EQ(rum1->ListCount(), 3);
    EXPECT_EQ(rum2->ListCount(), 3);
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(gzb->ListCount(), 2);
    EXPECT_EQ(QApplication::activeWindow(), first);
    EXPECT_TRUE(reported_.isEmpty());

    // A control that fails stops the walk and is reported.
    rum1->setSql(QStringLiteral("SELECT indrum, nazwa FROM swrum"));  // no database
    rum2->setSql(QStringLiteral("LIST 9;Z"));
    core::ComboRefreshBySlownik(QStringLiteral("SWRUM"));
    ASSERT_EQ(reported_.size(), 1);
    EXPECT_TRUE(reported_.first().startsWith(QStringLiteral("ComboRefreshBySlownik:")));
    // rum2 keeps its three entries instead of the new one-entry list: the walk stopped at rum1,
    // which comes first, and one report with the function's tag was made.
    EXPECT_EQ(rum2->ListCount(), 3);
}

struct SlownikCase {
    const char* name;
    bool dialog;  // a QDialog (shown with exec) or a plain window
    // The member calls the shown window is expected to log.
    QStringList log;
};

class SlownikShowTest : public FormsTest, public ::testing::WithParamInterface<SlownikCase> {};

TEST_P(SlownikShowTest, ShowsAFreshWindowModallyAndForgetsItAfterwards) {
    const SlownikCase& c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    auto* owner = make<TestForm>(QStringLiteral("dokUMRCH"), &log_);
    owner->show();
    QPointer<QWidget> created;
    // The factory builds a fresh window parented to the owner and remembers it through a QPointer.
    core::SlownikFactoryRegister(name, [&](QWidget* o) -> QWidget* {
        QWidget* w = c.dialog ? static_cast<QWidget*>(new QDialog(o))
                              : new TestForm(name, &log_, o, Qt::Window);
        w->setObjectName(name);
        created = w;
        return w;
    });
    QPointer<QWidget> reference;
    bool seenWhileShown = false;
    // Runs inside the modal loop SlownikShow starts. While the window is up it checks that the
    // window is visible, modal and in its normal state. It also checks that the reference points
    // at it, that it is loaded and that its parent is the owner, then closes it so the call
    // returns.
    QTimer::singleShot(0, [&] {
        QWidget* loaded = nullptr;
        seenWhileShown = created && created->isVisible() && created->isModal() && reference == created &&
                         created->windowState() == Qt::WindowNoState &&
                         core::FormFind(name, loaded) && loaded == created && created->parentWidget() == owner;
        if (created) created->close();
    });
    core::SlownikShow(reference, name, owner, QStringLiteral("QV"));

    EXPECT_TRUE(seenWhileShown);
    // After return the reference is cleared, and the window is destroyed once deferred deletes are
    // flushed.
    EXPECT_TRUE(reference.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(created.isNull());
    // Only sloSWWKS receives UstawProgram, with the program passed in and a title. The other two
    // log nothing.
    EXPECT_EQ(log_, c.log);
    // Unregistering with nullptr keeps this factory from reaching later tests.
    core::SlownikFactoryRegister(name, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlownikShowTest,
    ::testing::Values(SlownikCase{"sloSWWKS", false, {"sloSWWKS:UstawProgram:QV|Wyróżniki księgowe"}},
                      SlownikCase{"sloSWGUM", false, {}}, SlownikCase{"sloSWDNI", true, {}}),
    [](const ::testing::TestParamInfo<SlownikCase>& i) { return std::string(i.param.name); });

TEST_F(FormsTest, SlownikShowClosesAnOpenOneFirstAndShowsNothingWhenItStays) {
    int made = 0;
    core::SlownikFactoryRegister(QStringLiteral("sloSWFPL"), [&](QWidget* o) -> QWidget* {
        ++made;
        auto* w = new TestForm(QStringLiteral("sloSWFPL"), &log_, o, Qt::Window);
        // The made window closes itself from the event loop, so the modal show returns.
        QTimer::singleShot(0, w, &QWidget::close);
        return w;
    });
    TestForm* open = form(QStringLiteral("sloSWFPL"));
    open->show();
    open->askOnClose = true;
    responder_->queueMessage(ui::Answer::Cancel);

    QPointer<QWidget> reference;
    // The open window is asked to close, and the Cancel answer keeps it. Nothing new is made and
    // exactly one question was asked.
    core::SlownikShow(reference, QStringLiteral("sloSWFPL"), nullptr, QString());
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(core::FormLoaded(open));
    EXPECT_EQ(responder_->messages().size(), 1);

    responder_->queueMessage(ui::Answer::No);
    // With No the open window closes, so the factory runs once and its window closes itself again.
    core::SlownikShow(reference, QStringLiteral("sloSWFPL"), nullptr, QString());
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(core::FormLoaded(open));
    EXPECT_TRUE(reference.isNull());

    // A name no subsystem made a window for shows nothing.
    core::SlownikShow(reference, QStringLiteral("sloNIEMA"), nullptr, QString());
    EXPECT_TRUE(reference.isNull());
    core::SlownikFactoryRegister(QStringLiteral("sloSWFPL"), nullptr);
}

}  // namespace
