#include "databases/maintenance.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "databases/basecheck.h"
#include "databases/bazylista.h"
#include "databases/host.h"
#include "mainwindow/frame.h"
#include "mainwindow/selectors.h"
#include "platform/dao/dao.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>

namespace databases {

namespace {

const QString kMomentFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
const QString kFiltr = QStringLiteral("Baza danych (*.db)|*.db");
const QString kKomunikat = QStringLiteral("Komunikat");
const QString kBladOtwarcia = QStringLiteral("Błąd otwarcia bazy");
const QString kSukces = QStringLiteral("Sukces");

QObject* owner() {
    mainwindow::Frame* f = mainwindow::frame();
    return f ? f->window() : nullptr;
}

ui::Answer message(const QString& text, ui::Icon icon, const QString& title, ui::Buttons buttons = ui::Buttons::Ok,
                   int preselected = 1) {
    return ui::MsgBox(text, buttons, icon, title, preselected, owner());
}

QString keyOf(const QString& name) { return BazyDanychKlucz() + QLatin1Char('\\') + name; }

// The backup folder of a database: its own, else the archive folder.
QString folderKopii(const QString& key) {
    const QString folder = core::RegStringRead(key, QStringLiteral("Kopia folder"), QString());
    return folder.isEmpty() ? core::state().FolderArchiwum : folder;
}

QString inFolder(const QString& folder, const QString& file) { return QDir(folder).filePath(file); }

QString fileNameOf(const QString& path) {
    QString folder, file;
    core::PathSplit(path, folder, file);
    return file;
}

// "0" and "False" are false, any other number and "True" true, and a text that reads as neither
// (the empty one too) counts as true.
bool truth(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    bool number = false;
    const double v = t.toDouble(&number);
    return !number || v != 0;
}

// The scheduled operation's values: its switch and confirmation (both "1" when forced), and
// whether it is due and, when it asks first, confirmed. False: nothing to do.
struct Harmonogram {
    QString key, prefix, potwierdz;
    // `pytanie` takes the name and the sentence on the last run: `ostatnio` with its date, or
    // `nigdy` when it never ran.
    bool potwierdzony(const QString& nazwa, bool force, const QString& pytanie, const QString& ostatnio,
                      const QString& nigdy, const QString& tytul) {
        QString wlacz = core::RegStringRead(key, prefix, QString());
        potwierdz = core::RegStringRead(key, prefix + QStringLiteral(" potwierdz"), QString());
        if (force) wlacz = potwierdz = QStringLiteral("1");
        if (wlacz != QLatin1String("1")) return false;
        const QString ostatni = core::RegStringRead(key, prefix + QStringLiteral(" data"), QString());
        const QString dni = core::RegStringRead(key, prefix + QStringLiteral(" co dni"), QString());
        if (!force && !Termin(ostatni, dni, ui::Now())) {
            core::StatusText(QString());
            return false;
        }
        if (potwierdz != QLatin1String("1")) return true;
        const QString tekst = pytanie.arg(nazwa, ostatni.isEmpty() ? nigdy : ostatnio.arg(ostatni));
        return message(tekst, ui::Icon::Question, tytul, ui::Buttons::YesNo, 2) == ui::Answer::Yes;
    }
    void wykonano() { core::RegStringSave(key, prefix + QStringLiteral(" data"), MomentTekst(ui::Now())); }
};

// A test open of a file with its password, as the program will open it.
void otworzProbnie(const QString& path, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QString(), QStringLiteral("Admin"), QString());
    try {
        dao::OpenOptions o;
        o.password = password;
        ws->OpenDatabase(path, o)->OpenRecordset(QStringLiteral("SELECT count(*) FROM sqlite_master"),
                                                 dao::RecordsetType::ForwardOnly);
    } catch (...) {
        ws->Close();
        throw;
    }
    ws->Close();
}

// The selected database: its entry in the list and the selector's value.
struct Wybrana {
    QString path, password;
    bool readOnly = false;
};
Wybrana wybrana() {
    Wybrana w;
    if (mainwindow::Frame* f = mainwindow::frame()) w.path = f->bazaValue().toString();
    if (const BazaWpis* e = BiezacaBaza()) {
        w.password = e->password;
        w.readOnly = e->readOnly;
    }
    return w;
}

// Asks to close every window but the main window when there are others; false: the command ends.
bool zamknijOkna(const QString& pytanie) {
    if (core::FormsLoaded().size() <= 1) return true;
    if (message(pytanie, ui::Icon::Question, kKomunikat, ui::Buttons::YesNo, 2) != ui::Answer::Yes) return false;
    // A window that keeps its unsaved changes keeps the database open too.
    return core::FormCloseAll();
}

// Opens the selected database again; on failure the message and the database commands go off.
bool otworzPonownie(const QString& blad, ui::Icon icon) {
    mainwindow::Frame* f = mainwindow::frame();
    if (!f) return false;
    const Wybrana w = wybrana();
    if (!w.path.isEmpty() && core::BaseConnect(w.path, w.password, w.readOnly)) {
        // The selectors would otherwise keep the closed connection.
        f->bindSelectors(session::state().BazaDanych);
        return true;
    }
    message(blad, icon, kBladOtwarcia);
    mainwindow::BazaZatrzymaj();
    return false;
}

// The exclusive use of a database for a command; null when another copy of the program or
// another connection holds it.
std::unique_ptr<dao::FileLock> wylacznie(const QString& path) {
    try {
        return std::make_unique<dao::FileLock>(path, dao::FileLock::Mode::Exclusive);
    } catch (const dao::DaoError&) {
        return nullptr;
    }
}

// Work copies that a killed save-as, backup or compaction left (database-sized, perhaps without
// encryption) go before a command works in their folder; a command running now in another copy of
// the program keeps its own.
void sprzatnij(const QStringList& folders) {
    QStringList done;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || done.contains(folder)) continue;
        done << folder;
        dao::DBEngine::RemoveLeftoverWorkCopies(folder);
    }
}

