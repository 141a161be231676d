// The laid-out pages of a report as the preview and the printer see them: how many, the paper of
// each, and a page drawn on any paint device at any scale. The margins are part of the drawing.
#pragma once

#include <QSizeF>

class QPainter;

namespace report {

class Pages {
public:
    virtual ~Pages() = default;
    // Known before any page is drawn; at least 1 for a report that was laid out.
    virtual int PageCount() const = 0;
    // The paper of page `index` (0-based) in twips, wider than high when landscape.
    virtual QSizeF PageSizeTwips(int index) const = 0;
    // Draws page `index` with the paper's top-left corner at the painter's origin, `scale` device
    // units per twip. Draws nothing for an index outside the pages.
    virtual void RenderPage(int index, QPainter& painter, double scale) const = 0;
};

}  // namespace report
