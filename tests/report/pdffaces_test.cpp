// The report's PDF in the kinds of face and picture a user can put into a template: every reader
// draws it without a word of complaint, as the preview draws it, its text searchable where the face
// is embedded; pictures stored once, no finer than needed, a JPEG as it was read.
#include "reporttest.h"

#include "platform/report/pdffont.h"
#include "platform/report/pdfimage.h"
#include "platform/report/pdfpainter.h"
#include "support/faces.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

using namespace reporttest;
using testsupport::FaceKind;
using testsupport::InstalledFace;

namespace {

// A form's texts and a value in the face %1, over a half-transparent logo.
const char* kFace = R"(<report version="1" Title="Czcionki">
<section Name="Section1" Kind="Details" Height="5000" NewPageAfter="1">
  <box Name="boxPole" Left="0" Top="0" Width="6000" Height="900" FillColor="0xE0E0E0" LineThickness="15"/>
  <text Name="txtEtykieta" Left="60" Top="30" Width="5800" Height="250" Size="8" Font="%1">1. Zleceniobiorca – żółć ŻÓŁĆ officer</text>
  <field Name="fldWartosc" Column="Tekst" Left="60" Top="350" Width="5800" Height="400" Size="12" Font="%1"/>
  <picture Name="picLogo" Left="6500" Top="0" Width="1440" Height="900"/>
  <text Name="txtUwagi" Left="0" Top="1500" Width="9000" Height="900" Size="9" Font="%1" Alignment="center">Objaśnienia do formularza, które są dość długie, by zawinąć się w kilka wierszy tekstu.</text>
</section>
</report>
)";

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string Complaints(const QString& pdf) { return PdfComplaints(pdf).join(QLatin1Char('\n')).toStdString(); }

struct FaceCase {
    const char* name;
    QStringList families;  // the first installed as a face of the kind
    testsupport::FaceKind kind;
    const char* program;   // the embedded program's key; null: drawn as shapes
};

class PdfFacesTest : public ReportTest {
protected:
    // The form in `family` with a value, and a contract's rich text in it; their PDFs.
    std::pair<QString, QString> print(const QString& family, const QImage& logo, bool justified) {
        QFile t(dir_.file(QStringLiteral("rapCzcionki.xml")));
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(QString::fromUtf8(kFace).arg(family).toUtf8());
        t.close();
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 %1;}}\\f0\\fs22%2 ")
                          .arg(family, justified ? QStringLiteral("\\qj") : QString());
        for (int i = 1; i <= 40; ++i)
            rtf += QStringLiteral("§ %1. Zleceniobiorca wykona zlecenie \\ul starannie\\ul0 , w terminie i miejscu "
                                  "wskazanym przez Zleceniodawcę; żółć, łąka, gęś, ŻÓŁĆ.\\par\n").arg(i);
        memos({QStringLiteral("Wartość pola: gęś i żółw"), rtf + QLatin1Char('}')});
        report_.Load(dir_.path(), QStringLiteral("rapCzcionki"));
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst ORDER BY rowid LIMIT 1"), dao::RecordsetType::ForwardOnly);
        report_.SetDataSource(*rs);
        report_.Object(QStringLiteral("picLogo")).SetPicture(logo);
        report_.Layout();
        const QString form = exportPdf(QStringLiteral("formularz.pdf"));
        contract_ = std::make_unique<report::Report>();
        contract_->Load(Fixtures(), QStringLiteral("rapUmowa"));
        auto memo = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst ORDER BY rowid DESC LIMIT 1"), dao::RecordsetType::ForwardOnly);
        contract_->SetDataSource(*memo);
        contract_->Layout();
        const QString contract = dir_.file(QStringLiteral("umowa.pdf"));
        contract_->ExportPdf(contract);
        return {form, contract};
    }
    std::unique_ptr<report::Report> contract_;
};

QImage Logo() {
    QImage logo(300, 180, QImage::Format_ARGB32);
    logo.fill(QColor(0, 0, 160, 128));
    for (int x = 0; x < 300; ++x) logo.setPixelColor(x, x * 180 / 300, Qt::red);
    return logo;
}

