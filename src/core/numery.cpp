#include "core/numery.h"

#include "platform/ui/ui.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace core {
namespace {

// The digits of a number typed with dashes or blanks between them; empty when anything else is in it.
QString cyfry(const QString& text) {
    QString d;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) d += c;
        else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) return QString();
    }
    return d;
}

// The weighted sum of the leading digits.
template <std::size_t N>
int suma(const QString& d, const std::array<int, N>& wagi) {
    int s = 0;
    for (std::size_t i = 0; i < N; ++i) s += (d[qsizetype(i)].unicode() - '0') * wagi[i];
    return s;
}

int cyfra(const QString& d, qsizetype i) { return d[i].unicode() - '0'; }

// Sum mod 11 compared with the last digit; a remainder of 10 reads as 0.
template <std::size_t N>
bool kontrolnaMod11(const QString& d, const std::array<int, N>& wagi) {
    return suma(d, wagi) % 11 % 10 == cyfra(d, qsizetype(N));
}

bool nipPolski(const QString& nip) {
    const QString d = cyfry(nip.trimmed());
    if (d.size() != 10) return false;
    const int s = suma(d, std::array{6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11;
    return s != 10 && s == cyfra(d, 9);
}

// The prefixes of the EU VAT numbers ("EL" for Greece, "XI" for Northern Ireland).
const QStringList& krajeUE() {
    static const QStringList kraje = {
        QStringLiteral("AT"), QStringLiteral("BE"), QStringLiteral("BG"), QStringLiteral("CY"), QStringLiteral("CZ"),
        QStringLiteral("DE"), QStringLiteral("DK"), QStringLiteral("EE"), QStringLiteral("EL"), QStringLiteral("ES"),
        QStringLiteral("FI"), QStringLiteral("FR"), QStringLiteral("HR"), QStringLiteral("HU"), QStringLiteral("IE"),
        QStringLiteral("IT"), QStringLiteral("LT"), QStringLiteral("LU"), QStringLiteral("LV"), QStringLiteral("MT"),
        QStringLiteral("NL"), QStringLiteral("PT"), QStringLiteral("RO"), QStringLiteral("SE"), QStringLiteral("SI"),
        QStringLiteral("SK"), QStringLiteral("XI")};
    return kraje;
}

}  // namespace

bool NipPoprawny(const QString& nip) {
    const QString t = nip.trimmed();
    if (t.isEmpty()) return true;
    const QString prefiks = t.left(2).toUpper();
    if (prefiks == QLatin1String("PL")) return nipPolski(t.mid(2));
    if (krajeUE().contains(prefiks)) {
        // The rest as that country writes it: digits and letters (and "+" or "*" in a few), with a digit among them.
        static const QRegularExpression kNumer(QStringLiteral("^(?=.*[0-9])[0-9A-Za-z+*]{2,12}$"));
        QString reszta = t.mid(2);
        reszta.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        return kNumer.match(reszta).hasMatch();
    }
    return nipPolski(t);
}

bool RegonPoprawny(const QString& regon) {
    if (regon.trimmed().isEmpty()) return true;
    const QString d = cyfry(regon.trimmed());
    if (d.size() == 9) return kontrolnaMod11(d, std::array{8, 9, 2, 3, 4, 5, 6, 7});
    if (d.size() == 14) return kontrolnaMod11(d, std::array{2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8});
    return false;
}

bool PeselPoprawny(const QString& pesel) {
    if (pesel.trimmed().isEmpty()) return true;
    const QString d = cyfry(pesel.trimmed());
    if (d.size() != 11) return false;
    return (10 - suma(d, std::array{1, 3, 7, 9, 1, 3, 7, 9, 1, 3}) % 10) % 10 == cyfra(d, 10);
}

QString CyfraKontrolnaPytanie(const QString& pole) {
    return pole + QStringLiteral(" ma niepoprawną cyfrę kontrolną. Zapisać mimo to?");
}

bool NumerPotwierdz(const QString& pole, const QString& numer, bool (*poprawny)(const QString&), QObject* owner) {
    if (poprawny(numer)) return true;
    return ui::MsgBox(CyfraKontrolnaPytanie(pole), ui::Buttons::YesNo, ui::Icon::Question, QString(), 2, owner) ==
           ui::Answer::Yes;
}

}  // namespace core
