// The Windows user's registered databases (the keys under "Bazy danych"), as the "Podręczna lista
// baz" dialog lists them and keeps their active flags and compact and backup settings.
#pragma once

#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace databases {

inline const QString kBazyRejestrTytul = QStringLiteral("Podręczna lista baz");

struct BazaZarejestrowana {
    QString klucz;    // the key under "Bazy danych"
    QString tekst;    // the file name without its extension
    QString sciezka;  // "Folder"
    bool aktywna = false;
};
// In the registry's order; a key without a file name in "Folder" is left out.
QList<BazaZarejestrowana> BazyZarejestrowane();

// The compact and backup settings of a registered database.
struct UstawieniaBazy {
    QString folder;
    bool defrag = false, defragPotwierdz = false;
    QString defragDni, defragData;
    bool kopia = false, kopiaPotwierdz = false;
    QString kopiaDni, kopiaData, kopiaFolder;
    bool kopiaDzienna = false;  // only with `dzienna` below
};
// Missing values are written back empty; an empty backup folder reads as the archive folder.
// `dzienna`: "Kopia dzienna" (daily backup files) too, which the list of databases leaves alone.
UstawieniaBazy UstawieniaCzytaj(const QString& klucz, bool dzienna = false);
// Writes the editable settings (never the path or the dates); each value on its own.
// All of them or none; false when the store kept none.
bool UstawieniaZapisz(const QString& klucz, const UstawieniaBazy& u, bool dzienna = false);
void AktywnaZapisz(const QString& klucz, bool aktywna);

// "Nazwa w. 1.2" for each program whose tables the file holds. A file with a password is checked
// (its password asked) first; the logged user of the open database stays as he was. Nothing for a
// file that cannot be opened or read; a file held whole by another user's long operation is waited
// for visibly and told as a read (nothing listed then either).
QStringList ProgramyBazy(const QString& path);
// The same for a database open already. Throws on failure.
QStringList ProgramyLista(dao::Database& db);

}  // namespace databases
