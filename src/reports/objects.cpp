/*
 * Maps a template name to the template object that prints it. Most names map to themselves, the
 * two bill names and the two statement names each share one object, and the tax-form names pick
 * their object by the year in report parameter 1, read from the shared parameter array of
 * parameters.h. If that parameter or its year cannot be read, an error is shown and the result is
 * the empty text, the same as for a name that no object serves.
 */
#include "reports/objects.h"

#include "core/errorshow.h"
#include "reports/parameters.h"

#include <QRegularExpression>

namespace reports {

namespace {

bool jednaZ(const QString& n, std::initializer_list<const char*> nazwy) {
    for (const char* x : nazwy)
        if (n == QLatin1StringView(x)) return true;
    return false;
}

// Shows a type-mismatch program error; each caller then returns the empty text.
void blad(const QString& opis) {
    core::ErrorShow(QString(), core::ProgramError(core::ErrTypeMismatch, opis));
}

// The year of a "Miesiąc" text: its last four characters as a number.
std::optional<int> rokMiesiaca() {
    const RapParametr* p = RapParam(1);
    if (!p) {
        blad(QStringLiteral("Brak parametru raportu: Miesiąc."));
        return std::nullopt;
    }
    // Only the last four characters of parameter 1's text are read as the year.
    const QString y = TekstParametru(*p).right(4);
    bool ok = false;
    const int rok = y.trimmed().toInt(&ok);
    if (!ok) {
        blad(QStringLiteral("Niezgodność typów: \"") + y + QStringLiteral("\" nie jest rokiem."));
        return std::nullopt;
    }
    return rok;
}

QString pit11(int rok) {
    // Years before 2003 have no form, several years share one layout, and every year after 2021
    // takes the last one, so 2016 gives rapPIT1115.
    if (rok < 2003) return QString();
    switch (rok) {
    case 2003: return QStringLiteral("rapPIT8B03");
    case 2004: return QStringLiteral("rapPIT8B04");
    case 2005: return QStringLiteral("rapPIT8B05");
    case 2006: return QStringLiteral("rapPIT8B06");
    case 2007: return QStringLiteral("rapPIT1107");
    case 2008: return QStringLiteral("rapPIT1108");
    case 2009:
    case 2010: return QStringLiteral("rapPIT1109");
    case 2011:
    case 2012: return QStringLiteral("rapPIT1111");
    case 2013: return QStringLiteral("rapPIT1113");
    case 2014: return QStringLiteral("rapPIT1114");
    case 2015:
    case 2016:
    case 2017: return QStringLiteral("rapPIT1115");
    case 2018: return QStringLiteral("rapPIT1118");
    case 2019: return QStringLiteral("rapPIT1119");
    case 2020: return QStringLiteral("rapPIT1120");
    case 2021: return QStringLiteral("rapPIT1121");
    default: return QStringLiteral("rapPIT1122");
    }
}

}  // namespace

QString RapObjectGet(const QString& n) {
    if (jednaZ(n, {"rapDOKUM1", "rapWIBIO1", "rapKOBIO1", "rapKOBIO2", "rapSWBIO1", "rapSWBIO2", "rapSWBIO3",
                   "rapSWBIO4", "rapSWBIO5", "rapUMUMO1", "rapUMUMO2", "rapUMUMO3", "rapUMRCH1", "rapUMRCH2",
                   "rapUMRCH3", "rapRPRCH1", "rapRPRCH2", "rapRPRCH3", "rapUMBIO1", "rapUMMSC1", "rapUMROK1",
                   "rapUMNOT1"}))
        return n;
    if (jednaZ(n, {"rapDOKRC1", "rapDOKRC2"})) return QStringLiteral("rapDOKRC1");
    if (jednaZ(n, {"rapDOKRS1", "rapDOKRS2"})) return QStringLiteral("rapDOKRS1");
    if (jednaZ(n, {"rapPIT412", "rapPIT41", "rapPIT42"})) {
        const auto rok = rokMiesiaca();
        if (!rok) return QString();
        // Only 2006 has its own PIT-4 layout; every other year, earlier or later, takes rapPIT4.
        return *rok == 2006 ? QStringLiteral("rapPIT406") : QStringLiteral("rapPIT4");
    }
    if (jednaZ(n, {"rapPIT8A12", "rapPIT8A1", "rapPIT8A2"})) {
        const auto rok = rokMiesiaca();
        if (!rok) return QString();
        if (*rok == 2006) return QStringLiteral("rapPIT8A06");
        // 2006 has its own PIT-8A layout, earlier years share rapPIT8A, and later years have no
        // object, so they get the empty text.
        return *rok >= 2006 ? QString() : QStringLiteral("rapPIT8A");
    }
    if (jednaZ(n, {"rapPIT8B12", "rapPIT8B1", "rapPIT8B2", "rapPIT8B3"})) {
        const RapParametr* p = RapParam(1);
        if (!p) {
            blad(QStringLiteral("Brak parametru raportu: Rok."));
            return QString();
        }
        // Here parameter 1 holds the year itself; an unset or Null year gives the empty text with
        // no error shown.
        if (!p->Wartosc || dao::IsNull(*p->Wartosc)) return QString();
        bool ok = false;
        // The year is read as a decimal with a comma accepted, then truncated, so "2015,0" gives
        // 2015; a text that does not read gives the empty text.
        const double rok = p->Wartosc->toString().trimmed().replace(u',', u'.').toDouble(&ok);
        return ok ? pit11(int(rok)) : QString();
    }
    return QString();
}

}  // namespace reports
