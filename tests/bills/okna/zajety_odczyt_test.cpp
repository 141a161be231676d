// What the user asks to see while another user's long operation holds the whole file: a list
// opened or read again, its sum row, a dictionary opened or an entry of it, a picker, a copy's
// choice. Each waits once, visibly, as a write does, and tells the busy file in one plain warning
// under the program's title (never the error report); nothing it could not read is shown; once the
// file is free the same read shows it.
#include "zajety.h"

#include "contractors/swbio.h"
#include "contracts/karUMUMO.h"
#include "core/shell.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "definitions/dlgZamMies.h"
#include "definitions/kreRejUm.h"
#include "lists/dlgZnajdz.h"
#include "lists/frmInCmb.h"
#include "lists/listmodel.h"
#include "lists/orderreader.h"
#include "lists/sortorder.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/hooks.h"
#include "mainwindow/maintenance.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "reports/listquery.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

namespace {

// The list windows with a sum row: the menu item that opens each, and its name.
const std::pair<const char*, const char*> kListyZSuma[] = {{"mnuKarRach", "karUMRCH"}, {"mnuKarUmo", "karUMUMO"}};

using namespace billtest;

const QString kCzekanie =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...");

// A read the user starts, on a file held whole.
struct Odczyt {
    const char* nazwa;
    // The window as it stands before the other user takes the file (nothing: the read opens it).
    std::function<void(ZajetyTest&)> przed;
    // The read as the user starts it; the window it shows in.
    std::function<QWidget*(ZajetyTest&)> czytaj;
    // What the window shows of what the read reads: empty when it shows nothing.
    std::function<QString(QWidget*)> pokazuje;
};

void PrintTo(const Odczyt& o, std::ostream* os) { *os << o.nazwa; }

class ZajetyOdczytTest : public ZajetyTest, public ::testing::WithParamInterface<Odczyt> {};

QWidget* okno(const char* nazwa) {
    QWidget* w = nullptr;
    core::FormFind(QString::fromLatin1(nazwa), w);
    return w;
}

// A window opened afresh by its command (one left open would only be shown again).
QWidget* polecenie(const char* menu, const char* nazwa) {
    if (QWidget* otwarte = okno(nazwa)) core::FormClose(otwarte);
    QCoreApplication::processEvents();
    mainwindow::Run(QString::fromLatin1(menu));
    return okno(nazwa);
}

// A picker opened afresh from the contract form.
QWidget* wybierak(const char* przycisk, const char* nazwa) {
    if (QWidget* otwarte = okno(nazwa)) core::FormClose(otwarte);
    QCoreApplication::processEvents();
    ZajetyTest::kliknij(okno("dokUMUMO"), przycisk);
    return okno(nazwa);
}

// The rows a list window shows, by their first column.
QString wiersze(QWidget* w) {
    lists::ListWindow* l = lists::AsListWindow(w);
    if (!l || !l->DataSource()) return QStringLiteral("<brak listy>");
    QStringList t;
    lists::ListModel* m = l->DataSource();
    for (int r = 0; r < m->rowCount(); ++r) t << m->index(r, 0).data().toString();
    return t.join(u',');
}

// The totals of a list's sum row.
QString sumy(QWidget* w) {
    auto* suma = w->findChild<lists::DataGrid*>(QStringLiteral("gridSuma"));
    if (!suma || !suma->model()) return QStringLiteral("<brak sum>");
    QStringList t;
    for (int c = 1; c < suma->model()->columnCount(); ++c) t << suma->model()->index(0, c).data().toString();
    return t.join(QString()).trimmed();
}

// A dictionary's entries and the one its fields show.
QString slownik(QWidget* w) {
    QStringList t;
    if (auto* lista = w->findChild<controls::QorList*>(); lista && lista->ListCount() > 0) t << lista->Text();
    if (auto* nazwa = w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))) t << nazwa->text();
    return t.join(u'|');
}

// The contractor a contract form shows.
QString biorca(QWidget* w) { return w->findChild<QPlainTextEdit*>(QStringLiteral("txtBiorca"))->toPlainText().trimmed(); }

// The copy's name, once a definition is copied.
QString kopia(QWidget* w) {
    const QString nazwa = w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->text();
    return nazwa.startsWith(QLatin1String("Kopia ")) ? nazwa : QString();
}

