#include "databases/login.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/settings.h"
#include "databases/haslo.h"
#include "databases/host.h"
#include "databases/state.h"
#include "platform/dao/busy.h"
#include "platform/dao/readable.h"

namespace databases {

namespace {

const QString kOstatniUzytkownik = QStringLiteral("Ostatni uzytkownik");

// The silent login of the default user.
bool loginSilently(dao::Database& db, const QString& id) {
    UzytkownikLogowanie user = UzytkownikOdczyt(db, id);
    if (!user.found) return false;
    if (user.haslo.isEmpty()) return user.admin && !HasloWymagane(user);
    const QByteArray klucz = state().LogowanieHaslo;
    if (!HasloSprawdz(user, klucz)) return false;
    LogowanieUdane(db, user, klucz, QStringLiteral("BaseLogin"));
    return true;
}

}  // namespace

namespace {

// Active administrators and active users holding rights in this program, each once (a join with
// the rights rows would repeat an administrator for every program he has rights in).
QString uzytkownicySql(const QString& tekst) {
    return QStringLiteral("SELECT dboso.Indoso, %1 FROM dboso WHERE przelacznik(dboso.Aktywny) <> 0 AND "
                          "(przelacznik(dboso.Admin) <> 0 OR "
                          "EXISTS (SELECT 1 FROM dbupr WHERE dbupr.Indoso = dboso.Indoso AND dbupr.Indprg = '%2')) "
                          "ORDER BY dboso.Nazwisko, dboso.Imie")
        .arg(tekst, kProgramKod);
}

}  // namespace

QString UzytkownicyListaSql() {
    return uzytkownicySql(QStringLiteral(
        "dboso.Indoso || char(9) || ifnull(dboso.Nazwisko, '') || ' ' || ifnull(dboso.Imie, '')"));
}

QString UzytkownicyProgramuSql() {
    return uzytkownicySql(QStringLiteral("dboso.Indoso || CASE WHEN przelacznik(dboso.Admin) <> 0 THEN '(A)' ELSE '' "
                                         "END || char(9) || ifnull(dboso.Nazwisko, '') || ' ' || "
                                         "ifnull(dboso.Imie, '')"));
}

QString UzytkownicyNazwySql() {
    return uzytkownicySql(QStringLiteral("ifnull(dboso.Nazwisko, '') || ' ' || ifnull(dboso.Imie, '')"));
}

void AdministratorZapewnij(dao::Database& db) {
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db.OpenRecordset(QStringLiteral("SELECT count(*) FROM dboso WHERE przelacznik(Admin) <> 0"),
                              dao::RecordsetType::Snapshot);
        const bool any = rs->Get(0).toInt() > 0;
        rs->Close();
        if (any) return;
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dboso WHERE Indoso = ?"), dao::RecordsetType::Dynaset,
                              {kAdministratorId});
        if (rs->IsEOF()) {
            rs->AddNew();
            rs->Set(QStringLiteral("Indoso"), kAdministratorId);
            rs->Set(QStringLiteral("Nazwisko"), QStringLiteral("Programu"));
            rs->Set(QStringLiteral("Imie"), QStringLiteral("Administrator"));
        } else {
            rs->Edit();
        }
        rs->Set(QStringLiteral("Aktywny"), true);
        rs->Set(QStringLiteral("Admin"), true);
        rs->Update();
        rs->Close();
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
}

