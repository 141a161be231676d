// The typed rows against the catalogue of a fresh database, and rows written and read back.
#include "fundor/fundor.h"
#include "schema/swbio.h"
#include "schema/swrum.h"
#include "schema/swumo.h"
#include "schema/umrch.h"
#include "schema/umumo.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>

namespace {

// gtest calls this overload to print a QString in a failed expectation, showing the text in
// quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Each test gets a fresh company database built by CreateCompanyDatabase in its own temporary
// directory. TearDown releases the database before closing all workspaces.
class Rows : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir_.file(QStringLiteral("firma.db"));
        fundor::CreateCompanyDatabase(path);
        db_ = dao::DBEngine::CreateWorkspace(QStringLiteral("rows"))->OpenDatabase(path, dao::OpenOptions{});
    }
    void TearDown() override {
        db_.reset();
        dao::DBEngine::CloseAllWorkspaces();
    }

    // Adds `row` to `table` through the generated Write and returns the AutoNumber given, if any.
    template <class Row>
    qint64 Add(const schema::Table& table, const Row& row, void (*write)(dao::Recordset&, const Row&)) {
        // WHERE 0 = 1 matches no row, so the dynaset only supplies the table's columns for AddNew
        // and reads no existing data.
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM ") + table.Name() + QStringLiteral(" WHERE 0 = 1"),
                                     dao::RecordsetType::Dynaset);
        rs->AddNew();
        write(*rs, row);
        rs->Update();
        rs->Close();
        return db_->LastInsertId();
    }

    // Opens the query forward-only, expects at least one row and converts the current row with the
    // generated Read.
    template <class Row>
    Row One(const QString& sql, const dao::Params& params, Row (*read)(const dao::Recordset&)) {
        auto rs = db_->OpenRecordset(sql, dao::RecordsetType::ForwardOnly, params);
        EXPECT_FALSE(rs->IsEOF());
        const Row row = read(*rs);
        rs->Close();
        return row;
    }

    testsupport::TempDir dir_;
    std::shared_ptr<dao::Database> db_;
};

TEST_F(Rows, ColumnsAreTheCatalogueOfAFreshDatabase) {
    // Pairs each table with its generated column list; both are checked against the table
    // definition of the database CreateCompanyDatabase has just made.
    const struct {
        schema::Table table;
        std::span<const schema::Column> columns;
    } tables[] = {
        {schema::swbio::kTable, schema::swbio::kColumns}, {schema::swrum::kTable, schema::swrum::kColumns},
        {schema::swumo::kTable, schema::swumo::kColumns}, {schema::umumo::kTable, schema::umumo::kColumns},
        {schema::umrch::kTable, schema::umrch::kColumns},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table.name);
        const std::optional<dao::TableDef> def = db_->GetTableDef(t.table);
        ASSERT_TRUE(def.has_value());
        // The counts must match before indexing. The loop then compares position by position, so
        // the generated order must equal the catalogue order.
        ASSERT_EQ(qsizetype(t.columns.size()), def->fields.size());
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const schema::Column& c = t.columns[i];
            const dao::FieldInfo& f = def->fields[qsizetype(i)];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(QString::fromLatin1(c.table), def->name);
            EXPECT_EQ(c.Name(), f.name);  // the case too, as the program spells it
            EXPECT_EQ(c.type, f.type);
            EXPECT_EQ(c.size, f.size);
            EXPECT_EQ(c.required, f.required);
            EXPECT_EQ(c.allowZeroLength, f.allowZeroLength);
            EXPECT_EQ(c.autoIncrement, f.autoIncrement);
        }
    }
    // Qualified joins the table and column names with a dot.
    EXPECT_EQ(schema::umrch::WartBrutto.Qualified(), QStringLiteral("umrch.WartBrutto"));
}

