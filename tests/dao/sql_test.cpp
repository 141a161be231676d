// What every connection adds to SQLite: Jet LIKE, the Polish collation, the Jet functions and
// True/False in SQL text.
#include "dao_fixture.h"

#include <cmath>

namespace {

using namespace dao;
using daotest::DaoTest;

class SqlTest : public DaoTest {
protected:
    void SetUp() override { db = open(makeCompany()); }
    Value eval(const QString& expression, const Params& params = {}) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT ") + expression, RecordsetType::ForwardOnly, params);
        return rs->Get(0);
    }
    std::shared_ptr<Database> db;
};

TEST_F(SqlTest, JetLikePatterns) {
    const struct { const char* text; const char* pattern; bool match; } cases[] = {
        {"Kowalski", "Kow*", true},      {"kowalski", "KOW*", true},     {"Łódź", "łÓDŹ", true},
        {"Łódź", "Lodz", false},         {"Zażółć", "*ÓŁ*", true},       {"abc", "a?c", true},
        {"abc", "a?", false},            {"ac", "a?c", false},           {"a1c", "a#c", true},
        {"abc", "a#c", false},           {"b", "[abc]", true},           {"d", "[abc]", false},
        {"ł", "[a-z]", true},            {"Ż", "[a-ż]", true},          {"ż", "[a-z]", false},           {"1", "[a-z]", false},
        {"a", "[!a]", false},            {"b", "[!a]", true},            {"a*c", "a[*]c", true},
        {"abc", "a[*]c", false},         {"a?c", "a[?]c", true},         {"a#c", "a[#]c", true},
        {"100%", "100%", true},          {"1000", "100%", false},        {"a_c", "a_c", true},
        {"abc", "a_c", false},           {"", "*", true},                {"", "", true},
        {"x", "", false},                {"aXbXc", "*x*x*", true},       {"abc", "*b", false},
        {"FV/12/2024", "FV/##/####", true}, {"[", "[", true},            {"ab", "a[", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text), pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(JetLike(text, pattern), c.match) << c.text << " LIKE " << c.pattern;
        EXPECT_EQ(eval(QStringLiteral("? LIKE ?"), {text, pattern}).toInt(), c.match ? 1 : 0)
            << c.text << " LIKE " << c.pattern;
    }
    EXPECT_TRUE(IsNull(eval(QStringLiteral("NULL LIKE 'a*'"))));
}

TEST_F(SqlTest, PolishCollationOrdersAndComparesWithoutCase) {
    const QStringList sorted = {"abecadło", "Abel", "Ąbel", "cma", "Ćma", "lody", "Łódź", "Nowak", "Osa",
                                "Ósemka", "Sroka", "Środa", "zamek", "Zebra", "źdźbło", "żaba"};
    QStringList shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[3], shuffled[10]);
    for (const QString& s : shuffled)
        db->Execute(QStringLiteral("INSERT INTO swbio (Nazwisko) VALUES (?)"), {s});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Nazwisko FROM swbio ORDER BY Nazwisko"), RecordsetType::Snapshot);
    QStringList got;
    for (; !rs->IsEOF(); rs->MoveNext()) got << rs->Get(0).toString();
    EXPECT_EQ(got, sorted);

    std::sort(shuffled.begin(), shuffled.end(), [](const QString& a, const QString& b) { return PolishCompare(a, b) < 0; });
    EXPECT_EQ(shuffled, sorted);
    EXPECT_EQ(PolishCompare(QStringLiteral("ŻÓŁW"), QStringLiteral("żółw")), 0);
    EXPECT_LT(PolishCompare(QStringLiteral("12"), QStringLiteral("a")), 0);
    EXPECT_LT(PolishCompare(QStringLiteral("ab"), QStringLiteral("abc")), 0);

    EXPECT_EQ(eval(QStringLiteral("'ŻÓŁW' = 'żółw' COLLATE PLCI")).toInt(), 1);
    EXPECT_EQ(eval(QStringLiteral("'zolw' = 'żółw' COLLATE PLCI")).toInt(), 0);
    auto found = db->OpenRecordset(QStringLiteral("SELECT count(*) FROM swbio WHERE Nazwisko = ?"),
                                   RecordsetType::ForwardOnly, {QStringLiteral("ŚRODA")});
    EXPECT_EQ(found->Get(0).toInt(), 1);
}

