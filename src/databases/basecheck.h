// The check every database file passes before it is listed or opened: the name, the open with
// its password, the family's tables, this program's structure version (offering the update by the
// database creator) and the login. The check works in a workspace of its own and leaves the
// program's open database and its current user as they are.
#pragma once

#include <QString>

namespace databases {

// The structure version this program needs.
inline constexpr int kStrukturaMajor = 2;
inline constexpr int kStrukturaMinor = 4;

// The database creator's file name and the registry value it answers through.
extern const QString kKreatorPlik;
QString KreatorStatusKlucz();  // family root + "\Duvoruz ador"
inline const QString kKreatorStatus = QStringLiteral("Aktualizacja status");
// Set by the creator beside its "Error" to the structure version of a database it refused as newer
// than its own ("3.0"); empty otherwise.
inline const QString kKreatorNowszaBaza = QStringLiteral("Aktualizacja nowsza baza");

// Whether a path names a company database file: it holds ".db" (any case) and is not the pattern.
bool NazwaBazy(const QString& path);
// The name a database file is shown by: its file name without the extension.
QString NazwaWyswietlana(const QString& path);

// Whether a structure version is older than the one the program needs; a newer one is not.
bool StrukturaStarsza(int major, int minor);

// Checks the file `path`. True when it may be listed and used; then `password` holds the password
// that opened it, `readOnly` whether it is an archive, and `userId` the user who logged in (not
// written when no login took place). `closeForms` goes to the login; `messages` shows the message
// for a database without this program's structure; `version` requires this program's structure in
// the needed version, offering the update. With `busy` given, a file that another user's long
// operation kept busy for the whole wait (or until the user gave up) is told there, not reported.
// `heldExclusively`, when given, tells whether another copy of the program held the file for itself
// (its compaction, repair, backup or password change); the user has then been told that the file
// stays out of the list of databases for this session.
bool BaseCheck(const QString& path, QString& password, bool& readOnly, QString& userId, bool closeForms,
               bool messages, bool version, bool* busy = nullptr, bool* heldExclusively = nullptr);

// Runs the database creator on the closed file `path` and waits, with events processed, until it
// has answered and ended. `name` is shown in the messages. True when it answered "Ok".
bool BaseStructUpdate(const QString& path, const QString& name, const QString& password);

// Where the creator is: in "Folder pakiet", else in the program's folder; empty when in neither.
QString KreatorSciezka();

// Whether the process of that id still runs.
bool ProcesDziala(qint64 pid);

}  // namespace databases
