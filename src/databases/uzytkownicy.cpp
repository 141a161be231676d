/*
 * Reads and writes the users in dboso and their rights rows for this program in dbupr, for the
 * users dialog. Every write entry point returns without writing when
 * session::SprawdzAdministratora fails, and all except WlasneZapisz first set up a
 * dao::ReadsBeforeWrite. Saving and deleting call InnyAdministrator so that another active
 * administrator remains. Deletion and level changes run inside a dao::TransactionGuard that is
 * committed only after every statement has succeeded. The helper prawa opens the one dbupr row for
 * kProgramKod and the given user.
 */
#include "databases/uzytkownicy.h"

#include "platform/dao/readable.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "databases/login.h"
#include "platform/dao/busy.h"
#include "platform/ui/ui.h"
#include "session/rejestry.h"
#include "session/rights.h"

namespace databases {
namespace {

const QString kIndkom = QStringLiteral("Indkom");

// Null columns read as empty text.
QString tekst(const dao::Value& v) { return dao::IsNull(v) ? QString() : v.toString(); }

QString wlasneTekst(bool tylkoWlasne) { return tylkoWlasne ? QStringLiteral("1") : QStringLiteral("0"); }

// The kProgramKod condition limits every read and write to this program's rights row; rows of
// other programs are never touched.
std::unique_ptr<dao::Recordset> prawa(dao::Database& db, const QString& id, dao::RecordsetType typ) {
    return db.OpenRecordset(QStringLiteral("SELECT * FROM dbupr WHERE Indprg = ? AND Indoso = ?"), typ,
                            {kProgramKod, id});
}

}  // namespace

const QList<Poziom>& Poziomy() {
    static const QList<Poziom> p = {
        {QStringLiteral("E+W"), QStringLiteral("Edycja + Wydruk")},
        {QStringLiteral("EDW"), QStringLiteral("Edycja dokumentów + Wydruk")},
        {QStringLiteral("P+W"), QStringLiteral("Podgląd + Wydruk")},
        {QStringLiteral("P"), QStringLiteral("Tylko podgląd")},
    };
    return p;
}

// Each row gives the id and a display text: for an administrator with id "ab", surname "X" and
// first name "Y", the text is "ab(A)", a tab, then "X Y". Null names become empty, and rows are
// sorted by surname, then first name.
QString UzytkownicyBazySql() {
    return QStringLiteral("SELECT indoso, indoso || CASE WHEN przelacznik(Admin) <> 0 THEN '(A)' ELSE '' END || "
                          "char(9) || ifnull(nazwisko, '') || ' ' || ifnull(imie, '') FROM dboso ORDER BY nazwisko, imie");
}

QString UzytkownicyBazyZwykliSql() {
    return QStringLiteral("SELECT indoso, indoso || char(9) || ifnull(nazwisko, '') || ' ' || ifnull(imie, '') "
                          "FROM dboso WHERE przelacznik(Aktywny) <> 0 AND przelacznik(Admin) = 0 ORDER BY nazwisko, imie");
}

// False also when the table itself is missing.
bool DzialJest(dao::Database& db) {
    const std::optional<dao::TableDef> t = db.GetTableDef(QStringLiteral("dboso"));
    return t && t->field(kIndkom);
}

std::optional<Uzytkownik> UzytkownikCzytaj(dao::Database& db, const QString& id) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dboso WHERE Indoso = ?"), dao::RecordsetType::Snapshot, {id});
    std::optional<Uzytkownik> u;
    if (!rs->IsEOF()) {
        u.emplace();
        u->Indoso = tekst(rs->Get(QStringLiteral("Indoso")));
        u->Nazwisko = tekst(rs->Get(QStringLiteral("Nazwisko")));
        u->Imie = tekst(rs->Get(QStringLiteral("Imie")));
        u->Telefon = tekst(rs->Get(QStringLiteral("Telefon")));
        u->Email = tekst(rs->Get(QStringLiteral("Email")));
        // Both switches are read the same way; a stored value the reader cannot make out goes in
        // as wartosc, and its stored text is kept in nieczytelne so that a save can leave it
        // unchanged.
        for (const auto& [kolumna, pole] : {std::pair{QStringLiteral("Aktywny"), &Uzytkownik::Aktywny},
                                            std::pair{QStringLiteral("Admin"), &Uzytkownik::Admin}}) {
            const dao::Value v = rs->Get(kolumna);
            const dao::Odczytana o = dao::CzytajPrzelacznik(v);
            (*u).*pole = o.wartosc.toBool();
            if (o.nieczytelna) u->nieczytelne.insert(kolumna, dao::ZapisanyTekst(v));
        }
        // Without the column, Indkom stays an invalid QVariant, which the save writes as Null.
        if (rs->FieldIndex(kIndkom) >= 0) u->Indkom = rs->Get(kIndkom);
    }
    rs->Close();
    return u;
}

