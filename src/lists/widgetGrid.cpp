#include "lists/widgetGrid.h"

#include "core/errorshow.h"
#include "lists/sortorder.h"

#include "lists/layouts.h"
#include "platform/ui/ui.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lists {

namespace {

// The view reading on by itself (at the scroll bar's bottom, after a layout): see
// ListModel::ReadOnApart.
class ViewReading {
public:
    explicit ViewReading(ListModel* model) : model_(model) {
        if (model_) model_->ReadOnApart(true);
    }
    ~ViewReading() {
        if (model_) model_->ReadOnApart(false);
    }
    ViewReading(const ViewReading&) = delete;
    ViewReading& operator=(const ViewReading&) = delete;

private:
    ListModel* model_;
};

// The list font's size the designed widths are measured for ("8 - standardowy").
constexpr double kStandardPoints = 8.0;

// How much wider than the standard size the font writes the figures of a list.
double fontScale(const QFont& font) {
    QFont standard(font);
    standard.setPointSizeF(kStandardPoints);
    const QString probe = QStringLiteral("31.12.2024 1 234 567,89");
    const double base = QFontMetricsF(standard).horizontalAdvance(probe);
    return base > 0 ? std::max(1.0, QFontMetricsF(font).horizontalAdvance(probe) / base) : 1.0;
}

// The current row of a list is drawn highlighted across all its cells, as a marked row is, so the
// row a command acts on is seen at a glance, not only by the outline of one cell.
//
// A cell's one line of text is laid out once: the style lays out every cell's text again to place
// it, to see whether it must be cut short and to draw it, and laying out text is most of the time
// a screen of rows takes to draw. The style draws the cell without its text, then the text is
// drawn as the style draws it, from that layout (or, cut short, from the shortened text's); a text
// of more than one line, a cell with anything besides text, and the cell with the focus (its frame
// drawn over the text), the style draws whole.
class CurrentRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QStyleOptionViewItem::ViewItemFeatures other =
            QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        if (opt.text.isEmpty() || (opt.features & other) || (opt.state & (QStyle::State_Editing | QStyle::State_HasFocus)) ||
            !opt.icon.isNull()) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // The text's place in the cell and its one line, as the style finds them.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        QTextLayout layout(opt.text, opt.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setLineWidth(textRect.width());
        const bool oneLine = line.isValid() && !layout.createLine().isValid();
        layout.endLayout();
        if (!oneLine || line.height() > textRect.height() ||
            (line.naturalTextWidth() > textRect.width() && opt.textElideMode == Qt::ElideNone)) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                 layout.boundingRect().size().toSize(), textRect);
        // A line too long for the cell is cut short, and that text laid out instead.
        QTextLayout cut;
        QTextLayout* drawn = &layout;
        if (line.naturalTextWidth() > textRect.width()) {
            cut.setText(QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()));
            cut.setFont(opt.font);
            cut.setTextOption(textOption);
            cut.beginLayout();
            QTextLine cutLine = cut.createLine();
            if (cutLine.isValid()) cutLine.setLineWidth(textRect.width());
            while (cut.createLine().isValid()) {
            }
            cut.endLayout();
            drawn = &cut;
        }
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        drawn->draw(painter, QPointF(textRect.x(), placed.top()));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* grid = qobject_cast<const DataGrid*>(option->widget);
        // A sum row is no list: its one row is always current and stays plain.
        if (grid && grid->listModel() && index.row() == grid->CurrentRow()) option->state |= QStyle::State_Selected;
    }
};

}  // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setItemDelegate(new CurrentRowDelegate(this));
    verticalHeader()->setMinimumSectionSize(4);
    baseRow_ = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(baseRow_);
    verticalHeader()->setFixedWidth(TwipsToPixels(240));
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);

    // Marking rows through the record selectors and selecting header columns are the grid's own.
    disconnect(verticalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(horizontalHeader(), &QHeaderView::sectionEntered, this, nullptr);
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, &DataGrid::onRowHeaderPressed);
    connect(verticalHeader(), &QHeaderView::sectionEntered, this, &DataGrid::onRowHeaderEntered);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int c) {
        pressedCol_ = c;
        SetSelColumns(c, c);
    });
    connect(horizontalHeader(), &QHeaderView::sectionEntered, this, [this](int c) {
        if (pressedCol_ >= 0) SetSelColumns(std::min(pressedCol_, c), std::max(pressedCol_, c));
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { emit HeadClick(c); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) { emit ColResize(c); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit LeftColChange(); });
    // The user moving the scroll bar (its arrows, a page, the thumb, the wheel) is a move: the
    // list reads again what a busy file kept from it. That sets the bar for the rows the list
    // learnt meanwhile, before the move takes the thumb's place: a thumb dragged to the bar's
    // bottom stays at its bottom, which asks for the list's end.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        QScrollBar* bar = verticalScrollBar();
        const bool atBottom =
            action == QAbstractSlider::SliderMove && bar->isSliderDown() && bar->sliderPosition() == bar->maximum();
        readAgain();
        if (atBottom) bar->setSliderPosition(bar->maximum());
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
}

