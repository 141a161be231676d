// QorCombo: a choice box. Its entries come from its row source (an SQL text run on its database,
// or a fixed "LIST v;t|v;t" text) or are added one by one; an optional empty choice stands first.
#pragma once

#include "platform/controls/qorchoice.h"

#include <functional>

class QComboBox;

namespace controls {

class QorCombo : public QorChoice {
    Q_OBJECT
    Q_PROPERTY(bool AllowNull READ AllowNull WRITE setAllowNull)
    Q_PROPERTY(QString NullString READ NullString WRITE setNullString)

public:
    explicit QorCombo(QWidget* parent = nullptr);

    // The empty choice: offered first when allowed, shown with NullString.
    bool AllowNull() const { return allowNull_; }
    void setAllowNull(bool allow);
    QString NullString() const { return nullString_; }
    void setNullString(const QString& text);

    // Reloads the entries from the row source; without one, asks the owner through RefreshRequest.
    // The current value stays when it is still offered, else the first row becomes current.
    // Raises no Change. Throws dao::DaoError when the SQL fails.
    void Refresh();

    void AddEntry(const QVariant& value, const QString& text);
    void Clear();  // every entry goes; nothing is current

    // Value and Text are Null and "" also while the empty choice is current; ListIndex counts
    // the entries only (the empty choice is -1). Setting the value (setValue), the text or the
    // position makes that entry current (none when no entry has it) and raises Change.
    void setListIndex(int index) override;
    void setText(const QString& text) { setListIndex(findText(text)); }

    // Entries read only when the box is first used (focused, opened, a key or the wheel, a value
    // or position set, the entries asked for), not at each Refresh while nothing is current and the
    // empty choice is allowed: a box over every contractor then costs nothing until it is used. Its
    // size no longer follows its longest entry (that would read them all); its layout gives it.
    bool FillOnOpen() const { return fillOnOpen_; }
    void setFillOnOpen(bool on);
    // How such a box reads its entries at the first use: the read handed to `krok`, which answers
    // whether it read (a failure it has told the user). Unread, the box offers nothing and reads
    // again at the user's next use (not within the same click or key). Without a step a failing
    // read offers nothing, as a failed Refresh.
    using KrokOdczytu = std::function<bool(const std::function<void()>& czytaj)>;
    void setFillStep(KrokOdczytu krok) { fillStep_ = std::move(krok); }

    QComboBox* comboBox() const { return combo_; }

signals:
    void Change();
    void RefreshRequest();

protected:
    void fillPending() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(const QVariant& keep);
    void select(int entryIndex);  // -1: none
    int rowOf(int entryIndex) const;
    void onActivated(int row);

    QComboBox* combo_;
    TabColumnsDelegate* delegate_;
    QString nullString_;
    bool allowNull_ = true;
    bool fillOnOpen_ = false;
    mutable bool pending_ = false;  // the row source is still to be read
    KrokOdczytu fillStep_;
    mutable bool fillHeld_ = false;  // a read failed in this use: the next use reads again
};

}  // namespace controls
