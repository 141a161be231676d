/*
 * Helpers shared by list windows and pickers. They recognise such windows by an object-name prefix
 * and pick which window the main window's commands act on. They also check the current record
 * before a form opens and give the grid, and any sum row, the list font. The row pop-up menu
 * adjusts its items through MainWindowServices, runs the chosen command, then shows the hidden
 * items again. The last helper asks before saving or resetting a window's layout.
 */
#include "lists/widgetListWindow.h"

#include "core/errorshow.h"
#include "core/widgetForms.h"
#include "lists/services.h"
#include "lists/widgetGrid.h"
#include "lists/widgetSum.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>

namespace lists {

// Any QObject not derived from ListWindow, and null, gives nullptr.
ListWindow* AsListWindow(QObject* window) { return dynamic_cast<ListWindow*>(window); }

bool IsListWindow(const QObject* window) { return window && window->objectName().startsWith(QLatin1String("kar")); }

bool IsPicker(const QObject* window) { return window && window->objectName().startsWith(QLatin1String("daj")); }

// In the loaded order, the first visible picker wins over the active window. With none, the active
// window is returned, possibly null.
QObject* ChooseLayoutTarget(const QList<QObject*>& loaded, QObject* active) {
    for (QObject* w : loaded)
        if (IsPicker(w) && w->property("visible").toBool()) return w;
    return active;
}

QObject* LayoutTarget() { return ChooseLayoutTarget(core::FormsLoaded(), core::FormActive()); }

QObject* ActiveTarget() { return core::FormActive(); }

// Any std::exception from the check is reported under `tag` and gives false, so the caller opens
// no form.
bool BiezacyJest(ListWindow& lista, const QString& tag) {
    const core::ReadStep krok;  // a busy file waited for visibly and told plainly
    try {
        return lista.BiezacyJest();
    } catch (const std::exception& e) {
        core::ErrorShow(tag, e);
        return false;
    }
}

// A size of "12 " gives 12 points. Text that is not a number gives 0, and nothing changes.
void CzcionkaListy(QWidget* window, DataGrid* grid, const QString& rozmiar) {
    const int size = rozmiar.trimmed().toInt();
    if (size <= 0 || !grid) return;
    QFont font = grid->font();
    font.setPointSize(size);
    grid->SetListFont(font);
    // The sum grid takes the same font, then GridSumFollowFont widens its columns to match. A
    // missing "pboxSuma" passes null, and GridSumFollowFont then returns at once.
    auto* sumGrid = window ? window->findChild<DataGrid*>(QStringLiteral("gridSuma")) : nullptr;
    if (!sumGrid) return;
    sumGrid->SetListFont(font);
    GridSumFollowFont(grid, window->findChild<QWidget*>(QStringLiteral("pboxSuma")), sumGrid);
}

namespace {

// The items a picker or the sum-less lists hide, shown again after every opening.
const char* const kRestored[] = {"mnuRSNowy",   "mnuRSPopraw", "mnuRSUsun", "mnuRSSep1", "mnuRSDrukuj", "mnuRSZaznacz",
                                 "mnuRSKopiuj", "mnuRSSumuj",  "mnuRSSep2", "mnuRSSep3", "mnuRSSep5"};

// Swallows every exception, so one failing menu item or step does not stop the rest of the menu.
template <class F>
void step(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

void GridPopupMenu(const QString& context, Qt::MouseButton button, int x, int y, QWidget* window, DataGrid* grid,
                   ListModel* dataControl, bool sumShown, bool editingAllowed) {
    Q_UNUSED(dataControl);
    MainWindowServices* s = Services();
    if (!s || !grid) return;
    const int row = grid->RowContaining(y);
    // A row at or past VisibleRows ends here with no menu. A negative row still opens the menu but
    // leaves the current row as it is.
    if (button != Qt::RightButton || row >= grid->VisibleRows()) return;

    if (row >= 0) {
        step([&] { grid->SetRow(row); });
        // Lets the grid settle on the new current row before the menu reads from it (column 10
        // below).
        QCoreApplication::processEvents();
    }
    // Reads an item, changes it and writes it back, all inside step, so an item the services
    // cannot give is skipped.
    const auto set = [s](const char* name, auto change) {
        step([&] {
            RowMenuItem item = s->RowMenuGet(QString::fromLatin1(name));
            change(item);
            s->RowMenuSet(item);
        });
    };
    const auto show = [&](const char* name, bool visible) { set(name, [visible](RowMenuItem& i) { i.visible = visible; }); };
    const auto enable = [&](const char* name, bool enabled) { set(name, [enabled](RowMenuItem& i) { i.enabled = enabled; }); };

    // Both document items are hidden first, so each opening decides them afresh.
    const bool picker = context == QLatin1String("daj") || context == QLatin1String("dajdok");
    show("mnuRSRachunek", false);
    show("mnuRSUmowa", false);
    // The contract picker's grid has the contract list's name, but the bill command works on the
    // contract list's row, so the picker does not offer it.
    if (grid->objectName() == QLatin1String("gridUMUMO") && context != QLatin1String("dajdok")) {
        show("mnuRSRachunek", true);
        // Decided anew at each opening; where the row's amount cannot be read (no current row, a
        // failed read) the item keeps its own caption, not the one the last opening gave it.
        bool toPay = true;
        // A value of 0 or below gives "Podgląd rachunku"; a positive one gives "Rachunek do
        // umowy".
        step([&] { toPay = grid->ColumnValue(10).toDouble() > 0; });
        set("mnuRSRachunek", [toPay](RowMenuItem& i) {
            i.caption = toPay ? QStringLiteral("Rachunek do umowy") : QStringLiteral("Podgląd rachunku");
        });
    }
    if (grid->objectName() == QLatin1String("gridUMRCH")) show("mnuRSUmowa", true);
    if (context == QLatin1String("dajdok"))
        for (const char* name : {"mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSSep1"}) show(name, false);
    // These are enabled by editingAllowed even in "dajdok", which has hidden them above.
    for (const char* name : {"mnuRSNowy", "mnuRSPopraw", "mnuRSUsun"}) enable(name, editingAllowed);
    if (picker)
        for (const char* name : {"mnuRSUsun", "mnuRSDrukuj", "mnuRSZaznacz", "mnuRSKopiuj", "mnuRSSumuj", "mnuRSSep2",
                                 "mnuRSSep3", "mnuRSSep5"})
            show(name, false);
    if (context == QLatin1String("slownik")) {
        show("mnuRSSep3", false);
        show("mnuRSSumuj", false);
    }
    // Copying is offered only while some rows are marked.
    enable("mnuRSKopiuj", grid->SelCount() > 0);
    set("mnuRSSumuj", [sumShown](RowMenuItem& i) { i.checked = sumShown; });

    QString chosen;
    // The point is mapped from the viewport to the screen. A cancelled menu, or one whose exec
    // throws, leaves `chosen` empty and runs nothing.
    step([&] { chosen = s->RowMenuExec(grid->viewport()->mapToGlobal(QPoint(x, y))); });
    // Showing the items again after exec means the next opening, in whatever context, starts with
    // them all shown.
    for (const char* name : kRestored) show(name, true);

    // Saving the layout from a grid's own menu saves that grid's window.
    if (chosen == QLatin1String("mnuRSZapisz"))
        ZapiszWygladOkna(window);
    else if (!chosen.isEmpty())
        step([&] { s->RowMenuRun(chosen); });
}

// Does nothing for a window that is not a ListWindow. "Tak" passes "1" and "Nie" passes "0" to
// KarSaveParam, while "Anuluj" does nothing; any error from the dialog or the save is swallowed.
void ZapiszWygladOkna(QObject* window) {
    ListWindow* target = AsListWindow(window);
    if (!target) return;
    const QString text = QStringLiteral(
        "Ustawienia wyglądu okna, takie jak: szerokość pól wyboru, porządek sortowania oraz szerokość kolumn tablicy "
        "zostaną zapisane.\n[Tak] - zapisanie ustawień użytkownika\n[Nie] - przywrócenie ustawień standardowych\n"
        "[Anuluj] - rezygnacja z zapisu ustawień");
    step([&] {
        const ui::Answer a = ui::MsgBox(text, ui::Buttons::YesNoCancel, ui::Icon::Question, QString(), 1, window);
        if (a == ui::Answer::Yes) target->KarSaveParam(QStringLiteral("1"));
        if (a == ui::Answer::No) target->KarSaveParam(QStringLiteral("0"));
    });
}

}  // namespace lists
