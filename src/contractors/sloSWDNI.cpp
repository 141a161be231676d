/*
 * Describes the payment-terms dictionary to DictionaryForm: table swdni keyed by a typed number of
 * days, a list of days with names, and no usage query before a delete.
 */
#include "sloSWDNI.h"

#include "ui_sloSWDNI.h"

lists::SlownikOpis sloSWDNI::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWDNI");
    o.tytul = QStringLiteral("Terminy płatności");
    o.tabela = QStringLiteral("swdni");
    o.tag = QStringLiteral("SWDNI");
    o.klucz = {lists::SlownikPole(QStringLiteral("Inddni"), QStringLiteral("txtInddni")).Etykieta(QStringLiteral("Dni płatności"))};
    // The key is typed by the user, not generated.
    o.kluczAutomatyczny = false;
    // The list value is the day count; the display text joins it to the name with a tab.
    o.listaSql = QStringLiteral("SELECT inddni, inddni || char(9) || nazwa FROM swdni ORDER BY inddni");
    o.lista = QStringLiteral("lstSWDNI");
    o.pola = {lists::SlownikPole(QStringLiteral("nazwa"), QStringLiteral("txtNazwa")).Etykieta(QStringLiteral("Nazwa terminu płatności"))};
    // Contracts and bills keep the number of days itself, not the entry: nothing uses it.
    return o;
}

sloSWDNI::sloSWDNI(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWDNI>()) {
    ui->setupUi(this);
    Ustaw();
}

sloSWDNI::~sloSWDNI() = default;
