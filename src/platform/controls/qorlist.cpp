#include "platform/controls/qorlist.h"

#include "platform/dao/dao.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace controls {

QorList::QorList(QWidget* parent) : QorControl(parent) {
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    delegate_ = new TabColumnsDelegate(list_);
    list_->setItemDelegate(delegate_);
    adopt(list_);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // Only user moves reach here: the program's own selections block the widget's signals.
    connect(list_, &QListWidget::currentRowChanged, this, &QorList::onUserRow);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void QorList::fill() {
    const QSignalBlocker blocker(list_);
    list_->clear();
    QStringList texts;
    for (const Entry& e : entries_) texts.append(e.text);
    list_->addItems(texts);
    delegate_->measure(texts, list_->fontMetrics());
}

void QorList::select(int index) {
    current_ = index;
    const QSignalBlocker blocker(list_);
    list_->setCurrentRow(index);
    if (index >= 0) list_->scrollToItem(list_->item(index));
}

void QorList::Refresh() {
    if (sql_.trimmed().isEmpty()) return;  // entries added by the program stay as they are
    entries_ = LoadEntries(sql_, db_);
    fill();
    select(entries_.isEmpty() ? -1 : 0);
}

void QorList::AddEntry(const QVariant& value, const QString& text) {
    entries_.append({value, text});
    fill();
    select(current_);
}

bool QorList::Exists(const QVariant& value) const { return FindValue(entries_, value) >= 0; }

void QorList::Clear() {
    entries_.clear();
    fill();
    current_ = -1;
}

QVariant QorList::Value() const { return current_ >= 0 ? entries_[current_].value : QVariant(); }

QString QorList::Text() const { return current_ >= 0 ? entries_[current_].text : QString(); }

void QorList::setValue(const QVariant& value) { setListIndex(FindValue(entries_, value)); }

void QorList::setText(const QString& text) {
    int found = -1;
    for (int i = 0; i < entries_.size() && found < 0; ++i)
        if (entries_[i].text == text) found = i;
    setListIndex(found);
}

void QorList::setListIndex(int index) {
    if (index < -1 || index >= entries_.size()) index = -1;
    if (index != current_) markChanged();
    select(index);
    if (!eventsBlocked()) emit Click();
}

void QorList::onUserRow(int row) {
    if (row == current_) return;
    current_ = row;
    markChanged();
    if (!eventsBlocked()) emit Click();
}

bool QorList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        emit KeyDown(ke->key(), ke->modifiers());
    } else if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        emit MouseUp(static_cast<QMouseEvent*>(event)->button());
    }
    return QorControl::eventFilter(watched, event);
}

}  // namespace controls
