/*
 * Supplies the hook table with a harmless default for every entry: lookups find nothing, checks
 * pass and yes/no questions answer no. hooks() builds one static table on its first call, and
 * callers overwrite its entries; ResetHooks puts every entry back to its default.
 */
#include "mainwindow/hooks.h"

namespace mainwindow {
namespace {

Hooks defaults() {
    Hooks h;
    h.BazaWpisOdczyt = [](int) { return std::optional<BazaWpis>(); };
    h.BazaUzytkownikZapisz = [](int, const QString&) {};
    h.BazaSprawdz = [](int) { return true; };
    h.BazyNowe = [] { return false; };
    h.BaseOpen = [] { return false; };
    h.BaseLogin = [](const Db&, QString&, bool) { return false; };
    h.BaseSetUser = [](const Db&, const QString&) {};
    h.BaseArchiw = [](const QString&, const QString&) {};
    h.BaseDefrag = [](const QString&, const QString&) {};
    h.BaseFromArchiw = [](const QString&) {};
    h.BaseSaveAs = [](const QString&) {};
    h.BaseReapir = [](const QString&) {};
    h.UstawOkresRejestr = [] {};
    h.OdczytUmRejestr = [] { return true; };
    h.OkresOdczyt = [] {};
    // An engaged false, not an empty optional: callers read it as "no contract defined", not as
    // "not read".
    h.JestDokument = [] { return false; };
    h.PokazKreRejUm = [] {};
    h.KarMarkAll = [] {};
    h.KarCopyRows = [] {};
    h.SumujSync = [] {};
    return h;
}

}  // namespace

Hooks& hooks() {
    static Hooks h = defaults();
    return h;
}

void ResetHooks() { hooks() = defaults(); }

}  // namespace mainwindow
