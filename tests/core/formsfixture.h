// Stand-in windows for the form and shell tests: a main window with its status panel and refresh
// timer, and program windows that log the members called on them and may refuse to close.
#pragma once

#include "core/forms.h"
#include "platform/ui/scripted.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QMdiArea;

namespace formstest {

// A program window. `log` gets one line per member called: "<name>:<member>[:<argument>]".
class TestForm : public QWidget {
    Q_OBJECT

public:
    TestForm(const QString& name, QStringList* log, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Asks "Dane zostały zmienione. Zapisać zmiany?" when closed and stays open on Cancel.
    bool askOnClose = false;

    Q_INVOKABLE void KarRefresh(bool useFilter);
    Q_INVOKABLE void GridRefresh();
    Q_INVOKABLE void UstawProgram(const QString& program, const QString& title);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QStringList* log_;
};

// A window that has none of the members.
class BareForm : public QWidget {
    Q_OBJECT

public:
    explicit BareForm(const QString& name, QWidget* parent = nullptr);
};

// A list window whose members fail.
class FailingForm : public QWidget {
    Q_OBJECT

public:
    explicit FailingForm(const QString& name);
    Q_INVOKABLE void KarRefresh(bool useFilter);
    Q_INVOKABLE void GridRefresh();
};

// The main window as the shared operations see it.
class MdiStandIn : public QMainWindow, public core::MdiFrame {
    Q_OBJECT

public:
    MdiStandIn();
    void SetStatusPanelText(const QString& text) override { status = text; }
    QTimer* RefreshTimer() override { return timer; }

    QString status = QStringLiteral("(nie ustawiono)");
    QTimer* timer;
    QMdiArea* area;
};

// Runs pending events until `done` holds or a second has passed.
bool waitFor(const std::function<bool()>& done);
// Makes `w` the active window (shown first).
bool activate(QWidget* w);

// A clean core state, a scripted responder and the windows a test made, all removed afterwards.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    template <typename W, typename... Args>
    W* make(Args&&... args) {
        auto w = std::make_unique<W>(std::forward<Args>(args)...);
        W* raw = w.get();
        owned_.push_back(std::move(w));
        return raw;
    }
    TestForm* form(const QString& name, bool registerIt = true);
    QStringList loadedNames() const;

    std::shared_ptr<ui::ScriptedResponder> responder_;
    QStringList log_;
    QStringList reported_;

private:
    std::vector<std::unique_ptr<QWidget>> owned_;
};

}  // namespace formstest
