// The names the forms give the columns their record check can refuse, for its messages: the
// catalogue gives no column a display name of its own.
#pragma once

#include <QString>

namespace core {

// The label of `column` of `table` (both without regard to case) in the form that edits it, without
// its accelerator; empty when no form labels it.
QString FieldLabel(const QString& table, const QString& column);

}  // namespace core
