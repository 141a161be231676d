#include "declarations/pit11.h"

namespace declarations {

void Pit11Zdarzenia(report::Report&, const QString&, const ParRapy&) {}

}  // namespace declarations
