// Recordsets: moving, fields, editing through a dynaset, bookmarks, find, long values.
#include "dao_fixture.h"

#include <functional>

namespace {

using namespace dao;
using daotest::DaoTest;
using daotest::errorOf;

// Fixture giving each test a fresh company database whose swbio table holds five people, with
// helpers that open every row sorted by surname and list the surnames a recordset yields.
class RecordsetTest : public DaoTest {
protected:
    // Ages follow insertion order: Nowak 20, Kowalski 21, Żak 22, Ąbel 23, Lis 24. The tests below
    // rely on these pairs when they filter on Wiek.
    void SetUp() override {
        db = open(makeCompany());
        const char* names[] = {"Nowak", "Kowalski", "Żak", "Ąbel", "Lis"};
        for (int i = 0; i < 5; ++i)
            db->Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Wiek, Indgzb) VALUES (?, ?, 1)"),
                        {QString::fromUtf8(names[i]), 20 + i});
    }
    // ORDER BY Nazwisko sorts by the Polish collation, so Ą comes before K and Ż comes last,
    // giving the order in kSorted.
    std::unique_ptr<Recordset> all(RecordsetType type) {
        return db->OpenRecordset(QStringLiteral("SELECT * FROM swbio ORDER BY Nazwisko"), type);
    }
    // Starts with MoveFirst, so it rewinds from any position and leaves the recordset at EOF when
    // done. On a forward-only recordset this relies on MoveFirst restarting the read.
    static QStringList names(Recordset& rs) {
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) out << rs.Get(QStringLiteral("Nazwisko")).toString();
        return out;
    }
    std::shared_ptr<Database> db;
};

// The five surnames in the order ORDER BY Nazwisko yields them: position 0 is Ąbel and position 4
// is Żak.
const QStringList kSorted = {QStringLiteral("Ąbel"), QStringLiteral("Kowalski"), QStringLiteral("Lis"),
                             QStringLiteral("Nowak"), QStringLiteral("Żak")};

// Field names are looked up without regard to case here, so "nazwisko" and "NAZWISKO" reach the
// same column.
TEST_F(RecordsetTest, MovesAndPositionsInEveryType) {
    for (auto type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        auto rs = all(type);
        EXPECT_FALSE(rs->IsBOF());
        EXPECT_EQ(rs->AbsolutePosition(), 0);
        rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), 5);
        EXPECT_EQ(rs->AbsolutePosition(), 4);
        EXPECT_EQ(rs->Get(QStringLiteral("nazwisko")).toString(), QStringLiteral("Żak"));
        rs->MovePrevious();
        // From Żak (4), MovePrevious reaches Nowak (3) and Move(-2) reaches Kowalski (1).
        rs->Move(-2);
        EXPECT_EQ(rs->Get(QStringLiteral("NAZWISKO")).toString(), QStringLiteral("Kowalski"));
        // Moving 5 back from position 1 passes the first row. This leaves the recordset at BOF
        // with position -1 instead of raising an error.
        rs->Move(-5);
        EXPECT_TRUE(rs->IsBOF());
        EXPECT_EQ(rs->AbsolutePosition(), -1);
        EXPECT_EQ(errorOf([&] { rs->Get(0); }), ErrNoCurrentRecord);
        // Counting BOF as position -1, Move(2) lands on position 1, which is Kowalski again.
        rs->Move(2);
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Kowalski"));
        EXPECT_EQ(names(*rs), kSorted);
        EXPECT_TRUE(rs->IsEOF());
        // Moving past EOF is an error, unlike moving before BOF above.
        EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), ErrNoCurrentRecord);
    }
    // A forward-only recordset still knows its count once it has been read to the end, but it
    // refuses any backward move.
    auto fwd = all(RecordsetType::ForwardOnly);
    EXPECT_EQ(names(*fwd), kSorted);
    EXPECT_EQ(fwd->RecordCount(), 5);
    EXPECT_EQ(errorOf([&] { fwd->MovePrevious(); }), ErrNotSupported);
    fwd->MoveFirst();  // starts again
    EXPECT_EQ(fwd->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Ąbel"));
}

