/*
 * Describes every table of the company database as plain data and turns that description into
 * SQLite statements. buildTables assembles the tables once through small column helpers, and
 * Tables caches the result for the life of the program so that FindTable and Table::column can
 * hand out pointers into it. ColumnDefinition maps each JetType to an SQLite type, and
 * CreateTableSql, CreateIndexSql and IndexName build the DDL from the same entries. JetTypeName
 * and DaoType give the names and numbers a column reports through the database layer, and
 * CreateCatalogueSql makes the table that holds those reports.
 */
#include "schema.h"

#include <QRegularExpression>

namespace fundor {

namespace {

// Bit flags that are combined with | and tested one by one in make: kReq sets Column::required and
// kAzl sets Column::allowZeroLength, so text("x", 5, kReq | kAzl) gets both.
enum Flag { kNone = 0, kReq = 1, kAzl = 2 };

// The default argument is a null QString, which ColumnDefinition reads as "no DEFAULT clause"; an
// empty but non-null string would not count as null.
Column make(const char* name, JetType type, int size, int flags, const QString& def = QString()) {
    return Column{QString::fromUtf8(name), type, size, (flags & kReq) != 0, (flags & kAzl) != 0, def};
}
// Only text passes a size; every other helper leaves it at 0, since the size field applies to Text
// alone.
Column text(const char* n, int size, int f = kNone) { return make(n, JetType::Text, size, f); }
Column memo(const char* n, int f = kNone) { return make(n, JetType::Memo, 0, f); }
Column byteCol(const char* n, int f = kNone) { return make(n, JetType::Byte, 0, f); }
Column integer(const char* n, int f = kNone) { return make(n, JetType::Integer, 0, f); }
Column longCol(const char* n, int f = kNone) { return make(n, JetType::Long, 0, f); }
Column currency(const char* n, int f = kNone) { return make(n, JetType::Currency, 0, f); }
Column dbl(const char* n, int f = kNone) { return make(n, JetType::Double, 0, f); }
Column date(const char* n, int f = kNone) { return make(n, JetType::DateTime, 0, f); }
// Takes no flags, so an OLE Object column is never required and never allows zero length.
Column ole(const char* n) { return make(n, JetType::OleObject, 0, kNone); }
// Yes/No is never Null: a new row starts False.
Column yesNo(const char* n) { return make(n, JetType::YesNo, 0, kNone, QStringLiteral("0")); }
// Always marked required, although ColumnDefinition returns before that flag would add NOT NULL.
Column autoNumber(const char* n) { return make(n, JetType::AutoNumber, 0, kReq); }

// Builds a single-column, non-deferred relation; composite or deferred relations have to be
// written out as a full ForeignKey, as umrch's relation to umumo is.
ForeignKey fk(const char* column, const char* parent, const char* parentColumn) {
    return ForeignKey{{QString::fromUtf8(column)}, QString::fromUtf8(parent), {QString::fromUtf8(parentColumn)}, false};
}

// Each brace entry fills Table's fields in declaration order: name, columns, primaryKey,
// foreignKeys, then the plain indexes. An empty primaryKey, as for dbfir, means CreateTableSql
// adds no key clause.
std::vector<Table> buildTables() {
    // Table order and column order as the family's programs expect them (SELECT * returns it).
    return {
        {"dbprg",
         {
            text("indprg", 2, kReq),
            text("Nazwa", 50),
            integer("VerMajor"),
            integer("VerMinor"),
         },
         {"indprg"},
         {},
         {}},
        {"dboso",
         {
            text("Indoso", 2, kReq),
            text("Nazwisko", 20),
            text("Imie", 30),
            text("Telefon", 50),
            text("Email", 50),
            yesNo("Admin"),
            yesNo("Aktywny"),
            text("Haslo", 50),
            integer("Indkom"),
         },
         {"Indoso"},
         {},
         {}},
        {"dbupr",
         {
            text("Indprg", 2, kReq),
            text("Indoso", 2, kReq),
            text("Poziom", 10),
         },
         {"Indprg", "Indoso"},
         {},
         {}},
        {"dbpar",
         {
            text("Indpar", 50, kReq),
            text("wartosc", 255, kAzl),
         },
         {"Indpar"},
         {},
         {}},
        {"dbfir",
         {
            yesNo("OsobaFizyczna"),
            text("nazwa", 255),
            text("Skrot", 60),
            text("NIP", 13),
            text("NIPU", 13),
            text("Regon", 20),
            date("Dataur"),
            text("PESEL", 11),
            text("DokRodzaj", 20, kAzl),
            text("DokNumer", 20),
            text("Kraj", 20),
            text("Wojewodztwo", 40),
            text("Powiat", 40),
            text("Gmina", 40),
            text("Ulica", 40),
            text("Nrdomu", 10),
            text("Nrlokalu", 10),
            text("Kod", 10),
            text("Miejscowosc", 40),
            text("Poczta", 40),
            longCol("Indusk"),
            text("Telefon", 150),
            text("Faks", 50),
            text("Www", 255),
            text("Email", 255),
            text("Naglowek1", 255),
            text("Naglowek2", 255),
            text("Naglowek3", 255),
            ole("logo"),
            text("Imie", 30),
         },
         {},
         {
          fk("Indusk", "swusk", "Indusk"),
         },
         {}},
        {"dboko",
         {
            byteCol("miesiac", kReq),
            integer("rok", kReq),
            text("nazwa", 20),
         },
         {"rok", "miesiac"},
         {},
         {}},
        {"swbio",
         {
            autoNumber("Indbio"),
            text("NIP", 13),
            longCol("Indgzb", kReq),
            text("Nazwisko", 30, kReq),
            text("Imie", 20),
            text("rodzaj", 1),
            text("DokRodzaj", 1),
            text("DokNumer", 20),
            text("PESEL", 11),
            text("Zawod", 20),
            text("ImieOjca", 20),
            text("ImieMatki", 20),
            date("Dataur"),
            text("Miejsceur", 40),
            text("Kraj", 30),
            text("Wojewodztwo", 40),
            text("Powiat", 40),
            text("Kod", 10),
            text("Miejscowosc", 40),
            text("Gmina", 40),
            text("Ulica", 40),
            text("Nrdomu", 10),
            text("Nrlokalu", 10),
            text("Poczta", 40),
            longCol("Indusk"),
            text("Bank", 60),
            text("RachLk", 2),
            text("RachBank", 8),
            text("Rachunek", 60),
            text("Telefon", 50),
            text("Faks", 50),
            text("Email", 255),
            text("Uwagi", 255),
            yesNo("Aktywny"),
            text("Indoso", 2),
            date("Datazap"),
         },
         {"Indbio"},
         {
          fk("Indgzb", "swgzb", "Indgzb"),
          fk("Indusk", "swusk", "Indusk"),
         },
         {
          {"Indgzb"},
          {"Indusk"},
          {"Nazwisko", "Imie"},
          {"NIP"},
          {"Miejscowosc"},
         }},
        {"swgzb",
         {
            autoNumber("Indgzb"),
            text("nazwa", 20, kReq),
         },
         {"Indgzb"},
         {},
         {}},
        {"swusk",
         {
            autoNumber("Indusk"),
            text("nazwa", 50, kReq),
            text("DRachLk", 2),
            text("DRachBank", 8),
            text("DRachunek", 50),
            text("VRachLk", 2),
            text("VRachBank", 8),
            text("VRachunek", 50),
            text("Kod", 10),
            text("Miejscowosc", 40),
            text("Ulica", 40),
            text("Nrdomu", 10),
            text("Nrlokalu", 10),
         },
         {"Indusk"},
         {},
         {}},
        {"swfpl",
         {
            autoNumber("Indfpl"),
            text("nazwa", 30, kReq),
            yesNo("AutoRozlicz"),
            yesNo("BezTerminu"),
         },
         {"Indfpl"},
         {},
         {}},
        {"swdni",
         {
            longCol("Inddni", kReq),
            text("nazwa", 30),
         },
         {"Inddni"},
         {},
         {}},
        {"swgum",
         {
            integer("Indgum", kReq),
            text("nazwa", 50),
         },
         {"Indgum"},
         {},
         {}},
        {"swwks",
         {
            text("Indprg", 2, kReq),
            text("Indwks", 3, kReq),
            text("nazwa", 30),
         },
         {"Indprg", "Indwks"},
         {},
         {}},
        {"swrum",
         {
            autoNumber("Indrum"),
            text("nazwa", 20, kReq),
            memo("Dokumenty", kAzl),
            yesNo("NumAuto"),
            yesNo("NumEdycja"),
            text("NumSzablon", 50),
            yesNo("NumMiesieczna"),
            longCol("StartDok"),
            longCol("Startfpl"),
            longCol("StartDni"),
            text("Startter", 50),
            text("UmoRep", 100, kAzl),
         },
         {"Indrum"},
         {},
         {
          {"nazwa"},
         }},
        {"swumo",
         {
            autoNumber("Indumo"),
            text("symbol", 5),
            text("nazwa", 30, kReq),
            yesNo("Aktywny"),
            integer("Indgum"),
            memo("UmoTresc", kAzl),
            yesNo("RachStandard"),
            yesNo("RachDrukPot"),
            yesNo("RachDrukRach"),
            yesNo("RachDrukWyp"),
            yesNo("RachDrukOsw"),
            yesNo("RachDrukStr"),
            memo("RachTresc", kAzl),
            dbl("PodKoszProc"),
            dbl("PodStawProc"),
            yesNo("UbZdPraLicz"),
            dbl("UbZdPraProc"),
            dbl("PodZdroProc"),
            yesNo("UbSpoPraLicz"),
            dbl("UbEmPraProc"),
            dbl("UbRePraProc"),
            dbl("UbChPraProc"),
            yesNo("UbSpoFirLicz"),
            dbl("UbEmFirProc"),
            dbl("UbReFirProc"),
            dbl("UbWyFirProc"),
            dbl("UbFPFirProc"),
            dbl("UbFGFirProc"),
            text("Indoso", 2),
         },
         {"Indumo"},
         {},
         {}},
        {"swkom",
         {
            integer("indkom", kReq),
            text("nazwa", 50),
         },
         {"indkom"},
         {},
         {}},
        {"swkon",
         {
            autoNumber("Indkon"),  // written by another program; numbered by the database
            text("Nazwa", 255),
            text("Email", 255),
         },
         {"Indkon"},
         {},
         {}},
        {"swpko",
         {
            autoNumber("Indpko"),
            longCol("Indkon"),
            text("Nazwisko", 50),
            text("Imie", 50),
            text("Email", 255),
         },
         {"Indpko"},
         {},
         {}},
        {"umumo",
         {
            longCol("Indrum", kReq),
            text("Numer", 20, kReq),
            date("Data", kReq),
            longCol("Indumo", kReq),
            date("Dataod"),
            date("Datado"),
            currency("WartBrutto", kReq),
            text("Przedmiot", 255, kAzl),
            text("Obowiazki", 255, kAzl),
            longCol("Indfpl"),
            dbl("Dniplat"),
            text("Terplat", 50),
            longCol("Indbio", kReq),
            text("Nazbio", 100, kAzl),
            text("Adrbio", 255, kAzl),
            yesNo("Edycja"),
            memo("UmoTresc", kAzl),
            text("Uwagi", 255),
            byteCol("miesiac", kReq),
            integer("rok", kReq),
            text("Indoso", 2),
            date("Datazap"),
            yesNo("wskzam"),
         },
         {"Indrum", "Numer"},
         {
          fk("Indrum", "swrum", "Indrum"),
          fk("Indumo", "swumo", "Indumo"),
          fk("Indfpl", "swfpl", "Indfpl"),
          fk("Indbio", "swbio", "Indbio"),
         },
         {
          {"Indrum", "rok", "miesiac"},
          {"Indrum", "rok", "miesiac", "wskzam"},
          {"Indrum", "rok", "val(Numer)"},
          {"Indrum", "rok", "miesiac", "val(Numer)"},
          {"rok", "miesiac"},
          {"Indbio"},
          {"Indumo"},
          {"Indfpl"},
          {"Data"},
         }},
        {"umrch",
         {
            longCol("Indrum", kReq),
            text("numer", 20, kReq),
            date("Data", kReq),
            text("Inddok", 10, kReq),
            text("numumo", 20, kReq),
            yesNo("RachStandard"),
            memo("RachTresc", kAzl),
            currency("WartBrutto", kReq),
            longCol("Indfpl"),
            dbl("Dniplat"),
            date("Datawyk"),
            date("Terplat"),
            yesNo("UbSpoPraLicz"),
            currency("UbSpoPraPodst"),
            dbl("UbEmPraProc"),
            currency("UbEmPraWart"),
            dbl("UbRePraProc"),
            currency("UbRePraWart"),
            dbl("UbChPraProc"),
            currency("UbChPraWart"),
            currency("UbSpoPraWart"),
            currency("PodPrzychod"),
            currency("PodPodstawa"),
            dbl("PodKoszProc"),
            currency("PodKoszWart"),
            dbl("PodStawProc"),
            currency("PodWartosc"),
            dbl("PodZdroProc"),
            currency("PodZdroWart"),
            currency("PodZaliczka"),
            yesNo("UbSpoFirLicz"),
            currency("UbSpoFirPodst"),
            dbl("UbEmFirProc"),
            currency("UbEmFirWart"),
            dbl("UbReFirProc"),
            currency("UbReFirWart"),
            dbl("UbWyFirProc"),
            currency("UbWyFirWart"),
            dbl("UbFPFirProc"),
            currency("UbFPFirWart"),
            dbl("UbFGFirProc"),
            currency("UbFGFirWart"),
            currency("UbSpoFirWart"),
            yesNo("UbZdPraLicz"),
            currency("UbZdPraPodst"),
            dbl("UbZdPraProc"),
            currency("UbZdPraWart"),
            currency("WartNetto"),
            currency("Zaplacono"),
            date("Datazaplaty"),
            text("Indwks", 3),
            text("PIT", 10, kReq),
            integer("Indgum"),
            text("Uwagi", 255),
            byteCol("miesiac", kReq),
            integer("Rok", kReq),
            text("Indoso", 2),
            date("Datazap"),
            yesNo("wskzam"),
         },
         {"Indrum", "numer"},
         {
          ForeignKey{{"Indrum", "numumo"}, "umumo", {"Indrum", "Numer"}, true},
          fk("Indrum", "swrum", "Indrum"),
          fk("Indfpl", "swfpl", "Indfpl"),
         },
         {
          {"Indrum", "numumo"},
          {"Indrum", "Rok", "miesiac"},
          {"Indrum", "Rok", "miesiac", "wskzam"},
          {"Indrum", "Rok", "val(numer)"},
          {"Indrum", "Rok", "miesiac", "val(numer)"},
          {"Rok", "miesiac"},
          {"Indfpl"},
          {"Data"},
         }},
    };
}

// Joins column names with ", " for key, relation and index lists; names are inserted without
// quoting.
QString joined(const QStringList& names) { return names.join(QStringLiteral(", ")); }

}  // namespace

// A linear, case-insensitive search, so "NAZWA" finds "nazwa". The pointer refers into this
// table's columns vector, and nullptr means the schema has no such column.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// A function-local static is built on the first call only, and C++ makes that initialisation
// thread-safe. Pointers taken from it stay valid until the program ends, because the vector is
// never changed.
const std::vector<Table>& Tables() {
    static const std::vector<Table> tables = buildTables();
    return tables;
}

// Case-insensitive like Table::column; returns nullptr for a table that is not in the schema, for
// example the sys_columns catalogue.
const Table* FindTable(const QString& name) {
    for (const Table& t : Tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Each enumerator returns inside the switch, so the empty string after it is reached only for a
// value outside the enum.
QString JetTypeName(JetType t) {
    switch (t) {
    case JetType::Text: return QStringLiteral("Text");
    case JetType::Memo: return QStringLiteral("Memo");
    case JetType::Byte: return QStringLiteral("Byte");
    case JetType::Integer: return QStringLiteral("Integer");
    case JetType::Long: return QStringLiteral("Long");
    case JetType::AutoNumber: return QStringLiteral("AutoNumber");
    case JetType::Currency: return QStringLiteral("Currency");
    case JetType::Double: return QStringLiteral("Double");
    case JetType::DateTime: return QStringLiteral("Date/Time");
    case JetType::YesNo: return QStringLiteral("Yes/No");
    case JetType::OleObject: return QStringLiteral("OLE Object");
    }
    return QString();
}

// Long and AutoNumber both give 4, so this number alone cannot tell them apart. A value outside
// the enum falls through to 0.
int DaoType(JetType t) {
    switch (t) {
    case JetType::YesNo: return 1;
    case JetType::Byte: return 2;
    case JetType::Integer: return 3;
    case JetType::Long:
    case JetType::AutoNumber: return 4;
    case JetType::Currency: return 5;
    case JetType::Double: return 7;
    case JetType::DateTime: return 8;
    case JetType::Text: return 10;
    case JetType::OleObject: return 11;
    case JetType::Memo: return 12;
    }
    return 0;
}

// For example, text("nazwa", 20, kReq) gives "nazwa TEXT COLLATE PLCI NOT NULL". The size of 20
// and allowZeroLength do not appear in the DDL.
QString ColumnDefinition(const Column& c) {
    QString sql = c.name + QLatin1Char(' ');
    switch (c.type) {
    case JetType::Text:
    // Text and Memo are the same in SQLite; both use the PLCI collation, which the database
    // connection must provide for the statement to succeed.
    case JetType::Memo: sql += QStringLiteral("TEXT COLLATE PLCI"); break;
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: sql += QStringLiteral("INTEGER"); break;
    // Returns early: SQLite makes an INTEGER PRIMARY KEY column the row id, and AUTOINCREMENT
    // keeps numbers from being reused. The required flag and any default are skipped.
    case JetType::AutoNumber: return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case JetType::Currency:
    case JetType::Double: sql += QStringLiteral("REAL"); break;
    // Date/Time values are stored as text; this type adds no ordering or format of its own.
    case JetType::DateTime: sql += QStringLiteral("TEXT"); break;
    // Returns early with its own NOT NULL DEFAULT 0. The "0" that yesNo also puts in defaultValue
    // would otherwise be appended a second time as another DEFAULT.
    case JetType::YesNo: return sql + QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case JetType::OleObject: sql += QStringLiteral("BLOB"); break;
    }
    // The constraints come after the type, as SQLite expects, for example "rok INTEGER NOT NULL".
    if (c.required) sql += QStringLiteral(" NOT NULL");
    // The default is pasted in verbatim as an SQL literal, so it must already be valid SQL, such
    // as 0 or 'x'.
    if (!c.defaultValue.isNull()) sql += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return sql;
}

// For instance, swgzb gives "CREATE TABLE swgzb (\n  Indgzb INTEGER PRIMARY KEY AUTOINCREMENT,\n
// nazwa TEXT COLLATE PLCI NOT NULL\n)".
QString CreateTableSql(const Table& t, const QString& asName, const QStringList& extra) {
    QStringList parts;
    // Tracks whether a column was already declared as the inline primary key, because SQLite
    // rejects a table with two primary keys.
    bool autoKey = false;
    for (const Column& c : t.columns) {
        parts << ColumnDefinition(c);
        autoKey = autoKey || c.type == JetType::AutoNumber;
    }
    // Extra column definitions go after the schema's columns but before the table constraints,
    // since SQLite requires every column to come before the first constraint.
    parts << extra;
    // A table such as dboko gets "PRIMARY KEY (rok, miesiac)". Tables with an AutoNumber column
    // rely on that column's inline key instead.
    if (!t.primaryKey.isEmpty() && !autoKey)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(joined(t.primaryKey));
    for (const ForeignKey& f : t.foreignKeys) {
        QString clause = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                             .arg(joined(f.columns), f.parent, joined(f.parentColumns));
        // A deferred relation is checked at commit rather than per statement, so its rows may be
        // written in either order within one transaction; umrch's two-column link to umumo uses
        // this.
        if (f.deferred) clause += QStringLiteral(" DEFERRABLE INITIALLY DEFERRED");
        parts << clause;
    }
    // asName replaces only the table name. The columns, keys and relations remain those of t, so a
    // copy built under a temporary name matches the real table.
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
        .arg(asName.isEmpty() ? t.name : asName, parts.join(QStringLiteral(",\n  ")));
}

// For example, umumo with {"Indrum", "rok", "val(Numer)"} first gives
// "ix_umumo_Indrum_rok_val(Numer)". The regular expression turns "(" and ")" into "_", giving
// "..._val_Numer_", and the trailing "_" is then cut.
QString IndexName(const Table& t, const QStringList& columns) {
    // An expression (the value of a number, "val(Numer)") is named by its words.
    QString name = QStringLiteral("ix_%1_%2").arg(t.name, columns.join(QLatin1Char('_')));
    // \W does not match "_", so existing underscores survive, and a run of several non-word
    // characters shrinks to one underscore.
    name.replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    if (name.endsWith(QLatin1Char('_'))) name.chop(1);
    return name;
}

// IF NOT EXISTS lets the structure update run this for every index on every pass without failing.
// The column list is passed verbatim, so an expression like val(Numer) reaches SQLite unchanged.
QString CreateIndexSql(const Table& t, const QStringList& columns) {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(IndexName(t, columns), t.name, joined(columns));
}

// Holds one row per table and column, keyed case-insensitively on both names. IF NOT EXISTS means
// an existing catalogue is kept rather than replaced.
QString CreateCatalogueSql() {
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sys_columns (\n"
        "  table_name TEXT COLLATE NOCASE NOT NULL,\n"
        "  column_name TEXT COLLATE NOCASE NOT NULL,\n"
        "  ordinal INTEGER,\n"
        "  jet_type TEXT,\n"
        "  dao_type INTEGER,\n"
        "  size INTEGER,\n"
        "  required INTEGER,\n"
        "  allow_zero_length INTEGER,\n"
        "  validation_text TEXT,\n"
        "  default_value TEXT,\n"
        "  auto_increment INTEGER,\n"
        "  PRIMARY KEY (table_name, column_name)\n"
        ")");
}

}  // namespace fundor
