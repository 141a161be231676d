// Mailing a file the program has just written: the route the setting "Bez MAPI" names, and the
// folder a PDF for mail is written into.
#pragma once

#include <QString>

namespace reports {

inline const QString kTrescPoczty = QStringLiteral("Poczta z załącznikiem");

// Opens a new message with `path` attached, body "Poczta z załącznikiem", the subject `temat` (the
// file name when empty) and the recipient `adresat` (none when empty), by the setting "Bez MAPI":
// "2" and "3" the two mail routines of the core, any other value xdg-email. False when the mail
// program could not be started (the user has been told, with `dopisek` after the reason).
bool WyslijZalacznik(const QString& path, const QString& temat = QString(), const QString& adresat = QString(),
                     const QString& dopisek = QString());

// "Raport został zapisany w pliku: " and the path: where a report written to a file went.
QString RaportZapisany(const QString& path);

// The folder for a PDF to mail: "Folder roboczy" when set, else a folder of the user's cache only
// the user can read. Empty, with the user told, when it cannot be made.
QString FolderPoczty();

}  // namespace reports
