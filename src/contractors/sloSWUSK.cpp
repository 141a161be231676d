/*
 * Describes the tax office dictionary over table swusk and builds its window from it: the office's
 * name, the parts of its income-tax and VAT account numbers, and its address, listed by name.
 */
#include "sloSWUSK.h"

#include "ui_sloSWUSK.h"

#include "contractors/swbio.h"

lists::SlownikOpis sloSWUSK::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWUSK");
    o.tytul = QStringLiteral("Urzędy skarbowe");
    o.tabela = QStringLiteral("swusk");
    o.tag = contractors::kTagSWUSK;
    o.klucz = {{QStringLiteral("Indusk"), QStringLiteral("txtIndusk")}};
    o.listaSql = QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa");
    o.lista = QStringLiteral("lstSWUSK");
    // pole builds a field from its column, control and label; fromUtf8 keeps Polish letters of
    // labels such as "Miejscowość" intact.
    const auto pole = [](const char* kolumna, const char* kontrolka, const char* etykieta) {
        return lists::SlownikPole(QString::fromUtf8(kolumna), QString::fromUtf8(kontrolka)).Etykieta(QString::fromUtf8(etykieta));
    };
    // Each account spans three columns (…RachLk, …RachBank, …Rachunek) that share one label: the D
    // columns are for income tax and the V columns for VAT.
    o.pola = {pole("nazwa", "txtNazwa", "Nazwa urzędu skarbowego"),
              pole("DRachLk", "txtDRachLk", "Nr rachunku - podatek dochodowy"),
              pole("DRachBank", "txtDRachBank", "Nr rachunku - podatek dochodowy"),
              pole("DRachunek", "txtDRachunek", "Nr rachunku - podatek dochodowy"),
              pole("VRachLk", "txtVRachLk", "Nr rachunku - podatek VAT"),
              pole("VRachBank", "txtVRachBank", "Nr rachunku - podatek VAT"),
              pole("VRachunek", "txtVRachunek", "Nr rachunku - podatek VAT"),
              pole("Kod", "txtKod", "Kod pocztowy"),
              pole("Miejscowosc", "txtMiejscowosc", "Miejscowość"),
              pole("Ulica", "txtUlica", "Ulica"),
              pole("Nrdomu", "txtNrdomu", "Nr domu"),
              pole("Nrlokalu", "txtNrLokalu", "Nr lokalu")};
    o.rama.clear();
    // Contractors and the company refer to it by a relation.
    o.wUzyciu = QStringLiteral("Urząd skarbowy nie może zostać usunięty, ponieważ wskazują go zleceniobiorcy lub dane firmy.");
    return o;
}

// As in the other dictionaries, the description goes to the base before setupUi creates the
// controls, and Ustaw is called last.
sloSWUSK::sloSWUSK(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWUSK>()) {
    ui->setupUi(this);
    Ustaw();
}

sloSWUSK::~sloSWUSK() = default;
