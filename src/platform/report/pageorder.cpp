// Which steps of a page the PDF draws early, shared between pages, and in what order.
#include "platform/report/layout.h"

#include <algorithm>

namespace report {

namespace {

// The area a step may paint: ops whose areas do not meet can be drawn in either order.
QRectF Bounds(const PageOp& op) {
    QRectF b;
    const auto borders = [&] {
        for (int s : op.borders)
            if (s != LineNone) return op.rect.adjusted(-15, -15, 15, 15);  // half the widest border
        return QRectF();
    };
    switch (op.type) {
    case PageOp::Text:
        b = op.text.isEmpty() && op.special == SpecialField::None ? QRectF() : op.rect;
        return b | borders();
    case PageOp::Line: {
        const double h = std::max(1, op.thickness) / 2.0;
        return op.rect.normalized().adjusted(-h, -h, h, h);
    }
    case PageOp::Box: {
        const double h = op.lineStyle == LineNone ? 0 : std::max(1, op.thickness) / 2.0;
        b = op.rect.adjusted(-h, -h, h, h);
        return op.shadow ? b | op.rect.translated(60, 60) : b;
    }
    case PageOp::Image:
        b = op.rect | borders();
        return op.shadow ? b | op.rect.translated(60, 60) : b;
    case PageOp::Document: return op.rect;
    }
    return op.rect;
}

}  // namespace

std::vector<bool> FixedLayer(const std::vector<PageOp>& ops) {
    std::vector<bool> moved(ops.size(), false);
    std::vector<QRectF> staying;  // where the steps that stay on the page paint
    for (size_t i = 0; i < ops.size(); ++i) {
        const QRectF b = Bounds(ops[i]);
        if (ops[i].fixed && std::none_of(staying.begin(), staying.end(), [&](const QRectF& r) { return r.intersects(b); }))
            moved[i] = true;
        else if (!b.isEmpty())
            staying.push_back(b);
    }
    return moved;
}

std::vector<int> ReadingBands(const std::vector<PageOp>& ops, const std::vector<bool>& moved) {
    constexpr double kSlack = 60;  // twips: a step this little above a row of labels still reads with it
    std::vector<double> starts;
    for (size_t i = 0; i < ops.size(); ++i)
        if (moved[i] && ops[i].type == PageOp::Text && !ops[i].text.isEmpty()) starts.push_back(ops[i].rect.top());
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end(), [&](double a, double b) { return b - a <= kSlack; }), starts.end());
    std::vector<int> band(ops.size(), 0);
    if (starts.size() < 2) return band;
    std::vector<std::vector<QRectF>> painted(starts.size());  // where each band's steps so far paint
    for (size_t i = 0; i < ops.size(); ++i) {
        const QRectF b = Bounds(ops[i]);
        const double top = (b.isEmpty() ? ops[i].rect : b).top();
        int k = std::max(0, int(std::upper_bound(starts.begin(), starts.end(), top + kSlack) - starts.begin()) - 1);
        // After whatever drawn before it paints under it, whichever band that went to.
        for (int later = int(starts.size()) - 1; later > k && !b.isEmpty(); --later)
            if (std::any_of(painted[size_t(later)].begin(), painted[size_t(later)].end(), [&](const QRectF& r) { return r.intersects(b); })) {
                k = later;
                break;
            }
        band[i] = k;
        if (!b.isEmpty()) painted[size_t(k)].push_back(b);
    }
    return band;
}

}  // namespace report
