// The RTF parser's state; the reader (syntax, text) and the control words share it.
#pragma once

#include "platform/rtf/builder.h"
#include "platform/rtf/codepage.h"
#include "platform/rtf/keywords.h"
#include "platform/rtf/rtf.h"

#include <QStringView>

#include <vector>

namespace rtf::detail {

inline constexpr int kMaxFonts = 32768;   // also lists and list overrides
inline constexpr int kMaxColors = 32768;

enum class Dest { Normal, Skip, FontTable, ColorTable, Pict, ListTable, LevelText, ListOverride, Pn, ListText };

struct State {
    Dest dest = Dest::Normal;
    CharProps ch;
    ParaProps para;
    int uc = 1;
    bool ignorable = false;  // "\*" opened this group
    bool first = true;       // no control word yet in this group
    bool pictOwner = false;  // this group is the picture
    bool fontEntry = false;  // this group is one entry of the font table
    int pnOwner = -1;        // the state a \pn group sets its list on
};

class Parser {
public:
    Parser(QStringView src, bool bytes, QTextDocument* doc, const ReadOptions& options)
        : src_(src), bytes_(bytes), options_(options), doc_(doc), b_(doc, options) {}

    ReadResult run();

private:
    State& top() { return stack_.back(); }
    void text(QChar c);
    void byteChar(unsigned char byte);
    void controlWord(Kw kw, bool hasParam, int param);
    void controlSymbol(QChar c);
    void beginGroup();
    void endGroup();
    void skipGroup();
    int readNumber(bool& has);
    int codepage();
    void finishPicture();
    void setDest(Dest d) { top().dest = d; }
    ParaProps& pnTarget();
    void note(const QString& what);

    QStringView src_;
    qsizetype i_ = 0;
    bool bytes_;
    ReadOptions options_;
    QTextDocument* doc_;
    Builder b_;
    std::vector<State> stack_;
    ReadResult result_;
    bool done_ = false;
    int ansicpg_ = kDefaultCodepage;
    bool borderTarget_ = false;  // the last border word named a cell or row border
    // The document group's formatting when it closed, for its last paragraph.
    CharProps lastCh_;
    ParaProps lastPara_;
    int ucSkip_ = 0;
    // A list item's number or bullet as written out for readers without lists (\pntext,
    // \listtext), kept until the paragraph's text shows whether a list of its own numbers it.
    QString listText_;
    CharProps listTextCh_;

    // The font entry and colour being read.
    int curFont_ = 0;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorAny_ = false;
    // The list definition being read.
    QList<ListLevelDef> curLevels_;
    int curListId_ = -1;
    int curOverrideList_ = -1;
    // The picture being read.
    QByteArray pict_;
    int pictNibble_ = -1;
    bool pictTooBig_ = false;
    QByteArray pictFormat_;
    int picw_ = 0, pich_ = 0, picwgoal_ = 0, pichgoal_ = 0, scalex_ = 100, scaley_ = 100;
};

}  // namespace rtf::detail
