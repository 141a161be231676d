/*
 * Runs the check a database file passes before use, and the structure update that check can start.
 * BaseCheck opens the file shared in a workspace held by Polaczenie, asking again while the
 * password is wrong. It then probes the dbprg and dboso tables and reads this program's version
 * row. An older structure can close the database, run BaseStructUpdate and reopen it, and a
 * passing check ends with the login and the archive flag. BaseStructUpdate sets the creator's
 * registry answer to "?", starts it detached and polls ProcesDziala and that answer through
 * waitForCreator until the process ends.
 */
#include "databases/basecheck.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/version.h"
#include "databases/host.h"
#include "databases/login.h"
#include "mainwindow/programs.h"
#include "platform/dao/busy.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace databases {

#ifdef Q_OS_WIN
const QString kKreatorPlik = QStringLiteral("Fundor.exe");
#else
const QString kKreatorPlik = QStringLiteral("Fundor");
#endif

namespace {

constexpr int kCzekanieMs = 100;  // between two looks at the creator
// The error number that gets the message below asking the user to check the typed password.
constexpr int kNiepoprawnyArgument = 3001;

const QString kTytulBladOtwarcia = QStringLiteral("Błąd otwarcia bazy");

QString uszkodzona(const QString& path) {
    return QStringLiteral("Baza: %1 jest uszkodzona. Baza nie może zostać otwarta. Spróbuj ją naprawić (menu "
                          "Baza, polecenie Napraw...) lub odtwórz ją z kopii.")
        .arg(path);
}

// Used when the file is not a database of this family; uszkodzona is used when it is one but
// damaged.
QString brakStruktury(const QString& path) {
    return QStringLiteral("Baza: %1 nie posiada struktury danych dla programu: %2. Baza nie może zostać otwarta. "
                          "Program może otworzyć tylko bazy utworzone przez program Duvoruz ador.")
        .arg(path, ui::AppTitle());
}

// True only for a DaoError carrying ErrNotADatabase; any other exception, other DAO errors
// included, does not count as damage.
bool uszkodzenie(const std::exception& e) {
    const auto* dao = dynamic_cast<const dao::DaoError*>(&e);
    return dao && dao->number == dao::ErrNotADatabase;
}

void message(const QString& text, ui::Icon icon, const QString& title = QString()) {
    ui::MsgBox(text, ui::Buttons::Ok, icon, title);
}

// The workspace, database and recordset of one check, closed on every way out.
struct Polaczenie {
    // Filled in order: the workspace, then the database opened in it, then at most one recordset
    // at a time.
    std::shared_ptr<dao::Workspace> ws;
    std::shared_ptr<dao::Database> db;
    std::unique_ptr<dao::Recordset> rs;

