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

// The same for a switch or a whole number that CzytajPole cannot read: a text or bytes stored
// there, or a number beyond its type. Nothing for any other column. Other errors throw.
std::optional<QString> PoleOdmowa(const Recordset& rs, int index, const QString& pole);

// A stored field as every window and computation takes it: its value, or none for Null, or
// `nieczytelna` for a value another program wrote that has no form of the field's kind (the value
// is then Null and must be neither shown, counted nor written back as one).
struct Odczytana {
    Value wartosc;
    bool nieczytelna = false;
};

// A switch (Yes/No): Null is off, a number is on unless it is 0 (True is stored as -1); a text or
// bytes cannot be read, whatever they say.
Odczytana CzytajPrzelacznik(const Value& stored);
// A number: finite and, when a range is given, within it; a text, bytes or a number outside the
// range cannot be read.
Odczytana CzytajLiczbe(const Value& stored, std::optional<double> min = std::nullopt,
                       std::optional<double> max = std::nullopt);
// A rate (percent): a number a rate box takes (StawkaDopuszczalna).
Odczytana CzytajStawke(const Value& stored);
// A date: only a date or a date and time reads.
Odczytana CzytajDate(const Value& stored);
// A field of the column type `type` read as its kind: a switch, a number (a whole number within
// its type's range, an amount within the limit of stored amounts, a rate within a rate box's), a
// date; texts always read.
Odczytana CzytajPole(const Value& stored, DataType type);

// The stored value as its text, for a message naming what could not be read.
QString ZapisanyTekst(const Value& stored);

}  // namespace dao
