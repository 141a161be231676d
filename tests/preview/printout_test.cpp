/*
 * Prints FakePages reports through preview::PrintOut on the scripted user and checks each result
 * by reading the job's PDF back page by page. The tests cover copies and collation, the named
 * printer, clamped ranges, each page's own paper and orientation, and every refusal with its
 * message. Each recorded job carries the printer name and the PDF file written, so a test compares
 * the last job with what it asked for.
 */
#include "fixture.h"

#include "preview/drukarka.h"
#include "preview/printout.h"

#include <QFileInfo>

using previewtest::FakePages;
using previewtest::PdfPages;
using previewtest::PreviewTest;

// Copies made by the program (a PDF makes none itself), collated or not, with the range.
TEST_F(PreviewTest, CopiesAndCollationOfARangeReadBackPerPage) {
    struct Case {
        bool collated;
        QStringList pages;
    };
    const Case cases[] = {
        {true, {"Strona 2", "Strona 3", "Strona 2", "Strona 3"}},
        {false, {"Strona 2", "Strona 2", "Strona 3", "Strona 3"}},
    };
    const FakePages report(5);
    for (const Case& c : cases) {
        // The arguments are copies, collation and range. No printer is named, so the job goes to
        // the fixture's current printer, Biuro.
        EXPECT_TRUE(preview::PrintOut(report, 2, c.collated, preview::PageRange{2, 3}));
        EXPECT_EQ(user_->printJobs().last().printer, QStringLiteral("Biuro"));
        EXPECT_EQ(PdfPages(user_->printJobs().last().file), c.pages);
    }
    // A successful print shows the user no message.
    EXPECT_TRUE(user_->messages().isEmpty());
}

TEST_F(PreviewTest, EveryPageOnTheNamedPrinterAndTheRangeClamped) {
    const FakePages report(3);
    EXPECT_TRUE(preview::PrintOut(report, 1, true, std::nullopt, QStringLiteral("Księgowość")));
    EXPECT_EQ(user_->printJobs().last().printer, QStringLiteral("Księgowość"));
    EXPECT_EQ(PdfPages(user_->printJobs().last().file), (QStringList{"Strona 1", "Strona 2", "Strona 3"}));

    // 9999 lies past the 3-page report and is cut to its last page.
    EXPECT_TRUE(preview::PrintOut(report, 1, true, preview::PageRange{2, 9999}));
    EXPECT_EQ(PdfPages(user_->printJobs().last().file), (QStringList{"Strona 2", "Strona 3"}));
}

TEST_F(PreviewTest, EachPageOnItsOwnPaperAndOrientation) {
    // Sizes are in twips; the second page swaps A4's sides, which makes it landscape.
    const FakePages report(2, QString(), {QSizeF(11906, 16838), QSizeF(16838, 11906)});
    ASSERT_TRUE(preview::PrintOut(report, 1, true));
    const QString file = user_->printJobs().last().file;
    const QSizeF portrait = previewtest::PdfPageSize(file, 1);
    const QSizeF landscape = previewtest::PdfPageSize(file, 2);
    // A4 in points is 595.3 x 841.9 (11906 / 20 and 16838 / 20). The tolerance of 1 absorbs
    // pdfinfo's rounding.
    EXPECT_NEAR(portrait.width(), 595.3, 1.0);
    EXPECT_NEAR(portrait.height(), 841.9, 1.0);
    EXPECT_NEAR(landscape.width(), 841.9, 1.0);
    EXPECT_NEAR(landscape.height(), 595.3, 1.0);
}

// Nothing printed and the user told why: no printer, a printer gone since it was chosen, a range
// backwards or past the report, a printer refusing the job.
TEST_F(PreviewTest, PrintsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        QStringList installed;
        QString printer;
        std::optional<preview::PageRange> range;
        QString message;
        bool job;  // a job was begun (and refused)
    };
    const QString refusing = QStringLiteral("Zepsuta");
    const Case cases[] = {
        {"no printer", {}, QString(), std::nullopt, QStringLiteral("Brak zainstalowanej drukarki."), false},
        {"gone", {"Biuro"}, QStringLiteral("Stara"), std::nullopt,
         QStringLiteral("Drukarka „Stara” nie jest zainstalowana. Nic nie wydrukowano."), false},
        {"backwards", {"Biuro"}, QString(), preview::PageRange{3, 2},
         QStringLiteral("Pierwsza strona zakresu (3) jest dalej niż ostatnia (2). Nic nie wydrukowano."), false},
        {"past the end", {"Biuro"}, QString(), preview::PageRange{7, 9},
         QStringLiteral("Raport nie ma strony 7. Nic nie wydrukowano."), false},
        {"refused", {"Biuro", "Zepsuta"}, refusing, std::nullopt,
         QStringLiteral("Drukarka „Zepsuta” nie przyjęła wydruku. Nic nie wydrukowano."), true},
    };
    // Only this printer refuses, and the refused case also installs it so the call reaches the
    // job.
    user_->setRefusingPrinter(refusing);
    const FakePages report(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_->setPrinters(c.installed);
        // Counts are taken before each call, so each case checks exactly one new message and, only
        // where a job was begun, one new job.
        const qsizetype jobs = user_->printJobs().size();
        const qsizetype messages = user_->messages().size();
        // An empty printer name leaves the choice to the current printer. A 7 to 9 range on 5
        // pages fails before any job begins.
        EXPECT_FALSE(preview::PrintOut(report, 1, true, c.range, c.printer));
        ASSERT_EQ(user_->messages().size(), messages + 1);
        EXPECT_EQ(user_->messages().last().text, c.message);
        EXPECT_EQ(user_->printJobs().size(), jobs + (c.job ? 1 : 0));
        if (c.job) {
            // A refused job leaves no PDF file behind.
            EXPECT_FALSE(QFileInfo::exists(user_->printJobs().last().file));
        }
    }
}
