// Tells a list window when it becomes, or stops being, the active window: inside the main window's
// area by the state of the sub-window around it, shown on its own by its own activation. The window
// keeps the answer and acts on each change (menus, the filter's status line).
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QMdiSubWindow;
class QWidget;

namespace lists {

class SledzenieAktywacji : public QObject {
public:
    // Watches `okno` (the tracker is its child) and calls `zmiana` with true or false on each change.
    SledzenieAktywacji(QWidget* okno, std::function<void(bool)> zmiana);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* okno_;
    std::function<void(bool)> zmiana_;
    QPointer<QMdiSubWindow> ramka_;
};

}  // namespace lists
