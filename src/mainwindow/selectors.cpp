#include "mainwindow/selectors.h"

#include "core/database.h"
#include "core/forms.h"
#include "mainwindow/frame.h"
#include "mainwindow/hooks.h"
#include "mainwindow/menustate.h"
#include "mainwindow/state.h"
#include "session/session.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

namespace mainwindow {
namespace {

const QString kParRejUmo = QStringLiteral("dlgParRejUmo");

BazaWpis wpis(int index) { return hooks().BazaWpisOdczyt(index).value_or(BazaWpis{}); }

// Opens `path` with the password and read-only flag of the selected database entry.
bool polacz(const QString& path) {
    const BazaWpis e = wpis(frame()->bazaListIndex());
    return core::BaseConnect(path, e.haslo, e.tylkoOdczyt);
}

// What follows a successful open: register and period, the open windows, the user.
void poPolaczeniu() {
    state().ZmianaPrzerwana = false;
    hooks().UstawOkresRejestr();
    BroadcastBaseChange();
    hooks().BaseSetUser(session::state().BazaDanych, wpis(frame()->bazaListIndex()).uzytkownik);
}

bool startsWithAny(const QString& name, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (name.startsWith(QLatin1String(p))) return true;
    return false;
}

// A snapshot of the loaded windows that survives windows closing during the walk.
QList<QPointer<QObject>> loaded() {
    QList<QPointer<QObject>> out;
    for (QObject* w : core::FormsLoaded()) out.append(w);
    return out;
}

bool stillLoaded(const QPointer<QObject>& w) { return w && core::FormLoaded(w); }

bool dokument(const QString& name) { return name == QLatin1String("dokUMUMO") || name == QLatin1String("dokUMRCH"); }

// The contract and bill forms belong to the company they were written in: they close while it is
// still open, so that their unsaved edits can be saved there. False when one stays.
bool zamknijDokumenty() {
    const core::ProgramClose byProgram;
    for (const QPointer<QObject>& w : loaded())
        if (stillLoaded(w) && dokument(w->objectName()) && !core::FormClose(w)) return false;
    return true;
}

// A window's failure in its member is its own to report; the others are told all the same.
void tell(QObject* w, const char* member) {
    try {
        CallMember(w, member);
    } catch (...) {
    }
}

}  // namespace

bool HasMember(QObject* w, const char* signature) {
    return w && w->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

bool CallMember(QObject* w, const char* member) {
    if (!HasMember(w, (QByteArray(member) + "()").constData())) return false;
    return QMetaObject::invokeMethod(w, member, Qt::DirectConnection);
}

void BazaZmien(bool force) {
    Frame* f = frame();
    if (!f) return;
    const QString chosen = f->bazaValue().toString();
    if (chosen.isEmpty()) return;
    const session::Baza& cs = session::state();
    if (!cs.BazaPolaczona) {
        // Only after a failed switch: the selector is then the way back to a database.
        if (!state().ZmianaPrzerwana) return;
        if (!hooks().BazaSprawdz(f->bazaListIndex())) {
            // Nothing is open: no entry is current, so that the same one can be chosen again.
            f->setBazaValue(QVariant(), false);
            return;
        }
        core::WaitCursor busy;
        if (!polacz(chosen)) return;
        MenuBazaEnable(true);
        poPolaczeniu();
        return;
    }
    state().ZmianaPrzerwana = false;
    const QString open = cs.BazaDanych ? cs.BazaDanych->Name() : QString();
    if (!force && chosen == open) return;
    // A database first chosen now is checked and logged in to before the open one is left.
    if (!hooks().BazaSprawdz(f->bazaListIndex())) {
        f->setBazaValue(open, false);
        return;
    }
    if (!zamknijDokumenty()) {
        f->setBazaValue(open, false);
        return;
    }

    core::WaitCursor busy;
    core::BaseDisconnect();
    if (!polacz(chosen)) {
        // Back to the database that was open; the selector's change finds nothing connected.
        f->setBazaValue(open);
        if (!polacz(open)) {
            BazaZatrzymaj();
            return;
        }
    }
    poPolaczeniu();
}

void BazyOdswiez() {
    if (!frame() || !hooks().BazyNowe()) return;
    // Without an open database the selector is the way to the new one.
    if (!session::state().BazaPolaczona) {
        state().ZmianaPrzerwana = true;
        frame()->setSelectorEnabled(Selector::Baza, true);
    }
}

void BazaZatrzymaj() {
    state().ZmianaPrzerwana = true;
    MenuBazaEnable(false);
    DrukujEnable(false);
    core::FormCloseAll();
    if (frame()) frame()->setSelectorEnabled(Selector::Baza, true);
}

void BroadcastBaseChange() {
    for (const QPointer<QObject>& w : loaded()) {
        if (!stillLoaded(w)) continue;
        const QString name = w->objectName();
        if (dokument(name)) {
            core::FormClose(w);
        } else if (name == kParRejUmo) {
            w->setProperty("NumRejestr", session::state().RejestrId);
            tell(w, "BaseChange");
        } else if (startsWithAny(name, {"kar", "slo", "dok", "daj"}) || name == QLatin1String("dlgParUmowy")) {
            tell(w, "BaseChange");
        }
    }
}

void BroadcastRejestrChange() {
    for (const QPointer<QObject>& w : loaded()) {
        if (!stillLoaded(w)) continue;
        const QString name = w->objectName();
        if (name == kParRejUmo) {
            w->setProperty("NumRejestr", session::state().RejestrId);
            tell(w, "RejestrChange");
        } else if (name == QLatin1String("karUMUMO") || name == QLatin1String("karUMRCH") ||
                   name == QLatin1String("dokUMUMO") || name == QLatin1String("dokUMRCH")) {
            tell(w, "RejestrChange");
        }
    }
}

void BroadcastMonthChange() {
    core::FormBroadcast([](const QObject* w) { return core::FormTag(w) == QLatin1String("kartoteka"); }, "MonthChange");
}

void RejestrChangeAll() {
    // A register that could not be read was told; the windows stay with the one in use.
    if (!hooks().OdczytUmRejestr()) return;
    BroadcastRejestrChange();
}

void OkresZmien() {
    try {
        hooks().OkresOdczyt();
        BroadcastMonthChange();
    } catch (...) {
    }
}

}  // namespace mainwindow
