/*
 * Keeps the registry of loaded windows up to date through one application-wide event filter, and
 * provides the operations the program runs on those windows and their controls. FormWatch
 * registers a program window on its first Show, refits its font when it is no longer current, and
 * unregisters it once a Close it delivered itself was accepted. Most operations walk a snapshot of
 * the loaded windows and, inside each, controlsOf, which skips nested windows and the inner parts
 * of compound controls. A dynamic property marks windows hidden out of the way until their next
 * Show. Dictionary windows come from registered factories and are shown modally, then deleted.
 */
#include "core/widgetForms.h"

#include "core/errorshow.h"
#include "core/state.h"
#include "core/widgetCzcionka.h"
#include "platform/controls/controls.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorparam.h"
#include "platform/controls/qortextbox.h"
#include "platform/ui/ui.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

namespace core {
namespace {

// Marks a window put out of the way until it is shown again.
const char* const kOdsuniete = "odsuniete";

// The mark outlives the hide: FormWatch clears it on the window's next Show, and until then
// FormsOdsuniete lists the window.
void odsun(QWidget* w) {
    w->hide();
    w->setProperty(kOdsuniete, true);
}

// Watches every widget of the application: a program window shown is loaded; a loaded window
// whose close was accepted is no longer loaded. A window the program only hides (a picker after
// its hand-over, a record form after its save) stays loaded and keeps hearing the broadcasts.
class FormWatch : public QObject {
protected:
    // Sees every event of every object in the application and never swallows one, except a Close
    // it has already delivered itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        const QEvent::Type type = event->type();
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::Show) {
            // Setting an invalid QVariant removes the dynamic property, so a window shown again is
            // no longer listed as put aside.
            if (w->isWindow() && w->property(kOdsuniete).isValid()) w->setProperty(kOdsuniete, QVariant());
            if (isProgramWindow(w)) {
                // Registration happens only on the first Show; later Shows of a loaded window
                // leave the registry as it is.
                if (!FormLoaded(w)) FormRegister(w);
                if (FormCzcionkaNieaktualna(w)) FormCzcionka(w);
            }
        } else if (type == QEvent::FontChange && w->isWindow() && FormCzcionkaDopasowana(w) &&
                   FormCzcionkaNieaktualna(w)) {
            FormCzcionka(w);
        } else if (type == QEvent::Close && FormLoaded(w) && !delivering_.contains(w)) {
            // Whether the window accepts its close is known only after its own handling, so the
            // event is delivered here and the answer read from it.
            QPointer<QWidget> guard(w);
            // sendEvent passes through the application filters again, including this one; the
            // window is in delivering_ meanwhile, so that nested pass falls through to the window
            // instead of recursing.
            delivering_.insert(w);
            QCoreApplication::sendEvent(w, event);
            delivering_.remove(w);
            // The window may be destroyed while it handles its own close, so the guard is checked
            // before the event is read.
            if (guard && event->isAccepted()) FormUnregister(w);
            // The event has already reached the window, so the original delivery is stopped.
            return true;
        }
        return false;
    }

private:
    // Windows whose Close is being re-delivered; the pointers serve only as keys and are never
    // dereferenced.
    QSet<const QObject*> delivering_;

    // The program's own top-level windows: Qt's classes (its standard dialogs, the frames of list
    // windows) and pop-ups are not windows of the program.
    static bool isProgramWindow(const QWidget* w) {
        if (!w->isWindow()) return false;
        switch (w->windowType()) {
        case Qt::Window: case Qt::Dialog: case Qt::Sheet: case Qt::Drawer: case Qt::Tool: case Qt::SplashScreen:
            break;
        default:
            return false;
        }
        // Any class whose name begins with 'Q' is treated as Qt's own and never registered.
        return !QByteArray(w->metaObject()->className()).startsWith('Q');
    }
};

bool isMdi(const QObject* form) { return FormTag(form) == kMdiTag; }

// QPointers, so that a window closed or deleted by one step of a caller's loop reads as null in
// later steps; every caller checks for that.
QList<QPointer<QWidget>> loadedWidgets() {
    QList<QPointer<QWidget>> out;
    for (QObject* o : FormsLoaded())
        if (auto* w = qobject_cast<QWidget*>(o)) out.append(w);
    return out;
}

