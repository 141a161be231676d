// The choice and entry controls the windows are built from, and the changed-flag helpers shared by
// every control kind (ours and Qt's own).
//
// Common rules of our controls:
// - Value events (Change, Click, ItemCheck) fire for user edits and for every value the program
//   sets, also when it sets the value the control already holds, unless BlockClick is on.
// - DataChanged is raised whenever the control's value really changes, by the user or by code; only
//   the program clears it.
// - Refresh reloads the entries and raises no value event.
#pragma once

#include <QPixmap>
#include <QVariant>
#include <QWidget>

class QLabel;

namespace controls {

// Base of every control of this library: the changed flag, the event hold switch and the
// focus-leave event. The editing widget inside is the focus proxy.
class QorControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DataChanged READ DataChanged WRITE setDataChanged)
    Q_PROPERTY(bool BlockClick READ BlockClick WRITE setBlockClick)

public:
    explicit QorControl(QWidget* parent = nullptr);

    bool DataChanged() const { return dataChanged_; }
    void setDataChanged(bool changed) { dataChanged_ = changed; }

    // While true the control's value events are held back (values still change).
    bool BlockClick() const { return blockClick_; }
    void setBlockClick(bool block) { blockClick_ = block; }

    // Takes the control out of (or back into) the tab order, inner widgets included.
    virtual void setTabStop(bool on);

signals:
    // The focus left the control (the inner widgets count as the control).
    void LostFocus();

protected:
    // Makes `inner` the editing widget: focus proxy, focus-leave watch, fills the control.
    void adopt(QWidget* inner);
    void watchFocus(QWidget* w);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Marks a real change of the value.
    void markChanged() { dataChanged_ = true; }
    bool eventsBlocked() const { return blockClick_; }

private:
    bool dataChanged_ = false;
    bool blockClick_ = false;
};

// Equality of two values as the controls match them: Null only equals Null; numbers compare by
// value whatever their type (5 equals "5"); everything else compares as exact text.
bool SameValue(const QVariant& a, const QVariant& b);

// Hooks every Qt line edit, combo box, check box, text edit and picture label of `form` (not those
// inside our own controls) so that it keeps the dynamic property "DataChanged", raised by any
// change of its content. Safe to call again after controls were added.
void TrackChanges(QWidget* form);

// Whether `w` keeps a changed flag (our controls, and Qt widgets hooked by TrackChanges).
bool HasChangedFlag(const QWidget* w);
bool DataChanged(const QWidget* w);
void SetDataChanged(QWidget* w, bool changed);

// Puts a picture into an image label and marks it changed (QLabel has no change signal).
void SetPicture(QLabel* label, const QPixmap& picture);

// Tab stop for any control: ours pass it to their inner widgets.
void SetTabStop(QWidget* w, bool on);

}  // namespace controls
