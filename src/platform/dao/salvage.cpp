// The repair's rebuild. The engine's own export copies a table's indexes page by page from the
// source, so one damaged index page stops it; here every table is read row by row from its own
// pages alone, written into the new file, and only then are its indexes built from those rows.
// Rows that cannot be read are left behind and the table is named in the findings.
#include "platform/dao/dao_internal.h"

#include <QRegularExpression>

#include <limits>
#include <optional>

namespace dao::detail {

namespace {

QString columnText(sqlite3_stmt* s, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
}

void run(Connection& c, const QString& sql) { c.exec(sql.toUtf8().constData()); }

// "CREATE TABLE x ..." or "CREATE [UNIQUE] INDEX x ...", as SQLite keeps them, made in the copy.
QString inCopy(const QString& sql) {
    static const QRegularExpression head(QStringLiteral("^(CREATE\\s+(?:UNIQUE\\s+)?(?:TABLE|INDEX)\\s+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch()) throw DaoError(ErrGeneric, QStringLiteral("Nieznana definicja w bazie danych: %1").arg(sql));
    return m.captured(1) + QStringLiteral("zelmor_copy.") + sql.mid(m.capturedLength(1));
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

// Copies the rows of `select` (the rowid first when `rowid`; `after`, when given, bound to its
// one parameter) into the copy's table; stops at the first row that cannot be read. Returns the
// rows copied; `*whole` false when reading stopped short.
int copyRows(Connection& c, const QString& select, const QString& table, bool rowid, std::optional<qint64> after,
             bool* whole) {
    Statement read;
    read.s = c.prepare(select);
    if (after) sqlite3_bind_int64(read.s, 1, *after);
    Statement write;
    int rows = 0;
    for (;;) {
        const int rc = sqlite3_step(read.s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            *whole = false;
            break;
        }
        const int n = sqlite3_column_count(read.s);
        if (!write.s) {
            QStringList columns, marks;
            for (int i = 0; i < n; ++i) {
                columns << (rowid && i == 0 ? QStringLiteral("_rowid_")
                                            : quoteIdentifier(QString::fromUtf8(sqlite3_column_name(read.s, i))));
                marks << QStringLiteral("?");
            }
            write.s = c.prepare(QStringLiteral("INSERT INTO zelmor_copy.%1 (%2) VALUES (%3)")
                                    .arg(quoteIdentifier(table), columns.join(u','), marks.join(u',')));
        }
        for (int i = 0; i < n; ++i) sqlite3_bind_value(write.s, i + 1, sqlite3_column_value(read.s, i));
        if (sqlite3_step(write.s) != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.db), QStringLiteral("INSERT"));
        sqlite3_reset(write.s);
        ++rows;
    }
    return rows;
}

// The rows of `table` that can be read, copied into the copy's table: `backward` false, in rowid
// order up to the first page that cannot be read; `backward` true (only after a forward pass
// stopped), from the last row back down to the damage met from the other side or to the rows
// already copied. Returns the rows copied; `*whole` false when a forward pass stopped.
int salvageTable(Connection& c, const QString& table, bool* whole, bool backward) {
    const QString q = quoteIdentifier(table);
    sqlite3_stmt* probe = nullptr;
    const QByteArray probeSql = QStringLiteral("SELECT _rowid_ FROM main.%1 LIMIT 0").arg(q).toUtf8();
    const bool rowid = sqlite3_prepare_v2(c.db, probeSql.constData(), -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    // NOT INDEXED: the table's own pages, never a covering index that may be the damaged part.
    if (!rowid) {
        if (backward) return 0;
        return copyRows(c, QStringLiteral("SELECT * FROM main.%1 NOT INDEXED").arg(q), table, false, {}, whole);
    }
    if (!backward)
        return copyRows(c, QStringLiteral("SELECT _rowid_, * FROM main.%1 NOT INDEXED ORDER BY _rowid_").arg(q), table,
                        true, {}, whole);
    // Down to the highest row the forward pass copied, read back from the copy.
    qint64 last = std::numeric_limits<qint64>::min();
    Statement top;
    top.s = c.prepare(QStringLiteral("SELECT max(_rowid_) FROM zelmor_copy.%1").arg(q));
    if (sqlite3_step(top.s) == SQLITE_ROW && sqlite3_column_type(top.s, 0) != SQLITE_NULL)
        last = sqlite3_column_int64(top.s, 0);
    bool ignored = true;
    return copyRows(c,
                    QStringLiteral("SELECT _rowid_, * FROM main.%1 NOT INDEXED WHERE _rowid_ > ? ORDER BY _rowid_ DESC").arg(q),
                    table, true, last, &ignored);
}

}  // namespace

void salvageInto(Connection& c, const QString& workCopy, const QString& key, QStringList* lost) {
    attachWorkCopy(c, workCopy, key);
    // One short transaction after another: once a page cannot be read, the source refuses every
    // further read until its read transaction ends, and the rows copied so far are kept.
    auto transaction = [&](auto&& work) {
        c.exec("BEGIN");
        work();
        if (sqlite3_get_autocommit(c.db))
            throw DaoError(ErrNotADatabase, QStringLiteral("Odczyt bazy danych został przerwany."));
        c.exec("COMMIT");
    };
    try {
        // Everything the copy needs of the source's schema, read first.
        struct Entry {
            QString type, name, table, sql;
        };
        QList<Entry> schema;
        {
            Statement s;
            s.s = c.prepare(QStringLiteral("SELECT type, name, tbl_name, sql FROM main.sqlite_master "
                                           "WHERE sql IS NOT NULL AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
            int step;
            while ((step = sqlite3_step(s.s)) == SQLITE_ROW)
                schema.append({columnText(s.s, 0), columnText(s.s, 1), columnText(s.s, 2), columnText(s.s, 3)});
            if (step != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.db), QStringLiteral("sqlite_master"));
        }
        int version = 0;
        {
            Statement v;
            v.s = c.prepare(QStringLiteral("PRAGMA main.user_version"));
            if (sqlite3_step(v.s) == SQLITE_ROW) version = sqlite3_column_int(v.s, 0);
        }
        // The counters of AutoNumber columns, where they can still be read; the rows copied set
        // them at least to the highest number kept.
        QList<QPair<QString, qint64>> counters;
        {
            Statement s;
            if (sqlite3_prepare_v2(c.db, "SELECT name, seq FROM main.sqlite_sequence", -1, &s.s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s.s) == SQLITE_ROW) counters.append({columnText(s.s, 0), sqlite3_column_int64(s.s, 1)});
        }

        // Rows come in table by table, children before their parents as often as not.
        c.exec("PRAGMA foreign_keys = OFF");
        transaction([&] {
            for (const Entry& e : std::as_const(schema))
                if (e.type == QLatin1String("table")) run(c, inCopy(e.sql));
        });
        for (const Entry& e : std::as_const(schema)) {
            if (e.type != QLatin1String("table")) continue;
            bool whole = true;
            int rows = 0;
            transaction([&] { rows = salvageTable(c, e.name, &whole, false); });
            if (!whole) {
                transaction([&] { rows += salvageTable(c, e.name, &whole, true); });
                *lost << QStringLiteral("Tabela %1: nie można odczytać części wierszy, odzyskano %2.").arg(e.name).arg(rows);
            }
        }
        transaction([&] {
            for (const auto& [name, seq] : std::as_const(counters)) {
                Statement up;
                up.s = c.prepare(QStringLiteral("UPDATE zelmor_copy.sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?"));
                sqlite3_bind_int64(up.s, 1, seq);
                bindValue(up.s, 2, name);
                sqlite3_bind_int64(up.s, 3, seq);
                if (sqlite3_step(up.s) != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.db), QStringLiteral("sqlite_sequence"));
            }
            for (const Entry& e : std::as_const(schema))
                if (e.type == QLatin1String("index")) run(c, inCopy(e.sql));
            // The rebuilt file gets the planner's statistics of what it now holds.
            run(c, QStringLiteral("ANALYZE zelmor_copy"));
            // Views and triggers hold no rows: their definitions go over as they are.
            c.exec("PRAGMA writable_schema = ON");
            for (const Entry& e : std::as_const(schema)) {
                if (e.type != QLatin1String("view") && e.type != QLatin1String("trigger")) continue;
                Statement in;
                in.s = c.prepare(QStringLiteral("INSERT INTO zelmor_copy.sqlite_master VALUES (?, ?, ?, 0, ?)"));
                bindValue(in.s, 1, e.type);
                bindValue(in.s, 2, e.name);
                bindValue(in.s, 3, e.table);
                bindValue(in.s, 4, e.sql);
                if (sqlite3_step(in.s) != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.db), QStringLiteral("sqlite_master"));
            }
            c.exec("PRAGMA writable_schema = OFF");
            run(c, QStringLiteral("PRAGMA zelmor_copy.user_version = %1").arg(version));
        });
        c.exec("PRAGMA foreign_keys = ON");
        c.exec("DETACH DATABASE zelmor_copy");
    } catch (...) {
        sqlite3_exec(c.db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(c.db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        sqlite3_exec(c.db, "DETACH DATABASE zelmor_copy", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace dao::detail
