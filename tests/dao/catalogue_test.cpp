// Table definitions come from the catalogue; tables without catalogue rows fall back to SQLite's
// declarations.
#include "dao_fixture.h"

namespace {

using namespace dao;
using daotest::DaoTest;

// TableDefs returns the four tables in alphabetical order, not in the order createCompany made
// them (swgzb, swbio, umumo, umrch).
TEST_F(DaoTest, TableDefsReadTheCatalogue) {
    auto db = open(makeCompany());
    QStringList names;
    for (const TableDef& t : db->TableDefs()) names << t.name;
    EXPECT_EQ(names, (QStringList{"swbio", "swgzb", "umrch", "umumo"}));  // no sys_columns, sqlite_sequence

    // The upper-case name still finds the table created as "swbio", so table lookup ignores case.
    const auto bio = db->GetTableDef(QStringLiteral("SWBIO"));
    ASSERT_TRUE(bio);
    // Twelve is the number of Column entries that createCompany gives swbio.
    ASSERT_EQ(bio->fields.size(), 12);
    EXPECT_EQ(bio->fields[0].name, QStringLiteral("Indbio"));
    EXPECT_TRUE(bio->fields[0].autoIncrement);
    EXPECT_EQ(bio->fields[0].type, DataType::Long);
    // The lower-case "nazwisko" finds the column declared as "Nazwisko". Its ordinal is 2 because
    // createTable numbers columns from 1 in the order they are listed.
    const FieldInfo* nazwisko = bio->field(QStringLiteral("nazwisko"));
    ASSERT_TRUE(nazwisko);
    EXPECT_EQ(nazwisko->type, DataType::Text);
    // Size 10, Required and no zero length come from the Nazwisko Column entry, not from its TEXT
    // declaration.
    EXPECT_EQ(nazwisko->size, 10);
    EXPECT_TRUE(nazwisko->required);
    EXPECT_FALSE(nazwisko->allowZeroLength);
    EXPECT_EQ(nazwisko->ordinal, 2);
    // Only Imie and Uwagi set allowZeroLength in the fixture.
    EXPECT_TRUE(bio->field(QStringLiteral("Imie"))->allowZeroLength);
    EXPECT_EQ(bio->field(QStringLiteral("Aktywny"))->type, DataType::Boolean);
    EXPECT_EQ(bio->field(QStringLiteral("Kwota"))->type, DataType::Currency);
    EXPECT_EQ(bio->field(QStringLiteral("Zdjecie"))->type, DataType::LongBinary);
    EXPECT_EQ(bio->field(QStringLiteral("Uwagi"))->type, DataType::Memo);
    // An unknown field yields nullptr, and an unknown table yields an empty result rather than
    // throwing.
    EXPECT_EQ(bio->field(QStringLiteral("nieznane")), nullptr);
    EXPECT_FALSE(db->GetTableDef(QStringLiteral("nieznana")));
}

TEST_F(DaoTest, CatalogueChangesAreSeenAtOnce) {
    auto db = open(makeCompany());
    // swfpl's catalogue rows are written after the database was opened. Its Nazwa allows 5
    // characters, so the 7-letter "przelew" must be refused by the Update below.
    daotest::createTable(*db, QStringLiteral("swfpl"),
                         {{"Indfpl", "INTEGER PRIMARY KEY AUTOINCREMENT", "AutoNumber", 4},
                          {"Nazwa", "TEXT COLLATE PLCI", "Text", 10, 5, true}});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swfpl"));
    rs->AddNew();
    rs->Set(QStringLiteral("Nazwa"), QStringLiteral("przelew"));
    EXPECT_EQ(daotest::errorOf([&] { rs->Update(); }), ErrTextTooLong);

    // A table the catalogue does not describe: types from the declarations, NOT NULL as Required.
    db->Execute(QStringLiteral("CREATE TABLE wolna (Id INTEGER PRIMARY KEY, Opis TEXT NOT NULL, Ile REAL, Dane BLOB)"));
    // wolna has no sys_columns rows, so its definition comes from SQLite's own column
    // declarations.
    const auto def = db->GetTableDef(QStringLiteral("wolna"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->field(QStringLiteral("Id"))->type, DataType::Long);
    // Plain TEXT without catalogue facts maps to Memo, not Text, because no size is known.
    EXPECT_EQ(def->field(QStringLiteral("Opis"))->type, DataType::Memo);
    EXPECT_TRUE(def->field(QStringLiteral("Opis"))->required);
    EXPECT_EQ(def->field(QStringLiteral("Ile"))->type, DataType::Double);
    auto free = db->OpenRecordset(QStringLiteral("SELECT * FROM wolna"));
    free->AddNew();
    free->Set(QStringLiteral("Ile"), 2.5);
    // Only Ile was set, so the NOT NULL column Opis is still Null and the Update fails.
    EXPECT_EQ(daotest::errorOf([&] { free->Update(); }), ErrRequiredNull);
    // An empty text counts as a value where no value at all did not.
    free->Set(QStringLiteral("Opis"), QString());
    free->Update();
    EXPECT_EQ(free->Get(QStringLiteral("Opis")).toString(), QString());
}

// Columns another program adds to a table are known to the copies that have the file open, and a
// new row may leave out the one whose table gives it a value.
TEST_F(DaoTest, ColumnsAnotherProgramAddsAreKnownToCopiesAlreadyOpen) {
    // Two handles on one file let one handle change the table while the other already has it open.
    const QString path = makeCompany();
    auto ja = open(path);
    auto inny = open(path);
    // Before each Update, every recordset field must already be known to ja's table definition,
    // including columns added since ja opened the file.
    const auto add = [&](const QString& name) {
        auto rs = ja->OpenRecordset(QStringLiteral("SELECT * FROM swgzb"));
        rs->AddNew();
        rs->Set(QStringLiteral("Nazwa"), name);
        for (int i = 0; i < rs->FieldCount(); ++i)
            EXPECT_TRUE(ja->GetTableDef(QStringLiteral("swgzb"))->field(rs->Field(i).name)) << rs->Field(i).name.toStdString();
        rs->Update();
    };
    add(QStringLiteral("Przed"));
    inny->Execute(QStringLiteral("ALTER TABLE swgzb ADD COLUMN zz_x TEXT"));
    // NOT NULL with DEFAULT makes zz_y both Required and hasDefault.
    inny->Execute(QStringLiteral("ALTER TABLE swgzb ADD COLUMN zz_y INTEGER NOT NULL DEFAULT 5"));

    const auto def = ja->GetTableDef(QStringLiteral("swgzb"));
    ASSERT_TRUE(def);
    ASSERT_TRUE(def->field(QStringLiteral("zz_x")));
    const FieldInfo* y = def->field(QStringLiteral("zz_y"));
    ASSERT_TRUE(y);
    EXPECT_TRUE(y->required);
    EXPECT_TRUE(y->hasDefault);
    // Nazwa is NOT NULL but has no DEFAULT, so hasDefault stays false.
    EXPECT_FALSE(def->field(QStringLiteral("Nazwa"))->hasDefault);
    // This row leaves zz_y unset. The Update succeeds only because the table supplies 5 for it.
    add(QStringLiteral("Po"));
    auto rs = ja->OpenRecordset(QStringLiteral("SELECT zz_y FROM swgzb WHERE Nazwa = 'Po'"), RecordsetType::Snapshot);
    EXPECT_EQ(rs->Get(0).toInt(), 5);
}

}  // namespace
