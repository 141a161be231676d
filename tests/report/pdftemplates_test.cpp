// Every shipped template, over data for each of its columns, with a JPEG logo in its pictures and
// its texts in a face other than the one it names: each PDF reader reads it without complaint, and
// every page looks as the preview draws it.
#include "reporttest.h"

#include "platform/report/pdfimage.h"
#include "support/faces.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace reporttest;

namespace {

using testsupport::FaceKind;

class PdfTemplatesTest : public ReportTest {};

QString Literal(const QString& s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// A value for `column` in record `row`: a number where the template formats one, a rich text for
// a document's text, words with Polish letters otherwise.
QString Value(const QString& column, const QString& format, int row, const QString& family) {
    if (format.contains(QLatin1String("yy"))) return Literal(QStringLiteral("2024-05-%1").arg(10 + row));
    if (format.contains(QLatin1Char('0'))) return QString::number(1234.5 * row + 0.25);
    if (column.contains(QLatin1String("Tresc"), Qt::CaseInsensitive))
        return Literal(QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 %1;}}\\f0\\fs20 Zleceniobiorca wykona "
                                      "projekt wnętrz biura %2: żółć, łąka, gęś, ŻÓŁĆ.\\par{\\b Wynagrodzenie} płatne przelewem.\\par}")
                           .arg(family)
                           .arg(row));
    return Literal(QStringLiteral("Wartość %1 żółć").arg(row));
}

TEST_F(PdfTemplatesTest, EveryTemplateReadsAndLooksAsThePreview) {
    const QString faces[] = {
        testsupport::InstalledFace({QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")}, FaceKind::TrueType),
        testsupport::InstalledFace({QStringLiteral("C059"), QStringLiteral("URW Gothic"), QStringLiteral("P052")}, FaceKind::Cff),
        testsupport::InstalledFace({QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Roman")}, FaceKind::Type1),
    };
    for (const QString& f : faces) ASSERT_FALSE(f.isEmpty()) << "a face of each kind is installed";
    QImage photo(600, 240, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, 255 - y, 90));
    const QString logoFile = dir_.file(QStringLiteral("logo.jpg"));
    ASSERT_TRUE(photo.save(logoFile, "JPG"));
    QImage logo;
    ASSERT_TRUE(report::LoadPicture(logo, logoFile));

    const QStringList templates = QDir(QStringLiteral(ZELMOR_TEMPLATES)).entryList({QStringLiteral("rap*.xml")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(templates.isEmpty());
    int n = 0;
    for (const QString& file : templates) {
        const QString name = QFileInfo(file).completeBaseName(), family = faces[n++ % 3];
        SCOPED_TRACE(name.toStdString() + " in " + family.toStdString());
        report::Report r;
        r.Load(QStringLiteral(ZELMOR_TEMPLATES), name);
        // Three records with a value for every column the template names.
        QStringList columns;
        QSet<QString> seen;
        QList<QStringList> rows(3);
        auto add = [&](const QString& column, const QString& format) {
            if (column.isEmpty() || seen.contains(column.toLower())) return;
            seen.insert(column.toLower());
            columns << column;
            for (int i = 0; i < 3; ++i) rows[i] << Value(column, format, i + 1, family) + QStringLiteral(" AS \"%1\"").arg(column);
        };
        for (const auto& s : r.Sections()) {
            add(s->groupColumn, QString());
            for (const auto& o : s->ReportObjects()) {
                add(o->column, o->format);
                o->font.Name = family;
                if (o->type == report::ObjectType::Picture) o->SetPicture(logo);
            }
        }
        QStringList selects;
        for (const QStringList& row : rows) selects << QStringLiteral("SELECT ") + (row.isEmpty() ? QStringLiteral("1") : row.join(u", "));
        auto rs = db().OpenRecordset(selects.join(QStringLiteral(" UNION ALL ")), dao::RecordsetType::ForwardOnly);
        r.SetDataSource(*rs);
        r.Layout();
        const QString pdf = dir_.file(name + QStringLiteral(".pdf"));
        r.ExportPdf(pdf);
        EXPECT_EQ(PdfComplaints(pdf).join(QLatin1Char('\n')).toStdString(), "");
        ASSERT_EQ(PdfPages(pdf), r.PageCount());
        // The first record's pages: the others repeat them with other values. Hairlines of the dense
        // tax forms fall on other pixels in the two renderers.
        for (int page = 1; page <= std::min(r.PageCount(), 4); ++page) {
            auto [a, b] = Renderings(r, pdf, page, dir_.path());
            EXPECT_LT(Differing(a, b), 0.02) << "page " << page;
        }
    }
}

}  // namespace
