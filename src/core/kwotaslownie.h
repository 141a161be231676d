// A money amount in Polish words, as contracts, bills and payment printouts state it:
// "sto  dwadzieścia  trzy 45/100 zł". Every word carries a space on each side and the pieces are
// joined as they are, so neighbouring words are two spaces apart; only the ends are trimmed.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace core {

// Words of the amount, then the grosze as a number over 100 without a leading zero ("0/100",
// "5/100"), then the unit ("zł", or empty on printouts that print the unit themselves). The amount
// is first rounded to whole grosze (halves to the even neighbour); under 1 zł the words are "zero".
QString KwotaSlownie(dao::Currency amount, const QString& unit);
// The same for a field or control value: a number, or a text that reads as one. Null, a non-number
// or an amount outside the currency range gives "***".
QString KwotaSlownie(const dao::Value& amount, const QString& unit);

// The words of one group of up to three digits (each a one-character text, or empty when the group
// is shorter) in front of `rest`.
QString SlownieGrupa(const QString& u, const QString& t, const QString& h, const QString& rest);

// One word from each table for a digit ("0".."9"), followed by `rest`; any other text adds no word.
QString SlownieJednosci(const QString& digit, const QString& rest);
QString SlownieNascie(const QString& digit, const QString& rest);
QString SlownieDziesiatki(const QString& digit, const QString& rest);
QString SlownieSetki(const QString& digit, const QString& rest);

}  // namespace core
