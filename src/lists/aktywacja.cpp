#include "lists/aktywacja.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace lists {

SledzenieAktywacji::SledzenieAktywacji(QWidget* okno, std::function<void(bool)> zmiana)
    : QObject(okno), okno_(okno), zmiana_(std::move(zmiana)) {
    okno_->installEventFilter(this);
}

bool SledzenieAktywacji::eventFilter(QObject* watched, QEvent* event) {
    if (watched != okno_) return false;
    if (event->type() == QEvent::Show) {
        auto* sub = qobject_cast<QMdiSubWindow*>(okno_->parentWidget());
        if (sub && sub != ramka_) {
            ramka_ = sub;
            connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (!((before ^ now) & Qt::WindowActive)) return;
                // Focus gone to another program (the database creator, say): the list is still the
                // one the main window's commands act on when the user comes back.
                const bool aktywne = now & Qt::WindowActive;
                if (!aktywne && (!QApplication::activeWindow() || QGuiApplication::applicationState() != Qt::ApplicationActive))
                    return;
                zmiana_(aktywne);
            });
            if (sub->isActiveWindow() && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub) zmiana_(true);
        }
    } else if (event->type() == QEvent::ActivationChange && okno_->isWindow()) {
        // Shown on its own (not inside the main window): its own activation counts.
        zmiana_(okno_->isActiveWindow());
    }
    return false;
}

}  // namespace lists
