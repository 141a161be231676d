// A new company database: tables and columns in order, catalogue, keys, relations, indexes and
// the rows it starts with.
#include "fundor/fundor.h"
#include "fundor/helpers.h"

#include <QFile>

using namespace fundortest;

namespace {

// Every table of a company database with its columns in table order.
const std::pair<const char*, const char*> kTables[] = {
    {"dbprg", "indprg Nazwa VerMajor VerMinor"},
    {"dboso", "Indoso Nazwisko Imie Telefon Email Admin Aktywny Haslo Indkom"},
    {"dbupr", "Indprg Indoso Poziom"},
    {"dbpar", "Indpar wartosc"},
    {"dbfir", "OsobaFizyczna nazwa Skrot NIP NIPU Regon Dataur PESEL DokRodzaj DokNumer Kraj Wojewodztwo Powiat "
              "Gmina Ulica Nrdomu Nrlokalu Kod Miejscowosc Poczta Indusk Telefon Faks Www Email Naglowek1 "
              "Naglowek2 Naglowek3 logo Imie"},
    {"dboko", "miesiac rok nazwa"},
    {"swbio", "Indbio NIP Indgzb Nazwisko Imie rodzaj DokRodzaj DokNumer PESEL Zawod ImieOjca ImieMatki Dataur "
              "Miejsceur Kraj Wojewodztwo Powiat Kod Miejscowosc Gmina Ulica Nrdomu Nrlokalu Poczta Indusk Bank "
              "RachLk RachBank Rachunek Telefon Faks Email Uwagi Aktywny Indoso Datazap"},
    {"swgzb", "Indgzb nazwa"},
    {"swusk", "Indusk nazwa DRachLk DRachBank DRachunek VRachLk VRachBank VRachunek Kod Miejscowosc Ulica Nrdomu "
              "Nrlokalu"},
    {"swfpl", "Indfpl nazwa AutoRozlicz BezTerminu"},
    {"swdni", "Inddni nazwa"},
    {"swgum", "Indgum nazwa"},
    {"swwks", "Indprg Indwks nazwa"},
    {"swrum", "Indrum nazwa Dokumenty NumAuto NumEdycja NumSzablon NumMiesieczna StartDok Startfpl StartDni "
              "Startter UmoRep"},
    {"swumo", "Indumo symbol nazwa Aktywny Indgum UmoTresc RachStandard RachDrukPot RachDrukRach RachDrukWyp "
              "RachDrukOsw RachDrukStr RachTresc PodKoszProc PodStawProc UbZdPraLicz UbZdPraProc PodZdroProc "
              "UbSpoPraLicz UbEmPraProc UbRePraProc UbChPraProc UbSpoFirLicz UbEmFirProc UbReFirProc UbWyFirProc "
              "UbFPFirProc UbFGFirProc Indoso"},
    {"swkom", "indkom nazwa"},
    {"swkon", "Indkon Nazwa Email"},
    {"swpko", "Indpko Indkon Nazwisko Imie Email"},
    {"umumo", "Indrum Numer Data Indumo Dataod Datado WartBrutto Przedmiot Obowiazki Indfpl Dniplat Terplat "
              "Indbio Nazbio Adrbio Edycja UmoTresc Uwagi miesiac rok Indoso Datazap wskzam"},
    {"umrch", "Indrum numer Data Inddok numumo RachStandard RachTresc WartBrutto Indfpl Dniplat Datawyk Terplat "
              "UbSpoPraLicz UbSpoPraPodst UbEmPraProc UbEmPraWart UbRePraProc UbRePraWart UbChPraProc "
              "UbChPraWart UbSpoPraWart PodPrzychod PodPodstawa PodKoszProc PodKoszWart PodStawProc PodWartosc "
              "PodZdroProc PodZdroWart PodZaliczka UbSpoFirLicz UbSpoFirPodst UbEmFirProc UbEmFirWart "
              "UbReFirProc UbReFirWart UbWyFirProc UbWyFirWart UbFPFirProc UbFPFirWart UbFGFirProc UbFGFirWart "
              "UbSpoFirWart UbZdPraLicz UbZdPraPodst UbZdPraProc UbZdPraWart WartNetto Zaplacono Datazaplaty "
              "Indwks PIT Indgum Uwagi miesiac Rok Indoso Datazap wskzam"},
};

// Splits on single spaces; kTables separates columns with exactly one space.
QStringList words(const char* s) { return QString::fromUtf8(s).split(QLatin1Char(' ')); }

// Each test gets a freshly created firma.db and an open handle on it. file, Open and the query
// helpers come from FundorTest.
class CreateTest : public FundorTest {
protected:
    void SetUp() override {
        path_ = file(QStringLiteral("firma.db"));
        // The database is created before Open is called on the same path.
        fundor::CreateCompanyDatabase(path_);
        db_ = Open(path_);
    }
    QString path_;
    std::shared_ptr<dao::Database> db_;
};

TEST_F(CreateTest, EveryTableHasItsColumnsInOrderInTheFileAndTheCatalogue) {
    QStringList expectedTables;
    for (const auto& [table, columns] : kTables) {
        const QString name = QString::fromUtf8(table);
        // Lowercased because the table list below is read through lower(name).
        expectedTables << name.toLower();
        // Column order is checked twice: as the file holds the columns, and as sys_columns orders
        // them by ordinal.
        EXPECT_EQ(ColumnNames(*db_, name), words(columns)) << table;
        EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT column_name FROM sys_columns WHERE table_name = ? ORDER BY ordinal"),
                       {name}),
                  words(columns))
            << table;
    }
    // Drops SQLite's internal sqlite_ tables and the sys_columns catalogue. Sorting both lists
    // makes creation order irrelevant.
    QStringList tables = Rows(*db_, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table' "
                                                   "AND substr(name, 1, 7) <> 'sqlite_' AND name <> 'sys_columns'"));
    tables.sort();
    expectedTables.sort();
    EXPECT_EQ(tables, expectedTables);
    // The layer lists the same tables, without the catalogue.
    EXPECT_EQ(db_->TableDefs().size(), expectedTables.size());
}

