/*
 * The single-choice list: QorListBox's fill and select put the entries in the list widget, and
 * both program and user moves raise Click unless events are blocked; mouse releases on the
 * viewport are reported as MouseUp.
 */
#include "platform/controls/qorlist.h"

#include <QListWidget>
#include <QMouseEvent>

namespace controls {

// Mouse events arrive at the viewport, not at the list itself, so the filter goes there.
QorList::QorList(QWidget* parent) : QorListBox(parent, true) { list_->viewport()->installEventFilter(this); }

void QorList::Refresh() {
    if (!hasRowSource()) return;  // entries added by the program stay as they are
    entries_ = loadEntries();
    fill();
    // After a reload the first row becomes current, without raising Click.
    select(entries_.isEmpty() ? -1 : 0);
}

void QorList::AddEntry(const QVariant& value, const QString& text) {
    entries_.append({value, text});
    fill();
    // fill blocks signals and clears the widget's current row, so select puts current_ back.
    select(current_);
}

void QorList::Clear() {
    entries_.clear();
    fill();
    current_ = -1;
}

void QorList::setListIndex(int index) {
    index = checkedIndex(index);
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
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease)
        emit MouseUp(static_cast<QMouseEvent*>(event)->button());
    return QorListBox::eventFilter(watched, event);
}

}  // namespace controls
