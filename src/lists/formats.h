// Field values as the grids show them (a column's number format) and as the standard conversion
// writes them (copying rows).
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace lists {

// The standard conversion: Null gives the empty text; dates as dd.MM.yyyy, as the date boxes show
// them (with the time when there is one); numbers with the locale's decimal sign and no grouping;
// Yes/No as "True" or "False"; text as it is.
QString StandardText(const dao::Value& value);

// A value under a column format: "#,##0.00" and "0.00" (two decimals, with and without grouping;
// a number is read as the amount it stands for, to 1/10000, and rounded as amounts are),
// "#,##0" and "0" (whole numbers), "Short Date", "Yes/No" ("Tak"/"Nie"). An empty or unknown
// format, or a value the format cannot read, gives the standard conversion.
QString FormatValue(const dao::Value& value, const QString& format);

// Whether a column of this format holds numbers (shown aligned to the right).
bool IsNumberFormat(const QString& format);

// Whether a column of this format holds amounts ("#,##0.00", "0.00"), and an amount under it:
// exact, half away from zero at the grosz, with the locale's signs.
bool IsAmountFormat(const QString& format);
QString FormatAmount(dao::Currency amount, const QString& format);

}  // namespace lists
