/*
 * Keeps the list of loaded windows and runs the shared operations on it: finding, closing,
 * showing, hiding and calling members by name, plus the wait pointer and the disabled-field
 * colour. One heap-allocated registry holds QPointers in load order and drops a window when it is
 * destroyed or unregistered. Walks that can close windows or run their code first copy the list,
 * so a window vanishing mid-walk is skipped. Closing by the program is marked by a counter that
 * ProgramClose scopes raise and lower.
 */
#include "core/forms.h"

#include "core/errorshow.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPointer>

#include <algorithm>

namespace core {
namespace {

class FormRegistry : public QObject {
public:
    void add(QObject* w) {
        if (!w || contains(w)) return;
        forms_.append(w);
        // The lambda keeps the raw pointer only to compare it. By the time destroyed fires, the
        // QPointer is already null, and remove drops null entries anyway.
        connect(w, &QObject::destroyed, this, [this, w] { remove(w); });
    }

    void remove(QObject* w) {
        // Also sweeps out every entry whose window has died, not only the one asked for.
        forms_.removeIf([w](const QPointer<QObject>& p) { return p.isNull() || p.data() == w; });
        // Disconnecting ensures that a window unregistered and later destroyed does not call
        // remove a second time.
        disconnect(w, &QObject::destroyed, this, nullptr);
    }

    bool contains(const QObject* w) const {
        return w && std::any_of(forms_.cbegin(), forms_.cend(), [w](const QPointer<QObject>& p) { return p == w; });
    }

    QList<QObject*> loaded() const {
        QList<QObject*> out;
        for (const QPointer<QObject>& p : forms_)
            if (p) out.append(p.data());
        return out;
    }

private:
    QList<QPointer<QObject>> forms_;
};

FormRegistry& registry() {
    // Never deleted. The destroyed handlers connected in add capture this object, so it must stay
    // alive while any window is still being torn down.
    static FormRegistry* r = new FormRegistry;  // outlives every window
    return *r;
}

// Walks over a copy: closing a window changes the list.
QList<QPointer<QObject>> snapshot() {
    QList<QPointer<QObject>> out;
    // QPointer copies let a walk notice a window destroyed by an earlier step of the same walk.
    for (QObject* w : FormsLoaded()) out.append(w);
    return out;
}

// A list window's frame in the main window, or the window itself.
QObject* frameOf(QObject* form) {
    QObject* parent = form->parent();
    // Compares by class name string, so this file needs no widgets header.
    return parent && parent->inherits("QMdiSubWindow") ? parent : form;
}

bool isMdi(const QObject* form) { return FormTag(form) == kMdiTag; }

// Calls one member by name with the arguments converted to its parameter types.
bool invokeByName(QObject* target, const char* member, const QVariantList& args) {
    // QMetaMethod::invoke takes at most ten arguments.
    if (args.size() > 10) return false;
    const QMetaObject* mo = target->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // Among overloads, the first one whose name, argument count and argument conversions all
        // fit is the one called.
        if (m.name() != member || m.parameterCount() != args.size()) continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot) continue;
        QVariantList values = args;
        bool fits = true;
        for (qsizetype a = 0; a < values.size() && fits; ++a) {
            const QMetaType type = m.parameterMetaType(int(a));
            // Converts the copy in place. For example, an int 5 passed to a QString parameter
            // becomes "5". A value that cannot convert rejects this overload.
            if (values[a].metaType() != type) fits = values[a].convert(type);
        }
        if (!fits) continue;
        // The unused slots stay default-constructed, with a null name, which invoke treats as no
        // argument.
        QGenericArgument g[10];
        // The pointers refer into `values`, which lives until invoke returns.
        for (qsizetype a = 0; a < values.size(); ++a) g[a] = QGenericArgument(values[a].typeName(), values[a].constData());
        return m.invoke(target, Qt::DirectConnection, QGenericReturnArgument(), g[0], g[1], g[2], g[3], g[4], g[5],
                        g[6], g[7], g[8], g[9]);
    }
    return false;
}

}  // namespace

void FormRegister(QObject* form) { registry().add(form); }

void FormUnregister(QObject* form) { registry().remove(form); }

QList<QObject*> FormsLoaded() { return registry().loaded(); }

bool FormLoaded(const QObject* form) { return registry().contains(form); }

QString FormName(const QObject* form) {
    if (!form) return QString();
    if (!form->objectName().isEmpty()) return form->objectName();
    const QString cls = QString::fromLatin1(form->metaObject()->className());
    // "core::Foo" gives "Foo". With no colon, lastIndexOf gives -1, so mid(0) returns the whole
    // name.
    return cls.mid(cls.lastIndexOf(QLatin1Char(':')) + 1);
}

QString FormTag(const QObject* form) { return form ? form->property("tag").toString() : QString(); }

QObject* MdiWindow() {
    for (QObject* w : FormsLoaded())
        if (isMdi(w)) return w;
    return nullptr;
}