// Each case starts from a partly read snapshot, where only the rows reached so far are counted.
// This shows that backward moves, bookmarks and finds still work from that state.
TEST_F(RecordsetTest, SnapshotReadForwardCanStillGoBack) {
    // Read forward first (no rows copied), then every backward or marking operation.
    const struct { const char* name; std::function<void(Recordset&)> act; const char* expected; } cases[] = {
        {"MovePrevious", [](Recordset& rs) { rs.MovePrevious(); }, "Kowalski"},
        {"MoveBack", [](Recordset& rs) { rs.Move(-2); }, "Ąbel"},
        {"Bookmark", [](Recordset& rs) { const QByteArray b = rs.Bookmark(); rs.MoveLast(); rs.SetBookmark(b); }, "Lis"},
        {"FindNext", [](Recordset& rs) { rs.FindNext(QStringLiteral("Nazwisko LIKE '*a*'")); }, "Nowak"},
        {"MoveLast", [](Recordset& rs) { rs.MoveLast(); rs.MovePrevious(); }, "Nowak"},
    };
    for (const auto& c : cases) {
        auto rs = all(RecordsetType::Snapshot);
        rs->MoveNext();
        rs->MoveNext();
        EXPECT_EQ(rs->RecordCount(), 3) << c.name;  // rows reached so far
        // Two MoveNext calls from Ąbel leave the cursor on Lis at position 2. From there,
        // MovePrevious gives Kowalski and Move(-2) gives Ąbel. FindNext with '*a*' goes forward to
        // Nowak, the next surname containing an a.
        c.act(*rs);
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QString::fromUtf8(c.expected)) << c.name;
    }
    // Reading to EOF and then stepping back shows the count becomes the full five once every row
    // has been reached.
    auto rs = all(RecordsetType::Snapshot);
    while (!rs->IsEOF()) rs->MoveNext();
    rs->MovePrevious();
    EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Żak"));
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(RecordsetTest, EmptyResultIsBothBofAndEof) {
    for (auto type : {RecordsetType::Dynaset, RecordsetType::Snapshot, RecordsetType::ForwardOnly}) {
        // No age exceeds 100, so every type opens on an empty result. The list binds 100 to the ?.
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM swbio WHERE Wiek > ?"), type, {100});
        EXPECT_TRUE(rs->IsEOF());
        EXPECT_TRUE(rs->IsBOF());
        EXPECT_EQ(rs->RecordCount(), 0);
        EXPECT_EQ(errorOf([&] { rs->Get(QStringLiteral("Nazwisko")); }), ErrNoCurrentRecord);
    }
}

TEST_F(RecordsetTest, FieldsByNameWithoutRegardToCase) {
    // The parameter "LIS" matches the stored "Lis", so the WHERE comparison on Nazwisko ignores
    // case.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Nazwisko AS Nazw, Wiek * 2 AS Podwojny, g.Nazwa "
                                               "FROM swbio b INNER JOIN swgzb g ON g.Indgzb = b.Indgzb "
                                               "WHERE Nazwisko = ?"),
                                RecordsetType::Snapshot, {QStringLiteral("LIS")});
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->FieldCount(), 3);
    EXPECT_EQ(rs->FieldIndex(QStringLiteral("nAzW")), 0);
    EXPECT_EQ(rs->Get(QStringLiteral("NAZW")).toString(), QStringLiteral("Lis"));
    // Lis is 24, so the expression column Wiek * 2 reads 48.
    EXPECT_EQ(rs->Get(QStringLiteral("podwojny")).toLongLong(), 48);
    EXPECT_EQ((*rs)[QStringLiteral("nazwa")].toString(), QStringLiteral("Stali"));
    // An aliased column keeps the table it came from, while the computed column at index 1 has no
    // source table.
    EXPECT_EQ(rs->Field(0).sourceTable, QStringLiteral("swbio"));
    EXPECT_EQ(rs->Field(0).size, 10);
    EXPECT_TRUE(rs->Field(1).sourceTable.isEmpty());
    // A missing name gives -1 from FieldIndex but an error from Get.
    EXPECT_EQ(rs->FieldIndex(QStringLiteral("Imie")), -1);
    EXPECT_EQ(errorOf([&] { rs->Get(QStringLiteral("Imie")); }), ErrItemNotFound);
}

