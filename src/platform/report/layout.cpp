// The layout: sections placed record by record into pages, groups with their sums, the page
// header and footer on every page, rich and growing texts flowing across pages line by line.
// Every section is placed once per record and a text moves on by at least one line per page, so
// the layout ends whatever the template or the data.
#include "platform/report/layout.h"

#include "platform/report/figure.h"
#include "platform/rtf/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace report {

QString FormatValue(const dao::Value& v, const QString& format);  // report.cpp

QFont TwipsFont(const Font& f) {
    QFont font(f.Name);
    font.setPixelSize(std::max(1, qRound(f.Size * 20)));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

constexpr double kPx = rtf::kTwipsPerPixel;  // twips per document pixel

// Restores the record being formatted and the formatting flag however the layout ends.
struct Formatting {
    bool& flag;
    int& current;
    Formatting(bool& f, int& c) : flag(f), current(c) { flag = true; }
    ~Formatting() {
        flag = false;
        current = -1;
    }
};

}  // namespace

void UsePixelFonts(QTextDocument& doc) {
    auto pixels = [](QFont f) {
        if (f.pointSizeF() > 0) f.setPixelSize(std::max(1, qRound(f.pointSizeF() * 96.0 / 72.0)));
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    };
    doc.setDefaultFont(pixels(doc.defaultFont()));
    struct Range {
        int pos, len;
        QFont font;
    };
    std::vector<Range> ranges;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().hasProperty(QTextFormat::FontPointSize))
                ranges.push_back({f.position(), f.length(), pixels(f.charFormat().font())});
        }
    }
    QTextCursor c(&doc);
    for (const Range& r : ranges) {
        c.setPosition(r.pos);
        c.setPosition(r.pos + r.len, QTextCursor::KeepAnchor);
        QTextCharFormat fmt;
        fmt.setFont(r.font);
        c.mergeCharFormat(fmt);
    }
}

struct Composer::Block {
    double height = 0;                 // twips, grown
    std::vector<PageOp> ops;           // section-relative; above the flow when there is one
    std::shared_ptr<QTextDocument> flow;
    QRectF flowRect;                   // section-relative, width and top of the flowing text
    std::vector<std::pair<double, double>> lines;  // document pixels, top and bottom
    double tail = 0;                   // what the section has below the flowing text
    std::vector<PageOp> after;         // relative to the end of the flowing text
};

double Composer::limit() const { return r_.PaperSize().height() - r_.BottomMargin - footerReserve_; }

void Composer::prepareGroups() {
    const int n = int(r_.rows_.size());
    for (auto& s : r_.sections_) {
        if (s->kind != SectionKind::GroupHeader && s->kind != SectionKind::GroupFooter) continue;
        auto g = std::find_if(groups_.begin(), groups_.end(), [&](const Group& x) { return x.bound == s->groupBound_; });
        if (g == groups_.end()) {
            groups_.push_back({});
            g = groups_.end() - 1;
            g->bound = s->groupBound_;
        }
        (s->kind == SectionKind::GroupHeader ? g->headers : g->footers).push_back(s.get());
    }
    // An outer group's break breaks every inner one.
    std::vector<bool> breaks(size_t(n), false);
    for (auto& g : groups_) {
        g.start.assign(size_t(n), 0);
        g.end.assign(size_t(n), n);
        for (int i = 0; i < n; ++i) {
            const bool brk = i == 0 || breaks[size_t(i)] || g.bound < 0 ||
                             r_.rows_[size_t(i)][size_t(g.bound)] != r_.rows_[size_t(i - 1)][size_t(g.bound)];
            breaks[size_t(i)] = brk;
            g.start[size_t(i)] = brk ? i : g.start[size_t(i - 1)];
        }
        for (int i = n - 1; i >= 0; --i)
            g.end[size_t(i)] = (i + 1 < n && !breaks[size_t(i + 1)]) ? g.end[size_t(i + 1)] : i + 1;
    }
}

