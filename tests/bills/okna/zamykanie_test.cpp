// A contract or bill typed and not saved, met by a close that is not the form's own "Zamknij": the
// program ends, the company or the user changes, every window is closed. Headless, and once more
// under a window manager.
#include "oknoglowne.h"

#include "contracts/dokUMUMO.h"
#include "core/database.h"
#include "core/forms.h"
#include "databases/bazylista.h"
#include "databases/haslo.h"
#include "databases/host.h"
#include "databases/login.h"
#include "databases/state.h"
#include "databases/widgetHost.h"
#include "fundor/fundor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qornumber.h"
#include "platform/dao/busy.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace billtest;

const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

enum class Form { Umowa, Rachunek };
enum class Zamkniecie { Koniec, Firma, Uzytkownik, WszystkieOkna };

struct Przypadek {
    const char* nazwa;
    Form form;
    Zamkniecie jak;
    bool wpisany;          // the user typed into the form
    ui::Answer odpowiedz;  // to the question, when one is asked
    bool doszlo;           // the end or the change went through
    int zapisane;          // new rows in the company the form was opened in
};

void PrintTo(const Przypadek& c, std::ostream* os) { *os << c.nazwa; }

class ZamykanieFormTest : public OknoGlowneTest {
protected:
    void SetUp() override {
        OknoGlowneTest::SetUp();
        databases::ResetState();
        databases::Install();  // the real login list and selector
        // The register allows the contract of mandate, so that a typed contract can be saved.
        session::UstawRejestr({.RejestrId = rejestr(),
                               .RejestrDokumenty = QString::number(definicja(QStringLiteral("UZ"))),
                               .RejestrNumAuto = true,
                               .RejestrNumEdycja = true});
        pierwsza_ = baza()->Name();
        druga_ = dir_.file(QStringLiteral("druga.db"));
        fundor::AddDemoData(druga_, QString(), QDate(2019, 3, 1));
        databases::BazySelektor* cmb = databases::host().Selektor();
        ASSERT_NE(cmb, nullptr);
        for (const QString& path : {pierwsza_, druga_}) {
            databases::BazaWpis wpis;
            wpis.name = QFileInfo(path).baseName();
            wpis.path = path;
            wpis.userId = QStringLiteral("AD");
            databases::BazyListaDodaj(*cmb, wpis.name, wpis);
        }
        cmb->SetValue(pierwsza_);
    }
    void TearDown() override {
        OknoGlowneTest::TearDown();
        databases::SetHost(nullptr);
        databases::ResetState();
    }

    // Umowy, Nowy; typed: a contractor from the picker, an amount and a subject.
    QWidget* umowa(bool wpisz) {
        QWidget* f = nowaUmowa();
        if (f && wpisz) {
            qobject_cast<dokUMUMO*>(f)->WpiszSWBIO(indbio());
            f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(700));
            f->findChild<QPlainTextEdit*>(QStringLiteral("txtPrzedmiot"))->setPlainText(QStringLiteral("Elewacja"));
        }
        return f;
    }
    // "Rachunek do umowy" on the contract list; typed: the amount of the bill.
    QWidget* rachunek(bool wpisz) {
        mainwindow::Run(QStringLiteral("mnuKarUmo"));
        mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
        dokUMRCH* f = dokUMRCH::Znajdz();
        if (f && wpisz)
            f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(500));
        return f;
    }
    int zapisane() { return Ile(QStringLiteral("SELECT COUNT(*) FROM umumo")) + Rachunki(); }

    // The login answered as the user would: the administrator on the list, OK, his password, OK.
    // Each click runs outside the timer, so that the dialog it opens is served too.
    void zalogujAdministratora() {
        databases::ZapiszHaslo(db(), QStringLiteral("AD"), databases::HasloKlucz(QStringLiteral("tajne")));
        auto* t = new QTimer(main_.get());
        QObject::connect(t, &QTimer::timeout, t, [this] {
            QPointer<QDialog> d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || d->property("odpowiedziany").toBool()) return;
            d->setProperty("odpowiedziany", true);
            if (d->objectName() == QLatin1String("dlgUserLista")) {
                // The caption in the bold face of title bars, beside the title bar's buttons.
                QFont pogrubiona = d->font();
                pogrubiona.setBold(true);
                if (d->width() < QFontMetrics(pogrubiona).horizontalAdvance(d->windowTitle()) + 100)
                    tytulyUciete_ << d->windowTitle();
                d->findChild<controls::QorList*>(QStringLiteral("lstUzyt"))->setValue(QStringLiteral("AD"));
                QTimer::singleShot(0, d->findChild<QPushButton*>(QStringLiteral("cmdOk")), &QPushButton::click);
            } else if (d->objectName() == QLatin1String("dlgUserHaslo")) {
                d->findChild<QLineEdit*>(QStringLiteral("txtHaslo"))->setText(QStringLiteral("tajne"));
                QTimer::singleShot(0, d->findChild<QPushButton*>(QStringLiteral("cmdOK")), &QPushButton::click);
            }
        });
        t->start(5);
    }

    QString pierwsza_, druga_;
    QStringList tytulyUciete_;  // login captions wider than their dialog
};

