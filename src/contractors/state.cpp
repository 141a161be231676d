#include "contractors/state.h"

#include "mainwindow/hooks.h"
#include "platform/ui/ui.h"

namespace contractors {

State& state() {
    static State s;
    return s;
}

void ResetState() { state() = State(); }

bool MozeEdytowac() { return !mainwindow::hooks().UprTylkoOdczyt(); }

bool MozeEdytowacSlownik(bool okresy) {
    if (!MozeEdytowac()) return false;
    return okresy || !mainwindow::hooks().UzytkownikPoziom().contains(QLatin1Char('D'));
}

bool SprawdzUprawnienia(bool slownik, bool okresy) {
    const bool wolno = slownik ? MozeEdytowacSlownik(okresy) : MozeEdytowac();
    if (!wolno)
        ui::MsgBox(QStringLiteral("Brak uprawnień do zmiany danych."), ui::Buttons::Ok, ui::Icon::Warning);
    return wolno;
}

}  // namespace contractors
