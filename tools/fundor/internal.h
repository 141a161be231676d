// Pieces shared by the creator's commands; not part of its interface.
#pragma once

#include "platform/dao/dao.h"

#include <QList>
#include <QString>

namespace fundor::internal {

// A column as SQLite describes it (PRAGMA table_info).
struct ColumnInfo {
    QString name;
    QString declaredType;
    QString defaultSql;  // null when none
    int primaryKeyPosition = 0;  // 1-based position in the key, 0 when not part of it
};

QList<ColumnInfo> TableInfo(dao::Database& db, const QString& table);
bool TableExists(dao::Database& db, const QString& table);

// Writes (or rewrites) the catalogue row of every schema column, with the column's position in
// its table as the file has it.
void WriteCatalogue(dao::Database& db);

// Number parameters travel as 64-bit integers, as the layer reads them back.
inline dao::Value Int(qint64 v) { return dao::Value(v); }

// A name from the file itself, quoted for use in DDL.
QString Quoted(const QString& identifier);

// "error 3343: <description>" for the messages of the command line.
QString Describe(const dao::DaoError& e);

}  // namespace fundor::internal
