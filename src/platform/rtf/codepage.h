// The 8-bit code pages an RTF document may use for \'hh and raw bytes.
#pragma once

#include <QChar>

namespace rtf::detail {

inline constexpr int kDefaultCodepage = 1250;

// The code page an \fcharset names; 0 when the font follows the document's code page.
int CodepageOfCharset(int charset);
// Whether DecodeByte knows the code page (others are read as Windows-1250).
bool KnownCodepage(int codepage);
QChar DecodeByte(int codepage, unsigned char byte);
// The Windows-1250 byte of `c`, or 0 when the code page lacks it (ASCII gives itself).
unsigned char Cp1250Byte(char16_t c);

}  // namespace rtf::detail
