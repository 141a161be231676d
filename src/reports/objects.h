// The template object that prints a template name: several names share one object (a bill alone
// or with its contract, the page selections of a tax form), and the tax forms take the layout of
// the form year of the chosen period. The report runtime loads the object by this name.
#pragma once

#include <QString>

namespace reports {

// The object's name, or the empty text when no object serves the name and period (the period is
// read from report parameter 1).
QString RapObjectGet(const QString& szablon);

}  // namespace reports
