/*
 * Answers the print dialog: every print makes one document, and preparing it always succeeds.
 */
#include "reports/hooks.h"

namespace reports {

int RapDocCount(OknoWydruku& okno, const QString& tryb) {
    (void)okno, (void)tryb;
    return 1;
}

bool RapDocPrepare(OknoWydruku& okno, int numer) {
    (void)okno, (void)numer;
    return true;
}

}  // namespace reports
