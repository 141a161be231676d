// The template object of a name and period.
#include "fixture.h"

#include "reports/objects.h"
#include "reports/parameters.h"
#include "reports/state.h"

namespace {

using namespace reports;
using rtest::ReportsTest;

// Empties the parameter array and adds one combo parameter carrying the period, so it sits at
// position 1, the slot just after the reserved position 0. RapParamAdd leaves Tekst empty, so the
// display text is then written straight into that slot. RapObjectGet then sees both the value (for
// example "5.2005" or 2016) and its text ("05.2005").
void okres(const QString& etykieta, const QVariant& wartosc, const QString& tekst) {
    RapParamsClear();
    RapParamAdd(true, etykieta, kParam, QStringLiteral("COMBO"), wartosc, QStringLiteral("STRING"), 0, QString(),
                QString(), QString(), QString());
    (*RapParametry())[1].Tekst = tekst;
}

// Template names map to object names, and several templates share one object: rapDOKRC2 gives
// rapDOKRC1 and rapDOKRS2 gives rapDOKRS1. The lookup is case-sensitive, so "rapdokum1" gives an
// empty name. "rapPIT" and the empty name also give empty results.
TEST_F(ReportsTest, ObjectsByName) {
    struct Przypadek {
        const char *nazwa, *obiekt;
    };
    const Przypadek przypadki[] = {
        {"rapDOKUM1", "rapDOKUM1"}, {"rapDOKRC1", "rapDOKRC1"}, {"rapDOKRC2", "rapDOKRC1"}, {"rapDOKRS1", "rapDOKRS1"},
        {"rapDOKRS2", "rapDOKRS1"}, {"rapWIBIO1", "rapWIBIO1"}, {"rapKOBIO1", "rapKOBIO1"}, {"rapKOBIO2", "rapKOBIO2"},
        {"rapSWBIO4", "rapSWBIO4"}, {"rapUMUMO2", "rapUMUMO2"}, {"rapUMRCH3", "rapUMRCH3"}, {"rapRPRCH1", "rapRPRCH1"},
        {"rapUMBIO1", "rapUMBIO1"}, {"rapUMMSC1", "rapUMMSC1"}, {"rapUMROK1", "rapUMROK1"}, {"rapUMNOT1", "rapUMNOT1"},
        {"rapdokum1", ""},          {"rapPIT", ""},           {"", ""},
    };
    for (const Przypadek& p : przypadki) EXPECT_EQ(RapObjectGet(QString::fromUtf8(p.nazwa)), QString::fromUtf8(p.obiekt)) << p.nazwa;
}

// For tax-form templates the object depends on the period in parameter 1. For example, rapPIT41
// gives rapPIT4 for 5.2005, rapPIT406 for 5.2006 and rapPIT4 again for 1.2007. PIT-8B years share
// objects: 2009 and 2010 both give rapPIT1109, and 2030 falls back to rapPIT1122. A year before
// the first form (2002), or no value at all, gives an empty name, and none of these cases adds an
// error.
TEST_F(ReportsTest, TaxFormObjectsByPeriod) {
    struct Przypadek {
        const char* nazwa;
        QVariant wartosc;
        const char *tekst, *obiekt;
    };
    const Przypadek przypadki[] = {
        {"rapPIT412", "5.2005", "05.2005", "rapPIT4"},     {"rapPIT41", "5.2006", "05.2006", "rapPIT406"},
        {"rapPIT42", "1.2007", "01.2007", "rapPIT4"},      {"rapPIT412", "5.2024", "05.2024", "rapPIT4"},
        {"rapPIT8A1", "3.2005", "03.2005", "rapPIT8A"},    {"rapPIT8A12", "3.2006", "03.2006", "rapPIT8A06"},
        {"rapPIT8A2", "3.2007", "03.2007", ""},            {"rapPIT8B3", 2016, "2016", "rapPIT1115"},
        {"rapPIT8B12", 2003, "2003", "rapPIT8B03"},        {"rapPIT8B1", 2004, "2004", "rapPIT8B04"},
        {"rapPIT8B2", 2005, "2005", "rapPIT8B05"},         {"rapPIT8B1", 2006, "2006", "rapPIT8B06"},
        {"rapPIT8B1", 2007, "2007", "rapPIT1107"},         {"rapPIT8B1", 2008, "2008", "rapPIT1108"},
        {"rapPIT8B1", 2009, "2009", "rapPIT1109"},         {"rapPIT8B1", 2010, "2010", "rapPIT1109"},
        {"rapPIT8B1", 2011, "2011", "rapPIT1111"},         {"rapPIT8B1", 2012, "2012", "rapPIT1111"},
        {"rapPIT8B1", 2013, "2013", "rapPIT1113"},         {"rapPIT8B1", 2014, "2014", "rapPIT1114"},
        {"rapPIT8B1", 2015, "2015", "rapPIT1115"},         {"rapPIT8B1", 2017, "2017", "rapPIT1115"},
        {"rapPIT8B1", 2018, "2018", "rapPIT1118"},         {"rapPIT8B2", 2019, "2019", "rapPIT1119"},
        {"rapPIT8B3", 2020, "2020", "rapPIT1120"},         {"rapPIT8B1", 2021, "2021", "rapPIT1121"},
        {"rapPIT8B12", 2022, "2022", "rapPIT1122"},        {"rapPIT8B1", 2030, "2030", "rapPIT1122"},
        {"rapPIT8B1", 2002, "2002", ""},                   {"rapPIT8B1", QVariant(), "", ""},
    };
    for (const Przypadek& p : przypadki) {
        okres(QStringLiteral("Miesiąc"), p.wartosc, QString::fromUtf8(p.tekst));
        EXPECT_EQ(RapObjectGet(QString::fromUtf8(p.nazwa)), QString::fromUtf8(p.obiekt)) << p.nazwa << " " << p.tekst;
    }
    EXPECT_TRUE(errors_.isEmpty());
}

// With no parameter at all, and with a month whose year is not a number, the lookup gives an empty
// name. Each of these two failures adds one entry to errors_, and both entries are empty strings
// here.
TEST_F(ReportsTest, TaxFormObjectWithoutAPeriodIsReported) {
    RapParamsClear();
    EXPECT_EQ(RapObjectGet(QStringLiteral("rapPIT41")), QString());
    okres(QStringLiteral("Miesiąc"), QStringLiteral("5.abcd"), QStringLiteral("05.abcd"));
    EXPECT_EQ(RapObjectGet(QStringLiteral("rapPIT8A1")), QString());
    EXPECT_EQ(errors_, QStringList({QString(), QString()}));
}

}  // namespace
