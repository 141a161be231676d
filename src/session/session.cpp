/*
 * Keeps one process-wide State in a function-local static. Readers get a const reference, and each
 * writer replaces only its own base slice. The register, period and parameter setters compare
 * first and emit the matching Zmiany signal only after storing a value that differs.
 */
#include "session/session.h"

#include "session/rights.h"

namespace session {

namespace {

State& mutableState() {
    static State s;
    return s;
}

}  // namespace

const State& state() { return mutableState(); }

void ResetState() {
    State& s = mutableState();
    try {
        // Errors while closing are swallowed so that the state is still reset.
        if (s.BazaDanych) s.BazaDanych->Close();
        if (s.BazaWorkspace) s.BazaWorkspace->Close();
    } catch (...) {
    }
    s = State();
    // Without a source, rights.cpp treats the current entry as read-only.
    UstawWpisZrodlo(nullptr);
}

// The cast assigns only the Baza slice; the user, register, period and parameters stay as they
// were.
void UstawBaze(const Baza& baza) { static_cast<Baza&>(mutableState()) = baza; }

void Zaloguj(const Uzytkownik& user) { static_cast<Uzytkownik&>(mutableState()) = user; }

void Wyloguj() { Zaloguj(Uzytkownik()); }

bool Zalogowany() { return !state().UzytkownikId.isEmpty(); }

void UstawRejestr(const Rejestr& rejestr) {
    Rejestr& current = mutableState();
    // An equal value emits nothing, so a listener that writes the same value back does not loop.
    if (current == rejestr) return;
    current = rejestr;
    emit zmiany().RejestrZmieniony();
}

void UstawOkres(const Okres& okres) {
    Okres& current = mutableState();
    if (current == okres) return;
    current = okres;
    emit zmiany().OkresZmieniony();
}

void UstawParametryUmow(const ParametryUmow& parametry) {
    ParametryUmow& current = mutableState();
    if (current == parametry) return;
    current = parametry;
    emit zmiany().ParametryUmowZmienione();
}

Zmiany& zmiany() {
    static Zmiany z;
    return z;
}

}  // namespace session
