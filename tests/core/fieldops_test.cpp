/*
 * Tests the core field operations against a fresh SQLite company database that each test builds
 * and then connects as the session database. The operations covered are row checks, value-to-text
 * conversion, period parsing and lookup, path splitting, folder creation, logo extraction and
 * combo filling. SetUp installs a scripted responder that records every message box and an error
 * observer that collects report tags, then switches the default locale to Polish. TearDown resets
 * the session state and restores the previous responder and locale. The tests judge each operation
 * by its return value and by which messages and which error tags it left behind.
 */
#include "core/fieldops.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/widgetCombo.h"
#include "core/state.h"
#include "platform/dao/dao.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <memory>

namespace {

using dao::Value;

// A small company database: the tables these operations read, with their catalogue rows.
struct Column {
    const char* table;
    const char* name;
    const char* jetType;
    int daoType;
    int size;
    // Both flags are written to the catalogue as -1 for true and 0 for false; a non-empty
    // validation text is what the check's messages use as the column's name, as the Miasto and
    // Stawka cases show.
    bool required;
    bool allowZeroLength;
    const char* validationText;
};

// Rows must stay grouped by table and in column order, because SetUp numbers ordinals from this
// order and the check reports the first failing column in that order.
const Column kColumns[] = {
    {"proba", "Ind", "AutoNumber", 4, 0, false, false, ""},
    {"proba", "Nazwisko", "Text", 10, 30, true, false, ""},
    {"proba", "Miasto", "Text", 10, 40, false, false, "Miejscowość"},
    {"proba", "Uwagi", "Text", 10, 50, false, true, ""},
    {"proba", "Stawka", "Double", 7, 0, true, false, "Stawka podatku"},
    {"proba", "Aktywny", "Yes/No", 1, 0, false, false, ""},
    {"proba", "Data", "Date/Time", 8, 0, false, false, ""},
    {"proba", "Kwota", "Currency", 5, 0, false, false, ""},
    {"proba", "Ilosc", "Long", 4, 0, false, false, ""},
    {"dboko", "miesiac", "Byte", 2, 0, true, false, ""},
    {"dboko", "rok", "Integer", 3, 0, true, false, ""},
    {"dboko", "nazwa", "Text", 10, 20, false, false, ""},
    {"dbfir", "nazwa", "Text", 10, 255, false, false, ""},
    {"dbfir", "logo", "OLE Object", 11, 0, false, false, ""},
    {"swdni", "Inddni", "Long", 4, 0, true, false, ""},
    {"swdni", "nazwa", "Text", 10, 30, false, false, ""},
};

// The catalogue table comes first so the column rows below have somewhere to go; its key columns
// use case-insensitive collation, so PROBA and proba compare equal there.
const char* const kTables[] = {
    "CREATE TABLE sys_columns (table_name TEXT COLLATE NOCASE NOT NULL, column_name TEXT COLLATE NOCASE "
    "NOT NULL, ordinal INTEGER, jet_type TEXT, dao_type INTEGER, size INTEGER, required INTEGER, "
    "allow_zero_length INTEGER, validation_text TEXT, default_value TEXT, auto_increment INTEGER, "
    "PRIMARY KEY (table_name, column_name))",
    "CREATE TABLE proba (Ind INTEGER PRIMARY KEY AUTOINCREMENT, Nazwisko TEXT COLLATE PLCI, Miasto TEXT "
    "COLLATE PLCI, Uwagi TEXT COLLATE PLCI, Stawka REAL, Aktywny INTEGER NOT NULL DEFAULT 0, Data TEXT, "
    "Kwota REAL, Ilosc INTEGER)",
    "CREATE TABLE dboko (miesiac INTEGER NOT NULL, rok INTEGER NOT NULL, nazwa TEXT COLLATE PLCI, "
    "PRIMARY KEY (rok, miesiac))",
    "CREATE TABLE dbfir (nazwa TEXT COLLATE PLCI, logo BLOB)",
    "CREATE TABLE swdni (Inddni INTEGER PRIMARY KEY, nazwa TEXT COLLATE PLCI)",
};

// Every failing period lookup is expected to show exactly this text, whatever the cause of the
// failure.
const QString kOkresWarning = QStringLiteral(
    "Data dokumentu nie należy do zdefiniowanych okresów obliczeniowych bazy. Zmień datę lub zdefiniuj "
    "okres obliczeniowy dla podanej daty. Definicja okresów obliczeniowych - patrz: menu Słownik polecenie "
    "Okresy obliczeniowe.");

class FieldOps : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous responder is kept so TearDown can put it back; the error observer collects
        // only the tag of each report.
        responder_ = std::make_shared<ui::ScriptedResponder>();
        previousResponder_ = ui::install(responder_);
        core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { errors_ << tag; });
        previousLocale_ = QLocale();
        // The Polish locale is what makes numbers show with a decimal comma, such as 1234,5, in
        // the text tests.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

        // The database file sits in a per-test temporary folder, so no test sees another test's
        // rows.
        path_ = dir_.file(QStringLiteral("firma.db"));
        {
            auto db = dao::DBEngine::CreateDatabase(path_);
            db->BeginTrans();  // one write to disk, not one per statement
            for (const char* sql : kTables) db->Execute(QString::fromUtf8(sql));
            int ordinal = 0;
            QString table;
            for (const Column& c : kColumns) {
                // The ordinal restarts at 1 when the table name changes, so proba's rows get 1 to
                // 9 and dboko's get 1 to 3.
                ordinal = table == QLatin1String(c.table) ? ordinal + 1 : 1;
                table = QString::fromUtf8(c.table);
                // auto_increment is set to -1 only for a first column whose dao type is 4, which
                // here means proba.Ind and swdni.Inddni but not proba.Ilosc, since Ilosc has
                // ordinal 9.
                db->Execute(QStringLiteral("INSERT INTO sys_columns (table_name, column_name, ordinal, jet_type, "
                                           "dao_type, size, required, allow_zero_length, validation_text, "
                                           "auto_increment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {table, QString::fromUtf8(c.name), ordinal, QString::fromUtf8(c.jetType), c.daoType,
                             c.size, c.required ? -1 : 0, c.allowZeroLength ? -1 : 0,
                             QString::fromUtf8(c.validationText), c.daoType == 4 && ordinal == 1 ? -1 : 0});
            }
            db->CommitTrans();
            // The file is committed and closed before BaseConnect opens it as the session
            // database.
            db->Close();
        }
        // An assertion failure in SetUp stops the test before its body runs, so no test runs
        // without a connected database.
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
    }

    void TearDown() override {
        // Clears the session, including the database that db() points to; one test also calls it
        // mid-test to simulate having no database.
        core::ResetState();
        core::SetErrorObserver({});
        ui::install(previousResponder_);
        QLocale::setDefault(previousLocale_);
    }

    // Valid only between a successful BaseConnect and the next ResetState.
    dao::Database& db() { return *session::state().BazaDanych; }

    // Texts of the messages shown, error reports left out (they are in errors_).
    QStringList shown() const {
        QStringList texts;
        for (const ui::Message& m : responder_->messages())
            if (m.icon != ui::Icon::Critical) texts << m.text;
        return texts;
    }

    // True when the shared scratch recordset is absent or closed; tests use it to confirm an
    // operation does not leave it open.
    bool scratchClosed() const {
        const auto& rs = core::state().BazaRecordset;
        return !rs || !rs->IsOpen();
    }

    testsupport::TempDir dir_;
    QString path_;
    std::shared_ptr<ui::ScriptedResponder> responder_;
    std::shared_ptr<ui::Responder> previousResponder_;
    QLocale previousLocale_;
    QStringList errors_;
};

