/*
 * Implements the shared test helpers: opening a database through a fresh workspace, reading query
 * results back as strings, comparing raw file bytes, turning a statement's DAO error into its
 * number, and reading or writing the registry value the update reports its status to. Rows is the
 * one reader of query results, and One keeps only its first row, so tests compare whole result
 * sets as plain string lists.
 */
#include "fundor/helpers.h"

#include "core/registry.h"
#include "fundor/fundor.h"

#include <QFile>

namespace fundortest {

// Each call creates a new workspace named "test"; FundorTest::TearDown closes every workspace at
// the end of a test.
std::shared_ptr<dao::Database> Open(const QString& path, const QString& password) {
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("test"));
    return ws->OpenDatabase(path, dao::OpenOptions{false, false, password});
}

QStringList Rows(dao::Database& db, const QString& sql, const dao::Params& params) {
    QStringList rows;
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const dao::Value v = rs->Get(i);
            // Null becomes "<null>" so it is told apart from an empty string: a row holding 2,
            // NULL and "" reads "2|<null>|".
            cells << (dao::IsNull(v) ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    rs->Close();
    return rows;
}

QString One(dao::Database& db, const QString& sql, const dao::Params& params) {
    const QStringList rows = Rows(db, sql, params);
    // An empty result gives an empty string, the same as a single row with one empty cell.
    return rows.isEmpty() ? QString() : rows.first();
}

QStringList ColumnNames(dao::Database& db, const QString& table) {
    QStringList names;
    auto rs = db.OpenRecordset(QStringLiteral("PRAGMA table_info(%1)").arg(dao::Identifier(table)),
                               dao::RecordsetType::ForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) names << rs->Get(QStringLiteral("name")).toString();
    rs->Close();
    return names;
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened, a missing one included, reads as empty bytes, so
    // before-and-after comparisons also work for absent files.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int ErrorOf(dao::Database& db, const QString& sql, const dao::Params& params) {
    try {
        db.Execute(sql, params);
    } catch (const dao::DaoError& e) {
        // Only dao::DaoError is turned into a number; any other exception propagates and fails the
        // test.
        return e.number;
    }
    return 0;
}

QString UpdateStatus() {
    return core::RegValueGet(fundor::UpdateStatusKey(), fundor::kUpdateStatusValue).toString();
}

void SetUpdateStatus(const QString& value) {
    core::RegStringSave(fundor::UpdateStatusKey(), fundor::kUpdateStatusValue, value);
}

}  // namespace fundortest
