#include "lists/widgetSum.h"

#include "core/errorshow.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "lists/formats.h"
#include "lists/layouts.h"
#include "lists/services.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcolor.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>

#include <stdexcept>

namespace lists {

namespace {

QStandardItemModel* sumModel(DataGrid* sumGrid) {
    auto* m = qobject_cast<QStandardItemModel*>(sumGrid->model());
    if (!m) {
        m = new QStandardItemModel(sumGrid);
        sumGrid->setModel(m);
    }
    return m;
}

void setCell(DataGrid* sumGrid, int column, const QString& text, Qt::Alignment align) {
    QStandardItemModel* m = sumModel(sumGrid);
    if (column >= m->columnCount()) return;
    auto* item = new QStandardItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    m->setItem(0, column, item);
}

QColor sumBackground(const QWidget* w) {
    const QColor window = w->palette().color(QPalette::Base);
    const std::optional<qint64> kolor = core::KolorTlaWartosc(core::state().KolorTla);
    return kolor ? controls::QorColor::ToQColor(*kolor, window) : window;
}

// A total under its column: an amount column's total is the exact amount it stands for. A total
// that is no amount is never a figure: nothing, with `beyond` set where it is an exact sum (a
// text) of amounts that each read but together leave the range, not a summed value another
// program stored beyond it.
std::optional<QString> sumText(const dao::Value& value, const QString& format, bool& beyond) {
    beyond = false;
    if (IsAmountFormat(format) && !dao::IsNull(value)) {
        std::optional<dao::Currency> amount;
        try {
            amount = dao::ToCurrency(value);
        } catch (const std::overflow_error&) {
            beyond = value.typeId() == QMetaType::QString;
            return std::nullopt;
        }
        return amount ? FormatAmount(*amount, format) : QString();
    }
    return FormatValue(value, format);
}

// Told once per list (`told` names the notice): the sums are made again at every refresh.
void tellOnce(DataGrid* sumGrid, const char* told, const QString& text) {
    if (sumGrid->property(told).toBool()) return;
    sumGrid->setProperty(told, true);
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning);
}

// "Suma kolumny „X” nie jest pokazana: <one>" or "Sumy kolumn „X”, „Y” i „Z” nie są pokazane: <many>".
QString columnsNotShown(const QStringList& columns, const QString& one, const QString& many) {
    QStringList nazwy;
    for (const QString& c : columns) nazwy << QStringLiteral("„%1”").arg(c);
    if (nazwy.size() == 1) return QStringLiteral("Suma kolumny %1 nie jest pokazana: ").arg(nazwy.first()) + one;
    const QString ostatnia = nazwy.takeLast();
    return QStringLiteral("Sumy kolumn %1 i %2 nie są pokazane: ").arg(nazwy.join(QStringLiteral(", ")), ostatnia) + many;
}

void hideSum(DataGrid* grid, QWidget* sumBox) {
    try {
        if (grid) grid->SetScrollBars(DataGrid::ScrollBars::Both);
        if (sumBox) sumBox->hide();
    } catch (...) {
    }
}

// The sum column takes the list column's width to the pixel, so the totals stand under their
// columns whatever the font; a list column narrower than its total widens first: a total cut to
// "296 978 950,…" would read as another figure.
void copyWidth(int column, DataGrid* grid, DataGrid* sumGrid) {
    const bool visible = grid->ColumnVisible(column);
    sumGrid->SetColumnVisible(column + 1, visible);
    if (!visible) return;
    if (const int need = sumGrid->CellWidthHint(0, column + 1); need > grid->columnWidth(column))
        grid->setColumnWidth(column, need);
    sumGrid->setColumnWidth(column + 1, grid->columnWidth(column));
}

}  // namespace

