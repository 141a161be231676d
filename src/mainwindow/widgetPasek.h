// The parts of the main window's frame: the cool bar (toolbar, the three selectors in their
// bands, progress bar), the status bar panels and the arranging of the child windows.
#pragma once

#include "lists/layouts.h"
#include "mainwindow/frame.h"

#include <QLabel>
#include <QList>

#include <array>
#include <memory>

class QAction;
class QMdiArea;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QToolBar;

namespace controls {
class QorCombo;
}

namespace mainwindow {

// Sizes were designed in twips; 15 twips make a pixel on a 96 dpi screen.
inline int Tw(int twips) { return qRound(twips / 15.0); }

struct Pasek {
    QToolBar* toolMenu = nullptr;
    QList<QAction*> tools;  // from the first button to the last, separators included
    controls::QorCombo* cmbBaza = nullptr;
    controls::QorCombo* cmbUmRejestr = nullptr;
    controls::QorCombo* cmbOkres = nullptr;
    QProgressBar* probar = nullptr;
    std::unique_ptr<lists::CoolBands> bands;  // the bands as the saved layouts see them
};

// Fills the cool bar with its five bands; a toolbar click runs the button's command.
Pasek BudujPasek(QSplitter* coolMenu);
// The width that keeps the buttons before "Zleceniobiorcy" in view.
int SzerokoscNarzedzi(QToolBar* toolMenu, const QList<QAction*>& tools);

// The seven status panels, numbered from 1 in the array's order. A double click runs the panel's
// command; a panel that is off shows its text dimmed.
std::array<QLabel*, 7> BudujStatus(QStatusBar* bar);
bool PanelOn(const QLabel* panel);
void SetPanelOn(QLabel* panel, bool on);

void Rozmiesc(QMdiArea* area, Arrangement how);

}  // namespace mainwindow
