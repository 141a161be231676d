// A paint device over the report's PDF writer, for what QPainter draws that the writer has no
// step of its own for: a rich text document's page, a text with underlines or justified. Device
// units are twips from the paper's top-left corner, 1440 to the inch.
#pragma once

#include "platform/report/pdfwriter.h"

#include <QPaintDevice>
#include <QPaintEngine>

#include <memory>

namespace report::pdf {

class Engine;

class Device : public QPaintDevice {
public:
    Device(Writer& writer, QSizeF twips);
    ~Device() override;
    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    QSizeF twips_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace report::pdf
