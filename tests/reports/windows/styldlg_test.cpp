/*
 * Tests for the report style dialog rapParStyl. Each test opens the dialog on the fixture's
 * database and finds its controls by object name through Kontrolka. It then checks up to three
 * places: the controls, the shared style record RapStyl(), which the dialog updates as each
 * control changes, and the dbpar table, which is written only when cmdZapisz succeeds. SetUp and
 * TearDown empty RapStyl() and RapStylBaza() so that no test sees a style left by another. Cancel
 * puts back the record as it was when the dialog opened, and failed saves leave the dialog open.
 */
#include "core/database.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "reports/dlgfixture.h"
#include "reports/fixture.h"
#include "reports/rapParStyl.h"
#include "reports/styl.h"
#include "session/rejestry.h"
#include "support/login.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using rtest::Dbpar;
using rtest::Kontrolka;

using reports::rapParStyl;

class StylDlgTest : public rtest::ReportsTest {
protected:
    // Logs in as T1 with level E+W, which lets every test but the rights test save.
    void SetUp() override {
        ReportsTest::SetUp();
        testsupport::Zaloguj(QStringLiteral("T1"), QStringLiteral("E+W"));
        // RapStyl() and RapStylBaza() are global and outlive a dialog, so without this reset a
        // style loaded in one test would show up in the next.
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
    }
    void TearDown() override {
        // Resets before the base TearDown, so nothing is left behind even when a test fails
        // partway.
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
        ReportsTest::TearDown();
    }
    // Triggers the first action of the colour button's drop-down menu. The tests below use it to
    // pick the automatic colour.
    static void Automatyczny(controls::QorColor* kolor) { kolor->button()->menu()->actions().first()->trigger(); }
    // Every dbpar row, key and value.
    QStringList WszystkieDbpar() {
        // The rows are ordered by Indpar, so two snapshots taken before and after an action
        // compare line by line.
        QStringList w;
        auto rs = db().OpenRecordset(QStringLiteral("SELECT Indpar, wartosc FROM dbpar ORDER BY Indpar"),
                                     dao::RecordsetType::ForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) w << rs->Get(0).toString() + QLatin1Char('=') + rs->Get(1).toString();
        rs->Close();
        return w;
    }
};

TEST_F(StylDlgTest, OpenedWithTheStandardStyleOkWritesOnlyTheFlag) {
    // An own style saved before, then the standard style chosen (any text but "0" is standard).
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapRamStyl"), QStringLiteral("3")));
    // Any text but "0" counts as standard, so "tak" opens the dialog with cbStandard ticked.
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapStandard"), QStringLiteral("tak")));
    rapParStyl d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Styl raportów"));
    EXPECT_TRUE(Kontrolka<QCheckBox>(d, "cbStandard")->isChecked());
    // With standard ticked, the combos show the standard settings, not the own style 3 stored in
    // RapRamStyl.
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbObraStylLini")->Text(), QStringLiteral("(brak)"));
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbObraBrubLini")->Text(), QStringLiteral("Włos"));
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbLinieStyl")->Text(), QStringLiteral("Ciągła"));
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbLogoMiejsce")->Text(), QStringLiteral("W lewym rogu"));
    // The element list holds 13 entries.
    EXPECT_EQ(Kontrolka<controls::QorList>(d, "listElementy")->ListCount(), 13);
    // Opening the dialog records which database the style came from.
    EXPECT_EQ(reports::RapStylBaza(), path_);
    QStringList przed = WszystkieDbpar();
    // The only change a save may make: the flag is written back normalised from "tak" to "1".
    przed.replaceInStrings(QStringLiteral("RapStandard=tak"), QStringLiteral("RapStandard=1"));
    Kontrolka<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(WszystkieDbpar(), przed);
    // The own style saved earlier survives a save under the standard style.
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapRamStyl")).toString(), QStringLiteral("3"));
}

