// QorCombo: a choice box. Its entries come from its row source (an SQL text run on its database,
// or a fixed "LIST v;t|v;t" text) or are added one by one; an optional empty choice stands first.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/entries.h"

#include <memory>

class QComboBox;

namespace dao {
class Database;
}

namespace controls {

class QorCombo : public QorControl {
    Q_OBJECT
    Q_PROPERTY(QString sql READ sql WRITE setSql)
    Q_PROPERTY(QString Slownik READ Slownik WRITE setSlownik)
    Q_PROPERTY(bool AllowNull READ AllowNull WRITE setAllowNull)
    Q_PROPERTY(QString NullString READ NullString WRITE setNullString)

public:
    explicit QorCombo(QWidget* parent = nullptr);

    // The database the SQL row source runs on.
    void setDatabase(std::shared_ptr<dao::Database> db) { db_ = std::move(db); }
    std::shared_ptr<dao::Database> Database() const { return db_; }

    // Row source: SQL text, "LIST ..." text, or empty (entries added by the program).
    QString sql() const { return sql_; }
    void setSql(const QString& sql) { sql_ = sql; }

    // Dictionary the combo is bound to ("SWGZB", ...), used to refresh it after the dictionary changes.
    QString Slownik() const { return slownik_; }
    void setSlownik(const QString& name) { slownik_ = name; }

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
    bool Exists(const QVariant& value) const;
    void Clear();  // every entry goes; nothing is current

    // The current entry's value; Null when none (or the empty choice) is current.
    QVariant Value() const;
    // Makes the entry with that value current (none when no entry has it) and raises Change.
    void setValue(const QVariant& value);
    // The current entry's text ("" when none).
    QString Text() const;
    // Makes the entry with that text current (none when no entry has it) and raises Change.
    void setText(const QString& text);
    // 0-based position among the entries (the empty choice not counted); -1 when none.
    int ListIndex() const;
    void setListIndex(int index);
    int ListCount() const { return int(entries_.size()); }
    const QList<Entry>& entries() const { return entries_; }

    QComboBox* comboBox() const { return combo_; }

signals:
    void Change();
    void RefreshRequest();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(const QVariant& keep);
    void select(int entryIndex);  // -1: none
    int rowOf(int entryIndex) const;
    void onActivated(int row);

    QComboBox* combo_;
    TabColumnsDelegate* delegate_;
    std::shared_ptr<dao::Database> db_;
    QString sql_, slownik_, nullString_;
    bool allowNull_ = true;
    QList<Entry> entries_;
    int current_ = -1;  // entry index, -1 none
};

}  // namespace controls
