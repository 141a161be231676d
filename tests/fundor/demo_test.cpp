// The demo data set: complete enough to write contracts at once, with identification numbers that
// pass the checks the forms make.
#include "fundor/fundor.h"
#include "fundor/helpers.h"
#include "platform/dao/currency.h"

#include <QRegularExpression>
#include <tuple>

using namespace fundortest;

namespace {

QString digitsOf(QString s) { return s.remove(QRegularExpression(QStringLiteral("[^0-9]"))); }

bool nipValid(const QString& nip) {
    const QString d = digitsOf(nip);
    if (d.size() != 10) return false;
    const int w[] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += w[i] * d.at(i).digitValue();
    return sum % 11 == d.at(9).digitValue();
}

// The birth date a PESEL encodes; invalid when the checksum fails.
QDate peselBirth(const QString& pesel) {
    if (pesel.size() != 11 || digitsOf(pesel) != pesel) return QDate();
    int sum = 0;
    const int w[] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3, 1};
    for (int i = 0; i < 11; ++i) sum += w[i] * pesel.at(i).digitValue();
    if (sum % 10 != 0) return QDate();
    int month = pesel.mid(2, 2).toInt();
    const int centuries[] = {1900, 2000, 2100, 2200, 1800};
    const int century = centuries[month / 20];
    month %= 20;
    return QDate(century + pesel.mid(0, 2).toInt(), month, pesel.mid(4, 2).toInt());
}

TEST(Pesel, EncodesBirthDateCenturyAndSex) {
    const struct {
        QDate birth;
        bool female;
        const char* begins;
    } cases[] = {
        {QDate(1885, 2, 3), false, "858203"},
        {QDate(1960, 12, 31), true, "601231"},
        {QDate(2005, 1, 15), false, "052115"},
        {QDate(2101, 7, 4), true, "014704"},
    };
    for (const auto& c : cases)
        for (int serial : {0, 123, 999}) {
            const QString pesel = fundor::PeselFor(c.birth, serial, c.female);
            EXPECT_TRUE(pesel.startsWith(QString::fromUtf8(c.begins))) << pesel.toStdString();
            EXPECT_EQ(peselBirth(pesel), c.birth) << pesel.toStdString();
            EXPECT_EQ(pesel.at(9).digitValue() % 2 == 0, c.female) << pesel.toStdString();
        }
}

TEST(Nip, HasAValidCheckDigit) {
    for (int seed = 0; seed < 200; ++seed) EXPECT_TRUE(nipValid(fundor::NipFor(seed))) << seed;
    EXPECT_FALSE(nipValid(QStringLiteral("526-104-23-18")));  // the checker itself refuses a wrong digit
}

class DemoTest : public FundorTest {
protected:
    void SetUp() override {
        path_ = file(QStringLiteral("demo.db"));
        fundor::AddDemoData(path_, QString(), QDate(2024, 5, 10));
        db_ = Open(path_);
    }
    QString path_;
    std::shared_ptr<dao::Database> db_;
};

TEST(Account, CheckDigitsMakeAValidPolishAccountNumber) {
    // A published example number, then the mod-97 rule itself over a few made-up ones.
    EXPECT_EQ(fundor::AccountCheckFor(QStringLiteral("10901014"), QStringLiteral("0000071219812874")),
              QStringLiteral("61"));
    const auto valid = [](const QString& nrb) {
        const QString moved = nrb.mid(2) + QStringLiteral("2521") + nrb.left(2);  // "PL" as digits
        int rest = 0;
        for (const QChar c : moved) rest = (rest * 10 + c.digitValue()) % 97;
        return rest == 1;
    };
    for (int i = 0; i < 50; ++i) {
        const QString bank = QStringLiteral("1020%1").arg(i * 37 % 10000, 4, 10, QLatin1Char('0'));
        const QString account = QStringLiteral("%1").arg(qint64(i) * 7919 + 123456789LL, 16, 10, QLatin1Char('0'));
        EXPECT_TRUE(valid(fundor::AccountCheckFor(bank, account) + bank + account)) << i;
    }
}

TEST_F(DemoTest, ContractorsHaveValidPeselAndNip) {
    const QStringList people = Rows(*db_, QStringLiteral("SELECT PESEL, NIP, Dataur, Nazwisko FROM swbio"));
    EXPECT_GE(people.size(), 6);
    EXPECT_LE(people.size(), 10);
    for (const QString& row : people) {
        const QStringList f = row.split(QLatin1Char('|'));
        EXPECT_EQ(peselBirth(f[0]), QDate::fromString(f[2].left(10), Qt::ISODate)) << row.toStdString();
        EXPECT_TRUE(nipValid(f[1])) << row.toStdString();
    }
    EXPECT_TRUE(nipValid(One(*db_, QStringLiteral("SELECT NIP FROM dbfir"))));
}

