// The find dialog over the paged list: Polish letters without regard to case, from the row after
// the current one, hits marked, the wrap question, all fields of the query, and its speed on a long
// list.
#include "listtest.h"

#include "lists/dlgZnajdz.h"
#include "lists/find.h"
#include "lists/listshortcuts.h"

#include <QApplication>
#include <QKeyEvent>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QDate>

namespace {

using liststest::ListTest;

class Find : public ListTest {
protected:
    void Fill() {
        liststest::CreateGoods(*db_, 0);
        const char* nazwy[] = {"Łódź", "ŁÓDKA", "Kraków", "żuraw", "Zażółć", "Gęś", "łódeczka"};
        for (int i = 0; i < 7; ++i)
            liststest::AddGood(*db_, i + 1, QString::fromUtf8(nazwy[i]), QStringLiteral("2024-01-0%1").arg(i + 1), i,
                               i == 3 ? dao::Value(QStringLiteral("notatka")) : dao::Value(), false,
                               QStringLiteral("KOD%1").arg(i + 1));
    }
};

TEST_F(Find, RowsMatchByPolishLettersWithoutCaseInTheChosenFieldOrAny) {
    Fill();
    auto w = OpenWindow();
    lists::ListModel& m = *w->DataSource();
    const struct {
        const char* tekst;
        int pole;
        int od;
        int wiersz;
    } cases[] = {
        {"łód", 1, 0, 0},  {"łód", 1, 1, 1},  {"łód", 1, 2, 6}, {"ŻÓŁ", 1, 0, 4},  {"Gęś", -1, 0, 5},
        {"kod7", -1, 0, 6},  // a field without a grid column
        {"kod7", 1, 0, -1}, {"notatka", 4, 0, 3}, {"x", 4, 0, -1},  // Null fields never match
        {"", 4, 0, 3},       // the empty text: the first field that is not empty
        {"łód", 1, 7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tekst);
        EXPECT_EQ(lists::SzukajWiersza(m, c.od, c.pole, QString::fromUtf8(c.tekst)), c.wiersz);
    }
}

TEST_F(Find, AFieldIsComparedAsTheGridShowsIt) {
    // Dates, amounts and yes/no as the grid shows them, not as the values' own texts.
    liststest::CreateGoods(*db_, 0);
    liststest::AddGood(*db_, 1, QStringLiteral("Pierwszy"), QStringLiteral("2024-06-01"), 1200, dao::Value(), false,
                       QStringLiteral("A"));
    liststest::AddGood(*db_, 2, QStringLiteral("Drugi"), QStringLiteral("2024-06-11"), 300, dao::Value(), true,
                       QStringLiteral("B"));
    auto w = OpenWindow();
    lists::ListModel& m = *w->DataSource();
    const QLocale l;
    const QString grupa = l.groupSeparator();
    struct Case {
        QString tekst;
        int pole;
        int wiersz;
    };
    QList<Case> cases = {
        // A date as the date boxes write it, and in the short form without the leading zero.
        {QStringLiteral("01.06.2024"), 2, 0},
        {QStringLiteral("1.06.2024"), 2, 0},
        {QStringLiteral("11.06.2024"), -1, 1},
        {QStringLiteral("2024-06"), 2, -1},  // the stored form is not what the grid shows
        {QStringLiteral("1") + grupa + QStringLiteral("200") + l.decimalPoint() + QStringLiteral("00"), 3, 0},
        {QStringLiteral("300") + l.decimalPoint() + QStringLiteral("00"), -1, 1},
        {QStringLiteral("tak"), 5, 1},
        {QStringLiteral("Nie"), 5, 0},
        {QStringLiteral("True"), 5, -1},
    };
    // A typed space finds the no-break space the grid groups digits with.
    if (grupa.trimmed().isEmpty()) cases.append({QStringLiteral("1 200") + l.decimalPoint() + QStringLiteral("00"), 3, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tekst.toStdString());
        EXPECT_EQ(lists::SzukajWiersza(m, 0, c.pole, c.tekst), c.wiersz);
    }
}

TEST_F(Find, EachHitIsMarkedAndTheEndAsksToStartAgain) {
    Fill();
    auto w = OpenWindow();
    w->grid()->SetCurrentRow(0);
    lists::dlgZnajdz d(w.get(), main_.get());
    auto* cmb = d.findChild<QComboBox*>(QStringLiteral("cmbKolumna"));
    ASSERT_EQ(cmb->count(), 7);
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("... (wszystkie)"));
    EXPECT_EQ(cmb->itemText(2), QStringLiteral("Nazwa"));
    d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QStringLiteral("łód"));

    // The current row is not searched until the search wraps.
    d.Szukaj();
    EXPECT_EQ(w->grid()->CurrentRow(), 1);
    d.Szukaj();
    EXPECT_EQ(w->grid()->CurrentRow(), 6);
    EXPECT_EQ(w->grid()->SelBookmarks(), (QList<int>{1, 6}));
    // A hit in the last row: the next search asks at once; No searches nothing.
    user_->queueMessage(ui::Answer::No);
    d.Szukaj();
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_TRUE(user_->messages()[0].text.startsWith(QStringLiteral("Osiągnięty został ostatni wiersz tabeli.")));
    EXPECT_EQ(w->grid()->CurrentRow(), 6);
    user_->queueMessage(ui::Answer::Yes);
    d.Szukaj();
    EXPECT_EQ(w->grid()->CurrentRow(), 0);
    EXPECT_EQ(w->grid()->SelBookmarks(), (QList<int>{1, 6, 0}));
    EXPECT_FALSE(d.Szuka());

    // A text longer than the box takes is refused with a message; nothing moves.
    d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QString(10000, QLatin1Char('a')));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->text().size(), lists::kZnajdzMaxDlugosc);
    d.Szukaj();
    EXPECT_EQ(w->grid()->CurrentRow(), 0);
    EXPECT_EQ(w->grid()->SelBookmarks().size(), 3);
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(Find, ASearchThatRanToTheEndAsksAtTheNextFindWhereverTheHitIs) {
    // "Kraków" stands in row 2, above the current row 3: the first search runs to the end.
    Fill();
    for (bool szybkie : {false, true}) {
        for (ui::Answer odpowiedz : {ui::Answer::Yes, ui::Answer::No}) {
            SCOPED_TRACE(testing::Message() << "szybkie " << szybkie << ", odpowiedź " << int(odpowiedz));
            auto w = OpenWindow();
            w->grid()->SetCurrentRow(3);
            lists::dlgZnajdz d(w.get(), main_.get());
            d.findChild<QCheckBox*>(QStringLiteral("cbUkryj"))->setChecked(szybkie);
            d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QStringLiteral("kraków"));
            const auto pytania = [&, przed = user_->messages().size()] { return user_->messages().size() - przed; };
            d.Szukaj();
            EXPECT_EQ(pytania(), 0);
            EXPECT_EQ(w->grid()->CurrentRow(), 3);
            // The next search does not run over the same rows in silence.
            user_->queueMessage(odpowiedz);
            d.Szukaj();
            ASSERT_EQ(pytania(), 1);
            EXPECT_TRUE(user_->messages().last().text.startsWith(QStringLiteral("Osiągnięty został ostatni wiersz tabeli.")));
            if (odpowiedz == ui::Answer::Yes) {
                EXPECT_EQ(w->grid()->CurrentRow(), 2);
                EXPECT_EQ(w->grid()->SelBookmarks(), (QList<int>{2}));
                continue;
            }
            // No: still past the end, so the question comes again.
            EXPECT_EQ(w->grid()->CurrentRow(), 3);
            user_->queueMessage(ui::Answer::No);
            d.Szukaj();
            EXPECT_EQ(pytania(), 2);
            // The user moves the cursor: the search goes on from there without a question.
            w->grid()->SetCurrentRow(1);
            d.Szukaj();
            EXPECT_EQ(pytania(), 2);
            EXPECT_EQ(w->grid()->CurrentRow(), 2);
        }
    }
    EXPECT_TRUE(reported_.isEmpty());
}