// The controls of a window: not those of a window inside it, nor the parts of a compound control.
QList<QWidget*> controlsOf(QWidget* form) {
    QList<QWidget*> out;
    if (!form) return out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isWindow() || FormLoaded(w)) continue;
        bool part = false;
        for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
            if (p->isWindow() || FormLoaded(p) || qobject_cast<const controls::QorControl*>(p) ||
                qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTextEdit*>(p) ||
                qobject_cast<const QPlainTextEdit*>(p)) {
                part = true;
                break;
            }
        }
        if (!part) out.append(w);
    }
    return out;
}

// The kinds that keep a changed flag the forms look at.
bool keepsChangedFlag(const QWidget* w) {
    // Of the library's controls, only these five kinds count; the others never do, whatever flag
    // they carry.
    if (qobject_cast<const controls::QorControl*>(w)) {
        return qobject_cast<const controls::QorNumber*>(w) || qobject_cast<const controls::QorDate*>(w) ||
               qobject_cast<const controls::QorCombo*>(w) || qobject_cast<const controls::QorList*>(w) ||
               qobject_cast<const controls::QorClick*>(w);
    }
    if (qobject_cast<const QListWidget*>(w)) return false;
    return controls::HasChangedFlag(w);  // Qt's fields hooked by controls::TrackChanges
}

// A function-local static, so a factory can be registered from any static initialiser without
// depending on initialisation order.
QHash<QString, FormFactory>& factories() {
    static QHash<QString, FormFactory> f;
    return f;
}

// Runs until a window that is not a dialog has been closed, hidden or destroyed.
void waitUntilClosed(QWidget* w) {
    QEventLoop loop;
    struct Watch : QObject {
        QEventLoop* loop;
        explicit Watch(QEventLoop* l) : loop(l) {}
        bool eventFilter(QObject* watched, QEvent* e) override {
            // isHidden() is true only for an explicit hide or close; minimising also sends Hide
            // but leaves isHidden() false, so it does not end the wait.
            if (e->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isHidden()) loop->quit();
            return false;
        }
    } watch(&loop);
    w->installEventFilter(&watch);
    // Destruction ends the loop as well, so a window deleted while it is shown does not leave the
    // caller waiting.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (w->isVisible()) loop.exec();
    if (QPointer<QWidget>(w)) w->removeEventFilter(&watch);
}

}  // namespace

// Nothing is installed before a QApplication exists; once installed, the static pointer makes
// every later call return at once.
void FormRegistryInstall() {
    static FormWatch* watch = nullptr;
    if (watch || !qApp) return;
    watch = new FormWatch;
    qApp->installEventFilter(watch);
}

// Programs and tests that use these operations watch their windows from the start.
Q_COREAPP_STARTUP_FUNCTION(FormRegistryInstall)

bool FormFind(const QString& name, QWidget*& form) {
    // Returns the first match in load order; `form` is left untouched when no window has the name.
    for (const QPointer<QWidget>& w : loadedWidgets()) {
        if (w && FormName(w) == name) {
            form = w;
            return true;
        }
    }
    return false;
}