// ---- RstCheck

struct CheckCase {
    const char* name;
    // Each pair overrides one column of the valid row that the loop builds; a null message means
    // no message is expected.
    QList<QPair<const char*, Value>> values;  // over a valid row
    bool passes;
    const char* message;
};

TEST_F(FieldOps, RstCheckReportsTheFirstFailingColumn) {
    const CheckCase cases[] = {
        {"valid row", {}, true, nullptr},
        {"required Null, named by its column name",
         {{"Nazwisko", Value()}},
         false,
         "Wymagane jest wprowadzenie danych do pola [NAZWISKO]. Wprowadź dane i spróbuj ponownie."},
        {"required Null, named by its validation text",
         {{"Stawka", Value()}},
         false,
         "Wymagane jest wprowadzenie danych do pola [STAWKA PODATKU]. Wprowadź dane i spróbuj ponownie."},
        {"empty text where zero length is not allowed",
         {{"Miasto", QString()}},
         false,
         "Pole [MIEJSCOWOŚĆ] nie może być puste. Wprowadź dane i spróbuj ponownie."},
        {"empty text in a required column",
         {{"Nazwisko", QString()}},
         false,
         "Pole [NAZWISKO] nie może być puste. Wprowadź dane i spróbuj ponownie."},
        {"empty text where zero length is allowed", {{"Uwagi", QString()}}, true, nullptr},
        {"Null in a column that is not required", {{"Miasto", Value()}, {"Uwagi", Value()}}, true, nullptr},
        {"only the first of two failures, in column order",
         {{"Miasto", QString()}, {"Nazwisko", Value()}},
         false,
         "Wymagane jest wprowadzenie danych do pola [NAZWISKO]. Wprowadź dane i spróbuj ponownie."},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The responder keeps every message, so only those added after this count belong to the
        // current case.
        const int before = int(responder_->messages().size());
        // A dynaset is needed so a pending new row can be added and then cancelled.
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM proba"), dao::RecordsetType::Dynaset);
        rs->AddNew();
        // These three values form the valid row: Nazwisko and Stawka are required, and Miasto must
        // not be empty text.
        rs->Set(QStringLiteral("Nazwisko"), QStringLiteral("Kowalski"));
        rs->Set(QStringLiteral("Miasto"), QStringLiteral("Łódź"));
        rs->Set(QStringLiteral("Stawka"), 0.12);
        for (const auto& [column, value] : c.values) rs->Set(QString::fromUtf8(column), value);

        // The table is named in upper case, which the check must still match with the lowercase
        // catalogue rows.
        EXPECT_EQ(core::RstCheck(db(), *rs, QStringLiteral("PROBA")), c.passes);
        const QList<ui::Message> asked = responder_->messages().mid(before);
        if (c.message) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(asked[0].icon, ui::Icon::Information);
            EXPECT_EQ(asked[0].buttons, ui::Buttons::Ok);
            EXPECT_TRUE(asked[0].title.isEmpty());
        } else {
            EXPECT_TRUE(asked.isEmpty());
        }
        // The check leaves the pending row to its caller.
        EXPECT_EQ(rs->GetEditMode(), dao::Recordset::EditMode::Add);
        // Cancelling keeps the table empty, so every case starts from the same state.
        rs->CancelUpdate();
        rs->Close();
    }
    // Failed checks show a message but never file an error report.
    EXPECT_TRUE(errors_.isEmpty());
}