TEST_F(StylDlgTest, ClearingStandardOnAFreshDatabaseShowsTheDefaults) {
    rapParStyl d;
    auto* standard = Kontrolka<QCheckBox>(d, "cbStandard");
    ASSERT_TRUE(standard->isChecked());
    standard->click();
    EXPECT_FALSE(standard->isChecked());
    // Unticking cbStandard sets the record's flag to "0" at once, before any save.
    EXPECT_EQ(reports::RapStyl().RapStandard, QStringLiteral("0"));
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbObraStylLini")->Value().toInt(), 1);
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbObraBrubLini")->Value().toInt(), 0);
    EXPECT_EQ(Kontrolka<controls::QorColor>(d, "colObraKolLini")->Value(), 0);
    EXPECT_EQ(Kontrolka<controls::QorColor>(d, "colObraKolTla")->Value(), 16777215);
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbLogoMiejsce")->Value().toString(), QStringLiteral("Lewy"));
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbLinieStyl")->Value().toInt(), 1);
    EXPECT_EQ(Kontrolka<controls::QorColor>(d, "colLinie")->Value(), 0);
    // The first element, RapEleNaglowek, is selected when the own style is shown.
    EXPECT_EQ(d.ElementWybrany(), QStringLiteral("RapEleNaglowek"));
    for (const char* b : {"cbWlasBold", "cbWlasItalic", "cbWlasUnder"})
        EXPECT_FALSE(Kontrolka<QToolButton>(d, b)->isChecked());
    EXPECT_EQ(Kontrolka<controls::QorColor>(d, "colWlasKolor")->Value(), 0);
    // Showing the elements stores nothing: an empty specification keeps the template's own look.
    EXPECT_TRUE(reports::RapStyl().RapEleTytulRap.isEmpty());
    EXPECT_TRUE(reports::RapStyl().RapEleNaglowek.isEmpty());
}

TEST_F(StylDlgTest, AutomaticColoursStoreTheWindowFrameForLinesAndOneForText) {
    rapParStyl d;
    Kontrolka<QCheckBox>(d, "cbStandard")->click();
    Automatyczny(Kontrolka<controls::QorColor>(d, "colLinie"));
    // The automatic choice stores kKolorAutomatyczny; after saving, dbpar holds it as -2147483642.
    EXPECT_EQ(reports::RapStyl().RapLinieKolor, reports::kKolorAutomatyczny);
    Kontrolka<controls::QorList>(d, "listElementy")->setValue(QStringLiteral("RapEleTytulRap"));
    EXPECT_EQ(Kontrolka<QLineEdit>(d, "txtWlasWidok")->text(), QStringLiteral("Tytuł raportu"));
    Kontrolka<QToolButton>(d, "cbWlasBold")->click();
    Automatyczny(Kontrolka<controls::QorColor>(d, "colWlasKolor"));
    // The first field follows the bold button, and the last field is 1 for the automatic text
    // colour.
    EXPECT_EQ(reports::RapStyl().RapEleTytulRap, QStringLiteral("1,0,0,1"));
    // Only the sample label of the selected element turns bold.
    EXPECT_TRUE(Kontrolka<QLabel>(d, "labTytul")->font().bold());
    EXPECT_FALSE(Kontrolka<QLabel>(d, "labPodtytul")->font().bold());
    Kontrolka<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapLinieKolor")).toString(), QStringLiteral("-2147483642"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapEleTytulRap")).toString(), QStringLiteral("1,0,0,1"));

    // Opened again, the automatic colour shows as automatic.
    rapParStyl e;
    EXPECT_FALSE(Kontrolka<QCheckBox>(e, "cbStandard")->isChecked());
    // The stored automatic value shows again as QorColor::Automatic, not as a plain colour.
    EXPECT_EQ(Kontrolka<controls::QorColor>(e, "colLinie")->Value(), controls::QorColor::Automatic);
    EXPECT_EQ(reports::RapStyl().RapLinieKolor, reports::kKolorAutomatyczny);
}

TEST_F(StylDlgTest, TickingStandardThenChangingALineColourSavesTheStandardValuesAsOwnStyle) {
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapStandard"), QStringLiteral("0")));
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapRamStyl"), QStringLiteral("4")));
    rapParStyl d;
    auto* standard = Kontrolka<QCheckBox>(d, "cbStandard");
    EXPECT_FALSE(standard->isChecked());
    EXPECT_EQ(Kontrolka<controls::QorCombo>(d, "cmbObraStylLini")->Text(), QStringLiteral("Punktowa"));
    // Ticking standard loads the standard values into the record; RapRamStyl becomes 1 here,
    // replacing the stored 4.
    standard->click();
    EXPECT_TRUE(standard->isChecked());
    EXPECT_EQ(reports::RapStyl().RapStandard, QStringLiteral("1"));
    EXPECT_EQ(reports::RapStyl().RapRamStyl, 1);
    // Changing any setting unticks standard again, so the dialog now holds an own style built on
    // the standard values.
    Kontrolka<controls::QorColor>(d, "colLinie")->setValue(255);
    EXPECT_FALSE(standard->isChecked());
    Kontrolka<QPushButton>(d, "cmdZapisz")->click();
    // Save writes the whole own style, including a specification for every element, such as
    // "1,0,0,0" for the report title and "0,0,0,0" for a text field.
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapStandard")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapRamStyl")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapLinieKolor")).toString(), QStringLiteral("255"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapEleTytulRap")).toString(), QStringLiteral("1,0,0,0"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapEleNagKolum")).toString(), QStringLiteral("1,0,0,0"));
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapElePoleText")).toString(), QStringLiteral("0,0,0,0"));
}

