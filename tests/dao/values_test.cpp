// Values: types read by the catalogue, stored forms written, the checks made on Update and the
// engine's constraint failures, each with its Jet number and nothing written.
#include "dao_fixture.h"

#include <limits>

namespace {

using namespace dao;
using daotest::bytes;
using daotest::DaoTest;
using daotest::errorOf;

class ValuesTest : public DaoTest {
protected:
    void SetUp() override {
        path = makeCompany();
        db = open(path);
        db->Execute(QStringLiteral(
            "INSERT INTO swbio (Nazwisko, Imie, Aktywny, Kwota, Data, DataZap, Wiek, Stawka, Indgzb, Zdjecie, Uwagi) "
            "VALUES ('Nowak', 'Jan', -1, 1234.5, '2024-02-29', '2024-03-01 07:08:09', 41, 0.25, 1, x'00ff10', 'długi')"));
    }
    // The stored value and its SQLite type of one column of the first swbio row.
    QString stored(const QString& column) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM swbio WHERE Nazwisko = 'Nowak'")
                                        .arg(Identifier(column)),
                                    RecordsetType::Snapshot);
        return rs->Get(0).toString();
    }
    QString path;
    std::shared_ptr<Database> db;
};

// Each column of the fixture row must come back as the Value type its catalogue entry gives, not
// only with equal contents.
TEST_F(ValuesTest, ReadsByTheCataloguesType) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swbio"), RecordsetType::ForwardOnly);
    // The Kwota case shows the Currency scale: fromUnits(12345000) equals the stored 1234.5, so
    // one unit is a ten-thousandth of an amount. Aktywny was stored as -1 and reads as true; Wiek
    // reads as qint64 like the id.
    const struct { const char* field; Value expected; } cases[] = {
        {"Indbio", qint64(1)},
        {"Nazwisko", QStringLiteral("Nowak")},
        {"Aktywny", true},
        {"Kwota", QVariant::fromValue(Currency::fromUnits(12345000))},
        {"Data", QDate(2024, 2, 29)},
        {"DataZap", QDateTime(QDate(2024, 3, 1), QTime(7, 8, 9))},
        {"Wiek", qint64(41)},
        {"Stawka", 0.25},
        {"Zdjecie", QByteArray("\x00\xff\x10", 3)},
        {"Uwagi", QStringLiteral("długi")},
    };
    // The type id is compared apart from the value, so a column that reads back as another type
    // with equal contents still fails.
    for (const auto& c : cases) {
        const Value v = rs->Get(QString::fromLatin1(c.field));
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.field;
        EXPECT_EQ(v, c.expected) << c.field;
    }
    // A NULL amount must read as a null Value, not as zero, and a stored 0 in Aktywny as false;
    // Requery re-runs the forward-only query so the recordset sees the change.
    db->Execute(QStringLiteral("UPDATE swbio SET Kwota = NULL, Aktywny = 0"));
    rs->Requery();
    EXPECT_TRUE(IsNull(rs->Get(QStringLiteral("Kwota"))));
    EXPECT_EQ(rs->Get(QStringLiteral("Aktywny")), Value(false));
}

