/*
 * Answers what the logged user may do from two inputs: the level stored in the session, and an
 * optional source that gives the read-only mark of the current database entry. PoziomZnany first
 * turns the stored level into one of the four known spellings. When nobody is logged in or the
 * level is unknown, the questions use kPoziomNajnizszy, so edit checks refuse. SprawdzUprawnienia
 * and SprawdzAdministratora wrap these answers and warn the user when they refuse.
 */
#include "session/rights.h"

#include "platform/ui/ui.h"
#include "session/session.h"

namespace session {

namespace {

WpisZrodlo& zrodlo() {
    static WpisZrodlo z;
    return z;
}

// The current entry is read-only, or there is none, or it cannot be told.
bool wpisTylkoOdczyt() {
    try {
        const WpisZrodlo& z = zrodlo();
        // With no source set, the empty function tests false and the entry counts as absent.
        const std::optional<bool> wpis = z ? z() : std::nullopt;
        // A missing entry, a nullopt answer and a thrown exception all count as read-only; only an
        // explicit false allows editing.
        return !wpis || *wpis;
    } catch (...) {
        return true;
    }
}

}  // namespace

void UstawWpisZrodlo(WpisZrodlo z) { zrodlo() = std::move(z); }

std::optional<QString> PoziomZnany(const QString& poziom) {
    // Gives back the list's own spelling, so "p+w" becomes "P+W" and the later case-sensitive
    // letter tests match.
    for (const QString& znany : {QStringLiteral("E+W"), QStringLiteral("EDW"), QStringLiteral("P+W"), QStringLiteral("P")})
        if (poziom.compare(znany, Qt::CaseInsensitive) == 0) return znany;
    return std::nullopt;
}

namespace {

// The logged user's level, or the lowest one when nobody is logged in or the level is unknown.
QString poziom() {
    const std::optional<QString> p = Zalogowany() ? PoziomZnany(state().UzytkownikPoziom) : std::nullopt;
    return p ? *p : kPoziomNajnizszy;
}

}  // namespace

bool UprTylkoOdczyt() {
    // "P" and "P+W" both contain 'P' and refuse without asking the entry source; "E+W" and "EDW"
    // go on to it.
    if (poziom().contains(QLatin1Char('P'))) return true;
    return wpisTylkoOdczyt();
}

bool UprWydruk() { return poziom().contains(QLatin1Char('W')); }

bool PoziomPodgladWydruk() { return poziom() == QLatin1String("P+W"); }

bool PoziomBlokujeSlowniki() {
    const std::optional<QString> p = PoziomZnany(state().UzytkownikPoziom);
    // Reads the stored level even when nobody is logged in; an unknown level locks, so "EDW" locks
    // and "E+W" does not.
    return !p || p->contains(QLatin1Char('D'));
}

bool MozeEdytowac() { return !UprTylkoOdczyt(); }

bool MozeEdytowacSlownik(bool okresy) {
    if (!MozeEdytowac()) return false;
    // Passing okresy skips the dictionary lock, so "EDW" may still edit the calculation periods.
    return okresy || !PoziomBlokujeSlowniki();
}

bool SprawdzUprawnienia(bool slownik, bool okresy) {
    const bool wolno = slownik ? MozeEdytowacSlownik(okresy) : MozeEdytowac();
    if (!wolno)
        ui::MsgBox(QStringLiteral("Brak uprawnień do zmiany danych."), ui::Buttons::Ok, ui::Icon::Warning);
    return wolno;
}

bool SprawdzAdministratora() {
    if (Zalogowany() && state().UzytkownikAdmin) return true;
    ui::MsgBox(QStringLiteral("Brak uprawnień do zmiany danych."), ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

}  // namespace session
