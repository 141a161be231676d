// The RTF parser: groups, control words and text, handed to the Builder. Every loop moves forward
// through the input, nesting and every number are bounded, so no input hangs or exhausts it.
#include "platform/rtf/parser.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace rtf::detail {

namespace {

// A font name stops growing at this many characters; the rest up to its ';' is dropped.
constexpr int kMaxFontName = 256;

// Value of one hex digit in either case, or -1 otherwise; callers use -1 to reject a bad \'hh and
// to skip non-hex characters in picture data.
int Hex(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Only ASCII letters form control words; QChar::isLetter would also accept accented letters.
bool IsLetter(char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }

}  // namespace

// The code page for bytes in the current group: the font's \fcharset when it names one (charset
// 238 gives 1250). Otherwise, including font -1 and an index missing from the table, \ansicpg
// applies.
int Parser::codepage() {
    const State& s = top();
    if (s.ch.font >= 0) {
        const auto it = b_.fonts.constFind(s.ch.font);
        if (it != b_.fonts.cend()) {
            const int cp = CodepageOfCharset(it->charset);
            if (cp != 0) return cp;
        }
    }
    return ansicpg_;
}

// A new group starts as a copy of its parent, so formatting and destination are inherited; the
// per-group flags are reset because they belong only to the group that set them. Past maxDepth
// nothing is pushed and reading stops with an error.
void Parser::beginGroup() {
    if (int(stack_.size()) > options_.maxDepth) {
        result_.ok = false;
        result_.error = QStringLiteral("Plik RTF jest uszkodzony: zbyt głęboko zagnieżdżone grupy.");
        done_ = true;
        return;
    }
    // The stack is never empty here, because run pushes a base state before reading.
    stack_.push_back(stack_.back());
    State& s = top();
    s.ignorable = false;
    s.first = true;
    s.pictOwner = false;
    s.fontEntry = false;
}

// Finalises what the closing group owned (a picture, a font entry, list levels) before its state
// is popped.
void Parser::endGroup() {
    State& s = top();
    if (s.pictOwner) finishPicture();
    if (s.fontEntry) {
        // A font entry's group: a name without its ';' still counts.
        auto it = b_.fonts.find(curFont_);
        if (it != b_.fonts.end()) it->named = true;
    }
    // Stores the levels read so far under curListId_ when both this group and its parent are in
    // the list table; a later insert with the same id replaces the earlier one.
    if (s.dest == Dest::ListTable && stack_.size() >= 2 && curListId_ >= 0 && !curLevels_.isEmpty() &&
        stack_[stack_.size() - 2].dest == Dest::ListTable && b_.lists.size() < kMaxFonts) {
        b_.lists.insert(curListId_, curLevels_);
    }
    // Size 2 means the document's own {\rtf group is closing; its formatting is kept for the last
    // paragraph in Finish.
    if (stack_.size() == 2) {
        lastCh_ = s.ch;
        lastPara_ = s.para;
    }
    stack_.pop_back();
    // Once only the base state remains, the document has ended and run's loop stops.
    if (stack_.size() <= 1) done_ = true;  // the document's group is closed
}

// The rest of a group nobody reads: only braces and \bin matter.
void Parser::skipGroup() {
    // Counts braces up to the matching '}', then closes the group through endGroup so its
    // finalisation still runs. Any backslash consumes the next character, so \{ and \} are not
    // counted. Example: with the input "a\}b}" left, the skip ends at the last brace.
    int depth = 1;
    const qsizetype n = src_.size();
    while (i_ < n) {
        const char16_t c = src_[i_].unicode();
        if (c == '{') {
            ++depth;
            ++i_;
        } else if (c == '}') {
            ++i_;
            if (--depth == 0) {
                endGroup();
                return;
            }
        } else if (c == '\\') {
            ++i_;
            if (i_ < n && src_.mid(i_).startsWith(u"bin") && i_ + 3 < n &&
                (src_[i_ + 3].isDigit() || src_[i_ + 3] == u'-')) {
                i_ += 3;
                bool has = false;
                const int len = readNumber(has);
                if (i_ < n && src_[i_] == u' ') ++i_;
                // Jumps over \bin's binary data so braces inside it are not counted. The length is
                // clamped to what remains, so a negative or huge count cannot move past the end.
                i_ += std::clamp<qsizetype>(len, 0, n - i_);
            } else {
                ++i_;
            }
        } else {
            ++i_;
        }
    }
}

// Reads an optional '-' and decimal digits at i_, setting has only when a digit was seen. The
// value saturates: "99999999999" is consumed whole and gives 2147483647. A lone '-' is consumed
// and gives 0 with has false.
int Parser::readNumber(bool& has) {
    const qsizetype n = src_.size();
    bool negative = false;
    if (i_ < n && src_[i_] == u'-') {
        negative = true;
        ++i_;
    }
    qint64 value = 0;
    has = false;
    while (i_ < n && src_[i_].unicode() >= '0' && src_[i_].unicode() <= '9') {
        has = true;
        if (value < 0x7FFFFFFF) value = value * 10 + (src_[i_].unicode() - '0');
        ++i_;
    }
    value = std::min<qint64>(value, 0x7FFFFFFF);
    return int(negative ? -value : value);
}

void Parser::text(QChar c) {
    if (ucSkip_ > 0) {
        --ucSkip_;
        return;
    }
    State& s = top();
    switch (s.dest) {
    case Dest::Normal:
        // A pending \pntext or \listtext number is written before the paragraph's first character
        // only when the paragraph has no list of its own (no \ls and no \pn), so a list item is
        // not numbered twice.
        if (!listText_.isEmpty()) {
            const QString number = std::exchange(listText_, QString());
            if (s.para.ls == 0 && s.para.pnKind == 0)
                for (QChar n : number) b_.Char(n, listTextCh_, s.para);
        }
        b_.Char(c, s.ch, s.para);
        break;
    case Dest::ListText:
        listTextCh_ = s.ch;  // the group's font, set after its word
        if (listText_.size() < 32) listText_.append(c);
        break;
    case Dest::FontTable: {
        auto it = b_.fonts.find(curFont_);
        // Text after the entry's ';' is ignored, as is text after endGroup marked the entry named;
        // the name is trimmed when its ';' arrives.
        if (it == b_.fonts.end() || it->named) break;
        if (c == u';') {
            it->name = it->name.trimmed();
            it->named = true;
        } else if (it->name.size() < kMaxFontName) {
            it->name.append(c);
        }
        break;
    }
    case Dest::ColorTable:
        // Each ';' ends one colour, and an entry without colour words becomes an invalid
        // (automatic) QColor. Example: ";\red255\green0\blue0;" gives an automatic colour, then
        // red.
        if (c == u';' && b_.colors.size() < kMaxColors) {
            b_.colors.append(colorAny_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colorAny_ = false;
        }
        break;
    case Dest::Pict: {
        const int h = Hex(c);
        // Characters that are not hex digits are ignored, so line breaks inside the hex cannot
        // split a byte. Once the data exceeds maxPicture, all of it is dropped and nothing more is
        // collected.
        if (h < 0 || pictTooBig_) break;
        if (pictNibble_ < 0) {
            pictNibble_ = h;
        } else {
            if (pict_.size() >= options_.maxPicture) {
                pictTooBig_ = true;
                pict_.clear();
                break;
            }
            // The first digit of a pair is the high nibble: "4f" gives 0x4F.
            pict_.append(char(pictNibble_ << 4 | h));
            pictNibble_ = -1;
        }
        break;
    }
    case Dest::LevelText:
        if (!curLevels_.isEmpty() && curLevels_.back().text.size() < 16) curLevels_.back().text.append(c);
        break;
    default:
        break;
    }
}

// Inside a picture only hex text counts, so a raw or \'hh byte is dropped rather than decoded.
void Parser::byteChar(unsigned char byte) {
    const State& s = top();
    if (s.dest == Dest::Pict) {
        // Only hex digits are picture data; a stray byte is not.
        return;
    }
    text(DecodeByte(codepage(), byte));
}

// Escaped characters go through text, so a pending fallback skip covers them too; any other
// unknown symbol still uses up one fallback character.
void Parser::controlSymbol(QChar c) {
    switch (c.unicode()) {
    case '\\': case '{': case '}': text(c); break;
    case '~': text(QChar(0x00A0)); break;
    case '-': text(QChar(0x00AD)); break;
    case '_': text(QChar(0x2011)); break;
    // A backslash followed by a line break is a paragraph break in the main text; it also discards
    // any list number that was not yet written.
    case '\r': case '\n': {
        if (ucSkip_ > 0) {
            --ucSkip_;
            break;
        }
        if (top().dest == Dest::Normal) {
            listText_.clear();
            b_.Par(top().ch, top().para);
        }
        break;
    }
    case '*':
        top().ignorable = true;
        break;
    // A \'hh with a bad digit leaves the digits in place, to be read as plain text.
    case '\'': {
        if (i_ + 1 < src_.size()) {
            const int h = Hex(src_[i_]), l = Hex(src_[i_ + 1]);
            if (h >= 0 && l >= 0) {
                i_ += 2;
                if (ucSkip_ > 0) {
                    --ucSkip_;
                    break;
                }
                byteChar(static_cast<unsigned char>(h << 4 | l));
            }
        }
        break;
    }
    default:
        if (ucSkip_ > 0) --ucSkip_;
        break;
    }
}

// Clears the document, checks the size and the {\rtf start, and then scans the input once. Finish
// always runs afterwards, so even a truncated document keeps whatever was read.
ReadResult Parser::run() {
    doc_->clear();
    doc_->setIndentWidth(kListIndent);
    if (src_.size() > options_.maxInput) {
        return {false, QStringLiteral("Plik RTF jest za duży (ponad %1 MB).").arg(options_.maxInput / (1024 * 1024)), {}};
    }
    // Leading whitespace is allowed, as IsRtf allows it.
    qsizetype start = 0;
    while (start < src_.size() && src_[start].isSpace()) ++start;
    if (!src_.mid(start).startsWith(u"{\\rtf")) {
        return {false, QStringLiteral("To nie jest dokument w formacie RTF."), {}};
    }
    i_ = start;
    stack_.reserve(64);
    // A base state sits below the document group; the opening '{' pushes a copy of it.
    stack_.push_back(State());
    const qsizetype n = src_.size();
    while (i_ < n && !done_) {
        const QChar c = src_[i_];
        switch (c.unicode()) {
        case '{':
            ++i_;
            ucSkip_ = 0;
            beginGroup();
            break;
        case '}':
            ++i_;
            ucSkip_ = 0;
            // A stray '}' with only the base state left is ignored.
            if (stack_.size() > 1) endGroup();
            break;
        case '\\': {
            ++i_;
            if (i_ >= n) break;
            const char16_t u = src_[i_].unicode();
            if (!IsLetter(u)) {
                ++i_;
                controlSymbol(QChar(u));
                break;
            }
            // Up to 32 letters are kept. A longer name sets len to 33 and is looked up as Unknown,
            // but all of its letters are still consumed.
            char name[33];
            int len = 0;
            while (i_ < n && IsLetter(src_[i_].unicode())) {
                if (len < 32) name[len++] = char(src_[i_].unicode());
                else len = 33;  // too long to be a word we know
                ++i_;
            }
            bool has = false;
            const int param = readNumber(has);
            // One space after a control word only delimits it and is never text.
            if (i_ < n && src_[i_] == u' ') ++i_;
            const Kw kw = len > 32 ? Kw::Unknown : Lookup(std::string_view(name, len));
            // A control word counts as one fallback character, except \bin, which must still run
            // so its data is jumped over.
            if (ucSkip_ > 0 && kw != Kw::bin) {
                --ucSkip_;
                break;
            }
            controlWord(kw, has, param);
            break;
        }
        case '\r': case '\n':
            ++i_;
            break;
        default:
            ++i_;
            // With byte input each character stands for one Latin-1 byte, and bytes from 0x80 go
            // through the code page. Other characters below 0x20, except tab, are dropped.
            if (bytes_ && c.unicode() >= 0x80 && c.unicode() <= 0xFF) {
                if (ucSkip_ > 0) --ucSkip_;
                else byteChar(static_cast<unsigned char>(c.unicode()));
            } else if (c.unicode() == '\t') {
                text(QChar(u'\t'));
            } else if (c.unicode() >= 0x20) {
                text(c);
            }
            break;
        }
    }
    // Reaching the end with the document group still open is an error, but an earlier error such
    // as the depth limit keeps its own message.
    if (!done_ || stack_.size() > 1) {
        if (result_.ok) {
            result_.ok = false;
            result_.error = QStringLiteral("Plik RTF jest uszkodzony: tekst jest niekompletny.");
        }
    }
    // In an unclosed document, the innermost open group's formatting serves the last paragraph.
    if (stack_.size() > 1) {
        lastCh_ = top().ch;
        lastPara_ = top().para;
    }
    b_.Finish(lastCh_, lastPara_);
    // When the default font (index -1) has a family, the document's default font takes it at 12
    // pt, matching CharProps' default of 24 half-points.
    const QString family = b_.FontName(-1);
    if (!family.isEmpty()) {
        QFont f = doc_->defaultFont();
        f.setFamilies(QStringList{family});
        f.setPointSizeF(12);
        doc_->setDefaultFont(f);
    }
    return result_;
}

}  // namespace rtf::detail

namespace rtf {

namespace {

QStringView Trimmed(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    return s.mid(i);
}

}  // namespace

bool IsRtf(const QString& text) { return Trimmed(text).startsWith(u"{\\rtf"); }

// The byte form skips only ASCII spaces, tabs and line breaks, then compares the next five bytes.
bool IsRtf(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// The size is checked before the data is widened, so oversized input is never copied; the document
// is still cleared, as on other failures.
ReadResult Read(const QByteArray& data, QTextDocument* doc, const ReadOptions& options) {
    if (data.size() > options.maxInput) {
        doc->clear();
        return {false, QStringLiteral("Plik RTF jest za duży (ponad %1 MB).").arg(options.maxInput / (1024 * 1024)), {}};
    }
    // fromLatin1 maps each byte to the character of the same value, which lets the parser treat
    // characters 0x80..0xFF as raw bytes.
    const QString wide = QString::fromLatin1(data);
    return detail::Parser(wide, true, doc, options).run();
}

ReadResult Read(const QString& text, QTextDocument* doc, const ReadOptions& options) {
    return detail::Parser(text, false, doc, options).run();
}

}  // namespace rtf
