// The one entry of every printout: a caller names its template sets, the print dialog's caption and
// up to eight values of what is to be printed. The report folder installs the handler that opens
// the print dialog; until one is installed a request is only kept as the last one asked for.
#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class QObject;

namespace core {

struct PrintRequest {
    QString MasSzabDok;  // master code of the document templates ("" for none)
    QString MasSzabRap;  // master code of the report templates ("" for none)
    QString Caption;
    std::array<std::optional<QVariant>, 8> ParRap{};  // ParRap1 … ParRap8, each possibly absent
    bool BezPokazu = false;                            // prepare the dialog without showing it
    // For a document of a list's current row: whether its record is still there, asked when the
    // document comes out empty (false: the list has told it gone and dropped the row). It throws
    // what reading the record throws.
    std::function<bool()> DokumentJest{};
};

using PrintHandler = std::function<void(QObject* owner, const PrintRequest& request)>;

// Hands the request to the installed handler (the owner is the window the dialog is shown over).
void ReportPrint(QObject* owner, const PrintRequest& request);
// Installs a handler (an empty one restores the default) and returns the one it replaced.
PrintHandler SetReportPrintHandler(PrintHandler handler);
// The last request the default handler received.
std::optional<PrintRequest> LastPrintRequest();

}  // namespace core
