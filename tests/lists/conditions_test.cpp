// Saved filter conditions: every operator of every column kind encoded, stored, read back and
// applied to a list as bound values; tampered stored conditions and bad names refused.
#include "listtest.h"

#include "core/registry.h"
#include "lists/conditions.h"
#include "lists/dlgFiltrUstaw.h"

#include <QDate>

namespace {

using liststest::ListTest;
using lists::RodzajKolumny;
using lists::WarunekFiltra;

// The query ends in WHERE 1 = 1 so that a filter's fragment, which starts with " AND ( ", can be
// appended as it stands. Its seven selected items pair by position with the seven captions and
// types in kolumny().
const QString kSql = QStringLiteral(
    "SELECT towary.ind, towary.nazwa, towary.data, towary.kwota, towary.uwagi, towary.zaplacony, towary.kod "
    "FROM towary WHERE 1 = 1");
// Every filter saved here goes under this section. A later test reads it back upper-cased and
// still finds it, so section lookup ignores case.
const QString kSekcja = QStringLiteral("Towary testowe");

// Captions, selected items and types pair by position. The caption "Zapłacony" differs from the
// SQL name zaplacony, so a filter names a column by caption and takes its expression from the
// query. Currency and Long give number kinds, Memo and Text give text kinds, and Boolean gives the
// switch kind used by "Zapłacony".
QList<lists::KolumnaFiltru> kolumny() {
    return lists::KolumnyFiltru({QStringLiteral("Ind"), QStringLiteral("Nazwa"), QStringLiteral("Data"),
                                 QStringLiteral("Kwota"), QStringLiteral("Uwagi"), QStringLiteral("Zapłacony"),
                                 QStringLiteral("Kod")},
                                kSql,
                                {dao::DataType::Long, dao::DataType::Text, dao::DataType::Date, dao::DataType::Currency,
                                 dao::DataType::Memo, dao::DataType::Boolean, dao::DataType::Text});
}

// Each test starts from the same five goods, and the expected row lists depend on these exact
// values.
class Conditions : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        liststest::CreateGoods(*db_, 0);
        const QDate dzis = QDate::currentDate();
        // Dates are stored as ISO text, and each code is "K" followed by the number, so row 3 has
        // code K3.
        auto add = [&](int ind, const char* nazwa, QDate data, double kwota, dao::Value uwagi, bool zapl) {
            liststest::AddGood(*db_, ind, QString::fromUtf8(nazwa), data.toString(Qt::ISODate), kwota, uwagi, zapl,
                               QStringLiteral("K%1").arg(ind));
        };
        // Rows 1, 3 and 5 have no note, which is why "Uwagi Is Null" keeps {1, 3, 5}. Row 1 holds
        // the only amount with a fraction.
        add(1, "Kowalski", QDate(2020, 3, 1), 10.5, dao::Null(), true);
        // The apostrophe tests quoting on every path: it is doubled when stored ('O''Brien') but
        // never appears in the built fragment.
        add(2, "O'Brien", QDate(2021, 5, 9), 200, QStringLiteral("pilne"), false);
        // Row 3 is dated today for the Date() operators. Its lower-case "kowany" makes a plain
        // "Kow" match it case-insensitively, while "Kow*" does not.
        add(3, "Żółw kowany", dzis, 0, dao::Null(), true);
        add(4, "Nowak", dzis.addDays(10), 1234.56, QStringLiteral("x"), false);
        // The name holds a literal asterisk, and the amount is the only negative one, so "Kwota <
        // 0" keeps just row 5.
        add(5, "kowal*", dzis.addDays(-10), -3, dao::Null(), false);
    }

    // The fragment is joined to kSql with its values as bound parameters, and ORDER BY 1 sorts by
    // ind. That is why every expected list is ascending.
    QList<int> wiersze(const lists::Filtr& f) {
        const lists::Zapytanie q = lists::Polacz(kSql, {}, {f});
        QList<int> ind;
        auto rs = db_->OpenRecordset(q.sql + QStringLiteral(" ORDER BY 1"), dao::RecordsetType::Snapshot, q.params);
        for (; !rs->IsEOF(); rs->MoveNext()) ind << rs->Get(0).toInt();
        return ind;
    }

    // The expression is filled from the matching caption. For an unknown caption it stays empty,
    // which the refusal test relies on for "nieznana kolumna".
    WarunekFiltra warunek(const QString& kolumna, const QString& op, const QString& wartosc,
                          const QString& logiczny = QStringLiteral("And")) {
        for (const lists::KolumnaFiltru& k : kolumny())
            if (k.caption == kolumna) return {kolumna, k.wyrazenie, op, lists::OperatorOpis(op), wartosc, logiczny};
        return {kolumna, QString(), op, lists::OperatorOpis(op), wartosc, logiczny};
    }
};

