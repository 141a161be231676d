// QorList: a list box of entries (value and text; "id<TAB>name" texts show as columns), read from
// an SQL or "LIST ..." row source or added one by one.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/entries.h"

#include <memory>

class QListWidget;

namespace dao {
class Database;
}

namespace controls {

class QorList : public QorControl {
    Q_OBJECT
    Q_PROPERTY(QString sql READ sql WRITE setSql)
    Q_PROPERTY(QString Slownik READ Slownik WRITE setSlownik)

public:
    explicit QorList(QWidget* parent = nullptr);

    void setDatabase(std::shared_ptr<dao::Database> db) { db_ = std::move(db); }
    std::shared_ptr<dao::Database> Database() const { return db_; }
    QString sql() const { return sql_; }
    void setSql(const QString& sql) { sql_ = sql; }
    QString Slownik() const { return slownik_; }
    void setSlownik(const QString& name) { slownik_ = name; }

    // Reloads from the row source; afterwards the first row is current (none when empty).
    // Raises no Click. Throws dao::DaoError when the SQL fails. Without a row source it does
    // nothing.
    void Refresh();
    void AddEntry(const QVariant& value, const QString& text);
    bool Exists(const QVariant& value) const;
    void Clear();

    bool HasItems() const { return !entries_.isEmpty(); }
    int ListCount() const { return int(entries_.size()); }

    // The selected entry's value (Null when none); setting selects the entry with that value
    // (none when absent) and raises Click.
    QVariant Value() const;
    void setValue(const QVariant& value);
    // The selected entry's text; setting selects the first entry with that text and raises Click.
    QString Text() const;
    void setText(const QString& text);
    int ListIndex() const { return current_; }
    void setListIndex(int index);
    const QList<Entry>& entries() const { return entries_; }

    QListWidget* listWidget() const { return list_; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void MouseUp(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void select(int index);
    void onUserRow(int row);

    QListWidget* list_;
    TabColumnsDelegate* delegate_;
    std::shared_ptr<dao::Database> db_;
    QString sql_, slownik_;
    QList<Entry> entries_;
    int current_ = -1;
};

}  // namespace controls
