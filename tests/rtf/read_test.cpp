// The reader against small documents of each construct and against the corpus templates.
#include "rtf/corpus.h"
#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Reads the RTF into a fresh document and fails the calling test, without stopping it, when the
// reader reports an error; the message names both the error and the input. Only paragraph
// separators become "\n", so "a\par b" compares as "a\nb" while a \line still shows as U+2028.
QString PlainOf(const QByteArray& rtf) {
    QTextDocument doc;
    const rtf::ReadResult r = rtf::Read(rtf, &doc);
    EXPECT_TRUE(r.ok) << qPrintable(r.error) << " in " << rtf.constData();
    // Raw: non-breaking spaces and line breaks as they are.
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// One parameterised case: the name also names the generated test, and `plain` is the raw text the
// RTF must read back as.
struct TextCase {
    const char* name;
    QByteArray rtf;
    QString plain;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsAsTheUserSeesIt) { EXPECT_EQ(PlainOf(GetParam().rtf), GetParam().plain); }

const QString kAOgonek = QStringLiteral("ą");

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfText,
    ::testing::Values(
        TextCase{"Specials", R"({\rtf1 a\~b\-c\_d\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
                 QStringLiteral("a\u00A0b\u00ADc\u2011d\u2014\u2013\u2018\u2019\u201C\u201D\u2022")},
        TextCase{"Escapes", R"({\rtf1 \\\{\}})", QStringLiteral("\\{}")},
        TextCase{"HexDefaultIs1250", R"({\rtf1 \'b9\'ea\'9c\'bf\'a3})", QStringLiteral("ąęśżŁ")},
        TextCase{"Ansicpg1252", R"({\rtf1\ansi\ansicpg1252 \'e9\'80\'b9})", QStringLiteral("é€¹")},
        TextCase{"FontCharsetOverrides", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset238 Arial;}{\f1\fcharset0 Arial;}}\f0 \'b9\f1 \'b9})",
                 QStringLiteral("ą¹")},
        TextCase{"RawBytesInCodePage", QByteArray("{\\rtf1 \xb9\xe6}"), QStringLiteral("ąć")},
        TextCase{"UnicodeWithFallback", R"({\rtf1 \u261\'b9\u380?x})", QStringLiteral("ążx")},
        TextCase{"UcTwo", R"({\rtf1\uc2 \u261\'b9\'b9x})", QStringLiteral("ąx")},
        TextCase{"UcZero", R"({\rtf1\uc0 \u261 x})", QStringLiteral("ąx")},
        TextCase{"UcIsScoped", R"({\rtf1{\uc0 \u261}\u380?})", QStringLiteral("ąż")},
        TextCase{"NegativeUnicode", R"({\rtf1 \u-3913?})", QString(QChar(0xF0B7))},
        TextCase{"SurrogatePair", R"({\rtf1 \u-10179?\u-8704?})", QStringLiteral("\U0001F600")},
        TextCase{"BeyondBmp", R"({\rtf1 \u70000?a})", QStringLiteral("\uFFFDa")},
        TextCase{"LoneSurrogate", R"({\rtf1 \u-10179?a})", QStringLiteral("\uFFFDa")},
        TextCase{"LinesAndTabs", R"({\rtf1 a\line b\tab c})", QStringLiteral("a\u2028b\tc")},
        TextCase{"Paragraphs", R"({\rtf1 a\par b\par})", QStringLiteral("a\nb")},
        TextCase{"BackslashNewlineIsPar", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        TextCase{"NewlinesIgnored", "{\\rtf1 a\r\nb}", QStringLiteral("ab")},
        TextCase{"IgnorableUnknownSkipped", R"({\rtf1 a{\*\foo skipped {nested}}b})", QStringLiteral("ab")},
        TextCase{"UnknownWordKeepsText", R"({\rtf1 a{\foo shown}b})", QStringLiteral("ashownb")},
        TextCase{"KnownDestinationsSkipped",
                 R"({\rtf1 {\info{\title T}{\author A}}a{\header H}b{\footnote F}c{\stylesheet{\s1 S;}}d{\*\themedata 0102}})",
                 QStringLiteral("abcd")},
        TextCase{"FieldKeepsResult",
                 R"({\rtf1 {\field{\*\fldinst HYPERLINK "file:///etc/passwd"}{\fldrslt link}}})",
                 QStringLiteral("link")},
        TextCase{"ObjectKeepsResult",
                 R"({\rtf1 {\object\objemb{\*\objclass Excel}{\*\objdata 0102}{\result wynik}}})",
                 QStringLiteral("wynik")},
        TextCase{"BinaryInSkippedGroup", "{\\rtf1 a{\\*\\foo \\bin3 {}}}b}", QStringLiteral("ab")},
        TextCase{"ListLabelsNotText",
                 R"({\rtf1 {\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}a{\listtext 1.\tab}b})",
                 QStringLiteral("ab")},
        TextCase{"ListLabelsWithoutListsAreText",
                 R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0 {\pntext 1.\tab}Pierwszy\par )"
                 R"({\pntext 2.\tab}Drugi\par {\pntext\f1\'b7\tab}Punkt\par {\listtext\f1\'b7\tab}Dalej})",
                 QStringLiteral("1.\tPierwszy\n2.\tDrugi\n\u2022\tPunkt\n\u2022\tDalej")},
        TextCase{"ListLabelBeforeItsListIsNotText",
                 R"({\rtf1{\*\listtable{\list\listid7{\listlevel\levelnfc0{\leveltext\'02\'00.;}}}})"
                 R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}})"
                 R"({\listtext 1.\tab}\ls1 a\par\pard {\pntext 2.\tab}{\*\pn\pnlvlbody\pndec}b})",
                 QStringLiteral("a\nb")},
        TextCase{"ControlWordEndsAtNonLetter", R"({\rtf1 \b1x\b0;y})", QStringLiteral("x;y")}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The QString overload takes non-ASCII characters in the string as they are, while a \'b9 escape
