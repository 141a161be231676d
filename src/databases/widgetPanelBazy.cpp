/*
 * Binds the database maintenance controls of a form to UstawieniaBazy. The constructor finds the
 * controls by object name in owner, pokaz copies the settings into them and wartosci reads them
 * back. Only cbKopiadzien is checked for null, so the owner's form must contain every other
 * control. The two date fields are written by pokaz but never read back.
 */
#include "databases/widgetPanelBazy.h"

#include "core/shell.h"
#include "core/widgetForms.h"
#include "platform/controls/qorclick.h"

#include <QCheckBox>
#include <QLineEdit>

namespace databases {
PanelBazy::PanelBazy(QWidget* owner) {
    // The generic lambda takes the class from the member's pointer type, so each lookup searches
    // for that class. A control of another class with that name leaves the member null.
    const auto znajdz = [owner]<class T>(T*& w, const char* nazwa) { w = owner->findChild<T*>(QString::fromLatin1(nazwa)); };
    znajdz(cbDefrag, "cbDefrag");
    znajdz(txtDefragDni, "txtDefragDni");
    znajdz(cbDejragPot, "cbDejragPot");
    znajdz(txtDefragData, "txtDefragData");
    znajdz(cbKopia, "cbKopia");
    znajdz(txtKopiadni, "txtKopiadni");
    znajdz(cbKopiaPot, "cbKopiaPot");
    znajdz(txtKopiaData, "txtKopiaData");
    znajdz(txtKopiaFolder, "txtKopiaFolder");
    znajdz(cbKopiadzien, "cbKopiadzien");
    // The dates are disabled because wartosci does not return them.
    for (QLineEdit* data : {txtDefragData, txtKopiaData}) core::ControlEnable(data, false);
    controls::QorClick* folder = txtKopiaFolder;
    // owner is the context object, so the connection ends when owner is destroyed. Browsing starts
    // at the current folder text, and an empty result leaves the text unchanged.
    QObject::connect(folder, &controls::QorClick::ButtonClick, owner, [owner, folder] {
        QString start = folder->Text();
        const QString wybrany = core::FolderBrowse(owner, QStringLiteral("Wybierz folder"), start);
        if (!wybrany.isEmpty()) folder->setText(wybrany);
    });
}

void PanelBazy::pokaz(const UstawieniaBazy& u) const {
    cbDefrag->setChecked(u.defrag);
    txtDefragDni->setText(u.defragDni);
    cbDejragPot->setChecked(u.defragPotwierdz);
    txtDefragData->setText(u.defragData);
    cbKopia->setChecked(u.kopia);
    txtKopiadni->setText(u.kopiaDni);
    cbKopiaPot->setChecked(u.kopiaPotwierdz);
    txtKopiaData->setText(u.kopiaData);
    txtKopiaFolder->setText(u.kopiaFolder);
    if (cbKopiadzien) cbKopiadzien->setChecked(u.kopiaDzienna);
}

UstawieniaBazy PanelBazy::wartosci() const {
    UstawieniaBazy u;
    u.defrag = cbDefrag->isChecked();
    u.defragPotwierdz = cbDejragPot->isChecked();
    u.defragDni = txtDefragDni->text();
    u.kopia = cbKopia->isChecked();
    u.kopiaPotwierdz = cbKopiaPot->isChecked();
    u.kopiaDni = txtKopiadni->text();
    u.kopiaFolder = txtKopiaFolder->Text();
    // A form without the daily checkbox reads as false.
    u.kopiaDzienna = cbKopiadzien && cbKopiadzien->isChecked();
    return u;
}

}  // namespace databases
