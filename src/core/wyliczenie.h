// A message that names rows (bills, workers) names the first few and says how many more there are.
#pragma once

#include <QString>
#include <QStringList>

namespace core {

// How many rows a message names before it only counts the rest.
inline constexpr int kWymienionychNajwiecej = 10;

// The three forms a Polish noun takes after a number: 1 ("inny rachunek"), 2-4 and 22-24 …
// ("inne rachunki"), and the rest, 5-21 among them ("innych rachunków").
struct Odmiana {
    const char* jeden;
    const char* kilka;
    const char* wiele;
};

// The form of `odmiana` that follows the number `n`, with the number: "5 innych rachunków".
QString Liczebnie(qint64 n, const Odmiana& odmiana);

// The named rows joined by `separator`; when `wszystkich` is more than those named, "i" and how
// many more in `pozostale`'s form: "1/05/2024, 2/05/2024 i 3 inne rachunki" (on a line of its own
// when the rows are named line by line).
QString Wymienione(const QStringList& nazwy, qint64 wszystkich, const Odmiana& pozostale,
                   const QString& separator = QStringLiteral(", "));

// The forms of the bills a message does not name.
inline constexpr Odmiana kInneRachunki{"inny rachunek", "inne rachunki", "innych rachunków"};

}  // namespace core
