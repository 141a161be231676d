// SQL text helpers: Jet spellings rewritten for SQLite, statement kinds, checked identifiers.
#include "platform/dao/dao_internal.h"

#include <cmath>
#include <vector>

namespace dao {

namespace {

struct Token {
    // Comments come back as Space, so callers that skip Space also skip comments. End has length
    // zero and marks the end of input.
    enum Kind { Space, Word, Quoted, Op, Open, Close, Comma, Semicolon, End } kind;
    int start;
    int length;
};

// Splits SQL into tokens from left to right. Joining the text of every token before End gives back
// the exact input, and rewriteJetSql relies on this.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}
    // Each call consumes at least one character, so any loop over next() reaches End.
    Token next() {
        const int n = int(s_.size());
        const int st = pos_;
        if (pos_ >= n) return {Token::End, pos_, 0};
        const QChar c = s_[pos_];
        if (c.isSpace()) {
            while (pos_ < n && s_[pos_].isSpace()) ++pos_;
            return {Token::Space, st, pos_ - st};
        }
        // A -- comment stops before the newline, which then becomes its own Space token.
        if (c == u'-' && pos_ + 1 < n && s_[pos_ + 1] == u'-') {
            while (pos_ < n && s_[pos_] != u'\n') ++pos_;
            return {Token::Space, st, pos_ - st};
        }
        if (c == u'/' && pos_ + 1 < n && s_[pos_ + 1] == u'*') {
            const qsizetype e = s_.indexOf(QStringLiteral("*/"), pos_ + 2);
            pos_ = e < 0 ? n : int(e) + 2;
            return {Token::Space, st, pos_ - st};
        }
        // A quote runs to its matching closer, or to the end of input if there is none. Inside
        // '…', "…" and `…` a doubled closer is an escape, so 'it''s' is one token. Inside […] it
        // is not an escape, so [a]]b] ends at the first ].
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
        // '@' and ':' can only start a word, and the loop below stops at them at once. The guard
        // keeps the token from being empty and still moves forward, so ":p" lexes as ":" then "p".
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
            // The two-character operators are <>, <=, >=, !=, == and ||. Any other character is a
            // one-character Op, and that includes '.'.
            if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'=') || (c == u'!' && d == u'=') ||
                (c == u'=' && d == u'=') || (c == u'|' && d == u'|')) {
                ++pos_;
                return {Token::Op, st, 2};
            }
        }
        return {Token::Op, st, 1};
    }

private:
    // Held by reference, so the string must outlive the lexer.
    const QString& s_;
    int pos_ = 0;
};

bool wordIs(const QString& s, const Token& t, QLatin1StringView w) {
    return t.kind == Token::Word && QStringView(s).mid(t.start, t.length).compare(w, Qt::CaseInsensitive) == 0;
}

QString tokenText(const QString& s, const Token& t) { return s.mid(t.start, t.length); }

// Removes one level of "…", `…` or […], and collapses doubled quotes for the first two, so "a""b"
// becomes a"b. '…' literals and bare words come back unchanged.
QString unquote(const QString& t) {
    if (t.size() >= 2 && (t[0] == u'"' || t[0] == u'`' || t[0] == u'[')) {
        QString inner = t.mid(1, t.size() - 2);
        if (t[0] != u'[') inner.replace(QString(2, t[0]), QString(t[0]));
        return inner;
    }
    return t;
}

// The position of the first word outside parentheses, texts and names that `match` accepts; -1
// when there is none.
template <typename Match>
int topLevelWord(const QString& sql, Match match) {
    Lexer lex(sql);
    int depth = 0;
    // A stray ')' drives depth below zero, and after that no later word counts as top level.
    for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
        if (t.kind == Token::Open) ++depth;
        else if (t.kind == Token::Close) --depth;
        else if (t.kind == Token::Word && depth == 0 && match(QStringView(sql).mid(t.start, t.length))) return t.start;
    }
    return -1;
}

}  // namespace

int KeywordPosition(const QString& sql, const QString& keyword) {
    // Unlike hasTopLevelKeyword, this match is case-sensitive, so keyword must be spelled exactly
    // as it appears in sql.
    return topLevelWord(sql, [&](QStringView w) { return w == keyword; });
}

// Accepts only non-empty names made of ASCII letters, digits and underscores, and returns them
// unchanged. Anything else, including non-ASCII letters, throws DaoError.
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

// Returns the text after the first "pwd=" segment, matched case-insensitively, with the segment
// trimmed first. For example "ODBC; PWD=abc ;x=1" gives "abc". An empty result means there is no
// such segment.
QString ParseConnect(const QString& connect) {
    for (const QString& part : connect.split(u';')) {
        const QString p = part.trimmed();
        if (p.startsWith(QStringLiteral("pwd="), Qt::CaseInsensitive)) return p.mid(4);
    }
    return QString();
}

