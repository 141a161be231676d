#include "core/database.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "reports/fixture.h"
#include "reports/rapParStyl.h"
#include "reports/styl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using reports::rapParStyl;

class StylDlgTest : public rtest::ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
    }
    void TearDown() override {
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
        ReportsTest::TearDown();
    }
    template <class T>
    static T* c(QWidget& w, const char* name) {
        T* t = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    static void Automatyczny(controls::QorColor* kolor) { kolor->button()->menu()->actions().first()->trigger(); }
    QString Zapisane(const QString& key) {
        return Wartosc(QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"), {key}).toString();
    }
    // Every dbpar row, key and value.
    QStringList Dbpar() {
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
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapStandard"), QStringLiteral("tak")));
    rapParStyl d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Styl raportów"));
    EXPECT_TRUE(c<QCheckBox>(d, "cbStandard")->isChecked());
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbObraStylLini")->Text(), QStringLiteral("(brak)"));
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbObraBrubLini")->Text(), QStringLiteral("Włos"));
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbLinieStyl")->Text(), QStringLiteral("Ciągła"));
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbLogoMiejsce")->Text(), QStringLiteral("W lewym rogu"));
    EXPECT_EQ(c<controls::QorList>(d, "listElementy")->ListCount(), 13);
    EXPECT_EQ(reports::RapStylBaza(), path_);
    QStringList przed = Dbpar();
    przed.replaceInStrings(QStringLiteral("RapStandard=tak"), QStringLiteral("RapStandard=1"));
    c<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Dbpar(), przed);
    EXPECT_EQ(Zapisane(QStringLiteral("RapRamStyl")), QStringLiteral("3"));
}

TEST_F(StylDlgTest, ClearingStandardOnAFreshDatabaseShowsTheDefaults) {
    rapParStyl d;
    auto* standard = c<QCheckBox>(d, "cbStandard");
    ASSERT_TRUE(standard->isChecked());
    standard->click();
    EXPECT_FALSE(standard->isChecked());
    EXPECT_EQ(reports::RapStyl().RapStandard, QStringLiteral("0"));
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbObraStylLini")->Value().toInt(), 1);
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbObraBrubLini")->Value().toInt(), 0);
    EXPECT_EQ(c<controls::QorColor>(d, "colObraKolLini")->Value(), 0);
    EXPECT_EQ(c<controls::QorColor>(d, "colObraKolTla")->Value(), 16777215);
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbLogoMiejsce")->Value().toString(), QStringLiteral("Lewy"));
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbLinieStyl")->Value().toInt(), 1);
    EXPECT_EQ(c<controls::QorColor>(d, "colLinie")->Value(), 0);
    EXPECT_EQ(d.ElementWybrany(), QStringLiteral("RapEleNaglowek"));
    for (const char* b : {"cbWlasBold", "cbWlasItalic", "cbWlasUnder"}) EXPECT_FALSE(c<QToolButton>(d, b)->isChecked());
    EXPECT_EQ(c<controls::QorColor>(d, "colWlasKolor")->Value(), 0);
    // Showing the elements stores nothing: an empty specification keeps the template's own look.
    EXPECT_TRUE(reports::RapStyl().RapEleTytulRap.isEmpty());
    EXPECT_TRUE(reports::RapStyl().RapEleNaglowek.isEmpty());
}

TEST_F(StylDlgTest, AutomaticColoursStoreTheWindowFrameForLinesAndOneForText) {
    rapParStyl d;
    c<QCheckBox>(d, "cbStandard")->click();
    Automatyczny(c<controls::QorColor>(d, "colLinie"));
    EXPECT_EQ(reports::RapStyl().RapLinieKolor, reports::kKolorAutomatyczny);
    c<controls::QorList>(d, "listElementy")->setValue(QStringLiteral("RapEleTytulRap"));
    EXPECT_EQ(c<QLineEdit>(d, "txtWlasWidok")->text(), QStringLiteral("Tytuł raportu"));
    c<QToolButton>(d, "cbWlasBold")->click();
    Automatyczny(c<controls::QorColor>(d, "colWlasKolor"));
    EXPECT_EQ(reports::RapStyl().RapEleTytulRap, QStringLiteral("1,0,0,1"));
    EXPECT_TRUE(c<QLabel>(d, "labTytul")->font().bold());
    EXPECT_FALSE(c<QLabel>(d, "labPodtytul")->font().bold());
    c<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Zapisane(QStringLiteral("RapLinieKolor")), QStringLiteral("-2147483642"));
    EXPECT_EQ(Zapisane(QStringLiteral("RapEleTytulRap")), QStringLiteral("1,0,0,1"));

    // Opened again, the automatic colour shows as automatic.
    rapParStyl e;
    EXPECT_FALSE(c<QCheckBox>(e, "cbStandard")->isChecked());
    EXPECT_EQ(c<controls::QorColor>(e, "colLinie")->Value(), controls::QorColor::Automatic);
    EXPECT_EQ(reports::RapStyl().RapLinieKolor, reports::kKolorAutomatyczny);
}

