// Keys seen by a window before its controls (the window's key preview).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace contractors {

class KeyPreview : public QObject {
public:
    // `handler` gets every key pressed in `window` or its controls first; true consumes the key.
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<bool(QKeyEvent*)> handler_;
    // The key last looked at, so that it is not looked at again as it travels up to the parents.
    const QEvent* seen_ = nullptr;
    QPointer<QWidget> seenAt_;
    int seenKey_ = 0;
    ulong seenTime_ = 0;
};

}  // namespace contractors