// Only active administrators count, and `id` is left out: when the only active administrator's own
// id is passed, the count is 0 and the result is false.
bool InnyAdministrator(dao::Database& db, const QString& id) {
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT count(*) FROM dboso WHERE Indoso <> ? AND przelacznik(Admin) <> 0 AND "
                       "przelacznik(Aktywny) <> 0"),
        dao::RecordsetType::Snapshot, {id});
    const bool jest = rs->Get(0).toInt() > 0;
    rs->Close();
    return jest;
}

Zapis UzytkownikZapisz(dao::Database& db, const Uzytkownik& u, bool nowy, QObject* owner) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!session::SprawdzAdministratora()) return Zapis::Odmowa;
    try {
        // Checked only when an existing user loses the active or admin switch. For example,
        // clearing Admin on the only active administrator finds no other one and is refused; a new
        // user is never checked.
        if (!nowy && (!u.Aktywny || !u.Admin) && !InnyAdministrator(db, u.Indoso)) {
            ui::MsgBox(kAdminZmiana, ui::Buttons::Ok, ui::Icon::None, QString(), 1, owner);
            return Zapis::Odmowa;
        }
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dboso WHERE Indoso = ?"), dao::RecordsetType::Dynaset,
                                   {u.Indoso});
        if (nowy) {
            rs->AddNew();
            rs->Set(QStringLiteral("Indoso"), core::TextToRst(u.Indoso));
        } else if (rs->IsEOF()) {
            rs->Close();
            ui::MsgBox(kUzytkownikUsuniety.arg(u.Indoso), ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, owner);
            return Zapis::Usuniety;
        } else {
            rs->Edit();
        }
        rs->Set(QStringLiteral("Nazwisko"), core::TextToRst(u.Nazwisko));
        rs->Set(QStringLiteral("Imie"), core::TextToRst(u.Imie));
        // A switch stored as the dialog could not read it stays as it is, unless the user set it.
        if (nowy || !u.nieczytelne.contains(QStringLiteral("Aktywny"))) rs->Set(QStringLiteral("Aktywny"), u.Aktywny);
        if (nowy || !u.nieczytelne.contains(QStringLiteral("Admin"))) rs->Set(QStringLiteral("Admin"), u.Admin);
        rs->Set(QStringLiteral("Telefon"), core::TextToRst(u.Telefon));
        rs->Set(QStringLiteral("Email"), core::TextToRst(u.Email));
        // Skipped on databases without the department column; an invalid Indkom is stored as Null.
        if (rs->FieldIndex(kIndkom) >= 0) rs->Set(kIndkom, u.Indkom.isValid() ? u.Indkom : dao::Null());
        // A failed record check cancels the pending edit or insert, so nothing is stored.
        if (!core::RstCheck(db, *rs, QStringLiteral("DBOSO"))) {
            rs->CancelUpdate();
            rs->Close();
            return Zapis::Odmowa;
        }
        rs->Update();
        rs->Close();
        return Zapis::Zapisany;
    } catch (const std::exception& e) {
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":DodajUzytBazy"), e);
        return Zapis::Blad;
    }
}

