// Long row operations run without handing the user the program: while one runs, user input is held
// off, the screen is repainted now and then (so the progress bar moves) and the Esc key is noted.
#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace lists {

class EscapeWatch : public QObject {
public:
    EscapeWatch();
    ~EscapeWatch() override;
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Lets pending events run (at most every state().eventIntervalMs) and tells whether Esc was
    // pressed since the last call.
    bool Pressed();
    // While a question is on screen the user's input goes to it.
    void Pause();
    void Resume();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer since_;
    bool escape_ = false;
    bool active_ = false;
};

}  // namespace lists
