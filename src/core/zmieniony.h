// The refusal of a save that finds the row it corrects no longer as the window read it.
#pragma once

#include "platform/dao/dao.h"

#include <QHash>
#include <QString>

#include <optional>

namespace core {

// `co` names the row ("Dokument nr 12").
QString ZmienionyPrzezInnego(const QString& co);
// The same for a plural name ("Parametry umów").
QString ZmienionePrzezInnego(const QString& co);

// A stored row as read, every column by its name in lower case: what a save compares, inside its
// transaction, with the row it is about to correct.
using WierszBazy = QHash<QString, dao::Value>;
// The first row `sql` selects; nullopt when it selects none. Throws.
std::optional<WierszBazy> WierszOdczyt(dao::Database& db, const QString& sql, const dao::Params& params = {});

}  // namespace core
