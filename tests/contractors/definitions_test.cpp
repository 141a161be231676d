// The contract definitions window: rates and switches, the print choice, the templates through the
// editor with its field menus, copying, the deletes it refuses, and a bill computed from a new
// definition.
#include "fixture.h"
#include "support/faces.h"

#include "bills/billcalculation.h"
#include "definitions/frmRichBox.h"
#include "definitions/sloSWUMO.h"
#include "lists/frmInCmb.h"
#include "contractors/widgetCommands.h"
#include "core/widgetForms.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorrichtext.h"
#include "platform/dao/currency.h"
#include "platform/rtf/rtf.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <tuple>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace ctest {
namespace {

using namespace dao::literals;

// Answers the next modal box (the copy's choice) with `klucz` and "OK"; `gdzie` gets where it was.
void WybierzWOknie(const dao::Value& klucz, QRect* gdzie = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, klucz, gdzie] {
        if (auto* box = qobject_cast<lists::frmInCmb*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            if (gdzie) *gdzie = box->frameGeometry();
            box->Choice()->setValue(klucz);
            box->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        }
    });
    timer->start();
}

// The window's controls by name.
struct Kontrolki {
    QCheckBox* cbAktywny = nullptr;
    QCheckBox* cbRachDrukPot = nullptr;
    QCheckBox* cbUbSpoFirLicz = nullptr;
    QCheckBox* cbUbSpoPraLicz = nullptr;
    QCheckBox* cbUbZdPraLicz = nullptr;
    controls::QorCombo* cmbIndgum = nullptr;
    QPushButton* cmbWczytaj = nullptr;
    QPushButton* cmdAnuluj = nullptr;
    QToolButton* cmdEdytRachTresc = nullptr;
    QToolButton* cmdEdytUmoTresc = nullptr;
    QPushButton* cmdNowy = nullptr;
    QPushButton* cmdUsun = nullptr;
    QPushButton* cmdZapisz = nullptr;
    QGroupBox* fraSkladniki = nullptr;
    QGroupBox* fraWlas = nullptr;
    controls::QorList* lstSWUMO = nullptr;
    QRadioButton* opDefiniowany = nullptr;
    QRadioButton* opStandard = nullptr;
    QTabWidget* tabSWUMO = nullptr;
    QLineEdit* txtIndumo = nullptr;
    QLineEdit* txtNazwa = nullptr;
    controls::QorNumber* txtPodKoszProc = nullptr;
    controls::QorNumber* txtPodStawProc = nullptr;
    controls::QorNumber* txtPodZdroProc = nullptr;
    controls::QorRichText* txtRachTresc = nullptr;
    QLineEdit* txtSymbol = nullptr;
    controls::QorNumber* txtUbChPraProc = nullptr;
    controls::QorNumber* txtUbEmFirProc = nullptr;
    controls::QorNumber* txtUbEmPraProc = nullptr;
    controls::QorNumber* txtUbRePraProc = nullptr;
    controls::QorNumber* txtUbZdPraProc = nullptr;
    controls::QorRichText* txtUmoTresc = nullptr;
};

