// Another connection to a file the program has open, for a thread that only reads.
#include "dao_fixture.h"

#include "platform/dao/reader.h"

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

}  // namespace
