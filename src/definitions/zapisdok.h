// What the saves and deletes of contracts and bills share now that several users write one company
// file: the stored version a form loaded, read again inside the write transaction, the quiet
// checks made there, and refusals that are shown only once that transaction has ended (a write
// transaction never waits on a window).
#pragma once

#include "definitions/numeracja.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

#include <QString>

namespace definitions {

// One stored document as a save relies on it.
struct WersjaDokumentu {
    bool jest = false;       // the row exists
    bool zamkniety = false;  // wskzam
    QString autor{};         // Indoso
    dao::Value datazap{};    // Datazap
    // The whole stored row as read: Datazap is kept to the second, so the same user's two saves
    // within one second differ only here.
    QVariant wiersz{};
};

// The stored version of document `numer` of register `indrum`; `jest` false when there is none.
// Throws what the read throws.
WersjaDokumentu Wersja(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer);
// The version of the current row of `rs`, which reads the whole row (SELECT *) of a document table.
WersjaDokumentu WersjaWiersza(const dao::Recordset& rs);
// Whether `teraz` is still the document `wczytana` was: there, saved by the same user at the same
// moment, every column as it was.
bool TaSama(const WersjaDokumentu& wczytana, const WersjaDokumentu& teraz);

// Whether the closed mark of a stored document (wskzam) closes it, read as the closed-month test
// in SQL reads it (wskzam <> 0): only Null and 0 leave the document open; any other number, and a
// text or bytes another program wrote there, close it.
bool Zamkniety(const dao::Value& wskzam);

// ZamknietyRejestr read quietly, for the inside of a transaction: whether a document of the
// register's month is marked closed. Throws.
bool MiesiacZamkniety(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, int miesiac, int rok);
// Whether a document of the register carries `numer`. Throws.
bool NumerZajety(dao::Database& db, const TabeleNumeracji& t, qint32 indrum, const QString& numer);

// A refusal found inside a write transaction, told after the rollback.
struct Odmowa {
    QString tekst{};
    ui::Icon ikona = ui::Icon::Warning;
    QString fokus{};  // the control to mend, when the form has one to name
};
void Pokaz(const Odmowa& o);

// The refusals and the notice of a save that found the file changed by another user.
QString DokumentZmieniony(const QString& numer);
QString DokumentUsuniety(const QString& numer);
QString DokumentZamkniety(const QString& numer);
QString NumerNadanyInnemu(const QString& pokazany, const QString& nadany);

}  // namespace definitions