// Both types reject each of the three editing calls with ErrReadOnly.
TEST_F(RecordsetTest, SnapshotAndForwardOnlyAreReadOnly) {
    for (auto type : {RecordsetType::Snapshot, RecordsetType::ForwardOnly}) {
        auto rs = all(type);
        EXPECT_FALSE(rs->Updatable());
        EXPECT_EQ(errorOf([&] { rs->Edit(); }), ErrReadOnly);
        EXPECT_EQ(errorOf([&] { rs->AddNew(); }), ErrReadOnly);
        EXPECT_EQ(errorOf([&] { rs->Delete(); }), ErrReadOnly);
    }
}

TEST_F(RecordsetTest, AddNewEditDeleteThroughADynaset) {
    auto rs = all(RecordsetType::Dynaset);
    ASSERT_TRUE(rs->Updatable());
    // Fields left unset, such as Wiek, are stored as Null. That Null shows up as the empty middle
    // part of "Ćwik//true" below.
    rs->AddNew();
    EXPECT_EQ(rs->GetEditMode(), Recordset::EditMode::Add);
    rs->Set(QStringLiteral("nazwisko"), QStringLiteral("Ćwik"));
    rs->Set(QStringLiteral("Aktywny"), 1);
    rs->Update();
    // The new row is current, with its AutoNumber and defaults read back.
    EXPECT_EQ(rs->Get(QStringLiteral("Indbio")).toLongLong(), db->LastInsertId());
    EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Ćwik"));
    // Setting Aktywny to 1 reads back as the boolean true.
    EXPECT_EQ(rs->Get(QStringLiteral("Aktywny")), Value(true));
    EXPECT_EQ(rs->RecordCount(), 6);

    // The added row is not placed in sorted order in the open dynaset. MoveFirst reaches Ąbel, and
    // the MoveNext below reaches Kowalski, not Ćwik.
    rs->MoveFirst();
    rs->Edit();
    rs->Set(QStringLiteral("Wiek"), 99);
    EXPECT_EQ(rs->Get(QStringLiteral("Wiek")).toInt(), 99);  // the edit buffer
    rs->Update();
    EXPECT_EQ(rs->Get(QStringLiteral("Wiek")).toLongLong(), 99);

    rs->MoveNext();
    rs->Edit();
    rs->Set(QStringLiteral("Wiek"), 1);
    rs->CancelUpdate();
    // CancelUpdate drops the buffered value 1, so the stored 21 remains.
    EXPECT_EQ(rs->Get(QStringLiteral("Wiek")).toLongLong(), 21);  // Kowalski unchanged
    rs->Delete();
    // After Delete the row stays current, but reading it fails until the cursor moves.
    EXPECT_EQ(errorOf([&] { rs->Get(0); }), ErrRecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lis"));
    // Six rows minus the deleted Kowalski leaves five.
    EXPECT_EQ(rs->RecordCount(), 5);
    // With no Edit or AddNew pending, both Update and Set fail with ErrUpdateWithoutEdit.
    EXPECT_EQ(errorOf([&] { rs->Update(); }), ErrUpdateWithoutEdit);
    EXPECT_EQ(errorOf([&] { rs->Set(0, 1); }), ErrUpdateWithoutEdit);

    auto check = db->OpenRecordset(QStringLiteral("SELECT Nazwisko, Wiek, Aktywny FROM swbio ORDER BY Nazwisko"),
                                   RecordsetType::Snapshot);
    QStringList rows;
    for (; !check->IsEOF(); check->MoveNext())
        rows << check->Get(0).toString() + u'/' + check->Get(1).toString() + u'/' + check->Get(2).toString();
    // A separate snapshot confirms what was written: Ąbel at 99, Ćwik with a Null age and true,
    // and Kowalski gone.
    EXPECT_EQ(rows, (QStringList{"Ąbel/99/false", "Ćwik//true", "Lis/24/false", "Nowak/20/false", "Żak/22/false"}));

    // Requery runs the query again, which brings Ćwik into its sorted place.
    rs->Requery();
    EXPECT_EQ(names(*rs), (QStringList{"Ąbel", "Ćwik", "Lis", "Nowak", "Żak"}));
}

// With no type given, the recordset over the join is updatable. Each Update writes only to the
// table whose fields it changed.
TEST_F(RecordsetTest, DynasetOverAJoinWritesTheTableOfTheChangedFields) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT b.Indbio, b.Nazwisko, g.Indgzb, g.Nazwa FROM swbio b "
                                               "INNER JOIN swgzb g ON g.Indgzb = b.Indgzb WHERE b.Nazwisko = 'Lis'"));
    ASSERT_TRUE(rs->Updatable());
    rs->Edit();
    rs->Set(QStringLiteral("Nazwa"), QStringLiteral("Stali klienci"));
    rs->Update();
    rs->Edit();
    rs->Set(QStringLiteral("Nazwisko"), QStringLiteral("Lisek"));
    rs->Update();
    auto check = db->OpenRecordset(QStringLiteral("SELECT Nazwa FROM swgzb WHERE Indgzb = 1"), RecordsetType::Snapshot);
    EXPECT_EQ(check->Get(0).toString(), QStringLiteral("Stali klienci"));
    EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lisek"));
    // Changing fields from both tables in one edit ends in ErrInvalidOperation. The comma operator
    // runs Set and then Update inside one lambda, so the test does not tell which call raises it.
    rs->Edit();
    rs->Set(QStringLiteral("Nazwisko"), QStringLiteral("Lis"));
    EXPECT_EQ(errorOf([&] { rs->Set(QStringLiteral("Nazwa"), QStringLiteral("x")), rs->Update(); }),
              ErrInvalidOperation);
}