QString folderOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).absolutePath(); }

QString opisBledu(const std::exception& e) {
    if (const auto* d = dynamic_cast<const dao::DaoError*>(&e)) return d->description;
    return QString::fromUtf8(e.what());
}

}  // namespace

// --- schedule ------------------------------------------------------------------------------------

QString MomentTekst(const QDateTime& moment) { return moment.toString(kMomentFormat); }

QDate MomentData(const QString& text) {
    const QString part = text.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(part, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return QDate();
}

bool Termin(const QString& last, const QString& days, const QDateTime& now) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = leading.match(days);
    bool fits = true;
    const qint64 n = m.hasMatch() ? m.captured(1).toLongLong(&fits) : 0;
    // An interval too large for a date makes the operation due.
    if (!fits || n > 3660000 || n < -3660000) return true;
    const QDate date = MomentData(last);
    const QDateTime day = date.isValid() ? QDateTime(date, QTime(0, 0)) : now.addDays(-n - 1);
    const QDateTime until = day.addDays(n);
    return !until.isValid() || until < now;
}

QString FolderRoboczyUstal() {
    QString& folder = core::state().FolderRoboczy;
    if (folder.isEmpty()) folder = ui::Env(QStringLiteral("TEMP"));
    if (folder.isEmpty()) {
        // Beside the program nothing may be written: the user's own data folder stands for it.
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        dao::MakePrivateFolder(folder);
    }
    return folder;
}

void KopieRoboczeUsun(const QStringList& klucze) {
    QStringList folders;
    for (const QString& klucz : klucze)
        folders << folderOf(core::RegStringRead(keyOf(klucz), QStringLiteral("Folder"), QString()));
    sprzatnij(folders);
}

