// A contract whose text holds letters that no installed face covers, sent as a PDF: this suite runs
// under fonts.conf beside it, which hides every face that has one of the letters below.
#include "reports/flow/druk.h"
#include "reports/rapPrint.h"

#include <QImage>

#include <cstdlib>

namespace {

// Before main(), so before the program first asks fontconfig for a font.
const bool kFontConfig = ::setenv("FONTCONFIG_FILE", ZELMOR_NOFACE_FONTS, 1) == 0;

using reports::rapPrint;

class BrakCzcionkiTest : public rtest::DrukTest {};

// Dark pixels of the PDF's first page drawn by poppler.
int Tusz(const QString& pdf, const QString& prefix) {
    testsupport::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-gray"),
                                                      QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                      QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    const QImage strona = QImage(prefix + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
    int tusz = 0;
    for (int y = 0; y < strona.height(); ++y) {
        const uchar* linia = strona.constScanLine(y);
        for (int x = 0; x < strona.width(); ++x) tusz += linia[x] < 160;
    }
    return strona.isNull() ? -1 : tusz;
}

TEST_F(BrakCzcionkiTest, SentContractDrawsLettersWithoutAFaceAsBoxes) {
    ASSERT_TRUE(kFontConfig);
    const struct {
        const char* pismo;
        QString litery;
        bool czytane;  // in a face that lacks them (its own box for each), so kept in the text
    } przypadki[] = {
        {"Devanagari", QStringLiteral("अब"), false}, {"Bengali", QStringLiteral("অব"), false},
        {"Tamil", QStringLiteral("அப"), false},      {"Gujarati", QStringLiteral("અબ"), false},
        {"Gurmukhi", QStringLiteral("ਅਬ"), false},   {"Kannada", QStringLiteral("ಅಬ"), false},
        {"Malayalam", QStringLiteral("അബ"), false},  {"Telugu", QStringLiteral("అబ"), false},
        {"Sinhala", QStringLiteral("අබ"), false},    {"Khmer", QStringLiteral("កខ"), false},
        {"Thai", QStringLiteral("กข"), true},        {"Mongolian", QStringLiteral("ᠮᠣ"), true},
    };
    const auto wyslij = [&](const QString& tresc) {
        db().Execute(QStringLiteral("UPDATE umumo SET UmoTresc = ?"), {tresc});
        rapPrint& o = Otworz(Rachunek(QStringLiteral("1/05/2024")), QStringLiteral("rapDOKRS2"));
        const QString pdf = Wyslij(o);
        o.close();
        return pdf;
    };
    const QString bez = wyslij(QStringLiteral("alfa omega"));
    ASSERT_FALSE(bez.isEmpty());
    const int tuszBez = Tusz(bez, dir_.file(QStringLiteral("bez")));
    ASSERT_GT(tuszBez, 0);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pismo);
        const QString pdf = wyslij(QStringLiteral("alfa ") + p.litery + QStringLiteral(" omega"));
        ASSERT_FALSE(pdf.isEmpty());
        const QString tekst = testsupport::PdfText(pdf);
        EXPECT_TRUE(tekst.contains(QStringLiteral("alfa")) && tekst.contains(QStringLiteral("omega"))) << tekst.toStdString();
        EXPECT_TRUE(!p.czytane || tekst.contains(p.litery)) << tekst.toStdString();
        // Two boxes, as the preview draws them: outlines of some 7 points square at 144 dpi.
        EXPECT_GT(Tusz(pdf, dir_.file(QString::fromLatin1(p.pismo))) - tuszBez, 60);
    }
    QString wszystkie = QStringLiteral("alfa");
    for (const auto& p : przypadki) wszystkie += u' ' + p.litery;
    const QString pdf = wyslij(wszystkie);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(testsupport::PdfComplaints(pdf), QStringList());
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

}  // namespace