UzytkownikLogowanie UzytkownikOdczyt(dao::Database& db, const QString& id) {
    UzytkownikLogowanie user;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db.OpenRecordset(
            QStringLiteral("SELECT dboso.Indoso, dboso.Nazwisko, dboso.Imie, dboso.Admin, dboso.Haslo, dbupr.Poziom "
                           "FROM dboso LEFT JOIN dbupr ON dbupr.Indoso = dboso.Indoso AND dbupr.Indprg = ? "
                           "WHERE dboso.Indoso = ? AND przelacznik(dboso.Aktywny) <> 0 "
                           "AND (przelacznik(dboso.Admin) <> 0 OR dbupr.Indprg IS NOT NULL)"),
            dao::RecordsetType::Snapshot, {kProgramKod, id});
        if (!rs->IsEOF()) {
            user.found = true;
            user.id = core::RstToText(*rs, QStringLiteral("Indoso"));
            user.nazwa = core::RstToText(*rs, QStringLiteral("Nazwisko")) + QLatin1Char(' ') +
                         core::RstToText(*rs, QStringLiteral("Imie"));
            user.poziom = core::RstToText(*rs, QStringLiteral("Poziom"));
            user.haslo = core::RstToText(*rs, QStringLiteral("Haslo"));
            user.admin = dao::CzytajPrzelacznik(rs->Get(QStringLiteral("Admin"))).wartosc.toBool();
        }
        rs->Close();
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
    return user;
}

bool HasloSprawdz(const UzytkownikLogowanie& user, const QByteArray& klucz) {
    if (!user.found) return false;
    if (user.haslo.isEmpty()) return true;
    return HasloZgodne(user.haslo, klucz);
}

bool HasloWymagane(const UzytkownikLogowanie& user) {
    return user.found && user.haslo.isEmpty() && user.id.compare(kAdministratorId, Qt::CaseInsensitive) == 0;
}

QString ZapiszHaslo(dao::Database& db, const QString& id, const QByteArray& klucz) {
    const dao::ReadsBeforeWrite przedZapisem;
    std::unique_ptr<dao::Recordset> rs;
    const QString zapis = klucz.isEmpty() ? QString() : HasloZapis(klucz);
    try {
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dboso WHERE Indoso = ?"), dao::RecordsetType::Dynaset, {id});
        if (!rs->IsEOF()) {
            rs->Edit();
            rs->Set(QStringLiteral("Haslo"), zapis.isEmpty() ? dao::Null() : dao::Value(zapis));
            rs->Update();
        }
        rs->Close();
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
    return zapis;
}

void LogowanieUdane(dao::Database& db, UzytkownikLogowanie& user, const QByteArray& klucz, const QString& tag) {
    if (!user.haslo.isEmpty() && !HasloHaszowane(user.haslo)) {
        try {
            user.haslo = ZapiszHaslo(db, user.id, klucz);
        } catch (const std::exception& e) {
            // Another user's long operation holds the file: the login goes on with the older form,
            // which a later login replaces.
            if (!core::FileBusy(e)) core::ErrorShow(tag, e);
        }
    }
    state().LogowanieHaslo = klucz;
}

bool BaseLogin(const std::shared_ptr<dao::Database>& database, QString& id, bool closeForms) {
    BusyPointer busy;
    try {
        // The users read before the login can go on: a file another user's long operation holds
        // whole is waited for visibly and told as a read, never as the error report.
        bool cicho = false;
        if (!core::BaseReadBeforeSave(QStringLiteral("BaseLogin"), [&] {
                AdministratorZapewnij(*database);
                cicho = !id.isEmpty() && loginSilently(*database, id);
            }))
            return false;
        if (cicho) return true;
        // Without a default user the list offers the one who logged in last, as far as the last
        // sessions kept it ("Zapisz przy wyjsciu"); only offers.
        QString chosen = id.isEmpty() ? core::RegParProgRead(kOstatniUzytkownik, QString()) : id;
        busy.Restore();
        if (!host().LoginDialog(database, chosen)) return false;
        // The dialog is closed with the other windows; its answer was taken first.
        if (closeForms && !core::FormCloseAll()) return false;
        id = chosen;
        core::RegParProgSave(kOstatniUzytkownik, id);
        return true;
    } catch (const std::exception& e) {
        busy.Restore();
        core::ErrorShow(QStringLiteral("BaseLogin"), e);
        return false;
    }
}

}  // namespace databases