TEST_F(PdfFacesTest, EveryKindOfFaceReadsAndLooksAsThePreview) {
    const FaceCase cases[] = {
        {"TrueType", {QStringLiteral("DejaVu Serif")}, FaceKind::TrueType, "/FontFile2"},
        {"TrueType of another maker", {QStringLiteral("Liberation Sans")}, FaceKind::TrueType, "/FontFile2"},
        {"OpenType with CFF outlines", {QStringLiteral("C059"), QStringLiteral("URW Gothic"), QStringLiteral("P052")}, FaceKind::Cff,
         "/FontFile3"},
        {"Type 1", {QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Roman"), QStringLiteral("URW Gothic")}, FaceKind::Type1,
         nullptr},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString family = InstalledFace(c.families, c.kind);
        ASSERT_FALSE(family.isEmpty()) << "no face of the kind is installed";
        // Glyphs drawn as shapes go where the layout put them, spaces not widened: left-aligned.
        const auto [form, contract] = print(family, Logo(), c.program != nullptr);
        for (const QString& pdf : {form, contract}) {
            EXPECT_EQ(Complaints(pdf), "") << pdf.toStdString();
            const QByteArray data = Read(pdf);
            if (c.program) {
                EXPECT_TRUE(data.contains(c.program));
                EXPECT_TRUE(FontsEmbedded(pdf));
                EXPECT_TRUE(testsupport::NamesFont(data, family));
            } else {
                EXPECT_FALSE(testsupport::NamesFont(data, family)) << "no font object";
            }
        }
        if (c.program) {
            EXPECT_TRUE(Simplified(PdfText(form)).contains(QStringLiteral("1. Zleceniobiorca – żółć ŻÓŁĆ officer")));
            EXPECT_TRUE(Simplified(PdfText(form)).contains(QStringLiteral("Wartość pola: gęś i żółw")));
            EXPECT_TRUE(Simplified(PdfText(contract)).contains(QStringLiteral("§ 40. Zleceniobiorca wykona zlecenie starannie")));
        }
        auto [a, b] = Renderings(report_, form, 1, dir_.path());
        EXPECT_LT(Differing(a, b), 0.002) << "the form";
        for (int page = 1; page <= contract_->PageCount(); ++page) {
            auto [p, q] = Renderings(*contract_, contract, page, dir_.path());
            EXPECT_LT(Differing(p, q), 0.01) << "contract page " << page;
        }
    }
}

// A CID-keyed CFF font picks its glyphs by CIDs of its own, not by the glyph numbers the text is
// written in: such a face is drawn as shapes.
TEST(PdfFontProgram, TellsACidKeyedCffFromANameKeyedOne) {
    const QByteArray header("\x01\x00\x04\x01", 4), names("\x00\x01\x01\x01\x02" "A", 6);
    auto top = [](const QByteArray& dict) { return QByteArray("\x00\x01\x01\x01", 4) + char(1 + dict.size()) + dict; };
    const QByteArray ros("\x8b\x8c\x8b\x0c\x1e", 5), bbox("\x1e\x1f\x8b\x8c\x8b\x8c\x05", 7);
    const struct {
        const char* name;
        QByteArray cff;
        bool cid;
    } cases[] = {
        {"ROS first", header + names + top(ros), true},
        {"no ROS, a real number first", header + names + top(bbox), false},
        {"cut short", (header + names + top(ros)).left(12), false},
        {"empty", QByteArray(), false},
        {"header only", header, false},
    };
    for (const auto& c : cases) EXPECT_EQ(report::pdf::CidKeyed(c.cff), c.cid) << c.name;
    const QString cffFace = InstalledFace({QStringLiteral("C059"), QStringLiteral("URW Gothic")}, FaceKind::Cff);
    ASSERT_FALSE(cffFace.isEmpty());
    EXPECT_FALSE(report::pdf::CidKeyed(QRawFont::fromFont(QFont(cffFace)).fontTable("CFF ")));
}

// Draws with a painter on the writer's device, one page of A4.
QByteArray Painted(const QString& path, const std::function<void(QPainter&)>& draw, int pages = 1) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    report::pdf::Writer writer(file, QStringLiteral("Test"), QStringLiteral("Zelmor"));
    const QSizeF a4(595.28, 841.89);
    report::pdf::Device device(writer, a4 * 20);
    for (int i = 0; i < pages; ++i) {
        writer.beginPage(a4);
        QPainter p(&device);
        draw(p);
        p.end();
        writer.endPage();
    }
    writer.finish();
    file.close();
    return Read(path);
}

