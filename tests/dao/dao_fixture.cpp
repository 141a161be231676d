/*
 * Builds the databases the layer's tests run against. createTable writes one catalogue row into
 * sys_columns for each column, then issues the matching CREATE TABLE, so definitions and catalogue
 * stay in step. createCompany makes sys_columns first, since createTable writes into it, then the
 * four company tables and two groups, all inside one transaction committed at the end. makeCompany
 * creates a file, fills it and closes it, and open later reopens it through a shared workspace.
 */
#include "dao_fixture.h"

namespace daotest {

using dao::Value;

// ordinal counts from 1 in list order. Booleans are stored as -1 for true and 0 for false.
// auto_increment is set when the declaration contains AUTOINCREMENT, and default_value is NULL
// when the column has none.
void createTable(dao::Database& db, const QString& table, const QList<Column>& columns, const QString& extra) {
    QStringList defs;
    int ordinal = 0;
    for (const Column& c : columns) {
        defs << QStringLiteral("%1 %2").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.decl));
        const bool autoNumber = QByteArray(c.decl).contains("AUTOINCREMENT");
        db.Execute(QStringLiteral("INSERT INTO sys_columns (table_name, column_name, ordinal, jet_type, dao_type, size, "
                                  "required, allow_zero_length, validation_text, default_value, auto_increment) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?)"),
                   {table, QString::fromLatin1(c.name), ++ordinal, QString::fromLatin1(c.jetType), c.daoType, c.size,
                    c.required ? -1 : 0, c.allowZeroLength ? -1 : 0,
                    c.defaultValue ? Value(QString::fromLatin1(c.defaultValue)) : Value(), autoNumber ? -1 : 0});
    }
    // extra is appended after the columns, for table constraints such as a composite key or
    // foreign key.
    if (!extra.isEmpty()) defs << extra;
    db.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
}

void createCompany(dao::Database& db) {
    dao::TransactionGuard guard(db);
    // Rows are keyed by table and column name, compared without case, so one column cannot be
    // described twice.
    db.Execute(QStringLiteral(
        "CREATE TABLE sys_columns (table_name TEXT COLLATE NOCASE, column_name TEXT COLLATE NOCASE, "
        "ordinal INTEGER, jet_type TEXT, dao_type INTEGER, size INTEGER, required INTEGER, "
        "allow_zero_length INTEGER, validation_text TEXT, default_value TEXT, auto_increment INTEGER, "
        "PRIMARY KEY (table_name, column_name))"));
    createTable(db, QStringLiteral("swgzb"),
                {{"Indgzb", "INTEGER PRIMARY KEY AUTOINCREMENT", "AutoNumber", 4},
                 {"Nazwa", "TEXT COLLATE PLCI NOT NULL", "Text", 10, 20, true}});
    // The unique index keeps group names distinct, compared with the table's PLCI collation.
    db.Execute(QStringLiteral("CREATE UNIQUE INDEX swgzb_nazwa ON swgzb (Nazwa)"));
    createTable(db, QStringLiteral("swbio"),
                {{"Indbio", "INTEGER PRIMARY KEY AUTOINCREMENT", "AutoNumber", 4},
                 {"Nazwisko", "TEXT COLLATE PLCI NOT NULL", "Text", 10, 10, true},
                 {"Imie", "TEXT COLLATE PLCI", "Text", 10, 10, false, true},
                 {"Aktywny", "INTEGER NOT NULL DEFAULT 0", "Yes/No", 1, 0, false, false, "0"},
                 {"Kwota", "REAL", "Currency", 5},
                 {"Data", "TEXT", "Date/Time", 8},
                 {"DataZap", "TEXT", "Date/Time", 8},
                 {"Wiek", "INTEGER", "Long", 4},
                 {"Stawka", "REAL", "Double", 7},
                 {"Indgzb", "INTEGER REFERENCES swgzb (Indgzb)", "Long", 4},
                 {"Zdjecie", "BLOB", "OLE Object", 11},
                 {"Uwagi", "TEXT COLLATE PLCI", "Memo", 12, 0, false, true}});
    createTable(db, QStringLiteral("umumo"),
                {{"Indrum", "INTEGER NOT NULL", "Long", 4, 0, true},
                 {"Numer", "TEXT COLLATE PLCI NOT NULL", "Text", 10, 10, true}},
                QStringLiteral("PRIMARY KEY (Indrum, Numer)"));
    // The foreign key is deferred, so SQLite checks it at commit, when it enforces foreign keys,
    // rather than after each statement.
    createTable(db, QStringLiteral("umrch"),
                {{"Indrch", "INTEGER PRIMARY KEY AUTOINCREMENT", "AutoNumber", 4},
                 {"Indrum", "INTEGER NOT NULL", "Long", 4, 0, true},
                 {"numumo", "TEXT COLLATE PLCI NOT NULL", "Text", 10, 10, true}},
                QStringLiteral("FOREIGN KEY (Indrum, numumo) REFERENCES umumo (Indrum, Numer) "
                               "DEFERRABLE INITIALLY DEFERRED"));
    // Two groups exist from the start, so swbio rows have an Indgzb to refer to.
    db.Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Stali')"));
    db.Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Nowi')"));
    guard.Commit();
}

QString DaoTest::makeCompany(const QString& name, const QString& password) {
    const QString path = file(name);
    auto db = dao::DBEngine::CreateDatabase(path, password);
    createCompany(*db);
    // The file is closed here, so each test opens its own handles with open.
    db->Close();
    return path;
}

std::shared_ptr<dao::Database> DaoTest::open(const QString& path, const dao::OpenOptions& options) {
    auto list = dao::DBEngine::Workspaces();
    // The first existing workspace is reused, and one named "test" is created only when there is
    // none. TearDown closes them all after each test.
    auto ws = list.isEmpty() ? dao::DBEngine::CreateWorkspace(QStringLiteral("test")) : list.front();
    return ws->OpenDatabase(path, options);
}

}  // namespace daotest
