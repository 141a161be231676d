// QorListCheck: a list with a check box per entry. The ticked keys travel as one text, the keys
// joined by commas ("1,5,12"), so every key can be told apart as a whole.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/entries.h"

#include <memory>

class QListWidget;
class QListWidgetItem;

namespace dao {
class Database;
}

namespace controls {

class QorListCheck : public QorControl {
    Q_OBJECT
    Q_PROPERTY(QString sql READ sql WRITE setSql)
    Q_PROPERTY(QString Slownik READ Slownik WRITE setSlownik)

public:
    explicit QorListCheck(QWidget* parent = nullptr);

    void setDatabase(std::shared_ptr<dao::Database> db) { db_ = std::move(db); }
    std::shared_ptr<dao::Database> Database() const { return db_; }
    QString sql() const { return sql_; }
    void setSql(const QString& sql) { sql_ = sql; }
    QString Slownik() const { return slownik_; }
    void setSlownik(const QString& name) { slownik_ = name; }

    // Reloads from the row source keeping the ticks and the current entry of keys still listed
    // (else the first row is current). Raises no event. Throws dao::DaoError when the SQL fails.
    // Without a row source it does nothing.
    void Refresh();
    void AddEntry(const QVariant& value, const QString& text, bool checked = false);
    void Clear();
    int ListCount() const { return int(entries_.size()); }
    bool HasItems() const { return !entries_.isEmpty(); }

    // The current entry: position, key, text. Setting raises Click.
    int ListIndex() const { return current_; }
    void setListIndex(int index);
    QVariant Value() const;
    void setValue(const QVariant& value);
    QString Text() const;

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

    const QList<Entry>& entries() const { return entries_; }
    QListWidget* listWidget() const { return list_; }

signals:
    void Click();
    void ItemCheck(int index);
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void select(int index);
    void tick(int index, bool checked);  // program's tick: flag and event
    void onUserRow(int row);
    void onItemChanged(QListWidgetItem* item);

    QListWidget* list_;
    TabColumnsDelegate* delegate_;
    std::shared_ptr<dao::Database> db_;
    QString sql_, slownik_;
    QList<Entry> entries_;
    QList<bool> checked_;
    int current_ = -1;
};

}  // namespace controls
