// Report queries: for the template chosen in the print dialog, the statement whose rows the
// template prints with its bound values, the heading lines of the company and the description of
// the filter. Every value from outside (the document, the parameters, the list's filters) is bound;
// the statement text is the program's own.
#pragma once

#include "platform/dao/dao.h"
#include "reports/printdialog.h"

#include <QString>
#include <QStringList>

namespace reports {

struct ZapytanieRaportu {
    QString sql;              // empty when no statement serves the template name
    dao::Params params;
    QStringList naglowek;     // RapNaglowek: position 0 unused, the company's heading lines at 1 to 3
    QString opis;             // the filter description
    bool przerwane = false;   // refused with a message to the user: nothing is to be run
    // A tax form's bills whose amount is no amount, with its values (see RachunkiNieczytelneSql).
    std::pair<QString, dao::Params> nieczytelne;
    // A tax form's sums as the fields of its record show them (see OdmowaSum), with their values.
    QList<std::pair<QString, dao::Params>> sumyFormularza;
    // The bills a statement leaves out of its sums, with its values (see RachunkiPominieteSql).
    std::pair<QString, dao::Params> pominiete;
    // The bills a printout leaves out because their contract, contractor or register row is gone,
    // with its values (see RachunkiNiepelneSql).
    std::pair<QString, dao::Params> niepelne;
    // The rows are sums of readable amounts: one beyond the money range is a true sum (see
    // report::Report::SetDataSource).
    bool sumy = false;
    // The columns that name a row left out of the totals (a bill by its number and contractor);
    // empty: the texts the row prints.
    QStringList nazwaWiersza;
};

// The company's three heading lines (dbfir.Naglowek1..3 of its first row) at positions 1 to 3;
// empty lines when there is no row or it cannot be read.
QStringList RapHeaderRead(dao::Database& db);

// The statement of `szablon` for the dialog's code, parameters, document and list. `opis` is the
// filter description as the caller has it; the result holds it as the template leaves it.
ZapytanieRaportu RapSqlGet(OknoWydruku& okno, const QString& szablon, const QString& opis = QString());

// The month and year of a "Miesiąc" text ("5.2024", "05.2024"); false when it reads as no month.
bool MiesiacZTekstu(const QString& tekst, int& miesiac, int& rok);

}  // namespace reports
