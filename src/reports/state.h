// This folder's module state: the parameter array of the print dialog. One instance per process;
// tests reset it.
#pragma once

#include "reports/parameters.h"

#include <QList>

#include <optional>

namespace reports {

struct State {
    std::optional<QList<RapParametr>> RapParametry;  // nothing until the print dialog's first load
};

State& state();
void ResetState();

}  // namespace reports