TEST_F(DemoTest, HoldsEverythingAContractNeeds) {
    for (const auto& [table, rows] : std::initializer_list<std::pair<const char*, int>>{
             {"dbfir", 1}, {"swumo", 3}, {"swrum", 1}, {"dboko", 24}, {"umumo", 0}, {"umrch", 0}}) {
        EXPECT_EQ(One(*db_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))),
                  QString::number(rows))
            << table;
    }
    for (const char* table : {"swusk", "swgzb", "swfpl", "swdni", "swgum"})
        EXPECT_GE(One(*db_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt(), 2) << table;
    EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT DISTINCT rok FROM dboko ORDER BY rok")), (QStringList{"2023", "2024"}));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT nazwa FROM dboko WHERE rok = 2024 AND miesiac = 10")),
              QStringLiteral("Październik"));

    // Contract of mandate with its contributions, the small one without costs (its bills take the
    // flat tax), contract for specific work without contributions.
    EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT symbol, PodKoszProc, PodStawProc, PodZdroProc, UbSpoPraLicz, "
                                        "UbEmPraProc, UbSpoFirLicz, UbWyFirProc FROM swumo ORDER BY symbol")),
              (QStringList{QStringLiteral("UD|20|12|<null>|false|<null>|false|<null>"),
                           QStringLiteral("UZ|20|12|0|true|9.76|true|1.67"),
                           QStringLiteral("UZ200|0|12|0|true|9.76|true|1.67")}));
    // The register allows every definition.
    const QStringList allowed = One(*db_, QStringLiteral("SELECT Dokumenty FROM swrum")).split(QLatin1Char(';'));
    EXPECT_EQ(allowed, Rows(*db_, QStringLiteral("SELECT Indumo FROM swumo ORDER BY Indumo")));
}

// Documents and forms name the user first name first: the demo's reads "Administrator Programu".
TEST_F(DemoTest, ItsUserHasTheFirstNameAndTheSurnameInTheirColumns) {
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT Imie || ' ' || Nazwisko FROM dboso WHERE Indoso = 'AD'")),
              QStringLiteral("Administrator Programu"));
}

// A demo bill up to the limit is declared on PIT-8A: the limit of the demo's year is stored in the
// form the contract parameters read.
TEST_F(DemoTest, StoresThePit8ALimitOfItsYear) {
    const QString stored = One(*db_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'UmoKwota8A'"));
    EXPECT_EQ(stored, QStringLiteral("200,00"));
    const auto limit = dao::Currency::tryFromText(stored);
    ASSERT_TRUE(limit);
    EXPECT_EQ(*limit, dao::Currency::fromInteger(200));
}

// The income sources are the rows of the PIT-11 form of the demo's year (2024: contracts for
// specific work in row 5, contracts of mandate in row 6), as the forms of other years number them.
TEST_F(DemoTest, TakesTheIncomeRowsOfTheFormOfItsYear) {
    EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT Indgum FROM swgum ORDER BY Indgum")),
              (QStringList{"5", "6", "9", "15"}));
    EXPECT_EQ(Rows(*db_, QStringLiteral("SELECT symbol, Indgum FROM swumo ORDER BY symbol")),
              (QStringList{"UD|5", "UZ|6", "UZ200|6"}));
    struct Rok {
        int rok, dzielo, zlecenie, autorskie, inne;
    };
    for (const Rok& r : {Rok{2018, 6, 6, 8, 10}, Rok{2019, 4, 5, 7, 8}, Rok{2020, 4, 5, 7, 8}, Rok{2021, 4, 5, 7, 10},
                         Rok{2022, 5, 6, 9, 15}, Rok{2026, 5, 6, 9, 15}}) {
        const fundor::IncomeRows w = fundor::IncomeRowsFor(r.rok);
        EXPECT_EQ(std::tuple(w.personalActivity, w.mandate, w.copyright, w.other),
                  std::tuple(r.dzielo, r.zlecenie, r.autorskie, r.inne))
            << r.rok;
    }
}

TEST_F(DemoTest, IsAddedOnlyOnce) {
    dao::DBEngine::CloseAllWorkspaces();
    const QByteArray before = FileBytes(path_);
    EXPECT_THROW(fundor::AddDemoData(path_, QString(), QDate(2024, 5, 10)), fundor::Failure);
    EXPECT_EQ(FileBytes(path_), before);
}

}  // namespace