TEST_F(ValuesTest, WritesStoredForms) {
    // Each case writes one value through the recordset and names the storage class and value the
    // file must then hold. Yes/no columns store true and 1 as -1, and false and null as 0. Amounts
    // keep two places, halves going away from zero: 2.345 gives 2.35, and -0.125 and
    // fromUnits(-1250) both give -0.13. Amount text takes a comma as the decimal sign and spaces
    // between thousands, so "1 234,565" is 1234.565 and stores 1234.57. "05.11.2024" is read day
    // first.
    const struct { const char* field; Value written; const char* stored; } cases[] = {
        {"Aktywny", 1, "integer:-1"},
        {"Aktywny", true, "integer:-1"},
        {"Aktywny", 0, "integer:0"},
        {"Aktywny", Value(), "integer:0"},
        {"Kwota", 1.005, "real:1.01"},
        {"Kwota", 2.344, "real:2.34"},
        {"Kwota", 2.345, "real:2.35"},
        {"Kwota", -0.125, "real:-0.13"},
        {"Kwota", QStringLiteral("12,5"), "real:12.5"},
        {"Kwota", QStringLiteral("1 234,565"), "real:1234.57"},
        {"Kwota", QVariant::fromValue(Currency::fromUnits(-1250)), "real:-0.13"},
        {"Kwota", 0.1 + 0.2, "real:0.3"},
        {"Data", QDate(2025, 1, 31), "text:'2025-01-31'"},
        {"Data", QStringLiteral("05.11.2024"), "text:'2024-11-05'"},
        {"DataZap", QDateTime(QDate(2025, 1, 31), QTime(23, 59, 1)), "text:'2025-01-31 23:59:01'"},
        {"Wiek", QStringLiteral(" 42 "), "integer:42"},
        {"Wiek", 2.5, "integer:2"},
        {"Stawka", QStringLiteral("0.5"), "real:0.5"},
        {"Imie", QString(), "text:''"},
        {"Imie", 7, "text:'7'"},
        // A NUL is dropped as the text boxes drop it; an unpaired surrogate is marked, not a '?'.
        {"Imie", QString::fromUtf16(u"E\0wa\0", 5), "text:'Ewa'"},
        {"Uwagi", QString::fromUtf16(u"a\xD800" u"b\xDC00"), "text:'a\uFFFDb\uFFFD'"},
        {"Uwagi", QString::fromUtf16(u"\xD83D\xDE00?"), "text:'\U0001F600?'"},
        {"Uwagi", QByteArray("x\0y", 3), "text:'xy'"},
        {"Zdjecie", QByteArray("ab"), "blob:X'6162'"},
    };
    // One recordset over the single fixture row serves every case in turn; stored then reads the
    // column back through a separate Snapshot query.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swbio"));
    for (const auto& c : cases) {
        rs->Edit();
        rs->Set(QString::fromLatin1(c.field), c.written);
        rs->Update();
        // Comparing with the quote() form means the rounded amount must be the stored REAL itself,
        // not a value formatted when read.
        EXPECT_EQ(stored(QString::fromLatin1(c.field)), QString::fromUtf8(c.stored)) << c.field;
    }
}

// One refused write: the columns to set, whether on a new row (AddNew) or on the fixture row
// (Edit), and the Jet number Update must fail with.
struct BadWrite {
    const char* name;
    bool adding;
    QList<std::pair<const char*, Value>> values;
    int expected;
};
// gtest calls PrintTo to show a parameter, so a failure names its case instead of dumping the
// struct.
void PrintTo(const BadWrite& b, std::ostream* os) { *os << b.name; }

// Derives from ValuesTest, so each case starts from the same one-row file.
class BadWriteTest : public ValuesTest, public ::testing::WithParamInterface<BadWrite> {};

TEST_P(BadWriteTest, IsRefusedBeforeAnythingIsWritten) {
    const BadWrite& c = GetParam();
    // A copy of the whole file taken before the edit; comparing it at the end proves the refused
    // Update wrote nothing.
    const QByteArray before = bytes(path);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swbio"));
    if (c.adding) {
        rs->AddNew();
    } else {
        rs->Edit();
    }
    // Set raises nothing for these values; the refusal comes only from Update.
    for (const auto& [field, value] : c.values) rs->Set(QString::fromLatin1(field), value);
    // errorOf runs the call and yields the Jet number of the DaoError it raises, or 0 when none is
    // raised.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), c.expected);
    // The edit stays pending (it can be corrected or cancelled); nothing reached the file.
    EXPECT_NE(rs->GetEditMode(), Recordset::EditMode::None);
    // CancelUpdate drops the pending values; afterwards the table still holds just the one Nowak
    // row, even in the AddNew cases.
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak"));
    EXPECT_EQ(bytes(path), before);
}