void BaseDefrag(const QString& path, const QString& password, bool force) {
    sprzatnij({folderOf(path), core::state().FolderRoboczy});
    const QString nazwa = NazwaWyswietlana(path);
    Harmonogram h{keyOf(nazwa), QStringLiteral("Defragmentacja"), {}};
    if (!h.potwierdzony(nazwa, force,
                        QStringLiteral("Wykonana zostanie defragmentacja bazy: %1. %2 Wykonać defragmentację teraz?"),
                        QStringLiteral("Ostatni raz defragmentacja została wykonana: %1."),
                        QStringLiteral("Defragmentacja tej bazy nie była jeszcze wykonywana."),
                        QStringLiteral("Defragmentacja bazy")))
        return;
    const QString tytul = QStringLiteral("Błąd defragmentacji bazy");
    core::StatusText(QStringLiteral("Defragmentacja bazy %1...").arg(nazwa));
    BusyPointer busy;
    const QString folder = FolderRoboczyUstal();
    const QString przed = inFolder(folder, nazwa + QStringLiteral(" przed defrag.db"));
    QFile::remove(przed);

    // The copy before anything else; another copy of the program holding the file stops here.
    // In the database's own file system the file as it was is kept under the copy's name as the
    // compacted one replaces it, which writes nothing; elsewhere it is copied first.
    std::unique_ptr<dao::FileLock> lock = wylacznie(path);
    const bool bezKopii = dao::DBEngine::OnOneFileSystem(path, folder);
    try {
        if (!lock) throw dao::DaoError(dao::ErrFileInUse, QString());
        if (!bezKopii) dao::DBEngine::CopyDatabase(path, przed, password);
    } catch (const std::exception&) {
        busy.Restore();
        message(QStringLiteral("Defragmentacja bazy: %1 nie powiodła się. Błąd kopiowania pliku. Sprawdź czy baza nie "
                               "jest otwarta przez innego użytkownika lub program. Sprawdź ilość wolnego miejsca na "
                               "dysku.")
                    .arg(nazwa),
                ui::Icon::Warning, tytul);
        core::StatusText(QString());
        return;
    }
    try {
        // Compacted beside the file and put in its place only once it is whole and sound; the copy
        // taken before stays in the work folder.
        if (bezKopii) dao::DBEngine::CompactDatabaseKeeping(path, przed, password);
        else dao::DBEngine::CompactDatabase(path, path, password);
    } catch (const std::exception& e) {
        busy.Restore();
        core::ErrorShow(QStringLiteral("BaseDefrag"), e);
        core::StatusText(QString());
        return;
    }
    try {
        otworzProbnie(path, password);
    } catch (const std::exception&) {
        busy.Restore();
        message(QStringLiteral("Defragmentacja bazy: %1 nie powiodła się. Sprawdź czy baza nie jest otwarta przez "
                               "innego użytkownika lub program. Sprawdź ilość wolnego miejsca na dysku. Zostanie "
                               "przywrócona ostatnia wersja bazy.")
                    .arg(nazwa),
                ui::Icon::Warning, tytul);
        try {
            dao::DBEngine::CopyDatabase(przed, path, password);
        } catch (const std::exception& e) {
            core::ErrorShow(QStringLiteral("BaseDefrag"), e);
            message(QStringLiteral("Nie można przywrócić ostatniej wersji bazy. Plik bazy znajduje się w folderze: %1. "
                                   "Sprawdź ilość wolnego miejsca na dysku (opróżnij kosz), usuń przyczynę błędu, a "
                                   "następnie przekopiuj plik do katalogu: %2")
                        .arg(QDir::toNativeSeparators(przed), QDir::toNativeSeparators(path)),
                    ui::Icon::Warning, tytul);
        }
        core::StatusText(QString());
        return;
    }
    h.wykonano();
    if (truth(h.potwierdz)) {
        busy.Restore();
        message(QStringLiteral("Defragmentacja bazy: %1 została wykonana pomyślnie.").arg(nazwa), ui::Icon::Information,
                kSukces);
    }
    core::StatusText(QString());
}