void FormDlgMinimize() {
    QWidget* znajdz = nullptr;
    // The find dialog is closed before the loop, so the loop never sees it.
    if (FormFind(QStringLiteral("dlgZnajdz"), znajdz)) FormClose(znajdz);
    for (const QPointer<QWidget>& w : loadedWidgets()) {
        // Skips the main window and anything embedded in another window.
        if (!w || !FormLoaded(w) || isMdi(w) || !w->isWindow()) continue;
        if (FormName(w).startsWith(QLatin1String("dlgPar"))) {
            FormClose(w);
        } else if (!(w->windowFlags() & Qt::FramelessWindowHint)) {
            if (w->parentWidget()) odsun(w);
            // The state alone: a loaded window that is not shown stays unshown.
            else w->setWindowState((w->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
        }
    }
}

void FormMinimize(QWidget* form) {
    if (!form) return;
    if (form->isWindow() && form->parentWidget()) odsun(form);
    else form->showMinimized();
}

// A marked window shown again loses its mark, but isHidden is still checked so a marked window
// that is visible is never listed.
QList<QWidget*> FormsOdsuniete() {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : loadedWidgets())
        if (w && w->isHidden() && w->property(kOdsuniete).toBool()) out.append(w);
    return out;
}

// The name decides: `form` is used only when no loaded window has that name. When neither exists,
// the function returns before FormDlgMinimize.
void FormShowMdi(QWidget* form, const QString& name) {
    WaitCursor wait;
    QWidget* loaded = nullptr;
    if (!FormFind(name, loaded)) {
        if (!form) return;
        auto* mdi = qobject_cast<QWidget*>(MdiWindow());
        QMdiArea* area = mdi ? mdi->findChild<QMdiArea*>() : nullptr;
        FormRegister(form);
        // A form already wrapped in a subwindow keeps its frame; without an MDI area, the form
        // itself is maximised as a top-level window.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (!frame) frame = area ? area->addSubWindow(form) : form;
        frame->setWindowState(Qt::WindowMaximized);
        QCoreApplication::processEvents();
        form->show();
        frame->show();
        QCoreApplication::processEvents();
    } else {
        // Repaints are held while the window is activated and pending events run, then allowed
        // again.
        loaded->setUpdatesEnabled(false);
        FormActivate(loaded);
        QCoreApplication::processEvents();
        loaded->setUpdatesEnabled(true);
    }
    // Runs both when a new list window is added and when a loaded one is brought forward.
    FormDlgMinimize();
}

// Example: a caption 300 px wide in bold gives 300 + 120 = 420; with a size-hint width of 350, the
// minimum width becomes 420.
void FormTytulCaly(QWidget* form) {
    if (!form) return;
    QFont pogrubiona = form->font();
    pogrubiona.setBold(true);
    constexpr int kPrzyciskiTytulu = 120;
    form->setMinimumWidth(std::max(form->minimumSizeHint().width(),
                                   QFontMetrics(pogrubiona).horizontalAdvance(form->windowTitle()) + kPrzyciskiTytulu));
}

// When the main window is active but has no active subwindow, the main window itself is returned.
QWidget* FormActive() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return nullptr;
    if (isMdi(active)) {
        if (auto* area = active->findChild<QMdiArea*>()) {
            if (QMdiSubWindow* sub = area->activeSubWindow(); sub && sub->widget()) return sub->widget();
        }
    }
    return active;
}

void FormActivate(QWidget* form) {
    if (!form) return;
    // For an embedded form, the subwindow is activated inside its area and the main window holding
    // it gets the focus.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
        form->window()->activateWindow();
        return;
    }
    form->raise();
    form->activateWindow();
}

// A null form counts as free to go.
bool FormPytanieZapisu(QWidget* form, const std::function<bool()>& zapisz) {
    if (!form) return true;
    if (form->isHidden()) form->show();
    FormActivate(form);
    const ui::Answer a = ui::MsgBox(QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"), ui::Buttons::YesNoCancel,
                                    ui::Icon::Question, QString(), 1, form);
    // A null `zapisz` gives false, so the form stays open; Anuluj gives false too.
    if (a == ui::Answer::Yes) return zapisz && zapisz();
    return a == ui::Answer::No;
}

// Only the window's own controls are touched: controls in nested loaded forms keep their flags.
void FormDataChangedSet(QWidget* form, bool changed) {
    for (QWidget* w : controlsOf(form))
        if (keepsChangedFlag(w)) controls::SetDataChanged(w, changed);
}

bool FormDataChanged(QWidget* form) {
    for (QWidget* w : controlsOf(form))
        if (keepsChangedFlag(w) && controls::DataChanged(w)) return true;
    return false;
}

