// The document as RTF. Text runs are never broken across lines, so a placeholder typed in one
// format stands together in the source, where the fill finds it.
#include "platform/rtf/escape.h"
#include "platform/rtf/rtf.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

using detail::AppendEscaped;
using detail::Escape;

// A4 with 2.5 cm margins: what the templates are printed on.
constexpr int kTextWidth = 11906 - 2 * 1417;

// Writes a QTextDocument as RTF. Writer walks the root frame and puts each block's paragraph
// words, its runs with their character words, its pictures and its tables row by row into body_.
// Fonts, colours and lists are numbered as they are first met. header() is built only after the
// walk, from what was collected, and run() joins header and body last. Character words are written
// only when a run's RunProps differ from the previous run's, and every control word sets space_ so
// that the following text gets the space that ends the word.
struct RunProps {
    int font = 0, halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0, background = 0, vertical = 0;
    bool operator==(const RunProps&) const = default;
};

// Pixels to twips, rounded: 10 px gives 150 and 0.4 px gives 6.
int Twips(double pixels) { return int(std::lround(pixels * kTwipsPerPixel)); }

class Writer {
public:
    // Font 0 is the default family, and colour 0 is an invalid colour that header writes as the
    // empty first entry of the colour table, so \cf0 means the automatic colour.
    explicit Writer(const QTextDocument& doc) : doc_(doc) {
        defaultFamily_ = doc.defaultFont().family();
        defaultSize_ = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12.0;
        font(defaultFamily_);
        colors_.append(QColor());
    }

    QByteArray run();

private:
    // A letter written right after a control word would join it, so the next text begins with a
    // space.
    void word(const char* w) {
        body_.append(w);
        space_ = true;
    }
    void word(const char* w, int n) {
        body_.append(w);
        body_.append(QByteArray::number(n));
        space_ = true;
    }
    // Empty text writes nothing, so it leaves the pending space for the next text.
    void text(QStringView t) {
        if (t.isEmpty()) return;
        if (space_) body_.append(' ');
        space_ = false;
        AppendEscaped(body_, t, Escape::Document);
    }
    int font(const QString& family);
    int color(const QColor& c);
    void charProps(const QTextCharFormat& f, bool force = false);
    void paraProps(const QTextBlock& block, bool inTable);
    void block(const QTextBlock& block, bool inTable, const char* end);
    void image(const QTextImageFormat& f);
    void frame(QTextFrame* frame);
    void table(QTextTable* table);
    void cellBlocks(QTextFrame::iterator it, QList<QTextBlock>& out);
    QByteArray header() const;

    const QTextDocument& doc_;
    QString defaultFamily_;
    double defaultSize_;
    QByteArray body_;
    bool space_ = false;
    QStringList fonts_;
    QHash<QString, int> fontIndex_;
    QList<QColor> colors_;
    QHash<QRgb, int> colorIndex_;
    QList<QTextList*> lists_;
    RunProps last_;
    bool lastValid_ = false;
};

// ';' ends a font table entry, so it is removed from the name. Names are matched exactly, so
// "Arial" and "arial" get two entries.
int Writer::font(const QString& family) {
    QString name = family.isEmpty() ? defaultFamily_ : family;
    name.remove(QLatin1Char(';'));
    const auto it = fontIndex_.constFind(name);
    if (it != fontIndex_.cend()) return *it;
    fonts_.append(name);
    fontIndex_.insert(name, int(fonts_.size()) - 1);
    return int(fonts_.size()) - 1;
}

// Alpha is dropped, so colours equal in RGB share one entry; an invalid colour gives 0.
int Writer::color(const QColor& c) {
    if (!c.isValid()) return 0;
    const QRgb rgb = c.rgb() & 0xFFFFFF;
    const auto it = colorIndex_.constFind(rgb);
    if (it != colorIndex_.cend()) return *it;
    colors_.append(QColor(rgb));
    colorIndex_.insert(rgb, int(colors_.size()) - 1);
    return int(colors_.size()) - 1;
}