// A list's contractor box on its tool band opened by the user's click (the focus, then the list):
// it reads its entries then.
QWidget* pracownicy(const char* nazwa) {
    QWidget* w = okno(nazwa);
    if (auto* c = w ? w->findChild<controls::QorCombo*>(QStringLiteral("cmbPracownik")) : nullptr) {
        QFocusEvent fokus(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(c->comboBox(), &fokus);
        c->comboBox()->showPopup();
        c->comboBox()->hidePopup();
    }
    return w;
}

// The contractors the box offers, as it shows them (asking the box itself would read them).
QString oferowani(QWidget* w) {
    QComboBox* c = w->findChild<controls::QorCombo*>(QStringLiteral("cmbPracownik"))->comboBox();
    QStringList t;
    for (int i = 0; i < c->count(); ++i)
        if (!c->itemText(i).isEmpty()) t << c->itemText(i);
    return t.join(u',');
}

// The register wizard at its deletion page, a second register chosen.
QPointer<definitions::kreRejUm>& usuwanie() {
    static QPointer<definitions::kreRejUm> w;
    return w;
}

// What the wizard's summary of the deletion says, once it is shown.
QString podsumowanie(QWidget* w) {
    auto* k = static_cast<definitions::kreRejUm*>(w);
    return k->Strona() == QLatin1String("SprawdzUsun") ? k->txtParam->toPlainText() : QString();
}

// The next choice box is answered with the first definition.

void wybierzPierwsza() {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* box = qobject_cast<lists::frmInCmb*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            box->Choice()->setListIndex(0);
            box->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        }
    });
    timer->start();
}

const Odczyt kOdczyty[] = {
    {"contract_list_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuKarUmo", "karUMUMO"); }, wiersze},
    {"bill_list_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuKarRach", "karUMRCH"); }, wiersze},
    {"contractor_list_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloZlec", "karSWBIO"); }, wiersze},
    // In the order of its names, sorted whole through its query: its opening reads every row's key.
    {"contractor_list_opened_in_name_order",
     [](ZajetyTest&) { lists::KarOrderSave(contractors::kKarSWBIOCaption, QStringLiteral("6")); },
     [](ZajetyTest&) { return polecenie("mnuSloZlec", "karSWBIO"); }, wiersze},
    {"contract_list_read_again", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarUmo")); },
     [](ZajetyTest&) {
         QWidget* w = okno("karUMUMO");
         ZajetyTest::kliknij(w, "cmdWybierz");
         return w;
     },
     wiersze},
    {"contract_list_summed", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarUmo")); },
     [](ZajetyTest&) {
         QWidget* w = okno("karUMUMO");
         lists::AsListWindow(w)->KarSumuj(true);
         return w;
     },
     sumy},
    {"bill_list_summed", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarRach")); },
     [](ZajetyTest&) {
         QWidget* w = okno("karUMRCH");
         lists::AsListWindow(w)->KarSumuj(true);
         return w;
     },
     sumy},
    {"contract_definitions_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloUmowy", "sloSWUMO"); }, slownik},
    {"payment_forms_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloFormyPlat", "sloSWFPL"); }, slownik},
    {"contractor_groups_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloGrupyZle", "sloSWGZB"); }, slownik},
    {"payment_terms_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloTerPlat", "sloSWDNI"); }, slownik},
    {"income_sources_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloRodzUmo", "sloSWGUM"); }, slownik},
    {"tax_offices_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloUrzSkar", "sloSWUSK"); }, slownik},
    {"periods_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloOkresy", "sloDBOKO"); }, slownik},
    {"accounting_markers_opened", nullptr, [](ZajetyTest&) { return polecenie("mnuSloWyrozniki", "sloSWWKS"); },
     slownik},
    {"payment_form_entry_read", [](ZajetyTest& t) { t.zapisanaFormaPlatnosci(); },
     [](ZajetyTest&) {
         QWidget* w = okno("sloSWFPL");
         auto* lista = w->findChild<controls::QorList*>();
         lista->setListIndex(lista->ListIndex() == 0 ? 1 : 0);
         return w;
     },
     [](QWidget* w) {
         // The entry chosen is shown only when it was read: the fields keep the one read before.
         const QString nazwa = w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->text();
         return w->findChild<controls::QorList*>()->Text() == nazwa ? nazwa : QString();
     }},
    {"contract_definition_copied", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuSloUmowy")); },
     [](ZajetyTest& t) {
         QWidget* w = okno("sloSWUMO");
         if (t.czytelny()) wybierzPierwsza();
         ZajetyTest::kliknij(w, "cmbWczytaj");
         return w;
     },
     kopia},
    {"contractor_picker_opened", [](ZajetyTest& t) { t.formularzUmowy(); },
     [](ZajetyTest&) { return wybierak("cmdWpiszBiorce", "dajSWBIO"); }, wiersze},
    {"contract_picker_opened", [](ZajetyTest& t) { t.formularzUmowy(); },
     [](ZajetyTest&) { return wybierak("cmdWczytaj", "dajUMUMO"); }, wiersze},
    {"contractor_picked",
     [](ZajetyTest& t) {
         t.formularzUmowy();
         wybierak("cmdWpiszBiorce", "dajSWBIO");
     },
     [](ZajetyTest&) {
         ZajetyTest::kliknij(okno("dajSWBIO"), "cmdWpisz");
         return okno("dokUMUMO");
     },
     biorca},
    {"contract_picked",
     [](ZajetyTest& t) {
         t.formularzUmowy();
         wybierak("cmdWczytaj", "dajUMUMO");
     },
     [](ZajetyTest&) {
         ZajetyTest::kliknij(okno("dajUMUMO"), "cmdWpisz");
         return okno("dokUMUMO");
     },
     biorca},
    {"contract_opened_for_correction", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarUmo")); },
     [](ZajetyTest&) {
         if (QWidget* forma = okno("dokUMUMO")) core::FormClose(forma);
         QCoreApplication::processEvents();
         ZajetyTest::kliknij(okno("karUMUMO"), "cmdPopraw");
         return okno("dokUMUMO");
     },
     biorca},
    {"contract_list_contractor_box_opened", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarUmo")); },
     [](ZajetyTest&) { return pracownicy("karUMUMO"); }, oferowani},
    {"bill_list_contractor_box_opened", [](ZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarRach")); },
     [](ZajetyTest&) { return pracownicy("karUMRCH"); }, oferowani},
    {"register_deletion_counted",
     [](ZajetyTest& t) {
         auto* nowy = static_cast<definitions::kreRejUm*>(t.kreatorRejestru());
         nowy->cmdDalej_Click();
         nowy->close();
         usuwanie() = t.dialog<definitions::kreRejUm>();
         usuwanie()->opUsun->setChecked(true);
         usuwanie()->cmdDalej_Click();
         usuwanie()->cmbRejestrUsun->setText(QStringLiteral("Drugi"));
     },
     [](ZajetyTest&) {
         usuwanie()->cmdDalej_Click();
         return usuwanie().data();
     },
     podsumowanie},
    {"month_closing_opened", nullptr,
     [](ZajetyTest&) -> QWidget* {
         definitions::dlgZamMies* d = definitions::DlgZamMiesOtworz();
         if (d) {
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->show();
         }
         return d;
     },
     [](QWidget* w) {
         // The periods offered to close and to reopen.
         QStringList t;
         for (auto* lista : w->findChildren<controls::QorList*>())
             for (const controls::Entry& e : lista->entries()) t << e.text;
         return t.join(u',');
     }},
    {"lists_refreshed_automatically",
     [](ZajetyTest&) {
         mainwindow::Run(QStringLiteral("mnuKarRach"));
         mainwindow::Run(QStringLiteral("mnuKarUmo"));
         core::state().AutoRefresh = QStringLiteral("1");
     },
     [](ZajetyTest&) {
         // The minute's tick that reads the lists again, the contract list the active window.
         QWidget* w = okno("karUMUMO");
         core::FormActivate(w);
         core::shellState().AutoRefreshLicznik = 1;
         core::AutoRefreshTick();
         return w;
     },
     wiersze},
};

