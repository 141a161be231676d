// Saved filters through their dialogs on the test list: the editor makes and corrects a filter,
// the chooser applies it to the list (rows, description, status bar) and deletes it; bad input and
// tampered stored conditions are refused with a message and the list stays as it was.
#include "core/errorshow.h"
#include "listtest.h"

#include "core/database.h"
#include "core/registry.h"
#include "lists/dlgFiltrEdycja.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/listmodel.h"
#include "platform/dao/busy.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"
#include "support/zapisujaca.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

using liststest::ListTest;

class SavedFilter : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        Goods(40);  // "Towar 0" .. "Towar 6", kwota = ind * 1.5
        w_ = OpenWindow();
    }

    static void wybierz(QComboBox* c, const QString& text) {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }

    // One condition typed into the editor's row.
    void warunek(lists::dlgFiltrEdycja& e, const QString& kolumna, const QString& op, const QString& wartosc,
                 const QString& logiczny = QStringLiteral("i (iloczyn)")) {
        e.cmdNowy_Click();
        wybierz(e.findChild<QComboBox*>(QStringLiteral("cmbOperlog")), logiczny);
        wybierz(e.findChild<QComboBox*>(QStringLiteral("cmbKolumna")), kolumna);
        wybierz(e.findChild<QComboBox*>(QStringLiteral("cmbOperpor")), op);
        for (QLineEdit* l : {e.txtWartosc(), e.numWartosc()})
            if (!l->isHidden()) l->setText(wartosc);
    }

    // The filter "Tanie" (Kwota < 10: the first six goods), saved.
    bool zapisanyFiltr() {
        lists::dlgFiltrEdycja e(main_.get());
        e.Odczyt(QStringLiteral("Nowy"), w_.get(), QString());
        e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Tanie"));
        warunek(e, QStringLiteral("Kwota"), QStringLiteral("<"), QStringLiteral("10"));
        return e.FiltrZapisz();
    }

    // While it stands, a filter editor that opens is noted and closed, so that the test goes on.
    static std::unique_ptr<QTimer> zamykajEdytor(bool& otwarty) {
        auto timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, [&otwarty] {
            if (auto* e = qobject_cast<lists::dlgFiltrEdycja*>(QApplication::activeModalWidget())) {
                otwarty = true;
                e->reject();
            }
        });
        timer->start(5);
        return timer;
    }

    QStringList messages() const {
        QStringList m;
        for (const ui::Message& x : user_->messages()) m << x.text;
        return m;
    }

    std::unique_ptr<liststest::karTEST> w_;
};

TEST_F(SavedFilter, TheEditorWritesAFilterThatTheChooserAppliesAndDeletes) {
    {
        lists::dlgFiltrEdycja e(main_.get());
        e.Odczyt(QStringLiteral("Nowy"), w_.get(), QString());
        e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Drogie trójki"));
        warunek(e, QStringLiteral("Nazwa"), QStringLiteral("podobna do"), QStringLiteral("ar 3"));
        warunek(e, QStringLiteral("Kwota"), QStringLiteral(">"), QStringLiteral("30,5"));
        ASSERT_TRUE(e.FiltrZapisz()) << messages().join(QLatin1Char('|')).toStdString();
    }
    const QList<lists::WarunekFiltra> zapisane = lists::CzytajFiltr(liststest::karTEST::kCaption, QStringLiteral("Drogie trójki"));
    ASSERT_EQ(zapisane.size(), 2);
    EXPECT_EQ(zapisane[0].wartosc, QStringLiteral("'*ar 3*'"));
    EXPECT_EQ(zapisane[0].operatorOpisowy, QStringLiteral("podobna do"));
    EXPECT_EQ(zapisane[1].wartosc, QStringLiteral("30.5"));
    EXPECT_EQ(zapisane[1].pole, QStringLiteral("towary.kwota"));

    lists::dlgFiltrUstaw d(w_.get(), main_.get());
    auto* lst = d.findChild<QListWidget*>(QStringLiteral("lstFiltr"));
    ASSERT_EQ(lst->count(), 1);
    d.cmdZastosuj_Click();
    // i % 7 == 3 and i * 1.5 > 30.5: 24, 31, 38.
    EXPECT_EQ(w_->DataSource()->RecordCount(), 3);
    EXPECT_EQ(w_->FiltrOpis(), QStringLiteral("Nazwa podobna do '*ar 3*'; Kwota > 30.5; "));
    EXPECT_TRUE(main_->filterPanel);
    EXPECT_EQ(main_->status.last(), QStringLiteral("Filtr: Drogie trójki"));

    // Corrected: the name changes, one condition goes; only the new name stays.
    {
        lists::dlgFiltrEdycja e(main_.get());
        e.Odczyt(QStringLiteral("Popraw"), w_.get(), QStringLiteral("Drogie trójki"));
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->text(), QStringLiteral("Drogie trójki"));
        EXPECT_EQ(e.txtWartosc()->text(), QStringLiteral("ar 3"));
        e.cmdUsun_Click();
        e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Drogie"));
        ASSERT_TRUE(e.FiltrZapisz());
    }
    d.RefreshFiltr();
    ASSERT_EQ(lst->count(), 1);
    EXPECT_EQ(d.Wybrany(), QStringLiteral("Drogie"));
    d.cmdZastosuj_Click();
    EXPECT_EQ(w_->DataSource()->RecordCount(), 20);  // 21 .. 40

    user_->queueMessage(ui::Answer::Yes);
    d.cmdUsun_Click();
    EXPECT_EQ(messages().last(), QStringLiteral("Filtr: Drogie zostanie usunięty z listy. Usunąć filtr?"));
    EXPECT_EQ(lst->count(), 0);
    EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("cmdOK"))->isEnabled());
}