// An exception is shown once and stops the clearing, so the controls after the failing one keep
// their values.
void FormClear(QWidget* form) {
    try {
        for (QWidget* w : controlsOf(form)) {
            if (auto* c = qobject_cast<controls::QorCombo*>(w)) {
                c->setValue(QVariant());
            } else if (auto* n = qobject_cast<controls::QorNumber*>(w)) {
                n->setValue(std::nullopt);
            } else if (auto* d = qobject_cast<controls::QorDate*>(w)) {
                d->setText(QString());
            } else if (auto* k = qobject_cast<controls::QorClick*>(w)) {
                k->setValue(QVariant());
                k->setText(QString());
            } else if (qobject_cast<controls::QorControl*>(w)) {
                // Lists, check lists and the other controls of the library keep their content.
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                e->clear();
            } else if (auto* b = qobject_cast<QComboBox*>(w)) {
                b->setCurrentIndex(-1);
                if (b->isEditable()) b->clearEditText();
            } else if (auto* l = qobject_cast<QListWidget*>(w)) {
                l->setCurrentRow(-1);
                l->clearSelection();
            } else if (auto* x = qobject_cast<QCheckBox*>(w)) {
                x->setCheckState(Qt::Unchecked);
            } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
                t->clear();
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
                p->clear();
            }
        }
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("FormClear"), e);
    }
}

namespace {

// The mark itself, and the tooltip the control had before it was marked.
const char* const kNieczytelne = "zelmorNieczytelne";
const char* const kPodpowiedz = "zelmorPodpowiedzPrzed";

// The line edit that holds a control's text: the inner one of a QorTextBox, or the control itself
// when it is a QLineEdit.
QLineEdit* poleTekstu(QWidget* w) {
    if (auto* t = qobject_cast<controls::QorTextBox*>(w)) return t->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

}  // namespace

void PoleNieczytelne(QWidget* control, const QString& zapisane, QWidget* drugi) {
    if (!control) return;
    // The tip is saved only on the first marking; otherwise a second marking would save the
    // "Nieczytelna" tip as the original.
    if (!control->property(kNieczytelne).toBool()) control->setProperty(kPodpowiedz, control->toolTip());
    control->setProperty(kNieczytelne, true);
    control->setToolTip(QStringLiteral("Nieczytelna wartość zapisana: „%1”").arg(zapisane));
    if (drugi) {
        auto* a = qobject_cast<QAbstractButton*>(control);
        auto* b = qobject_cast<QAbstractButton*>(drugi);
        for (QAbstractButton* x : {a, b}) {
            if (!x) continue;
            const bool wylaczne = x->autoExclusive();
            // An auto-exclusive button that is checked cannot be unchecked through
            // setChecked(false), so exclusivity is turned off around it and then restored.
            x->setAutoExclusive(false);
            x->setChecked(false);
            x->setAutoExclusive(wylaczne);
        }
    } else if (auto* c = qobject_cast<QCheckBox*>(control)) {
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
    } else if (auto* n = qobject_cast<controls::QorNumber*>(control)) {
        n->setValue(std::nullopt);
    } else if (auto* k = qobject_cast<controls::QorCombo*>(control)) {
        k->setValue(QVariant());
    } else if (auto* d = qobject_cast<controls::QorDate*>(control)) {
        d->setText(QString());
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->clear();
    }
    // Runs for every kind, including option pairs, so that any control with a text field shows the
    // mark text.
    if (QLineEdit* e = poleTekstu(control)) e->setPlaceholderText(kPoleNieczytelne);
}

void PoleCzytelne(QWidget* control, QWidget* drugi) {
    Q_UNUSED(drugi);
    // An unmarked control is left as it is, so its tip is never overwritten with the saved
    // property.
    if (!control || !control->property(kNieczytelne).toBool()) return;
    control->setProperty(kNieczytelne, false);
    control->setToolTip(control->property(kPodpowiedz).toString());
    if (auto* c = qobject_cast<QCheckBox*>(control)) {
        // A half tick the user clicked on becomes a tick; one left alone is no value.
        if (c->checkState() == Qt::PartiallyChecked) c->setCheckState(Qt::Unchecked);
        c->setTristate(false);
    }
    // The placeholder is cleared only while it still holds the mark text, so a placeholder set
    // since then is kept.
    if (QLineEdit* e = poleTekstu(control); e && e->placeholderText() == kPoleNieczytelne) e->setPlaceholderText(QString());
}

bool JestNieczytelne(const QWidget* control) { return control && control->property(kNieczytelne).toBool(); }

QColor DisabledFieldColor() {
    // The window colour is the fallback both when no background colour is stored and inside the
    // conversion of a stored one.
    const QColor window = controls::QorColor::ToQColor(0x80000005);
    const std::optional<qint64> kolor = KolorTlaWartosc(state().KolorTla);
    return kolor ? controls::QorColor::ToQColor(*kolor, window) : window;
}

void ControlEnable(QWidget* control, bool enabled) {
    if (!control) return;
    // Check boxes only change their enabled state: their palette and tab stop are never touched
    // here.
    const bool checkBox = qobject_cast<QCheckBox*>(control) != nullptr;
    control->setEnabled(enabled);
    if (enabled) {
        if (!checkBox) controls::SetTabStop(control, true);
        return;
    }
    if (checkBox) return;
    QPalette palette = control->palette();
    const QColor back = DisabledFieldColor();
    const QColor text = controls::QorColor::ToQColor(0x80000008);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) palette.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text);
    control->setPalette(palette);
    controls::SetTabStop(control, false);
}

