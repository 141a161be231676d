// The bill windows headless: a bill for a contract showing the worked example, saved, opened for
// correction unchanged, and deleted from the bill list; the boxes bound to the calculation both ways;
// the pop-up command on the contract list's row.
#include "billflow.h"
#include "bills/billsample.h"

#include "app/assembly.h"
#include "bills/dokUMRCH.h"
#include "bills/karUMRCH.h"
#include "bills/widgetCommands.h"
#include "contracts/dokUMUMO.h"
#include "contracts/karUMUMO.h"
#include "core/forms.h"
#include "core/printrequest.h"
#include "core/widgetForms.h"
#include "definitions/numeracja.h"
#include "core/state.h"
#include "lists/formats.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "lists/widgetSum.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qornumber.h"
#include "schema/umrch.h"
#include "session/session.h"
#include "support/login.h"
#include "platform/controls/qordate.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QScrollBar>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace billtest;
using bills::Box;

template <class T>
T* C(const QObject* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// A stand-in for the contract list: its grid shows the contract's number at position 3, the
// contractor at 5 and what is left to bill at 10.
class ListaUmow : public QWidget, public lists::ListWindow {
    Q_OBJECT

public:
    ListaUmow() {
        setObjectName(QStringLiteral("karUMUMO"));
        grid_ = new lists::DataGrid(this);
        grid_->setObjectName(QStringLiteral("gridUMUMO"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(grid_);
        model_ = new lists::ListModel(this);
        grid_->setModel(model_);
        QList<lists::ColumnDef> cols;
        for (int i = 0; i < 11; ++i) cols.append({QStringLiteral("k%1").arg(i), {}, 600, true});
        grid_->SetColumns(cols);
        model_->SetRecordSource(session::state().BazaDanych,
                                QStringLiteral("SELECT Indrum, Indumo, Data, Numer, Przedmiot, Indbio, 0, 0, 0, 0, "
                                               "WartBrutto - IFNULL((SELECT SUM(WartBrutto) FROM umrch WHERE "
                                               "umrch.numumo = umumo.Numer), 0) FROM umumo"),
                                {}, QStringLiteral("4"));
        model_->Requery();
        grid_->SetCurrentRow(0);
    }
    QString RegSection() const override { return QStringLiteral("Umowy"); }
    lists::DataGrid* grid() const override { return grid_; }
    lists::ListModel* DataSource() const override { return model_; }
    void KarSaveParam(const QString&) override {}
    void KarRefresh(bool, const lists::Filtr&) override {}
    void BaseChange() override {}
    void GridRefresh() override {}

private:
    lists::DataGrid* grid_;
    lists::ListModel* model_;
};

TEST_F(BillFlowTest, BillForAContractSavedCorrectedUnchangedAndDeleted) {
    QPointer<dokUMRCH> f = new dokUMRCH;
    f->show();
    f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
    const BillState przyklad = ComputeBill(ExampleInputs());
    EXPECT_EQ(f->model().state(), przyklad);
    EXPECT_EQ(tekst(f, Box::txtWartBrutto), QStringLiteral("2\u00A0000,00"));
    EXPECT_EQ(f->findChild<controls::QorNumber*>(QStringLiteral("txtDoWyplaty"))->Amount(),
              przyklad[Box::txtDoWyplaty]);
    EXPECT_EQ(C<QLineEdit>(f, "txtNumer")->text(), QStringLiteral("2/03/2019"));
    EXPECT_EQ(C<controls::QorDate>(f, "txtTerplat")->Value(), QDate(2019, 4, 3));
    EXPECT_TRUE(f->findChild<QCheckBox*>(QStringLiteral("cbUbSpoFirLicz2"))->isChecked());

    // The bill list open with its sum row: the save brings both up to date.
    auto* lista = new karUMRCH;
    lista->show();
    lista->KarSumuj(true);
    const auto suma = [lista](int kolumna) { return Suma(lista, kolumna); };
    EXPECT_EQ(suma(2), QStringLiteral("1"));
    C<QCheckBox>(f, "cbDrukuj")->setChecked(true);
    ASSERT_TRUE(f->ZapiszDokument()) << Komunikaty().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Rachunki(), 2);
    EXPECT_EQ(lista->DataSource()->rowCount(), 2);
    EXPECT_EQ(lista->grid()->ColumnValue(2).toString(), QStringLiteral("2/03/2019"));
    EXPECT_EQ(suma(2), QStringLiteral("2"));
    EXPECT_EQ(suma(8), QStringLiteral("3\u00A0000,00"));
    // Printed after the save: the demo's contract of mandate prints the standard bill.
    const std::optional<core::PrintRequest> druk = core::LastPrintRequest();
    ASSERT_TRUE(druk);
    EXPECT_EQ(druk->MasSzabDok, QStringLiteral("DOKRS"));
    EXPECT_EQ(druk->Caption, QStringLiteral("Drukuj - Rachunek standardowy"));
    EXPECT_EQ(druk->ParRap[1], QVariant(QStringLiteral("2/03/2019")));
    EXPECT_EQ(druk->ParRap[3], QVariant(true));
    EXPECT_EQ(druk->ParRap[5], QVariant(false));
    EXPECT_FALSE(C<QCheckBox>(f, "cbDrukuj")->isChecked());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Rachunek [Nowy]"));
    f->close();
    QCoreApplication::processEvents();

    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM umrch WHERE numer = '2/03/2019'"),
                                 dao::RecordsetType::Snapshot);
    const bills::StoredBill r = schema::umrch::Read(*rs);
    rs->Close();
    EXPECT_EQ(r.WartNetto, przyklad[Box::txtDoWyplaty]);
    EXPECT_EQ(r.Terplat, QDate(2019, 4, 3).startOfDay());

    // The definition's rates change: the correction still shows what was stored.
    db().Execute(QStringLiteral("UPDATE swumo SET PodStawProc = 32"));
    QPointer<dokUMRCH> p = new dokUMRCH;
    p->show();
    p->PoprawUMRCH(r, indbio());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Rachunek [Poprawa]"));
    EXPECT_EQ(p->NumerPoprzedni(), QStringLiteral("2/03/2019"));
    EXPECT_EQ(p->model().state(), przyklad);
    EXPECT_EQ(tekst(p, Box::txtPozostalo), QStringLiteral("0,00"));
    EXPECT_EQ(C<controls::QorDate>(p, "txtTerplat")->Value(), QDate(2019, 4, 3));
    EXPECT_FALSE(core::FormDataChanged(p));
    const int pytania = int(user_->messages().size());
    EXPECT_TRUE(p->ZapiszDokument());
    EXPECT_EQ(user_->messages().size(), pytania);
    p->close();
    QCoreApplication::processEvents();

    lista->KarRefresh(false);
    ASSERT_EQ(lista->DataSource()->rowCount(), 2);
    ASSERT_TRUE(lista->NaUmowe(QStringLiteral("1/03/2019")));
    const int wiersz = lista->DataSource()->FindFirst(QStringLiteral("Numer"), QStringLiteral("2/03/2019"));
    lista->grid()->SetCurrentRow(wiersz);
    EXPECT_EQ(lista->grid()->ColumnValue(2).toString(), QStringLiteral("2/03/2019"));
    EXPECT_EQ(lista->grid()->ColumnValue(4).toString(), QStringLiteral("1/03/2019"));
    user_->queueMessage(ui::Answer::Yes);
    lista->cmdUsun_Click();
    EXPECT_EQ(Rachunki(), 1);
    EXPECT_EQ(lista->DataSource()->rowCount(), 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

TEST_F(BillFlowTest, BoxesRunTheirStepsAndShowTheModelWithoutEcho) {
    QPointer<dokUMRCH> f = new dokUMRCH;
    f->show();
    f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
    auto* kwota = f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"));
    kwota->setAmount(dao::Currency::fromInteger(1000));
    BillInputs in = ExampleInputs();
    in.WartBrutto = dao::Currency::fromInteger(1000);
    const BillState oczekiwany = ComputeBill(in);
    EXPECT_EQ(f->model().value(Box::txtDoWyplaty), oczekiwany[Box::txtDoWyplaty]);
    EXPECT_EQ(f->findChild<controls::QorNumber*>(QStringLiteral("txtDoWyplaty"))->Amount(), oczekiwany[Box::txtDoWyplaty]);
    EXPECT_EQ(tekst(f, Box::txtPozostalo), QStringLiteral("1\u00A0000,00"));

    // A tick switched by the user runs its step; the mirror follows.
    f->findChild<QCheckBox*>(QStringLiteral("cbUbSpoFirLicz"))->setChecked(false);
    EXPECT_FALSE(f->findChild<QCheckBox*>(QStringLiteral("cbUbSpoFirLicz2"))->isChecked());
    EXPECT_EQ(f->model().value(Box::txtUbSpoFirWart), std::nullopt);

    // A payment form without term empties and locks the days and the due date.
    C<controls::QorCombo>(f, "cmbIndfpl")->setValue(formaPlatnosci(QStringLiteral("Gotówka")));
    EXPECT_FALSE(C<controls::QorDate>(f, "txtTerplat")->isEnabled());
    EXPECT_EQ(C<controls::QorDate>(f, "txtTerplat")->Value(), std::nullopt);
    C<controls::QorDate>(f, "txtData")->setValue(QDate(2019, 3, 25));
    EXPECT_EQ(C<controls::QorDate>(f, "txtTerplat")->Value(), std::nullopt);
    EXPECT_EQ(f->Dane().terplat, std::nullopt);
}

// The same on a contract list without a current row (read empty, or held on a busy file): no bill
// is begun and nothing escapes the command.
TEST_F(BillFlowTest, PopupBillOnAContractListWithoutACurrentRowBeginsNoBill) {
    const auto umowy = std::make_unique<ListaUmow>();
    umowy->show();
    umowy->grid()->setCurrentIndex(QModelIndex());
    ASSERT_LT(umowy->grid()->CurrentRow(), 0);
    EXPECT_NO_THROW(mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]());
    EXPECT_EQ(dokUMRCH::Znajdz(), nullptr);
}

TEST_F(BillFlowTest, PopupBillOnTheContractListRow) {
    auto* umowy = new ListaUmow;
    umowy->show();
    mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
    dokUMRCH* f = dokUMRCH::Znajdz();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(C<controls::QorCombo>(f, "cmbIndumo")->Value().toString(), QStringLiteral("1/03/2019"));
    EXPECT_EQ(f->model().value(Box::txtWartBrutto), dao::Currency::fromInteger(2000));
    // The contract is offered with its date and amount as the lists write them.
    const QString opis = C<controls::QorCombo>(f, "cmbIndumo")->comboBox()->currentText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Nr 1/03/2019 z \\d\\d\\.\\d\\d\\.\\d{4} - 3\u00A0000,00 zł$"))
                    .match(opis)
                    .hasMatch())
        << opis.toStdString();

    // A correction open in the form: a bill for a contract starts a new bill.
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM umrch"), dao::RecordsetType::Snapshot);
    const bills::StoredBill r = schema::umrch::Read(*rs);
    rs->Close();
    f->PoprawUMRCH(r, indbio());
    f->RachunekUmowy(QStringLiteral("1/03/2019"), indbio());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Rachunek [Nowy]"));
    EXPECT_TRUE(f->NumerPoprzedni().isEmpty());
    EXPECT_EQ(C<controls::QorCombo>(f, "cmbIndumo")->Value().toString(), QStringLiteral("1/03/2019"));
    EXPECT_EQ(f->model().value(Box::txtWartBrutto), dao::Currency::fromInteger(2000));

    // Nothing left to bill: the bill list opens on the contract's first bill.
    bills::RachunekDoUmowy(QStringLiteral("1/03/2019"), indbio(), 0);
    QWidget* rachunki = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("karUMRCH"), rachunki));
    EXPECT_EQ(static_cast<karUMRCH*>(rachunki)->grid()->ColumnValue(4).toString(), QStringLiteral("1/03/2019"));

    QString podglad;
    bills::UstawPodgladUmowy([&](const QString& numumo) { podglad = numumo; });
    core::FormActivate(rachunki);
    mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSUmowa")]();
    EXPECT_EQ(podglad, QStringLiteral("1/03/2019"));
    bills::UstawPodgladUmowy(nullptr);
}