void DataGrid::setModel(QAbstractItemModel* model) {
    layout_ = Layout::Other;
    forgetMarks();
    if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            layout_ = Layout::Other;
            forgetMarks();
            showSortIndicator();
            // The end asked for was of the list before; the keys pressed since act on this one.
            if (endAsked_ != EndAsked::No) {
                endAsked_ = EndAsked::No;
                QMetaObject::invokeMethod(this, [this] { endIn(true); }, Qt::QueuedConnection);
            }
        });
        if (auto* list = qobject_cast<ListModel*>(model)) {
            connect(list, &ListModel::EndIn, this, &DataGrid::endIn, Qt::QueuedConnection);
            connect(list, &ListModel::RowsChangedUnder, this, &DataGrid::ReadAgainIfMoved);
            connect(list, &ListModel::RowsExpected, this, [this] { updateGeometries(); });
        }
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataGrid::onSelectionChanged);
        const auto before = [this] {
            rowsBefore_ = this->model()->rowCount();
            top_ = FirstRow();
        };
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this, before](const QModelIndex&, int first) {
            before();
            // Below the screen: after the last row, which ends at the screen's bottom or lower.
            const bool below = first == rowsBefore_ && first > 0 &&
                               rowViewportPosition(first - 1) + rowHeight(first - 1) >= viewport()->height();
            layout_ = below && layout_ != Layout::Other ? Layout::BelowOnly : Layout::Other;
        });
        const auto other = [this] { layout_ = Layout::Other; };
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, before);
        connect(model, &QAbstractItemModel::rowsRemoved, this, other);
        connect(model, &QAbstractItemModel::columnsInserted, this, other);
        connect(model, &QAbstractItemModel::columnsRemoved, this, other);
        connect(model, &QAbstractItemModel::layoutChanged, this, other);
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { rowsMoved(first, last - first + 1, true); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { rowsMoved(first, last - first + 1, false); });
        connect(model, &QAbstractItemModel::rowsMoved, this, &DataGrid::rowMovedInModel);
        if (ListModel* m = listModel())
            connect(m, &ListModel::ReadFailed, this, [this](bool readingOn) {
                readLater([this, readingOn] {
                    readScreen();
                    if (ListModel* l = listModel(); l && readingOn) l->ReadMore();
                });
            });
    }
    if (ListModel* m = listModel(); m && !designed_.isEmpty()) m->SetColumns(designed_);
}

ListModel* DataGrid::listModel() const { return qobject_cast<ListModel*>(model()); }

void DataGrid::SetSortSpecial(int column, const QString& order) {
    sortSpecialCol_ = column;
    sortSpecial_ = order;
    showSortIndicator();
}

// The indicator only shows the order: the list sorts through its query, never the header.
void DataGrid::showSortIndicator() {
    const ListModel* m = listModel();
    const auto sort = m ? SortColumn(m->Order(), sortSpecialCol_, sortSpecial_) : std::nullopt;
    horizontalHeader()->setSortIndicatorShown(sort.has_value());
    if (sort) horizontalHeader()->setSortIndicator(sort->first, sort->second ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DataGrid::SetColumns(const QList<ColumnDef>& columns) {
    designed_ = columns;
    if (ListModel* m = listModel()) m->SetColumns(columns);
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, false);
        setWidth(c, columns[c].width, headingWidth(c));
        setColumnHidden(c, !columns[c].visible);
    }
}

int DataGrid::pixels(int twips) const { return TwipsToPixels(int(std::lround(twips * skala_))); }

void DataGrid::setWidth(int column, int twips, int least) {
    const int px = std::max({1, pixels(twips), least});
    setColumnWidth(column, px);
    if (px == pixels(twips)) given_.insert(column, {twips, px});
}