bool UzytkownikUsun(dao::Database& db, const QString& id, QObject* owner) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!session::SprawdzAdministratora()) return false;
    try {
        // Checked for any user: deleting a non-administrator passes as long as some active
        // administrator remains.
        if (!InnyAdministrator(db, id)) {
            ui::MsgBox(kAdminUsun, ui::Buttons::Ok, ui::Icon::None, QString(), 1, owner);
            return false;
        }
        // Any answer other than Yes cancels the deletion with nothing changed.
        if (ui::MsgBox(kUsunPytanie.arg(id), ui::Buttons::YesNo, ui::Icon::Question, kUzytTytul, 2, owner) !=
            ui::Answer::Yes)
            return false;
        // An exception before Commit skips it and goes to the catch, which reports the error and
        // returns false.
        dao::TransactionGuard transakcja(db);
        // The rows of the family's other programs sharing the file are theirs to keep.
        db.Execute(QStringLiteral("DELETE FROM dbupr WHERE Indprg = ? AND Indoso = ?"), {kProgramKod, id});
        // The user's three per-user keys of this program in dbpar.
        db.Execute(QStringLiteral("DELETE FROM dbpar WHERE Indpar IN (?, ?, ?)"),
                   {session::KluczWlasne(id), session::KluczUpr(id), session::KluczWyk(id)});
        db.Execute(QStringLiteral("DELETE FROM dboso WHERE Indoso = ?"), {id});
        transakcja.Commit();
        return true;
    } catch (const std::exception& e) {
        core::ErrorShowSave(kUzytTytul + QStringLiteral(":UsunUzytBazy"), e);
        return false;
    }
}

// No try here: a failure propagates to the caller. An existing row is left as it is, so the user
// keeps the level he has.
void ProgramDodaj(dao::Database& db, const QString& id) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!session::SprawdzAdministratora()) return;
    auto rs = prawa(db, id, dao::RecordsetType::Dynaset);
    if (rs->IsEOF()) {
        rs->AddNew();
        rs->Set(QStringLiteral("Indoso"), id);
        rs->Set(QStringLiteral("Indprg"), kProgramKod);
        rs->Set(QStringLiteral("Poziom"), session::kPoziomDomyslny);
        rs->Update();
    }
    rs->Close();
}

// Only this program's rights row goes; the user stays in dboso and his dbpar keys are kept.
void ProgramUsun(dao::Database& db, const QString& id) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!session::SprawdzAdministratora()) return;
    db.Execute(QStringLiteral("DELETE FROM dbupr WHERE Indprg = ? AND Indoso = ?"), {kProgramKod, id});
}

QString PoziomCzytaj(dao::Database& db, const QString& id) {
    auto rs = prawa(db, id, dao::RecordsetType::Snapshot);
    // A row with a Null level reads as empty text, not as the default.
    const QString p = rs->IsEOF() ? session::kPoziomDomyslny : tekst(rs->Get(QStringLiteral("Poziom")));
    rs->Close();
    return p;
}

bool PoziomZapisz(dao::Database& db, const QString& id, const QString& poziom, std::optional<bool> tylkoWlasne) {
    const dao::ReadsBeforeWrite przedZapisem;
    if (!session::SprawdzAdministratora()) return false;
    std::unique_ptr<dao::Recordset> rs;
    try {
        // One transaction: the level never stands stored without the switch it changed.
        dao::TransactionGuard transakcja(db);
        rs = prawa(db, id, dao::RecordsetType::Dynaset);
        // A missing row returns false and the guard is not committed.
        if (rs->IsEOF()) {
            rs->Close();
            return false;
        }
        rs->Edit();
        rs->Set(QStringLiteral("Poziom"), core::TextToRst(poziom));
        rs->Update();
        rs->Close();
        // The switch is written only when given; nullopt leaves the stored value as it is.
        if (tylkoWlasne) core::BaseParStore(db, session::KluczWlasne(id), wlasneTekst(*tylkoWlasne));
        transakcja.Commit();
        return true;
    } catch (...) {
        dao::CloseQuietly(rs);
        throw;
    }
}

bool WlasneCzytaj(dao::Database& db, const QString& id) {
    // Shown as the rights check reads it, so a box left empty never hides a switch that is on. Only
    // read: a user who may not change users writes nothing by looking.
    return session::WlasneWlaczone(core::BaseParValue(db, session::KluczWlasne(id), QString(), false));
}

// A single parameter write, with no transaction and no ReadsBeforeWrite.
bool WlasneZapisz(dao::Database& db, const QString& id, bool tylkoWlasne) {
    if (!session::SprawdzAdministratora()) return false;
    return core::BaseParSave(db, session::KluczWlasne(id), wlasneTekst(tylkoWlasne));
}

}  // namespace databases
