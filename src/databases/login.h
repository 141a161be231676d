// The login to a company database: the family's users (dboso) and their rights in this program
// (dbupr), the built-in administrator, the silent login of the default user and the checks the
// login and password dialogs make.
#pragma once

#include "platform/dao/dao.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace databases {

// This program's code in dbprg and dbupr.
inline const QString kProgramKod = QStringLiteral("QV");
// The built-in administrator.
inline const QString kAdministratorId = QStringLiteral("AD");

// A user who may log in to this program, as the password dialog reads it.
struct UzytkownikLogowanie {
    bool found = false;
    QString id;
    QString nazwa;   // surname, a blank, first name
    QString poziom;  // rights level in this program, empty when none
    QString haslo;   // the stored form, empty when the user has no password
    bool admin = false;
};

// The login list: value = user id, text = id, a tab, surname, a blank, first name. Active
// administrators and active users holding rights in this program, each once.
QString UzytkownicyListaSql();
// The same users for the users dialog: the text is id, "(A)" for an administrator, a tab, surname,
// a blank, first name.
QString UzytkownicyProgramuSql();
// The same users for a choice of the default user: value = user id, text = surname, a blank,
// first name.
QString UzytkownicyNazwySql();

// When no user is an administrator, makes "AD" an active administrator (adding the row
// "Administrator Programu" without a password when it is missing). Throws on failure.
void AdministratorZapewnij(dao::Database& db);

// Reads the user `id` when active and an administrator or holding rights in this program;
// `found` is false otherwise. Throws on failure.
UzytkownikLogowanie UzytkownikOdczyt(dao::Database& db, const QString& id);

// Whether the login key opens the user: never for a user not read, always for a user without a
// password, otherwise when it matches the stored form.
bool HasloSprawdz(const UzytkownikLogowanie& user, const QByteArray& klucz);

// Whether the user must set a password before logging in: the built-in administrator without one.
bool HasloWymagane(const UzytkownikLogowanie& user);

// Stores the hashed form of the login key as the user's password; an empty key removes the
// password (Null). Returns the stored form (empty for none). Throws on failure.
QString ZapiszHaslo(dao::Database& db, const QString& id, const QByteArray& klucz);

// After a successful password check: a password still stored in the older form is replaced by the
// hashed form (a failure is reported with `tag` and does not stop the login), and the key is
// remembered for the silent logins to further databases.
void LogowanieUdane(dao::Database& db, UzytkownikLogowanie& user, const QByteArray& klucz, const QString& tag);

// Logs a user in to `database`. With `id` set, that user is logged in without a dialog when the
// remembered login key opens it (or it is an administrator without a password who need not set
// one); otherwise the login dialog is shown. True with `id` = the user logged in; false when
// cancelled, when closing the other windows (with `closeForms`) failed, or on an error (reported).
bool BaseLogin(const std::shared_ptr<dao::Database>& database, QString& id, bool closeForms);

}  // namespace databases
