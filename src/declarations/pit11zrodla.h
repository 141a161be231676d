// PIT-11: the bills whose income source has no row on the form of their year. Their revenue,
// costs and advance stand in no row of the printout, while their contributions, collected all
// the same, stay in the form's general boxes; the user is told which workers and sources, so that
// the source can be set right before the information is filed.
#pragma once

#include "platform/report/report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace declarations {

// One worker of the printout with the sources of the year's bills that the form has no row for;
// a source is its stored text, the empty text when the bill has none.
struct ZrodlaPracownika {
    QString nazwisko;
    QString imie;
    QStringList zrodla;
};

// The warning ("%1": the year, "%2": a line a worker, "Nazwisko Imię – źródło 81").
inline const QString kZrodlaBezWiersza = QStringLiteral(
    "Formularz PIT-11 za rok %1 nie ma wiersza dla źródła przychodu rachunków tych pracowników:\n\n%2\n\n"
    "Przychód, koszty i zaliczka tych rachunków nie zostaną wydrukowane, a pobrane od nich składki są w polach "
    "składek ogólnych. Popraw źródło przychodu tych rachunków.");

// The warning for `pracownicy` (in the order given) on the form of `rok`; the empty text when the
// list is empty. A long list names the first workers and counts the rest.
QString KomunikatZrodelBezWiersza(int rok, const QList<ZrodlaPracownika>& pracownicy);

// For the PIT-11 template object loaded in `rap` (its data bound; or, failing that, the one of
// `name`) and the year of report parameter 1: shows the warning through the user seam when a
// worker of the printout has such bills. A worker left out of the printout is not named.
void OstrzezZrodlaBezWiersza(report::Report& rap, const QString& name);

}  // namespace declarations
