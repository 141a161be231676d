// What the choice controls (QorCombo, QorList, QorListCheck) share: the row source their entries
// come from (an SQL text run on their database, or a fixed "LIST ..." text), the dictionary they
// are bound to, the entries and the current one. QorListBox adds the list widget the list and the
// check list are both drawn in.
#pragma once

#include "platform/controls/controls.h"
#include "platform/controls/entries.h"

#include <memory>

class QListWidget;

namespace dao {
class Database;
}

namespace controls {

class QorChoice : public QorControl {
    Q_OBJECT
    Q_PROPERTY(QString sql READ sql WRITE setSql)
    Q_PROPERTY(QString Slownik READ Slownik WRITE setSlownik)

public:
    // The database the SQL row source runs on.
    void setDatabase(std::shared_ptr<dao::Database> db) { db_ = std::move(db); }
    std::shared_ptr<dao::Database> Database() const { return db_; }

    // Row source: SQL text, "LIST ..." text, or empty (entries added by the program).
    QString sql() const { return sql_; }
    void setSql(const QString& sql) { sql_ = sql; }

    // Dictionary the control is bound to ("SWGZB", ...), used to refresh it after the dictionary
    // changes.
    QString Slownik() const { return slownik_; }
    void setSlownik(const QString& name) { slownik_ = name; }

    bool Exists(const QVariant& value) const { return FindValue(readEntries(), value) >= 0; }
    bool HasItems() const { return !readEntries().isEmpty(); }
    int ListCount() const { return int(readEntries().size()); }
    const QList<Entry>& entries() const { return readEntries(); }

    // The current entry's value and text; Null and "" when none is current.
    QVariant Value() const { return current_ >= 0 ? entries_[current_].value : QVariant(); }
    QString Text() const { return current_ >= 0 ? entries_[current_].text : QString(); }
    // 0-based position of the current entry; -1 when none.
    int ListIndex() const { return current_; }
    // Makes that entry current (none when out of range) and raises the control's value event.
    virtual void setListIndex(int index) = 0;
    // Makes the entry with that value current (none when no entry has it), as setListIndex.
    void setValue(const QVariant& value) { setListIndex(value.isValid() ? FindValue(readEntries(), value) : -1); }

signals:
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    explicit QorChoice(QWidget* parent = nullptr) : QorControl(parent) {}

    bool hasRowSource() const { return !sql_.trimmed().isEmpty(); }
    // The entries, read first when their reading was put off (QorCombo::setFillOnOpen). While it is
    // put off nothing is current, so Value, Text and ListIndex need no reading.
    virtual void fillPending() const {}
    const QList<Entry>& readEntries() const {
        fillPending();
        return entries_;
    }
    // Reads the entries from the row source. Throws dao::DaoError when the SQL fails.
    QList<Entry> loadEntries() const;
    // Index of the first entry with that text, or -1.
    int findText(const QString& text) const;
    // An index as the setters take it: anything out of range means none (-1).
    int checkedIndex(int index) const { return index < -1 || index >= entries_.size() ? -1 : index; }
    // Key presses in `inner` are reported as KeyDown.
    void reportKeys(QWidget* inner);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<Entry> entries_;
    int current_ = -1;  // entry index, -1 none

private:
    std::shared_ptr<dao::Database> db_;
    QString sql_, slownik_;
    QWidget* keySource_ = nullptr;
};

// A list box of entries ("id<TAB>name" texts show as columns): the list and the check list.
class QorListBox : public QorChoice {
    Q_OBJECT

public:
    QListWidget* listWidget() const { return list_; }

signals:
    void Click();
    void DblClick();

protected:
    // `scrollToCurrent`: a row the program makes current is also scrolled into view.
    QorListBox(QWidget* parent, bool scrollToCurrent);

    // Fills the list widget with the entries' texts, without signals.
    void fill();
    // Makes the row current without signals.
    void select(int index);
    // The user moved to another row.
    virtual void onUserRow(int row) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QListWidget* list_;

private:
    // Lines the columns up in the list's font, and keeps the list as wide as its widest row of
    // columns, so that no name in them is cut short: the window around it grows to it.
    void fit();

    TabColumnsDelegate* delegate_;
    bool scrollToCurrent_;
};

}  // namespace controls
