/*
 * Reads and writes the per-database entries under the registry key of registered databases, and
 * lists the programs a database file holds. BazyZarejestrowane enumerates the keys.
 * UstawieniaCzytaj and UstawieniaZapisz move one key's compact and backup values to and from
 * UstawieniaBazy, and AktywnaZapisz sets its active flag. ProgramyBazy first reads a file's dbprg
 * table with no password through `programy`. Only when that is refused for a wrong password does
 * it run the start-up check to get one, then reads again and restores the session's logged user.
 */
#include "databases/bazyrejestr.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/registry.h"
#include "core/state.h"
#include "core/step.h"
#include "databases/basecheck.h"
#include "databases/bazylista.h"
#include "session/session.h"

namespace databases {
namespace {

// Full registry path of one registered database's key; the result depends on BazyDanychKlucz.
QString klucz(const QString& nazwa) { return BazyDanychKlucz() + QLatin1Char('\\') + nazwa; }
// A missing value reads as an empty string, which every flag test below treats as off.
QString czytaj(const QString& k, const char* nazwa) { return core::RegStringRead(klucz(k), QString::fromUtf8(nazwa), QString()); }
// Writes flags as "1"/"0", the form the readers compare against "1".
QString flaga(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Opens the file in a workspace of its own and lists its programs; throws on failure.
QStringList programy(const QString& path, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("BazyRejestr"));
    QStringList lista;
    try {
        auto db = ws->OpenDatabase(path, dao::OpenOptions{false, false, password});
        lista = ProgramyLista(*db);
    } catch (...) {
        // The workspace is closed on the failing path too before the error goes on, so a failed
        // open leaves none behind.
        ws->Close();
        throw;
    }
    ws->Close();
    return lista;
}

}  // namespace

QStringList ProgramyLista(dao::Database& db) {
    QStringList lista;
    // Each row becomes name, " w. ", major and minor version: a row with Nazwa "Kadry", VerMajor 3
    // and VerMinor 1 gives "Kadry w. 3.1".
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dbprg"), dao::RecordsetType::Snapshot);
    for (; !rs->IsEOF(); rs->MoveNext())
        lista << core::RstToText(*rs, QStringLiteral("Nazwa")) + QStringLiteral(" w. ") +
                     core::RstToText(*rs, QStringLiteral("VerMajor")) + QLatin1Char('.') +
                     core::RstToText(*rs, QStringLiteral("VerMinor"));
    rs->Close();
    return lista;
}

QList<BazaZarejestrowana> BazyZarejestrowane() {
    QList<BazaZarejestrowana> bazy;
    QStringList klucze;
    // A key that cannot be enumerated gives an empty list rather than an error.
    if (!core::RegKeyEnum(BazyDanychKlucz(), klucze)) return bazy;
    for (const QString& k : std::as_const(klucze)) {
        BazaZarejestrowana b;
        b.klucz = k;
        b.sciezka = czytaj(k, "Folder");
        QString folder, plik;
        core::PathSplit(b.sciezka, folder, plik);
        if (plik.isEmpty()) continue;
        b.tekst = NazwaWyswietlana(b.sciezka);
        // Only exactly "1" is active; "0", empty or any other text counts as inactive.
        b.aktywna = czytaj(k, "Aktywna") == QLatin1String("1");
        bazy.append(b);
    }
    return bazy;
}

UstawieniaBazy UstawieniaCzytaj(const QString& k, bool dzienna) {
    UstawieniaBazy u;
    u.folder = czytaj(k, "Folder");
    u.defrag = czytaj(k, "Defragmentacja") == QLatin1String("1");
    u.defragDni = czytaj(k, "Defragmentacja co dni");
    u.defragPotwierdz = czytaj(k, "Defragmentacja potwierdz") == QLatin1String("1");
    u.defragData = czytaj(k, "Defragmentacja data");
    u.kopia = czytaj(k, "Kopia") == QLatin1String("1");
    u.kopiaDni = czytaj(k, "Kopia co dni");
    u.kopiaPotwierdz = czytaj(k, "Kopia potwierdz") == QLatin1String("1");
    u.kopiaData = czytaj(k, "Kopia data");
    u.kopiaFolder = czytaj(k, "Kopia folder");
    // Because UstawieniaZapisz writes kopiaFolder back, reading this fallback and saving stores
    // the archive folder explicitly in the key.
    if (u.kopiaFolder.isEmpty()) u.kopiaFolder = core::state().FolderArchiwum;
    if (dzienna) u.kopiaDzienna = czytaj(k, "Kopia dzienna") == QLatin1String("1");
    return u;
}

bool UstawieniaZapisz(const QString& k, const UstawieniaBazy& u, bool dzienna) {
    const QString p = klucz(k);
    core::RegBatch zapis;
    // Folder and the two date values are absent from this table, so a save never changes them.
    const std::pair<const char*, QString> wartosci[] = {
        {"Defragmentacja", flaga(u.defrag)},          {"Defragmentacja potwierdz", flaga(u.defragPotwierdz)},
        {"Defragmentacja co dni", u.defragDni},       {"Kopia", flaga(u.kopia)},
        {"Kopia potwierdz", flaga(u.kopiaPotwierdz)}, {"Kopia co dni", u.kopiaDni},
        {"Kopia folder", u.kopiaFolder}};
    for (const auto& [nazwa, wartosc] : wartosci)
        core::Step([&, nazwa = nazwa, wartosc = wartosc] { core::RegStringSave(p, QString::fromUtf8(nazwa), wartosc); });
    if (dzienna) core::Step([&] { core::RegStringSave(p, QStringLiteral("Kopia dzienna"), flaga(u.kopiaDzienna)); });
    return zapis.commit();
}

void AktywnaZapisz(const QString& k, bool aktywna) {
    core::Step([&] { core::RegStringSave(klucz(k), QStringLiteral("Aktywna"), flaga(aktywna)); });
}

QStringList ProgramyBazy(const QString& path) {
    if (path.isEmpty()) return {};
    // Read as a window shows data: a file held whole by another user's long operation is waited
    // for visibly and told as a read, never shown as a file holding no program. Any other failure
    // lists nothing.
    QStringList lista;
    // Set only when the open with the empty password was refused as a wrong password, which is the
    // one case that asks for a password.
    bool haslo = false;
    const auto czytaj = [&](const QString& password) {
        core::BaseReadBeforeSave(QStringLiteral("ProgramyBazy"), [&] {
            try {
                lista = programy(path, password);
            } catch (const std::exception& e) {
                // A busy file is rethrown so that BaseReadBeforeSave, not this function, handles
                // it.
                if (core::FileBusy(e)) throw;
                if (const auto* d = dynamic_cast<const dao::DaoError*>(&e); d && d->number == dao::ErrWrongPassword)
                    haslo = password.isEmpty();
            } catch (...) {
            }
        });
    };
    czytaj(QString());
    // An unprotected file, or any other failure, returns here; a failure leaves `lista` empty.
    if (!haslo) return lista;
    // A protected file: checked as at the start (password, login), the logged user kept.
    const session::Uzytkownik zalogowany = session::state();
    QString password, user;
    bool readOnly = false;
    const bool ok = BaseCheck(path, password, readOnly, user, false, false, false);
    if (zalogowany.UzytkownikId.isEmpty()) session::Wyloguj();
    else session::Zaloguj(zalogowany);
    if (!ok) return {};
    // A second wrong-password refusal cannot loop, because `haslo` is only set for the empty
    // password.
    czytaj(password);
    return lista;
}

}  // namespace databases
