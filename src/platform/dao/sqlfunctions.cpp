// The Polish collation, Jet LIKE and the Jet functions every connection gets, and the small SQL
// text helpers (True/False rewriting, statement kinds, identifiers).
#include "platform/dao/dao_internal.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace dao {

namespace {

// Sort weight of one code point: ASCII punctuation and digits first, then the Polish alphabet
// (upper and lower case equal), then everything else by its lower-case code point.
constexpr char32_t kLetterBase = 0x100;
constexpr char32_t kOtherBase = 0x200;

struct AsciiKeys {
    std::array<char32_t, 128> key{};
    constexpr AsciiKeys() {
        constexpr const char* order = "abcdefghijklmnopqrstuvwxyz";
        // Polish letters sit right after their base letter, so ASCII letters leave gaps.
        constexpr int rank[26] = {0, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21,
                                  22, 23, 24, 26, 27, 28, 29, 30, 31, 32};
        for (int c = 0; c < 128; ++c) key[c] = char32_t(c);
        for (int i = 0; i < 26; ++i) {
            key[order[i]] = kLetterBase + char32_t(rank[i]);
            key[order[i] - 'a' + 'A'] = kLetterBase + char32_t(rank[i]);
        }
    }
};
constexpr AsciiKeys kAscii;

inline char32_t polishKey(char32_t c) {
    if (c < 128) return kAscii.key[c];
    switch (c) {
    case 0x0104: case 0x0105: return kLetterBase + 1;   // ą
    case 0x0106: case 0x0107: return kLetterBase + 4;   // ć
    case 0x0118: case 0x0119: return kLetterBase + 7;   // ę
    case 0x0141: case 0x0142: return kLetterBase + 15;  // ł
    case 0x0143: case 0x0144: return kLetterBase + 18;  // ń
    case 0x00D3: case 0x00F3: return kLetterBase + 20;  // ó
    case 0x015A: case 0x015B: return kLetterBase + 25;  // ś
    case 0x0179: case 0x017A: return kLetterBase + 33;  // ź
    case 0x017B: case 0x017C: return kLetterBase + 34;  // ż
    default: return kOtherBase + QChar::toLower(c);
    }
}

// Decodes one UTF-8 sequence; malformed bytes count as themselves so nothing is skipped.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end) {
    unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return c;
    if (end - p < extra) return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    const unsigned char* ea = a + na;
    const unsigned char* eb = b + nb;
    while (a < ea && b < eb) {
        char32_t ka, kb;
        if (*a < 0x80 && *b < 0x80) {
            ka = kAscii.key[*a++];
            kb = kAscii.key[*b++];
        } else {
            ka = polishKey(nextUtf8(a, ea));
            kb = polishKey(nextUtf8(b, eb));
        }
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (a < ea) return 1;
    if (b < eb) return -1;
    return 0;
}

int plciCollation(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

std::vector<char32_t> codePointsUtf8(const unsigned char* p, int n) {
    std::vector<char32_t> out;
    out.reserve(size_t(n));
    const unsigned char* end = p + n;
    while (p < end) out.push_back(nextUtf8(p, end));
    return out;
}

// A compiled Jet LIKE pattern. Everything compares by sort weight, so case and the Polish letters
// fold exactly as in the collation, and ranges follow the alphabet ([a-z] takes ą, ł...).
struct LikePattern {
    enum Kind { Literal, AnyChar, AnyRun, Digit, Set };
    struct Token {
        Token(Kind k, char32_t key_ = 0) : kind(k), key(key_) {}
        Kind kind;
        char32_t key = 0;
        bool negate = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;  // by sort weight
    };
    std::vector<Token> tokens;

    explicit LikePattern(const std::vector<char32_t>& cps) {
        for (size_t i = 0; i < cps.size(); ++i) {
            char32_t c = cps[i];
            if (c == '*') {
                if (tokens.empty() || tokens.back().kind != AnyRun) tokens.emplace_back(AnyRun);
            } else if (c == '?') {
                tokens.emplace_back(AnyChar);
            } else if (c == '#') {
                tokens.emplace_back(Digit);
            } else if (c == '[') {
                size_t close = i + 1;
                // A ']' right after '[' or '[!' is a literal member.
                size_t first = close;
                if (first < cps.size() && cps[first] == '!') ++first;
                close = first;
                if (close < cps.size() && cps[close] == ']') ++close;
                while (close < cps.size() && cps[close] != ']') ++close;
                if (close >= cps.size()) {  // no closing bracket: a plain '['
                    tokens.emplace_back(Literal, polishKey(c));
                    continue;
                }
                Token t(Set);
                t.negate = first > i + 1;
                for (size_t j = first; j < close; ++j) {
                    char32_t lo = cps[j];
                    if (j + 2 < close && cps[j + 1] == '-') {
                        char32_t hi = cps[j + 2];
                        t.ranges.emplace_back(polishKey(lo), polishKey(hi));
                        j += 2;
                    } else {
                        t.ranges.emplace_back(polishKey(lo), polishKey(lo));
                    }
                }
                tokens.push_back(std::move(t));
                i = close;
            } else {
                tokens.emplace_back(Literal, polishKey(c));
            }
        }
    }

    static bool one(const Token& t, char32_t cp) {
        switch (t.kind) {
        case Literal: return polishKey(cp) == t.key;
        case AnyChar: return true;
        case Digit: return cp >= '0' && cp <= '9';
        case Set: {
            const char32_t k = polishKey(cp);
            bool in = false;
            for (const auto& [lo, hi] : t.ranges)
                if (k >= lo && k <= hi) { in = true; break; }
            return in != t.negate;
        }
        case AnyRun: break;
        }
        return false;
    }

    // Wildcard matching with backtracking to the last '*' only: linear-ish and never recursive.
    bool match(const std::vector<char32_t>& text) const {
        size_t ti = 0, pi = 0;
        size_t starP = SIZE_MAX, starT = 0;
        while (ti < text.size()) {
            if (pi < tokens.size() && tokens[pi].kind == AnyRun) {
                starP = pi++;
                starT = ti;
            } else if (pi < tokens.size() && one(tokens[pi], text[ti])) {
                ++pi;
                ++ti;
            } else if (starP != SIZE_MAX) {
                pi = starP + 1;
                ti = ++starT;
            } else {
                return false;
            }
        }
        while (pi < tokens.size() && tokens[pi].kind == AnyRun) ++pi;
        return pi == tokens.size();
    }
};

// --- SQL functions -------------------------------------------------------------------------

QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const auto* p = sqlite3_value_text(argv[0]);
        pattern = new LikePattern(codePointsUtf8(p, sqlite3_value_bytes(argv[0])));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* x) { delete static_cast<LikePattern*>(x); });
        // set_auxdata may have freed it already when the argument is not constant
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            LikePattern local(codePointsUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0])));
            const auto* t = sqlite3_value_text(argv[1]);
            sqlite3_result_int(ctx, local.match(codePointsUtf8(t, sqlite3_value_bytes(argv[1]))));
            return;
        }
    }
    const auto* t = sqlite3_value_text(argv[1]);
    sqlite3_result_int(ctx, pattern->match(codePointsUtf8(t, sqlite3_value_bytes(argv[1]))));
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