namespace {

const char* const kBoxTwips = "sumaWysokosc";  // the box's designed height in twips

// The sum box `twips` high, or higher when the sum grid needs more: fonts and scroll bars are not
// measured in twips, and a box too low cuts the row's text (the tails of the commas) off. The row
// holds its font's line with the cell's margins; below it the high box keeps the grid's scroll bar.
void fitBox(QWidget* sumBox, DataGrid* sumGrid, int twips) {
    QHeaderView* rows = sumGrid->verticalHeader();
    const int row = std::max(rows->defaultSectionSize(), sumGrid->fontMetrics().height() + 4);
    rows->setDefaultSectionSize(row);
    for (int r = 0; sumGrid->model() && r < sumGrid->model()->rowCount(); ++r) sumGrid->setRowHeight(r, row);
    int need = row + 2 * sumGrid->frameWidth() + TwipsToPixels(30);
    if (twips == kSumBoxHigh) need += sumGrid->horizontalScrollBar()->sizeHint().height();
    sumBox->setProperty(kBoxTwips, twips);
    sumBox->setFixedHeight(std::max(TwipsToPixels(twips), need));
}

class SumBoxLayout : public QObject {
public:
    SumBoxLayout(QWidget* box, DataGrid* sumGrid) : QObject(box), box_(box), sumGrid_(sumGrid) {
        box->installEventFilter(this);
        sumGrid->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::Resize)
            sumGrid_->setGeometry(sumGrid_->x(), 0, box_->width() - sumGrid_->x(),
                                  std::max(1, box_->height() - TwipsToPixels(30)));
        // The lists' font changed while the row shows.
        if (watched == sumGrid_ && event->type() == QEvent::FontChange && !box_->isHidden())
            fitBox(box_, sumGrid_, box_->property(kBoxTwips).toInt());
        return false;
    }

private:
    QWidget* box_;
    DataGrid* sumGrid_;
};

}  // namespace

QString UnreadableSumText(const QStringList& columns) {
    return columnsNotShown(columns,
                           QStringLiteral("obejmuje kwotę zapisaną poza zakresem, której program nie może odczytać."),
                           QStringLiteral("obejmują kwoty zapisane poza zakresem, których program nie może odczytać."));
}

QString SumBeyondRangeText(const QStringList& columns) {
    return columnsNotShown(columns, QStringLiteral("wykracza poza zakres kwot, który program może obliczyć."),
                           QStringLiteral("wykraczają poza zakres kwot, który program może obliczyć."));
}

void SumBoxFollow(QWidget* sumBox, DataGrid* sumGrid) { new SumBoxLayout(sumBox, sumGrid); }

void GridSumActivate(bool show, DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid, int left) {
    try {
        if (!show) {
            hideSum(grid, sumBox);
            GridSumClear(sumGrid);
            return;
        }
        QPalette palette = sumGrid->palette();
        palette.setColor(QPalette::Base, sumBackground(sumGrid));
        sumGrid->setPalette(palette);
        sumGrid->move(TwipsToPixels(left), sumGrid->y());
        grid->SetScrollBars(DataGrid::ScrollBars::Vertical);

        QStandardItemModel* m = sumModel(sumGrid);
        m->setRowCount(1);
        m->setColumnCount(grid->ColumnCount() + 1);
        sumGrid->setCurrentIndex(m->index(0, 0));
        sumGrid->horizontalHeader()->hide();
        sumGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

        // Column 0 stands for the list's record selectors; the sum grid's own row header takes
        // that width, so it stays put while the columns scroll.
        const int listLeft = grid->LeftCol();
        grid->SetLeftCol(0);
        sumGrid->SetColumnVisible(0, false);
        sumGrid->verticalHeader()->setVisible(grid->verticalHeader()->isVisible());
        // A fixed spacer: the row's number has no place there.
        m->setVerticalHeaderItem(0, new QStandardItem());
        sumGrid->verticalHeader()->setFixedWidth(grid->verticalHeader()->width());
        grid->SetLeftCol(listLeft);

        for (int c = 0; c < grid->ColumnCount(); ++c) copyWidth(c, grid, sumGrid);
        // The box takes its width from the window's layout, and its height depends on that width,
        // so it is shown (and laid out) first.
        sumBox->show();
        if (QWidget* window = sumBox->parentWidget(); window && window->layout()) window->layout()->activate();
        GridSumHight(grid, sumBox, sumGrid);
        sumGrid->SetLeftCol(grid->LeftCol() + 1);
        grid->SetLeftCol(sumGrid->LeftCol() - 1);
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("GridSumActivate"), e);
        hideSum(grid, sumBox);
    }
}

void GridSumClear(DataGrid* sumGrid) {
    QStandardItemModel* m = sumModel(sumGrid);
    for (int i = 1; i < m->columnCount(); ++i) setCell(sumGrid, i, QString(), Qt::AlignLeft);
}

void GridSumResize(int column, DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid) {
    try {
        if (!sumBox || sumBox->isHidden()) return;
        copyWidth(column, grid, sumGrid);
        grid->SetLeftCol(sumGrid->LeftCol() - 1);
        GridSumHight(grid, sumBox, sumGrid);
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("GridSumResize"), e);
        hideSum(grid, sumBox);
    }
}

