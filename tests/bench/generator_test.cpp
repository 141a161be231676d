// The large-database generator, run small: the rows it promises are there and hang together as
// the program expects of a real company database.
#include "bench/generator.h"

#include "platform/dao/dao.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace {

qint64 scalar(dao::Database& db, const QString& sql) {
    auto rs = db.OpenRecordset(sql, dao::RecordsetType::ForwardOnly);
    const qint64 v = rs->Get(0).toLongLong();
    rs->Close();
    return v;
}

TEST(Generator, SmallCompanyHoldsTogether) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("firma.db"));
    bench::GenerateCompany(path, 50, 100, 200);

    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("check"));
    auto db = ws->OpenDatabase(path, dao::OpenOptions{});

    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM swbio")), 50);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM umumo")), 100);
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM umrch")), 200);

    // Every enforced relation holds, the deferred bill-to-contract one included.
    auto fk = db->OpenRecordset(QStringLiteral("PRAGMA foreign_key_check"), dao::RecordsetType::ForwardOnly);
    EXPECT_TRUE(fk->IsEOF()) << "orphan row in " << fk->Get(0).toString().toStdString();
    fk->Close();

    // Each check counts the rows that break a rule the program relies on.
    const char* const rules[] = {
        // a bill belongs to a contract of its own register, dated no later than the bill
        "SELECT COUNT(*) FROM umrch b LEFT JOIN umumo c ON c.Indrum = b.Indrum AND c.Numer = b.numumo "
        "WHERE c.Numer IS NULL OR c.Data > b.Data",
        // the bill list joins contract, contractor and payment form with inner joins
        "SELECT (SELECT COUNT(*) FROM umrch) - COUNT(*) FROM umrch b "
        "JOIN umumo c ON c.Indrum = b.Indrum AND c.Numer = b.numumo JOIN swbio p ON p.Indbio = c.Indbio "
        "JOIN swfpl f ON f.Indfpl = b.Indfpl",
        // contracts are listed through their definition, contractor and payment form
        "SELECT (SELECT COUNT(*) FROM umumo) - COUNT(*) FROM umumo c JOIN swumo d ON d.Indumo = c.Indumo "
        "JOIN swbio p ON p.Indbio = c.Indbio JOIN swfpl f ON f.Indfpl = c.Indfpl",
        // a document's period is that of its date and exists
        "SELECT COUNT(*) FROM umumo c LEFT JOIN dboko o ON o.rok = c.rok AND o.miesiac = c.miesiac "
        "WHERE o.rok IS NULL OR c.rok <> CAST(substr(c.Data, 1, 4) AS INTEGER) "
        "OR c.miesiac <> CAST(substr(c.Data, 6, 2) AS INTEGER)",
        "SELECT COUNT(*) FROM umrch b LEFT JOIN dboko o ON o.rok = b.Rok AND o.miesiac = b.miesiac "
        "WHERE o.rok IS NULL OR b.Rok <> CAST(substr(b.Data, 1, 4) AS INTEGER) "
        "OR b.miesiac <> CAST(substr(b.Data, 6, 2) AS INTEGER)",
        // a contract's definition is one its register allows
        "SELECT COUNT(*) FROM umumo c JOIN swrum r ON r.Indrum = c.Indrum "
        "WHERE instr(';' || r.Dokumenty || ';', ';' || c.Indumo || ';') = 0",
        // a contract's bills add up to no more than its amount; the bill's own sums add up
        "SELECT COUNT(*) FROM umumo c JOIN (SELECT Indrum, numumo, SUM(WartBrutto) AS s FROM umrch "
        "GROUP BY Indrum, numumo) b ON b.Indrum = c.Indrum AND b.numumo = c.Numer WHERE b.s > c.WartBrutto + 0.005",
        "SELECT COUNT(*) FROM umrch WHERE abs(WartBrutto - ifnull(UbSpoPraWart, 0) - ifnull(UbZdPraWart, 0) "
        "- PodZaliczka - WartNetto) > 0.005",
    };
    for (const char* rule : rules) EXPECT_EQ(scalar(*db, QString::fromUtf8(rule)), 0) << rule;

    // Inserts bypass the record check, so the texts must fit their columns by themselves.
    auto columns = db->OpenRecordset(
        QStringLiteral("SELECT table_name, column_name, size, allow_zero_length FROM sys_columns "
                       "WHERE jet_type = 'Text' "
                       "AND table_name IN ('swbio', 'swusk', 'swumo', 'swrum', 'umumo', 'umrch', 'dbfir')"),
        dao::RecordsetType::Snapshot);
    int checked = 0;
    for (; !columns->IsEOF(); columns->MoveNext(), ++checked) {
        const QString table = dao::Identifier(columns->Get(0).toString());
        const QString column = dao::Identifier(columns->Get(1).toString());
        const qint64 size = columns->Get(2).toLongLong();
        const bool emptyAllowed = columns->Get(3).toLongLong() != 0;
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE length(%2) > %3 OR (%2 = '' AND %4)")
                                  .arg(table, column)
                                  .arg(size)
                                  .arg(emptyAllowed ? 0 : 1)),
                  0)
            << table.toStdString() << "." << column.toStdString();
    }
    columns->Close();
    EXPECT_GT(checked, 0);
    ws->Close();
}

}  // namespace
