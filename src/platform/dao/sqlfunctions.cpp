// The Jet functions the program's SQL uses, registered on every connection.
#include "platform/dao/dao_internal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QUtf8StringView>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dao::detail {

namespace {

QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// VB Val: the leading number of a text; blanks anywhere are skipped, anything else ends it.
double vbVal(const QString& s) {
    QByteArray num;
    int i = 0;
    const int n = int(s.size());
    auto skipBlanks = [&] {
        while (i < n && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r')) ++i;
    };
    skipBlanks();
    if (i + 1 < n && s[i] == u'&' && (s[i + 1] == u'H' || s[i + 1] == u'h' || s[i + 1] == u'O' || s[i + 1] == u'o')) {
        const int base = (s[i + 1] == u'H' || s[i + 1] == u'h') ? 16 : 8;
        i += 2;
        qint64 v = 0;
        for (; i < n; ++i) {
            const int d = s[i].isDigit() ? s[i].digitValue()
                          : (base == 16 && s[i].toLower() >= u'a' && s[i].toLower() <= u'f')
                              ? s[i].toLower().unicode() - u'a' + 10 : -1;
            if (d < 0 || d >= base) break;
            v = v * base + d;
        }
        return double(v);
    }
    if (i < n && (s[i] == u'-' || s[i] == u'+')) { num += char(s[i].unicode()); ++i; }
    bool digits = false, dot = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
        if (c >= u'0' && c <= u'9') { num += char(c.unicode()); digits = true; }
        else if (c == u'.' && !dot) { num += '.'; dot = true; }
        else break;
    }
    if (digits && i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        int j = i + 1;
        QByteArray ex = "e";
        if (j < n && (s[j] == u'-' || s[j] == u'+')) { ex += char(s[j].unicode()); ++j; }
        bool exDigits = false;
        for (; j < n && s[j] >= u'0' && s[j] <= u'9'; ++j) { ex += char(s[j].unicode()); exDigits = true; }
        if (exDigits) num += ex;
    }
    if (!digits) return 0;
    return num.toDouble();
}

void valFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    const double d = vbVal(argText(argv[0]));
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

void nzFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);  // in a query Nz gives the empty text
}

bool truthy(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    default: {
        const QString s = argText(v).trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    }
}

void iifFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

// Text functions count characters, not bytes.
void leftFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const qint64 n = std::max<qint64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, argText(argv[0]).left(qsizetype(n)));
}

void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const qint64 n = std::max<qint64>(0, sqlite3_value_int64(argv[1]));
    resultText(ctx, argText(argv[0]).right(qsizetype(n)));
}

void midFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    const qint64 start = std::max<qint64>(1, sqlite3_value_int64(argv[1]));
    if (start > s.size()) { sqlite3_result_text(ctx, "", 0, SQLITE_STATIC); return; }
    if (argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const qint64 len = std::max<qint64>(0, sqlite3_value_int64(argv[2]));
        resultText(ctx, s.mid(qsizetype(start - 1), qsizetype(std::min<qint64>(len, s.size()))));
    } else {
        resultText(ctx, s.mid(qsizetype(start - 1)));
    }
}

// Chr takes the Windows-1250 code the program's texts were written in.
constexpr char16_t kCp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

void chrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const qint64 code = sqlite3_value_int64(argv[0]);
    if (code < 0 || code > 255) {
        sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
        return;
    }
    const QChar c = code < 128 ? QChar(char16_t(code)) : QChar(kCp1250High[code - 128]);
    resultText(ctx, QString(c));
}

void lenFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

void ucaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toUpper());
}

void lcaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toLower());
}

// Year/Month/Day of an ISO date or date-time text.
template <int Part>
void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) { sqlite3_result_null(ctx); return; }
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    const QDate d = QDate::fromString(QString::fromLatin1(p, std::min(n, 10)), Qt::ISODate);
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

void dateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDate::currentDate().toString(Qt::ISODate));
}

void nowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// CStr: the text of a value. Whole numbers as their digits, fractions with the Polish decimal
// comma (as Jet formats them by the regional settings), texts as they are.
void cstrFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: resultText(ctx, QString::number(sqlite3_value_int64(argv[0]))); return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(argv[0]);
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) {
            resultText(ctx, QString::number(qint64(d)));
            return;
        }
        QString t = QString::number(d, 'g', 15);
        t.replace(u'.', u',');
        resultText(ctx, t);
        return;
    }
    default: sqlite3_result_value(ctx, argv[0]); return;
    }
}

// DateValue: the date part of a date, as the stored form "YYYY-MM-DD". Reads the stored ISO form
// (with or without a time), the Polish short form day.month.year (also with "-" or "/") and a
// date serial number (days since 30 December 1899). Null, and a text that is no date, give Null.
QDate dateOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() >= 10 && t[4] == u'-') {
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid()) return d;
    }
    const QString datePart = t.section(u' ', 0, 0);
    for (const QChar sep : {QChar(u'.'), QChar(u'-'), QChar(u'/')}) {
        const QStringList p = datePart.split(sep);
        if (p.size() != 3) continue;
        bool okD = false, okM = false, okY = false;
        const int a = p[0].toInt(&okD), m = p[1].toInt(&okM), c = p[2].toInt(&okY);
        if (!okD || !okM || !okY) continue;
        if (p[0].size() == 4) return QDate(a, m, c);  // year first
        int y = c;
        if (p[2].size() <= 2) y += c < 30 ? 2000 : 1900;
        return QDate(y, m, a);
    }
    return QDate();
}

void datevalueFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    QDate d;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double serial = sqlite3_value_double(argv[0]);
        if (std::isfinite(serial) && std::fabs(serial) < 3.0e6)
            d = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
        break;
    }
    default: d = dateOf(argText(argv[0])); break;
    }
    if (!d.isValid()) { sqlite3_result_null(ctx); return; }
    resultText(ctx, d.toString(Qt::ISODate));
}
// Format with the two forms the program's lists and choice boxes show: "#,##0.00" an amount in
// the Polish form ("3 000,00", grouped with a no-break space) and "dd.mm.yyyy" a date. Null stays
// Null; a value the format cannot read, or any other format, gives the value as it is.
void formatFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString format = argText(argv[1]).toLower();
    if (format == u"#,##0.00") {
        std::optional<Currency> amount;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) amount = Currency::tryFromDouble(sqlite3_value_double(argv[0]));
        else amount = Currency::tryFromText(argText(argv[0]).trimmed());
        if (amount) { resultText(ctx, amount->toText(Currency::TextForm::Polish, 2)); return; }
    } else if (format == u"dd.mm.yyyy" && type == SQLITE_TEXT) {
        const QDate d = dateOf(argText(argv[0]));
        if (d.isValid()) { resultText(ctx, d.toString(QStringLiteral("dd.MM.yyyy"))); return; }
    }
    sqlite3_result_value(ctx, argv[0]);
}
// Whether a stored amount has no form as money, exactly as a read of an amount column takes it:
// a number beyond the money range (an infinity too) or a text or bytes another program wrote there.
// Null is an empty amount, not an unreadable one.
bool kwotaNieczytelna(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        return i > INT64_MAX / Currency::kScale || i < INT64_MIN / Currency::kScale;
    }
    case SQLITE_FLOAT: {
        // Far inside the range every double reads; only near its end does the reader decide.
        const double d = sqlite3_value_double(v);
        return !(std::fabs(d) < 9e14) && !Currency::tryFromDouble(d);
    }
    default: return true;
    }
}

// KwotaNieczytelna(x): 1 where x is no amount (above), 0 for an amount, Null for Null.
void kwotaNieczytelnaFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) sqlite3_result_null(ctx);
    else sqlite3_result_int(ctx, kwotaNieczytelna(argv[0]) ? 1 : 0);
}

