// The list windows inside the main window as a user meets them: a row another user deleted while
// the list showed it, and the list's Ctrl+A beside the window's other controls.
#include "oknoglowne.h"

#include "bills/rachunki.h"
#include "contractors/dajSWBIO.h"
#include "contractors/karSWBIO.h"
#include "contractors/sloSWGZB.h"
#include "contractors/swbio.h"
#include "contracts/dajUMUMO.h"
#include "contracts/karUMUMO.h"
#include "contracts/kartoteka.h"
#include "core/state.h"
#include "lists/conditions.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/find.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "session/session.h"
#include "support/oplacone.h"
#include "support/zapisujaca.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QLineEdit>

#include <functional>
#include <utility>

namespace {

using namespace billtest;

class ListyTest : public OknoGlowneTest {
protected:
    // The list window a main window command opened.
    QWidget* lista(const char* polecenie) {
        mainwindow::Run(QString::fromLatin1(polecenie));
        return qobject_cast<QWidget*>(main_->activeChild());
    }
    // The cursor of a list on the row whose `pole` holds `klucz`.
    static void naWiersz(QWidget* okno, const QString& pole, const dao::Value& klucz) {
        lists::ListWindow* l = lists::AsListWindow(okno);
        const int wiersz = l->DataSource()->FindFirst(pole, klucz);
        ASSERT_GE(wiersz, 0) << pole.toStdString();
        l->grid()->SetCurrentRow(wiersz);
    }
    // Whether the list still shows such a row (FindFirst would read the file afresh).
    static bool pokazuje(QWidget* okno, const QString& pole, const dao::Value& klucz) {
        const lists::ListModel* m = lists::AsListWindow(okno)->DataSource();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->Value(r, pole).toString() == klucz.toString()) return true;
        return false;
    }
    // Whether a window of that name is shown.
    static bool widac(const char* nazwa) {
        QWidget* w = nullptr;
        return core::FormFind(QString::fromLatin1(nazwa), w) && w->isVisible();
    }
    qint64 nowyZleceniobiorca(const QString& nazwisko) {
        db().Execute(QStringLiteral("INSERT INTO swbio (Nazwisko, Imie, Aktywny, Indgzb) VALUES (?, 'Jan', -1, (SELECT MIN(Indgzb) FROM swgzb))"), {nazwisko});
        return Wartosc(QStringLiteral("SELECT MAX(Indbio) FROM swbio")).toLongLong();
    }
    // After a door: of the messages since `przed` one, `tekst`; the form `formularz` (if any) not
    // shown, no error reported. Then the windows go for the next door.
    void powiedziano(qsizetype przed, const QString& tekst, const char* formularz) {
        EXPECT_EQ(user_->messages().size(), przed + 1);
        EXPECT_EQ((user_->messages().size() > przed ? user_->messages().last().text : QString()).toStdString(),
                  tekst.toStdString());
        if (formularz) {
            EXPECT_FALSE(widac(formularz));
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        errors_.clear();
        sprzatnij();
    }
    void sprzatnij() {
        for (QMdiSubWindow* sub : main_->mdiArea->subWindowList()) delete sub;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main_.get() && w->isVisible()) w->hide();
        QCoreApplication::processEvents();
    }
};

