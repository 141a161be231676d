// A message that names rows (bills, workers) names the first few and says how many more there are.
#pragma once

#include <QString>
#include <QStringList>

namespace core {

// How many rows a message names before it only counts the rest.
inline constexpr int kWymienionychNajwiecej = 10;

// The three forms a Polish noun takes after a number: 1 ("inny rachunek"), 2-4 and 22-24 …
// ("inne rachunki"), and the rest, 5-21 among them ("innych rachunków"). A masculine-personal
// noun, and any noun a genitive governs, takes the third form after 2-4 too ("2 innych
// pracowników").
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
// The workers a message does not name: "i 1 inny pracownik", "i 2 innych pracowników".
inline constexpr Odmiana kInniPracownicy{"inny pracownik", "innych pracowników", "innych pracowników"};
// The same governed by a genitive ("rachunków tych pracowników … i 1 innego pracownika").
inline constexpr Odmiana kInnychPracownikow{"innego pracownika", "innych pracowników", "innych pracowników"};
// A number of characters: "ma 1 znak", "ma 3 znaki", "ma 5 znaków"; governed by a genitive
// ("do 1 znaku", "do 3 znaków").
inline constexpr Odmiana kZnaki{"znak", "znaki", "znaków"};
inline constexpr Odmiana kZnakow{"znaku", "znaków", "znaków"};

}  // namespace core
