// The template file reader shared by the loader and the template check.
#pragma once

#include "platform/report/report.h"

namespace report {

// Reads the file into `r` (which must be empty) and returns every fault found; a syntax error
// ends the reading at its place.
QList<Fault> ParseTemplate(const QString& path, Report& r);

}  // namespace report
