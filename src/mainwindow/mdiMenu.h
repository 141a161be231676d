// The main window: the frame of every list window, with the menus, the cool bar (toolbar, the
// database, register and month selectors, progress bar), the status bar and the refresh timer.
// One instance per run; other windows reach its controls directly.
#pragma once

#include "core/forms.h"
#include "lists/layouts.h"
#include "lists/services.h"
#include "mainwindow/frame.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <memory>

class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;
class QToolBar;

namespace controls {
class QorCombo;
}

namespace Ui {
class mdiMenu;
}

class mdiMenu : public QMainWindow,
                public mainwindow::Frame,
                public core::MdiFrame,
                public lists::MainWindowServices {
    Q_OBJECT

public:
    // Builds the window, shows it as the setting "Rozmiar MDI" asks and closes the splash window.
    explicit mdiMenu(QWidget* parent = nullptr);
    ~mdiMenu() override;

    static mdiMenu* Instance();

    // Controls other windows use directly.
    QSplitter* coolMenu = nullptr;
    QToolBar* toolMenu = nullptr;
    controls::QorCombo* cmbBaza = nullptr;
    controls::QorCombo* cmbUmRejestr = nullptr;
    controls::QorCombo* cmbOkres = nullptr;
    QProgressBar* probar = nullptr;
    QTimer* mdiTimer = nullptr;
    QMdiArea* mdiArea = nullptr;
    QMenu* mnuRSlownik = nullptr;  // the list pop-up menu
    QLabel* StatusPanel(int panel) const;

    Q_INVOKABLE void StartOkno();
    Q_INVOKABLE void mnuNarzKreRejestr_Click();
    Q_INVOKABLE void mnuParRejestr_Click();
    Q_INVOKABLE void mnuSloFormyPlat_Click();

    // mainwindow::Frame
    QObject* window() override { return this; }
    QAction* item(const QString& name) const override;
    QList<QAction*> toolButtons() const override { return tools_; }
    QString panelText(int panel) const override;
    void setPanelText(int panel, const QString& text) override;
    bool panelEnabled(int panel) const override;
    void setPanelEnabled(int panel, bool enabled) override;
    void fitPanel(int panel) override;
    QVariant bazaValue() const override;
    QString bazaText() const override;
    int bazaListIndex() const override;
    void setBazaValue(const QVariant& value, bool raiseChange = true) override;
    bool selectorEnabled(mainwindow::Selector s) const override;
    void setSelectorEnabled(mainwindow::Selector s, bool enabled) override;
    void bindSelectors(const std::shared_ptr<dao::Database>& db) override;
    QObject* activeForm() const override;
    QObject* activeChild() const override;
    void setUpdatesLocked(bool locked) override { setUpdatesEnabled(!locked); }
    void arrange(mainwindow::Arrangement how) override;
    QString caption() const override { return windowTitle(); }
    void closeWindow() override { close(); }
    void activate() override;

    // core::MdiFrame
    void SetStatusPanelText(const QString& text) override { setPanelText(1, text); }
    QTimer* RefreshTimer() override { return mdiTimer; }

    // lists::MainWindowServices
    void SetFilterPanel(bool enabled) override { setPanelEnabled(4, enabled); }
    lists::ProgressBarState Probar() const override;
    void SetProbar(const lists::ProgressBarState& state) override;
    void SetKarSumujChecked(bool checked) override;
    void SetSumujButton(bool enabled, bool pressed) override;
    lists::RowMenuItem RowMenuGet(const QString& name) const override;
    void RowMenuSet(const lists::RowMenuItem& item) override;
    QString RowMenuExec(const QPoint& globalPos) override;
    void RowMenuRun(const QString& name) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectMenus();
    void initialize();
    void load();
    controls::QorCombo* selector(mainwindow::Selector s) const;
    void okna();

    std::unique_ptr<Ui::mdiMenu> ui;
    std::array<QLabel*, 7> panels_{};
    QHash<QString, QAction*> items_;
    QList<QAction*> tools_;
    QList<QAction*> oknaAkcje_;  // the window list at the end of "Okno"
    std::unique_ptr<lists::CoolBands> bands_;
    bool rowMenuOpen_ = false;  // the pop-up menu only reports the item chosen
    QString rowMenuChosen_;
};