// A column is at least as wide as its heading, so that no heading shows cut.
int DataGrid::headingWidth(int column) const {
    const QString caption = ColumnCaption(column);
    if (caption.isEmpty()) return 0;
    const int margin = 2 * horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    return QFontMetrics(horizontalHeader()->font()).horizontalAdvance(caption) + margin;
}

void DataGrid::SetListFont(const QFont& font) {
    setFont(font);
    horizontalHeader()->setFont(font);
    fitFont();
}

// The columns and rows as the font now drawn needs them: the list font may come with the window's
// face, which the desktop or the user changes while the list is open.
void DataGrid::fitFont() {
    if (listModel() || !designed_.isEmpty()) {
        QList<int> widths;
        for (int c = 0; c < ColumnCount(); ++c) widths << ColumnWidth(c);
        skala_ = fontScale(font());
        for (int c = 0; c < widths.size(); ++c)
            if (widths[c] > 0) setWidth(c, widths[c], headingWidth(c));
    }
    const int line = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(std::max({baseRow_, line, rowTwips_ > 0 ? pixels(rowTwips_) : 0}));
    viewport()->update();
}

void DataGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Another face or style sizes every row: the grid is laid out whole again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) layout_ = Layout::Other;
    if (event->type() == QEvent::FontChange) fitFont();
}

int DataGrid::CellWidthHint(int row, int column) const {
    if (!model()) return 0;
    const QModelIndex index = model()->index(row, column);
    if (!index.isValid() || index.data().toString().isEmpty()) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The grid line takes a pixel of the cell; one more for the rounding of the text's width.
    return itemDelegate()->sizeHint(option, index).width() + (showGrid() ? 1 : 0) + 1;
}

int DataGrid::ColumnCount() const { return model() ? model()->columnCount() : 0; }

QString DataGrid::ColumnCaption(int column) const {
    return model() ? model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

QString DataGrid::ColumnFormat(int column) const {
    if (const ListModel* m = listModel(); m && column >= 0 && column < m->Columns().size()) return m->Columns()[column].format;
    return column >= 0 && column < designed_.size() ? designed_[column].format : QString();
}

int DataGrid::ColumnWidth(int column) const {
    if (isColumnHidden(column)) return 0;
    const int px = columnWidth(column);
    if (const auto it = given_.constFind(column); it != given_.constEnd() && it->pixels == px) return it->twips;
    return int(std::lround(PixelsToTwips(px) / skala_));
}

void DataGrid::SetColumnWidth(int column, int twips) { setWidth(column, twips, 0); }

bool DataGrid::ColumnVisible(int column) const { return !isColumnHidden(column); }

void DataGrid::SetColumnVisible(int column, bool visible) { setColumnHidden(column, !visible); }

dao::Value DataGrid::CellValue(int row, int column) const {
    if (!model()) return dao::Value();
    if (const ListModel* m = listModel()) return m->Value(row, column);
    return model()->data(model()->index(row, column), Qt::DisplayRole);
}

dao::Value DataGrid::ColumnValue(int column) const {
    const int row = CurrentRow();
    if (row < 0) throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    return CellValue(row, column);
}

int DataGrid::CurrentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void DataGrid::SetCurrentRow(int row) {
    if (!model() || row < 0) return;
    readAgain();
    if (!awaitOrderFor(row)) return;
    // Reading on may wait for a page with the event loop turning: the list may go meanwhile.
    while (model() && row >= model()->rowCount() && model()->canFetchMore(QModelIndex())) model()->fetchMore(QModelIndex());
    if (!model() || row >= model()->rowCount()) return;
    const int column = currentIndex().isValid() ? currentIndex().column() : std::max(0, LeftCol());
    setCurrentIndex(model()->index(row, column));
}

int DataGrid::Row() const {
    const int row = CurrentRow();
    return row < 0 ? -1 : row - FirstRow();
}

void DataGrid::SetRow(int screenRow) { SetCurrentRow(FirstRow() + screenRow); }

int DataGrid::FirstRow() const { return std::max(0, verticalScrollBar()->value()); }

void DataGrid::SetFirstRow(int row) {
    // The rows that will fill the screen from there must be known, or the grid cannot scroll so far.
    readAgain();
    if (!awaitOrderFor(row + screenful())) return;
    while (model() && row + screenful() > model()->rowCount() && model()->canFetchMore(QModelIndex()))
        model()->fetchMore(QModelIndex());
    updateGeometries();
    verticalScrollBar()->setValue(row);
}

int DataGrid::VisibleRows() const {
    if (!model() || model()->rowCount() == 0) return 0;
    int last = rowAt(viewport()->height() - 1);
    if (last < 0) last = model()->rowCount() - 1;
    return last - FirstRow() + 1;
}

int DataGrid::RowContaining(int y) const {
    if (y < 0 || y >= viewport()->height()) return -1;
    const int row = rowAt(y);
    return row < 0 ? -1 : row - FirstRow();
}

int DataGrid::RowHeight() const {
    const int px = verticalHeader()->defaultSectionSize();
    if (rowTwips_ > 0 && px == std::max(4, pixels(rowTwips_))) return rowTwips_;
    return int(std::lround(PixelsToTwips(px) / skala_));
}

void DataGrid::SetRowHeight(int twips) {
    rowTwips_ = twips;
    verticalHeader()->setDefaultSectionSize(std::max(4, pixels(twips)));
}

int DataGrid::LeftCol() const {
    const QHeaderView* h = horizontalHeader();
    int skip = horizontalScrollBar()->value();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (h->isSectionHidden(logical)) continue;
        if (skip-- == 0) return logical;
    }
    return 0;
}

