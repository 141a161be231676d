/*
 * Edits, reads back and validates the ORDER BY text of a list. SortOrderClick handles header
 * clicks, sending the window's special column to clickSpecial and every other column to
 * clickOther; both rewrite the order string in place. SortColumn reads the first key back for the
 * sort indicator. SortOrderChecked rebuilds a stored order key by key before KarOrderRead hands it
 * out. clickOther, SortColumn and SortOrderChecked all use parseNumericKey to read numeric keys.
 */
#include "lists/sortorder.h"

#include "core/forms.h"
#include "core/settings.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>

namespace lists {

namespace {

const QString kDesc = QStringLiteral("DESC");

// One numeric key: "n", "n ASC" or "n DESC" (spaces around allowed).
struct NumericKey {
    int column = 0;
    QString direction;  // "", "ASC" or "DESC"
};

bool parseNumericKey(const QString& element, NumericKey& key) {
    // At most nine digits keeps toInt within int. ASC and DESC match in any case and are
    // upper-cased below, so " 2 desc " parses to column 2 and "DESC".
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,9})(?:\\s+(ASC|DESC))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(element);
    if (!m.hasMatch()) return false;
    key.column = m.captured(1).toInt();
    key.direction = m.captured(2).toUpper();
    return true;
}

// The element's text with its leading blanks kept, so the rest of the order stays as it was.
QString withLead(const QString& element, const QString& key) {
    qsizetype lead = 0;
    while (lead < element.size() && element[lead].isSpace()) ++lead;
    return element.left(lead) + key;
}

