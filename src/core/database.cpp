/*
 * Connects the session to its database file and keeps the dbpar key–value parameters, with keys
 * cut to 50 characters and values to 255 on every write and lookup. Writes go through BaseParStore
 * inside a transaction opened by BaseParSave. The overload taking a BaseParStan first rereads the
 * keys under that transaction, writes only when they still match what the window read, and hands
 * back the state then stored. The remaining functions build user messages and read one row into a
 * map keyed by lowercased field name.
 */
#include "core/database.h"
#include "core/zmieniony.h"

#include "core/errorshow.h"
#include "core/registry.h"
#include "core/state.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

namespace core {
namespace {
// Longest key and value dbpar takes; both are cut with left(), so a longer key reads and writes
// the row of its first 50 characters.
constexpr int kKeySize = 50;
constexpr int kValueSize = 255;
}  // namespace

void BaseWaitInstall() {
    // Builds one wait callback per message: with no application object, or off its thread, it
    // answers true and shows nothing; %1 becomes the file's base name, e.g. "firma" for
    // "firma.mdb".
    const auto told = [](const QString& text) {
        return [text](const QString& path, int waitedMs) {
            const QCoreApplication* app = QCoreApplication::instance();
            if (!app || QThread::currentThread() != app->thread()) return true;
            return ui::current().waiting(text.arg(QFileInfo(path).completeBaseName()), waitedMs);
        };
    };
    dao::DBEngine::SetOpenWait(told(QStringLiteral(
        "Baza %1 jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na jej otwarcie...")));
    dao::DBEngine::SetWriteWait(told(QStringLiteral(
        "Baza %1 jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na zapis danych...")));
    dao::DBEngine::SetReadWait(told(QStringLiteral(
        "Baza %1 jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...")));
    RegWaitInstall();
}

bool BaseConnect(const QString& path, const QString& password, bool readOnly, bool exclusive) {
    session::Baza b;
    try {
        // Any previous connection is closed first, and b is copied from the session after that, so
        // it starts from the disconnected state.
        BaseDisconnect();
        b = session::state();
        b.BazaWorkspace = dao::DBEngine::CreateWorkspace(QString(), QStringLiteral("admin"), QString());
        dao::OpenOptions options;
        options.exclusive = exclusive;
        options.readOnly = readOnly;
        options.password = password;
        b.BazaDanych = b.BazaWorkspace->OpenDatabase(path, options);
        b.BazaPolaczona = true;
        b.BazaHaslo = password;
        b.BazaTylkoOdczyt = readOnly;
        session::UstawBaze(b);
        return true;
    } catch (const std::exception& e) {
        // The session still receives b, marked not connected, so a later BaseDisconnect returns
        // without closing anything.
        b.BazaPolaczona = false;
        session::UstawBaze(b);
        ErrorShow(QStringLiteral("BaseConnect"), e);
        return false;
    }
}

void BaseDisconnect() {
    session::Baza b = session::state();
    if (!b.BazaPolaczona) return;
    try {
        if (b.BazaDanych) {
            State& s = state();
            // The shared recordset in core::state is closed only while the database still reports
            // open recordsets.
            if (b.BazaDanych->OpenRecordsetCount() > 0 && s.BazaRecordset) s.BazaRecordset->Close();
            b.BazaDanych->Close();
        }
        dao::DBEngine::CloseAllWorkspaces();
        b.BazaPolaczona = false;
        session::UstawBaze(b);
    } catch (const std::exception& e) {
        // A failed close is only shown: UstawBaze is not reached, so the session stays marked
        // connected.
        ErrorShow(QStringLiteral("BaseDisconnect"), e);
    }
}

// Inserts the key when it is absent, otherwise edits its row; any failure closes the recordset and
// rethrows, leaving the transaction to the caller.
void BaseParStore(dao::Database& database, const QString& key, const QString& value) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        const QString k = key.left(kKeySize);
        rs = database.OpenRecordset(QStringLiteral("SELECT * FROM dbpar WHERE Indpar = ?"),
                                    dao::RecordsetType::Dynaset, {k});
        if (rs->IsEOF()) {
            rs->AddNew();
            rs->Set(QStringLiteral("Indpar"), k);
        } else {
            rs->Edit();
        }
        rs->Set(QStringLiteral("wartosc"), value.left(kValueSize));
        rs->Update();
        rs->Close();
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
}

bool BaseParSave(dao::Database& database, const QString& key, const QString& value) {
    // In a transaction of its own too: the write waits its turn before the key is looked up, so a
    // busy file is waited for visibly and another user's insert of the same key cannot come between.
    return BaseParSave(database, BaseParWartosci{{key, value}});
}

bool BaseParSave(dao::Database& database, const BaseParWartosci& wartosci) {
    try {
        // All pairs go into one transaction; if any write throws, Commit is not reached, and the
        // error is shown with false returned.
        dao::TransactionGuard transakcja(database);
        for (const auto& [klucz, wartosc] : wartosci) BaseParStore(database, klucz, wartosc);
        transakcja.Commit();
        return true;
    } catch (const std::exception& e) {
        ErrorShowSave(QStringLiteral("BaseParSave"), e);
        return false;
    }
}

// nullopt when the key has no row and an empty string when its value is null, so a missing key and
// a null value compare unequal.
BaseParStan BaseParStanCzytaj(dao::Database& database, const QStringList& keys) {
    BaseParStan stan;
    for (const QString& key : keys) {
        auto rs = database.OpenRecordset(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"),
                                         dao::RecordsetType::Snapshot, {key.left(kKeySize)});
        std::optional<QString> wartosc;
        if (!rs->IsEOF()) wartosc = dao::IsNull(rs->Get(0)) ? QString() : rs->Get(0).toString();
        rs->Close();
        stan.insert(key, wartosc);
    }
    return stan;
}

