/*
 * Builds the combo box behind QorCombo and keeps it in step with entries_: when the empty choice
 * is allowed it takes row 0, so entry i sits at row i+1 (rowOf). The program's changes rebuild or
 * select with the box's signals blocked, so only activated, a user pick, reaches onActivated.
 * Reading can be deferred: pending_ marks an unread row source, and fillPending reads it on first
 * use, from the event filter, before the popup opens, or from any accessor that goes through
 * readEntries. After a fill step reports a failed read, fillHeld_ stops further reads until the
 * event loop runs again.
 */
#include "platform/controls/qorcombo.h"

#include "platform/controls/combocaly.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <functional>

namespace controls {

namespace {

// Shows "id<TAB>name" texts with the tabs opened up in the closed box.
class TabComboBox : public ComboCaly {
public:
    using ComboCaly::ComboCaly;
    // Set by QorCombo so that deferred entries are read before the popup is built from them.
    std::function<void()> beforePopup;

    void showPopup() override {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // Only the closed box's label goes through Pokazany; the popup rows are drawn by the
        // delegate.
        opt.currentText = Pokazany(opt.currentText);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

}  // namespace

QorCombo::QorCombo(QWidget* parent) : QorChoice(parent) {
    auto* box = new TabComboBox(this);
    // fillPending is virtual, so QorCombo's override runs here.
    box->beforePopup = [this] { fillPending(); };
    combo_ = box;
    combo_->setEditable(false);
    delegate_ = new TabColumnsDelegate(combo_);
    combo_->setItemDelegate(delegate_);
    adopt(combo_);
    reportKeys(combo_);
    connect(combo_, &QComboBox::activated, this, &QorCombo::onActivated);
    // Starts with only the empty choice row: allowNull_ starts true and entries_ starts empty.
    rebuild(QVariant());
}

void QorCombo::setAllowNull(bool allow) {
    if (allow == allowNull_) return;
    // Deferred entries are read first so that the kept value can be found among the rebuilt rows.
    fillPending();
    const QVariant keep = Value();
    allowNull_ = allow;
    rebuild(keep);
}

void QorCombo::setNullString(const QString& text) {
    nullString_ = text;
    // Row 0 is the empty choice only while it is allowed; otherwise the text is just kept for
    // later rebuilds.
    if (allowNull_) combo_->setItemText(0, text);
}

int QorCombo::rowOf(int entryIndex) const {
    // With the empty choice, entry 2 is row 3 and none is row 0; without it, entry 2 is row 2 and
    // none is row -1, which leaves the box with no current row.
    if (entryIndex < 0) return allowNull_ ? 0 : -1;
    return entryIndex + (allowNull_ ? 1 : 0);
}

void QorCombo::rebuild(const QVariant& keep) {
    const QSignalBlocker blocker(combo_);
    combo_->clear();
    if (allowNull_) combo_->addItem(nullString_);
    QStringList texts;
    for (const Entry& e : entries_) {
        combo_->addItem(e.text);
        texts.append(e.text);
    }
    delegate_->measure(texts, combo_->fontMetrics());
    // A kept value that is no longer among the entries leaves nothing current, which shows as the
    // empty choice when it is allowed.
    current_ = FindValue(entries_, keep);
    combo_->setCurrentIndex(rowOf(current_));
    // Other entries, another width.
    combo_->updateGeometry();
}

void QorCombo::select(int entryIndex) {
    current_ = entryIndex;
    const QSignalBlocker blocker(combo_);
    combo_->setCurrentIndex(rowOf(entryIndex));
}

void QorCombo::setFillOnOpen(bool on) {
    fillOnOpen_ = on;
    // With deferred reading the box's size must not depend on the entries, so it uses a minimum
    // contents length; switching deferral off reads at once.
    combo_->setSizeAdjustPolicy(on ? QComboBox::AdjustToMinimumContentsLengthWithIcon
                                   : QComboBox::AdjustToContentsOnFirstShow);
    if (!on) fillPending();
}

// Const because readEntries and the const accessors call it; changes go through const_cast and the
// mutable flags.
void QorCombo::fillPending() const {
    if (!pending_ || fillHeld_) return;
    // Cleared before the read, so a failing read without a step is not retried; only the step's
    // false answer sets it again.
    pending_ = false;
    auto* self = const_cast<QorCombo*>(this);
    QList<Entry> entries;
    const auto czytaj = [&] { entries = loadEntries(); };
    if (fillStep_) {
        // The step runs czytaj itself and answers false when it did not read.
        if (!fillStep_(czytaj)) {
            // Told by the step: the rest of this use (a click's focus, press and opening) reads
            // nothing more; the next use reads again.
            pending_ = true;
            fillHeld_ = true;
            // A zero-delay single shot lifts the hold once control returns to the event loop,
            // after the rest of the current click's or key's events.
            QTimer::singleShot(0, self, [self] { self->fillHeld_ = false; });
        }
    } else {
        try {
            czytaj();
        } catch (...) {
            // Read when the user reaches for it: a failing source offers nothing, as a failed Refresh.
            entries.clear();
        }
    }
    // pending_ is only set by Refresh while nothing is current, so there is no value to carry
    // over.
    self->entries_ = entries;
    self->rebuild(QVariant());
}

bool QorCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        // Every way the user can start using the box reads the deferred entries before the box
        // handles the event, so a key or a wheel step acts on the real rows.
        case QEvent::MouseButtonPress: fillPending(); break;
        default: break;
        }
    }
    return QorChoice::eventFilter(watched, event);
}

void QorCombo::Refresh() {
    if (!hasRowSource()) {
        emit RefreshRequest();
        return;
    }
    // Deferred: the old entries are dropped and only the empty choice stays until the next use
    // reads.
    if (fillOnOpen_ && allowNull_ && current_ < 0) {
        pending_ = true;
        entries_.clear();
        rebuild(QVariant());
        return;
    }
    pending_ = false;
    // Value is taken before loadEntries replaces entries_; an SQL failure throws before entries_
    // or the box are touched.
    const QVariant keep = Value();
    entries_ = loadEntries();
    rebuild(keep);
    // A value no longer offered gives way to the first row.
    if (current_ < 0 && !allowNull_ && !entries_.isEmpty()) select(0);
}

void QorCombo::AddEntry(const QVariant& value, const QString& text) {
    // Deferred entries are read first, so the added entry follows them.
    fillPending();
    entries_.append({value, text});
    const QSignalBlocker blocker(combo_);
    combo_->addItem(text);
    QStringList texts;
    for (const Entry& e : entries_) texts.append(e.text);
    delegate_->measure(texts, combo_->fontMetrics());
    // Unlike rebuild, the current row is set again from current_, because addItem on an empty box
    // makes its first row current.
    combo_->setCurrentIndex(rowOf(current_));
}

void QorCombo::Clear() {
    pending_ = false;
    entries_.clear();
    rebuild(QVariant());
}

void QorCombo::setListIndex(int index) {
    // Clearing (-1) needs no read; any other index is checked against the entries as read now.
    if (index >= 0) fillPending();
    index = checkedIndex(index);
    if (index != current_) markChanged();
    select(index);
    if (!eventsBlocked()) emit Change();
}

void QorCombo::onActivated(int row) {
    // The empty choice in row 0 maps to entry -1.
    const int index = allowNull_ ? row - 1 : row;
    if (index == current_) return;
    current_ = index;
    markChanged();
    if (!eventsBlocked()) emit Change();
}

}  // namespace controls
