// The contract list and the contract picker: their query with the paid and unpaid sums of every
// contract, their quick filters as filter values, the sum row's query and the delete of a
// contract. The printouts of the list take its query in the same parts: KarUMUMOSql, the filters
// (FiltrKartoteki and the applied saved filter) and the window's KarOrder.
#pragma once

#include "lists/filter.h"
#include "lists/listmodel.h"
#include "platform/dao/dao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace contracts {

inline const QString kKarUMUMOCaption = QStringLiteral("Kartoteka umów");
inline const QString kKarUMUMOSection = QStringLiteral("Kartoteka umów");
inline const QString kDajUMUMOCaption = QStringLiteral("Wczytaj umowę");
inline const QString kDajUMUMOSection = QStringLiteral("Karoteka umów");
// Told when the contract a row shows is gone from the file (another user deleted it).
inline const QString kUmowaUsunieta = QStringLiteral("Wybrana umowa została usunięta z bazy danych.");
// The natural order of the number column: newest first by year, month and the number's value.
inline const QString kNumerPorzadek = QStringLiteral("umumo.rok DESC, umumo.miesiac DESC, Val(umumo.numer) DESC ");
// Positions other windows read from the grid.
inline constexpr int kKolNumer = 3;
inline constexpr int kKolData = 4;
inline constexpr int kKolIndbio = 5;
inline constexpr int kKolZaplacono = 9;
inline constexpr int kKolDoZaplaty = 10;
inline constexpr int kKolWskzam = 21;
inline constexpr int kKolumny = 22;
// The key of a row within the list (register, number), as field numbers.
inline const QString kKluczPorzadku = QStringLiteral("1, 4");

// The 22 columns of the list and the picker.
QList<lists::ColumnDef> KolumnyUMUMO();

// The list's SELECT up to "WHERE 1=1" (no conditions, no ORDER BY). Contracts whose contractor
// or definition is missing are left out; one without a payment form is listed. "Zaplacono" is the
// sum of its bills (Null without bills), "DoZaplaty" the amount less that sum, each exact, as a
// text; each is Null where a bill's amount (for "DoZaplaty" the contract's too) is one the program
// cannot read.
QString KarUMUMOSql();
// The same in parts: its fields in column order, and " FROM ... WHERE 1=1".
QStringList KarUMUMOPola();
// The fields as the contract printouts take them: such a sum is an infinity instead of Null, which
// a printout leaves empty and names under its totals.
QStringList KarUMUMOPolaWydruku();
QString KarUMUMOZrodlo();
// The list's fields as it is ordered by them: each paid or unpaid sum, which the fields give
// exactly as a text, as its number of grosze, so that the order is the amounts' own.
QStringList KarUMUMOPolaPorzadku();
// The list's order `order` (terms of field numbers, as KarOrder holds it) with the terms of the
// paid and unpaid sums as their numbers of grosze (KarUMUMOPolaPorzadku).
QString KarUMUMOPorzadek(const QString& order);
// What a HAVING part needs: the list grouped by its key (every contract one group).
QString KarUMUMOGroupBy();
// True when a filter has a HAVING part (the list is then grouped).
bool MaWarunekSum(const QList<lists::Filtr>& filtry);

// The list's quick filters: the register (always), the number, the contractor, the subject, the
// definition and the period (when both month and year are above 0).
struct SzybkiFiltr {
    qint32 rejestr = 0;
    QString numer;
    dao::Value indbio;     // Null or 0: every contractor
    QString pracownik;     // the contractor box's text, for the description
    QString tresc;
    dao::Value indumo;     // Null or empty: every definition
    QString dokument;      // the definition box's text
    int miesiac = 0;
    int rok = 0;
};
// The conditions (values bound) and their description "Numer = ...; ".
lists::Filtr FiltrKartoteki(const SzybkiFiltr& f);

// The picker's quick filters: the register when given, the number, the contractor's surname, the
// subject, the definition; no description.
struct FiltrWpisu {
    dao::Value rejestr;
    QString numer;
    QString nazwisko;
    QString przedmiot;
    dao::Value indumo;
};
lists::Filtr FiltrWyboru(const FiltrWpisu& f);

// The list's query with the filters; grouped only when a filter has a HAVING part.
lists::Zapytanie KarUMUMOZapytanie(const QList<lists::Filtr>& filtry);
// Reads into `model` the rows of the list under `filtry` in `order`, as the list window shows them.
// Throws what the read throws.
void KarUMUMOCzytaj(lists::ListModel& model, const std::shared_ptr<dao::Database>& db,
                    const QList<lists::Filtr>& filtry, const QString& order);
// The sum row for exactly those rows: the count of contracts under "Dokument", the total of their
// values under "Wartość brutto", Null elsewhere (one field per column).
lists::Zapytanie KarUMUMOSuma(const QList<lists::Filtr>& filtry);

// The number of bills of a contract.
int IleRachunkow(dao::Database& db, qint32 indrum, const QString& numer);

enum class Usuniecie { Usunieta, SaRachunki, Zamknieta, BezUprawnien, Brak };
// Deletes a contract in one transaction, unless a bill of it exists (whatever its amount), it is
// marked closed, or the logged user may not change it as stored now. Other failures throw (nothing
// deleted).
Usuniecie UsunUmowe(dao::Database& db, qint32 indrum, const QString& numer);

}  // namespace contracts
