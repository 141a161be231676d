// The writes a user starts while another user's long operation holds the file: the wait is shown
// and may be given up, the busy file is told in one plain warning under the program's title (never
// as an error report), nothing is written and the window stays as it was; once the file is free
// the same write goes through.
#include "oknoglowne.h"

#include "bills/karUMRCH.h"
#include "contractors/dokSWBIO.h"
#include "contractors/karSWBIO.h"
#include "contracts/karUMUMO.h"
#include "core/database.h"
#include "definitions/dlgZamMies.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/busy.h"

#include "support/dlugaoperacja.h"

#include <QLineEdit>

#include <functional>
#include <optional>

namespace {

using namespace billtest;

const QString kCzekanie =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na zapis danych...");

// How the other user holds the file: writing (the user's write queues behind it), or whole, in the
// middle of its commit (even the reads before the write find it busy).
enum class Trzyma { Zapis, Calosc };

class ZajetyZapisTest;

struct Zapis {
    const char* nazwa;
    Trzyma trzyma;
    // The window the write is started from, ready for it.
    std::function<QWidget*(ZajetyZapisTest&)> okno;
    // The write as the user starts it, the questions before it answered.
    std::function<void(ZajetyZapisTest&, QWidget*)> zapisz;
    const char* stan;  // a query whose answer the write changes
};

void PrintTo(const Zapis& z, std::ostream* os) { *os << z.nazwa; }

class ZajetyZapisTest : public OknoGlowneTest, public ::testing::WithParamInterface<Zapis> {
protected:
    void SetUp() override {
        OknoGlowneTest::SetUp();
        core::BaseWaitInstall();  // as the program's start does
        // A contract without bills, the last of the register: one that may be deleted.
        Kontrakt k;
        k.numer = QStringLiteral("2/03/2019");
        k.data = QDate(2019, 3, 10);
        Umowa(k);
    }
    void TearDown() override {
        zwolnij();
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
        OknoGlowneTest::TearDown();
    }

