// The program's one open company database and its key/value parameter table dbpar.
#pragma once

#include "core/errorshow.h"
#include "platform/dao/dao.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace core {

bool BaseConnect(const QString& path, const QString& password, bool readOnly = false, bool exclusive = false);
void BaseDisconnect();
// An open or a save that waits for another user's long operation says so through the ui seam,
// which lets the user give up (the window thread's only); so does a read of the settings store
// that another program holds (RegWaitInstall).
void BaseWaitInstall();
bool BaseParSave(dao::Database& database, const QString& key, const QString& value);
// The keys of one user action, stored in one transaction: all of them or none, so that nobody
// (and no program killed halfway) finds a half-stored set. A failure is reported once.
using BaseParWartosci = QList<std::pair<QString, QString>>;
bool BaseParSave(dao::Database& database, const BaseParWartosci& wartosci);
// One key in the caller's transaction: throws what the write throws.
void BaseParStore(dao::Database& database, const QString& key, const QString& value);
// The keys a window read, as they stood in the file (nullopt: not there), read after the window's
// own reads of them (which may store a default): what its save compares with the file.
using BaseParStan = QHash<QString, std::optional<QString>>;
// Throws what the read throws.
BaseParStan BaseParStanCzytaj(dao::Database& database, const QStringList& keys);
// The keys of one user action over the keys the window read: when another user has changed one
// of `stan` since, nothing is stored and `zmieniony` is told once the write has been rolled back;
// stored, `stan` takes what was written. A failure is reported once. No `stan`: BaseParSave.
bool BaseParSave(dao::Database& database, const BaseParWartosci& wartosci, BaseParStan* stan,
                 const QString& zmieniony);
// A missing key is stored with `def` unless `storeMissing` is false (a user who may not change
// data reads without writing); a file busy with another user's long operation answers `def`
// unstored. nullopt when the key could not be read: the failure has been told (as by
// BaseReadBeforeSave) and nothing may stand for the value, a default least of all.
std::optional<QString> BaseParRead(dao::Database& database, const QString& key, const QString& def,
                                   bool storeMissing = true);
// The same read for a caller that decides on its failure itself: throws what the read throws.
QString BaseParValue(dao::Database& database, const QString& key, const QString& def, bool storeMissing = true);

// The reads a window makes before it can save (what it shows and would write back), as one step:
// a file another user's long operation holds whole is waited for as a write waits, visibly and
// for as long as the user lets it; the first failure ends the step and is told once (a busy file
// as the plain busy warning of a read of `co`, see ErrorShowSave; within a save's reads, the save's)
// under `tag`. False: the window must not open, or must close, for nothing it could not read may be
// shown or written back.
bool BaseReadBeforeSave(const QString& tag, const std::function<void()>& reads, Odczyt co = Odczyt::Dane);

// The warning over stored settings of `co` that a window could not take (each named as the window
// names it, with its text as stored): the window shows defaults in their place, and its save keeps
// them as stored unless the user sets them.
QString NieczytelneUstawienia(const QString& co, const QList<std::pair<QString, QString>>& pozycje);
// The same over the fields of a stored row that a form shows (`co` names the row): the form shows
// them as unreadable, and its save keeps them as stored unless the user sets them.
QString NieczytelneWartosci(const QString& co, const QList<std::pair<QString, QString>>& pozycje);

}  // namespace core
