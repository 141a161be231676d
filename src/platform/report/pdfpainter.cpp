/*
 * Lets QPainter draw onto the report's PDF writer. The Engine keeps the painter's transform, pen,
 * brush, opacity and clip from each state update, and turns paths, polygons, images, tiles and
 * text items into operators in the writer's current content. Each of these drawings is wrapped in
 * a save and restore that sets the clip again; only text that is unclipped and untransformed skips
 * this. Paths are mapped to device units before they are written, while images and text set the
 * transform with cm inside their grouping. Device reports twips as its pixels, 1440 to the inch,
 * so painter coordinates are the writer's page units.
 */
#include "platform/report/pdfpainter.h"

#include "platform/report/pdftext.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace report::pdf {

// Each drawing is written whole, inside its own grouping with the clip in force, so a clip that
// widens again needs nothing undone.
class Engine : public QPaintEngine {
public:
    // Claiming every feature makes QPainter pass its drawing calls here rather than emulate them.
    explicit Engine(Writer& w) : QPaintEngine(AllFeatures), w_(w) {}

    // Clears the clip, transform and opacity so a new painting does not start with the previous
    // painting's state.
    bool begin(QPaintDevice*) override {
        clip_ = QPainterPath();
        clipOn_ = false;
        matrix_ = QTransform();
        opacity_ = 1;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // The transform is taken before the clip, so a clip that arrives in the same update is mapped
    // by the new transform.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyTransform) matrix_ = s.transform();
        if (f & DirtyPen) pen_ = s.pen();
        if (f & DirtyBrush) brush_ = s.brush();
        // Clamped so faded never raises a colour's alpha and alpha() stays within 0 to 255.
        if (f & DirtyOpacity) opacity_ = std::clamp(s.opacity(), 0.0, 1.0);
        if (f & DirtyClipEnabled) clipOn_ = s.isClipEnabled();
        if (f & DirtyClipPath) clip(s.clipPath(), s.clipOperation());
        if (f & DirtyClipRegion) {
            QPainterPath p;
            p.addRegion(s.clipRegion());
            clip(p, s.clipOperation());
        }
    }

    // The path is mapped here and not through cm, so the pen width is scaled by hand in
    // strokeState. Only the brush's colour is used. The fill rule picks between B and B* (or f and
    // f*), and the drawing is ended by the grouping's restore.
    void drawPath(const QPainterPath& path) override {
        const bool fill = brush_.style() != Qt::NoBrush, stroke = pen_.style() != Qt::NoPen;
        if (!fill && !stroke) return;
        Content& c = group();
        if (fill) c.fillColor(faded(brush_.color()));
        if (stroke) strokeState(c);
        PathOps(c, matrix_.map(path));
        if (fill && stroke) c.op(path.fillRule() == Qt::WindingFill ? "B\n" : "B*\n");
        else if (fill) c.op(path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
        else c.op("S\n");
        c.restore();
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        // A polygon with fewer than two points draws nothing.
        if (count < 2) return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i) path.lineTo(points[i]);
        // A polyline is only stroked: the brush is cleared for the call and then put back, so a
        // later fill still has it.
        if (mode == PolylineMode) {
            const QBrush brush = brush_;
            brush_ = Qt::NoBrush;
            drawPath(path);
            brush_ = brush;
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        drawPath(path);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { drawImage(r, pm.toImage(), sr, Qt::AutoColor); }

    // The transform goes into cm, so the writer places the image at r in painter units; sr is
    // rounded to whole pixels, and the painter's opacity becomes the image's alpha.
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
        Content& c = group();
        writeMatrix(c);
        w_.image(image, r, sr.toRect(), alpha());
        c.restore();
    }

    // Tiles start s back from r's top-left and repeat until they pass r's right and bottom, all
    // clipped to r. For example, with r.left 100, s.x 30 and a pixmap 50 wide, tiles start at x
    // 70, 120, 170 and so on. An empty source rect stands for the whole image.
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
        if (pm.isNull()) return;
        const QImage image = pm.toImage();
        Content& c = group();
        writeMatrix(c);
        c.rect(r);
        c.op("W n\n");
        for (double y = r.top() - s.y(); y < r.bottom(); y += pm.height())
            for (double x = r.left() - s.x(); x < r.right(); x += pm.width())
                w_.image(image, QRectF(x, y, pm.width(), pm.height()), QRect(), alpha());
        c.restore();
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // Unclipped and unmoved, as most texts are, it needs no grouping of its own.
        if (!clipOn_ && matrix_.isIdentity()) {
            DrawTextItem(w_, item, p, faded(pen_.color()));
            return;
        }
        Content& c = group();
        writeMatrix(c);
        // DrawTextItem places glyphs in painter units, which the cm written above maps.
        DrawTextItem(w_, item, p, faded(pen_.color()));
        c.restore();
    }

private:
    // The clip is kept in device units, mapped when it is set, so a later transform does not move
    // it. NoClip drops it. Intersecting while a clip is on narrows it; any other case, including
    // intersecting with no clip on, replaces it.
    void clip(const QPainterPath& path, Qt::ClipOperation op) {
        const QPainterPath mapped = matrix_.map(path);
        if (op == Qt::NoClip) {
            clipOn_ = false;
            clip_ = QPainterPath();
        } else if (op == Qt::IntersectClip && clipOn_) {
            clip_ = clip_.intersected(mapped);
        } else {
            clip_ = mapped;
            clipOn_ = true;
        }
    }