// A case-insensitive linear search where the first match wins. The pointer stays valid only while
// fields is not changed.
const FieldInfo* TableDef::field(const QString& n) const {
    for (const FieldInfo& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

namespace detail {

// Wraps the name in double quotes and doubles any quotes inside, so a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Jet SQL in SQLite's terms: Left( and Right( call jet_left/jet_right;
// `= True` / `<> False` become `<> 0`, `= False` / `<> True` become `= 0` (Yes/No may hold any
// non-zero), an assignment in SET takes -1/0, a bare True/False its number.
QString rewriteJetSql(const QString& sql) {
    // If none of these spellings appears, no token could need rewriting. Matches inside literals
    // pass this check but are still left alone, because quoted text is a Quoted token.
    if (!sql.contains(QLatin1StringView("true"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1StringView("false"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1StringView("left"), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1StringView("right"), Qt::CaseInsensitive))
        return sql;
    Lexer lex(sql);
    // Holds one entry per emitted piece, so joining out gives the statement. Whitespace and
    // comments are copied as they are.
    QStringList out;
    // outIndex lets an operator that was already emitted be replaced once the True or False after
    // it is seen.
    struct Sig { Token t; int outIndex; };
    std::vector<Sig> sig;  // significant tokens so far
    int depth = 0;
    // The depth at which the current SET clause began, or -1 outside one. A WHERE or FROM at that
    // depth, or a semicolon, ends the clause.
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
            // Only whitespace may come between the name and '('. LEFT JOIN, or a column named
            // Left, stays as written.
            if (next < sql.size() && sql[next] == u'(') {
                out << (wordIs(sql, t, QLatin1StringView("LEFT")) ? QStringLiteral("jet_left") : QStringLiteral("jet_right"));
                sig.push_back({t, int(out.size() - 1)});
                continue;
            }
        }
        const bool isTrue = wordIs(sql, t, QLatin1StringView("TRUE"));
        const bool isFalse = wordIs(sql, t, QLatin1StringView("FALSE"));
        // After a dot, as in t.True, the word is a name rather than a constant.
        const bool qualified = !sig.empty() && sig.back().t.kind == Token::Op && tokenText(sql, sig.back().t) == u".";
        if ((isTrue || isFalse) && !qualified) {
            QString op = sig.empty() || sig.back().t.kind != Token::Op ? QString() : tokenText(sql, sig.back().t);
            const bool eq = op == u"=" || op == u"==";
            const bool ne = op == u"<>" || op == u"!=";
            const size_t k = sig.size();
            // An assignment is SET col = True or , col = True inside the current SET clause. For
            // "UPDATE t SET a = True", sig holds UPDATE, t, SET, a and =, so k is 5, sig[3] is a
            // and sig[2] is SET, which gives a = (-1).
            const bool assignment = eq && setDepth == depth && k >= 3 && sig[k - 2].t.kind != Token::Op &&
                                    (wordIs(sql, sig[k - 3].t, QLatin1StringView("SET")) || sig[k - 3].t.kind == Token::Comma);
            if ((eq || ne) && !assignment) {
                // The operator's slot is overwritten and 0 is appended. So "x = True" becomes "x
                // <> 0" and "x <> True" becomes "x = 0".
                const bool nonZero = (eq && isTrue) || (ne && isFalse);
                out[sig.back().outIndex] = nonZero ? QStringLiteral("<>") : QStringLiteral("=");
                out << QStringLiteral("0");
            } else {
                // Covers assignments and any True or False not after = or <>. For example "SELECT
                // True" becomes "SELECT (-1)".
                out << (isTrue ? QStringLiteral("(-1)") : QStringLiteral("0"));
            }
        } else {
            out << tokenText(sql, t);
        }
        // The constant is recorded as well, so the next token sees the constant, not the operator,
        // as its predecessor.
        sig.push_back({t, int(out.size() - 1)});
    }
    return out.join(QString());
}

// Looks only at the first eight non-space tokens. If table is non-null and the name lies beyond
// them, it is set to empty.
WriteKind classifyStatement(const QString& sql, QString* table) {
    Lexer lex(sql);
    std::vector<Token> words;
    for (Token t = lex.next(); t.kind != Token::End && words.size() < 8; t = lex.next())
        if (t.kind != Token::Space) words.push_back(t);
    // Covers empty text, or text with only whitespace and comments.
    if (words.empty()) return WriteKind::Other;
    // For main.t, words i, i+1 and i+2 are main, "." and t, so t is returned, unquoted.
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
        // Skips the two words of UPDATE OR <action> before the table name.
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
    // Case-insensitive. Returns true if any of keywords appears as a word at depth zero, outside
    // quotes.
    return topLevelWord(sql, [&](QStringView w) {
               for (const QString& k : keywords)
                   if (w.compare(k, Qt::CaseInsensitive) == 0) return true;
               return false;
           }) >= 0;
}

// Skips leading whitespace and comments, and afterSelect receives the offset just past SELECT. A
// statement that starts with '(' or WITH returns false.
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

}  // namespace detail
}  // namespace dao
