// Amounts the program cannot take (one another program stored beyond the money range). A tax form
// whose data hold one is refused: an empty box or a sum without it would be a wrong figure on it;
// so is one a figure of which that it prints leaves the money range.
// A statement leaves the bills holding one out of all its sums and names them under its totals.
#pragma once

#include "platform/dao/dao.h"
#include "platform/report/report.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace reports {

// The refusal of template `szablon` (as the catalogue names it) when it is a tax form and a bill
// it takes holds an amount that is no amount (`nieczytelne`, the query RachunkiNieczytelneSql
// makes of the form's own bills, with its values), or a value of its data (`sql` with `params`,
// every column, not only those the form prints) is one the report cannot take; nothing otherwise.
// It names the first of those bills and says how many more there are. A sum of readable amounts
// beyond the money range is no such value: the form is refused over it only where it prints it
// (OdmowaSum).
std::optional<QString> OdmowaFormularza(dao::Database& db, const QString& szablon, const QString& sql,
                                        const dao::Params& params, const std::pair<QString, dao::Params>& nieczytelne);

// The refusal of the tax form `szablon` loaded in `rap`, its pages chosen, when a sum of `sumy`
// that a field it prints shows leaves the money range: each query's rows hold whom the sums
// belong to (Null: the period's total) and then sums named as umrch's amounts (KwotyZestawienia);
// the refusal names whom and the boxes. Nothing otherwise.
std::optional<QString> OdmowaSum(dao::Database& db, const QString& szablon, const report::Report& rap,
                                 const QList<std::pair<QString, dao::Params>>& sumy);

// That refusal of the form `formularz` ("PIT-11"): `poza` are the first of whom its figures
// beyond the range belong to, each "whom – boxes", of `wszystkich` in all.
QString OdmowaSumTekst(const QString& formularz, const QStringList& poza, qint64 wszystkich);

// The refusal of the tax form PIT-4 or PIT-8A of `szablon` loaded in `rap`, its fields set and its
// pages chosen, when a figure one of its boxes prints would not stay on one line of the box at the
// smallest size a figure is drawn in; its boxes are made fixed (report::Report::FixedBoxes). Names
// whom (the worker its record shows, or the period) and the boxes. Nothing otherwise, and nothing
// for PIT-11, which its page events judge worker by worker.
std::optional<QString> OdmowaPol(const QString& szablon, report::Report& rap);

// The refusal of the form `formularz` whose figure would not stay legible on one line of its fixed
// box: `pola` are the first of whom such figures belong to, each "whom – boxes", of `wszystkich`.
QString OdmowaPolTekst(const QString& formularz, const QStringList& pola, qint64 wszystkich);

// The box of umrch's amount column `kolumna` as a refusal names it ("zaliczka na podatek"); the
// empty text for another column.
QString PoleKwoty(const QString& kolumna);

// Whether the loaded `rap` prints its object `nazwa`: the object is not hidden and its section is
// printed.
bool Drukuje(const report::Report& rap, const QString& nazwa);

// The columns the fields of `rap` that it prints show, each once.
QStringList KolumnyDrukowane(const report::Report& rap);

// The numbers of the bills of `zrodlo` (" FROM ... WHERE ...", the bills a form sums) that hold an
// amount that is no amount, in the order of their period and number.
QString RachunkiNieczytelneSql(const QString& zrodlo);

// The amounts a statement sums, each as umrch's column.
QStringList KwotyZestawienia();

// The bills of `zrodlo` (" FROM ... WHERE ..." joining the bill's contractor swbio, outer joined
// where a bill may lack one) holding an amount of `kwoty` that is no amount: those a statement
// leaves out of its sums (SumaKwotCzytelnych). Each row: the number and the contractor.
QString RachunkiPominieteSql(const QString& zrodlo, const QStringList& kwoty);

// The condition (" And ...") of a bill whose contract, its contractor and its register are all
// there: the accounting note covers such bills only, in every grouping alike, as its grouping by
// register cannot take a bill without one. Another program may leave a bill without them.
QString RachunekPelny();

// The bills of `warunki` (" And ..." over umrch and its values) that a printout joining the bill's
// contract and contractor leaves out, and with `rejestr` also those RachunekPelny leaves out.
// Each row: the number, the contractor (when known) and what is missing.
QString RachunkiNiepelneSql(const QString& warunki, bool rejestr);

// The line naming those bills (of RachunkiNiepelneSql with the same `rejestr`); empty without such
// bills.
QString NiepelneUwaga(dao::Database& db, const std::pair<QString, dao::Params>& niepelne, bool rejestr);

// The bills of that statement with its values, each as "number contractor", in the order of their
// period and number.
QStringList RachunkiPominiete(dao::Database& db, const std::pair<QString, dao::Params>& pominiete);

}  // namespace reports
