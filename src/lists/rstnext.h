// The key of the row next to the current one, taken before that row is deleted so the list can
// move there afterwards.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace lists {

class ListModel;

// The field's value in the record after the current one, or in the one before it when the current
// record is the last; an invalid value (Empty) when there is no other record. The current record is
// kept. Errors give Empty.
dao::Value RstNextValue(dao::Recordset& recordset, const QString& field);
// The same for row `row` of a list, read on past the rows known (also where the grid holds off
// after a busy file). A file another user's long operation holds is thrown (dao::DaoError), not
// taken for a list without another row.
dao::Value RstNextValue(ListModel& list, int row, const QString& field);

}  // namespace lists
