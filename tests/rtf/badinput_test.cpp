// Damaged and hostile documents: a message or a skipped part, bounded memory, never a crash.
#include "rtf/corpus.h"
#include "platform/rtf/rtf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace {

// Encodes a solid w by h picture in the given image format through an in-memory buffer; the tests
// hex-encode these bytes into \pict groups, so the reader gets real decodable data.
QByteArray Png(int w, int h, const char* format = "PNG") {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(20, 120, 220));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return data;
}

// Collects the image formats of all fragments in document order; the block chain from begin() runs
// through table cells too, so pictures inside tables are counted.
QList<QTextImageFormat> Images(const QTextDocument& doc) {
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) out << it.fragment().charFormat().toImageFormat();
    return out;
}

// The shppict PNG and the JPEG become images, while the nonshppict metafile beside the PNG adds
// none, which is why exactly two are expected.
TEST(RtfPicture, PngAndJpegBecomeDocumentImages) {
    const QByteArray rtfData = "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw4\\pich3\\picwgoal1500\\pichgoal750\n" +
                               Png(4, 3).toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b{\\pict\\jpegblip\\picscalex50\\picscaley50 " +
                               Png(10, 8, "JPEG").toHex() + "}c}";
    QTextDocument doc;
    const rtf::ReadResult r = rtf::Read(rtfData, &doc);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    const QList<QTextImageFormat> images = Images(doc);
    ASSERT_EQ(images.size(), 2);
    // The expected 100 by 50 is the goal size of 1500 by 750 twips at 96 per inch: 1500 / 1440 *
    // 96 = 100 and 750 / 1440 * 96 = 50.
    EXPECT_DOUBLE_EQ(images[0].width(), 100);
    EXPECT_DOUBLE_EQ(images[0].height(), 50);
    // The shown size is separate from the stored resource, which keeps the PNG's own 4 by 3
    // pixels.
    EXPECT_EQ(doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>().size(), QSize(4, 3));
    // The JPEG has no goal size, so its 10 pixel width at \picscalex50 is expected as 10 * 50 /
    // 100 = 5.
    EXPECT_DOUBLE_EQ(images[1].width(), 5);
    // Each picture leaves an object replacement character in the plain text; with those removed
    // only the three letters remain, so no picture data leaked into the text.
    EXPECT_EQ(doc.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("abc"));
}

TEST(RtfPicture, PicturesItCannotShowAreSkippedAndNamed) {
    struct Case {
        const char* name;
        QByteArray pict;
    };
    // A 300 pixel wide picture, over the maxPictureSide of 200 set below, so it is refused for its
    // size alone, although its data is a real PNG.
    const QByteArray big = Png(300, 20).toHex();
    // Each case is one picture the reader cannot show: a metafile, a damaged PNG, non-hex data, an
    // oversized picture, and a 50 MiB \bin block that also tests time and memory.
    const QList<Case> cases = {
        {"metafile", "{\\pict\\wmetafile8\\picw10\\pich10 0102030405}"},
        {"broken png", "{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452ffffffff}"},
        {"not hex", "{\\pict\\pngblip zzzz}"},
        {"too wide", "{\\pict\\pngblip " + big + "}"},
        {"huge binary", "{\\pict\\pngblip\\bin" + QByteArray::number(50 * 1024 * 1024) + " " +
                            QByteArray(50 * 1024 * 1024, '\x89') + "}"},
    };
    rtf::ReadOptions options;
    options.maxPictureSide = 200;
    for (const Case& c : cases) {
        QTextDocument doc;
        QElapsedTimer timer;
        timer.start();
        const rtf::ReadResult r = rtf::Read("{\\rtf1 przed" + c.pict + "po}", &doc, options);
        EXPECT_LT(timer.elapsed(), 20000) << c.name;  // bounded, whatever the machine's load
        EXPECT_TRUE(r.ok) << c.name << ": " << qPrintable(r.error);
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("przedpo")) << c.name;
        EXPECT_TRUE(Images(doc).isEmpty()) << c.name;
        EXPECT_FALSE(r.skipped.isEmpty()) << c.name;
    }
}

// One malformed input and what reading it must give; an empty begins holds for any text, since
// every string starts with the empty string.
struct BadCase {
    const char* name;
    QByteArray rtf;
    bool ok;          // read without an error
    QString begins;   // what the document shows first
};