void GridSumHight(DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid) {
    try {
        // On screen, not in twips: the columns grow with the list font.
        int total = 0;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnVisible(c)) total += grid->columnWidth(c);
        if (total >= sumGrid->width() - TwipsToPixels(270)) {
            fitBox(sumBox, sumGrid, kSumBoxHigh);
        } else {
            grid->SetLeftCol(0);
            sumGrid->SetLeftCol(1);
            fitBox(sumBox, sumGrid, kSumBoxLow);
        }
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("GridSumHight"), e);
    }
}

void GridSumFollowFont(DataGrid* grid, QWidget* sumBox, DataGrid* sumGrid) {
    try {
        if (!sumBox || sumBox->isHidden()) return;
        const int left = grid->LeftCol();
        for (int c = 0; c < grid->ColumnCount(); ++c) copyWidth(c, grid, sumGrid);
        GridSumHight(grid, sumBox, sumGrid);
        sumGrid->SetLeftCol(left + 1);
        grid->SetLeftCol(sumGrid->LeftCol() - 1);
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("GridSumFollowFont"), e);
    }
}

void GridSumScroll(int key, DataGrid* grid, DataGrid* sumGrid) {
    try {
        if (key == Qt::Key_Right) sumGrid->SetLeftCol(grid->LeftCol() + 2);
        if (key == Qt::Key_Left && grid->LeftCol() > 0) sumGrid->SetLeftCol(grid->LeftCol());
    } catch (...) {
    }
}

void GridSumExecute(const QString& sql, const dao::Params& params, DataGrid* grid, DataGrid* sumGrid) {
    core::State& st = core::state();
    const core::ReadStep krok;  // a busy file waited for visibly and told plainly
    try {
        if (!session::state().BazaDanych) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Brak otwartej bazy danych."));
        st.BazaRecordset = session::state().BazaDanych->OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
        dao::Recordset& rs = *st.BazaRecordset;
        if (rs.IsEOF()) {
            for (int i = 1; i <= rs.FieldCount(); ++i) setCell(sumGrid, i, QString(), Qt::AlignLeft);
        } else {
            // Every total first: a total that cannot be shown empties the row rather than leave
            // the totals of another selection standing beside the new ones.
            QStringList texts;
            QStringList unreadable, beyond;
            try {
                for (int i = 0; i < rs.FieldCount(); ++i) {
                    bool stored = false, large = false;
                    const std::optional<QString> t = sumText(dao::GetReadable(rs, i, stored), grid->ColumnFormat(i), large);
                    if (large) beyond << grid->ColumnCaption(i);
                    else if (stored || !t) unreadable << grid->ColumnCaption(i);
                    texts << t.value_or(QString());
                }
            } catch (...) {
                for (int i = 1; i <= rs.FieldCount(); ++i) setCell(sumGrid, i, QString(), Qt::AlignLeft);
                throw;
            }
            for (int i = 0; i < rs.FieldCount(); ++i)
                setCell(sumGrid, i + 1, texts[i], IsNumberFormat(grid->ColumnFormat(i)) ? Qt::AlignRight : Qt::AlignLeft);
            for (int i = 0; i < rs.FieldCount() && i < grid->ColumnCount(); ++i) copyWidth(i, grid, sumGrid);
            if (!unreadable.isEmpty()) tellOnce(sumGrid, "sumaNieczytelnaZgloszona", UnreadableSumText(unreadable));
            if (!beyond.isEmpty()) tellOnce(sumGrid, "sumaPozaZakresemZgloszona", SumBeyondRangeText(beyond));
        }
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("GridSumExecute"), e);
    }
    try {
        if (st.BazaRecordset) st.BazaRecordset->Close();
    } catch (...) {
    }
    st.BazaRecordset.reset();
}

void SumujSync() {
    try {
        MainWindowServices* s = Services();
        QWidget* active = core::FormActive();
        if (!s || !active || !active->objectName().startsWith(QLatin1String("kar"))) return;
        if (QWidget* sumGrid = active->findChild<QWidget*>(QStringLiteral("gridSuma"))) {
            QWidget* box = active->findChild<QWidget*>(QStringLiteral("pboxSuma"));
            if (!box) box = sumGrid->parentWidget();
            const bool shown = box && !box->isHidden();
            s->SetKarSumujChecked(shown);
            s->SetSumujButton(true, shown);
        } else {
            s->SetSumujButton(false, false);
        }
    } catch (...) {
    }
}

}  // namespace lists