    // Close errors are swallowed so that cleanup on an error path never throws over the error
    // being reported; the pointer is reset either way, so a second close does nothing.
    void closeRecordset() {
        try {
            if (rs && rs->IsOpen()) rs->Close();
        } catch (...) {
        }
        rs.reset();
    }
    void closeDatabase() {
        // The recordset goes first, so the database is never closed under an open recordset.
        closeRecordset();
        try {
            if (db && db->IsOpen()) db->Close();
        } catch (...) {
        }
        db.reset();
    }
    void closeAll() {
        closeDatabase();
        try {
            if (ws) ws->Close();
        } catch (...) {
        }
        ws.reset();
    }
    // Runs on every return and exception, so each early return in BaseCheck leaves nothing open;
    // the explicit closeAll calls before messages let go of the file while the message is shown.
    ~Polaczenie() { closeAll(); }
};

// Waits until the creator has ended, letting the windows repaint; the last answer it left.
QString waitForCreator(qint64 pid) {
    const QString key = KreatorStatusKlucz();
    for (;;) {
        // Liveness is sampled before the answer, so once the process is seen ended, the answer
        // read after that sample is the last one it wrote.
        const bool running = ProcesDziala(pid);
        const QString status = core::RegStringRead(key, kKreatorStatus, QString());
        if (!running) return status;
        // A nested loop quit by a single-shot timer lets repaints and timers run while user input
        // is held back; there is no timeout, so the wait ends only when the process does.
        QEventLoop loop;
        QTimer::singleShot(kCzekanieMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

// This program's row in dbprg: found, and its structure version (Null reads as 0).
struct Wersja {
    bool found = false;
    int major = 0;
    int minor = 0;
};

Wersja readVersion(Polaczenie& c) {
    Wersja w;
    // Snapshot query for this program's code; only the first row is read, and Null columns read 0
    // through toInt.
    c.rs = c.db->OpenRecordset(QStringLiteral("SELECT * FROM dbprg WHERE indprg = ?"), dao::RecordsetType::Snapshot,
                               {kProgramKod});
    if (!c.rs->IsEOF()) {
        w.found = true;
        w.major = c.rs->Get(QStringLiteral("VerMajor")).toInt();
        w.minor = c.rs->Get(QStringLiteral("VerMinor")).toInt();
    }
    // Freed so that the caller can put the next recordset in c.rs.
    c.closeRecordset();
    return w;
}

// Options for a non-exclusive, writable open, used both for the first open and for the reopen
// after an update.
dao::OpenOptions shared(const QString& password) {
    dao::OpenOptions o;
    o.exclusive = false;
    o.readOnly = false;
    o.password = password;
    return o;
}

}  // namespace

QString KreatorStatusKlucz() { return core::kFamilyRoot + QStringLiteral("\\Duvoruz ador"); }

// Only containment is tested: "firma.DB" passes and so does "a.dbx"; the dialog pattern "*.db"
// itself does not.
bool NazwaBazy(const QString& path) {
    return path.contains(QStringLiteral(".db"), Qt::CaseInsensitive) &&
           path.compare(QStringLiteral("*.db"), Qt::CaseInsensitive) != 0;
}

QString NazwaWyswietlana(const QString& path) {
    QString folder, file;
    core::PathSplit(path, folder, file);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    // Example: "firma.old.db" gives "firma.old"; a name whose only dot is its first character is
    // kept whole, because dot must be above 0.
    return dot > 0 ? file.left(dot) : file;
}

bool StrukturaStarsza(int major, int minor) {
    // With 2.4 needed, 1.9 and 2.3 are older, while 2.4 and 3.0 are not.
    return major < kStrukturaMajor || (major == kStrukturaMajor && minor < kStrukturaMinor);
}

bool BaseCheck(const QString& path, QString& password, bool& readOnly, QString& userId, bool closeForms,
               bool messages, bool version, bool* busyFile, bool* heldExclusively) {
    // The outputs are reset first, so a false return never leaves an earlier password or flag
    // behind; userId is written only after a successful login.
    password.clear();
    if (heldExclusively) *heldExclusively = false;
    readOnly = false;
    // A name that is not a database file is refused silently, before any busy pointer or open.
    if (!NazwaBazy(path)) return false;

    QString folder, plik;
    core::PathSplit(path, folder, plik);
    // Restore is called before every dialog and Again after the password prompt, so dialogs show
    // the normal pointer.
    BusyPointer busy;
    Polaczenie c;

    // Open shared and writable, asking for the password as long as it is wrong.
    for (;;) {
        try {
            // A new workspace on every try; the failed try's objects were closed by closeAll
            // before the loop came round.
            c.ws = dao::DBEngine::CreateWorkspace(QString(), QStringLiteral("Admin"), QString());
            c.db = c.ws->OpenDatabase(path, shared(password));
            break;
        } catch (const dao::DaoError& e) {
            // A wrong password prompts again: a cancelled or empty answer returns false with the
            // password cleared; otherwise the loop retries with the typed one after pending events
            // run.
            if (e.number == dao::ErrWrongPassword) {
                busy.Restore();
                const std::optional<QString> typed = host().PromptDatabasePassword(NazwaWyswietlana(path));
                busy.Again();
                c.closeAll();
                password = typed.value_or(QString());
                QCoreApplication::processEvents();
                if (password.isEmpty()) return false;
                continue;
            }
            c.closeAll();
            busy.Restore();
            // Only when the caller passed busyFile is a busy file reported there, with no message;
            // otherwise it falls through to ErrorShow.
            if (e.number == dao::ErrFileBusy && busyFile) {
                *busyFile = true;
            } else if (e.number == dao::ErrFileInUse) {
                // Set before the message, so the caller learns of the exclusive holder even though
                // the user was already told.
                if (heldExclusively) *heldExclusively = true;
                message(QStringLiteral("Baza: %1 została otwarta w trybie wyłączności przez innego użytkownika. "
                                       "W tej sesji baza nie zostanie dołączona do listy podręcznej. Możesz otworzyć "
                                       "bazę później wybierając z menu Baza polecenie Otwórz.")
                            .arg(plik),
                        ui::Icon::Warning);
            } else if (e.number == kNiepoprawnyArgument) {
                message(QStringLiteral("Błąd otwarcia bazy danych: %1 - sprawdź czy hasło zostało wprowadzone "
                                       "poprawnie. W tej sesji baza nie zostanie dołączona do listy podręcznej. "
                                       "Możesz otworzyć bazę później wybierając z menu Baza polecenie Otwórz lub "
                                       "uruchamiając program ponownie.")
                            .arg(plik),
                        ui::Icon::Warning);
            } else if (e.number == dao::ErrNotADatabase) {
                // The user's choice of file: one that is no database of ours, or one of ours damaged.
                message(dao::DBEngine::FormOf(path) == dao::DBEngine::FileForm::NotADatabase ? brakStruktury(path)
                                                                                             : uszkodzona(path),
                        ui::Icon::Warning, kTytulBladOtwarcia);
            } else {
                core::ErrorShow(QStringLiteral("BaseCheck"), e);
            }
            return false;
        } catch (const std::exception& e) {
            c.closeAll();
            busy.Restore();
            core::ErrorShow(QStringLiteral("BaseCheck"), e);
            return false;
        }
    }

    // The family's tables must be readable.
    const struct {
        QString table;
        QString locked;
    } probes[] = {
        {QStringLiteral("dbprg"),
         QStringLiteral("Baza: %1 lub tabela została otwarta w trybie wyłączności przez innego użytkownika. Program "
                        "nie może zidentyfikować struktury bazy. Baza nie może zostac otwarta.")
             .arg(path)},
        {QStringLiteral("dboso"),
         QStringLiteral("Baza: %1 lub tabela została otwarta w trybie wyłączności przez innego użytkownika. Program "
                        "nie może zidentyfikować struktury bazy. Baza nie zostanie dołączona do listy podręcznej.")
             .arg(path)},
    };
    // Each probe opens a snapshot of the whole table only to prove it can be read; the two entries
    // differ only in the last sentence of the locked message.
    for (const auto& probe : probes) {
        try {
            c.rs = c.db->OpenRecordset(QStringLiteral("SELECT * FROM ") + probe.table, dao::RecordsetType::Snapshot);
            c.closeRecordset();
        } catch (const std::exception& e) {
            const auto* dao = dynamic_cast<const dao::DaoError*>(&e);
            c.closeAll();
            busy.Restore();
            // Locked or busy gives the information message, damage gives the damage warning, and
            // any other failure is told as the file lacking this family's structure.
            if (dao && (dao->number == dao::ErrTableLocked || dao->number == dao::ErrFileBusy))
                message(probe.locked, ui::Icon::Information, kTytulBladOtwarcia);
            else if (uszkodzenie(e))
                message(uszkodzona(path), ui::Icon::Warning, kTytulBladOtwarcia);
            else
                message(brakStruktury(path), ui::Icon::Warning, kTytulBladOtwarcia);
            return false;
        }
    }

    bool result = true;
    try {
        Wersja w = readVersion(c);
        if (!w.found) {
            if (messages) {
                busy.Restore();
                message(QStringLiteral("Baza: %1 nie posiada struktury danych programu: %2. Baza nie może zostać "
                                       "otwarta. Jeżeli chcesz dodać bazę do podręcznej listy baz użyj polecenia "
                                       "Podręczna lista baz z menu Baza.")
                            .arg(path, ui::AppTitle()),
                        ui::Icon::Warning, kTytulBladOtwarcia);
            }
            // With version required, a file without this program's row fails; without it, the
            // check passes here and skips the login, leaving readOnly false and userId as it was.
            return !version;
        }

        if (version && StrukturaStarsza(w.major, w.minor)) {
            busy.Restore();
            const ui::Answer answer = ui::MsgBox(
                QStringLiteral("Baza: %1 posiada strukturę danych w wersji: %2.%3. Wymagana jest struktura bazy w "
                               "wersji: %4.%5. Aktualizacja struktury może trwać od kilku sekund do kilkunastu minut. "
                               "Nie należy jej przerywać. Chcesz aktualizować strukture bazy teraz?")
                    .arg(plik)
                    .arg(w.major)
                    .arg(w.minor)
                    .arg(kStrukturaMajor)
                    .arg(kStrukturaMinor),
                ui::Buttons::YesNo, ui::Icon::Warning, QStringLiteral("Błąd weryfikacji struktury bazy"));
            if (answer != ui::Answer::Yes) {
                // Declining the update leaves result false, which also skips the login below.
                result = false;
            } else {
                // The creator needs the file to itself: nothing of ours may hold it.
                c.closeDatabase();
                if (!BaseStructUpdate(path, plik, password)) {
                    result = false;
                } else {
                    // Reopened in the same workspace with the same password; if this throws, the
                    // outer catch reports it.
                    c.db = c.ws->OpenDatabase(path, shared(password));
                    w = readVersion(c);
                    // Only a row that is found and still older fails; a row missing after the
                    // update goes on to the login.
                    if (w.found && StrukturaStarsza(w.major, w.minor)) {
                        message(QStringLiteral("Struktura bazy: %1  nie została zaktualizowana. Sprawdź wersję "
                                               "pliku: %2.stb")
                                    .arg(plik, core::kProductName),
                                ui::Icon::Critical);
                        result = false;
                    }
                }
            }
        }

        // A database refused above is not logged in to.
        if (result) {
            // The user last saved under the program's key is passed to BaseLogin and becomes
            // userId only if the login succeeds.
            QString id = core::RegStringRead(core::ProgramKeyPath(), QStringLiteral("Uzytkownik"), QString());
            busy.Restore();
            if (!BaseLogin(c.db, id, closeForms)) {
                result = false;
            } else {
                // Read so that a failure fails the check: a damaged page here must not open the file,
                // nor a busy one as writable (waited for as a write waits).
                const dao::ReadsBeforeWrite widoczne(dao::ReadsFor::Read);
                // Only the value "1" marks an archive; a missing parameter defaults to "0", which
                // means writable.
                readOnly = core::BaseParValue(*c.db, QStringLiteral("BaseReadOnly"), QStringLiteral("0")) ==
                           QLatin1String("1");
                userId = id;
            }
        }
    } catch (const std::exception& e) {
        c.closeAll();
        busy.Restore();
        // Damage found in any step after the probes is told as damage; every other failure goes
        // through ErrorShowRead.
        if (uszkodzenie(e)) message(uszkodzona(path), ui::Icon::Warning, kTytulBladOtwarcia);
        else core::ErrorShowRead(QStringLiteral("BaseCheck"), e);  // a busy file told plainly, as a read
        return false;
    }
    return result;
}

// Empty when ZnajdzProgram finds nothing, which BaseStructUpdate reports as the creator not being
// found.
QString KreatorSciezka() { return mainwindow::ZnajdzProgram(kKreatorPlik).value_or(QString()); }

bool BaseStructUpdate(const QString& path, const QString& name, const QString& password) {
    // Declared outside the try so that the error report can carry it; 0 means no process was
    // started.
    qint64 pid = 0;
    try {
        const QString kreator = KreatorSciezka();
        if (kreator.isEmpty()) {
            message(QStringLiteral("Nie można zlokalizować programu Duvoruz ador (%1). Plik ten powinien znajdować "
                                   "się w katalogu programów pakietu Brenvo: %2")
                        .arg(kKreatorPlik, core::state().FolderPakiet),
                    ui::Icon::Information);
            return false;
        }
        core::StatusText(QStringLiteral("Aktualizacja struktury bazy: %1... (proszę nie przerywać działania programu)")
                              .arg(name));
        BusyPointer busy;
        {
            // Both values are written in one batch before the start: the answer "?" and an empty
            // newer version, so that an answer left by an earlier run cannot be read as this
            // run's.
            core::RegBatch zapis;
            core::RegStringSave(KreatorStatusKlucz(), kKreatorNowszaBaza, QString());
            core::RegStringSave(KreatorStatusKlucz(), kKreatorStatus, QStringLiteral("?"));
            zapis.commit();
        }

        ui::ProcessRequest request;
        request.program = kreator;
        // The path goes as one argument with the "A|" prefix.
        request.arguments = {QStringLiteral("A|") + path};
        request.detached = true;
        if (!password.isEmpty()) {
            // Never on the command line, where other users could read it.
            request.arguments << QStringLiteral("--password-stdin");
            // The password is sent on the creator's standard input, ended by a newline.
            request.input = password.toUtf8() + '\n';
        }
        pid = ui::current().startProcess(request);
        // A non-positive id is treated as a failed start; pid goes back to 0 before the throw.
        if (pid <= 0) {
            pid = 0;
            throw core::ProgramException(core::ProgramError(
                core::ErrCannotStartProgram, QStringLiteral("Nie można uruchomić programu: %1").arg(kreator)));
        }
        const QString status = waitForCreator(pid);

        // Only the exact answer "Ok" counts; a "?" that was never overwritten, because the creator
        // ended without answering, is a failure.
        const bool ok = status == QLatin1String("Ok");
        // Read only on failure; when it is not empty, the newer-structure message is shown instead
        // of the general failure message.
        const QString nowsza =
            ok ? QString() : core::RegStringRead(KreatorStatusKlucz(), kKreatorNowszaBaza, QString());
        if (!nowsza.isEmpty()) {
            // The creator leaves a newer structure alone; updating it would take newer programs.
            busy.Restore();
            message(QStringLiteral("Baza: %1 posiada strukturę danych w wersji: %2, nowszej niż zna program Duvoruz "
                                   "ador (%3). Do pracy z tą bazą potrzebna jest nowsza wersja programu.")
                        .arg(name, nowsza, kKreatorPlik),
                    ui::Icon::Critical);
        } else if (!ok) {
            busy.Restore();
            message(QStringLiteral("Aktualizacja bazy: %1 nie powiodła się. Aby sprawdzić przyczynę błędu uruchom "
                                   "program Duvoruz ador, wybierz opcję: Aktualizuj, napraw bazę.")
                        .arg(name),
                    ui::Icon::Critical);
        }
        // The status bar is cleared on every way out, the catch below included.
        core::StatusText(QString());
        return ok;
    } catch (const std::exception& e) {
        core::StatusText(QString());
        core::ErrorShow(QStringLiteral("BaseStructUpdate:") + QString::number(pid), e);
        return false;
    }
}

bool ProcesDziala(qint64 pid) {
    // Zero and negative ids never count as a running process.
    if (pid <= 0) return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // A process that cannot be opened for querying counts as ended.
    if (!h) return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    // Signal 0 only tests that the process exists; EPERM means it exists under another user, so it
    // still counts.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A child that has ended but is not yet reaped still answers the signal test.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The state letter follows ") " after the command name, and that name may itself contain
        // ')', hence the last one: "1234 (a) b) Z 1 …" gives 'Z', and with Z or X the process
        // counts as ended. An unreadable stat file counts as running.
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size()) {
            const char s = line[close + 2];
            if (s == 'Z' || s == 'X') return false;
        }
    }
    return true;
#endif
}

}  // namespace databases
