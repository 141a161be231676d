#include "platform/controls/controls.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace controls {

namespace {

const char* const kChangedProperty = "DataChanged";
const char* const kTrackedProperty = "zelmorTracked";

bool isInside(const QWidget* w, const QWidget* ancestor) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == ancestor) return true;
    return false;
}

// True when `w` belongs to another control (our own, a combo's edit line, a spin box's line, an
// item view's editor): that control keeps the flag, not its parts.
bool isPartOfControl(const QWidget* w, const QWidget* form) {
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (qobject_cast<const QorControl*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    }
    return false;
}

// An editable box's list opens at the entry the box shows, not at its first one: a text set by
// the program leaves the box without a current entry.
class OpenAtText : public QObject {
public:
    explicit OpenAtText(QComboBox* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == combo_->view()) {
            const int row = combo_->findText(combo_->currentText());
            if (row >= 0 && row != combo_->view()->currentIndex().row()) {
                const QModelIndex entry = combo_->model()->index(row, combo_->modelColumn(), combo_->rootModelIndex());
                combo_->view()->setCurrentIndex(entry);
                combo_->view()->scrollTo(entry);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* combo_;
};

void hook(QWidget* w) {
    if (w->property(kTrackedProperty).toBool()) return;
    w->setProperty(kTrackedProperty, true);
    w->setProperty(kChangedProperty, false);
    auto mark = [w] { w->setProperty(kChangedProperty, true); };
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QObject::connect(e, &QLineEdit::textChanged, w, mark);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) {
            // The typed text is the value: taking up the entry the box already shows (Enter on the
            // list opened at it) changes the position, not the value.
            QObject::connect(c, &QComboBox::editTextChanged, w, mark);
            c->view()->installEventFilter(new OpenAtText(c));
        } else {
            QObject::connect(c, &QComboBox::currentIndexChanged, w, mark);
        }
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        QObject::connect(b, &QCheckBox::stateChanged, w, mark);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        QObject::connect(t, &QTextEdit::textChanged, w, mark);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        QObject::connect(p, &QPlainTextEdit::textChanged, w, mark);
    }
    // Picture labels have no change signal: SetPicture raises their flag.
}

}  // namespace

QorControl::QorControl(QWidget* parent) : QWidget(parent) {}

void QorControl::adopt(QWidget* inner) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(inner);
    setFocusProxy(inner);
    setFocusPolicy(inner->focusPolicy());
    watchFocus(inner);
}

void QorControl::watchFocus(QWidget* w) { w->installEventFilter(this); }

bool QorControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        if (fe->reason() != Qt::PopupFocusReason) {
            QWidget* now = QApplication::focusWidget();
            if (!now || !isInside(now, this)) emit LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QorControl::setTabStop(bool on) {
    const Qt::FocusPolicy policy = on ? Qt::StrongFocus : Qt::ClickFocus;
    setFocusPolicy(policy);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(policy);
}

bool SameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return !a.isValid() && !b.isValid();
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
            return true;
        default:
            return false;
        }
    };
    // A number against a number, or against a text that reads as one.
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double da = a.toString().trimmed().isEmpty() ? 0 : a.toDouble(&okA);
        const double db = b.toString().trimmed().isEmpty() ? 0 : b.toDouble(&okB);
        if (okA && okB) return da == db;
    }
    return a.toString() == b.toString();
}

void TrackChanges(QWidget* form) {
    if (!form) return;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QorControl*>(w) || isPartOfControl(w, form)) continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            hook(w);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label counts as a picture once it holds one (or SetPicture made it one).
            if (!l->pixmap().isNull() && !l->property(kChangedProperty).isValid())
                l->setProperty(kChangedProperty, false);
        }
    }
}

bool HasChangedFlag(const QWidget* w) {
    return w && (qobject_cast<const QorControl*>(w) || w->property(kChangedProperty).isValid());
}

bool DataChanged(const QWidget* w) { return w && w->property(kChangedProperty).toBool(); }

void SetDataChanged(QWidget* w, bool changed) {
    if (HasChangedFlag(w)) w->setProperty(kChangedProperty, changed);
}

void SetPicture(QLabel* label, const QPixmap& picture) {
    if (!label) return;
    label->setPixmap(picture);
    label->setProperty(kChangedProperty, true);
}

void SetTabStop(QWidget* w, bool on) {
    if (!w) return;
    if (auto* q = qobject_cast<QorControl*>(w)) {
        q->setTabStop(on);
        return;
    }
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace controls