// --- SQL text scanning -----------------------------------------------------------------------

struct Token {
    enum Kind { Space, Word, Quoted, Op, Open, Close, Comma, Semicolon, End } kind;
    int start;
    int length;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}
    Token next() {
        const int n = int(s_.size());
        const int st = pos_;
        if (pos_ >= n) return {Token::End, pos_, 0};
        const QChar c = s_[pos_];
        if (c.isSpace()) {
            while (pos_ < n && s_[pos_].isSpace()) ++pos_;
            return {Token::Space, st, pos_ - st};
        }
        if (c == u'-' && pos_ + 1 < n && s_[pos_ + 1] == u'-') {
            while (pos_ < n && s_[pos_] != u'\n') ++pos_;
            return {Token::Space, st, pos_ - st};
        }
        if (c == u'/' && pos_ + 1 < n && s_[pos_ + 1] == u'*') {
            const qsizetype e = s_.indexOf(QStringLiteral("*/"), pos_ + 2);
            pos_ = e < 0 ? n : int(e) + 2;
            return {Token::Space, st, pos_ - st};
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++pos_;
            while (pos_ < n) {
                if (s_[pos_] == close) {
                    if (close != u']' && pos_ + 1 < n && s_[pos_ + 1] == close) { pos_ += 2; continue; }
                    ++pos_;
                    break;
                }
                ++pos_;
            }
            return {Token::Quoted, st, pos_ - st};
        }
        if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u':') {
            while (pos_ < n && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_' || s_[pos_] == u'$')) ++pos_;
            if (pos_ == st) ++pos_;
            return {Token::Word, st, pos_ - st};
        }
        ++pos_;
        if (c == u'(') return {Token::Open, st, 1};
        if (c == u')') return {Token::Close, st, 1};
        if (c == u',') return {Token::Comma, st, 1};
        if (c == u';') return {Token::Semicolon, st, 1};
        // two-character operators
        if (pos_ < n) {
            const QChar d = s_[pos_];
            if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=') || (c == u'!' && d == u'=') ||
                (c == u'=' && d == u'=') || (c == u'|' && d == u'|')) {
                ++pos_;
                return {Token::Op, st, 2};
            }
        }
        return {Token::Op, st, 1};
    }

