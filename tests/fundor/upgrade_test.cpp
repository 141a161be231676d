// Bringing an older database up to the current structure: everything missing is added, no row is
// lost, and a failure leaves the file exactly as it was.
#include "fundor/fundor.h"
#include "fundor/helpers.h"

#include "core/registry.h"

#include <QFile>

using namespace fundortest;

namespace {

// Written before each update, so any Ok or Error read afterwards was written by that update.
const char* const kStatusUnknown = "?";

class UpgradeTest : public FundorTest {
protected:
    // Each test starts from a freshly created company database of the current structure, with the
    // status reset to "?".
    void SetUp() override {
        path_ = file(QStringLiteral("stara.db"));
        fundor::CreateCompanyDatabase(path_);
        SetUpdateStatus(QString::fromUtf8(kStatusUnknown));
    }

    // Runs statements on the database and closes it again, as the program does before it starts
    // the update.
    void run(const QStringList& statements, const QString& password = QString()) {
        auto db = Open(path_, password);
        for (const QString& sql : statements) db->Execute(sql);
        // Every workspace is closed, not only the one opened above, so no connection stays open on
        // the file while the update runs.
        dao::DBEngine::CloseAllWorkspaces();
    }

    // The structure the previous version had: users without their department, one list index
    // missing, version 2.3.
    void makeOld(const QString& password = QString()) {
        // A user JK is added first so that a row must survive; dboso is then copied into an
        // eight-column dboso_old, dropped, and renamed back, and the Indkom catalogue row is
        // deleted so the catalogue matches the table.
        run({QStringLiteral("INSERT INTO dboso (Indoso, Nazwisko, Imie, Admin, Aktywny, Indkom) "
                            "VALUES ('JK', 'Kowalski', 'Jan', 0, -1, 3)"),
             QStringLiteral("CREATE TABLE dboso_old (Indoso TEXT COLLATE PLCI NOT NULL, Nazwisko TEXT COLLATE PLCI, "
                            "Imie TEXT COLLATE PLCI, Telefon TEXT COLLATE PLCI, Email TEXT COLLATE PLCI, "
                            "Admin INTEGER NOT NULL DEFAULT 0, Aktywny INTEGER NOT NULL DEFAULT 0, "
                            "Haslo TEXT COLLATE PLCI, PRIMARY KEY (Indoso))"),
             QStringLiteral("INSERT INTO dboso_old SELECT Indoso, Nazwisko, Imie, Telefon, Email, Admin, Aktywny, Haslo "
                            "FROM dboso"),
             QStringLiteral("DROP TABLE dboso"),
             QStringLiteral("ALTER TABLE dboso_old RENAME TO dboso"),
             QStringLiteral("DELETE FROM sys_columns WHERE table_name = 'dboso' AND column_name = 'Indkom'"),
             QStringLiteral("DROP INDEX ix_swbio_NIP"),
             QStringLiteral("UPDATE dbprg SET VerMinor = 3")},
            password);
    }

