#include "declarations/listy.h"

#include "declarations/lookups.h"
#include "reports/parameters.h"
#include "session/session.h"

#include <QHash>

#include <exception>
#include <utility>

namespace declarations {

namespace {

const QString kRejestr = QStringLiteral("Rejestr: ");
const QString kPodtytul = QStringLiteral("ptyRejestr");
const QString kFiltr = QStringLiteral("rapFiltr");
const QString kUrzad = QStringLiteral("txtUrzad");
const QString kRodzajDok = QStringLiteral("txtRodzajdok");

// The text the print dialog showed for report parameter `n`: a parameter left at its empty choice
// reads as that choice. A missing parameter fails the step.
QString TekstParametru(int n) {
    const reports::RapParametr* p = reports::RapParam(n);
    if (!p) throw std::out_of_range("report parameter");
    const QString tekst = reports::TekstParametru(*p);
    if (tekst.isEmpty() && (!p->Wartosc || dao::IsNull(*p->Wartosc))) return p->PustyWybor;
    return tekst;
}

// "Rejestr: " and the register's name; without a name the subtitle stays empty rather than show a
// label that names nothing.
QString LiniaRejestru(const QString& nazwa) { return nazwa.isEmpty() ? QString() : kRejestr + nazwa; }

// Parameter 1 ("Rejestr") left at its empty choice: the report covers every register and says so
// in words rather than by the choice's "... (wszystkie)".
QString RejestrParametru() {
    const reports::RapParametr* p = reports::RapParam(1);
    if (p && (!p->Wartosc || dao::IsNull(*p->Wartosc))) return QStringLiteral("Wszystkie rejestry");
    return LiniaRejestru(TekstParametru(1));
}

void Podtytul(report::Report& rap, const QString& tekst) { rap.Object(kPodtytul).SetText(tekst); }

// Under the list's own code the subtitle names the current register; under another code (the
// contracts by document share the contract list templates) it stays as loaded.
void ListaRejestru(report::Report& rap, const QString& masSzab, const QString& kodListy) {
    if (masSzab != kodListy) return;
    Krok([&] { Podtytul(rap, LiniaRejestru(session::state().RejestrNazwa)); });
}

void Zestawienie(report::Report& rap, const QString& okres) {
    Krok([&] { Podtytul(rap, RejestrParametru()); });
    Krok([&] { rap.Object(kFiltr).SetText(okres + TekstParametru(2)); });
}

}  // namespace

void ListaUmow(report::Report& rap, const QString&, const ParRapy&, const QString& masSzab) {
    ListaRejestru(rap, masSzab, QStringLiteral("UMUMO"));
}

void ListaRachunkow(report::Report& rap, const QString&, const ParRapy&, const QString& masSzab) {
    ListaRejestru(rap, masSzab, QStringLiteral("UMRCH"));
}

void RachunkiWgDokumentow(report::Report& rap, const QString& name, const ParRapy&, const QString&) {
    QString tekst;
    if (name == u"rapRPRCH1") tekst = QStringLiteral("Okres pracy");
    else if (name == u"rapRPRCH2") tekst = QStringLiteral("Podatek dochodowy");
    else if (name == u"rapRPRCH3") tekst = QStringLiteral("Ubezpieczenia społeczne");
    else return;
    Krok([&] { Podtytul(rap, tekst); });
}

// The register the report itself selected in its "Rejestr" parameter, as the statements name it.
void UmowyWgPracownikow(report::Report& rap, const QString&, const ParRapy&, const QString&) {
    Krok([&] { Podtytul(rap, RejestrParametru()); });
}

void Miesieczne(report::Report& rap, const QString&, const ParRapy&, const QString&) {
    Zestawienie(rap, QStringLiteral("Za miesiąc: "));
}

void Roczne(report::Report& rap, const QString&, const ParRapy&, const QString&) {
    Zestawienie(rap, QStringLiteral("Rok: "));
}

void Oswiadczenie(report::Report& rap, const QString&, const ParRapy& parRap, const QString&) {
    const dao::Value indbio = !parRap.isEmpty() && parRap[0].isValid() ? parRap[0] : dao::Null();
    Krok([&] { rap.Object(kUrzad).SetText(UrzadNazwa(indbio)); });
    Krok([&] { rap.Object(kRodzajDok).SetText(DokumentRodzaj(indbio)); });
    Krok([&] { OswiadczenieZdarzenia(rap); });
}

void UrzedySkarbowe(report::Report& rap, const QString&, const ParRapy&, const QString&) {
    Krok([&] { UrzedySkarboweZdarzenia(rap); });
}

void OswiadczenieZdarzenia(report::Report& rap) {
    // Every worker's office and document, read with the printout (KluczeRekordow).
    QHash<int, std::pair<QString, QString>> dane;
    for (const int indbio : KluczeRekordow(rap, QStringLiteral("fldIndbio")))
        dane.insert(indbio, {UrzadNazwa(indbio), DokumentRodzaj(indbio)});
    rap.OnFormat(QStringLiteral("Section3"), [dane](report::Report& r) {
        // A layout without the record's key keeps what the run wrote for ParRap1.
        if (!r.HasObject(QStringLiteral("fldIndbio"))) return;
        bool ok = false;
        const int indbio = r.Object(QStringLiteral("fldIndbio")).Value().toInt(&ok);
        const std::pair<QString, QString> d = ok ? dane.value(indbio) : std::pair<QString, QString>();
        Krok([&] { r.Object(kUrzad).SetText(d.first); });
        Krok([&] { r.Object(kRodzajDok).SetText(d.second); });
    });
}

void UrzedySkarboweZdarzenia(report::Report& rap) {
    // Every office of the list, its name and address, read with the printout (KluczeRekordow).
    QHash<int, std::pair<QString, QString>> urzedy;
    for (const int indusk : KluczeRekordow(rap, QStringLiteral("fldIndusk"))) {
        QString adres;
        const QString nazwa = UrzadAdres(indusk, adres);
        urzedy.insert(indusk, {nazwa, adres});
    }
    rap.OnFormat(QStringLiteral("Section3"), [urzedy](report::Report& r) {
        int indusk = 0;
        Krok([&] {
            const dao::Value v = r.Object(QStringLiteral("fldIndusk")).Value();
            bool ok = false;
            const int k = dao::IsNull(v) ? 0 : v.toInt(&ok);
            if (ok) indusk = k;
        });
        const std::pair<QString, QString> u = urzedy.value(indusk);
        Krok([&] { r.Object(QStringLiteral("txtUrzadNazwa")).SetText(u.first); });
        Krok([&] { r.Object(QStringLiteral("txtUrzadAdres")).SetText(u.second); });
    });
}

}  // namespace declarations
