// Small record and field operations shared by the forms and dictionaries: the record check before a
// write, conversions between field values and control texts, period texts, paths, the period test of
// a document date, folder creation and the company logo. (Rounding is in numround.h; filling a combo
// box from a query is in widgetCombo.h, with the widgets.)
#pragma once

#include "platform/dao/dao.h"

#include <QDate>
#include <QString>

namespace core {

// Checks the pending addition or edit in `recordset` against the definition of `table` (any case):
// a Null in a Required column, or an empty text in a column that does not allow zero length, shows
// one message naming the first such column and gives False. A failure of the check itself (no such
// table, a recordset column the table lacks) is reported and gives False too. Writes nothing.
bool RstCheck(dao::Database& database, const dao::Recordset& recordset, const QString& table);
// The same check without a window, for a save inside its transaction: the message RstCheck would
// show (empty when the row passes). A failure of the check itself throws.
QString RstCheckText(dao::Database& database, const dao::Recordset& recordset, const QString& table);

// The short date dd.MM.yyyy, as the date boxes and the lists show a date, whatever the locale: the
// one form in which the program writes a date into a text or a message.
QString DataKrotka(const QDate& date);

// A field's value as a control shows it: Null gives the empty text, Yes/No gives "1" or "0", text
// stays as it is, a date is the short date (with the locale's time when there is one), numbers are
// written in the user's locale (its decimal separator, no grouping).
QString RstToText(const dao::Recordset& recordset, const QString& field);
QString RstToText(const dao::Recordset& recordset, int index);

// A control's value as a field takes it: the empty text becomes Null; anything else is kept (a text
// of blanks is not empty).
dao::Value TextToRst(const dao::Value& value);

// Splits a period text "month.year" (3.2024) at its first dot. Null sets both to 0; a text without a
// dot, or starting with one, leaves both as they were; a part whose number does not fit (month 0..255,
// year -32768..32767) leaves that output as it was. Each part is read as a number from its start.
void OkresParse(const dao::Value& text, int& month, int& year);

// Splits a path at its last separator into folder and file name; no separator: empty folder.
void PathSplit(const QString& path, QString& folder, QString& file);

// Sets year and month from a document date and tells whether that calculation period is defined in
// the open database. False (also when the lookup fails or the date is missing) after a warning.
// Uses and closes the shared scratch recordset.
bool OkresSprawdz(const QDate& date, int& year, int& month);

// Creates a folder with all its missing parents. False, creating nothing, when no ancestor exists
// (a missing drive or share); False after an error report when a folder cannot be created.
bool CreateFolderAll(const QString& path);

// Writes the company logo to a new private file (owner-only, unique name, in the per-user cache) and
// sets `path` to it; with no company row or no logo, leaves `path` as the caller gave it. On failure
// reports and sets `path` to empty. The files are removed when the program ends.
void LogoRead(dao::Database& database, QString& path);

}  // namespace core
