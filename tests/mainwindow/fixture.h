// The main window under test: a private registry, a scripted user, fresh module state, and
// windows that log which members were called on them.
#pragma once

#include "core/errorshow.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class mdiMenu;

namespace mwtest {

// A program window. `log` gets "<name>:<member>[:<argument>]" for every member called on it, and
// "<name>:close" when it closes; dlgParRejUmo also logs the NumRejestr it had when called.
class TestForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int NumRejestr MEMBER NumRejestr)

public:
    TestForm(const QString& name, QStringList* log, const QString& tag = QString(),
             QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    int NumRejestr = 0;

    Q_INVOKABLE void BaseChange() { note(QStringLiteral("BaseChange")); }
    Q_INVOKABLE void RejestrChange() { note(QStringLiteral("RejestrChange")); }
    Q_INVOKABLE void MonthChange() { note(QStringLiteral("MonthChange")); }
    Q_INVOKABLE void GridRefresh() { note(QStringLiteral("GridRefresh")); }
    Q_INVOKABLE void KarSumuj(bool on) { note(QStringLiteral("KarSumuj:%1").arg(on)); }
    Q_INVOKABLE void KarSaveParam(const QString& opcja) { note(QStringLiteral("KarSaveParam:") + opcja); }
    Q_INVOKABLE void cmdNowy_Click() { note(QStringLiteral("cmdNowy_Click")); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void note(const QString& member);
    QStringList* log_;
};

// A window without any of the members.
class BareForm : public QWidget {
    Q_OBJECT

public:
    BareForm(const QString& name, QStringList* log, const QString& tag = QString());

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList* log_;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window, built at first use (after the test has prepared settings and hooks).
    mdiMenu& mdi();
    // A window registered as loaded, shown on its own.
    TestForm* form(const QString& name, const QString& tag = QString());
    BareForm* bare(const QString& name, const QString& tag = QString());
    // A list window inside the main window, made the current child.
    TestForm* child(const QString& name);
    // Records every command run, instead of what the item would do.
    void recordCommands(const QStringList& items);
    // A new company database file.
    QString database(const QString& name);
    // A user of the level logged in, working in a database entry marked read-only or not.
    void zaloguj(const QString& poziom, bool tylkoOdczyt = false);

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> user_;
    QStringList log_;
    QStringList errors_;  // tags of the errors reported

private:
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::Responder> previousUi_;
    std::unique_ptr<mdiMenu> mdi_;
    QList<QWidget*> windows_;
};

bool waitFor(const std::function<bool()>& done);

}  // namespace mwtest