TEST_F(StylDlgTest, CancelPutsBackTheStyleFoundAtOpening) {
    // Taken before opening: after SetUp, the record is empty.
    const reports::RapStylRekord przed = reports::RapStyl();
    rapParStyl d;
    Kontrolka<QCheckBox>(d, "cbStandard")->click();
    Kontrolka<controls::QorCombo>(d, "cmbObraStylLini")->setValue(4);
    // Setting a combo updates the record at once, so cancel must undo it.
    EXPECT_EQ(reports::RapStyl().RapRamStyl, 4);
    Kontrolka<QPushButton>(d, "cmdAnuluj")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(reports::RapStyl().RapStandard, przed.RapStandard);
    EXPECT_EQ(reports::RapStyl().RapRamStyl, przed.RapRamStyl);
    // RapStylBaza goes back to empty, as it was before the dialog opened.
    EXPECT_TRUE(reports::RapStylBaza().isEmpty());
    // Nothing was written to dbpar, so it still reads the standard flag.
    EXPECT_EQ(Dbpar(db(), QStringLiteral("RapStandard")).toString(), QStringLiteral("1"));
}

TEST_F(StylDlgTest, AReadOnlyDatabaseKeepsTheDialogOpenAfterOneReport) {
    core::BaseDisconnect();
    // The third argument reconnects to the same file read-only.
    ASSERT_TRUE(core::BaseConnect(path_, QString(), true));
    rapParStyl d;
    // The dialog is shown so that isVisible tells whether the failed save closed it.
    d.show();
    Kontrolka<QCheckBox>(d, "cbStandard")->click();
    Kontrolka<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_TRUE(d.isVisible());
    // Exactly one error is reported for the failed save, from BaseParSave.
    EXPECT_EQ(errors_, QStringList{QStringLiteral("BaseParSave")});
    // The save button is usable again, so the user can retry.
    EXPECT_TRUE(Kontrolka<QPushButton>(d, "cmdZapisz")->isEnabled());
}

// A user who may view and print only is told, writes nothing and keeps the dialog.
// A user who may view and print only, or who may only view one register, is told, writes nothing
// and keeps the dialog.
TEST_F(StylDlgTest, AUserWhoMayNotEditChangesNoStyle) {
    // Gives T3 a limited entry in UPRT3swrum.
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("UPRT3swrum"), QStringLiteral("1p,")));
    // Each row gives a user, their level and the message they must get.
    for (const auto& [id, poziom, komunikat] :
         {std::tuple{"T2", "P+W", QStringLiteral("Brak uprawnień do zmiany danych.")},
          {"T3", "E+W", session::kNieKazdyRejestr}}) {
        testsupport::Zaloguj(QString::fromLatin1(id), QString::fromLatin1(poziom));
        const QStringList przed = WszystkieDbpar();
        rapParStyl d;
        d.show();
        Kontrolka<QCheckBox>(d, "cbStandard")->click();
        // Counted before saving, so exactly one new message is expected.
        const auto pytania = user_->messages().size();
        Kontrolka<QPushButton>(d, "cmdZapisz")->click();
        EXPECT_TRUE(d.isVisible());
        // The level labels any failure, since both rows run in one test.
        EXPECT_EQ(WszystkieDbpar(), przed) << poziom;
        ASSERT_EQ(user_->messages().size(), pytania + 1);
        EXPECT_EQ(user_->messages().back().text, komunikat);
    }
}

// In a larger font the window, widened for the sample page, still holds it.
TEST_F(StylDlgTest, TheSamplePageFitsTheWindowInALargerFont) {
    rapParStyl d;
    d.show();
    // The font changes after show, so the dialog has to rearrange a layout that is already laid
    // out.
    QFont duza = d.font();
    duza.setPointSize(12);
    d.setFont(duza);
    auto* strona = Kontrolka<QWidget>(d, "picStrona");
    Kontrolka<QPushButton>(d, "cmdPodglad")->click();
    ASSERT_TRUE(strona->isVisible());
    // The page geometry is in the dialog's own coordinates, so it must lie inside d.rect().
    EXPECT_TRUE(d.rect().contains(strona->geometry())) << d.width() << " " << strona->geometry().right();
    d.close();
}