// Another program adds columns while this copy has the file open: the check knows them at once,
// and a new row may leave out the one its table fills, while a row being edited may not empty it.
TEST_F(FieldOps, RstCheckKnowsColumnsAnotherProgramAddsAndTheirDefaults) {
    // The row gives the snapshot a current record to check.
    db().Execute(QStringLiteral("INSERT INTO proba (Nazwisko, Stawka) VALUES (?, ?)"), {QStringLiteral("Nowak"), 0.1});
    auto before = db().OpenRecordset(QStringLiteral("SELECT * FROM proba"), dao::RecordsetType::Snapshot);
    ASSERT_TRUE(core::RstCheck(db(), *before, QStringLiteral("proba")));
    before->Close();
    {
        // A second workspace opens the same file as a separate program would; it adds one nullable
        // column and one NOT NULL column with a default, and neither has a catalogue row.
        auto ws = dao::DBEngine::CreateWorkspace(QStringLiteral("inny program"));
        auto other = ws->OpenDatabase(path_, {});
        other->Execute(QStringLiteral("ALTER TABLE proba ADD COLUMN zz_x TEXT"));
        other->Execute(QStringLiteral("ALTER TABLE proba ADD COLUMN zz_y INTEGER NOT NULL DEFAULT 0"));
        ws->Close();
    }
    // Any work of this copy meanwhile has SQLite read the new schema.
    EXPECT_EQ(db().OpenRecordset(QStringLiteral("SELECT count(*) FROM proba"))->Get(0).toInt(), 1);
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM proba"), dao::RecordsetType::Dynaset);
    ASSERT_GE(rs->FieldIndex(QStringLiteral("zz_y")), 0);
    rs->AddNew();
    rs->Set(QStringLiteral("Nazwisko"), QStringLiteral("Kowalski"));
    rs->Set(QStringLiteral("Stawka"), 0.12);
    // The new row leaves zz_y unset, and the check accepts it because the table supplies a default
    // for it.
    EXPECT_TRUE(core::RstCheck(db(), *rs, QStringLiteral("proba")));
    rs->Update();
    rs->Close();
    rs = db().OpenRecordset(QStringLiteral("SELECT * FROM proba WHERE Nazwisko = 'Kowalski'"), dao::RecordsetType::Dynaset);
    // The default was stored when the row was added.
    EXPECT_EQ(rs->Get(QStringLiteral("zz_y")).toInt(), 0);
    rs->Edit();
    rs->Set(QStringLiteral("zz_y"), Value());
    // Setting the NOT NULL column to Null on an edited row fails, and the message names the column
    // in upper case.
    EXPECT_FALSE(core::RstCheck(db(), *rs, QStringLiteral("proba")));
    rs->CancelUpdate();
    rs->Close();
    EXPECT_EQ(shown(), QStringList{QStringLiteral(
                           "Wymagane jest wprowadzenie danych do pola [ZZ_Y]. Wprowadź dane i spróbuj ponownie.")});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
}

