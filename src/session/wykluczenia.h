// A user's stored register exclusions ("5,7,").
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace session {

// The registers the stored list names; nullopt for a list that is not in that form, which cannot
// be told and so may hide no less than every register.
std::optional<QList<qint64>> WykluczeniaZListy(const QString& wyk);

}  // namespace session
