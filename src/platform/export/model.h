// What an export writes, as the report runtime hands it over after laying the report out.
//
// The data formats (separated text, DIF, Excel, XML) write the records: the report's field objects
// of the detail section, in layout order, one column each. The page formats (MS-DOS and paginated
// text, HTML, RTF, Word) write the laid-out pages: the texts each page shows, where it shows them.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace exporter {

enum class ColumnKind { Text, Number, Date };

// One field object of the detail section.
struct Column {
    QString name;           // the object's name ("kolNazwisko"); XML names its fields by it
    QString heading;        // the column heading above it in the report
    ColumnKind kind = ColumnKind::Text;
    QString format;         // the report's display format: "#,##0.00", "0", "dd.mm.yyyy", ...
    int widthTwips = 0;     // its width in the layout; 0 when not known
};

// One value of a record: the field's value (Null, a number, a dao::Currency, a QDate or a text) and
// the text the report shows for it under the column's format.
struct Cell {
    QVariant value;
    QString text;
};

struct DataView {
    QList<Column> columns;
    QList<QList<Cell>> records;  // one list of cells per record, in column order
};

// A text of a laid-out page: its top-left corner in twips from the paper's top-left corner.
struct PositionedText {
    int x = 0;
    int y = 0;
    QString text;
    bool bold = false;
};

struct PageView {
    QList<PositionedText> texts;  // in any order
};

struct ExportSource {
    QString title;        // the report's title (HTML title, XML root attribute)
    DataView data;
    QList<PageView> pages;
};

}  // namespace exporter
