// Template files: loading, the object model by name, faults naming file, line and fault, and the
// template check over the shipped and the fixture templates and over damaged ones.
#include "reporttest.h"

#include "core/errorshow.h"
#include "platform/profile/profile.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace reporttest;

namespace {

// Fixture for template files written by hand into the temporary directory.
class TemplateTest : public ReportTest {
protected:
    QString write(const QString& name, const QByteArray& xml) {
        QFile f(dir_.file(name + QStringLiteral(".xml")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // The QFile closes when it goes out of scope on return, so the file is complete before
        // callers load it.
        return f.fileName();
    }
};

// Changes made through the object model must survive a change of paper that lays the report out
// again.
TEST_F(TemplateTest, ObjectModelByName) {
    auto& r = load(QStringLiteral("rapGrupy"));
    EXPECT_EQ(r.TemplateName(), QStringLiteral("rapGrupy"));
    EXPECT_EQ(r.Title, QStringLiteral("Rachunki do umów"));
    EXPECT_EQ(r.ReportComments, QStringLiteral("Zestawienie miesięczne"));
    EXPECT_EQ(r.PaperOrientation, 1);
    EXPECT_EQ(r.LeftMargin, 1134);
    QStringList names;
    for (const auto& s : r.Sections()) names << s->Name;
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("Section1,Section2,Section3,Section4,Section5,Section6,Section7"));
    // Section2 is expected to hold exactly four objects, the fourth of kind 3.
    auto& header = r.Sections(QStringLiteral("Section2"));
    ASSERT_EQ(header.ReportObjects().size(), 4u);
    EXPECT_EQ(header.ReportObjects()[3]->Kind(), 3);
    EXPECT_EQ(header.Object(QStringLiteral("kolNumer")).Kind(), 2);
    EXPECT_EQ(r.Object(QStringLiteral("numBrutto")).Kind(), 1);
    EXPECT_EQ(r.Object(QStringLiteral("boxRazem")).Kind(), 4);
    EXPECT_EQ(r.Object(QStringLiteral("boxRazem")).LineColor, 0x000080u);

    auto& t = r.Object(QStringLiteral("tytRaport"));
    t.SetText(QStringLiteral("Żółć"));
    // Of the two SetText calls, only the last should remain.
    t.SetText(QStringLiteral("Rachunki – ąę"));
    t.TextColor = 0x0000ff;
    t.font.Bold = false;
    t.font.Size = 9;
    t.Left = 100;
    t.Width = 2000;
    t.TopLineStyle = report::LineDotted;
    auto& box = r.Object(QStringLiteral("boxRazem"));
    box.LineStyle = report::LineDashed;
    box.FillColor = 0xc0c0c0;
    box.HasDropShadow = true;
    // Portrait A4 is 11906 × 16838 twips; orientation 2 swaps the two sides.
    EXPECT_EQ(r.PageSizeTwips(0), QSizeF(11906, 16838));
    r.PaperOrientation = 2;  // laid out again for the new paper
    r.TopMargin = 567;
    const auto& again = r.Object(QStringLiteral("tytRaport"));
    EXPECT_EQ(again.Text(), QStringLiteral("Rachunki – ąę"));
    EXPECT_EQ(again.TextColor, 0x0000ffu);
    // Right is Left plus Width: 100 + 2000 = 2100.
    EXPECT_EQ(again.Right(), 2100);
    EXPECT_EQ(again.TopLineStyle, report::LineDotted);
    EXPECT_EQ(r.Object(QStringLiteral("boxRazem")).LineStyle, report::LineDashed);
    EXPECT_EQ(r.PaperSize().width(), 16838);
    EXPECT_EQ(r.PageSizeTwips(0), QSizeF(16838, 11906));

    // After Unload no sections remain.
    r.Unload();
    EXPECT_FALSE(r.Loaded());
    EXPECT_TRUE(r.Sections().empty());
}

// Each call must throw a ReportError that carries its number and the report's error source.
TEST_F(TemplateTest, MissingNamesAreReportErrors) {
    auto& r = load(QStringLiteral("rapGrupy"));
    struct Case {
        std::function<void()> call;
        int number;
    } cases[] = {
        {[&] { r.Sections(QStringLiteral("Section9")); }, report::ErrSectionNotFound},
        {[&] { r.Object(QStringLiteral("txtSlownie")); }, report::ErrObjectNotFound},
        {[&] { r.Sections(QStringLiteral("Section2")).Object(QStringLiteral("numBrutto")); }, report::ErrObjectNotFound},
        {[&] { r.OnFormat(QStringLiteral("Section8"), {}); }, report::ErrSectionNotFound},
        {[&] { r.ExportPdf(dir_.file(QStringLiteral("a.pdf")), 3, 2); }, report::ErrPageRange},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // ADD_FAILURE, unlike FAIL, lets the remaining cases run.
            ADD_FAILURE() << "no error for " << c.number;
        } catch (const report::ReportError& e) {
            EXPECT_EQ(e.number, c.number);
            EXPECT_EQ(e.source, report::kErrorSource);
        }
    }
}

// Every report error number must map to the "Raport" section and have a message in the error
// message file.
TEST_F(TemplateTest, ErrorsAreReportedWithTheirExplanation) {
    for (int number : {report::ErrTemplateMissing, report::ErrTemplateDamaged, report::ErrSectionNotFound,
                       report::ErrObjectNotFound, report::ErrColumnNotFound, report::ErrNotLoaded,
                       report::ErrOutputFailed, report::ErrPageRange}) {
        const core::ErrorInfo info = core::ErrorFrom(report::ReportError(number, QStringLiteral("opis")));
        EXPECT_EQ(info.number, number);
        EXPECT_EQ(core::ErrorSection(info.source), QStringLiteral("Raport"));
        EXPECT_FALSE(profile::Read(QStringLiteral(ZELMOR_ERRORMSG), QStringLiteral("Raport"), QString::number(number),
                                   QString()).isEmpty()) << number;
    }
}

// rapGrupy needs NazwiskoImie, which this query lacks, so binding fails and names the missing
// column.
TEST_F(TemplateTest, ColumnTheDataLacks) {
    auto& r = load(QStringLiteral("rapGrupy"));
    db();
    auto rs = db().OpenRecordset(QStringLiteral("SELECT Numer, Miesiac FROM umrch"));
    try {
        r.SetDataSource(*rs);
        FAIL();
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number, report::ErrColumnNotFound);
        EXPECT_TRUE(e.description.contains(QStringLiteral("NazwiskoImie"))) << e.description.toStdString();
    }
}

