// PIT-11: the Format events of the yearly forms, which write each worker's tax office and income
// rows as the worker's record is formatted.
#pragma once

#include "declarations/fields.h"

namespace declarations {

// Sets the section events of the PIT-11 template `name` (loaded in `rap`, its data bound); the
// year is ParRap's report parameter 1. A name of no PIT-11 layout leaves the template as it is.
void Pit11Zdarzenia(report::Report& rap, const QString& name, const ParRapy& parRap);

}  // namespace declarations