void BaseArchiw(const QString& path, const QString& password, bool force) {
    sprzatnij({folderOf(path)});
    const QString nazwa = NazwaWyswietlana(path);
    Harmonogram h{keyOf(nazwa), QStringLiteral("Kopia"), {}};
    if (!h.potwierdzony(nazwa, force,
                        QStringLiteral("Wykonana zostanie kopia bazy: %1. %2 Wykonać kopię teraz?"),
                        QStringLiteral("Ostatni raz kopia została wykonana: %1."),
                        QStringLiteral("Kopia tej bazy nie była jeszcze wykonywana."), QStringLiteral("Archiwizacja bazy")))
        return;
    const QString tytul = QStringLiteral("Błąd kopiowania bazy");
    core::StatusText(QStringLiteral("Kopiowanie bazy %1...").arg(nazwa));
    const QString folder = folderKopii(h.key);
    if (folder.isEmpty()) {
        message(QStringLiteral("Ustaw folder kopiowania. Menu Baza, polecenie Właściwości, zakładka Kopia bazy."),
                ui::Icon::Warning, tytul);
        core::StatusText(QString());
        return;
    }
    sprzatnij({folder});
    BusyPointer busy;
    const QString kopia = inFolder(folder, QStringLiteral("Kopia %1.db").arg(nazwa));
    // The new backup replaces the previous one only once it is whole: no rename to a temporary
    // name beforehand. One such name left by an older run is removed after success.
    const QString temp = inFolder(folder, QStringLiteral("Temp Kopia %1.db").arg(nazwa));
    std::unique_ptr<dao::FileLock> lock = wylacznie(path);
    try {
        if (!lock) throw dao::DaoError(dao::ErrFileInUse, QString());
        dao::DBEngine::CompactDatabase(path, kopia, password);
    } catch (const std::exception&) {
        busy.Restore();
        message(QStringLiteral("Kopiowanie bazy: %1 nie powiodło się. Błąd kopiowania pliku. Sprawdź czy baza nie jest "
                               "otwarta przez innego użytkownika lub program. Sprawdź ilość wolnego miejsca na dysku.")
                    .arg(nazwa),
                ui::Icon::Warning, tytul);
        core::StatusText(QString());
        return;
    }
    if (core::RegStringRead(h.key, QStringLiteral("Kopia dzienna"), QString()) == QLatin1String("1")) {
        const QString dzienna =
            inFolder(folder, QStringLiteral("Kopia %1 z dnia %2.db").arg(nazwa, ui::Now().date().toString(QStringLiteral("dd-MM-yyyy"))));
        try {
            dao::DBEngine::CopyDatabase(kopia, dzienna, password);
        } catch (const std::exception&) {
            busy.Restore();
            message(QStringLiteral("Kopiowanie pliku dziennego bazy: %1 nie powiodło się. Błąd kopiowania pliku. Sprawdź "
                                   "ilość wolnego miejsca na dysku.")
                        .arg(nazwa),
                    ui::Icon::Warning, tytul);
            core::StatusText(QString());
            return;
        }
    }
    QFile::remove(temp);
    h.wykonano();
    if (h.potwierdz == QLatin1String("1")) {
        busy.Restore();
        message(QStringLiteral("Kopia bazy: %1 została wykonana poprawnie. Kopia znajduje się w katalogu: %2")
                    .arg(nazwa, QDir::toNativeSeparators(folder)),
                ui::Icon::Information, kSukces);
    }
    core::StatusText(QString());
}

// --- file commands -------------------------------------------------------------------------------

QString NazwaPlikuBazy(const QString& chosen) {
    QString name = chosen;
    if (name.endsWith(QLatin1String(".db")) || name.endsWith(QLatin1String(".DB"))) name.chop(3);
    return name + QStringLiteral(".db");
}

bool TenSamPlik(const QString& a, const QString& b) {
    auto canonical = [](const QString& p) {
        const QFileInfo info(p);
        const QString c = info.canonicalFilePath();
        if (!c.isEmpty()) return c;
        // A file not there yet: its folder resolved, its name as given.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
    };
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

void BaseSaveAs(const QString& path) {
    sprzatnij({folderOf(path)});
    QString folder, file;
    try {
        core::PathSplit(path, folder, file);
        ui::FileRequest r;
        r.title = QStringLiteral("Zapisz bazę: %1 jako...").arg(NazwaWyswietlana(path));
        r.initDir = folder;
        r.fileName = file;
        r.filter = kFiltr;
        r.save = true;
        r.overwritePrompt = false;  // asked below, in the program's words
        r.owner = owner();
        const std::optional<QString> chosen = ui::current().file(r);
        if (!chosen || chosen->isEmpty()) return;
        const QString nowa = NazwaPlikuBazy(*chosen);
        sprzatnij({folderOf(nowa)});
        if (TenSamPlik(nowa, path)) {
            message(QStringLiteral("Nie można zapisać bazy w miejsce istniejącej bazy: %1").arg(path), ui::Icon::Information,
                    QString());
            return;
        }
        if (QFileInfo::exists(nowa) &&
            message(QStringLiteral("Plik o nazwie %1 istnieje na dysku. Zastapić istniejący plik?").arg(nowa),
                    ui::Icon::Question, QString(), ui::Buttons::YesNo, 1) != ui::Answer::Yes)
            return;
        if (!zamknijOkna(QStringLiteral("Przed zapisaniem bazy wymagane jest zamknięcie wszystkich okien programu. "
                                        "Zamknąć okna i kontynuować?")))
            return;
        const Wybrana w = wybrana();
        core::BaseDisconnect();
        BusyPointer busy;
        {
            std::unique_ptr<dao::FileLock> lock = wylacznie(path);
            try {
                if (!lock) throw dao::DaoError(dao::ErrFileInUse, QStringLiteral("Plik '%1' jest już używany przez innego użytkownika.").arg(path));
                dao::DBEngine::CompactDatabase(path, nowa, w.password);
            } catch (const std::exception& e) {
                busy.Restore();
                message(QStringLiteral("Aby wykonać kopię bazy wymagane jest zamknięcie innych aplikacji korzystających z bazy."),
                        ui::Icon::Warning, QStringLiteral("Błąd kopiowania pliku: %1 - %2").arg(nowa, opisBledu(e)));
            }
        }
        // The copy is neither opened nor listed: work goes on with the same database.
        otworzPonownie(QStringLiteral("Ponowne otwarcie bazy po zapisaniu nie powiodło się. Zamknij i uruchom program "
                                      "ponownie."),
                       ui::Icon::Critical);
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("BaseSaveAs"), e);
    }
}