// A row whose record another user deleted after the list read it: every door that opens a form
// on a row says the record is gone, drops the row and opens nothing.
TEST_F(ListyTest, ARowAnotherUserDeletedIsToldAndDroppedWhereverAFormWouldOpenOnIt) {
    core::state().Popraw2Click = QStringLiteral("1");
    const QString rachunekUsuniety = bills::kRachunekUsuniety;
    const QString umowaUsunieta = contracts::kUmowaUsunieta;
    const QString zleceniobiorcaUsuniety = contractors::kZleceniobiorcaUsuniety;
    int n = 0;
    // Each door on a record of its own: the window shown with its cursor on the record, the
    // record deleted, the door used; what the window lists after it.
    struct Drzwi {
        const char* nazwa;
        QString tekst;
        const char* formularz;  // the form that must not show (none: the picker's own form stays)
        std::function<bool()> przejdz;  // sets up, deletes, uses the door; true while the record is listed
    };
    const auto rachunek = [&](const std::function<void(QWidget*)>& drzwi) {
        const QString numer = QStringLiteral("%1/03/2019").arg(10 + ++n);
        Rachunek(numer, QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 5));
        QWidget* w = lista("mnuKarRach");
        naWiersz(w, QStringLiteral("Numer"), numer);
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE numer = ?"), {numer});
        drzwi(w);
        return pokazuje(w, QStringLiteral("Numer"), numer);
    };
    const auto umowa = [&](const std::function<void(QWidget*)>& drzwi) {
        Kontrakt k;
        k.numer = QStringLiteral("%1/03/2019").arg(10 + ++n);
        k.data = QDate(2019, 3, 4);
        Umowa(k);
        QWidget* w = lista("mnuKarUmo");
        naWiersz(w, QStringLiteral("Numer"), k.numer);
        db().Execute(QStringLiteral("DELETE FROM umumo WHERE numer = ?"), {k.numer});
        drzwi(w);
        return pokazuje(w, QStringLiteral("Numer"), k.numer);
    };
    // The contractor list, or a picker over a new contract form.
    qint64 indbio = 0;
    const auto zleceniobiorca = [&](QWidget* w, const std::function<void(QWidget*)>& drzwi) {
        indbio = nowyZleceniobiorca(QStringLiteral("Aaaron%1").arg(++n));
        lists::AsListWindow(w)->KarRefresh(true);
        naWiersz(w, QStringLiteral("indbio"), indbio);
        db().Execute(QStringLiteral("DELETE FROM swbio WHERE indbio = ?"), {indbio});
        drzwi(w);
        return pokazuje(w, QStringLiteral("indbio"), indbio);
    };
    const auto wpiszPracownika = [&]() -> QWidget* {
        QWidget* forma = nowaUmowa();
        dajSWBIO* p = dajSWBIO::Zaladuj(forma);
        p->oknoParent = forma;
        p->Pokaz(forma);
        return p;
    };
    const auto popraw = [](QWidget* w) { lists::AsListWindow(w)->cmdPopraw_Click(); };
    const auto dwuklik = [](QWidget* w) { emit lists::AsListWindow(w)->grid()->DblClick(); };
    const Drzwi drzwi[] = {
        {"Rachunki: Popraw", rachunekUsuniety, "dokUMRCH", [&] { return rachunek(popraw); }},
        {"Rachunki: dwuklik", rachunekUsuniety, "dokUMRCH", [&] { return rachunek(dwuklik); }},
        {"Umowy: Popraw", umowaUsunieta, "dokUMUMO", [&] { return umowa(popraw); }},
        {"Umowy: dwuklik", umowaUsunieta, "dokUMUMO", [&] { return umowa(dwuklik); }},
        {"Umowy: Rachunek do umowy", umowaUsunieta, "dokUMRCH",
         [&] {
             return umowa([](QWidget*) {
                 mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
             });
         }},
        {"Rachunki: Podgląd umowy", rachunekUsuniety, "karUMUMO",
         [&] {
             return rachunek([](QWidget*) {
                 mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSUmowa")]();
             });
         }},
        {"Pracownicy: Popraw", zleceniobiorcaUsuniety, "dokSWBIO",
         [&] { return zleceniobiorca(lista("mnuSloZlec"), popraw); }},
        {"Pracownicy: dwuklik", zleceniobiorcaUsuniety, "dokSWBIO",
         [&] { return zleceniobiorca(lista("mnuSloZlec"), dwuklik); }},
        // The contractor form open beside the list follows its cursor: it does not go onto the
        // contractor deleted.
        {"Pracownicy: formularz za wierszem", zleceniobiorcaUsuniety, nullptr,
         [&] {
             return zleceniobiorca(lista("mnuSloZlec"), [&](QWidget* w) {
                 lists::DataGrid* g = lists::AsListWindow(w)->grid();
                 const int wiersz = g->CurrentRow();
                 g->SetCurrentRow(wiersz == 0 ? 1 : 0);
                 lists::AsListWindow(w)->cmdPopraw_Click();
                 QWidget* forma = nullptr;
                 ASSERT_TRUE(core::FormFind(QStringLiteral("dokSWBIO"), forma) && forma->isVisible());
                 g->SetCurrentRow(wiersz);
                 EXPECT_NE(forma->findChild<QLineEdit*>(QStringLiteral("txtIndbio"))->text(), QString::number(indbio));
             });
         }},
        {"Wpisz pracownika: Popraw", zleceniobiorcaUsuniety, "dokSWBIO",
         [&] { return zleceniobiorca(wpiszPracownika(), popraw); }},
        {"Wpisz pracownika: Wpisz", zleceniobiorcaUsuniety, "dokSWBIO",
         [&] {
             return zleceniobiorca(wpiszPracownika(), [](QWidget* w) { static_cast<dajSWBIO*>(w)->Wpisz(); });
         }},
        {"Wczytaj umowę: Wpisz", umowaUsunieta, nullptr,
         [&] {
             Kontrakt k;
             k.numer = QStringLiteral("%1/03/2019").arg(10 + ++n);
             k.data = QDate(2019, 3, 4);
             Umowa(k);
             QWidget* forma = nowaUmowa();
             dajUMUMO* p = dajUMUMO::Zaladuj(forma);
             p->oknoParent = forma;
             p->UstawRejestr(rejestr());
             p->Pokaz(forma);
             naWiersz(p, QStringLiteral("Numer"), k.numer);
             db().Execute(QStringLiteral("DELETE FROM umumo WHERE numer = ?"), {k.numer});
             p->UmowaWpisz();
             // The picker stays for another choice.
             EXPECT_TRUE(p->isVisible());
             return pokazuje(p, QStringLiteral("Numer"), k.numer);
         }},
    };
    for (const Drzwi& d : drzwi) {
        SCOPED_TRACE(d.nazwa);
        const qsizetype przed = user_->messages().size();
        EXPECT_FALSE(d.przejdz());
        powiedziano(przed, d.tekst, d.formularz);
    }
}

