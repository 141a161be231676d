// The database list, check, login and rights under test: a private registry, a scripted user, a
// stand-in main window with the named menu items, toolbar buttons, selectors and status panels, a
// scripted host for the password prompt and the login dialog, and fresh module state.
#pragma once

#include "core/forms.h"
#include "databases/host.h"
#include "mainwindow/frame.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace controls {
class QorCombo;
}

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace dbtest {

// Every menu item the rights procedures touch.
extern const QStringList kMenuItems;
// The toolbar's tool tips, in order.
extern const QStringList kToolTips;

// The main window as the procedures see it.
class TestFrame : public QMainWindow, public mainwindow::Frame, public core::MdiFrame {
    Q_OBJECT

public:
    TestFrame();
    ~TestFrame() override;

    controls::QorCombo* cmbBaza;
    controls::QorCombo* cmbUmRejestr;
    controls::QorCombo* cmbOkres;
    QTimer* mdiTimer;
    QStringList panels = QStringList(5);
    int startOkno = 0;

    bool enabled(const QString& item) const;
    bool checked(const QString& item) const;
    QAction* tool(const QString& toolTip) const;

    QObject* window() override { return this; }
    QAction* item(const QString& name) const override { return items_.value(name); }
    QList<QAction*> toolButtons() const override { return tools_; }
    QString panelText(int panel) const override { return panels.value(panel - 1); }
    void setPanelText(int panel, const QString& text) override { panels[panel - 1] = text; }
    bool panelEnabled(int) const override { return true; }
    void setPanelEnabled(int, bool) override {}
    void fitPanel(int) override {}
    QVariant bazaValue() const override;
    QString bazaText() const override;
    int bazaListIndex() const override;
    void setBazaValue(const QVariant& value, bool raiseChange = true) override;
    bool selectorEnabled(mainwindow::Selector s) const override;
    void setSelectorEnabled(mainwindow::Selector s, bool enabled) override;
    void bindSelectors(const std::shared_ptr<dao::Database>& db) override;
    QObject* activeForm() const override { return nullptr; }
    QObject* activeChild() const override { return nullptr; }
    void setUpdatesLocked(bool) override {}
    void arrange(mainwindow::Arrangement) override {}
    QString caption() const override { return windowTitle(); }
    void closeWindow() override { close(); }

    void SetStatusPanelText(const QString& text) override { setPanelText(1, text); }
    QTimer* RefreshTimer() override { return mdiTimer; }

private:
    controls::QorCombo* selector(mainwindow::Selector s) const;
    QHash<QString, QAction*> items_;
    QList<QAction*> tools_;
};

// The password prompt and the login dialog answered from queues; the selector is the frame's.
class ScriptedHost : public databases::Host {
public:
    QPointer<TestFrame> frame;
    QQueue<std::optional<QString>> passwords;  // nullopt: cancelled
    QStringList prompted;                      // names the prompt showed
    struct Login {
        bool ok;
        QString id;
    };
    QQueue<Login> logins;
    QStringList loginsShown;  // the user preselected in each login dialog
    QStringList maintenance;  // "defrag:<path>", "archiw:<path>"
    int rejestrOdswiez = 0;
    bool rejestrPrawdziwy = false;  // the refill of the real register selector runs too
    std::function<void(const QString& path)> onDefrag;

    databases::BazySelektor* Selektor() override;
    std::optional<QString> PromptDatabasePassword(const QString& name) override;
    bool LoginDialog(const std::shared_ptr<dao::Database>& database, QString& id) override;
    void RejestrOdswiez() override;
    void BaseDefrag(const QString& path, const QString& password, bool forced) override;
    void BaseArchiw(const QString& path, const QString& password, bool forced) override;

private:
    std::unique_ptr<databases::BazySelektor> selektor_;
    QPointer<controls::QorCombo> combo_;
};

// Acts on the program's own dialogs as they come up modally, in order: each step waits for the
// dialog of its name to be the active modal window and then runs.
class ModalScript : public QObject {
    Q_OBJECT

public:
    ModalScript();
    void then(const QString& dialog, std::function<void(QDialog*)> action);
    int pending() const { return int(steps_.size()); }

private:
    void poll();
    struct Step {
        QString dialog;
        std::function<void(QDialog*)> action;
    };
    QQueue<Step> steps_;
    QTimer timer_;
    bool running_ = false;
};

// A dialog no step of `script` expects is noted (by its name) and closed once it has stood a while,
// so that a wrong turn fails a test instead of holding it; one a step has just answered may still
// be finishing its work on a loaded machine.
class Straz : public QObject {
    Q_OBJECT

public:
    explicit Straz(const ModalScript& script);
    QStringList nieoczekiwane;

private:
    QTimer timer_;
    QPointer<QDialog> widziany_;
    QElapsedTimer odKiedy_;
};

// Types into a line edit of a dialog and clicks one of its buttons.
void Type(QDialog* d, const char* lineEdit, const QString& text);
void Click(QDialog* d, const char* button);

class DatabasesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new company database made by the creator (with a password when one is given).
    QString database(const QString& name, const QString& password = QString());
    // A company "firma" made, listed and chosen in the selector and opened, the administrator
    // logged in; returns its path.
    QString otworzFirme();
    // Opens a database of the test (its own workspace).
    std::shared_ptr<dao::Database> open(const QString& path, const QString& password = QString());
    // Runs a statement on a database file.
    void exec(const QString& path, const QString& sql, const dao::Params& params = {},
              const QString& password = QString());
    // The first column of the first row, or the empty text.
    QString one(const QString& path, const QString& sql, const dao::Params& params = {},
                const QString& password = QString());
    // Adds a user with rights in this program (level empty: no rights row).
    void user(const QString& path, const QString& id, const QString& level, bool admin = false,
              bool active = true, const QString& stored = QString());
    // Registers a database for the start-up list.
    void registerDatabase(const QString& name, const QString& path, bool active = true);
    // The texts of the messages shown so far.
    QStringList messageTexts() const;

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ScriptedHost> host_;
    TestFrame* frame_ = nullptr;
    QStringList reported_;  // "tag:number" of every error report
};

}  // namespace dbtest
