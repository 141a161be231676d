// Searching the rows of a list for a piece of text, Polish letters compared without regard to case.
// The rows are read through the list's paged model, so a search over a long list never holds it
// all in memory.
#pragma once

#include "lists/listmodel.h"

#include <functional>

namespace lists {

// The longest text the find dialog searches for.
constexpr int kZnajdzMaxDlugosc = 255;

// The first row from `od` on whose field `pole` (or, with -1, any field of the query) holds
// `tekst`, -1 when none. A field is read as the grid shows it (its column's format: "01.06.2024",
// which "1.06.2024" finds too, "1 200,00", "Tak"), a field without a grid column in the standard
// conversion. A Null field never matches; an empty text matches any other field.
// `przerwij` is asked after each row without a hit; true stops the search (-1). A row that cannot
// be read throws (dao::DaoError): a busy file is not the list's end.
int SzukajWiersza(ListModel& model, int od, int pole, const QString& tekst,
                  const std::function<bool()>& przerwij = {});

}  // namespace lists