void BaseReapir(const QString& path) {
    sprzatnij({folderOf(path)});
    const QString file = fileNameOf(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.fileName() != file) {
        core::StatusText(QString());
        return;
    }
    if (message(QStringLiteral("Wykonana zostanie próba naprawy bazy danych %1. Naprawić bazę danych?").arg(file),
                ui::Icon::Question, QString(), ui::Buttons::YesNo, 1) != ui::Answer::Yes)
        return;
    if (!zamknijOkna(QStringLiteral("Przed wykonaniem naprawy bazy wymagane jest zamknięcie wszystkich okien programu. "
                                    "Zamknąć okna i kontynuować?")))
        return;
    const QString nieOtwarta =
        QStringLiteral("Ponowne otwarcie bazy po naprawie nie powiodło się. Zamknij i uruchom program ponownie.");
    const Wybrana w = wybrana();
    core::BaseDisconnect();
    core::StatusText(QStringLiteral("Naprawa bazy %1...").arg(file));
    BusyPointer busy;
    QStringList found;
    try {
        // Takes the database's exclusive lock: 3045 when another copy of the program holds it.
        found = dao::DBEngine::RepairDatabase(path, w.password);
    } catch (const std::exception& e) {
        busy.Restore();
        core::ErrorShow(QStringLiteral("BaseReapir"), e);
        core::StatusText(QString());
        otworzPonownie(nieOtwarta, ui::Icon::Critical);
        return;
    }
    busy.Restore();
    QString text = QStringLiteral("Operacja naprawy bazy: %1 zakończyła się sukcesem.").arg(file);
    if (!found.isEmpty())
        text += QStringLiteral(" Sprawdzenie bazy wykazało: %1").arg(found.join(QStringLiteral("; ")));
    message(text, ui::Icon::Information, kKomunikat);
    otworzPonownie(nieOtwarta, ui::Icon::Critical);
    core::StatusText(QString());
}

