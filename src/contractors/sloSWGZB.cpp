/*
 * Describes the contractor group dictionary over table swgzb and builds its window from that
 * description: one key column, one name field, and the list ordered by name.
 */
#include "sloSWGZB.h"

#include "ui_sloSWGZB.h"

#include "contractors/swbio.h"

lists::SlownikOpis sloSWGZB::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWGZB");
    o.tytul = QStringLiteral("Grupy pracowników (zleceniobiorców)");
    o.tabela = QStringLiteral("swgzb");
    // The tag is the shared constant from swbio.h, the same one the contractor code refers to.
    o.tag = contractors::kTagSWGZB;
    o.klucz = {{QStringLiteral("Indgzb"), QStringLiteral("txtIndgzb")}};
    o.listaSql = QStringLiteral("SELECT indgzb, nazwa FROM swgzb ORDER BY nazwa");
    o.lista = QStringLiteral("lstSWGZB");
    o.pola = {{QStringLiteral("nazwa"), QStringLiteral("txtNazwa")}};
    o.wUzyciu = QStringLiteral("Grupa nie może zostać usunięta, ponieważ należą do niej zleceniobiorcy.");
    return o;
}

sloSWGZB::sloSWGZB(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWGZB>()) {
    ui->setupUi(this);
    Ustaw();
}

sloSWGZB::~sloSWGZB() = default;
