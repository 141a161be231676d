// The writes a user starts while another user's long operation holds the file, for writes or
// whole: the wait is shown and may be given up, the busy file is told in one plain warning under
// the program's title (never as an error report, never as missing rights), nothing is written and
// the window stays open; once the file is free the same write goes through.
#include "zajety.h"

#include "bills/dokUMRCH.h"
#include "bills/karUMRCH.h"
#include "contractors/dokSWBIO.h"
#include "contractors/karSWBIO.h"
#include "contracts/karUMUMO.h"
#include "databases/dlgBazaUzyt.h"
#include "platform/controls/qorcombo.h"
#include "platform/dao/dao_internal.h"
#include "definitions/dlgZamMies.h"
#include "definitions/kreRejUm.h"
#include "core/errorshow.h"
#include "core/widgetCombo.h"
#include "core/widgetForms.h"
#include "definitions/parumowy.h"
#include "platform/controls/qorcolor.h"
#include "reports/rapParStyl.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "support/inny.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <type_traits>

namespace {

using namespace billtest;

const QString kCzekanie =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na zapis danych...");
const QString kCzekanieOdczyt =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...");
// The administrator's register access lists, which the access row writes.
const char* const kDostep =
    "SELECT group_concat(Indpar || '=' || wartosc, '|') FROM dbpar WHERE Indpar IN ('UPRADswrum', 'WYKADswrum')";

TEST_P(ZajetyZapisTest, AWriteMetByABusyFileWaitsIsToldPlainlyAndKeepsTheWindow) {
    const Zapis& z = GetParam().zapis;
    const Trzyma trzyma = GetParam().trzyma;
    QPointer<QWidget> okno = z.okno(*this);
    ASSERT_FALSE(okno.isNull());
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    const dao::Value przed = Wartosc(QString::fromLatin1(z.stan));
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();
    const QString wpisane = z.wpisane ? z.wpisane(okno) : QString();
    ASSERT_TRUE(zajmij(trzyma));
    z.zapisz(*this, okno);
    zwolnij();
    czekaj();

    // The wait the user gave up ("Przerwij"), whichever read or write met the busy file first;
    // then the warning, under the program's title, and no other word.
    EXPECT_EQ(user_->waits().mid(czekania), QStringList{kCzekanie});
    ASSERT_GT(user_->messages().size(), komunikaty);
    QStringList powiedziane;
    for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
    EXPECT_EQ(powiedziane.last().toStdString(), dao::WriteBusyText().toStdString()) << powiedziane.join(u'|').toStdString();
    for (const QString& t : powiedziane) EXPECT_FALSE(t.startsWith(QStringLiteral("Brak uprawnień"))) << t.toStdString();
    const ui::Message& ostatni = user_->messages().last();
    EXPECT_EQ(ostatni.icon, ui::Icon::Warning);
    EXPECT_EQ(ostatni.title.toStdString(), ui::AppTitle().toStdString());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(Wartosc(QString::fromLatin1(z.stan)), przed);
    ASSERT_FALSE(okno.isNull());
    EXPECT_TRUE(okno->isVisible());
    if (z.wpisane) {
        EXPECT_EQ(z.wpisane(okno).toStdString(), wpisane.toStdString()) << "what the user typed stays, to be written";
    }

    // The file free: the same write, from the window as it was left, stores what was typed.
    z.zapisz(*this, okno);
    czekaj();
    const dao::Value po = Wartosc(QString::fromLatin1(z.stan));
    if (z.zapisane) {
        EXPECT_EQ(po.toString().toStdString(), z.zapisane) << Komunikaty().join(u'|').toStdString();
    } else {
        EXPECT_NE(po, przed) << Komunikaty().join(u'|').toStdString();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

// A contract not the last of its register: the question about it is answered while another user's
// long operation takes the whole file; the reads after it tell the busy file, not an error report.
TEST_F(ZajetyZapisTest, AContractDeleteWhoseFileIsTakenDuringItsQuestionIsToldBusy) {
    Kontrakt k;
    k.numer = QStringLiteral("3/03/2019");
    k.data = QDate(2019, 3, 20);
    Umowa(k);
    auto* l = static_cast<karUMUMO*>(lista<karUMUMO>("mnuKarUmo", QStringLiteral("Numer"), QStringLiteral("2/03/2019")));
    ASSERT_NE(l, nullptr);
    const dao::Value przed = Wartosc(QStringLiteral("SELECT COUNT(*) FROM umumo"));
    const qsizetype komunikaty = user_->messages().size();
    tak();
    testsupport::Wtedy(*user_, QStringLiteral("Ustawiona jest opcja edycji numeru"), [&] { ASSERT_TRUE(zajmij(Trzyma::Calosc)); });
    l->cmdUsun_Click();
    user_->setOnMessage(nullptr);
    zwolnij();
    ASSERT_GT(user_->messages().size(), komunikaty + 1);
    EXPECT_EQ(user_->messages().last().text.toStdString(), dao::WriteBusyText().toStdString());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT COUNT(*) FROM umumo")), przed);
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

// The question before a delete is asked only when the reads before it could read the file.
void usun(ZajetyZapisTest& t, QWidget* w, void (*klik)(QWidget*)) {
    if (t.czytelny()) t.tak();
    klik(w);
}

const Zapis kZapisy[] = {
    {"contract_deleted",
     [](ZajetyZapisTest& t) { return t.lista<karUMUMO>("mnuKarUmo", QStringLiteral("Numer"), QStringLiteral("2/03/2019")); },
     [](ZajetyZapisTest& t, QWidget* w) { usun(t, w, [](QWidget* o) { static_cast<karUMUMO*>(o)->cmdUsun_Click(); }); },
     "SELECT COUNT(*) FROM umumo"},
    {"bill_deleted",
     [](ZajetyZapisTest& t) { return t.lista<karUMRCH>("mnuKarRach", QStringLiteral("Numer"), QStringLiteral("1/03/2019")); },
     [](ZajetyZapisTest& t, QWidget* w) { usun(t, w, [](QWidget* o) { static_cast<karUMRCH*>(o)->cmdUsun_Click(); }); },
     "SELECT COUNT(*) FROM umrch"},
    {"bill_saved", [](ZajetyZapisTest& t) { return t.rachunek(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); }, "SELECT COUNT(*) FROM umrch"},
    {"payment_form_saved", [](ZajetyZapisTest& t) { return t.formaPlatnosci(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); }, "SELECT COUNT(*) FROM swfpl"},
    {"payment_form_deleted", [](ZajetyZapisTest& t) { return t.zapisanaFormaPlatnosci(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdUsun"); },
     "SELECT COUNT(*) FROM swfpl"},
    {"contractor_saved", [](ZajetyZapisTest& t) { return t.zleceniobiorca(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); }, "SELECT COUNT(*) FROM swbio"},
    {"contractor_deleted", [](ZajetyZapisTest& t) { return t.zleceniobiorcaBezUmow(); },
     [](ZajetyZapisTest& t, QWidget* w) {
         t.tak();  // asked before anything is read
         static_cast<karSWBIO*>(w)->cmdUsun_Click();
     },
     "SELECT COUNT(*) FROM swbio"},
    {"month_closed", [](ZajetyZapisTest& t) { return t.dialog<definitions::dlgZamMies>(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZamknij"); },
     "SELECT COUNT(*) FROM umumo WHERE wskzam <> 0"},
    {"month_reopened", [](ZajetyZapisTest& t) { return t.zamkniecieZamknietego(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdOtworz"); },
     "SELECT COUNT(*) FROM umumo WHERE wskzam <> 0"},
    {"contract_parameters_saved", [](ZajetyZapisTest& t) { return t.parametryUmow(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdOK"); },
     "SELECT wartosc FROM dbpar WHERE Indpar = 'UmoKwota8A'", WpisaneParametryUmow, "300,00"},
    {"register_parameters_saved", [](ZajetyZapisTest& t) { return t.parametryRejestru(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdOK"); }, "SELECT group_concat(nazwa) FROM swrum",
     WpisaneParametryRejestru, "Zlecenia"},
    {"register_created", [](ZajetyZapisTest& t) { return t.kreatorRejestru(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdDalej"); }, "SELECT COUNT(*) FROM swrum"},
    {"register_deleted", [](ZajetyZapisTest& t) { return t.usuwanieRejestru(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdDalej"); }, "SELECT COUNT(*) FROM swrum"},
    {"company_data_saved", [](ZajetyZapisTest& t) { return t.daneFirmy(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZastosuj"); },
     "SELECT group_concat(ifnull(Telefon, '')) FROM dbfir", WpisaneDaneFirmy, "22 123 45 67"},
    {"register_access_saved", [](ZajetyZapisTest& t) { return t.dostepDoRejestrow(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmbOk"); }, kDostep, WpisanyDostep, "UPRADswrum=1p,|WYKADswrum="},
    {"user_added", [](ZajetyZapisTest& t) { return t.nowyUzytkownik(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdDodaj"); }, "SELECT COUNT(*) FROM dboso"},
    {"user_deleted", [](ZajetyZapisTest& t) { return t.uzytkownikBazy(); },
     [](ZajetyZapisTest& t, QWidget* w) { usun(t, w, [](QWidget* o) { ZajetyZapisTest::kliknij(o, "cmdUsun"); }); },
     "SELECT COUNT(*) FROM dboso"},
    {"user_taken_into_program", [](ZajetyZapisTest& t) { return t.uzytkownikPozaProgramem(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdWpiszUrz"); }, "SELECT COUNT(*) FROM dbupr"},
    {"user_taken_out_of_program", [](ZajetyZapisTest& t) { return t.uzytkownikProgramu(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdUsunUrz"); }, "SELECT COUNT(*) FROM dbupr"},
    {"user_level_saved", [](ZajetyZapisTest& t) { return t.uzytkownikProgramu(); },
     [](ZajetyZapisTest&, QWidget* w) {
         static_cast<databases::dlgBazaUzyt*>(w)->cmbUpraw->setValue(QStringLiteral("P+W"));
     },
     "SELECT group_concat(Indoso || Poziom) FROM dbupr"},
    {"report_style_saved", [](ZajetyZapisTest& t) { return t.stylRaportu(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); },
     "SELECT wartosc FROM dbpar WHERE Indpar = 'RapStandard'", WpisanyStyl, "0"},
    {"report_identifier_saved", [](ZajetyZapisTest& t) { return t.identyfikatorRaportu(); },
     [](ZajetyZapisTest&, QWidget* w) { ZajetyZapisTest::kliknij(w, "cmdZapisz"); },
     "SELECT wartosc FROM dbpar WHERE Indpar = 'rapA'", WpisanyIdentyfikator, "PK-1"},
};

std::vector<ZapisZajety> przypadki() {
    std::vector<ZapisZajety> p;
    for (const Zapis& z : kZapisy)
        for (const Trzyma t : {Trzyma::Zapis, Trzyma::Calosc}) p.push_back({z, t});
    return p;
}

INSTANTIATE_TEST_SUITE_P(Zapisy, ZajetyZapisTest, ::testing::ValuesIn(przypadki()),
                         [](const ::testing::TestParamInfo<ZapisZajety>& i) {
                             return std::string(i.param.zapis.nazwa) +
                                    (i.param.trzyma == Trzyma::Zapis ? "_held_for_writes" : "_held_whole");
                         });

// A save whose window refers to a row another user deleted since the window read it: told plainly
// (never the error report), nothing stored, the window kept as the user left it; the row chosen
// again, the same save stores.
class UsunietyWpisTest;

struct Usuniety {
    const char* nazwa;
    std::function<QWidget*(UsunietyWpisTest&)> okno;  // the window, the row chosen in `pole`
    const char* pole;                                   // the box that refers to the row
    const char* usun;                                   // the other user's delete
    const char* zapisz;                                 // the save button
    const char* stan;                                   // a query whose answer the save changes
};

void PrintTo(const Usuniety& u, std::ostream* os) { *os << u.nazwa; }

class UsunietyWpisTest : public ZajetyTest, public ::testing::WithParamInterface<Usuniety> {
public:
    void inny(const char* sql) { db().Execute(QString::fromUtf8(sql)); }
    dao::Value wartosc(const char* sql) { return Wartosc(QString::fromUtf8(sql)); }
    // The box `pole` of `w` on the row `sql` answers.
    void wybierz(QWidget* w, const char* pole, const char* sql) {
        auto* c = w->findChild<controls::QorCombo*>(QString::fromLatin1(pole));
        c->Refresh();
        c->setValue(wartosc(sql));
        ASSERT_EQ(c->Value(), wartosc(sql)) << pole;
    }
};

TEST_P(UsunietyWpisTest, ARowDeletedSinceTheWindowReadItIsToldAndNothingStored) {
    const Usuniety& u = GetParam();
    QPointer<QWidget> w = u.okno(*this);
    ASSERT_FALSE(w.isNull());
    auto* pole = w->findChild<controls::QorCombo*>(QString::fromLatin1(u.pole));
    const QString wybrany = pole->Text();
    const dao::Value przed = Wartosc(QString::fromUtf8(u.stan));
    const qsizetype komunikaty = user_->messages().size();
    inny(u.usun);
    kliknij(w, u.zapisz);
    czekaj();
    QStringList powiedziane;
    for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
    EXPECT_EQ(powiedziane, QStringList{core::kBrakWpisu});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(Wartosc(QString::fromUtf8(u.stan)), przed);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(pole->Text(), wybrany) << "the window as the user left it";

    // Another row chosen, the same save stores.
    pole->Refresh();
    pole->setListIndex(pole->ListCount() - 1);
    kliknij(w, u.zapisz);
    czekaj();
    EXPECT_NE(Wartosc(QString::fromUtf8(u.stan)), przed) << Komunikaty().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// A command of the contractor list that reads a row the list does not hold (the deleted row's
// neighbour, the current row's key), met by a file another user's long operation holds whole: the
// wait is shown once and the busy file told plainly, and nothing is done with what could not be
// read, even though the other user ends as the wait is given up. On the free file the same command
// does its work: the delete goes to the neighbour, Popraw shows the contractor.
class NieczytanyWierszTest;

struct NieczytanyWiersz {
    const char* nazwa;
    int biezacy;    // the current row
    int czytany;    // the row whose page alone the list holds, the row the command reads not among them
    std::function<void(NieczytanyWierszTest&)> polecenie;
    // What the command did, once done on the free file (empty where it did nothing).
    std::function<QString(NieczytanyWierszTest&)> zrobione;
    bool usuwa = false;  // the command deletes the current row: the cursor then goes to its neighbour
    bool czyta = false;  // the command only reads (opens the row's form): told as a read, not a save
};

void PrintTo(const NieczytanyWiersz& n, std::ostream* os) { *os << n.nazwa; }

class NieczytanyWierszTest : public ZajetyTest, public ::testing::WithParamInterface<NieczytanyWiersz> {
public:
    karSWBIO* lista_ = nullptr;
    qint64 przed_ = 0;  // the contractors before the command
    qint64 zleceniobiorcy() { return Wartosc(QStringLiteral("SELECT COUNT(*) FROM swbio")).toLongLong(); }
    QString nazwisko(int row) { return lista_->DataSource()->Value(row, QStringLiteral("NazwiskoImie")).toString(); }
};

TEST_P(NieczytanyWierszTest, ARowTheCommandCouldNotReadIsToldAndNotUsed) {
    const NieczytanyWiersz& n = GetParam();
    for (int i = 0; i < 40; ++i)
        db().Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Imie, Aktywny, Indgzb) VALUES (?, 'Jan', -1, "
                                    "(SELECT MIN(Indgzb) FROM swgzb))"),
                     {QStringLiteral("Przewijany%1").arg(i, 2, 10, QLatin1Char('0'))});
    mainwindow::Run(QStringLiteral("mnuSloZlec"));
    lista_ = qobject_cast<karSWBIO*>(main_->activeChild());
    ASSERT_TRUE(lista_);
    lists::ListModel* m = lista_->DataSource();
    m->SetPageSize(10);
    lista_->KarRefresh(true);
    m->AwaitOrder();
    czekaj();
    lista_->grid()->SetCurrentRow(n.biezacy);
    czekaj();
    const QString sasiad = nazwisko(n.biezacy + 1);
    m->SetMaxPages(1);
    m->Value(n.czytany, 0);
    m->LetGoOfStatement();
    const qint64 przed = przed_ = zleceniobiorcy();
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    user_->setOnWait([this](const QString&, int) {
        zwolnij();  // the other user ends as the wait is given up
        return false;
    });
    n.polecenie(*this);
    user_->setOnWait(nullptr);
    zwolnij();
    czekaj();

    EXPECT_EQ(user_->waits().mid(czekania), QStringList{n.czyta ? kCzekanieOdczyt : kCzekanie});
    ASSERT_GT(user_->messages().size(), komunikaty);
    EXPECT_EQ(user_->messages().last().text.toStdString(),
              (n.czyta ? core::BusyReadText(core::Odczyt::Dane) : dao::WriteBusyText()).toStdString())
        << Komunikaty().mid(komunikaty).join(u'|').toStdString();
    EXPECT_EQ(user_->messages().last().title.toStdString(), ui::AppTitle().toStdString());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(zleceniobiorcy(), przed) << "nothing deleted";
    EXPECT_EQ(n.zrobione(*this).toStdString(), "");

    // The file free: the command does its work.
    n.polecenie(*this);
    czekaj();
    EXPECT_NE(n.zrobione(*this).toStdString(), "");
    if (n.usuwa) {
        EXPECT_EQ(zleceniobiorcy(), przed - 1);
        EXPECT_EQ(nazwisko(lista_->grid()->CurrentRow()).toStdString(), sasiad.toStdString()) << "on the neighbour";
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

const NieczytanyWiersz kNieczytane[] = {
    {"contractor_deleted", 9, 9,
     [](NieczytanyWierszTest& t) {
         t.tak();
         t.lista_->cmdUsun_Click();
     },
     [](NieczytanyWierszTest& t) { return t.zleceniobiorcy() < t.przed_ ? QStringLiteral("usunięty") : QString(); }, true},
    {"contractor_corrected", 9, 10, [](NieczytanyWierszTest& t) { t.lista_->cmdPopraw_Click(); },
     [](NieczytanyWierszTest& t) {
         auto* f = t.lista_->window()->findChild<dokSWBIO*>();
         return f && f->isVisible() ? f->windowTitle() + QString::number(f->Klucz()) : QString();
     },
     false, true},
};

INSTANTIATE_TEST_SUITE_P(Nieczytane, NieczytanyWierszTest, ::testing::ValuesIn(kNieczytane),
                         [](const ::testing::TestParamInfo<NieczytanyWiersz>& i) { return std::string(i.param.nazwa); });

const Usuniety kUsuniete[] = {
    {"contractor_group",
     [](UsunietyWpisTest& t) {
         t.inny("INSERT INTO swgzb (nazwa) VALUES ('Sezonowi')");
         QWidget* w = t.zleceniobiorca();
         t.wybierz(w, "cmbGrupa", "SELECT Indgzb FROM swgzb WHERE nazwa = 'Sezonowi'");
         return w;
     },
     "cmbGrupa", "DELETE FROM swgzb WHERE nazwa = 'Sezonowi'", "cmdZapisz", "SELECT COUNT(*) FROM swbio"},
    {"contractor_tax_office",
     [](UsunietyWpisTest& t) {
         t.inny("INSERT INTO swusk (nazwa) VALUES ('Urząd Skarbowy Zamknięty')");
         QWidget* w = t.zleceniobiorca();
         t.wybierz(w, "cmbUrzad", "SELECT Indusk FROM swusk WHERE nazwa = 'Urząd Skarbowy Zamknięty'");
         return w;
     },
     "cmbUrzad", "DELETE FROM swusk WHERE nazwa = 'Urząd Skarbowy Zamknięty'", "cmdZapisz",
     "SELECT COUNT(*) FROM swbio"},
};

INSTANTIATE_TEST_SUITE_P(Usuniete, UsunietyWpisTest, ::testing::ValuesIn(kUsuniete),
                         [](const ::testing::TestParamInfo<Usuniety>& i) { return std::string(i.param.nazwa); });

}  // namespace

namespace {

using namespace billtest;

// A stored setting the program cannot take (not a number where one is kept, out of its range): the
// window that shows it says so once, and its OK writes only what the user set, keeping the stored
// text as it stands; set by the user, it is stored.
class NieczytelnyTest;

struct Nieczytelny {
    const char* nazwa;
    const char* zapisane;                           // the junk, as another program left it
    std::function<QWidget*(NieczytelnyTest&)> okno;  // the window opened on it
    std::function<void(QWidget*)> ustaw;            // the user sets the setting
    const char* ok;                                 // the window's OK
    const char* stan;                               // the keys as stored
    const char* zachowane;                          // after OK with the setting left alone
    const char* ustawione;                          // after OK with the setting set
    std::function<QString()> ostrzezenie;           // what the window tells on opening
};

void PrintTo(const Nieczytelny& n, std::ostream* os) { *os << n.nazwa; }

class NieczytelnyTest : public ZajetyTest, public ::testing::WithParamInterface<Nieczytelny> {
public:
    using ZajetyTest::dialog;
    using ZajetyTest::parametryUmow;
};

const char* const kStylStan =
    "SELECT group_concat(Indpar || '=' || wartosc, ';') FROM (SELECT * FROM dbpar WHERE Indpar IN "
    "('RapStandard', 'RapRamStyl', 'RapRamGrub', 'RapLinieKolor') ORDER BY Indpar)";

const Nieczytelny kNieczytelne[] = {
    {"report_style",
     "DELETE FROM dbpar WHERE Indpar IN ('RapStandard', 'RapRamStyl', 'RapRamGrub', 'RapLinieKolor'); "
     "INSERT INTO dbpar (Indpar, wartosc) VALUES ('RapStandard', '0'), ('RapRamStyl', 'gruba'), "
     "('RapRamGrub', '99999'), ('RapLinieKolor', 'zielony')",
     [](NieczytelnyTest& t) -> QWidget* { return t.dialog<reports::rapParStyl>(); },
     [](QWidget* w) { w->findChild<controls::QorColor*>(QStringLiteral("colLinie"))->setValue(255); }, "cmdZapisz",
     kStylStan, "RapLinieKolor=zielony;RapRamGrub=99999;RapRamStyl=gruba;RapStandard=0",
     "RapLinieKolor=255;RapRamGrub=99999;RapRamStyl=gruba;RapStandard=0",
     [] {
         return reports::rapParStyl::NieczytelneTekst(
             {{QStringLiteral("RapRamStyl"), QStringLiteral("gruba")},
              {QStringLiteral("RapRamGrub"), QStringLiteral("99999")},
              {QStringLiteral("RapLinieKolor"), QStringLiteral("zielony")}});
     }},
    // The limit typed; the rounding switch neither ticked nor clear until the user sets it.
    {"contract_parameters", "UPDATE dbpar SET wartosc = 'tak' WHERE Indpar = 'UmoZaoPodst'",
     [](NieczytelnyTest& t) { return t.parametryUmow(); },
     [](QWidget* w) { w->findChild<QCheckBox*>(QStringLiteral("chkZaoPodst"))->click(); }, "cmdOK",
     "SELECT group_concat(Indpar || '=' || wartosc, ';') FROM (SELECT * FROM dbpar WHERE Indpar IN "
     "('UmoKwota8A', 'UmoZaoPodst') ORDER BY Indpar)",
     "UmoKwota8A=300,00;UmoZaoPodst=tak", "UmoKwota8A=300,00;UmoZaoPodst=1",
     [] { return definitions::kZaoPodstNieczytelne.arg(QStringLiteral("tak")); }},
};

TEST_P(NieczytelnyTest, AStoredSettingThatCannotBeReadIsToldAndKeptUnlessTheUserSetsIt) {
    const Nieczytelny& n = GetParam();
    for (const QString& sql : QString::fromUtf8(n.zapisane).split(u';')) db().Execute(sql.trimmed());
    for (const bool ustaw : {false, true}) {
        SCOPED_TRACE(ustaw ? "set by the user" : "left alone");
        const qsizetype komunikaty = user_->messages().size();
        QPointer<QWidget> w = n.okno(*this);
        ASSERT_FALSE(w.isNull());
        QStringList powiedziane;
        for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
        EXPECT_EQ(powiedziane, QStringList{n.ostrzezenie()});
        if (ustaw) n.ustaw(w);
        kliknij(w, n.ok);
        czekaj();
        EXPECT_EQ(Wartosc(QString::fromUtf8(n.stan)).toString().toStdString(),
                  std::string(ustaw ? n.ustawione : n.zachowane));
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        if (w) w->close();
        czekaj();
    }
}

INSTANTIATE_TEST_SUITE_P(Nieczytelne, NieczytelnyTest, ::testing::ValuesIn(kNieczytelne),
                         [](const ::testing::TestParamInfo<Nieczytelny>& i) { return std::string(i.param.nazwa); });

// A record whose dictionary entry is gone (deleted by a program that kept no reference): its form
// shows the stored number marked as missing, never an empty box, and a save of another change keeps
// the reference as stored: where the file keeps the reference (a foreign key), the save is refused
// plainly, the form kept for another entry to be chosen; never stored as none.
class BrakujacyWpisTest;

struct Brakujacy {
    const char* nazwa;
    const char* slownik;  // the dictionary's new entry, given to the record, then deleted
    const char* usun;
    const char* przypisz;                            // the record takes it (? the entry's number)
    std::function<QWidget*(BrakujacyWpisTest&)> okno;  // the record's form, another box changed
    const char* pole;                                // the box over the dictionary
    const char* zapisz;
    const char* stan;  // the record's reference as stored
    bool odmowa = true;  // the file keeps the reference: the save is refused
};

void PrintTo(const Brakujacy& b, std::ostream* os) { *os << b.nazwa; }

class BrakujacyWpisTest : public ZajetyTest, public ::testing::WithParamInterface<Brakujacy> {
public:
    using ZajetyTest::dialog;
    using ZajetyTest::parametryRejestru;
    QWidget* zleceniobiorcaZapisany() {
        dokSWBIO* f = dokSWBIO::Zaladuj(main_.get());
        f->setTag(QStringLiteral("Popraw"));
        f->UstawKlucz(Wartosc(QStringLiteral("SELECT MIN(Indbio) FROM swbio")).toString());
        f->Pokaz(main_.get());
        czekaj();
        f->findChild<QLineEdit*>(QStringLiteral("txtTelefon"))->setText(QStringLiteral("22 765 43 21"));
        return f;
    }
};

const Brakujacy kBrakujace[] = {
    {"contractor_tax_office", "INSERT INTO swusk (nazwa) VALUES ('Urząd Skarbowy Zamknięty')",
     "DELETE FROM swusk WHERE Indusk = ?", "UPDATE swbio SET Indusk = ? WHERE Indbio = (SELECT MIN(Indbio) FROM swbio)",
     [](BrakujacyWpisTest& t) { return t.zleceniobiorcaZapisany(); }, "cmbUrzad", "cmdZapisz",
     "SELECT Indusk FROM swbio WHERE Indbio = (SELECT MIN(Indbio) FROM swbio)"},
    {"contractor_group", "INSERT INTO swgzb (nazwa) VALUES ('Sezonowi')", "DELETE FROM swgzb WHERE Indgzb = ?",
     "UPDATE swbio SET Indgzb = ? WHERE Indbio = (SELECT MIN(Indbio) FROM swbio)", [](BrakujacyWpisTest& t) { return t.zleceniobiorcaZapisany(); }, "cmbGrupa",
     "cmdZapisz", "SELECT Indgzb FROM swbio WHERE Indbio = (SELECT MIN(Indbio) FROM swbio)"},
    {"company_tax_office", "INSERT INTO swusk (nazwa) VALUES ('Urząd Skarbowy Zamknięty')",
     "DELETE FROM swusk WHERE Indusk = ?", "UPDATE dbfir SET Indusk = ?",
     [](BrakujacyWpisTest& t) { return t.daneFirmy(); }, "cmbIndusk", "cmdZapisz",
     "SELECT MIN(Indusk) FROM dbfir"},
    // The register's default payment form is a value the file does not keep up.
    {"register_default_payment_form", "INSERT INTO swfpl (nazwa) VALUES ('Weksel')", "DELETE FROM swfpl WHERE Indfpl = ?",
     "UPDATE swrum SET Startfpl = ?", [](BrakujacyWpisTest& t) { return t.parametryRejestru(); }, "cmbStartfpl", "cmdOK",
     "SELECT group_concat(Startfpl) FROM swrum", false},
    // The bill keeps its PIT-11 source number when the source is deleted.
    {"bill_income_source", "INSERT INTO swgum (Indgum, nazwa) VALUES (77, 'Źródło usunięte')",
     "DELETE FROM swgum WHERE Indgum = ?", "UPDATE umrch SET Indgum = ? WHERE numer = '1/03/2019'",
     [](BrakujacyWpisTest& t) -> QWidget* {
         QWidget* l = t.lista<karUMRCH>("mnuKarRach", QStringLiteral("Numer"), QStringLiteral("1/03/2019"));
         if (!l) return nullptr;
         ZajetyTest::kliknij(l, "cmdPopraw");
         dokUMRCH* f = dokUMRCH::Znajdz();
         if (f) f->findChild<QLineEdit*>(QStringLiteral("txtUwagi"))->setText(QStringLiteral("poprawiony"));
         return f;
     },
     "cmbIndgum", "cmdZapisz", "SELECT Indgum FROM umrch WHERE numer = '1/03/2019'", false},
};

TEST_P(BrakujacyWpisTest, AReferenceWhoseEntryIsGoneIsShownMissingAndKeptBySaves) {
    const Brakujacy& b = GetParam();
    db().Execute(QString::fromUtf8(b.slownik));
    const dao::Value numer = qint64(db().LastInsertId());
    db().Execute(QString::fromUtf8(b.przypisz), {numer});
    // Another program that keeps no reference deletes the entry.
    db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db().Execute(QString::fromUtf8(b.usun), {numer});
    db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    const QString przed = Wartosc(QString::fromUtf8(b.stan)).toString();
    ASSERT_EQ(przed, numer.toString());

    const qsizetype komunikaty = user_->messages().size();
    QPointer<QWidget> w = b.okno(*this);
    ASSERT_FALSE(w.isNull());
    auto* pole = w->findChild<controls::QorCombo*>(QString::fromLatin1(b.pole));
    ASSERT_TRUE(pole);
    EXPECT_EQ(pole->Text(), core::BrakWSlowniku(numer));
    kliknij(w, b.zapisz);
    czekaj();
    EXPECT_EQ(Wartosc(QString::fromUtf8(b.stan)).toString(), przed);
    EXPECT_EQ(Komunikaty().mid(komunikaty), b.odmowa ? QStringList{core::kBrakWpisu} : QStringList{});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    if (b.odmowa) {
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(pole->Text(), core::BrakWSlowniku(numer)) << "the form as the user left it";
    }
    if (w) core::FormDataChangedSet(w, false);
    if (w) w->close();
    czekaj();
}

INSTANTIATE_TEST_SUITE_P(Brakujace, BrakujacyWpisTest, ::testing::ValuesIn(kBrakujace),
                         [](const ::testing::TestParamInfo<Brakujacy>& i) { return std::string(i.param.nazwa); });

// A save or delete done: what the window then reads again (its list, the registers, the month's
// documents, a dictionary's entries) is a read. Another user's long operation that takes the whole
// file just after the write was stored is told as that read's busy file, not as the write's
// ("nothing was saved" would be untrue), never as an error report; the write stays stored.
TEST_F(ZajetyTest, AReadAfterAWriteMeetingABusyFileIsToldAsARead) {
    const auto lista = [](auto* typ, const char* polecenie, const char* pole, const char* wartosc) {
        using Lista = std::remove_pointer_t<decltype(typ)>;
        return [=](ZajetyTest& t) { return t.lista<Lista>(polecenie, QString::fromUtf8(pole), QString::fromUtf8(wartosc)); };
    };
    const struct {
        const char* nazwa;
        std::function<QWidget*(ZajetyTest&)> okno;
        std::function<void(ZajetyTest&, QWidget*)> zapisz;  // the questions before it answered
        const char* stan;
    } przypadki[] = {
        {"contract_deleted", lista(static_cast<karUMUMO*>(nullptr), "mnuKarUmo", "Numer", "2/03/2019"),
         [](ZajetyTest& t, QWidget* w) {
             t.tak();
             static_cast<karUMUMO*>(w)->cmdUsun_Click();
         },
         "SELECT COUNT(*) FROM umumo"},
        // The contract list open beside it, which the delete brings up to date as well.
        {"bill_deleted",
         [](ZajetyTest& t) {
             mainwindow::Run(QStringLiteral("mnuKarUmo"));
             return t.lista<karUMRCH>("mnuKarRach", QStringLiteral("Numer"), QStringLiteral("1/03/2019"));
         },
         [](ZajetyTest& t, QWidget* w) {
             t.tak();
             static_cast<karUMRCH*>(w)->cmdUsun_Click();
         },
         "SELECT COUNT(*) FROM umrch"},
        {"contractor_deleted", [](ZajetyTest& t) { return t.zleceniobiorcaBezUmow(); },
         [](ZajetyTest& t, QWidget* w) {
             t.tak();
             static_cast<karSWBIO*>(w)->cmdUsun_Click();
         },
         "SELECT COUNT(*) FROM swbio"},
        {"month_closed", [](ZajetyTest& t) { return t.dialog<definitions::dlgZamMies>(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdZamknij"); }, "SELECT COUNT(*) FROM umumo WHERE wskzam <> 0"},
        {"register_parameters_saved", [](ZajetyTest& t) { return t.parametryRejestru(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdOK"); }, "SELECT group_concat(nazwa) FROM swrum"},
        {"register_created", [](ZajetyTest& t) { return t.kreatorRejestru(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdDalej"); }, "SELECT COUNT(*) FROM swrum"},
        {"register_deleted", [](ZajetyTest& t) { return t.usuwanieRejestru(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdDalej"); }, "SELECT COUNT(*) FROM swrum"},
        {"payment_form_saved", [](ZajetyTest& t) { return t.formaPlatnosci(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdZapisz"); }, "SELECT COUNT(*) FROM swfpl"},
        {"payment_form_deleted", [](ZajetyTest& t) { return t.zapisanaFormaPlatnosci(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdUsun"); }, "SELECT COUNT(*) FROM swfpl"},
        {"bill_saved", [](ZajetyTest& t) { return t.rachunek(); }, [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdZapisz"); },
         "SELECT COUNT(*) FROM umrch"},
        {"contractor_saved", [](ZajetyTest& t) { return t.zleceniobiorca(); },
         [](ZajetyTest&, QWidget* w) { kliknij(w, "cmdZapisz"); }, "SELECT COUNT(*) FROM swbio"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QPointer<QWidget> w = p.okno(*this);
        ASSERT_FALSE(w.isNull());
        const QString przed = Wartosc(QString::fromUtf8(p.stan)).toString();
        const qsizetype komunikaty = user_->messages().size();
        const qsizetype odpowiedzi = user_->pendingAnswers();
        bool zajety = false;
        dao::detail::committedHook() = [&] {
            if (!zajety) zajety = zajmij(Trzyma::Calosc);
        };
        p.zapisz(*this, w);
        dao::detail::committedHook() = nullptr;
        zwolnij();
        ASSERT_TRUE(zajety);
        EXPECT_NE(Wartosc(QString::fromUtf8(p.stan)).toString(), przed) << "stored";
        // The question answered (if any), then the busy file told once, as a read.
        QStringList powiedziane;
        for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
        EXPECT_EQ(powiedziane.count(core::BusyReadText(core::Odczyt::Dane)), 1) << powiedziane.join(u'|').toStdString();
        EXPECT_FALSE(powiedziane.contains(dao::WriteBusyText())) << powiedziane.join(u'|').toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        errors_.clear();
        EXPECT_EQ(user_->pendingAnswers(), 0) << odpowiedzi;
        if (w) {
            core::FormDataChangedSet(w, false);
            w->close();
        }
        QWidget* umowy = nullptr;
        if (core::FormFind(QStringLiteral("karUMUMO"), umowy)) umowy->close();
    }
}

}  // namespace