// Each case goes through the whole chain. The operator must be offered for the column's kind. The
// typed text is encoded for storage and decoded for the editor. The condition is saved and read
// back unchanged. It is built into a filter and applied. For example, "Kow" under LIKE is stored
// as '*Kow*', shown again as "Kow", and keeps rows 1, 3 and 5.
TEST_F(Conditions, EveryOperatorOfEveryKindRoundTripsThroughTheStoreAndFiltersTheList) {
    const QString dzis = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const struct {
        const char* kolumna;
        const char* op;
        QString wpisane;     // what the editor holds
        QString zapisane;    // "Wartosc"
        QString pokazane;    // what the editor shows again
        QList<int> wiersze;  // rows the filter keeps
    } cases[] = {
        {"Nazwa", "=", QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'"), QStringLiteral("O'Brien"), {2}},
        {"Nazwa", "LIKE", QStringLiteral("Kow"), QStringLiteral("'*Kow*'"), QStringLiteral("Kow"), {1, 3, 5}},
        {"Nazwa", "LIKE", QStringLiteral("Kow*"), QStringLiteral("'Kow*'"), QStringLiteral("Kow"), {1, 5}},
        {"Nazwa", "NOT LIKE", QStringLiteral("ko"), QStringLiteral("'*ko*'"), QStringLiteral("ko"), {2, 4}},
        {"Nazwa", "LIKE", QStringLiteral("żółw*"), QStringLiteral("'żółw*'"), QStringLiteral("żółw"), {3}},
        {"Uwagi", "Is Null", QStringLiteral("x"), QString(), QString(), {1, 3, 5}},
        {"Uwagi", "Is Not Null", QString(), QString(), QString(), {2, 4}},
        {"Kwota", "=", QStringLiteral("10,5"), QStringLiteral("10.5"), QStringLiteral("10.5"), {1}},
        {"Kwota", ">", QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200"), {4}},
        {"Kwota", ">=", QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("200"), {2, 4}},
        {"Kwota", "<", QString(), QStringLiteral("0"), QStringLiteral("0"), {5}},
        {"Kwota", "<=", QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), {3, 5}},
        {"Kwota", "<>", QStringLiteral("1234,56"), QStringLiteral("1234.56"), QStringLiteral("1234.56"), {1, 2, 3, 5}},
        {"Ind", "Is Not Null", QString(), QString(), QString(), {1, 2, 3, 4, 5}},
        {"Data", "=", QStringLiteral("09.05.2021"), QStringLiteral("DateValue('09.05.2021')"), QStringLiteral("09.05.2021"), {2}},
        {"Data", "<", QStringLiteral("1.1.2021"), QStringLiteral("DateValue('1.1.2021')"), QStringLiteral("1.1.2021"), {1}},
        {"Data", "<>", dzis, QStringLiteral("DateValue('") + dzis + QStringLiteral("')"), dzis, {1, 2, 4, 5}},
        {"Data", "> Date()", dzis, QString(), QString(), {4}},
        {"Data", "= Date()", QString(), QString(), QString(), {3}},
        {"Data", "< Date()", QString(), QString(), QString(), {1, 2, 5}},
        {"Data", "Is Null", QString(), QString(), QString(), {}},
        {"Zapłacony", "=", QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("True"), {1, 3}},
        {"Zapłacony", "=", QStringLiteral("False"), QStringLiteral("False"), QStringLiteral("False"), {2, 4, 5}},
    };
    for (const auto& c : cases) {
        const QString kol = QString::fromUtf8(c.kolumna), op = QString::fromLatin1(c.op);
        SCOPED_TRACE((kol + QLatin1Char(' ') + op + QLatin1Char(' ') + c.wpisane).toStdString());
        // A caption not found falls back to the text kind.
        const RodzajKolumny rodzaj = [&] {
            for (const auto& k : kolumny())
                if (k.caption == kol) return k.rodzaj;
            return RodzajKolumny::Tekst;
        }();
        bool oferowany = false;
        // Operators are matched by their SQL text, so "> Date()" must appear verbatim among the
        // date operators.
        for (const lists::OperatorFiltra& o : lists::Operatory(rodzaj)) oferowany |= o.sql == op;
        EXPECT_TRUE(oferowany);
        // The rows below show these rules. A decimal comma becomes a dot ("10,5" → 10.5). An empty
        // number becomes 0. A typed value is dropped for Is Null and the Date() operators. A date
        // keeps its written form inside DateValue('…').
        const QString zapisane = lists::WartoscZapis(rodzaj, op, c.wpisane);
        EXPECT_EQ(zapisane, c.zapisane);
        EXPECT_EQ(lists::WartoscEdycja(rodzaj, op, zapisane), c.pokazane);

        const WarunekFiltra w = warunek(kol, op, zapisane);
        // Each case overwrites the same name "próba", so at most one filter of that name exists at
        // a time.
        ASSERT_TRUE(lists::ZapiszFiltr(kSekcja, QStringLiteral("próba"), {w}));
        const QList<WarunekFiltra> odczytane = lists::CzytajFiltr(kSekcja, QStringLiteral("próba"));
        ASSERT_EQ(odczytane, QList<WarunekFiltra>{w});
        lists::Filtr f;
        // An empty string means success; otherwise the string is the error shown to the user.
        ASSERT_EQ(lists::UtworzFiltr(odczytane, kolumny(), QStringLiteral("próba"), f), QString());
        EXPECT_FALSE(f.gdzie.contains(QLatin1Char('\'')) && !f.gdzie.contains(QLatin1String("''")));
        EXPECT_EQ(f.nazwa, QStringLiteral("próba"));
        EXPECT_EQ(wiersze(f), c.wiersze);
    }
}

// A switch is read as the windows read it: Null and 0 are off, any other number is on, and a
// value another program wrote that is no number is neither, so no filter takes it either way.
TEST_F(Conditions, ASwitchFilterReadsTheSwitchAsTheWindowsDoAndTakesNoValueItCannotRead) {
    // These values are written past AddGood as another program might write them. SQLite reads
    // 1e999 as infinity; the other values are a NULL, text, a blob and two non-integer or non-unit
    // numbers.
    db_->Execute(QStringLiteral("INSERT INTO towary (ind, nazwa, zaplacony) VALUES (6, 'brak', NULL), (7, 'tak', 'tak'), "
                                "(8, 'bajty', X'01'), (9, 'nieskończoność', 1e999), (10, 'dwa', 2), (11, 'ułamek', 0.5)"));
    const struct {
        const char* wartosc;
        QList<int> wiersze;
    } cases[] = {
        {"True", {1, 3, 9, 10, 11}},
        {"False", {2, 4, 5, 6}},
    };
    // Row 6 (NULL) counts as off. Rows 9, 10 and 11 are nonzero numbers, so they count as on. Rows
    // 7 and 8, text and blob, appear in neither list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wartosc);
        lists::Filtr f;
        // The value "True" is passed already in its stored form, skipping WartoscZapis.
        ASSERT_EQ(lists::UtworzFiltr({warunek(QStringLiteral("Zapłacony"), QStringLiteral("="), QString::fromLatin1(c.wartosc))},
                                     kolumny(), QStringLiteral("próba"), f),
                  QString());
        EXPECT_EQ(wiersze(f), c.wiersze);
    }
}

