/*
 * Supports the list tests with several pieces. MainStub records every status text, panel, progress
 * and menu request the list tools make of the main window. CreateGoods and AddGood fill the goods
 * table. karTEST builds a window of a two-band coolbar, a data grid and a hidden sum grid, wires
 * the grid's signals to the toolkit, and in load() restores bands, columns and order before the
 * first read. ListTest gives each test fresh state in SetUp, undoes it in the reverse order in
 * TearDown, and OpenWindow shows and activates a karTEST.
 */
#include "listtest.h"

#include "core/state.h"
#include "core/widgetForms.h"
#include "lists/layouts.h"
#include "lists/sortorder.h"
#include "lists/widgetCoolBar.h"
#include "lists/widgetGrid.h"
#include "lists/widgetLayout.h"
#include "lists/widgetSum.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace liststest {

namespace {

const QString kListSql = QStringLiteral(
    "SELECT towary.ind, towary.nazwa, towary.data, towary.kwota, towary.uwagi, towary.zaplacony, towary.kod "
    "FROM towary WHERE 1 = 1");
// The sum query's six columns line up by position with the first six list columns: a count under
// nazwa and a sum under kwota, with null elsewhere.
const QString kSumSql =
    QStringLiteral("SELECT null, count(*), null, sum(towary.kwota), null, null FROM towary WHERE 1 = 1");

}  // namespace

// --- MainStub ----------------------------------------------------------------------------------

MainStub::MainStub() {
    // Named and tagged as the MDI frame, because SetUp registers this stub with the forms in place
    // of the main window.
    setObjectName(QStringLiteral("mdiMenu"));
    setProperty("tag", core::kMdiTag);
    // The menu starts as the designed row menu, keyed by item name, so RowMenuSet changes are seen
    // by the next RowMenuExec.
    for (const lists::RowMenuItem& item : lists::RowMenuDesign()) menu.insert(item.name, item);
}

// Every state is kept as the current bar. Only values within minimum..maximum count as shown and
// reach onValue.
void MainStub::SetProbar(const lists::ProgressBarState& state) {
    bar = state;
    if (state.value >= state.minimum && state.value <= state.maximum) {
        barValues.append(state.value);
        if (onValue) onValue(state.value);
    }
}

// Snapshots the menu in design order as it is at opening, then returns the scripted choice.
QString MainStub::RowMenuExec(const QPoint&) {
    opened = true;
    shown.clear();
    for (const lists::RowMenuItem& item : lists::RowMenuDesign()) shown.append(menu.value(item.name));
    return choose;
}

QStringList VisibleItems(const QList<lists::RowMenuItem>& items) {
    QStringList out;
    // Hidden items and "-" separators are left out.
    for (const lists::RowMenuItem& i : items)
        if (i.visible && i.caption != QLatin1String("-")) out << i.caption;
    return out;
}

// --- goods -------------------------------------------------------------------------------------

void CreateGoods(dao::Database& db, int rows) {
    db.Execute(QStringLiteral("CREATE TABLE towary (ind INTEGER PRIMARY KEY, nazwa TEXT COLLATE PLCI, data TEXT, "
                              "kwota REAL, uwagi TEXT, zaplacony INTEGER, kod TEXT)"));
    // All rows go in one transaction committed at the end; a failing insert leaves the guard
    // without Commit.
    dao::TransactionGuard guard(db);
    // Row 5, for example, is "Towar 5", 2024-01-06, 7.5, "uwaga 5", not paid, "K5". Only every
    // fifth row has uwagi, and the rest are null.
    for (int i = 1; i <= rows; ++i)
        AddGood(db, i, QStringLiteral("Towar %1").arg(i % 7), QDate(2024, 1, 1).addDays(i % 300).toString(Qt::ISODate),
                i * 1.5, i % 5 == 0 ? dao::Value(QStringLiteral("uwaga %1").arg(i)) : dao::Value(), i % 2 == 0,
                QStringLiteral("K%1").arg(i));
    guard.Commit();
}

