#include "platform/rtf/codepage.h"
#include "platform/rtf/escape.h"
#include "platform/rtf/rtf.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace rtf {

namespace detail {

namespace {

void AppendHexByte(QByteArray& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.append("\\'");
    out.append(kHex[byte >> 4]);
    out.append(kHex[byte & 15]);
}

void AppendUnicode(QByteArray& out, char16_t u) {
    out.append("\\u");
    out.append(QByteArray::number(u >= 0x8000 ? int(u) - 65536 : int(u)));
}

}  // namespace

void AppendEscaped(QByteArray& out, QStringView text, Escape mode) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        switch (u) {
        case '\\': out.append("\\\\"); continue;
        case '{': out.append("\\{"); continue;
        case '}': out.append("\\}"); continue;
        case '\t': out.append("\\tab "); continue;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.append("\\line ");
            continue;
        case '\n': case 0x2028: case 0x2029: out.append("\\line "); continue;
        case 0x00A0: out.append("\\~"); continue;
        case 0x00AD: out.append("\\-"); continue;
        case 0x2011: out.append("\\_"); continue;
        case 0xFFFC: continue;  // an object's place; objects are written on their own
        default: break;
        }
        if (u < 0x20 || u == 0x7F) continue;
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        const unsigned char byte = Cp1250Byte(u);
        if (mode == Escape::Document) {
            if (byte != 0) {
                AppendHexByte(out, byte);
            } else {
                AppendUnicode(out, u);
                out.append('?');
            }
        } else {
            AppendUnicode(out, u);
            if (byte != 0) AppendHexByte(out, byte);
            else out.append('?');
        }
    }
}

}  // namespace detail

QString EscapeValue(const QString& value) {
    QByteArray out;
    out.reserve(value.size() + 16);
    detail::AppendEscaped(out, value, detail::Escape::Value);
    bool wide = false;
    for (const QChar c : value) wide = wide || c.unicode() >= 0x80;
    // The value's own \uc1, so that a template's different \ucN cannot eat its characters.
    if (wide) return QStringLiteral("{\\uc1 ") + QString::fromLatin1(out) + QLatin1Char('}');
    return QString::fromLatin1(out);
}

namespace {

// Whether the text just before `pos` is a control word (backslash, letters, optional number)
// that the next character would run into.
bool AfterControlWord(const QString& s, qsizetype pos) {
    qsizetype i = pos;
    while (i > 0 && s[i - 1].isDigit()) --i;
    if (i > 0 && s[i - 1] == u'-' && i < pos) --i;
    const qsizetype lettersEnd = i;
    while (i > 0 && s[i - 1].unicode() < 0x80 && s[i - 1].isLetter()) --i;
    if (i == lettersEnd || i == 0 || s[i - 1] != u'\\') return false;
    // An even run of backslashes is escaped backslashes, not the start of a word.
    qsizetype slashes = 0;
    while (i - slashes > 0 && s[i - 1 - slashes] == u'\\') ++slashes;
    return slashes % 2 == 1;
}

}  // namespace

void Placeholders::set(const QString& placeholder, const QString& value) { put(placeholder, EscapeValue(value)); }

void Placeholders::setRtf(const QString& placeholder, const QString& rtfValue) { put(placeholder, rtfValue); }

void Placeholders::put(const QString& placeholder, QString rtf) {
    if (placeholder.isEmpty()) return;
    for (auto& [name, value] : values_)
        if (name == placeholder) {
            value.rtf = std::move(rtf);
            return;
        }
    // Longest first, so that a name that begins another one never takes the longer one's place.
    auto at = values_.begin();
    while (at != values_.end() && at->first.size() >= placeholder.size()) ++at;
    values_.insert(at, {placeholder, Value{std::move(rtf)}});
}

const QPair<QString, Placeholders::Value>* Placeholders::match(QStringView text, qsizetype at) const {
    const QStringView rest = text.mid(at);
    for (const auto& entry : values_)
        if (rest.startsWith(entry.first, Qt::CaseSensitive)) return &entry;
    return nullptr;
}

QString Fill(const QString& rtfText, const Placeholders& values) {
    if (values.isEmpty()) return rtfText;
    QString out;
    qsizetype from = 0;  // the template's text not yet copied starts here
    for (qsizetype at = rtfText.indexOf(QLatin1Char('@')); at >= 0; at = rtfText.indexOf(QLatin1Char('@'), at)) {
        const auto* hit = values.match(rtfText, at);
        if (!hit) {
            ++at;
            continue;
        }
        if (out.isNull()) out.reserve(rtfText.size() + rtfText.size() / 4);
        out.append(QStringView(rtfText).mid(from, at - from));
        // A control word written right before the placeholder ends with the placeholder; it gets
        // its delimiting space, so that neither the value nor the text after an empty value runs
        // into it.
        if (AfterControlWord(out, out.size())) out.append(QLatin1Char(' '));
        out.append(hit->second.rtf);
        at += hit->first.size();
        from = at;
    }
    if (from == 0) return rtfText;
    out.append(QStringView(rtfText).mid(from));
    return out;
}

QString Fill(const QString& rtfText, const QString& placeholder, const QString& value) {
    Placeholders values;
    values.set(placeholder, value);
    return Fill(rtfText, values);
}

QString PlainText(const QString& rtfText) {
    QTextDocument doc;
    Read(rtfText, &doc);
    return doc.toPlainText();
}

int VisibleLength(const QString& plain) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, plain);
    int count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    // CR LF is one grapheme already; a paragraph break counts one either way.
    return count;
}

}  // namespace rtf