TEST_P(ZajetyOdczytTest, AReadOfAFileHeldWholeWaitsOnceIsToldPlainlyAndShowsNothingItCouldNotRead) {
    const Odczyt& o = GetParam();
    if (o.przed) o.przed(*this);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    QPointer<QWidget> w = o.czytaj(*this);
    zwolnij();
    czekaj();

    ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie);
    if (w) {
        EXPECT_EQ(o.pokazuje(w).toStdString(), "") << "nothing it could not read is shown";
    }

    // The file free: the same read shows what it reads, without a word.
    const qsizetype potem = user_->messages().size();
    w = o.czytaj(*this);
    czekaj();
    ASSERT_FALSE(w.isNull());
    EXPECT_NE(o.pokazuje(w).toStdString(), "");
    EXPECT_EQ(user_->messages().size(), potem) << Komunikaty().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Odczyty, ZajetyOdczytTest, ::testing::ValuesIn(kOdczyty),
                         [](const ::testing::TestParamInfo<Odczyt>& i) { return std::string(i.param.nazwa); });

// The contract list's kind filter read again (the register changed) on a file held whole: one
// visible wait, one plain warning for the filter and the list, and the filter keeps the kinds it
// offered and the one chosen; on the free file it reads them again without a word.
TEST_F(ZajetyTest, TheContractListsKindFilterOnAFileHeldWholeWaitsOnceIsToldAndKeepsWhatItHad) {
    session::Rejestr rejestr = session::state();
    rejestr.RejestrDokumenty = Wartosc(QStringLiteral("SELECT group_concat(Indumo) FROM swumo")).toString();
    session::UstawRejestr(rejestr);
    mainwindow::Run(QStringLiteral("mnuKarUmo"));
    auto* lista = qobject_cast<karUMUMO*>(okno("karUMUMO"));
    ASSERT_TRUE(lista);
    auto* rodzaj = lista->findChild<controls::QorCombo*>(QStringLiteral("cmbIndumo"));
    const int ile = rodzaj->ListCount();
    ASSERT_GE(ile, 2);
    rodzaj->setListIndex(1);
    const QString wybrany = rodzaj->Text();
    ASSERT_FALSE(wybrany.isEmpty());
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();

    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    lista->RejestrChange();
    zwolnij();
    czekaj();
    EXPECT_EQ(user_->waits().mid(czekania), QStringList{kCzekanie});
    EXPECT_EQ(Komunikaty().mid(komunikaty), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(rodzaj->ListCount(), ile);
    EXPECT_EQ(rodzaj->Text(), wybrany);

    lista->RejestrChange();
    czekaj();
    EXPECT_EQ(rodzaj->ListCount(), ile);
    EXPECT_EQ(Komunikaty().size(), komunikaty + 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// Another contract, or another contractor, chosen in the bill form on a file held whole: one
// visible wait, one plain warning, and the form goes back to what it had: the contractor whose
// contracts the "Umowa" box offers and the contract whose terms it holds, neither box emptied.
// Chosen again on the free file, the choice is taken.
TEST_F(ZajetyTest, AChoiceInTheBillFormOnAFileHeldWholeKeepsTheContractItHad) {
    Kontrakt innego;  // another contractor's contract, so that he is offered
    innego.numer = QStringLiteral("3/03/2019");
    innego.data = QDate(2019, 3, 12);
    innego.indbio = BillDbTest::zleceniobiorca(1);
    Umowa(innego);
    const struct {
        const char* nazwa;
        const char* pole;  // the box the user chooses in
    } przypadki[] = {{"contract", "cmbIndumo"}, {"contractor", "cmbIndbio"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QPointer<QWidget> f = rachunek();
        ASSERT_FALSE(f.isNull());
        auto* umowa = f->findChild<controls::QorCombo*>(QStringLiteral("cmbIndumo"));
        auto* biorca = f->findChild<controls::QorCombo*>(QStringLiteral("cmbIndbio"));
        auto* pole = f->findChild<controls::QorCombo*>(QString::fromLatin1(p.pole));
        const QVariant miala = umowa->Value(), mial = biorca->Value();
        ASSERT_FALSE(miala.toString().isEmpty());
        QVariant inna;
        for (const controls::Entry& e : pole->entries())
            if (!inna.isValid() && !e.value.toString().isEmpty() && e.value != pole->Value()) inna = e.value;
        ASSERT_TRUE(inna.isValid()) << "another one offered";
        const qsizetype komunikaty = user_->messages().size();
        const qsizetype czekania = user_->waits().size();

        ASSERT_TRUE(zajmij(Trzyma::Calosc));
        pole->setValue(inna);
        zwolnij();
        czekaj();
        ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie);
        EXPECT_EQ(umowa->Value(), miala) << "the box emptied, or showing a contract whose terms were not read";
        EXPECT_EQ(biorca->Value(), mial) << "a contractor whose contracts are not offered";

        pole->setValue(inna);
        czekaj();
        EXPECT_EQ(pole->Value(), inna);
        EXPECT_NE(umowa->Value(), miala);
        EXPECT_EQ(user_->messages().size(), komunikaty + 1) << Komunikaty().join(u'|').toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        core::FormClose(f);
        QCoreApplication::processEvents();
    }
}

// The register wizard asked for while the file is held whole: whether there is a contract
// definition to build a register on could not be read. One visible wait, one plain warning, and no
// question that claims there is none; on the free file the wizard is shown.
TEST_F(ZajetyTest, TheRegisterWizardOnAFileHeldWholeClaimsNoDefinitionMissing) {
    bool pokazany = false;
    const auto pokaz = mainwindow::hooks().PokazKreRejUm;
    const auto przywroc = qScopeGuard([pokaz] { mainwindow::hooks().PokazKreRejUm = pokaz; });
    mainwindow::hooks().PokazKreRejUm = [&pokazany] { pokazany = true; };
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();

    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    mainwindow::KreatorRejestru();
    zwolnij();
    ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie, core::BusyReadText(core::Odczyt::Okno));
    EXPECT_FALSE(pokazany);

    mainwindow::KreatorRejestru();
    EXPECT_TRUE(pokazany);
    EXPECT_EQ(user_->messages().size(), komunikaty + 1) << Komunikaty().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// A move through a long list that reads rows the list has not read yet, while another user's long
// operation holds the whole file: the list opened on the free file, a page or more read. The move
// waits once, visibly, and tells the busy file in one plain warning; the rows it could not read show
// nothing, never another row's value, and the list does not take the failure for its end. Once the
// file is free, the same move shows the right rows and the list knows its whole length.
class ZajetyRuchTest;

struct Ruch {
    const char* nazwa;
    // Whether the list read its whole order before the other user came; else its order's reader
    // is held after its first statement until the other user holds the file, which it then meets
    // too, and the list reads on as it goes.
    bool dlugoscZnana;
    // The move, from the list's first row; on the free file it brings row `cel` (-1: the last) to
    // the screen.
    std::function<void(ZajetyRuchTest&)> ruch;
    int cel = 45;
    // Whether the cursor is to stay where it was when the move could not read (a move to the list's
    // end: the last row read is not its end).
    bool kursorStoi = false;
};

void PrintTo(const Ruch& r, std::ostream* os) { *os << r.nazwa; }

class ZajetyRuchTest : public ZajetyTest, public ::testing::WithParamInterface<Ruch> {
protected:
    void TearDown() override {
        wstrzymany_ = false;
        ZajetyTest::TearDown();  // the lists gone, their readers with them
        lists::OrderReader::Hooks().between = nullptr;
        lists::OrderReader::Hooks().rows = 0;
    }

    // The contractor list with `n` contractors more, read a page of 10 rows at a time.
    void otworz(int n) {
        for (int i = 0; i < n; ++i)
            db().Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Imie, Aktywny, Indgzb) VALUES (?, 'Jan', -1, "
                                        "(SELECT MIN(Indgzb) FROM swgzb))"),
                         {QStringLiteral("Przewijany%1").arg(i, 2, 10, QLatin1Char('0'))});
        // The order read a page per statement, so that its reader is held with most of it unread.
        lists::OrderReader::Hooks().rows = 10;
        lists::OrderReader::Hooks().between = [this] {
            dotarl_ = true;
            while (wstrzymany_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        wstrzymany_ = !GetParam().dlugoscZnana;
        mainwindow::Run(QStringLiteral("mnuSloZlec"));
        lista_ = lists::AsListWindow(main_->activeChild());
        ASSERT_TRUE(lista_);
        model()->SetPageSize(10);
        lista_->KarRefresh(true);
        poRuchu();  // the grid reads on until its screen is full
        // The moves below start from a full screen whose bar has room to move.
        ASSERT_GT(model()->rowCount(), grid()->VisibleRows());
        ASSERT_GT(grid()->verticalScrollBar()->maximum(), 0);
    }

public:
    lists::ListModel* model() const { return lista_->DataSource(); }
    lists::DataGrid* grid() const { return lista_->grid(); }
    QWidget* okno() const { return dynamic_cast<QWidget*>(lista_); }
    static void klawisz(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(w, &e);
    }
    // PgDn until the cursor reaches row 45, or the list stops.
    static void dolStronami(ZajetyRuchTest& t) {
        for (int i = 0; i < 10 && !t.model()->Held() && t.grid()->CurrentRow() < 45; ++i) {
            klawisz(t.grid(), Qt::Key_PageDown);
            t.poRuchu();
        }
    }
    // Back on the list's first row, its first screen shown.
    void naPoczatek() {
        grid()->SetCurrentRow(0);
        grid()->verticalScrollBar()->setValue(0);
        poRuchu();
    }
    // The events of a move: the grid drawn, then what it left to the event loop, until the screen
    // settles. Filling the screen takes the more turns the more rows it holds (the face's height):
    // each page read on is laid out, and the bar set for it, a turn later.
    void poRuchu() {
        const auto stan = [this] {
            return std::tuple(model()->rowCount(), grid()->verticalScrollBar()->maximum(), grid()->FirstRow());
        };
        for (int i = 0; i < 50; ++i) {
            const auto przed = stan();
            for (int j = 0; j < 3; ++j) czekaj();
            // An end read apart comes when it is in.
            while (grid()->WaitingForEnd()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (stan() == przed) break;
        }
    }
    // Every row of the list as the file holds it: the first field of each.
    QStringList wszystkie() {
        auto rs = db().OpenRecordset(model()->RecordSource(), dao::RecordsetType::ForwardOnly, model()->Parameters());
        QStringList w;
        for (; !rs->IsEOF(); rs->MoveNext()) w << rs->Get(0).toString();
        rs->Close();
        return w;
    }
    // The rows the screen shows that hold no value; each that holds one must hold its own.
    int puste(const QStringList& wiersze) {
        int n = 0;
        const int pierwszy = grid()->FirstRow();
        for (int r = pierwszy; r < pierwszy + grid()->VisibleRows() && r < model()->rowCount(); ++r) {
            const QVariant v = model()->index(r, 0).data(lists::ListModel::ValueRole);
            if (!v.isValid() || dao::IsNull(v)) {
                ++n;
                continue;
            }
            EXPECT_LT(r, wiersze.size());
            if (r < wiersze.size()) {
                EXPECT_EQ(v.toString().toStdString(), wiersze[r].toStdString()) << "row " << r;
            }
        }
        return n;
    }
    // The contractor's name at row `r` of the list.
    QString nazwisko(int r) {
        auto rs = db().OpenRecordset(model()->RecordSource(), dao::RecordsetType::ForwardOnly, model()->Parameters());
        const int pole = rs->FieldIndex(QStringLiteral("NazwiskoImie"));
        for (int i = 0; i < r && !rs->IsEOF(); ++i) rs->MoveNext();
        const QString n = rs->IsEOF() || pole < 0 ? QString() : rs->Get(pole).toString();
        rs->Close();
        return n;
    }

    QString szukany_;  // the contractor at row 45
    lists::ListWindow* lista_ = nullptr;
    std::atomic<bool> wstrzymany_{false};
    std::atomic<bool> dotarl_{false};
};

// Znajdź for the contractor at row 45.
void znajdz(ZajetyRuchTest& t) {
    lists::ZnajdzPokaz();
    lists::dlgZnajdz* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* z = qobject_cast<lists::dlgZnajdz*>(w); z && z->isVisible()) d = z;
    ASSERT_TRUE(d);
    d->findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(t.szukany_);
    ZajetyTest::kliknij(d, "cmdSzukaj");
}

const Ruch kRuchy[] = {
    {"scrolled_down_its_length_known", true,
     [](ZajetyRuchTest& t) { t.grid()->verticalScrollBar()->setSliderPosition(45); }},
    {"page_down_its_length_known", true,
     [](ZajetyRuchTest& t) { ZajetyRuchTest::dolStronami(t); }},
    {"scrolled_past_the_rows_read", false,
     [](ZajetyRuchTest& t) {
         // Page after page, until row 45 shows or the list stops.
         for (int i = 0; i < 10 && !t.model()->Held() && t.grid()->FirstRow() + t.grid()->VisibleRows() <= 45; ++i) {
             t.grid()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
             t.poRuchu();
         }
     }},
    {"page_down_past_the_rows_read", false, [](ZajetyRuchTest& t) { ZajetyRuchTest::dolStronami(t); }},
    {"ctrl_end", false, [](ZajetyRuchTest& t) { ZajetyRuchTest::klawisz(t.grid(), Qt::Key_End, Qt::ControlModifier); },
     -1, true},
    {"thumb_dragged_to_the_bottom", false,
     [](ZajetyRuchTest& t) {
         QScrollBar* bar = t.grid()->verticalScrollBar();
         bar->setSliderDown(true);
         bar->setSliderPosition(bar->maximum());
         bar->setSliderDown(false);
     },
     -1},
    {"find_below", false, znajdz},
    {"current_row_set_below", false, [](ZajetyRuchTest& t) { t.grid()->SetCurrentRow(45); }},
};

TEST_P(ZajetyRuchTest, AMoveThroughAListOnAFileHeldWholeWaitsOnceIsToldPlainlyAndShowsNothingItCouldNotRead) {
    const Ruch& r = GetParam();
    otworz(60);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList wiersze = wszystkie();
    szukany_ = nazwisko(45);
    ASSERT_TRUE(szukany_.startsWith(QLatin1String("Przewijany")));
    ASSERT_GT(wiersze.size(), 60);
    if (r.dlugoscZnana) {
        model()->AwaitOrder();
    } else {
        // The order's reader held between two statements, where it holds no lock on the file.
        for (int i = 0; i < 60000 && !dotarl_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(dotarl_);
    }
    czekaj();
    model()->LetGoOfStatement();
    ASSERT_EQ(model()->Complete(), r.dlugoscZnana);
    const int znane = model()->rowCount();
    ASSERT_LE(grid()->FirstRow() + grid()->VisibleRows(), 45) << "row 45 is below the first screen";
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();

    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    wstrzymany_ = false;  // its reader goes on, and meets the hold too
    r.ruch(*this);
    poRuchu();
    zwolnij();

    ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie);
    const int nieczytane = puste(wiersze);
    // Rows whose length was known stand on the screen, unread.
    if (r.dlugoscZnana) {
        EXPECT_GT(nieczytane, 0) << "the rows it could not read show nothing";
    }
    // Not the list's end: it keeps what it knows, and reads on.
    EXPECT_EQ(model()->Complete(), r.dlugoscZnana);
    EXPECT_GE(model()->rowCount(), znane);
    if (r.kursorStoi) {
        EXPECT_EQ(grid()->CurrentRow(), 0);
    }

    // The file free: the same move shows the rows, without a word, and the list's length is right.
    const qsizetype potem = user_->messages().size();
    naPoczatek();
    r.ruch(*this);
    poRuchu();
    EXPECT_EQ(user_->messages().size(), potem) << Komunikaty().join(u'|').toStdString();
    const int cel = r.cel < 0 ? int(wiersze.size()) - 1 : r.cel;
    EXPECT_GE(cel, grid()->FirstRow());
    EXPECT_LT(cel, grid()->FirstRow() + grid()->VisibleRows());
    EXPECT_EQ(puste(wiersze), 0);
    EXPECT_EQ(model()->RecordCount(), wiersze.size());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ruchy, ZajetyRuchTest, ::testing::ValuesIn(kRuchy),
                         [](const ::testing::TestParamInfo<Ruch>& i) { return std::string(i.param.nazwa); });

// The lists with five contracts more, each with its bill, and the contractor list with five
// contractors more; each list is read two rows a page, one page held, so that a read of its first
// rows again meets a file another user holds.
class ZajetaListaTest : public ZajetyTest {
protected:
    void dopisz() {
        for (int i = 2; i <= 6; ++i) {
            Kontrakt k;
            k.numer = QStringLiteral("%1/03/2019").arg(20 + i);
            k.data = QDate(2019, 3, i);
            k.indfpl = BillDbTest::formaPlatnosci(QStringLiteral("Przelew"));
            k.dni = 14;
            Umowa(k);
            Rachunek(QStringLiteral("%1/03/2019").arg(20 + i), k.numer, QStringLiteral("100"), QDate(2019, 3, i));
            db().Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Imie, Aktywny, Indgzb) VALUES (?, 'Jan', -1, "
                                        "(SELECT MIN(Indgzb) FROM swgzb))"),
                         {QStringLiteral("Szukany%1").arg(i)});
        }
    }
    // The list opened afresh by its command, read in pages of two rows, its first page let go.
    lists::ListWindow* otworz(const char* menu, const char* nazwa) {
        QWidget* w = polecenie(menu, nazwa);
        if (!w) return nullptr;
        lists::ListWindow* lista = lists::AsListWindow(w);
        lists::ListModel* m = lista->DataSource();
        m->SetPageSize(2);
        m->SetMaxPages(1);
        lista->KarRefresh(true);
        m->AwaitOrder();
        czekaj();
        m->LetGoOfStatement();
        return lista;
    }
    // A read of the list's first row waits for the file another user holds whole; in that wait the
    // file is let go and the minute's tick of the automatic refresh reads the lists again.
    void odswiezaniePodczasOdczytu(lists::ListWindow* lista) {
        core::state().AutoRefresh = QStringLiteral("1");
        core::FormActivate(dynamic_cast<QWidget*>(lista));
        ASSERT_TRUE(zajmij(Trzyma::Calosc));
        int czekal = 0;
        user_->setOnWait([&](const QString&, int) {
            if (czekal++ > 0) return true;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            zwolnij();
            core::shellState().AutoRefreshLicznik = 1;
            core::AutoRefreshTick();
            return true;
        });
        {
            const core::ReadStep krok;
            lista->DataSource()->Value(0, 0);
        }
        user_->setOnWait(nullptr);
        zwolnij();
        czekaj();
        EXPECT_EQ(czekal, 1);
    }
    // The rows a printout of the list asked for now would print.
    int drukowane(QWidget* w) {
        const lists::Zapytanie q = dynamic_cast<reports::ListaWydruku*>(w)->ZapytanieWydruku().Pelne();
        return Ile(QStringLiteral("SELECT COUNT(*) FROM (") + q.sql + QStringLiteral(")"), q.params);
    }
};

struct Szybki {
    const char* menu;
    const char* nazwa;
    const char* pole;   // the quick filter's field
    const char* tekst;  // typed into it, which one row of the list matches
};

const Szybki kSzybkie[] = {{"mnuKarRach", "karUMRCH", "txtNumer", "24/03"},
                           {"mnuKarUmo", "karUMUMO", "txtNumer", "24/03"},
                           {"mnuSloZlec", "karSWBIO", "txtNazwa", "Szukany4"}};

// A quick filter typed but not applied yet, and the automatic refresh coming while a read of the
// list waits for a busy file: the list refuses that refresh and keeps its rows, and a printout
// asked for then prints those rows, not the ones the typed filter would select.
TEST_F(ZajetaListaTest, ARefreshTheListRefusesLeavesThePrintoutOnTheRowsTheListKeeps) {
    dopisz();
    for (const Szybki& s : kSzybkie) {
        SCOPED_TRACE(s.nazwa);
        lists::ListWindow* lista = otworz(s.menu, s.nazwa);
        ASSERT_TRUE(lista);
        QWidget* w = okno(s.nazwa);
        const QString wiersze0 = wiersze(w);
        const int ile = int(lista->DataSource()->RecordCount());
        ASSERT_GT(ile, 4);
        ASSERT_EQ(drukowane(w), ile);
        w->findChild<QLineEdit*>(QString::fromLatin1(s.pole))->setText(QString::fromLatin1(s.tekst));

        odswiezaniePodczasOdczytu(lista);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        ASSERT_EQ(wiersze(w).toStdString(), wiersze0.toStdString()) << "the list keeps its rows";
        EXPECT_EQ(drukowane(w), ile) << "the printout prints the rows the list shows";

        // Read again on the free file: the typed filter is the list's, and the printout's.
        lista->KarRefresh(true);
        czekaj();
        EXPECT_EQ(lista->DataSource()->RecordCount(), 1);
        EXPECT_EQ(drukowane(w), 1);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    }
}

// The same refresh after another user changed the amounts: the list keeps its rows, and its sum
// row keeps their totals. The next refresh shows both anew.
TEST_F(ZajetaListaTest, ARefreshTheListRefusesKeepsTheSumRowWithTheRowsTheListKeeps) {
    dopisz();
    for (const auto& [menu, nazwa] : kListyZSuma) {
        SCOPED_TRACE(nazwa);
        lists::ListWindow* lista = otworz(menu, nazwa);
        ASSERT_TRUE(lista);
        QWidget* w = okno(nazwa);
        lista->KarSumuj(true);
        const QString wiersze0 = wiersze(w), sumy0 = sumy(w);
        ASSERT_FALSE(sumy0.isEmpty());
        dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))
            ->OpenDatabase(baza()->Name(), {})
            ->Execute(QStringLiteral("UPDATE umumo SET WartBrutto = WartBrutto + 1"));

        odswiezaniePodczasOdczytu(lista);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        ASSERT_EQ(wiersze(w).toStdString(), wiersze0.toStdString()) << "the list keeps its rows";
        EXPECT_EQ(sumy(w).toStdString(), sumy0.toStdString()) << "the totals of the rows the list shows";

        lista->KarRefresh(true);
        czekaj();
        EXPECT_NE(sumy(w), sumy0);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    }
}

