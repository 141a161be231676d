#include "core/kwotaslownie.h"

#include <array>
#include <cstdint>

namespace core {
namespace {

using Table = std::array<const char*, 10>;

// Index = digit; nullptr = no word for that digit.
constexpr Table kJednosci = {nullptr, " jeden ", " dwa ", " trzy ", " cztery ",
                             " pięć ", " sześć ", " siedem ", " osiem ", " dziewięć "};
constexpr Table kNascie = {" dziesięć ", " jedenaście ", " dwanaście ", " trzynaście ", " czternaście ",
                           " piętnaście ", " szesnaście ", " siedemnaście ", " osiemnaście ",
                           " dziewiętnaście "};
constexpr Table kDziesiatki = {nullptr, nullptr, " dwadzieścia ", " trzydzieści ", " czterdzieści ",
                               " pięćdziesiąt ", " sześćdziesiąt ", " siedemdziesiąt ",
                               " osiemdziesiąt ", " dziewięćdziesiąt "};
constexpr Table kSetki = {nullptr, " sto ", " dwieście ", " trzysta ", " czterysta ",
                          " pięćset ", " sześćset ", " siedemset ", " osiemset ", " dziewięćset "};

// Names of the groups above the first: one, two to four (not in the teens), and the rest.
struct GroupName {
    const char* one;
    const char* few;
    const char* many;
};
constexpr std::array<GroupName, 4> kGroupNames = {{
    {" tysiąc ", " tysiące ", " tysięcy "},
    {" milion ", " miliony ", " milionów "},
    {" miliard ", " miliardy ", " miliardów "},
    {" bilion ", " biliony ", " bilionów "},
}};

QString word(const Table& table, const QString& digit, const QString& rest) {
    if (digit.size() != 1 || digit.at(0) < u'0' || digit.at(0) > u'9') return rest;
    const char* w = table[digit.at(0).unicode() - u'0'];
    return w ? QString::fromUtf8(w) + rest : rest;
}

// The grammatical number follows the whole group: 1 is "tysiąc", but 101 is "sto jeden tysięcy".
QString groupName(const GroupName& name, int value) {
    if (value == 1) return QString::fromUtf8(name.one);
    const int tens = value / 10 % 10;
    const int units = value % 10;
    if (tens != 1 && units >= 2 && units <= 4) return QString::fromUtf8(name.few);
    return QString::fromUtf8(name.many);
}

QString digitText(int d) { return QString(QChar(u'0' + d)); }

QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ') ++b;
    while (e > b && s.at(e - 1) == u' ') --e;
    return s.mid(b, e - b);
}

const QString kFailed = QStringLiteral("***");

}  // namespace

QString SlownieJednosci(const QString& digit, const QString& rest) { return word(kJednosci, digit, rest); }
QString SlownieNascie(const QString& digit, const QString& rest) { return word(kNascie, digit, rest); }
QString SlownieDziesiatki(const QString& digit, const QString& rest) { return word(kDziesiatki, digit, rest); }
QString SlownieSetki(const QString& digit, const QString& rest) { return word(kSetki, digit, rest); }

QString SlownieGrupa(const QString& u, const QString& t, const QString& h, const QString& rest) {
    QString x;
    if (t == u"0")
        x = SlownieJednosci(u, rest);
    else if (t == u"1")
        x = SlownieNascie(u, rest);
    else
        x = SlownieDziesiatki(t, SlownieJednosci(u, rest));
    return SlownieSetki(h, x);
}

QString KwotaSlownie(dao::Currency amount, const QString& unit) {
    // Whole grosze first, so that 5.9999 is six złoty and no grosze. The magnitude is taken
    // unsigned, which also covers the most negative amount.
    const bool negative = amount.units < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(amount.units)
                                             : std::uint64_t(amount.units);
    std::uint64_t grosze = magnitude / 100;
    const std::uint64_t dropped = magnitude % 100;
    if (dropped > 50 || (dropped == 50 && grosze % 2 == 1)) ++grosze;

    std::uint64_t zloty = grosze / 100;
    const int groszeReszta = int(grosze % 100);

    QString words;
    if (zloty == 0) {
        words = QStringLiteral(" zero ");
    } else {
        // Groups of three digits from the right; a group of zeros adds neither words nor a name.
        for (int g = 0; zloty > 0; ++g, zloty /= 1000) {
            const int value = int(zloty % 1000);
            if (g > 0 && value == 0) continue;
            const QString h = value >= 100 ? digitText(value / 100) : QString();
            const QString t = value >= 10 ? digitText(value / 10 % 10) : QString();
            const QString u = digitText(value % 10);
            const QString rest = g == 0 ? words : groupName(kGroupNames[g - 1], value) + words;
            words = SlownieGrupa(u, t, h, rest);
        }
    }

    // Each table word carries a space on either side; joined, they would stand two spaces apart.
    const QString prefix = negative && grosze > 0 ? QStringLiteral("minus ") : QString();
    const QString joined = (prefix + words).split(u' ', Qt::SkipEmptyParts).join(u' ');
    return trimSpaces(joined + u' ' + QString::number(groszeReszta) + QStringLiteral("/100 ") + unit);
}

QString KwotaSlownie(const dao::Value& amount, const QString& unit) {
    std::optional<dao::Currency> exact;
    if (amount.metaType() == QMetaType::fromType<dao::Currency>()) {
        exact = amount.value<dao::Currency>();
    } else {
        switch (amount.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            // beyond the currency range, NaN or infinite: nothing can be written
            exact = dao::Currency::tryFromDouble(amount.toDouble());
            break;
        case QMetaType::QString:
            // a control's text, with a decimal comma or point
            exact = dao::Currency::tryFromText(amount.toString());
            break;
        default:
            break;
        }
    }
    return exact ? KwotaSlownie(*exact, unit) : kFailed;
}

}  // namespace core
