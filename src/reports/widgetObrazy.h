// The pictures of the print dialog's page buttons, drawn at run time as the preview's are.
#pragma once

#include <QIcon>

namespace reports {

// The page button `przycisk`: 1 the documents (a signed sheet), 2 the reports (a sheet with a
// table), 3 the printouts of a list (a stack of index cards); an empty icon for any other number.
QIcon StronaObraz(int przycisk);

}  // namespace reports
