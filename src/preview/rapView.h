// "Podgląd wydruku": the preview of a report. It owns the report it shows, pages through it,
// zooms, and prints through the system's print dialog and the print action its opener gives it.
#pragma once

#include "preview/podglad.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <memory>

class QAction;
class QActionGroup;

namespace Ui {
class rapView;
}

namespace report {
class Pages;
}

class rapView : public QDialog {
    Q_OBJECT

public:
    explicit rapView(QWidget* parent = nullptr);
    ~rapView() override;

    // The window that gets the focus back when the preview closes (the print dialog).
    QPointer<QWidget> oknoParent;

    // The report shown, from now on the preview's own; page 1 at the zoom in force.
    void SetReport(std::unique_ptr<const report::Pages> pages);
    const report::Pages* Report() const { return raport_.get(); }
    // What "Drukuj..." runs after the print dialog; without one the button is off.
    void SetPrintAction(preview::PrintAction action);

    // The command of a tool bar button by its tag: "Print", "First", "Prev", "Next", "Last",
    // "Page", "Width"; any other text does nothing.
    void PodgladPolecenie(const QString& polecenie);
    // The button with `tag` in the tool bars (null for none).
    QAction* Przycisk(const QString& tag) const;

public slots:
    // Enter in the zoom box or a choice from its list: a percentage releases "Page" and "Width".
    void cmbZoom_Zmiana(const QString& text);
    // Enter in the page box: shows that page and selects the box's text.
    void txtStrona_Enter();
    // "Zamknij".
    void butZamknij_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Every close ends here: the close box, "Zamknij" and the owner's closing.
    void reject() override;

private:
    void DodajPrzycisk(QWidget* toolBar, const QString& tag, const QString& toolTip, bool toggle = false);
    void DrukujZPodgladu();
    void PokazStrone();

    std::unique_ptr<Ui::rapView> ui;
    std::unique_ptr<const report::Pages> raport_;
    preview::PrintAction drukuj_;
    QHash<QString, QAction*> przyciski_;
    QActionGroup* widok_;
};