// The result {1, 3, 4} only comes out if each condition's logical word links it to the one before.
// If the words linked forward, amount and name would be ORed and row 2 (200, no "ow") would join.
// The first condition's "Or" therefore reaches only its description line.
TEST_F(Conditions, ConditionsJoinByTheirLogicalWordsAndDescribeThemselves) {
    const QList<WarunekFiltra> w = {
        warunek(QStringLiteral("Zapłacony"), QStringLiteral("="), QStringLiteral("True"), QStringLiteral("Or")),
        warunek(QStringLiteral("Kwota"), QStringLiteral(">"), QStringLiteral("100"), QStringLiteral("Or")),
        warunek(QStringLiteral("Nazwa"), QStringLiteral("LIKE"), QStringLiteral("'*ow*'"), QStringLiteral("And")),
    };
    lists::Filtr f;
    ASSERT_EQ(lists::UtworzFiltr(w, kolumny(), QStringLiteral("mix"), f), QString());
    // AND binds before OR, as in SQL: paid, or (over 100 and "ow" in the name).
    EXPECT_EQ(wiersze(f), (QList<int>{1, 3, 4}));
    // The description shows a switch as Tak and keeps the stored pattern with its asterisks. Each
    // entry ends in "; ".
    EXPECT_EQ(f.opis, QStringLiteral("Zapłacony = Tak; Kwota > 100; Nazwa podobna do '*ow*'; "));
    EXPECT_TRUE(f.majac.isEmpty());
    // The line number counts from 1, the word And reads "i", and the pattern is shown without
    // asterisks.
    EXPECT_EQ(lists::WarunekLinia(2, w[2]), QStringLiteral("3.\ti Kolumna[Nazwa] podobna do 'ow'"));
    EXPECT_EQ(lists::WarunekLinia(0, w[0]), QStringLiteral("1.\tlub Kolumna[Zapłacony] = Tak"));
}