class ZamykanieTest : public ZamykanieFormTest, public ::testing::WithParamInterface<Przypadek> {};

TEST_P(ZamykanieTest, ATypedFormIsAskedAboutAndAnAnswerOfAnulujStopsTheClose) {
    const Przypadek& c = GetParam();
    QPointer<QWidget> f = c.form == Form::Umowa ? umowa(c.wpisany) : rachunek(c.wpisany);
    ASSERT_FALSE(f.isNull());
    czekaj([&] { return f->windowHandle() && f->windowHandle()->isExposed(); });
    const int przed = zapisane();
    const auto otwarta = baza();
    if (c.jak == Zamkniecie::WszystkieOkna) user_->queueMessage(ui::Answer::Yes);  // close the windows and go on
    if (c.wpisany) user_->queueMessage(c.odpowiedz);

    switch (c.jak) {
    case Zamkniecie::Koniec:
        mainwindow::Run(QStringLiteral("mnuZakoncz"));
        EXPECT_EQ(!main_->isVisible(), c.doszlo);
        break;
    case Zamkniecie::Firma:
        main_->cmbBaza->setValue(druga_);
        EXPECT_EQ(baza()->Name(), c.doszlo ? druga_ : pierwsza_);
        EXPECT_EQ(main_->cmbBaza->Value().toString(), c.doszlo ? druga_ : pierwsza_);
        if (!c.doszlo) {
            EXPECT_EQ(baza(), otwarta) << "the open company was left";
        }
        break;
    case Zamkniecie::Uzytkownik:
        zalogujAdministratora();
        mainwindow::Run(QStringLiteral("mnuNarzZmienUzyt"));
        break;
    case Zamkniecie::WszystkieOkna:
        mainwindow::Run(QStringLiteral("mnuNarzArchiw"));
        break;
    }
    czekaj();

    QStringList pytania;
    for (const ui::Message& m : user_->messages())
        if (m.text == kPytanie) pytania << m.text;
    EXPECT_EQ(pytania.size(), c.wpisany ? 1 : 0) << Komunikaty().join(u'|').toStdString();
    const bool zostal = c.wpisany && !c.doszlo;
    EXPECT_EQ(!f.isNull() && core::FormLoaded(f) && f->isVisible(), zostal);
    if (!c.doszlo) {
        // Stopped by the form before anything else closed: the list it came from is still open.
        EXPECT_FALSE(main_->mdiArea->subWindowList().isEmpty());
    }
    if (c.jak == Zamkniecie::Firma && c.doszlo) {
        // What was saved went to the company the form was written in.
        ASSERT_TRUE(core::BaseConnect(pierwsza_, QString()));
    }
    EXPECT_EQ(zapisane() - przed, c.zapisane) << Komunikaty().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

using ui::Answer;
INSTANTIATE_TEST_SUITE_P(
    Przypadki, ZamykanieTest,
    ::testing::Values(
        Przypadek{"untouched_contract_at_the_end", Form::Umowa, Zamkniecie::Koniec, false, Answer::None, true, 0},
        Przypadek{"contract_at_the_end_Anuluj", Form::Umowa, Zamkniecie::Koniec, true, Answer::Cancel, false, 0},
        Przypadek{"contract_at_the_end_Nie", Form::Umowa, Zamkniecie::Koniec, true, Answer::No, true, 0},
        Przypadek{"contract_at_the_end_Tak", Form::Umowa, Zamkniecie::Koniec, true, Answer::Yes, true, 1},
        Przypadek{"untouched_bill_for_a_contract_at_the_end", Form::Rachunek, Zamkniecie::Koniec, false, Answer::None,
                  true, 0},
        Przypadek{"bill_at_the_end_Anuluj", Form::Rachunek, Zamkniecie::Koniec, true, Answer::Cancel, false, 0},
        Przypadek{"bill_at_the_end_Tak", Form::Rachunek, Zamkniecie::Koniec, true, Answer::Yes, true, 1},
        Przypadek{"contract_at_a_company_switch_Anuluj", Form::Umowa, Zamkniecie::Firma, true, Answer::Cancel, false, 0},
        Przypadek{"contract_at_a_company_switch_Tak", Form::Umowa, Zamkniecie::Firma, true, Answer::Yes, true, 1},
        Przypadek{"untouched_bill_at_a_company_switch", Form::Rachunek, Zamkniecie::Firma, false, Answer::None, true, 0},
        Przypadek{"bill_at_a_company_switch_Nie", Form::Rachunek, Zamkniecie::Firma, true, Answer::No, true, 0},
        Przypadek{"contract_at_a_user_change_Anuluj", Form::Umowa, Zamkniecie::Uzytkownik, true, Answer::Cancel, false,
                  0},
        Przypadek{"bill_at_a_user_change_Tak", Form::Rachunek, Zamkniecie::Uzytkownik, true, Answer::Yes, true, 1},
        Przypadek{"contract_before_a_backup_Anuluj", Form::Umowa, Zamkniecie::WszystkieOkna, true, Answer::Cancel, false,
                  0}),
    [](const ::testing::TestParamInfo<Przypadek>& i) { return std::string(i.param.nazwa); });

// "Tak" whose save refuses (no contractor chosen): the save's own message, and the program goes on
// with the form and what was typed.
TEST_F(ZamykanieFormTest, ASaveThatRefusesKeepsTheProgramAndTheForm) {
    QPointer<QWidget> f = umowa(false);
    ASSERT_FALSE(f.isNull());
    f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(700));
    user_->queueMessage(ui::Answer::Yes);
    user_->queueMessage(ui::Answer::Ok);
    mainwindow::Run(QStringLiteral("mnuZakoncz"));
    EXPECT_TRUE(main_->isVisible());
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->Amount(), dao::Currency::fromInteger(700));
    EXPECT_EQ(Komunikaty().join(u'|'), kPytanie + QStringLiteral("|Wprowadź zleceniobiorcę i spróbuj ponownie."));
}