void BaseFromArchiw(const QString& path) {
    sprzatnij({folderOf(path), core::state().FolderRoboczy});
    QString folder, file;
    QString wybrany;
    bool bazaZaszyfrowana = false, kopiaJawna = false;
    try {
        core::PathSplit(path, folder, file);
        ui::FileRequest r;
        r.title = QStringLiteral("Odtwórz z kopii: %1").arg(NazwaWyswietlana(path));
        // Where the backups of this database go, which is where its copy is looked for.
        r.initDir = folderKopii(keyOf(NazwaWyswietlana(path)));
        r.fileName = QStringLiteral("Kopia ") + file;
        r.filter = kFiltr;
        r.save = false;
        r.owner = owner();
        const std::optional<QString> chosen = ui::current().file(r);
        if (!chosen || chosen->isEmpty()) return;
        wybrany = NazwaPlikuBazy(*chosen);
        if (TenSamPlik(wybrany, path)) {
            message(QStringLiteral("Baza archiwalna nie może być aktualną wersją bazy: %1").arg(path), ui::Icon::Information,
                    QString());
            return;
        }
        // A plain file opens with any password: only the headers tell whether the two agree.
        bazaZaszyfrowana = dao::DBEngine::FormOf(path) == dao::DBEngine::FileForm::Encrypted;
        kopiaJawna = dao::DBEngine::FormOf(wybrany) == dao::DBEngine::FileForm::Plain;
        if (!bazaZaszyfrowana && dao::DBEngine::FormOf(wybrany) == dao::DBEngine::FileForm::Encrypted) {
            message(QStringLiteral("Kopia: %1 jest zabezpieczona hasłem, a baza: %2 nie. Kopii zabezpieczonej hasłem nie "
                                   "można odtworzyć w miejsce bazy bez hasła. Zabezpiecz najpierw bazę hasłem kopii "
                                   "(Menu Baza, polecenie Właściwości, zakładka Zabezpieczenia) i odtwórz kopię ponownie.")
                        .arg(wybrany, path),
                    ui::Icon::Warning, kKomunikat);
            return;
        }
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("BaseFromArchiw"), e);
        return;
    }
    // The work folder as the compaction settles it, and checked before anything is asked or closed.
    const QString robocze = FolderRoboczyUstal();
    if (!QFileInfo(robocze).isDir()) {
        message(QStringLiteral("Błędny folder roboczy: %1. Ustaw folder roboczy: menu Narzędzia, polecenie Parametry "
                               "programu, zakładka Foldery.")
                    .arg(robocze),
                ui::Icon::Warning, kKomunikat);
        return;
    }
    if (!zamknijOkna(QStringLiteral("Przed odtworzeniem bazy wymagane jest zamknięcie wszystkich okien programu. "
                                    "Zamknąć okna i kontynuować?")))
        return;
    const QString dzien = QFileInfo(wybrany).lastModified().toString(QStringLiteral("dd.MM.yyyy"));
    if (message(QStringLiteral("Aktualna wersja bazy: %1 zostanie zastąpiona kopią: %2 z dnia %3. Przed zastąpieniem "
                               "aktualna wersja bazy zostanie skopiowana do katalogu roboczego: %4. Zastąpić aktualną "
                               "wersję bazy kopią?")
                    .arg(path, wybrany, dzien, robocze),
                ui::Icon::Question, kKomunikat, ui::Buttons::YesNo, 2) != ui::Answer::Yes)
        return;
    const Wybrana w = wybrana();
    core::BaseDisconnect();
    BusyPointer busy;
    bool odtworzona = false;
    [&] {
        // The current version is kept under a name of its own: in the database's own folder its
        // file name would be the database itself, and it must never land on the backup either.
        const QString nazwa = NazwaWyswietlana(path) + QStringLiteral(" przed odtworzeniem");
        QString kopia = inFolder(robocze, nazwa + QStringLiteral(".db"));
        for (int n = 2; TenSamPlik(kopia, wybrany) || TenSamPlik(kopia, path); ++n)
            kopia = inFolder(robocze, QStringLiteral("%1 (%2).db").arg(nazwa).arg(n));
        std::unique_ptr<dao::FileLock> lock = wylacznie(path);
        try {
            if (!lock) throw dao::DaoError(dao::ErrFileInUse, QStringLiteral("Plik '%1' jest już używany przez innego użytkownika.").arg(path));
            dao::DBEngine::CopyDatabase(path, kopia, w.password);
        } catch (const std::exception& e) {
            busy.Restore();
            message(QStringLiteral("Błąd kopiowania pliku bazy: %1").arg(path), ui::Icon::None, opisBledu(e));
            return;
        }
        bool wMiejscu = false;
        try {
            // A backup that is no database or has another key fails here, with the file untouched.
            // A backup without a password over a database with one takes the database's password.
            if (bazaZaszyfrowana && kopiaJawna)
                dao::DBEngine::CompactDatabaseAs(wybrany, path, QString(), w.password);
            else
                dao::DBEngine::CopyDatabase(wybrany, path, w.password);
            wMiejscu = true;
            otworzProbnie(path, w.password);
            odtworzona = true;
        } catch (const std::exception& e) {
            busy.Restore();
            message(QStringLiteral("Błąd kopiowania pliku z archiwum: %1. Przywrócona zostanie pierwotna wersja bazy.")
                        .arg(wybrany),
                    ui::Icon::None, opisBledu(e));
            // Until the restored file was in place the current version never left it.
            if (!wMiejscu) return;
            try {
                dao::DBEngine::CopyDatabase(kopia, path, w.password);
            } catch (const std::exception& e2) {
                message(QStringLiteral("Baza nie została odtworzona. Ostatnia wersja bazy znajduje się w folderze: %1.")
                            .arg(robocze),
                        ui::Icon::None, opisBledu(e2));
            }
        }
    }();
    if (otworzPonownie(QStringLiteral("Ponowne otwarcie bazy nie powiodło się. Zamknij i uruchom program ponownie."),
                       ui::Icon::None) &&
        odtworzona) {
        busy.Restore();
        message(QStringLiteral("Baza: %1 została odtworzona z kopii: %2 z dnia %3.").arg(NazwaWyswietlana(path), wybrany, dzien),
                ui::Icon::Information, kSukces);
    }
}