void Composer::format(Section& s) {
    auto known = handlers_.find(&s);
    if (known == handlers_.end()) {
        const auto h = r_.handlers_.find(s.Name.toLower());
        known = handlers_.emplace(&s, h == r_.handlers_.end() || !h->second ? nullptr : &h->second).first;
    }
    if (!known->second) return;
    try {
        (*known->second)(r_);
    } catch (const std::exception& e) {
        // A handler never stops a printout: the section prints as the objects stand.
        qWarning().noquote() << "Report" << r_.name_ << s.Name << "format handler failed:" << e.what();
    }
}

const Composer::Metrics& Composer::metrics(const Font& f) {
    const FontKey key{f.Name, f.Size, f.Bold, f.Italic, f.Underline};
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        const QFont font = TwipsFont(f);
        const QFontMetricsF fm(font);
        it = fonts_.emplace(key, Metrics{font, fm, WidestFigureChar(fm), {}}).first;
    }
    return it->second;
}

double Composer::Metrics::advance(const QString& text) const {
    if (const auto known = advances.find(text); known != advances.end()) return known->second;
    if (advances.size() >= kMostAdvances) advances.clear();
    const double a = metrics.horizontalAdvance(text);
    advances.emplace(text, a);
    return a;
}

double Composer::clearance(const Section& s, const ReportObject& o, const QString& text, const Metrics& m) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Most figures keep far from their box's edge: made of figure characters alone, their count
    // says so.
    if (text.size() * m.widestFigureChar + kFigureGapEms * m.font.pixelSize() <= o.Width &&
        std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return kNone;
    const bool right = o.Alignment & Qt::AlignRight, centred = o.Alignment & Qt::AlignHCenter;
    const bool left = !right && !centred;
    double nearest = kNone;
    // The nearest texts on its line first: a farther box holds a farther text.
    std::vector<const ReportObject*> line;
    for (const auto& holder : s.ReportObjects()) {
        const ReportObject& n = *holder;
        if (&n == &o || n.Suppress || n.Top >= o.Bottom() || o.Top >= n.Bottom() ||
            (n.type != ObjectType::Text && n.type != ObjectType::Field && n.type != ObjectType::Summary))
            continue;
        if (((right || centred) && n.Right() <= o.Left) || ((left || centred) && n.Left >= o.Right())) line.push_back(&n);
    }
    std::sort(line.begin(), line.end(), [&](const ReportObject* a, const ReportObject* b) {
        const auto apart = [&](const ReportObject* n) { return n->Right() <= o.Left ? o.Left - n->Right() : n->Left - o.Right(); };
        return apart(a) < apart(b);
    });
    bool leftSeen = false, rightSeen = false;
    for (const ReportObject* n : line) {
        const bool onLeft = n->Right() <= o.Left;
        if ((onLeft && leftSeen) || (!onLeft && rightSeen)) continue;
        // Where its text runs: a sum's somewhere in its box; any other's as its alignment puts it.
        // The side facing the figure is measured only where the text's width moves it: a text
        // begun at its box's left edge on the figure's right begins there whatever its width.
        double from = n->Left, to = n->Right();
        if (n->type != ObjectType::Summary) {
            const QString t = n->DisplayText();
            if (t.trimmed().isEmpty()) continue;
            const bool rightAligned = n->Alignment & Qt::AlignRight, centredText = n->Alignment & Qt::AlignHCenter;
            if (onLeft || rightAligned || centredText) {
                const double w = std::min<double>(n->Width, metrics(n->font).advance(t));
                if (rightAligned) {
                    from = n->Right() - w;
                } else if (centredText) {
                    from = n->Left + (n->Width - w) / 2;
                    to = from + w;
                } else {
                    to = n->Left + w;
                }
            }
        }
        nearest = std::min(nearest, onLeft ? o.Left - to : from - o.Right());
        (onLeft ? leftSeen : rightSeen) = true;
    }
    return nearest;
}

