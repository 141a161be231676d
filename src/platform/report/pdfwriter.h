// The report's own PDF writer. A form printed for a thousand people draws the same labels, lines
// and boxes on every page; here they are written once, as a form object that every such page shows,
// and each page holds only what differs. Texts are written as the glyphs their layout placed, in
// TrueType fonts embedded as subsets, with each glyph's characters so that the text can be copied
// and searched. Page coordinates are twips from the paper's top-left corner.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QIODevice;
class QPainterPath;

namespace report::pdf {

// Appends `v` with at most `decimals` decimals, no exponent and no trailing zeros.
void Number(QByteArray& out, double v, int decimals = 2);

// One content stream (a page's or a form's) and the drawing state it has set, so that a state is
// written only when it changes.
class Content {
public:
    // `alphas` collects the transparencies drawn with, each a graphics state of the file's resources
    // (fill << 8 | stroke); without it colours are drawn opaque.
    explicit Content(std::set<unsigned>* alphas = nullptr) : alphas_(alphas) {}
    QByteArray data;

    Content& op(const char* s) {
        data += s;
        return *this;
    }
    Content& num(double v) {
        Number(data, v);
        data += ' ';
        return *this;
    }
    void fillColor(const QColor& c);
    void strokeColor(const QColor& c);
    // Line width in twips; dash: 0 solid, 1 dashed, 2 dotted (in line widths, as Qt draws them).
    void lineStyle(double width, int dash);
    void rect(const QRectF& r);
    // Draws what follows opaque, as an image or a form is drawn, whatever colour was set before;
    // or at `alpha` (0 to 255) for both fill and stroke.
    void opaque(int alpha = 255) { this->alpha(alpha, alpha); }
    // Forgets the state set, after a grouping (q ... Q) the state is as before it.
    void save() { data += "q\n"; saved_.push_back(state_); }
    void restore();

private:
    void alpha(int fill, int stroke);
    struct State {
        QRgb fill = qRgb(0, 0, 0), stroke = qRgb(0, 0, 0);
        int fillAlpha = 255, strokeAlpha = 255;
        double width = 1;
        int dash = 0;
    };
    State state_;
    std::vector<State> saved_;
    std::set<unsigned>* alphas_;
};

// The resource name of a transparency that Content collected.
QByteArray AlphaName(unsigned key);

// Appends the path's segments; false when it has none.
bool PathOps(Content& c, const QPainterPath& path);

class Writer {
public:
    // Writes the header at once; `out` must stay open until finish().
    Writer(QIODevice& out, const QString& title, const QString& creator);
    ~Writer();

    // A page of `sizePoints` (PDF points); its content draws in twips, y downwards.
    void beginPage(QSizeF sizePoints);
    void endPage();

    // A form object drawn into until endForm(); what the page draws while it is open goes into the
    // form. Its number is given to useForm() on every page that shows it.
    void beginForm();
    int endForm();
    void useForm(int form);

    // The stream being drawn into: the open form's, else the page's.
    Content& content() { return form_ ? *form_ : page_; }

    // Glyphs of `font` with their baselines at `positions`, in `color`; `bold` and `italic` draw a
    // face that lacks the style as the screen does, thickened and slanted. `reads`, when given, is
    // the text the glyphs read as together, for glyphs set so far apart that a reader would take
    // each for a word of its own.
    void glyphs(const QRawFont& font, const QList<quint32>& ids, const QList<QPointF>& positions, const QColor& color,
                bool bold = false, bool italic = false, const QString& reads = QString());
    // What each glyph of the face shows, by glyph id, for the text to be copied and searched:
    // empty until learnt (see LearnChars).
    std::vector<QString>& glyphChars(const QRawFont& font);

    // The `source` part of an image (null: all of it) drawn in `target` (twips) at `alpha` (255
    // opaque): written to the file once, however often drawn, no finer than the page shows it.
    void image(const QImage& image, const QRectF& target, const QRect& source = QRect(), int alpha = 255);

    // Writes what is left: fonts, the page tree and the trailer. False when the device failed.
    bool finish();

private:
    struct Font;
    // A shape filled in `color` by its own fill rule.
    void fillPath(const QPainterPath& path, const QColor& color);
    Font& font(const QRawFont& raw);
    int object();          // a new object number
    void begin(int n);     // starts object n
    void stream(int n, const QByteArray& dict, const QByteArray& data, bool compress);
    void writeFont(Font& f);
    void flush();
    bool failed_ = false;

    QIODevice& out_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;  // by object number - 1; -1 for one not yet written
    QByteArray buffer_;
    int pagesObject_, resourcesObject_, infoObject_;
    std::vector<int> pages_;
    QSizeF pageSize_;
    Content page_;
    std::unique_ptr<Content> form_;
    std::vector<std::pair<QByteArray, int>> xobjects_;  // resource name and object
    std::vector<std::unique_ptr<Font>> fonts_;
    std::set<unsigned> alphas_;
    // The image's cache key, the part drawn and the size stored, to its index in xobjects_.
    using ImageKey = std::array<qint64, 7>;
    std::map<ImageKey, int> images_;
    QString title_, creator_;
};

}  // namespace report::pdf