bool NazwaPlikuPoprawna(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
    return true;
}

bool BaseRename(const QString& path, const QString& oldName, const QString& newName) {
    if (oldName == newName) return true;
    if (!NazwaPlikuPoprawna(newName)) {
        message(kNazwaBazyBledna, ui::Icon::Warning, QStringLiteral("Zmiana nazwy bazy danych"));
        return false;
    }
    QString folder, file;
    core::PathSplit(path, folder, file);
    sprzatnij({folderOf(path), FolderRoboczyUstal()});
    const QString nowa = inFolder(folder, newName + QStringLiteral(".db"));
    const QString przed = inFolder(FolderRoboczyUstal(), oldName + QStringLiteral(" przed zmianą nazwy.db"));
    QFile::remove(przed);
    if (QFileInfo::exists(nowa) &&
        message(QStringLiteral("Baza danych o nazwie: %1 istnieje na dysku. Baza może zawierać dane. Zamiana nazwy bazy "
                               "spowoduje usunięcie istniejącego pliku bazy. Operacja jest nieodwracalna. Kontynuować?")
                    .arg(newName),
                ui::Icon::Question, QString(), ui::Buttons::YesNo, 2) != ui::Answer::Yes)
        return false;
    const Wybrana w = wybrana();
    const QString password = w.path == path || w.path.isEmpty() ? w.password : QString();
    core::BaseDisconnect();
    BusyPointer busy;
    const QString nieOtwarta =
        QStringLiteral("Ponowne otwarcie bazy po zmianie nazwy nie powiodło się. Zamknij i uruchom program ponownie.");
    bool renamed = false;
    {
        std::unique_ptr<dao::FileLock> lock = wylacznie(path);
        std::unique_ptr<dao::FileLock> lockNowa;
        if (lock && QFileInfo::exists(nowa)) lockNowa = wylacznie(nowa);
        try {
            if (!lock || (QFileInfo::exists(nowa) && !lockNowa))
                throw dao::DaoError(dao::ErrFileInUse, QString());
            dao::DBEngine::CopyDatabase(path, przed, password);
        } catch (const std::exception&) {
            busy.Restore();
            message(QStringLiteral("Błąd kopiowania pliku: %1. Sprawź czy baza nie jest otwarta przez inny program i/lub "
                                   "użytkownika oraz ilość wolnego miejsca na dysku.")
                        .arg(path),
                    ui::Icon::Warning, QStringLiteral("Błąd zmiany bazy danych"));
            otworzPonownie(nieOtwarta, ui::Icon::None);
            return false;
        }
        // One rename in the same folder: the file is never missing from both names.
        const QString staryZamek = dao::LockFilePath(path);
        renamed = ::rename(QFile::encodeName(path).constData(), QFile::encodeName(nowa).constData()) == 0;
        // A symbolic link renamed still names the same file, whose lock file stays.
        if (renamed && dao::LockFilePath(nowa) != staryZamek) QFile::remove(staryZamek);
    }
    if (!renamed) {
        busy.Restore();
        message(QStringLiteral("Błąd zmiany nazwy bazy: %1. Sprawź czy baza nie jest otwarta przez inny program i/lub "
                               "użytkownika.")
                    .arg(oldName),
                ui::Icon::Warning, QStringLiteral("Błąd zmiany nazwy bazy danych"));
        otworzPonownie(nieOtwarta, ui::Icon::None);
        return false;
    }
    core::RegBaseKeyRename(oldName, newName, nowa);
    if (BazaWpis* e = BiezacaBaza()) {
        e->path = nowa;
        e->name = newName;
    }
    if (BazySelektor* cmb = host().Selektor()) {
        BazyComboFill(*cmb);
        cmb->SetValue(nowa);
    }
    otworzPonownie(nieOtwarta, ui::Icon::None);
    return true;
}

}  // namespace databases
