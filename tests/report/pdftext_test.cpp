// Text in the PDF as the preview draws it and as it was written: each case a small form printed
// over a few records, every page compared with the preview's drawing of it, and its text read back.
#include "reporttest.h"

#include <QFile>
#include <QFontMetricsF>

#include <functional>

using namespace reporttest;

namespace {

struct Case {
    const char* name;
    QString objects;  // the Details section's objects
    QStringList values;  // one page each
    // Texts each page reads, by page; "%1" stands for the page's value.
    QStringList reads;
    std::function<void(report::Report&)> prepare = {};
    const char* holds = nullptr;  // what the file itself holds
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Builds a report with a single Details section 4000 twips high that starts a new page after each
// record, so each value in a case gets a page of its own.
QString Template(const QString& objects) {
    return QStringLiteral("<report version=\"1\" Title=\"Tekst\">\n"
                          "<section Name=\"Section1\" Kind=\"Details\" Height=\"4000\" NewPageAfter=\"1\">\n%1</section>\n"
                          "</report>\n").arg(objects);
}

// Makes the value field, bound to column Tekst at 14 points. The attributes are inserted as
// written, so a case can add an alignment, a face or a style. The width may be the word IBAN or
// KONTO, which WithWidths later replaces with a number.
QString Field(const QString& attributes = QString(), const QString& width = QStringLiteral("9000")) {
    return QStringLiteral("<field Name=\"fldWartosc\" Column=\"Tekst\" Left=\"100\" Top=\"2000\" Width=\"%1\" Height=\"1500\" Size=\"14\" %2/>\n")
        .arg(width, attributes);
}

const QString kIban = QStringLiteral("PL61109010140000071219812874");

// The objects with "IBAN" standing for a width of the account number in 14 points and a third, and
// "KONTO" for three times the width of that word.
QString WithWidths(QString objects) {
    // The pixel size is 14 × 20 because a point is 20 twips, so each advance measured here is
    // already in the template's twips. For example, if "Konto" measures 1000 pixels, KONTO becomes
    // 3000.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14 * 20);
    objects.replace(QStringLiteral("KONTO"), QString::number(qRound(QFontMetricsF(f).horizontalAdvance(QStringLiteral("Konto")) * 3)));
    return objects.replace(QStringLiteral("IBAN"), QString::number(qRound(QFontMetricsF(f).horizontalAdvance(kIban) * 4 / 3)));
}
// A face with one style only, so Qt draws its bold and italic itself.
const QString kLight = QStringLiteral("DejaVu Math TeX Gyre");

// Each entry fills Case in its field order: name, objects, values, reads, then prepare and holds
// where a case needs them. In the right-to-left override case, the text reads back reversed, as it
// is drawn.
const Case kCases[] = {
    {"a label underlined for one record",
     QStringLiteral("<text Name=\"txtEtykieta\" Left=\"100\" Top=\"100\" Width=\"9000\" Height=\"600\" Size=\"20\">Etykieta formularza</text>\n") +
         Field(),
     {QStringLiteral("pierwszy"), QStringLiteral("drugi"), QStringLiteral("trzeci")},
     {QStringLiteral("Etykieta formularza"), QStringLiteral("%1")},
     [](report::Report& r) {
         // The underline is assigned on every call, true only for the value "drugi". Without that
         // reset, the third record would keep the underline set for the second.
         r.OnFormat(QStringLiteral("Section1"), [](report::Report& rep) {
             rep.Object(QStringLiteral("txtEtykieta")).font.Underline =
                 rep.Object(QStringLiteral("fldWartosc")).Value().toString() == QLatin1String("drugi");
         });
     }},
    {"a face without bold or italic asked for both",
     QStringLiteral("<text Name=\"txtGruby\" Left=\"100\" Top=\"100\" Width=\"9000\" Height=\"700\" Font=\"%1\" Size=\"28\" Bold=\"1\">Pogrubiony żółw</text>\n"
                    "<text Name=\"txtPochyly\" Left=\"100\" Top=\"800\" Width=\"9000\" Height=\"700\" Font=\"%1\" Size=\"28\" Italic=\"1\">Pochyły żółw</text>\n")
             .arg(kLight) +
         Field(QStringLiteral("Font=\"%1\" Bold=\"1\" Italic=\"1\"").arg(kLight)),
     {QStringLiteral("Gruby i pochyły")},
     {QStringLiteral("Pogrubiony żółw"), QStringLiteral("Pochyły żółw"), QStringLiteral("%1")},
     {},
     "/ItalicAngle -12"},  // the slant drawn, as the font's description states it
    {"a justified line without spaces",
     Field(QStringLiteral("Alignment=\"justify\""), QStringLiteral("IBAN")),
     {kIban + QStringLiteral(" Zleceniodawcy")},
     {kIban, QStringLiteral("Zleceniodawcy")}},
    {"a word a justified line spaces out", Field(QStringLiteral("Alignment=\"justify\""), QStringLiteral("KONTO")),
     {QStringLiteral("Konto Zleceniodawcy")},
     {QStringLiteral("Konto"), QStringLiteral("Zleceniodawcy")}},
    {"colour emoji before a text", Field(),
     {QStringLiteral("\U0001F600\U0001F44D\U0001F389 Zleceniodawca")},
     {QStringLiteral("Zleceniodawca")}},
    {"a right-to-left override", Field(),
     {QStringLiteral("\u202EZelmor 2026")},
     {QStringLiteral("6202 romleZ")}},
    {"Arabic", Field(QStringLiteral("Alignment=\"right\"")),
     {QStringLiteral("مرحبا بالعالم")},
     {QStringLiteral("%1")}},
    {"a letter beyond the face, from another one", Field(),
     {QStringLiteral("Zbiór \U0001D49C pusty")},
     {QStringLiteral("%1")}},
    {"stacked marks and ligatures", Field(),
     {QStringLiteral("a\u0328\u0301 e\u0323\u0302 o\u0308\u0304 officer Identyfikator")},
     {QStringLiteral("%1")}},
};

// The fixture runs once for each entry of kCases, with GetParam returning that entry.
class PdfTextTest : public ReportTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PdfTextTest, LooksAsThePreviewAndReadsAsWritten) {
    const Case& c = GetParam();
    QFile t(dir_.file(QStringLiteral("rapTekst.xml")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // WithWidths runs before Template so that the placeholder widths become numbers inside the
    // section's objects.
    t.write(Template(WithWidths(c.objects)).toUtf8());
    t.close();
    // Each value becomes one record of table tekst, and so one page of the report.
    memos(c.values);
    report_.Load(dir_.path(), QStringLiteral("rapTekst"));
    // Records are read in Indrum order, so that page N holds values[N - 1]. The checks below index
    // the values that way.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst FROM tekst ORDER BY Indrum"), dao::RecordsetType::ForwardOnly);
    report_.SetDataSource(*rs);
    // The case's events are set after the data source is attached and before the export that lays
    // the report out.
    if (c.prepare) c.prepare(report_);
    const QString pdf = exportPdf(QStringLiteral("tekst.pdf"));
    // The page count must equal the number of values; otherwise values[page - 1] below would read
    // the wrong entry.
    ASSERT_EQ(PdfPages(pdf), c.values.size());
    EXPECT_EQ(PdfComplaints(pdf).join(QLatin1Char('\n')).toStdString(), "");
    // A null holds skips this check. Otherwise the raw PDF bytes must contain the string, such as
    // the italic angle of a slanted face.
    if (c.holds) {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(c.holds)) << c.holds;
    }
    for (int page = 1; page <= c.values.size(); ++page) {
        // The first image is the PDF as drawn by the reader, the second the preview's drawing of
        // the same page. Both go to Differing.
        auto [poppler, preview] = Renderings(report_, pdf, page, dir_.path());
        ASSERT_FALSE(poppler.isNull());
        EXPECT_LT(Differing(poppler, preview, true), 0.15) << "page " << page;
        // The direction marks pdftotext puts around what it reorders are not text.
        
        QString text = Simplified(PdfText(pdf, page, page)).normalized(QString::NormalizationForm_C);
        // Direction marks and other format characters are dropped, so "6202 romleZ" can match
        // whatever marks the extractor wraps around it.
        text.removeIf([](QChar ch) { return ch.category() == QChar::Other_Format; });
        for (QString expected : c.reads) {
            // Both sides are put in composed form, so that "a" followed by two combining marks
            // matches the single letter pdftotext may emit.
            expected = expected.replace(QStringLiteral("%1"), c.values[page - 1]).normalized(QString::NormalizationForm_C);
            EXPECT_TRUE(text.contains(expected)) << "page " << page << " reads " << text.toStdString() << ", not "
                                                 << expected.toStdString();
        }
    }
}

// A test name may hold only letters, digits and underscores, so each other character becomes '_'.
// For example, "a face without bold" becomes "a_face_without_bold".
INSTANTIATE_TEST_SUITE_P(Cases, PdfTextTest, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(uchar(*p)) ? *p : '_';
    return name;
});

// Read in drawing order (as copying the page or a screen reader takes it), a form reads row by row:
// each label, then the value under it.
class PdfReadingOrderTest : public ReportTest {};

TEST_F(PdfReadingOrderTest, TextInDrawingOrderFollowsThePage) {
    QFile t(dir_.file(QStringLiteral("rapTekst.xml")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The box is drawn first and the fields after all the labels. Extraction in content order must
    // still read label, value, label, value.
    t.write(Template(QStringLiteral(
                         "<box Name=\"boxRamka\" Left=\"0\" Top=\"0\" Width=\"9500\" Height=\"3000\" LineThickness=\"15\"/>\n"
                         "<text Name=\"txtImie\" Left=\"100\" Top=\"100\" Width=\"4000\" Height=\"250\" Size=\"8\">Imię</text>\n"
                         "<text Name=\"txtNazwisko\" Left=\"100\" Top=\"1000\" Width=\"4000\" Height=\"250\" Size=\"8\">Nazwisko</text>\n"
                         "<text Name=\"txtUwagi\" Left=\"100\" Top=\"2500\" Width=\"9000\" Height=\"250\" Size=\"8\">Koniec formularza</text>\n"
                         "<field Name=\"fldImie\" Column=\"Tekst\" Left=\"100\" Top=\"400\" Width=\"4000\" Height=\"300\" Size=\"12\"/>\n"
                         "<field Name=\"fldNazwisko\" Column=\"Indrum\" Left=\"100\" Top=\"1300\" Width=\"4000\" Height=\"300\" Size=\"12\"/>\n"))
                .toUtf8());
    t.close();
    memos({QStringLiteral("Jan"), QStringLiteral("Anna")});
    report_.Load(dir_.path(), QStringLiteral("rapTekst"));
    // The second field shows Indrum, which the expected text below reads as 1 and 2 for the two
    // records.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Tekst, Indrum FROM tekst ORDER BY Indrum"), dao::RecordsetType::ForwardOnly);
    report_.SetDataSource(*rs);
    const QString pdf = exportPdf(QStringLiteral("kolejnosc.pdf"));
    // With -raw, pdftotext keeps the order in which the page's text was drawn instead of arranging
    // it by position.
    const QString raw = Simplified(testsupport::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
    // Each page must read its first label, its value, the second label, the row's number, then the
    // closing note, with nothing in between.
    EXPECT_TRUE(raw.contains(QStringLiteral("Imię Jan Nazwisko 1 Koniec formularza"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral("Imię Anna Nazwisko 2 Koniec formularza"))) << raw.toStdString();
}

}  // namespace
