// The RTF control words the reader acts on. Everything else is read past (its text kept, or its
// group skipped when it is an ignorable destination).
#pragma once

#include <string_view>

namespace rtf::detail {

// Destinations read past whole (their text is never shown).
#define RTF_SKIPPED_DESTINATIONS(X) \
    X(stylesheet) X(info) X(header) X(headerl) X(headerr) X(headerf) X(footer) X(footerl) \
    X(footerr) X(footerf) X(footnote) X(annotation) X(atnid) X(atnauthor) X(atndate) X(atnref) \
    X(pntxta) X(pntxtb) X(fldinst) X(xe) X(tc) X(txe) X(rxe) X(objdata) \
    X(objclass) X(objname) X(nonshppict) X(shp) X(shpinst) X(shptxt) X(template) X(revtbl) \
    X(rsidtbl) X(generator) X(xmlnstbl) X(themedata) X(colorschememapping) X(latentstyles) \
    X(datastore) X(mmathPr) X(pgdsctbl) X(filetbl) X(userprops) X(docvar) X(fontemb) X(fontfile) \
    X(falt) X(panose) X(blipuid) X(comment) X(author) X(title) X(subject) X(operator) X(keywords) \
    X(doccomm) X(bkmkstart) X(bkmkend) X(levelnumbers) X(listname) X(listpicture) X(nesttableprops) \
    X(pgptbl) X(protusertbl) X(wgrffmtfilter) X(ftnsep) X(ftnsepc) X(ftncn) X(aftnsep) \
    X(aftnsepc) X(aftncn) X(private) X(background) X(dptxbxtext) X(do)

// X-macro of the control words the reader acts on; each entry becomes a Kw enumerator spelled
// exactly like the word, so every name must be a valid C++ identifier. The skipped destinations
// are kept in a separate list and never become enumerators, which lets that list hold names such
// as do, operator and template.
#define RTF_WORDS(X) \
    X(rtf) X(ansi) X(mac) X(pc) X(pca) X(ansicpg) X(deff) X(uc) X(u) X(bin) \
    X(fonttbl) X(f) X(fcharset) X(colortbl) X(red) X(green) X(blue) \
    X(plain) X(b) X(i) X(ul) X(ulnone) X(uld) X(uldb) X(ulw) X(ulth) X(uldash) X(ulwave) \
    X(strike) X(striked) X(fs) X(cf) X(cb) X(highlight) X(chcbpat) X(super) X(sub) X(nosupersub) \
    X(pard) X(ql) X(qc) X(qr) X(qj) X(li) X(lin) X(ri) X(rin) X(fi) X(sb) X(sa) X(tx) X(tqr) \
    X(tqc) X(tqdec) X(intbl) X(pagebb) X(ls) X(ilvl) \
    X(pn) X(pnlvlblt) X(pnlvlbody) X(pnlvlcont) X(pnlvl) X(pndec) X(pnucltr) X(pnlcltr) \
    X(pnucrm) X(pnlcrm) X(pntext) X(listtext) \
    X(listtable) X(list) X(listlevel) X(levelnfc) X(levelnfcn) X(leveltext) X(listid) \
    X(listoverridetable) X(listoverride) \
    X(par) X(line) X(tab) X(page) X(sect) X(cell) X(row) X(nestcell) X(nestrow) X(emdash) \
    X(endash) X(emspace) X(enspace) X(qmspace) X(bullet) X(lquote) X(rquote) X(ldblquote) \
    X(rdblquote) \
    X(trowd) X(cellx) X(clmgf) X(clmrg) X(clvmgf) X(clvmrg) X(clbrdrt) X(clbrdrb) X(clbrdrl) \
    X(clbrdrr) X(trbrdrt) X(trbrdrb) X(trbrdrl) X(trbrdrr) X(trbrdrh) X(trbrdrv) X(brdrs) \
    X(brdrth) X(brdrdb) X(brdrsh) X(brdrdot) X(brdrdash) X(brdrhair) X(brdrnone) X(brdrt) \
    X(brdrb) X(brdrl) X(brdrr) X(box) \
    X(pict) X(shppict) X(pngblip) X(jpegblip) X(wmetafile) X(emfblip) X(dibitmap) X(wbitmap) \
    X(macpict) X(pmmetafile) X(picw) X(pich) X(picwgoal) X(pichgoal) X(picscalex) X(picscaley) \
    X(field) X(fldrslt) X(object) X(result)

// Unknown and Skipped come first, so they keep the values 0 and 1 however many words are added;
// the remaining enumerators follow the macro's order.
enum class Kw {
    Unknown,
    Skipped,
// Expands each word into "name,"; the helper macro is undefined right after so it cannot leak into
// other code.
#define RTF_ENUM(name) name,
    RTF_WORDS(RTF_ENUM)
#undef RTF_ENUM
};

// Takes the letters of a control word without the backslash or parameter; the reader passes at
// most 32 letters and uses Unknown for longer names itself.
Kw Lookup(std::string_view word);

}  // namespace rtf::detail