    // Opens the drawing's grouping with the clip in force.
    Content& group() {
        Content& c = w_.content();
        c.save();
        if (clipOn_) {
            // An empty clip path still gives W a current point, so the clip shows nothing.
            if (!PathOps(c, clip_)) c.op("0 0 m\n");
            c.op(clip_.fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n");
        }
        return c;
    }

    // QTransform's m11, m12, m21, m22, dx, dy are in the same order as cm's six operands.
    void writeMatrix(Content& c) const {
        if (matrix_.isIdentity()) return;
        c.num(matrix_.m11()).num(matrix_.m12()).num(matrix_.m21()).num(matrix_.m22()).num(matrix_.dx()).num(matrix_.dy()).op("cm\n");
    }

    // A colour as drawn at the painter's opacity.
    QColor faded(QColor color) const {
        // Example: a colour at alpha 0.5 under opacity 0.5 is drawn at 0.25.
        color.setAlphaF(color.alphaF() * opacity_);
        return color;
    }
    // Example: opacity 0.5 gives qRound(127.5), which is 128.
    int alpha() const { return qRound(255 * opacity_); }

    // The pen in device units: the path is written already mapped.
    void strokeState(Content& c) const {
        c.strokeColor(faded(pen_.color()));
        // The square root of the determinant is the transform's mean linear scale: 2 by 3 gives
        // about 2.45. A cosmetic pen keeps its width in device units. Either width is at least one
        // twip.
        const double scale = std::sqrt(std::abs(matrix_.determinant()));
        const double width = pen_.isCosmetic() ? std::max(1.0, pen_.widthF()) : std::max(1.0, pen_.widthF() * scale);
        // Dash is code 1 and dot is code 2; every other style is drawn solid. Caps: flat becomes
        // 0, round becomes 1, and any other style becomes 2.
        const int dash = pen_.style() == Qt::DashLine ? 1 : pen_.style() == Qt::DotLine ? 2 : 0;
        c.lineStyle(width, dash);
        c.op(pen_.capStyle() == Qt::FlatCap ? "0 J\n" : pen_.capStyle() == Qt::RoundCap ? "1 J\n" : "2 J\n");
    }

    Writer& w_;
    QTransform matrix_;
    QPen pen_;
    QBrush brush_;
    double opacity_ = 1;
    QPainterPath clip_;
    bool clipOn_ = false;
};

// The device owns its engine, and paintEngine hands out that same engine each time.
Device::Device(Writer& writer, QSizeF twips) : twips_(twips), engine_(std::make_unique<Engine>(writer)) {}

Device::~Device() = default;

QPaintEngine* Device::paintEngine() const { return engine_.get(); }

// Twips are the device's pixels. Millimetres divide by 1440 per inch: 11906 twips give 210 mm. At
// 1440 dpi a 12-point font is 240 device pixels. Metrics not listed give 0.
int Device::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth: return qRound(twips_.width());
    case PdmHeight: return qRound(twips_.height());
    case PdmWidthMM: return qRound(twips_.width() * 25.4 / 1440);
    case PdmHeightMM: return qRound(twips_.height() * 25.4 / 1440);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 1440;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace report::pdf