    bool zajmij(Trzyma jak) {
        inny_.emplace(baza()->Name(), jak == Trzyma::Zapis ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
        return inny_->trzyma();
    }
    void zwolnij() { inny_.reset(); }

public:
    // A list of the main window's menu, its current row on the document of `numer`.
    template <class Lista>
    QWidget* lista(const char* polecenie, const QString& numer) {
        mainwindow::Run(QString::fromLatin1(polecenie));
        auto* l = qobject_cast<Lista*>(main_->activeChild());
        if (!l) return nullptr;
        l->grid()->SetCurrentRow(l->DataSource()->FindFirst(QStringLiteral("Numer"), numer));
        return l;
    }
    QWidget* slownik() {
        mainwindow::Run(QStringLiteral("mnuSloFormyPlat"));
        QWidget* w = nullptr;
        if (!core::FormFind(QStringLiteral("sloSWFPL"), w)) return nullptr;
        w->findChild<QPushButton*>(QStringLiteral("cmdNowy"))->click();
        w->findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Karta"));
        return w;
    }
    QWidget* zleceniobiorca() {
        mainwindow::Run(QStringLiteral("mnuSloZlec"));
        auto* l = qobject_cast<karSWBIO*>(main_->activeChild());
        if (!l) return nullptr;
        l->cmdNowy_Click();
        dokSWBIO* f = l->Formularz();
        f->findChild<QLineEdit*>(QStringLiteral("txtNazwisko"))->setText(QStringLiteral("Zajęty"));
        f->findChild<QLineEdit*>(QStringLiteral("txtImie"))->setText(QStringLiteral("Jan"));
        f->findChild<controls::QorCombo*>(QStringLiteral("cmbGrupa"))
            ->setValue(Wartosc(QStringLiteral("SELECT MIN(Indgzb) FROM swgzb")));
        return f;
    }
    // "Rachunek do umowy" on the contract list, its amount typed.
    QWidget* rachunek() {
        mainwindow::Run(QStringLiteral("mnuKarUmo"));
        mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
        dokUMRCH* f = dokUMRCH::Znajdz();
        if (f) f->findChild<controls::QorNumber*>(QStringLiteral("txtWartBrutto"))->setAmount(dao::Currency::fromInteger(500));
        return f;
    }
    QWidget* zamkniecie() {
        auto* d = new definitions::dlgZamMies(main_.get());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        return d;
    }
    void tak() { user_->queueMessage(ui::Answer::Yes); }
    bool wolny() const { return !inny_.has_value(); }
    static void kliknij(QWidget* w, const char* przycisk) { w->findChild<QPushButton*>(QString::fromLatin1(przycisk))->click(); }

private:
    std::optional<testsupport::DlugaOperacja> inny_;
};

TEST_P(ZajetyZapisTest, AWriteMetByABusyFileWaitsIsToldPlainlyAndKeepsTheWindow) {
    const Zapis& z = GetParam();
    QPointer<QWidget> okno = z.okno(*this);
    ASSERT_FALSE(okno.isNull());
    const dao::Value przed = Wartosc(QString::fromLatin1(z.stan));
    const qsizetype komunikaty = user_->messages().size();
    ASSERT_TRUE(zajmij(z.trzyma));
    z.zapisz(*this, okno);
    zwolnij();
    czekaj();

    // The wait the user gave up ("Przerwij"), or none where the reads before the write found the
    // file busy; then the warning, under the program's title.
    EXPECT_EQ(user_->waits(), z.trzyma == Trzyma::Zapis ? QStringList{kCzekanie} : QStringList{});
    ASSERT_GT(user_->messages().size(), komunikaty);
    const ui::Message& ostatni = user_->messages().last();
    EXPECT_EQ(ostatni.text.toStdString(), dao::WriteBusyText().toStdString()) << Komunikaty().join(u'|').toStdString();
    EXPECT_EQ(ostatni.icon, ui::Icon::Warning);
    EXPECT_EQ(ostatni.title.toStdString(), ui::AppTitle().toStdString());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(Wartosc(QString::fromLatin1(z.stan)), przed);
    ASSERT_FALSE(okno.isNull());
    EXPECT_TRUE(okno->isVisible());

    // The file free: the same write, from the window as it was left.
    z.zapisz(*this, okno);
    czekaj();
    EXPECT_NE(Wartosc(QString::fromLatin1(z.stan)), przed) << Komunikaty().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Zapisy, ZajetyZapisTest,
    ::testing::Values(
        Zapis{"contract_deleted", Trzyma::Zapis,
              [](ZajetyZapisTest& t) { return t.lista<karUMUMO>("mnuKarUmo", QStringLiteral("2/03/2019")); },
              [](ZajetyZapisTest& t, QWidget* w) {
                  t.tak();
                  static_cast<karUMUMO*>(w)->cmdUsun_Click();
              },
              "SELECT COUNT(*) FROM umumo"},
        Zapis{"bill_deleted", Trzyma::Zapis,
              [](ZajetyZapisTest& t) { return t.lista<karUMRCH>("mnuKarRach", QStringLiteral("1/03/2019")); },
              [](ZajetyZapisTest& t, QWidget* w) {
                  t.tak();
                  static_cast<karUMRCH*>(w)->cmdUsun_Click();
              },
              "SELECT COUNT(*) FROM umrch"},
        Zapis{"payment_form_saved", Trzyma::Zapis, [](ZajetyZapisTest& t) { return t.slownik(); },
              [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); },
              "SELECT COUNT(*) FROM swfpl"},
        Zapis{"contractor_saved", Trzyma::Zapis, [](ZajetyZapisTest& t) { return t.zleceniobiorca(); },
              [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); },
              "SELECT COUNT(*) FROM swbio"},
        Zapis{"month_closed", Trzyma::Zapis, [](ZajetyZapisTest& t) { return t.zamkniecie(); },
              [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZamknij"); },
              "SELECT COUNT(*) FROM umumo WHERE wskzam <> 0"},
        Zapis{"contract_deleted_its_reads_busy", Trzyma::Calosc,
              [](ZajetyZapisTest& t) { return t.lista<karUMUMO>("mnuKarUmo", QStringLiteral("2/03/2019")); },
              [](ZajetyZapisTest& t, QWidget* w) {
                  // Asked only when the reads before it found the file free.
                  if (t.wolny()) t.tak();
                  static_cast<karUMUMO*>(w)->cmdUsun_Click();
              },
              "SELECT COUNT(*) FROM umumo"},
        Zapis{"bill_saved_its_reads_busy", Trzyma::Calosc, [](ZajetyZapisTest& t) { return t.rachunek(); },
              [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); },
              "SELECT COUNT(*) FROM umrch"}),
    [](const ::testing::TestParamInfo<Zapis>& i) { return std::string(i.param.nazwa); });

}  // namespace
