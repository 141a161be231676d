// The register and period selectors of the main window (cmbUmRejestr, cmbOkres) and the current
// register and period they choose.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QLineEdit;

namespace controls {
class QorCombo;
}

namespace definitions {

// After a database was opened: binds the selectors to it, fills the register selector, chooses the
// remembered period, reads the contract parameters, the current register and period. Every step
// runs even when an earlier one failed.
void UstawOkresRejestr();
// Refills the register selector without the registers excluded for the logged user and chooses
// the remembered register, its change event held back.
void RejestrComboFill();
// Reads the register chosen in the selector into the current register. False when it could not be
// read (told): the current register stays, and the selector shows it again.
bool OdczytUmRejestr();
void RejestrRefresh();
// Reads the period chosen in the period selector.
void OkresOdczyt();

// Fills a contract-definition chooser with the definitions whose ids `dozwolone` lists (whole ids,
// as the register's check list stores them), by name, showing symbols or names; `pierwszy`, when
// given, comes first with an empty value. The first entry is chosen. For a window's reading before
// it can save: throws what the read throws, the chooser then empty.
void UmowyComboWypelnij(const QString& dozwolone, controls::QorCombo& chooser, const QString& pierwszy, bool symbole);
// The entries of such a chooser (value, text), read whole: throws what the read throws. With
// UmowyComboUstaw, a chooser whose read fails keeps what it had.
QList<QPair<QVariant, QString>> UmowyWpisy(const QString& dozwolone, bool symbole);
void UmowyComboUstaw(controls::QorCombo& chooser, const QString& pierwszy, const QList<QPair<QVariant, QString>>& wpisy);

// The choices of a number template's date component: "(brak)", "Miesiąc", "Rok [2]", "Rok [4]"
// (values "", "/Miesiąc", "/Rok[2]", "/Rok[4]"); none chosen.
void SkladnikiNumeru(controls::QorCombo& chooser);

// The controls of the frame "Postać numeru" of the register windows: component 1 ("Numer", chosen
// and disabled), components 2 and 3 (SkladnikiNumeru) and the free text of at most 5 characters.
struct PostacNumeru {
    controls::QorCombo* s1;
    controls::QorCombo* s2;
    controls::QorCombo* s3;
    QLineEdit* tekst;
};
void PostacNumeruUstaw(const PostacNumeru& p);

// Reloads every register list and chooser ("SWRUM") with the main window's register selector's
// change event held back meanwhile.
void RejestryOdswiez();

// The choices of "Okno start": none, the contract list, the bill list, the contractor list.
void StartOknoLista(controls::QorCombo& chooser);

}  // namespace definitions
