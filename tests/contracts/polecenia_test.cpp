// The contract commands of the main window, printing after a save, the contract picker and the
// form of a user who may only view.
#include "contracts/kartoteka.h"
#include "contracts/widgetCommands.h"
#include "core/forms.h"
#include "core/printrequest.h"
#include "dajUMUMO.h"
#include "dokUMUMO.h"
#include "karUMUMO.h"
#include "lists/recordform.h"
#include "lists/sortorder.h"
#include "lists/widgetGrid.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qornumber.h"
#include "umowytest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace umowytest {
namespace {

class PoleceniaTest : public UmowyTest {};

// Takes what the picker hands over, or refuses it.
class Odbiorca : public QWidget, public lists::PickerCallback {
public:
    // Records every hand-over as "number|option" before answering, so a refused hand-over is
    // recorded too; the picker test counts on that to get two entries from one refusal and one
    // acceptance.
    bool WpiszUMUMO(const lists::KluczDokumentu& umowa, const QString& opcja) override {
        wziete.append(umowa.numer + QLatin1Char('|') + opcja);
        return bierze;
    }
    // Hand-overs in the order they arrived, each as the contract number, a bar, then the picker's
    // option text.
    QStringList wziete;
    // What WpiszUMUMO answers; false makes the picker treat the hand-over as refused.
    bool bierze = true;
};

// Each call of the command below must reuse the list it opened the first time: after two calls
// exactly one loaded form is named karUMUMO, and it carries the list's title.
TEST_F(PoleceniaTest, UmowyOpensTheContractListOnce) {
    contracts::InstallCommands();
    EXPECT_EQ(mainwindow::ToolItem(QStringLiteral("Umowy")), QStringLiteral("mnuKarUmo"));
    const mainwindow::Command umowy = mainwindow::Commands(QStringLiteral("mnuKartoteka")).value(QStringLiteral("mnuKarUmo"));
    ASSERT_TRUE(umowy);
    umowy();
    umowy();
    int ile = 0;
    for (QObject* w : core::FormsLoaded()) ile += w->objectName() == QLatin1String("karUMUMO");
    EXPECT_EQ(ile, 1);
    QObject* lista = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("karUMUMO"), lista));
    keep(qobject_cast<QWidget*>(lista));
    EXPECT_EQ(qobject_cast<QWidget*>(lista)->windowTitle(), QStringLiteral("Kartoteka umów"));
}

// Saving with cbDrukuj checked must leave a print request for the contract just saved, then reset
// the form to a new contract.
TEST_F(PoleceniaTest, PrintAfterSaveAsksForTheSavedContract) {
    Numeracja(true, false);
    auto* f = keep(new dokUMUMO);
    f->WpiszSWBIO(biorca());
    C<controls::QorDate>(f, "txtData")->setValue(QDate(2024, 6, 10));
    C<controls::QorNumber>(f, "txtWartBrutto")->setAmount(dao::Currency::fromInteger(500));
    C<QCheckBox>(f, "cbDrukuj")->setChecked(true);
    ASSERT_TRUE(f->ZapiszDokument());
    const std::optional<core::PrintRequest> r = core::LastPrintRequest();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->MasSzabDok, QStringLiteral("DOKUM"));
    EXPECT_TRUE(r->MasSzabRap.isEmpty());
    EXPECT_EQ(r->Caption, QStringLiteral("Drukuj - Umowa"));
    // The first report parameter is the register, the second the saved contract's number; the
    // third is left unset.
    EXPECT_EQ(r->ParRap[0], std::optional<QVariant>(QVariant(rejestr())));
    // The date 10 June 2024 puts this first contract of the month at 1/06/2024.
    EXPECT_EQ(r->ParRap[1], std::optional<QVariant>(QVariant(QStringLiteral("1/06/2024"))));
    EXPECT_FALSE(r->ParRap[2]);
    // The form is an empty new contract with the same date.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Umowa [Nowa]"));
    EXPECT_EQ(f->Biorca(), 0);
    EXPECT_EQ(C<controls::QorDate>(f, "txtData")->Value(), std::optional<QDate>(QDate(2024, 6, 10)));
}

// Two contracts in the register differ in date and subject, so a subject filter can keep exactly
// one of them.
TEST_F(PoleceniaTest, ThePickerListsTheChosenRegisterAndHandsOverTheCurrentRow) {
    Umowa(QStringLiteral("1"), QDate(2024, 6, 1), QStringLiteral("Projekt"));
    Umowa(QStringLiteral("2"), QDate(2024, 5, 1), QStringLiteral("Druk"));
    auto* odbiorca = keep(new Odbiorca);
    auto* p = keep(new dajUMUMO);
    p->oknoParent = odbiorca;
    EXPECT_EQ(p->DataSource()->rowCount(), 0);  // nothing read until the register is set
    p->UstawRejestr(rejestr());
    EXPECT_EQ(p->DataSource()->rowCount(), 2);  // every period
    // "Dr" matches only the subject "Druk", so after the refresh the single row is contract 2.
    C<QLineEdit>(p, "txtPrzedmiot")->setText(QStringLiteral("Dr"));
    p->KarRefresh(false);
    ASSERT_EQ(p->DataSource()->rowCount(), 1);
    p->show();
    // A refused hand-over must leave the picker open so another row can be chosen.
    odbiorca->bierze = false;
    p->UmowaWpisz();
    EXPECT_TRUE(p->isVisible());
    odbiorca->bierze = true;
    // Ctrl+Return on the grid hands over the current row the same way as UmowaWpisz; this time it
    // is accepted and the picker closes.
    Key(p->grid(), Qt::Key_Return, Qt::ControlModifier);
    // Both entries are contract 2: the first from the refused UmowaWpisz call, the second from the
    // accepted key press.
    EXPECT_EQ(odbiorca->wziete, (QStringList{QStringLiteral("2|dokument"), QStringLiteral("2|dokument")}));
    EXPECT_FALSE(p->isVisible());
    // "Zapisz wygląd okna..." answered No orders the picker by definition.
    p->KarSaveParam(QStringLiteral("0"));
    EXPECT_EQ(p->KarOrder, QStringLiteral("2"));
    EXPECT_EQ(p->RegSection(), QStringLiteral("Karoteka umów"));
}

// The right "P" disables the save button as soon as the form is built, and a direct ZapiszDokument
// call fails too, even with a contractor filled in, so no contract row is written.
TEST_F(PoleceniaTest, AUserWhoMayOnlyViewCannotSave) {
    Uprawnienia(QStringLiteral("P"));
    auto* f = keep(new dokUMUMO);
    EXPECT_FALSE(C<QPushButton>(f, "cmdZapisz")->isEnabled());
    f->WpiszSWBIO(biorca());
    EXPECT_FALSE(f->ZapiszDokument());
    EXPECT_EQ(IleUmow(), 0);
}

}  // namespace
}  // namespace umowytest