void Writer::charProps(const QTextCharFormat& f, bool force) {
    RunProps p;
    const QStringList families = f.fontFamilies().toStringList();
    p.font = font(families.isEmpty() ? QString() : families.first());
    // A format without a size uses the document's default size; 10.5 pt gives 21 half-points.
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize_;
    p.halfPoints = std::clamp(int(std::lround(size * 2)), 2, 2000);
    // Any weight above Medium, from DemiBold up, writes \b. Without a weight property, the run
    // follows the document's default font.
    p.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() > QFont::Medium : doc_.defaultFont().bold();
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p.color = color(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p.background = color(f.background().color());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) p.vertical = 1;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) p.vertical = 2;
    // A run equal to the previous one writes no words; force writes them even then.
    if (!force && lastValid_ && p == last_) return;
    // \plain resets every character property first, so only the properties that are set need a
    // word.
    word("\\plain");
    word("\\f", p.font);
    word("\\fs", p.halfPoints);
    if (p.bold) word("\\b");
    if (p.italic) word("\\i");
    if (p.underline) word("\\ul");
    if (p.strike) word("\\strike");
    if (p.color) word("\\cf", p.color);
    if (p.background) word("\\highlight", p.background);
    if (p.vertical == 1) word("\\super");
    if (p.vertical == 2) word("\\sub");
    last_ = p;
    lastValid_ = true;
}

void Writer::paraProps(const QTextBlock& b, bool inTable) {
    const QTextBlockFormat f = b.blockFormat();
    // \pard resets the paragraph, and \intbl is repeated for each paragraph in a cell.
    word("\\pard");
    if (inTable) word("\\intbl");
    // The centre check comes first; left, leading or no alignment all give \ql.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) word("\\qc");
    else if (a & Qt::AlignJustify) word("\\qj");
    else if (a & (Qt::AlignRight | Qt::AlignTrailing)) word("\\qr");
    else word("\\ql");
    // Lists are numbered by first appearance from 1, so the second list met writes \ls2, and the
    // level is the list indent minus one. The left indent adds one indent width per level to the
    // block's margin, and the first line hangs back one indent width for the label: with a 40 px
    // indent width, level 1 and margin 0, this gives \li1200\fi-600.
    QTextList* list = b.textList();
    if (list) {
        if (!lists_.contains(list)) lists_.append(list);
        const int level = std::clamp(list->format().indent() - 1, 0, 8);
        word("\\ls", int(lists_.indexOf(list)) + 1);
        word("\\ilvl", level);
        word("\\li", Twips(f.leftMargin() + (level + 1) * doc_.indentWidth()));
        word("\\fi", -Twips(doc_.indentWidth()));
    } else {
        if (f.leftMargin() != 0) word("\\li", Twips(f.leftMargin()));
        if (f.textIndent() != 0) word("\\fi", Twips(f.textIndent()));
    }
    if (f.rightMargin() != 0) word("\\ri", Twips(f.rightMargin()));
    if (f.topMargin() != 0) word("\\sb", Twips(f.topMargin()));
    if (f.bottomMargin() != 0) word("\\sa", Twips(f.bottomMargin()));
    // The kind word must come before its \tx, and a left tab needs none; a delimiter tab writes
    // \tqdec whatever its delimiter.
    for (const QTextOption::Tab& t : f.tabPositions()) {
        if (t.type == QTextOption::CenterTab) word("\\tqc");
        if (t.type == QTextOption::RightTab) word("\\tqr");
        if (t.type == QTextOption::DelimiterTab) word("\\tqdec");
        word("\\tx", Twips(t.position));
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) word("\\pagebb");
    if (list) {
        // The label for readers that do not know list tables.
        QString label = list->itemText(b);
        // A list without item text gets a bullet as its label.
        if (label.isEmpty()) label = QChar(0x2022);
        body_.append(space_ ? " {\\listtext " : "{\\listtext ");
        AppendEscaped(body_, label, Escape::Document);
        body_.append("\\tab}");
        space_ = false;
    }
}

