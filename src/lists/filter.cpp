/*
 * Builds list queries from filters as plain text plus bound values, and takes a list's SELECT
 * apart at its top level. dodaj checks each condition before appending it. Polacz joins the
 * filters to a query. Wiodaca uses PoczatekFrom, naWierzchu, TylkoTabela and CzesciListy to find
 * which fields and conditions belong to the leading table alone.
 */
#include "lists/filter.h"

#include <QRegularExpression>

namespace lists {

namespace {

// The literal check runs on the condition alone, before any expression is put in, so literals
// inside the program's own expressions pass.
void dodaj(QString& tekst, dao::Params& wartosci, const QString& warunek, const dao::Params& nowe,
           const QStringList& wyrazenia = {}) {
    // The empty text ('') may stand in the program's own expressions; any other literal would be
    // a value that belongs in a parameter.
    if (QString(warunek).remove(QStringLiteral("''")).contains(QLatin1Char('\'')))
        throw dao::DaoError(dao::ErrInvalidOperation,
                            QStringLiteral("Warunek filtru zawiera stałą tekstową: wartości podaje się jako parametry."));
    // Each "?" must have exactly one value; "A = ? AND B = ?" with one value throws.
    if (warunek.count(QLatin1Char('?')) != nowe.size())
        throw dao::DaoError(dao::ErrInvalidOperation, QStringLiteral("Liczba parametrów warunku filtru nie zgadza się."));
    QString gotowy = warunek.trimmed();
    // The substitution comes after both checks and adds no placeholders, so the values stay in
    // step with the "?" marks.
    for (qsizetype i = wyrazenia.size() - 1; i >= 0; --i)
        gotowy.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), wyrazenia[i]);
    // Conditions are only ever appended after " AND ", so the text they join must already stand
    // after a WHERE or HAVING.
    tekst += QStringLiteral(" AND ") + gotowy;
    wartosci += nowe;
}

}  // namespace

QString OpisOkresu(int miesiac, int rok) {
    return QStringLiteral("Okres obliczeniowy: %1.%2; ").arg(miesiac, 2, 10, QLatin1Char('0')).arg(rok);
}

Filtr& Filtr::Gdzie(const QString& warunek, const dao::Params& wartosci) {
    dodaj(gdzie, gdzieWartosci, warunek, wartosci);
    return *this;
}

Filtr& Filtr::Majac(const QString& warunek, const dao::Params& wartosci) {
    dodaj(majac, majacWartosci, warunek, wartosci);
    return *this;
}

Filtr& Filtr::Gdzie(const QString& warunek, const dao::Params& wartosci, const QStringList& wyrazenia) {
    dodaj(gdzie, gdzieWartosci, warunek, wartosci, wyrazenia);
    return *this;
}

Filtr& Filtr::Majac(const QString& warunek, const dao::Params& wartosci, const QStringList& wyrazenia) {
    dodaj(majac, majacWartosci, warunek, wartosci, wyrazenia);
    return *this;
}

Filtr& Filtr::operator+=(const Filtr& inny) {
    gdzie += inny.gdzie;
    gdzieWartosci += inny.gdzieWartosci;
    majac += inny.majac;
    majacWartosci += inny.majacWartosci;
    opis += inny.opis;
    return *this;
}

// A named filter replaces the kept one, and useFilter false then clears it anyway. For example,
// Ustaw(true, unnamed) keeps the old filter, and Ustaw(false, named) leaves an empty one.
const Filtr& FiltrZapisany::Ustaw(bool useFilter, const Filtr& nowy) {
    if (!nowy.nazwa.isEmpty()) filtr_ = nowy;
    if (!useFilter) filtr_ = Filtr();
    return filtr_;
}

// WHERE conditions go straight after the select, which must therefore end in its own WHERE part.
Zapytanie Polacz(const QString& select, const dao::Params& params, const QList<Filtr>& filtry, const QString& groupBy) {
    Zapytanie q{select, params};
    QString majac;
    dao::Params majacWartosci;
    for (const Filtr& f : filtry) {
        q.sql += f.gdzie;
        q.params += f.gdzieWartosci;
        majac += f.majac;
        majacWartosci += f.majacWartosci;
    }
    if (!groupBy.isEmpty()) {
        // "HAVING 1 = 1" gives the appended " AND ..." conditions something to follow, even when
        // no filter has any.
        q.sql += QStringLiteral(" GROUP BY ") + groupBy + QStringLiteral(" HAVING 1 = 1") + majac;
        q.params += majacWartosci;
    } else if (!majac.isEmpty()) {
        throw dao::DaoError(dao::ErrInvalidOperation, QStringLiteral("Warunek HAVING w zapytaniu bez grupowania."));
    }
    return q;
}