private:
    const QString& s_;
    int pos_ = 0;
};

bool wordIs(const QString& s, const Token& t, QLatin1StringView w) {
    return t.kind == Token::Word && QStringView(s).mid(t.start, t.length).compare(w, Qt::CaseInsensitive) == 0;
}

QString tokenText(const QString& s, const Token& t) { return s.mid(t.start, t.length); }

QString unquote(const QString& t) {
    if (t.size() >= 2 && (t[0] == u'"' || t[0] == u'`' || t[0] == u'[')) {
        QString inner = t.mid(1, t.size() - 2);
        if (t[0] != u'[') inner.replace(QString(2, t[0]), QString(t[0]));
        return inner;
    }
    return t;
}

}  // namespace

// --- public helpers -------------------------------------------------------------------------

int PolishCompare(const QString& a, const QString& b) {
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t ka = polishKey(ua[i]);
        const char32_t kb = polishKey(ub[i]);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (ua.size() == ub.size()) return 0;
    return ua.size() < ub.size() ? -1 : 1;
}

bool JetLike(const QString& text, const QString& pattern) {
    std::vector<char32_t> cps;
    for (char32_t c : pattern.toUcs4()) cps.push_back(c);
    std::vector<char32_t> t;
    for (char32_t c : text.toUcs4()) t.push_back(c);
    return LikePattern(cps).match(t);
}

QString Identifier(const QString& name) {
    bool ok = !name.isEmpty();
    for (QChar c : name) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')) {
            ok = false;
            break;
        }
    }
    if (!ok)
        throw DaoError(ErrItemNotFound, QStringLiteral("Nieprawidłowa nazwa: '%1'.").arg(name));
    return name;
}

QString ParseConnect(const QString& connect) {
    for (const QString& part : connect.split(u';')) {
        const QString p = part.trimmed();
        if (p.startsWith(QStringLiteral("pwd="), Qt::CaseInsensitive)) return p.mid(4);
    }
    return QString();
}

Currency Currency::fromDouble(double d) { return Currency{std::llround(d * 10000.0)}; }

