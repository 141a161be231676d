#include "contractors/pesel.h"

#include <QRegularExpression>

namespace contractors {

int ZeraWiodaceUsun(const QString& text) {
    QString t = text.trimmed();
    while (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    return t.isEmpty() ? 0 : t.toInt();
}

std::optional<QDate> PeselDataUrodzenia(const QString& pesel) {
    if (pesel.size() < 6) return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (pesel[i] < u'0' || pesel[i] > u'9') return std::nullopt;
    const int rr = ZeraWiodaceUsun(pesel.mid(0, 2));
    int mm = ZeraWiodaceUsun(pesel.mid(2, 2));
    const int dd = ZeraWiodaceUsun(pesel.mid(4, 2));
    // Month code ranges and the century each stands for.
    static const struct {
        int first, last, shift, century;
    } kZakresy[] = {{1, 12, 0, 1900}, {21, 32, 20, 2000}, {41, 52, 40, 2100}, {61, 72, 60, 2200}, {81, 92, 80, 1800}};
    for (const auto& z : kZakresy) {
        if (mm < z.first || mm > z.last) continue;
        const QDate date(z.century + rr, mm - z.shift, dd);
        if (!date.isValid()) return std::nullopt;
        return date;
    }
    return std::nullopt;
}

std::optional<QString> AdresEmail(const QString& text) {
    // One mailbox of plain characters: no separators of a second address, no blanks, no "?" or
    // "&" that would start a query of the link.
    static const QRegularExpression kAdres(
        QStringLiteral("^[A-Za-z0-9.!#$%'*+/=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 254 || !kAdres.match(t).hasMatch()) return std::nullopt;
    return t;
}

QUrl LinkEmail(const QString& adres) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(adres, QUrl::DecodedMode);
    return url;
}

}  // namespace contractors
