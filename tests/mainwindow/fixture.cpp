/*
 * Provides the shared fixture for the mainwindow tests, plus logging test windows and a polling
 * wait. SetUp resets core, session, shell and mainwindow state, hooks and command tables, then
 * installs a scripted responder and an error observer and opens the registry package key. TearDown
 * deletes the forms it made and the main window, disconnects the database and restores the
 * previous responder. TestForm and BareForm append "name:member" entries, and close events, to the
 * test's log_, so a test can compare one ordered list. mdi() builds mdiMenu only on first use, so
 * tests can set registry or session values before it exists.
 */
#include "mainwindow/fixture.h"

#include "support/login.h"

#include "core/database.h"
#include "core/forms.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/state.h"
#include "fundor/fundor.h"
#include "mainwindow/commands.h"
#include "mainwindow/hooks.h"
#include "mainwindow/mdiMenu.h"
#include "mainwindow/state.h"
#include "session/rights.h"
#include "session/session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPointer>

namespace mwtest {

TestForm::TestForm(const QString& name, QStringList* log, const QString& tag, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), log_(log) {
    setObjectName(name);
    // The tag is stored as the dynamic property "tag"; an empty tag leaves the property unset.
    if (!tag.isEmpty()) setProperty("tag", tag);
}

void TestForm::note(const QString& member) {
    QString line = objectName() + QLatin1Char(':') + member;
    // Only dlgParRejUmo appends its NumRejestr, so tests can see which register the dialog held
    // when a broadcast reached it.
    if (objectName() == QLatin1String("dlgParRejUmo")) line += QStringLiteral(":%1").arg(NumRejestr);
    log_->append(line);
}

void TestForm::closeEvent(QCloseEvent* event) {
    log_->append(objectName() + QStringLiteral(":close"));
    // The close is accepted so the window really closes, after its entry is logged in order with
    // the other calls.
    event->accept();
}

BareForm::BareForm(const QString& name, QStringList* log, const QString& tag) : QWidget(nullptr, Qt::Window), log_(log) {
    setObjectName(name);
    if (!tag.isEmpty()) setProperty("tag", tag);
}

void BareForm::closeEvent(QCloseEvent* event) {
    log_->append(objectName() + QStringLiteral(":close"));
    event->accept();
}

void MainWindowTest::SetUp() {
    core::ResetState();
    session::ResetState();
    core::ResetShellState();
    mainwindow::ResetState();
    mainwindow::ResetHooks();
    mainwindow::ResetCommands();
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    user_ = std::make_shared<ui::ScriptedResponder>();
    previousUi_ = ui::install(user_);
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { errors_.append(tag); });
    core::RegPakietKeyCreate();
    core::RegPakietKeyOpen();
}

void MainWindowTest::TearDown() {
    // Top-level forms from form() and bare() are deleted first. MDI children are not listed here;
    // they sit in mdiArea and go with mdi_.
    for (QWidget* w : windows_) delete w;
    windows_.clear();
    mdi_.reset();
    core::BaseDisconnect();
    core::SetErrorObserver(nullptr);
    // Restores the responder saved in SetUp, so later tests do not inherit the scripted answers.
    ui::install(previousUi_);
    core::ResetState();
    session::ResetState();
    mainwindow::ResetHooks();
    mainwindow::ResetCommands();
}

void MainWindowTest::zaloguj(const QString& poziom, bool tylkoOdczyt) {
    testsupport::Zaloguj(QStringLiteral("T1"), poziom, tylkoOdczyt);
}

mdiMenu& MainWindowTest::mdi() {
    // The window is built on the first call and reused until TearDown resets mdi_.
    if (!mdi_) mdi_ = std::make_unique<mdiMenu>();
    return *mdi_;
}

TestForm* MainWindowTest::form(const QString& name, const QString& tag) {
    // Each form is a top-level window, registered with core and shown at once; the broadcast tests
    // expect windows in the order they are made here.
    auto* w = new TestForm(name, &log_, tag);
    windows_.append(w);
    core::FormRegister(w);
    w->show();
    return w;
}

BareForm* MainWindowTest::bare(const QString& name, const QString& tag) {
    auto* w = new BareForm(name, &log_, tag);
    windows_.append(w);
    core::FormRegister(w);
    w->show();
    return w;
}

TestForm* MainWindowTest::child(const QString& name) {
    // Qt::Widget flags let the form be embedded as an MDI subwindow. It is made active so row, sum
    // and save commands go to it.
    auto* w = new TestForm(name, &log_, QStringLiteral("kartoteka"), nullptr, Qt::Widget);
    QMdiSubWindow* sub = mdi().mdiArea->addSubWindow(w);
    core::FormRegister(w);
    sub->show();
    mdi().mdiArea->setActiveSubWindow(sub);
    return w;
}

void MainWindowTest::recordCommands(const QStringList& items) {
    for (const QString& item : items) {
        // item is captured by value, so each recorder logs its own name after the loop variable
        // moves on.
        const mainwindow::Command record = [this, item] { log_.append(QStringLiteral("run:") + item); };
        bool replaced = false;
        // The recorder goes into every menu table that already holds the item, so whichever table
        // the dispatch checks, the call is logged.
        for (const char* menu : {"mnuBaza", "mnuEdycja", "mnuKartoteka", "mnuSlownik", "mnuParametry", "mnuRaport",
                                 "mnuOkno", "mnuPomoc", "mnuRSlownik"}) {
            mainwindow::CommandTable& t = mainwindow::Commands(QString::fromLatin1(menu));
            if (t.contains(item)) {
                t[item] = record;
                replaced = true;
            }
        }
        // An item without a command yet: any table will do, the dispatch finds it by name.
        if (!replaced) mainwindow::Commands(QStringLiteral("mnuBaza"))[item] = record;
    }
}

QString MainWindowTest::database(const QString& name) {
    // Creates a fresh company database file named name.db in the test's dir_ and returns its path.
    const QString path = dir_.file(name + QStringLiteral(".db"));
    fundor::CreateCompanyDatabase(path);
    return path;
}

bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // Gives up after 1000 ms. Each pass processes pending events for up to 20 ms, so queued
        // focus and activation changes can arrive.
        if (t.elapsed() > 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace mwtest
