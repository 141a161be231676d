// The run's list of databases: the registered databases checked at start-up, listed in the main
// window's selector cmbBaza and, at the same positions, in BazyLista.
#pragma once

#include "databases/state.h"

#include <QString>

namespace databases {

class BazySelektor;

// The registry key of the registered databases, below the family root.
QString BazyDanychKlucz();

// Lists the active registered databases named in BazyKlucze (falling back on a replica copy when
// the file is missing and that is allowed, or offering to remove a registration whose file is
// gone), each file once. Only the database of the setting "Baza" (else the last one) is checked
// and logged in to; when it fails, it is left out for this run and the next such one is tried.
// That one is the current entry; the others wait for their check until chosen. One that stays
// busy while the user does not wait for it is listed unchecked, and no entry is current: the
// user chooses. True when one database passed.
bool BazyListaOdczyt(BazySelektor& cmb);

// Checks and logs in to a listed database that waits for it (nothing to do otherwise), filling in
// its password, archive flag and user, and runs its scheduled compaction and backup. A file kept
// busy by another user's long operation is told to the user, who may try again. False when the
// check fails (it has told the user why); then `busy`, when given, tells whether the file was
// only busy. `closeForms` goes to the login.
// `heldExclusively`, when given, tells whether another copy of the program held the file for itself.
bool BazaSprawdz(BazaWpis& wpis, bool closeForms, bool* busy = nullptr, bool* heldExclusively = nullptr);

// The check of the selector's entry `index` when the user chooses it (see BazaSprawdz). A database
// another copy of the program holds for itself is taken out of the selector and the list for this
// session, as the check's message says; Baza, Otwórz brings it back.
bool BazaWybranaSprawdz(BazySelektor& cmb, int index);

// Adds to the selector, unchecked, the active registered databases it does not list yet (one the
// database creator has just registered, say); returns how many were added.
int BazyListaUzupelnij(BazySelektor& cmb);

// Adds a database to the selector (value wpis.path, shown as `text`) and `wpis` to BazyLista at the
// same position. The selector's current entry stays as it was.
void BazyListaDodaj(BazySelektor& cmb, const QString& text, const BazaWpis& wpis);

// Refills the selector from BazyLista, in its order.
void BazyComboFill(BazySelektor& cmb);

// The BazyLista entry of the selector's current position; null when none.
BazaWpis* BiezacaBaza();

}  // namespace databases