TEST_F(CreateTest, CatalogueHoldsTheFactsSqliteHasNoPlaceFor) {
    // table, column: jet_type|dao_type|size|required|allow_zero_length|validation_text|default_value|auto_increment
    const struct {
        const char* table;
        const char* column;
        const char* facts;
    } cases[] = {
        {"swbio", "Indbio", "AutoNumber|4|0|-1|0||<null>|-1"},
        {"swbio", "Nazwisko", "Text|10|30|-1|0||<null>|0"},
        {"dbpar", "wartosc", "Text|10|255|0|-1||<null>|0"},
        {"umumo", "wskzam", "Yes/No|1|0|0|0||0|0"},
        {"umrch", "WartBrutto", "Currency|5|0|-1|0||<null>|0"},
        {"umrch", "Data", "Date/Time|8|0|-1|0||<null>|0"},
        {"swrum", "Dokumenty", "Memo|12|0|0|-1||<null>|0"},
        {"swrum", "StartDok", "Long|4|0|0|0||<null>|0"},
        {"dbfir", "logo", "OLE Object|11|0|0|0||<null>|0"},
        {"dboko", "miesiac", "Byte|2|0|-1|0||<null>|0"},
        {"dboso", "Indkom", "Integer|3|0|0|0||<null>|0"},
        {"swumo", "PodKoszProc", "Double|7|0|0|0||<null>|0"},
    };
    // The expected strings are the row joined by '|', with NULL shown as <null>. Flags read -1 for
    // yes and 0 for no: swbio.Indbio is required and auto-increment, while dbpar.wartosc is
    // optional and allows zero length.
    for (const auto& c : cases)
        EXPECT_EQ(One(*db_,
                      QStringLiteral("SELECT jet_type, dao_type, size, required, allow_zero_length, validation_text, "
                                     "default_value, auto_increment FROM sys_columns "
                                     "WHERE table_name = ? AND column_name = ?"),
                      {QString::fromUtf8(c.table), QString::fromUtf8(c.column)}),
                  QString::fromUtf8(c.facts))
            << c.table << "." << c.column;

    // What the layer makes of it.
    const auto def = db_->GetTableDef(QStringLiteral("SWBIO"));
    // SWBIO and nazwisko differ in case from the stored names, so the lookups must match without
    // case.
    ASSERT_TRUE(def.has_value());
    const dao::FieldInfo* nazwisko = def->field(QStringLiteral("nazwisko"));
    ASSERT_NE(nazwisko, nullptr);
    EXPECT_EQ(nazwisko->type, dao::DataType::Text);
    // The size and the required flag carry the catalogue's 30 and -1 for swbio.Nazwisko.
    EXPECT_EQ(nazwisko->size, 30);
    EXPECT_TRUE(nazwisko->required);
}

