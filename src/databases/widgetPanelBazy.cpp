#include "databases/widgetPanelBazy.h"
#include "databases/widgetOkno.h"

#include "core/shell.h"
#include "core/widgetForms.h"
#include "platform/controls/qorclick.h"

#include <QCheckBox>
#include <QLineEdit>

namespace databases {
PanelBazy::PanelBazy(QWidget* owner, const QString& defragTekst, const QString& kopiaTekst, bool dzienna) {
    const QString potwierdz = QStringLiteral("Wymagaj potwierdzenia operacji");
    cbDefrag = Nazwany(new QCheckBox(defragTekst, owner), "cbDefrag");
    txtDefragDni = Nazwany(new QLineEdit(owner), "txtDefragDni");
    cbDejragPot = Nazwany(new QCheckBox(potwierdz, owner), "cbDejragPot");
    txtDefragData = Nazwany(new QLineEdit(owner), "txtDefragData");
    cbKopia = Nazwany(new QCheckBox(kopiaTekst, owner), "cbKopia");
    txtKopiadni = Nazwany(new QLineEdit(owner), "txtKopiadni");
    cbKopiaPot = Nazwany(new QCheckBox(potwierdz, owner), "cbKopiaPot");
    txtKopiaData = Nazwany(new QLineEdit(owner), "txtKopiaData");
    txtKopiaFolder = Nazwany(new controls::QorClick(owner), "txtKopiaFolder");
    txtKopiaFolder->setButtonText(QStringLiteral("Przeglądaj..."));
    if (dzienna) cbKopiadzien = Nazwany(new QCheckBox(QStringLiteral("Twórz dzienne pliki kopii"), owner), "cbKopiadzien");
    for (QLineEdit* data : {txtDefragData, txtKopiaData}) data->setReadOnly(true);
    wiaz(owner);
}

PanelBazy::PanelBazy(QWidget* owner) {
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
    wiaz(owner);
}

void PanelBazy::wiaz(QWidget* owner) {
    for (QLineEdit* data : {txtDefragData, txtKopiaData}) core::ControlEnable(data, false);
    controls::QorClick* folder = txtKopiaFolder;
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
    u.kopiaDzienna = cbKopiadzien && cbKopiadzien->isChecked();
    return u;
}

}  // namespace databases