TEST_F(PdfFacesTest, AHalfTransparentFillShowsWhatIsUnder) {
    const QString pdf = dir_.file(QStringLiteral("przezroczyste.pdf"));
    Painted(pdf, [](QPainter& p) {
        p.fillRect(QRectF(1440, 1440, 2880, 2880), Qt::black);
        p.fillRect(QRectF(1440, 1440, 2880, 2880), QColor(255, 255, 255, 128));
        p.setPen(QPen(QColor(0, 0, 0, 128), 200));
        p.drawLine(QPointF(1440, 5000), QPointF(4320, 5000));
        p.fillRect(QRectF(1440, 6000, 2880, 2880), Qt::black);
        p.drawImage(QRectF(1440, 6000, 2880, 2880), QImage(4, 4, QImage::Format_RGB32));  // drawn opaque after a clear fill
        // The painter's own opacity, over a fill, a picture, a stroke and a text.
        QImage black(4, 4, QImage::Format_RGB32);
        black.fill(Qt::black);
        p.setOpacity(0.5);
        p.fillRect(QRectF(5760, 1440, 2880, 2880), Qt::black);
        p.drawImage(QRectF(5760, 6000, 2880, 2880), black);
        p.setPen(QPen(Qt::black, 200));
        p.drawLine(QPointF(5760, 5000), QPointF(8640, 5000));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(2400);
        p.setFont(font);
        p.drawText(QPointF(1440, 12000), QStringLiteral("█"));  // a full block
    });
    EXPECT_EQ(Complaints(pdf), "");
    const QString prefix = dir_.file(QStringLiteral("przezroczyste"));
    testsupport::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                                      QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".pgm"));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(qGray(page.pixel(150, 150)), 128, 16);  // black under half white
    EXPECT_NEAR(qGray(page.pixel(150, 250)), 128, 16);  // half black on white, stroked
    EXPECT_EQ(qGray(page.pixel(0, 0)), 255);
    EXPECT_NEAR(qGray(page.pixel(360, 144)), 128, 16) << "a fill at the painter's opacity";
    EXPECT_NEAR(qGray(page.pixel(360, 372)), 128, 16) << "a picture at the painter's opacity";
    EXPECT_NEAR(qGray(page.pixel(360, 250)), 128, 16) << "a stroke at the painter's opacity";
    EXPECT_NEAR(qGray(page.pixel(110, 560)), 128, 16) << "a text at the painter's opacity";
}

