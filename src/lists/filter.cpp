#include "lists/filter.h"

namespace lists {

namespace {

void dodaj(QString& tekst, dao::Params& wartosci, const QString& warunek, const dao::Params& nowe,
           const QStringList& wyrazenia = {}) {
    // The empty text ('') may stand in the program's own expressions; any other literal would be
    // a value that belongs in a parameter.
    if (QString(warunek).remove(QStringLiteral("''")).contains(QLatin1Char('\'')))
        throw dao::DaoError(dao::ErrInvalidOperation,
                            QStringLiteral("Warunek filtru zawiera stałą tekstową: wartości podaje się jako parametry."));
    if (warunek.count(QLatin1Char('?')) != nowe.size())
        throw dao::DaoError(dao::ErrInvalidOperation, QStringLiteral("Liczba parametrów warunku filtru nie zgadza się."));
    QString gotowy = warunek.trimmed();
    for (qsizetype i = wyrazenia.size() - 1; i >= 0; --i)
        gotowy.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), wyrazenia[i]);
    tekst += QStringLiteral(" AND ") + gotowy;
    wartosci += nowe;
}

}  // namespace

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

const Filtr& FiltrZapisany::Ustaw(bool useFilter, const Filtr& nowy) {
    if (!nowy.nazwa.isEmpty()) filtr_ = nowy;
    if (!useFilter) filtr_ = Filtr();
    return filtr_;
}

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
        q.sql += QStringLiteral(" GROUP BY ") + groupBy + QStringLiteral(" HAVING 1 = 1") + majac;
        q.params += majacWartosci;
    } else if (!majac.isEmpty()) {
        throw dao::DaoError(dao::ErrInvalidOperation, QStringLiteral("Warunek HAVING w zapytaniu bez grupowania."));
    }
    return q;
}

}  // namespace lists