// Wiek + 1 has no source column, so Set on it fails even though the recordset is in Edit mode.
TEST_F(RecordsetTest, ExpressionsCannotBeSet) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Indbio, Wiek + 1 AS Starszy FROM swbio"));
    rs->Edit();
    EXPECT_EQ(errorOf([&] { rs->Set(QStringLiteral("Starszy"), 3); }), ErrFieldNotUpdatable);
}

TEST_F(RecordsetTest, BookmarksReturnToTheirRow) {
    for (auto type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        auto rs = all(type);
        rs->MoveNext();
        rs->MoveNext();
        // The mark is taken on Lis at position 2 and must bring the cursor back there after
        // MoveLast.
        const QByteArray mark = rs->Bookmark();
        rs->MoveLast();
        rs->SetBookmark(mark);
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lis"));
        // A byte array that is not a bookmark of this recordset is rejected.
        EXPECT_EQ(errorOf([&] { rs->SetBookmark(QByteArray("zz")); }), ErrInvalidBookmark);
    }
    auto fwd = all(RecordsetType::ForwardOnly);
    EXPECT_EQ(errorOf([&] { fwd->Bookmark(); }), ErrNotSupported);
}

TEST_F(RecordsetTest, FindFirstAndNextWithJetConditions) {
    for (auto type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        auto rs = all(type);
        // In sorted order, the ages above 21 are Ąbel 23, Lis 24 and Żak 22. Kowalski 21 and Nowak
        // 20 are skipped.
        EXPECT_TRUE(rs->FindFirst(QStringLiteral("Wiek > ?"), {21}));
        EXPECT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Ąbel"));
        EXPECT_TRUE(rs->FindNext(QStringLiteral("Wiek > ?"), {21}));
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Lis"));
        EXPECT_TRUE(rs->FindNext(QStringLiteral("Wiek > ?"), {21}));
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Żak"));
        // No match: NoMatch is set and the position stays.
        EXPECT_FALSE(rs->FindNext(QStringLiteral("Wiek > ?"), {21}));
        EXPECT_TRUE(rs->NoMatch());
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Żak"));
        // Text compares as the column does: Polish letters without regard to case, Jet LIKE.
        EXPECT_TRUE(rs->FindFirst(QStringLiteral("nazwisko = 'ąBEL'")));
        // FindFirst searches from the first row whatever the current one is, so it moves back from
        // Żak to position 0.
        EXPECT_EQ(rs->AbsolutePosition(), 0);
        EXPECT_TRUE(rs->FindFirst(QStringLiteral("Nazwisko LIKE 'no*'")));
        EXPECT_EQ(rs->Get(QStringLiteral("Nazwisko")).toString(), QStringLiteral("Nowak"));
        // No row set Aktywny or Imie, so the first row matches and the cursor stays at position 0.
        EXPECT_TRUE(rs->FindFirst(QStringLiteral("Aktywny = False AND Imie IS NULL")));
        EXPECT_EQ(rs->AbsolutePosition(), 0);
        // A condition naming an unknown column raises ErrItemNotFound instead of setting NoMatch.
        EXPECT_EQ(errorOf([&] { rs->FindFirst(QStringLiteral("Nieznane = 1")); }), ErrItemNotFound);
    }
    EXPECT_EQ(errorOf([&] { all(RecordsetType::ForwardOnly)->FindFirst(QStringLiteral("Wiek = 1")); }),
              ErrNotSupported);
}