// Przelacznik(x): a stored switch as every reader takes it (dao::CzytajPrzelacznik): 1 for a
// finite number other than 0, else 0; Null, a text or bytes another program wrote there (whatever
// they say) and an infinity are off, so a test of rights or of a computation in SQL fails closed.
void przelacznikFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    bool wlaczony = false;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: wlaczony = sqlite3_value_int64(argv[0]) != 0; break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(argv[0]);
        wlaczony = std::isfinite(d) && d != 0.0;
        break;
    }
    default: break;
    }
    sqlite3_result_int(ctx, wlaczony ? 1 : 0);
}

// StanPrzelacznika(x): a stored switch as every window shows it (the switch column read, then
// dao::CzytajPrzelacznik): 1 for a number other than 0, 0 for Null and 0, Null where it cannot be
// read (a text or bytes another program wrote there, whatever they say), so that a condition on
// the switch being on or off holds for neither.
void stanPrzelacznikaFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_int(ctx, 0); break;
    case SQLITE_INTEGER: sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) != 0 ? 1 : 0); break;
    case SQLITE_FLOAT: sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0.0 ? 1 : 0); break;
    default: sqlite3_result_null(ctx); break;
    }
}

// SumaKwot(x [, n]): the sum of the amounts x, each read to the grosz as groszeZ reads it (not by
// SQLite's ROUND) [and times n], added exactly in grosze. sum(ROUND(x, 2)) would go through printed
// text for every row, round half grosze as the double happens to print, and add doubles; over a
// large list that is most of the cost of a sum row, and beyond some ten trillion złoty the doubles
// lose the grosze. A term with n = 0 (a contract without bills in the selection) is no term: Null
// when nothing was added, as sum() of no rows. A term that is no amount (KwotaNieczytelna) makes
// the whole sum an infinity, which no reader takes for an amount: left out, such a term would
// leave a wrong figure, and added, one such term can cancel another and hide both.
struct SumaKwot {
    unsigned char grosze[sizeof(__int128)];  // an __int128, kept unaligned as SQLite hands the memory
    qint64 wierszy = 0;                      // IleCzytelnych: the rows added
    bool jest = false;
    bool nieczytelna = false;
    bool czytelny = false, pominiety = false;  // SumaKwotCzytelnych: rows added and left out

    __int128 razem() const {
        __int128 g;
        std::memcpy(&g, grosze, sizeof g);
        return g;
    }
    void dodaj(__int128 g) {
        g += razem();
        std::memcpy(grosze, &g, sizeof g);
    }
};

// x in grosze, as the program reads a stored REAL everywhere else (in place of SQLite's
// ROUND(x, 2)): to 1/10000 as the money type reads it, then to the grosz, half away from zero. So
// an amount another program stored with half a grosz (1000.005) is 1000.01 in a list's row, in its
// sum and in every printout alike, whichever way SQLite's own ROUND would print the double next to
// it. A value within a hair of a whole grosz (anything the layer wrote) is that grosz at once.
bool groszeZ(double x, __int128& grosze) {
    if (std::fabs(x) < 1e13) {
        const double setne = x * 100;
        const double blisko = std::nearbyint(setne);
        if (std::fabs(setne - blisko) < 1e-4) {
            grosze = qint64(blisko);
            return true;
        }
    }
    const auto kwota = Currency::tryFromDouble(x);
    if (!kwota) return false;
    constexpr std::int64_t kGrosz = Currency::kScale / 100;
    const std::int64_t reszta = kwota->units % kGrosz;
    grosze = kwota->units / kGrosz;
    if ((reszta < 0 ? -reszta : reszta) * 2 >= kGrosz) grosze += kwota->units < 0 ? -1 : 1;
    return true;
}