class ZajetyTest : public ZamykanieFormTest, public ::testing::WithParamInterface<Form> {
protected:
    void SetUp() override {
        ZamykanieFormTest::SetUp();
        core::BaseWaitInstall();  // as the program's start does
        inny_ = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(pierwsza_, {});
    }
    void TearDown() override {
        inny_->Close();
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
        ZamykanieFormTest::TearDown();
    }
    std::shared_ptr<dao::Database> inny_;
};

// "Tak" at the end while another user's long write holds the file: the save waits as it says, and
// the user's "Przerwij" stops the wait, not the program. The file is told busy as a warning, not
// as an error report; the form keeps what was typed and is saved at the next end.
TEST_P(ZajetyTest, ASaveWhoseWaitIsGivenUpKeepsTheProgramAndTheForm) {
    QPointer<QWidget> f = GetParam() == Form::Umowa ? umowa(true) : rachunek(true);
    ASSERT_FALSE(f.isNull());
    const int przed = zapisane();
    inny_->BeginTrans();
    user_->setOnWait([](const QString&, int) { return false; });  // "Przerwij"
    user_->queueMessage(ui::Answer::Yes);
    user_->queueMessage(ui::Answer::Ok);
    mainwindow::Run(QStringLiteral("mnuZakoncz"));
    inny_->Rollback();
    czekaj();

    EXPECT_EQ(user_->waits(), QStringList{QStringLiteral("Baza firma jest zajęta przez długą operację innego "
                                                         "użytkownika. Trwa oczekiwanie na zapis danych...")});
    EXPECT_EQ(Komunikaty().join(u'|'), kPytanie + QStringLiteral("|") + dao::WriteBusyText());
    EXPECT_EQ(user_->messages().last().icon, ui::Icon::Warning);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_TRUE(main_->isVisible());
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(core::FormLoaded(f) && f->isVisible());
    EXPECT_EQ(zapisane(), przed);

    user_->queueMessage(ui::Answer::Yes);
    mainwindow::Run(QStringLiteral("mnuZakoncz"));
    czekaj();
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(zapisane() - przed, 1) << Komunikaty().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formularze, ZajetyTest, ::testing::Values(Form::Umowa, Form::Rachunek),
                         [](const ::testing::TestParamInfo<Form>& i) {
                             return std::string(i.param == Form::Umowa ? "contract" : "bill");
                         });

// A change of user in a company with a long name: the login list shows its caption whole, and
// afterwards the keyboard is the main window's again, its shortcuts working without a click first.
TEST_F(ZamykanieFormTest, AChangeOfUserShowsTheLoginCaptionWholeAndGivesTheKeyboardBack) {
    const QString dluga = dir_.file(QStringLiteral("Firma Druga Spółka Cywilna.db"));
    fundor::AddDemoData(dluga, QString(), QDate(2019, 3, 1));
    ASSERT_TRUE(core::BaseConnect(dluga, QString()));
    mainwindow::Run(QStringLiteral("mnuKarUmo"));
    czekaj([this] { return main_->isActiveWindow(); });
    ASSERT_TRUE(main_->isActiveWindow());
    zalogujAdministratora();
    mainwindow::Run(QStringLiteral("mnuNarzZmienUzyt"));
    czekaj([this] { return main_->isActiveWindow(); });
    EXPECT_EQ(QApplication::activeWindow(), main_.get());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->window(), main_.get());
    EXPECT_TRUE(tytulyUciete_.isEmpty()) << tytulyUciete_.join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

}  // namespace