// The user's way in the main window: a right click on a contract with an amount to pay offers
// "Rachunek do umowy" enabled and it opens the contract's new bill, also after the bill list's own
// menu was shown.
TEST_F(BillFlowTest, RightClickOnAContractOpensItsNewBill) {
    session::UstawOkres({.OkresMiesiac = 3, .OkresRok = 2019});
    mdiMenu glowne;
    glowne.resize(1366, 768);
    glowne.show();
    const auto prawyKlik = [&glowne](const char* okno, const std::function<void(QAction*)>& wybor) {
        mainwindow::Run(QString::fromLatin1(okno));
        auto* lista = dynamic_cast<lists::ListWindow*>(glowne.activeChild());
        ASSERT_NE(lista, nullptr);
        ASSERT_GT(lista->DataSource()->rowCount(), 0);
        lists::DataGrid* g = lista->grid();
        // The choice is made once the menu is open.
        QTimer otwarte;
        otwarte.setInterval(10);
        QObject::connect(&otwarte, &QTimer::timeout, &glowne, [&] {
            if (!glowne.mnuRSlownik->isVisible()) return;
            otwarte.stop();
            wybor(glowne.item(QStringLiteral("mnuRSRachunek")));
            glowne.mnuRSlownik->close();
        });
        otwarte.start();
        emit g->MouseUp(Qt::RightButton, Qt::NoModifier, 5, g->rowViewportPosition(0) + 2);
        EXPECT_FALSE(otwarte.isActive()) << "the menu did not open";
    };
    for (const char* przedtem : {"", "mnuKarRach"}) {
        SCOPED_TRACE(przedtem);
        if (*przedtem) prawyKlik(przedtem, [](QAction* a) { EXPECT_FALSE(a->isVisible()); });
        bool dostepne = false;
        prawyKlik("mnuKarUmo", [&dostepne](QAction* a) {
            dostepne = a->isVisible() && a->isEnabled() && a->text() == QStringLiteral("Rachunek do umowy");
            a->trigger();
        });
        EXPECT_TRUE(dostepne);
        QPointer<dokUMRCH> f = dokUMRCH::Znajdz();
        ASSERT_FALSE(f.isNull());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Rachunek [Nowy]"));
        EXPECT_EQ(C<controls::QorCombo>(f, "cmbIndumo")->Value().toString(), QStringLiteral("1/03/2019"));
        EXPECT_EQ(f->model().value(Box::txtWartBrutto), dao::Currency::fromInteger(2000));
        delete f.data();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// The labels of the document forms as Polish spells them.
TEST_F(BillFlowTest, TheDocumentFormsSpellTheirLabels) {
    const std::unique_ptr<QWidget> rachunek(new dokUMRCH), umowa(new dokUMUMO);
    const struct {
        QWidget* okno;
        const char* etykieta;
        const char* tekst;
    } przypadki[] = {
        {rachunek.get(), "lbl52", "DO WYPŁATY"},
        {rachunek.get(), "lbl40", "Składka na Fundusz Pracy"},
        {umowa.get(), "labBiorca", "Pracownik (zleceniobiorca, wykonawca)"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(C<QLabel>(p.okno, p.etykieta)->text(), QString::fromUtf8(p.tekst));
}

TEST_F(BillFlowTest, TheSubjectBoxIsShownLockedAsTheOtherReadOnlyBoxes) {
    core::state().KolorTla = QStringLiteral("12632256");  // a grey no box has of itself
    QPointer<dokUMRCH> f = new dokUMRCH;
    auto* przedmiot = C<QPlainTextEdit>(f, "txtPrzedmiot");
    EXPECT_TRUE(przedmiot->isReadOnly());
    const QColor zablokowane = core::DisabledFieldColor();
    EXPECT_EQ(C<QWidget>(f, "txtWartUmowy")->palette().color(QPalette::Base), zablokowane);
    EXPECT_NE(zablokowane, QColor(Qt::white));
    EXPECT_EQ(przedmiot->palette().color(QPalette::Base), zablokowane);
    delete f.data();
}

TEST_F(BillFlowTest, TheBillListSortsOpensAndRefreshesAsTheContractList) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 3));
    Rachunek(QStringLiteral("10/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 1));
    auto* lista = new karUMRCH;
    lista->show();
    C<QLineEdit>(lista, "txtNumumo")->setText(QStringLiteral("1/03/2019"));
    lista->KarRefresh(false);
    const auto numery = [lista] {
        QStringList n;
        for (int r = 0; r < lista->DataSource()->rowCount(); ++r)
            n << lista->DataSource()->Value(r, QStringLiteral("Numer")).toString();
        return n;
    };
    const auto naglowek = [lista](int kolumna) {
        lista->grid()->SetSelColumns(kolumna, kolumna);
        emit lista->grid()->HeadClick(kolumna);
    };
    // "Numer" sorts by the numbers' values, newest first, then oldest first; "Data" by the date.
    const QString n1 = QStringLiteral("1/03/2019"), n2 = QStringLiteral("2/03/2019"), n10 = QStringLiteral("10/03/2019");
    naglowek(2);
    EXPECT_EQ(numery(), (QStringList{n10, n2, n1}));
    naglowek(2);
    EXPECT_EQ(numery(), (QStringList{n1, n2, n10}));
    naglowek(3);
    EXPECT_EQ(lista->KarOrder, QStringLiteral("4 ASC"));
    EXPECT_EQ(numery(), (QStringList{n10, n1, n2}));

    // A double click corrects the row only when "Popraw2Click" asks for it.
    const auto formularze = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<dokUMRCH*>(w) && w->isVisible()) ++n;
        return n;
    };
    lista->grid()->SetCurrentRow(0);
    for (const char* ustawienie : {"0", "1"}) {
        core::state().Popraw2Click = QString::fromLatin1(ustawienie);
        emit lista->grid()->DblClick();
        EXPECT_EQ(formularze(), ustawienie[0] == '1' ? 1 : 0) << ustawienie;
    }

    // A month change drops the stored filter.
    lists::Filtr zapisany;
    zapisany.Gdzie(QStringLiteral("umrch.numer = ?"), {n2});
    zapisany.opis = QStringLiteral("Numer = 2/03/2019; ");
    zapisany.nazwa = QStringLiteral("Drugi");
    lista->KarRefresh(true, zapisany);
    ASSERT_EQ(lista->DataSource()->rowCount(), 1);
    lista->MonthChange();
    EXPECT_EQ(lista->DataSource()->rowCount(), 3);
    EXPECT_FALSE(lista->FiltrOpis().contains(QStringLiteral("Numer = 2/03/2019")));

    // "&Nowy" without a register offers the register wizard instead of a form on register 0.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<dokUMRCH*>(w)) w->close();
    QCoreApplication::processEvents();
    session::UstawRejestr({.RejestrId = 0});
    const int pytania = int(user_->messages().size());
    user_->queueMessage(ui::Answer::No);
    lista->cmdNowy_Click();
    ASSERT_EQ(int(user_->messages().size()), pytania + 1);
    EXPECT_EQ(user_->messages().last().text, definitions::kPytanieORejestr);
    EXPECT_EQ(formularze(), 0);
}

// Bills whose contract is gone (written by a salvage with the relations off, or by another
// program) are not listed; the list still shows every other bill to its end, page after page, and
// the sum row counts and totals exactly the bills listed, Null and negative amounts among them,
// with and without a condition on the contractor.
TEST_F(BillFlowTest, TheListItsEndAndItsSumRowKeepToTheBillsWithTheirContracts) {
    Kontrakt drugi;
    drugi.numer = QStringLiteral("2/03/2019");
    drugi.data = QDate(2019, 3, 1);
    drugi.indbio = zleceniobiorca(1);
    Umowa(drugi);
    Kontrakt usuniety = drugi;
    usuniety.numer = QStringLiteral("3/03/2019");
    usuniety.indbio = 0;
    Umowa(usuniety);
    const QString umowy[] = {QStringLiteral("1/03/2019"), drugi.numer, usuniety.numer};
    for (int i = 2; i <= 13; ++i)
        Rachunek(QStringLiteral("%1/03/2019").arg(i), umowy[i % 3], QString::number(i * 10), QDate(2019, 3, 2));
    db().Execute(QStringLiteral("UPDATE umrch SET WartNetto = NULL WHERE numer IN ('4/03/2019', '6/03/2019')"));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = -WartBrutto WHERE numer IN ('7/03/2019', '8/03/2019')"));
    db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db().Execute(QStringLiteral("DELETE FROM umumo WHERE Numer = ?"), {usuniety.numer});
    db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));

    auto* lista = new karUMRCH;
    lista->show();
    lista->DataSource()->SetPageSize(3);
    lista->KarSumuj(true);
    const auto suma = [lista](int kolumna) { return Suma(lista, kolumna); };
    const struct {
        const char* opis;
        qint64 indbio;
    } cases[] = {{"every contractor", 0}, {"the first contractor", zleceniobiorca()}, {"the second", zleceniobiorca(1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opis);
        // The bills the list must show: those whose contract exists, of the contractor asked for.
        const QString warunek = QStringLiteral(" FROM umrch INNER JOIN umumo ON umumo.Indrum = umrch.Indrum AND "
                                               "umumo.Numer = umrch.numumo WHERE (? = 0 OR umumo.Indbio = ?)");
        const int ile = Ile(QStringLiteral("SELECT count(*)") + warunek, {c.indbio, c.indbio});
        ASSERT_GT(ile, 3);
        C<controls::QorCombo>(lista, "cmbPracownik")->setValue(c.indbio ? QVariant(c.indbio) : QVariant());
        lista->KarRefresh(false);
        lists::ListModel* m = lista->DataSource();
        while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        ASSERT_EQ(m->rowCount(), ile);
        QSet<QString> numery;
        for (int r = 0; r < m->rowCount(); ++r) numery.insert(m->Value(r, QStringLiteral("Numer")).toString());
        EXPECT_EQ(numery.size(), ile);
        EXPECT_FALSE(numery.contains(QStringLiteral("5/03/2019")));
        EXPECT_EQ(suma(2), QString::number(ile));
        for (const auto& [kolumna, pole] : {std::pair{8, "WartBrutto"}, std::pair{10, "WartNetto"}}) {
            dao::Currency razem;
            for (int r = 0; r < m->rowCount(); ++r)
                if (const auto kwota = dao::ToCurrency(m->Value(r, kolumna))) razem = razem + *kwota;
            EXPECT_EQ(razem, dao::ToCurrency(Wartosc(QStringLiteral("SELECT SumaKwot(umrch.%1)").arg(QLatin1String(pole)) +
                                                         warunek,
                                                     {c.indbio, c.indbio})))
                << pole;
            EXPECT_EQ(suma(kolumna), lists::FormatAmount(razem, QStringLiteral("#,##0.00"))) << pole;
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
}

// A register longer than the rows its list reads at its open: Ctrl+End goes to its last bill at
// once, read apart while the list's order is still read; with the order in, the scroll bar stands
// for every bill, its bottom showing the last, and the last bill stays the current one: in a
// window that shows fewer rows than were read from both ends, and in one that shows them all.
TEST_F(BillFlowTest, CtrlEndGoesToTheLastBillOfTheList) {
    for (int i = 2; i <= 40; ++i) Rachunek(QStringLiteral("%1/03/2019").arg(i), QStringLiteral("1/03/2019"), QStringLiteral("10"), QDate(2019, 3, 2));
    for (const int height : {300, 700}) {
        SCOPED_TRACE(height);
        auto* lista = new karUMRCH;
        lista->resize(900, height);
        lista->show();
        lists::ListModel* m = lista->DataSource();
        m->SetPageSize(4);
        lista->KarRefresh(false);
        ASSERT_LT(m->rowCount(), 40);
        lists::DataGrid* grid = lista->grid();
        grid->SetCurrentRow(0);  // the user on the first bill
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(grid, &press);
        // Where the order is still being read and its end sorts every row, the end comes from a
        // read of its own: the grid goes there when it is in.
        while (grid->WaitingForEnd()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const QString last = grid->ColumnValue(2).toString();
        EXPECT_EQ(grid->CurrentRow(), m->rowCount() - 1);
        m->AwaitOrder();  // what the event loop takes in a moment after
        QApplication::processEvents();
        EXPECT_EQ(m->rowCount(), 40);
        EXPECT_EQ(grid->CurrentRow(), 39);
        EXPECT_EQ(grid->ColumnValue(2).toString(), last);
        EXPECT_EQ(last, Wartosc(QStringLiteral("SELECT numer FROM umrch ORDER BY Indrum DESC, numer DESC LIMIT 1")).toString());
        EXPECT_EQ(grid->FirstRow() + grid->VisibleRows() - 1, 39);
        QScrollBar* bar = grid->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(bar->maximum() + bar->pageStep(), 40);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
        delete lista;
    }
}

// A bill amount another program stored beyond the money range: the list shows it empty, and the
// sum row leaves that total empty, told once however often the list is refreshed.
TEST_F(BillFlowTest, ABillAmountBeyondTheRangeLeavesItsTotalEmptyToldOnce) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 2));
    Rachunek(QStringLiteral("3/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("200"), QDate(2019, 3, 3));
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE numer = '3/03/2019'"));
    auto* lista = new karUMRCH;
    lista->show();
    const int przed = int(Komunikaty().size());
    lista->KarSumuj(true);
    const auto suma = [lista](int kolumna) { return Suma(lista, kolumna); };
    EXPECT_EQ(suma(2), QString::number(Rachunki()));
    EXPECT_EQ(suma(8), QString());
    EXPECT_EQ(suma(10), lists::FormatAmount(*dao::ToCurrency(Wartosc(QStringLiteral("SELECT sum(WartNetto) FROM umrch"))),
                                            QStringLiteral("#,##0.00")));
    ASSERT_EQ(int(Komunikaty().size()), przed + 1);
    EXPECT_EQ(Komunikaty().last(), lists::UnreadableSumText(lista->grid()->ColumnCaption(8)));
    for (int i = 0; i < 3; ++i) lista->KarRefresh(true);
    EXPECT_EQ(suma(8), QString());
    EXPECT_EQ(int(Komunikaty().size()), przed + 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
    lista->close();
}

// Values whose sum looks ordinary, each set on its own list: two amounts beyond the range that
// cancel, a text. The total is judged by the bills it sums: empty, told once.
TEST_F(BillFlowTest, ValuesASumHidesLeaveTheirTotalEmpty) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 2));
    Rachunek(QStringLiteral("3/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("200"), QDate(2019, 3, 3));
    Rachunek(QStringLiteral("4/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("300"), QDate(2019, 3, 4));
    const QStringList przypadki[] = {{"1e20", "-1e20"}, {"'abc'"}};
    for (const QStringList& kwoty : przypadki) {
        SCOPED_TRACE(kwoty.join(u' ').toStdString());
        db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 100"));
        for (int i = 0; i < kwoty.size(); ++i)
            db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = %1 WHERE numer = ?").arg(kwoty[i]),
                         {QStringLiteral("%1/03/2019").arg(i + 3)});
        auto* lista = new karUMRCH;
        lista->show();
        const int przed = int(Komunikaty().size());
        lista->KarSumuj(true);
        EXPECT_EQ(lista->findChild<lists::DataGrid*>(QStringLiteral("gridSuma"))->model()->index(0, 9).data().toString(), QString());
        ASSERT_EQ(int(Komunikaty().size()), przed + 1);
        EXPECT_EQ(Komunikaty().last(), lists::UnreadableSumText(lista->grid()->ColumnCaption(8)));
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
        lista->close();
    }
}

// The sum rows of the bill and contract lists over amounts each within the range: two that sum to
// fifteen digits show every grosz of it (a double there holds a grosz less), two that together
// leave the money range show no total and say so, once, not as an amount stored beyond the range.
TEST_F(BillFlowTest, TheListsSumRowsAreExactToTheRangesEndAndToldBeyondIt) {
    Kontrakt k;
    k.numer = QStringLiteral("2/03/2019");
    k.data = QDate(2019, 3, 5);
    Umowa(k);
    Rachunek(QStringLiteral("2/03/2019"), k.numer, QStringLiteral("1000"), QDate(2019, 3, 6));
    const struct {
        const char* opis;
        const char* pierwsza;
        const char* druga;
        QString suma;  // shown; empty: none, told
    } przypadki[] = {
        {"fifteen digits", "70000000000000", "30009999999899.99", QStringLiteral("100 009 999 999 899,99")},
        {"beyond the range", "500000000000000", "500000000000000", QString()},
    };
    const struct {
        const char* lista;
        const char* tabela;
    } listy[] = {{"karUMRCH", "umrch"}, {"karUMUMO", "umumo"}};
    for (const auto& l : listy) {
        for (const auto& c : przypadki) {
            SCOPED_TRACE(std::string(l.lista) + ", " + c.opis);
            for (const auto& [numer, kwota] : {std::pair{"1/03/2019", c.pierwsza}, std::pair{"2/03/2019", c.druga}})
                db().Execute(QStringLiteral("UPDATE %1 SET WartBrutto = %2 WHERE numer = ?").arg(QLatin1String(l.tabela), QLatin1String(kwota)),
                             {QString::fromLatin1(numer)});
            QWidget* lista = QString::fromLatin1(l.lista) == u"karUMRCH" ? static_cast<QWidget*>(new karUMRCH) : new karUMUMO;
            lista->show();
            const int przed = int(Komunikaty().size());
            QMetaObject::invokeMethod(lista, "KarSumuj", Q_ARG(bool, true));
            EXPECT_EQ(Suma(lista, 2), QStringLiteral("2"));
            EXPECT_EQ(Suma(lista, 8).replace(QChar(0xA0), u' ').toStdString(), c.suma.toStdString());
            const QString naglowek = lista->findChild<lists::DataGrid*>(QStringLiteral("grid") + QString::fromLatin1(l.lista).mid(3))
                                         ->ColumnCaption(8);
            if (c.suma.isEmpty()) {
                ASSERT_EQ(int(Komunikaty().size()), przed + 1);
                EXPECT_EQ(Komunikaty().last().toStdString(), lists::SumBeyondRangeText(naglowek).toStdString());
            } else {
                EXPECT_EQ(int(Komunikaty().size()), przed);
            }
            EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char('|')).toStdString();
            delete lista;
        }
    }
}

// Opening the list drops the bills of registers that are gone without a word.
TEST_F(BillFlowTest, TheBillListCleansUpBillsOfMissingRegistersSilently) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 3));
    const int rachunki = Rachunki();
    db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, PIT, miesiac, Rok) "
                                "VALUES (999, '1', '2019-03-02', 'RACH', 'x', 5, 'PIT-4', 3, 2019)"));
    db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    const auto pytania = user_->messages().size();
    auto* lista = new karUMRCH;
    lista->show();
    EXPECT_EQ(user_->messages().size(), pytania);
    EXPECT_EQ(Ile(QStringLiteral("SELECT COUNT(*) FROM umrch WHERE Indrum = 999")), 0);
    EXPECT_EQ(Rachunki(), rachunki);
    lista->close();
}

