// A whole row read by a reader that must not fail on one value of it.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

#include <optional>

namespace dao {

// Field `index` of the current row, or Null where the stored value has no form of the column's type
// (an amount beyond the money range, or a text in an amount column, that another program wrote):
// for readers that show or compare a whole row. Other errors throw.
Value GetReadable(const Recordset& rs, int index);
// The same, telling whether the Null stands for a value it could not take.
Value GetReadable(const Recordset& rs, int index, bool& unreadable);

// The refusal of the amount at field `index` that the program cannot read, naming the field
// `pole`: a number beyond the money range (an infinity too) or a text another program stored
// there; nothing when it reads. Other errors throw.
std::optional<QString> KwotaOdmowa(const Recordset& rs, int index, const QString& pole);

// The same for the rate (percent) at field `index`: a text or bytes another program stored there, or
// a number a rate box does not take (an infinity too, StawkaDopuszczalna); nothing for Null or a
// rate that reads. Other errors throw.
std::optional<QString> StawkaOdmowa(const Recordset& rs, int index, const QString& pole);

// The same for another number (a count of days): only a text or bytes stored there is refused.
std::optional<QString> LiczbaOdmowa(const Recordset& rs, int index, const QString& pole);

// The same for a date: a text, bytes or a number stored in a date column is refused. Other errors
// throw.
std::optional<QString> DataOdmowa(const Recordset& rs, int index, const QString& pole);

}  // namespace dao
