/*
 * Reads the words of a PDF page, with their boxes, into Slowo records and checks a printed form's
 * box numbers against them. Slowa is the source for the rest: PierwszyBrakujacy, Nadmiarowy and
 * NumeryOd take each page's words as Slowa gives them, WPolu and Kolumna one page's.
 * PierwszyBrakujacy, NumeryOd and WPolu depend on Slowa's line-by-line, left-to-right order. The
 * kLinia tolerance decides both when two words share a line and when a number lies below another.
 * A box number is a word such as "13." or "13a.", and JestNumerem drops ordinals and the last
 * number of a listed range.
 */
#include "pola.h"

#include "support/support.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace pola {

namespace {

// Matches a whole word of digits, at most one lowercase letter and a closing dot: "29." and "29a."
// match, "29" and "29.5" do not. Built once, on the first call.
const QRegularExpression& NumerPola() {
    static const QRegularExpression r(QStringLiteral(R"(^\d+[a-z]?\.$)"));
    return r;
}

constexpr double kLinia = 3;  // tops closer than this share a line

// Whether word `i` is a box number: an ordinal of a text ("26. roku życia") is none.
bool JestNumerem(const QList<Slowo>& slowa, qsizetype i) {
    // Not an ordinal ("26. roku") nor the last of a list of boxes in a note ("98, 100, 102 i 104.").
    return NumerPola().match(slowa[i].tekst).hasMatch() && !(i + 1 < slowa.size() && slowa[i + 1].tekst == u"roku") &&
           !(i > 1 && slowa[i - 1].tekst == u"i" && slowa[i - 2].tekst.front().isDigit());
}

}  // namespace

// Works in two sorts: first by top, then by a line key given to each word, then by left edge
// within a line.
QList<Slowo> Slowa(const QString& pdf, int strona) {
    QList<Slowo> wynik;
    for (const auto& w : testsupport::PdfWords(pdf, strona)) wynik.append({w.text, w.box});
    // Lines first: a word joins the line of the first word whose top is near its own.
    std::stable_sort(wynik.begin(), wynik.end(), [](const Slowo& a, const Slowo& b) { return a.pole.top() < b.pole.top(); });
    // Starts far above any page top, so the first word always opens a line.
    double gora = -1e9;
    QList<std::pair<double, Slowo>> linie;
    for (const Slowo& s : wynik) {
        // Measured from the top of the word that opened the line, not from the previous word: tops
        // 100, 102 and 104 get the keys 100, 100 and 104, because 104 - 100 = 4 is not under 3.
        if (s.pole.top() - gora >= kLinia) gora = s.pole.top();
        linie.append({gora, s});
    }
    // Stable, so words of one line with equal left edges keep the order pdftotext gave them.
    std::stable_sort(linie.begin(), linie.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.pole.left() < b.second.pole.left();
    });
    wynik.clear();
    for (const auto& [g, s] : linie) wynik.append(s);
    return wynik;
}