TEST_F(BillFlowTest, KeysAndRegisterChange) {
    Rachunek(QStringLiteral("2/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("500"), QDate(2019, 3, 3));
    auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM umrch WHERE numer = '2/03/2019'"),
                                 dao::RecordsetType::Snapshot);
    const bills::StoredBill r = schema::umrch::Read(*rs);
    rs->Close();

    // An untouched correction: Ctrl+Enter writes nothing, asks nothing and closes the form.
    QPointer<dokUMRCH> f = new dokUMRCH;
    f->show();
    f->PoprawUMRCH(r, indbio());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(f, &enter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isNull() || !f->isVisible());
    EXPECT_TRUE(user_->messages().isEmpty()) << Komunikaty().join(QLatin1Char('|')).toStdString();

    // A register change turns an open correction into a new bill of the new register.
    QPointer<dokUMRCH> g = new dokUMRCH;
    g->show();
    g->PoprawUMRCH(r, indbio());
    g->RejestrChange();
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Rachunek [Nowy]"));
    EXPECT_TRUE(g->NumerPoprzedni().isEmpty());
    EXPECT_EQ(C<controls::QorCombo>(g, "cmbIndumo")->Value(), QVariant());
    EXPECT_EQ(C<QLineEdit>(g, "txtNumer")->text(), QStringLiteral("3/03/2019"));

    // A user who may only view cannot save.
    testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("P"));
    QPointer<dokUMRCH> h = new dokUMRCH;
    EXPECT_FALSE(C<QPushButton>(h, "cmdZapisz")->isEnabled());
    EXPECT_FALSE(h->ZapiszDokument());
    delete h.data();
}

