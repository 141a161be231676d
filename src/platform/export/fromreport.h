// The export of a laid-out report: what the writers read of it, the options it runs with, and the
// export itself (PDF by the report runtime, every other format by its writer).
#pragma once

#include "platform/export/model.h"
#include "platform/export/options.h"

namespace report {
class Report;
}

namespace exporter {

// The report as the writers read it, laying it out when needed. The data view: the field objects
// of the detail sections that are not suppressed, in layout order (top, then left), one column
// each, headed by the text of a page or report header above it that overlaps it most; one record
// per row of the data, its values and the texts the report shows for them. The page view: every
// text of every laid-out page where it stands (page numbers filled in).
ExportSource FromReport(report::Report& r);

// The options an export of `r` runs with, copied from the run's record field by field:
// the delimiters, destination, file name, Excel fields and format; the HTML fields only for the
// HTML formats (separated pages only for 24 and 25); then the page fields of PDF and RTF. The
// lines per page and the XML fields are never set (0, False, empty). The two "as in the report"
// flags are passed too: the writers honour them. The runtime's own export options (destination,
// format, file and PDF pages) are set from them as well.
RapEksportOpcje EksportOpcjeUstaw(report::Report& r, const RapEksportOpcje& from = Opcje());

// Exports `r` with `options` (normally those of EksportOpcjeUstaw): PDF through the runtime, the
// page range clamped to the report's pages ("od" never past "do"); every other known code through
// its writer. Throws report::ReportError (ErrOutputFailed, naming the file) when nothing could be
// written; an existing file is then left as it was.
void ExportReport(report::Report& r, const RapEksportOpcje& options);

}  // namespace exporter