    QString path_;
};

TEST_F(UpgradeTest, AddsWhatIsMissingKeepsTheRowsAndAnswersOk) {
    makeOld();
    // Confirms the downgrade: eight columns before the update.
    ASSERT_EQ(ColumnNames(*Open(path_), QStringLiteral("dboso")).size(), 8);
    dao::DBEngine::CloseAllWorkspaces();

    // An empty message means the update succeeded.
    EXPECT_EQ(fundor::UpgradeAndReport(path_), QString());
    EXPECT_EQ(UpdateStatus(), QStringLiteral("Ok"));

    auto db = Open(path_);
    EXPECT_EQ(One(*db, QStringLiteral("SELECT VerMajor, VerMinor FROM dbprg WHERE indprg = 'QV'")), QStringLiteral("2|4"));
    // The missing column is added at the end, as the ninth.
    EXPECT_EQ(ColumnNames(*db, QStringLiteral("dboso")).last(), QStringLiteral("Indkom"));
    EXPECT_EQ(ColumnNames(*db, QStringLiteral("dboso")).size(), 9);
    // Both users keep their values; Indkom is null for each, JK included, whose 3 was lost with
    // the dropped column before the update.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT Indoso, Nazwisko, Aktywny, Indkom FROM dboso ORDER BY Indoso")),
              (QStringList{QStringLiteral("AD|Programu|true|<null>"), QStringLiteral("JK|Kowalski|true|<null>")}));
    // The catalogue gets its row for the column back, at position 9 and of type Integer.
    EXPECT_EQ(One(*db, QStringLiteral("SELECT ordinal, jet_type FROM sys_columns "
                                      "WHERE table_name = 'dboso' AND column_name = 'Indkom'")),
              QStringLiteral("9|Integer"));
    EXPECT_EQ(One(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_swbio_NIP'")), QStringLiteral("1"));
    EXPECT_EQ(One(*db, QStringLiteral("SELECT COUNT(*) FROM dbpar")), QStringLiteral("29"));
    // The planner's statistics are made for the rebuilt tables.
    EXPECT_EQ(One(*db, QStringLiteral("SELECT COUNT(*) > 0 FROM sqlite_stat1 WHERE tbl = 'dboso'")), QStringLiteral("1"));

    // A second run finds nothing to do and changes nothing.
    dao::DBEngine::CloseAllWorkspaces();
    // The schema text of every object, ordered by name, is compared before and after a second run
    // to show that the run changed nothing.
    const QString before = Rows(*Open(path_), QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")).join("\n");
    dao::DBEngine::CloseAllWorkspaces();
    EXPECT_EQ(fundor::UpgradeAndReport(path_), QString());
    EXPECT_EQ(Rows(*Open(path_), QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")).join("\n"), before);
}

// The old swbio has seven columns, among them Pseudonim with default 'brak' and its own index, and
// its AUTOINCREMENT counter is already at 3 because the third row was deleted.
TEST_F(UpgradeTest, RebuildsATableToGiveItItsRelationsAndColumnOrder) {
    // Contractors without their relations, half their columns and one column of another program.
    run({QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('Zleceniobiorcy')"),
         QStringLiteral("DROP TABLE swbio"),
         QStringLiteral("CREATE TABLE swbio (Indbio INTEGER PRIMARY KEY AUTOINCREMENT, NIP TEXT COLLATE PLCI, "
                        "Indgzb INTEGER NOT NULL, Nazwisko TEXT COLLATE PLCI NOT NULL, Imie TEXT COLLATE PLCI, "
                        "Pseudonim TEXT DEFAULT 'brak', Aktywny INTEGER NOT NULL DEFAULT 0)"),
         QStringLiteral("CREATE INDEX stary_pseudonim ON swbio (Pseudonim)"),
         QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko, Imie, Pseudonim, Aktywny) VALUES (1, 'Nowak', 'Piotr', 'PN', -1)"),
         QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (1, 'Kowalska')"),
         QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (1, 'Usunięty')"),
         QStringLiteral("DELETE FROM swbio WHERE Nazwisko = 'Usunięty'")});

    EXPECT_EQ(fundor::UpgradeAndReport(path_), QString());
    EXPECT_EQ(UpdateStatus(), QStringLiteral("Ok"));

    auto db = Open(path_);
    QStringList columns = ColumnNames(*db, QStringLiteral("swbio"));
    // The known columns come first in their order, and Pseudonim, which is not one of them, is
    // kept last.
    EXPECT_EQ(columns.size(), 37);
    EXPECT_EQ(columns.mid(0, 5), (QStringList{"Indbio", "NIP", "Indgzb", "Nazwisko", "Imie"}));
    EXPECT_EQ(columns.last(), QStringLiteral("Pseudonim"));
    // Rows keep their numbers and values: Aktywny -1 reads true and 0 reads false, and Kowalska
    // keeps the old default 'brak'.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT Indbio, Nazwisko, Imie, Aktywny, Pseudonim FROM swbio ORDER BY Indbio")),
              (QStringList{QStringLiteral("1|Nowak|Piotr|true|PN"), QStringLiteral("2|Kowalska|<null>|false|brak")}));
    // Both the old table's own index and the index the update adds exist after the rebuild.
    EXPECT_EQ(One(*db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('stary_pseudonim', 'ix_swbio_NIP')")),
              QStringLiteral("2"));

    // The relation now holds, the contracts' relation to contractors still does, and the number of
    // the deleted contractor is not given out again.
    EXPECT_EQ(ErrorOf(*db, QStringLiteral("DELETE FROM swgzb")), dao::ErrRelatedRecordsExist);
    db->Execute(QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (1, 'Nowy')"));
    // 4 and not 3: the number of the deleted third row stays used after the rebuild.
    EXPECT_EQ(db->LastInsertId(), 4);
    db->Execute(QStringLiteral("INSERT INTO swrum (nazwa) VALUES ('R')"));
    db->Execute(QStringLiteral("INSERT INTO swumo (nazwa) VALUES ('U')"));
    const QString contract = QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok) "
                                            "VALUES (1, ?, '2024-01-02', 1, 10, ?, 1, 2024)");
    // Contractor 99 does not exist, so the contract is refused; contractor 1 is accepted and then
    // cannot be deleted while the contract refers to it.
    EXPECT_EQ(ErrorOf(*db, contract, {QStringLiteral("1"), 99}), dao::ErrRelatedRecordMissing);
    EXPECT_EQ(ErrorOf(*db, contract, {QStringLiteral("1"), 1}), 0);
    EXPECT_EQ(ErrorOf(*db, QStringLiteral("DELETE FROM swbio WHERE Indbio = 1")), dao::ErrRelatedRecordsExist);
}

TEST_F(UpgradeTest, CreatesMissingTablesWithTheirCatalogueRows) {
    // Both the tables and their sys_columns rows are removed, so the update must recreate both.
    run({QStringLiteral("DROP TABLE umrch"), QStringLiteral("DROP TABLE swkom"),
         QStringLiteral("DELETE FROM sys_columns WHERE table_name IN ('umrch', 'swkom')")});
    EXPECT_EQ(fundor::UpgradeAndReport(path_), QString());
    auto db = Open(path_);
    EXPECT_EQ(ColumnNames(*db, QStringLiteral("swkom")), (QStringList{"indkom", "nazwa"}));
    // The 59 catalogue rows of umrch are written back together with the table.
    EXPECT_EQ(One(*db, QStringLiteral("SELECT COUNT(*) FROM sys_columns WHERE table_name = 'umrch'")), QStringLiteral("59"));
    // The recreated table's SQL carries deferred constraints.
    EXPECT_TRUE(One(*db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'umrch'"))
                    .contains(QStringLiteral("DEFERRABLE INITIALLY DEFERRED")));
}

TEST_F(UpgradeTest, AnEncryptedDatabaseIsUpdatedWithItsPassword) {
    const QString password = QStringLiteral("hasło 2024");
    // The unencrypted database made in SetUp is removed so that an encrypted one can take its
    // path.
    QFile::remove(path_);
    fundor::CreateCompanyDatabase(path_, password);
    makeOld(password);
    EXPECT_EQ(fundor::UpgradeAndReport(path_, password), QString());
    EXPECT_EQ(UpdateStatus(), QStringLiteral("Ok"));
    EXPECT_EQ(ColumnNames(*Open(path_, password), QStringLiteral("dboso")).size(), 9);
}

TEST_F(UpgradeTest, AFailedUpdateLeavesTheFileAsItWasAndAnswersError) {
    const QString encrypted = file(QStringLiteral("tajna.db"));
    fundor::CreateCompanyDatabase(encrypted, QStringLiteral("sekret"));
    const QString text = file(QStringLiteral("notatki.db"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("To nie jest baza danych.\n").repeated(200));
    }
    const QString foreign = file(QStringLiteral("obca.db"));
    // A valid SQLite database holding none of the company tables.
    dao::DBEngine::CreateDatabase(foreign)->Execute(QStringLiteral("CREATE TABLE notatki (tekst TEXT)"));
    // Contractors whose group is gone, in a table that must be rebuilt to gain its relation.
    run({QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('G')"), QStringLiteral("DROP TABLE swbio"),
         QStringLiteral("CREATE TABLE swbio (Indbio INTEGER PRIMARY KEY AUTOINCREMENT, Indgzb INTEGER, Nazwisko TEXT)"),
         QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (7, 'Sierota')"),
         QStringLiteral("UPDATE dbprg SET VerMinor = 3")});
    // Closes everything so the byte snapshots below are taken of files that no connection holds.
    dao::DBEngine::CloseAllWorkspaces();

    // Five inputs the update must refuse: a text file, an encrypted file opened without its
    // password, a database of other tables, the company database whose only contractor points to
    // group 7, which does not exist, and a path with no file.
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"not a database", text},
        {"encrypted, no password", encrypted},
        {"no company tables", foreign},
        {"rows the new relation refuses", path_},
        {"missing file", file(QStringLiteral("brak.db"))},
    };
    for (const auto& c : cases) {
        SetUpdateStatus(QString::fromUtf8(kStatusUnknown));
        const QByteArray before = FileBytes(c.path);
        // Each case returns a message, answers Error and leaves the bytes as they were; for the
        // missing file both snapshots are empty.
        EXPECT_FALSE(fundor::UpgradeAndReport(c.path).isEmpty()) << c.what;
        EXPECT_EQ(UpdateStatus(), QStringLiteral("Error")) << c.what;
        EXPECT_EQ(FileBytes(c.path), before) << c.what;
    }
    // The attempt on the missing path did not create the file.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("brak.db"))));
    // The company database is still at version 3, so the failed rebuild left it as it was.
    EXPECT_EQ(One(*Open(path_), QStringLiteral("SELECT VerMinor FROM dbprg")), QStringLiteral("3"));
}

TEST_F(UpgradeTest, ADatabaseOfANewerStructureIsRefusedAndLeftByteForByte) {
    // What a newer program may have added: a column with NOT NULL and CHECK, a longer size.
    run({QStringLiteral("ALTER TABLE dboso ADD COLUMN Nowa INTEGER NOT NULL DEFAULT 1 CHECK (Nowa > 0)"),
         QStringLiteral("UPDATE sys_columns SET size = 200 WHERE table_name = 'dboso' AND column_name = 'Nazwisko'")});
    // Any version above 2.4 is refused, whether the major or the minor part is higher; 2.4 itself
    // is accepted even with the extra column and the longer size.
    const struct {
        int major, minor;
        bool refused;
    } cases[] = {{2, 5, true}, {3, 0, true}, {3, 4, true}, {2, 4, false}};
    for (const auto& c : cases) {
        const QString version = QStringLiteral("%1.%2").arg(c.major).arg(c.minor);
        // Only the version changes from case to case; the column and size set above stay in place.
        run({QStringLiteral("UPDATE dbprg SET VerMajor = %1, VerMinor = %2").arg(c.major).arg(c.minor)});
        SetUpdateStatus(QString::fromUtf8(kStatusUnknown));
        const QByteArray before = FileBytes(path_);

        const QString error = fundor::UpgradeAndReport(path_);

        EXPECT_EQ(error.isEmpty(), !c.refused) << version.toStdString();
        EXPECT_EQ(UpdateStatus(), c.refused ? QStringLiteral("Error") : QStringLiteral("Ok")) << version.toStdString();
        // The refused version is stored as major.minor text, for example "3.4"; after the accepted
        // 2.4 run the value is empty.
        EXPECT_EQ(core::RegValueGet(fundor::UpdateStatusKey(), fundor::kUpdateNewerValue).toString(),
                  c.refused ? version : QString())
            << version.toStdString();
        if (c.refused) {
            // A refusal leaves the file byte for byte, so the longer size and the CHECK column are
            // still there.
            EXPECT_EQ(FileBytes(path_), before) << version.toStdString();
            auto db = Open(path_);
            EXPECT_EQ(One(*db, QStringLiteral("SELECT size FROM sys_columns WHERE table_name = 'dboso' "
                                              "AND column_name = 'Nazwisko'")),
                      QStringLiteral("200"));
            EXPECT_TRUE(One(*db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'dboso'"))
                            .contains(QStringLiteral("CHECK (Nowa > 0)")));
            dao::DBEngine::CloseAllWorkspaces();
        }
    }
}

}  // namespace