TEST_F(FieldOps, RstCheckFailsOnColumnsTheTableLacks) {
    db().Execute(QStringLiteral("INSERT INTO proba (Nazwisko, Stawka) VALUES (?, ?)"), {QStringLiteral("Nowak"), 0.1});

    auto joined = db().OpenRecordset(QStringLiteral("SELECT proba.*, Stawka * 2 AS Podwojna FROM proba"),
                                     dao::RecordsetType::Snapshot);
    // Podwojna is computed and exists in no table, so the check fails and files an error report
    // instead of showing a message.
    EXPECT_FALSE(core::RstCheck(db(), *joined, QStringLiteral("proba")));
    joined->Close();

    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM proba"), dao::RecordsetType::Snapshot);
    // A table with no catalogue rows fails the same way, which is why two RstCheck tags are
    // expected.
    EXPECT_FALSE(core::RstCheck(db(), *rs, QStringLiteral("NIEMA")));
    rs->Close();

    EXPECT_EQ(errors_, QStringList({QStringLiteral("RstCheck"), QStringLiteral("RstCheck")}));
    EXPECT_TRUE(shown().isEmpty());
}

// ---- RstToText and TextToRst

TEST_F(FieldOps, RstToTextShowsValuesAsControlsDo) {
    // The trailing spaces in Łęcka are there to show that the text comes back untrimmed.
    db().Execute(QStringLiteral("INSERT INTO proba (Nazwisko, Stawka, Aktywny, Data, Kwota, Ilosc) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("Łęcka  "), 0.12, true, QDate(2024, 3, 5), 1234.5, 1234567});
    db().Execute(QStringLiteral("INSERT INTO proba (Nazwisko, Stawka, Aktywny, Data) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("Nowak"), 0.1, false, QDateTime(QDate(2024, 12, 31), QTime(14, 30, 5))});
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM proba ORDER BY Ind"), dao::RecordsetType::Snapshot);

    // The field name is matched regardless of case, and a Yes/No value shows as 1 or 0.
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("aktywny")), u"1"_qs);
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Nazwisko")), u"Łęcka  "_qs);
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Uwagi")), QString());
    // The locale's decimal comma is used, with no group separator in 1234,5 or 1234567.
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Kwota")), u"1234,5"_qs);
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Stawka")), u"0,12"_qs);
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Ilosc")), u"1234567"_qs);
    // The date boxes' form, not the locale's "5.03.2024".
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Data")), u"05.03.2024"_qs);

    rs->MoveNext();
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Aktywny")), u"0"_qs);
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Kwota")), QString());  // a Null number
    // Only the date prefix and the time suffix are pinned down; the text between them is not
    // checked.
    const QString dateTime = core::RstToText(*rs, QStringLiteral("Data"));
    EXPECT_TRUE(dateTime.startsWith(u"31.12.2024 "_qs)) << dateTime.toStdString();
    EXPECT_TRUE(dateTime.endsWith(u"14:30:05"_qs)) << dateTime.toStdString();

    EXPECT_TRUE(errors_.isEmpty());
    EXPECT_EQ(core::RstToText(*rs, QStringLiteral("Brak")), QString());
    // An unknown field gives empty text, and the error tag carries the field name after a dot.
    EXPECT_EQ(errors_, QStringList(u"RstToText(.Brak)"_qs));
    rs->Close();

    // Null date of a row.
    db().Execute(QStringLiteral("UPDATE proba SET Data = NULL"));
    rs = db().OpenRecordset(QStringLiteral("SELECT Data FROM proba"), dao::RecordsetType::Snapshot);
    // The same conversion by column index; a Null date gives empty text.
    EXPECT_EQ(core::RstToText(*rs, 0), QString());
    rs->Close();
}

TEST(TextToRst, OnlyTheEmptyTextBecomesNull) {
    // Only an empty or Null value turns into Null; "0", blanks and non-text values pass through
    // unchanged.
    EXPECT_TRUE(dao::IsNull(core::TextToRst(QString())));
    EXPECT_TRUE(dao::IsNull(core::TextToRst(u""_qs)));
    EXPECT_TRUE(dao::IsNull(core::TextToRst(dao::Null())));
    EXPECT_EQ(core::TextToRst(u"0"_qs), Value(u"0"_qs));
    EXPECT_EQ(core::TextToRst(u"   "_qs), Value(u"   "_qs));
    EXPECT_EQ(core::TextToRst(0), Value(0));
}

// ---- OkresParse and PathSplit

TEST(OkresParse, SplitsPeriodTexts) {
    struct Case {
        Value text;
        int month, year;  // expected; 99 and 9999 mean "left as it was"
    };
    // Cases trace the rules: Null sets both parts to 0; text with no part before a dot leaves both
    // parts untouched; a part out of range leaves only that output untouched; the year is the rest
    // after the first dot, read as a number, so "5.2024" gives 5, 2024.5 rounds to 2024 and 2025.5
    // to 2026 (half to even); "1e1" reads as 10.
    const Case cases[] = {
        {u"12.2024"_qs, 12, 2024},
        {u"3.2024"_qs, 3, 2024},
        {u" 3. 2024"_qs, 3, 2024},
        {u"3.2024 r."_qs, 3, 2024},
        {u".2024"_qs, 99, 9999},
        {u"2024"_qs, 99, 9999},
        {u""_qs, 99, 9999},
        {dao::Null(), 0, 0},
        {u"300.2024"_qs, 99, 2024},    // month does not fit
        {u"-1.2024"_qs, 99, 2024},
        {u"3.40000"_qs, 3, 9999},      // year does not fit
        {u"abc.xyz"_qs, 0, 0},         // no digits read as 0
        {u"2.5.2024"_qs, 2, 5},        // "5.2024" reads as 5
        {u"2.2024.5"_qs, 2, 2024},     // 2024.5 rounds half to even
        {u"2.2025.5"_qs, 2, 2026},
        {u"1e1.2024"_qs, 10, 2024},
    };
    for (const Case& c : cases) {
        // The sentinel values show whether the parse overwrote an output or left it as it was.
        int month = 99, year = 9999;
        core::OkresParse(c.text, month, year);
        EXPECT_EQ(month, c.month) << c.text.toString().toStdString();
        EXPECT_EQ(year, c.year) << c.text.toString().toStdString();
    }
}

TEST(PathSplit, SplitsAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
    };
    // The split happens at the last separator, and neither part keeps it, so "/lista.txt" leaves
    // an empty folder; backslash paths are tested only on Windows.
    const Case cases[] = {
        {"/home/dane/lista.txt", "/home/dane", "lista.txt"},
        {"/lista.txt", "", "lista.txt"},
        {"/home/dane/", "/home/dane", ""},
        {"lista.txt", "", "lista.txt"},
        {"", "", ""},
#ifdef Q_OS_WIN
        {"C:\\Dane\\lista.txt", "C:\\Dane", "lista.txt"},
        {"C:\\lista.txt", "C:", "lista.txt"},
#endif
    };
    for (const Case& c : cases) {
        // Presetting both outputs proves that even empty results are written to them.
        QString folder = u"x"_qs, file = u"y"_qs;
        core::PathSplit(QString::fromUtf8(c.path), folder, file);
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(file, QString::fromUtf8(c.file)) << c.path;
    }
}

// ---- OkresSprawdz

TEST_F(FieldOps, OkresSprawdzAcceptsOnlyDefinedPeriods) {
    // Only March 2024 is defined as a period.
    db().Execute(QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (3, 2024, 'Marzec')"));
    // The scratch recordset is opened first so the test can see OkresSprawdz close it.
    core::state().BazaRecordset =
        db().OpenRecordset(QStringLiteral("SELECT * FROM proba"), dao::RecordsetType::Snapshot);

    int year = 0, month = 0;
    EXPECT_TRUE(core::OkresSprawdz(QDate(2024, 3, 31), year, month));
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(scratchClosed());

    // The year and month of the date are written to the outputs even when the lookup fails.
    EXPECT_FALSE(core::OkresSprawdz(QDate(2024, 4, 1), year, month));
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 4);
    ASSERT_EQ(responder_->messages().size(), 1);
    EXPECT_EQ(responder_->messages()[0].text, kOkresWarning);
    EXPECT_EQ(responder_->messages()[0].icon, ui::Icon::Warning);
    EXPECT_TRUE(scratchClosed());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FieldOps, OkresSprawdzNeverAcceptsAfterAFailedLookup) {
    // An invalid date leaves the outputs untouched but still shows the warning, which is the first
    // of the three expected.
    int year = 1, month = 1;
    // No date at all: nothing to look up.
    EXPECT_FALSE(core::OkresSprawdz(QDate(), year, month));
    EXPECT_EQ(year, 1);
    // The table cannot be read.
    db().Execute(QStringLiteral("DROP TABLE dboko"));
    EXPECT_FALSE(core::OkresSprawdz(QDate(2024, 3, 1), year, month));
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    // No database open.
    core::ResetState();
    EXPECT_FALSE(core::OkresSprawdz(QDate(2024, 3, 1), year, month));

    EXPECT_EQ(shown(), QStringList({kOkresWarning, kOkresWarning, kOkresWarning}));
    EXPECT_TRUE(errors_.isEmpty());
}

// ---- CreateFolderAll

TEST_F(FieldOps, CreateFolderAllCreatesMissingParents) {
    const QString existing = dir_.path();
    EXPECT_TRUE(core::CreateFolderAll(existing));

    const QString deep = existing + u"/eksport/2024"_qs;
    EXPECT_TRUE(core::CreateFolderAll(deep));
    EXPECT_TRUE(QFileInfo(existing + u"/eksport"_qs).isDir());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // Passing an already existing folder succeeds without error.
    EXPECT_TRUE(core::CreateFolderAll(deep + u"/"_qs));  // a trailing separator names the same folder
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FieldOps, CreateFolderAllWithoutAnExistingAncestorCreatesNothing) {
    // A relative path whose first level is missing has no ancestor to start from, as a path on a
    // drive that does not exist.
    const QString previous = QDir::currentPath();
    // The current folder is restored at the end, since relative paths in later tests depend on it.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // No folder is created and no error is reported, unlike the blocked case in the next test.
    EXPECT_FALSE(core::CreateFolderAll(u"brak/podfolder"_qs));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(u"brak"_qs)));
    QDir::setCurrent(previous);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FieldOps, CreateFolderAllReportsAFolderThatCannotBeCreated) {
    // A plain file stands where a parent folder should be, so creating the folder below it has to
    // fail.
    QFile blocker(dir_.file(u"plik"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(core::CreateFolderAll(dir_.file(u"plik/podfolder"_qs)));
    // This failure is reported under the operation's tag.
    EXPECT_EQ(errors_, QStringList(u"CreateFolderAll"_qs));
}

// ---- LogoRead

QByteArray picture(int size) {
    QByteArray b(size, Qt::Uninitialized);
    // A fixed, computed byte pattern lets a written file be compared byte for byte with what was
    // stored, so cut-off or shifted content shows up.
    for (int i = 0; i < size; ++i) b[i] = char((i * 7 + i / 251) % 256);
    return b;
}

QStringList logoFiles() {
    // Logo files are written under the cache location; comparing listings before and after shows
    // whether a file was added.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/logo"_qs;
    return QDir(dir).entryList(QDir::Files);
}

TEST_F(FieldOps, LogoReadWritesTheStoredPictureExactly) {
    struct Case {
        const char* name;
        bool row;
        int stored;   // bytes in the field; -1 = Null
        int written;  // bytes of the file; -1 = no file, path left as given
    };
    // The case names count pieces of 16384 bytes: 16385 is one whole piece and one byte, and 40001
    // is two whole pieces plus 7233 bytes.
    const Case cases[] = {
        {"no company row", false, 0, -1},
        {"Null logo", true, -1, -1},
        {"empty logo", true, 0, -1},
        {"one byte", true, 1, 1},
        {"small picture", true, 100, 100},
        {"one whole piece", true, 16384, 16384},
        {"a whole piece and one byte", true, 16385, 16385},
        {"odd piece and two whole ones", true, 40001, 40001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the table leaves LogoRead only the row of the current case.
        db().Execute(QStringLiteral("DELETE FROM dbfir"));
        const QByteArray stored = c.stored < 0 ? QByteArray() : picture(c.stored);
        if (c.row)
            db().Execute(QStringLiteral("INSERT INTO dbfir (nazwa, logo) VALUES ('Firma', ?)"),
                         {c.stored < 0 ? dao::Null() : Value(stored)});
        const QStringList before = logoFiles();

        QString path;
        core::LogoRead(db(), path);
        // With no row, a Null logo or an empty logo, the path comes back empty and no file
        // appears.
        if (c.written < 0) {
            EXPECT_TRUE(path.isEmpty());
            EXPECT_EQ(logoFiles(), before);
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll(), stored.left(c.written));
    }
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FieldOps, LogoReadWritesPrivateFilesUnderNewNames) {
    db().Execute(QStringLiteral("INSERT INTO dbfir (logo) VALUES (?)"), {Value(picture(501))});
    QString first, second;
    core::LogoRead(db(), first);
    core::LogoRead(db(), second);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // Each call writes its own file, so an earlier path stays valid.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));

    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Neither the file nor its folder may grant any group or other permission bits.
    EXPECT_FALSE(QFileInfo(second).permissions() & others);
    EXPECT_FALSE(QFileInfo(QFileInfo(second).absolutePath()).permissions() & others);
    EXPECT_EQ(QFileInfo(second).size(), 501);
}

TEST_F(FieldOps, LogoReadFailureEmptiesThePath) {
    // With the table gone the read fails; the path given beforehand is emptied and an error report
    // is filed.
    db().Execute(QStringLiteral("DROP TABLE dbfir"));
    QString path = u"poprzedni.tmp"_qs;
    core::LogoRead(db(), path);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(errors_, QStringList(u"LogoRead"_qs));
}

// ---- ComboPopulate

TEST_F(FieldOps, ComboPopulateListsTheFirstColumnAndShowsTheText) {
    // Rows are inserted out of order so the listing shows the query's ORDER BY at work.
    for (int days : {30, 7, 14}) db().Execute(QStringLiteral("INSERT INTO swdni (Inddni) VALUES (?)"), {days});
    const QString sql = QStringLiteral("SELECT inddni from swdni ORDER by inddni");
    const QStringList listed = {u"7"_qs, u"14"_qs, u"30"_qs};
    auto items = [](const QComboBox& combo) {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
        return texts;
    };

    QComboBox editable;
    editable.setEditable(true);
    // The old item must disappear, because each call rebuilds the list.
    editable.addItem(u"stary"_qs);
    // An empty text leaves an editable combo showing nothing.
    core::ComboPopulate(editable, sql, QString());
    EXPECT_EQ(items(editable), listed);
    EXPECT_EQ(editable.currentText(), QString());
    // An editable combo shows any text, even one that is not in its list.
    core::ComboPopulate(editable, sql, u"21"_qs);
    EXPECT_EQ(editable.currentText(), u"21"_qs);

    // A list-only combo gets the text as an item when it has none like it.
    QComboBox fixed;
    // A text already in the list just selects that item.
    core::ComboPopulate(fixed, sql, u"14"_qs);
    EXPECT_EQ(items(fixed), listed);
    EXPECT_EQ(fixed.currentText(), u"14"_qs);
    // A text missing from the list is appended once and then selected.
    core::ComboPopulate(fixed, sql, u"21"_qs);
    EXPECT_EQ(items(fixed), listed + QStringList(u"21"_qs));
    EXPECT_EQ(fixed.currentText(), u"21"_qs);

    // Values reach the query as parameters.
    core::ComboPopulate(fixed, QStringLiteral("SELECT Inddni FROM swdni WHERE Inddni > ? ORDER BY Inddni"), QString(),
                        {10});
    EXPECT_EQ(items(fixed), QStringList({u"14"_qs, u"30"_qs}));

    // The scratch recordset is closed again once the combo is filled.
    EXPECT_TRUE(scratchClosed());
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(FieldOps, ComboPopulateReportsAFailingQuery) {
    QComboBox combo;
    combo.addItem(u"stary"_qs);
    // A failing query files an error report, empties the combo and leaves the scratch recordset
    // closed.
    core::ComboPopulate(combo, QStringLiteral("SELECT brak FROM niema"), u"7"_qs);
    EXPECT_EQ(errors_, QStringList(u"ComboPopulate"_qs));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(scratchClosed());
}

}  // namespace