TEST_F(SqlTest, JetFunctions) {
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    const struct { const char* expression; Value expected; } cases[] = {
        {"Val('12a')", qint64(12)},        {"Val('')", qint64(0)},              {"Val(' 1 2 3')", qint64(123)},
        {"Val('-3.5e2x')", qint64(-350)},  {"Val('1.5 kg')", 1.5},              {"Val('&HFF')", qint64(255)},
        {"Val('abc')", qint64(0)},         {"Val(NULL)", Value()},              {"Val(7)", qint64(7)},
        {"Nz(NULL, 5)", qint64(5)},        {"Nz('a', 5)", QStringLiteral("a")}, {"Nz(NULL)", QStringLiteral("")},
        {"IIf(1, 'a', 'b')", QStringLiteral("a")}, {"IIf(0, 'a', 'b')", QStringLiteral("b")},
        {"IIf(NULL, 'a', 'b')", QStringLiteral("b")}, {"IIf(2 > 1, 1, 2)", qint64(1)},
        {"Left('Łódź', 2)", QStringLiteral("Łó")}, {"Right('Łódź', 2)", QStringLiteral("dź")},
        {"Right('ab', 5)", QStringLiteral("ab")}, {"Left(NULL, 1)", Value()},
        {"Mid('Łódź', 2, 2)", QStringLiteral("ód")}, {"Mid('Łódź', 3)", QStringLiteral("dź")},
        {"Mid('abc', 5)", QStringLiteral("")},
        {"Chr(65)", QStringLiteral("A")},  {"Chr(185)", QStringLiteral("ą")},   {"Chr(13) || Chr(10)", QStringLiteral("\r\n")},
        {"Len('Łódź')", qint64(4)},        {"Len(NULL)", Value()},              {"Len(12.5)", qint64(4)},
        {"Trim('  a b  ')", QStringLiteral("a b")},
        {"UCase('żółw')", QStringLiteral("ŻÓŁW")}, {"LCase('ĄĘ Ab')", QStringLiteral("ąę ab")},
        {"Year('2024-02-29')", qint64(2024)}, {"Month('2024-02-29 10:00:00')", qint64(2)},
        {"Day('2024-02-29')", qint64(29)}, {"Year(NULL)", Value()},             {"Month('luty')", Value()},
        {"Date()", QString::fromLatin1(today)},
        {"Date() = Left(Now(), 10)", qint64(1)},
        {"Date('2024-01-31', '+1 day')", QStringLiteral("2024-02-01")},
        {"CStr(2024)", QStringLiteral("2024")},     {"CStr(12.5)", QStringLiteral("12,5")},
        {"CStr(3.0)", QStringLiteral("3")},         {"CStr('ab')", QStringLiteral("ab")},
        {"CStr(NULL)", Value()},                    {"CStr(-7)", QStringLiteral("-7")},
        {"DateValue('2024-02-29')", QStringLiteral("2024-02-29")},
        {"DateValue('2024-02-29 23:59:59')", QStringLiteral("2024-02-29")},
        {"DateValue('5.3.2024')", QStringLiteral("2024-03-05")},
        {"DateValue('05-03-2024 10:00')", QStringLiteral("2024-03-05")},
        {"DateValue('05/03/24')", QStringLiteral("2024-03-05")},
        {"DateValue('30.02.2024')", Value()},       {"DateValue('14 dni')", Value()},
        {"DateValue(NULL)", Value()},               {"DateValue(45352)", QStringLiteral("2024-03-01")},
        {"DateValue('2024-03-05') >= '2024-03-05'", qint64(1)},
        {"Format(3000, '#,##0.00')", QStringLiteral("3\u00a0000,00")},
        {"Format(1234567.005, '#,##0.00')", QStringLiteral("1\u00a0234\u00a0567,01")},
        {"Format('-12.5', '#,##0.00')", QStringLiteral("-12,50")},
        {"Format('2026-12-15', 'dd.mm.yyyy')", QStringLiteral("15.12.2026")},
        {"Format('2026-12-15 10:00:00', 'DD.MM.YYYY')", QStringLiteral("15.12.2026")},
        {"Format(NULL, '#,##0.00')", Value()},      {"Format('abc', '#,##0.00')", QStringLiteral("abc")},
        {"Format('2026-13-45', 'dd.mm.yyyy')", QStringLiteral("2026-13-45")},
    };
    for (const auto& c : cases) {
        const Value v = eval(QString::fromUtf8(c.expression));
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.expression;
        EXPECT_EQ(v, c.expected) << c.expression;
    }
}