// gtest prints a parameter through this overload, so failures show the case's name instead of
// inputs up to 400 000 bytes long.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RtfBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(RtfBadInput, GivesAMessageOrSkipsAPart) {
    QTextDocument doc;
    QElapsedTimer timer;
    timer.start();
    const rtf::ReadResult r = rtf::Read(GetParam().rtf, &doc);
    EXPECT_LT(timer.elapsed(), 20000);  // bounded, whatever the machine's load
    EXPECT_EQ(r.ok, GetParam().ok) << qPrintable(r.error);
    // An error message appears exactly when reading fails, so a success never carries one and a
    // failure is never silent.
    EXPECT_EQ(r.error.isEmpty(), r.ok);
    EXPECT_TRUE(doc.toPlainText().startsWith(GetParam().begins)) << qPrintable(doc.toPlainText().left(80));
    // Whatever was read can be written and read back whole.
    QTextDocument back;
    EXPECT_TRUE(rtf::Read(rtf::Write(doc), &back).ok);
}

QByteArray Repeat(const QByteArray& part, int times) { return part.repeated(times); }

// The name generator uses each case's name as the test name, so names must stay unique and be
// valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfBadInput,
    ::testing::Values(
        BadCase{"Empty", "", false, QString()},
        BadCase{"PlainText", "Umowa zlecenia", false, QString()},
        BadCase{"Truncated", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Umowa {\\b zlec", false, QStringLiteral("Umowa zlec")},
        BadCase{"TruncatedInEscape", "{\\rtf1 abc\\'b", false, QStringLiteral("abc")},
        BadCase{"TruncatedInWord", "{\\rtf1 abc\\", false, QStringLiteral("abc")},
        BadCase{"DeepNesting", "{\\rtf1 ok" + Repeat("{", 200000) + "x" + Repeat("}", 200000) + "}", false, QStringLiteral("ok")},
        BadCase{"DeepNestingInSkippedGroup", "{\\rtf1 ok{\\*\\foo " + Repeat("{", 200000) + Repeat("}", 200000) + "}!}", true,
                QStringLiteral("ok!")},
        BadCase{"UnknownCodePage", "{\\rtf1\\ansi\\ansicpg9999 \\'b9}", true, QStringLiteral("ą")},
        BadCase{"TenThousandFonts", "{\\rtf1{\\fonttbl" + [] {
                    // Ten thousand font table entries, f0 to f9999, so the \f9999 after the table
                    // selects the last one.
                    QByteArray t;
                    for (int i = 0; i < 10000; ++i) t += "{\\f" + QByteArray::number(i) + "\\fcharset238 Font" + QByteArray::number(i) + ";}";
                    return t;
                }() + "}\\f9999 tekst}", true, QStringLiteral("tekst")},
        BadCase{"HugeNumbers",
                "{\\rtf1\\fs99999999999999999999\\li-99999999999999\\cf88888888888\\uc999999999\\u99999999999 ab"
                "\\f123456789012345 \\ls99999999999\\ilvl-5 c\\par\\trowd\\cellx999999999999\\intbl d\\cell\\row}",
                true, QString()},
        BadCase{"BinaryBeyondTheEnd", "{\\rtf1 a\\bin999999999 xyz}", false, QStringLiteral("a")},
        BadCase{"StrayClosingBraces", "{\\rtf1 a}}}}b", true, QStringLiteral("a")},
        BadCase{"CellsWithoutTable", "{\\rtf1 a\\cell b\\row c\\intbl\\cell\\cell\\cell}", true, QStringLiteral("a")},
        BadCase{"ListInAMergedCell",
                "{\\rtf1\\trowd\\clmgf\\cellx100\\clmrg\\cellx200\\pard\\intbl a\\cell\\pard\\intbl\\ls1 b\\cell\\row"
                "\\pard\\ls1 c\\par}",
                true, QString()},
        BadCase{"ManyCells", "{\\rtf1\\trowd\\cellx100\\intbl " + Repeat("x\\cell ", 500) + "\\row\\pard end}", true, QString()},
        BadCase{"ManyTabStops", "{\\rtf1 " + Repeat("\\tx100", 100000) + " a}", true, QStringLiteral("a")}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The input is 7 + 2000 + 1 = 2008 bytes against a maxInput of 1024, and the refusal must leave
// the document empty rather than partly read.
TEST(RtfBadInput, TooLargeIsRefused) {
    rtf::ReadOptions options;
    options.maxInput = 1024;
    QTextDocument doc;
    const rtf::ReadResult r = rtf::Read("{\\rtf1 " + QByteArray(2000, 'a') + "}", &doc, options);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(doc.isEmpty());
}

}  // namespace