void DataGrid::SetLeftCol(int column) {
    const QHeaderView* h = horizontalHeader();
    const int target = h->visualIndex(column);
    int shown = 0;
    for (int visual = 0; visual < target && visual < h->count(); ++visual)
        if (!h->isSectionHidden(h->logicalIndex(visual))) ++shown;
    updateGeometries();
    horizontalScrollBar()->setValue(shown);
}

void DataGrid::SetScrollBars(ScrollBars bars) {
    scrollBars_ = bars;
    setHorizontalScrollBarPolicy(bars == ScrollBars::Vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// --- marked rows -------------------------------------------------------------------------------

void DataGrid::SelAdd(int row) { SelAddRange(row, row); }

void DataGrid::SelAddRange(int first, int last) {
    if (first < 0 || last < first) return;
    for (int r = first; r <= last; ++r) {
        if (markSet_.contains(r)) continue;
        marks_.append(r);
        markSet_.insert(r);
    }
    if (model() && selectionModel()) {
        syncing_ = true;
        const int lastColumn = std::max(0, model()->columnCount() - 1);
        const int lastRow = std::min(last, model()->rowCount() - 1);
        if (lastRow >= first)
            selectionModel()->select(QItemSelection(model()->index(first, 0), model()->index(lastRow, lastColumn)),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        syncing_ = false;
    }
}

void DataGrid::SelRemove(int position) {
    if (position < 0 || position >= marks_.size()) return;
    const int row = marks_.takeAt(position);
    markSet_.remove(row);
    if (model() && selectionModel() && row < model()->rowCount()) {
        syncing_ = true;
        selectionModel()->select(model()->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        syncing_ = false;
    }
}

void DataGrid::SelClear() {
    forgetMarks();
    if (selectionModel()) {
        syncing_ = true;
        selectionModel()->clearSelection();
        syncing_ = false;
    }
}

DataGrid::MovedRow DataGrid::ReadAgainWhereMoved() {
    ListModel* m = listModel();
    if (!m || !m->ChangedUnder()) return MovedRow::NotMoved;
    if (tellingMoved_) return MovedRow::Unread;  // told already, the list read again once it is answered
    const int current = CurrentRow();
    const int screenRow = Row();
    const QList<dao::Value> identity = current >= 0 ? m->RowIdentity(current) : QList<dao::Value>();
    const QPointer<DataGrid> self(this);
    tellingMoved_ = true;
    ui::MsgBox(marks_.isEmpty() ? kWierszeZmienione : kWierszeZmienioneZaznaczone, ui::Buttons::Ok, ui::Icon::Information,
               QString(), 1, window());
    if (!self) return MovedRow::Unread;
    tellingMoved_ = false;
    // Read again meanwhile (a refresh, a find under the message): nothing more to do.
    if (listModel() != m || !m->ChangedUnder()) return MovedRow::Unread;
    MovedRow where = MovedRow::Unread;
    // A busy file told as a read, any other failure as the list's reads report theirs.
    const core::ReadStep krok;
    try {
        readShown([&] {
            m->Requery();
            const int row = identity.isEmpty() ? -1 : m->FindIdentity(identity);
            if (!self || listModel() != m) return;
            where = row >= 0 ? MovedRow::Found : MovedRow::Gone;
            if (m->rowCount() == 0) return;
            if (row >= 0 && screenRow >= 0) SetFirstRow(std::max(0, row - screenRow));
            SetCurrentRow(std::max(0, row));
        });
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("DataGrid:ReadAgainIfMoved"), e);
        return MovedRow::Unread;
    }
    if (self && listModel() == m) emit ReadAgain();
    return self ? where : MovedRow::Unread;
}

void DataGrid::forgetMarks() {
    marks_.clear();
    markSet_.clear();
    anchorRow_ = -1;
}

void DataGrid::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (syncing_) return;
    for (const QItemSelectionRange& r : deselected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (markSet_.remove(row)) marks_.removeOne(row);
    for (const QItemSelectionRange& r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (!markSet_.contains(row)) {
                marks_.append(row);
                markSet_.insert(row);
            }
}

void DataGrid::onRowHeaderPressed(int row) {
    const Qt::KeyboardModifiers mods = headerModifiers_;
    if (mods & Qt::ShiftModifier && anchorRow_ >= 0) {
        SelClear();
        SelAddRange(std::min(anchorRow_, row), std::max(anchorRow_, row));
    } else if (mods & Qt::ControlModifier) {
        if (markSet_.contains(row))
            SelRemove(int(marks_.indexOf(row)));
        else
            SelAdd(row);
        anchorRow_ = row;
    } else {
        SelClear();
        SelAdd(row);
        anchorRow_ = row;
    }
    SetCurrentRow(row);
}

void DataGrid::onRowHeaderEntered(int row) {
    if (anchorRow_ < 0 || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    SelClear();
    const int anchor = anchorRow_;
    SelAddRange(std::min(anchor, row), std::max(anchor, row));
    anchorRow_ = anchor;
}

void DataGrid::SetSelColumns(int first, int last) {
    selStartCol_ = first;
    selEndCol_ = last;
}

// --- events ------------------------------------------------------------------------------------

QItemSelectionModel::SelectionFlags DataGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    // Moving the current row leaves the marks alone; a click on a cell drops them, Ctrl+click
    // marks or unmarks its row, Shift+click marks the rows from the last one clicked.
    if (!event) return QItemSelectionModel::NoUpdate;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<const QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return QItemSelectionModel::NoUpdate;
        if (me->modifiers() & Qt::ControlModifier) return QItemSelectionModel::Toggle | QItemSelectionModel::Rows;
        if (me->modifiers() & Qt::ShiftModifier) return QTableView::selectionCommand(index, event);
        return QItemSelectionModel::Clear;
    }
    return QItemSelectionModel::NoUpdate;
}

// A click, a key or the wheel is the user's move: the list reads again what a busy file kept from it.
void DataGrid::mousePressEvent(QMouseEvent* event) {
    readAgain();
    SetSelColumns(-1, -1);
    QTableView::mousePressEvent(event);
}

void DataGrid::wheelEvent(QWheelEvent* event) {
    readAgain();
    QTableView::wheelEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (endAsked_ != EndAsked::No) {
        keysMeanwhile_.push_back(std::make_unique<QKeyEvent>(event->type(), event->key(), event->modifiers(), event->text(),
                                                             event->isAutoRepeat(), quint16(event->count())));
        event->accept();
        return;
    }
    readAgain();
    emit KeyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Ctrl+End goes to the list's last row, not the last one read so far: the list reads its end
    // (apart from the rows read so far while its order is being read, or it counts). Where that
    // read would hold the window, the grid stays until it is in; where the file stayed busy, the
    // cursor stays: the last row read is not the list's end.
    if (action == MoveEnd && (modifiers & Qt::ControlModifier) && !takingEnd_) {
        if (ListModel* m = listModel(); m && !m->Complete()) {
            try {
                bool apart = false;
                if (!readShown([m, &apart] { apart = m->StartEnd(); })) return currentIndex();
                if (apart) {
                    endAsked_ = EndAsked::Key;
                    return currentIndex();
                }
            } catch (const dao::DaoError&) {
                // The rows read so far then end the list, as before.
            }
        }
    }
    return QTableView::moveCursor(action, modifiers);
}

void DataGrid::readAgain() {
    ListModel* m = listModel();
    if (!m || !m->Held()) return;
    m->ReadAgain();
    // The rows the hold kept from the screen: drawn again, and read on where the screen reaches past
    // the rows known (the view looks once the layout settles).
    viewport()->update();
    updateGeometries();
}

int DataGrid::screenful() const { return viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1; }

bool DataGrid::awaitOrderFor(int row) {
    ListModel* m = listModel();
    if (!m || !m->ReadingOrder() || row < m->rowCount() + m->PageSize()) return true;
    try {
        // Read again meanwhile (the automatic refresh): the row was the list's before, and the list
        // read again is not read whole for it.
        bool same = true;
        return readShown([m, &same] {
            same = m->AwaitOrderShown();
            if (same) m->RecordCount();
        }) && same;
    } catch (const dao::DaoError&) {
        return true;  // any other failure: read on page by page, as before
    }
}

bool DataGrid::readShown(const std::function<void()>& read) {
    const core::ReadStep krok;
    try {
        read();
        return true;
    } catch (const dao::DaoError& e) {
        if (!core::FileBusy(e)) throw;
        if (ListModel* m = listModel()) m->Hold();
        core::ErrorShowSave(QStringLiteral("DataGrid"), e);
        return false;
    }
}

void DataGrid::readLater(std::function<void()> read) {
    if (ListModel* m = listModel()) m->Hold();
    if (later_) return;  // one wait and one warning for what one move met
    later_ = std::move(read);
    QMetaObject::invokeMethod(this, &DataGrid::readNow, Qt::QueuedConnection);
}

void DataGrid::readNow() {
    if (ListModel* m = listModel(); m && m->Reading())
        return m->AfterRead([self = QPointer<DataGrid>(this)] {
            if (self) self->readNow();
        });
    const std::function<void()> read = std::exchange(later_, nullptr);
    ListModel* m = listModel();
    if (!read || !m) return;
    m->ReadAgain();
    try {
        readShown(read);
    } catch (const dao::DaoError&) {
        // Any other failure: the rows stay as they are, the next refresh reports it.
    }
    viewport()->update();
}

void DataGrid::readScreen() {
    ListModel* m = listModel();
    if (!m) return;
    const int first = FirstRow();
    while (first + screenful() > m->rowCount() && m->ReadMore()) {
    }
    for (int row = first; row < std::min(m->rowCount(), first + screenful()); row += m->PageSize() - row % m->PageSize()) {
        try {
            m->Value(row, 0);
        } catch (const dao::DaoError& e) {
            if (core::FileBusy(e)) throw;
        }
    }
}

void DataGrid::readEnd() {
    ListModel* m = listModel();
    if (!m) return;
    m->ReadEnd();
    showEnd();
}

void DataGrid::endIn(bool read) {
    // Come while a read of the list waits for a busy file (the event loop turning in its wait):
    // taken once that read has returned.
    if (ListModel* m = listModel(); m && m->Reading())
        return m->AfterRead([self = QPointer<DataGrid>(this), read] {
            if (self) self->endIn(read);
        });
    EndAsked asked = std::exchange(endAsked_, EndAsked::No);
    // Not read apart: read at once, where a busy file is waited for and told, the screen then
    // staying where it was (the last row read is not the list's end).
    if (ListModel* m = listModel(); !read && asked != EndAsked::No && m && !m->Complete()) {
        try {
            if (!readShown([m] { m->StartEnd(false); })) asked = EndAsked::No;
        } catch (const dao::DaoError&) {
            // The rows read so far then end the list, as before.
        }
    }
    if (asked == EndAsked::Key) {
        // Ctrl+End again, now that the end is known (or, unread, the rows read so far end the list).
        takingEnd_ = true;
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QTableView::keyPressEvent(&end);
        takingEnd_ = false;
    } else if (asked == EndAsked::Thumb && verticalScrollBar()->value() == thumbAt_) {
        showEnd();  // the thumb left where it was dragged
    }
    // A key may ask for the end again: the rest then wait for it. One the grid leaves goes on to
    // its window, as it would have then.
    while (endAsked_ == EndAsked::No && !keysMeanwhile_.empty()) {
        const std::unique_ptr<QKeyEvent> key = std::move(keysMeanwhile_.front());
        keysMeanwhile_.erase(keysMeanwhile_.begin());
        key->accept();
        keyPressEvent(key.get());
        if (!key->isAccepted() && parentWidget()) QCoreApplication::sendEvent(parentWidget(), key.get());
    }
}

void DataGrid::showEnd() {
    updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    top_ = bar->maximum();
    bar->setValue(bar->maximum());
}

void DataGrid::doItemsLayout() {
    const bool belowOnly = layout_ == Layout::BelowOnly;
    layout_ = Layout::Settled;
    if (!belowOnly) {
        QTableView::doItemsLayout();
        return;
    }
    updateGeometries();
}

void DataGrid::updateGeometries() {
    ListModel* m = listModel();
    QScrollBar* bar = verticalScrollBar();
    const qint64 expected = m && verticalScrollMode() == ScrollPerItem ? m->ExpectedRows() : -1;
    if (expected < 0) {
        QTableView::updateGeometries();
    } else {
        // The table sets the bar for the rows known, which would pull a thumb standing past them
        // back: it keeps its place.
        const int at = bar->value();
        const QSignalBlocker quiet(bar);
        QTableView::updateGeometries();
        bar->setRange(0, int(std::min<qint64>(expected, std::numeric_limits<int>::max())) - bar->pageStep());
        bar->setValue(at);
    }
    // The rows where the bar stood past those known are in: the screen goes there.
    if (m && barPastKnown_ && bar->value() + bar->pageStep() <= m->rowCount()) {
        barPastKnown_ = false;
        if (bar->value() == bar->maximum())
            verticalHeader()->setOffsetToLastSection();
        else
            verticalHeader()->setOffsetToSectionPosition(bar->value());
        viewport()->update();
    }
}

bool DataGrid::readToBar(ListModel* m, int value) {
    QScrollBar* bar = verticalScrollBar();
    const QPointer<DataGrid> self(this);
    const QPointer<ListModel> list(m);
    // The table put its screen by the rows known, which do not reach the bar's place.
    barPastKnown_ = true;
    // Over a page past them: the order, which gives every row, awaited with the window painting;
    // nearer, the next pages read on as the view reads on at its bottom.
    if (value + screenful() > m->rowCount() + m->PageSize()) {
        try {
            // Read again meanwhile (the automatic refresh): the thumb stood for the rows before,
            // and the list read again is not read whole for it.
            if (!m->AwaitOrderShown()) {
                if (self && list && listModel() == m) barPastKnown_ = false;
                return false;
            }
            m->RecordCount();
        } catch (const dao::DaoError& e) {
            // Unread: the screen stays on the rows known, and so does the thumb, rather than every
            // page up to it being read at once; a busy file is told from the event loop.
            if (!self || !list || listModel() != m) return false;
            barPastKnown_ = false;
            bar->setValue(std::max(0, m->rowCount() - bar->pageStep()));
            if (core::FileBusy(e)) readLater([this] { readScreen(); });
            return true;
        }
    }
    if (!self || !list || listModel() != m) return false;
    {
        const ViewReading reading(m);
        while (value + screenful() > m->rowCount() && m->canFetchMore(QModelIndex())) {
            const int before = m->rowCount();
            m->fetchMore(QModelIndex());
            if (!self || !list || listModel() != m) return false;
            if (m->rowCount() == before) break;
        }
    }
    updateGeometries();
    // Rows that could not be read (a busy file, which holds the list) leave the screen on the last
    // rows known; a page coming apart goes there when it is in.
    if (barPastKnown_ && !m->ReadingApart() && bar->value() + bar->pageStep() > m->rowCount()) {
        barPastKnown_ = false;
        bar->setValue(std::max(0, m->rowCount() - bar->pageStep()));
    }
    return true;
}

void DataGrid::verticalScrollbarValueChanged(int value) {
    ListModel* m = listModel();
    QScrollBar* bar = verticalScrollBar();
    if (m && !m->Complete()) {
        // The thumb dragged to the bottom before the list knows its length: its end.
        const bool toEnd = m->GapAt() < 0 && bar->isSliderDown() && value == bar->maximum() && value > 0;
        // A wait for the list's order lets the event loop turn: the grid, or its list, may go.
        const QPointer<DataGrid> self(this);
        const QPointer<ListModel> list(m);
        try {
            if (!toEnd && m->ExpectedRows() >= 0 && value + screenful() > m->rowCount()) {
                // The bar stands for the rows expected, and the screen reaches past those known.
                if (!readToBar(m, value)) return;
                value = bar->value();
            }
            const int gap = m->GapAt();
            const int screenful = this->screenful();
            if (toEnd) {
                // At once, or when it is in.
                if (!m->StartEnd()) {
                    showEnd();
                    return;
                }
                if (endAsked_ == EndAsked::No) endAsked_ = EndAsked::Thumb;
                thumbAt_ = value;
            }
            if (gap >= 0 && value < gap && value + screenful > gap) {
                // The screen would show rows from both sides of the rows not known yet: they are
                // taken in first, and the screen goes on from the side it came from, or from the
                // side of the current row where the screen moves to show it (Ctrl+End onto the
                // list's end).
                const int current = currentIndex().row();
                const bool fromBelow = top_ >= gap || (current >= gap && current < value + screenful);
                const int rows = m->rowCount();
                // Awaited with the window painting and the user's input held back (see below).
                m->CloseGap(value);
                if (!self || !list || listModel() != m) return;
                if (fromBelow) {
                    updateGeometries();
                    top_ = value + m->rowCount() - rows;
                    bar->setValue(top_);
                    return;
                }
            }
        } catch (const dao::DaoError& e) {
            // The rows known so far stay as they are; a busy file is waited for and told from the
            // event loop, not while the scroll bar moves.
            if (!self || !list || listModel() != m) return;
            if (core::FileBusy(e)) readLater([this, toEnd] { toEnd ? readEnd() : readScreen(); });
        }
    }
    top_ = value;
    const ViewReading reading(m);
    QTableView::verticalScrollbarValueChanged(value);
}

void DataGrid::horizontalScrollbarValueChanged(int value) {
    const ViewReading reading(listModel());
    QTableView::horizontalScrollbarValueChanged(value);
}

void DataGrid::timerEvent(QTimerEvent* event) {
    const ViewReading reading(listModel());  // the view's reading on after a layout
    QTableView::timerEvent(event);
}

void DataGrid::rowMovedInModel(const QModelIndex&, int from, int, const QModelIndex&, int before) {
    // Marks go with the row (the model moves one at a time), and the rows between move a place.
    const int to = before > from ? before - 1 : before;
    const auto place = [&](int row) {
        if (row == from) return to;
        if (from < row && row <= to) return row - 1;
        if (to <= row && row < from) return row + 1;
        return row;
    };
    for (int& row : marks_) row = place(row);
    markSet_ = QSet<int>(marks_.begin(), marks_.end());
    if (anchorRow_ >= 0) anchorRow_ = place(anchorRow_);
}

void DataGrid::rowsMoved(int first, int count, bool inserted) {
    const int top = top_;
    // Marks move with their rows; those of rows taken out go.
    QList<int> marks;
    for (const int row : std::as_const(marks_)) {
        if (row < first)
            marks << row;
        else if (inserted)
            marks << row + count;
        else if (row >= first + count)
            marks << row - count;
    }
    if (marks != marks_) {
        marks_ = marks;
        markSet_ = QSet<int>(marks.begin(), marks.end());
    }
    if (anchorRow_ >= first) anchorRow_ = inserted ? anchorRow_ + count : std::max(first, anchorRow_ - count);
    // Rows put in or taken out above the screen (not at the list's end) move it with them; so do
    // rows put in on the screen above the current row shown there (the rows between the list's
    // start and its end read apart, both on the screen), which stays in sight.
    if (first >= rowsBefore_) return;
    const int current = currentIndex().row() - (inserted ? count : 0);
    const bool aboveCurrent = inserted && first <= current && current >= top && current < top + screenful();
    if (first > top && !aboveCurrent) return;
    const int moved = inserted ? top + count : std::max(first, top - count);
    updateGeometries();
    top_ = moved;
    verticalScrollBar()->setValue(moved);
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    emit MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The rows left and entered are drawn anew whole, not only their current cells; the rest of
    // the screen stays as it is drawn.
    if (current.row() != previous.row())
        for (const QModelIndex& at : {previous, current})
            if (at.isValid() && !isRowHidden(at.row()))
                viewport()->update(QRect(0, rowViewportPosition(at.row()), viewport()->width(), rowHeight(at.row())));
    emit RowColChange();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    const bool columnHeader = watched == horizontalHeader()->viewport();
    const bool rowHeader = watched == verticalHeader()->viewport();
    if ((columnHeader || rowHeader) && event->type() == QEvent::MouseButtonPress)
        headerModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    if ((columnHeader || rowHeader) && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = viewport()->mapFromGlobal(static_cast<QWidget*>(watched)->mapToGlobal(me->position().toPoint()));
        if (columnHeader) pressedCol_ = -1;
        emit MouseUp(me->button(), me->modifiers(), p.x(), p.y());
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace lists
