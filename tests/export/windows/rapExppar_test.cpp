// The export parameters dialog: the pages of each format, the enabling rules, and what reaches the
// export options with the dialog and without it.
#include "reports/rapExppar.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorupdown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace exporter;

namespace {

// Looks up the dialog's child widget of type W by its object name. A missing widget fails the
// current test with that name, yet the null pointer is still returned to the caller.
template <class W>
W* C(const QWidget& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Collects the indexes of the tabParam pages that isTabVisible reports, in tab order. The whole
// list is compared, so a page that shows without being expected fails as surely as a missing one.
QList<int> VisiblePages(const rapExppar& d) {
    QList<int> pages;
    auto* tabs = C<QTabWidget>(d, "tabParam");
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) pages << i;
    return pages;
}

TEST(RapExppar, PagesByFormat) {
    struct Case {
        qint16 code;
        QList<int> pages;
        int selected;
    };
    // Each case gives the pages one format shows and the page left current. kHtml32 is the only
    // case here with two visible pages, 0 and 3, and page 0 stays selected.
    for (const Case& c : {Case{kPdf, {0}, 0}, Case{kTabText, {1}, 1}, Case{kCsv, {1}, 1}, Case{kExcel80, {2}, 2},
                          Case{kHtml32, {0, 3}, 0}, Case{kRtf, {0}, 0}}) {
        // A fresh dialog for each case, so pages one format's UstawOkno made visible cannot carry
        // over to the next case.
        rapExppar d;
        d.UstawOkno(c.code);
        EXPECT_EQ(VisiblePages(d), c.pages) << c.code;
        EXPECT_EQ(C<QTabWidget>(d, "tabParam")->currentIndex(), c.selected) << c.code;
    }
}

TEST(RapExppar, RangeAndWidthEnabledByTheirOptions) {
    rapExppar d;
    // The dialog starts on obWszystkie, so the page range boxes and the column width box start
    // disabled.
    EXPECT_TRUE(C<QRadioButton>(d, "obWszystkie")->isChecked());
    EXPECT_FALSE(C<controls::QorUpDown>(d, "txtOdStrony")->isEnabled());
    EXPECT_FALSE(C<controls::QorNumber>(d, "txtSzerKolumn")->isEnabled());
    C<QRadioButton>(d, "obZakres")->setChecked(true);
    EXPECT_TRUE(C<controls::QorUpDown>(d, "txtOdStrony")->isEnabled());
    EXPECT_TRUE(C<controls::QorUpDown>(d, "txtDostrony")->isEnabled());
    // Checking obWszystkie again disables the range boxes, so the rule follows the radio buttons
    // in both directions.
    C<QRadioButton>(d, "obWszystkie")->setChecked(true);
    EXPECT_FALSE(C<controls::QorUpDown>(d, "txtDostrony")->isEnabled());
    C<QRadioButton>(d, "obSzerStala")->setChecked(true);
    EXPECT_TRUE(C<controls::QorNumber>(d, "txtSzerKolumn")->isEnabled());
}

TEST(RapExppar, ValuesReachTheOptionsAndDefaultsWithoutTheDialog) {
    rapExppar d;
    C<QLineEdit>(d, "txtSeparator")->setText(QStringLiteral(";"));
    C<QLineEdit>(d, "txtDelimiter")->clear();  // an empty box takes the default
    C<QCheckBox>(d, "cbFormatLiczbe")->setChecked(true);
    C<QRadioButton>(d, "obZakres")->setChecked(true);
    C<controls::QorUpDown>(d, "txtOdStrony")->setValue(2);
    C<controls::QorUpDown>(d, "txtDostrony")->setValue(3);
    RapEksportOpcje o;
    // Passing &d makes ExpParametry read the dialog's widgets into o. The same o is reused by
    // every later call, and each call overwrites the fields checked after it.
    ExpParametry(kCsv, QStringLiteral("/tmp/a.csv"), &d, o);
    EXPECT_EQ(o.FormatType, kCsv);
    EXPECT_EQ(o.CharFieldDelimiter, QStringLiteral(";"));
    // The cleared delimiter box comes out as a double quote.
    EXPECT_EQ(o.CharStringDelimiter, QStringLiteral("\""));
    EXPECT_TRUE(o.UseReportNumberFormat);
    // The same dialog serves a PDF export: obZakres with pages 2 and 3 arrives as
    // PDFExportAllPages false, first page 2 and last page 3.
    ExpParametry(kPdf, QStringLiteral("/tmp/a.pdf"), &d, o);
    EXPECT_FALSE(o.PDFExportAllPages);
    EXPECT_EQ(o.PDFFirstPageNumber, 2);
    EXPECT_EQ(o.PDFLastPageNumber, 3);

    // With a null dialog the defaults replace what the dialog call set in the same o: a comma
    // separator and no report number format.
    ExpParametry(kCsv, QStringLiteral("/tmp/a.csv"), nullptr, o);
    EXPECT_EQ(o.CharFieldDelimiter, QStringLiteral(","));
    EXPECT_FALSE(o.UseReportNumberFormat);
    // Without the dialog, the HTML file name is taken from the path argument.
    ExpParametry(kHtml32, QStringLiteral("/tmp/a.html"), nullptr, o);
    EXPECT_EQ(o.HTMLFileName, QStringLiteral("/tmp/a.html"));
}

}  // namespace
