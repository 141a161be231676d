/*
 * Describes the accounting marker dictionary over the shared table swwks, keyed by program code
 * and a typed symbol, and controls which program code it shows. The constructor, BaseChange and
 * UstawProgram each fix the Indprg key through UstawKluczStaly before the entries are read. The
 * constructor and BaseChange fix kProgram; UstawProgram fixes the code it is given.
 */
#include "sloSWWKS.h"

#include "ui_sloSWWKS.h"

const QString sloSWWKS::kProgram = QStringLiteral("QV");

lists::SlownikOpis sloSWWKS::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWWKS");
    o.tytul = QStringLiteral("Wyrózniki księgowe");
    o.tabela = QStringLiteral("swwks");
    o.tag = QStringLiteral("SWWKS");
    // Indprg has no control: it is never typed, only fixed from code.
    o.klucz = {{QStringLiteral("Indprg"), QString()},
               lists::SlownikPole(QStringLiteral("Indwks"), QStringLiteral("txtIndwks")).Etykieta(QStringLiteral("Symbol"))};
    o.kluczAutomatyczny = false;
    // char(9) puts a tab between symbol and name; the single parameter limits the list to one
    // program code.
    o.listaSql = QStringLiteral("SELECT indwks, indwks || char(9) || nazwa FROM swwks WHERE Indprg = ? ORDER BY indwks");
    o.lista = QStringLiteral("lstSWWKS");
    o.pola = {lists::SlownikPole(QStringLiteral("nazwa"), QStringLiteral("txtNazwa")).Etykieta(QStringLiteral("Nazwa"))};
    // Bills keep the symbol with no relation to the marker: they are looked at.
    o.uzycie = {QStringLiteral("SELECT Indwks FROM umrch WHERE Indwks = ?2")};
    o.wUzyciu = QStringLiteral("Wyróżnik nie może zostać usunięty, ponieważ mają go rachunki.");
    return o;
}

sloSWWKS::sloSWWKS(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWWKS>()) {
    ui->setupUi(this);
    Ustaw();
    UstawKluczStaly(QStringLiteral("Indprg"), kProgram);
    Odczyt();
}

sloSWWKS::~sloSWWKS() = default;

// After a database change the code returns to kProgram, so a code chosen through UstawProgram is
// not kept.
void sloSWWKS::BaseChange() {
    UstawKluczStaly(QStringLiteral("Indprg"), kProgram);
    DictionaryForm::BaseChange();
}

void sloSWWKS::UstawProgram(const QString& pIndprg, const QString& wTitle) {
    // When pending changes are not settled, neither the code nor the caption changes.
    if (!ZmianyZalatwione()) return;
    UstawKluczStaly(QStringLiteral("Indprg"), pIndprg);
    if (!wTitle.isEmpty()) setWindowTitle(wTitle);
    Odczyt();
}
