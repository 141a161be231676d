// Database maintenance: the scheduled compaction and backup, and the file commands of the selected
// database (save as, repair, rename, restore from a backup). Every command that copies, replaces,
// renames or restores a database takes the database's exclusive lock first (another copy of the
// program holding the file refuses it at once and nothing is touched), and writes through the
// database layer's safe whole-file operations: a new file under a work name, flushed, checked,
// then renamed into place, so that the original stays until its replacement is complete.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace databases {

// The scheduled (or, with `force`, unconditional) compaction of the closed database file `path`,
// and its backup into the backup folder. Every outcome is shown to the user.
void BaseDefrag(const QString& path, const QString& password, bool force);
void BaseArchiw(const QString& path, const QString& password, bool force);

// The file commands of the database selected in the main window (`path` is the selector's value):
// each closes the database, works on the file and opens the selected database again.
void BaseSaveAs(const QString& path);
void BaseReapir(const QString& path);
void BaseFromArchiw(const QString& path);
// Gives the file a new name in its folder, with its registry key and its entry in the list. True
// when the names are equal or the file got its new name.
// A new name that is not a plain file name (a separator, a control character, "." or "..") is
// refused with a message and nothing is touched.
bool BaseRename(const QString& path, const QString& oldName, const QString& newName);
// Whether `name` is a plain file name: not empty, no separator or control character, not "." or "..".
bool NazwaPlikuPoprawna(const QString& name);
inline const QString kNazwaBazyBledna = QStringLiteral(
    "Nazwa bazy danych nie może zawierać znaków / \\ ani znaków sterujących i nie może być nazwą \".\" ani \"..\".");

// Removes the work copies that killed commands left beside the registered databases (`klucze`:
// the names of their keys under "Bazy danych"); run at the program's start. A work copy that a
// command running now in another copy of the program is writing stays.
void KopieRoboczeUsun(const QStringList& klucze);

// The parts the commands share, open to tests.
// A moment as the schedule stores it ("dd.MM.yyyy HH:mm:ss") and the date read back from such a
// text (invalid when it reads as none).
QString MomentTekst(const QDateTime& moment);
QDate MomentData(const QString& text);
// Whether a scheduled operation last run at `last` (as stored) with the interval `days` (as
// stored: its leading number, 0 without one) is due at `now`.
bool Termin(const QString& last, const QString& days, const QDateTime& now);
// A file name a dialog returned, ending in ".db": a ".db" or ".DB" at its end is replaced, any
// other ending gets ".db" appended.
QString NazwaPlikuBazy(const QString& chosen);
// Whether two paths name the same file (links and "..", "." resolved).
bool TenSamPlik(const QString& a, const QString& b);
// The work folder, settled: "Folder roboczy", else the environment variable TEMP, else the user's
// own data folder (made owner-only); kept for the rest of the run.
QString FolderRoboczyUstal();

}  // namespace databases
