#include "platform/controls/qornumber.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace controls {

namespace {

QString stripSpaces(QString s) {
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    s.remove(QChar(0x202F));
    return s;
}

double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

}  // namespace

QorNumber::QorNumber(QWidget* parent) : QorTextBox(parent) {
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
        decimals_ = dot < 0 ? 0 : int(maskpicture.size() - dot - 1);
        grouping_ = maskpicture.left(dot < 0 ? maskpicture.size() : dot).contains(QLatin1Char(','));
    }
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
    if (grouping_)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QChar(0x00A0));
    QString text = whole;
    if (!fraction.isEmpty()) text += QLatin1Char(',') + fraction;
    // No minus before a value that shows as zero.
    const bool shownZero = std::all_of(digits.cbegin(), digits.cend(),
                                       [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    return *value < 0 && !shownZero ? QLatin1Char('-') + text : text;
}

void QorNumber::show() {
    const QSignalBlocker blocker(edit_);
    edit_->setText(format(value_));
}

bool QorNumber::readInput(const QString& text, std::optional<double>& out) const {
    QString s = stripSpaces(text);
    if (s.isEmpty() || s == QLatin1String("-") || s == QLatin1String("+")) {
        out = allowNull_ ? std::nullopt : std::optional<double>(0.0);
        return true;
    }
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = s.toDouble(&ok);
    if (!ok) return false;
    v = roundTo(v, decimals_);
    if (checkRange_ && (v < min_ || v > max_)) return false;
    out = v;
    return true;
}

void QorNumber::commit() {
    if (!editing_) return;
    editing_ = false;
    std::optional<double> typed;
    if (!readInput(edit_->text(), typed)) {
        show();  // refused: the box shows its value again
        return;
    }
    const bool differs = typed != value_;
    value_ = typed;
    show();
    if (differs && !eventsBlocked()) emit Change();
}

std::optional<double> QorNumber::Value() const {
    if (editing_) {
        std::optional<double> typed;
        if (readInput(edit_->text(), typed)) return typed;
    }
    return value_;
}

void QorNumber::setValue(std::optional<double> value) {
    if (editing_ || value != value_) markChanged();
    editing_ = false;
    value_ = value;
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
    bool ok = false;
    const double d = value.typeId() == QMetaType::QString
                         ? stripSpaces(value.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                         : value.toDouble(&ok);
    setValue(ok ? std::optional<double>(d) : std::nullopt);
}

void QorNumber::setText(const QString& text) {
    QString s = stripSpaces(text).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    setValue(ok ? std::optional<double>(d) : std::nullopt);
}

int QorNumber::MaxLength() const { return edit_->maxLength(); }

void QorNumber::setMaxLength(int chars) { edit_->setMaxLength(chars > 0 ? chars : 32767); }

}  // namespace controls
