/*
 * Turns the conditions of a user-defined list filter into parameterized SQL, and keeps filters as
 * registry trees. KolumnyFiltru pairs a list's captions with the expressions split from its SELECT
 * and with a column kind. UtworzFiltr checks each condition through sprawdz, collecting a WHERE
 * and a HAVING part in which "{n}" stands for a column expression and typed values become
 * parameters, then hands both to a Filtr. A condition's value is stored as text in one encoding
 * (DateValue('…'), quoted text with * wildcards, True/False): WartoscZapis writes it,
 * WartoscEdycja and WartoscOpis turn it back for editing and display. CzytajFiltr, ZapiszFiltr and
 * UsunFiltr keep one key per filter, with one numbered subkey per condition.
 */
#include "lists/conditions.h"

#include "core/registry.h"
#include "core/settings.h"
#include "platform/dao/currency.h"

#include <QDate>

#include <algorithm>

namespace lists {

namespace {

// sprawdz matches these spellings without regard to case, WarunekLinia only exactly.
const QString kAnd = QStringLiteral("And");
const QString kOr = QStringLiteral("Or");
const QString kDateValue = QStringLiteral("DateValue(");

// Searches the date, text and number lists, which between them hold every operator; a text found
// in none counts as taking a value.
bool bezWartosci(const QString& operatorSql) {
    for (RodzajKolumny r : {RodzajKolumny::Data, RodzajKolumny::Tekst, RodzajKolumny::Liczba})
        for (const OperatorFiltra& o : Operatory(r))
            if (o.sql == operatorSql) return !o.zWartoscia;
    return false;
}

// The two operators whose stored text gets * wildcards around it.
bool jakWzorzec(const QString& operatorSql) {
    return operatorSql == QLatin1String("LIKE") || operatorSql == QLatin1String("NOT LIKE");
}

// Each apostrophe is doubled: a'b becomes a''b, as an SQL literal needs.
QString podwojApostrofy(QString t) { return t.replace(QLatin1Char('\''), QStringLiteral("''")); }

// The text of an SQL string literal; nothing when the text is no single well-formed literal.
std::optional<QString> literal(const QString& w) {
    // Examples: 'a''b' gives a'b; '' gives empty text; 'a'b' has a lone apostrophe inside and
    // gives nothing.
    if (w.size() < 2 || !w.startsWith(QLatin1Char('\'')) || !w.endsWith(QLatin1Char('\''))) return std::nullopt;
    const QString srodek = w.mid(1, w.size() - 2);
    QString tekst;
    for (qsizetype i = 0; i < srodek.size(); ++i) {
        if (srodek[i] == u'\'') {
            if (i + 1 >= srodek.size() || srodek[i + 1] != u'\'') return std::nullopt;
            ++i;
        }
        tekst += srodek[i];
    }
    return tekst;
}

QDate dataZTekstu(const QString& t) {
    // Day-first is tried before ISO; spaces around the text are ignored; an invalid date means
    // neither form fits.
    for (const QString& wzor : {QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t.trimmed(), wzor);
        if (d.isValid()) return d;
    }
    return QDate();
}

// The filters' key under the program's root family, joined by a backslash as registry paths are.
QString sekcja() { return core::kFamilyRoot + QLatin1Char('\\') + core::kKeyFiltry; }

// The SQL of one checked condition with "{n}" for the column's expression and its value, or the
// reason it fails.
struct Czesc {
    // sql joins the conditions so far, wartosci holds their parameters in order, wyrazenia the
    // column expressions that {0}, {1}… stand for, opis the readable description, liczba the count
    // of conditions.
    QString sql;
    dao::Params wartosci;
    QStringList wyrazenia;
    QString opis;
    int liczba = 0;
};

// Adds one condition to czesc and returns empty text; on any failure it returns the reason before
// touching czesc or agregat, so the caller's part stays as it was.
QString sprawdz(const WarunekFiltra& w, const QList<KolumnaFiltru>& kolumny, Czesc& czesc, bool& agregat) {
    // Captions are matched without regard to case; the first match wins.
    const auto k = std::find_if(kolumny.begin(), kolumny.end(), [&](const KolumnaFiltru& c) {
        return c.caption.compare(w.kolumna, Qt::CaseInsensitive) == 0;
    });
    if (k == kolumny.end()) return QStringLiteral("nieznana kolumna „%1”").arg(w.kolumna.left(60));
    const QList<OperatorFiltra> ops = Operatory(k->rodzaj);
    const auto op = std::find_if(ops.begin(), ops.end(), [&](const OperatorFiltra& o) { return o.sql == w.operatorPorownania; });
    // The operator must be one of that column kind's list, spelled exactly.
    if (op == ops.end()) return QStringLiteral("operator „%1” nie pasuje do kolumny").arg(w.operatorPorownania.left(30));
    // The logical operator is checked on every condition, the first too, though the first one's is
    // never written.
    const QString logiczny = w.operatorLogiczny.compare(kOr, Qt::CaseInsensitive) == 0 ? QStringLiteral("OR")
                             : w.operatorLogiczny.compare(kAnd, Qt::CaseInsensitive) == 0 ? QStringLiteral("AND")
                                                                                          : QString();
    if (logiczny.isEmpty()) return QStringLiteral("nieznany operator logiczny „%1”").arg(w.operatorLogiczny.left(30));

    // The placeholder is numbered by the expressions gathered so far, so two conditions on one
    // column still get {0} and {1}.
    const QString pole = QStringLiteral("{%1}").arg(czesc.wyrazenia.size());
    QString warunek;
    dao::Params wartosci;
    // A valueless operator takes its SQL from the table, e.g. "Is Null" on the first condition
    // gives "{0} IS NULL", with no parameter.
    if (!op->zWartoscia) {
        if (!w.wartosc.isEmpty()) return QStringLiteral("operator „%1” nie przyjmuje wartości").arg(op->opis);
        static const QHash<QString, QString> bez = {
            {QStringLiteral("Is Null"), QStringLiteral("IS NULL")},
            {QStringLiteral("Is Not Null"), QStringLiteral("IS NOT NULL")},
            {QStringLiteral("> Date()"), QStringLiteral("> date()")},
            {QStringLiteral("= Date()"), QStringLiteral("= date()")},
            {QStringLiteral("< Date()"), QStringLiteral("< date()")},
        };
        warunek = pole + QLatin1Char(' ') + bez.value(op->sql);
    } else {
        switch (k->rodzaj) {
        case RodzajKolumny::TakNie: {
            // Apostrophes are dropped, so both True and 'True' are accepted.
            const QString t = QString(w.wartosc).remove(QLatin1Char('\''));
            // The switch read as the windows read it: Null is off, a value that cannot be read
            // is neither on nor off.
            if (t == QLatin1String("True")) warunek = QStringLiteral("StanPrzelacznika(%1) = 1").arg(pole);
            else if (t == QLatin1String("False")) warunek = QStringLiteral("StanPrzelacznika(%1) = 0").arg(pole);
            else return QStringLiteral("wartość „%1” nie jest Tak ani Nie").arg(w.wartosc.left(30));
            break;
        }
        case RodzajKolumny::Data: {
            QDate d;
            // Only DateValue('…') wrapping a well-formed literal in one of the two date forms is
            // read; the date goes in as a QDate parameter.
            if (w.wartosc.startsWith(kDateValue) && w.wartosc.endsWith(QLatin1Char(')')))
                if (auto t = literal(w.wartosc.mid(kDateValue.size(), w.wartosc.size() - kDateValue.size() - 1))) d = dataZTekstu(*t);
            if (!d.isValid()) return QStringLiteral("wartość „%1” nie jest datą").arg(w.wartosc.left(30));
            wartosci << d;
            break;
        }
        case RodzajKolumny::Liczba: {
            // Parsed without apostrophes; blank text is refused even when the parse would succeed.
            const auto c = dao::Currency::tryFromText(QString(w.wartosc).remove(QLatin1Char('\'')));
            if (!c || w.wartosc.trimmed().isEmpty()) return QStringLiteral("wartość „%1” nie jest liczbą").arg(w.wartosc.left(30));
            // An amount in its units (1/10000 złoty), exactly as typed.
            if (k->kwota) wartosci << qint64(c->units);
            else wartosci << QVariant::fromValue(*c);
            break;
        }
        case RodzajKolumny::Tekst: {
            const auto t = literal(w.wartosc);
            // The parameter is the unquoted text with any wildcards kept: '*ab*' gives *ab*.
            if (!t) return QStringLiteral("wartość „%1” nie jest tekstem w apostrofach").arg(w.wartosc.left(30));
            wartosci << *t;
            break;
        }
        }
        // Amounts (a sum above all) are compared exactly as they show, to the grosz, whatever their
        // size: in grosze (an exact sum comes as a text), against the value in its units.
        if (warunek.isEmpty())
            warunek = (k->kwota ? QStringLiteral("GroszeKwoty(%1) * 100").arg(pole) : pole) + QLatin1Char(' ') +
                      op->sql + QStringLiteral(" ?");
    }
    // The first condition of a part has no joining word; later ones add theirs with no brackets
    // between, so SQL's precedence of AND over OR decides grouping.
    czesc.sql += (czesc.liczba == 0 ? QString() : QLatin1Char(' ') + logiczny + QLatin1Char(' ')) + warunek;
    czesc.wartosci += wartosci;
    czesc.wyrazenia << k->wyrazenie;
    czesc.opis += w.kolumna + QLatin1Char(' ') + op->opis + QLatin1Char(' ') + w.wartosc + QStringLiteral("; ");
    ++czesc.liczba;
    // An exact sum of amounts (SumaKwot…) is one too.
    const QString wyrazenie = k->wyrazenie.toLower();
    // Case is ignored: SUM( and SumaKwot both mark the column as an aggregate.
    agregat = wyrazenie.contains(QLatin1String("sum(")) || wyrazenie.contains(QLatin1String("sumakwot"));
    return QString();
}

}  // namespace

// Any type not listed, Currency and Double among them, filters as a number.
RodzajKolumny RodzajPola(dao::DataType type) {
    switch (type) {
    case dao::DataType::Boolean: return RodzajKolumny::TakNie;
    case dao::DataType::Date: return RodzajKolumny::Data;
    case dao::DataType::Text: case dao::DataType::Memo: return RodzajKolumny::Tekst;
    default: return RodzajKolumny::Liczba;
    }
}

// A computed column's display format overrides its reported type: "0.00" gives Currency, which
// KolumnyFiltru then marks as an amount.
dao::DataType TypPolaWyliczonego(dao::DataType typ, const QString& format) {
    if (format == QLatin1String("#,##0.00") || format == QLatin1String("0.00")) return dao::DataType::Currency;
    if (format == QLatin1String("#,##0") || format == QLatin1String("0")) return dao::DataType::Double;
    if (format == QLatin1String("Short Date")) return dao::DataType::Date;
    if (format == QLatin1String("Yes/No")) return dao::DataType::Boolean;
    return typ;
}

// The lists are built on each call. Yes/no columns offer only "=", text gets LIKE forms and no
// ordering, dates also compare with today.
QList<OperatorFiltra> Operatory(RodzajKolumny rodzaj) {
    const OperatorFiltra rowne{QStringLiteral("="), QStringLiteral("=")};
    const QList<OperatorFiltra> porownania = {
        rowne,
        {QStringLiteral(">"), QStringLiteral(">")},
        {QStringLiteral(">="), QStringLiteral(">=")},
        {QStringLiteral("<"), QStringLiteral("<")},
        {QStringLiteral("<="), QStringLiteral("<=")},
        {QStringLiteral("<>"), QStringLiteral("<>")},
    };
    const QList<OperatorFiltra> puste = {
        {QStringLiteral("Is Null"), QStringLiteral("pusta"), false},
        {QStringLiteral("Is Not Null"), QStringLiteral("niepusta"), false},
    };
    switch (rodzaj) {
    case RodzajKolumny::TakNie: return {rowne};
    case RodzajKolumny::Data:
        return porownania + puste +
               QList<OperatorFiltra>{{QStringLiteral("> Date()"), QStringLiteral("> dzisiaj"), false},
                                     {QStringLiteral("= Date()"), QStringLiteral("= dzisiaj"), false},
                                     {QStringLiteral("< Date()"), QStringLiteral("< dzisiaj"), false}};
    case RodzajKolumny::Tekst:
        return QList<OperatorFiltra>{rowne, {QStringLiteral("LIKE"), QStringLiteral("podobna do")},
                                     {QStringLiteral("NOT LIKE"), QStringLiteral("niepodobna do")}} +
               puste;
    case RodzajKolumny::Liczba: return porownania + puste;
    }
    return {};
}

// The date and text lists hold every operator of the number and yes/no lists too, so each known
// operator is found; an unknown one comes back as given.
QString OperatorOpis(const QString& sql) {
    for (RodzajKolumny r : {RodzajKolumny::Data, RodzajKolumny::Tekst})
        for (const OperatorFiltra& o : Operatory(r))
            if (o.sql == sql) return o.opis;
    return sql;
}

// Examples: True gives Tak; DateValue('x') gives x; '*ab*' gives 'ab', the stars gone and the
// apostrophes kept.
QString WartoscOpis(const QString& wartosc) {
    if (wartosc == QLatin1String("True")) return QStringLiteral("Tak");
    if (wartosc == QLatin1String("False")) return QStringLiteral("Nie");
    if (wartosc.left(10) == kDateValue)
        return QString(wartosc).remove(kDateValue).remove(QLatin1Char(')')).remove(QLatin1Char('\''));
    QString w = wartosc;
    if (w.startsWith(QLatin1String("'*"))) w.remove(1, 1);
    if (w.endsWith(QLatin1String("*'")) && w.size() >= 3) w.remove(w.size() - 2, 1);
    return w;
}

QString WarunekLinia(int pozycja, const WarunekFiltra& w) {
    // Numbered from 1; only an exact "Or" reads as "lub", anything else as "i".
    return QString::number(pozycja + 1) + QStringLiteral(".\t") +
           (w.operatorLogiczny == kOr ? QStringLiteral("lub ") : QStringLiteral("i ")) + QStringLiteral("Kolumna[") +
           w.kolumna + QStringLiteral("] ") + OperatorOpis(w.operatorPorownania) + QLatin1Char(' ') + WartoscOpis(w.wartosc);
}

// Builds the stored text. A valueless operator stores nothing; a number has blank turned to "0"
// and comma to dot ("1,5" gives 1.5); text is quoted with apostrophes doubled, and LIKE wraps it
// in stars (ab gives '*ab*') unless it already ends with one (ab* gives 'ab*').
QString WartoscZapis(RodzajKolumny rodzaj, const QString& operatorSql, const QString& tekst) {
    if (bezWartosci(operatorSql)) return QString();
    switch (rodzaj) {
    case RodzajKolumny::TakNie: return tekst;
    case RodzajKolumny::Data: return kDateValue + QLatin1Char('\'') + tekst + QStringLiteral("')");
    case RodzajKolumny::Liczba: {
        QString t = tekst.trimmed().isEmpty() ? QStringLiteral("0") : tekst;
        return t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    case RodzajKolumny::Tekst: {
        const QString lit = QLatin1Char('\'') + podwojApostrofy(tekst) + QLatin1Char('\'');
        if (jakWzorzec(operatorSql) && !lit.endsWith(QLatin1String("*'")))
            return QStringLiteral("'*") + podwojApostrofy(tekst) + QStringLiteral("*'");
        return lit;
    }
    }
    return QString();
}

// The reverse for the editor: comparisons with today give empty text, a date loses its wrapping,
// and text loses quotes, doubled apostrophes and one star at each end, so '*a''b*' gives a'b.
QString WartoscEdycja(RodzajKolumny rodzaj, const QString& operatorSql, const QString& wartosc) {
    switch (rodzaj) {
    case RodzajKolumny::TakNie: return QString(wartosc).remove(QLatin1Char('\''));
    case RodzajKolumny::Data:
        if (operatorSql.endsWith(QLatin1String("Date()"))) return QString();
        return QString(wartosc).remove(kDateValue).remove(QLatin1Char(')')).remove(QLatin1Char('\''));
    case RodzajKolumny::Liczba: return QString(wartosc).remove(QLatin1Char('\''));
    case RodzajKolumny::Tekst: {
        QString t = wartosc;
        if (t.startsWith(QLatin1Char('\''))) t.remove(0, 1);
        if (t.endsWith(QLatin1Char('\''))) t.chop(1);
        t.replace(QStringLiteral("''"), QStringLiteral("'"));
        if (t.startsWith(QLatin1Char('*'))) t.remove(0, 1);
        if (t.endsWith(QLatin1Char('*'))) t.chop(1);
        return t;
    }
    }
    return QString();
}

namespace {

// An item without its " as alias" (one outside any brackets).
QString bezAliasu(QString item) {
    item = item.trimmed();
    const qsizetype as = item.lastIndexOf(QLatin1String(" as "));
    // The cut is made only when no opening bracket follows the last " as ": "sum(a) as s" gives
    // sum(a). Callers pass lower-case text.
    if (as > 0 && item.count(QLatin1Char('(')) == item.left(as).count(QLatin1Char('('))) item = item.left(as).trimmed();
    return item;
}

}  // namespace

// Example: "SELECT a, f(b, c) as s, d FROM t" gives a, f(b, c) and d; a SELECT with no top-level
// FROM gives an empty list.
QStringList SelectPola(const QString& sql) {
    // The FROM of the SELECT itself: one inside brackets belongs to a subquery of a column.
    const QString upper = sql.toUpper();
    qsizetype from = -1;
    int glebokosc = 0;
    // Depth rises and falls with brackets, so a FROM inside a subquery column is passed over.
    for (qsizetype i = 0; i < upper.size() && from < 0; ++i) {
        if (upper[i] == QLatin1Char('(')) ++glebokosc;
        else if (upper[i] == QLatin1Char(')')) --glebokosc;
        else if (glebokosc == 0 && QStringView(upper).mid(i, 4) == QLatin1String("FROM")) from = i;
    }
    if (from < 0) return {};
    QString reszta = sql.left(from);
    // Only the SELECT's own keyword: a subquery of a column keeps its own.
    const qsizetype select = reszta.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
    if (select >= 0) reszta.remove(select, 6);
    reszta = reszta.toLower();
    QStringList pola;
    qsizetype przecinek;
    while ((przecinek = reszta.indexOf(QLatin1Char(','))) >= 0) {
        QString item = reszta.left(przecinek);
        // An item with unbalanced brackets grows to the next comma until they balance, keeping a
        // function's arguments in one item.
        while (item.count(QLatin1Char('(')) != item.count(QLatin1Char(')'))) {
            const qsizetype dalej = reszta.indexOf(QLatin1Char(','), przecinek + 1);
            if (dalej < 0) break;
            przecinek = dalej;
            item = reszta.left(przecinek);
        }
        pola << bezAliasu(item);
        reszta = reszta.mid(przecinek + 1);
    }
    // The last item loses its alias as well: an alias is no expression a condition could use.
    pola << bezAliasu(reszta);
    return pola;
}

QList<KolumnaFiltru> KolumnyFiltru(const QStringList& captions, const QString& select, const QList<dao::DataType>& typy) {
    const QStringList pola = SelectPola(select);
    QList<KolumnaFiltru> k;
    // Pairs by position and stops at the shortest of the three lists; a column is an amount
    // exactly when its type is Currency.
    for (qsizetype i = 0; i < captions.size() && i < pola.size() && i < typy.size(); ++i)
        k.append({captions[i], pola[i], RodzajPola(typy[i]), typy[i] == dao::DataType::Currency});
    return k;
}

// Returns an error text, or empty text with filtr replaced; on any failure filtr is untouched, as
// each condition is tried on copies of both parts.
QString UtworzFiltr(const QList<WarunekFiltra>& warunki, const QList<KolumnaFiltru>& kolumny, const QString& nazwa,
                    Filtr& filtr) {
    if (warunki.isEmpty()) return QStringLiteral("Filtr „%1” nie ma warunków.").arg(nazwa);
    Czesc gdzie, majac;
    for (qsizetype i = 0; i < warunki.size(); ++i) {
        Czesc g = gdzie, m = majac;
        bool agregat = false;
        // Try on the WHERE part first; an aggregate column's condition belongs to HAVING.
        const QString blad = sprawdz(warunki[i], kolumny, g, agregat);
        if (!blad.isEmpty())
            return QStringLiteral("Warunek %1 filtra „%2” jest błędny: %3.").arg(i + 1).arg(nazwa, blad);
        // An aggregate condition is checked again on the HAVING copy so its placeholder is
        // numbered within that part.
        if (agregat) {
            sprawdz(warunki[i], kolumny, m, agregat);
            majac = m;
        } else {
            gdzie = g;
        }
    }
    Filtr nowy;
    try {
        // Each part is bracketed whole; Gdzie and Majac may still refuse it with a DaoError,
        // reported under the filter's name.
        if (gdzie.liczba) nowy.Gdzie(QStringLiteral("( ") + gdzie.sql + QStringLiteral(" )"), gdzie.wartosci, gdzie.wyrazenia);
        if (majac.liczba) nowy.Majac(QStringLiteral("( ") + majac.sql + QStringLiteral(" )"), majac.wartosci, majac.wyrazenia);
    } catch (const dao::DaoError& e) {
        return QStringLiteral("Filtr „%1” jest błędny: %2").arg(nazwa, e.description);
    }
    nowy.opis = gdzie.opis + majac.opis;
    // The description shows Tak and Nie in place of the stored switch words.
    nowy.opis.replace(QStringLiteral(" True"), QStringLiteral(" Tak"));
    nowy.opis.replace(QStringLiteral(" False"), QStringLiteral(" Nie"));
    nowy.nazwa = nazwa;
    filtr = nowy;
    return QString();
}

bool NazwaFiltraPoprawna(const QString& nazwa) {
    // Non-blank, at most 50 characters, and no backslash, which would split the registry key.
    return !nazwa.trimmed().isEmpty() && nazwa.size() <= 50 && !nazwa.contains(QLatin1Char('\\'));
}

QString SekcjaFiltrow(const QString& regSection) { return sekcja() + QLatin1Char('\\') + regSection; }

QStringList NazwyFiltrow(const QString& regSection) {
    QStringList nazwy;
    core::RegKeyEnum(SekcjaFiltrow(regSection), nazwy);
    return nazwy;
}

QList<WarunekFiltra> CzytajFiltr(const QString& regSection, const QString& nazwa) {
    QList<WarunekFiltra> w;
    if (!NazwaFiltraPoprawna(nazwa)) return w;
    const QString klucz = SekcjaFiltrow(regSection) + QLatin1Char('\\') + nazwa;
    QStringList numery;
    // A name that is invalid or not stored gives an empty list.
    if (!core::RegKeyEnum(klucz, numery)) return w;
    // Subkeys are ordered by number, so 10 follows 2; a missing value reads as empty text.
    std::stable_sort(numery.begin(), numery.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& n : numery) {
        const QString k = klucz + QLatin1Char('\\') + n;
        auto czytaj = [&](const char* nazwaWartosci) {
            const QVariant v = core::RegValueGet(k, QString::fromLatin1(nazwaWartosci));
            return v.isValid() ? v.toString() : QString();
        };
        w.append({czytaj("Kolumna"), czytaj("Pole"), czytaj("Operator porownania"), czytaj("Operator opisowy"),
                  czytaj("Wartosc"), czytaj("Operator logiczny")});
    }
    return w;
}

bool ZapiszFiltr(const QString& regSection, const QString& nazwa, const QList<WarunekFiltra>& warunki,
                 const QString& poprzednia) {
    // Refuses an empty filter or a bad name; it also returns false, before commit, when the
    // read-back differs.
    if (warunki.isEmpty() || !NazwaFiltraPoprawna(nazwa)) return false;
    const QString sekcjaKlucz = SekcjaFiltrow(regSection);
    const QString klucz = sekcjaKlucz + QLatin1Char('\\') + nazwa;
    // Case-insensitive, as registry key names are, so correcting a filter under a
    // differently-cased name is still the same filter.
    const bool tenSam = poprzednia.compare(nazwa, Qt::CaseInsensitive) == 0;
    // All of it or nothing: a filter left half replaced would be another filter.
    core::RegBatch zapis;
    // Another filter of the typed name is replaced whole; the filter being corrected stays until
    // its new form is written.
    if (!tenSam) core::RegKeyDeleteTree(sekcjaKlucz, nazwa);
    QStringList stare;
    core::RegKeyEnum(klucz, stare);
    for (qsizetype i = 0; i < warunki.size(); ++i) {
        const QString k = klucz + QLatin1Char('\\') + QString::number(i + 1);
        const WarunekFiltra& w = warunki[i];
        core::RegStringSave(k, QStringLiteral("Kolumna"), w.kolumna);
        core::RegStringSave(k, QStringLiteral("Operator porownania"), w.operatorPorownania);
        core::RegStringSave(k, QStringLiteral("Operator opisowy"), OperatorOpis(w.operatorPorownania));
        core::RegStringSave(k, QStringLiteral("Wartosc"), w.wartosc);
        core::RegStringSave(k, QStringLiteral("Pole"), w.pole);
        core::RegStringSave(k, QStringLiteral("Operator logiczny"), w.operatorLogiczny);
    }
    // Old subkeys beyond the new count, or not in plain number form such as 01, are removed: five
    // old conditions and three new ones leave 4 and 5 deleted.
    for (const QString& n : stare)
        if (n.toInt() > warunki.size() || QString::number(n.toInt()) != n) core::RegKeyDeleteTree(klucz, n);
    // Read back, so a write the store did not take is reported (the displayed form is derived).
    const QList<WarunekFiltra> zapisane = CzytajFiltr(regSection, nazwa);
    if (zapisane.size() != warunki.size()) return false;
    for (qsizetype i = 0; i < warunki.size(); ++i) {
        WarunekFiltra a = zapisane[i], b = warunki[i];
        // The descriptive operator is derived on writing, so only the rest must match.
        a.operatorOpisowy = b.operatorOpisowy = QString();
        if (!(a == b)) return false;
    }
    // A renamed filter loses its old key only after the new one has read back whole.
    if (!poprzednia.isEmpty() && !tenSam) core::RegKeyDeleteTree(sekcjaKlucz, poprzednia);
    return zapis.commit();
}

bool UsunFiltr(const QString& regSection, const QString& nazwa) {
    // Refuses a bad name before deleting its key tree.
    if (!NazwaFiltraPoprawna(nazwa)) return false;
    return core::RegKeyDeleteTree(SekcjaFiltrow(regSection), nazwa);
}

}  // namespace lists