Kontrolki* Controls(sloSWUMO* w) {
    static Kontrolki k;
    k.cbAktywny = w->findChild<QCheckBox*>(QStringLiteral("cbAktywny"));
    k.cbRachDrukPot = w->findChild<QCheckBox*>(QStringLiteral("cbRachDrukPot"));
    k.cbUbSpoFirLicz = w->findChild<QCheckBox*>(QStringLiteral("cbUbSpoFirLicz"));
    k.cbUbSpoPraLicz = w->findChild<QCheckBox*>(QStringLiteral("cbUbSpoPraLicz"));
    k.cbUbZdPraLicz = w->findChild<QCheckBox*>(QStringLiteral("cbUbZdPraLicz"));
    k.cmbIndgum = w->findChild<controls::QorCombo*>(QStringLiteral("cmbIndgum"));
    k.cmbWczytaj = w->findChild<QPushButton*>(QStringLiteral("cmbWczytaj"));
    k.cmdAnuluj = w->findChild<QPushButton*>(QStringLiteral("cmdAnuluj"));
    k.cmdEdytRachTresc = w->findChild<QToolButton*>(QStringLiteral("cmdEdytRachTresc"));
    k.cmdEdytUmoTresc = w->findChild<QToolButton*>(QStringLiteral("cmdEdytUmoTresc"));
    k.cmdNowy = w->findChild<QPushButton*>(QStringLiteral("cmdNowy"));
    k.cmdUsun = w->findChild<QPushButton*>(QStringLiteral("cmdUsun"));
    k.cmdZapisz = w->findChild<QPushButton*>(QStringLiteral("cmdZapisz"));
    k.fraSkladniki = w->findChild<QGroupBox*>(QStringLiteral("fraSkladniki"));
    k.fraWlas = w->findChild<QGroupBox*>(QStringLiteral("fraWlas"));
    k.lstSWUMO = w->findChild<controls::QorList*>(QStringLiteral("lstSWUMO"));
    k.opDefiniowany = w->findChild<QRadioButton*>(QStringLiteral("opDefiniowany"));
    k.opStandard = w->findChild<QRadioButton*>(QStringLiteral("opStandard"));
    k.tabSWUMO = w->findChild<QTabWidget*>(QStringLiteral("tabSWUMO"));
    k.txtIndumo = w->findChild<QLineEdit*>(QStringLiteral("txtIndumo"));
    k.txtNazwa = w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"));
    k.txtPodKoszProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtPodKoszProc"));
    k.txtPodStawProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtPodStawProc"));
    k.txtPodZdroProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtPodZdroProc"));
    k.txtRachTresc = w->findChild<controls::QorRichText*>(QStringLiteral("txtRachTresc"));
    k.txtSymbol = w->findChild<QLineEdit*>(QStringLiteral("txtSymbol"));
    k.txtUbChPraProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtUbChPraProc"));
    k.txtUbEmFirProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtUbEmFirProc"));
    k.txtUbEmPraProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtUbEmPraProc"));
    k.txtUbRePraProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtUbRePraProc"));
    k.txtUbZdPraProc = w->findChild<controls::QorNumber*>(QStringLiteral("txtUbZdPraProc"));
    k.txtUmoTresc = w->findChild<controls::QorRichText*>(QStringLiteral("txtUmoTresc"));
    return &k;
}

class Definitions : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        previous_ = definitions::SetRichBoxOpener([this](QWidget*, const definitions::RichBoxRequest& r) {
            requests_.append(r);
            return answer_ ? answer_(r) : definitions::RichBoxAnswer{};
        });
    }
    void TearDown() override {
        definitions::SetRichBoxOpener(previous_);
        ContractorsTest::TearDown();
    }
    sloSWUMO* Okno() {
        auto* w = keep(new sloSWUMO);
        w->show();
        return w;
    }
    static bool Zmienione(sloSWUMO* w) { return Controls(w)->cmdZapisz->isEnabled(); }
    qint64 Definicja(const QString& nazwa) {
        return Wartosc(QStringLiteral("SELECT Indumo FROM swumo WHERE nazwa = ?"), {nazwa}).toLongLong();
    }
    // A definition typed in a new entry and saved.
    qint64 Nowa(sloSWUMO* w, const QString& nazwa) {
        Kontrolki* c = Controls(w);
        c->cmdNowy->click();
        c->txtSymbol->setText(QStringLiteral("ZL2"));
        c->txtNazwa->setText(nazwa);
        c->cmbIndgum->setValue(Wartosc(QStringLiteral("SELECT min(Indgum) FROM swgum")));
        c->txtPodKoszProc->setValue(20);
        c->txtPodStawProc->setValue(12);
        c->cbUbSpoPraLicz->setChecked(true);
        c->txtUbEmPraProc->setValue(9.76);
        c->txtUbRePraProc->setValue(1.5);
        c->txtUbChPraProc->setValue(2.45);
        c->cbUbZdPraLicz->setChecked(true);
        c->txtUbZdPraProc->setValue(9);
        c->txtPodZdroProc->setValue(0);
        // The employer's rates are typed, then their switch is turned off: they are kept.
        c->cbUbSpoFirLicz->setChecked(true);
        c->txtUbEmFirProc->setValue(9.76);
        c->cbUbSpoFirLicz->setChecked(false);
        EXPECT_TRUE(Zmienione(w));
        EXPECT_TRUE(w->Zapisz());
        return Definicja(nazwa);
    }

    definitions::RichBoxOpener previous_;
    QList<definitions::RichBoxRequest> requests_;
    std::function<definitions::RichBoxAnswer(const definitions::RichBoxRequest&)> answer_;
};

