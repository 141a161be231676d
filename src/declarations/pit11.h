// PIT-11: the Format events of the yearly forms, which write each worker's tax office and income
// rows as the worker's record is formatted, and the income-row procedures of each layout.
#pragma once

#include "declarations/fields.h"
#include "declarations/pit11uklad.h"

#include <QList>
#include <QSet>

#include <exception>
#include <optional>

namespace declarations {

// Reports each defect once: the first error of a tag goes to the error report, later ones of the
// same tag are dropped (a thousand workers give one report, not a thousand).
class ZgloszeniaRaz {
public:
    // `ciche`: the tags are kept but nothing is reported (for a measure whose defects the page
    // events meet again and report).
    explicit ZgloszeniaRaz(bool ciche = false) : ciche_(ciche) {}
    void Zglos(const QString& tag, const std::exception& e);
    bool Zgloszono(const QString& tag) const { return tagi_.contains(tag); }

private:
    QSet<QString> tagi_;
    bool ciche_ = false;
};

// The year of a PIT-11 run: report parameter 1's value ("Rok"); nothing when it holds no number.
std::optional<int> RokRaportu();

// Fills the income rows of layout `czlon` for the worker `indbio` from the bills stored with the
// year `rok` under "PIT-4": every cell of the layout is cleared first, then each income source of
// the layout gets its revenue, costs (where the row has a cost cell), income (revenue less
// costs) and advance as "#,##0.00" in the user's marks; an empty sum counts as 0. Sources the
// layout lacks count nowhere. A figure beyond the money range stays empty (the printout is
// refused over it first, see Pit11Zdarzenia). Errors (a missing cell, a query that fails) go to
// `zgloszenia` under the member's tag; the cells that can be written still are.
void WpiszRodzaj(report::Report& rap, const pit11::Czlon& czlon, int rok, int indbio, ZgloszeniaRaz& zgloszenia);

// The members, each reporting its own errors.
void WpiszRodzaj2003(report::Report& rap, int rok, int indbio);
void WpiszRodzaj2004(report::Report& rap, int rok, int indbio);
void WpiszRodzaj2007(report::Report& rap, int rok, int indbio);
void WpiszRodzaj2013A(report::Report& rap, int rok, int indbio);
void WpiszRodzaj2013B(report::Report& rap, int rok, int indbio);

// Sets the section events of a PIT-11 template object loaded in `rap` (its data bound): the
// object is the loaded template's (or, failing that, `name`); the year is report parameter 1's
// value, read as each record is formatted. Section3 (page 1) writes txtUrzadPracownika and from
// 2013 rows 1 and 2; Section6 (page 2) the layout's rows. A hidden page's event writes nothing.
// A name of no PIT-11 layout leaves the template as it is.
// The printout is refused (WydrukPrzerwany, naming the workers and the boxes) when a figure one
// of its forms prints leaves the money range: a sum, a row's income (revenue less costs), a sum
// of the rows that share cells or of the contributions, or a sum of the worker's record that a
// field of the pages chosen shows.
void Pit11Zdarzenia(report::Report& rap, const QString& name, const ParRapy& parRap);

// The workers of the PIT-11 printout loaded in `rap`: the records' values of the field that shows
// Indbio, each once, in the order of the records.
QList<int> PracownicyWydruku(report::Report& rap);

}  // namespace declarations