void Writer::image(const QTextImageFormat& f) {
    // The picture is looked up as a document resource under the format's name. A QImage, a QPixmap
    // or encoded bytes are accepted; anything else writes nothing.
    const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage img;
    if (res.canConvert<QImage>()) img = res.value<QImage>();
    if (img.isNull() && res.canConvert<QPixmap>()) img = res.value<QPixmap>().toImage();
    if (img.isNull() && res.typeId() == QMetaType::QByteArray) img.loadFromData(res.toByteArray());
    if (img.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Every picture is stored as PNG, whatever it was, so one format suffices.
    if (!img.save(&buffer, "PNG")) return;
    // \picw and \pich are the image's own pixels, while the goal is the shown size in twips: a 200
    // px width gives \picwgoal3000.
    const double w = f.width() > 0 ? f.width() : img.width();
    const double h = f.height() > 0 ? f.height() : img.height();
    body_.append("{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" +
                 QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(Twips(w)) + "\\pichgoal" +
                 QByteArray::number(Twips(h)) + "\n");
    // Hex in lines of 128 characters, 64 bytes of PNG each.
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        body_.append(hex.mid(i, 128));
        body_.append('\n');
    }
    body_.append('}');
    space_ = false;
}

void Writer::block(const QTextBlock& b, bool inTable, const char* end) {
    paraProps(b, inTable);
    bool any = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat()) {
            charProps(f);
            // An image fragment holds one object character per picture, so each character writes
            // the picture once.
            for (qsizetype k = 0; k < frag.text().size(); ++k) image(f.toImageFormat());
        } else {
            charProps(f);
            text(frag.text());
        }
        any = true;
    }
    // An empty paragraph still writes its block's character format, so its mark carries a font and
    // size.
    if (!any) charProps(b.charFormat());
    word(end);
    body_.append('\n');
    space_ = false;
}

// Nested frames in a cell are flattened into their blocks in order, so a nested table's cells come
// out as plain paragraphs of the outer cell.
void Writer::cellBlocks(QTextFrame::iterator it, QList<QTextBlock>& out) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* inner = it.currentFrame()) cellBlocks(inner->begin(), out);
        else out.append(it.currentBlock());
    }
}

// Right edges add up: fixed widths come from pixels, percentages from kTextWidth (9072 twips), and
// other columns get an even share. Three unconstrained columns give 3024 each, with edges at 3024,
// 6048 and 9072; each column is at least 15 twips wide.
void Writer::table(QTextTable* t) {
    const QTextTableFormat tf = t->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    const int columns = t->columns();
    QList<int> rights;
    int right = 0;
    for (int c = 0; c < columns; ++c) {
        int w = kTextWidth / std::max(columns, 1);
        if (c < widths.size()) {
            if (widths[c].type() == QTextLength::FixedLength) w = Twips(widths[c].rawValue());
            else if (widths[c].type() == QTextLength::PercentageLength) w = int(kTextWidth * widths[c].rawValue() / 100);
        }
        right += std::max(w, 15);
        rights.append(right);
    }
    const bool borders = tf.border() > 0;
    for (int r = 0; r < t->rows(); ++r) {
        // Every row writes its whole definition again, since RTF defines each row on its own.
        word("\\trowd");
        word("\\trgaph", 70);
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // A cell covered from the row above writes \clvmrg, and the top of a vertical span
            // writes \clvmgf. A cell covered from the left writes \clmrg, and the start of a
            // horizontal span writes \clmgf.
            if (cell.row() != r) word("\\clvmrg");
            else if (cell.rowSpan() > 1 && cell.column() == c) word("\\clvmgf");
            if (cell.column() != c) word("\\clmrg");
            else if (cell.columnSpan() > 1) word("\\clmgf");
            if (borders) {
                for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
                    word(side);
                    word("\\brdrs");
                    word("\\brdrw", 10);
                }
            }
            word("\\cellx", rights[c]);
        }
        body_.append('\n');
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            QList<QTextBlock> blocks;
            // Only the top-left position of a cell writes its content. Covered positions and cells
            // without blocks write an empty cell, so each row has as many \cell marks as \cellx
            // edges.
            if (cell.row() == r && cell.column() == c) cellBlocks(cell.begin(), blocks);
            if (blocks.isEmpty()) {
                word("\\pard");
                word("\\intbl");
                word("\\cell");
                body_.append('\n');
                continue;
            }
            // The last block of a cell ends with \cell and the others with \par.
            for (qsizetype k = 0; k < blocks.size(); ++k)
                block(blocks[k], true, k + 1 == blocks.size() ? "\\cell" : "\\par");
        }
        word("\\row");
        body_.append('\n');
        space_ = false;
    }
}

