/*
 * Shows parameters in a two-column QTableWidget, with a read-only caption item and, as the cell
 * widget, an editor that makeEditor builds from the row's editor name. rows_ holds each row's
 * settings and editor in table order. row_ is the 1-based current row, kept in step by the table's
 * current cell, by focus entering an editor (eventFilter) and by a CLICK button press. Value,
 * Text, their setters and the caption accessors act on that current row through current(),
 * choosing the editor type by qobject_cast. Every editor change passes through editorChanged,
 * which marks the grid changed and raises Change with the row number.
 */
#include "platform/controls/qorparam.h"

#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qornumber.h"
#include "platform/dao/dao.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <exception>

namespace controls {

namespace {
// Editor names, compared after AddParam trims and upper-cases the given name; any other name gets
// a plain QLineEdit.
const QString kCombo = QStringLiteral("COMBO");
const QString kDate = QStringLiteral("DATE");
const QString kNumber = QStringLiteral("NUMBER");
const QString kClick = QStringLiteral("CLICK");
}  // namespace

QorParam::QorParam(QWidget* parent) : QorControl(parent) {
    // Column 0 holds captions and column 1 the editors; cells are never edited in place, only
    // through the cell widgets.
    table_ = new QTableWidget(0, 2, this);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnTitles(QStringLiteral("Parametr"), QStringLiteral("Wartość"));
    adopt(table_);
    // The viewport filter lets eventFilter report mouse releases as MouseUp.
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this](int r) { if (r >= 0 && r < rows_.size()) row_ = r + 1; });
}

void QorParam::setColumnTitles(const QString& caption, const QString& value) {
    table_->setHorizontalHeaderLabels({caption, value});
}

void QorParam::setCaptionWidth(int pixels) { table_->setColumnWidth(0, pixels); }

// The name column grows to the longest name in the font shown, so that no name shows cut, and the
// grid stays wide enough for the value column to hold its widest editor (a choice as wide as its
// longest entry).
void QorParam::nazwyCale() {
    // potrzeba adds a 12-pixel margin to each caption's advance, e.g. captions of 80 and 140
    // pixels give 152; wartosci is the widest minimumSizeHint among the editors.
    int potrzeba = 0;
    int wartosci = 0;
    for (int r = 0; r < table_->rowCount(); ++r)
        if (const QTableWidgetItem* item = table_->item(r, 0))
            potrzeba = std::max(potrzeba, table_->fontMetrics().horizontalAdvance(item->text()) + 12);
    for (const ParamRow& row : std::as_const(rows_))
        if (row.widget) wartosci = std::max(wartosci, row.widget->minimumSizeHint().width());
    // The caption column only grows here, so a wider width set by setCaptionWidth is kept.
    if (table_->columnWidth(0) < potrzeba) table_->setColumnWidth(0, potrzeba);
    // rama covers both frame sides and a vertical scroll bar, so the minimum width fits the
    // caption column, the widest editor and the scroll bar.
    const int rama = 2 * table_->frameWidth() + table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
    table_->setMinimumWidth(table_->columnWidth(0) + wartosci + rama);
}

void QorParam::changeEvent(QEvent* event) {
    QorControl::changeEvent(event);
    // Captions are remeasured whenever the font changes.
    if (event->type() == QEvent::FontChange) nazwyCale();
}