TEST_F(Definitions, TheToolbarButtonOpensTheWindowWithTheDemoDefinitions) {
    mdiMenu main;
    contractors::InstallCommands();
    EXPECT_EQ(mainwindow::ToolItem(QStringLiteral("Definicje umów")), QStringLiteral("mnuSloUmowy"));
    ASSERT_TRUE(mainwindow::RunTool(QStringLiteral("Definicje umów")));
    QWidget* okno = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("sloSWUMO"), okno));
    auto* w = keep(qobject_cast<sloSWUMO*>(okno));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Definicje umów"));
    Kontrolki* c = Controls(w);
    EXPECT_EQ(c->lstSWUMO->ListCount(), Ile(QStringLiteral("SELECT * FROM swumo")));
    EXPECT_EQ(c->tabSWUMO->currentIndex(), 0);
    EXPECT_FALSE(c->txtIndumo->isEnabled());
    EXPECT_FALSE(Zmienione(w));
    // "Umowa o dzieło" sorts first: no contributions, so its rate boxes are greyed.
    EXPECT_EQ(c->txtNazwa->text(), QStringLiteral("Umowa o dzieło"));
    EXPECT_FALSE(c->txtUbEmPraProc->isEnabled());
    EXPECT_TRUE(c->txtPodKoszProc->isEnabled());
    EXPECT_TRUE(c->opStandard->isChecked());
    EXPECT_FALSE(c->fraSkladniki->isHidden());
    EXPECT_TRUE(c->txtRachTresc->isHidden());
}

TEST_F(Definitions, InsertOnTheIncomeSourceOpensItsDictionaryAndTheWizardsInsertThisWindow) {
    contractors::InstallCommands();
    sloSWUMO* w = Okno();
    for (const auto& [forma, wlasciciel, tytul] :
         {std::tuple{"sloSWGUM", static_cast<QWidget*>(w), QStringLiteral("Źródła przychodów wg PIT-11")},
          std::tuple{"sloSWUMO", static_cast<QWidget*>(keep(new QDialog)), QStringLiteral("Definicje umów")}}) {
        SCOPED_TRACE(forma);
        QString otwarte;
        bool modalny = false;
        QTimer::singleShot(0, [&, forma = forma, wlasciciel = wlasciciel] {
            QWidget* d = nullptr;
            if (!core::FormFind(QString::fromLatin1(forma), d)) return;
            otwarte = d->windowTitle();
            modalny = d->isModal() && d->parentWidget() == wlasciciel;
            d->close();
        });
        if (wlasciciel == w) {
            Key(Controls(w)->cmbIndgum->comboBox(), Qt::Key_Insert);
        } else {
            wlasciciel->show();
            QPointer<QWidget> okno;
            core::SlownikShow(okno, QString::fromLatin1(forma), wlasciciel, QString());
        }
        EXPECT_EQ(otwarte, tytul);
        EXPECT_TRUE(modalny);
    }
}