// Runs `co` at the n-th turn of the event loop from now: the search's animation turns it once a row.
class NaObrocie : public QObject {
public:
    NaObrocie(int n, std::function<void()> co) : zostalo_(n), co_(std::move(co)) { pchnij(); }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (--zostalo_ > 0) pchnij();
        else co_();
        return true;
    }

private:
    void pchnij() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    int zostalo_;
    std::function<void()> co_;
};

// The list is read afresh while the search, shown row by row, lets the user act: its rows are then
// searched as they now stand, from the row after its current one, none passed over.
TEST_F(Find, AListReadAfreshDuringTheSearchIsSearchedAsItNowStands) {
    const struct {
        const char* nazwa;
        int obrot;  // the search's turn of the event loop (one a row) it comes at
        std::function<void(liststest::karTEST&, dao::Database&)> wczytaj;
        int wiersz;  // where "Gęś" then stands
    } przypadki[] = {
        {"another order", 1,
         [](liststest::karTEST& w, dao::Database&) {
             w.KarOrder = QStringLiteral("1 DESC");
             w.KarRefresh(true);
         },
         1},
        {"a refresh after another user deleted rows above", 3,
         [](liststest::karTEST& w, dao::Database& db) {
             db.Execute(QStringLiteral("DELETE FROM towary WHERE ind <= 3"));
             w.KarRefresh(true);
         },
         2},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        db_->Execute(QStringLiteral("DROP TABLE IF EXISTS towary"));
        Fill();
        auto w = OpenWindow();
        w->grid()->SetCurrentRow(0);
        lists::dlgZnajdz d(w.get(), main_.get());
        d.findChild<QCheckBox*>(QStringLiteral("cbUkryj"))->setChecked(false);
        d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QStringLiteral("gęś"));
        NaObrocie wtedy(p.obrot, [&] { p.wczytaj(*w, *db_); });
        const qsizetype przed = user_->messages().size();
        d.Szukaj();
        EXPECT_EQ(w->grid()->CurrentRow(), p.wiersz);
        EXPECT_EQ(w->DataSource()->Value(w->grid()->CurrentRow(), 1).toString().toStdString(), "Gęś");
        EXPECT_EQ(w->grid()->SelBookmarks(), QList<int>{p.wiersz});
        EXPECT_EQ(user_->messages().size(), przed);
        EXPECT_FALSE(d.Szuka());
    }
    EXPECT_TRUE(reported_.isEmpty());
}

