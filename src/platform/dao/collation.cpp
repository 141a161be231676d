// The Polish collation (PLCI) and Jet LIKE, used by SQL on every connection and by code that
// sorts or matches outside SQL.
#include "platform/dao/dao_internal.h"

#include <array>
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

}  // namespace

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

namespace detail {

void registerCollation(sqlite3* db) {
    sqlite3_create_collation(db, "PLCI", SQLITE_UTF8, nullptr, plciCollation);
    // Replaces SQLite's like(): X LIKE P calls like(P, X).
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr, nullptr);
}

}  // namespace detail
}  // namespace dao
