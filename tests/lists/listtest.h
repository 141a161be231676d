// Shared by the list toolkit's tests: a stand-in of the main window, a small list window over a
// table of goods that uses the whole toolkit, and a fixture with a fresh database, registry and
// scripted user per test.
#pragma once

#include "core/errorshow.h"
#include "core/forms.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "lists/services.h"
#include "lists/widgetCoolBar.h"
#include "lists/widgetGrid.h"
#include "lists/widgetKeyedList.h"
#include "lists/widgetListWindow.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isValid() ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString()).toStdString()
                        : std::string("Null"));
}

namespace liststest {

// The main window as the list tools see it: status texts, the FILTR panel, the progress bar, the
// "Sumuj" states and the row pop-up menu, all recorded.
class MainStub : public QWidget, public core::MdiFrame, public lists::MainWindowServices {
public:
    MainStub();

    void SetStatusPanelText(const QString& text) override { status.append(text); }
    QTimer* RefreshTimer() override { return nullptr; }

    void SetFilterPanel(bool enabled) override { filterPanel = enabled; }
    lists::ProgressBarState Probar() const override { return bar; }
    void SetProbar(const lists::ProgressBarState& state) override;
    void SetKarSumujChecked(bool checked) override { karSumujChecked = checked; }
    void SetSumujButton(bool enabled, bool pressed) override {
        sumujEnabled = enabled;
        sumujPressed = pressed;
    }
    lists::RowMenuItem RowMenuGet(const QString& name) const override { return menu.value(name); }
    void RowMenuSet(const lists::RowMenuItem& item) override { menu.insert(item.name, item); }
    QString RowMenuExec(const QPoint& globalPos) override;
    void RowMenuRun(const QString& name) override { ran.append(name); }

    // The menu as it was when it opened last: items in menu order.
    QList<lists::RowMenuItem> shown;
    bool opened = false;
    QString choose;  // the item the user picks ("" none)
    QStringList ran;

    QStringList status;
    bool filterPanel = false;
    lists::ProgressBarState bar;
    QList<int> barValues;                    // every value shown, in order
    std::function<void(int value)> onValue;  // called as each value is shown
    bool karSumujChecked = false;
    bool sumujEnabled = true;
    bool sumujPressed = false;
    QHash<QString, lists::RowMenuItem> menu;
};

// Names of the visible items of a menu (separators left out).
QStringList VisibleItems(const QList<lists::RowMenuItem>& items);

// The goods table the test list shows: ind, nazwa, data, kwota, uwagi, zaplacony, kod.
void CreateGoods(dao::Database& db, int rows);
// A row of goods with its fields as given.
void AddGood(dao::Database& db, int ind, const QString& nazwa, const QString& data, double kwota, const dao::Value& uwagi,
             bool zaplacony, const QString& kod);

// A list window of goods: caption "Towary testowe", a quick filter on the name, a sum row, saved
// layouts, the pop-up menu in the given context.
class karTEST : public QWidget, public lists::PickerWindow {
    Q_OBJECT

public:
    // `name` is the window's object name ("karTEST", "dajTEST" ...).
    explicit karTEST(const QString& name = QStringLiteral("karTEST"), const QString& context = QStringLiteral("kardok"));
    ~karTEST() override;

    static inline const QString kCaption = QStringLiteral("Towary testowe");
    static inline const QString kSpecial = QStringLiteral("towary.data DESC, towary.ind DESC ");
    static constexpr int kSpecialColumn = 2;