TEST_F(BillFlowTest, InsertOpensTheDictionaryOfItsCombo) {
    QStringList otwarte;
    for (const char* nazwa : {"sloSWFPL", "sloSWDNI", "sloSWGUM", "sloSWWKS"}) {
        const QString n = QString::fromLatin1(nazwa);
        core::SlownikFactoryRegister(n, [&otwarte, n](QWidget* owner) -> QWidget* {
            otwarte.append(n);
            auto* d = new QDialog(owner);
            QTimer::singleShot(0, d, &QDialog::reject);
            return d;
        });
    }
    db().Execute(QStringLiteral("INSERT INTO swdni (Inddni, nazwa) VALUES (45, '45 dni')"));
    QPointer<dokUMRCH> f = new dokUMRCH;
    f->show();
    const auto insert = [](QWidget* w) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    insert(C<controls::QorCombo>(f, "cmbIndfpl")->comboBox());
    insert(C<QComboBox>(f, "cmbDni"));
    insert(C<controls::QorCombo>(f, "cmbIndgum")->comboBox());
    insert(C<controls::QorCombo>(f, "cmbIndwks")->comboBox());
    insert(C<controls::QorCombo>(f, "cmbIndumo")->comboBox());
    EXPECT_EQ(otwarte, (QStringList{"sloSWFPL", "sloSWDNI", "sloSWGUM", "sloSWWKS"}));
    EXPECT_GE(C<QComboBox>(f, "cmbDni")->findText(QStringLiteral("45")), 0);
}

}  // namespace