// A picture and a memo are written in chunks to the first sorted row. They are then read back,
// whole and in parts, through a separate snapshot.
TEST_F(RecordsetTest, LongValuesInChunks) {
    QByteArray picture;
    // 251 does not divide 4096 or 1000, so a chunk written or read at the wrong offset would not
    // compare equal.
    for (int i = 0; i < 100000; ++i) picture += char(i % 251);
    const QString memo = QStringLiteral("Zażółć gęślą jaźń. ").repeated(1000);
    auto rs = all(RecordsetType::Dynaset);
    rs->Edit();
    // 100000 bytes in 4096-byte chunks make 24 full chunks plus a last chunk of 1696 bytes.
    for (qsizetype at = 0; at < picture.size(); at += 4096) rs->AppendChunk(QStringLiteral("Zdjecie"), picture.mid(at, 4096));
    const QByteArray memoBytes = memo.toUtf8();
    // 4095 splits the two-byte Polish letters between chunks.
    for (qsizetype at = 0; at < memoBytes.size(); at += 4095) rs->AppendChunk(QStringLiteral("Uwagi"), memoBytes.mid(at, 4095));
    // The Edit above began on Ąbel, the first row, so both long values land in Ąbel's row.
    rs->Update();

    auto check = db->OpenRecordset(QStringLiteral("SELECT Zdjecie, Uwagi FROM swbio ORDER BY Nazwisko"),
                                   RecordsetType::Snapshot);
    // The snapshot's first row is again Ąbel, which holds the picture.
    EXPECT_EQ(check->FieldSize(QStringLiteral("Zdjecie")), picture.size());
    EXPECT_EQ(check->Get(QStringLiteral("Zdjecie")).toByteArray(), picture);
    EXPECT_EQ(check->Get(QStringLiteral("Uwagi")).toString(), memo);
    QByteArray read;
    // Reads 1000 bytes at a time until GetChunk returns an empty array. That happens on the 101st
    // call, past the 100000th byte.
    for (qint64 at = 0;; at += 1000) {
        const QByteArray part = check->GetChunk(QStringLiteral("Zdjecie"), at, 1000);
        if (part.isEmpty()) break;
        read += part;
    }
    EXPECT_EQ(read, picture);
    // Kowalski, the second row, has no picture, so its size is 0 and any chunk read is empty.
    check->MoveNext();
    EXPECT_EQ(check->FieldSize(QStringLiteral("Zdjecie")), 0);
    EXPECT_TRUE(check->GetChunk(QStringLiteral("Zdjecie"), 0, 10).isEmpty());
}

