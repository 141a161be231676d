// Procedures of other folders that the main window calls. The program fills them in one place
// (src/app/assembly.cpp); until then an entry does nothing and answers with the value a program
// without that part would give (no entry, nothing chosen). The logged user, the rights and the
// current register and period are the session's (session/session.h), not hooks.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dao {
class Database;
}

namespace mainwindow {

// One database of the database selector: what opens it and who logged in to it.
struct BazaWpis {
    QString haslo;
    bool tylkoOdczyt = false;
    QString uzytkownik;
};

using Db = std::shared_ptr<dao::Database>;

struct Hooks {
    // The list of databases, indexed like the database selector.
    std::function<std::optional<BazaWpis>(int index)> BazaWpisOdczyt;
    std::function<void(int index, const QString& userId)> BazaUzytkownikZapisz;
    // Checks and logs in to the entry when it waits for that; false when the check fails.
    std::function<bool(int index)> BazaSprawdz;
    // Lists the databases registered since the list was read; true when any was added.
    std::function<bool()> BazyNowe;

    // Databases and users.
    std::function<bool()> BaseOpen;  // picks, checks and lists a database file
    std::function<bool(const Db& db, QString& userId, bool closeWindows)> BaseLogin;
    std::function<void(const Db& db, const QString& userId)> BaseSetUser;
    std::function<void(const QString& path, const QString& password)> BaseArchiw;
    std::function<void(const QString& path, const QString& password)> BaseDefrag;
    std::function<void(const QString& path)> BaseFromArchiw;
    std::function<void(const QString& path)> BaseSaveAs;
    std::function<void(const QString& path)> BaseReapir;

    // The current register and period.
    std::function<void()> UstawOkresRejestr;
    std::function<bool()> OdczytUmRejestr;  // false: not read (told), the register in use stays
    std::function<void()> OkresOdczyt;
    std::function<std::optional<bool>()> JestDokument;  // nothing: not read (told)
    std::function<void()> PokazKreRejUm;  // the register wizard, modal

    // The list toolkit.
    std::function<void()> KarMarkAll;
    std::function<void()> KarCopyRows;
    std::function<void()> SumujSync;
};

// The hooks in force; every entry is set (to its default until a folder replaces it).
Hooks& hooks();
void ResetHooks();

}  // namespace mainwindow
