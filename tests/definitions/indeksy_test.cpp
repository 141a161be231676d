// The indexes the next number and the closed-month test read through: made with a new database and
// added to an older one.
#include "fundor/fundor.h"
#include "platform/dao/dao.h"
#include "support/support.h"

#include <gtest/gtest.h>

namespace {

// Reads the index names SQLite keeps in sqlite_master for one table.
QStringList indeksy(dao::Database& db, const QString& tabela) {
    QStringList out;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"),
                               dao::RecordsetType::ForwardOnly, {tabela});
    for (; !rs->IsEOF(); rs->MoveNext()) out << rs->Get(0).toString();
    rs->Close();
    return out;
}

// Checks that a new database has the numbering indexes, drops them to make it like an older file,
// and then checks that UpgradeDatabase adds them back.
TEST(NumberIndexes, NewAndUpgradedDatabasesIndexNumbersByValue) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("firma.db"));
    fundor::CreateCompanyDatabase(path);
    const struct {
        const char* tabela;
        QStringList nazwy;
    } oczekiwane[] = {
        {"umumo", {QStringLiteral("ix_umumo_Indrum_rok_val_Numer"), QStringLiteral("ix_umumo_Indrum_rok_miesiac_val_Numer"),
                   QStringLiteral("ix_umumo_Indrum_rok_miesiac_wskzam")}},
        {"umrch", {QStringLiteral("ix_umrch_Indrum_Rok_val_numer"), QStringLiteral("ix_umrch_Indrum_Rok_miesiac_val_numer"),
                   QStringLiteral("ix_umrch_Indrum_Rok_miesiac_wskzam")}},
    };
    {
        // Opened in its own block and closed before UpgradeDatabase, so the upgrade meets a file
        // this test no longer holds open.
        auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("indeksy"));
        auto db = ws->OpenDatabase(path, dao::OpenOptions{});
        for (const auto& o : oczekiwane)
            for (const QString& n : o.nazwy) {
                EXPECT_TRUE(indeksy(*db, QString::fromLatin1(o.tabela)).contains(n)) << n.toStdString();
                // Dropping each index after its check lets the upgrade be seen recreating every
                // one of them.
                db->Execute(QStringLiteral("DROP INDEX %1").arg(n));  // as an older file has it
            }
        ws->Close();
    }
    // After this call each dropped index must exist again, opened through a fresh workspace.
    fundor::UpgradeDatabase(path);
    auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("indeksy"));
    auto db = ws->OpenDatabase(path, dao::OpenOptions{});
    for (const auto& o : oczekiwane)
        for (const QString& n : o.nazwy) EXPECT_TRUE(indeksy(*db, QString::fromLatin1(o.tabela)).contains(n)) << n.toStdString();
    ws->Close();
}

}  // namespace
