// The contractor list: its rows and filters, sorting, the row kept after a save, deleting, the
// form following the cursor and the layout reset.
#include "listfixture.h"

#include "core/state.h"
#include "dokSWBIO.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace ctest {
namespace {

class ContractorList : public ContractorListTest {
protected:
    // Reads column 5 of the grid's current row as text. The tests compare it with NazwiskoImie
    // values such as "Nowak Piotr", so it gives the full name of the contractor under the cursor.
    static QString Biezacy(karSWBIO* w) { return w->grid()->ColumnValue(5).toString(); }
    // Scans the rows the model's rowCount reports, comparing NazwiskoImie. The first match wins,
    // so with duplicate names the cursor lands on the earliest one.
    static void NaWiersz(karSWBIO* w, const QString& nazwiskoImie) {
        for (int r = 0; r < w->DataSource()->rowCount(); ++r)
            if (w->DataSource()->Value(r, QStringLiteral("NazwiskoImie")).toString() == nazwiskoImie) {
                // Setting the current row is what the list reacts to. The form follows the cursor,
                // and the unsaved-edits question is asked from here.
                w->grid()->SetCurrentRow(r);
                return;
            }
        // A non-fatal failure that names the missing contractor. The test goes on with the cursor
        // where it was.
        ADD_FAILURE() << nazwiskoImie.toStdString();
    }
    // Selects just that one column, then emits the header-click signal directly, standing in for a
    // mouse click. Column 5 (counted from zero) gives KarOrder "6 ASC", so the order clause counts
    // from one.
    static void Naglowek(karSWBIO* w, int column) {
        w->grid()->SetSelColumns(column, column);
        emit w->grid()->HeadClick(column);
    }
};

// The freshly opened list holds the 8 demo contractors with the cursor on row 0. Row 0's column 1
// shows "Tak", there is no filter description, and errors_ stays empty.
TEST_F(ContractorList, ShowsTheDemoContractorsInNumberOrder) {
    karSWBIO* w = Lista();
    EXPECT_EQ(w->objectName(), QStringLiteral("karSWBIO"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pracownicy (Wykonawcy)"));
    EXPECT_EQ(w->property("tag").toString(), QStringLiteral("kartoteka"));
    EXPECT_EQ(w->RegSection(), QStringLiteral("Pracownicy (Wykonawcy)"));
    EXPECT_EQ(w->grid()->ColumnCount(), 20);
    EXPECT_EQ(w->grid()->ColumnCaption(13), QStringLiteral("Adres poczty elektronicznej (E-Mail)"));
    EXPECT_EQ(Nazwiska(w).size(), 8);
    EXPECT_EQ(Nazwiska(w).first(), QStringLiteral("Kowalska Anna"));
    EXPECT_EQ(w->grid()->CurrentRow(), 0);
    EXPECT_EQ(w->DataSource()->index(0, 1).data().toString(), QStringLiteral("Tak"));
    EXPECT_TRUE(w->FiltrOpis().isEmpty());
    EXPECT_TRUE(errors_.isEmpty());
}

// A contractor whose group is gone (written with the relations off) is not listed; every other
// one is, page after page to the end, with and without a condition on the group.
TEST_F(ContractorList, ShowsEveryContractorWithAGroupToTheEnd) {
    // Foreign keys are switched off so the UPDATE can point rows at a group key that swgzb lacks.
    // They are switched back on right after it.
    db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // max(Indgzb) + 1 is a key no group has. LIMIT 2 OFFSET 3 picks the fourth and fifth
    // contractors by Indbio, so exactly two rows lose their group.
    db().Execute(QStringLiteral("UPDATE swbio SET Indgzb = (SELECT max(Indgzb) + 1 FROM swgzb) "
                                "WHERE Indbio IN (SELECT Indbio FROM swbio ORDER BY Indbio LIMIT 2 OFFSET 3)"));
    db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Takes the group with the most contractors, so the filtered pass still has at least two rows
    // to page through.
    const QString grupa = Wartosc(QStringLiteral("SELECT swgzb.nazwa FROM swgzb INNER JOIN swbio ON swbio.Indgzb = "
                                                 "swgzb.Indgzb GROUP BY swgzb.nazwa ORDER BY count(*) DESC LIMIT 1"))
                              .toString();
    karSWBIO* w = Lista();
    // With one row per page, each row needs its own fetch. This exercises every page boundary.
    w->DataSource()->SetPageSize(1);
    lists::Filtr wGrupie;
    wGrupie.Gdzie(QStringLiteral("swgzb.nazwa = ?"), {grupa});
    wGrupie.nazwa = QStringLiteral("Grupa");
    for (const bool filtr : {false, true}) {
        SCOPED_TRACE(filtr);
        // The same inner join drops the two orphaned rows. The first parameter switches the group
        // condition: 0 matches every grouped contractor, 1 matches only the chosen group.
        const int ile = Ile(QStringLiteral("SELECT 1 FROM swbio INNER JOIN swgzb ON swgzb.Indgzb = swbio.Indgzb "
                                           "WHERE (? = 0 OR swgzb.nazwa = ?)"),
                            {filtr ? 1 : 0, grupa});
        ASSERT_GE(ile, 2);
        // The unfiltered pass is refreshed with false, with no saved filter.
        if (filtr) w->KarRefresh(true, wGrupie);
        else w->KarRefresh(false);
        lists::ListModel* m = w->DataSource();
        while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        EXPECT_EQ(m->rowCount(), ile);
        const QStringList nazwiska = Nazwiska(w);
        // A set as large as the count means no contractor came twice across pages.
        EXPECT_EQ(QSet<QString>(nazwiska.begin(), nazwiska.end()).size(), ile);
    }
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorList, QuickFiltersAndASavedFilterNarrowTheRows) {
    karSWBIO* w = Lista();
    // Quick filters are typed into the fields and only applied by cmdWybierz.
    C<QLineEdit>(w, "txtMiejscowosc")->setText(QStringLiteral("Warszawa"));
    C<QLineEdit>(w, "txtNazwa")->setText(QStringLiteral("W"));
    C<QPushButton>(w, "cmdWybierz")->click();
    EXPECT_EQ(Nazwiska(w), QStringList{QStringLiteral("Wójcik Katarzyna")});
    // The name condition comes before the town, and each part ends with "; ".
    EXPECT_EQ(w->FiltrOpis(), QStringLiteral("Nazwisko,imię = W; Miejscowość = Warszawa; "));

    C<QLineEdit>(w, "txtNazwa")->clear();
    lists::Filtr ksiegowi;
    // The pattern "k*" is passed as the parameter unchanged. Only Kowalska Anna matches it
    // together with the town filter.
    ksiegowi.Gdzie(QStringLiteral("swbio.Zawod LIKE ?"), {QStringLiteral("k*")});
    ksiegowi.opis = QStringLiteral("Zawód = k*");
    ksiegowi.nazwa = QStringLiteral("Księgowi");
    w->KarRefresh(true, ksiegowi);
    EXPECT_EQ(Nazwiska(w), QStringList{QStringLiteral("Kowalska Anna")});
    // The quick filters come first, then the saved filter's opis without a trailing separator.
    EXPECT_EQ(w->FiltrOpis(), QStringLiteral("Miejscowość = Warszawa; Zawód = k*"));
    w->KarRefresh(true);  // a refresh keeps the saved filter
    EXPECT_EQ(Nazwiska(w).size(), 1);

    // Choosing a group drops the saved filter.
    C<controls::QorCombo>(w, "cmbGrupa")->setValue(Grupa(QStringLiteral("Zleceniobiorcy")));
    // The town filter stays, but Wójcik Katarzyna comes back, which shows the Zawód condition is
    // gone.
    EXPECT_EQ(Nazwiska(w), (QStringList{QStringLiteral("Kowalska Anna"), QStringLiteral("Wójcik Katarzyna")}));
    EXPECT_EQ(w->FiltrOpis(), QStringLiteral("Grupa = Zleceniobiorcy; Miejscowość = Warszawa; "));

    C<QLineEdit>(w, "txtMiejscowosc")->clear();
    // A name with a trailing quote yields no rows and nothing in errors_.
    C<QLineEdit>(w, "txtNazwa")->setText(QStringLiteral("Wiśniewski'"));
    C<QPushButton>(w, "cmdWybierz")->click();
    EXPECT_EQ(Nazwiska(w), QStringList());
    EXPECT_TRUE(errors_.isEmpty());
}

// A printout of the list takes the query the list runs, in parts.
TEST_F(ContractorList, PrintoutTakesTheListsQuery) {
    karSWBIO* w = Lista();
    C<QLineEdit>(w, "txtMiejscowosc")->setText(QStringLiteral("Warszawa"));
    C<QPushButton>(w, "cmdWybierz")->click();
    lists::Filtr ksiegowi;
    ksiegowi.Gdzie(QStringLiteral("swbio.Zawod LIKE ?"), {QStringLiteral("k*")});
    ksiegowi.opis = QStringLiteral("Zawód = k*");
    ksiegowi.nazwa = QStringLiteral("Księgowi");
    w->KarRefresh(true, ksiegowi);
    // Only what was applied before the call counts, so "Kraków" must not reach the printout query.
    C<QLineEdit>(w, "txtMiejscowosc")->setText(QStringLiteral("Kraków"));  // typed, not applied
    // Pelne joins the printout query's parts into one statement with its parameters.
    const reports::ZapytanieListy z = w->ZapytanieWydruku();
    const lists::Zapytanie pelne = z.Pelne();
    // The grid appends its row key to the order.
    EXPECT_EQ(pelne.sql + QStringLiteral(", swbio.indbio"), w->DataSource()->RecordSource());
    // The parameters must match the list's, in the same order.
    EXPECT_EQ(pelne.params, w->DataSource()->Parameters());
    EXPECT_EQ(z.FiltrOpis, w->FiltrOpis());
}

TEST_F(ContractorList, HeaderClickSortsInPolishOrderAndASecondClickReverses) {
    // Ł sorts after Z by code point but between L and M in Polish. Adding Lis and Łukasiewicz
    // makes the expected order Lis, Łukasiewicz, Nowak.
    Dodaj(QStringLiteral("Łukasiewicz"), QStringLiteral("Ignacy"), Grupa(QStringLiteral("Zleceniobiorcy")));
    Dodaj(QStringLiteral("Lis"), QStringLiteral("Adam"), Grupa(QStringLiteral("Zleceniobiorcy")));
    karSWBIO* w = Lista();
    Naglowek(w, 5);
    EXPECT_EQ(w->KarOrder, QStringLiteral("6 ASC"));
    const QStringList rosnaco = Nazwiska(w);
    EXPECT_EQ(rosnaco.mid(0, 6), (QStringList{QStringLiteral("Kamińska Magdalena"), QStringLiteral("Kowalska Anna"),
                                               QStringLiteral("Lewandowski Marek"), QStringLiteral("Lis Adam"),
                                               QStringLiteral("Łukasiewicz Ignacy"), QStringLiteral("Nowak Piotr")}));
    // A second click on the same column flips the direction, so Zielińska comes first.
    Naglowek(w, 5);
    EXPECT_EQ(w->KarOrder, QStringLiteral("6 DESC"));
    EXPECT_EQ(Nazwiska(w).first(), QStringLiteral("Zielińska Joanna"));
}

TEST_F(ContractorList, SavedRowsKeepTheirScreenLineAndNewRowsGetTheCursor) {
    // The zero-padded number (arg(7, 2, 10, '0') gives "07") keeps the forty names in numeric
    // order when sorted as text.
    for (int i = 0; i < 40; ++i) Dodaj(QStringLiteral("Dodatkowy%1").arg(i, 2, 10, QLatin1Char('0')), QString(), Grupa(QStringLiteral("Zleceniobiorcy")));
    karSWBIO* w = Lista();
    lists::DataGrid* g = w->grid();
    // Scrolls so row 20 is at the top before picking row 25. Row() is recorded before the refresh.
    g->SetFirstRow(20);
    g->SetCurrentRow(25);
    const int linia = g->Row();
    const qint32 klucz = g->ColumnValue(0).toInt();
    // Refreshing an edited row must keep both the key under the cursor and its line on screen.
    w->KarRefreshRow(QStringLiteral("Popraw"), klucz);
    EXPECT_EQ(g->ColumnValue(0).toInt(), klucz);
    EXPECT_EQ(g->Row(), linia);

    const qint32 nowy = Dodaj(QStringLiteral("Najnowszy"), QString(), Grupa(QStringLiteral("Zleceniobiorcy")));
    // After "Nowy" the cursor moves to the added key.
    w->KarRefreshRow(QStringLiteral("Nowy"), nowy);
    EXPECT_EQ(g->ColumnValue(0).toInt(), nowy);
}

TEST_F(ContractorList, DeleteAsksThenMovesToTheNeighbour) {
    karSWBIO* w = Lista();
    const QStringList przed = Nazwiska(w);
    // Starts on the last row to check the cursor moving back after a delete.
    NaWiersz(w, przed.last());
    // Answers are queued before the click. The fake user returns them in order to the confirmation
    // dialog.
    user_->queueMessage(ui::Answer::No);
    w->cmdUsun_Click();
    // Answering No leaves every row in place.
    EXPECT_EQ(Nazwiska(w), przed);
    ASSERT_EQ(user_->messages().size(), 1);
    EXPECT_EQ(user_->messages()[0].text,
              QStringLiteral("Zleceniobiorca: ") + przed.last() + QStringLiteral(" zostanie usunięty. Usunąć zleceniobiorcę?"));
    EXPECT_EQ(user_->messages()[0].title, QStringLiteral("Komunikat"));
    EXPECT_EQ(user_->messages()[0].defaultButton, 2);

    user_->queueMessage(ui::Answer::Yes);
    w->cmdUsun_Click();  // the last row: the cursor goes to the one before
    EXPECT_EQ(Nazwiska(w), przed.mid(0, przed.size() - 1));
    // After deleting the last row, the cursor sits on the new last one, przed[size - 2].
    EXPECT_EQ(Biezacy(w), przed[przed.size() - 2]);

    // For a row that is not last, the following contractor, przed[3], moves up and gets the
    // cursor.
    NaWiersz(w, przed[2]);
    user_->queueMessage(ui::Answer::Yes);
    w->cmdUsun_Click();
    EXPECT_EQ(Biezacy(w), przed[3]);
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorList, DeletingAContractorWithContractsIsRefusedReadably) {
    karSWBIO* w = Lista();
    const qint32 klucz = w->grid()->ColumnValue(0).toInt();
    // Gives the first contractor, Kowalska Anna, a contract, so the delete must be refused.
    Umowa(klucz);
    user_->queueMessage(ui::Answer::Yes);
    w->cmdUsun_Click();
    // The Yes answer is given, yet the row is still there.
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Indbio = ?"), {klucz}), 1);
    // Two messages: first the confirmation, then the refusal, which is checked in place of any
    // database error.
    ASSERT_EQ(user_->messages().size(), 2);
    EXPECT_EQ(user_->messages()[1].text, QStringLiteral("Zleceniobiorca: Kowalska Anna nie może zostać usunięty, "
                                                         "ponieważ są z nim zawarte umowy."));
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ContractorList, DeleteChecksTheRightsItself) {
    // With these rights the delete button is disabled.
    Uprawnienia(QStringLiteral("P+W"));
    karSWBIO* w = Lista();
    EXPECT_FALSE(C<QPushButton>(w, "cmdUsun")->isEnabled());
    // Calling the handler directly must still refuse, show the rights message and delete nothing.
    w->cmdUsun_Click();  // as the pop-up menu's command would
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral("Brak uprawnień do zmiany danych.")});
    EXPECT_EQ(Nazwiska(w).size(), 8);
}

TEST_F(ContractorList, MovingTheCursorAsksBeforeDroppingUnsavedEdits) {
    const struct {
        const char* name;
        ui::Answer answer;
        QString shown;     // the contractor the form shows afterwards
        QString current;   // the list's current row afterwards
        bool stored;       // the edit is in the database
    } cases[] = {
        {"Cancel stays on the edited contractor", ui::Answer::Cancel, QStringLiteral("Kowalska"),
         QStringLiteral("Kowalska Anna"), false},
        {"No drops the edits", ui::Answer::No, QStringLiteral("Nowak"), QStringLiteral("Nowak Piotr"), false},
        {"Yes saves, then follows", ui::Answer::Yes, QStringLiteral("Nowak"), QStringLiteral("Nowak Piotr"), true},
    };
    // Each case opens its own list, so the cases do not share cursor or form state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        karSWBIO* w = Lista();
        NaWiersz(w, QStringLiteral("Kowalska Anna"));
        w->cmdPopraw_Click();
        dokSWBIO* f = w->Formularz();
        // Changing the first name marks the form as changed, which makes the next cursor move ask.
        C<QLineEdit>(f, "txtImie")->setText(QStringLiteral("Anna Maria"));
        user_->queueMessage(c.answer);
        // The count before the move, so exactly one new question can be checked.
        const qsizetype asked = user_->messages().size();
        NaWiersz(w, QStringLiteral("Nowak Piotr"));
        ASSERT_EQ(user_->messages().size(), asked + 1);
        EXPECT_EQ(user_->messages()[asked].text, QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"));
        // Cancel keeps Kowalska in the form. No and Yes let the form follow to Nowak.
        EXPECT_EQ(C<QLineEdit>(f, "txtNazwisko")->text(), c.shown);
        EXPECT_EQ(Biezacy(w), c.current);
        // Only Yes writes "Anna Maria" to the database.
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swbio WHERE Imie = 'Anna Maria'")), c.stored ? 1 : 0);
        // Unchanged, the form follows without a question.
        const qsizetype then = user_->messages().size();
        // This part runs only when the form reports no changes left.
        if (!f->Zmieniony()) {
            NaWiersz(w, QStringLiteral("Wójcik Katarzyna"));
            EXPECT_EQ(C<QLineEdit>(f, "txtNazwisko")->text(), QStringLiteral("Wójcik"));
            EXPECT_EQ(user_->messages().size(), then);
        }
        // Restores the name so the next case starts from the same data, then lets the list react
        // before it is deleted.
        db().Execute(QStringLiteral("UPDATE swbio SET Imie = 'Anna' WHERE Nazwisko = 'Kowalska'"));
        w->BaseChange();
        delete w;
        // Processes pending events so the deleted list's deferred work finishes before the next
        // case.
        Events();
    }
    // Every queued answer was used, so each case asked exactly once.
    EXPECT_EQ(user_->pendingAnswers(), 0);
}

// The contractor form opened from the list, new or for a correction, and left at once with Esc:
// nothing was changed, so nothing is asked and the form goes.
TEST_F(ContractorList, EscRightAfterTheFormOpensAsksNothing) {
    for (const bool nowy : {true, false}) {
        SCOPED_TRACE(nowy ? "Nowy" : "Popraw");
        karSWBIO* w = Lista();
        NaWiersz(w, QStringLiteral("Kowalska Anna"));
        if (nowy) w->cmdNowy_Click();
        else w->cmdPopraw_Click();
        dokSWBIO* f = w->Formularz();
        ASSERT_NE(f, nullptr);
        // Lets the form show and take focus before Esc is sent.
        Events();
        ASSERT_TRUE(f->isVisible());
        const qsizetype asked = user_->messages().size();
        // Esc goes to the focused widget when it is inside the form, otherwise to the form itself,
        // the way a real key press would reach it.
        QWidget* cel = QApplication::focusWidget() && QApplication::focusWidget()->window() == f ? QApplication::focusWidget()
                                                                                                   : static_cast<QWidget*>(f);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(cel, &esc);
        Events();
        EXPECT_EQ(user_->messages().size(), asked) << user_->messages().last().text.toStdString();
        // The form closed without a question.
        EXPECT_FALSE(f->isVisible());
        w->BaseChange();
        delete w;
        Events();
    }
}

TEST_F(ContractorList, StandardLayoutSortsByNumberAndTellsOnce) {
    karSWBIO* w = Lista();
    Naglowek(w, 5);
    // "0" resets the layout. The sort returns to the first column and the message is shown once.
    w->KarSaveParam(QStringLiteral("0"));
    EXPECT_EQ(w->KarOrder, QStringLiteral("1"));
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral(
                             "Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym otwarciu okna.")});
    // The number order puts Kowalska Anna first again.
    EXPECT_EQ(Nazwiska(w).first(), QStringLiteral("Kowalska Anna"));
}

TEST_F(ContractorList, GridFontFollowsTheDictionaryFontSetting) {
    karSWBIO* w = Lista();
    const int przed = w->grid()->font().pointSize();
    // A size of "0" leaves the grid font as it was.
    core::state().RozmiarCzcionkiSlownika = QStringLiteral("0");
    w->GridRefresh();
    EXPECT_EQ(w->grid()->font().pointSize(), przed);
    core::state().RozmiarCzcionkiSlownika = QStringLiteral("14");
    // GridRefresh rereads the setting, so 14 gives a 14-point font.
    w->GridRefresh();
    EXPECT_EQ(w->grid()->font().pointSize(), 14);
}

}  // namespace
}  // namespace ctest
