/*
 * Creates a new company database file: every schema table and its indexes, a catalogue table
 * describing each schema column with its Jet type and flags, and fixed rows for the program, the
 * built-in administrator and parameter defaults, all in one transaction. The catalogue is filled
 * from what SQLite reports for the tables just created, so a schema column that a table lacks
 * stops the build. CreateCompanyDatabase refuses an existing path and deletes the new file again
 * when any step throws.
 */
#include "fundor.h"
#include "internal.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace fundor {

namespace internal {

QList<ColumnInfo> TableInfo(dao::Database& db, const QString& table) {
    QList<ColumnInfo> columns;
    auto rs = db.OpenRecordset(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)),
                               dao::RecordsetType::ForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const dao::Value def = rs->Get(QStringLiteral("dflt_value"));
        columns << ColumnInfo{rs->Get(QStringLiteral("name")).toString(),
                              rs->Get(QStringLiteral("type")).toString(),
                              dao::IsNull(def) ? QString() : def.toString(),
                              rs->Get(QStringLiteral("pk")).toInt()};
    }
    rs->Close();
    return columns;
}

bool TableExists(dao::Database& db, const QString& table) {
    // The name is matched case-insensitively; an empty result means there is no such table.
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        dao::RecordsetType::ForwardOnly, {table});
    const bool found = !rs->IsEOF();
    rs->Close();
    return found;
}

void WriteCatalogue(dao::Database& db) {
    const QString insert = QStringLiteral(
        "INSERT OR REPLACE INTO sys_columns (table_name, column_name, ordinal, jet_type, dao_type, size, "
        "required, allow_zero_length, validation_text, default_value, auto_increment) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Table& t : Tables()) {
        const QList<ColumnInfo> actual = TableInfo(db, t.name);
        for (const Column& c : t.columns) {
            int ordinal = 0;
            // The ordinal is the 1-based position among the real columns, matched
            // case-insensitively, so a schema column equal to the third real column gets 3; the
            // value 0 means not yet found and keeps the scan going.
            for (int i = 0; i < actual.size() && ordinal == 0; ++i)
                if (actual[i].name.compare(c.name, Qt::CaseInsensitive) == 0) ordinal = i + 1;
            if (ordinal == 0)
                throw Failure(QStringLiteral("column %1.%2 is missing").arg(t.name, c.name));
            const bool isText = c.type == JetType::Text || c.type == JetType::Memo;
            // Flags are written as -1 for true and 0 for false; size counts only for Text,
            // allow_zero_length only for Text and Memo, and a column without a default gets a
            // null.
            db.Execute(insert, {t.name, c.name, Int(ordinal), JetTypeName(c.type), Int(DaoType(c.type)),
                                Int(c.type == JetType::Text ? c.size : 0), Int(c.required ? -1 : 0),
                                Int(isText && c.allowZeroLength ? -1 : 0), QString(QLatin1String("")),
                                c.defaultValue.isNull() ? dao::Null() : dao::Value(c.defaultValue),
                                Int(c.type == JetType::AutoNumber ? -1 : 0)});
        }
    }
}

QString Quoted(const QString& identifier) {
    QString q = identifier;
    // Quotes inside the name are doubled, so a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString Describe(const dao::DaoError& e) {
    return QStringLiteral("error %1: %2").arg(e.number).arg(e.description);
}

}  // namespace internal

namespace {

using internal::Int;

// Parameters written up front with the defaults their readers would insert, so that a database
// opened read-only can be read without error reports. Report style keys in their reading order.
const std::pair<const char*, const char*> kParameterDefaults[] = {
    {"BaseReadOnly", "0"},     {"UmoKwota8A", "0"},       {"UmoZaoPodst", "0"},    {"SYGOPLATY", ""},
    {"RapStandard", "1"},      {"RapRamStyl", "1"},       {"RapRamGrub", "0"},     {"RapRamCien", "0"},
    {"RapRamKolLini", "0"},    {"RapRamKolTla", "16777215"}, {"RapLogoMiejsce", "Lewy"},
    {"RapLogoRamka", "0"},     {"RapLogoKolRamki", "0"},  {"RapLogoCien", "0"},    {"RapLinieStyl", "1"},
    {"RapLinieKolor", "0"},    {"RapEleNaglowek", ""},    {"RapEleIdentRap", ""},  {"RapEleTytulRap", ""},
    {"RapElePodtytul", ""},    {"RapEleFiltrRap", ""},    {"RapEleNagKolum", ""},  {"RapElePoleText", ""},
    {"RapElePoleNume", ""},    {"RapElePoleData", ""},    {"RapElePoleSuma", ""},  {"RapElePoleUwag", ""},
    {"RapElePoleOpis", ""},    {"RapElePoleInne", ""},
};

// Runs inside buildStructure's transaction, after the catalogue has been written.
void insertFixedRows(dao::Database& db) {
    db.Execute(QStringLiteral("INSERT INTO dbprg (indprg, Nazwa, VerMajor, VerMinor) VALUES (?, ?, ?, ?)"),
               {kProgramCode, kProgramName, Int(kVerMajor), Int(kVerMinor)});
    // The built-in administrator, without a password; documents read it "Administrator Programu",
    // first name first.
    db.Execute(QStringLiteral("INSERT INTO dboso (Indoso, Nazwisko, Imie, Admin, Aktywny) VALUES (?, ?, ?, -1, -1)"),
               {QStringLiteral("AD"), QStringLiteral("Programu"), QStringLiteral("Administrator")});
    for (const auto& [key, value] : kParameterDefaults)
        db.Execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
                   {QString::fromUtf8(key), QString::fromUtf8(value)});
}

void buildStructure(dao::Database& db) {
    // One transaction covers the whole build; tables and indexes come first because the catalogue
    // is read back from them, and the fixed rows go in only after it.
    dao::TransactionGuard tx(db);
    for (const Table& t : Tables()) {
        db.Execute(CreateTableSql(t));
        for (const QStringList& index : t.indexes) db.Execute(CreateIndexSql(t, index));
    }
    db.Execute(CreateCatalogueSql());
    internal::WriteCatalogue(db);
    insertFixedRows(db);
    tx.Commit();
}

}  // namespace

void CreateCompanyDatabase(const QString& path, const QString& password) {
    // Both checks come before any file is created, so a refused call leaves the disk untouched.
    if (path.isEmpty()) throw Failure(QStringLiteral("no database file given"));
    if (QFileInfo::exists(path))
        throw Failure(QStringLiteral("%1 exists already; an existing file is never overwritten").arg(path));
    std::shared_ptr<dao::Database> db = dao::DBEngine::CreateDatabase(path, password);
    try {
        buildStructure(*db);
        db->Close();
    } catch (...) {
        // The file is ours alone: a half-made database must not be left behind.
        try { db->Close(); } catch (...) {}
        QFile::remove(path);
        throw;
    }
}

}  // namespace fundor
