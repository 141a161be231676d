// A contractor list window on the fixture's database, and the names it shows.
#pragma once

#include "fixture.h"
#include "karSWBIO.h"

#include <QStringList>

namespace ctest {

class ContractorListTest : public ContractorsTest {
protected:
    karSWBIO* Lista() {
        auto* w = keep(new karSWBIO);
        w->resize(900, 400);
        w->show();
        return w;
    }
    static QStringList Nazwiska(karSWBIO* w) {
        QStringList out;
        for (int r = 0; r < w->DataSource()->rowCount(); ++r)
            out << w->DataSource()->Value(r, QStringLiteral("NazwiskoImie")).toString();
        return out;
    }
};

}  // namespace ctest
