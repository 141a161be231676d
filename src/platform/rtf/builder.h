// Puts what the RTF parser reads into a QTextDocument: runs of text, paragraphs, lists, tables
// and pictures. The parser owns the syntax; this owns the document.
#pragma once

#include "platform/rtf/rtf.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

class QTextList;
class QTextTable;

namespace rtf::detail {

struct CharProps {
    int font = -1;  // -1: the default font
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0, background = 0;  // colour table indexes, 0: automatic
    int vertical = 0;               // 1 superscript, 2 subscript
    bool operator==(const CharProps&) const = default;
};

enum class Align { Left, Center, Right, Justify };

struct ParaProps {
    Align align = Align::Left;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;  // twips
    QList<QTextOption::Tab> tabs;
    int pendingTabKind = 0;  // 0 left, 1 centre, 2 right, 3 decimal: for the next \tx
    bool intbl = false;
    bool pageBefore = false;
    int ls = 0, ilvl = 0;       // list override and level (\ls, \ilvl)
    int pnKind = 0;             // old-style list: 1 bullet, 2 numbered
    int pnStyle = 0;            // QTextListFormat::Style of a numbered \pn
};

struct FontEntry {
    QString name;
    int charset = 1;
    bool named = false;  // the name was ended by ';'
};

struct ListLevelDef {
    int nfc = 0;     // 0 decimal, 1/2 upper/lower roman, 3/4 upper/lower letter, 23 bullet
    QString text;    // \leveltext: its first character is the length
};

struct CellDef {
    int right = 0;
    bool hFirst = false, hMerged = false, vFirst = false, vMerged = false;
};

class Builder {
public:
    Builder(QTextDocument* doc, const ReadOptions& options);

    // Filled by the parser from the document's tables.
    QHash<int, FontEntry> fonts;
    int deff = 0;
    QList<QColor> colors;                        // as listed; an invalid one is automatic
    QHash<int, QList<ListLevelDef>> lists;       // \listid -> levels
    QHash<int, int> overrides;                   // \ls -> \listid

    // The row definition the next cells follow.
    void RowDefReset();
    CellDef pendingCell;
    void CellX(int right);
    void BorderSeen() { rowBorders_ = true; }

    void Char(QChar c, const CharProps& ch, const ParaProps& para);
    void Par(const CharProps& ch, const ParaProps& para);
    void PageBreak(const CharProps& ch, const ParaProps& para);
    void Cell(const CharProps& ch, const ParaProps& para);
    void Row(const ParaProps& para);
    void Image(const QImage& image, QSizeF size, const CharProps& ch, const ParaProps& para);
    void Finish(const CharProps& ch, const ParaProps& para);

    QString FontName(int index) const;

private:
    void flushText();
    void ensurePlace(const ParaProps& para);
    void openBlock();
    void endParagraph(const CharProps& ch, const ParaProps& para);
    const QTextCharFormat& charFormat(const CharProps& ch);
    QTextBlockFormat blockFormat(const ParaProps& para, int listLevel) const;
    void applyList(const ParaProps& para);
    void startTable();
    void startRow();
    void moveToCell();
    void endTable();
    void closeVerticalMerges(int upToColumn, bool all);

    QTextDocument* doc_;
    ReadOptions options_;
    QTextCursor cur_;
    QString pending_;
    CharProps pendingProps_;
    CharProps cachedProps_;
    QTextCharFormat cachedFormat_;
    bool cacheValid_ = false;
    bool needBlock_ = false;      // the paragraph ended; the next content opens a new one
    bool hasContent_ = false;     // the current paragraph has text
    bool pageBefore_ = false;
    int images_ = 0;

    // Guarded: the document deletes a list that loses its last paragraph (a merge of cells).
    QHash<qint64, QPointer<QTextList>> lsLists_;
    QPointer<QTextList> pnList_;
    QPair<int, int> pnKey_;

    // Table being built.
    QTextTable* table_ = nullptr;
    QList<CellDef> rowDef_;
    bool rowBorders_ = false;
    int row_ = 0, col_ = 0;
    bool rowStarted_ = false;
    bool cellMove_ = false;
    bool columnsSet_ = false;
    QMap<QPair<int, int>, int> hSpans_, vSpans_;
    QHash<int, int> vStart_;  // column -> row where its vertical merge began
};

}  // namespace rtf::detail