// Every label shows its whole line, the descenders of "wg" included, in the program's font and in
// the larger fonts of users' desktops, whichever common sans face they use: as high as its font's
// line and clear of the boxes around it.
TEST_F(Definitions, EveryLabelShowsItsWholeLine) {
    QStringList brak;
    for (const QString& twarz : testsupport::kDesktopFaces) {
        if (!testsupport::FaceInstalled(twarz)) {
            brak << twarz;
            continue;
        }
        for (int punkty : {9, 10, 11, 12}) {
            SCOPED_TRACE(twarz.toStdString() + " " + std::to_string(punkty));
            sloSWUMO* w = Okno();
            QFont czcionka = w->font();
            czcionka.setFamily(twarz);
            czcionka.setPointSize(punkty);
            w->setFont(czcionka);
            for (QLabel* l : w->findChildren<QLabel*>()) {
                EXPECT_GE(l->height(), l->fontMetrics().height()) << l->objectName().toStdString();
                for (QWidget* obok : l->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (obok != l && !obok->isHidden() && !qobject_cast<QLabel*>(obok)) {
                        EXPECT_FALSE(l->geometry().intersects(obok->geometry()))
                            << l->objectName().toStdString() << " " << obok->objectName().toStdString();
                    }
                }
            }
            w->close();
        }
    }
    if (!brak.isEmpty()) GTEST_SKIP() << "faces not installed: " << brak.join(", ").toStdString();
}