TEST_F(CreateTest, StartsWithTheProgramRowTheAdministratorAndTheParameterDefaults) {
    // The single program row, its columns joined by '|'.
    EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT * FROM dbprg")), QStringList{QStringLiteral("QV|Zelmor|2|4")});
    // Admin and Aktywny read back as true; Haslo and Indkom as NULL.
    EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT Indoso, Nazwisko, Imie, Admin, Aktywny, Haslo, Indkom FROM dboso")),
              QStringList{QStringLiteral("AD|Programu|Administrator|true|true|<null>|<null>")});
    const QStringList params = Rows(*db_, QStringLiteral("SELECT Indpar, wartosc FROM dbpar ORDER BY rowid"));
    // Four rows come before the 25 further keys, which is why index 4 holds the first style key.
    EXPECT_EQ(params.size(), 4 + 25);
    // SYGOPLATY and RapEleNaglowek end in a bare '|': their value is empty text, not NULL, which
    // would show as <null>.
    for (const char* row : {"BaseReadOnly|0", "UmoKwota8A|0", "UmoZaoPodst|0", "SYGOPLATY|", "RapRamKolTla|16777215",
                            "RapLogoMiejsce|Lewy", "RapEleNaglowek|"})
        EXPECT_TRUE(params.contains(QString::fromUtf8(row))) << row;
    // The style keys in their reading order, the element keys last.
    EXPECT_EQ(params.at(4), QStringLiteral("RapStandard|1"));
    EXPECT_EQ(params.last(), QStringLiteral("RapElePoleInne|"));
    // Every other table starts empty.
    for (const char* table : {"dbupr", "dbfir", "dboko", "swbio", "swgzb", "swusk", "swrum", "swumo", "umumo", "umrch"})
        EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))),
                  QStringLiteral("0"))
            << table;
}

