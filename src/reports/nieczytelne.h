// A tax form whose data hold an amount the program cannot take (one another program stored beyond
// the money range) is refused: an empty box or a sum without it would be a wrong figure on it.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

#include <optional>

namespace reports {

// The refusal of template `szablon` (as the catalogue names it) when it is a tax form and a value
// of its data (`sql` with `params`, every column, not only those the form prints) is one the
// report cannot take; nothing otherwise. It names the bills of the form's kind that hold such an
// amount.
std::optional<QString> OdmowaFormularza(dao::Database& db, const QString& szablon, const QString& sql,
                                        const dao::Params& params);

}  // namespace reports
