/*
 * Checks the preview's standalone helpers: the parsers of the page and zoom boxes, the fitted
 * zoom, the order of pages on paper, a print plan clamped to a report, the order taken from a
 * print dialog choice, and which printer is current. The table test feeds each text to both
 * parsers, so one row shows how the two boxes read the same input differently. The printer tests
 * use the PreviewTest fixture, because the current printer depends on the scripted user's
 * installed printers.
 */
#include "fixture.h"

#include "preview/drukarka.h"
#include "preview/podglad.h"

#include <optional>

using previewtest::PreviewTest;

TEST(PodgladPola, TypedNumbersOfThePageAndZoomBoxes) {
    struct Case {
        const char* text;
        std::optional<int> zoom;
        std::optional<int> page;  // of a 5-page report
    };
    // The rows clamp the zoom to 10..400 ("5" gives 10, a 20-digit number gives 400) and the page
    // to 1..5. Empty, zero, negative, signed, exponent and comma texts give nothing for either
    // box.
    const Case cases[] = {
        {"150", 150, 5},
        {" 2 ", 10, 2},
        {"400", 400, 5},
        {"401", 400, 5},
        {"99999999999999999999", 400, 5},
        {"5", 10, 5},
        {"", std::nullopt, std::nullopt},
        {"0", std::nullopt, std::nullopt},
        {"-3", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"1e9", std::nullopt, std::nullopt},
        {"2,5", std::nullopt, std::nullopt},
        {"+2", std::nullopt, std::nullopt},
        {"150.5", 150, 5},  // the zoom takes the whole part, the page the rounded value
        {"2.6", 10, 3},
        {"2.4", 10, 2},
        {"0.6", 10, 1},
        {"3.", 10, 3},
        {"1.2.3", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"0.0", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(preview::ZoomZPola(QString::fromUtf8(c.text)), c.zoom);
        EXPECT_EQ(preview::StronaZPola(QString::fromUtf8(c.text), 5), c.page);
    }
}

TEST(PodgladPola, FittedZoomOfTheWholePageAndOfItsWidth) {
    const QSizeF a4(11906, 16838);  // 794 x 1123 pixels at 96 dpi
    // With the flag false only the width counts, and 794 of 794 pixels gives 100. With it true the
    // height limits as well: 561 / 1123 ≈ 0.4996, and the result is 49, so the level is rounded
    // down.
    EXPECT_EQ(preview::ZoomDopasowany(a4, QSize(794, 2000), 96, false), 100);
    EXPECT_EQ(preview::ZoomDopasowany(a4, QSize(794, 561), 96, true), 49);
    // A box too small for any level clamps to the minimum, and an enormous one clamps to the
    // maximum.
    EXPECT_EQ(preview::ZoomDopasowany(a4, QSize(10, 10), 96, true), preview::kZoomMin);
    EXPECT_EQ(preview::ZoomDopasowany(a4, QSize(100000, 100000), 96, true), preview::kZoomMax);
}

TEST(PodgladDruk, PagesOnPaperWithCopiesCollatedOrNot) {
    // Collated copies repeat the whole range (2,3,2,3). Uncollated copies print each page's copies
    // together (2,2,3,3). Zero copies still prints the range once.
    EXPECT_EQ(preview::KolejnoscStron(2, 3, 2, true), (QList<int>{2, 3, 2, 3}));
    EXPECT_EQ(preview::KolejnoscStron(2, 3, 2, false), (QList<int>{2, 2, 3, 3}));
    EXPECT_EQ(preview::KolejnoscStron(1, 2, 0, true), (QList<int>{1, 2}));
}

TEST(PodgladDruk, RangeClampedToTheReport) {
    struct Case {
        std::optional<preview::PageRange> range;
        int first, last;
        bool printed;
    };
    const Case cases[] = {
        {std::nullopt, 1, 5, true},
        {preview::PageRange{2, 3}, 2, 3, true},
        {preview::PageRange{4, 9999}, 4, 5, true},
        {preview::PageRange{0, 2}, 1, 2, true},
        {preview::PageRange{3, 2}, 0, 0, false},
        {preview::PageRange{6, 9}, 0, 0, false},
    };
    for (const Case& c : cases) {
        const preview::PrintPlan plan = preview::PlanWydruku(5, c.range);
        // An empty problem text is what marks a plan as printable; first and last are only checked
        // then.
        EXPECT_EQ(plan.problem.isEmpty(), c.printed);
        if (c.printed) {
            EXPECT_EQ(plan.first, c.first);
            EXPECT_EQ(plan.last, c.last);
        }
    }
    // An empty report has nothing to print even when no range is given.
    EXPECT_FALSE(preview::PlanWydruku(0, std::nullopt).problem.isEmpty());
    EXPECT_EQ(preview::PlanWydruku(5, preview::PageRange{3, 2}).problem,
              QStringLiteral("Pierwsza strona zakresu (3) jest dalej niż ostatnia (2). Nic nie wydrukowano."));
}

TEST(PodgladDruk, OrderFromThePrintDialog) {
    ui::PrintChoice c;
    c.printer = QStringLiteral("Biuro");
    c.copies = 2;
    c.collate = true;
    c.firstPage = 2;
    c.lastPage = 3;
    // The dialog's page numbers count only once its range flag is set; before that the order
    // prints every page.
    EXPECT_FALSE(preview::OrderFrom(c).range.has_value());
    c.range = true;
    const preview::PrintOrder o = preview::OrderFrom(c);
    ASSERT_TRUE(o.range.has_value());
    EXPECT_EQ(o.range->first, 2);
    EXPECT_EQ(o.range->last, 3);
    EXPECT_EQ(o.copies, 2);
    EXPECT_TRUE(o.collated);
    EXPECT_EQ(o.printer, QStringLiteral("Biuro"));
}

// The current printer with no printer, one, and several with a default that is not the first.
TEST_F(PreviewTest, CurrentPrinterFollowsTheInstalledOnes) {
    struct Case {
        QStringList installed;
        QString systemDefault;
        QString current;
    };
    // With no printers there is no current one. A single printer becomes current without being the
    // system default. With several, the system default wins even when it is second in the list.
    const Case cases[] = {
        {{}, QString(), QString()},
        {{QStringLiteral("Biuro")}, QString(), QStringLiteral("Biuro")},
        {{QStringLiteral("Biuro"), QStringLiteral("Księgowość")}, QStringLiteral("Księgowość"), QStringLiteral("Księgowość")},
    };
    for (const Case& c : cases) {
        user_->setPrinters(c.installed, c.systemDefault);
        EXPECT_EQ(preview::CurrentPrinter(), c.current);
        // The problem text for the current printer is empty exactly when something is installed.
        EXPECT_EQ(preview::PrinterProblem(c.current).isEmpty(), !c.installed.isEmpty());
    }
    user_->setPrinters({});
    // With nothing installed, naming a printer still gives the no-printer message, not one about
    // that printer.
    EXPECT_EQ(preview::PrinterProblem(QStringLiteral("Biuro")), preview::kBrakDrukarki);
}

TEST_F(PreviewTest, ChosenPrinterStaysCurrentUntilRestored) {
    // The fixture installs Biuro first, so it is current before anything is chosen.
    EXPECT_EQ(preview::CurrentPrinter(), QStringLiteral("Biuro"));
    EXPECT_TRUE(preview::SetCurrentPrinter(QStringLiteral("Księgowość")));
    EXPECT_EQ(preview::CurrentPrinter(), QStringLiteral("Księgowość"));
    // A printer that is not installed is refused, and the earlier choice stays current.
    EXPECT_FALSE(preview::SetCurrentPrinter(QStringLiteral("Magazyn")));
    EXPECT_EQ(preview::CurrentPrinter(), QStringLiteral("Księgowość"));
    // A printer removed since it was chosen is still named: a print on it says it has gone.
    user_->setPrinters({QStringLiteral("Biuro")});
    EXPECT_EQ(preview::CurrentPrinter(), QStringLiteral("Księgowość"));
    EXPECT_EQ(preview::PrinterProblem(preview::CurrentPrinter()),
              QStringLiteral("Drukarka „Księgowość” nie jest zainstalowana. Nic nie wydrukowano."));
    // An empty name drops the choice, so the current printer falls back to the installed Biuro.
    EXPECT_TRUE(preview::SetCurrentPrinter(QString()));
    EXPECT_EQ(preview::CurrentPrinter(), QStringLiteral("Biuro"));
}