// The row menu's commands on a list without a current row (read empty, or held on a busy file):
// nothing is opened, nothing told, no error reported.
TEST_F(ListyTest, TheRowMenusCommandsWithoutACurrentRowOpenNothing) {
    Rachunek(QStringLiteral("11/03/2019"), QStringLiteral("1/03/2019"), QStringLiteral("100"), QDate(2019, 3, 5));
    const struct {
        const char* lista;
        const char* polecenie;
        const char* formularz;
    } drzwi[] = {{"mnuKarUmo", "mnuRSRachunek", "dokUMRCH"}, {"mnuKarRach", "mnuRSUmowa", "karUMUMO"}};
    for (const auto& d : drzwi) {
        SCOPED_TRACE(d.polecenie);
        QWidget* w = lista(d.lista);
        lists::DataGrid* g = lists::AsListWindow(w)->grid();
        ASSERT_GT(g->model()->rowCount(), 0);
        g->setCurrentIndex(QModelIndex());
        ASSERT_LT(g->CurrentRow(), 0);
        const qsizetype przed = user_->messages().size();
        mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QString::fromLatin1(d.polecenie)]();
        EXPECT_EQ(user_->messages().size(), przed);
        EXPECT_FALSE(widac(d.formularz));
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        errors_.clear();
        sprzatnij();
    }
}