TEST_F(CreateTest, EnforcedRelationsAreForeignKeys) {
    // child: from columns -> parent(to columns)
    const QStringList expected = {
        QStringLiteral("dbfir:Indusk>swusk:Indusk"),
        QStringLiteral("swbio:Indgzb>swgzb:Indgzb"),
        QStringLiteral("swbio:Indusk>swusk:Indusk"),
        QStringLiteral("umrch:Indfpl>swfpl:Indfpl"),
        QStringLiteral("umrch:Indrum,numumo>umumo:Indrum,Numer"),
        QStringLiteral("umrch:Indrum>swrum:Indrum"),
        QStringLiteral("umumo:Indbio>swbio:Indbio"),
        QStringLiteral("umumo:Indfpl>swfpl:Indfpl"),
        QStringLiteral("umumo:Indrum>swrum:Indrum"),
        QStringLiteral("umumo:Indumo>swumo:Indumo"),
    };
    QStringList found;
    for (const auto& [table, columns] : kTables) {
        // Only the table name is needed here.
        Q_UNUSED(columns);
        QMap<int, QStringList> from, to;
        QMap<int, QString> parent;
        // Each foreign_key_list row gives the key id, seq, parent table, from column and to
        // column. A multi-column key shares one id, so its columns are gathered per id, e.g. umrch
        // (Indrum,numumo) to umumo (Indrum,Numer).
        for (const QString& row : Rows(*db_, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(QString::fromUtf8(table)))) {
            const QStringList f = row.split(QLatin1Char('|'));  // id seq table from to ...
            parent[f[0].toInt()] = f[2];
            from[f[0].toInt()] << f[3];
            to[f[0].toInt()] << f[4];
        }
        for (auto it = parent.begin(); it != parent.end(); ++it)
            found << QStringLiteral("%1:%2>%3:%4").arg(QString::fromUtf8(table), from[it.key()].join(QLatin1Char(',')),
                                                       it.value(), to[it.key()].join(QLatin1Char(',')));
    }
    // Sorted so the order of tables and key ids does not matter.
    found.sort();
    EXPECT_EQ(found, expected);
    // The umrch constraint is deferred, so it is checked at commit;
    // BillsMayPrecedeTheirContractWithinATransaction depends on that.
    EXPECT_TRUE(One(*db_, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'umrch'"))
                    .contains(QStringLiteral("DEFERRABLE INITIALLY DEFERRED")));
}

TEST_F(CreateTest, ListIndexesExist) {
    const std::pair<const char*, const char*> cases[] = {
        {"umumo", "Indrum,rok,miesiac"}, {"umumo", "rok,miesiac"}, {"umumo", "Indbio"}, {"umumo", "Indumo"},
        {"umumo", "Indfpl"}, {"umumo", "Data"}, {"umrch", "Indrum,numumo"}, {"umrch", "Indrum,Rok,miesiac"},
        {"umrch", "Indrum,Rok,miesiac,wskzam"}, {"umumo", "Indrum,rok,miesiac,wskzam"},
        {"umrch", "Rok,miesiac"}, {"umrch", "Indfpl"}, {"umrch", "Data"}, {"swbio", "Indgzb"}, {"swbio", "Indusk"},
        {"swbio", "Nazwisko,Imie"}, {"swbio", "NIP"}, {"swbio", "Miejscowosc"}, {"swrum", "nazwa"},
    };
    for (const auto& [table, columns] : cases) {
        QStringList indexed;
        // Field 1 of an index_list row is the index name, and field 2 of an index_info row a
        // column. A case passes if any index on the table has exactly those columns, in that
        // order.
        for (const QString& row : Rows(*db_, QStringLiteral("PRAGMA index_list(%1)").arg(QString::fromUtf8(table)))) {
            QStringList cols;
            for (const QString& info :
                 Rows(*db_, QStringLiteral("PRAGMA index_info(%1)").arg(row.split(QLatin1Char('|')).at(1))))
                cols << info.split(QLatin1Char('|')).at(2);
            indexed << cols.join(QLatin1Char(','));
        }
        EXPECT_TRUE(indexed.contains(QString::fromUtf8(columns))) << table << " (" << columns << ")";
    }
}

TEST_F(CreateTest, KeysCompareWithoutCaseAndRelationsAreEnforced) {
    // 'ad' collides with the administrator's 'AD', so key comparison ignores case.
    EXPECT_EQ(ErrorOf(*db_, QStringLiteral("INSERT INTO dboso (Indoso) VALUES ('ad')")), dao::ErrDuplicateKey);

    db_->Execute(QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('Zleceniobiorcy')"));
    const qint64 group = db_->LastInsertId();
    db_->Execute(QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (?, 'Nowak')"), {group});
    // The group now has a person pointing at it, so deleting it is refused.
    EXPECT_EQ(ErrorOf(*db_, QStringLiteral("DELETE FROM swgzb WHERE Indgzb = ?"), {group}), dao::ErrRelatedRecordsExist);
    // group + 1 names no group, so the insert is refused.
    EXPECT_EQ(ErrorOf(*db_, QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (?, 'Nowak')"), {group + 1}),
              dao::ErrRelatedRecordMissing);
    // The refused delete left the group in place.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM swgzb")), QStringLiteral("1"));
}

TEST_F(CreateTest, BillsMayPrecedeTheirContractWithinATransaction) {
    // In the empty tables these become rows with key 1, which the person, bill and contract below
    // refer to.
    db_->Execute(QStringLiteral("INSERT INTO swrum (nazwa) VALUES ('R')"));
    db_->Execute(QStringLiteral("INSERT INTO swumo (nazwa) VALUES ('Umowa zlecenie')"));
    db_->Execute(QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('G')"));
    db_->Execute(QStringLiteral("INSERT INTO swbio (Indgzb, Nazwisko) VALUES (1, 'Nowak')"));
    // The bill's Indrum and numumo must match a contract's Indrum and Numer; its two parameters
    // are numer and numumo.
    const QString bill = QStringLiteral(
        "INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok) "
        "VALUES (1, ?, '2024-03-01', 'RACH', ?, 100, 'PIT-4', 3, 2024)");
    const QString contract = QStringLiteral(
        "INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, miesiac, rok) "
        "VALUES (1, ?, '2024-03-01', 1, 100, 1, 3, 2024)");

    // A correction re-adds the contract after its bill, in one transaction: checked at commit.
    db_->BeginTrans();
    // The bill goes in before its contract. The deferred key lets it wait for the contract.
    db_->Execute(bill, {QStringLiteral("1/03/2024"), QStringLiteral("1/03/2024")});
    db_->Execute(contract, {QStringLiteral("1/03/2024")});
    db_->CommitTrans();
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM umrch")), QStringLiteral("1"));

    // A bill whose contract never comes is refused at commit.
    int error = 0;
    db_->BeginTrans();
    // numumo 9/03/2024 names no contract, so the commit must fail.
    db_->Execute(bill, {QStringLiteral("2/03/2024"), QStringLiteral("9/03/2024")});
    try {
        db_->CommitTrans();
    } catch (const dao::DaoError& e) {
        error = e.number;
        // The rollback's own error is swallowed, so the commit's error is the one checked.
        try { db_->Rollback(); } catch (const dao::DaoError&) {}
    }
    EXPECT_EQ(error, dao::ErrRelatedRecordMissing);
    // Only the first bill remains.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM umrch")), QStringLiteral("1"));
}

TEST_F(FundorTest, CreateRefusesAnExistingFile) {
    // Both a non-empty and an empty existing file must be refused. The path is reused, so the file
    // is removed after each round.
    for (const QByteArray& content : {QByteArray("notes"), QByteArray()}) {
        const QString path = file(QStringLiteral("exists.db"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        EXPECT_THROW(fundor::CreateCompanyDatabase(path), fundor::Failure);
        // The refused create leaves the file's bytes unchanged.
        EXPECT_EQ(FileBytes(path), content);
        QFile::remove(path);
    }
}

TEST_F(FundorTest, CreateWithPasswordEncryptsTheFile) {
    const QString path = file(QStringLiteral("tajna.db"));
    fundor::CreateCompanyDatabase(path, QStringLiteral("sekret"));
    // A table name never appears in the raw bytes.
    EXPECT_FALSE(FileBytes(path).contains("dbprg"));
    try {
        // Opening without the password must throw ErrWrongPassword. ADD_FAILURE marks the case
        // where it opens anyway.
        Open(path);
        ADD_FAILURE() << "opened without the password";
    } catch (const dao::DaoError& e) {
        EXPECT_EQ(e.number, dao::ErrWrongPassword);
    }
    // With the password, the program row reads like a plain database's row.
    EXPECT_EQ(One(*Open(path, QStringLiteral("sekret")), QStringLiteral("SELECT VerMinor FROM dbprg")), QStringLiteral("4"));
}

}  // namespace
