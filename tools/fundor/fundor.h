// The family's database creator: makes a new company database, brings an older one up to the
// current structure, fills a demo data set and registers databases for the programs.
//
// The functions throw on failure (UpgradeAndReport answers instead): dao::DaoError from the
// database layer, fundor::Failure for the creator's own refusals. Nothing is left half done: each
// change runs in one transaction.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace fundor {

struct Failure : std::runtime_error {
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Registry key and value through which a structure update answers the program that started it.
QString UpdateStatusKey();                                  // family root + "\Duvoruz ador"
inline const QString kUpdateStatusValue = QStringLiteral("Aktualizacja status");
inline const QString kStatusOk = QStringLiteral("Ok");
inline const QString kStatusError = QStringLiteral("Error");
// Beside the status: the structure version ("3.0") of a database the creator refused because it
// is newer than the creator's own, empty after any other answer. The program tells the user that
// the database needs a newer program.
inline const QString kUpdateNewerValue = QStringLiteral("Aktualizacja nowsza baza");

// Thrown by UpgradeDatabase for a database whose structure is newer than the creator's: it is
// never brought "up" to an older structure.
struct NewerStructure : Failure {
    NewerStructure(const QString& path, int major, int minor);
    int major;
    int minor;
};

// Creates a new company database: every table, index, relation, the column catalogue and the
// rows a new database starts with. Refuses an existing file; removes its own file on failure.
void CreateCompanyDatabase(const QString& path, const QString& password = QString());

// Adds whatever the current structure has and the database lacks (tables, columns, indexes,
// relations, catalogue rows), keeps all data and sets the structure version. One transaction:
// on failure the file is left as it was.
void UpgradeDatabase(const QString& path, const QString& password = QString());

// UpgradeDatabase, then the answer "Ok" or "Error" in the registry (with the newer version when
// that was the reason). Returns the error text, empty on success.
QString UpgradeAndReport(const QString& path, const QString& password = QString());

// Creates the database when it is missing, then adds a small demo data set with periods for
// every month of the year of `today` and the year before. Refuses a database that already holds
// a company or contractors.
void AddDemoData(const QString& path, const QString& password, const QDate& today);

// The rows of the PIT-11 income table the demo's sources take, as the form of `year` numbers them.
struct IncomeRows {
    int personalActivity;  // contracts for specific work
    int mandate;           // contracts of mandate
    int copyright;
    int other;
};
IncomeRows IncomeRowsFor(int year);

// The PIT-8A limit of a bill's gross amount in force in `year`, as the contract parameters store
// it ("200,00"); the demo data set writes the one of its year.
QString Limit8AFor(int year);

// Polish identification numbers (used by the demo data).
QString PeselFor(const QDate& birth, int serial, bool female);  // 11 digits, checksum valid
QString NipFor(int seed);                                        // "ddd-ddd-dd-dd", checksum valid
// The two check digits of a Polish account number (NRB) for an 8-digit bank number and a 16-digit
// account number.
QString AccountCheckFor(const QString& bank, const QString& account);

// Registers a database for the family's programs under the given display name, with the values a
// new registration gets. The name is one registry key: it must not be empty or hold a backslash.
void RegisterDatabase(const QString& name, const QString& path);
QStringList RegisteredDatabases();

}  // namespace fundor