// Another program holds the settings store: the editor's save waits once, visibly, tells it once
// and keeps the filter in the window; once the store is free the same save stores it.
TEST_F(SavedFilter, TheEditorMetByAHeldStoreWaitsOnceTellsOnceAndKeepsTheFilter) {
    core::RegWaitInstall();
    const auto bezCzekania = qScopeGuard([] { registry::SetStoreWait(nullptr); });
    lists::dlgFiltrEdycja e(main_.get());
    e.Odczyt(QStringLiteral("Nowy"), w_.get(), QString());
    e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Tanie"));
    warunek(e, QStringLiteral("Kwota"), QStringLiteral("<"), QStringLiteral("10"));
    warunek(e, QStringLiteral("Nazwa"), QStringLiteral("podobna do"), QStringLiteral("ar 1"));
    {
        testsupport::DlugaOperacja inny(registry::StorePath());
        ASSERT_TRUE(inny.trzyma());
        const qint64 czekala = registry::StoreWaitedMs();
        e.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();  // "OK"
        // The wait given up, the save's reads of the store do not sit out its hold unseen: the
        // store waited its told rounds only, never a statement's whole wait.
        EXPECT_LT(registry::StoreWaitedMs() - czekala, 10000);
    }
    EXPECT_EQ(user_->waits(), QStringList{core::kRegCzekanieZapis});
    EXPECT_EQ(messages(), QStringList{core::kRegZajety});
    EXPECT_TRUE(reported_.isEmpty());
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_EQ(e.findChild<QListWidget*>(QStringLiteral("lstWarunek"))->count(), 2);
    EXPECT_TRUE(e.findChild<QWidget*>(QStringLiteral("cmdZapisz"))->isEnabled());
    EXPECT_TRUE(lists::NazwyFiltrow(liststest::karTEST::kCaption).isEmpty());

    e.findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(lists::CzytajFiltr(liststest::karTEST::kCaption, QStringLiteral("Tanie")).size(), 2);
    EXPECT_EQ(messages().size(), 1);
}

// Another user's long operation holds the company file whole: applying a saved filter and opening
// the editor each wait once, visibly, and tell the busy file plainly; nothing is applied and no
// editor opens without the list's columns. Once the file is free the same filter applies.
TEST_F(SavedFilter, OnAFileHeldWholeTheChooserWaitsOnceAndTellsItPlainly) {
    ASSERT_TRUE(zapisanyFiltr());
    core::BaseWaitInstall();
    const auto bezCzekania = qScopeGuard([] {
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
        registry::SetStoreWait(nullptr);
    });
    lists::dlgFiltrUstaw d(w_.get(), main_.get());
    bool otwarty = false;
    const auto zamknij = zamykajEdytor(otwarty);
    for (const auto& [nazwa, krok] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"Zastosuj", [&] { d.cmdZastosuj_Click(); }}, {"Nowy", [&] { d.cmdNowy_Click(); }}}) {
        const qsizetype czekania = user_->waits().size(), komunikaty = messages().size();
        {
            testsupport::DlugaOperacja inny(db_->Name());
            ASSERT_TRUE(inny.trzyma());
            krok();
        }
        EXPECT_EQ(user_->waits().size() - czekania, 1) << nazwa;
        // Applying it reads the list's columns; a new filter's editor does not open without them.
        const core::Odczyt co = QLatin1String(nazwa) == QLatin1String("Nowy") ? core::Odczyt::Okno : core::Odczyt::Dane;
        EXPECT_EQ(messages().mid(komunikaty), QStringList{core::BusyReadText(co)}) << nazwa;
        EXPECT_TRUE(reported_.isEmpty()) << nazwa;
        EXPECT_EQ(w_->DataSource()->RecordCount(), 40) << nazwa;
        EXPECT_FALSE(otwarty) << nazwa;
    }
    const qsizetype komunikaty = messages().size();
    d.cmdZastosuj_Click();
    EXPECT_EQ(messages().size(), komunikaty);
    EXPECT_EQ(w_->DataSource()->RecordCount(), 6);  // 1 .. 6
}

