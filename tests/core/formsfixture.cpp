#include "formsfixture.h"

#include "core/errorshow.h"
#include "core/shell.h"
#include "core/state.h"
#include "core/widgetForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPointer>

#include <stdexcept>

namespace formstest {

TestForm::TestForm(const QString& name, QStringList* log, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), log_(log) {
    setObjectName(name);
}

void TestForm::KarRefresh(bool useFilter) {
    // Writes the flag as "1" or "0", so a broadcast with {true} logs "karUMRCH:KarRefresh:1".
    if (log_) log_->append(objectName() + QStringLiteral(":KarRefresh:") + (useFilter ? QStringLiteral("1") : QStringLiteral("0")));
}

void TestForm::GridRefresh() {
    if (log_) log_->append(objectName() + QStringLiteral(":GridRefresh"));
}

void TestForm::UstawProgram(const QString& program, const QString& title) {
    if (log_) log_->append(objectName() + QStringLiteral(":UstawProgram:") + program + QLatin1Char('|') + title);
}

// The question goes through ui::MsgBox, which the scripted responder answers from its queue. Only
// Cancel keeps the window open; Yes and No both accept the close, so the tests use No to let a
// window go without saving.
void TestForm::closeEvent(QCloseEvent* event) {
    if (askOnClose &&
        ui::MsgBox(QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"), ui::Buttons::YesNoCancel,
                   ui::Icon::Question) == ui::Answer::Cancel) {
        event->ignore();
        return;
    }
    event->accept();
}

BareForm::BareForm(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

FailingForm::FailingForm(const QString& name) { setObjectName(name); }
void FailingForm::KarRefresh(bool) { throw std::runtime_error("odczyt listy"); }
void FailingForm::GridRefresh() { throw std::runtime_error("siatka"); }

MdiStandIn::MdiStandIn() {
    setObjectName(QStringLiteral("mdiMenu"));
    // The tag is set before FormRegister, so the window carries it from the moment it is loaded.
    // Tests then find it under the name "mdiMenu" at the head of every load list.
    setProperty("tag", core::kMdiTag);
    area = new QMdiArea(this);
    setCentralWidget(area);
    timer = new QTimer(this);
    core::FormRegister(this);
}

// Polls the condition and processes events in 20 ms slices. It gives up with false after about one
// second, so a window that never activates fails its test instead of hanging.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool activate(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
    // Compares against the top-level window, so activating a child widget still counts once its
    // window becomes active.
    return waitFor([w] { return QApplication::activeWindow() == w->window(); });
}

// The state is reset before the registry is installed, so no earlier test's windows or flags leak
// in. The observer turns each reported error into "tag:number".
void FormsTest::SetUp() {
    core::ResetState();
    core::ResetShellState();
    core::FormRegistryInstall();
    responder_ = std::make_shared<ui::ScriptedResponder>();
    ui::install(responder_);
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo& e) {
        reported_.append(tag + QLatin1Char(':') + QString::number(e.number));
    });
}

void FormsTest::TearDown() {
    // Owned objects go first. Flushing deferred deletes then destroys windows that the code under
    // test closed with delete-on-close.
    owned_.clear();
    // Windows a test had the program create (dictionaries, raised windows) go too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The load list is copied into QPointers first, because each delete changes that list. A
    // window destroyed with an earlier parent is then null and is not deleted a second time.
    QList<QPointer<QObject>> left;
    for (QObject* w : core::FormsLoaded()) left.append(w);
    for (const QPointer<QObject>& w : left) delete w.data();
    core::SetErrorObserver({});
    ui::install(nullptr);
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    core::ResetShellState();
    core::ResetState();
}

// The window is owned through make, so TearDown frees it. Pass false to leave it unregistered
// until it is shown.
TestForm* FormsTest::form(const QString& name, bool registerIt) {
    TestForm* f = make<TestForm>(name, &log_);
    if (registerIt) core::FormRegister(f);
    return f;
}

// Keeps the registry's load order and repeats a name once for each window loaded under it.
QStringList FormsTest::loadedNames() const {
    QStringList names;
    for (QObject* w : core::FormsLoaded()) names << core::FormName(w);
    return names;
}

}  // namespace formstest