// Any SELECT word counts as a subquery. Unqualified column names are not checked. With tabela
// "Kart", "Kart.A = ? AND Osoby.B = ?" gives false.
bool TylkoTabela(const QString& sql, const QString& tabela) {
    static const QRegularExpression wybor(QStringLiteral("\\bSELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nazwa(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*[A-Za-z_]"));
    if (wybor.match(sql).hasMatch()) return false;
    for (auto it = nazwa.globalMatch(sql); it.hasNext();)
        if (it.next().captured(1).compare(tabela, Qt::CaseInsensitive) != 0) return false;
    return true;
}

namespace {

// Where the top-level `slowo` (" FROM ", " WHERE ") is found from `od` on, outside parentheses.
qsizetype naWierzchu(const QString& select, QLatin1String slowo, qsizetype od) {
    // Tracks the parenthesis depth, so a word inside a subquery or a function call is not matched.
    // The result is the index of the leading blank of `slowo`.
    int glebokosc = 0;
    for (qsizetype i = od; i < select.size(); ++i) {
        if (select[i] == u'(') ++glebokosc;
        else if (select[i] == u')') --glebokosc;
        else if (glebokosc == 0 && QStringView(select).mid(i, slowo.size()).compare(slowo, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

}  // namespace

qsizetype PoczatekFrom(const QString& select) {
    const qsizetype poczatek = select.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    if (poczatek < 0) return -1;
    // The count of 6 skips the letters of "SELECT"; the search starts right after them.
    return naWierzchu(select, QLatin1String(" FROM "), poczatek + 6);
}

QString BezPorzadku(const QString& zapytanie) {
    const qsizetype from = PoczatekFrom(zapytanie);
    // ORDER BY is searched for only from the FROM on, so one inside the field list is ignored.
    const qsizetype porzadek = from < 0 ? -1 : naWierzchu(zapytanie, QLatin1String(" ORDER BY "), from);
    return porzadek < 0 ? zapytanie : zapytanie.left(porzadek);
}

std::optional<TabelaWiodaca> Wiodaca(const QString& select, const QString& tabela, const QList<Filtr>& filtry) {
    for (const Filtr& f : filtry)
        if (!f.majac.isEmpty()) return std::nullopt;
    const qsizetype poczatek = select.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    const qsizetype from = PoczatekFrom(select);
    if (from < 0) return std::nullopt;
    TabelaWiodaca t{tabela, select, {}, std::nullopt};
    // The list's conditions, when the table alone knows every column they name.
    const qsizetype where = naWierzchu(select, QLatin1String(" WHERE "), from);
    if (where >= 0) {
        // The count of 7 skips " WHERE "; the rest up to the end (no ORDER BY is expected) is the
        // list's own conditions.
        Zapytanie warunki{select.mid(where + 7).trimmed(), {}};
        bool wlasne = TylkoTabela(warunki.sql, tabela);
        for (const Filtr& f : filtry) {
            // Every filter's conditions must also name only this table, or no conditions are kept
            // at all.
            wlasne = wlasne && TylkoTabela(f.gdzie, tabela);
            warunki.sql += f.gdzie;
            warunki.params += f.gdzieWartosci;
        }
        if (wlasne) t.warunki = warunki;
    }
    static const QRegularExpression kolumna(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)(\\s+AS\\s+[A-Za-z_][A-Za-z0-9_]*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // Every field is counted, matching or not, so the numbers stay ORDER BY positions. "SELECT
    // Kart.Id, Osoby.N, Kart.K AS X FROM ..." with tabela Kart gives {1: "Kart.Id", 3: "Kart.K"}.
    int numer = 1;
    for (const QString& pole : CzesciListy(select.mid(poczatek + 6, from - poczatek - 6))) {
        const auto m = kolumna.match(pole);
        if (m.hasMatch() && m.captured(1).compare(tabela, Qt::CaseInsensitive) == 0)
            t.kolumny.insert(numer, tabela + QLatin1Char('.') + m.captured(2));
        ++numer;
    }
    return t;
}

QStringList CzesciListy(const QString& lista) {
    QStringList czesci;
    int glebokosc = 0;
    qsizetype od = 0;
    for (qsizetype i = 0; i <= lista.size(); ++i) {
        // A comma is assumed past the end, so the last part is emitted like the others.
        const QChar c = i < lista.size() ? lista[i] : QChar(u',');
        if (c == u'(') ++glebokosc;
        else if (c == u')') --glebokosc;
        // The end also closes a part when the parentheses are unbalanced.
        if ((glebokosc == 0 && c == u',') || i == lista.size()) {
            czesci << lista.mid(od, i - od).trimmed();
            od = i + 1;
        }
    }
    return czesci;
}

}  // namespace lists
