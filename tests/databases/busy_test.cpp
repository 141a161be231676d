// Companies that another user's long operation holds busy, at the start and at a switch; a first
// choice of a company the start left unchecked; and what the next start finds of the last session.
#include "databases/programfixture.h"

#include "core/database.h"
#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "contractors/widgetCommands.h"
#include "databases/basecheck.h"
#include "databases/haslo.h"
#include "databases/state.h"
#include "databases/widgetMain.h"
#include "fundor/fundor.h"
#include "mainwindow/commands.h"
#include "mainwindow/mdiMenu.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>

#include <utility>

using namespace databases;

namespace dbtest {
namespace {

const QString kCzekanie = QStringLiteral("Baza %1 jest zajęta przez długą operację innego użytkownika. Trwa "
                                         "oczekiwanie na jej otwarcie...");

class BusyTest : public ProgramWindowTest {};

// The remembered company is busy at the start: the user is told which and, not waiting for it,
// chooses; the start logs in to no other company by itself, and the busy one stays listed and
// opens once it is free.
TEST_F(BusyTest, AStartFindingTheRememberedCompanyBusyAsksAndOpensNoOtherOne) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    DlugaOperacja inny(demo_);
    ASSERT_TRUE(inny.trzyma());
    responder_->queueMessage(ui::Answer::Cancel);
    ASSERT_TRUE(uruchom());
    EXPECT_TRUE(logowania_.isEmpty());
    EXPECT_EQ(otwarta(), QStringLiteral("(brak)"));
    EXPECT_EQ(responder_->waits(), QStringList{kCzekanie.arg(QStringLiteral("Demo"))});
    ASSERT_EQ(messageTexts(), QStringList{kZajeta.arg(QStringLiteral("Demo.db"))});
    EXPECT_EQ(responder_->messages()[0].buttons, ui::Buttons::RetryCancel);
    EXPECT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));
    EXPECT_EQ(mdi_->cmbBaza->ListIndex(), -1);
    EXPECT_TRUE(mdi_->cmbBaza->isEnabled());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();

    // Chosen while still busy: asked again, and no entry stays current, so it can be chosen again.
    responder_->queueMessage(ui::Answer::Cancel);
    mdi_->cmbBaza->setValue(demo_);
    EXPECT_EQ(otwarta(), QStringLiteral("(brak)"));
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_EQ(mdi_->cmbBaza->ListIndex(), -1);

    // The other user is done: the company the user chooses now is the one that was busy.
    inny.koniec();
    zaloguj();
    mdi_->cmbBaza->setValue(demo_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_TRUE(mdi_->item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// Every company busy: the user tries the remembered one again once the other user is done with it.
TEST_F(BusyTest, AStartMayTryTheBusyCompanyAgain) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    DlugaOperacja naDemo(demo_), naDrugiej(druga_);
    ASSERT_TRUE(naDemo.trzyma() && naDrugiej.trzyma());
    responder_->setOnMessage([&naDemo](const ui::Message& m) {
        if (m.text.startsWith(QStringLiteral("Baza: Demo.db jest zajęta"))) naDemo.koniec();
    });
    responder_->queueMessage(ui::Answer::Retry);
    zaloguj();
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(logowania_, QStringList{QStringLiteral("Logowanie do: Demo (AD)")});
    EXPECT_EQ(messageTexts(), QStringList{kZajeta.arg(QStringLiteral("Demo.db"))});
    EXPECT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// A switch to a company another user holds busy says that it waits, and the user may give up: the
// open company, its lists and the selector stay, and the report speaks of opening.
TEST_F(BusyTest, ASwitchToABusyCompanyShowsTheWaitAndMayBeGivenUp) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    zaloguj();
    zaloguj();
    ASSERT_TRUE(uruchom());
    mdi_->cmbBaza->setValue(druga_);
    ASSERT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    mdi_->cmbBaza->setValue(demo_);
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    const QPointer<QObject> lista = okno(QStringLiteral("karSWBIO"));
    ASSERT_TRUE(lista);

    DlugaOperacja inny(druga_);
    ASSERT_TRUE(inny.trzyma());
    mdi_->cmbBaza->setValue(druga_);
    EXPECT_EQ(responder_->waits(), QStringList{kCzekanie.arg(QStringLiteral("Firma Druga"))});
    EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
    EXPECT_EQ(mdi_->cmbBaza->Text(), QStringLiteral("Demo"));
    EXPECT_TRUE(lista && core::FormLoaded(lista));
    EXPECT_EQ(reported_, QStringList{QStringLiteral("BaseConnect:") + QString::number(dao::ErrFileBusy)});
    EXPECT_EQ(logowania_.size(), 2);
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// The first choice of a company the start listed unchecked logs in to it and keeps the open lists,
// which follow it as they follow a switch to a company checked before.
TEST_F(BusyTest, TheFirstChoiceOfAnUncheckedCompanyKeepsTheOpenLists) {
    core::RegStringSave(core::ProgramKeyPath(), QStringLiteral("Baza"), QStringLiteral("Demo"));
    zaloguj();
    ASSERT_TRUE(uruchom());
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    const QPointer<QObject> lista = okno(QStringLiteral("karSWBIO"));
    ASSERT_TRUE(lista);
    zaloguj();
    mdi_->cmbBaza->setValue(druga_);
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    EXPECT_TRUE(lista && core::FormLoaded(lista));
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// "Zapisz przy wyjsciu" decides what the next start finds: with "1" the company, register, month
// and user of the session that ended; with "0" those stored before it, as if it had not run.
struct NastepnyStart {
    const char* zapisz;
    bool zSesji;  // the next start finds the session's choice, not the one stored before it
};

void PrintTo(const NastepnyStart& c, std::ostream* os) { *os << "Zapisz przy wyjsciu = " << c.zapisz; }

class NextStartTest : public BusyTest, public ::testing::WithParamInterface<NastepnyStart> {};

TEST_P(NextStartTest, TheNextStartFindsTheSessionsChoiceOnlyWhenItIsKept) {
    const NastepnyStart& c = GetParam();
    const QString key = core::ProgramKeyPath();
    core::RegStringSave(key, core::kZapiszPrzyWyjsciu, QString::fromLatin1(c.zapisz));
    core::RegStringSave(key, QStringLiteral("Baza"), QStringLiteral("Firma Druga"));
    core::RegStringSave(key, QStringLiteral("Ostatni uzytkownik"), QStringLiteral("AD"));
    for (const QString& firma : {demo_, druga_})
        user(firma, QStringLiteral("AB"), QStringLiteral("E+W"), false, true, HasloZapis(HasloKlucz(QStringLiteral("tajne"))));
    // Two periods: the first start takes the newest, the user then chooses the other.
    exec(demo_, QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (1, 2001, 'Styczeń')"));
    exec(demo_, QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (2, 2001, 'Luty')"));

    zaloguj();
    ASSERT_TRUE(uruchom());
    ASSERT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    const QString miesiacPrzed = mdi_->cmbOkres->Value().toString();
    const int rejestrPrzed = session::state().RejestrId;
    zaloguj(QStringLiteral("AB"));
    mdi_->cmbBaza->setValue(demo_);
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    QString miesiac;
    for (const controls::Entry& e : mdi_->cmbOkres->entries())
        if (e.value != mdi_->cmbOkres->Value()) miesiac = e.value.toString();
    ASSERT_FALSE(miesiac.isEmpty());
    mdi_->cmbOkres->setValue(miesiac);
    const int rejestr = session::state().RejestrId;
    zakoncz();

    logowania_.clear();
    zaloguj(c.zSesji ? QStringLiteral("AB") : QStringLiteral("AD"));
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(script_.pending(), 0);
    if (c.zSesji) {
        EXPECT_EQ(otwarta(), QStringLiteral("Demo"));
        EXPECT_EQ(logowania_, QStringList{QStringLiteral("Logowanie do: Demo (AB)")});
        EXPECT_EQ(mdi_->cmbOkres->Value().toString(), miesiac);
        EXPECT_EQ(session::state().RejestrId, rejestr);
    } else {
        EXPECT_EQ(otwarta(), QStringLiteral("Firma Druga"));
        EXPECT_EQ(logowania_, QStringList{QStringLiteral("Logowanie do: Firma Druga (AD)")});
        EXPECT_EQ(mdi_->cmbOkres->Value().toString(), miesiacPrzed);
        EXPECT_EQ(session::state().RejestrId, rejestrPrzed);
    }
    EXPECT_EQ(core::RegStringRead(key, core::kZapiszPrzyWyjsciu, QString()), QString::fromLatin1(c.zapisz));
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Zapisz, NextStartTest,
                         ::testing::Values(NastepnyStart{"1", true}, NastepnyStart{"0", false}),
                         [](const ::testing::TestParamInfo<NastepnyStart>& i) {
                             return std::string("Zapisz") + i.param.zapisz;
                         });

// Nothing kept of an earlier session, as on a new installation ("Zapisz przy wyjsciu" off from the
// first): of several companies the start opens the one registered last, and the user logs in to it.
TEST_F(BusyTest, WithNothingKeptTheStartOpensTheCompanyRegisteredLast) {
    zaloguj();
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(script_.pending(), 0);
    EXPECT_EQ(logowania_, QStringList{QStringLiteral("Logowanie do: Firma Druga (AD)")});
    EXPECT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    EXPECT_EQ(wpisy(), (QStringList{QStringLiteral("Demo"), QStringLiteral("Firma Druga")}));
    EXPECT_EQ(mdi_->cmbBaza->ListIndex(), 1);
    EXPECT_TRUE(mdi_->item(QStringLiteral("mnuKartoteka"))->isEnabled());
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

// The register and period kept from one company are not the next company's: it opens with its own
// first register and the period a first start takes. A company without either (a new one) keeps
// nothing of its emptiness, so the companies opened after it still find theirs.
TEST_F(BusyTest, EachCompanyOpensWithARegisterAndPeriodOfItsOwn) {
    const QString key = core::ProgramKeyPath();
    core::RegStringSave(key, core::kZapiszPrzyWyjsciu, QStringLiteral("1"));
    core::RegStringSave(key, QStringLiteral("Baza"), QStringLiteral("Demo"));
    const QString nowa = firma(QStringLiteral("Nowa"));
    for (const QString& f : {demo_, druga_}) fundor::AddDemoData(f, QString(), ui::Today());
    // Demo alone has a second register and an old period.
    exec(demo_, QStringLiteral("INSERT INTO swrum (nazwa, NumSzablon) VALUES ('Zlecenia', 'Numer/Rok[4]')"));
    exec(demo_, QStringLiteral("INSERT INTO dboko (miesiac, rok, nazwa) VALUES (1, 2001, 'Styczeń')"));
    const QString zlecenia = one(demo_, QStringLiteral("SELECT Indrum FROM swrum WHERE nazwa = 'Zlecenia'"));
    const QString biezacy = QStringLiteral("%1.%2").arg(ui::Today().month()).arg(ui::Today().year());
    const QStringList wlasne{QStringLiteral("Umowy cywilnoprawne"), biezacy};
    const QStringList wybraneWDemo{QStringLiteral("Zlecenia"), QStringLiteral("1.2001")};
    const auto wybrane = [] {
        const session::State& s = session::state();
        return QStringList{s.RejestrNazwa, QStringLiteral("%1.%2").arg(s.OkresMiesiac).arg(s.OkresRok)};
    };
    const auto przelacz = [this](const QString& path) {
        zaloguj();
        mdi_->cmbBaza->setValue(path);
        EXPECT_EQ(script_.pending(), 0);
    };

    zaloguj();
    ASSERT_TRUE(uruchom());
    ASSERT_EQ(otwarta(), QStringLiteral("Demo"));
    mdi_->cmbUmRejestr->setValue(zlecenia.toLongLong());
    mdi_->cmbOkres->setValue(QStringLiteral("1.2001"));
    ASSERT_EQ(wybrane(), wybraneWDemo);
    zakoncz();

    zaloguj();
    ASSERT_TRUE(uruchom());
    EXPECT_EQ(wybrane(), wybraneWDemo);
    przelacz(druga_);
    ASSERT_EQ(otwarta(), QStringLiteral("Firma Druga"));
    EXPECT_EQ(wybrane(), wlasne);
    EXPECT_EQ(session::state().RejestrId, one(druga_, QStringLiteral("SELECT Indrum FROM swrum")).toInt());
    przelacz(nowa);
    ASSERT_EQ(otwarta(), QStringLiteral("Nowa"));
    EXPECT_EQ(wybrane(), (QStringList{QString(), QStringLiteral("0.0")}));
    zakoncz();
    for (const auto& [nazwa, wartosc] : {std::pair{"Rejestr", zlecenia}, std::pair{"Miesiac", QStringLiteral("1")},
                                         std::pair{"Rok", QStringLiteral("2001")}})
        EXPECT_EQ(core::RegStringRead(key, QString::fromLatin1(nazwa), QString()), wartosc) << nazwa;

    zaloguj();
    ASSERT_TRUE(uruchom());
    ASSERT_EQ(otwarta(), QStringLiteral("Nowa"));
    przelacz(druga_);
    EXPECT_EQ(wybrane(), wlasne);
    przelacz(demo_);
    EXPECT_EQ(wybrane(), wybraneWDemo);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(straz_.nieoczekiwane.isEmpty()) << straz_.nieoczekiwane.join(u',').toStdString();
}

}  // namespace
}  // namespace dbtest