// The conditions carry no expression; UtworzFiltr finds it by caption. A condition on an aggregate
// item goes to the HAVING part and the others stay in WHERE, each with a ? placeholder. The "Or"
// on Nazwa joins nothing, since it is alone in its part.
TEST_F(Conditions, ConditionsOnAnAggregateColumnGoToHaving) {
    const QString select = QStringLiteral("SELECT towary.nazwa, sum(towary.kwota) AS Suma FROM towary WHERE 1 = 1");
    const QList<lists::KolumnaFiltru> k =
        lists::KolumnyFiltru({QStringLiteral("Nazwa"), QStringLiteral("Suma")}, select, {dao::DataType::Text, dao::DataType::Double});
    const QList<WarunekFiltra> w = {
        {QStringLiteral("Suma"), QString(), QStringLiteral(">"), QString(), QStringLiteral("5"), QStringLiteral("And")},
        {QStringLiteral("Nazwa"), QString(), QStringLiteral("LIKE"), QString(), QStringLiteral("'*ow*'"), QStringLiteral("Or")},
    };
    lists::Filtr f;
    ASSERT_EQ(lists::UtworzFiltr(w, k, QStringLiteral("sumy"), f), QString());
    EXPECT_EQ(f.gdzie, QStringLiteral(" AND ( towary.nazwa LIKE ? )"));
    EXPECT_EQ(f.majac, QStringLiteral(" AND ( sum(towary.kwota) > ? )"));
    // Grouping by name makes the sums these. Kowalski has 10.5, Nowak has 1234.56, Żółw kowany has
    // 0 and fails "> 5", and kowal* has -3. O'Brien has no "ow" in its name.
    const lists::Zapytanie q = lists::Polacz(select, {}, {f}, QStringLiteral("towary.nazwa"));
    auto rs = db_->OpenRecordset(q.sql + QStringLiteral(" ORDER BY 1"), dao::RecordsetType::Snapshot, q.params);
    QStringList nazwy;
    for (; !rs->IsEOF(); rs->MoveNext()) nazwy << rs->Get(0).toString();
    EXPECT_EQ(nazwy, (QStringList{QStringLiteral("Kowalski"), QStringLiteral("Nowak")}));
}