// An exact amount as a text, "-1234.56": what the exact sums give, so that no double comes between
// the sum and the printout.
QByteArray tekstGroszy(__int128 grosze) {
    const bool minus = grosze < 0;
    unsigned __int128 m = minus ? 0 - static_cast<unsigned __int128>(grosze) : static_cast<unsigned __int128>(grosze);
    QByteArray cyfry;
    do {
        cyfry.prepend(char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0 || cyfry.size() < 3);
    cyfry.insert(cyfry.size() - 2, '.');
    if (minus) cyfry.prepend('-');
    return cyfry;
}

// A text tekstGroszy wrote, back in grosze.
bool groszeTekstu(sqlite3_value* v, __int128& grosze) {
    const QByteArray t(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    static const QRegularExpression kwota(QStringLiteral("^-?[0-9]{1,38}\\.[0-9]{2}$"));
    if (!kwota.match(QLatin1String(t)).hasMatch()) return false;
    const bool minus = t.startsWith('-');
    __int128 g = 0;
    for (const char c : t)
        if (c >= '0' && c <= '9') g = g * 10 + (c - '0');
    grosze = minus ? -g : g;
    return true;
}

// The amount `x` in grosze for an exact sum, or false where x is no amount: a number as SumaKwot
// takes its terms, or a text of an exact sum.
bool groszeKwoty(sqlite3_value* x, __int128& grosze) {
    if (sqlite3_value_type(x) == SQLITE_TEXT) return groszeTekstu(x, grosze);
    if (kwotaNieczytelna(x)) return false;
    if (sqlite3_value_type(x) == SQLITE_INTEGER) {
        grosze = __int128(sqlite3_value_int64(x)) * 100;
        return true;
    }
    return groszeZ(sqlite3_value_double(x), grosze);
}

// One term of SumaKwot: `x` times `ile`.
void dodajKwote(SumaKwot& s, sqlite3_value* x, qint64 ile) {
    s.jest = true;
    __int128 grosze = 0;
    if (s.nieczytelna || kwotaNieczytelna(x) || !groszeZ(sqlite3_value_double(x), grosze)) {
        s.nieczytelna = true;
        return;
    }
    s.dodaj(grosze * ile);
}

SumaKwot* stan(sqlite3_context* ctx) {
    auto* s = static_cast<SumaKwot*>(sqlite3_aggregate_context(ctx, sizeof(SumaKwot)));
    if (!s) sqlite3_result_error_nomem(ctx);
    return s;
}

void sumaKwotStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    qint64 ile = 1;
    if (argc > 1) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
        ile = sqlite3_value_int64(argv[1]);
        if (ile == 0) return;
    }
    if (SumaKwot* s = stan(ctx)) dodajKwote(*s, argv[0], ile);
}

// SumaKwotCzytelnych(x, k1, ..., kn): SumaKwot(x) over the rows none of whose amounts k1..kn is no
// amount, given exactly as a text (tekstGroszy). Such a row is left out whole, so every sum of one
// group covers the same rows; a group whose every row was left out has no sum at all: an infinity,
// which no reader takes for an amount. IleCzytelnych(k1, ..., kn): the number of those rows.
// SumaKwotDokladna(x): SumaKwot(x) given exactly as a text, no row left out.
// `pierwsza`: the argument of k1.
void sumaKwotCzytelnychStep(sqlite3_context* ctx, int argc, sqlite3_value** argv, int pierwsza) {
    SumaKwot* s = stan(ctx);
    if (!s) return;
    for (int i = pierwsza; i < argc; ++i)
        if (kwotaNieczytelna(argv[i])) {
            s->pominiety = true;
            return;
        }
    s->czytelny = true;
    ++s->wierszy;
    if (pierwsza == 0) s->jest = true;
    else if (sqlite3_value_type(argv[0]) != SQLITE_NULL) dodajKwote(*s, argv[0], 1);
}

// The end of a sum: Null for nothing added, an infinity for no amount, else `wynik` of the grosze.
template <typename Wynik>
void sumaKwotFinal(sqlite3_context* ctx, Wynik wynik) {
    auto* s = static_cast<SumaKwot*>(sqlite3_aggregate_context(ctx, 0));
    if ((s && s->pominiety && !s->czytelny) || (s && s->jest && s->nieczytelna)) sqlite3_result_double(ctx, HUGE_VAL);
    else if (!s || !s->jest) sqlite3_result_null(ctx);
    else wynik(*s);
}