// The columns a filter may name are learnt from the list's query without reading its rows: the
// editor's opening and a saved filter's application, in an order no index gives, read its first row
// and so sorted every row on the window's thread, holding the file from other users' saves as long.
TEST_F(SavedFilter, TheListsColumnsAreLearntWithoutSortingItsRows) {
    const auto opis = [](const QList<lists::KolumnaFiltru>& kolumny) {
        QStringList o;
        for (const lists::KolumnaFiltru& k : kolumny)
            o << QStringLiteral("%1|%2|%3|%4").arg(k.caption, k.wyrazenie).arg(int(k.rodzaj)).arg(k.kwota);
        return o;
    };
    const QStringList wKluczu = opis(lists::KolumnyOkna(*w_));
    ASSERT_EQ(wKluczu.size(), w_->DataSource()->columnCount());
    auto zapisujaca = std::make_shared<testsupport::Zapisujaca>(db_, true);
    session::UstawBaze({.BazaDanych = zapisujaca});
    w_->KarOrder = QStringLiteral("3 DESC");  // no index gives it
    w_->KarRefresh(false);
    ASSERT_EQ(w_->DataSource()->Value(0, 0).toInt(), 40);  // the latest date
    zapisujaca->zapytania.clear();
    zapisujaca->wartosci.clear();
    EXPECT_EQ(opis(lists::KolumnyOkna(*w_)), wKluczu);
    ASSERT_FALSE(zapisujaca->zapytania.isEmpty());
    for (qsizetype i = 0; i < zapisujaca->zapytania.size(); ++i) {
        auto plan = db_->OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + zapisujaca->zapytania[i],
                                       dao::RecordsetType::ForwardOnly, zapisujaca->wartosci[i]);
        for (; !plan->IsEOF(); plan->MoveNext())
            EXPECT_FALSE(lists::SortsForOrder(plan->Get(QStringLiteral("detail")).toString()))
                << zapisujaca->zapytania[i].toStdString();
    }
}

