#include "lists/rstnext.h"

#include "core/errorshow.h"
#include "lists/listmodel.h"

namespace lists {

dao::Value RstNextValue(dao::Recordset& rs, const QString& field) {
    dao::Value v;
    try {
        rs.MoveNext();
        if (!rs.IsEOF()) {
            v = rs.Get(field);
            rs.MovePrevious();
            return v;
        }
        rs.MovePrevious();
        rs.MovePrevious();
        if (rs.IsBOF()) {
            rs.MoveNext();
            return dao::Value();
        }
        v = rs.Get(field);
        rs.MoveNext();
    } catch (...) {
    }
    return v;
}

dao::Value RstNextValue(ListModel& list, int row, const QString& field) {
    try {
        row = list.CloseGap(row);  // the neighbour in the list, not across the rows not read yet
        while (row + 1 >= list.rowCount() && list.ReadMore()) {
        }
        if (row < 0 || row >= list.rowCount()) return dao::Value();
        if (row + 1 < list.rowCount()) return list.Value(row + 1, field);
        if (row > 0) return list.Value(row - 1, field);
    } catch (const dao::DaoError& e) {
        // A file another user's long operation holds is no "no neighbour": the caller tells it and
        // does nothing with a neighbour it could not read.
        if (core::FileBusy(e)) throw;
    } catch (...) {
    }
    return dao::Value();
}

}  // namespace lists
