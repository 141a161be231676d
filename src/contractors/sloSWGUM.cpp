/*
 * Describes the PIT-11 income source dictionary over table swgum and builds its window from that
 * description. The key is typed by the user, not assigned by the database. The list shows each
 * entry as number and name. Deleting an entry is refused while contract definitions or bills carry
 * its number.
 */
#include "sloSWGUM.h"

#include "ui_sloSWGUM.h"

lists::SlownikOpis sloSWGUM::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWGUM");
    o.tytul = QStringLiteral("Źródła przychodów wg PIT-11");
    o.tabela = QStringLiteral("swgum");
    o.tag = QStringLiteral("SWGUM");
    o.klucz = {lists::SlownikPole(QStringLiteral("Indgum"), QStringLiteral("txtIndgum"))
                   .Etykieta(QStringLiteral("Numer wg PIT"))
                   .Zakres(1, 100)};
    o.kluczAutomatyczny = false;
    // The list text joins number and name, e.g. 3 and "Najem" give "3. Najem"; rows are ordered by
    // number.
    o.listaSql = QStringLiteral("SELECT indgum, indgum || '. ' || nazwa FROM swgum ORDER BY indgum");
    o.lista = QStringLiteral("lstSWGUM");
    o.pola = {lists::SlownikPole(QStringLiteral("nazwa"), QStringLiteral("txtNazwa"))
                  .Etykieta(QStringLiteral("Nazwa źródła przychodu - wg PIT-11"))};
    // No relation guards the number: the contract definitions and the bills are looked at.
    o.uzycie = {QStringLiteral("SELECT Indgum FROM swumo WHERE Indgum = ?1"),
                QStringLiteral("SELECT Indgum FROM umrch WHERE Indgum = ?1")};
    o.wUzyciu = QStringLiteral("Źródło przychodu nie może zostać usunięte, ponieważ mają je definicje umów lub rachunki.");
    return o;
}

// Opis() is handed to the base first; setupUi then creates the controls, and Ustaw is called only
// once they exist.
sloSWGUM::sloSWGUM(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWGUM>()) {
    ui->setupUi(this);
    Ustaw();
}

sloSWGUM::~sloSWGUM() = default;