void AddGood(dao::Database& db, int ind, const QString& nazwa, const QString& data, double kwota, const dao::Value& uwagi,
             bool zaplacony, const QString& kod) {
    // Paid is stored as -1, unpaid as 0.
    db.Execute(QStringLiteral("INSERT INTO towary (ind, nazwa, data, kwota, uwagi, zaplacony, kod) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {ind, nazwa, data, kwota, uwagi, zaplacony ? -1 : 0, kod});
}

// --- karTEST -----------------------------------------------------------------------------------

karTEST::karTEST(const QString& name, const QString& context) : context_(context) {
    setObjectName(name);
    setProperty("tag", lists::kTagKartoteka);
    setWindowTitle(kCaption);
    resize(900, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cool_ = new lists::CoolBar(this);
    cool_->setObjectName(QStringLiteral("coolTEST"));
    auto* bandNazwa = new QWidget;
    auto* bandLayout = new QHBoxLayout(bandNazwa);
    bandLayout->setContentsMargins(2, 2, 2, 2);
    bandLayout->addWidget(new QLabel(QStringLiteral("&Nazwa")));
    txtNazwa = new QLineEdit;
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    bandLayout->addWidget(txtNazwa);
    // Second number: the band's minimum width, which a layout that cannot fit falls back to (1500
    // here, 1200 for the buttons).
    cool_->AddBand(bandNazwa, 3000, 1500);
    auto* bandButtons = new QWidget;
    auto* buttons = new QHBoxLayout(bandButtons);
    buttons->setContentsMargins(2, 2, 2, 2);
    auto* cmdWybierz = new QPushButton(QStringLiteral("Wybierz"));
    buttons->addWidget(cmdWybierz);
    cool_->AddBand(bandButtons, 2500, 1200);
    layout->addWidget(cool_);

    grid_ = new lists::DataGrid(this);
    grid_->setObjectName(QStringLiteral("gridTEST"));
    data_ = new lists::ListModel(this);
    grid_->setModel(data_);
    wiersze_ = std::make_unique<lists::KeyedList>(grid_, data_, QStringLiteral("ind"), QStringLiteral("1"));
    // Designed widths in whole pixels, so a saved layout gives them back exactly.
    grid_->SetColumns({{QStringLiteral("Nr"), QString(), 720, true},
                       {QStringLiteral("Nazwa"), QString(), 2400, true},
                       {QStringLiteral("Data"), QStringLiteral("Short Date"), 1200, true},
                       {QStringLiteral("Kwota"), QStringLiteral("#,##0.00"), 1410, true},
                       {QStringLiteral("Uwagi"), QString(), 2400, true},
                       {QStringLiteral("Zapłacony"), QStringLiteral("Yes/No"), 900, true}});
    layout->addWidget(grid_, 1);

    pboxSuma_ = new QWidget(this);
    pboxSuma_->setObjectName(QStringLiteral("pboxSuma"));
    gridSuma_ = new lists::DataGrid(pboxSuma_);
    gridSuma_->setObjectName(QStringLiteral("gridSuma"));
    lists::SumBoxFollow(pboxSuma_, gridSuma_);
    // Hidden until KarSumuj, so sumShown() is false and no sums are queried at first.
    pboxSuma_->hide();
    layout->addWidget(pboxSuma_);

    // Wybierz rereads without the stored filter.
    connect(cmdWybierz, &QPushButton::clicked, this, [this] { KarRefresh(false); });
    grid_->SetSortSpecial(kSpecialColumn, kSpecial);
    // A heading click rewrites KarOrder from the clicked column and the selected column range,
    // with column 2 sorting by kSpecial. The refresh that follows keeps the filter.
    connect(grid_, &lists::DataGrid::HeadClick, this, [this](int column) {
        lists::KarSortOrder(KarOrder, column, grid_->SelStartCol(), grid_->SelEndCol(), kSpecialColumn, kSpecial);
        KarRefresh(true);
    });
    connect(grid_, &lists::DataGrid::MouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        lists::GridPopupMenu(context_, button, x, y, this, grid_, data_, sumShown(), editingAllowed);
    });
    connect(grid_, &lists::DataGrid::ColResize, this,
            [this](int column) { lists::GridSumResize(column, grid_, pboxSuma_, gridSuma_); });
    connect(grid_, &lists::DataGrid::KeyDown, this, [this](int key) {
        if (sumShown()) lists::GridSumScroll(key, grid_, gridSuma_);
    });
    connect(grid_, &lists::DataGrid::RowColChange, this, [this] {
        // The sum grid's left column stays one ahead of the list's: list column 2 at the left
        // gives sum column 3, and the lambda below maps it back.
        if (sumShown()) gridSuma_->SetLeftCol(grid_->LeftCol() + 1);
    });
    connect(gridSuma_, &lists::DataGrid::LeftColChange, this, [this] {
        if (sumShown()) grid_->SetLeftCol(gridSuma_->LeftCol() - 1);
    });
    load();
}

karTEST::~karTEST() = default;

void karTEST::load() {
    layout()->activate();  // the bands are laid out in the window's width before their widths are restored
    // Bands, then columns, then the order are restored before the first read, so the first read
    // already uses the saved order.
    lists::BarsSetWidth(*cool_, kCaption, 1);
    lists::ColumnsSetWidth(grid_, kCaption);
    KarOrder = lists::KarOrderRead(kCaption, QStringLiteral("1"), 7, kSpecial);
    KarRefresh(false);
}

lists::Filtr karTEST::szybki() const {
    lists::Filtr f;
    // Empty text gives a filter with no condition; otherwise '*' is appended to the typed name.
    if (!txtNazwa->text().isEmpty()) f.Gdzie(QStringLiteral("towary.nazwa LIKE ?"), {txtNazwa->text() + QLatin1Char('*')});
    return f;
}

void karTEST::KarRefresh(bool UseFilter, const lists::Filtr& filtr) {
    calls << QStringLiteral("KarRefresh");
    const lists::Filtr quick = szybki();
    // The filter to apply comes from filtr_. After a false flag it applies nothing, as the status
    // test shows with all rows back and an empty status.
    const lists::Filtr& zapisany = filtr_.Ustaw(UseFilter, filtr);
    if (!UseFilter) setWindowTitle(kCaption);
    try {
        if (sumShown()) {
            const lists::Zapytanie suma = lists::Polacz(kSumSql, {}, {quick, zapisany});
            lists::GridSumExecute(suma.sql, suma.params, grid_, gridSuma_);
        }
        // The horizontal scroll position is kept across the reread.
        const int left = grid_->LeftCol();
        wiersze_->Czytaj(session::state().BazaDanych, lists::Polacz(kListSql, {}, {quick, zapisany}), KarOrder);
        grid_->SetLeftCol(left);
    } catch (const std::exception& e) {
        core::ErrorShow(kCaption + QStringLiteral(":KarRefresh"), e);
    }
    lists::FiltrStatus(zapisany, this);
}

void karTEST::KarRefreshRow(const QString& opcja, const QVariant& key) {
    // Refreshes one row; the callback falls back to a full refresh that keeps the filter.
    wiersze_->OdswiezNaWierszu(opcja, key, [this] { KarRefresh(true); });
}

void karTEST::KarSaveParam(const QString& opcja) {
    calls << QStringLiteral("KarSaveParam:") + opcja;
    // "1" is the same default order that load() reads with.
    lists::SaveWindowParam(opcja, *this, kCaption, cool_, grid_, KarOrder, QStringLiteral("1"));
}

void karTEST::BaseChange() { load(); }

void karTEST::KarSumuj(bool wsk_suma) {
    // Sums are queried only once the box is shown, using the quick filter and the stored filter.
    lists::GridSumActivate(wsk_suma, grid_, pboxSuma_, gridSuma_, 0);
    if (sumShown()) {
        const lists::Zapytanie suma = lists::Polacz(kSumSql, {}, {szybki(), filtr_.Biezacy()});
        lists::GridSumExecute(suma.sql, suma.params, grid_, gridSuma_);
    }
}

QString karTEST::SumText(int column) const {
    const QAbstractItemModel* m = gridSuma_->model();
    // The sum model is read at column + 1. Without a model the text is empty.
    return m ? m->index(0, column + 1).data().toString() : QString();
}

// --- fixture -----------------------------------------------------------------------------------

void ListTest::SetUp() {
    core::ResetState();
    lists::ResetState();
    // A fixed screen width of 1024 keeps saved columns under one predictable key.
    lists::state().screenWidthOverride = 1024;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    user_ = std::make_shared<ui::ScriptedResponder>();
    // The previous responder is kept so TearDown can put it back.
    previousUi_ = ui::install(user_);
    // Errors are recorded for assertions rather than shown.
    core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo& e) { reported_.append({tag, e}); });
    db_ = dao::DBEngine::CreateDatabase(dir_.file(QStringLiteral("firma.db")));
    session::UstawBaze({.BazaDanych = db_});
    main_ = std::make_unique<MainStub>();
    core::FormRegister(main_.get());
    lists::SetServices(main_.get());
}

void ListTest::TearDown() {
    // Services are detached and the stub is unregistered before it is destroyed. The database is
    // released before workspaces close.
    lists::SetServices(nullptr);
    core::FormUnregister(main_.get());
    main_.reset();
    core::SetErrorObserver(nullptr);
    ui::install(previousUi_);
    core::ResetState();
    lists::ResetState();
    db_.reset();
    dao::DBEngine::CloseAllWorkspaces();
    QLocale::setDefault(QLocale::system());
}

void ListTest::Goods(int rows) { CreateGoods(*db_, rows); }

std::unique_ptr<karTEST> ListTest::OpenWindow(const QString& name, const QString& context) {
    auto w = std::make_unique<karTEST>(name, context);
    w->show();
    Activate(w.get());
    return w;
}

void ListTest::Activate(QWidget* w) {
    w->activateWindow();
    QApplication::setActiveWindow(w);
    // Up to 20 rounds of events are spent waiting for activation; the window is returned either
    // way.
    for (int i = 0; i < 20 && QApplication::activeWindow() != w; ++i) QApplication::processEvents();
}

}  // namespace liststest