Composer::Block Composer::build(Section& s) {
    Block b;
    b.height = s.Height;
    const ReportObject* flowObject = nullptr;
    std::vector<std::pair<const ReportObject*, PageOp>> made;
    made.reserve(s.ReportObjects().size());
    // Growing texts beside the flowing one grow where they stand, on the section's page: their
    // original top and bottom and the height they gain.
    struct Grown {
        double top, bottom, extra;
    };
    std::vector<Grown> grown;
    for (const auto& holder : s.ReportObjects()) {
        const ReportObject& o = *holder;
        if (o.Suppress) continue;
        PageOp op;
        op.rect = QRectF(o.Left, o.Top, o.Width, o.Height);
        op.borders[0] = o.TopLineStyle;
        op.borders[1] = o.BottomLineStyle;
        op.borders[2] = o.LeftLineStyle;
        op.borders[3] = o.RightLineStyle;
        op.borderColor = ToQColor(o.BorderColor);
        op.shadow = o.HasDropShadow;
        switch (o.type) {
        case ObjectType::Field:
        case ObjectType::Summary:
        case ObjectType::Text: {
            const QString text = o.type == ObjectType::Summary ? summaryText(s, o) : o.DisplayText();
            op.type = PageOp::Text;
            op.text = text;
            op.special = o.special;
            op.fixed = o.type == ObjectType::Text && !o.textSet_ && o.special == SpecialField::None;
            const Metrics& m = metrics(o.font);
            op.font = m.font;
            op.color = ToQColor(o.TextColor);
            op.flags = int(o.Alignment) | Qt::AlignTop | Qt::TextWordWrap;
            const bool rich = o.type == ObjectType::Field && rtf::IsRtf(text);
            // A figure cut at its box's edge, or wrapped and cut below it, reads as another figure:
            // it stays on one line, whole, in a smaller size where its box is too narrow; where
            // that would be too small to read, its box grows to hold it on lines of its groups.
            const bool figure = !rich && IsFigure(text);
            if (figure) {
                const bool centred = o.Alignment & Qt::AlignHCenter;
                const FittedFigure fitted = FitFigure(m.font, m.metrics, m.widestFigureChar, text, o.Width,
                                                      clearance(s, o, text, m), centred,
                                                      [&m](const QString& t) { return m.advance(t); });
                op.font = fitted.font;
                if (fitted.lines > 1 && r_.FixedBoxes) {
                    // A form's box never grows: the figure keeps its one line (the program refuses
                    // such a form before it is laid out, see FiguresTooWide).
                    op.flags &= ~int(Qt::TextWordWrap);
                } else if (fitted.lines > 1) {
                    op.text = fitted.text;
                    const double need = QFontMetricsF(op.font).boundingRect(QRectF(0, 0, o.Width, 1e9), op.flags, op.text).height();
                    if (need > o.Height) {
                        grown.push_back({double(o.Top), double(o.Bottom()), need - o.Height});
                        op.rect.setHeight(need);
                    }
                }
            }
            bool grows = !flowObject && (rich || (o.CanGrow && !text.isEmpty() && !figure));
            if (!rich && !figure && o.CanGrow && !text.isEmpty() && flowObject) {
                const QRectF need = m.metrics.boundingRect(QRectF(0, 0, o.Width, 1e9), op.flags, text);
                if (need.height() > o.Height) {
                    grown.push_back({double(o.Top), double(o.Bottom()), need.height() - o.Height});
                    op.rect.setHeight(need.height());
                }
            }
            if (grows && !rich) {
                const QRectF need = m.metrics.boundingRect(QRectF(0, 0, o.Width, 1e9), op.flags, text);
                grows = need.height() > o.Height;
            }
            if (grows && o.Width > 0) {
                auto doc = std::make_shared<QTextDocument>();
                doc->setUndoRedoEnabled(false);
                doc->setDocumentMargin(0);
                if (rich) {
                    if (!rtf::Read(text, doc.get())) doc->clear();  // refused: prints empty
                } else {
                    QFont f(o.font.Name);
                    f.setPointSizeF(o.font.Size);
                    f.setBold(o.font.Bold);
                    f.setItalic(o.font.Italic);
                    f.setUnderline(o.font.Underline);
                    doc->setDefaultFont(f);
                    QTextOption opt(o.Alignment);
                    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    doc->setDefaultTextOption(opt);
                    doc->setPlainText(text);
                    QTextCursor c(doc.get());
                    c.select(QTextCursor::Document);
                    QTextCharFormat fmt;
                    fmt.setForeground(ToQColor(o.TextColor));
                    c.mergeCharFormat(fmt);
                }
                UsePixelFonts(*doc);
                doc->setTextWidth(o.Width / kPx);
                for (QTextBlock blk = doc->begin(); blk.isValid(); blk = blk.next()) {
                    const QRectF br = doc->documentLayout()->blockBoundingRect(blk);
                    const QTextLayout* l = blk.layout();
                    for (int i = 0; l && i < l->lineCount(); ++i) {
                        const QTextLine line = l->lineAt(i);
                        b.lines.emplace_back(br.top() + line.y(), br.top() + line.y() + line.height());
                    }
                }
                std::sort(b.lines.begin(), b.lines.end());
                b.flow = doc;
                b.flowRect = QRectF(o.Left, o.Top, o.Width, doc->size().height() * kPx);
                flowObject = &o;
                continue;
            }
            break;
        }
        case ObjectType::Line:
        case ObjectType::Box:
            op.type = o.type == ObjectType::Line ? PageOp::Line : PageOp::Box;
            op.fixed = true;
            op.color = ToQColor(o.LineColor);
            op.lineStyle = o.LineStyle;
            op.thickness = o.LineThickness;
            if (o.type == ObjectType::Box && o.FillColor >= 0) op.fill = ToQColor(quint32(o.FillColor));
            break;
        case ObjectType::Picture:
            op.type = PageOp::Image;
            op.image = o.Picture;
            break;
        }
        made.emplace_back(&o, std::move(op));
    }
    // What stands below a text grown in place moves down by its growth, and by the growth of what
    // stands above that text: texts side by side on one line move what is below them by the
    // tallest growth among them, texts one above another by the sum of theirs.
    std::sort(grown.begin(), grown.end(), [](const Grown& a, const Grown& b) { return a.bottom < b.bottom; });
    std::vector<double> reach(grown.size(), 0);  // how far each grown text's bottom moves down
    auto shift = [&grown, &reach](double top, size_t known) {
        double d = 0;
        for (size_t i = 0; i < known && grown[i].bottom <= top; ++i) d = std::max(d, reach[i]);
        return d;
    };
    for (size_t i = 0; i < grown.size(); ++i) reach[i] = shift(grown[i].top, i) + grown[i].extra;
    const auto moved = [&](double top) { return shift(top, grown.size()); };
    double height = s.Height;
    if (!reach.empty()) height += *std::max_element(reach.begin(), reach.end());
    for (auto& [o, op] : made) op.rect.moveTop(o->Top + moved(o->Top));
    b.height = height;
    if (flowObject) {
        const double flowTop = flowObject->Top + moved(flowObject->Top);
        const double flowBottom = flowTop + flowObject->Height;
        b.flowRect.moveTop(flowTop);
        const double grownBottom = flowTop + std::max<double>(b.flowRect.height(), flowObject->Height);
        b.tail = std::max(0.0, height - flowBottom);
        b.height = std::max<double>(height, grownBottom + b.tail);
        for (auto& [o, op] : made) {
            if (o->Top >= flowObject->Bottom()) {
                op.rect.moveTop(op.rect.top() - flowBottom);
                b.after.push_back(std::move(op));
            } else {
                b.ops.push_back(std::move(op));
            }
        }
        // The flowing text takes at least the object's own height.
        b.flowRect.setHeight(std::max<double>(b.flowRect.height(), flowObject->Height));
    } else {
        b.ops.reserve(made.size());
        for (auto& [o, op] : made) b.ops.push_back(std::move(op));
    }
    return b;
}

