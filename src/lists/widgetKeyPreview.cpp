#include "contractors/widgetKeyPreview.h"

#include <QApplication>
#include <QKeyEvent>

namespace contractors {

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !window_) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event == seen_ && seenAt_ && w->isAncestorOf(seenAt_) && key->key() == seenKey_ && key->timestamp() == seenTime_)
        return false;
    seen_ = event;
    seenAt_ = w;
    seenKey_ = key->key();
    seenTime_ = key->timestamp();
    return handler_(key);
}

}  // namespace contractors
