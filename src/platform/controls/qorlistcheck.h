// QorListCheck: a list with a check box per entry. The ticked keys travel as one text, the keys
// joined by commas ("1,5,12"), so every key can be told apart as a whole.
#pragma once

#include "platform/controls/qorchoice.h"

class QListWidgetItem;

namespace controls {

class QorListCheck : public QorListBox {
    Q_OBJECT

public:
    explicit QorListCheck(QWidget* parent = nullptr);

    // Reloads from the row source keeping the ticks and the current entry of keys still listed
    // (else the first row is current). Raises no event. Throws dao::DaoError when the SQL fails.
    // Without a row source it does nothing.
    void Refresh();
    void AddEntry(const QVariant& value, const QString& text, bool checked = false);
    void Clear();

    // The current entry (ListIndex, Value, Text). Setting it raises Click.
    void setListIndex(int index) override;

    // The tick of the current entry; setting raises ItemCheck when it changes.
    bool Checked() const;
    void setChecked(bool checked);
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);

    // Ticked keys in list order, joined by ","; setting ticks exactly the keys named.
    QString CheckedKeys() const;
    void setCheckedKeys(const QString& keys);
    // The keys of such a text, each trimmed; separators "," or ";", empty parts skipped.
    static QStringList SplitKeys(const QString& keys);

signals:
    void ItemCheck(int index);

private:
    void fillChecks();  // the entries with their tick boxes
    void tick(int index, bool checked);  // program's tick: flag and event
    void onUserRow(int row) override;
    void onItemChanged(QListWidgetItem* item);

    QList<bool> checked_;
};

}  // namespace controls