// Null when no window carries the tag, or when the tagged window does not implement MdiFrame.
MdiFrame* MdiFrameOf() { return dynamic_cast<MdiFrame*>(MdiWindow()); }

bool FormFind(const QString& name, QObject*& form) {
    for (QObject* w : FormsLoaded()) {
        if (FormName(w) == name) {
            form = w;
            return true;
        }
    }
    return false;
}

bool FormClose(QObject* form) {
    if (!form) return true;
    // The close may delete the window. The guard shows whether it still exists, and a destroyed
    // window has already left the registry.
    QPointer<QObject> guard(form);
    // Windows close through their close() slot, which runs their own close handling; anything
    // else registered just leaves.
    bool closed = true;
    QObject* frame = frameOf(form);
    // An object with no close() keeps `closed` true and is only unregistered.
    if (frame->metaObject()->indexOfMethod("close()") >= 0)
        QMetaObject::invokeMethod(frame, "close", Qt::DirectConnection, Q_RETURN_ARG(bool, closed));
    if (closed && guard) registry().remove(form);
    return closed;
}

namespace {
int programCloses = 0;
}  // namespace

ProgramClose::ProgramClose() { ++programCloses; }
ProgramClose::~ProgramClose() { --programCloses; }
bool ProgramClose::active() { return programCloses > 0; }

bool FormCloseAll(QObject* keep) {
    try {
        const ProgramClose byProgram;
        const QString keepName = keep ? FormName(keep) : QString();
        QList<QPointer<QObject>> order = snapshot();
        // Windows that are their own frame, the floating ones, move ahead of those inside a
        // QMdiSubWindow, with load order kept within each group. Dead entries go to the back.
        std::stable_partition(order.begin(), order.end(), [](const QPointer<QObject>& w) { return w && frameOf(w) == w; });
        for (const QPointer<QObject>& w : order) {
            // Checked again because closing an earlier window may have closed or unregistered this
            // one.
            if (!w || !FormLoaded(w) || isMdi(w)) continue;
            // Matched by name, so every window sharing keep's name is spared, not only keep
            // itself.
            if (keep && FormName(w) == keepName) continue;
            if (!FormClose(w)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        ErrorShow(QStringLiteral("FormCloseAll"), e);
        return false;
    }
}

void FormVisibleByName(const QString& part, bool visible) {
    for (const QPointer<QObject>& w : snapshot()) {
        // contains is case-sensitive, and an empty `part` matches every window.
        if (!w || !w->isWidgetType() || isMdi(w) || !FormName(w).contains(part)) continue;
        frameOf(w)->setProperty("visible", visible);  // QWidget's own property
    }
}

FormMatch FormByName(const QString& nameOrTag) {
    return [nameOrTag](const QObject* w) { return FormName(w) == nameOrTag || FormTag(w) == nameOrTag; };
}

FormMatch FormByPrefix(const QStringList& prefixes) {
    return [prefixes](const QObject* w) {
        const QString name = FormName(w);
        // An empty prefix list matches no window.
        return std::any_of(prefixes.cbegin(), prefixes.cend(), [&name](const QString& p) { return name.startsWith(p); });
    };
}

int FormBroadcast(const FormMatch& match, const char* member, const QVariantList& args) {
    int called = 0;
    for (const QPointer<QObject>& w : snapshot()) {
        if (!w || !FormLoaded(w) || !match(w)) continue;
        try {
            // A window without a fitting member returns false and is not counted. A thrown
            // exception is swallowed below.
            if (invokeByName(w, member, args)) ++called;
        } catch (...) {
            // One window's failure does not keep the others from hearing.
        }
    }
    return called;
}

void StatusText(const QString& text) {
    // Does nothing when no main window is loaded.
    if (MdiFrame* frame = MdiFrameOf()) frame->SetStatusPanelText(text);
}

WaitCursor::WaitCursor() {
    // Skipped when there is no GUI application yet. Each constructor pushes one override and its
    // destructor pops one.
    if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (qGuiApp) QGuiApplication::restoreOverrideCursor();
}

void MousePointerWait() {
    if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void MousePointerDefault() {
    // Pops the whole override stack, including the entries pushed by WaitCursor scopes that are
    // still alive.
    if (!qGuiApp) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

void KolorTlaOdczyt() {
    state().KolorTla = RegStringRead(ProgramKeyPath(), kKolorTla, kKolorTlaDomyslny);
}

std::optional<qint64> KolorTlaWartosc(const QString& kolorTla) {
    bool ok = false;
    const double value = kolorTla.trimmed().toDouble(&ok);
    // A colour number is 32 bits wide, signed or not; anything else gives no colour either.
    if (!ok || value == 1 || value < -2147483648.0 || value > 4294967295.0) return std::nullopt;
    // A fractional text is rounded, so "12.6" gives 13.
    return qRound64(value);
}

}  // namespace core
