/*
 * Tests the margin dialog rapParMargin and the free functions behind it. Each test opens the
 * dialog over three fake printers, finds its controls by object name and checks the margins shown,
 * the Standard box, the save button, what is stored per printer and paper, and the messages the
 * user gets. The fixture installs a page reader that fails for "Zepsuta" and returns kA4 for the
 * others. It resets the preview state on both sides of each test, so a printer chosen in one test
 * never becomes the current one in the next.
 */
#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorupdown.h"
#include "preview/drukarka.h"
#include "reports/dlgfixture.h"
#include "reports/fixture.h"
#include "reports/rapParMargin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

using rtest::Dbpar;
using rtest::Kontrolka;

using reports::rapParMargin;

// An A4 sheet, 210 by 297 mm, with edges of 6 mm the printer cannot reach.
const reports::StronaDrukarki kA4{11906, 16838, 340, 340, 340, 340};

class MarginDlgTest : public rtest::ReportsTest {
protected:
    // The base SetUp runs first, then the preview state is reset so no current printer is left
    // over before the printers and the reader are installed.
    void SetUp() override {
        ReportsTest::SetUp();
        preview::ResetState();
        // "Zepsuta" is listed by the platform, but the reader below fails for it, so the dialog's
        // combo holds only the other two.
        user_->setPrinters({QStringLiteral("Laser"), QStringLiteral("Zepsuta"), QStringLiteral("Drugi")});
        // "Zepsuta" cannot tell its settings.
        reports::UstawCzytnikDrukarki([](const QString& d) -> std::optional<reports::StronaDrukarki> {
            // std::nullopt is how the reader reports a printer whose page it cannot read.
            if (d == QLatin1String("Zepsuta")) return std::nullopt;
            return kA4;
        });
    }
    // Undoes SetUp in reverse: an empty reader is installed so no later test sees this one, then
    // the state is reset before the base TearDown.
    void TearDown() override {
        reports::UstawCzytnikDrukarki({});
        preview::ResetState();
        ReportsTest::TearDown();
    }
    // Reads the four boxes in the order top, bottom, left, right; every expected list in these
    // tests, such as {15, 15, 15, 9}, is written in that order.
    static QList<int> Marginesy(QWidget& d) {
        QList<int> m;
        for (const char* n : {"upGorny", "upDolny", "upLewy", "upPrawy"})
            m << Kontrolka<controls::QorUpDown>(d, n)->Value();
        return m;
    }
};

TEST_F(MarginDlgTest, OpeningListsTheReadablePrintersAndShowsTheStandard) {
    rapParMargin d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Marginesy"));
    auto* drukarki = Kontrolka<QComboBox>(d, "cmbPrinter");
    // Two items, not three: the unreadable "Zepsuta" is left out, so "Drugi" moves up to index 1.
    ASSERT_EQ(drukarki->count(), 2);
    EXPECT_EQ(drukarki->itemText(1), QStringLiteral("Drugi"));
    EXPECT_EQ(drukarki->currentText(), QStringLiteral("Laser"));
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbSzerSzab")->Value().toString(), QStringLiteral("A4"));
    EXPECT_TRUE(Kontrolka<QCheckBox>(d, "cbStandard")->isChecked());
    // The standard values, not the stored defaults; the right margin follows from the left.
    EXPECT_EQ(Marginesy(d), (QList<int>{15, 15, 15, 9}));
    // The right box is disabled because its value is derived from the left margin and the template
    // width.
    EXPECT_FALSE(Kontrolka<controls::QorUpDown>(d, "upPrawy")->isEnabled());
    // Nothing has changed yet, so there is nothing to save.
    EXPECT_FALSE(Kontrolka<QPushButton>(d, "cmdZapisz")->isEnabled());
    EXPECT_FALSE(Kontrolka<QWidget>(d, "shCien")->isHidden());
}

