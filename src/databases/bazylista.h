// The run's list of databases: the registered databases checked at start-up, listed in the main
// window's selector cmbBaza and, at the same positions, in BazyLista.
#pragma once

#include "databases/state.h"

#include <QString>

namespace databases {

class BazySelektor;

// The registry key of the registered databases, below the family root.
QString BazyDanychKlucz();

// Checks every active registered database named in BazyKlucze (falling back on a replica copy when
// the file is missing and that is allowed, or offering to remove a registration whose file is
// gone), lists each one that passes and makes the database of the setting "Baza" (else the last
// one listed) the current entry. True when at least one database passed.
bool BazyListaOdczyt(BazySelektor& cmb);

// Adds a database to the selector (value wpis.path, shown as `text`) and `wpis` to BazyLista at the
// same position. The selector's current entry stays as it was.
void BazyListaDodaj(BazySelektor& cmb, const QString& text, const BazaWpis& wpis);

// Refills the selector from BazyLista, in its order.
void BazyComboFill(BazySelektor& cmb);

// The BazyLista entry of the selector's current position; null when none.
BazaWpis* BiezacaBaza();

}  // namespace databases