TEST_F(Definitions, SwitchedOffRatesAreKeptStoredAndGivenToTheBill) {
    sloSWUMO* w = Okno();
    const qint64 nowa = Nowa(w, QStringLiteral("Zlecenie bez składek firmy"));
    ASSERT_GT(nowa, 0);
    Kontrolki* c = Controls(w);
    EXPECT_EQ(c->txtIndumo->text(), QString::number(nowa));
    EXPECT_EQ(c->fraWlas->title(), QStringLiteral("Właściwości"));
    EXPECT_FALSE(c->cbUbSpoFirLicz->isChecked());
    EXPECT_FALSE(c->txtUbEmFirProc->isEnabled());
    EXPECT_EQ(c->txtUbEmFirProc->Value(), 9.76);
    EXPECT_TRUE(c->txtUbEmPraProc->isEnabled());
    const auto kol = [&](const char* k) {
        return Wartosc(QStringLiteral("SELECT %1 FROM swumo WHERE Indumo = ?").arg(QString::fromLatin1(k)), {nowa});
    };
    EXPECT_DOUBLE_EQ(kol("UbEmFirProc").toDouble(), 9.76);
    EXPECT_TRUE(dao::IsNull(kol("UbReFirProc")));  // an empty box stores Null
    EXPECT_EQ(kol("Indoso").toString(), QStringLiteral("AD"));
    EXPECT_EQ(kol("symbol").toString(), QStringLiteral("ZL2"));

    // The bill model loaded from the stored row computes with its rates.
    bills::DefinitionTerms d;
    const auto rate = [&](const char* k) {
        const dao::Value v = kol(k);
        return dao::IsNull(v) ? bills::Rate() : bills::Rate(v.toDouble());
    };
    d.UbSpoPraLicz = kol("UbSpoPraLicz").toBool();
    d.UbEmPraProc = rate("UbEmPraProc");
    d.UbRePraProc = rate("UbRePraProc");
    d.UbChPraProc = rate("UbChPraProc");
    d.UbSpoFirLicz = kol("UbSpoFirLicz").toBool();
    d.UbEmFirProc = rate("UbEmFirProc");
    d.PodKoszProc = rate("PodKoszProc");
    d.PodStawProc = rate("PodStawProc");
    d.UbZdPraLicz = kol("UbZdPraLicz").toBool();
    d.UbZdPraProc = rate("UbZdPraProc");
    d.PodZdroProc = rate("PodZdroProc");
    bills::ContractTerms t;
    t.contractFound = true;
    t.WartBrutto = 1000.00_zl;
    t.Zaplacono = 0.00_zl;
    t.definition = d;
    bills::BillCalculation calc;
    calc.loadContractTerms(t);
    EXPECT_EQ(calc.value(bills::Box::txtUbEmPraWart), bills::Amount(97.60_zl));
    EXPECT_EQ(calc.rate(bills::Box::txtUbEmFirProc), bills::Rate(9.76));
    EXPECT_FALSE(calc.flagiDefinicji().UbSpoFirLicz);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

TEST_F(Definitions, TheTemplateButtonsHandTheEditorTheFieldMenus) {
    const QString umowa =
        "0,Umowa;0,Pracodawca;0,Pracownik;0,Inne;"
        "1,UmowaData;1,UmowaNumer;1,UmowaOkresOd;1,UmowaOkresDo;1,UmowaPrzedmiot;1,UmowaZobowiazania;1,UmowaKwota;"
        "1,UmowaSlownieKwota;1,UmowaPlatnoscForma;1,UmowaPlatnoscDni;1,UmowaPlatnoscTermin;1,UmowaUwagi;"
        "2,PDawcaNazwa;2,PDawcaAdres;2,PDawcaNIP;2,PDawcaPESEL;2,PDawcaREGON;2,PDawcaReprezentant;"
        "3,PracownikImie;3,PracownikNazwisko;3,PracownikOjcaImie;3,PracownikMatkiImie;3,PracownikAdres;3,PracownikNIP;"
        "3,PracownikPESEL;3,PracownikDataUr;3,PracownikMiejsceUr;3,PracownikUrzadSkar;3,PracownikRachBank;"
        "4,DataAktualna;7,UzytkownikNazwa";
    const QString rachunek =
        "0,Umowa;0,Pracodawca;0,Pracownik;0,Rachunek;0,Inne;"
        "1,UmowaData;1,UmowaNumer;1,UmowaOkresOd;1,UmowaOkresDo;1,UmowaPrzedmiot;1,UmowaKwota;1,UmowaSlownieKwota;"
        "1,UmowaZobowiazania;1,UmowaUwagi;"
        "2,PDawcaNazwa;2,PDawcaAdres;2,PDawcaNIP;2,PDawcaPESEL;2,PDawcaREGON;2,PDawcaReprezentant;"
        "3,PracownikImie;3,PracownikNazwisko;3,PracownikOjcaImie;3,PracownikMatkiImie;3,PracownikAdres;3,PracownikNIP;"
        "3,PracownikPESEL;3,PracownikDataUr;3,PracownikMiejsceUr;3,PracownikUrzadSkar;3,PracownikRachBank;"
        "4,RachData;4,RachNumer;4,RachBrutto;4,RachOgolem;4,RachKalkulacja;4,RachWyplata;4,RachSlownieWyplata;"
        "4,RachWykonanoData;4,RachFormaPlat;4,RachTerPlat;4,RachWykData;4,RachPodatek;4,RachUbSpoPra;"
        "4,RachUbZdrPra;4,RachUbSpoFir;4,RachUbSpoZdrPra;4,RachPodUbSpoZdrFir;4,RachUwagi;"
        "5,DataAktualna;7,UzytkownikNazwa";
    EXPECT_EQ(umowa.count(QLatin1Char(';')) + 1 - 4, 31);
    EXPECT_EQ(rachunek.count(QLatin1Char(';')) + 1 - 5, 46);

    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    const qint64 klucz = c->txtIndumo->text().toLongLong();
    // The demo definition's template is shown as text, and handed to the editor as RTF.
    EXPECT_TRUE(c->txtUmoTresc->Text().startsWith(QStringLiteral("UMOWA O DZIEŁO nr @UmowaNumer")));
    EXPECT_TRUE(c->txtUmoTresc->editor()->isReadOnly());
    // The real editor inserts a field from its menu into the text it was given.
    answer_ = [](const definitions::RichBoxRequest& r) {
        frmRichBox editor;
        editor.setText(r.text);
        editor.setRMenu(r.rmenu);
        QAction* pole = nullptr;
        for (QAction* a : editor.InsertMenu()->actions())
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("UzytkownikNazwa")) pole = a;
        EXPECT_NE(pole, nullptr);
        if (pole) pole->trigger();
        return definitions::RichBoxAnswer{true, editor.Text()};
    };
    c->cmdEdytUmoTresc->click();
    ASSERT_EQ(requests_.size(), 1);
    EXPECT_EQ(requests_[0].caption, QStringLiteral("Szablon umowy"));
    EXPECT_EQ(requests_[0].rmenu, umowa);
    EXPECT_TRUE(requests_[0].rtfTools);
    EXPECT_TRUE(rtf::IsRtf(requests_[0].text.toUtf8()));
    EXPECT_TRUE(c->txtUmoTresc->Text().contains(QStringLiteral("@UzytkownikNazwa")));
    EXPECT_TRUE(Zmienione(w));
    // Nothing is stored until the entry is saved.
    EXPECT_FALSE(Wartosc(QStringLiteral("SELECT UmoTresc FROM swumo WHERE Indumo = ?"), {klucz})
                     .toString().contains(QStringLiteral("@UzytkownikNazwa")));
    ASSERT_TRUE(w->Zapisz());
    const QString zapisany = Wartosc(QStringLiteral("SELECT UmoTresc FROM swumo WHERE Indumo = ?"), {klucz}).toString();
    EXPECT_TRUE(rtf::IsRtf(zapisany.toUtf8()));
    EXPECT_TRUE(zapisany.contains(QStringLiteral("@UzytkownikNazwa")));
    EXPECT_TRUE(zapisany.contains(QStringLiteral("@UmowaNumer")));  // the demo template's text stays

    // Cancelling the editor changes nothing; the bill button hands the bill's menus.
    answer_ = nullptr;
    c->opDefiniowany->setChecked(true);
    EXPECT_FALSE(c->cmdEdytRachTresc->isHidden());
    ASSERT_TRUE(w->Zapisz());
    c->cmdEdytRachTresc->click();
    ASSERT_EQ(requests_.size(), 2);
    EXPECT_EQ(requests_[1].caption, QStringLiteral("Szablon rachunku"));
    EXPECT_EQ(requests_[1].rmenu, rachunek);
    EXPECT_FALSE(Zmienione(w));

    // A text that is not RTF is refused naming the template.
    answer_ = [](const definitions::RichBoxRequest&) { return definitions::RichBoxAnswer{true, QStringLiteral("zwykły tekst")}; };
    c->cmdEdytRachTresc->click();
    EXPECT_FALSE(Zmienione(w));
    EXPECT_TRUE(Pytania().last().startsWith(QStringLiteral("Szablon rachunku")));

    // A read-only user brings an edited text back, but the entry never becomes savable.
    Uprawnienia(QStringLiteral("E+W"), true);
    answer_ = [](const definitions::RichBoxRequest&) { return definitions::RichBoxAnswer{true, QStringLiteral("{\\rtf1 Tekst}")}; };
    c->cmdEdytRachTresc->click();
    EXPECT_EQ(c->txtRachTresc->Text().trimmed(), QStringLiteral("Tekst"));
    EXPECT_FALSE(Zmienione(w));
}