// SumaKwot(x [, n]) adds each amount at the grosz the program reads it (half a grosz away from
// zero) [times n], exactly: a weight of 0 adds nothing, and no term gives Null.
TEST_F(SqlTest, AmountSumIsTheSumOfRoundedAmounts) {
    db->Execute(QStringLiteral("CREATE TEMP TABLE kwoty (x, n INTEGER)"));
    const struct { const char* x; int n; } cases[] = {
        {"1.005", 1},  {"2.675", 3},    {"0.285", 1},   {"1.115", 2},    {"-0.125", 1},   {"-1.005", 4},
        {"0.125", 1},  {"12.345", 1},   {"1000000000.005", 1},          {"123456789.99", 7},
        {"-0.001", 1}, {"7", 5},        {"NULL", 1},     {"1e14 + 0.5", 1},
        {"0.1", 0},    {"99.99", -1},
    };
    // Each amount rounded as the program reads a stored amount: to 1/10000 as the money type reads
    // the REAL, then to the grosz, half away from zero (never as SQLite's ROUND prints the double
    // just below a half grosz).
    const auto czytana = [&](const QString& x) -> std::optional<Currency> {
        const Value v = eval(x);
        if (IsNull(v)) return std::nullopt;
        return Currency::fromDouble(v.toDouble()).rounded(2);
    };
    std::optional<Currency> wszystkie, razyN;
    for (const auto& c : cases) {
        const QString x = QString::fromLatin1(c.x);
        const QString n = c.n == -1 ? QStringLiteral("NULL") : QString::number(c.n);
        db->Execute(QStringLiteral("INSERT INTO kwoty VALUES (%1, %2)").arg(x, n));
        const std::optional<Currency> k = czytana(x);
        EXPECT_EQ(ToCurrency(eval(QStringLiteral("SumaKwot(%1)").arg(x))), k) << c.x;
        EXPECT_EQ(ToCurrency(eval(QStringLiteral("SumaKwot(%1, 3)").arg(x))),
                  k ? std::optional<Currency>(k->times(3)) : std::nullopt)
            << c.x;
        if (!k) continue;
        wszystkie = wszystkie.value_or(Currency{}) + *k;
        if (c.n > 0) razyN = razyN.value_or(Currency{}) + k->times(c.n);
    }
    auto razem = [&](const char* sql) {
        return ToCurrency(eval(QString::fromLatin1(sql)));
    };
    EXPECT_EQ(razem("(SELECT SumaKwot(x) FROM kwoty)"), wszystkie);
    EXPECT_EQ(razem("(SELECT SumaKwot(x, n) FROM kwoty)"), razyN);
    EXPECT_TRUE(IsNull(eval(QStringLiteral("(SELECT SumaKwot(x) FROM kwoty WHERE x IS NULL)"))));
    EXPECT_TRUE(IsNull(eval(QStringLiteral("(SELECT SumaKwot(x, 0) FROM kwoty)"))));
    // Exact where adding doubles drifts: ten thousand times 0.10 is 1000.00.
    db->Execute(QStringLiteral("DELETE FROM kwoty"));
    db->Execute(QStringLiteral("INSERT INTO kwoty VALUES (0.1, 10000)"));
    EXPECT_EQ(eval(QStringLiteral("(SELECT SumaKwot(x, n) FROM kwoty)")).toDouble(), 1000.0);
}

