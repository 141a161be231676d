/*
 * Holds the box's value as an optional double and, when the value was given or typed as an amount,
 * as an exact dao::Currency as well. It shows that value through the mask's decimals and grouping.
 * readInput parses the user's typed text only when commit runs, or when Value and Amount are read
 * while editing_ is set; a refused input makes show put the stored value back. setValue and
 * setAmount replace the value, end any editing and raise Change. A mask with more places than
 * dao::Currency::kDecimals switches to double parsing and double display.
 */
#include "platform/controls/qornumber.h"

#include "platform/dao/kwotalimit.h"
#include "platform/ui/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace controls {

namespace {

// Removes the ordinary space, the no-break space U+00A0 and the narrow no-break space U+202F, the
// three separators the validator accepts between digits; e.g. "1 234,5" becomes "1234,5".
QString stripSpaces(QString s) {
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    return s;
}

double roundTo(double v, int decimals) {
    // e.g. v = 1.25 with decimals 1: scale 10, std::round(12.5) = 13, result 1.3; std::round takes
    // halves away from zero, so -1.25 gives -1.3.
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

}  // namespace

QString QorNumber::FieldName() const {
    // The accessible name wins; otherwise the window is searched for a QLabel whose buddy is this
    // box or its inner line edit.
    if (!accessibleName().isEmpty()) return accessibleName();
    for (const QLabel* label : window()->findChildren<QLabel*>()) {
        if (label->buddy() != this && label->buddy() != edit_) continue;
        QString text = label->text();
        // Each '&' not followed by another '&' is dropped, then trailing colons; e.g. "&Amount:"
        // gives "Amount".
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        text = text.trimmed();
        while (text.endsWith(QLatin1Char(':'))) text.chop(1);
        if (!text.isEmpty()) return text;
    }
    return objectName();
}

QorNumber::QorNumber(QWidget* parent) : QorTextBox(parent) {
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator admits an optional sign, digits mixed with the three kinds of spaces, and one
    // '.' or ',' followed by digits; partial texts such as "-" or "12," pass, so readInput must
    // accept them.
    edit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[-+]?[0-9 \\x{00A0}\\x{202F}]*([.,][0-9]*)?$")), edit_));
}

void QorNumber::setMask(const QString& maskpicture) {
    mask_ = maskpicture;
    if (maskpicture.isEmpty()) {
        decimals_ = 2;
        grouping_ = true;
    } else {
        const qsizetype dot = maskpicture.indexOf(QLatin1Char('.'));
        // Decimals count every character after the first '.', and grouping is on when a ',' comes
        // before it; e.g. "#,##0.00" gives 2 decimals with grouping, and "#0" gives 0 without.
        decimals_ = dot < 0 ? 0 : int(maskpicture.size() - dot - 1);
        grouping_ = maskpicture.left(dot < 0 ? maskpicture.size() : dot).contains(QLatin1Char(','));
    }
    // While the user is typing the text is left alone; commit shows it under the new mask.
    if (!editing_) show();
}

QString QorNumber::format(std::optional<double> value) const {
    if (!value) return QString();
    // Grouped by threes with a no-break space, always (as the system formats amounts; the
    // locale's minimum-grouping rule would leave 1250 ungrouped and 1234567 half grouped).
    QString digits = QString::number(std::fabs(*value), 'f', decimals_);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    // e.g. -1234567.5 with 2 decimals and grouping: digits "1234567.50", whole grouped as "1 234
    // 567", text "1 234 567,50", then the minus is added.
    if (grouping_)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QChar(0x00A0));
    QString text = whole;
    if (!fraction.isEmpty()) text += QLatin1Char(',') + fraction;
    // No minus before a value that shows as zero.
    const bool shownZero = std::all_of(digits.cbegin(), digits.cend(),
                                       [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    // e.g. -0.004 with 2 decimals gives digits "0.00", all zeros, so the text is "0,00" without a
    // minus.
    return *value < 0 && !shownZero ? QLatin1Char('-') + text : text;
}

QString QorNumber::format(std::optional<dao::Currency> amount) const {
    if (!amount) return QString();
    // The currency formats itself with a comma as decimal mark, a no-break space or nothing
    // between thousands, and '-' as the sign.
    return amount->format(decimals_, u",", grouping_ ? QStringView(u"\u00A0") : QStringView(), u"-");
}

void QorNumber::show() {
    const QSignalBlocker blocker(edit_);
    // The exact amount is shown only when the mask asks for no more places than a Currency holds;
    // otherwise the double is formatted.
    edit_->setText(exact_ && decimals_ <= dao::Currency::kDecimals ? format(exact_) : format(value_));
}

bool QorNumber::readInput(const QString& text, Input& out, bool report) const {
    QString s = stripSpaces(text);
    if (s.isEmpty() || s == QLatin1String("-") || s == QLatin1String("+")) {
        // An empty box or a lone sign reads as Null when AllowNull is on, else as an exact zero.
        out = allowNull_ ? Input{} : Input{0.0, dao::Currency{}};
        return true;
    }
    // Beyond the limit no amount is stored exactly: said, never kept.
    const auto tooLarge = [&] {
        if (report) ui::MsgBox(dao::KwotaPozaZakresem(FieldName()), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    };
    if (decimals_ <= dao::Currency::kDecimals) {
        // The typed decimal exactly, rounded half away from zero to the mask's places.
        try {
            const dao::Currency c = dao::Currency::fromText(s).rounded(decimals_);
            if (!dao::KwotaDopuszczalna(c)) return tooLarge();
            // The range is checked on the rounded amount; a refused range shows no message, unlike
            // the limit above.
            if (checkRange_ && (c.toDouble() < min_ || c.toDouble() > max_)) return false;
            out = {c.toDouble(), c};
            return true;
        } catch (const std::overflow_error&) {
            return tooLarge();
        } catch (const std::exception&) {
            return false;
        }
    }
    // Masks with more places than a Currency holds are parsed as a double, after the decimal comma
    // is turned into a point.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = s.toDouble(&ok);
    if (!ok) return false;
    // Infinity and NaN count as too large, as does anything beyond kKwotaNajwieksza, so all of
    // them raise the same message.
    if (!std::isfinite(v) || std::fabs(v) > dao::kKwotaNajwieksza.toDouble()) return tooLarge();
    v = roundTo(v, decimals_);
    if (checkRange_ && (v < min_ || v > max_)) return false;
    // No exact amount is kept on this path, so Amount later converts from the double.
    out = {v, std::nullopt};
    return true;
}

void QorNumber::commit() {
    if (!editing_) return;
    editing_ = false;
    Input typed;
    // Only commit passes report = true, so the limit message appears once per committed input, not
    // on each Value read while typing.
    if (!readInput(edit_->text(), typed, true)) {
        show();  // refused: the box shows its value again
        return;
    }
    // Change is raised only when the value or its exact amount differs; an equal value typed again
    // is still reformatted by show.
    const bool differs = typed.value != value_ || typed.exact != exact_;
    value_ = typed.value;
    exact_ = typed.exact;
    show();
    if (differs && !eventsBlocked()) emit Change();
}

std::optional<double> QorNumber::Value() const {
    if (editing_) {
        Input typed;
        // A typed text that does not read falls through to the last stored value.
        if (readInput(edit_->text(), typed, false)) return typed.value;
    }
    return value_;
}

std::optional<dao::Currency> QorNumber::Amount() const {
    if (editing_) {
        Input typed;
        if (readInput(edit_->text(), typed, false))
            return typed.exact || !typed.value ? typed.exact : dao::Currency::fromDouble(*typed.value);
    }
    if (exact_ || !value_) return exact_;
    return dao::Currency::fromDouble(*value_);
}

void QorNumber::setValue(std::optional<double> value) {
    // markChanged runs when typing is abandoned or the value differs, but Change is raised either
    // way.
    if (editing_ || value != value_) markChanged();
    editing_ = false;
    value_ = value;
    exact_.reset();
    show();
    if (!eventsBlocked()) emit Change();
}

void QorNumber::setAmount(std::optional<dao::Currency> amount) {
    // The `!value_ != !amount` term catches a switch between Null and non-Null that the exact_
    // comparison misses; e.g. after setValue(5), exact_ is empty, and setAmount(nullopt) matches
    // exact_ while the value goes from 5 to Null.
    if (editing_ || amount != exact_ || !value_ != !amount) markChanged();
    editing_ = false;
    exact_ = amount;
    value_ = amount ? std::optional<double>(amount->toDouble()) : std::nullopt;
    show();
    if (!eventsBlocked()) emit Change();
}

QVariant QorNumber::VariantValue() const {
    const auto v = Value();
    return v ? QVariant(*v) : QVariant();
}

void QorNumber::setVariantValue(const QVariant& value) {
    if (!value.isValid()) {
        setValue(std::nullopt);
        return;
    }
    // A Currency keeps its exactness through setAmount; every other type becomes a double.
    if (value.metaType() == QMetaType::fromType<dao::Currency>()) {
        setAmount(value.value<dao::Currency>());
        return;
    }
    bool ok = false;
    // Strings are read like typed text, with spaces removed and the comma taken as the decimal
    // point; e.g. "1 234,50" gives 1234.5, and unreadable text gives Null.
    const double d = value.typeId() == QMetaType::QString
                         ? stripSpaces(value.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                         : value.toDouble(&ok);
    setValue(ok ? std::optional<double>(d) : std::nullopt);
}

void QorNumber::setText(const QString& text) {
    // Unlike typed input, no mask rounding or range check applies here; the double is stored as
    // read and only shown rounded.
    QString s = stripSpaces(text).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    setValue(ok ? std::optional<double>(d) : std::nullopt);
}

int QorNumber::MaxLength() const { return edit_->maxLength(); }

// Zero or a negative count sets 32767, the QLineEdit default maximum.
void QorNumber::setMaxLength(int chars) { edit_->setMaxLength(chars > 0 ? chars : 32767); }

}  // namespace controls