TEST_F(Definitions, CopyKeepsTheSymbolCutsALongNameAndIsDeleted) {
    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    const qint64 zrodlo = Definicja(QStringLiteral("Umowa zlecenie"));
    db().Execute(QStringLiteral("UPDATE swumo SET nazwa = ? WHERE Indumo = ?"),
                 {QStringLiteral("Umowa zlecenie z firmą budowlan"), zrodlo});
    c->opDefiniowany->setChecked(true);  // the print choice stays as it was
    w->move(300, 200);
    QRect pudelko;
    WybierzWOknie(zrodlo, &pudelko);
    c->cmbWczytaj->click();
    // The choice opens over the window, not in the screen's corner.
    EXPECT_GT(pudelko.x(), w->frameGeometry().x());
    EXPECT_LT(pudelko.x(), w->frameGeometry().right());
    EXPECT_NEAR(pudelko.y(), w->frameGeometry().y(), 20);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dane dokumentu: UZ"));
    EXPECT_EQ(c->fraWlas->title(), QStringLiteral("Nowy wpis"));
    EXPECT_EQ(c->txtSymbol->text(), QStringLiteral("UZ"));
    EXPECT_EQ(c->txtNazwa->text(), QStringLiteral("Kopia Umowa zlecenie z firmą b"));
    EXPECT_TRUE(Pytania().last().contains(QStringLiteral("skrócona do 30 znaków")));
    EXPECT_EQ(c->txtUbEmPraProc->Value(), 9.76);
    EXPECT_TRUE(c->cbUbSpoPraLicz->isChecked());
    EXPECT_FALSE(c->cbAktywny->isChecked());
    EXPECT_FALSE(c->cbRachDrukPot->isChecked());
    EXPECT_TRUE(c->opDefiniowany->isChecked());
    EXPECT_TRUE(Zmienione(w));
    ASSERT_TRUE(w->Zapisz());
    const qint64 kopia = Definicja(QStringLiteral("Kopia Umowa zlecenie z firmą b"));
    ASSERT_GT(kopia, zrodlo);
    EXPECT_EQ(c->txtIndumo->text(), QString::number(kopia));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Definicje umów"));
    // The copy is deleted; the source, allowed in the demo register, is not.
    c->cmdUsun->click();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swumo WHERE Indumo = ?"), {kopia}), 0);
    c->lstSWUMO->setValue(zrodlo);
    c->cmdUsun->click();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swumo WHERE Indumo = ?"), {zrodlo}), 1);
    EXPECT_EQ(Pytania().last(),
              QStringLiteral("Definicja nie może zostać usunięta, ponieważ jest dozwolona w rejestrze „Umowy cywilnoprawne”."));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// A definition holding a value the program cannot read is not copied: the copy would take it as
// an empty box, and its bills would be computed without it.
TEST_F(Definitions, ADefinitionWithAValueItCannotReadIsNotCopied) {
    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    const qint64 zrodlo = Definicja(QStringLiteral("Umowa zlecenie"));
    const QString nazwa =
        Wartosc(QStringLiteral("SELECT symbol || ' - ' || nazwa FROM swumo WHERE Indumo = ?"), {zrodlo}).toString();
    const int definicji = Ile(QStringLiteral("SELECT * FROM swumo"));
    const struct {
        const char* kolumna;
        const char* smiec;
        const char* pole;
    } przypadki[] = {
        {"PodStawProc", "'abc'", "Stawka"},
        {"UbEmPraProc", "1e300", "Ubezpieczenie emerytalne (zleceniobiorca)"},
        {"UbSpoPraLicz", "'tak'", "Płatne przez pracownika (zleceniobiorce)"},
        {"Indgum", "'abc'", "Źródło przychodu"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kolumna);
        const QString kolumna = QString::fromLatin1(p.kolumna);
        const dao::Value byla = Wartosc(QStringLiteral("SELECT %1 FROM swumo WHERE Indumo = ?").arg(kolumna), {zrodlo});
        db().Execute(QStringLiteral("UPDATE swumo SET %1 = %2 WHERE Indumo = ?").arg(kolumna, QString::fromLatin1(p.smiec)),
                     {zrodlo});
        const qsizetype przed = Pytania().size();
        WybierzWOknie(zrodlo);
        c->cmbWczytaj->click();
        ASSERT_GT(Pytania().size(), przed);
        EXPECT_EQ(Pytania().at(przed),
                  QStringLiteral("Nie można skopiować definicji: definicja umowy „%1” ma w polu „%2” wartość, której "
                                 "program nie może odczytać. Popraw definicję umowy.")
                      .arg(nazwa, QString::fromUtf8(p.pole)));
        EXPECT_EQ(c->fraWlas->title(), QStringLiteral("Właściwości"));
        EXPECT_EQ(c->txtIndumo->text(), QString::number(zrodlo));
        EXPECT_FALSE(Zmienione(w));
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swumo")), definicji);
        db().Execute(QStringLiteral("UPDATE swumo SET %1 = ? WHERE Indumo = ?").arg(kolumna), {byla, zrodlo});
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// The copy's choice belongs to the main window: once it is made the keyboard is back in this
// window, and the list highlights the definition the entry was copied from.
TEST_F(Definitions, AfterACopyTheKeyboardStaysHereAndTheListShowsItsSource) {
    mdiMenu main;
    main.show();
    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    const qint64 zrodlo = Definicja(QStringLiteral("Umowa zlecenie"));
    c->lstSWUMO->setValue(Definicja(QStringLiteral("Umowa o dzieło")));
    w->activateWindow();
    WybierzWOknie(zrodlo);
    c->cmbWczytaj->click();
    EXPECT_EQ(c->txtNazwa->text(), QStringLiteral("Kopia Umowa zlecenie"));
    Events();
    EXPECT_EQ(QApplication::activeWindow(), w);
    EXPECT_EQ(c->lstSWUMO->Value().toLongLong(), zrodlo);
    // "Anuluj" drops the copy: the source is shown, as the list says.
    c->cmdAnuluj->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(c->txtNazwa->text(), QStringLiteral("Umowa zlecenie"));
    EXPECT_EQ(c->lstSWUMO->Value().toLongLong(), zrodlo);
    EXPECT_EQ(c->fraWlas->title(), QStringLiteral("Właściwości"));
}

// A user who may only look: no copy (it could never be stored), and "Anuluj" drops what he typed
// before it closes the window.
TEST_F(Definitions, AReadOnlyUserHasNoCopyAndAnulujDropsHisEditsFirst) {
    Uprawnienia(QStringLiteral("E+W"), true);
    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    EXPECT_FALSE(c->cmbWczytaj->isEnabled());
    EXPECT_FALSE(c->cmdNowy->isEnabled());
    const QString nazwa = c->txtNazwa->text();
    c->txtNazwa->setText(QStringLiteral("Zmieniona"));
    EXPECT_FALSE(Zmienione(w));
    c->cmdAnuluj->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(c->txtNazwa->text(), nazwa);
    c->cmdAnuluj->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Definitions, DeletesOfUsedDefinitionsAndBadInputAreRefused) {
    // Not allowed by any register, but named by a contract.
    db().Execute(QStringLiteral("UPDATE swrum SET Dokumenty = ''"));
    Umowa(Dodaj(QStringLiteral("Nowak"), QStringLiteral("Jan"), Grupa(QStringLiteral("Pracownicy firmy"))));
    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    const int definicje = Ile(QStringLiteral("SELECT * FROM swumo"));
    const qint64 uzyta = Wartosc(QStringLiteral("SELECT min(Indumo) FROM swumo")).toLongLong();
    c->lstSWUMO->setValue(uzyta);
    c->cmdUsun->click();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swumo WHERE Indumo = ?"), {uzyta}), 1);
    EXPECT_EQ(Pytania().last(), QStringLiteral("Definicja nie może zostać usunięta, ponieważ są zawarte umowy tego rodzaju."));

    // "&Aktywny" alone marks the entry changed.
    c->cbAktywny->setChecked(!c->cbAktywny->isChecked());
    EXPECT_TRUE(Zmienione(w));
    c->cmdAnuluj->click();

    // A symbol longer than 5 characters is refused naming the field.
    c->cmdNowy->click();
    c->txtSymbol->setMaxLength(50);
    c->txtSymbol->setText(QStringLiteral("ZBYTDLUGI"));
    c->txtNazwa->setText(QStringLiteral("Za długi symbol"));
    EXPECT_FALSE(w->Zapisz());
    EXPECT_TRUE(Pytania().last().contains(QStringLiteral("Symbol")));
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swumo")), definicje);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

TEST_F(Definitions, ASaveInAnEmptyTableWithoutANewEntryIsRefusedWithAMessage) {
    db().Execute(QStringLiteral("DELETE FROM swrum"));
    db().Execute(QStringLiteral("DELETE FROM swumo"));
    sloSWUMO* w = Okno();
    Kontrolki* c = Controls(w);
    EXPECT_FALSE(c->cmdUsun->isEnabled());
    EXPECT_FALSE(c->txtSymbol->isEnabled());
    c->cbUbSpoFirLicz->setChecked(true);
    EXPECT_FALSE(w->Zapisz());
    EXPECT_TRUE(Pytania().last().startsWith(QStringLiteral("Nie wybrano definicji")));
    EXPECT_TRUE(errors_.isEmpty());
}

}  // namespace
}  // namespace ctest