// A list with computed columns, as the contract list's "Zapłacono" and "Do zapłaty".
class ListaSum : public QWidget, public lists::ListWindow {
public:
    // The grid's captions and formats are what KolumnyOkna reads. Caption "Zapłacono" differs from
    // the SQL alias [Zaplacono], so captions and query items pair by position.
    ListaSum(std::shared_ptr<dao::Database> db, const QString& sql) {
        grid_ = new lists::DataGrid(this);
        model_ = new lists::ListModel(this);
        grid_->setModel(model_);
        grid_->SetColumns({{QStringLiteral("Nazwa"), {}, 1440, true},
                           {QStringLiteral("Zapłacono"), QStringLiteral("#,##0.00"), 1440, true},
                           {QStringLiteral("Sztuk"), QStringLiteral("0"), 1440, true},
                           {QStringLiteral("Ostatnia"), QStringLiteral("Short Date"), 1440, true},
                           {QStringLiteral("Opis"), {}, 1440, true}});
        model_->SetRecordSource(std::move(db), sql, {}, QStringLiteral("1"));
        model_->Requery();
    }
    QString RegSection() const override { return QStringLiteral("Sumy"); }
    lists::DataGrid* grid() const override { return grid_; }
    lists::ListModel* DataSource() const override { return model_; }
    // These are left empty because the test only reads the window's columns and never refreshes or
    // saves it.
    void KarSaveParam(const QString&) override {}
    void KarRefresh(bool, const lists::Filtr&) override {}
    void BaseChange() override {}
    void GridRefresh() override {}

private:
    lists::DataGrid* grid_;
    lists::ListModel* model_;
};