TEST_F(StylDlgTest, TheSamplePageShowsEachSetting) {
    rapParStyl d;
    auto* podglad = Kontrolka<QPushButton>(d, "cmdPodglad");
    auto* strona = Kontrolka<QWidget>(d, "picStrona");
    // Piksele converts twips to pixels: 6100 twips is the width without the sample page, 8900 the
    // width with it.
    EXPECT_EQ(d.width(), rapParStyl::Piksele(6100));
    EXPECT_TRUE(strona->isHidden());
    podglad->click();
    EXPECT_EQ(d.width(), rapParStyl::Piksele(8900));
    EXPECT_FALSE(strona->isHidden());
    EXPECT_EQ(podglad->text(), QStringLiteral("<< Podgląd"));
    podglad->click();
    EXPECT_EQ(d.width(), rapParStyl::Piksele(6100));
    EXPECT_EQ(podglad->text(), QStringLiteral("Podgląd >>"));

    // One logo placement, whether the logo shows, and the x positions expected for the logo and
    // the address labels, in twips.
    struct Logo {
        const char* miejsce;
        bool widac;
        int logo, etykiety;  // twips
    };
    // An empty placement hides the logo, so its -1 is never checked. The labels start at 1020 only
    // when the logo is on the left.
    for (const Logo& l : {Logo{"Prawy", true, 1500, 150}, Logo{"", false, -1, 150}, Logo{"Lewy", true, 150, 1020}}) {
        SCOPED_TRACE(l.miejsce);
        Kontrolka<controls::QorCombo>(d, "cmbLogoMiejsce")->setValue(QString::fromLatin1(l.miejsce));
        EXPECT_EQ(reports::RapStyl().RapLogoMiejsce, QString::fromLatin1(l.miejsce));
        EXPECT_EQ(!Kontrolka<QLabel>(d, "picLogo")->isHidden(), l.widac);
        if (l.widac) {
            EXPECT_EQ(Kontrolka<QLabel>(d, "picLogo")->x(), rapParStyl::Piksele(l.logo));
            // The logo's border sits 30 twips left of the logo.
            EXPECT_EQ(Kontrolka<QWidget>(d, "shLogoBorder")->x(), rapParStyl::Piksele(l.logo - 30));
        }
        EXPECT_EQ(Kontrolka<QLabel>(d, "labFirmaAdres")->x(), rapParStyl::Piksele(l.etykiety));
    }

    Kontrolka<controls::QorCombo>(d, "cmbObraStylLini")->setValue(3);
    Kontrolka<controls::QorCombo>(d, "cmbObraBrubLini")->setValue(40);
    Kontrolka<QCheckBox>(d, "cbObraCien")->setChecked(true);
    Kontrolka<controls::QorCombo>(d, "cmbLinieStyl")->setValue(0);
    Kontrolka<QCheckBox>(d, "cbLogoCien")->setChecked(true);
    auto* obra = Kontrolka<reports::KsztaltProbki>(d, "shObra");
    EXPECT_EQ(obra->BorderStyle(), 3);
    // The thickness 40 chosen in the combo shows as border width 4 on the sample.
    EXPECT_EQ(obra->BorderWidth(), 4);
    EXPECT_FALSE(Kontrolka<QWidget>(d, "shObraCien")->isHidden());
    EXPECT_TRUE(Kontrolka<reports::KsztaltProbki>(d, "shLogoCien")->Opaque());
    // Table line style 0 applies to the table, the total and the table lines alike.
    for (const char* n : {"shTabela", "shSuma", "liniaTab1", "liniaTab5"})
        EXPECT_EQ(Kontrolka<reports::KsztaltProbki>(d, n)->BorderStyle(), 0) << n;
    const reports::RapStylRekord& s = reports::RapStyl();
    EXPECT_EQ(s.RapRamStyl, 3);
    EXPECT_EQ(s.RapRamGrub, 40);
    // Ticked check boxes are stored in the record as 1.
    EXPECT_EQ(s.RapRamCien, 1);
    EXPECT_EQ(s.RapLinieStyl, 0);
    EXPECT_EQ(s.RapLogoCien, 1);
}

}  // namespace
