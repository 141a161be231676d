// A report's pages on paper through QPrinter, as the report run prints them.
#pragma once

#include "preview/podglad.h"

#include <optional>

class QObject;

namespace report {
class Pages;
}

namespace preview {

// Prints `pages` on `printer` (a device name; empty: the program's current printer) with each
// page's own paper and orientation, `copies` times, collated or not, every page or the range
// clamped to the report's pages. Copies the printer cannot make itself are made here. True when
// every page went to the printer; otherwise the user has been told why (no printer, a printer that
// has gone or refuses the job, an empty range) and false returned.
bool PrintOut(const report::Pages& pages, int copies, bool collated,
              const std::optional<PageRange>& range = std::nullopt, const QString& printer = QString(),
              QObject* owner = nullptr);

}  // namespace preview