void ComboRefreshBySlownik(const QString& name) {
    try {
        // Held by a QPointer, since a refresh may close the window that was active.
        QPointer<QWidget> active = FormActive();
        const QString key = name.toUpper();
        for (const QPointer<QWidget>& form : loadedWidgets()) {
            if (!form) continue;
            for (QWidget* w : controlsOf(form)) {
                if (auto* c = qobject_cast<controls::QorCombo*>(w)) {
                    // The dictionary names are upper-cased on both sides, so "Kraje" matches
                    // "KRAJE".
                    if (c->Slownik().toUpper() == key) c->Refresh();
                } else if (auto* l = qobject_cast<controls::QorList*>(w)) {
                    if (l->Slownik().toUpper() == key) l->Refresh();
                } else if (auto* k = qobject_cast<controls::QorListCheck*>(w)) {
                    if (k->Slownik().toUpper() == key) k->Refresh();
                } else if (auto* p = qobject_cast<controls::QorParam*>(w)) {
                    // QorParam refreshes through CmbRefresh rather than Refresh.
                    if (p->Slownik().toUpper() == key) p->CmbRefresh();
                }
            }
        }
        // Pending events run before the focus is given back to the window that had it.
        QCoreApplication::processEvents();
        if (active) FormActivate(active);
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("ComboRefreshBySlownik"), e);
    }
}

void SlownikFactoryRegister(const QString& name, FormFactory factory) {
    // An empty factory removes the name, so SlownikShow then shows nothing for it.
    if (factory) factories().insert(name, std::move(factory));
    else factories().remove(name);
}

void SlownikShow(QPointer<QWidget>& form, const QString& name, QWidget* owner, const QString& programCode) {
    QWidget* open = nullptr;
    if (FormFind(name, open)) FormClose(open);
    open = nullptr;
    // A second lookup tells a refused close apart from a window that went.
    if (FormFind(name, open)) return;  // its user kept it open
    const FormFactory factory = factories().value(name);
    if (!factory) return;
    QWidget* w = nullptr;
    {
        // The scope covers creation and set-up only, not the modal wait that follows.
        const ReadStep krok;  // the dictionary's reads: a busy file waited for and told once
        w = factory(owner);
        if (!w) return;
        form = w;
        FormRegister(w);
        if (name == QLatin1String("sloSWWKS")) {
            // The method is looked up by name at run time; a window without UstawProgram simply
            // does not receive the code.
            QMetaObject::invokeMethod(w, "UstawProgram", Qt::DirectConnection, Q_ARG(QString, programCode),
                                      Q_ARG(QString, QStringLiteral("Wyróżniki księgowe")));
        }
    }
    w->setWindowState(Qt::WindowNoState);
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        // Dialogs run their own modal loop; other windows are made application-modal and waited
        // for until they are hidden or destroyed.
        dialog->exec();
    } else {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        waitUntilClosed(w);
    }
    // The next use starts with a fresh window.
    if (form) {
        FormUnregister(form);
        form->deleteLater();
    }
    form = nullptr;
}

}  // namespace core
