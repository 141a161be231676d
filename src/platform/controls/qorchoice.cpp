/*
 * Shared behaviour of the choice controls and of the list box they derive: reading entries from
 * the row source, looking entries up by text, passing an inner widget's key presses on as KeyDown,
 * and building a single-selection list widget whose rows show the entry texts. QorListBox fills
 * the widget from entries_ and makes rows current with the widget's signals blocked, so
 * currentRowChanged reaches the subclass's onUserRow only for user moves. fit runs after each fill
 * and on each font change, so the tab columns and the minimum width follow the font actually in
 * use.
 */
#include "platform/controls/qorchoice.h"

#include "platform/dao/dao.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>

#include <algorithm>

namespace controls {

QList<Entry> QorChoice::loadEntries() const { return LoadEntries(sql_, db_); }

int QorChoice::findText(const QString& text) const {
    // Deferred entries are read first, so a lookup on a combo whose reading was put off still
    // finds texts; when texts repeat, the first one wins.
    fillPending();
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].text == text) return i;
    return -1;
}

void QorChoice::reportKeys(QWidget* inner) {
    keySource_ = inner;
    inner->installEventFilter(this);
}

bool QorChoice::eventFilter(QObject* watched, QEvent* event) {
    // Only the widget registered through reportKeys is watched for keys, and the event always goes
    // on to QorControl's filter, which decides whether it is consumed.
    if (watched == keySource_ && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        emit KeyDown(ke->key(), ke->modifiers());
    }
    return QorControl::eventFilter(watched, event);
}

QorListBox::QorListBox(QWidget* parent, bool scrollToCurrent)
    : QorChoice(parent), scrollToCurrent_(scrollToCurrent) {
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    delegate_ = new TabColumnsDelegate(list_);
    list_->setItemDelegate(delegate_);
    adopt(list_);
    reportKeys(list_);
    // Only user moves reach here: the program's own selections block the widget's signals.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { onUserRow(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
    // This filter on list_ lets QorListBox::eventFilter react to the list's font changes.
    list_->installEventFilter(this);
}

bool QorListBox::eventFilter(QObject* watched, QEvent* event) {
    // The desktop's font reaches the list after it was filled.
    if (watched == list_ && event->type() == QEvent::FontChange) fit();
    return QorChoice::eventFilter(watched, event);
}

void QorListBox::fit() {
    QStringList texts;
    for (int i = 0; i < list_->count(); ++i) texts.append(list_->item(i)->text());
    delegate_->measure(texts, list_->fontMetrics());
    int widest = 0;
    // Only rows with a tab count, so a list of plain texts keeps no minimum width.
    for (int i = 0; i < list_->count(); ++i)
        if (texts[i].contains(QLatin1Char('\t')))
            widest = std::max(widest, list_->sizeHintForIndex(list_->model()->index(i, 0)).width());
    if (widest == 0) {
        list_->setMinimumWidth(0);
        return;
    }
    // The widest columned row plus both frame edges and a vertical scroll bar: a 180 px row, a 1
    // px frame and a 16 px bar give 198 px.
    list_->setMinimumWidth(widest + 2 * list_->frameWidth() +
                           list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_));
}

void QorListBox::fill() {
    // Blocks currentRowChanged while clear and addItems reset the current row, so onUserRow never
    // sees these changes.
    const QSignalBlocker blocker(list_);
    list_->clear();
    QStringList texts;
    for (const Entry& e : entries_) texts.append(e.text);
    list_->addItems(texts);
    fit();
}

void QorListBox::select(int index) {
    // current_ is set first because entries_ and current_, not the widget, answer Value and Text;
    // an index of -1 clears the widget's current row.
    current_ = index;
    const QSignalBlocker blocker(list_);
    list_->setCurrentRow(index);
    if (scrollToCurrent_ && index >= 0) list_->scrollToItem(list_->item(index));
}

}  // namespace controls