// Each case name becomes the test's suffix through the last lambda. Amounts beyond Currency's
// range, infinite or NaN are conversion errors, not clamped. An empty string is no number for
// Stawka. In ColumnOrderSize the too-long Imie wins over the bad Wiek, and in ColumnOrderRequired
// the missing Nazwisko wins over it, so both columns come before Wiek in table order.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BadWriteTest,
    ::testing::Values(
        BadWrite{"TextInLong", false, {{"Wiek", QStringLiteral("abc")}}, ErrTypeConversion},
        BadWrite{"TextInCurrency", false, {{"Kwota", QStringLiteral("12 zł")}}, ErrTypeConversion},
        BadWrite{"CurrencyBeyondItsRange", false, {{"Kwota", 1e300}}, ErrTypeConversion},
        BadWrite{"CurrencyTextBeyondItsRange", false, {{"Kwota", QStringLiteral("99999999999999999999")}}, ErrTypeConversion},
        BadWrite{"InfiniteCurrency", false, {{"Kwota", std::numeric_limits<double>::infinity()}}, ErrTypeConversion},
        BadWrite{"NaNCurrency", false, {{"Kwota", std::numeric_limits<double>::quiet_NaN()}}, ErrTypeConversion},
        BadWrite{"EmptyTextInDouble", false, {{"Stawka", QStringLiteral("")}}, ErrTypeConversion},
        BadWrite{"TextInDate", false, {{"Data", QStringLiteral("jutro")}}, ErrTypeConversion},
        BadWrite{"TextInYesNo", false, {{"Aktywny", QStringLiteral("może")}}, ErrTypeConversion},
        BadWrite{"DateInOle", false, {{"Zdjecie", QDate(2024, 1, 1)}}, ErrTypeConversion},
        BadWrite{"TooLong", false, {{"Nazwisko", QStringLiteral("Abcdefghijk")}}, ErrTextTooLong},
        BadWrite{"NullInRequired", false, {{"Nazwisko", Value()}}, ErrRequiredNull},
        BadWrite{"RequiredMissingOnAdd", true, {{"Imie", QStringLiteral("Ewa")}}, ErrRequiredNull},
        BadWrite{"EmptyWithoutZeroLength", false, {{"Nazwisko", QStringLiteral("")}}, ErrZeroLength},
        // The first failing column in table order decides.
        BadWrite{"ColumnOrderSize", true, {{"Wiek", QStringLiteral("x")}, {"Imie", QStringLiteral("Bardzo długie imię")}, {"Nazwisko", QStringLiteral("Lis")}}, ErrTextTooLong},
        BadWrite{"ColumnOrderRequired", true, {{"Wiek", QStringLiteral("x")}}, ErrRequiredNull},
        BadWrite{"ColumnOrderConversion", true, {{"Nazwisko", QStringLiteral("Lis")}, {"Stawka", QStringLiteral("x")}, {"Wiek", QStringLiteral("y")}}, ErrTypeConversion},
        BadWrite{"ForeignKeyOnAdd", true, {{"Nazwisko", QStringLiteral("Lis")}, {"Indgzb", 99}}, ErrRelatedRecordMissing},
        BadWrite{"ForeignKeyOnEdit", false, {{"Indgzb", 99}}, ErrRelatedRecordMissing}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored REAL that is no amount (infinite, or beyond the range) is an error when read, never
// a wrong amount; the rest of the row still reads.
TEST_F(ValuesTest, StoredRealsThatAreNoAmountAreErrors) {
    // The two 9e999 literals overflow to plus and minus infinity, 1e300 is far beyond Currency,
    // and 922337203685478 is just past the largest amount, 922337203685477.5807, which is the
    // qint64 maximum over 10000 units.
    for (const char* stored : {"9e999", "-9e999", "1e300", "922337203685478"}) {
        // The value goes into the SQL text unquoted, so SQLite takes it as a number, not as text.
        db->Execute(QStringLiteral("UPDATE swbio SET Kwota = %1").arg(QLatin1String(stored)));
        // A fresh Snapshot reads each new value; Get(0) raises while Get(1) on the same row still
        // works, so the error belongs to the value, not to the row.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Kwota, Nazwisko FROM swbio"), RecordsetType::Snapshot);
        EXPECT_EQ(errorOf([&] { rs->Get(0); }), ErrTypeConversion) << stored;
        EXPECT_EQ(rs->Get(1).toString(), QStringLiteral("Nowak"));
    }
    // the largest amount the type holds, as the file can hold it, reads back
    db->Execute(QStringLiteral("UPDATE swbio SET Kwota = 922337203685477"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Kwota FROM swbio"), RecordsetType::Snapshot);
    // 922337203685477 is the largest whole amount under that limit, and ToCurrency gives it back
    // exactly.
    EXPECT_EQ(ToCurrency(rs->Get(0)), Currency::fromInteger(922337203685477));
}

// Constraint failures of statements, with the numbers the program's messages are keyed by.
TEST_F(ValuesTest, EngineConstraintsMapToJetNumbers) {
    // A parent in umumo and a child in umrch referring to it give the deferred cases a key to
    // break.
    db->Execute(QStringLiteral("INSERT INTO umumo VALUES (1, 'U/1')"));
    db->Execute(QStringLiteral("INSERT INTO umrch (Indrum, numumo) VALUES (1, 'u/1')"));  // PLCI: same number
    // Each statement with the Jet number it must give, 0 for success; deferred marks the keys the
    // engine checks only at commit. 'STALI' clashes with the existing group 'Stali'. Three values
    // for two columns give ErrGeneric. Two statements in one call give ErrSyntax, while one
    // statement with a trailing comment runs.
    const struct { const char* sql; int expected; bool deferred = false; } cases[] = {
        {"INSERT INTO swgzb (Nazwa) VALUES ('STALI')", ErrDuplicateKey},
        {"INSERT INTO swgzb (Indgzb, Nazwa) VALUES (1, 'Inni')", ErrDuplicateKey},
        {"INSERT INTO swgzb (Nazwa) VALUES (NULL)", ErrRequiredNull},
        {"DELETE FROM swgzb WHERE Indgzb = 1", ErrRelatedRecordsExist},
        {"UPDATE swgzb SET Indgzb = 50 WHERE Indgzb = 1", ErrRelatedRecordsExist},
        {"INSERT INTO swbio (Nazwisko, Indgzb) VALUES ('Lis', 99)", ErrRelatedRecordMissing},
        {"UPDATE swbio SET Indgzb = 99", ErrRelatedRecordMissing},
        {"INSERT INTO umrch (Indrum, numumo) VALUES (1, 'U/2')", ErrRelatedRecordMissing, true},
        {"DELETE FROM umumo", ErrRelatedRecordsExist, true},
        {"UPDATE umumo SET Numer = 'U/3'", ErrRelatedRecordsExist, true},
        {"INSERT INTO swbio (Nazwisko, Wiek) VALUES ('Lis', 1, 2)", ErrGeneric},
        {"INSERT INTO nieznana VALUES (1)", ErrItemNotFound},
        {"SELEKT * FROM swbio", ErrSyntax},
        {"DELETE FROM swbio; DELETE FROM swgzb", ErrSyntax},
        {"DELETE FROM swbio WHERE Wiek = 1; -- tylko jedna", 0},
    };
    // The last statement deletes nothing, since the only swbio row has Wiek 41, so after every
    // case the file must still equal these bytes.
    const QByteArray before = bytes(path);
    for (const auto& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        // Outside a transaction each statement fails at once, deferred keys included.
        EXPECT_EQ(errorOf([&] { db->Execute(sql); }), c.expected) << c.sql;
        // In a transaction a deferred key is checked at commit, which undoes everything.
        db->BeginTrans();
        // This insert gives the transaction a change of its own, so the final byte comparison also
        // proves that the failed commit or the rollback undid it.
        db->Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('W transakcji')"));
        EXPECT_EQ(errorOf([&] { db->Execute(sql); }), c.deferred ? 0 : c.expected) << c.sql;
        // A deferred case passes Execute and fails at CommitTrans; the others have already failed
        // and are rolled back. Either way the level must end at 0.
        if (c.deferred) EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), c.expected) << c.sql;
        else db->Rollback();
        EXPECT_EQ(db->TransactionLevel(), 0);
    }
    EXPECT_EQ(bytes(path), before);
}

TEST_F(ValuesTest, DeferredKeysFailAtCommitAndUndoTheTransaction) {
    // The same parent and child, here with exactly the same number, U/1.
    db->Execute(QStringLiteral("INSERT INTO umumo VALUES (1, 'U/1')"));
    db->Execute(QStringLiteral("INSERT INTO umrch (Indrum, numumo) VALUES (1, 'U/1')"));
    const QByteArray before = bytes(path);
    // Each case runs its statements in one transaction. In the last case the parent is deleted and
    // inserted again under the same number, so at commit the child's key holds and the commit
    // succeeds.
    const struct { const char* name; QStringList statements; int expected; } cases[] = {
        {"child without parent", {"INSERT INTO umrch (Indrum, numumo) VALUES (1, 'U/9')"}, ErrRelatedRecordMissing},
        {"parent deleted", {"DELETE FROM umumo"}, ErrRelatedRecordsExist},
        {"parent renumbered", {"UPDATE umumo SET Numer = 'U/2'"}, ErrRelatedRecordsExist},
        {"correction under the same number", {"DELETE FROM umumo", "INSERT INTO umumo VALUES (1, 'U/1')"}, 0},
    };
    for (const auto& c : cases) {
        db->BeginTrans();
        for (const QString& s : c.statements) db->Execute(s);
        EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), c.expected) << c.name;
        EXPECT_EQ(db->TransactionLevel(), 0) << c.name;
        // A successful commit may change the file, so only the failures are compared with the
        // saved bytes.
        if (c.expected) {
            EXPECT_EQ(bytes(path), before) << c.name;
        }
    }
}