#include "flow_test.moc"

namespace {

using ListContractorBoxTest = billtest::BillFlowTest;

// The contractor box of the contract and bill lists' tool band is read when the user first reaches
// for it, not at each opening: then it offers every contractor, by name.
TEST_F(ListContractorBoxTest, IsReadWhenFirstOpened) {
    const int zleceniobiorcy = db().OpenRecordset(QStringLiteral("SELECT count(*) FROM swbio"),
                                                  dao::RecordsetType::Snapshot)->Get(0).toInt();
    ASSERT_GT(zleceniobiorcy, 0);
    QWidget* okna[] = {new karUMRCH, new karUMUMO};
    for (QWidget* okno : okna) {
        okno->show();
        auto* combo = okno->findChild<controls::QorCombo*>(QStringLiteral("cmbPracownik"));
        ASSERT_TRUE(combo) << okno->objectName().toStdString();
        EXPECT_EQ(combo->comboBox()->count(), 1) << okno->objectName().toStdString();
        combo->comboBox()->showPopup();
        combo->comboBox()->hidePopup();
        EXPECT_EQ(combo->comboBox()->count(), zleceniobiorcy + 1) << okno->objectName().toStdString();
        EXPECT_EQ(combo->comboBox()->itemText(1), combo->entries().first().text);
        delete okno;
    }
}

}  // namespace
