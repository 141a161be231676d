// A template read and written again shows the same; the writer's RTF reads back.
#include "rtf/corpus.h"
#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

class RtfRoundTrip : public ::testing::TestWithParam<QString> {};

// Reads the template, writes it, reads the written RTF back and compares what both documents show.
// Writing the second document must then give the same bytes as the first write, so one pass
// through reader and writer reaches a stable form.
TEST_P(RtfRoundTrip, ShowsTheSameAndWritesTheSame) {
    QTextDocument first;
    // ASSERT ends the case at once if the corpus file does not read, since every later step would
    // work on an empty document.
    ASSERT_TRUE(rtf::Read(testrtf::LoadCorpus(GetParam()), &first).ok);
    const QByteArray written = rtf::Write(first);
    QTextDocument second;
    const rtf::ReadResult r = rtf::Read(written, &second);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(testrtf::Describe(first), testrtf::Describe(second));
    EXPECT_EQ(rtf::Write(second), written);
    // Held as text in a memo column: plain ASCII.
    for (const char c : written) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
}

// Makes one instance per name from CorpusNames. The name generator drops the last four characters
// of each file name, because gtest allows only letters, digits and underscores in instance names.
INSTANTIATE_TEST_SUITE_P(Corpus, RtfRoundTrip, ::testing::ValuesIn(testrtf::CorpusNames()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.chopped(4).toStdString();
                         });

// With no names, ValuesIn would make no instances and the suite above would pass without running,
// so this asks for at least three corpus files.
TEST(RtfRoundTrip, CorpusIsThere) { EXPECT_GE(testrtf::CorpusNames().size(), 3); }

// A document built in the editor (not read from RTF): every property the writer knows.
TEST(RtfRoundTrip, EditedDocument) {
    QTextDocument doc;
    // Qt measures a list's indent level in units of the document's indent width; this sets that
    // unit to the writer's constant before the level-2 list below is made.
    doc.setIndentWidth(rtf::kListIndent);
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("MS Shell Dlg")});
    f.setFontPointSize(11);
    c.insertText(QStringLiteral("Zażółć gęślą jaźń € Ω Жж 😀 \\ { } "), f);
    // f keeps the font family and size set above, so the second run adds strike-out, superscript
    // and both colours on top of them.
    f.setFontStrikeOut(true);
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    f.setForeground(QColor(10, 20, 30));
    f.setBackground(QColor(200, 210, 220));
    c.insertText(QStringLiteral("x2"), f);
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignRight);
    b.setLeftMargin(20);
    b.setRightMargin(10);
    // A negative first-line indent makes a hanging indent, so the writer must carry a signed
    // value.
    b.setTextIndent(-5);
    b.setTopMargin(4);
    b.setBottomMargin(6);
    b.setTabPositions({QTextOption::Tab(100, QTextOption::CenterTab)});
    c.insertBlock(b);
    // Tab, U+2028 (a line break inside one block) and the no-break space must each come back as
    // the same character, not as a space or a new paragraph.
    c.insertText(QStringLiteral("prawy\ttab\u2028druga linia\u00A0twarda"));
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(page);
    c.insertText(QStringLiteral("nowa strona"));
    // A fresh block format ends the page-break paragraph; insertBlock without arguments would copy
    // the current block's format and its page break.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListUpperRoman);
    lf.setIndent(2);
    // createList makes the current block the first item; the plain insertBlock after it copies
    // that block's format, so "punkt II" joins the same list.
    c.createList(lf);
    c.insertText(QStringLiteral("punkt I"));
    c.insertBlock();
    c.insertText(QStringLiteral("punkt II"));
    c.insertBlock(QTextBlockFormat());
    QTextImageFormat img;
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is registered under "logo", the name the image format refers to. It is 7×5
    // pixels drawn at 70×50, so both the pixels and the display size must survive.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo")), picture);
    img.setName(QStringLiteral("logo"));
    img.setWidth(70);
    img.setHeight(50);
    c.insertImage(img);
    QTextTable* t = c.insertTable(2, 2);
    // Spans the first column over both rows, leaving cells (0,1) and (1,1) separate.
    t->mergeCells(0, 0, 2, 1);
    QTextTableFormat tf = t->format();
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200), QTextLength(QTextLength::FixedLength, 100)});
    t->setFormat(tf);
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("komórka"));

    const QByteArray written = rtf::Write(doc);
    QTextDocument back;
    ASSERT_TRUE(rtf::Read(written, &back).ok);
    const QStringList before = testrtf::Describe(doc), after = testrtf::Describe(back);
    EXPECT_EQ(before, after);
    // RTF font tables end each font name with a semicolon.
    EXPECT_TRUE(written.contains("MS Shell Dlg;"));
    EXPECT_TRUE(written.contains("\\'bf\\'f3\\'b3"));  // Polish letters in the code page
    EXPECT_TRUE(written.contains("\\u937?"));          // Ω beyond it
}

}  // namespace
