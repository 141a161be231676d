/*
 * Sends every print request to a single handler shared by the whole process. The default handler
 * only stores a copy of the request, which LastPrintRequest then returns.
 */
#include "core/printrequest.h"

namespace core {

namespace {

std::optional<PrintRequest>& last() {
    static std::optional<PrintRequest> request;
    return request;
}

PrintHandler recordOnly() {
    return [](QObject*, const PrintRequest& request) { last() = request; };
}

PrintHandler& handler() {
    static PrintHandler h = recordOnly();
    return h;
}

}  // namespace

void ReportPrint(QObject* owner, const PrintRequest& request) { handler()(owner, request); }

PrintHandler SetReportPrintHandler(PrintHandler h) {
    PrintHandler previous = std::move(handler());
    // An empty handler brings back the recording default, so handler() is never left empty.
    handler() = h ? std::move(h) : recordOnly();
    return previous;
}

std::optional<PrintRequest> LastPrintRequest() { return last(); }

}  // namespace core