// A stored amount reads one way in SQL and in the program: to 1/10000 as the money type reads a
// REAL, then to the grosz, half away from zero. Half grosze another program stored (1000.005,
// whose double lies just below it) are the grosz above in the list's row, in its sum, in an
// exact sum, a difference and a comparison alike, whichever way SQLite's ROUND would print them.
TEST_F(SqlTest, AStoredAmountReadsToTheSameGroszInEverySqlFunctionAsInTheProgram) {
    const struct {
        const char* x;
        const char* grosze;
    } cases[] = {
        {"1000.005", "1000.01"},   {"-1000.005", "-1000.01"}, {"0.005", "0.01"},     {"-0.005", "-0.01"},
        {"2.675", "2.68"},         {"1.005", "1.01"},         {"0.285", "0.29"},     {"-0.125", "-0.13"},
        {"0.0049", "0.00"},        {"1000000000.005", "1000000000.01"},             {"123456789012.345", "123456789012.35"},
        {"7", "7.00"},             {"99.99", "99.99"},
    };
    db->Execute(QStringLiteral("CREATE TEMP TABLE pol (x)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const QString x = QString::fromLatin1(c.x);
        const Currency grosze = Currency::fromText(QString::fromLatin1(c.grosze));
        // The program's reading of the REAL, as a list shows it.
        EXPECT_EQ(Currency::fromDouble(x.toDouble()).toText(Currency::TextForm::C, 2), QLatin1String(c.grosze));
        db->Execute(QStringLiteral("DELETE FROM pol"));
        db->Execute(QStringLiteral("INSERT INTO pol VALUES (%1), (%1)").arg(x));
        const auto kwota = [&](const char* sql) { return ToCurrency(eval(QString::fromLatin1(sql))); };
        EXPECT_EQ(kwota("(SELECT SumaKwot(x) FROM pol)"), grosze + grosze);
        EXPECT_EQ(kwota("(SELECT SumaKwot(x, 3) FROM pol)"), grosze.times(6));
        EXPECT_EQ(kwota("(SELECT SumaKwotDokladna(x) FROM pol)"), grosze + grosze);
        EXPECT_EQ(kwota("(SELECT SumaKwotCzytelnych(x, x) FROM pol)"), grosze + grosze);
        EXPECT_EQ(kwota("(SELECT RoznicaKwot(x, 0) FROM pol LIMIT 1)"), grosze);
        EXPECT_EQ(eval(QStringLiteral("(SELECT GroszeKwoty(x) FROM pol LIMIT 1)")).toLongLong(), grosze.units / 100);
        // A filter on the amount as shown finds the row.
        EXPECT_EQ(eval(QStringLiteral("(SELECT count(*) FROM pol WHERE GroszeKwoty(x) = ?)"), {qint64(grosze.units / 100)}).toInt(), 2);
    }
}

// A hash of values tells apart every change a list's order could notice: a value of another kind
// (an integer, a real, a text, bytes, Null, though they read alike), a changed last digit or
// letter's case, a trailing space, values moved between the terms, a byte of stored junk, a byte
// after a zero byte or at a long text's end; the same values hash alike.
TEST_F(SqlTest, AHashOfValuesChangesWithAnyValueOrItsKind) {
    const QList<std::pair<const char*, QString>> values = {
        {"1", QStringLiteral("1")},           {"1.0", QStringLiteral("1.0")},       {"'1'", QStringLiteral("'1'")},
        {"x'31'", QStringLiteral("x'31'")},   {"Null", QStringLiteral("NULL")},     {"''", QStringLiteral("''")},
        {"x''", QStringLiteral("x''")},       {"100.0", QStringLiteral("100.0")},
        {"100.00000000000001", QStringLiteral("100.00000000000001")},
        {"'Ab'", QStringLiteral("'Ab'")},     {"'ab'", QStringLiteral("'ab'")},     {"'ą'", QStringLiteral("'ą'")},
        {"'a', 'bc'", QStringLiteral("'a', 'bc'")}, {"'ab', 'c'", QStringLiteral("'ab', 'c'")},
        {"1, Null", QStringLiteral("1, NULL")}, {"Null, 1", QStringLiteral("NULL, 1")},
        // Stored junk: bytes that are not UTF-8 in a text, which a string reads alike; a text
        // holding a zero byte, which C ends at; a long text changed at its end.
        {"junk ff", QStringLiteral("CAST(x'6bff' AS TEXT)")}, {"junk fe", QStringLiteral("CAST(x'6bfe' AS TEXT)")},
        {"zero byte b", QStringLiteral("CAST(x'6b0062' AS TEXT)")}, {"zero byte c", QStringLiteral("CAST(x'6b0063' AS TEXT)")},
        {"long a", QStringLiteral("replace(hex(zeroblob(30000)), '00', 'k') || 'a'")},
        {"long b", QStringLiteral("replace(hex(zeroblob(30000)), '00', 'k') || 'b'")},
        {"a trailing space", QStringLiteral("'ab '")},
    };
    QMap<qint64, const char*> seen;
    for (const auto& [name, sql] : values) {
        const Value h = eval(QStringLiteral("SkrotWartosci(%1)").arg(sql));
        EXPECT_EQ(h, eval(QStringLiteral("SkrotWartosci(%1)").arg(sql))) << name;
        EXPECT_FALSE(seen.contains(h.toLongLong())) << name << " hashes as " << seen.value(h.toLongLong());
        seen.insert(h.toLongLong(), name);
    }
}

// A text's bytes are given where a string would not read them back alike (stored junk: a byte
// that begins nothing, a sequence cut short, too long a form, half a surrogate pair, a mark of the
// byte order), Null for well-formed texts (Polish letters, a zero byte, four-byte letters) and
// for values of any other kind.
TEST_F(SqlTest, TheBytesOfATextAreGivenWhereAStringWouldNotReadThemBackAlike) {
    const struct {
        const char* name;
        const char* sql;
        bool junk;
    } cases[] = {
        {"plain", "'Kowalski'", false},           {"Polish letters", "'Żółć'", false},
        {"a zero byte", "CAST(x'6b0062' AS TEXT)", false}, {"four bytes", "CAST(x'f09f9880' AS TEXT)", false},
        {"empty", "''", false},                   {"a number", "5", false},
        {"bytes", "x'ff'", false},                {"Null", "NULL", false},
        {"a lone byte", "CAST(x'6bff' AS TEXT)", true}, {"cut short", "CAST(x'6be282' AS TEXT)", true},
        {"too long a form", "CAST(x'c080' AS TEXT)", true}, {"half a surrogate pair", "CAST(x'eda080' AS TEXT)", true},
        {"beyond the last letter", "CAST(x'f4908080' AS TEXT)", true}, {"byte order mark", "CAST(x'efbbbf6b' AS TEXT)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Value bytes = eval(QStringLiteral("BajtyTekstu(%1)").arg(QString::fromUtf8(c.sql)));
        EXPECT_EQ(!IsNull(bytes), c.junk);
        if (c.junk) {
            EXPECT_EQ(bytes, eval(QStringLiteral("CAST(%1 AS BLOB)").arg(QString::fromUtf8(c.sql))));
        } else if (eval(QStringLiteral("typeof(%1)").arg(QString::fromUtf8(c.sql))).toString() == QLatin1String("text")) {
            // Where none are given, the text reads into a string and back as stored.
            EXPECT_EQ(eval(QString::fromUtf8(c.sql)).toString().toUtf8(),
                      eval(QStringLiteral("CAST(%1 AS BLOB)").arg(QString::fromUtf8(c.sql))).toByteArray());
        }
    }
}

// A stored value is no amount when a read of an amount column refuses it: beyond the money range by
// as little as the reader tells, infinite, or a text or bytes. Null is an empty amount.
TEST_F(SqlTest, AnUnreadableAmountIsJudgedAsTheReaderJudgesIt) {
    const struct { Value x; int nieczytelna; } cases[] = {
        {0.0, 0}, {12.35, 0}, {-1e20, 1}, {1e20, 1}, {HUGE_VAL, 1}, {-HUGE_VAL, 1},
        {QStringLiteral("abc"), 1}, {QByteArray("\x01", 1), 1}, {Value(), -1},
        // The doubles next to the end of the range: 922337203685477.125 and .375 read (as 477,00),
        // .625, the nearest double to the largest amount's 477,58, does not.
        {922337203685477.0, 0}, {922337203685477.125, 0}, {922337203685477.375, 0}, {922337203685477.625, 1},
        {-922337203685477.375, 0}, {-922337203685477.625, 1},
        {qint64(922337203685477), 0}, {qint64(922337203685478), 1}, {qint64(-922337203685477), 0},
        {qint64(-922337203685478), 1}, {qint64(INT64_MIN), 1},
    };
    for (const auto& c : cases) {
        const Value v = eval(QStringLiteral("KwotaNieczytelna(?)"), {c.x});
        EXPECT_EQ(IsNull(v) ? -1 : v.toInt(), c.nieczytelna) << c.x.toString().toStdString();
    }
    // Every double around the end, either side: the SQL says what the reader says.
    for (double d = 922337203685476.0; d <= 922337203685479.0; d = std::nextafter(d, HUGE_VAL))
        for (const double x : {d, -d})
            EXPECT_EQ(eval(QStringLiteral("KwotaNieczytelna(?)"), {x}).toInt(), Currency::tryFromDouble(x) ? 0 : 1)
                << QString::number(x, 'f', 3).toStdString();
}

// A sum over a value that is no amount is no amount either, whatever the other terms: two such
// values that cancel, or a text that would count as 0, never leave an ordinary-looking total.
TEST_F(SqlTest, AnAmountSumOverAnUnreadableValueIsNoAmount) {
    db->Execute(QStringLiteral("CREATE TEMP TABLE kwoty (x)"));
    for (const char* x : {"12.35", "-1", "0", "0.01", "7", "12.35", "NULL"})
        db->Execute(QStringLiteral("INSERT INTO kwoty VALUES (%1)").arg(QLatin1String(x)));
    const auto razem = [&] { return eval(QStringLiteral("(SELECT SumaKwot(x) FROM kwoty)")); };
    EXPECT_EQ(ToCurrency(razem()), Currency::fromText(u"30.71"));
    const QStringList obce[] = {{"1e20", "-1e20"}, {"'abc'"}, {"9e999"}, {"-9e999", "9e999"}};
    for (const QStringList& o : obce) {
        SCOPED_TRACE(o.join(u' ').toStdString());
        for (const QString& x : o) db->Execute(QStringLiteral("INSERT INTO kwoty VALUES (%1)").arg(x));
        const Value v = razem();
        EXPECT_TRUE(v.typeId() == QMetaType::Double && std::isinf(v.toDouble())) << v.toString().toStdString();
        EXPECT_THROW(ToCurrency(v), std::overflow_error);
        db->Execute(QStringLiteral("DELETE FROM kwoty WHERE KwotaNieczytelna(x)"));
    }
}

// SumaKwotCzytelnych(x, k...) sums x over the rows whose amounts k are all readable, leaving the
// others out whole; a group of nothing but such rows has no sum (an infinity), one of no rows Null.
TEST_F(SqlTest, AnAmountSumOfReadableRowsLeavesOutWholeRows) {
    db->Execute(QStringLiteral("CREATE TEMP TABLE rachunki (g, x, k)"));
    const char* wiersze[] = {"(1, 10.5, 2)", "(1, 1e20, 3)",  "(1, 4, 'abc')", "(1, NULL, 1)",
                             "(2, 5, 1e20)", "(2, 1, -1e20)", "(3, NULL, 0)"};
    for (const char* w : wiersze) db->Execute(QStringLiteral("INSERT INTO rachunki VALUES %1").arg(QLatin1String(w)));
    const struct {
        int g;
        const char* suma;
        const char* oczekiwana;  // "inf", "null" or the amount
    } cases[] = {
        {1, "SumaKwotCzytelnych(x, x, k)", "10.5"}, {1, "SumaKwotCzytelnych(k, x, k)", "3"},
        {1, "SumaKwotCzytelnych(1, x, k)", "2"},    {1, "SumaKwotCzytelnych(x, k)", "inf"},
        {2, "SumaKwotCzytelnych(x, x, k)", "inf"},  {2, "SumaKwotCzytelnych(1, x, k)", "inf"},
        {2, "SumaKwotCzytelnych(x, x)", "6"},       {3, "SumaKwotCzytelnych(x, x, k)", "null"},
        {4, "SumaKwotCzytelnych(x, x, k)", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.g) + " " + c.suma);
        const Value v = eval(QStringLiteral("(SELECT %1 FROM rachunki WHERE g = %2)").arg(QLatin1String(c.suma)).arg(c.g));
        const QString o = QString::fromLatin1(c.oczekiwana);
        if (o == u"inf") EXPECT_TRUE(v.typeId() == QMetaType::Double && std::isinf(v.toDouble())) << v.toString().toStdString();
        else if (o == u"null") EXPECT_TRUE(IsNull(v)) << v.toString().toStdString();
        else EXPECT_EQ(ToCurrency(v), Currency::fromText(o)) << v.toString().toStdString();
    }
}

// The sums a printout takes come exact to the grosz at any size, as texts, so that no double comes
// between them and the page: of fourteen- and fifteen-digit amounts, a difference of two sums, and
// the number of rows a sum of readable rows covers.
TEST_F(SqlTest, PrintedSumsAreExactAtFifteenDigits) {
    db->Execute(QStringLiteral("CREATE TEMP TABLE duze (g, x, k)"));
    // Above 2^46 a REAL no longer holds every grosz: the bills hold amounts it does hold.
    for (const char* w : {"(1, 123456789012345.67, 1)", "(1, 775320988776432.0, 1)", "(1, 0.06, 1)", "(1, 5, 'abc')",
                          "(2, 0.01, 1)", "(2, 9e999, 1)"})
        db->Execute(QStringLiteral("INSERT INTO duze VALUES %1").arg(QLatin1String(w)));
    const struct {
        const char* sql;
        const char* oczekiwana;  // "inf", "null" or the exact text
    } cases[] = {
        {"(SELECT SumaKwotCzytelnych(x, x, k) FROM duze WHERE g = 1)", "898777777788777.73"},
        {"(SELECT SumaKwotDokladna(x) FROM duze WHERE g = 1)", "898777777788782.73"},
        {"(SELECT SumaKwotDokladna(x) FROM duze WHERE g = 2)", "inf"},
        {"(SELECT SumaKwotDokladna(x) FROM duze WHERE g = 3)", "null"},
        {"(SELECT IleCzytelnych(x, k) FROM duze WHERE g = 1)", "3"},
        {"(SELECT IleCzytelnych(x, k) FROM duze WHERE g = 2)", "1"},
        {"RoznicaKwot('898777777788777.73', 123456789012345.67)", "775320988776432.06"},
        {"RoznicaKwot(0.01, '0.02')", "-0.01"},
        {"RoznicaKwot(NULL, 1)", "null"},
        {"RoznicaKwot(9e999, 1)", "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Value v = eval(QString::fromLatin1(c.sql));
        const QString o = QString::fromLatin1(c.oczekiwana);
        if (o == u"inf") EXPECT_TRUE(v.typeId() == QMetaType::Double && std::isinf(v.toDouble())) << v.toString().toStdString();
        else if (o == u"null") EXPECT_TRUE(IsNull(v)) << v.toString().toStdString();
        else EXPECT_EQ(v.toString(), o);
    }
    // SumaKwot, which SQL compares and sorts by, ends in the double nearest the exact sum.
    EXPECT_EQ(eval(QStringLiteral("(SELECT SumaKwot(x) FROM duze WHERE g = 1 AND k = 1)")).toDouble(), 898777777788777.73);
}

TEST_F(SqlTest, TrueAndFalseInSqlText) {
    // Forms may have written 1 for True; the layer writes -1.
    for (int v : {1, -1, 0})
        db->Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Aktywny) VALUES ('x', ?)"), {v});
    const struct { const char* sql; qint64 count; } cases[] = {
        {"SELECT count(*) FROM swbio WHERE Aktywny = True", 2},
        {"SELECT count(*) FROM swbio WHERE Aktywny = false", 1},
        {"SELECT count(*) FROM swbio WHERE Aktywny <> True", 1},
        {"SELECT count(*) FROM swbio WHERE Aktywny<>FALSE", 2},
        {"SELECT count(*) FROM swbio WHERE (Aktywny = True) AND Nazwisko <> 'True'", 2},
        {"SELECT count(*) FROM swbio WHERE Nazwisko = 'x = True'", 0},
        {"SELECT count(*) FROM swbio WHERE IIf(Aktywny = True, True, False) = True", 2},
        {"SELECT True + False", -1},
    };
    for (const auto& c : cases) {
        auto rs = db->OpenRecordset(QString::fromLatin1(c.sql), RecordsetType::Snapshot);
        EXPECT_EQ(rs->Get(0).toLongLong(), c.count) << c.sql;
    }
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE swbio SET Aktywny = True, Imie = 'T' WHERE Aktywny = False")), 1);
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE swbio SET Wiek = 1, Aktywny=False WHERE Aktywny = 1")), 1);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT group_concat(Aktywny, ',') FROM (SELECT Aktywny FROM swbio ORDER BY Indbio)"),
                                RecordsetType::Snapshot);
    EXPECT_EQ(rs->Get(0).toString(), QStringLiteral("0,-1,-1"));
}

}  // namespace
