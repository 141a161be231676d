/*
 * Maps RTF charsets to code pages and converts single bytes to characters and back. DecodeByte
 * treats bytes below 0x80 as ASCII in every page. For 1252 it reads a 32-entry table for
 * 0x80..0x9F and Latin-1 above that, 28591 is pure Latin-1, and the symbol charset turns only 0xB7
 * into a bullet. Every other code page goes through a Windows-1250 table built once from
 * profile::FromCp1250. Cp1250Byte inverts that table, and both tables are function-local statics
 * built lazily on first use.
 */
#include "platform/rtf/codepage.h"

#include "platform/profile/cp1250.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>

namespace rtf::detail {

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of its upper half is Latin-1.
constexpr std::array<char16_t, 32> k1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The symbol charset: only the bullet matters (list labels); the rest is read as Latin-1.
constexpr int kSymbol = 42;

// Decodes the bytes 0x80..0xFF once through FromCp1250; entry i holds the character of byte 0x80 +
// i.
const std::array<char16_t, 128>& High1250() {
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        QByteArray bytes(128, '\0');
        for (int i = 0; i < 128; ++i) bytes[i] = char(0x80 + i);
        const QString text = profile::FromCp1250(bytes);
        for (int i = 0; i < 128; ++i) t[i] = text[i].unicode();
        return t;
    }();
    return table;
}

// Inverse of High1250; if two bytes decoded to the same character, insert keeps the later byte.
const QHash<char16_t, unsigned char>& Reverse1250() {
    static const QHash<char16_t, unsigned char> table = [] {
        QHash<char16_t, unsigned char> t;
        const auto& high = High1250();
        for (int i = 0; i < 128; ++i) t.insert(high[i], static_cast<unsigned char>(0x80 + i));
        return t;
    }();
    return table;
}

}  // namespace

// Example: charset 238 gives 1250, while charset 1 (FontEntry's default) gives 0, so such a font
// follows the document's \ansicpg.
int CodepageOfCharset(int charset) {
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbol;
    case 238: return 1250;
    default: return 0;
    }
}

bool KnownCodepage(int codepage) {
    return codepage == 1250 || codepage == 1252 || codepage == 28591 || codepage == kSymbol;
}

// The default branch covers 1250 and any unknown code page. Example: code page 1252, byte 0x85
// reads k1252[5]; byte 0xE9 is returned unchanged as Latin-1.
QChar DecodeByte(int codepage, unsigned char byte) {
    if (byte < 0x80) return QChar(char16_t(byte));
    switch (codepage) {
    case 1252:
        return QChar(byte < 0xA0 ? k1252[byte - 0x80] : char16_t(byte));
    case 28591:
        return QChar(char16_t(byte));
    case kSymbol:
        return QChar(byte == 0xB7 ? char16_t(0x2022) : char16_t(byte));
    default:
        return QChar(High1250()[byte - 0x80]);
    }
}

unsigned char Cp1250Byte(char16_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    return Reverse1250().value(c, 0);
}

}  // namespace rtf::detail
