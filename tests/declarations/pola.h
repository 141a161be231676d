// Reading a printed tax form back from its PDF: the words of a page with their places, whether
// the form's box numbers stand in the order of the form, and whether a figure stands in the box
// of a given number (below or beside the number, before the next box's number).
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace pola {

struct Slowo {
    QString tekst;
    QRectF pole;  // points, from the page's top left
};

// The words of page `strona` as pdftotext finds them, in reading order: line by line from the
// top (words whose tops lie within 3 points share a line), each line from the left.
QList<Slowo> Slowa(const QString& pdf, int strona);

// The document title of the PDF, as pdfinfo reads it.
QString Tytul(const QString& pdf);

// The box numbers `od` to `ostatni` as texts ("1", "2", …).
QStringList Numery(int od, int ostatni);

// The box numbers `numery` ("29", "81") looked for as the words "29." one after another in
// reading order over `strony` (each page's words); gives the first one not found after the one
// before it, or the empty text when all stand in that order.
QString PierwszyBrakujacy(const QList<QList<Slowo>>& strony, const QStringList& numery);

// The first box number from `od` on ("13" for the word "13.") that stands more than once over
// `strony` or is higher than `ostatni`; the empty text when there is none. Lower numbers are left
// out: they also number the rows and the choices of a box.
QString Nadmiarowy(const QList<QList<Slowo>>& strony, int od, int ostatni);

// Whether `wartosc` (one or more words of one line) stands in the box numbered `numer` on the
// page: to the right of the number's word or below it, no more than `wysokosc` points under its
// top, left of the next box number on the number's line and above the next box number under it
// (an ordinal such as "26. roku" is no box number).
bool WPolu(const QList<Slowo>& slowa, const QString& numer, const QString& wartosc, double wysokosc = 40);

// Every box number ("29.") from `od` on over `strony`, in reading order, as the bare numbers; an
// ordinal of a text ("26. roku życia") is no box number.
QStringList NumeryOd(const QList<QList<Slowo>>& strony, int od);

// The words of a page between `lewa` and `prawa` (points from the page's left edge) in reading
// order, joined by single blanks: the text of one column of a form's table.
QString Kolumna(const QList<Slowo>& slowa, double lewa, double prawa);

}  // namespace pola