// The contract list's sum row turned on while a quick filter is typed but not applied: the totals
// are those of the rows the list shows.
TEST_F(ZajetaListaTest, TheContractListsSumRowTurnedOnSumsTheRowsShownNotATypedFilter) {
    dopisz();
    lists::ListWindow* lista = otworz("mnuKarUmo", "karUMUMO");
    ASSERT_TRUE(lista);
    QWidget* w = okno("karUMUMO");
    lista->KarSumuj(true);
    const QString sumy0 = sumy(w);
    ASSERT_FALSE(sumy0.isEmpty());
    lista->KarSumuj(false);
    const QString wiersze0 = wiersze(w);
    w->findChild<QLineEdit*>(QStringLiteral("txtNumer"))->setText(QStringLiteral("24/03"));

    lista->KarSumuj(true);
    EXPECT_EQ(wiersze(w).toStdString(), wiersze0.toStdString());
    EXPECT_EQ(sumy(w).toStdString(), sumy0.toStdString());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// The sum row turned on again while another user's long operation holds the whole file, the amounts
// changed since it was last shown and the list read again meanwhile: the user gives up the wait,
// and the row shows no totals, not those it showed before for amounts the list no longer shows.
TEST_F(ZajetaListaTest, ASumRowThatCouldNotBeReadShowsNoTotalsItShowedBefore) {
    dopisz();
    for (const auto& [menu, nazwa] : kListyZSuma) {
        SCOPED_TRACE(nazwa);
        lists::ListWindow* lista = otworz(menu, nazwa);
        ASSERT_TRUE(lista);
        QWidget* w = okno(nazwa);
        lista->KarSumuj(true);
        const QString sumy0 = sumy(w);
        ASSERT_FALSE(sumy0.isEmpty());
        lista->KarSumuj(false);
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = WartBrutto + 1"));
        lista->KarRefresh(true);
        czekaj();
        const qsizetype komunikaty = user_->messages().size();
        const qsizetype czekania = user_->waits().size();

        ASSERT_TRUE(zajmij(Trzyma::Calosc));
        lista->KarSumuj(true);
        zwolnij();
        czekaj();
        ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie);
        EXPECT_EQ(sumy(w).toStdString(), "") << "nothing it could not read is shown";

        // The file free: the totals of the amounts the list shows.
        lista->KarSumuj(true);
        EXPECT_FALSE(sumy(w).isEmpty());
        EXPECT_NE(sumy(w), sumy0);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        lista->KarSumuj(false);
    }
}