// A failed load after a good one must leave nothing loaded, not the earlier template.
TEST_F(TemplateTest, MissingTemplateLeavesNothingLoaded) {
    load(QStringLiteral("rapGrupy"));
    try {
        report_.Load(Fixtures(), QStringLiteral("rapBrak"));
        FAIL();
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.number, report::ErrTemplateMissing);
        EXPECT_TRUE(e.description.contains(QStringLiteral("rapBrak")));
    }
    EXPECT_FALSE(report_.Loaded());
    EXPECT_TRUE(report_.Sections().empty());
}

// Damaged templates: the loader and the template check name the file, the line and the fault.
struct Damage {
    const char* name;
    const char* xml;
    int line;
    const char* fault;
};

const Damage kDamaged[] = {
    {"syntax", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"200\">\n</report>\n", 3, "mismatch"},
    {"version", "<report version=\"7\">\n<section Name=\"Section1\" Kind=\"Details\"/>\n</report>\n", 1, "unknown format version \"7\""},
    {"sectionKind", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Middle\"/>\n</report>\n", 2, "unknown section kind \"Middle\""},
    {"objectKind", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\">\n<chart Name=\"x\"/>\n</section>\n</report>\n", 3, "x: unknown object kind <chart>"},
    {"twoNames", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<text Name=\"txtA\"/>\n<text Name=\"TXTA\"/>\n</section>\n</report>\n", 4, "second object of the name TXTA"},
    {"negative", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<box Name=\"boxA\" Width=\"-5\"/>\n</section>\n</report>\n", 3, "boxA: negative Width: -5"},
    {"noDetails", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"PageHeader\" Height=\"300\"/>\n</report>\n", 0, "no details section"},
    {"outside", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<text Name=\"txtA\" Left=\"9000\" Width=\"2000\" Height=\"200\"/>\n</section>\n</report>\n", 3, "txtA: the object lies outside its section"},
    {"hugeMargin", "<report version=\"1\" LeftMargin=\"4294967296\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\"/>\n</report>\n", 1, "LeftMargin out of range: 4294967296"},
    {"hugeColour", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<text Name=\"txtA\" TextColor=\"0x1000000000\"/>\n</section>\n</report>\n", 3, "txtA: TextColor out of range"},
    {"outsidePastTheIntegers", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<text Name=\"txtA\" Left=\"2147483000\" Width=\"2147483000\" Height=\"200\"/>\n</section>\n</report>\n", 3, "txtA: the object lies outside its section"},
    {"nanSize", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<text Name=\"txtA\" Size=\"nan\"/>\n</section>\n</report>\n", 3, "txtA: bad font size \"nan\""},
    {"noColumn", "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\" Height=\"300\">\n<field Name=\"fldA\" Height=\"200\"/>\n</section>\n</report>\n", 3, "fldA: a field without a column"},
};

