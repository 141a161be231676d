#include "core/numround.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace core {

namespace {

constexpr int kFastMaxDecimals = 22;  // 10^22 is the largest power of ten a double holds exactly

constexpr std::array<double, kFastMaxDecimals + 1> kPow10 = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Exact decimal route: the 15-significant-digit text of the value, rounded as a decimal string.
double RoundByDigits(double value, int decimals) {
    char buf[64];
    // d.dddddddddddddde±XX: 15 significant digits, whatever the locale
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);

    const bool negative = text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    std::string digits;
    digits.reserve(15);
    digits += text[first];
    const std::size_t ePos = text.find('e');
    digits.append(text, first + 2, ePos - first - 2);
    const int exponent = std::stoi(text.substr(ePos + 1));

    // digits[i] stands for 10^(exponent - i); keep those down to 10^-decimals
    const long long keep = static_cast<long long>(exponent) + decimals + 1;
    if (keep >= static_cast<long long>(digits.size())) {  // nothing dropped: the 15-digit value
        double result = 0;
        std::from_chars(text.data(), text.data() + text.size(), result);
        return result;
    }

    std::string mantissa;
    if (keep > 0) mantissa = digits.substr(0, static_cast<std::size_t>(keep));
    bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
    if (mantissa.empty()) mantissa = "0";
    if (up) {
        int i = static_cast<int>(mantissa.size()) - 1;
        for (; i >= 0; --i) {
            if (mantissa[i] == '9') {
                mantissa[i] = '0';
            } else {
                ++mantissa[i];
                break;
            }
        }
        if (i < 0) mantissa.insert(mantissa.begin(), '1');
    }
    const std::string rounded = mantissa + 'e' + std::to_string(-decimals);
    double result = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    if (result == 0) return 0.0;  // no "-0" on screen
    return negative ? -result : result;
}

}  // namespace

double NumRound(double value, int decimals) {
    if (!std::isfinite(value)) return value;

    // Amounts are computed on every keystroke, so the usual case avoids text: the value scaled to
    // the kept places decides by itself unless it lies so near a tie that its 15-digit form could
    // fall on the other side, or the kept places reach the 15th digit.
    if (decimals >= 0 && decimals <= kFastMaxDecimals) {
        // scaling errs by at most 2^-53 of the value and the 15-digit form by 5e-15 of it, both
        // well inside the 1e-13 margin kept around every tie
        const double scaled = std::fabs(value) * kPow10[decimals];
        if (scaled < 1e13) {
            const double whole = std::floor(scaled);
            const double fraction = scaled - whole;  // exact below 2^52
            if (std::fabs(fraction - 0.5) > scaled * 1e-13) {
                const double units = whole + (fraction > 0.5 ? 1.0 : 0.0);
                // both operands exact, so the quotient is the double nearest the decimal result
                const double result = units / kPow10[decimals];
                if (result == 0) return 0.0;
                return value < 0 ? -result : result;
            }
        }
    }
    return RoundByDigits(value, decimals);
}

std::optional<double> NumRound(std::optional<double> value, int decimals) {
    if (!value) return std::nullopt;
    return NumRound(*value, decimals);
}

std::optional<double> NumRound(const QVariant& value, int decimals) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (value.metaType() == QMetaType::fromType<dao::Currency>())
        return value.value<dao::Currency>().rounded(decimals).toDouble();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return NumRound(value.toDouble(), decimals);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        if (text.isEmpty()) return 0.0;
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);  // C notation, not the locale's
        if (ok) return NumRound(number, decimals);
        break;
    }
    default:
        break;
    }
    throw std::invalid_argument("NumRound: not a number");
}

}  // namespace core