// Another program holds the settings store while the chooser reads the window's filters: on its
// opening and on its reading again (after a deletion). The held store is waited for once and told
// once; the chooser does not open on an empty list as if the filters were gone, and one open keeps
// the filters it showed. Once the store is free the chooser shows them.
TEST_F(SavedFilter, TheChooserOnAHeldStoreIsToldAndShowsNoFiltersGone) {
    ASSERT_TRUE(zapisanyFiltr());
    core::RegWaitInstall();
    const auto bezCzekania = qScopeGuard([] { registry::SetStoreWait(nullptr); });
    const auto filtry = [](lists::dlgFiltrUstaw& d) {
        QStringList n;
        auto* lista = d.findChild<QListWidget*>(QStringLiteral("lstFiltr"));
        for (int i = 0; i < lista->count(); ++i) n << lista->item(i)->text();
        return n;
    };
    lists::dlgFiltrUstaw otwarty(w_.get(), main_.get());
    ASSERT_EQ(filtry(otwarty), QStringList{QStringLiteral("Tanie")});
    const struct {
        const char* nazwa;
        bool otwierany;  // the chooser is made under the held store; else the open one reads again
    } przypadki[] = {{"opened", true}, {"read_again", false}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const qsizetype czekania = user_->waits().size(), komunikaty = messages().size();
        std::unique_ptr<lists::dlgFiltrUstaw> d;
        {
            testsupport::DlugaOperacja inny(registry::StorePath());
            ASSERT_TRUE(inny.trzyma());
            if (p.otwierany) d = std::make_unique<lists::dlgFiltrUstaw>(w_.get(), main_.get());
            else EXPECT_FALSE(otwarty.RefreshFiltr());
        }
        EXPECT_EQ(user_->waits().mid(czekania), QStringList{core::kRegCzekanie});
        EXPECT_EQ(messages().mid(komunikaty), QStringList{core::kRegZajetyOdczyt});
        EXPECT_TRUE(reported_.isEmpty());
        if (p.otwierany) {
            EXPECT_FALSE(d->Odczytany()) << "opened as if there were no filters";
        } else {
            EXPECT_EQ(filtry(otwarty), QStringList{QStringLiteral("Tanie")});
            EXPECT_TRUE(otwarty.findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
        }
    }
    lists::dlgFiltrUstaw wolny(w_.get(), main_.get());
    EXPECT_TRUE(wolny.Odczytany());
    EXPECT_EQ(filtry(wolny), QStringList{QStringLiteral("Tanie")});
}

// Another program holds the settings store: a filter to correct that could not be read is told
// once and no editor opens on it as a filter without conditions (its OK would store that).
TEST_F(SavedFilter, AFilterTheHeldStoreDidNotGiveIsNotOpenedForCorrection) {
    ASSERT_TRUE(zapisanyFiltr());
    core::RegWaitInstall();
    const auto bezCzekania = qScopeGuard([] { registry::SetStoreWait(nullptr); });
    lists::dlgFiltrUstaw d(w_.get(), main_.get());
    ASSERT_EQ(d.Wybrany(), QStringLiteral("Tanie"));
    bool otwarty = false;
    const auto zamknij = zamykajEdytor(otwarty);
    {
        testsupport::DlugaOperacja inny(registry::StorePath());
        ASSERT_TRUE(inny.trzyma());
        d.cmdPopraw_Click();
    }
    EXPECT_FALSE(otwarty);
    EXPECT_EQ(user_->waits(), QStringList{core::kRegCzekanie});
    EXPECT_EQ(messages(), QStringList{core::kRegZajetyOdczyt});
    EXPECT_TRUE(reported_.isEmpty());
    EXPECT_EQ(lists::CzytajFiltr(liststest::karTEST::kCaption, QStringLiteral("Tanie")).size(), 1);
}

TEST_F(SavedFilter, TheEditorRefusesBadConditionsNamesAndAFilterWithoutConditions) {
    lists::dlgFiltrEdycja e(main_.get());
    e.Odczyt(QStringLiteral("Nowy"), w_.get(), QString());
    auto* nazwa = e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"));
    const struct {
        QString nazwa;
        std::function<void()> warunek;
        const char* komunikat;
    } cases[] = {
        {QString(), [] {}, "Wprowadź nazwę filtra."},
        {QStringLiteral("a\\b"), [] {}, "Nazwa filtra nie może zawierać znaku \"\\\"."},
        {QStringLiteral("pusty"), [] {}, "Filtr nie ma warunków, więc nie został zapisany."},
        {QStringLiteral("bez kolumny"), [&] { e.cmdNowy_Click(); e.findChild<QComboBox*>(QStringLiteral("cmbKolumna"))->setCurrentIndex(-1); },
         "Wybierz kolumnę warunku filtru."},
        {QStringLiteral("litery"), [&] { warunek(e, QStringLiteral("Kwota"), QStringLiteral("="), QStringLiteral("12zł")); },
         "Wprowadź poprawną liczbę."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.komunikat);
        nazwa->setText(c.nazwa);
        c.warunek();
        const int przed = int(user_->messages().size());
        EXPECT_FALSE(e.FiltrZapisz());
        ASSERT_EQ(user_->messages().size(), przed + 1);
        EXPECT_EQ(messages().last(), QString::fromUtf8(c.komunikat));
        EXPECT_TRUE(lists::NazwyFiltrow(liststest::karTEST::kCaption).isEmpty());
        while (!e.Warunki().isEmpty()) e.cmdUsun_Click();
    }
}

TEST_F(SavedFilter, TheEditorShowsAStoredConditionAgainAndAsksOnlyAfterAChange) {
    {
        lists::dlgFiltrEdycja e(main_.get());
        e.Odczyt(QStringLiteral("Nowy"), w_.get(), QString());
        e.findChild<QLineEdit*>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("apostrof"));
        warunek(e, QStringLiteral("Nazwa"), QStringLiteral("="), QStringLiteral("O'Brien"));
        warunek(e, QStringLiteral("Uwagi"), QStringLiteral("pusta"), QString(), QStringLiteral("lub (suma)"));
        // Changing the column keeps an operator the new column offers.
        wybierz(e.findChild<QComboBox*>(QStringLiteral("cmbKolumna")), QStringLiteral("Kwota"));
        EXPECT_EQ(e.findChild<QComboBox*>(QStringLiteral("cmbOperpor"))->currentText(), QStringLiteral("pusta"));
        EXPECT_FALSE(e.numWartosc()->isEnabled());
        ASSERT_TRUE(e.FiltrZapisz());
    }
    const QList<lists::WarunekFiltra> zapisane = lists::CzytajFiltr(liststest::karTEST::kCaption, QStringLiteral("apostrof"));
    ASSERT_EQ(zapisane.size(), 2);
    EXPECT_EQ(zapisane[0].wartosc, QStringLiteral("'O''Brien'"));
    EXPECT_EQ(zapisane[1].kolumna, QStringLiteral("Kwota"));
    EXPECT_EQ(zapisane[1].operatorPorownania, QStringLiteral("Is Null"));
    EXPECT_EQ(zapisane[1].wartosc, QString());
    EXPECT_EQ(zapisane[1].operatorLogiczny, QStringLiteral("Or"));

    lists::dlgFiltrEdycja e(main_.get());
    e.Odczyt(QStringLiteral("Popraw"), w_.get(), QStringLiteral("apostrof"));
    EXPECT_EQ(e.txtWartosc()->text(), QStringLiteral("O'Brien"));
    auto* lst = e.findChild<QListWidget*>(QStringLiteral("lstWarunek"));
    ASSERT_EQ(lst->count(), 2);
    EXPECT_EQ(lst->item(1)->text(), QStringLiteral("2.\tlub Kolumna[Kwota] pusta "));
    // Opening selects the first condition without a change: Anuluj leaves without a question.
    e.show();
    e.cmdAnuluj_Click();
    EXPECT_TRUE(user_->messages().isEmpty());
    EXPECT_FALSE(e.isVisible());
    e.show();
    e.WybierzWarunek(1);
    user_->queueMessage(ui::Answer::Cancel);
    e.cmdAnuluj_Click();
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(messages().last(), QStringLiteral("Dane filtra: apostrof zostały zmienione. Zapisać zmiany?"));
    EXPECT_TRUE(e.isVisible());
}

