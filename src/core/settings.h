// The per-user settings tree under the family root: the keys made at start, the program's own
// settings read into memory, registered databases, printer margins, report choices and the cache
// of program settings written back at exit. Every procedure reports its own failures through
// ErrorShow and never throws.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace core {

// Keys below the family root.
inline const QString kKeyBazyDanych = QStringLiteral("Bazy danych");
inline const QString kKeyFiltry = QStringLiteral("Filtry");
inline const QString kKeyRaporty = QStringLiteral("Raporty");
inline const QString kKeyDrukarki = QStringLiteral("Drukarki");

// Values of the program key read by more than one module.
inline const QString kZapiszPrzyWyjsciu = QStringLiteral("Zapisz przy wyjsciu");
inline const QString kZapiszBledy = QStringLiteral("Zapisz błędy");

// The program key: family root + "\" + application title.
QString ProgramKeyPath();

// Start-up, in this order: creates the family's keys and starts the cache with "Zapisz przy
// wyjsciu"; then reads the folders and settings into core::state() and writes "Wersja".
void RegPakietKeyCreate();
void RegPakietKeyOpen();
// Writes the seven folders from memory to the program key and to the family root.
void RegPakietKeySave();

// A registered database under "Bazy danych": a fresh entry with the default schedule (an
// existing entry of that name is reset). The rename keeps the schedule and drops the dates.
void RegBaseKeySave(const QString& name, const QString& path);
void RegBaseKeyRename(const QString& oldName, const QString& newName, const QString& path);

// Printer margins per printer and template width code ("A4", "15"). The read gives the defaults
// (1, 15, 15, 20) for a printer never saved, creates nothing, and returns whether the key existed.
// A stored value that is no whole number of the range is reported as a failure, or, given
// `unreadable`, listed there (its name and stored text) with the default in its place. The save
// writes all four but those named in `keep` (left as stored), or none, and is true when stored.
bool RegPrintKeySave(const QString& printer, const QString& width, qint16 standard, qint16 top,
                     qint16 bottom, qint16 left, const QStringList& keep = {});
bool RegPrintKeyRead(const QString& printer, const QString& width, qint16& standard, qint16& top,
                     qint16& bottom, qint16& left, QList<std::pair<QString, QString>>* unreadable = nullptr);

// Remembered report choices, one subkey of "Raporty" per report.
void RepReportKeySave(const QString& report, const QString& name, const QString& value);
QString RegReportKeyRead(const QString& report, const QString& name);

// The program-setting cache (names compared exactly): a name is read from the registry once per
// run; saves change memory only, and reach the registry at exit when "Zapisz przy wyjsciu" is "1".
QString RegParProgRead(const QString& name, const QString& def);
void RegParProgSave(const QString& name, const QString& value);
void RegParProgSaveAll();

}  // namespace core