// The sample sheet is drawn to the page's scale: in any font its shadow and margin lines stay with
// it, and it stays inside the window, clear of the boxes.
TEST_F(MarginDlgTest, TheSampleSheetKeepsItsDrawingInEveryFontSize) {
    rapParMargin d;
    d.show();
    auto* papier = Kontrolka<QWidget>(d, "picPapier");
    auto* cien = Kontrolka<QWidget>(d, "shCien");
    for (int punkty : {9, 10, 11, 12}) {
        SCOPED_TRACE(punkty);
        QFont czcionka = d.font();
        czcionka.setPointSize(punkty);
        d.setFont(czcionka);
        // Changing the font makes the dialog lay itself out again; the shadow and the margin lines
        // must still match the sheet's size after each change.
        EXPECT_EQ(cien->size(), papier->size());
        EXPECT_EQ(Kontrolka<QWidget>(d, "linLewy")->height(), papier->height());
        EXPECT_EQ(Kontrolka<QWidget>(d, "linGorny")->width(), papier->width());
        EXPECT_TRUE(d.rect().contains(cien->geometry()));
        // Only direct children are checked: every visible one except the sheet and its shadow must
        // stay clear of the sheet.
        for (QWidget* obok : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (obok != papier && obok != cien && obok->isVisible()) {
                EXPECT_FALSE(obok->geometry().intersects(papier->geometry())) << obok->objectName().toStdString();
            }
    }
    d.close();
}

TEST_F(MarginDlgTest, TheRightMarginFollowsTheLeftAndTheTemplateWidth) {
    struct Przypadek {
        int lewy;
        const char* szerokosc;
        int prawy;
    };
    // (11906 − 10490) / 56.7 = 24.97 mm beside an A4 report, (11906 − 18144) / 56.7 = −110.02 beside a wide one.
    for (const Przypadek& p : {Przypadek{15, "A4", 9}, Przypadek{0, "A4", 24}, Przypadek{25, "A4", -1},
                               Przypadek{40, "A4", -16}, Przypadek{15, "15", -126}}) {
        SCOPED_TRACE(p.lewy);
        // The right margin is the free width in millimetres less the left one, rounded down. For
        // example, 24.97 − 15 = 9.97 gives 9, and 24.97 − 25 = −0.03 gives −1, not 0. On the wide
        // template, −110.02 − 15 = −125.02 gives −126.
        EXPECT_EQ(
            reports::PrawyMargines(kA4.szerokosc, reports::SzerokoscRaportu(QString::fromLatin1(p.szerokosc)), p.lewy),
            p.prawy);
    }
    rapParMargin d;
    // The dialog applies the same rule as soon as a value changes: the case with left 25 on A4
    // gives −1.
    Kontrolka<controls::QorUpDown>(d, "upLewy")->setValue(25);
    EXPECT_EQ(Kontrolka<controls::QorUpDown>(d, "upPrawy")->Value(), -1);
    // The sample area's width for an A4 report; switching to the wider template must make it
    // larger.
    const double waski = d.ObszarRaportu().width();
    Kontrolka<controls::QorCombo>(d, "cmbSzerSzab")->setValue(QStringLiteral("15"));
    EXPECT_EQ(Kontrolka<controls::QorUpDown>(d, "upPrawy")->Value(), -126);
    EXPECT_GT(d.ObszarRaportu().width(), waski);
}

TEST_F(MarginDlgTest, AChangedMarginUnticksStandardAndOkSavesIt) {
    rapParMargin d;
    auto* standard = Kontrolka<QCheckBox>(d, "cbStandard");
    // Any change away from the standard values clears the Standard box and enables saving.
    Kontrolka<controls::QorUpDown>(d, "upGorny")->setValue(10);
    EXPECT_FALSE(standard->isChecked());
    EXPECT_TRUE(Kontrolka<QPushButton>(d, "cmdZapisz")->isEnabled());
    // Ticking Standard again brings back the standard values in all four boxes.
    standard->click();
    EXPECT_TRUE(standard->isChecked());
    EXPECT_EQ(Marginesy(d), (QList<int>{15, 15, 15, 9}));
    // Clears Standard again so the custom values below can be entered and saved.
    standard->click();
    Kontrolka<controls::QorUpDown>(d, "upGorny")->setValue(10);
    Kontrolka<controls::QorUpDown>(d, "upDolny")->setValue(12);
    Kontrolka<controls::QorUpDown>(d, "upLewy")->setValue(25);
    Kontrolka<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // s starts at −1 so the check below proves the read overwrote it; the stored Standard flag is
    // 0.
    qint16 s = -1, g = 0, dl = 0, l = 0;
    EXPECT_TRUE(core::RegPrintKeyRead(QStringLiteral("Laser"), QStringLiteral("A4"), s, g, dl, l));
    // Four values are stored: Standard, top, bottom and left. The right margin is not stored,
    // because it is derived again on opening.
    EXPECT_EQ((QList<int>{s, g, dl, l}), (QList<int>{0, 10, 12, 25}));

    // Opened again: the stored values, Standard clear, nothing to save yet.
    rapParMargin e;
    EXPECT_FALSE(Kontrolka<QCheckBox>(e, "cbStandard")->isChecked());
    // Right is −1 because it is worked out again from left 25, as in the A4 case above.
    EXPECT_EQ(Marginesy(e), (QList<int>{10, 12, 25, -1}));
    EXPECT_FALSE(Kontrolka<QPushButton>(e, "cmdZapisz")->isEnabled());
}

// A stored margin that is no number (another program's, or typed by hand): told once on opening,
// shown as its default, and kept as stored by OK until the user sets that margin.
TEST_F(MarginDlgTest, AStoredMarginThatCannotBeReadIsToldAndKeptUntilTheUserSetsIt) {
    // Valid values are stored first; then the bottom margin alone is overwritten with a text that
    // is not a number.
    ASSERT_TRUE(core::RegPrintKeySave(QStringLiteral("Laser"), QStringLiteral("A4"), 0, 10, 12, 25));
    const QString klucz = core::kFamilyRoot + QStringLiteral("\\Drukarki\\Laser\\A4");
    core::RegStringSave(klucz, QStringLiteral("Margines dolny"), QStringLiteral("szeroki"));
    // Reads the four raw stored strings in their stored order, joined by '|', so the test sees
    // exactly what OK wrote.
    const auto zapisane = [&] {
        QStringList m;
        for (const char* n : {"Standard", "Margines gorny", "Margines dolny", "Margines lewy"})
            m << core::RegStringRead(klucz, QString::fromLatin1(n), QString());
        return m.join(u'|');
    };
    // The first pass keeps "szeroki" stored, so the second pass opens over the same unreadable
    // value.
    for (const bool dolny : {false, true}) {
        SCOPED_TRACE(dolny ? "the bottom margin set" : "the bottom margin left alone");
        const qsizetype komunikaty = user_->messages().size();
        rapParMargin d;
        // Exactly one message per opening, even though the dialog reads all four values.
        ASSERT_EQ(user_->messages().size(), komunikaty + 1);
        EXPECT_EQ(user_->messages().last().text,
                  core::NieczytelneUstawienia(QStringLiteral("Marginesy drukarki Laser"),
                                              {{QStringLiteral("Dolny"), QStringLiteral("szeroki")}}));
        EXPECT_EQ(user_->messages().last().icon, ui::Icon::Warning);
        // Bottom shows the default 15 in both passes. Top is 10 in the first pass and 11 in the
        // second, because the first pass saved 11.
        EXPECT_EQ(Marginesy(d), (QList<int>{dolny ? 11 : 10, 15, 25, -1}));
        Kontrolka<controls::QorUpDown>(d, "upGorny")->setValue(11);
        if (dolny) Kontrolka<controls::QorUpDown>(d, "upDolny")->setValue(14);
        Kontrolka<QPushButton>(d, "cmdZapisz")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The bottom text survives OK unless the user set that margin.
        EXPECT_EQ(zapisane(), dolny ? QStringLiteral("0|11|14|25") : QStringLiteral("0|11|szeroki|25"));
    }
}

// Each refused case shows a message, leaves the dialog open and stores nothing. The message gives
// the page size in whole millimetres: 16838 twips show as 296 and 11906 as 209, so margins that
// add up to that much are refused.
TEST_F(MarginDlgTest, MarginsLeavingNoPrintableAreaAreRefused) {
    struct Przypadek {
        int gorny, dolny, lewy;
        const char* komunikat;
    };
    const Przypadek przypadki[] = {
        {150, 146, 20,
         "Marginesy górny i dolny (150 mm i 146 mm) nie zostawiają miejsca na wydruk: strona drukarki ma "
         "296 mm wysokości."},
        {10, 10, 209, "Margines lewy (209 mm) nie zostawia miejsca na wydruk: strona drukarki ma 209 mm szerokości."},
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.komunikat);
        rapParMargin d;
        // Shown so that isVisible after the click can prove OK did not close it.
        d.show();
        Kontrolka<controls::QorUpDown>(d, "upGorny")->setValue(p.gorny);
        Kontrolka<controls::QorUpDown>(d, "upDolny")->setValue(p.dolny);
        Kontrolka<controls::QorUpDown>(d, "upLewy")->setValue(p.lewy);
        const int przed = int(user_->messages().size());
        Kontrolka<QPushButton>(d, "cmdZapisz")->click();
        ASSERT_EQ(int(user_->messages().size()), przed + 1);
        EXPECT_EQ(user_->messages().last().text, QString::fromUtf8(p.komunikat));
        EXPECT_TRUE(d.isVisible());
        qint16 s, g, dl, l;
        // Nothing may be stored for Laser, since the only save attempt was refused.
        EXPECT_FALSE(core::RegPrintKeyRead(QStringLiteral("Laser"), QStringLiteral("A4"), s, g, dl, l));
    }
}

