/*
 * Makes a user of an open database the session's user and brings the main window in line with it.
 * BaseSetUser logs out first; readUser then fills a session::Uzytkownik from dboso and the rights
 * level from dbupr, and session::Zaloguj is called only when that read succeeds. The window
 * updates follow, each one wrapped in its own core::Step, and command lists are switched by action
 * name through setAll. BiezacyWpisTylkoOdczyt gives the read-only mark of the current BazyLista
 * entry.
 */
#include "databases/rights.h"

#include "core/errorshow.h"
#include "core/fieldops.h"
#include "databases/bazylista.h"
#include "databases/host.h"
#include "databases/login.h"
#include "databases/state.h"
#include "core/step.h"
#include "mainwindow/frame.h"
#include "mainwindow/menustate.h"
#include "platform/dao/readable.h"

#include <QAction>

#include <QStringList>

namespace databases {

namespace {

// Enabled only for an administrator, and only when the database text has no "Replika" in it.
const QStringList kAdminCommands = {
    QStringLiteral("mnuBazaZab"),     QStringLiteral("mnuNarzArchiw"), QStringLiteral("mnuNarzDefrag"),
    QStringLiteral("mnuNarzNapraw"),  QStringLiteral("mnuNarzOdtworz"), QStringLiteral("mnuNarzZapisz"),
    QStringLiteral("mnuBazaUzyt"),    QStringLiteral("mnuBazaLista"),
};

const QStringList kEditCommands = {QStringLiteral("mnuRSNowy"), QStringLiteral("mnuRSPopraw"),
                                   QStringLiteral("mnuRSUsun")};

// Does nothing without a main frame; names with no matching action are skipped.
void setAll(const QStringList& items, bool enabled) {
    mainwindow::Frame* f = mainwindow::frame();
    if (!f) return;
    for (const QString& item : items)
        if (QAction* a = f->item(item)) a->setEnabled(enabled);
}

// Reads the user and the level; false when the user is not in dboso.
bool readUser(dao::Database& db, const QString& id, session::Uzytkownik& s) {
    // Declared outside the try so the catch can close it before rethrowing.
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM dboso WHERE Indoso = ?"), dao::RecordsetType::Snapshot, {id});
        if (rs->IsEOF()) {
            rs->Close();
            return false;
        }
        s.UzytkownikId = id;
        // The department stays 0 unless the Indkom column exists and holds a non-null value.
        s.UzytkownikDzial = 0;
        s.UzytkownikImie = core::RstToText(*rs, QStringLiteral("Imie"));
        s.UzytkownikNazwisko = core::RstToText(*rs, QStringLiteral("Nazwisko"));
        s.UzytkownikTelefon = core::RstToText(*rs, QStringLiteral("Telefon"));
        s.UzytkownikEmail = core::RstToText(*rs, QStringLiteral("Email"));
        s.UzytkownikNazwa = s.UzytkownikImie + QLatin1Char(' ') + s.UzytkownikNazwisko;
        s.UzytkownikAdmin = dao::CzytajPrzelacznik(rs->Get(QStringLiteral("Admin"))).wartosc.toBool();
        if (rs->FieldIndex(QStringLiteral("Indkom")) >= 0) {
            const dao::Value dzial = rs->Get(QStringLiteral("Indkom"));
            if (!dao::IsNull(dzial)) s.UzytkownikDzial = qint16(dzial.toInt());
        }
        rs->Close();

        rs = db.OpenRecordset(QStringLiteral("SELECT Poziom FROM dbupr WHERE Indprg = ? AND Indoso = ?"),
                              dao::RecordsetType::Snapshot, {kProgramKod, id});
        // A user with no rights row for kProgramKod gets kPoziomDomyslny.
        s.UzytkownikPoziom = rs->IsEOF() ? kPoziomDomyslny : core::RstToText(*rs, QStringLiteral("Poziom"));
        rs->Close();
        return true;
    } catch (...) {
        // Rethrown to BaseSetUser, which shows the error; Zaloguj is never reached, so the user
        // stays logged out.
        dao::CloseQuietly(rs);
        throw;
    }
}

}  // namespace

void BaseSetUser(const std::shared_ptr<dao::Database>& database, QString id) {
    // Nobody's rights until the user is read.
    session::Wyloguj();
    try {
        session::Uzytkownik user;
        // A null database or an unknown id also leaves the session logged out.
        if (database && readUser(*database, id, user)) session::Zaloguj(user);
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("BaseSetUser"), e);
    }
    const session::Uzytkownik& s = session::state();
    mainwindow::Frame* f = mainwindow::frame();
    core::Step([&] {
        if (!f) return;
        // Panel 2 shows the name followed by a space, or nothing when no one is logged in.
        f->setPanelText(2, session::Zalogowany() ? s.UzytkownikNazwa + QLatin1Char(' ') : QString());
        f->fitPanel(2);
    });
    core::Step([&] {
        const QString text = f ? f->bazaText() : QString();
        setAll(kAdminCommands, s.UzytkownikAdmin && !text.contains(QStringLiteral("Replika")));
    });
    core::Step([&] { setAll(kEditCommands, !UprTylkoOdczyt()); });
    core::Step([&] {
        // Turning printing off also calls DrukujEnable(false) before the report command is
        // disabled.
        if (UprWydruk()) {
            setAll({QStringLiteral("mnuRaport")}, true);
        } else {
            mainwindow::DrukujEnable(false);
            setAll({QStringLiteral("mnuRaport")}, false);
        }
    });
    core::Step([&] {
        // The register selector is refilled only while the database is open.
        if (database && database->IsOpen()) host().RejestrOdswiez();
    });
    core::Step([&] { mainwindow::MenuSlownikEnable(); });
}

std::optional<bool> BiezacyWpisTylkoOdczyt() {
    const BazaWpis* wpis = BiezacaBaza();
    if (!wpis) return std::nullopt;
    return wpis->readOnly;
}

}  // namespace databases
