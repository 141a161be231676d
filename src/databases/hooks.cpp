#include "databases/hooks.h"

#include "databases/baseopen.h"
#include "databases/host.h"
#include "databases/login.h"
#include "databases/rights.h"
#include "databases/state.h"
#include "mainwindow/hooks.h"

namespace databases {

void InstallHooks() {
    mainwindow::Hooks& h = mainwindow::hooks();
    h.BazaWpisOdczyt = [](int index) -> std::optional<mainwindow::BazaWpis> {
        const QList<BazaWpis>& lista = state().BazyLista;
        if (index < 0 || index >= lista.size()) return std::nullopt;
        return mainwindow::BazaWpis{lista[index].password, lista[index].readOnly, lista[index].userId};
    };
    h.BazaUzytkownikZapisz = [](int index, const QString& id) {
        QList<BazaWpis>& lista = state().BazyLista;
        if (index >= 0 && index < lista.size()) lista[index].userId = id;
    };
    h.BaseOpen = [] {
        BazySelektor* cmb = host().Selektor();
        return cmb && BaseOpen(*cmb);
    };
    h.BaseLogin = [](const mainwindow::Db& db, QString& id, bool closeForms) {
        return db && BaseLogin(db, id, closeForms);
    };
    h.BaseSetUser = [](const mainwindow::Db& db, const QString& id) { BaseSetUser(db, id); };
    h.UprTylkoOdczyt = [] { return UprTylkoOdczyt(); };
    h.UzytkownikPoziom = [] { return state().UzytkownikPoziom; };
    h.UzytkownikId = [] { return state().UzytkownikId; };
}

}  // namespace databases