TEST_F(Find, AStopRequestEndsTheSearchAndASecondCancelCloses) {
    Fill();
    auto w = OpenWindow();
    lists::dlgZnajdz d(w.get(), main_.get());
    d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QStringLiteral("nic takiego"));
    int pytania = 0;
    lists::ListModel& m = *w->DataSource();
    EXPECT_EQ(lists::SzukajWiersza(m, 0, -1, QStringLiteral("gęś"), [&] { return ++pytania >= 2; }), -1);
    EXPECT_EQ(pytania, 2);
    d.show();
    d.reject();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(Find, ASearchOverTwentyThousandRowsTakesUnderASecond) {
    Goods(20000);
    liststest::AddGood(*db_, 20001, QStringLiteral("Ostatni żółty"), QStringLiteral("2024-01-01"), 1, dao::Value(), false,
                       QStringLiteral("K"));
    auto w = OpenWindow();
    lists::dlgZnajdz d(w.get(), main_.get());
    d.findChild<QCheckBox*>(QStringLiteral("cbUkryj"))->setChecked(true);
    d.findChild<QLineEdit*>(QStringLiteral("txtSzukaj"))->setText(QStringLiteral("ŻÓŁTY"));
    QElapsedTimer t;
    t.start();
    d.Szukaj();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(w->grid()->CurrentRow(), 20000);
    EXPECT_LE(w->DataSource()->CachedRows(), w->DataSource()->PageSize() * w->DataSource()->MaxPages());
}

}  // namespace

namespace {

TEST_F(Find, CtrlZInAQuickFilterBoxReachesTheListsFindAndCtrlASelectsTheBoxsText) {
    Fill();
    auto w = OpenWindow();
    for (bool przepuszcza : {false, true}) {
        if (przepuszcza) lists::SkrotyListy(w.get(), w->grid(), {w->txtNazwa});
        for (Qt::Key key : {Qt::Key_Z, Qt::Key_A}) {
            SCOPED_TRACE(testing::Message() << przepuszcza << " " << key);
            QKeyEvent e(QEvent::ShortcutOverride, key, Qt::ControlModifier);
            e.ignore();
            QApplication::sendEvent(w->txtNazwa, &e);
            // An accepted override keeps the key in the box and away from the menu's shortcut.
            EXPECT_EQ(e.isAccepted(), !przepuszcza || key == Qt::Key_A);
        }
    }
    // Other keys stay the box's own.
    QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    e.ignore();
    QApplication::sendEvent(w->txtNazwa, &e);
    EXPECT_TRUE(e.isAccepted());
}

}  // namespace