bool Composer::figureFits(const Section& s, const ReportObject& o, const QString& text) {
    if (rtf::IsRtf(text) || !IsFigure(text)) return true;
    const Metrics& m = metrics(o.font);
    const bool centred = o.Alignment & Qt::AlignHCenter;
    return FitFigure(m.font, m.metrics, m.widestFigureChar, text, o.Width, clearance(s, o, text, m), centred).lines == 1;
}

QStringList Report::FiguresTooWide() {
    Composer c(*this);
    QStringList names;
    for (const auto& s : sections_) {
        if (s->Suppress) continue;
        for (const auto& o : s->objects_) {
            const bool varies = o->type == ObjectType::Field || (o->type == ObjectType::Text && o->textSet_);
            if (o->Suppress || !varies || o->special != SpecialField::None) continue;
            if (!c.figureFits(*s, *o, o->DisplayText())) names << o->Name;
        }
    }
    return names;
}

void Composer::put(Block& b, double y, double clipBottom) {
    Page& page = out_->pages.back();
    const double left = r_.LeftMargin;
    for (PageOp& op : b.ops) {
        op.rect.translate(left, y);
        if (op.rect.top() >= clipBottom) continue;
        if (op.rect.bottom() > clipBottom) op.rect.setBottom(clipBottom);  // clipped on its page
        page.ops.push_back(std::move(op));
    }
    b.ops.clear();
}

