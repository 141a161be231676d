/*
 * Keeps a list of entries with a parallel checked_ list holding one tick per entry, and mirrors
 * both into the inherited list widget's checkable items. Ticks change in two ways. The program
 * changes them through tick (via SetChecked, setChecked or setCheckedKeys), which updates the item
 * with its signals blocked. The user changes them through onItemChanged, which reads the item's
 * new state. Both paths mark the data changed and raise ItemCheck, while the current row is
 * tracked separately in current_ and raises Click. Refresh, AddEntry and Clear rebuild every item
 * through fillChecks, so checked_ must stay the same length as entries_.
 */
#include "platform/controls/qorlistcheck.h"

#include <QListWidget>
#include <QRegularExpression>

namespace controls {

QorListCheck::QorListCheck(QWidget* parent) : QorListBox(parent, false) {
    connect(list_, &QListWidget::itemChanged, this, &QorListCheck::onItemChanged);
}

// fill() rebuilds the items from entries_ first; the blocker then keeps the flag and check-state
// changes from reaching onItemChanged as if the user had ticked them.
void QorListCheck::fillChecks() {
    fill();
    const QSignalBlocker blocker(list_);
    for (int i = 0; i < entries_.size(); ++i) {
        QListWidgetItem* item = list_->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked_[i] ? Qt::Checked : Qt::Unchecked);
    }
}

void QorListCheck::Refresh() {
    if (!hasRowSource()) return;  // entries added by the program stay as they are
    // The current entry and the ticked entries are saved by value, not by index, so that SameValue
    // can match them to the reloaded rows wherever those rows now stand.
    const QVariant keepCurrent = Value();
    QList<QVariant> keepTicked;
    for (int i = 0; i < entries_.size(); ++i)
        if (checked_[i]) keepTicked.append(entries_[i].value);
    entries_ = loadEntries();
    checked_.clear();
    for (const Entry& e : entries_) {
        bool on = false;
        // A reloaded row is ticked when any saved value matches it; e.g. ticks on values 5 and 12
        // before a reload returning 1, 5 and 7 leave only the row of 5 ticked.
        for (const QVariant& k : keepTicked) on = on || SameValue(k, e.value);
        checked_.append(on);
    }
    fillChecks();
    const int found = FindValue(entries_, keepCurrent);
    // The old current entry is found again by value; if it is gone the first row becomes current,
    // and -1 is selected when the reload returned nothing.
    select(found >= 0 ? found : (entries_.isEmpty() ? -1 : 0));
}

void QorListCheck::AddEntry(const QVariant& value, const QString& text, bool checked) {
    entries_.append({value, text});
    checked_.append(checked);
    fillChecks();
    // Re-applies the current index after fillChecks has rebuilt the items.
    select(current_);
}

void QorListCheck::Clear() {
    entries_.clear();
    checked_.clear();
    fillChecks();
    // Unlike setListIndex, clearing raises no Click.
    current_ = -1;
}

void QorListCheck::setListIndex(int index) {
    // checkedIndex is applied to the requested index before selecting, and Click is raised even
    // when the current entry does not change.
    select(checkedIndex(index));
    if (!eventsBlocked()) emit Click();
}

bool QorListCheck::Checked() const { return IsChecked(current_); }

void QorListCheck::setChecked(bool checked) { SetChecked(current_, checked); }

bool QorListCheck::IsChecked(int index) const {
    return index >= 0 && index < checked_.size() && checked_[index];
}

void QorListCheck::SetChecked(int index, bool checked) {
    if (index < 0 || index >= entries_.size()) return;
    tick(index, checked);
}

void QorListCheck::tick(int index, bool checked) {
    // An unchanged tick returns early, so markChanged and ItemCheck happen only on a real change;
    // the index is not range-checked here, so callers pass indexes already in range.
    if (checked_[index] == checked) return;
    checked_[index] = checked;
    {
        // With the list's signals blocked, onItemChanged does not run for this change, and
        // ItemCheck is raised once, below.
        const QSignalBlocker blocker(list_);
        list_->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    markChanged();
    if (!eventsBlocked()) emit ItemCheck(index);
}

QString QorListCheck::CheckedKeys() const {
    QStringList keys;
    for (int i = 0; i < entries_.size(); ++i)
        if (checked_[i]) keys.append(ValueText(entries_[i].value));
    return keys.join(QLatin1Char(','));
}

QStringList QorListCheck::SplitKeys(const QString& keys) {
    QStringList out;
    // e.g. " 1; 5,,12 " gives "1", "5" and "12".
    for (const QString& part : keys.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString key = part.trimmed();
        if (!key.isEmpty()) out.append(key);
    }
    return out;
}

void QorListCheck::setCheckedKeys(const QString& keys) {
    const QStringList wanted = SplitKeys(keys);
    for (int i = 0; i < entries_.size(); ++i) {
        bool on = false;
        // Each entry's tick becomes whether its value matches any wanted key, so entries not named
        // are unticked; keys naming no entry are ignored, and only entries whose tick flips raise
        // ItemCheck.
        for (const QString& k : wanted) on = on || SameValue(entries_[i].value, k);
        tick(i, on);
    }
}

void QorListCheck::onUserRow(int row) {
    // Only a move to another row raises Click; choosing the current row again is silent.
    if (row == current_) return;
    current_ = row;
    if (!eventsBlocked()) emit Click();
}

void QorListCheck::onItemChanged(QListWidgetItem* item) {
    const int index = list_->row(item);
    // An item not in the list gives -1 and is ignored.
    if (index < 0 || index >= checked_.size()) return;
    const bool now = item->checkState() == Qt::Checked;
    // itemChanged also fires for changes other than the tick; returning when the state already
    // matches checked_ keeps those from raising ItemCheck.
    if (now == checked_[index]) return;
    checked_[index] = now;
    markChanged();
    if (!eventsBlocked()) emit ItemCheck(index);
}

}  // namespace controls
