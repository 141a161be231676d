/*
 * Reads the RTF template corpus from the directory named by ZELMOR_RTF_CORPUS and reduces a
 * QTextDocument to text lines, so two documents that show the same compare equal as string lists.
 * Describe starts Frame at the root frame; Frame walks its children in order, descending into
 * plain frames and turning a table into a header line plus one line per cell, and Block writes a
 * paragraph line followed by one line per run. Measurements go through Num, rounded to a tenth.
 */
#include "rtf/corpus.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace testrtf {

// Sorted by name, so the suites visit the templates in the same order on every platform; only
// regular files matching *.rtf are listed.
QStringList CorpusNames() {
    return QDir(QStringLiteral(ZELMOR_RTF_CORPUS)).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
}

// A missing or unreadable file yields an empty array rather than an error, which callers then read
// as empty input.
QByteArray LoadCorpus(const QString& name) {
    QFile f(QStringLiteral(ZELMOR_RTF_CORPUS) + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Rounds to one decimal through lround, half away from zero: 12.34 gives lround(123.4) = 123,
// shown as 12.3, and 0.25 gives 3, shown as 0.3.
QString Num(double v) { return QString::number(std::lround(v * 10) / 10.0); }

// Only the horizontal bits count, tested as centre, justify, right; anything else, plain AlignLeft
// included, reads as L.
QString Align(Qt::Alignment a) {
    a &= Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return QStringLiteral("C");
    if (a & Qt::AlignJustify) return QStringLiteral("J");
    if (a & Qt::AlignRight) return QStringLiteral("R");
    return QStringLiteral("L");
}

void Block(const QTextDocument& doc, const QTextBlock& b, QStringList& out, const QString& indent) {
    const QTextBlockFormat f = b.blockFormat();
    QString line = indent + QStringLiteral("P %1 li%2 ri%3 fi%4 sb%5 sa%6")
                                .arg(Align(f.alignment()), Num(f.leftMargin()), Num(f.rightMargin()),
                                     Num(f.textIndent()), Num(f.topMargin()), Num(f.bottomMargin()));
    for (const QTextOption::Tab& t : f.tabPositions()) line += QStringLiteral(" tab%1:%2").arg(Num(t.position)).arg(t.type);
    if (QTextList* list = b.textList())
        line += QStringLiteral(" list%1:%2#%3").arg(list->format().style()).arg(list->format().indent()).arg(list->itemNumber(b));
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) line += QStringLiteral(" page");
    out << line;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat c = frag.charFormat();
        const QStringList fam = c.fontFamilies().toStringList();
        // fontPointSize() is 0 when unset, so an unset family or size falls back to the document
        // default, and a run left at the default matches one set to it explicitly.
        QString run = indent + QStringLiteral("  R %1 %2%3%4%5%6")
                                   .arg(fam.isEmpty() ? doc.defaultFont().family() : fam.first(),
                                        Num(c.fontPointSize() > 0 ? c.fontPointSize() : doc.defaultFont().pointSizeF()),
                                        c.fontWeight() > QFont::Medium ? QStringLiteral(" b") : QString(),
                                        c.fontItalic() ? QStringLiteral(" i") : QString(),
                                        c.fontUnderline() ? QStringLiteral(" u") : QString(),
                                        c.fontStrikeOut() ? QStringLiteral(" s") : QString());
        // Colours appear only when a brush is set, so an unset colour and explicit black describe
        // differently.
        if (c.foreground().style() != Qt::NoBrush) run += QStringLiteral(" fg") + c.foreground().color().name();
        if (c.background().style() != Qt::NoBrush) run += QStringLiteral(" bg") + c.background().color().name();
        if (c.isImageFormat()) {
            const QTextImageFormat im = c.toImageFormat();
            const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(im.name())).value<QImage>();
            // Both the shown size and the stored pixel size; a missing resource gives a null
            // image, printed as 0x0.
            run += QStringLiteral(" image %1x%2 of %3x%4").arg(Num(im.width()), Num(im.height())).arg(img.width()).arg(img.height());
        } else {
            run += QStringLiteral(" \"") + frag.text() + QLatin1Char('"');
        }
        out << run;
    }
}

void Frame(const QTextDocument& doc, QTextFrame* frame, QStringList& out, const QString& indent) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* inner = it.currentFrame()) {
            auto* t = qobject_cast<QTextTable*>(inner);
            if (!t) {
                Frame(doc, inner, out, indent);
                continue;
            }
            QString line = indent + QStringLiteral("T %1x%2 border%3").arg(t->rows()).arg(t->columns()).arg(t->format().border());
            for (const QTextLength& l : t->format().columnWidthConstraints()) line += QLatin1Char(' ') + Num(l.rawValue());
            out << line;
            for (int r = 0; r < t->rows(); ++r) {
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    // cellAt on a position covered by a span returns the spanning cell, whose
                    // origin differs, so a merged cell is listed once, at its top-left.
                    if (cell.row() != r || cell.column() != c) continue;
                    out << indent + QStringLiteral(" C %1,%2 span %3x%4").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
                    for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
                        if (!ci.currentFrame()) Block(doc, ci.currentBlock(), out, indent + QStringLiteral("  "));
                }
            }
        } else {
            Block(doc, it.currentBlock(), out, indent);
        }
    }
}

}  // namespace

QStringList Describe(const QTextDocument& doc) {
    QStringList out;
    Frame(doc, doc.rootFrame(), out, QString());
    return out;
}

}  // namespace testrtf