// The items are computed and have no table type, so each kind follows the grid formats set in
// ListaSum. "#,##0.00" gives a number that is an amount, "0" a plain number, and "Short Date" a
// date. The text built with || stays text.
TEST_F(Conditions, AComputedColumnTakesTheKindItShowsAndComparesAsANumber) {
    // The rows are added after the window is built. That is why the grid was filled first, and the
    // grouped query in the loop below sees them.
    liststest::AddGood(*db_, 6, QStringLiteral("Nowak"), QStringLiteral("2024-06-01"), 100.1, dao::Null(), false,
                       QStringLiteral("K6"));
    liststest::AddGood(*db_, 7, QStringLiteral("Nowak"), QStringLiteral("2024-06-02"), 199.9, dao::Null(), false,
                       QStringLiteral("K7"));
    const QString select = QStringLiteral(
        "SELECT towary.nazwa, sum(towary.kwota) AS [Zaplacono], count(*) AS [Sztuk], max(towary.data) AS [Ostatnia], "
        "'x' || towary.nazwa AS [Opis] FROM towary WHERE 1 = 1");
    ListaSum lista(db_, select + QStringLiteral(" GROUP BY towary.nazwa"));
    const QList<lists::KolumnaFiltru> k = lists::KolumnyOkna(lista);
    ASSERT_EQ(k.size(), 5);
    EXPECT_EQ(k[0].rodzaj, RodzajKolumny::Tekst);
    EXPECT_EQ(k[1].rodzaj, RodzajKolumny::Liczba);
    EXPECT_TRUE(k[1].kwota);
    EXPECT_EQ(k[2].rodzaj, RodzajKolumny::Liczba);
    EXPECT_FALSE(k[2].kwota);
    EXPECT_EQ(k[3].rodzaj, RodzajKolumny::Data);
    EXPECT_EQ(k[4].rodzaj, RodzajKolumny::Tekst);  // computed text stays text

    // The number operators, and "= 300" finds the contractor whose rows add up to it.
    const struct {
        const char* op;
        const char* wartosc;
        QStringList nazwy;
    } cases[] = {
        {"=", "300", {QStringLiteral("Nowak")}},
        {">", "100", {QStringLiteral("Nowak"), QStringLiteral("O'Brien")}},
        {"<", "0", {QStringLiteral("kowal*")}},
    };
    // With row 4 (1234.56) gone, Nowak's rows are 100.1 and 199.9, adding up to 300. O'Brien's 200
    // is the only other sum above 100, and kowal*'s -3 the only one below 0.
    db_->Execute(QStringLiteral("DELETE FROM towary WHERE ind = 4"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // k[1]'s expression is the sum() item, so like Suma above the condition lands in HAVING.
        const QList<WarunekFiltra> w = {{QStringLiteral("Zapłacono"), k[1].wyrazenie, QString::fromLatin1(c.op), QString(),
                                         QString::fromLatin1(c.wartosc), QStringLiteral("And")}};
        lists::Filtr f;
        ASSERT_EQ(lists::UtworzFiltr(w, k, QStringLiteral("sumy"), f), QString());
        const lists::Zapytanie q = lists::Polacz(select, {}, {f}, QStringLiteral("towary.nazwa"));
        auto rs = db_->OpenRecordset(q.sql + QStringLiteral(" ORDER BY 1"), dao::RecordsetType::Snapshot, q.params);
        QStringList nazwy;
        for (; !rs->IsEOF(); rs->MoveNext()) nazwy << rs->Get(0).toString();
        EXPECT_EQ(nazwy, c.nazwy);
    }
}

// Each bad condition comes second, after a valid one, so the message must number it 2 and name the
// filter "zły". The target filter must keep its earlier name and come back empty: a refusal builds
// nothing, not even the part before it. The cases cover, in turn, an unknown caption and a text
// value that is more than one quoted literal. They go on to an operator not offered for the kind,
// a number with extra text, an impossible or non-literal date, and a switch value other than True
// or False. They end with a value given to Is Null and a logical word other than And or Or.
TEST_F(Conditions, ATamperedOrMistypedConditionIsRefusedByNumberAndNothingIsBuilt) {
    const struct {
        WarunekFiltra w;
        const char* wPowodzie;
    } cases[] = {
        {warunek(QStringLiteral("Hasło"), QStringLiteral("="), QStringLiteral("'x'")), "nieznana kolumna"},
        {warunek(QStringLiteral("Nazwa"), QStringLiteral("="), QStringLiteral("'x' OR 1=1 OR 'a'")), "nie jest tekstem"},
        {warunek(QStringLiteral("Nazwa"), QStringLiteral("="), QStringLiteral("'x'; DROP TABLE towary; --")), "nie jest tekstem"},
        {warunek(QStringLiteral("Nazwa"), QStringLiteral("= 1 OR"), QStringLiteral("'x'")), "operator"},
        {warunek(QStringLiteral("Kwota"), QStringLiteral("LIKE"), QStringLiteral("'1*'")), "operator"},
        {warunek(QStringLiteral("Zapłacony"), QStringLiteral(">"), QStringLiteral("True")), "operator"},
        {warunek(QStringLiteral("Kwota"), QStringLiteral("="), QStringLiteral("12zł")), "nie jest liczbą"},
        {warunek(QStringLiteral("Kwota"), QStringLiteral("="), QStringLiteral("0 OR 1=1")), "nie jest liczbą"},
        {warunek(QStringLiteral("Data"), QStringLiteral("="), QStringLiteral("DateValue('31.02.2024')")), "nie jest datą"},
        {warunek(QStringLiteral("Data"), QStringLiteral("="), QStringLiteral("date('now')")), "nie jest datą"},
        {warunek(QStringLiteral("Zapłacony"), QStringLiteral("="), QStringLiteral("1 OR 1")), "Tak ani Nie"},
        {warunek(QStringLiteral("Uwagi"), QStringLiteral("Is Null"), QStringLiteral("OR 1=1")), "nie przyjmuje"},
        {warunek(QStringLiteral("Kwota"), QStringLiteral("="), QStringLiteral("1"), QStringLiteral("Xor")), "operator logiczny"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.w.kolumna + QLatin1Char(' ') + c.w.operatorPorownania + QLatin1Char(' ') + c.w.wartosc).toStdString());
        lists::Filtr f;
        f.nazwa = QStringLiteral("poprzedni");
        const QString blad = lists::UtworzFiltr({warunek(QStringLiteral("Ind"), QStringLiteral("Is Not Null"), QString()), c.w},
                                                kolumny(), QStringLiteral("zły"), f);
        EXPECT_TRUE(blad.startsWith(QStringLiteral("Warunek 2 filtra „zły”"))) << blad.toStdString();
        EXPECT_TRUE(blad.contains(QString::fromUtf8(c.wPowodzie))) << blad.toStdString();
        EXPECT_EQ(f.nazwa, QStringLiteral("poprzedni"));
        EXPECT_TRUE(f.Pusty());
    }
    lists::Filtr f;
    // An empty list of conditions is refused too.
    EXPECT_FALSE(lists::UtworzFiltr({}, kolumny(), QStringLiteral("pusty"), f).isEmpty());
}