TEST_F(PdfFacesTest, PicturesAreStoredOnceAndNoFinerThanDrawn) {
    // A JPEG logo, as the company's logo or a template's picture is read.
    QImage photo(400, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    const QString jpegFile = dir_.file(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(photo.save(jpegFile, "JPG", 85));
    QImage jpeg;
    ASSERT_TRUE(report::LoadPicture(jpeg, jpegFile));
    const QByteArray jpegBytes = Read(jpegFile);
    // A 6000 x 2400 picture drawn an inch wide, and part of a picture drawn on every page.
    QImage large(6000, 2400, QImage::Format_ARGB32);
    large.fill(QColor(0, 128, 0, 200));
    QImage sheet(200, 100, QImage::Format_RGB32);
    sheet.fill(Qt::blue);

    const QString pdf = dir_.file(QStringLiteral("obrazy.pdf"));
    const QByteArray data = Painted(
        pdf,
        [&](QPainter& p) {
            p.drawImage(QRectF(0, 0, 2880, 1440), jpeg);
            p.drawImage(QRectF(0, 2000, 1440, 576), large);
            p.drawImage(QRectF(0, 3000, 1440, 1440), sheet, QRectF(0, 0, 100, 100));
            p.drawImage(QRectF(0, 5000, 1440, 1440), sheet, QRectF(0, 0, 100, 100));
        },
        3);
    EXPECT_EQ(Complaints(pdf), "");
    EXPECT_TRUE(data.contains(jpegBytes)) << "the JPEG as read";
    EXPECT_EQ(data.count("/DCTDecode"), 1);
    EXPECT_EQ(data.count("/Subtype /Image"), 4);  // the JPEG, the large one and its soft mask, the part
    static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
    QList<int> widths;
    for (auto m = width.globalMatch(QString::fromLatin1(data)); m.hasNext();) widths << m.next().captured(1).toInt();
    std::sort(widths.begin(), widths.end());
    // The part as it is, the large one and its mask at about 300 pixels an inch, the JPEG as it is.
    EXPECT_EQ(widths, QList<int>({100, 315, 315, 400}));
}

// The photo as a reader draws it from the PDF (Ghostscript, which draws a JPEG it cannot decode as
// a blank box) beside the picture as the program decoded it: the share of squares that differ.
double DrawnAsDecoded(const QString& pdf, const QImage& decoded, const QRectF& twips, const QString& dir) {
    const QString page = dir + QStringLiteral("/gs.pgm");
    testsupport::RunTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                                QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pgmraw"), QStringLiteral("-r72"),
                                                QStringLiteral("-o"), page, pdf});
    const QRect box = QRectF(twips.topLeft() / 20, twips.size() / 20).toRect();
    const QImage drawn = QImage(page).copy(box).convertToFormat(QImage::Format_Grayscale8);
    return Differing(drawn, decoded.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_Grayscale8));
}

TEST_F(PdfFacesTest, AJpegIsKeptAsReadOnlyWhenEveryReaderDecodesItWhole) {
    QImage photo(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x, y, (x * y) % 256));
    const auto written = [&](bool progressive) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(photo));
        return bytes;
    };
    // The frame header's marker set to another coding, its data left as it was.
    const auto coded = [](QByteArray bytes, uchar marker) {
        for (qsizetype p = 2; p + 4 <= bytes.size(); p += 2 + ((uchar(bytes[p + 2]) << 8) | uchar(bytes[p + 3])))
            if (uchar(bytes[p + 1]) == 0xC0 || uchar(bytes[p + 1]) == 0xC2) {
                bytes[p + 1] = char(marker);
                break;
            }
        return bytes;
    };
    const QByteArray baseline = written(false);
    const struct {
        const char* name;
        QByteArray bytes;
        bool kept;
    } cases[] = {
        {"baseline", baseline, true},
        {"progressive", written(true), true},
        {"cut short", baseline.left(baseline.size() * 2 / 3), false},
        {"without its end marker", baseline.chopped(2), false},
        {"arithmetic-coded", coded(baseline, 0xC9), false},
    };
    const QRectF target(0, 0, 240 * 20, 160 * 20);  // at its own size, 72 pixels an inch
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir_.file(QStringLiteral("logo.jpg"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        QImage logo;
        if (!report::LoadPicture(logo, file)) {
            ADD_FAILURE() << "not read";
            continue;
        }
        const QString pdf = dir_.file(QStringLiteral("logo.pdf"));
        const QByteArray data = Painted(pdf, [&](QPainter& p) { p.drawImage(target, logo); });
        EXPECT_EQ(Complaints(pdf), "");
        EXPECT_EQ(data.contains(c.bytes), c.kept);
        EXPECT_LT(DrawnAsDecoded(pdf, logo, target, dir_.path()), 0.02);
    }
}

}  // namespace
