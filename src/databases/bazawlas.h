// The properties of the open database that the "Właściwości bazy" dialog changes: its password,
// set or removed through an exclusive open, and its archive mode ("BaseReadOnly" in dbpar).
#pragma once

#include "databases/state.h"

#include <QString>

namespace databases {

inline const QString kBazaWlasTytul = QStringLiteral("Właściwości bazy");
inline const QString kKluczTylkoOdczyt = QStringLiteral("BaseReadOnly");

// Closes the open database, opens it exclusively with its present password and changes the
// password to `nowe`, then opens it again as the entry says. When anything fails the old password
// stays in force and in the entry, the failure is reported (`tag`) and the database is opened
// again with the old password. True when the new password is in force.
bool HasloBazyZmien(BazaWpis& wpis, const QString& nowe, const QString& tag);

// Reopens the database in the other access mode (archive: read-only), writing "BaseReadOnly"
// while it is writable. When the reopening fails it is opened again as before and False comes
// back (the failure was reported).
bool TrybBazyZmien(BazaWpis& wpis, bool archiwum);

// Free bytes of the disk that holds `path`; -1 when unknown.
qint64 WolneMiejsce(const QString& path);

}  // namespace databases
