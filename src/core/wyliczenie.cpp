/*
 * Builds Polish counted phrases: Liczebnie picks one of three noun forms from the number's last
 * two digits, and Wymienione joins the named rows and appends the rest's count through Liczebnie.
 */
#include "core/wyliczenie.h"

namespace core {

QString Liczebnie(qint64 n, const Odmiana& odmiana) {
    // Example: 23 gives units 3 and tens 2, so the kilka form; 13 has tens 1, so wiele; only
    // exactly 1 takes jeden, so 21 takes wiele.
    const qint64 jednosci = n % 10, dziesiatki = n % 100 / 10;
    const char* forma = n == 1 ? odmiana.jeden
                        : jednosci >= 2 && jednosci <= 4 && dziesiatki != 1 ? odmiana.kilka
                                                                            : odmiana.wiele;
    return QString::number(n) + u' ' + QString::fromUtf8(forma);
}

QString Wymienione(const QStringList& nazwy, qint64 wszystkich, const Odmiana& pozostale, const QString& separator) {
    QString tekst = nazwy.join(separator);
    // Rows named line by line are followed by a line of their own.
    if (wszystkich > nazwy.size())
        tekst += (separator.contains(u'\n') ? separator : QStringLiteral(" ")) + QStringLiteral("i ") +
                 Liczebnie(wszystkich - nazwy.size(), pozostale);
    return tekst;
}

}  // namespace core