// RoznicaKwot(a, b): a − b exactly, as tekstGroszy writes it; Null where either is Null, an
// infinity where either is no amount.
void roznicaKwotFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    __int128 a = 0, b = 0;
    if (!groszeKwoty(argv[0], a) || !groszeKwoty(argv[1], b)) {
        sqlite3_result_double(ctx, HUGE_VAL);
        return;
    }
    const QByteArray t = tekstGroszy(a - b);
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

// GroszeKwoty(x): the amount x in grosze, a whole number, for an exact order or comparison of
// amounts an exact sum gives as a text: x a number as SumaKwot takes its terms or such a text;
// Null for Null or no amount. Far beyond the money range, where no whole number holds it, the
// double nearest, which still orders it.
void groszeKwotyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    __int128 g = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !groszeKwoty(argv[0], g)) sqlite3_result_null(ctx);
    else if (g >= INT64_MIN && g <= INT64_MAX) sqlite3_result_int64(ctx, sqlite3_int64(g));
    else sqlite3_result_double(ctx, double(g));
}

// SkrotWartosci(x1, ..., xn): a hash of the values as stored, each its kind and its value (a text's
// and a blob's bytes, a number's bits), a whole number: a row's values read again hash the same
// unless one changed, beyond chance.
void skrotWartosciFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    quint64 h = 14695981039346656037ull;  // FNV-1a, 64 bits
    const auto add = [&h](const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (int i = 0; i < argc; ++i) {
        const unsigned char kind = static_cast<unsigned char>(sqlite3_value_type(argv[i]));
        add(&kind, 1);
        switch (kind) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(argv[i]);
            add(&v, sizeof v);
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv[i]);
            add(&v, sizeof v);
            break;
        }
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_value_text(argv[i]);
            const int n = sqlite3_value_bytes(argv[i]);
            add(&n, sizeof n);
            if (t) add(t, size_t(n));
            break;
        }
        case SQLITE_BLOB: {
            const void* b = sqlite3_value_blob(argv[i]);
            const int n = sqlite3_value_bytes(argv[i]);
            add(&n, sizeof n);
            if (b) add(b, size_t(n));
            break;
        }
        default: break;
        }
    }
    sqlite3_result_int64(ctx, sqlite3_int64(h));
}

// Whether `n` bytes are well-formed UTF-8 that does not begin with a byte order mark (which a
// string drops): such a text reads into a string and back to the same bytes.
bool readsBackAlike(const unsigned char* p, int n) {
    const QByteArrayView bytes(p, n);
    return !bytes.startsWith("\xEF\xBB\xBF") && QUtf8StringView(bytes).isValidUtf8();
}

// BajtyTekstu(x): the bytes of a text a string would not read back alike (not UTF-8: junk another
// program stored), as bytes; Null for any other text or value.
void bajtyTekstuFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return;
    const unsigned char* t = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (t && !readsBackAlike(t, n)) sqlite3_result_blob(ctx, t, n, SQLITE_TRANSIENT);
}

}  // namespace

