// Entries of the choice controls (combo, list, check list, parameter grid): a value and a shown
// text, read from a fixed "LIST value;text|value;text" source or from an SQL text run on a database.
#pragma once

#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

#include <memory>

namespace dao {
class Database;
}

namespace controls {

struct Entry {
    QVariant value;
    QString text;
};

// True when the source is a fixed list ("LIST " and the pairs).
bool IsListSource(const QString& source);

// "LIST a;A|b;B" -> (a, A), (b, B). An item without ";" is both value and text; empty items are
// skipped.
QList<Entry> ParseList(const QString& source);

// Reads the entries of a source: a fixed list, or an SQL text run as a read-only snapshot on `db`
// (first column the value, second the text; a single column is both). Throws dao::DaoError when
// the SQL fails or no database is set.
QList<Entry> LoadEntries(const QString& source, const std::shared_ptr<dao::Database>& db);

// Index of the first entry whose value matches (SameValue), or -1.
int FindValue(const QList<Entry>& entries, const QVariant& value);

// A value as shown text: dates as yyyy-MM-dd, everything else as its plain text.
QString ValueText(const QVariant& value);

// Draws entry texts "id<TAB>name" as aligned columns.
class TabColumnsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Measures the columns of `texts` with `metrics` so that every row lines up.
    void measure(const QStringList& texts, const QFontMetrics& metrics);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<int> widths_;
};

}  // namespace controls