// in the same string is still decoded.
TEST(RtfRead, TextHeldAsTextTakesCharactersBeyondAsciiAsThemselves) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::Read(QStringLiteral("{\\rtf1 Zażółć \\'b9}"), &doc).ok);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Zażółć ą"));
}

// QTextCursor::charFormat gives the format of the character before the cursor, so stepping one
// past the match start yields the format of the found text's first character.
QTextCharFormat FormatAt(const QTextDocument& doc, const QString& text) {
    const QTextCursor found = doc.find(text);
    EXPECT_FALSE(found.isNull()) << qPrintable(text);
    QTextCursor c(found);
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

TEST(RtfRead, ContractOfMandate) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::Read(testrtf::LoadCorpus(QStringLiteral("umowa_zlecenia.rtf")), &doc).ok);
    const QTextBlock title = doc.begin();
    EXPECT_EQ(title.text(), QStringLiteral("UMOWA ZLECENIA nr @UmowaNumer"));
    EXPECT_TRUE(title.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(FormatAt(doc, QStringLiteral("UMOWA")).fontPointSize(), 14);
    // find matches the first occurrence only. The plain word "dalej" comes right before the bold
    // "Zleceniodawcą", which is checked next.
    EXPECT_LT(FormatAt(doc, QStringLiteral("dalej Zleceniodawcą")).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(doc, QStringLiteral("Zleceniodawcą")).fontWeight(), QFont::Bold);
    const QTextCharFormat amount = FormatAt(doc, QStringLiteral("@UmowaKwota"));
    EXPECT_EQ(amount.foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(amount.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_TRUE(FormatAt(doc, QStringLiteral("@UmowaSlownieKwota")).fontItalic());
    EXPECT_TRUE(FormatAt(doc, QStringLiteral("Uwagi:")).fontUnderline());
    const QTextCharFormat small = FormatAt(doc, QStringLiteral("Sporządził"));
    EXPECT_EQ(small.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    EXPECT_EQ(small.fontPointSize(), 8);

    const QTextBlock first = doc.find(QStringLiteral("Zleceniodawca zleca")).block();
    ASSERT_TRUE(first.textList());
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(first.textList()->count(), 3);
    const QList<QTextOption::Tab> tabs = doc.find(QStringLiteral("Zleceniodawca\t")).block().blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    // Tab stops are expected in RTF twips divided by 15, here 567 / 15.
    EXPECT_DOUBLE_EQ(tabs[0].position, 567 / 15.0);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);
    EXPECT_DOUBLE_EQ(tabs[1].position, 600);
}

TEST(RtfRead, ContractForSpecificWork) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::Read(testrtf::LoadCorpus(QStringLiteral("umowa_o_dzielo.rtf")), &doc).ok);
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("UMOWA O DZIEŁO\nnr @UmowaNumer z dnia @UmowaData\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Kadry")));        // info
    EXPECT_FALSE(text.contains(QStringLiteral("Normal")));       // style sheet
    EXPECT_FALSE(text.contains(QStringLiteral("HYPERLINK")));    // field instruction
    EXPECT_TRUE(text.contains(QStringLiteral("Więcej: regulamin zleceń, termin płatności – @UmowaPlatnoscTermin.")));
    EXPECT_TRUE(text.contains(QStringLiteral("„Zamawiającym”")));

    const QTextCharFormat title = FormatAt(doc, QStringLiteral("UMOWA"));
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(title.fontPointSize(), 16);
    EXPECT_EQ(title.foreground().color(), QColor(31, 73, 125));
    EXPECT_EQ(FormatAt(doc, QStringLiteral("termin p")).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(FormatAt(doc, QStringLiteral("nr ")).fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});

    const QTextBlock numbered = doc.find(QStringLiteral("Zamawiający zamawia")).block();
    ASSERT_TRUE(numbered.textList());
    EXPECT_EQ(numbered.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(numbered.textList()->count(), 3);
    // The list's own indent is taken off the paragraph's left margin, so that text in the list
    // keeps the position the RTF gave it.
    EXPECT_DOUBLE_EQ(numbered.blockFormat().leftMargin(), 720 / 15.0 - rtf::kListIndent);
    const QTextBlock lettered = doc.find(QStringLiteral("szczegóły")).block();
    ASSERT_TRUE(lettered.textList());
    EXPECT_EQ(lettered.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    // Indent 2 puts the lettered list one level below the numbered list, which has level 1.
    EXPECT_EQ(lettered.textList()->format().indent(), 2);
    const QTextBlock bullet = doc.find(QStringLiteral("Prawa autorskie")).block();
    ASSERT_TRUE(bullet.textList());
    EXPECT_EQ(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    // The space before the paragraph is expected as 240 twips scaled by the same 1/15.
    EXPECT_EQ(doc.find(QStringLiteral("§ 1")).block().blockFormat().topMargin(), 240 / 15.0);

    // currentTable is non-null only when the found text lies inside a table cell.
    QTextTable* table = doc.find(QStringLiteral("..............")).currentTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->format().border(), 0);
    const QTextTableCell left = table->cellAt(0, 0);
    EXPECT_EQ(left.lastCursorPosition().block().text(), QStringLiteral("Zamawiający"));
    // The paragraph before the signatures starts a page.
    QTextBlock before = doc.findBlock(table->firstPosition() - 1);
    EXPECT_TRUE(before.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST(RtfRead, BillWithCalculationTable) {
    QTextDocument doc;
    ASSERT_TRUE(rtf::Read(testrtf::LoadCorpus(QStringLiteral("rachunek.rtf")), &doc).ok);
    QTextTable* table = doc.find(QStringLiteral("Potrącenia")).currentTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rows(), 6);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->format().border(), 1);
    // A 6 by 3 grid: a header across all three columns, a first-column cell spanning rows 2 to 4,
    // and a last row whose first cell spans two columns.
    EXPECT_EQ(table->cellAt(0, 0).columnSpan(), 3);
    EXPECT_EQ(table->cellAt(2, 0).rowSpan(), 3);
    EXPECT_EQ(table->cellAt(5, 0).columnSpan(), 2);
    EXPECT_EQ(table->cellAt(3, 1).firstCursorPosition().block().text(), QStringLiteral("Składka zdrowotna"));
    EXPECT_TRUE(table->cellAt(1, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 200);
    // Each \line stays inside the paragraph as U+2028, so the block holds the whole address, tabs
    // included.
    EXPECT_EQ(doc.find(QStringLiteral("Wykonawca:")).block().text(),
              QStringLiteral("Wykonawca:\t@PracownikImie @PracownikNazwisko\u2028\t@PracownikAdres\u2028\tNIP: "
                             "@PracownikNIP, PESEL: @PracownikPESEL"));
}

}  // namespace
