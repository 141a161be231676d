/*
 * Builds a QTextDocument from RTF events through one cursor. Char gathers characters with equal
 * properties in pending_, and flushText inserts them; Par, Cell, Row, PageBreak and Finish close
 * paragraphs, cells and rows. Blocks are opened lazily through needBlock_, so a paragraph end
 * creates the next block only when something arrives for it. A table starts or ends as the
 * paragraph's intbl flag changes. Rows take column widths and merge marks from the CellX
 * definitions, and merges are gathered during the table and applied once in endTable. Lists are
 * keyed by override and level, or by old-style numbering kind and style.
 */
#include "platform/rtf/builder.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace rtf::detail {

namespace {

// Number formats 0 to 4 map to decimal, upper and lower Roman, and upper and lower alpha. Any
// other value is treated as a bullet, judged by the character after the first in the level text. A
// disc is used when the text is shorter or the character is unknown.
QTextListFormat::Style StyleOfNfc(int nfc, const QString& levelText) {
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    default: break;
    }
    // A bullet: its character tells disc, circle or square.
    const QChar b = levelText.size() > 1 ? levelText[1] : QChar();
    if (b == QChar(0x25E6) || b == QLatin1Char('o')) return QTextListFormat::ListCircle;
    if (b == QChar(0x25AA) || b == QChar(0x25A0) || b == QChar(0xF0A7)) return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

}  // namespace

Builder::Builder(QTextDocument* doc, const ReadOptions& options)
    : doc_(doc), options_(options), cur_(doc) {}

// A negative index means deff, and an index missing from the table also falls back to it. The name
// is empty when deff is missing too.
QString Builder::FontName(int index) const {
    auto it = fonts.constFind(index < 0 ? deff : index);
    if (it == fonts.cend()) it = fonts.constFind(deff);
    return it == fonts.cend() ? QString() : it->name;
}

// Only the last properties and their format are cached, so a run of unchanged properties reuses
// one format. The returned reference changes on the next call with other properties. Half points
// are halved, so 24 gives 12 pt. Colour index 0 or an index outside the table leaves the default
// colour.
const QTextCharFormat& Builder::charFormat(const CharProps& ch) {
    if (cacheValid_ && ch == cachedProps_) return cachedFormat_;
    QTextCharFormat f;
    const QString family = FontName(ch.font);
    if (!family.isEmpty()) f.setFontFamilies(QStringList{family});
    f.setFontPointSize(ch.halfPoints / 2.0);
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    if (ch.color > 0 && ch.color < colors.size() && colors[ch.color].isValid()) f.setForeground(colors[ch.color]);
    if (ch.background > 0 && ch.background < colors.size() && colors[ch.background].isValid())
        f.setBackground(colors[ch.background]);
    if (ch.vertical == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (ch.vertical == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cachedProps_ = ch;
    cachedFormat_ = f;
    cacheValid_ = true;
    return cachedFormat_;
}

QTextBlockFormat Builder::blockFormat(const ParaProps& para, int listLevel) const {
    QTextBlockFormat b;
    switch (para.align) {
    case Align::Left: b.setAlignment(Qt::AlignLeft); break;
    case Align::Center: b.setAlignment(Qt::AlignHCenter); break;
    case Align::Right: b.setAlignment(Qt::AlignRight); break;
    case Align::Justify: b.setAlignment(Qt::AlignJustify); break;
    }
    // In a list, the left margin loses the indent that the list adds per level, never going below
    // zero. For example, li giving 96 px at level 1 with indentWidth 40 leaves 96 - 80 = 16.
    double left = para.li / kTwipsPerPixel;
    if (listLevel >= 0) {
        // The list's own indent carries the bullet; the hanging first line is its place.
        left = std::max(0.0, left - (listLevel + 1) * doc_->indentWidth());
    } else {
        b.setTextIndent(para.fi / kTwipsPerPixel);
    }
    b.setLeftMargin(left);
    b.setRightMargin(para.ri / kTwipsPerPixel);
    b.setTopMargin(para.sb / kTwipsPerPixel);
    b.setBottomMargin(para.sa / kTwipsPerPixel);
    if (!para.tabs.isEmpty()) b.setTabPositions(para.tabs);
    // pageBefore_ is set by PageBreak and cleared when the next paragraph ends, so the break lands
    // on that paragraph.
    if (pageBefore_ || para.pageBefore) b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return b;
}

void Builder::flushText() {
    if (pending_.isEmpty()) return;
    // Unpaired surrogates (a broken \uN pair) would upset the layout.
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_[i];
        // A valid pair is stepped over as a unit, and a lone half of a pair becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < pending_.size() && pending_[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            pending_[i] = QChar::ReplacementCharacter;
        }
    }
    cur_.insertText(pending_, charFormat(pendingProps_));
    pending_.clear();
}

