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
        const std::optional<bool> wpis = z ? z() : std::nullopt;
        return !wpis || *wpis;
    } catch (...) {
        return true;
    }
}

}  // namespace

void UstawWpisZrodlo(WpisZrodlo z) { zrodlo() = std::move(z); }

bool UprTylkoOdczyt() {
    const State& s = state();
    if (!Zalogowany() || s.UzytkownikPoziom.contains(QLatin1Char('P'))) return true;
    return wpisTylkoOdczyt();
}

bool UprWydruk() { return state().UzytkownikPoziom.contains(QLatin1Char('W')); }

bool MozeEdytowac() { return !UprTylkoOdczyt(); }

bool MozeEdytowacSlownik(bool okresy) {
    if (!MozeEdytowac()) return false;
    return okresy || !state().UzytkownikPoziom.contains(QLatin1Char('D'));
}

bool SprawdzUprawnienia(bool slownik, bool okresy) {
    const bool wolno = slownik ? MozeEdytowacSlownik(okresy) : MozeEdytowac();
    if (!wolno)
        ui::MsgBox(QStringLiteral("Brak uprawnień do zmiany danych."), ui::Buttons::Ok, ui::Icon::Warning);
    return wolno;
}

}  // namespace session
