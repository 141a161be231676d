/*
 * Builds a list printout's statement from the list query's parts, never from its SQL text. Pelne
 * hands the fields, FROM part, bound values, filters and GROUP BY to lists::Polacz and appends the
 * order. OrderWyrazenia turns numbered order keys into field expressions. ZrodloListy keeps the
 * last query its window gave. The three Zapytanie functions fill the parts from each list's own
 * definitions.
 */
#include "reports/listquery.h"

#include "bills/rachunki.h"
#include "contractors/swbio.h"
#include "contracts/kartoteka.h"

#include <QRegularExpression>

namespace reports {

lists::Zapytanie ZapytanieListy::Pelne() const {
    // ORDER BY goes after what Polacz built and only when the order has non-blank text.
    lists::Zapytanie z = lists::Polacz(QStringLiteral("SELECT ") + pola.join(QStringLiteral(", ")) + zrodlo, params,
                                       filtry, groupBy);
    if (!order.trimmed().isEmpty()) z.sql += QStringLiteral(" ORDER BY ") + order;
    return z;
}

QString BezAliasu(const QString& pole) {
    // Matches a trailing alias in any letter case, bracketed or not, so 'IFNULL(a, 0) AS Suma'
    // gives 'IFNULL(a, 0)'; text without an alias comes back unchanged.
    static const QRegularExpression alias(QStringLiteral("\\s+AS\\s+\\[?\\w+\\]?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString w = pole;
    w.remove(alias);
    return w;
}

QString ZapytanieListy::OrderWyrazenia() const {
    QStringList klucze;
    // A key whose first word is a number from 1 to the field count becomes that field's expression
    // and keeps its direction: with pola {"a AS x", "b"}, '2 DESC, 1' gives 'b DESC, a'. Numbers
    // out of range and named keys stay as written.
    for (const QString& k : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString klucz = k.trimmed();
        const QString nr = klucz.section(QLatin1Char(' '), 0, 0);
        const QString reszta = klucz.section(QLatin1Char(' '), 1);
        bool ok = false;
        const int n = nr.toInt(&ok);
        if (ok && n >= 1 && n <= pola.size())
            klucze << BezAliasu(pola[n - 1]) + (reszta.isEmpty() ? QString() : QLatin1Char(' ') + reszta);
        else
            klucze << klucz;
    }
    return klucze.join(QStringLiteral(", "));
}

ZrodloListy::ZrodloListy(std::function<std::optional<ZapytanieListy>()> biezace) : biezace_(std::move(biezace)) {
    // The query is read once here, so one is kept even if the window closes before the first
    // Czytaj.
    if (biezace_)
        if (auto z = biezace_()) zapamietane_ = *z;
}

ZapytanieListy ZrodloListy::Czytaj() const {
    // Each read refreshes the kept query while the window answers. Otherwise the last one read is
    // returned, or an empty query (Pusta true) when none ever was.
    if (biezace_)
        if (auto z = biezace_()) zapamietane_ = *z;
    return zapamietane_;
}

ZapytanieListy ZapytanieKontrahentow(const lists::Filtr& szybki, const lists::Filtr& zapisany, const QString& order,
                                     const QString& filtrOpis) {
    ZapytanieListy z;
    z.pola = contractors::KarSWBIOPola();
    z.zrodlo = contractors::KarSWBIOZrodlo();
    z.filtry = {szybki, zapisany};
    z.order = order;
    z.FiltrOpis = filtrOpis;
    return z;
}

ZapytanieListy ZapytanieUmow(const QList<lists::Filtr>& filtry, const QString& order, const QString& filtrOpis) {
    ZapytanieListy z;
    z.pola = contracts::KarUMUMOPolaPorzadku();
    z.zrodlo = contracts::KarUMUMOZrodlo();
    z.filtry = filtry;
    if (contracts::MaWarunekSum(filtry)) z.groupBy = contracts::KarUMUMOGroupBy();
    z.order = order;
    // Ordered as the list, by its own sums as numbers, so that a row whose sum is left empty stands
    // where the list shows it; the printed fields are the printouts' own.
    z.order = z.OrderWyrazenia();
    // pola is switched to the printed fields only after OrderWyrazenia has read the list's fields;
    // the other way round, the column numbers would pick the printout's fields.
    z.pola = contracts::KarUMUMOPolaWydruku();
    z.FiltrOpis = filtrOpis;
    return z;
}

ZapytanieListy ZapytanieRachunkow(const QList<lists::Filtr>& filtry, const QString& order, const QString& filtrOpis) {
    ZapytanieListy z;
    z.pola = bills::KarUMRCHPola();
    z.zrodlo = bills::KarUMRCHZrodlo();
    z.filtry = filtry;
    z.order = order;
    z.FiltrOpis = filtrOpis;
    return z;
}

}  // namespace reports