void Composer::newPage() {
    if (!out_->pages.empty()) endPage();
    out_->pages.push_back({r_.PaperSize(), {}});
    out_->pages.back().ops.reserve(lastOps_);  // pages of a report mostly hold alike
    breakPending_ = false;
    footerReserve_ = 0;
    for (Section* s : pageFooters_)
        if (!s->Suppress) footerReserve_ += s->Height;
    y_ = r_.TopMargin;
    for (Section* s : pageHeaders_) {
        format(*s);
        if (s->Suppress) continue;
        Block b = build(*s);
        b.flow.reset();
        put(b, y_, limit());
        y_ = std::min(y_ + b.height, limit());
    }
    bodyTop_ = y_;
}

void Composer::finishPage() {
    double y = r_.PaperSize().height() - r_.BottomMargin - footerReserve_;
    for (Section* s : pageFooters_) {
        format(*s);
        if (s->Suppress) continue;
        Block b = build(*s);
        b.flow.reset();
        put(b, y, r_.PaperSize().height());
        y += b.height;
    }
}

void Composer::endPage() {
    finishPage();
    ++out_->count;
    lastOps_ = out_->pages.back().ops.size();
    if (!sink_) return;
    sink_(out_->pages.back(), out_->count - 1);
    out_->pages.pop_back();
}

void Composer::place(Section& s) {
    format(s);
    if (s.Suppress) return;  // no space, no page break
    // A section with nothing to print takes no page of its own: the break after the last
    // envelope or bill leaves no empty page behind.
    const bool pusta = s.Height <= 0 && std::none_of(s.ReportObjects().begin(), s.ReportObjects().end(),
                                                      [](const auto& o) { return !o->Suppress; });
    if (pusta) {
        if (s.NewPageAfter) breakPending_ = true;
        return;
    }
    if (breakPending_) newPage();
    Block b = build(s);
    const bool roomy = y_ + b.height <= limit() + 0.01;
    if (!roomy && y_ > bodyTop_ + 0.01) newPage();
    // A section with a flowing text goes through the flow even when it fits: the text and what
    // stands below it are drawn there.
    if (!b.flow && y_ + b.height <= limit() + 0.01) {
        put(b, y_, limit());
        y_ += b.height;
    } else if (b.flow) {
        Page* page = &out_->pages.back();
        put(b, y_, limit());
        const double left = r_.LeftMargin + b.flowRect.left();
        double docY = y_ + b.flowRect.top();
        const size_t n = b.lines.size();
        size_t li = 0;
        while (li < n) {
            const double start = li == 0 ? 0.0 : b.lines[li].first;
            const double avail = (limit() - docY) / kPx;
            size_t k = li;
            while (k < n && b.lines[k].second - start <= avail + 1e-6) ++k;
            if (k == li) {
                if (docY > bodyTop_ + 0.01) {
                    newPage();
                    page = &out_->pages.back();
                    docY = y_;
                    continue;
                }
                k = li + 1;  // a line taller than the page: clipped on a page of its own
            }
            const double end = k == n ? std::max(b.lines[k - 1].second, b.flow->size().height()) : b.lines[k - 1].second;
            PageOp op;
            op.type = PageOp::Document;
            op.doc = b.flow;
            op.docTop = start;
            op.docBottom = end;
            op.rect = QRectF(left, docY, b.flowRect.width(), std::min((end - start) * kPx, limit() - docY));
            page->ops.push_back(std::move(op));
            docY += (end - start) * kPx;
            li = k;
            if (li < n) {
                newPage();
                page = &out_->pages.back();
                docY = y_;
            }
        }
        if (n == 0) docY += b.flowRect.height();
        y_ = std::min(docY, limit());
        if (b.tail > 0) {
            if (y_ + b.tail > limit() + 0.01 && y_ > bodyTop_ + 0.01) newPage();
            b.ops = std::move(b.after);
            put(b, y_, limit());
            y_ = std::min(y_ + b.tail, limit());
        }
    } else {
        // Taller than a page and cannot split: clipped on a page of its own.
        put(b, y_, limit());
        y_ = limit();
        breakPending_ = true;
    }
    if (s.NewPageAfter) breakPending_ = true;
}

