// RTF (35) and Word (14): the laid-out pages as RTF, a paragraph per line with a tab stop at each
// text's position and a page break before each page. The .doc file holds the same RTF, which word
// processors open as a document.
#include "platform/export/detail.h"
#include "platform/rtf/rtf.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace exporter {

Result WriteRtf(const RapEksportOpcje& o, const ExportSource& source) {
    // Only RTF honours a page range; Word always writes every laid-out page.
    const QList<PageView> pages = o.FormatType == kRtf
                                      ? detail::PageRange(source.pages, o.RTFExportAllPages, o.RTFFirstPageNumber,
                                                          o.RTFLastPageNumber)
                                      : source.pages;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    bool firstBlock = true;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<QList<PositionedText>> lines = detail::Lines(pages[p]);
        int left = INT_MAX;
        // detail::Lines never returns an empty line and sorts each line by x, so front() is the
        // line's leftmost text; left is the leftmost x on the page, which sits at the margin with
        // no tab.
        for (const auto& line : lines) left = std::min(left, line.front().x);
        bool pageStart = true;
        for (const QList<PositionedText>& line : lines) {
            QTextBlockFormat block;
            QList<QTextOption::Tab> tabs;
            for (const PositionedText& t : line)
                if (t.x > left) tabs << QTextOption::Tab((t.x - left) / rtf::kTwipsPerPixel, QTextOption::LeftTab);
            block.setTabPositions(tabs);
            if (pageStart && p > 0) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // The new document already holds one empty block, so the first line takes it over
            // instead of inserting, which would leave an empty paragraph at the top.
            if (firstBlock) cursor.setBlockFormat(block);
            else cursor.insertBlock(block);
            firstBlock = false;
            pageStart = false;
            for (qsizetype k = 0; k < line.size(); ++k) {
                const PositionedText& t = line[k];
                // Each tab moves to the next stop, so a tab goes before every text except a first
                // one standing at left.
                if (k > 0 || t.x > left) cursor.insertText(QStringLiteral("\t"), QTextCharFormat());
                QString text = t.text;
                // CR LF is replaced first so it becomes one separator, not two; a line separator
                // keeps the text inside the paragraph and its tab stops.
                text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
                text.replace(QLatin1Char('\r'), QChar::LineSeparator);
                text.replace(QLatin1Char('\n'), QChar::LineSeparator);
                QTextCharFormat format;
                format.setFontWeight(t.bold ? QFont::Bold : QFont::Normal);
                cursor.insertText(text, format);
            }
        }
    }
    return detail::SaveFile(o.DiskFileName, rtf::Write(doc));
}

}  // namespace exporter