QWidget* QorParam::makeEditor(ParamRow& row, const QVariant& value, int rowNumber) {
    QWidget* editor = nullptr;
    // A failed Refresh is held in failure, so the editor is still fully built, filtered and stored
    // in row.widget before the error is rethrown at the end.
    std::exception_ptr failure;
    if (row.editor == kCombo) {
        auto* combo = new QorCombo;
        // BlockClick is on while the starting value is set, so the editor raises no Change for it.
        combo->setBlockClick(true);
        combo->setAllowNull(true);
        combo->setNullString(row.emptyText);
        combo->setDatabase(db_);
        combo->setSql(row.source);
        try {
            // An empty source skips Refresh and leaves only the empty choice named by NullString.
            if (!row.source.trimmed().isEmpty()) combo->Refresh();
        } catch (...) {
            failure = std::current_exception();
        }
        combo->setValue(value);
        combo->setBlockClick(false);
        // Each lambda captures the row number fixed at creation; rows are only appended or all
        // cleared, so that number keeps naming the editor's row.
        connect(combo, &QorCombo::Change, this, [this, combo, rowNumber] { editorChanged(combo, rowNumber); });
        editor = combo;
    } else if (row.editor == kDate) {
        auto* date = new QorDate;
        date->setBlockClick(true);
        date->setVariantValue(value);
        date->setBlockClick(false);
        connect(date, &QorDate::Change, this, [this, date, rowNumber] { editorChanged(date, rowNumber); });
        editor = date;
    } else if (row.editor == kNumber) {
        auto* number = new QorNumber;
        number->setBlockClick(true);
        number->setVariantValue(value);
        number->setBlockClick(false);
        connect(number, &QorNumber::Change, this,
                [this, number, rowNumber] { editorChanged(number, rowNumber); });
        editor = number;
    } else if (row.editor == kClick) {
        auto* click = new QorClick;
        // The button is narrowed to the width of "..." plus 16 pixels.
        click->button()->setFixedWidth(click->button()->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
        click->setBlockClick(true);
        click->setValue(value);
        click->setText(ValueText(value));
        click->setBlockClick(false);
        connect(click, &QorClick::Change, this, [this, click, rowNumber] { editorChanged(click, rowNumber); });
        connect(click, &QorClick::ButtonClick, this, [this, rowNumber] {
            // The row is made current before ButtonClick, so handlers reading Key or Value see the
            // row whose button was pressed.
            row_ = rowNumber;
            emit ButtonClick();
        });
        editor = click;
    } else {
        auto* line = new QLineEdit;
        // number1 is cut to int; 0 or below leaves the QLineEdit default length.
        if (row.number1 > 0) line->setMaxLength(int(row.number1));
        line->setText(ValueText(value));
        // A plain line edit is no QorControl, so editorChanged marks the grid changed on each text
        // change.
        connect(line, &QLineEdit::textChanged, this, [this, line, rowNumber] { editorChanged(line, rowNumber); });
        editor = line;
    }
    // Setting the starting value may have marked the editor changed; clearing the flag lets
    // editorChanged judge later edits only.
    if (auto* q = qobject_cast<QorControl*>(editor)) q->setDataChanged(false);
    editor->installEventFilter(this);
    // The filter goes on the editor and each of its children, so focus entering any inner widget
    // makes the row current.
    for (QWidget* w : editor->findChildren<QWidget*>()) w->installEventFilter(this);
    row.widget = editor;
    if (failure) std::rethrow_exception(failure);
    return editor;
}

void QorParam::AddParam(const QString& caption, const QString& key, const QString& editor, const QVariant& value,
                        const QString& dataType, int flag, const QString& group, const QString& source,
                        const QString& emptyText, double number1, double number2) {
    ParamRow row;
    row.caption = caption;
    row.key = key;
    row.editor = editor.trimmed().toUpper();
    row.dataType = dataType;
    row.flag = flag;
    row.group = group;
    row.source = source;
    row.emptyText = emptyText;
    row.number1 = number1;
    row.number2 = number2;
    // Numbering starts at 1 because row 0 is the header.
    const int rowNumber = int(rows_.size()) + 1;
    std::exception_ptr failure;
    try {
        makeEditor(row, value, rowNumber);
    } catch (...) {
        failure = std::current_exception();
    }
    rows_.append(row);
    const int r = table_->rowCount();
    table_->insertRow(r);
    auto* item = new QTableWidgetItem(caption);
    // The caption item is selectable but not editable.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table_->setItem(r, 0, item);
    table_->setCellWidget(r, 1, row.widget);
    // Recalculated after each row so the caption column fits the new name.
    nazwyCale();
    if (failure) std::rethrow_exception(failure);
}

void QorParam::Clear() {
    rows_.clear();
    table_->setRowCount(0);
    row_ = 0;
}

void QorParam::setRow(int row) {
    // Row 0 (none) is allowed, and negative numbers or numbers past the last row are ignored; the
    // table's current cell is not moved.
    if (row < 0 || row > rows_.size()) return;
    row_ = row;
}

const QorParam::ParamRow* QorParam::current() const {
    // e.g. row_ 1 gives rows_[0]; row_ 0 gives nullptr, so the accessors return Null or empty.
    return row_ >= 1 && row_ <= rows_.size() ? &rows_[row_ - 1] : nullptr;
}

QWidget* QorParam::editorAt(int row) const {
    return row >= 1 && row <= rows_.size() ? rows_[row - 1].widget : nullptr;
}

QVariant QorParam::Value() const {
    const ParamRow* r = current();
    if (!r) return QVariant();
    // The first cast that matches picks the editor type, and each type returns its own kind of
    // value.
    if (auto* c = qobject_cast<QorCombo*>(r->widget)) return c->Value();
    if (auto* d = qobject_cast<QorDate*>(r->widget)) return d->VariantValue();
    if (auto* n = qobject_cast<QorNumber*>(r->widget)) return n->VariantValue();
    if (auto* k = qobject_cast<QorClick*>(r->widget)) return k->Value();
    if (auto* l = qobject_cast<QLineEdit*>(r->widget)) return l->text();
    return QVariant();
}

QString QorParam::Text() const {
    const ParamRow* r = current();
    if (!r) return QString();
    if (auto* c = qobject_cast<QorCombo*>(r->widget)) return c->Text();
    if (auto* d = qobject_cast<QorDate*>(r->widget)) return d->Text();
    if (auto* n = qobject_cast<QorNumber*>(r->widget)) return n->Text();
    if (auto* k = qobject_cast<QorClick*>(r->widget)) return k->Text();
    if (auto* l = qobject_cast<QLineEdit*>(r->widget)) return l->text();
    return QString();
}

void QorParam::setValue(const QVariant& value) {
    const ParamRow* r = current();
    if (!r) return;
    if (auto* c = qobject_cast<QorCombo*>(r->widget)) c->setValue(value);
    else if (auto* d = qobject_cast<QorDate*>(r->widget)) d->setVariantValue(value);
    else if (auto* n = qobject_cast<QorNumber*>(r->widget)) n->setVariantValue(value);
    else if (auto* k = qobject_cast<QorClick*>(r->widget)) {
        k->setValue(value);
        // Called directly, so a CLICK row reports the change through editorChanged whatever
        // QorClick itself raises on setValue.
        editorChanged(k, row_);
    } else if (auto* l = qobject_cast<QLineEdit*>(r->widget)) l->setText(ValueText(value));
}

void QorParam::setText(const QString& text) {
    const ParamRow* r = current();
    if (!r) return;
    if (auto* c = qobject_cast<QorCombo*>(r->widget)) c->setText(text);
    else if (auto* d = qobject_cast<QorDate*>(r->widget)) d->setText(text);
    else if (auto* n = qobject_cast<QorNumber*>(r->widget)) n->setText(text);
    else if (auto* k = qobject_cast<QorClick*>(r->widget)) k->setText(text);
    else if (auto* l = qobject_cast<QLineEdit*>(r->widget)) l->setText(text);
}

QString QorParam::Caption() const { return current() ? current()->caption : QString(); }
QString QorParam::Key() const { return current() ? current()->key : QString(); }
QString QorParam::Group() const { return current() ? current()->group : QString(); }
QString QorParam::Editor() const { return current() ? current()->editor : QString(); }
QString QorParam::DataType() const { return current() ? current()->dataType : QString(); }

void QorParam::CmbRefresh() {
    for (const ParamRow& r : rows_) {
        auto* c = qobject_cast<QorCombo*>(r.widget);
        // Rows without a source and rows with a LIST source are skipped; the database is set again
        // so that one given by setDatabase after AddParam is used.
        if (!c || r.source.trimmed().isEmpty() || IsListSource(r.source)) continue;
        c->setDatabase(db_);
        c->Refresh();
    }
}

void QorParam::editorChanged(QWidget* editor, int rowNumber) {
    auto* q = qobject_cast<QorControl*>(editor);
    // A QorControl marks the grid changed only when it reports DataChanged, while a plain
    // QLineEdit always does; Change is raised either way unless events are blocked.
    if (!q || q->DataChanged()) markChanged();
    if (!eventsBlocked()) emit Change(rowNumber);
}

bool QorParam::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < rows_.size(); ++i) {
            QWidget* w = rows_[i].widget;
            // Focus entering an editor or any widget inside it makes that row current; the blocker
            // keeps setCurrentCell from firing currentCellChanged, since row_ is already set.
            if (w && (watched == w || w->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
                row_ = i + 1;
                const QSignalBlocker blocker(table_);
                table_->setCurrentCell(i, 1);
                break;
            }
        }
    } else if (watched == table_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Releases on the table's viewport are reported with their mouse button, and the event
        // still goes on to QorControl::eventFilter.
        emit MouseUp(static_cast<QMouseEvent*>(event)->button());
    }
    return QorControl::eventFilter(watched, event);
}

}  // namespace controls