TEST_F(StylDlgTest, TickingStandardThenChangingALineColourSavesTheStandardValuesAsOwnStyle) {
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapStandard"), QStringLiteral("0")));
    ASSERT_TRUE(core::BaseParSave(db(), QStringLiteral("RapRamStyl"), QStringLiteral("4")));
    rapParStyl d;
    auto* standard = c<QCheckBox>(d, "cbStandard");
    EXPECT_FALSE(standard->isChecked());
    EXPECT_EQ(c<controls::QorCombo>(d, "cmbObraStylLini")->Text(), QStringLiteral("Punktowa"));
    standard->click();
    EXPECT_TRUE(standard->isChecked());
    EXPECT_EQ(reports::RapStyl().RapStandard, QStringLiteral("1"));
    EXPECT_EQ(reports::RapStyl().RapRamStyl, 1);
    c<controls::QorColor>(d, "colLinie")->setValue(255);
    EXPECT_FALSE(standard->isChecked());
    c<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_EQ(Zapisane(QStringLiteral("RapStandard")), QStringLiteral("0"));
    EXPECT_EQ(Zapisane(QStringLiteral("RapRamStyl")), QStringLiteral("1"));
    EXPECT_EQ(Zapisane(QStringLiteral("RapLinieKolor")), QStringLiteral("255"));
    EXPECT_EQ(Zapisane(QStringLiteral("RapEleTytulRap")), QStringLiteral("1,0,0,0"));
    EXPECT_EQ(Zapisane(QStringLiteral("RapEleNagKolum")), QStringLiteral("1,0,0,0"));
    EXPECT_EQ(Zapisane(QStringLiteral("RapElePoleText")), QStringLiteral("0,0,0,0"));
}

TEST_F(StylDlgTest, CancelPutsBackTheStyleFoundAtOpening) {
    const reports::RapStylRekord przed = reports::RapStyl();
    rapParStyl d;
    c<QCheckBox>(d, "cbStandard")->click();
    c<controls::QorCombo>(d, "cmbObraStylLini")->setValue(4);
    EXPECT_EQ(reports::RapStyl().RapRamStyl, 4);
    c<QPushButton>(d, "cmdAnuluj")->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(reports::RapStyl().RapStandard, przed.RapStandard);
    EXPECT_EQ(reports::RapStyl().RapRamStyl, przed.RapRamStyl);
    EXPECT_TRUE(reports::RapStylBaza().isEmpty());
    EXPECT_EQ(Zapisane(QStringLiteral("RapStandard")), QStringLiteral("1"));
}

TEST_F(StylDlgTest, AReadOnlyDatabaseKeepsTheDialogOpenAfterOneReport) {
    core::BaseDisconnect();
    ASSERT_TRUE(core::BaseConnect(path_, QString(), true));
    rapParStyl d;
    d.show();
    c<QCheckBox>(d, "cbStandard")->click();
    c<QPushButton>(d, "cmdZapisz")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(errors_, QStringList{QStringLiteral("BaseParSave")});
    EXPECT_TRUE(c<QPushButton>(d, "cmdZapisz")->isEnabled());
}

TEST_F(StylDlgTest, TheSamplePageShowsEachSetting) {
    rapParStyl d;
    auto* podglad = c<QPushButton>(d, "cmdPodglad");
    auto* strona = c<QWidget>(d, "picStrona");
    EXPECT_EQ(d.width(), rapParStyl::Piksele(6100));
    EXPECT_TRUE(strona->isHidden());
    podglad->click();
    EXPECT_EQ(d.width(), rapParStyl::Piksele(8900));
    EXPECT_FALSE(strona->isHidden());
    EXPECT_EQ(podglad->text(), QStringLiteral("<< Podgląd"));
    podglad->click();
    EXPECT_EQ(d.width(), rapParStyl::Piksele(6100));
    EXPECT_EQ(podglad->text(), QStringLiteral("Podgląd >>"));

    struct Logo {
        const char* miejsce;
        bool widac;
        int logo, etykiety;  // twips
    };
    for (const Logo& l : {Logo{"Prawy", true, 1500, 150}, Logo{"", false, -1, 150}, Logo{"Lewy", true, 150, 1020}}) {
        SCOPED_TRACE(l.miejsce);
        c<controls::QorCombo>(d, "cmbLogoMiejsce")->setValue(QString::fromLatin1(l.miejsce));
        EXPECT_EQ(reports::RapStyl().RapLogoMiejsce, QString::fromLatin1(l.miejsce));
        EXPECT_EQ(!c<QLabel>(d, "picLogo")->isHidden(), l.widac);
        if (l.widac) {
            EXPECT_EQ(c<QLabel>(d, "picLogo")->x(), rapParStyl::Piksele(l.logo));
            EXPECT_EQ(c<QWidget>(d, "shLogoBorder")->x(), rapParStyl::Piksele(l.logo - 30));
        }
        EXPECT_EQ(c<QLabel>(d, "labFirmaAdres")->x(), rapParStyl::Piksele(l.etykiety));
    }

    c<controls::QorCombo>(d, "cmbObraStylLini")->setValue(3);
    c<controls::QorCombo>(d, "cmbObraBrubLini")->setValue(40);
    c<QCheckBox>(d, "cbObraCien")->setChecked(true);
    c<controls::QorCombo>(d, "cmbLinieStyl")->setValue(0);
    c<QCheckBox>(d, "cbLogoCien")->setChecked(true);
    auto* obra = c<reports::KsztaltProbki>(d, "shObra");
    EXPECT_EQ(obra->BorderStyle(), 3);
    EXPECT_EQ(obra->BorderWidth(), 4);
    EXPECT_FALSE(c<QWidget>(d, "shObraCien")->isHidden());
    EXPECT_TRUE(c<reports::KsztaltProbki>(d, "shLogoCien")->Opaque());
    for (const char* n : {"shTabela", "shSuma", "liniaTab1", "liniaTab5"})
        EXPECT_EQ(c<reports::KsztaltProbki>(d, n)->BorderStyle(), 0) << n;
    const reports::RapStylRekord& s = reports::RapStyl();
    EXPECT_EQ(s.RapRamStyl, 3);
    EXPECT_EQ(s.RapRamGrub, 40);
    EXPECT_EQ(s.RapRamCien, 1);
    EXPECT_EQ(s.RapLinieStyl, 0);
    EXPECT_EQ(s.RapLogoCien, 1);
}

}  // namespace
