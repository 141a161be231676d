// The save of a contract (table umumo): the form's values checked in a fixed order, then one
// transaction that writes the contract as one row, replacing the stored version only when it
// corrects that very contract.
#pragma once

#include "contracts/umowa.h"
#include "platform/dao/dao.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace contracts {

inline const QString kNumerBrak = QStringLiteral("Wprowadź numer dokumentu i spróbuj ponownie.");
inline const QString kDataBrak = QStringLiteral("Wprowadź datę umowy i spróbuj ponownie.");
inline const QString kKwotaBrak = QStringLiteral("Wprowadź kwotę umowy i spróbuj ponownie.");
inline const QString kBiorcaBrak = QStringLiteral("Wprowadź zleceniobiorcę i spróbuj ponownie.");
inline const QString kDefinicjaBrak = QStringLiteral(
    "Umowa nie ma określonej nazwy dokumentu. Sprawdź definicje parametrów rejestru. Chcesz otworzyć okno "
    "parametrów teraz?");
inline const QString kSzablonBrak = QStringLiteral(
    "Dokument nie ma określonego szablonu dokumentu. Zdefiniuj szablon w słowniku umów i spróbuj ponownie. "
    "Chcesz zapisać dokument?");
// A period of the contract that ends before it starts.
QString OkresOdwrocony(const QDate& dataod, const QDate& datado);
// A number another stored contract of the register already carries.
QString NumerIstnieje(const QString& numer);
// A correction that would take a contract with bills to another number.
QString NumerZRachunkami(const QString& numer);
// A correction that would give a contract with bills (named) another contractor.
QString BiorcaZRachunkami(const QString& numer, const QStringList& rachunki);
// The question before a correction lowers the amount below what the contract's bills took.
QString KwotaPonizejRachunkow(const QString& numer, const dao::Currency& suma);
// The question when a contract's amount is lowered and its bills' sum cannot be had: bills whose
// amount the program cannot read (`nieczytelne`, named), or a sum beyond the range (none named).
QString KwotaObnizonaSumaNieznana(const QString& numer, const QStringList& nieczytelne);

// Where the form puts the focus after a refusal.
enum class Fokus { Brak, Data, WartBrutto, Biorca, Datado, UmoTresc };

struct WynikZapisu {
    bool zapisany = false;
    QString tryb;                    // "Nowy" or "Popraw"
    Fokus fokus = Fokus::Brak;
    bool parametryRejestru = false;  // the user asked for the register parameters dialog
};

// ZapiszDokument for the current register (session): the checks of number, date, amount,
// contractor, the period's order, calculation period, register, number mark and closed month,
// definition and template, and for a correction the stored version (still the one loaded, open, its bills kept
// to their contract and contractor, the amount question, the changed question), or for a new
// contract the earlier-date question: all asked before anything is written. Then one transaction
// that opens no window: the month, the stored version and the number checked again, the
// correction's stored row replaced or a new row added (the number drawn here when the register
// numbers automatically and the user may not edit numbers, and the user told when it is not the
// one shown), the standard text filled with the saved values, and the record check of the table.
// `p` takes the drawn number and the text written. Nothing is written on any refusal or failure
// (the error is reported with `tag`).
WynikZapisu ZapiszUmowe(const std::shared_ptr<dao::Database>& db, PolaUmowy& p, const QString& tag);

}  // namespace contracts
