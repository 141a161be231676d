#include "platform/controls/qorlistcheck.h"

#include "platform/dao/dao.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>

namespace controls {

QorListCheck::QorListCheck(QWidget* parent) : QorControl(parent) {
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    delegate_ = new TabColumnsDelegate(list_);
    list_->setItemDelegate(delegate_);
    adopt(list_);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::currentRowChanged, this, &QorListCheck::onUserRow);
    connect(list_, &QListWidget::itemChanged, this, &QorListCheck::onItemChanged);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void QorListCheck::fill() {
    const QSignalBlocker blocker(list_);
    list_->clear();
    QStringList texts;
    for (int i = 0; i < entries_.size(); ++i) {
        auto* item = new QListWidgetItem(entries_[i].text, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked_[i] ? Qt::Checked : Qt::Unchecked);
        texts.append(entries_[i].text);
    }
    delegate_->measure(texts, list_->fontMetrics());
}

void QorListCheck::select(int index) {
    current_ = index;
    const QSignalBlocker blocker(list_);
    list_->setCurrentRow(index);
}

void QorListCheck::Refresh() {
    if (sql_.trimmed().isEmpty()) return;  // entries added by the program stay as they are
    const QVariant keepCurrent = Value();
    QList<QVariant> keepTicked;
    for (int i = 0; i < entries_.size(); ++i)
        if (checked_[i]) keepTicked.append(entries_[i].value);
    entries_ = LoadEntries(sql_, db_);
    checked_.clear();
    for (const Entry& e : entries_) {
        bool on = false;
        for (const QVariant& k : keepTicked) on = on || SameValue(k, e.value);
        checked_.append(on);
    }
    fill();
    const int found = FindValue(entries_, keepCurrent);
    select(found >= 0 ? found : (entries_.isEmpty() ? -1 : 0));
}

void QorListCheck::AddEntry(const QVariant& value, const QString& text, bool checked) {
    entries_.append({value, text});
    checked_.append(checked);
    fill();
    select(current_);
}

void QorListCheck::Clear() {
    entries_.clear();
    checked_.clear();
    fill();
    current_ = -1;
}

void QorListCheck::setListIndex(int index) {
    if (index < -1 || index >= entries_.size()) index = -1;
    select(index);
    if (!eventsBlocked()) emit Click();
}

QVariant QorListCheck::Value() const { return current_ >= 0 ? entries_[current_].value : QVariant(); }

void QorListCheck::setValue(const QVariant& value) { setListIndex(FindValue(entries_, value)); }

QString QorListCheck::Text() const { return current_ >= 0 ? entries_[current_].text : QString(); }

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
    if (checked_[index] == checked) return;
    checked_[index] = checked;
    {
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
        for (const QString& k : wanted) on = on || SameValue(entries_[i].value, k);
        tick(i, on);
    }
}

void QorListCheck::onUserRow(int row) {
    if (row == current_) return;
    current_ = row;
    if (!eventsBlocked()) emit Click();
}

void QorListCheck::onItemChanged(QListWidgetItem* item) {
    const int index = list_->row(item);
    if (index < 0 || index >= checked_.size()) return;
    const bool now = item->checkState() == Qt::Checked;
    if (now == checked_[index]) return;
    checked_[index] = now;
    markChanged();
    if (!eventsBlocked()) emit ItemCheck(index);
}

bool QorListCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        emit KeyDown(ke->key(), ke->modifiers());
    }
    return QorControl::eventFilter(watched, event);
}

}  // namespace controls
