// Contractors (table swbio): the queries of the contractor list and picker with their quick
// filters, reading one contractor, the contractor save and the delete.
#pragma once

#include "lists/filter.h"
#include "platform/dao/dao.h"
#include "schema/swbio.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace contractors {

inline const QString kKarSWBIOCaption = QStringLiteral("Pracownicy (Wykonawcy)");
inline const QString kDajSWBIOCaption = QStringLiteral("Wpisz pracownika (wykonawcę)");
// The saved-filter sections: the same filters, told apart only by case.
inline const QString kKarSWBIOSection = QStringLiteral("Pracownicy (Wykonawcy)");
inline const QString kDajSWBIOSection = QStringLiteral("Pracownicy (wykonawcy)");
inline const QString kTagSWBIO = QStringLiteral("SWBIO");
// Told when the contractor a row shows is gone from the file (another user deleted him).
inline const QString kZleceniobiorcaUsuniety = QStringLiteral("Wybrany zleceniobiorca został usunięty z bazy danych.");
inline const QString kTagSWGZB = QStringLiteral("SWGZB");
inline const QString kTagSWUSK = QStringLiteral("SWUSK");

// The rows of the list and the picker: contractors whose group exists, without ORDER BY. The list
// has 21 fields (the last, Indusk, not shown), the picker 16.
QString KarSWBIOSql();
// The list's query in parts: its fields as SELECT expressions (an alias after " AS "), in field
// order, and the FROM part with the join condition, to which filters append " AND ..." conditions.
QStringList KarSWBIOPola();
QString KarSWBIOZrodlo();
QString DajSWBIOSql();
inline constexpr int kKarSWBIOPola = 21;
inline constexpr int kDajSWBIOPola = 16;

// The four quick filters. Typed texts are prefix patterns of the layer's LIKE: "*" is appended
// and the user's own wildcards keep their meaning.
struct SzybkiFiltr {
    dao::Value grupa;    // Indgzb, Null for every group
    QString grupaNazwa;  // its name, for the description
    QString nip;
    QString nazwa;       // matched against the surname directly followed by the first name
    QString miejscowosc;
};

// The quick filters as a filter value. The list's order of the filters (group, NIP, name, town),
// with the description.
lists::Filtr FiltrKartoteki(const SzybkiFiltr& f);
// The picker's order (NIP, name, town, group); its description is not shown.
lists::Filtr FiltrWyboru(const SzybkiFiltr& f);

// The contractor number a key box's text stands for: its leading number when above 0, else 0.
qint32 KluczZTekstu(const QString& text);

// One contractor's row; nullopt when there is none. Throws. With `nieczytelne`, a date another
// program stored as a text, bytes or a number is read as none and named there, one message a field;
// so is a switch or a number it cannot read (dao::CzytajPole), named by the form instead. `zapisane`
// then gets each such column with its text as stored.
using Wiersz = schema::swbio::Row;
std::optional<Wiersz> OdczytajZleceniobiorce(dao::Database& db, qint32 indbio, QStringList* nieczytelne = nullptr,
                                             QHash<QString, QString>* zapisane = nullptr);
// Whether the contractor is in the file. Throws.
bool JestZleceniobiorca(dao::Database& db, qint32 indbio);

struct ZapisWynik {
    enum class Stan { Zapisany, Odmowa, Blad };
    Stan stan = Stan::Blad;
    qint32 indbio = 0;  // the stored contractor's number
    std::optional<schema::swbio::Row> wiersz;  // the row as stored, for the next save's check
};

// Saves a contractor: a new one (indbio 0) after the duplicate-NIP question, or a correction in
// place, each after the question about a NIP or PESEL typed with a wrong check digit, inside one transaction, with the record check of the table definition. Every column of
// `wiersz` but the key is written; the saving user and the time replace its Indoso and Datazap.
// A correction with `wczytany` (the row as the form read it) is refused, inside the write, when
// another user changed the row since; one deleted meanwhile is refused always.
// Every failure is reported here (the refusal or the record check's own message, or the error
// report with `tag`) and nothing of the row is stored.
// `zachowane`: columns of a stored row whose values the form could not read and the user did not
// set; they stay as stored, to the letter.
ZapisWynik KarZapiszSwbio(const std::shared_ptr<dao::Database>& db, qint32 indbio, const Wiersz& wiersz,
                          const QString& tag, const std::optional<Wiersz>& wczytany = std::nullopt,
                          const QStringList& zachowane = {});
// The refusal of a correction of a contractor another user changed since it was read.
QString ZleceniobiorcaZmieniony(qint32 indbio);

// Deletes a contractor. False (nothing deleted) when documents refer to it; other failures throw.
bool UsunZleceniobiorce(dao::Database& db, qint32 indbio);

// "SELECT <every column but the AutoNumber> FROM table": a pending addition then holds no Null
// key that the record check would refuse (the database assigns it on insert).
QString SelectBezAutonumeru(dao::Database& db, const QString& table);

}  // namespace contractors
