// This folder's commands of the main window: the bill list ("&Rachunki", its toolbar button and the
// start window "Rachunki"), and the list pop-up's "Rachunek do umowy" and "Podgląd umowy".
#pragma once

#include <QString>

namespace bills {

void InstallCommands();

// The bill list as a maximised child of the main window, or brought forward when open.
void KarUMRCHPokaz();

// A bill for contract `numumo` of contractor `indbio`: with something left to bill (`doZaplaty`
// above 0) the bill form proposes it; otherwise the bill list opens on the contract's first bill.
void RachunekDoUmowy(const QString& numumo, qint32 indbio, double doZaplaty);

}  // namespace bills
