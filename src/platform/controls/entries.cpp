/*
 * Builds the entry lists of choice controls and draws their tab-separated columns. A source
 * starting with "LIST " is parsed in place, and any other source is run as a query on an open
 * database. FindValue finds entries by SameValue, and ValueText gives the shown text of stored
 * values. TabColumnsDelegate lines up its columns only after measure has been called with the
 * entry texts, since paint and sizeHint read the widths it keeps.
 */
#include "platform/controls/entries.h"

#include "platform/controls/controls.h"
#include "platform/dao/dao.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

namespace controls {

namespace {
const QString kListPrefix = QStringLiteral("LIST ");
constexpr int kColumnGap = 12;  // pixels between text columns
}  // namespace

bool IsListSource(const QString& source) { return source.startsWith(kListPrefix); }

QList<Entry> ParseList(const QString& source) {
    QList<Entry> entries;
    // The prefix is optional here, so a bare body also parses: "LIST 1;Jeden|2;Dwa|X" gives
    // (1,Jeden), (2,Dwa), (X,X), with the values kept as text.
    const QString body = IsListSource(source) ? source.mid(kListPrefix.size()) : source;
    for (const QString& item : body.split(QLatin1Char('|'))) {
        if (item.isEmpty()) continue;
        // Only the first ';' splits, so "3;a;b" gives value "3" and text "a;b".
        const qsizetype semi = item.indexOf(QLatin1Char(';'));
        if (semi < 0)
            entries.append({item, item});
        else
            entries.append({item.left(semi), item.mid(semi + 1)});
    }
    return entries;
}

QList<Entry> LoadEntries(const QString& source, const std::shared_ptr<dao::Database>& db) {
    if (IsListSource(source)) return ParseList(source);
    // This is checked only for query sources, so list sources load with no database.
    if (!db || !db->IsOpen())
        throw dao::DaoError(dao::ErrInvalidOperation,
                            QStringLiteral("Kontrolka nie jest powiązana z otwartą bazą danych."));
    QList<Entry> entries;
    auto rs = db->OpenRecordset(source, dao::RecordsetType::Snapshot);
    const int fields = rs->FieldCount();
    while (!rs->IsEOF()) {
        // A single field serves as both value and text; a recordset with no fields gives entries
        // with no value and empty text.
        const QVariant value = fields > 0 ? rs->Get(0) : QVariant();
        const QVariant text = fields > 1 ? rs->Get(1) : value;
        entries.append({value, ValueText(text)});
        rs->MoveNext();
    }
    rs->Close();
    return entries;
}

int FindValue(const QList<Entry>& entries, const QVariant& value) {
    // A Null value finds nothing, even an entry whose value is Null; otherwise the first entry
    // SameValue matches wins.
    if (!value.isValid()) return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (SameValue(entries[i].value, value)) return i;
    return -1;
}

QString ValueText(const QVariant& value) {
    if (!value.isValid()) return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight shows as a plain date, so it reads the same as a QDate.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
        // Fifteen significant digits keep binary noise out of sums of decimal fractions.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Each column but the last gets the widest of its parts plus the gap: "A\tBB" and "CCC\tD" give
// one width, that of "CCC" plus 12. Texts without a tab are skipped.
void TabColumnsDelegate::measure(const QStringList& texts, const QFontMetrics& metrics) {
    widths_.clear();
    for (const QString& text : texts) {
        const QStringList parts = text.split(QLatin1Char('\t'));
        if (parts.size() < 2) continue;
        for (int i = 0; i < parts.size() - 1; ++i) {
            const int w = metrics.horizontalAdvance(parts[i]) + kColumnGap;
            if (i >= widths_.size()) widths_.append(w);
            else widths_[i] = std::max(widths_[i], w);
        }
    }
}

void TabColumnsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.contains(QLatin1Char('\t'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style draws the background, selection and focus with no text, and the parts are drawn
    // over it.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                      selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    const QStringList parts = text.split(QLatin1Char('\t'));
    int x = area.left() + 2;
    for (int i = 0; i < parts.size(); ++i) {
        // The last part, and any part past the measured columns, takes the rest of the row; max(0,
        // ...) keeps a cell from going negative when earlier columns overflow.
        const int w = i < parts.size() - 1 && i < widths_.size() ? widths_[i] : area.right() - x;
        const QRect cell(x, area.top(), std::max(0, w), area.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                          opt.fontMetrics.elidedText(parts[i], Qt::ElideRight, cell.width()));
        x += w;
    }
    painter->restore();
}

QSize TabColumnsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.contains(QLatin1Char('\t'))) {
        const QStringList parts = text.split(QLatin1Char('\t'));
        // The last part gets 8 pixels over its text; a column measure never saw uses its own width
        // plus the gap; the default hint stays the floor.
        int w = option.fontMetrics.horizontalAdvance(parts.last()) + 8;
        for (int i = 0; i < parts.size() - 1; ++i)
            w += i < widths_.size() ? widths_[i] : option.fontMetrics.horizontalAdvance(parts[i]) + kColumnGap;
        size.setWidth(std::max(size.width(), w));
    }
    return size;
}

}  // namespace controls