// Runs pdfinfo and takes the text after the six characters of "Title:", trimmed. Gives a null
// QString when no line starts with that label.
QString Tytul(const QString& pdf) {
    for (const QString& linia : testsupport::RunTool(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (linia.startsWith(QLatin1String("Title:"))) return linia.mid(6).trimmed();
    return QString();
}

// Gives an empty list when `od` is above `ostatni`.
QStringList Numery(int od, int ostatni) {
    QStringList n;
    for (int i = od; i <= ostatni; ++i) n << QString::number(i);
    return n;
}

// `n` moves on only when a word is exactly the next expected number with a dot, and out-of-order
// words are skipped. With numbers 1, 2, 3 and the words "1.", "3.", "2.", it stops at n = 2 and
// gives "3".
QString PierwszyBrakujacy(const QList<QList<Slowo>>& strony, const QStringList& numery) {
    int n = 0;
    for (const QList<Slowo>& slowa : strony)
        for (const Slowo& s : slowa)
            if (n < numery.size() && s.tekst == numery[n] + u'.') ++n;
    return n < numery.size() ? numery[n] : QString();
}

// Uses the bare pattern rather than JestNumerem, so ordinals and listed numbers also count here.
// For "13a." toInt of "13a" gives 0, so such words are skipped whenever `od` is above 0.
QString Nadmiarowy(const QList<QList<Slowo>>& strony, int od, int ostatni) {
    QSet<int> widziane;
    for (const QList<Slowo>& slowa : strony)
        for (const Slowo& s : slowa) {
            if (!NumerPola().match(s.tekst).hasMatch()) continue;
            const int n = s.tekst.chopped(1).toInt();
            if (n < od) continue;
            if (n > ostatni || widziane.contains(n)) return QString::number(n);
            widziane.insert(n);
        }
    return QString();
}

// Each word equal to `numer` plus a dot is tried as the label. Any one of them holding the value
// is enough.
bool WPolu(const QList<Slowo>& slowa, const QString& numer, const QString& wartosc, double wysokosc) {
    const QStringList szukane = wartosc.split(u' ', Qt::SkipEmptyParts);
    // An empty or blank value is never found.
    if (szukane.isEmpty()) return false;
    for (const Slowo& etykieta : slowa) {
        if (etykieta.tekst != numer + u'.') continue;
        const QRectF& e = etykieta.pole;
        // The box ends at the next number to the right on its line and at the next number below.
        double prawa = 1e9, dol = e.top() + wysokosc;
        // Only box numbers other than the label itself bound the box. A number within kLinia of
        // the label's top and to its right sets the right edge, the nearest one winning. A number
        // at least kLinia lower that reaches within 30 points of the label's left edge sets the
        // bottom. A label at top 100 with the default height is bounded at 140 unless a number
        // stands higher.
        for (qsizetype k = 0; k < slowa.size(); ++k) {
            const Slowo& s = slowa[k];
            if (!JestNumerem(slowa, k) || &s == &etykieta) continue;
            if (std::abs(s.pole.top() - e.top()) < kLinia && s.pole.left() > e.left()) prawa = std::min(prawa, s.pole.left());
            else if (s.pole.top() >= e.top() + kLinia && s.pole.left() < e.left() + 30 && s.pole.right() > e.left() - 30)
                dol = std::min(dol, s.pole.top());
        }
        // The bound keeps the run of `szukane.size()` words inside the list.
        for (int i = 0; i + szukane.size() <= slowa.size(); ++i) {
            const QRectF& p = slowa[i].pole;
            // The run's first word must lie inside the box, with 2 points of slack on the left and
            // 1 above and below.
            if (p.left() < e.left() - 2 || p.right() > prawa || p.top() < e.top() - 1 || p.bottom() > dol + 1) continue;
            // The run must be consecutive in the list and keep to the first word's line, which
            // holds only because Slowa orders words line by line.
            bool jest = slowa[i + szukane.size() - 1].pole.right() <= prawa;
            for (int j = 0; j < szukane.size() && jest; ++j)
                jest = slowa[i + j].tekst == szukane[j] && std::abs(slowa[i + j].pole.top() - p.top()) < kLinia;
            // The run must start right of the label or on a lower line, so the label word itself
            // never counts as the value.
            if (jest && (p.left() > e.right() || p.top() >= e.bottom() - 1)) return true;
        }
    }
    return false;
}

// Unlike Nadmiarowy, this goes through JestNumerem, so ordinals and the last number of a listed
// range are left out.
QStringList NumeryOd(const QList<QList<Slowo>>& strony, int od) {
    QStringList n;
    for (const QList<Slowo>& slowa : strony)
        for (qsizetype i = 0; i < slowa.size(); ++i) {
            if (!JestNumerem(slowa, i)) continue;
            const QString numer = slowa[i].tekst.chopped(1);
            if (numer.toInt() >= od) n << numer;
        }
    return n;
}

// Takes only words lying wholly between the two edges. A word crossing either edge is dropped, and
// the order is the order of `slowa`.
QString Kolumna(const QList<Slowo>& slowa, double lewa, double prawa) {
    QStringList w;
    for (const Slowo& s : slowa)
        if (s.pole.left() >= lewa && s.pole.right() <= prawa) w << s.tekst;
    return w.join(u' ');
}

}  // namespace pola
