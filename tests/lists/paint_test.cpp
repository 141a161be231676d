// The grid's cells drawn: what its delegate draws is what the style draws for the same cell, in
// every desktop face and size, for texts that fit, fit to the pixel, are cut short or span lines,
// on plain, marked and current rows, with the window active or not.
#include "listtest.h"

#include "lists/widgetGrid.h"
#include "support/faces.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <utility>

namespace {

using liststest::ListTest;

// The style's own drawing of a cell, with the grid's current row highlighted as the grid has it.
class StyleDrawn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* grid = qobject_cast<const lists::DataGrid*>(option->widget);
        if (grid && grid->listModel() && index.row() == grid->CurrentRow()) option->state |= QStyle::State_Selected;
    }
};

class GridPaint : public ListTest {};

// What the grid's data area was drawn anew for, since the last Take.
class Painted : public QObject {
public:
    explicit Painted(QWidget* area) { area->installEventFilter(this); }
    QRegion Take() { return std::exchange(region_, QRegion()); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region_ += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion region_;
};

TEST_F(GridPaint, EveryCellIsDrawnAsTheStyleDrawsItInEveryDesktopFace) {
    Goods(40);
    // Texts a narrow column must cut short, that span two lines, and one of a single letter.
    db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'Usługi projektowe wykonane w okresie rozliczeniowym' WHERE ind = 2"));
    db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'Pierwsza linia' || char(10) || 'druga' WHERE ind = 3"));
    db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'W', kwota = -1234567.891 WHERE ind = 4"));
    db_->Execute(QStringLiteral("UPDATE towary SET uwagi = 'Zażółć gęślą jaźń' WHERE ind BETWEEN 5 AND 9"));
    QStringList faces;
    for (const QString& face : testsupport::kDesktopFaces)
        if (testsupport::FaceInstalled(face)) faces << face;
    if (faces.isEmpty()) GTEST_SKIP() << "none of the desktop faces installed";

    lists::ListModel model;
    lists::DataGrid grid;
    grid.resize(900, 420);
    grid.setModel(&model);
    model.SetRecordSource(db_, QStringLiteral("SELECT ind, nazwa, data, kwota, uwagi, kod FROM towary"), {},
                          QStringLiteral("1"), QStringLiteral("1"));
    model.Requery();
    StyleDrawn styleDrawn;
    QAbstractItemDelegate* own = grid.itemDelegate();
    grid.show();
    ListTest::Activate(&grid);
    grid.setFocus();

    int compared = 0;
    for (const QString& face : faces) {
        for (const double points : {8.0, 9.5, 12.0}) {
            QFont font(face);
            font.setPointSizeF(points);
            grid.SetListFont(font);
            // The widths step by a twip's pixel, so that some texts fit exactly, and some by a pixel too few.
            for (const int step : {0, 15, 30, 45}) {
                grid.SetColumns({{QStringLiteral("L"), QStringLiteral("0"), 500 + step, true},
                                 {QStringLiteral("N"), QString(), 1900 + step, true},
                                 {QStringLiteral("D"), QStringLiteral("Short Date"), 1250 + step, true},
                                 {QStringLiteral("K"), QStringLiteral("#,##0.00"), 1500 + step, true},
                                 {QStringLiteral("U"), QString(), 1700 + step, true},
                                 {QStringLiteral("C"), QString(), 300 + step, true}});
                // The current row, and marked rows, one of them with a text cut short.
                grid.SetCurrentRow(2);
                grid.SelClear();
                grid.SelAdd(1);
                grid.SelAdd(6);
                for (const bool active : {true, false}) {
                    if (!active) grid.clearFocus();
                    QCoreApplication::processEvents();
                    grid.setItemDelegate(own);
                    const QImage drawn = grid.viewport()->grab().toImage();
                    grid.setItemDelegate(&styleDrawn);
                    const QImage expected = grid.viewport()->grab().toImage();
                    grid.setItemDelegate(own);
                    EXPECT_TRUE(drawn == expected) << face.toStdString() << " " << points << " pt, widths +" << step
                                                   << (active ? ", focused" : ", unfocused");
                    ++compared;
                    if (!active) grid.setFocus();
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// Cells a user can make awkward drawn as the style draws them, in every desktop face: texts with
// '&', a tab, leading and trailing spaces, right-aligned amounts, each in columns from narrower
// than "…" to a pixel either side of the text's own width; a cell's own font, colour and
// alignment (a grid of any model, as the sum row's); the grid disabled, unfocused, scrolled
// sideways, or in a window another one left inactive.
TEST_F(GridPaint, AwkwardCellsAreDrawnAsTheStyleDrawsThemInEveryDesktopFace) {
    QStringList faces;
    for (const QString& face : testsupport::kDesktopFaces)
        if (testsupport::FaceInstalled(face)) faces << face;
    if (faces.isEmpty()) GTEST_SKIP() << "none of the desktop faces installed";
    const QStringList texts = {QStringLiteral("Kowalski & Syn"), QStringLiteral("a\tb\tc"), QStringLiteral("  spacje  "),
                               QStringLiteral("-1 234 567,89"), QStringLiteral("Żółć"), QStringLiteral("W")};
    QStandardItemModel model(int(texts.size()) * 2, 4);
    for (int r = 0; r < texts.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            auto* item = new QStandardItem(texts[r]);
            if (c == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 2) {
                QFont bold(faces.first());
                bold.setBold(true);
                item->setFont(bold);
                item->setForeground(Qt::red);
            }
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignBottom);
            model.setItem(r, c, item);
            model.setItem(r + int(texts.size()), c, new QStandardItem(texts[r] + QStringLiteral(" ") + texts[r]));
        }
    lists::DataGrid grid;
    grid.resize(700, 420);
    grid.setModel(&model);
    StyleDrawn styleDrawn;
    QAbstractItemDelegate* own = grid.itemDelegate();
    grid.show();
    ListTest::Activate(&grid);
    grid.setFocus();
    QWidget other;
    other.resize(100, 100);
    other.show();
    grid.selectionModel()->select(QItemSelection(model.index(1, 0), model.index(2, 3)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    for (const QString& face : faces) {
        QFont font(face);
        font.setPointSizeF(9.5);
        grid.SetListFont(font);
        const int natural = QFontMetrics(font).horizontalAdvance(texts[0]);
        const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        for (const int width : {1, 4, 9, natural + margin - 1, natural + margin, natural + margin + 1, 260}) {
            for (int c = 0; c < 4; ++c) grid.setColumnWidth(c, width);
            for (const int state : {0, 1, 2, 3, 4}) {
                grid.setEnabled(state != 1);
                if (state == 2) grid.clearFocus();
                if (state == 4) ListTest::Activate(&other);
                grid.horizontalScrollBar()->setValue(state == 3 ? 1 : 0);
                QCoreApplication::processEvents();
                grid.setItemDelegate(own);
                const QImage drawn = grid.viewport()->grab().toImage();
                grid.setItemDelegate(&styleDrawn);
                const QImage expected = grid.viewport()->grab().toImage();
                grid.setItemDelegate(own);
                EXPECT_TRUE(drawn == expected) << face.toStdString() << ", columns " << width << " px, "
                                               << (state == 1   ? "disabled"
                                                   : state == 2 ? "unfocused"
                                                   : state == 3 ? "scrolled"
                                                   : state == 4 ? "inactive"
                                                                : "plain");
                if (state == 4) {
                    EXPECT_FALSE(grid.isActiveWindow());
                    ListTest::Activate(&grid);
                }
                grid.setEnabled(true);
                grid.setFocus();
            }
        }
    }
}

// The current row moved, by a key, a click or the program, is drawn anew in the row it left and the
// one it entered, across every column, and nowhere else on the screen.
TEST_F(GridPaint, AMovedCurrentRowDrawsAnewTheRowsItLeftAndEnteredAlone) {
    Goods(100);
    lists::ListModel model;
    lists::DataGrid grid;
    grid.resize(700, 400);
    grid.setModel(&model);
    model.SetRecordSource(db_, QStringLiteral("SELECT ind, nazwa, data, kwota FROM towary"), {}, QStringLiteral("1"),
                          QStringLiteral("1"));
    model.Requery();
    grid.show();
    ListTest::Activate(&grid);
    grid.setFocus();
    grid.SetCurrentRow(3);
    QCoreApplication::processEvents();
    Painted painted(grid.viewport());
    const auto rowOnScreen = [&](int row) {
        return QRegion(0, grid.rowViewportPosition(row), grid.viewport()->width(), grid.rowHeight(row));
    };
    struct Move {
        const char* what;
        std::function<void()> move;
        int from, to;
    };
    const Move moves[] = {
        {"a row set", [&] { grid.SetCurrentRow(7); }, 3, 7},
        {"the down arrow", [&] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QCoreApplication::sendEvent(&grid, &down);
         }, 7, 8},
        {"a click", [&] {
             const QPoint at(grid.columnViewportPosition(1) + 5, grid.rowViewportPosition(2) + 3);
             QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(grid.viewport(), &press);
             QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(grid.viewport(), &release);
         }, 8, 2},
    };
    for (const Move& m : moves) {
        painted.Take();
        m.move();
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.CurrentRow(), m.to) << m.what;
        const QRegion drawn = painted.Take();
        EXPECT_TRUE(drawn.contains(rowOnScreen(m.from).boundingRect())) << m.what;
        EXPECT_TRUE(drawn.contains(rowOnScreen(m.to).boundingRect())) << m.what;
        EXPECT_TRUE((drawn - rowOnScreen(m.from) - rowOnScreen(m.to)).isEmpty()) << m.what;
    }
}

// Whatever the user or the program does to the current row and the marks, every pixel whose look
// it changes is drawn anew: rows marked by Shift+click (those between too), by Ctrl+click, by the
// program, a click with the grid scrolled sideways, a Shift+arrow, the current row's cells read
// again, the rows changed under it.
TEST_F(GridPaint, EveryChangeTheCurrentRowOrTheMarksMakeIsDrawnAnew) {
    Goods(100);
    lists::ListModel model;
    lists::DataGrid grid;
    grid.resize(500, 400);
    grid.setModel(&model);
    model.SetRecordSource(db_, QStringLiteral("SELECT ind, nazwa, data, kwota, uwagi, kod FROM towary"), {},
                          QStringLiteral("1"), QStringLiteral("1"));
    model.Requery();
    grid.show();
    ListTest::Activate(&grid);
    grid.setFocus();
    grid.SetCurrentRow(3);
    QCoreApplication::processEvents();
    Painted painted(grid.viewport());
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint at(grid.columnViewportPosition(grid.LeftCol()) + 5, grid.rowViewportPosition(row) + 3);
        QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QCoreApplication::sendEvent(grid.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            modifiers);
        QCoreApplication::sendEvent(grid.viewport(), &release);
    };
    const auto key = [&](int k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&grid, &press);
    };
    struct Change {
        const char* what;
        std::function<void()> change;
        bool scrolls = false;  // the pixels on the screen move with it
    };
    const Change changes[] = {
        {"a click", [&] { click(2, Qt::NoModifier); }},
        {"a Shift+click", [&] { click(7, Qt::ShiftModifier); }},
        {"a Ctrl+click", [&] { click(9, Qt::ControlModifier); }},
        {"a Ctrl+click on a marked row", [&] { click(5, Qt::ControlModifier); }},
        {"a Shift+arrow", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }},
        {"rows marked by the program", [&] { grid.SelAddRange(0, 12); }},
        {"the marks cleared", [&] { grid.SelClear(); }},
        {"the grid scrolled sideways", [&] { grid.SetLeftCol(2); }, true},
        {"a click scrolled sideways", [&] { click(6, Qt::NoModifier); }},
        {"the arrow up scrolled sideways", [&] { key(Qt::Key_Up, Qt::NoModifier); }},
        {"the current row read again", [&] {
             db_->Execute(QStringLiteral("UPDATE towary SET nazwa = 'Zmieniony' WHERE ind = 6"));
             model.Requery();
             grid.SetCurrentRow(5);
         }},
        {"the current row's cells changed", [&] {
             emit model.dataChanged(model.index(5, 0), model.index(5, model.columnCount() - 1));
         }},
        {"a row set", [&] { grid.SetCurrentRow(1); }},
    };
    for (const Change& c : changes) {
        QCoreApplication::processEvents();
        const QImage before = grid.viewport()->grab().toImage();
        painted.Take();
        c.change();
        QCoreApplication::processEvents();
        const QRegion drawn = painted.Take();
        const QImage after = grid.viewport()->grab().toImage();
        painted.Take();
        if (c.scrolls) continue;
        // The rows whose look changed, each drawn anew where it changed.
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.size() == after.size() && before.pixel(x, y) != after.pixel(x, y) && !drawn.contains(QPoint(x, y))) {
                    ADD_FAILURE() << c.what << ": (" << x << ", " << y << ") changed, not drawn anew";
                    y = after.height();
                    break;
                }
    }
}

}  // namespace
