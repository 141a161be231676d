// Another connection to a file the program has open, for a thread that only reads.
#include "dao_fixture.h"

#include "platform/dao/reader.h"
#include "support/dlugaoperacja.h"

#include <sqlite3.h>

#include <atomic>
#include <latch>
#include <thread>

namespace {

using daotest::DaoTest;

// A company file open in the program, plain or encrypted: a thread of its own reads it through a
// connection under the same key and sees what was committed.
TEST_F(DaoTest, AReaderReadsTheFileUnderItsKeyOnAThreadOfItsOwn) {
    for (const QString& password : {QString(), QStringLiteral("tajne hasło")}) {
        SCOPED_TRACE(password.isEmpty() ? "plain" : "encrypted");
        const QString path = makeCompany(password.isEmpty() ? QStringLiteral("jawna.db") : QStringLiteral("tajna.db"), password);
        auto db = open(path, {false, false, password});
        db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('A')"));
        const int committed = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), dao::RecordsetType::ForwardOnly)->Get(0).toInt();
        int rows = -1, readError = 0;
        std::thread([&] {
            try {
                auto reader = dao::OpenReader(path);
                auto rs = reader->OpenRecordset(QStringLiteral("SELECT count(*) FROM swgzb"), dao::RecordsetType::ForwardOnly);
                rows = rs->Get(0).toInt();
                rs->Close();
                reader->Close();
            } catch (const dao::DaoError& e) {
                readError = e.number;
            }
        }).join();
        EXPECT_EQ(readError, 0);
        EXPECT_EQ(rows, committed);
    }
}

// Readers are kept for the next while the file is open: each is handed out with its page cache
// bounded as asked, a kept one whose cache was bounded lower growing back to the usual bound.
TEST_F(DaoTest, AReaderHandedOutAgainHasItsPageCacheBoundedAsAsked) {
    const QString path = makeCompany(QStringLiteral("pamiec.db"), QString());
    auto db = open(path, {false, false, QString()});
    std::vector<int> bounds;
    std::thread([&] {
        for (const int asked : {8192, 0, 4096, 8192, 0}) {
            auto reader = dao::OpenReader(path, std::make_shared<dao::ReaderStop>(), asked);
            auto rs = reader->OpenRecordset(QStringLiteral("PRAGMA cache_size"), dao::RecordsetType::ForwardOnly);
            bounds.push_back(rs->Get(0).toInt());
            rs->Close();
            reader->Close();
        }
    }).join();
    EXPECT_EQ(bounds, (std::vector<int>{-8192, -32768, -4096, -8192, -32768}));
}

// The engine keeps no count of its memory, which it would keep under one lock of the whole
// process at every allocation: a reader sorting a long list and the walk beside it on another
// thread would take that lock by turns. Files opened and a sort read, the count is still nothing.
TEST_F(DaoTest, TheEngineKeepsNoCountOfItsMemoryForReadersToWaitOn) {
    const QString path = makeCompany(QStringLiteral("licznik.db"), QString());
    auto db = open(path, {false, false, QString()});
    std::thread([&] {
        auto reader = dao::OpenReader(path, std::make_shared<dao::ReaderStop>());
        auto rs = reader->OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master ORDER BY sql DESC"),
                                        dao::RecordsetType::ForwardOnly);
        rs->Close();
        reader->Close();
    }).join();
    EXPECT_EQ(sqlite3_memory_used(), 0);
    EXPECT_EQ(sqlite3_memory_highwater(0), 0);
}

// A reader in the middle of a read that would take hours, holding the file: stopped by
// its owner, or by the close of the program's last connection to the file, its read fails at once;
// that close returns with the file free (another connection takes it whole at once), and a reader
// asked for after it is refused.
TEST_F(DaoTest, AReaderStopsAtItsOwnersWordAndWhenTheProgramClosesTheFile) {
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "the file closed" : "stopped by its owner");
        const QString path = makeCompany(byClose ? QStringLiteral("zamknieta.db") : QStringLiteral("zatrzymana.db"));
        auto db = open(path);
        db->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                   "INSERT INTO swgzb (Nazwa) SELECT 'G' || i FROM n"));
        auto stop = std::make_shared<dao::ReaderStop>();
        std::latch reading(1);
        std::atomic<int> readError = 0;
        std::thread reader([&] {
            bool counted = false;
            try {
                auto r = dao::OpenReader(path, stop);
                auto rs = r->OpenRecordset(
                    QStringLiteral("SELECT a.Nazwa FROM swgzb a, swgzb b, swgzb c, swgzb d"),
                    dao::RecordsetType::ForwardOnly);
                reading.count_down();
                counted = true;
                for (;;) rs->MoveNext();
            } catch (const dao::DaoError& e) {
                readError = e.number;
            }
            if (!counted) reading.count_down();
        });
        reading.wait();
        if (byClose)
            db->Close();
        else
            stop->stopped = true;
        if (byClose) {
            testsupport::DlugaOperacja whole(path);
            EXPECT_TRUE(whole.trzyma());
        }
        stop->stopped = true;  // with the close's stop undone, the thread still ends
        reader.join();
        EXPECT_EQ(readError, dao::ErrInterrupted);
        if (byClose) {
            EXPECT_EQ(daotest::errorOf([&] { dao::OpenReader(path); }), dao::ErrObjectClosed);
        }
    }
}

}  // namespace
