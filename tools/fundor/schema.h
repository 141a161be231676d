// The company database's structure as data: every table with its columns, keys, relations and
// indexes. The DDL, the column catalogue and the structure update are all derived from this one
// description, so they cannot drift apart.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace fundor {

// The structure version this creator writes into the program's row of dbprg.
inline const QString kProgramCode = QStringLiteral("QV");
inline const QString kProgramName = QStringLiteral("Zelmor");
constexpr int kVerMajor = 2;
constexpr int kVerMinor = 4;

// The column catalogue the database layer reads (not part of the family's own tables).
inline const QString kCatalogueTable = QStringLiteral("sys_columns");

enum class JetType { Text, Memo, Byte, Integer, Long, AutoNumber, Currency, Double, DateTime, YesNo, OleObject };

struct Column {
    QString name;
    JetType type = JetType::Text;
    int size = 0;                 // characters, Text only
    bool required = false;
    bool allowZeroLength = false;
    QString defaultValue;         // SQL literal; null QString = no default
};

struct ForeignKey {
    QStringList columns;
    QString parent;
    QStringList parentColumns;
    bool deferred = false;        // checked at commit
};

struct Table {
    QString name;
    std::vector<Column> columns;  // in table order
    QStringList primaryKey;       // empty: no key
    std::vector<ForeignKey> foreignKeys;
    std::vector<QStringList> indexes;  // plain (non-unique) indexes besides the key; a part may be an expression

    const Column* column(const QString& name) const;  // without regard to case
};

// Every table of a company database, parents before the tables that refer to them.
const std::vector<Table>& Tables();
const Table* FindTable(const QString& name);  // without regard to case

// What a column reports through the layer and how SQLite is told about it.
QString JetTypeName(JetType t);  // "Text", "Date/Time", ...
int DaoType(JetType t);          // 1 Yes/No ... 12 Memo
QString ColumnDefinition(const Column& c);  // "nazwa TEXT COLLATE PLCI NOT NULL"

// DDL. `asName` creates the table under another name (used while rebuilding it); `extra` are
// column definitions kept from an existing table that the schema does not know.
QString CreateTableSql(const Table& t, const QString& asName = QString(), const QStringList& extra = {});
QString IndexName(const Table& t, const QStringList& columns);
QString CreateIndexSql(const Table& t, const QStringList& columns);  // IF NOT EXISTS
QString CreateCatalogueSql();                                        // IF NOT EXISTS

}  // namespace fundor
