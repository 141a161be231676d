// Filling a standard combo box from a query on the open database.
#pragma once

#include "platform/dao/dao.h"

#include <QString>

class QComboBox;

namespace controls {
class QorCombo;
}

namespace core {

// Clears the combo, adds the first column of every row of `sql` (run on the open database with
// `params` bound) as text in query order, then shows `text` in its edit field, adding it as an item
// when the combo could not show it otherwise. Uses and closes the shared scratch recordset. Throws
// what the read throws; the combo keeps what was added so far.
void ComboFill(QComboBox& combo, const QString& sql, const QString& text, const dao::Params& params = {});
// The same for a window's reading: a busy file is waited for and told as by BaseReadBeforeSave,
// any failure reported. False when the list could not be read whole.
bool ComboPopulate(QComboBox& combo, const QString& sql, const QString& text, const dao::Params& params = {});

// Chooses the stored reference `wartosc` in a box over a dictionary. One the box does not offer
// (its dictionary row is gone, deleted where nothing kept the reference) is not shown as none:
// it is added as an entry marked missing (BrakWSlowniku) and chosen, so the user sees it, and a
// save the user did not change it in never stores none in its place: it stores the reference as it
// stood, or, where the file keeps references (a foreign key), is refused plainly until the user
// chooses another. Null chooses the empty choice.
void ComboWartoscZapisana(controls::QorCombo& combo, const QVariant& wartosc);
QString BrakWSlowniku(const QVariant& wartosc);

}  // namespace core
