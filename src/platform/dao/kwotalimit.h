// The limit of amounts that an amount box takes and a save writes.
#pragma once

#include "platform/dao/currency.h"

#include <QString>

#include <cmath>

namespace dao {

// The largest amount, of either sign, that an amount box takes and a save writes. A REAL column
// gives back every grosz of it, and sums of many such amounts stay far inside the money range.
inline constexpr Currency kKwotaNajwieksza = literals::operator""_zl("9999999999.99");

constexpr bool KwotaDopuszczalna(Currency c) {
    return c.units <= kKwotaNajwieksza.units && c.units >= -kKwotaNajwieksza.units;
}

// The refusal of an amount beyond kKwotaNajwieksza, naming the field and the limit.
inline QString KwotaPozaZakresem(const QString& pole) {
    const QString granica = kKwotaNajwieksza.toText(Currency::TextForm::Polish);
    return QStringLiteral("Kwota w polu „%1” wykracza poza dopuszczalny zakres od -%2 zł do %2 zł.").arg(pole, granica);
}

// The refusal of a text another program stored where an amount belongs, naming the field.
inline QString KwotaNieJestKwota(const QString& pole) {
    return QStringLiteral("Wartość zapisana w polu „%1” nie jest kwotą. Program nie może jej odczytać.").arg(pole);
}

// Whether a rate (percent) is one a rate box takes: a rate box is typed as an amount is, so it
// takes the same limit. A rate within it is computed as it comes, however large; a calculation it
// drives beyond the money range breaks off on its own.
inline bool StawkaDopuszczalna(double stawka) {
    return std::isfinite(stawka) && std::fabs(stawka) <= kKwotaNajwieksza.toDouble();
}

// The refusal of a stored rate beyond what a rate box takes (an infinity too), naming the field.
inline QString StawkaPozaZakresem(const QString& pole) {
    const QString granica = kKwotaNajwieksza.toText(Currency::TextForm::Polish);
    return QStringLiteral("Stawka w polu „%1” wykracza poza dopuszczalny zakres od -%2\u00A0% do %2\u00A0%.")
        .arg(pole, granica);
}

// The refusal of a text another program stored where a rate belongs, naming the field.
inline QString StawkaNieJestLiczba(const QString& pole) {
    return QStringLiteral("Wartość zapisana w polu „%1” nie jest liczbą. Program nie może jej odczytać.").arg(pole);
}

// SQL that is true where the stored amount `expr` has no form as money (another program wrote it
// beyond the money range, an infinity, or a text); Null for Null. It judges a stored value, never a
// sum: a total is trusted only when no row it sums is such a value (SumaKwot).
inline QString KwotaNieczytelnaSql(const QString& expr) { return QStringLiteral("KwotaNieczytelna(%1)").arg(expr); }

}  // namespace dao