void Composer::placeNote(const QString& text) {
    Font font;
    font.Size = 8;
    font.Bold = true;
    const Metrics& m = metrics(font);
    PageOp op;
    op.type = PageOp::Text;
    op.text = text;
    op.font = m.font;
    op.color = Qt::black;
    op.flags = int(Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
    const double width = std::max(1, r_.PrintableWidth());
    const double gap = 120;
    const double height = m.metrics.boundingRect(QRectF(0, 0, width, 1e9), op.flags, text).height();
    op.rect = QRectF(0, gap, width, height);
    Block b;
    b.height = gap + height;
    b.ops.push_back(std::move(op));
    if (breakPending_ || (y_ + b.height > limit() + 0.01 && y_ > bodyTop_ + 0.01)) newPage();
    put(b, y_, limit());
    y_ = std::min(y_ + b.height, limit());
}

std::unique_ptr<Report::LaidOut> Composer::Run() {
    Formatting guard(r_.formatting_, r_.current_);
    out_ = std::make_unique<Report::LaidOut>();
    out_->kept = !sink_;
    prepareGroups();
    std::vector<Section*> reportHeaders, details, reportFooters;
    for (auto& s : r_.sections_) {
        switch (s->kind) {
        case SectionKind::ReportHeader: reportHeaders.push_back(s.get()); break;
        case SectionKind::PageHeader: pageHeaders_.push_back(s.get()); break;
        case SectionKind::Details: details.push_back(s.get()); break;
        case SectionKind::PageFooter: pageFooters_.push_back(s.get()); break;
        case SectionKind::ReportFooter: reportFooters.push_back(s.get()); break;
        default: break;
        }
    }
    const int n = int(r_.rows_.size());
    r_.current_ = n > 0 ? 0 : -1;
    newPage();
    for (Section* s : reportHeaders) place(*s);
    // The outermost group whose value changes at row i.
    auto firstBreak = [&](int i) {
        for (size_t g = 0; g < groups_.size(); ++g)
            if (groups_[g].start[size_t(i)] == i) return int(g);
        return int(groups_.size());
    };
    auto footers = [&](int row, int downTo) {
        r_.current_ = row;
        for (int g = int(groups_.size()) - 1; g >= downTo; --g)
            for (Section* s : groups_[size_t(g)].footers) place(*s);
    };
    for (int i = 0; i < n; ++i) {
        const int level = firstBreak(i);
        if (i > 0) footers(i - 1, level);
        r_.current_ = i;
        for (size_t g = size_t(level); g < groups_.size(); ++g)
            for (Section* s : groups_[g].headers) place(*s);
        for (Section* s : details) place(*s);
        if (r_.LayoutProgress) r_.LayoutProgress(i + 1, n);
    }
    if (n > 0) footers(n - 1, 0);
    for (Section* s : reportFooters) place(*s);
    if (!r_.unreadable_.isEmpty()) placeNote(UnreadableNote(r_.unreadable_));
    if (!r_.noAmount_.isEmpty()) placeNote(NoAmountNote(r_.noAmount_));
    if (!r_.computed_.isEmpty()) placeNote(ComputedBeyondNote(r_.computed_));
    std::vector<std::pair<QString, QString>> beyond = r_.beyondCells_;
    beyond.insert(beyond.end(), beyondTotals_.begin(), beyondTotals_.end());
    if (!beyond.empty()) placeNote(BeyondRangeNote(beyond));
    for (const QString& line : r_.notes_) placeNote(line);
    endPage();
    return std::move(out_);
}

}  // namespace report
