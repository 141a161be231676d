/*
 * Fills combo boxes from queries on the session's open database through the shared scratch
 * recordset. It also shows stored dictionary references, adding an entry marked missing for any
 * reference the box lacks.
 */
#include "core/widgetCombo.h"

#include "core/database.h"
#include "core/fieldops.h"
#include "core/state.h"
#include "platform/controls/qorcombo.h"

#include <QComboBox>

#include <stdexcept>

namespace core {
namespace {

// Puts the text into the edit field, or selects the item with that text when the combo has none.
void showText(QComboBox& combo, const QString& text) {
    if (combo.isEditable())
        combo.setEditText(text);
    else
        combo.setCurrentIndex(combo.findText(text, Qt::MatchExactly));
}

}  // namespace

void ComboFill(QComboBox& combo, const QString& sql, const QString& text, const dao::Params& params) {
    State& s = state();
    try {
        combo.clear();
        if (combo.isEditable()) combo.clearEditText();
        if (!session::state().BazaDanych) throw dao::DaoError(dao::ErrGeneric, QStringLiteral("No database is open."));
        // The scratch recordset is shared, so whatever an earlier reader left open is closed
        // before it is reused.
        dao::CloseQuietly(s.BazaRecordset);
        s.BazaRecordset = session::state().BazaDanych->OpenRecordset(sql, dao::RecordsetType::Snapshot, params);
        for (; !s.BazaRecordset->IsEOF(); s.BazaRecordset->MoveNext())
            combo.addItem(RstToText(*s.BazaRecordset, 0));
        s.BazaRecordset->Close();

        showText(combo, text);
        // Only a combo with no edit field can miss here: findText gives -1, nothing is shown, so
        // the text is added and selected. Empty text matches the empty current text and is never
        // added.
        if (combo.currentText() != text) {
            combo.addItem(text);
            showText(combo, text);
        }
    } catch (...) {
        // Closes the recordset before rethrowing; items added before the failure stay in the
        // combo.
        dao::CloseQuietly(s.BazaRecordset);
        throw;
    }
}

bool ComboPopulate(QComboBox& combo, const QString& sql, const QString& text, const dao::Params& params) {
    return BaseReadBeforeSave(QStringLiteral("ComboPopulate"), [&] { ComboFill(combo, sql, text, params); });
}

QString BrakWSlowniku(const QVariant& wartosc) {
    return QStringLiteral("(brak w słowniku: nr %1)").arg(wartosc.toString());
}

void ComboWartoscZapisana(controls::QorCombo& combo, const QVariant& wartosc) {
    const bool pusta = !wartosc.isValid() || dao::IsNull(wartosc);
    combo.setValue(pusta ? QVariant() : wartosc);
    // An empty stored value stops here. A Null value after setting a real one means the box has no
    // such entry, so a marked entry is added and chosen.
    if (pusta || !dao::IsNull(combo.Value())) return;
    combo.AddEntry(wartosc, BrakWSlowniku(wartosc));
    combo.setValue(wartosc);
}

}  // namespace core