TEST_F(ValuesTest, DeleteThroughRecordsetKeepsRowWhenOthersNeedIt) {
    // The fixture row's Indgzb is 1, so group 1 has a related swbio row: deleting it through the
    // recordset is refused, and the current row stays readable.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swgzb WHERE Indgzb = 1"));
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), ErrRelatedRecordsExist);
    EXPECT_EQ(rs->Get(QStringLiteral("Nazwa")).toString(), QStringLiteral("Stali"));
    rs->AddNew();
    rs->Set(QStringLiteral("Nazwa"), QStringLiteral("nowi"));  // unique without regard to case
    EXPECT_EQ(errorOf([&] { rs->Update(); }), ErrDuplicateKey);
}

TEST_F(ValuesTest, BoundParametersCarryAnyText) {
    // Text that would close the string and add a statement if pasted into SQL; bound as a
    // parameter, it is stored and matched as plain data.
    const QString evil = QStringLiteral("x'); DROP TABLE swbio; --");
    // The lower-case 'nowak' still finds 'Nowak': the read below finds the new Imie only because
    // this update reached the row.
    db->Execute(QStringLiteral("UPDATE swbio SET Imie = ? WHERE Nazwisko = ?"), {evil, QStringLiteral("nowak")});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Imie FROM swbio WHERE Imie = ?"), RecordsetType::Snapshot, {evil});
    EXPECT_EQ(rs->Get(0).toString(), evil);
    // A plain name such as Nazwa_2 comes back unchanged. Each name below is refused with
    // ErrItemNotFound rather than quoted: empty, with a space, with a semicolon, with a double
    // quote, or with a non-ASCII letter.
    EXPECT_EQ(Identifier(QStringLiteral("Nazwa_2")), QStringLiteral("Nazwa_2"));
    for (const char* bad : {"", "a b", "x;DROP", "Nazwa\"", "ż"})
        EXPECT_EQ(errorOf([&] { Identifier(QString::fromUtf8(bad)); }), ErrItemNotFound) << bad;
}

}  // namespace
