// QorParam: a parameter grid. Each row has a caption and an editor ("COMBO" choice from a "LIST"
// or SQL source with an empty choice, "DATE", "NUMBER", "CLICK" text with a button, "TEXT") and
// carries a key and a group. Row 0 is the header; parameter rows count from 1.
#pragma once

#include "platform/controls/controls.h"

#include <memory>

class QTableWidget;

namespace dao {
class Database;
}

namespace controls {

class QorParam : public QorControl {
    Q_OBJECT
    Q_PROPERTY(QString Slownik READ Slownik WRITE setSlownik)

public:
    explicit QorParam(QWidget* parent = nullptr);

    // The database the SQL sources of "COMBO" rows run on.
    void setDatabase(std::shared_ptr<dao::Database> db) { db_ = std::move(db); }
    std::shared_ptr<dao::Database> Database() const { return db_; }
    QString Slownik() const { return slownik_; }
    void setSlownik(const QString& name) { slownik_ = name; }

    void setColumnTitles(const QString& caption, const QString& value);
    void setCaptionWidth(int pixels);

    // Appends a row. `number1` limits the characters of a "TEXT" row when above 0; `flag` and
    // `number2` are kept with the row. A "COMBO" row whose SQL source fails is still added (with
    // its empty choice only) and the dao::DaoError is passed on.
    void AddParam(const QString& caption, const QString& key, const QString& editor, const QVariant& value,
                  const QString& dataType, int flag, const QString& group, const QString& source,
                  const QString& emptyText, double number1 = 0, double number2 = 0);
    void Clear();  // every parameter row goes; the current row becomes 0

    // Row count including the header row.
    int Rows() const { return int(rows_.size()) + 1; }
    // The current row: 0 (none) or 1 .. Rows() - 1. Other numbers are ignored.
    int Row() const { return row_; }
    void setRow(int row);

    // Of the current row (Null / empty for row 0). A "COMBO" value is the chosen entry's value,
    // Null for the empty choice; "DATE" a QDate; "NUMBER" a double; "TEXT" the text; "CLICK" what
    // the program set. Setting raises Change.
    QVariant Value() const;
    void setValue(const QVariant& value);
    QString Text() const;
    void setText(const QString& text);
    QString Caption() const;
    QString Key() const;
    QString Group() const;
    QString Editor() const;
    QString DataType() const;

    // Reloads the entries of every "COMBO" row with an SQL source, keeping the chosen values.
    void CmbRefresh();

    QTableWidget* tableWidget() const { return table_; }
    QWidget* editorAt(int row) const;  // the editor of a parameter row, or nullptr

signals:
    void Change(int row);
    void ButtonClick();
    void MouseUp(Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ParamRow {
        QString caption, key, editor, dataType, group, source, emptyText;
        int flag = 0;
        double number1 = 0, number2 = 0;
        QWidget* widget = nullptr;
    };
    const ParamRow* current() const;
    QWidget* makeEditor(ParamRow& row, const QVariant& value, int rowNumber);
    void editorChanged(QWidget* editor, int rowNumber);
    void nazwyCale();

    QTableWidget* table_;
    std::shared_ptr<dao::Database> db_;
    QString slownik_;
    QList<ParamRow> rows_;
    int row_ = 0;
};

}  // namespace controls
