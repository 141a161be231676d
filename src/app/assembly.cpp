#include "app/assembly.h"

#include "declarations/fields.h"

#include "bills/dokUMRCH.h"
#include "bills/widgetCommands.h"
#include "contractors/widgetCommands.h"
#include "contracts/widgetCommands.h"
#include "core/errorshow.h"
#include "databases/baseopen.h"
#include "databases/bazylista.h"
#include "databases/dlgBazaFirma.h"
#include "databases/dlgBazaRejestr.h"
#include "databases/dlgBazaUzyt.h"
#include "databases/dlgBazaWlas.h"
#include "databases/dlgParPakiet.h"
#include "databases/host.h"
#include "databases/login.h"
#include "databases/maintenance.h"
#include "databases/rights.h"
#include "databases/state.h"
#include "definitions/dlgParRejUmo.h"
#include "definitions/dlgZamMies.h"
#include "definitions/kreRejUm.h"
#include "definitions/lookups.h"
#include "definitions/widgetRejestr.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/dlgZnajdz.h"
#include "lists/widgetRows.h"
#include "mainwindow/commands.h"
#include "lists/widgetSum.h"
#include "mainwindow/hooks.h"
#include "reports/rapPrint.h"
#include "reports/widgetCommands.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

namespace app {

void InstallHooks() {
    mainwindow::Hooks& h = mainwindow::hooks();

    // databases: the list of databases, opening a file, the login and the logged user.
    h.BazaWpisOdczyt = [](int index) -> std::optional<mainwindow::BazaWpis> {
        const QList<databases::BazaWpis>& lista = databases::state().BazyLista;
        if (index < 0 || index >= lista.size()) return std::nullopt;
        return mainwindow::BazaWpis{lista[index].password, lista[index].readOnly, lista[index].userId};
    };
    h.BazaUzytkownikZapisz = [](int index, const QString& id) {
        QList<databases::BazaWpis>& lista = databases::state().BazyLista;
        if (index >= 0 && index < lista.size()) lista[index].userId = id;
    };
    // A database first chosen in the selector keeps the open windows: they follow it as they
    // follow a switch to one checked before.
    h.BazaSprawdz = [](int index) {
        databases::BazySelektor* cmb = databases::host().Selektor();
        return cmb && databases::BazaWybranaSprawdz(*cmb, index);
    };
    h.BazyNowe = [] {
        databases::BazySelektor* cmb = databases::host().Selektor();
        return cmb && databases::BazyListaUzupelnij(*cmb) > 0;
    };
    h.BaseOpen = [] {
        databases::BazySelektor* cmb = databases::host().Selektor();
        return cmb && databases::BaseOpen(*cmb);
    };
    h.BaseLogin = [](const mainwindow::Db& db, QString& id, bool closeForms) {
        return db && databases::BaseLogin(db, id, closeForms);
    };
    h.BaseSetUser = [](const mainwindow::Db& db, const QString& id) { databases::BaseSetUser(db, id); };
    // databases: maintenance of the selected database (the menu's copy and compaction are forced).
    h.BaseArchiw = [](const QString& path, const QString& password) { databases::BaseArchiw(path, password, true); };
    h.BaseDefrag = [](const QString& path, const QString& password) { databases::BaseDefrag(path, password, true); };
    h.BaseFromArchiw = databases::BaseFromArchiw;
    h.BaseSaveAs = databases::BaseSaveAs;
    h.BaseReapir = databases::BaseReapir;
    // The rights follow the entry of the list of databases that the selector shows.
    session::UstawWpisZrodlo(databases::BiezacyWpisTylkoOdczyt);
    // A rights check that meets a busy file tells it as the save it guards would.
    session::UstawZglaszanieZajetego(core::ErrorShowSave);

    // databases: the company data and the program parameters.
    mainwindow::Commands(QStringLiteral("mnuBaza"))[QStringLiteral("mnuBazaNazwa")] = databases::DlgBazaFirmaPokaz;
    mainwindow::Commands(QStringLiteral("mnuParametry"))[QStringLiteral("mnuParPakiet")] = databases::DlgParPakietPokaz;
    mainwindow::Commands(QStringLiteral("mnuBaza"))[QStringLiteral("mnuBazaUzyt")] = databases::DlgBazaUzytPokaz;
    mainwindow::Commands(QStringLiteral("mnuBaza"))[QStringLiteral("mnuBazaLista")] = databases::DlgBazaRejestrPokaz;
    mainwindow::Commands(QStringLiteral("mnuBaza"))[QStringLiteral("mnuBazaZab")] = databases::DlgBazaWlasPokaz;

    // definitions: the current register and period.
    h.UstawOkresRejestr = definitions::UstawOkresRejestr;
    h.OdczytUmRejestr = definitions::OdczytUmRejestr;
    h.OkresOdczyt = definitions::OkresOdczyt;
    h.JestDokument = []() -> std::optional<bool> {
        const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
        if (!db) return false;
        return definitions::JestDokument(*db);
    };
    h.PokazKreRejUm = definitions::KreRejUmPokaz;
    mainwindow::Commands(QStringLiteral("mnuParametry"))[QStringLiteral("mnuParRejestr")] = definitions::DlgParRejUmoPokaz;
    mainwindow::Commands(QStringLiteral("mnuParametry"))[QStringLiteral("mnuNarzZamMies")] = definitions::DlgZamMiesPokaz;

    // lists: the Edycja commands act on the active list.
    h.KarMarkAll = lists::KarMarkAll;
    h.KarCopyRows = lists::KarCopyRows;
    h.SumujSync = lists::SumujSync;
    // lists: find and saved filters on the first visible picker, else the active list.
    mainwindow::Commands(QStringLiteral("mnuKartoteka"))[QStringLiteral("mnuKarZnajdz")] = lists::ZnajdzPokaz;
    mainwindow::Commands(QStringLiteral("mnuKartoteka"))[QStringLiteral("mnuKarFiltr")] = lists::FiltrPokaz;
}

void Assemble() {
    InstallHooks();
    contractors::InstallCommands();
    contracts::InstallCommands();
    bills::InstallCommands();
    bills::UstawPodgladUmowy(contracts::PokazUmowe);
    reports::InstallReportPrint();
    // The program's fields of every printout, by the template object that prints it: the branch of
    // the template name's family writes them (a name of no family is left as loaded).
    const reports::RapFieldsHandler pola = [](reports::rapPrint& okno, report::Report& raport, const QString& szablon,
                                              const QString& opcja) {
        declarations::ParRapy parRap;
        for (int n = 1; n <= 8; ++n) parRap << okno.ParRap(n).value_or(QVariant());
        return declarations::RapFieldsSet(raport, szablon, parRap, opcja, okno.MasSzab());
    };
    for (const char* obiekt :
         {"rapDOKUM1",  "rapDOKRC1",  "rapDOKRS1",  "rapKOBIO1",  "rapKOBIO2",  "rapSWBIO1",  "rapSWBIO2",
          "rapSWBIO3",  "rapSWBIO4",  "rapSWBIO5",  "rapWIBIO1",  "rapUMUMO1",  "rapUMUMO2",  "rapUMUMO3",
          "rapUMRCH1",  "rapUMRCH2",  "rapUMRCH3",  "rapRPRCH1",  "rapRPRCH2",  "rapRPRCH3",  "rapUMBIO1",
          "rapUMMSC1",  "rapUMROK1",  "rapUMNOT1",  "rapPIT4",    "rapPIT406",  "rapPIT8A",   "rapPIT8A06",
          "rapPIT8B03", "rapPIT8B04", "rapPIT8B05", "rapPIT8B06", "rapPIT1107", "rapPIT1108", "rapPIT1109",
          "rapPIT1111", "rapPIT1113", "rapPIT1114", "rapPIT1115", "rapPIT1118", "rapPIT1119", "rapPIT1120",
          "rapPIT1121", "rapPIT1122"})
        reports::RapFieldsTable()[QLatin1String(obiekt)] = pola;
    reports::InstallCommands();
}

}  // namespace app