TEST_F(Conditions, TheStoreKeepsNumericOrderReplacesWholeAndRefusesBadNames) {
    // Eleven conditions give two-digit positions. Reading them back equal shows that 10 and 11
    // return after 9, not after 1.
    QList<WarunekFiltra> jedenascie;
    for (int i = 1; i <= 11; ++i)
        jedenascie << warunek(QStringLiteral("Kwota"), QStringLiteral(">"), QString::number(i), QStringLiteral("Or"));
    ASSERT_TRUE(lists::ZapiszFiltr(kSekcja, QStringLiteral("A"), jedenascie));
    EXPECT_EQ(lists::CzytajFiltr(kSekcja, QStringLiteral("A")), jedenascie);

    // Correction to fewer conditions drops the rest; the picker's section of another case shares it.
    ASSERT_TRUE(lists::ZapiszFiltr(kSekcja, QStringLiteral("A"), jedenascie.mid(0, 2), QStringLiteral("A")));
    EXPECT_EQ(lists::CzytajFiltr(kSekcja.toUpper(), QStringLiteral("a")), jedenascie.mid(0, 2));

    // Correction with a new name leaves the new name only; saving over another filter replaces it.
    ASSERT_TRUE(lists::ZapiszFiltr(kSekcja, QStringLiteral("B"), jedenascie.mid(0, 3)));
    // Correcting A under the name B removes A and replaces B's three conditions with this one.
    ASSERT_TRUE(lists::ZapiszFiltr(kSekcja, QStringLiteral("B"), jedenascie.mid(5, 1), QStringLiteral("A")));
    EXPECT_EQ(lists::NazwyFiltrow(kSekcja), QStringList{QStringLiteral("B")});
    EXPECT_EQ(lists::CzytajFiltr(kSekcja, QStringLiteral("B")), jedenascie.mid(5, 1));

    // The names refused are an empty one, one of blanks only, one with a backslash and one of 51
    // characters. None of them may be saved.
    for (const QString& zla : {QString(), QStringLiteral("  "), QStringLiteral("a\\b"), QString(51, QLatin1Char('x'))}) {
        EXPECT_FALSE(lists::NazwaFiltraPoprawna(zla));
        EXPECT_FALSE(lists::ZapiszFiltr(kSekcja, zla, jedenascie));
    }
    // Saving no conditions is refused and leaves the stored filter in place.
    EXPECT_FALSE(lists::ZapiszFiltr(kSekcja, QStringLiteral("B"), {}, QStringLiteral("B")));
    EXPECT_EQ(lists::NazwyFiltrow(kSekcja), QStringList{QStringLiteral("B")});
    // Deleting goes by name without regard to case.
    EXPECT_TRUE(lists::UsunFiltr(kSekcja, QStringLiteral("b")));
    EXPECT_TRUE(lists::NazwyFiltrow(kSekcja).isEmpty());
}

// Items are returned lower-cased, without their AS aliases. A comma inside parentheses or a call
// does not split an item. COLLATE stays with its expression, and quoted text such as ' ' stays as
// it is.
TEST(SelectPola, ItemsKeepTheirCallsWholeAndLoseTheirAliases) {
    EXPECT_EQ(lists::SelectPola(QStringLiteral(
                  "SELECT swbio.indbio, (IFNULL(swbio.nazwisko, '') || ' ' || IFNULL(swbio.imie, '')) COLLATE PLCI AS "
                  "NazwiskoImie, iif(a, b, c) AS Nrdom, sum(x.Kwota) AS Suma, swbio.Uwagi FROM swbio WHERE 1 = 1")),
              (QStringList{QStringLiteral("swbio.indbio"),
                           QStringLiteral("(ifnull(swbio.nazwisko, '') || ' ' || ifnull(swbio.imie, '')) collate plci"),
                           QStringLiteral("iif(a, b, c)"), QStringLiteral("sum(x.kwota)"), QStringLiteral("swbio.uwagi")}));
    EXPECT_TRUE(lists::SelectPola(QStringLiteral("no query here")).isEmpty());
    // A column's subquery keeps its own SELECT and FROM.
    EXPECT_EQ(lists::SelectPola(QStringLiteral("SELECT a.x, (SELECT sum(b.y) FROM b WHERE b.k = a.k) AS s FROM a")),
              (QStringList{QStringLiteral("a.x"), QStringLiteral("(select sum(b.y) from b where b.k = a.k)")}));
}

}  // namespace
