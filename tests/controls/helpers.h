// Small helpers of the control tests: user typing through real key events, a tiny database.
#pragma once

#include "platform/dao/dao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <memory>

namespace testcontrols {

inline void pressKey(QWidget* w, int key, const QString& text = QString(),
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types `text` as the user would (each character a key press) and ends with Enter.
inline void typeAndEnter(QWidget* w, const QString& text) {
    for (const QChar c : text) pressKey(w, 0, QString(c));
    pressKey(w, Qt::Key_Return);
}

// Selects everything in a line edit as Ctrl+A does, so typing replaces it.
inline void selectAll(QWidget* w) { pressKey(w, Qt::Key_A, QString(), Qt::ControlModifier); }

// A fresh database file in `dir` with the given statements run.
inline std::shared_ptr<dao::Database> makeDatabase(const QString& path, const QStringList& statements) {
    auto db = dao::DBEngine::CreateDatabase(path);
    for (const QString& sql : statements) db->Execute(sql);
    return db;
}

}  // namespace testcontrols
