// What each control word does to the parser's state and the document.
#include "platform/rtf/parser.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextListFormat>

#include <algorithm>
#include <unordered_map>

namespace rtf::detail {

namespace {

// Applies each control word to the parser. Lookup turns a word into a Kw through a table built
// once from the RTF_WORDS and RTF_SKIPPED_DESTINATIONS lists. controlWord then changes the top
// State of the group stack, calls on b_, or fills the parser's own font, colour, list and picture
// fields. A destination word takes effect only as the first word of its group or right after \*;
// it switches the group's Dest, and later words check that Dest to decide whether they fill a
// table or format text. finishPicture turns the bytes collected for a picture into an image in the
// document, or into a note in the result's skipped list.
constexpr int kMaxTwips = 31680;  // 22 inches: the largest page a word processor offers
constexpr int kMaxTabs = 64;
constexpr int kMaxNotes = 20;

// Destinations whose content the reader uses; any other one marked "\*" is skipped whole.
bool ReadDestination(Kw kw) {
    switch (kw) {
    case Kw::fonttbl: case Kw::colortbl: case Kw::pict: case Kw::shppict: case Kw::listtable:
    case Kw::list: case Kw::listlevel: case Kw::leveltext: case Kw::listoverridetable:
    case Kw::listoverride: case Kw::pn: case Kw::field: case Kw::fldrslt: case Kw::object:
    case Kw::result:
        return true;
    default:
        return false;
    }
}

// A toggle word without a parameter turns the property on, and with one only 0 turns it off: \b
// sets bold, \b0 clears it and \b2 sets it.
bool Flag(bool has, int param) { return !has || param != 0; }

}  // namespace

// The map is a function-local static, built once on the first call, and its keys view the string
// literals the macros produce, so they stay valid. A word in neither list gives Unknown, which
// controlWord ignores; a listed skipped destination gives Skipped, whose group is thrown away.
Kw Lookup(std::string_view word) {
    static const std::unordered_map<std::string_view, Kw> table = [] {
        std::unordered_map<std::string_view, Kw> t;
#define RTF_ENTRY(name) t.emplace(#name, Kw::name);
        RTF_WORDS(RTF_ENTRY)
#undef RTF_ENTRY
#define RTF_SKIP(name) t.emplace(#name, Kw::Skipped);
        RTF_SKIPPED_DESTINATIONS(RTF_SKIP)
#undef RTF_SKIP
        return t;
    }();
    const auto it = table.find(word);
    return it == table.end() ? Kw::Unknown : it->second;
}

// Keeps at most kMaxNotes (20) distinct notes, so a file with a hundred unreadable pictures still
// yields one line for that kind.
void Parser::note(const QString& what) {
    if (result_.skipped.size() < kMaxNotes && !result_.skipped.contains(what)) result_.skipped.append(what);
}

// Inside a \pn group the words describe the paragraph that opened the group, so they go to the
// State at index pnOwner, the entry just below the group. Anywhere else, or if that index is out
// of range, they go to the current state.
ParaProps& Parser::pnTarget() {
    State& s = top();
    if (s.dest == Dest::Pn && s.pnOwner >= 0 && s.pnOwner < int(stack_.size())) return stack_[s.pnOwner].para;
    return s.para;
}

void Parser::controlWord(Kw kw, bool has, int param) {
    State& s = top();
    const bool first = s.first;
    const bool ignorable = s.ignorable;
    // Both flags hold only for the word right after '{' or '\*', so they are cleared at once.
    // atStart keeps their value so that destination words below can tell whether they open their
    // group.
    s.first = false;
    s.ignorable = false;
    const bool atStart = first || ignorable;

    // A known skipped destination, or a \* word the reader does not use, discards its group only
    // when it opens it; met in mid-group, it does nothing.
    if (kw == Kw::Skipped || (ignorable && !ReadDestination(kw))) {
        if (atStart) skipGroup();
        return;
    }
    // Lengths are held within ±31680 twips so later sums and pixel conversions stay in range:
    // \li99999 becomes 31680.
    const int twips = std::clamp(param, -kMaxTwips, kMaxTwips);
    const bool normal = s.dest == Dest::Normal;
    // A list label belongs to the paragraph it comes in; one that ends without text drops it.
    if (normal && (kw == Kw::par || kw == Kw::sect || kw == Kw::cell || kw == Kw::row || kw == Kw::nestcell ||
                   kw == Kw::nestrow))
        listText_.clear();

    switch (kw) {
    // Document.
    case Kw::ansicpg:
        // An unknown code page falls back to the default one and is noted, so the text is still
        // read and the result names the page number it could not use.
        if (KnownCodepage(param)) {
            ansicpg_ = param;
        } else {
            ansicpg_ = kDefaultCodepage;
            note(QStringLiteral("nieznana strona kodowa %1 (tekst odczytany jako Windows-1250)").arg(param));
        }
        break;
    case Kw::deff: b_.deff = param; break;
    case Kw::uc: s.uc = std::clamp(param, 0, 10); break;
    case Kw::u: {
        const int code = param < 0 ? param + 65536 : param;
        text(code >= 0 && code <= 0xFFFF ? QChar(char16_t(code)) : QChar::ReplacementCharacter);
        ucSkip_ = s.uc;
        break;
    }
    case Kw::bin: {
        // \binN is followed by N raw bytes. N is clamped to what is left of the source, so a false
        // length cannot run past its end. The bytes are stepped over in every destination, and
        // they are kept only for a picture still within maxPicture. The low byte of each character
        // is taken because the source is held as QChars.
        const qsizetype len = std::clamp<qsizetype>(param, 0, src_.size() - i_);
        if (s.dest == Dest::Pict && !pictTooBig_) {
            if (pict_.size() + len > options_.maxPicture) {
                pictTooBig_ = true;
                pict_.clear();
            } else {
                for (qsizetype k = 0; k < len; ++k) pict_.append(char(src_[i_ + k].unicode() & 0xFF));
            }
        }
        i_ += len;
        break;
    }

    // Fonts and colours.
    case Kw::fonttbl: if (atStart) setDest(Dest::FontTable); break;
    case Kw::f:
        if (s.dest == Dest::FontTable) {
            // curFont_ lets the \fcharset that follows set this entry's charset.
            curFont_ = param;
            s.fontEntry = true;
            // Once kMaxFonts numbers are held, new ones are ignored, but a number already present
            // is still replaced by an empty entry.
            if (b_.fonts.size() < kMaxFonts || b_.fonts.contains(param)) b_.fonts.insert(param, FontEntry());
        } else {
            s.ch.font = param;
        }
        break;
    case Kw::fcharset:
        if (s.dest == Dest::FontTable) {
            auto it = b_.fonts.find(curFont_);
            if (it != b_.fonts.end()) it->charset = param;
        }
        break;
    case Kw::colortbl:
        if (atStart) {
            setDest(Dest::ColorTable);
            // The components start from zero, and colorAny_ stays false until a \red, \green or
            // \blue is read.
            red_ = green_ = blue_ = 0;
            colorAny_ = false;
        }
        break;
    case Kw::red: red_ = std::clamp(param, 0, 255); colorAny_ = true; break;
    case Kw::green: green_ = std::clamp(param, 0, 255); colorAny_ = true; break;
    case Kw::blue: blue_ = std::clamp(param, 0, 255); colorAny_ = true; break;

    // Characters.
    case Kw::plain: s.ch = CharProps(); break;
    case Kw::b: s.ch.bold = Flag(has, param); break;
    case Kw::i: s.ch.italic = Flag(has, param); break;
    case Kw::ul: case Kw::uld: case Kw::uldb: case Kw::ulw: case Kw::ulth: case Kw::uldash: case Kw::ulwave:
        s.ch.underline = Flag(has, param);
        break;
    case Kw::ulnone: s.ch.underline = false; break;
    case Kw::strike: case Kw::striked: s.ch.strike = Flag(has, param); break;
    // Half-points, so \fs24 is 12 pt. A missing or non-positive size keeps the current one; other
    // sizes are kept within 2..2000.
    case Kw::fs: if (has && param > 0) s.ch.halfPoints = std::clamp(param, 2, 2000); break;
    case Kw::cf: s.ch.color = std::clamp(param, 0, kMaxColors); break;
    case Kw::cb: case Kw::highlight: case Kw::chcbpat: s.ch.background = std::clamp(param, 0, kMaxColors); break;
    // vertical is 0 for normal, 1 for superscript and 2 for subscript.
    case Kw::super: s.ch.vertical = 1; break;
    case Kw::sub: s.ch.vertical = 2; break;
    case Kw::nosupersub: s.ch.vertical = 0; break;

    // Paragraphs.
    case Kw::pard: s.para = ParaProps(); break;
    case Kw::ql: s.para.align = Align::Left; break;
    case Kw::qc: s.para.align = Align::Center; break;
    case Kw::qr: s.para.align = Align::Right; break;
    case Kw::qj: s.para.align = Align::Justify; break;
    case Kw::li: case Kw::lin: s.para.li = twips; break;
    case Kw::ri: case Kw::rin: s.para.ri = twips; break;
    case Kw::fi: s.para.fi = twips; break;
    case Kw::sb: s.para.sb = std::max(twips, 0); break;
    case Kw::sa: s.para.sa = std::max(twips, 0); break;
    // The tab kind applies only to the next \tx, which resets it: \tqr\tx5000\tx6000 gives one
    // right tab and then one left tab.
    case Kw::tqc: s.para.pendingTabKind = 1; break;
    case Kw::tqr: s.para.pendingTabKind = 2; break;
    case Kw::tqdec: s.para.pendingTabKind = 3; break;
    case Kw::tx:
        // Tabs beyond kMaxTabs are dropped, but the pending kind is still reset.
        if (s.para.tabs.size() < kMaxTabs) {
            static constexpr QTextOption::TabType kTypes[] = {QTextOption::LeftTab, QTextOption::CenterTab,
                                                              QTextOption::RightTab, QTextOption::DelimiterTab};
            const int kind = s.para.pendingTabKind;
            // The position is in pixels, so \tx1500 stands at 100 px. A decimal tab aligns on ','.
            s.para.tabs.append(QTextOption::Tab(std::max(twips, 0) / kTwipsPerPixel, kTypes[kind],
                                                kind == 3 ? QChar(u',') : QChar()));
        }
        s.para.pendingTabKind = 0;
        break;
    case Kw::intbl: s.para.intbl = true; break;
    case Kw::pagebb: s.para.pageBefore = Flag(has, param); break;
    case Kw::ls:
        if (s.dest == Dest::ListOverride) {
            // In the override table, \ls maps the override's number to the \listid read before it,
            // capped at kMaxFonts entries. In text, \ls picks the paragraph's list, and a negative
            // number becomes 0.
            if (b_.overrides.size() < kMaxFonts) b_.overrides.insert(param, curOverrideList_);
        } else {
            s.para.ls = std::max(param, 0);
        }
        break;
    // Nine list levels, 0..8.
    case Kw::ilvl: s.para.ilvl = std::clamp(param, 0, 8); break;

    // Old-style list paragraphs.
    case Kw::pn:
        if (atStart) {
            setDest(Dest::Pn);
            // pnOwner is the index of the state just below the new group, whose paragraph the
            // following \pn words describe.
            s.pnOwner = int(stack_.size()) - 2;
        }
        break;
    // pnKind is 1 for a bullet paragraph and 2 for a numbered one.
    case Kw::pnlvlblt: pnTarget().pnKind = 1; break;
    case Kw::pnlvlbody: case Kw::pnlvl: {
        ParaProps& p = pnTarget();
        p.pnKind = 2;
        // A numbered level without a style yet gets decimal numbering; a style word read before
        // \pnlvlbody is kept.
        if (p.pnStyle == 0) p.pnStyle = QTextListFormat::ListDecimal;
        break;
    }
    case Kw::pndec: pnTarget().pnStyle = QTextListFormat::ListDecimal; break;
    case Kw::pnucltr: pnTarget().pnStyle = QTextListFormat::ListUpperAlpha; break;
    case Kw::pnlcltr: pnTarget().pnStyle = QTextListFormat::ListLowerAlpha; break;
    case Kw::pnucrm: pnTarget().pnStyle = QTextListFormat::ListUpperRoman; break;
    case Kw::pnlcrm: pnTarget().pnStyle = QTextListFormat::ListLowerRoman; break;

    // List tables.
    case Kw::listtable: if (atStart) setDest(Dest::ListTable); break;
    case Kw::list:
        if (s.dest == Dest::ListTable) {
            // Each \list starts a fresh set of levels with no id yet; at most 16 levels are
            // collected per list.
            curLevels_.clear();
            curListId_ = -1;
        }
        break;
    case Kw::listlevel: if (s.dest == Dest::ListTable && curLevels_.size() < 16) curLevels_.append(ListLevelDef()); break;
    case Kw::levelnfc: case Kw::levelnfcn:
        if (s.dest == Dest::ListTable && !curLevels_.isEmpty()) curLevels_.back().nfc = param;
        break;
    case Kw::leveltext: if (s.dest == Dest::ListTable && atStart) setDest(Dest::LevelText); break;
    case Kw::listid:
        if (s.dest == Dest::ListTable) curListId_ = param;
        else if (s.dest == Dest::ListOverride) curOverrideList_ = param;
        break;
    case Kw::listoverridetable: if (atStart) setDest(Dest::ListOverride); break;
    // An override without its own \listid maps to -1.
    case Kw::listoverride: if (s.dest == Dest::ListOverride) curOverrideList_ = -1; break;

    // Breaks and special characters.
    case Kw::par: case Kw::sect: if (normal) b_.Par(s.ch, s.para); break;
    // A label group outside ordinary text is dropped whole. In text, it collects the label into
    // listText_ with the formatting current when the group began, and the label is cleared again
    // at the next paragraph or cell end.
    case Kw::pntext: case Kw::listtext:
        if (!atStart) break;
        if (!normal) {
            skipGroup();
            break;
        }
        setDest(Dest::ListText);
        listText_.clear();
        listTextCh_ = s.ch;
        break;
    case Kw::line: text(QChar(QChar::LineSeparator)); break;
    // \nestcell becomes a tab and \nestrow a line break, so a nested table's cells stay in order
    // as text inside the outer cell.
    case Kw::tab: case Kw::nestcell: text(QChar(u'\t')); break;
    case Kw::nestrow: text(QChar(QChar::LineSeparator)); break;
    case Kw::page: if (normal) b_.PageBreak(s.ch, s.para); break;
    case Kw::cell: if (normal) b_.Cell(s.ch, s.para); break;
    case Kw::row: if (normal) b_.Row(s.para); break;
    case Kw::emdash: text(QChar(0x2014)); break;
    case Kw::endash: text(QChar(0x2013)); break;
    case Kw::emspace: text(QChar(0x2003)); break;
    case Kw::enspace: text(QChar(0x2002)); break;
    case Kw::qmspace: text(QChar(0x2005)); break;
    case Kw::bullet: text(QChar(0x2022)); break;
    case Kw::lquote: text(QChar(0x2018)); break;
    case Kw::rquote: text(QChar(0x2019)); break;
    case Kw::ldblquote: text(QChar(0x201C)); break;
    case Kw::rdblquote: text(QChar(0x201D)); break;

    // Tables.
    case Kw::trowd: b_.RowDefReset(); break;
    // Right cell edges add up across a row, so they may reach twice the page limit.
    case Kw::cellx: b_.CellX(std::clamp(param, 0, 2 * kMaxTwips)); break;
    // In RTF, cell properties come before the \cellx that ends the cell's definition, so the merge
    // flags are set on pendingCell.
    case Kw::clmgf: b_.pendingCell.hFirst = true; break;
    case Kw::clmrg: b_.pendingCell.hMerged = true; break;
    case Kw::clvmgf: b_.pendingCell.vFirst = true; break;
    case Kw::clvmrg: b_.pendingCell.vMerged = true; break;
    case Kw::clbrdrt: case Kw::clbrdrb: case Kw::clbrdrl: case Kw::clbrdrr: case Kw::trbrdrt:
    case Kw::trbrdrb: case Kw::trbrdrl: case Kw::trbrdrr: case Kw::trbrdrh: case Kw::trbrdrv:
        // A border style counts only after a cell or row border side. A paragraph border side or
        // \box turns this off, so a paragraph's border styles never reach BorderSeen.
        borderTarget_ = true;
        break;
    case Kw::brdrs: case Kw::brdrth: case Kw::brdrdb: case Kw::brdrsh: case Kw::brdrdot:
    case Kw::brdrdash: case Kw::brdrhair:
        if (borderTarget_) b_.BorderSeen();
        break;
    case Kw::brdrt: case Kw::brdrb: case Kw::brdrl: case Kw::brdrr: case Kw::box: borderTarget_ = false; break;

    // Pictures.
    case Kw::pict:
        // All picture fields are reset here, so nothing from an earlier picture carries over; a
        // scale of 100 means unscaled.
        if (atStart) {
            setDest(Dest::Pict);
            s.pictOwner = true;
            pict_.clear();
            pictNibble_ = -1;
            pictTooBig_ = false;
            pictFormat_.clear();
            picw_ = pich_ = picwgoal_ = pichgoal_ = 0;
            scalex_ = scaley_ = 100;
        }
        break;
    case Kw::pngblip: pictFormat_ = "png"; break;
    case Kw::jpegblip: pictFormat_ = "jpeg"; break;
    // Formats the reader cannot show are marked so that finishPicture notes them instead of trying
    // to decode them.
    case Kw::wmetafile: case Kw::emfblip: case Kw::dibitmap: case Kw::wbitmap: case Kw::macpict:
    case Kw::pmmetafile:
        pictFormat_ = "other";
        break;
    case Kw::picw: picw_ = std::clamp(param, 0, 100000); break;
    case Kw::pich: pich_ = std::clamp(param, 0, 100000); break;
    case Kw::picwgoal: picwgoal_ = std::clamp(param, 0, 2 * kMaxTwips); break;
    case Kw::pichgoal: pichgoal_ = std::clamp(param, 0, 2 * kMaxTwips); break;
    // Scale in percent, kept within 1..1000.
    case Kw::picscalex: scalex_ = std::clamp(param, 1, 1000); break;
    case Kw::picscaley: scaley_ = std::clamp(param, 1, 1000); break;

    default:
        // Fields, objects and their results read on as ordinary text; unknown words do nothing.
        break;
    }
}

void Parser::finishPicture() {
    const State& s = top();
    // A picture is placed only when its enclosing group is ordinary text; otherwise it is neither
    // placed nor noted.
    const bool shown = stack_.size() >= 2 && stack_[stack_.size() - 2].dest == Dest::Normal;
    if (!shown) return;
    if (pictFormat_ != "png" && pictFormat_ != "jpeg") {
        note(QStringLiteral("obraz w formacie, którego program nie pokazuje"));
        return;
    }
    if (pictTooBig_) {
        note(QStringLiteral("obraz większy niż %1 MB").arg(options_.maxPicture / (1024 * 1024)));
        return;
    }
    QBuffer buffer(&pict_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, pictFormat_);
    // QImageReader reads the size from the header without decoding, so an oversized picture is
    // refused before its pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > options_.maxPictureSide || size.height() > options_.maxPictureSide) {
        note(QStringLiteral("obraz uszkodzony lub zbyt duży"));
        return;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        note(QStringLiteral("obraz uszkodzony lub zbyt duży"));
        return;
    }
    // The display size is the goal in twips if given, else the image's own pixels, then scaled:
    // \picwgoal3000 with \picscalex50 gives 3000/15 = 200 px, halved to 100 px.
    double w = picwgoal_ > 0 ? picwgoal_ / kTwipsPerPixel : image.width();
    double h = pichgoal_ > 0 ? pichgoal_ / kTwipsPerPixel : image.height();
    w = w * scalex_ / 100.0;
    h = h * scaley_ / 100.0;
    // Each side is at least one pixel.
    b_.Image(image, QSizeF(std::max(w, 1.0), std::max(h, 1.0)), s.ch, s.para);
    pict_.clear();
}

}  // namespace rtf::detail