void Builder::openBlock() {
    if (!needBlock_) return;
    // The block format is set later by endParagraph; the character format is whatever charFormat
    // built last.
    cur_.insertBlock(QTextBlockFormat(), cachedFormat_);
    needBlock_ = false;
    hasContent_ = false;
}

// Runs before anything is inserted. It enters or leaves a table on the intbl flag, starts a row if
// none is open, and moves to the next cell after a Cell.
void Builder::ensurePlace(const ParaProps& para) {
    if (para.intbl && !table_) {
        flushText();
        startTable();
    } else if (!para.intbl && table_) {
        flushText();
        endTable();
    }
    if (table_) {
        if (!rowStarted_) startRow();
        if (cellMove_) moveToCell();
    }
}

void Builder::Char(QChar c, const CharProps& ch, const ParaProps& para) {
    // Characters the document keeps for its own structure, and control characters, never
    // enter it as text; a line break character stands for a line break.
    const char16_t u = c.unicode();
    if (u == '\n' || u == '\r' || u == QChar::ParagraphSeparator) c = QChar(QChar::LineSeparator);
    else if ((u < 0x20 && u != '\t') || u == 0x7F || u == QChar::ObjectReplacementCharacter ||
             (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE)
        return;
    // A change of properties closes the current run. The first character of a run places the
    // cursor and records the run's properties.
    if (!pending_.isEmpty() && !(ch == pendingProps_)) flushText();
    if (pending_.isEmpty()) {
        ensurePlace(para);
        openBlock();
        pendingProps_ = ch;
    }
    pending_.append(c);
    hasContent_ = true;
}

void Builder::Image(const QImage& image, QSizeF size, const CharProps& ch, const ParaProps& para) {
    flushText();
    ensurePlace(para);
    openBlock();
    // A counter gives each image its own resource name, so two images never share one.
    const QString name = QStringLiteral("rtf-image-%1").arg(++images_);
    doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.merge(charFormat(ch));
    f.setName(name);
    f.setWidth(size.width());
    f.setHeight(size.height());
    cur_.insertImage(f);
    hasContent_ = true;
}

void Builder::endParagraph(const CharProps& ch, const ParaProps& para) {
    flushText();
    ensurePlace(para);
    openBlock();
    int level = -1;
    // With a list override, the level is clamped to 0..8. Old-style numbering is always level 0,
    // and -1 means no list.
    if (para.ls > 0) level = std::clamp(para.ilvl, 0, 8);
    else if (para.pnKind > 0) level = 0;
    cur_.setBlockFormat(blockFormat(para, level));
    QTextCharFormat bcf = charFormat(ch);
    // An empty paragraph has no text to carry a character format, so the format is set on its
    // block.
    if (!hasContent_) cur_.setBlockCharFormat(bcf);
    applyList(para);
    pageBefore_ = false;
    // The next block opens only when content arrives, so the document does not end with an extra
    // empty paragraph.
    needBlock_ = true;
    hasContent_ = false;
}

void Builder::applyList(const ParaProps& para) {
    if (para.ls > 0) {
        pnList_ = nullptr;
        const int level = std::clamp(para.ilvl, 0, 8);
        // The override number is packed above the level's 8 bits, so each pair of list and level
        // keeps one QTextList that later paragraphs join.
        const qint64 key = (qint64(para.ls) << 8) | level;
        if (QTextList* list = lsLists_.value(key).data()) {
            list->add(cur_.block());
            return;
        }
        QTextListFormat f;
        // The override maps to a list definition. An unknown override, or a level beyond its
        // definition, falls back to a disc.
        const QList<ListLevelDef> levels = lists.value(overrides.value(para.ls, -1));
        f.setStyle(level < levels.size() ? StyleOfNfc(levels[level].nfc, levels[level].text)
                                         : QTextListFormat::ListDisc);
        f.setIndent(level + 1);
        lsLists_.insert(key, cur_.createList(f));
        return;
    }
    if (para.pnKind > 0) {
        const QPair<int, int> key(para.pnKind, para.pnStyle);
        // Consecutive old-style paragraphs of the same kind and style join one list. Any paragraph
        // outside a list clears pnList_, so numbering restarts after it.
        if (pnList_ && key == pnKey_) {
            pnList_->add(cur_.block());
            return;
        }
        QTextListFormat f;
        // For a kind other than 1, pnStyle is used directly as a Qt list style value.
        f.setStyle(para.pnKind == 1 ? QTextListFormat::ListDisc : QTextListFormat::Style(para.pnStyle));
        f.setIndent(1);
        pnList_ = cur_.createList(f);
        pnKey_ = key;
        return;
    }
    pnList_ = nullptr;
}

void Builder::Par(const CharProps& ch, const ParaProps& para) { endParagraph(ch, para); }

void Builder::PageBreak(const CharProps& ch, const ParaProps& para) {
    // At the start of a paragraph the break belongs to it; inside one it ends the paragraph.
    if (hasContent_ || !pending_.isEmpty()) endParagraph(ch, para);
    // Outside a table the following block is opened now, and pageBefore_ gives the page break to
    // the next paragraph that ends.
    if (needBlock_ && !table_) openBlock();
    pageBefore_ = true;
}

void Builder::RowDefReset() {
    rowDef_.clear();
    pendingCell = CellDef();
}

void Builder::CellX(int right) {
    pendingCell.right = right;
    // Cell definitions are capped at four times the column limit. Extra ones are dropped, while
    // pendingCell is still reset.
    if (rowDef_.size() < 4 * options_.maxTableColumns) rowDef_.append(pendingCell);
    pendingCell = CellDef();
}

void Builder::startTable() {
    // A table after an ended paragraph follows it directly; in a fresh empty paragraph, that
    // paragraph stays before the table (as the document keeps one there).
    if (needBlock_) {
        cur_.movePosition(QTextCursor::EndOfBlock);
        needBlock_ = false;
    }
    // The column count comes from the current row definition, between 1 and the limit. Later rows
    // can add columns in startRow and moveToCell.
    const int columns = std::clamp(int(rowDef_.size()), 1, options_.maxTableColumns);
    QTextTableFormat tf;
    tf.setBorder(rowBorders_ ? 1 : 0);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    table_ = cur_.insertTable(1, columns, tf);
    row_ = 0;
    col_ = 0;
    rowStarted_ = false;
    cellMove_ = false;
    columnsSet_ = false;
    hSpans_.clear();
    vSpans_.clear();
    vStart_.clear();
}

void Builder::startRow() {
    if (row_ >= table_->rows()) table_->appendRows(1);
    const int wanted = std::min(int(rowDef_.size()), options_.maxTableColumns);
    if (wanted > table_->columns()) table_->appendColumns(wanted - table_->columns());
    // Widths are set once per table, from the first row that defines cells. Each width is the
    // right edge minus the furthest edge so far, at least 15 twips. For example, edges 2000, 1800
    // and 3000 give 2000, 15 and 1000. Columns without a definition get a default length.
    if (!columnsSet_ && !rowDef_.isEmpty()) {
        QList<QTextLength> widths;
        int left = 0;
        for (int i = 0; i < std::min(int(rowDef_.size()), table_->columns()); ++i) {
            const int w = std::max(rowDef_[i].right - left, 15);
            widths.append(QTextLength(QTextLength::FixedLength, w / kTwipsPerPixel));
            left = std::max(left, rowDef_[i].right);
        }
        while (widths.size() < table_->columns()) widths.append(QTextLength());
        QTextTableFormat tf = table_->format();
        tf.setColumnWidthConstraints(widths);
        table_->setFormat(tf);
        columnsSet_ = true;
    }
    col_ = 0;
    cellMove_ = false;
    rowStarted_ = true;
    needBlock_ = false;
    hasContent_ = false;
    // Each row starts in its first cell, whose block already exists, so needBlock_ was cleared
    // above.
    cur_ = table_->cellAt(row_, 0).firstCursorPosition();
}

void Builder::moveToCell() {
    cellMove_ = false;
    needBlock_ = false;
    hasContent_ = false;
    // A cell past the last column adds a column while the table is under the limit.
    if (col_ >= table_->columns()) {
        if (table_->columns() < options_.maxTableColumns) {
            table_->appendColumns(1);
        } else {
            // Cells beyond the limit join the row's last cell as further paragraphs.
            col_ = table_->columns() - 1;
            cur_ = table_->cellAt(row_, col_).lastCursorPosition();
            cur_.insertBlock();
            return;
        }
    }
    cur_ = table_->cellAt(row_, col_).firstCursorPosition();
}

void Builder::Cell(const CharProps& ch, const ParaProps& para) {
    ParaProps inCell = para;
    inCell.intbl = true;
    endParagraph(ch, inCell);
    // Cell does not move the cursor; it only marks that the next content goes to the following
    // cell. A row end right after the last cell therefore never opens an extra cell.
    ++col_;
    cellMove_ = true;
    needBlock_ = false;
}

// vStart_ maps a column to the row where its vertical merge began. The merge stays open while this
// row's definition still marks the column vMerged. Otherwise, or when all is set, it closes with a
// span from its start row to row, recorded only when over 1. For example, a merge started at row 2
// and closed at row 5 spans 3.
void Builder::closeVerticalMerges(int row, bool all) {
    for (auto it = vStart_.begin(); it != vStart_.end();) {
        const int column = it.key();
        const bool continues = !all && column < rowDef_.size() && rowDef_[column].vMerged;
        if (continues) {
            ++it;
            continue;
        }
        const int span = row - it.value();
        if (span > 1) vSpans_.insert({it.value(), column}, span);
        it = vStart_.erase(it);
    }
}

void Builder::Row(const ParaProps& para) {
    if (!table_) {
        if (!para.intbl) return;
        ensurePlace(para);
    }
    flushText();
    if (!rowStarted_) startRow();
    // Merges as the row's definition gives them.
    const int n = std::min(int(rowDef_.size()), table_->columns());
    for (int c = 0; c < n; ++c) {
        if (rowDef_[c].hFirst) {
            int span = 1;
            while (c + span < n && rowDef_[c + span].hMerged) ++span;
            if (span > 1) hSpans_.insert({row_, c}, span);
        }
    }
    // Merges whose column is no longer marked vMerged end before this row, and then columns marked
    // vFirst start merges at this row.
    closeVerticalMerges(row_, false);
    for (int c = 0; c < n; ++c) {
        if (rowDef_[c].vFirst) vStart_.insert(c, row_);
    }
    ++row_;
    col_ = 0;
    rowStarted_ = false;
    cellMove_ = false;
}

void Builder::endTable() {
    closeVerticalMerges(row_, true);
    // Horizontal and vertical spans with the same top-left cell join into one merge. Cells outside
    // the table or already in a merge are skipped, and spans are clamped to the table's edge.
    QMap<QPair<int, int>, QPair<int, int>> merges;
    for (auto it = hSpans_.cbegin(); it != hSpans_.cend(); ++it) merges[it.key()].second = it.value();
    for (auto it = vSpans_.cbegin(); it != vSpans_.cend(); ++it) merges[it.key()].first = it.value();
    for (auto it = merges.cbegin(); it != merges.cend(); ++it) {
        const int r = it.key().first, c = it.key().second;
        if (r >= table_->rows() || c >= table_->columns()) continue;
        const QTextTableCell cell = table_->cellAt(r, c);
        if (cell.row() != r || cell.column() != c || cell.rowSpan() > 1 || cell.columnSpan() > 1) continue;
        const int rs = std::clamp(it.value().first, 1, table_->rows() - r);
        const int cs = std::clamp(it.value().second, 1, table_->columns() - c);
        if (rs > 1 || cs > 1) table_->mergeCells(r, c, rs, cs);
    }
    // The cursor goes to the block after the table, and the block state is reset so the next
    // paragraph writes there rather than opening another block.
    cur_ = table_->lastCursorPosition();
    cur_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
    rowStarted_ = false;
    cellMove_ = false;
    needBlock_ = false;
    hasContent_ = false;
    rowBorders_ = false;
}

void Builder::Finish(const CharProps& ch, const ParaProps& para) {
    flushText();
    if (table_) endTable();
    // A last paragraph that has content but no closing mark is ended outside any table.
    ParaProps outside = para;
    outside.intbl = false;
    if (hasContent_) endParagraph(ch, outside);
}

}  // namespace rtf::detail