// Each damaged file is checked, then loaded. Its first fault must begin with "path:line: " and
// contain the fault text. Only the line-0 fault and the "outside" cases, which only the layout
// check finds, may load.
TEST_F(TemplateTest, DamagedFilesNameFileLineAndFault) {
    for (const Damage& d : kDamaged) {
        const QString path = write(QString::fromLatin1(d.name), d.xml);
        const QString where = QStringLiteral("%1:%2: ").arg(path).arg(d.line);
        const auto faults = report::CheckTemplateFile(path);
        ASSERT_FALSE(faults.isEmpty()) << d.name;
        EXPECT_TRUE(faults.first().ToString().startsWith(where)) << faults.first().ToString().toStdString();
        EXPECT_TRUE(faults.first().ToString().contains(QString::fromUtf8(d.fault))) << faults.first().ToString().toStdString();
        bool loaded = true;
        try {
            report_.LoadFile(path);
        } catch (const report::ReportError& e) {
            loaded = false;
            // What the layout check alone finds does not stop a load.
            EXPECT_EQ(e.number, report::ErrTemplateDamaged);
            EXPECT_TRUE(e.description.contains(where)) << e.description.toStdString();
            EXPECT_FALSE(report_.Loaded());
        }
        EXPECT_EQ(loaded, d.line == 0 || QByteArray(d.name).startsWith("outside")) << d.name;
    }
}

// Runs the template check tool on the given files or directories, waiting up to a minute, and
// returns its standard output.
QString Lint(const QStringList& args, int* status) {
    QProcess p;
    p.start(QStringLiteral(ZELMOR_TEMPLATELINT), args);
    p.waitForFinished(60000);
    *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The shipped and fixture templates must pass with exit code 0 and no output.
TEST_F(TemplateTest, TemplateCheckPassesTheShippedAndFixtureTemplates) {
    int status = -1;
    const QString out = Lint({QStringLiteral(ZELMOR_TEMPLATES), Fixtures()}, &status);
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
}

// The tool must exit with 1 and report every damaged file as name.xml:line with its fault.
TEST_F(TemplateTest, TemplateCheckFailsOnDamagedFiles) {
    for (const Damage& d : kDamaged) write(QString::fromLatin1(d.name), d.xml);
    // A template the program addresses must hold the names it addresses.
    write(QStringLiteral("rapKOBIO2"), "<report version=\"1\">\n<section Name=\"Section1\" Kind=\"Details\"/>\n</report>\n");
    int status = -1;
    const QString out = Lint({dir_.path()}, &status);
    EXPECT_EQ(status, 1);
    for (const Damage& d : kDamaged)
        EXPECT_TRUE(out.contains(QStringLiteral("%1.xml:%2: ").arg(QString::fromLatin1(d.name)).arg(d.line)) &&
                    out.contains(QString::fromUtf8(d.fault)))
            << d.name << "\n" << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("rapKOBIO2.xml:0: Section5: the section is missing")));
    EXPECT_TRUE(out.contains(QStringLiteral("rapKOBIO2.xml:0: adrAdres: the object is missing")));
}

}  // namespace