TEST_F(Rows, EveryTableTakesARowAndGivesItBack) {
    // All inserts run in one transaction, committed after the last. A swgzb row comes first so
    // that its AutoNumber can be stored in swbio.Indgzb.
    dao::TransactionGuard tx(*db_);
    db_->Execute(QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('Zleceniobiorcy')"));
    const qint32 grupa = qint32(db_->LastInsertId());

    schema::swbio::Row bio;
    bio.Nazwisko = QStringLiteral("Żółkiewska");
    bio.Imie = QStringLiteral("Zofia");
    bio.Indgzb = grupa;
    // A leap day here and a time with seconds on Datazap: dates and times must come back exactly.
    bio.Dataur = QDateTime(QDate(1984, 2, 29), QTime(0, 0));
    bio.Aktywny = true;
    bio.Datazap = QDateTime(QDate(2024, 6, 15), QTime(9, 30, 5));
    // Indbio is unset when written and takes the AutoNumber afterwards, so the row compared later
    // carries the key the database gave.
    bio.Indbio = qint32(Add(schema::swbio::kTable, bio, schema::swbio::Write));

    schema::swrum::Row rum;
    rum.nazwa = QStringLiteral("Rejestr A");
    rum.Dokumenty = QStringLiteral("RU;RK");
    rum.NumAuto = true;
    rum.UmoRep = QLatin1String("");  // empty, not Null
    rum.StartDok = 7;
    rum.Indrum = qint32(Add(schema::swrum::kTable, rum, schema::swrum::Write));

    schema::swumo::Row umo;
    umo.nazwa = QStringLiteral("Umowa zlecenia");
    umo.PodKoszProc = 20;
    umo.UbEmPraProc = 9.76;
    umo.UbSpoPraLicz = true;
    umo.Indumo = qint32(Add(schema::swumo::kTable, umo, schema::swumo::Write));

    schema::umumo::Row umowa;
    umowa.Indrum = rum.Indrum;
    umowa.Numer = QStringLiteral("1/2024");
    umowa.Data = QDateTime(QDate(2024, 1, 2), QTime(0, 0));
    umowa.Indumo = umo.Indumo;
    // Currency counts ten-thousandths: 2560400 / 10000 = 256.04.
    umowa.WartBrutto = dao::Currency{2560400};  // 256.04
    umowa.Indbio = bio.Indbio;
    umowa.miesiac = 1;
    umowa.rok = 2024;
    Add(schema::umumo::kTable, umowa, schema::umumo::Write);

    schema::umrch::Row rach;
    rach.Indrum = rum.Indrum;
    rach.numer = QStringLiteral("R/1");
    rach.Data = QDateTime(QDate(2024, 1, 31), QTime(0, 0));
    rach.Inddok = QStringLiteral("RU");
    rach.numumo = umowa.Numer;
    rach.WartBrutto = dao::Currency{560400};  // 56.04
    rach.UbEmPraProc = 9.76;
    rach.UbEmPraWart = dao::Currency{1000};   // 0.10
    // A negative amount, −30000 / 10000 = −3.00, must keep its sign.
    rach.PodZaliczka = dao::Currency{-30000};
    rach.UbSpoPraLicz = true;
    rach.PIT = QStringLiteral("PIT-8A");
    rach.miesiac = 1;
    rach.Rok = 2024;
    Add(schema::umrch::kTable, rach, schema::umrch::Write);
    tx.Commit();

    using namespace schema;
    // Each row read back by its key must equal the row written, compared member by member through
    // Row's operator==.
    EXPECT_EQ(One(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {*bio.Indbio}, swbio::Read), bio);
    const swrum::Row r = One(QStringLiteral("SELECT * FROM swrum WHERE Indrum = ?"), {*rum.Indrum}, swrum::Read);
    EXPECT_EQ(r, rum);
    // UmoRep was stored as empty text and must not come back as Null, while NumSzablon, never set,
    // must.
    EXPECT_FALSE(r.UmoRep.isNull());
    EXPECT_TRUE(r.NumSzablon.isNull());
    EXPECT_EQ(One(QStringLiteral("SELECT * FROM swumo WHERE Indumo = ?"), {*umo.Indumo}, swumo::Read), umo);
    EXPECT_EQ(One(QStringLiteral("SELECT * FROM umumo"), {}, umumo::Read), umowa);
    const umrch::Row back = One(QStringLiteral("SELECT * FROM umrch"), {}, umrch::Read);
    EXPECT_EQ(back, rach);
    // Members never set come back empty: an optional without a value, a null QString.
    EXPECT_FALSE(back.UbSpoPraPodst.has_value());
    EXPECT_TRUE(back.Uwagi.isNull());
}

// Each case assigns a stored value its member cannot hold; Assign must throw DaoError numbered
// ErrTypeConversion. The third argument is a column name.
TEST(RowValues, ValuesThatDoNotFitTheirMemberAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::function<void()> assign;
    } cases[] = {
        {"text in a number", [] { std::optional<qint32> n; schema::Assign(n, QStringLiteral("abc"), "Indgzb"); }},
        {"fraction in a number", [] { std::optional<qint32> n; schema::Assign(n, 1.5, "Indgzb"); }},
        {"number beyond 32 bits", [] { std::optional<qint32> n; schema::Assign(n, qint64(1) << 40, "Indgzb"); }},
        {"NaN amount", [=] { std::optional<dao::Currency> c; schema::Assign(c, nan, "WartBrutto"); }},
        {"infinite amount", [=] { std::optional<dao::Currency> c; schema::Assign(c, inf, "WartBrutto"); }},
        {"amount beyond the range", [] { std::optional<dao::Currency> c; schema::Assign(c, 1e300, "WartBrutto"); }},
        {"text in a date", [] { std::optional<QDateTime> d; schema::Assign(d, QStringLiteral("jutro"), "Data"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.assign();
            // Reaching this line means Assign threw nothing.
            ADD_FAILURE() << "accepted";
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number, dao::ErrTypeConversion);
        }
    }
}

TEST(RowValues, StoredFormsBecomeMembersAndBack) {
    std::optional<dao::Currency> c;
    // 200.00000000000003 rounds to the nearest ten-thousandth, 200.0000, which is 2000000 units.
    schema::Assign(c, 200.00000000000003);  // a binary sum: exact to 1/10000 once read
    EXPECT_EQ(c, dao::Currency{2000000});
    std::optional<qint32> n;
    schema::Assign(n, QStringLiteral("12"));  // a combo's key as text
    EXPECT_EQ(n, 12);
    std::optional<QDateTime> d;
    // A QDate assigned to a QDateTime member goes back out as a date value, not a date-time.
    schema::Assign(d, QDate(2024, 3, 1));
    EXPECT_EQ(schema::ToValue(d), dao::Value(QDate(2024, 3, 1)));  // a date stays a date
    // A null QString becomes Null, while an empty but non-null one stays a value.
    EXPECT_TRUE(dao::IsNull(schema::ToValue(QString())));
    EXPECT_FALSE(dao::IsNull(schema::ToValue(QString(QLatin1String("")))));
}

}  // namespace
