// The bill list's data: its query and columns' fields, its quick filters, its sum row, the delete
// of one bill and the clean-up of bills whose register is gone.
#pragma once

#include "lists/filter.h"
#include "lists/listmodel.h"
#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

namespace bills {

inline const QString kKarUMRCHCaption = QStringLiteral("Rachunki");
// Told when the bill a row shows is gone from the file (another user deleted it).
inline const QString kRachunekUsuniety = QStringLiteral("Wybrany rachunek został usunięty z bazy danych.");

// The list's rows: every bill whose contract and contractor exist (a bill without payment form is
// listed too), 25 fields in the grid's order, without ORDER BY.
QString KarUMRCHSql();
// The same in parts: its fields in column order, and " FROM ... WHERE 1 = 1 ".
QStringList KarUMRCHPola();
QString KarUMRCHZrodlo();
inline constexpr int kKarUMRCHPola = 25;
// The natural order of the number column.
inline const QString kKarUMRCHPorzadekNumeru =
    QStringLiteral("umrch.rok DESC, umrch.miesiac DESC, Val(umrch.numer) DESC");
// The fields that identify a row (register and number).
inline const QString kKarUMRCHKlucz = QStringLiteral("1, 3");

// The quick filters of the list window and its register and period.
struct SzybkiFiltrRachunkow {
    qint32 rejestr = 0;
    QString numer;
    qint32 indbio = 0;
    QString pracownik;  // the contractor's name, for the description
    QString numumo;
    QString inddok;
    int miesiac = 0;
    int rok = 0;
};
lists::Filtr FiltrRachunkow(const SzybkiFiltrRachunkow& f);

// Reads into `model` the rows of the list under `filtry` in `order`, as the list window shows them.
// Throws what the read throws.
void KarUMRCHCzytaj(lists::ListModel& model, const std::shared_ptr<dao::Database>& db,
                    const QList<lists::Filtr>& filtry, const QString& order);

// The sum row for exactly the rows of `filtry`: one field under each list column (the count under
// the number, sums under the amounts), Null elsewhere.
lists::Zapytanie KarUMRCHSuma(const QList<lists::Filtr>& filtry);

enum class UsuniecieRachunku { Usuniety, Zamkniety, BezUprawnien, Brak };
// Deletes one bill of the register in one transaction, which checks from the stored row (not from
// what a list showed) that it is not marked closed and that the logged user may change it; Brak
// when no such bill is stored. Other failures throw (nothing deleted).
UsuniecieRachunku UsunRachunek(dao::Database& db, qint32 indrum, const QString& numer);

// Deletes, in one transaction, the bills of registers that no longer exist and returns how many
// went; a database opened read-only is left alone (0). Throws.
int UsunRachunkiBezRejestru(dao::Database& db);

}  // namespace bills