// Choosing a printer updates the preview state at once, and Cancel does not undo that; no margins
// are stored for the new printer.
TEST_F(MarginDlgTest, ChoosingAPrinterMakesItCurrentEvenWhenCancelled) {
    rapParMargin d;
    Kontrolka<QComboBox>(d, "cmbPrinter")->setCurrentIndex(1);
    EXPECT_EQ(preview::state().Drukarka, QStringLiteral("Drugi"));
    Kontrolka<QPushButton>(d, "cmdAnuluj")->click();
    EXPECT_EQ(preview::CurrentPrinter(), QStringLiteral("Drugi"));
    qint16 s, g, dl, l;
    EXPECT_FALSE(core::RegPrintKeyRead(QStringLiteral("Drugi"), QStringLiteral("A4"), s, g, dl, l));
}

// Two cases: no printers at all, or a current printer whose page cannot be read. In both cases
// nothing in the combo is selected, even though Laser is readable.
TEST_F(MarginDlgTest, WithoutAUsablePrinterTheBoxesAreDisabledAndNoSampleIsDrawn) {
    for (const bool zadnej : {true, false}) {
        SCOPED_TRACE(zadnej);
        if (zadnej)
            user_->setPrinters({});
        else {
            user_->setPrinters({QStringLiteral("Laser"), QStringLiteral("Zepsuta")});
            preview::SetCurrentPrinter(QStringLiteral("Zepsuta"));
        }
        rapParMargin d;
        EXPECT_EQ(Kontrolka<QComboBox>(d, "cmbPrinter")->currentIndex(), -1);
        for (const char* n : {"upGorny", "upDolny", "upLewy", "upPrawy"})
            EXPECT_FALSE(Kontrolka<controls::QorUpDown>(d, n)->isEnabled()) << n;
        EXPECT_TRUE(Kontrolka<QWidget>(d, "shCien")->isHidden());
        EXPECT_FALSE(Kontrolka<QPushButton>(d, "cmdZapisz")->isEnabled());
    }
}

