// Reading the current register and period and the two contract parameters into the session
// (session/session.h), where every folder reads them; kept in step with the main window's
// register and period selectors (widgetRejestr.h). Each read tells the session's observers once
// when the value changed.
#pragma once

#include "definitions/numeracja.h"
#include "platform/dao/dao.h"

#include <QString>
#include <QVariant>

namespace definitions {

// Reads the register whose id is `value` into the current register. A register that is missing,
// or whose numbering template is empty, leaves no current register. The reads are one step (a file
// held whole waited for visibly, the failure told once, "OdczytUmRejestr"): false when they failed,
// and the current register and its numbering stay as they were, for nothing of a register that
// could not be read is taken for it.
bool RejestrOdczyt(dao::Database& database, const QVariant& value);
// The numbering of the register last read (as last filled: a register without one leaves it).
const NumeracjaRejestru& RejestrNumeracja();

// The current period from a period text "month.year"; both 0 without a value or a dot after the
// first character.
void OkresUstaw(const QVariant& value);

// The contract parameters "UmoZaoPodst" and "UmoKwota8A" of the database into the session. False
// when they could not be read, or the stored amount is no amount (told): the session then holds
// them as unread (the limit 0, so no other database's limit stays in force) and no bill is computed.
bool ParametryUmowOdczyt(dao::Database& database);

}  // namespace definitions