TEST_F(SavedFilter, ATamperedStoredConditionIsNamedAndNothingIsApplied) {
    const QString klucz = lists::SekcjaFiltrow(liststest::karTEST::kCaption) + QStringLiteral("\\Zły\\");
    auto zapisz = [&](int n, const QString& kolumna, const QString& op, const QString& wartosc) {
        const QString k = klucz + QString::number(n);
        core::RegStringSave(k, QStringLiteral("Kolumna"), kolumna);
        core::RegStringSave(k, QStringLiteral("Pole"), QStringLiteral("1) OR (1"));
        core::RegStringSave(k, QStringLiteral("Operator porownania"), op);
        core::RegStringSave(k, QStringLiteral("Wartosc"), wartosc);
        core::RegStringSave(k, QStringLiteral("Operator logiczny"), QStringLiteral("And"));
    };
    zapisz(1, QStringLiteral("Nazwa"), QStringLiteral("LIKE"), QStringLiteral("'*1*'"));
    zapisz(2, QStringLiteral("Nazwa"), QStringLiteral("="), QStringLiteral("'x' OR 1=1 OR 'a'"));
    const int wiersze = w_->DataSource()->RecordCount();
    const qsizetype odswiezenia = w_->calls.count(QStringLiteral("KarRefresh"));

    lists::dlgFiltrUstaw d(w_.get(), main_.get());
    d.cmdZastosuj_Click();
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("Warunek 2 filtra „Zły” jest błędny")));
    EXPECT_EQ(w_->calls.count(QStringLiteral("KarRefresh")), odswiezenia);
    EXPECT_EQ(w_->DataSource()->RecordCount(), wiersze);
    EXPECT_TRUE(w_->FiltrOpis().isEmpty());

    // The stored "Pole" is never SQL: with a good second condition the filter works as the list's
    // own column expression says.
    zapisz(2, QStringLiteral("Kwota"), QStringLiteral("<"), QStringLiteral("30"));
    d.cmdZastosuj_Click();
    EXPECT_EQ(w_->DataSource()->RecordCount(), 3);  // "Towar 1" below 30: 1, 8, 15
}

}  // namespace