// A list read again with its sum row shown while another user's long operation holds the whole
// file, the user giving up the wait: the list shows no rows, and its sum row no totals of the rows
// it showed before.
TEST_F(ZajetaListaTest, AListReadAgainThatCouldNotBeReadShowsNoTotalsOfItsFormerRows) {
    dopisz();
    for (const auto& [menu, nazwa] : kListyZSuma) {
        SCOPED_TRACE(nazwa);
        lists::ListWindow* lista = otworz(menu, nazwa);
        ASSERT_TRUE(lista);
        QWidget* w = okno(nazwa);
        lista->KarSumuj(true);
        ASSERT_FALSE(sumy(w).isEmpty());
        const qsizetype komunikaty = user_->messages().size();
        const qsizetype czekania = user_->waits().size();

        ASSERT_TRUE(zajmij(Trzyma::Calosc));
        kliknij(w, "cmdWybierz");
        zwolnij();
        czekaj();
        ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie);
        ASSERT_EQ(wiersze(w).toStdString(), "");
        EXPECT_EQ(sumy(w).toStdString(), "") << "no totals beside a list that shows no rows";

        // The file free: the rows and their totals.
        kliknij(w, "cmdWybierz");
        czekaj();
        EXPECT_NE(wiersze(w).toStdString(), "");
        EXPECT_FALSE(sumy(w).isEmpty());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        lista->KarSumuj(false);
    }
}

}  // namespace