// The contract list filtered on its paid sum (its rows read without a key), the page of the
// current contract let go and read again holding other rows (the bill of a contract above it
// deleted by another user): "Rachunek do umowy" reads the list again, tells the user, and begins
// the bill of the contract the user stood on, not of the one that came to its row, nor an error.
TEST_F(ListyTest, RachunekDoUmowyOnAListWhoseRowsMovedBillsTheContractStoodOn) {
    for (int i = 2; i <= 9; ++i) {
        Kontrakt k;
        k.numer = QStringLiteral("%1/03/2019").arg(i);
        k.data = QDate(2019, 3, i);
        Umowa(k);
        Rachunek(QStringLiteral("R%1").arg(i), k.numer, QStringLiteral("100"), QDate(2019, 3, 20));
    }
    auto* w = qobject_cast<karUMUMO*>(lista("mnuKarUmo"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(testsupport::CzytajOplacone(*w));
    lists::ListModel* m = w->DataSource();
    lists::DataGrid* grid = w->grid();
    QStringList numery;
    for (int r = 0; r < m->rowCount(); ++r) numery << m->Value(r, contracts::kKolNumer).toString();
    const int wiersz = int(numery.indexOf(QStringLiteral("5/03/2019")));
    ASSERT_GE(wiersz, 1) << numery.join(u',').toStdString();
    grid->SetCurrentRow(wiersz);
    m->Value(m->rowCount() - 1, 0);  // the page of the current row let go
    m->LetGoOfStatement();
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(db().Name(), {});
    inny->Execute(QStringLiteral("DELETE FROM umrch WHERE numumo = ?"), {numery.first()});
    const qsizetype przed = user_->messages().size();
    mainwindow::Commands(QStringLiteral("mnuRSlownik"))[QStringLiteral("mnuRSRachunek")]();
    ASSERT_GT(user_->messages().size(), przed);
    EXPECT_EQ(user_->messages()[przed].text, lists::kWierszeZmienione);
    dokUMRCH* forma = dokUMRCH::Znajdz();
    ASSERT_NE(forma, nullptr);
    EXPECT_EQ(forma->findChild<controls::QorCombo*>(QStringLiteral("cmbIndumo"))->Value().toString(), QStringLiteral("5/03/2019"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
    core::FormDataChangedSet(forma, false);
    inny.reset();
    sprzatnij();
}

// Every list window and picker of contractors and contracts, sorted by a column no index gives,
// its order in: a page read again after the pages around it were let go is read by its rows' keys,
// not by a statement that sorts every row on the window's thread to skip to it (the contractor
// list and picker and the contract picker read their rows without their leading table).
TEST_F(ListyTest, APageReadAgainInAnOrderNoIndexGivesIsReadByItsRowsKeys) {
    for (int i = 0; i < 12; ++i) {
        const qint64 indbio = nowyZleceniobiorca(QStringLiteral("Nowy %1").arg(i, 2, 10, QLatin1Char('0')));
        Kontrakt k;
        k.numer = QStringLiteral("%1/03/2019").arg(50 + i);
        k.data = QDate(2019, 3, 4);
        k.indbio = indbio;
        Umowa(k);
        db().Execute(QStringLiteral("UPDATE umumo SET Przedmiot = ? WHERE Numer = ?"),
                     {QStringLiteral("Przedmiot %1").arg(11 - i), k.numer});
    }
    const auto sortuj = [](QWidget* w, const QString& order) {
        if (auto* l = qobject_cast<karSWBIO*>(w)) l->KarOrder = order;
        if (auto* l = qobject_cast<dajSWBIO*>(w)) l->KarOrder = order;
        if (auto* l = qobject_cast<karUMUMO*>(w)) l->KarOrder = order;
        if (auto* l = qobject_cast<dajUMUMO*>(w)) l->KarOrder = order;
    };
    const struct {
        const char* nazwa;
        std::function<QWidget*()> otworz;
        QString order;  // a column no index gives
        QString pole;   // the rows' key
    } okna[] = {
        {"Pracownicy", [&] { return lista("mnuSloZlec"); }, QStringLiteral("6"), QStringLiteral("indbio")},
        {"Wpisz pracownika",
         [&]() -> QWidget* {
             QWidget* forma = nowaUmowa();
             dajSWBIO* p = dajSWBIO::Zaladuj(forma);
             p->oknoParent = forma;
             p->Pokaz(forma);
             return p;
         },
         QStringLiteral("6"), QStringLiteral("indbio")},
        {"Umowy", [&] { return lista("mnuKarUmo"); }, QStringLiteral("8"), QStringLiteral("Numer")},
        {"Wczytaj umowę",
         [&]() -> QWidget* {
             QWidget* forma = nowaUmowa();
             dajUMUMO* p = dajUMUMO::Zaladuj(forma);
             p->oknoParent = forma;
             p->UstawRejestr(rejestr());
             p->Pokaz(forma);
             return p;
         },
         QStringLiteral("8"), QStringLiteral("Numer")},
    };
    const session::Baza bylo{session::state().BazaWorkspace, session::state().BazaDanych, session::state().BazaHaslo,
                             session::state().BazaTylkoOdczyt, session::state().BazaPolaczona};
    const auto przywroc = qScopeGuard([&] { session::UstawBaze(bylo); });
    for (const auto& o : okna) {
        SCOPED_TRACE(o.nazwa);
        QWidget* w = o.otworz();
        ASSERT_TRUE(w);
        lists::ListWindow* l = lists::AsListWindow(w);
        auto zapisujaca = std::make_shared<testsupport::Zapisujaca>(bylo.BazaDanych);
        session::Baza nagrywana = bylo;
        nagrywana.BazaDanych = zapisujaca;
        session::UstawBaze(nagrywana);
        lists::ListModel* m = l->DataSource();
        m->SetPageSize(2);
        m->SetMaxPages(2);
        sortuj(w, o.order);
        l->KarRefresh(true);
        m->AwaitOrder();
        ASSERT_TRUE(m->Complete());
        ASSERT_GE(m->rowCount(), 12);
        QStringList klucze;  // every page read; the first ones let go since
        for (int r = 0; r < m->rowCount(); ++r) klucze << m->Value(r, o.pole).toString();
        m->LetGoOfStatement();
        zapisujaca->zapytania.clear();
        zapisujaca->wartosci.clear();
        const int srodek = m->rowCount() / 2;
        EXPECT_EQ(m->Value(srodek, o.pole).toString(), klucze[srodek]);
        ASSERT_FALSE(zapisujaca->zapytania.isEmpty());
        for (qsizetype i = 0; i < zapisujaca->zapytania.size(); ++i) {
            if (zapisujaca->zapytania[i].startsWith(QLatin1String("EXPLAIN "))) continue;  // the list asking the planner
            auto plan = db().OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + zapisujaca->zapytania[i],
                                           dao::RecordsetType::ForwardOnly, zapisujaca->wartosci[i]);
            for (; !plan->IsEOF(); plan->MoveNext())
                EXPECT_FALSE(lists::SortsForOrder(plan->Get(QStringLiteral("detail")).toString()))
                    << zapisujaca->zapytania[i].toStdString();
        }
        session::UstawBaze(bylo);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        sprzatnij();
    }
}

// Records another user deleted after the list counted them but before it read their page: the
// bill and contract lists, which read their pages by the keys of their order, still count those
// rows but hold nothing there. Popraw and Usuń say the record is gone and read the list again
// without it; neither opens anything, reports an error or goes quietly.
TEST_F(ListyTest, ARowAnotherUserDeletedBeforeTheListReadItIsToldAndDropped) {
    constexpr int kIle = 1000;  // many pages: the middle one is not read when the list opens
    int n = 0;
    // kIle records of one kind, each `dodaj(i)`, listed by `w`; then deleted by another user, the
    // cursor on a row of theirs in the middle, `drzwi` used. What the list counts after it.
    const auto przejdz = [&](const std::function<QWidget*()>& okno, const std::function<void(int)>& dodaj,
                             const QString& usun, const std::function<void(QWidget*)>& drzwi) {
        ++n;
        {
            dao::TransactionGuard g(db());
            for (int i = 0; i < kIle; ++i) dodaj(i);
            g.Commit();
        }
        QWidget* w = okno();
        lists::ListModel* m = lists::AsListWindow(w)->DataSource();
        lists::AsListWindow(w)->KarRefresh(true);
        m->AwaitOrder();
        QCoreApplication::processEvents();
        const int przed = m->rowCount();
        EXPECT_GT(przed, kIle);
        db().Execute(usun);
        lists::AsListWindow(w)->grid()->SetCurrentRow(przed - kIle / 2);
        drzwi(w);
        return przed - m->rowCount();
    };
    const auto rachunki = [&](const std::function<void(QWidget*)>& drzwi) {
        return przejdz([&] { return lista("mnuKarRach"); },
                       [&](int i) {
                           Rachunek(QStringLiteral("X%1-%2/03/2019").arg(n).arg(i, 3, 10, QLatin1Char('0')),
                                    QStringLiteral("1/03/2019"), QStringLiteral("10"), QDate(2019, 3, 5));
                       },
                       QStringLiteral("DELETE FROM umrch WHERE substr(numer, 1, 1) = 'X'"), drzwi);
    };
    const auto umowy = [&](const std::function<void(QWidget*)>& drzwi) {
        return przejdz([&] { return lista("mnuKarUmo"); },
                       [&](int i) {
                           Kontrakt k;
                           k.numer = QStringLiteral("X%1-%2/03/2019").arg(n).arg(i, 3, 10, QLatin1Char('0'));
                           k.data = QDate(2019, 3, 4);
                           Umowa(k);
                       },
                       QStringLiteral("DELETE FROM umumo WHERE substr(numer, 1, 1) = 'X'"), drzwi);
    };
    // A delete goes no further than its question, answered "Nie", should it ask one.
    const auto usun = [this](QWidget* w) {
        user_->queueMessage(ui::Answer::No);
        lists::AsListWindow(w)->cmdUsun_Click();
    };
    const auto popraw = [](QWidget* w) { lists::AsListWindow(w)->cmdPopraw_Click(); };
    const struct {
        const char* nazwa;
        QString tekst;
        const char* formularz;  // the form that must not show
        std::function<int()> przejdz;
    } drzwi[] = {
        {"Rachunki: Popraw", bills::kRachunekUsuniety, "dokUMRCH", [&] { return rachunki(popraw); }},
        {"Rachunki: Usuń", bills::kRachunekUsuniety, nullptr, [&] { return rachunki(usun); }},
        {"Umowy: Popraw", contracts::kUmowaUsunieta, "dokUMUMO", [&] { return umowy(popraw); }},
        {"Umowy: Usuń", contracts::kUmowaUsunieta, nullptr, [&] { return umowy(usun); }},
    };
    for (const auto& d : drzwi) {
        SCOPED_TRACE(d.nazwa);
        const qsizetype przed = user_->messages().size();
        EXPECT_EQ(d.przejdz(), kIle);
        powiedziano(przed, d.tekst, d.formularz);
    }
}

// A row deleted from a list that was read again under the delete's questions (the automatic
// refresh, after another user deleted the row above it): the cursor then goes to the neighbour of
// the row the user chose, not to the row after whichever row stands at its old place by then.
TEST_F(ListyTest, ADeleteGoesToTheNeighbourOfTheRowChosenThoughTheListWasReadAgainUnderItsQuestions) {
    ASSERT_TRUE(session::state().RejestrNumEdycja);  // any document may go, after its question
    int n = 0;
    const auto numery = [&n](const char* wzor) {
        ++n;
        QStringList k;
        for (int i = 1; i <= 4; ++i) k << QString::fromLatin1(wzor).arg(n).arg(i);
        return k;
    };
    const struct {
        const char* nazwa;
        const char* polecenie;
        QString pole;  // the rows' key
        int pytania;   // the delete's questions
        std::function<QStringList()> dodaj;  // four rows one after another in the list; their keys
        QString usunInny;                    // another user's delete of a row by its key
    } przypadki[] = {
        {"Rachunki", "mnuKarRach", QStringLiteral("Numer"), 2,
         [&] {
             const QStringList k = numery("X%1-%2/03/2019");
             for (int i = 0; i < 4; ++i) Rachunek(k[i], QStringLiteral("1/03/2019"), QStringLiteral("10"), QDate(2019, 3, 5 + i));
             return k;
         },
         QStringLiteral("DELETE FROM umrch WHERE numer = ?")},
        {"Umowy", "mnuKarUmo", QStringLiteral("Numer"), 2,
         [&] {
             const QStringList k = numery("X%1-%2/03/2019");
             for (int i = 0; i < 4; ++i) {
                 Kontrakt u;
                 u.numer = k[i];
                 u.data = QDate(2019, 3, 5 + i);
                 Umowa(u);
             }
             return k;
         },
         QStringLiteral("DELETE FROM umumo WHERE numer = ?")},
        {"Pracownicy", "mnuSloZlec", QStringLiteral("Indbio"), 1,
         [&] {
             QStringList k;
             for (const QString& nazwisko : numery("Aaa%1-%2")) k << QString::number(nowyZleceniobiorca(nazwisko));
             return k;
         },
         QStringLiteral("DELETE FROM swbio WHERE Indbio = ?")},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QStringList k = p.dodaj();
        QWidget* w = lista(p.polecenie);
        lists::ListWindow* l = lists::AsListWindow(w);
        l->KarRefresh(true);
        lists::ListModel* m = l->DataSource();
        const int pierwszy = m->FindFirst(p.pole, k[0]);
        for (int i = 1; i < 4; ++i) ASSERT_EQ(m->FindFirst(p.pole, k[i]), pierwszy + i) << "the rows stand one after another";
        l->grid()->SetCurrentRow(pierwszy + 1);
        bool odczytana = false;
        user_->setOnMessage([&](const ui::Message&) {
            if (std::exchange(odczytana, true)) return;
            db().Execute(p.usunInny, {k[0]});
            l->KarRefresh(true);
        });
        for (int i = 0; i < p.pytania; ++i) user_->queueMessage(ui::Answer::Yes);
        l->cmdUsun_Click();
        user_->setOnMessage(nullptr);
        EXPECT_TRUE(odczytana);
        EXPECT_FALSE(pokazuje(w, p.pole, k[1]));
        const int biezacy = l->grid()->CurrentRow();
        ASSERT_GE(biezacy, 0);
        EXPECT_EQ(m->Value(biezacy, p.pole).toString().toStdString(), k[2].toStdString());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
        sprzatnij();
    }
}

// Bills another user deleted after the list counted them, before it read their page: the page read
// finds them gone and the list ends before them. Read row after row by the program itself (Znajdź
// for a text no bill has) the list ends there at once, with no empty row and no error; the grid
// scrolled to the list's end shows its last bill and no empty row.
TEST_F(ListyTest, APageReadAfterAnotherUsersDeleteDropsTheRowsItNoLongerFinds) {
    {
        dao::TransactionGuard g(db());
        for (int i = 0; i < 1000; ++i)
            Rachunek(QStringLiteral("X%1/03/2019").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("1/03/2019"),
                     QStringLiteral("10"), QDate(2019, 3, 5));
        g.Commit();
    }
    QWidget* w = lista("mnuKarRach");
    lists::ListModel* m = lists::AsListWindow(w)->DataSource();
    m->AwaitOrder();
    QCoreApplication::processEvents();
    ASSERT_EQ(m->rowCount(), 1001);
    db().Execute(QStringLiteral("DELETE FROM umrch WHERE substr(numer, 1, 1) = 'X' AND numer >= 'X0500'"));
    const int removed = [&] {
        int n = 0;
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, m, [&n](const QModelIndex&, int first, int last) { n += last - first + 1; });
        EXPECT_EQ(lists::SzukajWiersza(*m, 0, -1, QStringLiteral("Nie ma takiego tekstu")), -1);
        QObject::disconnect(m, &QAbstractItemModel::rowsRemoved, m, nullptr);
        return n;
    }();
    EXPECT_EQ(m->rowCount(), 501);
    EXPECT_EQ(removed, 500) << "the grid told of every row that went";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    int puste = 0;
    QStringList numery;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->data(m->index(r, 2)).toString().isEmpty()) ++puste;
        numery << m->Value(r, QStringLiteral("Numer")).toString();
    }
    EXPECT_EQ(puste, 0);
    EXPECT_EQ(QSet<QString>(numery.begin(), numery.end()).size(), 501) << "no bill twice";
    EXPECT_TRUE(numery.contains(QStringLiteral("X0499/03/2019")));

    lists::DataGrid* grid = lists::AsListWindow(w)->grid();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    czekaj();
    EXPECT_EQ(grid->FirstRow() + grid->VisibleRows(), 501);
    for (int r = grid->FirstRow(); r < grid->FirstRow() + grid->VisibleRows(); ++r)
        EXPECT_FALSE(m->data(m->index(r, 2)).toString().isEmpty()) << "row " << r;
}

