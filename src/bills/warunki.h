// The terms a bill takes from its contract: the contract's subject, amount, end date and payment
// terms, what its other bills took, and its definition's income source, switches and rates. Also
// the due date that follows from the bill date and the days of payment.
#pragma once

#include "bills/billterms.h"
#include "platform/dao/dao.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace bills {

// What loading contract `numumo` of a register into a bill found.
struct UmowaRachunku {
    ContractTerms terms;                  // for the calculation (found flags inside)
    QString przedmiot;                    // "subject [from-to]"
    std::optional<QDate> datado;          // the execution date proposed
    std::optional<qint32> indfpl;         // payment form
    QString dni;                          // days of payment as text, empty when Null
    std::optional<qint32> indbio;         // the contract's contractor
    std::optional<qint32> indgum;         // the definition's income source (definition found)
    // The definition holds a rate the program cannot read: the user was told, and nothing else
    // here was filled.
    bool odrzucona = false;
};

// The contract's amount as the bill form names it when it cannot read it.
inline const QString kPoleKwotyUmowy = QStringLiteral("Wartość brutto");

// Reads the contract, the sum of its bills other than `numerRachunku` (a bill without amount
// counting 0) and its definition. For a new bill a definition with a rate that is no number, or one
// beyond what a rate box takes, is refused with a message naming it and the rate; for the
// correction of a stored bill (`poprawa`), whose own rates replace the definition's, such a rate is
// taken as empty and nothing is said. Throws what the reads throw.
UmowaRachunku UmowaWczytaj(dao::Database& db, qint32 indrum, const QString& numumo, const QString& numerRachunku,
                           bool poprawa = false);

// The number of days a days text begins with (digits, optionally with a decimal point); 0 when it
// does not begin with a number.
double DniZTekstu(const QString& dni);

// The paid amount of a contract left empty, naming its bills that hold an amount the program
// cannot read: the first of them (`rachunki`) and how many more of `wszystkich` there are.
QString KomunikatZaplaconoNieczytelne(const QStringList& rachunki, qint64 wszystkich);
// The paid amount of a contract left empty because its bills, each read, sum beyond the money range.
QString KomunikatZaplaconoPozaZakresem();
// The refusal of a contract whose definition `definicja` holds in the rate `pole` a value the
// program cannot read.
QString KomunikatStawkaNieczytelna(const QString& definicja, const QString& pole);

// The due date: the bill date plus the days; nullopt without a bill date or beyond the dates.
std::optional<QDate> TerminPlatnosci(const std::optional<QDate>& data, const QString& dni);

// Dniplat as stored: the days when above 0, else Null.
std::optional<double> DniDoZapisu(const QString& dni);

}  // namespace bills