void clickOther(QString& order, int n, bool ctrl) {
    QStringList elements = order.split(QLatin1Char(','));
    const QString num = QString::number(n);
    if (!ctrl) {
        bool hasKey = false;
        for (const QString& e : elements) {
            NumericKey k;
            if (parseNumericKey(e, k) && k.column == n) hasKey = true;
        }
        // Without Ctrl the whole order becomes one key. It is DESC only when column n already had
        // a key and the old order held no DESC anywhere. For example, with order "3", a click with
        // n = 3 gives "3 DESC", and the next click gives "3 ASC".
        order = num + (hasKey && !order.contains(kDesc) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        return;
    }
    // DESC keys are searched before ASC ones, and only the first match is flipped. A bare "n" has
    // no direction and never matches, so Ctrl on it appends a second key. For example, "2 DESC, 4"
    // with n = 2 gives "2 ASC, 4".
    for (const char* from : {"DESC", "ASC"}) {
        for (QString& e : elements) {
            NumericKey k;
            if (parseNumericKey(e, k) && k.column == n && k.direction == QLatin1String(from)) {
                // withLead keeps the element's leading blank, so the ", " spacing survives the
                // join on ','.
                e = withLead(e, num + (k.direction == kDesc ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
                order = elements.join(QLatin1Char(','));
                return;
            }
        }
    }
    // No directed key for column n exists, so it is added ascending. For example, "1" with n = 3
    // becomes "1, 3 ASC".
    order += QStringLiteral(", ") + num + QStringLiteral(" ASC");
}

void clickSpecial(QString& order, const QString& special, bool ctrl) {
    const QString ascending = AscendingForm(special);
    if (!ctrl) {
        // When specialOrder holds no DESC, its ascending form equals it, and this branch always
        // yields the same text.
        order = order.contains(kDesc) ? ascending : special;
        return;
    }
    // With Ctrl, the first occurrence of either form is swapped for the other in place; if neither
    // occurs, the special text is appended as a new key.
    if (order.contains(special))
        order.replace(order.indexOf(special), special.size(), ascending);
    else if (order.contains(ascending))
        order.replace(order.indexOf(ascending), ascending.size(), special);
    else
        order += QStringLiteral(", ") + special;
}

}  // namespace

QString AscendingForm(const QString& specialOrder) {
    QString s = specialOrder;
    return s.replace(kDesc, QStringLiteral("ASC"));
}

void SortOrderClick(QString& order, int column, int selStartCol, int selEndCol, int specialColumn,
                    const QString& specialOrder, bool ctrl) {
    // Clicks while a column range is selected, or on a negative column, leave the order untouched.
    // Columns are 0-based here while keys count from 1, hence column + 1.
    if (selStartCol != column || selEndCol != column || column < 0) return;
    if (column == specialColumn && !specialOrder.isEmpty())
        clickSpecial(order, specialOrder, ctrl);
    else
        clickOther(order, column + 1, ctrl);
}

void KarSortOrder(QString& order, int column, int selStartCol, int selEndCol, int specialColumn,
                  const QString& specialOrder) {
    core::WaitCursor wait;
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    SortOrderClick(order, column, selStartCol, selEndCol, specialColumn, specialOrder, ctrl);
}

std::optional<std::pair<int, bool>> SortColumn(const QString& order, int specialColumn, const QString& specialOrder) {
    const QString text = order.trimmed();
    const QString special = specialOrder.trimmed();
    if (specialColumn >= 0 && !special.isEmpty()) {
        // Only the start of the order is compared. The special text counts as descending and its
        // ascending form as ascending.
        if (text.startsWith(special)) return std::pair{specialColumn, false};
        if (text.startsWith(AscendingForm(specialOrder).trimmed())) return std::pair{specialColumn, true};
    }
    NumericKey k;
    // Otherwise only the first comma-separated key counts. For example, "4 DESC, 1" gives (3,
    // false). A key without a direction is ascending, and column 0 is rejected.
    if (!parseNumericKey(text.section(QLatin1Char(','), 0, 0), k) || k.column < 1) return std::nullopt;
    return std::pair{k.column - 1, k.direction != kDesc};
}

QString SortOrderChecked(const QString& text, int fieldCount, const QString& specialOrder, const QString& fallback) {
    const QString special = specialOrder.trimmed();
    const QString ascending = AscendingForm(specialOrder).trimmed();
    QStringList keys;
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && text[pos].isSpace()) ++pos;
    };
    skipBlanks();
    // Blank text yields the fallback, never an empty order.
    if (pos == text.size()) return fallback;
    while (true) {
        skipBlanks();
        // Special text is tried before numeric keys. The untrimmed specialOrder is what goes into
        // the result, although the trimmed form was matched.
        if (!special.isEmpty() && QStringView(text).mid(pos).startsWith(special)) {
            keys << specialOrder;
            pos += special.size();
        } else if (!special.isEmpty() && QStringView(text).mid(pos).startsWith(ascending)) {
            keys << AscendingForm(specialOrder);
            pos += ascending.size();
        } else {
            qsizetype end = text.indexOf(QLatin1Char(','), pos);
            if (end < 0) end = text.size();
            NumericKey k;
            if (!parseNumericKey(text.mid(pos, end - pos), k) || k.column < 1 || (fieldCount > 0 && k.column > fieldCount))
                return fallback;
            keys << (k.direction.isEmpty() ? QString::number(k.column) : QString::number(k.column) + QLatin1Char(' ') + k.direction);
            pos = end;
        }
        skipBlanks();
        if (pos == text.size()) break;
        // Keys are rejoined with ", ", so " 2 desc,1" comes back as "2 DESC, 1".
        if (text[pos] != QLatin1Char(',')) return fallback;
        ++pos;
    }
    return keys.join(QStringLiteral(", "));
}

// The stored text is checked on every read. For example, a saved order naming column 7 when
// fieldCount is 5 comes back as fallback.
QString KarOrderRead(const QString& caption, const QString& fallback, int fieldCount, const QString& specialOrder) {
    const QString stored = core::RegParProgRead(QStringLiteral("Order ") + caption, fallback);
    return SortOrderChecked(stored, fieldCount, specialOrder, fallback);
}

void KarOrderSave(const QString& caption, const QString& order) {
    core::RegParProgSave(QStringLiteral("Order ") + caption, order);
}

}  // namespace lists
