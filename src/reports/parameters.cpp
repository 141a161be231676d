/*
 * Keeps the program's one report parameter array in the shared report state, with position 0 as a
 * placeholder and parameters appended from 1 by RapParamAdd. RapParamsShow lays remembered values
 * over the defaults and fills the grid, RapParamsGet copies each grid row's value and text back,
 * and RapParamsSave reads back first and then writes the remembered values under the dialog's
 * caption. RapParamsWhere turns the read-back values into a bound condition, a sort clause and a
 * description, so it sees the user's choices only after RapParamsGet. The texts RapParamsSave
 * writes are the ones RapParamsShow reads back.
 */
#include "reports/parameters.h"

#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/step.h"
#include "definitions/numeracja.h"
#include "reports/state.h"
#include "session/session.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace reports {

namespace {

// The number a text begins with ("12,5 zł" is 12.5), 0 when it begins with none.
double liczbaPoczatkowa(QString t) {
    // A decimal comma becomes a point before matching, so "1,5" and "1.5" both give 1.5; only the
    // leading signed number is taken.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression liczba(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = liczba.match(t);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// A date written in the stored form or as the grid shows it (day.month.year).
QDate dataZTekstu(const QString& tekst) {
    const QString t = tekst.trimmed();
    // The first ten characters are tried as an ISO date, so a stored date followed by a time still
    // reads; failing that, day.month.year with a one- or two-digit day and month.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}

bool liczbaZWartosci(const dao::Value& v, double& out) {
    // A numeric variant is taken as it is and a text is read with a decimal comma accepted; any
    // other type fails, as does an infinite or NaN result.
    if (Liczba(v, out)) return std::isfinite(out);
    if (v.typeId() != QMetaType::QString) return false;
    QString t = v.toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

bool dataZWartosci(const dao::Value& v, QDate& out) {
    switch (v.typeId()) {
    case QMetaType::QDate: out = v.toDate(); break;
    case QMetaType::QDateTime: out = v.toDateTime().date(); break;
    case QMetaType::QString: out = dataZTekstu(v.toString()); break;
    default: return false;
    }
    return out.isValid();
}

dao::Value liczbaDoWiazania(double d) {
    // A whole value under 9e15 in magnitude binds as a 64-bit integer, so 12.0 binds as 12; 12.5
    // and larger values stay doubles.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return dao::Value(qint64(d));
    return dao::Value(d);
}

// These are the only operators a WHERE parameter may use; RapParamsWhere refuses any other,
// because the operator goes into the SQL text unbound.
const QStringList& operatory() {
    static const QStringList o = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                  QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    return o;
}

// A date condition on a column that may hold a time of day: the day is compared whole, so
// "<=" a day includes every moment of it.
QString warunekDaty(const QString& kolumna, const QString& op, const QDate& d, dao::Params& wartosci) {
    // "<=" a day binds the next day with "< ?", so every time on the chosen day is taken; ">"
    // binds the next day with ">= ?". "<" and ">=" fall through and bind the day itself.
    const QDate nastepny = d.addDays(1);
    if (op == u"<=") { wartosci << nastepny; return kolumna + QStringLiteral(" < ?"); }
    if (op == u">") { wartosci << nastepny; return kolumna + QStringLiteral(" >= ?"); }
    if (op == u"=") {
        wartosci << d << nastepny;
        return QStringLiteral("(") + kolumna + QStringLiteral(" >= ? And ") + kolumna + QStringLiteral(" < ?)");
    }
    if (op == u"<>") {
        wartosci << d << nastepny;
        return QStringLiteral("(") + kolumna + QStringLiteral(" < ? Or ") + kolumna + QStringLiteral(" >= ?)");
    }
    wartosci << d;
    return kolumna + QLatin1Char(' ') + op + QStringLiteral(" ?");
}

QString tekstWartosci(const std::optional<dao::Value>& w) {
    // Unset and Null both give the empty text. Dates give ISO text, booleans give 1 or 0, and a
    // whole double gives its integer text, so 3.0 gives "3". This is the form saved in the
    // settings.
    if (!w || dao::IsNull(*w)) return QString();
    switch (w->typeId()) {
    case QMetaType::QDate: return w->toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return w->toDateTime().date().toString(Qt::ISODate);
    case QMetaType::Bool: return w->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = w->toDouble();
        return d == std::trunc(d) && std::fabs(d) < 9.0e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    default: return w->toString();
    }
}

// Thrown inside RapParamsWhere's loop only to reach its handler while `i` still points at the
// failing parameter.
struct BladParametru {};

}  // namespace

// Only integer and floating variants count; a text holding digits, a boolean or a date gives false
// and leaves `out` unchanged.
bool Liczba(const QVariant& v, double& out) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        out = v.toDouble();
        return true;
    default:
        return false;
    }
}

std::optional<QList<RapParametr>>& RapParametry() { return state().RapParametry; }

// The array is not left empty: position 0 keeps a default entry, so parameters stay numbered from
// 1, like the grid rows.
void RapParamsClear() { state().RapParametry = QList<RapParametr>{RapParametr{}}; }

const RapParametr* RapParam(int pozycja) {
    const auto& a = state().RapParametry;
    // Position 0 and any position past the last give nullptr, as does an array that was never
    // loaded.
    if (!a || pozycja < 1 || pozycja >= a->size()) return nullptr;
    return &a->at(pozycja);
}

void RapParamAdd(bool pamietaj, const QString& etykieta, const QString& rodzaj, const QString& kontrolka,
                 const std::optional<dao::Value>& wartosc, const QString& typDanych, qint16 znacznik,
                 const QString& kolumna, const QString& op, const QString& zrodlo, const QString& pustyWybor,
                 float liczba1, float liczba2, const std::optional<dao::Value>& dokRejestr, const QString& dokTabela,
                 const QString& rejTabela) {
    auto& a = state().RapParametry;
    // Creates the array with its placeholder when the dialog has not loaded it, so the first
    // parameter added lands at position 1.
    if (!a) a = QList<RapParametr>{RapParametr{}};
    RapParametr p;
    p.Pamietaj = pamietaj;
    p.Etykieta = etykieta;
    p.Rodzaj = rodzaj;
    p.Kontrolka = kontrolka;
    p.Wartosc = wartosc;
    p.TypDanych = typDanych;
    p.Znacznik = znacznik;
    p.Kolumna = kolumna;
    p.Operator = op;
    p.Zrodlo = zrodlo;
    p.PustyWybor = pustyWybor;
    p.Liczba1 = liczba1;
    p.Liczba2 = liczba2;
    p.DokRejestr = dokRejestr;
    p.DokTabela = dokTabela;
    p.RejTabela = rejTabela;
    a->append(p);
}

bool RapParamsExist() {
    const auto& a = state().RapParametry;
    // True when there is more than the placeholder, that is, at least one parameter.
    return a && a->size() > 1;
}

std::optional<QStringList> WartosciListy(const QString& zrodlo) {
    if (!zrodlo.startsWith(QStringLiteral("LIST "))) return std::nullopt;
    QStringList wartosci;
    // Each '|' pair gives the text before its first ';', so "LIST a;A|b;B" gives a and b; a pair
    // without ';' gives itself whole.
    for (const QString& para : zrodlo.mid(5).split(QLatin1Char('|'))) wartosci << para.section(QLatin1Char(';'), 0, 0);
    return wartosci;
}

QString TekstParametru(const RapParametr& p) {
    if (!p.Tekst.isEmpty()) return p.Tekst;
    return tekstWartosci(p.Wartosc);
}

void RapParamsShow(SiatkaParametrow& grid, const QString& caption, const QHash<QString, QString>* zapamietane) {
    core::WaitCursor busy;
    auto& a = state().RapParametry;
    if (!a) return;
    for (int i = 1; i < a->size(); ++i) {
        RapParametr& p = (*a)[i];
        // A failure while reading one remembered value is passed over: that parameter keeps its
        // default and still gets its row.
        try {
            if (p.Pamietaj) {
                const QString t = zapamietane ? zapamietane->value(p.Etykieta)
                                              : core::RegReportKeyRead(caption, p.Etykieta);
                // An empty remembered text leaves the default, and so does a date that does not
                // read.
                if (!t.isEmpty()) {
                    const std::optional<QStringList> lista = WartosciListy(p.Zrodlo);
                    if (p.Kontrolka == u"COMBO" && lista) {
                        // A choice of a fixed list is taken only when the list holds it.
                        if (lista->contains(t)) p.Wartosc = t;
                    } else if (p.TypDanych == u"NUMBER" || p.TypDanych == u"NUMER") {
                        p.Wartosc = liczbaPoczatkowa(t);
                    } else if (p.TypDanych == u"DATE") {
                        const QDate d = dataZTekstu(t);
                        if (d.isValid()) p.Wartosc = d;
                    } else {
                        p.Wartosc = t;
                    }
                }
            }
        } catch (...) {
        }
        // A row that fails to add is skipped, and the loop goes on with the next parameter.
        try {
            grid.AddParam(p.Etykieta, p.Rodzaj, p.Kontrolka, p.Wartosc ? *p.Wartosc : QVariant(), p.TypDanych,
                          p.Znacznik, p.Kolumna, p.Zrodlo, p.PustyWybor, p.Liczba1, p.Liczba2);
        } catch (...) {
        }
    }
}

void RapParamsGet(SiatkaParametrow& grid) {
    auto& a = state().RapParametry;
    if (!a) return;
    const int biezacy = grid.Row();
    // Each row from 1 is made current in turn, because the grid gives Value and Text only for the
    // current row; row i maps to parameter i.
    for (int i = 1; i < a->size(); ++i) {
        grid.setRow(i);
        (*a)[i].Wartosc = grid.Value();
        (*a)[i].Tekst = grid.Text();
    }
    grid.setRow(biezacy);
    grid.setRow(0);
}

void RapParamsSave(const QString& caption, SiatkaParametrow& grid) {
    // The grid is read first, so what is saved is what the user last set, not the values shown at
    // load.
    RapParamsGet(grid);
    const auto& a = state().RapParametry;
    if (!a) return;
    // All writes go in one batch, committed after the loop.
    core::RegBatch zapis;
    for (int i = 1; i < a->size(); ++i) {
        const RapParametr& p = a->at(i);
        if (p.Pamietaj) core::RepReportKeySave(caption, p.Etykieta, tekstWartosci(p.Wartosc));
    }
    zapis.commit();
}

namespace {

// Whether the failure being handled is a busy file met inside the printout's step.
bool zajetyWKroku() {
    // Rethrows the exception being handled in order to learn its type, so it may be called only
    // inside a catch block, as RapParamsWhere does.
    try {
        throw;
    } catch (const std::exception& e) {
        return core::FileBusyInStep(e);
    } catch (...) {
        return false;
    }
}

}  // namespace

bool RapParamsWhere(const QString& szablon, QString& warunek, dao::Params& wartosci, QString& sort, QString& opis,
                    QString* etykietaBledu) {
    Q_UNUSED(szablon);
    auto& a = state().RapParametry;
    if (!a) return true;
    // Declared outside the try so the handler knows which parameter failed.
    int i = 1;
    try {
        for (; i < a->size(); ++i) {
            RapParametr& p = (*a)[i];
            // An empty operator is stored back as "=", so later calls and the description see it.
            if (p.Operator.isEmpty()) p.Operator = QStringLiteral("=");
            // Unset and Null values (the empty choice) add no condition.
            if (!p.Wartosc || dao::IsNull(*p.Wartosc)) continue;
            const dao::Value& v = *p.Wartosc;
            if (p.Rodzaj == kWhere) {
                if (!operatory().contains(p.Operator)) throw BladParametru{};
                QString czesc;
                if (p.TypDanych == u"NUMBER") {
                    double d = 0;
                    if (!liczbaZWartosci(v, d)) throw BladParametru{};
                    czesc = p.Kolumna + QLatin1Char(' ') + p.Operator + QStringLiteral(" ?");
                    wartosci << liczbaDoWiazania(d);
                } else if (p.TypDanych == u"DATE") {
                    QDate d;
                    if (!dataZWartosci(v, d)) throw BladParametru{};
                    czesc = warunekDaty(p.Kolumna, p.Operator, d, wartosci);
                } else if (p.TypDanych == u"TEXT") {
                    czesc = p.Kolumna + QLatin1Char(' ') + p.Operator + QStringLiteral(" ?");
                    wartosci << v.toString();
                } else if (p.TypDanych == u"NUMDOK") {
                    // NUMDOK compares a key built from the document table's year, its month padded
                    // to two digits and its number padded to five, so month 5 and number 7 give
                    // "05" and "00007" after the year. NumerKlucz turns the typed number into the
                    // same form.
                    const QString t = dao::Identifier(p.DokTabela);
                    p.Kolumna = QStringLiteral("CStr(tablica.Rok) || Right('0' || CStr(tablica.Miesiac),2) || "
                                               "Right('00000' || CStr(Val(tablica.Numer)),5)")
                                    .replace(QStringLiteral("tablica"), t);
                    double rej = 0;
                    QString klucz;
                    const auto& db = session::state().BazaDanych;
                    // Without a readable register, an open database or a key for the typed number,
                    // the parameter adds no condition rather than failing.
                    if (!p.DokRejestr || !liczbaZWartosci(*p.DokRejestr, rej) || !db ||
                        !definitions::NumerKlucz(*db, {t, dao::Identifier(p.RejTabela), QStringLiteral("data")},
                                                 qint32(rej), v.toString(), klucz))
                        continue;
                    czesc = p.Kolumna + QLatin1Char(' ') + p.Operator + QStringLiteral(" ?");
                    wartosci << klucz;
                } else {
                    // Other data types add no condition.
                    continue;
                }
                warunek += czesc + QStringLiteral(" And ");
                opis += p.Etykieta + QLatin1Char(' ') + p.Operator + QLatin1Char(' ') + p.Tekst + QStringLiteral("; ");
            } else if (p.Rodzaj == kOrder) {
                // Only a column of the parameter's own list orders the statement.
                const QString t = tekstWartosci(v);
                const std::optional<QStringList> lista = WartosciListy(p.Zrodlo);
                bool liczba = false;
                t.toInt(&liczba);
                // The value must be one of the list's values and a whole number, so "3" gives
                // "ORDER BY 3", a column position.
                if (lista && lista->contains(t) && liczba) sort = QStringLiteral("ORDER BY ") + t;
            } else if (p.Rodzaj == kSort) {
                const QString t = tekstWartosci(v);
                // A direction is appended only after an ORDER parameter has set `sort`, so a SORT
                // parameter must come after its ORDER parameter in the array.
                if (!sort.isEmpty() && (t == u"ASC" || t == u"DESC")) sort += QLatin1Char(' ') + t;
            }
        }
    } catch (...) {
        // A busy file is the printout's to tell, not a parameter that cannot be built.
        if (zajetyWKroku()) throw;
        const QString etykieta = i < a->size() ? a->at(i).Etykieta : QString();
        // What the caller passed in is cleared too, so no partial condition is left with values
        // that do not match it.
        warunek.clear();
        wartosci.clear();
        opis = QStringLiteral("błąd parametru: ") + etykieta;
        if (etykietaBledu) *etykietaBledu = etykieta;
        return false;
    }
    if (!warunek.isEmpty()) {
        // Each condition ended with " And " and each description part with "; ". Chopping 4 and 2
        // characters removes them and leaves one space after the last condition.
        warunek.chop(4);
        opis.chop(2);
    }
    return true;
}

QString RapWhereGet(const QString& sql) {
    // Keywords are found as whole words; an ORDER that comes before WHERE gives no condition.
    const int p = dao::KeywordPosition(sql, QStringLiteral("WHERE"));
    if (p < 0) return QString();
    const int q = dao::KeywordPosition(sql, QStringLiteral("ORDER"));
    if (q >= 0 && q < p) return QString();
    // Adding 5 skips the word WHERE, and with an ORDER only the text up to it is taken: "SELECT *
    // FROM t WHERE a = ? ORDER BY b" gives "WHERE  a = ? ".
    const QString czesc = q < 0 ? sql.mid(p + 5) : sql.mid(p + 5, q - p - 5);
    return czesc.isEmpty() ? QString() : QStringLiteral("WHERE ") + czesc;
}

QString RapOrderGet(const QString& sql) {
    const int q = dao::KeywordPosition(sql, QStringLiteral("ORDER"));
    // Everything from ORDER to the end of the statement, keyword included.
    return q < 0 ? QString() : sql.mid(q);
}

}  // namespace reports