// Each edge is the gap between the paper and the printable rectangle in pixels, times 1440/dpi
// twips. At 600 dpi, 100 px gives 240. At 576 dpi a pixel is 2.5 twips: 1, 3, 2 and 4 px give 2.5,
// 7.5, 5 and 10, rounded to 2, 8, 5 and 10. A dpi of 0 gives edges of 0 on that axis.
TEST_F(MarginDlgTest, UnprintableEdgesComeFromThePrintersPixelsInTwips) {
    struct Przypadek {
        QRectF papier, druk;
        double dpiX, dpiY;
        QList<int> twipy;  // left, top, right, bottom
    };
    const Przypadek przypadki[] = {
        {{0, 0, 4960, 7016}, {100, 50, 4760, 6916}, 600, 600, {240, 120, 240, 120}},
        // 576 dpi: a pixel is 2.5 twips, halves go to the even neighbour.
        {{0, 0, 1000, 1000}, {1, 3, 997, 993}, 576, 576, {2, 8, 5, 10}},
        {{0, 0, 1000, 1000}, {1, 1, 998, 998}, 0, 600, {0, 2, 0, 2}},
    };
    for (const Przypadek& p : przypadki) {
        qint16 l, t, r, b;
        // The rectangles are (x, y, width, height), so the right gap is the paper width less x
        // plus width, e.g. 4960 − 4860 = 100 px.
        reports::MarginesyDrukarki(p.papier, p.druk, p.dpiX, p.dpiY, l, t, r, b);
        EXPECT_EQ((QList<int>{l, t, r, b}), p.twipy);
    }
}

}  // namespace
