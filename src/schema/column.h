// A table's name and its columns as compile-time constants, and the conversions between the
// layer's values and the typed members of a row. The constants and rows themselves are generated
// from the database creator's tables ("schema/<table>.h"), so a column the schema does not know is
// a compile error rather than error 3265 at run time.
#pragma once

#include "platform/dao/dao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace schema {

struct Table {
    const char* name;
    QString Name() const { return QString::fromLatin1(name); }
    operator QString() const { return Name(); }
};

struct Column {
    const char* table;
    const char* name;       // as the schema writes it
    dao::DataType type;
    int size;               // characters, Text only
    bool required;
    bool allowZeroLength;
    bool autoIncrement;

    QString Name() const { return QString::fromLatin1(name); }
    operator QString() const { return Name(); }
    QString Qualified() const { return QString::fromLatin1(table) + QLatin1Char('.') + Name(); }  // "swbio.NIP"
};

// How a row holds a column. Every column but Yes/No may be Null: a row is also what a form hands
// to the save, whose record check names a required column that is still empty. A Null text or
// OLE value is the null QString/QByteArray; a Date/Time at midnight is a date.
//   Text, Memo          QString
//   Byte..Long, AutoNumber  std::optional<qint32>
//   Currency            std::optional<dao::Currency>
//   Double              std::optional<double>
//   Date/Time           std::optional<QDateTime>
//   Yes/No              bool
//   OLE Object          QByteArray
// Assign throws DaoError 3421 when the value does not fit (naming `column` when given).
void Assign(bool& field, const dao::Value& v, const char* column = nullptr);
void Assign(std::optional<qint32>& field, const dao::Value& v, const char* column = nullptr);
void Assign(std::optional<double>& field, const dao::Value& v, const char* column = nullptr);
void Assign(std::optional<dao::Currency>& field, const dao::Value& v, const char* column = nullptr);
void Assign(std::optional<QDateTime>& field, const dao::Value& v, const char* column = nullptr);
void Assign(QString& field, const dao::Value& v, const char* column = nullptr);
void Assign(QByteArray& field, const dao::Value& v, const char* column = nullptr);

dao::Value ToValue(bool field);
dao::Value ToValue(const std::optional<qint32>& field);
dao::Value ToValue(const std::optional<double>& field);
dao::Value ToValue(const std::optional<dao::Currency>& field);
dao::Value ToValue(const std::optional<QDateTime>& field);
dao::Value ToValue(const QString& field);
dao::Value ToValue(const QByteArray& field);

// One column of the current row of `rs`, read into or written from a row's member.
template <class T>
void Get(const dao::Recordset& rs, const Column& c, T& field) {
    Assign(field, rs.Get(c.Name()), c.name);
}
template <class T>
void Set(dao::Recordset& rs, const Column& c, const T& field) {
    rs.Set(c.Name(), ToValue(field));
}

}  // namespace schema
