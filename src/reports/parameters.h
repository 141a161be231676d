// Report parameters: the one parameter array of the program (position 0 never holds a
// parameter), their display in the print dialog's grid with the values remembered under the
// dialog's caption, the read-back from the grid, and what they make of a report's SQL: the
// conditions with their bound values, the sort clause and the description of the filter.
#pragma once

#include "platform/dao/dao.h"
#include "reports/printdialog.h"

#include <QList>
#include <QHash>
#include <QString>

#include <optional>

namespace reports {

inline const QString kParam = QStringLiteral("PARAM");
inline const QString kWhere = QStringLiteral("WHERE");
inline const QString kOrder = QStringLiteral("ORDER");
inline const QString kSort = QStringLiteral("SORT");

struct RapParametr {
    bool Pamietaj = false;
    QString Etykieta;
    QString Rodzaj;
    QString Kontrolka;
    QString Tekst;                         // the display text at the last read-back
    std::optional<dao::Value> Wartosc;     // nothing: unset; a Null value: the empty choice
    QString TypDanych;
    qint16 Znacznik = 0;
    QString Kolumna;
    QString Operator;
    QString Zrodlo;
    QString PustyWybor;
    float Liczba1 = 0;
    float Liczba2 = 0;
    std::optional<dao::Value> DokRejestr;  // "NUMDOK": the document's register
    QString DokTabela;
    QString RejTabela;
};

// The array: nothing before the print dialog was first loaded; then position 0 (no parameter)
// and the parameters at 1..n.
std::optional<QList<RapParametr>>& RapParametry();
// Back to position 0 alone (the dialog's load and unload, RapTemplatesClear).
void RapParamsClear();
// The parameter at `pozycja` (from 1), or nullptr.
const RapParametr* RapParam(int pozycja);

void RapParamAdd(bool pamietaj, const QString& etykieta, const QString& rodzaj, const QString& kontrolka,
                 const std::optional<dao::Value>& wartosc, const QString& typDanych, qint16 znacznik,
                 const QString& kolumna, const QString& op, const QString& zrodlo, const QString& pustyWybor,
                 float liczba1 = 0, float liczba2 = 0, const std::optional<dao::Value>& dokRejestr = std::nullopt,
                 const QString& dokTabela = QString(), const QString& rejTabela = QString());
bool RapParamsExist();

// Remembered values over the defaults, each read by its data type (a value that does not read
// keeps the default), then one grid row per parameter. The remembered values are read from the
// settings, or taken from `zapamietane` (by label) where the caller read them already.
void RapParamsShow(SiatkaParametrow& grid, const QString& caption,
                   const QHash<QString, QString>* zapamietane = nullptr);
void RapParamsGet(SiatkaParametrow& grid);
void RapParamsSave(const QString& caption, SiatkaParametrow& grid);

// A number held as a number (not a text); `out` gets it.
bool Liczba(const QVariant& v, double& out);

// The values of a "LIST a;A|b;B" source, or nothing for an SQL source.
std::optional<QStringList> WartosciListy(const QString& zrodlo);

// The text of a parameter's value: the display text of the last read-back, or the value itself.
QString TekstParametru(const RapParametr& p);

// The conditions of the "WHERE" parameters joined by " And " (ending with one space) with their
// values in `wartosci`, the sort clause (`sort`: "ORDER BY " + column [+ " " + direction]) and the
// description; all appended to what is passed. False when a condition cannot be built: the
// condition and its values are emptied, the description is "błąd parametru: " + the label and
// `etykietaBledu` names the parameter.
bool RapParamsWhere(const QString& szablon, QString& warunek, dao::Params& wartosci, QString& sort, QString& opis,
                    QString* etykietaBledu = nullptr);

// "WHERE " + the condition of a statement (up to its ORDER BY), and its ORDER BY clause; each
// keyword found as a whole word of the statement itself, never inside a text or a name.
QString RapWhereGet(const QString& sql);
QString RapOrderGet(const QString& sql);

}  // namespace reports