// A dictionary entry another user deleted: chosen in the window's list, it is told and goes.
TEST_F(ListyTest, ADictionaryEntryAnotherUserDeletedIsToldAndDropped) {
    db().Execute(QStringLiteral("INSERT INTO swgzb (Nazwa) VALUES ('Aaaa grupa')"));
    const qint64 grupa = Wartosc(QStringLiteral("SELECT MAX(Indgzb) FROM swgzb")).toLongLong();
    sloSWGZB okno;
    okno.show();
    auto* lista = okno.findChild<controls::QorList*>(QStringLiteral("lstSWGZB"));
    const int wpisy = lista->ListCount();
    db().Execute(QStringLiteral("DELETE FROM swgzb WHERE Indgzb = ?"), {grupa});
    const qsizetype przed = user_->messages().size();
    lista->setValue(grupa);
    ASSERT_EQ(user_->messages().size(), przed + 1);
    EXPECT_EQ(user_->messages().last().text.toStdString(), "Wybrany wpis został usunięty z bazy danych.");
    EXPECT_EQ(lista->ListCount(), wpisy - 1);
    EXPECT_FALSE(okno.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->text().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u',').toStdString();
}

// Ctrl+A marks the list's rows only from its grid: in a filter box it selects the box's text, on
// the window's other controls it does nothing. The shortcut is played as Qt plays it: the focused
// control is offered the key first; only when none of it and its parents takes it does the main
// window's "Zaznacz wiersze" run.
TEST_F(ListyTest, CtrlAMarksTheRowsOnlyFromTheGrid) {
    QAction* zaznacz = main_->item(QStringLiteral("mnuEdycjaZaznaczWiersze"));
    ASSERT_EQ(zaznacz->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    for (const char* polecenie : {"mnuKarUmo", "mnuKarRach", "mnuSloZlec"}) {
        QWidget* w = lista(polecenie);
        ASSERT_TRUE(w);
        lists::DataGrid* grid = lists::AsListWindow(w)->grid();
        int kontrolek = 0;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || !c->isEnabled() || c->focusPolicy() == Qt::NoFocus || c->focusProxy()) continue;
            if (grid->isAncestorOf(c) || (c != grid && c->parentWidget() && qobject_cast<QAbstractScrollArea*>(c->parentWidget())))
                continue;
            SCOPED_TRACE(std::string(polecenie) + ": " + c->objectName().toStdString());
            ++kontrolek;
            grid->SelClear();
            auto* pole = qobject_cast<QLineEdit*>(c);
            if (pole) pole->setText(QStringLiteral("abc"));
            c->setFocus();
            QKeyEvent nadpisanie(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
            nadpisanie.ignore();
            QApplication::sendEvent(c, &nadpisanie);
            if (nadpisanie.isAccepted()) {
                QKeyEvent klawisz(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
                QApplication::sendEvent(c, &klawisz);
            } else {
                zaznacz->trigger();
            }
            EXPECT_EQ(grid->SelCount() > 0, c == grid);
            if (pole) {
                EXPECT_EQ(pole->selectedText(), QStringLiteral("abc"));
                pole->clear();
            }
        }
        EXPECT_GT(kontrolek, 3);
        lists::AsListWindow(w)->KarRefresh(false);
    }
}

}  // namespace
