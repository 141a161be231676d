// The bill list window opened as the user opens it, from the main window's "&Rachunki" command to
// its first screen filled and painted, offscreen, on the companies at 1x and 10x (goal: under 50 ms
// at 10x and within 2x of the model's call below), beside the model's call of the same view: the
// window's query read and its first screen formatted, as bench_billsave times it. The contract
// list, whose tool band has the same contractor box, is opened the same way.
//
// The program is assembled and logged in as at start-up; the current register is the one with the
// most bills and the period its latest one, as the selectors would give them after a first start in
// that month. Every setting the window reads or writes goes to a registry of this run's own.
#include "app/assembly.h"
#include "bench/benchmain.h"
#include "bench/listview.h"
#include "bills/rachunki.h"
#include "bills/warunki.h"
#include "core/database.h"
#include "core/widgetForms.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/ui/scripted.h"
#include "session/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The register with the most documents of `tabela` (bills or contracts) and its latest period of them.
struct Widok {
    qint32 rejestr = 0;
    int miesiac = 0, rok = 0;
};

Widok widok(dao::Database& db, const QString& tabela = QStringLiteral("umrch")) {
    Widok w;
    w.rejestr = bench::FirstValue(db, QStringLiteral("SELECT Indrum FROM %1 GROUP BY Indrum ORDER BY count(*) DESC LIMIT 1")
                                          .arg(tabela))
                    .toInt();
    auto rs = db.OpenRecordset(QStringLiteral("SELECT miesiac, rok FROM %1 WHERE Indrum = ? ORDER BY rok DESC, "
                                              "miesiac DESC LIMIT 1")
                                   .arg(tabela),
                               dao::RecordsetType::ForwardOnly, {w.rejestr});
    w.miesiac = rs->Get(0).toInt();
    w.rok = rs->Get(1).toInt();
    rs->Close();
    return w;
}

// The program with the company at `scale` open and its main window shown.
class Program {
public:
    // `kazdyMiesiac`: no period chosen (the period box emptied), the window's every-month view.
    Program(int scale, const QString& tabela, bool kazdyMiesiac = false) {
        responder_ = std::make_shared<ui::ScriptedResponder>();
        ui::install(responder_);
        core::FormRegistryInstall();
        mainwindow::ResetCommands();
        app::Assemble();
        session::Zaloguj({.UzytkownikId = QStringLiteral("AD"), .UzytkownikPoziom = QStringLiteral("E+W")});
        if (!core::BaseConnect(bench::CompanyPath(scale), QString())) throw std::runtime_error("the company does not open");
        const Widok w = widok(*session::state().BazaDanych, tabela);
        session::UstawRejestr({.RejestrId = w.rejestr, .RejestrNumAuto = true, .RejestrNumEdycja = false});
        session::UstawOkres(kazdyMiesiac ? session::Okres{} : session::Okres{qint16(w.miesiac), qint16(w.rok)});
        main_ = std::make_unique<mdiMenu>();
        main_->resize(1366, 768);
        main_->show();
        QCoreApplication::processEvents();
    }
    ~Program() {
        zamknij();
        main_.reset();
        core::BaseDisconnect();
        mainwindow::ResetCommands();
    }
    // The rows on the grid of the open list window, 0 when none is open.
    int wiersze() const {
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList())
            if (lists::ListWindow* lista = lists::AsListWindow(sub->widget()); lista && lista->grid())
                return lista->grid()->model()->rowCount();
        return 0;
    }
    void zamknij() {
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList()) delete sub;
        QCoreApplication::processEvents();
    }

private:
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::unique_ptr<mdiMenu> main_;
};

// A list window from its command to its painted first screen, on the register and period of
// `tabela`'s documents.
void otworz(benchmark::State& state, const QString& komenda, const QString& tabela, bool kazdyMiesiac = false) {
    Program p(int(state.range(0)), tabela, kazdyMiesiac);
    int rows = 0;
    for (auto _ : state) {
        mainwindow::Run(komenda);
        QCoreApplication::processEvents();
        state.PauseTiming();
        rows = p.wiersze();
        p.zamknij();
        state.ResumeTiming();
    }
    if (rows == 0) state.SkipWithError("the window showed no row");
    state.counters["rows"] = rows;
    state.SetLabel(std::to_string(state.range(0)) + "x" + (kazdyMiesiac ? ", every month" : ""));
}

// The bill list. arg: the scale.
void BM_BillWindowOpen(benchmark::State& state) { otworz(state, QStringLiteral("mnuKarRach"), QStringLiteral("umrch")); }
BENCHMARK(BM_BillWindowOpen)->Arg(1)->Arg(10)->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// The contract list, whose tool band has the same contractor box. arg: the scale.
void BM_ContractWindowOpen(benchmark::State& state) { otworz(state, QStringLiteral("mnuKarUmo"), QStringLiteral("umumo")); }
BENCHMARK(BM_ContractWindowOpen)->Arg(1)->Arg(10)->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// Both lists in their every-month view: no period chosen, the whole register listed (at 10x some
// 45 000 contracts, 90 000 bills). arg: the scale.
void BM_BillWindowEveryMonth(benchmark::State& state) {
    otworz(state, QStringLiteral("mnuKarRach"), QStringLiteral("umrch"), true);
}
BENCHMARK(BM_BillWindowEveryMonth)->Arg(1)->Arg(10)->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);
void BM_ContractWindowEveryMonth(benchmark::State& state) {
    otworz(state, QStringLiteral("mnuKarUmo"), QStringLiteral("umumo"), true);
}
BENCHMARK(BM_ContractWindowEveryMonth)->Arg(1)->Arg(10)->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

// The same view through the model alone, on a connection of its own. arg: the scale.
void BM_BillWindowModel(benchmark::State& state) {
    const auto db = bench::OpenCompany(int(state.range(0)));
    const Widok w = widok(*db);
    bills::SzybkiFiltrRachunkow q;
    q.rejestr = w.rejestr;
    q.miesiac = w.miesiac;
    q.rok = w.rok;
    const QList<lists::Filtr> filtry = {bills::FiltrRachunkow(q), lists::Filtr()};
    QList<lists::ColumnDef> columns;
    for (int i = 0; i < bills::kKarUMRCHPola; ++i) columns.append({QString::number(i), {}, 1200, true});
    for (auto _ : state) {
        lists::ListModel model;
        model.SetColumns(columns);
        bills::KarUMRCHCzytaj(model, db, filtry, QStringLiteral("1"));
        bench::ShowFirstScreen(model);
    }
    db->Close();
    state.SetLabel(std::to_string(state.range(0)) + "x");
}
BENCHMARK(BM_BillWindowModel)->Arg(1)->Arg(10)->MinWarmUpTime(bench::kWarmUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The window keeps its layout in the registry: a private one, never the user's.
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/zelmor-bench-window-XXXXXX"));
    for (const char* dir : {"config", "data", "cache"}) QDir(sandbox.path()).mkpath(QString::fromLatin1(dir));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(sandbox.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(sandbox.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(sandbox.filePath(QStringLiteral("cache"))));
    qputenv("ZELMOR_REGISTRY", QFile::encodeName(sandbox.filePath(QStringLiteral("config/registry.db"))));
    // The offscreen platform says at every window shown that it cannot pass size hints on.
    static const QtMessageHandler qtHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints"))) qtHandler(type, context, text);
    });
    QApplication::setApplicationName(QStringLiteral("Zelmor"));
    return bench::ScaledCompaniesMain<QApplication>(argc, argv);
}
