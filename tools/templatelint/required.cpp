#include "required.h"

#include "declarations/pit11uklad.h"

namespace templatelint {

namespace {

QStringList Sections(int last) {
    QStringList s;
    for (int i = 1; i <= last; ++i) s << QStringLiteral("Section%1").arg(i);
    return s;
}

// The PIT-11 layouts: every income cell the page events write, the worker's tax office and the
// field of the worker key, from the layout table the events themselves use.
void AddPit11(std::vector<Required>& t) {
    for (const declarations::pit11::Obiekt& o : declarations::pit11::kObiekty)
        t.push_back({QLatin1String(o.nazwa), {}, declarations::pit11::Wymagane(o)});
}

std::vector<Required> Build() {
    std::vector<Required> t;
    auto add = [&](const QStringList& names, int sections, const QStringList& objects = {}) {
        for (const QString& n : names) t.push_back({n, Sections(sections), objects});
    };
    add({"rapDOKUM1", "rapSWBIO1", "rapSWBIO2", "rapUMUMO1", "rapUMUMO2", "rapUMUMO3", "rapUMRCH1", "rapUMRCH2",
         "rapUMRCH3", "rapRPRCH1", "rapRPRCH2", "rapRPRCH3"},
        5);
    add({"rapWIBIO1"}, 5, {"txtUrzad", "txtRodzajdok"});
    add({"rapKOBIO1"}, 5,
        {"Box1", "adrAdres", "nagRap1", "nagRap2", "nagRap3", "picLogo", "fldNazwiskoImie", "fldUlica", "fldNrdom",
         "fldKod", "fldMiejscowosc"});
    add({"rapKOBIO2"}, 5, {"Box1", "adrAdres", "nagRap1", "nagRap2", "nagRap3", "picLogo", "fldIndbio"});
    add({"rapSWBIO5"}, 5, {"fldIndusk", "txtUrzadNazwa", "txtUrzadAdres"});
    add({"rapDOKRC1", "rapSWBIO3", "rapSWBIO4", "rapPIT4", "rapPIT406", "rapPIT8A", "rapPIT8A06", "rapPIT8B03",
         "rapPIT8B04", "rapPIT8B05", "rapPIT8B06", "rapPIT1107", "rapPIT1108", "rapPIT1109", "rapPIT1111",
         "rapPIT1113", "rapPIT1114"},
        6);
    add({"rapUMBIO1", "rapUMMSC1", "rapUMROK1", "rapUMNOT1", "rapPIT1115", "rapPIT1118", "rapPIT1119", "rapPIT1120",
         "rapPIT1121"},
        7);
    add({"rapPIT1122"}, 8);
    add({"rapDOKRS1"}, 9, {"txtSlownie", "kolNazwaFirmy", "txtUrzad"});
    // The tax forms: the payer block and the person filling in the form on every one; the period
    // and the company's tax office on the monthly ones; the tax year or its first and last day on
    // PIT-11, as its layout of the year prints the period.
    const QStringList platnik{"txtPlaRodzaj", "txtPlaNazwisko", "txtPlaNazwa", "txtPlaNIP", "txtPlaKraj",
                              "txtPlaWojewodztwo", "txtPlaPowiat", "txtPlaGmina", "txtPlaUlica", "txtPlaNrDomu",
                              "txtPlaNrLokalu", "txtPlaMiejscowosc", "txtPlaKod", "txtPlaPoczta",
                              "txtOswImie", "txtOswNazwisko", "txtOswData"};
    add({"rapPIT4", "rapPIT406", "rapPIT8A", "rapPIT8A06"}, 0,
        platnik + QStringList{"txtMiesiac", "txtRok", "txtMiesRok", "txtPlaUS"});
    add({"rapPIT8B03", "rapPIT1111", "rapPIT1113", "rapPIT1114", "rapPIT1115", "rapPIT1118", "rapPIT1119",
         "rapPIT1120", "rapPIT1121", "rapPIT1122"},
        0,
        platnik + QStringList{"txtRok"});
    add({"rapPIT8B04", "rapPIT8B05", "rapPIT8B06", "rapPIT1107", "rapPIT1108", "rapPIT1109"}, 0,
        platnik + QStringList{"txtDataod", "txtDatado"});
    // The lists and statements: the subtitle and period lines the program writes, and the record
    // keys their section handlers read.
    add({"rapUMUMO1", "rapUMUMO2", "rapUMUMO3", "rapUMRCH1", "rapUMRCH2", "rapUMRCH3", "rapRPRCH1", "rapRPRCH2",
         "rapRPRCH3", "rapUMBIO1"},
        0, {"ptyRejestr"});
    add({"rapUMMSC1", "rapUMROK1", "rapUMNOT1"}, 0, {"ptyRejestr", "rapFiltr"});
    add({"rapWIBIO1"}, 0, {"fldIndbio"});
    add({"rapSWBIO1", "rapSWBIO2", "rapSWBIO3", "rapSWBIO4", "rapSWBIO5", "rapWIBIO1"}, 0, {"tytRaport", "numStrona"});
    AddPit11(t);
    return t;
}

// The print run's style step writes its objects into every template, the tax forms included.
std::vector<Required> WithStyleStep(std::vector<Required> t) {
    const QStringList objects{"nagRap1",   "nagRap2", "nagRap3",     "nagRap4",  "nagRap5",
                              "rapPakiet", "picLogo", "boxNaglowek", "rapFiltr", "rapIdent"};
    for (Required& r : t) {
        if (!r.sections.contains(QStringLiteral("Section2"))) r.sections << QStringLiteral("Section2");
        for (const QString& o : objects)
            if (!r.objects.contains(o)) r.objects << o;
    }
    return t;
}

}  // namespace

const std::vector<Required>& RequiredNames() {
    static const std::vector<Required> table = WithStyleStep(Build());
    return table;
}

}  // namespace templatelint
