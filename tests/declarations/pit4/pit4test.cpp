#include "pit4test.h"

#include "reports/parameters.h"
#include "reports/state.h"

#include <QFile>

namespace pit4test {

void Pit4Test::SetUp() {
    BillDbTest::SetUp();
    reports::ResetState();
}

void Pit4Test::TearDown() {
    reports::ResetState();
    BillDbTest::TearDown();
}

void Pit4Test::Parametry(const QList<Par>& p) {
    QList<reports::RapParametr> t{reports::RapParametr{}};
    for (const Par& x : p) {
        reports::RapParametr r;
        r.Tekst = x.tekst;
        r.Wartosc = x.wartosc;
        t << r;
    }
    reports::RapParametry() = t;
}

std::unique_ptr<report::Report> Pit4Test::Szablon(const QString& obiekt) {
    auto r = std::make_unique<report::Report>();
    r->Load(QStringLiteral(ZELMOR_TEMPLATES), obiekt);
    return r;
}

const QStringList& Pit4Test::ObiektyPlatnika() {
    static const QStringList o{"txtPlaRodzaj", "txtPlaNazwisko",    "txtPlaNazwa",    "txtPlaNIP",     "txtPlaKraj",
                               "txtPlaWojewodztwo", "txtPlaPowiat", "txtPlaGmina",    "txtPlaUlica",   "txtPlaNrDomu",
                               "txtPlaNrLokalu", "txtPlaMiejscowosc", "txtPlaKod",    "txtPlaPoczta",  "txtOswImie",
                               "txtOswNazwisko", "txtOswData",      "txtRok",         "txtDataod",     "txtDatado"};
    return o;
}

std::unique_ptr<report::Report> Pit4Test::Pit11(bool trzeciaStrona, const QStringList& bez) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<report version=\"1\" Paper=\"A4\" PaperOrientation=\"1\" LeftMargin=\"851\" RightMargin=\"567\" "
        "TopMargin=\"567\" BottomMargin=\"567\">\n"
        "<section Name=\"Section1\" Kind=\"ReportHeader\" Height=\"0\"/>\n"
        "<section Name=\"Section2\" Kind=\"PageHeader\" Height=\"0\"/>\n"
        "<section Name=\"Section3\" Kind=\"Details\" Height=\"8000\" NewPageAfter=\"1\">\n"
        "<field Name=\"fldIndbio\" Column=\"Indbio\" Left=\"0\" Top=\"0\" Width=\"1000\" Height=\"250\"/>\n"
        "<text Name=\"opiStrona1\" Left=\"1000\" Top=\"0\" Width=\"3000\" Height=\"250\">STRONA 1</text>\n"
        "<text Name=\"txtUrzadPracownika\" Left=\"4000\" Top=\"0\" Width=\"5000\" Height=\"250\"></text>\n");
    int top = 300;
    for (const QString& o : ObiektyPlatnika()) {
        if (bez.contains(o)) continue;
        xml += QStringLiteral("<text Name=\"%1\" Left=\"0\" Top=\"%2\" Width=\"9000\" Height=\"250\"></text>\n")
                   .arg(o)
                   .arg(top);
        top += 300;
    }
    xml += QStringLiteral(
        "</section>\n"
        "<section Name=\"Section4\" Kind=\"ReportFooter\" Height=\"0\" Suppress=\"1\"/>\n"
        "<section Name=\"Section5\" Kind=\"PageFooter\" Height=\"0\"/>\n"
        "<section Name=\"Section6\" Kind=\"Details\" Height=\"1000\" NewPageAfter=\"1\">\n"
        "<text Name=\"opiStrona2\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"250\">STRONA 2</text>\n"
        "</section>\n");
    if (trzeciaStrona)
        xml += QStringLiteral(
            "<section Name=\"Section7\" Kind=\"Details\" Height=\"1000\" NewPageAfter=\"1\">\n"
            "<text Name=\"opiStrona3\" Left=\"0\" Top=\"0\" Width=\"3000\" Height=\"250\">STRONA 3</text>\n"
            "</section>\n");
    xml += QStringLiteral("</report>\n");
    const QString path = dir_.file(trzeciaStrona ? QStringLiteral("pit11a.xml") : QStringLiteral("pit11b.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
    f.write(xml.toUtf8());
    f.close();
    auto r = std::make_unique<report::Report>();
    r->LoadFile(path);
    return r;
}

}  // namespace pit4test
