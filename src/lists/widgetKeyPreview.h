// Keys seen by a window before its controls (the window's key preview), and the keys every list
// window and picker shares.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QKeyEvent;

namespace lists {

class KeyPreview : public QObject {
public:
    // `handler` gets every key pressed in `window` or its controls first (also when the window
    // stands inside the main window); true consumes the key.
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

// The keys of a list window's filter bar: Enter (not on a button, which takes it itself) presses
// "Wybierz", which applies the quick filters; Esc presses "Z&amknij". True when the key was used.
bool KlawiszListy(int key, Qt::KeyboardModifiers modifiers, QAbstractButton* wybierz, QAbstractButton* zamknij);

}  // namespace lists
