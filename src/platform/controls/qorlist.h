// QorList: a list box of entries (value and text; "id<TAB>name" texts show as columns), read from
// an SQL or "LIST ..." row source or added one by one.
#pragma once

#include "platform/controls/qorchoice.h"

namespace controls {

class QorList : public QorListBox {
    Q_OBJECT

public:
    explicit QorList(QWidget* parent = nullptr);

    // Reloads from the row source; afterwards the first row is current (none when empty).
    // Raises no Click. Throws dao::DaoError when the SQL fails. Without a row source it does
    // nothing.
    void Refresh();
    void AddEntry(const QVariant& value, const QString& text);
    void Clear();

    // Setting the value (setValue) or the position selects that entry (none when absent) and
    // raises Click.
    void setListIndex(int index) override;
    // Selects the first entry with that text and raises Click.
    void setText(const QString& text) { setListIndex(findText(text)); }

signals:
    void MouseUp(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onUserRow(int row) override;
};

}  // namespace controls
