/*
 * Installs one application-wide filter that, as each widget is polished, hooks each line edit,
 * text edit or plain text edit once (marked by a property) so that NUL characters are stripped
 * after each change. A paste key on a writable line edit whose clipboard holds a NUL inserts the
 * stripped text itself and swallows the key.
 */
#include "platform/controls/textinput.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace controls {

namespace {

const char* const kPilnowany = "zelmorTextInput";
const QChar kNul(u'\0');

void czyscLinie(QLineEdit* e, const QString& text) {
    if (!text.contains(kNul)) return;
    const int kursor = e->cursorPosition();
    // The cursor moves back by the NULs removed before it: in a\0b with the cursor at 3, one NUL
    // lies before it and the cursor ends at 2.
    const int przed = int(text.left(kursor).count(kNul));
    e->setText(BezNul(text));
    e->setCursorPosition(kursor - przed);
}

// Removes the NULs from the document; the edit's own cursor keeps its place around them.
void czyscDokument(QTextDocument* d) {
    for (QTextCursor c = d->find(QString(kNul)); !c.isNull(); c = d->find(QString(kNul), c)) c.removeSelectedText();
}

void pilnuj(QWidget* w) {
    // The property keeps a widget that is polished again from being connected twice.
    if (w->property(kPilnowany).toBool()) return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) { czyscLinie(e, text); });
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        QObject::connect(t, &QTextEdit::textChanged, t, [t] { czyscDokument(t->document()); });
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(p, &QPlainTextEdit::textChanged, p, [p] { czyscDokument(p->document()); });
    } else {
        return;
    }
    w->setProperty(kPilnowany, true);
}

class Filtr : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) pilnuj(static_cast<QWidget*>(watched));
        // A box that checks what is typed refuses a whole paste holding a NUL before any edit is
        // seen: the paste key puts in the text without it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            auto* e = qobject_cast<QLineEdit*>(watched);
            // Only a writable line edit looks at the clipboard; anything else gets an empty text,
            // which holds no NUL.
            const QString schowek = e && !e->isReadOnly() ? QGuiApplication::clipboard()->text() : QString();
            if (schowek.contains(kNul)) {
                e->insert(BezNul(schowek));
                return true;
            }
        }
        return false;
    }
};

}  // namespace

QString BezNul(QString text) {
    text.remove(kNul);
    return text;
}

void InstallTextInputFilter(QCoreApplication* app) {
    if (!app || app->property(kPilnowany).toBool()) return;
    app->setProperty(kPilnowany, true);
    app->installEventFilter(new Filtr(app));
}

}  // namespace controls