const FieldInfo* TableDef::field(const QString& n) const {
    for (const FieldInfo& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

namespace detail {

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Jet SQL in SQLite's terms: Left( and Right( call jet_left/jet_right;
// `= True` / `<> False` become `<> 0`, `= False` / `<> True` become `= 0` (Yes/No may hold any
// non-zero), an assignment in SET takes -1/0, a bare True/False its number.
QString rewriteJetSql(const QString& sql) {
    if (!sql.contains(QLatin1StringView("true"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1StringView("false"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1StringView("left"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1StringView("right"), Qt::CaseInsensitive))
        return sql;
    Lexer lex(sql);
    QStringList out;
    struct Sig { Token t; int outIndex; };
    std::vector<Sig> sig;  // significant tokens so far
    int depth = 0;
    int setDepth = -1;
    for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
        if (t.kind == Token::Space) { out << tokenText(sql, t); continue; }
        if (t.kind == Token::Open) ++depth;
        if (t.kind == Token::Close) --depth;
        if (t.kind == Token::Semicolon) setDepth = -1;
        if (wordIs(sql, t, QLatin1StringView("SET"))) setDepth = depth;
        if (setDepth == depth && (wordIs(sql, t, QLatin1StringView("WHERE")) || wordIs(sql, t, QLatin1StringView("FROM"))))
            setDepth = -1;
        // LEFT and RIGHT are join keywords to SQLite; as Jet functions they take other names.
        if (wordIs(sql, t, QLatin1StringView("LEFT")) || wordIs(sql, t, QLatin1StringView("RIGHT"))) {
            int next = t.start + t.length;
            while (next < sql.size() && sql[next].isSpace()) ++next;
            if (next < sql.size() && sql[next] == u'(') {
                out << (wordIs(sql, t, QLatin1StringView("LEFT")) ? QStringLiteral("jet_left") : QStringLiteral("jet_right"));
                sig.push_back({t, int(out.size() - 1)});
                continue;
            }
        }
        const bool isTrue = wordIs(sql, t, QLatin1StringView("TRUE"));
        const bool isFalse = wordIs(sql, t, QLatin1StringView("FALSE"));
        const bool qualified = !sig.empty() && sig.back().t.kind == Token::Op && tokenText(sql, sig.back().t) == u".";
        if ((isTrue || isFalse) && !qualified) {
            QString op = sig.empty() || sig.back().t.kind != Token::Op ? QString() : tokenText(sql, sig.back().t);
            const bool eq = op == u"=" || op == u"==";
            const bool ne = op == u"<>" || op == u"!=";
            const size_t k = sig.size();
            const bool assignment = eq && setDepth == depth && k >= 3 && sig[k - 2].t.kind != Token::Op &&
                                    (wordIs(sql, sig[k - 3].t, QLatin1StringView("SET")) || sig[k - 3].t.kind == Token::Comma);
            if ((eq || ne) && !assignment) {
                const bool nonZero = (eq && isTrue) || (ne && isFalse);
                out[sig.back().outIndex] = nonZero ? QStringLiteral("<>") : QStringLiteral("=");
                out << QStringLiteral("0");
            } else {
                out << (isTrue ? QStringLiteral("(-1)") : QStringLiteral("0"));
            }
        } else {
            out << tokenText(sql, t);
        }
        sig.push_back({t, int(out.size() - 1)});
    }
    return out.join(QString());
}

WriteKind classifyStatement(const QString& sql, QString* table) {
    Lexer lex(sql);
    std::vector<Token> words;
    for (Token t = lex.next(); t.kind != Token::End && words.size() < 8; t = lex.next())
        if (t.kind != Token::Space) words.push_back(t);
    if (words.empty()) return WriteKind::Other;
    auto nameAt = [&](size_t i) {
        // schema.table: take the part after the dot
        if (i + 2 < words.size() && tokenText(sql, words[i + 1]) == u".") i += 2;
        return i < words.size() ? unquote(tokenText(sql, words[i])) : QString();
    };
    size_t i = 1;
    if (wordIs(sql, words[0], QLatin1StringView("INSERT")) || wordIs(sql, words[0], QLatin1StringView("REPLACE"))) {
        while (i < words.size() && !wordIs(sql, words[i], QLatin1StringView("INTO"))) ++i;
        if (table) *table = nameAt(i + 1);
        return WriteKind::Insert;
    }
    if (wordIs(sql, words[0], QLatin1StringView("UPDATE"))) {
        if (i < words.size() && wordIs(sql, words[i], QLatin1StringView("OR"))) i += 2;
        if (table) *table = nameAt(i);
        return WriteKind::Update;
    }
    if (wordIs(sql, words[0], QLatin1StringView("DELETE"))) {
        if (i < words.size() && wordIs(sql, words[i], QLatin1StringView("FROM"))) ++i;
        if (table) *table = nameAt(i);
        return WriteKind::Delete;
    }
    return WriteKind::Other;
}

bool hasTopLevelKeyword(const QString& sql, const QStringList& keywords) {
    Lexer lex(sql);
    int depth = 0;
    for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
        if (t.kind == Token::Open) ++depth;
        else if (t.kind == Token::Close) --depth;
        else if (t.kind == Token::Word && depth == 0)
            for (const QString& k : keywords)
                if (QStringView(sql).mid(t.start, t.length).compare(k, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool startsWithSelect(const QString& sql, int* afterSelect) {
    Lexer lex(sql);
    for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
        if (t.kind == Token::Space) continue;
        if (!wordIs(sql, t, QLatin1StringView("SELECT"))) return false;
        if (afterSelect) *afterSelect = t.start + t.length;
        return true;
    }
    return false;
}

QString sqliteText(const char* p, int n) { return QString::fromUtf8(p, n); }

void registerFunctions(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "PLCI", SQLITE_UTF8, nullptr, plciCollation);
    sqlite3_create_function(db, "like", 2, det, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "val", 1, det, nullptr, valFunction, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 1, det, nullptr, nzFunction, nullptr, nullptr);
    sqlite3_create_function(db, "nz", 2, det, nullptr, nzFunction, nullptr, nullptr);
    sqlite3_create_function(db, "iif", 3, det, nullptr, iifFunction, nullptr, nullptr);
    sqlite3_create_function(db, "jet_left", 2, det, nullptr, leftFunction, nullptr, nullptr);
    sqlite3_create_function(db, "jet_right", 2, det, nullptr, rightFunction, nullptr, nullptr);
    sqlite3_create_function(db, "mid", 2, det, nullptr, midFunction, nullptr, nullptr);
    sqlite3_create_function(db, "mid", 3, det, nullptr, midFunction, nullptr, nullptr);
    sqlite3_create_function(db, "chr", 1, det, nullptr, chrFunction, nullptr, nullptr);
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
}

}  // namespace detail
}  // namespace dao