bool BaseParSave(dao::Database& database, const BaseParWartosci& wartosci, BaseParStan* stan,
                 const QString& zmieniony) {
    // With no state to compare against, this is the plain save with no conflict check.
    if (!stan) return BaseParSave(database, wartosci);
    try {
        dao::TransactionGuard transakcja(database);
        // Under the write's own lock: the keys are still as the window read them.
        if (BaseParStanCzytaj(database, stan->keys()) == *stan) {
            for (const auto& [klucz, wartosc] : wartosci) BaseParStore(database, klucz, wartosc);
            // Reread after writing, so the caller gets what the table now holds, cut values
            // included, for the next comparison.
            const BaseParStan zapisany = BaseParStanCzytaj(database, stan->keys());
            transakcja.Commit();
            *stan = zapisany;
            return true;
        }
    } catch (const std::exception& e) {
        ErrorShowSave(QStringLiteral("BaseParSave"), e);
        return false;
    }
    // Rolled back: the refusal is told with the file free.
    ui::MsgBox(zmieniony, ui::Buttons::Ok, ui::Icon::Information);
    return false;
}

// Returns def when the key is absent, storing it only on request; a stored null reads as an empty
// string, not def.
QString BaseParValue(dao::Database& database, const QString& key, const QString& def, bool storeMissing) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        // Cut as the writer cuts, so a long key reads back what BaseParSave stored.
        const QString k = key.left(kKeySize);
        rs = database.OpenRecordset(QStringLiteral("SELECT * FROM dbpar WHERE Indpar = ?"),
                                    dao::RecordsetType::Dynaset, {k});
        if (rs->IsEOF()) {
            // A database opened read-only cannot take the default: answer it without storing.
            if (storeMissing && !database.ReadOnly()) {
                rs->AddNew();
                rs->Set(QStringLiteral("Indpar"), k);
                rs->Set(QStringLiteral("wartosc"), def.left(kValueSize));
                try {
                    rs->Update();
                } catch (const dao::DaoError& e) {
                    // Another user's long operation holds the file: the default still answers,
                    // and a later read stores it.
                    if (!FileBusy(e)) throw;
                    qWarning().noquote() << "Busy" << e.number << "BaseParValue" << k;
                }
            }
            // The default is returned whether its insert succeeded, was skipped, or was only
            // logged as busy.
            rs->Close();
            return def;
        }
        const dao::Value v = rs->Get(QStringLiteral("wartosc"));
        rs->Close();
        return dao::IsNull(v) ? QString() : v.toString();
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
}

std::optional<QString> BaseParRead(dao::Database& database, const QString& key, const QString& def,
                                   bool storeMissing) {
    std::optional<QString> value;
    // Stays nullopt when the read throws; the error has already been shown by BaseReadBeforeSave.
    BaseReadBeforeSave(QStringLiteral("BaseParRead"), [&] { value = BaseParValue(database, key, def, storeMissing); });
    return value;
}

// Runs reads and turns any std::exception into a shown save error and false; other exceptions pass
// through.
bool BaseReadBeforeSave(const QString& tag, const std::function<void()>& reads, Odczyt co) {
    const ReadStep krok(co);
    try {
        reads();
        return true;
    } catch (const std::exception& e) {
        ErrorShowSave(tag, e);
        return false;
    }
}

// Each pair becomes its name with the stored text in quotes, joined by "; ", e.g. two pairs give
// "a (zapisano: „x”); b (zapisano: „y”)".
QString NieczytelneUstawienia(const QString& co, const QList<std::pair<QString, QString>>& pozycje) {
    QStringList opisy;
    for (const auto& [nazwa, tekst] : pozycje) opisy << QStringLiteral("%1 (zapisano: „%2”)").arg(nazwa, tekst);
    return QStringLiteral("Nie udało się odczytać zapisanych ustawień (%1): %2. Okno pokazuje w ich miejscu wartości "
                          "domyślne. Zapisane ustawienia pozostaną bez zmian, dopóki ich nie zmienisz.")
        .arg(co, opisy.join(QStringLiteral("; ")));
}

QString NieczytelneWartosci(const QString& co, const QList<std::pair<QString, QString>>& pozycje) {
    QStringList opisy;
    for (const auto& [nazwa, tekst] : pozycje) opisy << QStringLiteral("%1 (zapisano: „%2”)").arg(nazwa, tekst);
    return QStringLiteral("Nie udało się odczytać zapisanych wartości (%1): %2. Okno pokazuje te pola jako "
                          "nieczytelne. Zapisane wartości pozostaną bez zmian, dopóki ich nie zmienisz.")
        .arg(co, opisy.join(QStringLiteral("; ")));
}

QString ZmienionyPrzezInnego(const QString& co) {
    return co + QStringLiteral(" został zmieniony przez innego użytkownika. Wczytaj go ponownie.");
}

QString ZmienionePrzezInnego(const QString& co) {
    return co + QStringLiteral(" zostały zmienione przez innego użytkownika. Wczytaj je ponownie.");
}

// nullopt when the query yields no row; otherwise only the first row's fields, keyed by lowercased
// name so lookups need not match the column's case.
std::optional<WierszBazy> WierszOdczyt(dao::Database& db, const QString& sql, const dao::Params& params) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
    std::optional<WierszBazy> w;
    if (!rs->IsEOF()) {
        w.emplace();
        for (int i = 0; i < rs->FieldCount(); ++i) w->insert(rs->Field(i).name.toLower(), rs->Get(i));
    }
    rs->Close();
    return w;
}

}  // namespace core