    QString RegSection() const override { return kCaption; }
    QString FiltrOpis() const override { return filtr_.Biezacy().opis; }
    lists::DataGrid* grid() const override { return grid_; }
    lists::ListModel* DataSource() const override { return data_; }
    Q_INVOKABLE void cmdNowy_Click() override { calls << QStringLiteral("cmdNowy_Click"); }
    Q_INVOKABLE void cmdPopraw_Click() override { calls << QStringLiteral("cmdPopraw_Click"); }
    Q_INVOKABLE void cmdUsun_Click() override { calls << QStringLiteral("cmdUsun_Click"); }
    Q_INVOKABLE void KarSaveParam(const QString& opcja) override;
    Q_INVOKABLE void KarRefresh(bool UseFilter, const lists::Filtr& filtr = lists::Filtr()) override;
    Q_INVOKABLE void KarRefreshRow(const QString& opcja, const QVariant& key) override;
    Q_INVOKABLE void BaseChange() override;
    Q_INVOKABLE void KarSumuj(bool wsk_suma) override;
    Q_INVOKABLE void GridRefresh() override {}

    QString KarOrder;
    QStringList calls;
    QLineEdit* txtNazwa = nullptr;
    bool editingAllowed = true;
    lists::CoolBar* cool() const { return cool_; }
    lists::DataGrid* sumGrid() const { return gridSuma_; }
    QWidget* sumBox() const { return pboxSuma_; }
    bool sumShown() const { return !pboxSuma_->isHidden(); }
    // The text of the sum row's cell under list column `column`.
    QString SumText(int column) const;

private:
    void load();
    lists::Filtr szybki() const;

    QString context_;
    lists::CoolBar* cool_ = nullptr;
    lists::DataGrid* grid_ = nullptr;
    lists::ListModel* data_ = nullptr;
    QWidget* pboxSuma_ = nullptr;
    lists::DataGrid* gridSuma_ = nullptr;
    std::unique_ptr<lists::KeyedList> wiersze_;
    lists::FiltrZapisany filtr_;
};

// Each test: its own registry file and settings, a database with `rows` goods open as the
// program's database, a scripted user, the main window stand-in, and errors recorded.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fills the goods table (call before opening windows).
    void Goods(int rows);
    // A list window shown and made the active window.
    std::unique_ptr<karTEST> OpenWindow(const QString& name = QStringLiteral("karTEST"),
                                        const QString& context = QStringLiteral("kardok"));
    static void Activate(QWidget* w);

    testsupport::TempDir dir_;
    std::shared_ptr<dao::Database> db_;
    std::shared_ptr<ui::ScriptedResponder> user_;
    std::unique_ptr<MainStub> main_;
    struct Reported {
        QString tag;
        core::ErrorInfo error;
    };
    QList<Reported> reported_;

private:
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::Responder> previousUi_;
};

// Holds every order reader of the lists at a point of its read until released (or stopped): at its
// first statement, nothing of the order read yet, or after its first part, whose keys a list may
// take; or at any other of the readers' test hooks (an end read apart). The lists read on meanwhile
// as they would while a long read is still under way.
class HeldReaders {
public:
    enum Where { BeforeAnyPart, AfterAPart };
    explicit HeldReaders(Where where)
        : HeldReaders(where == BeforeAnyPart ? lists::OrderReader::Hooks().holding : lists::OrderReader::Hooks().published) {}
    explicit HeldReaders(std::function<void(const dao::ReaderStop&)>& hook) : hook_(hook) {
        hook_ = [this](const dao::ReaderStop& stop) {
            std::unique_lock<std::mutex> lock(mutex_);
            reached_ = true;
            changed_.notify_all();
            // Woken now and then to see whether its list stopped it; a list that waited for it
            // (the fault the tests look for) gets it after a minute rather than hang.
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (held_ && !stop.stopped && std::chrono::steady_clock::now() < until)
                changed_.wait_for(lock, std::chrono::milliseconds(5));
        };
    }
    // The lists' readers must be gone first (the hooks are read on their threads).
    ~HeldReaders() {
        Release();
        hook_ = nullptr;
    }
    // Waits until a reader reached the point (the cap only keeps a broken read from hanging the test).
    bool Reached() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return reached_; });
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

private:
    std::function<void(const dao::ReaderStop&)>& hook_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool held_ = true;
};

}  // namespace liststest