void registerFunctions(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    registerCollation(db);
    sqlite3_create_function(db, "val", 1, det, nullptr, valFunction, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 1, det, nullptr, nzFunction, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 2, det, nullptr, nzFunction, nullptr, nullptr);
    sqlite3_create_function(db, "iif", 3, det, nullptr, iifFunction, nullptr, nullptr);
    sqlite3_create_function(db, "jet_left", 2, det, nullptr, leftFunction, nullptr, nullptr);
    sqlite3_create_function(db, "jet_right", 2, det, nullptr, rightFunction, nullptr, nullptr);
    sqlite3_create_function(db, "mid", 2, det, nullptr, midFunction, nullptr, nullptr);
    sqlite3_create_function(db, "mid", 3, det, nullptr, midFunction, nullptr, nullptr);
    sqlite3_create_function(db, "chr", 1, det, nullptr, chrFunction, nullptr, nullptr);
    sqlite3_create_function(db, "cstr", 1, det, nullptr, cstrFunction, nullptr, nullptr);
    sqlite3_create_function(db, "datevalue", 1, det, nullptr, datevalueFunction, nullptr, nullptr);
    sqlite3_create_function(db, "format", 2, det, nullptr, formatFunction, nullptr, nullptr);
    sqlite3_create_function(db, "len", 1, det, nullptr, lenFunction, nullptr, nullptr);
    // trim() is SQLite's own: it already removes blanks only, as Jet's Trim does.
    sqlite3_create_function(db, "ucase", 1, det, nullptr, ucaseFunction, nullptr, nullptr);
    sqlite3_create_function(db, "lcase", 1, det, nullptr, lcaseFunction, nullptr, nullptr);
    sqlite3_create_function(db, "year", 1, det, nullptr, datePartFunction<0>, nullptr, nullptr);
    sqlite3_create_function(db, "month", 1, det, nullptr, datePartFunction<1>, nullptr, nullptr);
    sqlite3_create_function(db, "day", 1, det, nullptr, datePartFunction<2>, nullptr, nullptr);
    // date() with no argument is the local date; date('now', ...) stays SQLite's own.
    sqlite3_create_function(db, "date", 0, SQLITE_UTF8, nullptr, dateFunction, nullptr, nullptr);
    sqlite3_create_function(db, "now", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr, nullptr);
    sqlite3_create_function(db, "kwotanieczytelna", 1, det, nullptr, kwotaNieczytelnaFunction, nullptr, nullptr);
    sqlite3_create_function(db, "przelacznik", 1, det, nullptr, przelacznikFunction, nullptr, nullptr);
    sqlite3_create_function(db, "stanprzelacznika", 1, det, nullptr, stanPrzelacznikaFunction, nullptr, nullptr);
    sqlite3_create_function(db, "skrotwartosci", -1, det, nullptr, skrotWartosciFunction, nullptr, nullptr);
    sqlite3_create_function(db, "bajtytekstu", 1, det, nullptr, bajtyTekstuFunction, nullptr, nullptr);
    // SumaKwot ends in the double nearest to its exact sum, for SQL that compares or sorts by it.
    const auto sumaKwot = [](sqlite3_context* ctx) {
        sumaKwotFinal(ctx, [ctx](const SumaKwot& s) {
            sqlite3_result_double(ctx, std::strtod(tekstGroszy(s.razem()).constData(), nullptr));
        });
    };
    const auto dokladnie = [](sqlite3_context* ctx) {
        sumaKwotFinal(ctx, [ctx](const SumaKwot& s) {
            const QByteArray t = tekstGroszy(s.razem());
            sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        });
    };
    const auto wierszy = [](sqlite3_context* ctx) {
        sumaKwotFinal(ctx, [ctx](const SumaKwot& s) { sqlite3_result_int64(ctx, s.wierszy); });
    };
    sqlite3_create_function(db, "sumakwot", 1, det, nullptr, nullptr, sumaKwotStep, sumaKwot);
    sqlite3_create_function(db, "sumakwot", 2, det, nullptr, nullptr, sumaKwotStep, sumaKwot);
    sqlite3_create_function(db, "sumakwotczytelnych", -1, det, nullptr, nullptr,
                            [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
                                sumaKwotCzytelnychStep(ctx, argc, argv, 1);
                            },
                            dokladnie);
    sqlite3_create_function(db, "sumakwotdokladna", 1, det, nullptr, nullptr,
                            [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
                                sumaKwotCzytelnychStep(ctx, argc, argv, 1);
                            },
                            dokladnie);
    sqlite3_create_function(db, "ileczytelnych", -1, det, nullptr, nullptr,
                            [](sqlite3_context* ctx, int argc, sqlite3_value** argv) {
                                sumaKwotCzytelnychStep(ctx, argc, argv, 0);
                            },
                            wierszy);
    sqlite3_create_function(db, "roznicakwot", 2, det, nullptr, roznicaKwotFunction, nullptr, nullptr);
    sqlite3_create_function(db, "groszekwoty", 1, det, nullptr, groszeKwotyFunction, nullptr, nullptr);
}

}  // namespace dao::detail