// Frames that are not tables are written as ordinary paragraphs in document order.
void Writer::frame(QTextFrame* f) {
    for (auto it = f->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* inner = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(inner)) table(t);
            else frame(inner);
        } else {
            block(it.currentBlock(), false, "\\par");
        }
    }
}

QByteArray Writer::header() const {
    // Text is declared as code page 1250, and every font is given charset 238 to match.
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        h += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 ";
        AppendEscaped(h, fonts_[i], Escape::Document);
        h += ";}";
    }
    h += "}\n{\\colortbl;";
    // Colour 0 is the bare ';' entry, so the entries written here start at index 1.
    for (qsizetype i = 1; i < colors_.size(); ++i) {
        const QColor& c = colors_[i];
        h += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
             QByteArray::number(c.blue()) + ";";
    }
    h += "}\n";
    if (!lists_.isEmpty()) {
        h += "{\\*\\listtable";
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            const QTextListFormat::Style style = lists_[i]->format().style();
            // 23 is the RTF level number format for a bullet, and 0 to 4 are decimal, upper and
            // lower roman, and upper and lower alpha. All nine levels of a list use the same
            // format.
            int nfc = 23;
            const char* bullet = "\\u8226 ?";
            switch (style) {
            case QTextListFormat::ListDecimal: nfc = 0; break;
            case QTextListFormat::ListUpperRoman: nfc = 1; break;
            case QTextListFormat::ListLowerRoman: nfc = 2; break;
            case QTextListFormat::ListUpperAlpha: nfc = 3; break;
            case QTextListFormat::ListLowerAlpha: nfc = 4; break;
            case QTextListFormat::ListCircle: bullet = "\\u9702 ?"; break;
            case QTextListFormat::ListSquare: bullet = "\\u9642 ?"; break;
            default: break;
            }
            h += "\n{\\list\\listtemplateid" + QByteArray::number(1000 + i) + "";
            for (int level = 0; level < 9; ++level) {
                h += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc) +
                     "\\leveljc0\\levelfollow0\\levelstartat1";
                if (nfc == 23) {
                    h += QByteArray("{\\leveltext\\'01") + bullet + ";}{\\levelnumbers;}";
                } else {
                    // The level text has a length of 2, then the number of this level, then '.';
                    // \levelnumbers gives that number's position as 1.
                    h += "{\\leveltext\\'02\\'0" + QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}";
                }
                h += "\\fi-" + QByteArray::number(Twips(doc_.indentWidth())) + "\\li" +
                     QByteArray::number(Twips((level + 1) * doc_.indentWidth())) + "}";
            }
            h += "\\listid" + QByteArray::number(i + 1) + "}";
        }
        // The override table maps \lsN one to one to \listid N, matching the numbers paraProps
        // wrote.
        h += "}\n{\\*\\listoverridetable";
        for (qsizetype i = 0; i < lists_.size(); ++i) {
            h += "{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls" +
                 QByteArray::number(i + 1) + "}";
        }
        h += "}\n";
    }
    // A4 in twips with 1417-twip margins, the page that kTextWidth assumes.
    h += "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1417\\viewkind4\n";
    return h;
}

QByteArray Writer::run() {
    body_.reserve(doc_.characterCount() * 2 + 1024);
    // The body is written first because the font, colour and list numbers that header needs are
    // known only after the whole walk.
    frame(doc_.rootFrame());
    return header() + body_ + "}\n";
}

}  // namespace

QByteArray Write(const QTextDocument& doc) { return Writer(doc).run(); }

// fromLatin1 turns each byte into one character, so the text holds exactly the bytes that Write
// gives.
QString WriteText(const QTextDocument& doc) { return QString::fromLatin1(Write(doc)); }

}  // namespace rtf
