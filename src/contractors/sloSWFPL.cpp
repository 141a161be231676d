/*
 * Describes the payment-forms dictionary to DictionaryForm: table swfpl keyed by Indfpl, a
 * name-sorted list, and a name with two flags bound to check boxes. Deletion is refused with the
 * given message while the form is in use.
 */
#include "sloSWFPL.h"

#include "ui_sloSWFPL.h"

lists::SlownikOpis sloSWFPL::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWFPL");
    o.tytul = QStringLiteral("Formy płatności");
    o.tabela = QStringLiteral("swfpl");
    o.tag = QStringLiteral("SWFPL");
    // kluczAutomatyczny is left at the description's default here, unlike the two other
    // dictionaries.
    o.klucz = {{QStringLiteral("Indfpl"), QStringLiteral("txtIndfpl")}};
    o.listaSql = QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER BY nazwa");
    o.lista = QStringLiteral("lstSWFPL");
    // AutoRozlicz and BezTerminu are bound to check boxes instead of text boxes.
    o.pola = {lists::SlownikPole(QStringLiteral("nazwa"), QStringLiteral("txtNazwa")).Etykieta(QStringLiteral("Nazwa formy płatności")),
              {QStringLiteral("AutoRozlicz"), QStringLiteral("cbAutoRozlicz")},
              {QStringLiteral("BezTerminu"), QStringLiteral("cbBezTerminu")}};
    // Contracts and bills refer to it by a relation.
    o.wUzyciu = QStringLiteral("Forma płatności nie może zostać usunięta, ponieważ mają ją umowy lub rachunki.");
    return o;
}

sloSWFPL::sloSWFPL(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWFPL>()) {
    ui->setupUi(this);
    Ustaw();
}

sloSWFPL::~sloSWFPL() = default;