TEST_F(RecordsetTest, CloseEndsTheRecordsetAndDatabaseCloseEndsAll) {
    auto a = all(RecordsetType::Snapshot);
    auto b = all(RecordsetType::ForwardOnly);
    // The database counts its open recordsets, and Close on one of them removes it from the count.
    EXPECT_EQ(db->OpenRecordsetCount(), 2);
    a->Close();
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(errorOf([&] { a->Get(0); }), ErrObjectClosed);
    EXPECT_EQ(db->OpenRecordsetCount(), 1);
    // Closing the database also closes the recordsets it still has open. Later calls on either
    // report ErrObjectClosed.
    db->Close();
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(errorOf([&] { b->MoveNext(); }), ErrObjectClosed);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("DELETE FROM swbio")); }), ErrObjectClosed);
}

// A statement run again never describes columns a table no longer has, whoever changed the table
// (also inside a transaction), never carries the values of its last use, and is never shared by
// two open recordsets.
TEST_F(RecordsetTest, StatementsFollowTheSchemaAndTheirUsers) {
    // The cases below change the schema cumulatively, so the expected column counts grow: a; then
    // a and b; then a, b and c; then four columns, before the table is made anew.
    const QString sql = QStringLiteral("SELECT * FROM kolumny");
    db->Execute(QStringLiteral("CREATE TABLE kolumny (a INTEGER)"));
    db->Execute(QStringLiteral("INSERT INTO kolumny VALUES (1)"));
    auto other = open(db->Name());
    // Builds a change that drops and recreates kolumny on the second connection. The two statement
    // pointers are captured by value and other by reference, so the change runs only when a case
    // calls it.
    const auto odNowa = [&](const char* create, const char* insert) -> std::function<void()> {
        return [&other, create, insert] {
            other->Execute(QStringLiteral("DROP TABLE kolumny"));
            other->Execute(QString::fromUtf8(create));
            other->Execute(QString::fromUtf8(insert));
        };
    };
    // Each case gives a description, the change to apply, the FieldCount expected afterwards and
    // whether the reading happens inside a transaction.
    const struct { const char* opis; std::function<void()> zmiana; int pola; bool transakcja; } cases[] = {
        {"unchanged", [] {}, 1, true},
        {"a column added here", [&] { db->Execute(QStringLiteral("ALTER TABLE kolumny ADD COLUMN b TEXT")); }, 2, true},
        {"a column added by another user",
         [&] { other->Execute(QStringLiteral("ALTER TABLE kolumny ADD COLUMN c TEXT")); }, 3, true},
        {"a column added by another user, read outside a transaction",
         [&] { other->Execute(QStringLiteral("ALTER TABLE kolumny ADD COLUMN d TEXT")); }, 4, false},
        {"the table made anew by another user, read outside a transaction",
         odNowa("CREATE TABLE kolumny (y INTEGER, z TEXT)", "INSERT INTO kolumny VALUES (8, 'z')"), 2, false},
        {"the table made anew by another user", odNowa("CREATE TABLE kolumny (x INTEGER)", "INSERT INTO kolumny VALUES (7)"),
         1, true},
    };
    // In each case every type is opened and closed once before the change to prime any reused
    // statement. Every type is then opened again after the change, inside a transaction where the
    // case asks for one.
    for (const auto& c : cases) {
        // Read before the change, so that the connection holds the schema the change makes old.
        for (auto type : {RecordsetType::ForwardOnly, RecordsetType::Snapshot, RecordsetType::Dynaset})
            db->OpenRecordset(sql, type)->Close();
        // other is a second connection to the same file, so its changes are made outside this
        // connection.
        c.zmiana();
        if (c.transakcja) db->BeginTrans();
        for (auto type : {RecordsetType::ForwardOnly, RecordsetType::Snapshot, RecordsetType::Dynaset}) {
            auto rs = db->OpenRecordset(sql, type);
            // The type is printed as an integer, so a failure shows which recordset type reported
            // the wrong columns.
            EXPECT_EQ(rs->FieldCount(), c.pola) << c.opis << " " << int(type);
            EXPECT_FALSE(rs->IsEOF()) << c.opis;
        }
        if (c.transakcja) db->CommitTrans();
    }
    // After the last case the table holds a single column x with the value 7.
    db->BeginTrans();
    auto rs = db->OpenRecordset(sql, RecordsetType::ForwardOnly);
    EXPECT_EQ(rs->Field(0).name, QStringLiteral("x"));
    EXPECT_EQ(rs->Get(0).toInt(), 7);
    rs->Close();

    // Running the same text again without parameters must give 1, not the 0 that the earlier bound
    // 5 would give.
    const QString pusty = QStringLiteral("SELECT ? IS NULL");
    db->OpenRecordset(pusty, RecordsetType::ForwardOnly, {5})->Close();
    EXPECT_EQ(db->OpenRecordset(pusty, RecordsetType::ForwardOnly)->Get(0).toInt(), 1);  // unbound: Null
    const QString parametr = QStringLiteral("SELECT ? IS NULL, Nazwisko FROM swbio WHERE Wiek >= ? ORDER BY Wiek");
    // Both recordsets run the same SQL at the same time with different bounds. Ages 22 and up give
    // Żak, Ąbel and Lis; ages 20 and up start at Nowak.
    auto pierwszy = db->OpenRecordset(parametr, RecordsetType::ForwardOnly, {1, 22});
    auto drugi = db->OpenRecordset(parametr, RecordsetType::ForwardOnly, {1, 20});
    // The first recordset advances to Ąbel while the second still reads Nowak, which shows the two
    // do not share one statement.
    pierwszy->MoveNext();
    EXPECT_EQ(pierwszy->Get(1).toString(), QStringLiteral("Ąbel"));
    EXPECT_EQ(drugi->Get(1).toString(), QStringLiteral("Nowak"));
    pierwszy->Close();
    drugi->Close();
    db->CommitTrans();

    // A write run again, after the database was closed and opened anew.
    db->Execute(QStringLiteral("UPDATE swbio SET Wiek = Wiek + 1 WHERE Wiek = ?"), {24});
    // The UPDATE above raised Lis from 24 to 25. After the reopen, the same text with 25 must find
    // exactly that row.
    db->Close();
    db = open(other->Name());
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE swbio SET Wiek = Wiek + 1 WHERE Wiek = ?"), {25}), 1);
    // Opening the same query a second time checks that reusing it returns the row again.
    EXPECT_EQ(db->OpenRecordset(sql, RecordsetType::ForwardOnly)->Get(0).toInt(), 7);
    EXPECT_EQ(db->OpenRecordset(sql, RecordsetType::ForwardOnly)->Get(0).toInt(), 7);
}

TEST_F(RecordsetTest, ForwardOnlyReleasesTheFileAtTheEnd) {
    // A finished forward-only read holds no lock: another connection can write at once.
    auto rs = all(RecordsetType::ForwardOnly);
    while (!rs->IsEOF()) rs->MoveNext();
    // other opens a second connection to the same file. Its update of all five rows succeeds while
    // rs is still open at EOF.
    auto other = open(db->Name());
    EXPECT_EQ(other->Execute(QStringLiteral("UPDATE swbio SET Wiek = 1")), 5);
}

}  // namespace
