// The contract list: its sums per contract, the rows it shows, its sum row, its filters and the
// delete with its checks.
#include "contracts/kartoteka.h"
#include "core/database.h"
#include "core/forms.h"
#include "core/widgetForms.h"
#include "karUMUMO.h"
#include "lists/conditions.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/formats.h"
#include "lists/listmodel.h"
#include "lists/widgetSum.h"
#include "lists/widgetGrid.h"
#include "lists/widgetRows.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"
#include "support/oplacone.h"
#include "umowytest.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>

#include <optional>
#include <string>

namespace umowytest {
namespace {

class ListaTest : public UmowyTest {
protected:
    karUMUMO* Lista() {
        auto* w = keep(new karUMUMO);
        w->resize(900, 400);
        w->show();
        core::FormRegister(w);
        return w;
    }
    static QStringList Numery(karUMUMO* w) {
        QStringList out;
        for (int r = 0; r < w->DataSource()->rowCount(); ++r) out << w->DataSource()->Value(r, contracts::kKolNumer).toString();
        return out;
    }
    static int Wiersz(karUMUMO* w, const QString& numer) {
        for (int r = 0; r < w->DataSource()->rowCount(); ++r)
            if (w->DataSource()->Value(r, contracts::kKolNumer).toString() == numer) return r;
        return -1;
    }
    // The sum row of three contracts whose total of amounts cannot be read: that total stays
    // empty and the user is told once, naming its column.
    void SumaNieczytelna(karUMUMO* w) {
        const int przed = int(Pytania().size());
        w->KarSumuj(true);
        EXPECT_EQ(w->SumaTekst(2), QStringLiteral("3"));
        EXPECT_EQ(w->SumaTekst(8), QString());
        ASSERT_EQ(int(Pytania().size()), przed + 1);
        EXPECT_EQ(Pytania().last(), lists::UnreadableSumText(QStringLiteral("Wartość brutto")));
    }
};

TEST_F(ListaTest, EachContractShowsWhatItsBillsPaidAndWhatIsLeft) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    Umowa(QStringLiteral("3/05/2024"), QDate(2024, 5, 2));  // another month
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 300.0);
    Rachunek(QStringLiteral("R2"), QStringLiteral("1/06/2024"), 200.0);
    karUMUMO* w = Lista();
    ASSERT_EQ(Numery(w), (QStringList{QStringLiteral("1/06/2024"), QStringLiteral("2/06/2024")}));
    lists::ListModel* m = w->DataSource();
    EXPECT_EQ(m->Value(0, contracts::kKolZaplacono).toDouble(), 500.0);
    EXPECT_EQ(m->Value(0, contracts::kKolDoZaplaty).toDouble(), 500.0);
    EXPECT_TRUE(dao::IsNull(m->Value(1, contracts::kKolZaplacono)));
    EXPECT_EQ(m->Value(1, contracts::kKolDoZaplaty).toDouble(), 1000.0);
    EXPECT_EQ(m->Value(0, contracts::kKolIndbio).toInt(), biorca());
    EXPECT_EQ(w->grid()->objectName(), QStringLiteral("gridUMUMO"));
    EXPECT_EQ(w->grid()->ColumnCaption(contracts::kKolNumer), QStringLiteral("Numer"));
    EXPECT_FALSE(w->grid()->ColumnVisible(contracts::kKolDoZaplaty));
    QStringList naglowki;
    for (int k = 0; k < contracts::kKolumny; ++k) naglowki << w->grid()->ColumnCaption(k);
    EXPECT_TRUE(naglowki.contains(QStringLiteral("Zobowiązania pracodawcy"))) << naglowki.join(u',').toStdString();

    w->KarSumuj(true);
    EXPECT_EQ(w->SumaTekst(2), QStringLiteral("2"));
    EXPECT_EQ(w->SumaTekst(8).replace(QChar(0xA0), QLatin1Char(' ')), QStringLiteral("2 000,00"));
    EXPECT_EQ(w->FiltrOpis(), QStringLiteral("Okres obliczeniowy: 06.2024; "));

    // Without a month every period of the register is listed.
    session::UstawOkres({});
    w->MonthChange();
    EXPECT_EQ(Numery(w).size(), 3);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// Amounts another program stored beyond the money range, on a bill and on a contract: what the
// list cannot take as money shows empty (never the raw number), and so does the sum row's total,
// told once however often the list is refreshed.
TEST_F(ListaTest, AmountsBeyondTheRangeShowEmptyAndTheSumRowTellsOnce) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    Umowa(QStringLiteral("3/06/2024"), QDate(2024, 6, 3));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 300.0);
    Rachunek(QStringLiteral("R2"), QStringLiteral("1/06/2024"), 200.0);
    Rachunek(QStringLiteral("R3"), QStringLiteral("3/06/2024"), 100.0);
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 1e20 WHERE Numer = 'R2'"));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 1e20 WHERE Numer = '2/06/2024'"));
    karUMUMO* w = Lista();
    ASSERT_EQ(Numery(w), (QStringList{QStringLiteral("1/06/2024"), QStringLiteral("2/06/2024"), QStringLiteral("3/06/2024")}));
    lists::ListModel* m = w->DataSource();
    const struct {
        int wiersz, kolumna;
        std::optional<double> kwota;  // none: shown empty
    } komorki[] = {
        {0, contracts::kKolZaplacono, std::nullopt},  // a bill beyond the range
        {0, contracts::kKolDoZaplaty, std::nullopt},
        {1, 8, std::nullopt},  // the contract's own amount beyond the range
        {1, contracts::kKolDoZaplaty, std::nullopt},
        {2, contracts::kKolZaplacono, 100.0},
        {2, contracts::kKolDoZaplaty, 900.0},
    };
    for (const auto& k : komorki) {
        SCOPED_TRACE(std::to_string(k.wiersz) + " " + std::to_string(k.kolumna));
        const QString tekst = m->data(m->index(k.wiersz, k.kolumna)).toString();
        if (k.kwota) {
            EXPECT_EQ(m->Value(k.wiersz, k.kolumna).toDouble(), *k.kwota);
        } else {
            EXPECT_TRUE(dao::IsNull(m->Value(k.wiersz, k.kolumna)));
            EXPECT_EQ(tekst, QString());
        }
    }

    SumaNieczytelna(w);
    const int po = int(Pytania().size());
    for (int i = 0; i < 3; ++i) w->KarRefresh(true);
    EXPECT_EQ(w->SumaTekst(8), QString());
    EXPECT_EQ(int(Pytania().size()), po);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// Values whose sum looks ordinary, each set on its own list: two contract amounts beyond the range
// that cancel, an infinite one of either sign, a text, bytes. The sum row's total is judged by the contracts it sums, and
// a bill's text leaves its contract's paid and due amounts empty.
TEST_F(ListaTest, ValuesASumHidesLeaveTheTotalAndThePaidAmountEmpty) {
    for (const char* n : {"1/06/2024", "2/06/2024", "3/06/2024"}) Umowa(QString::fromLatin1(n), QDate(2024, 6, 1));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 300.0);
    Rachunek(QStringLiteral("R2"), QStringLiteral("1/06/2024"), 200.0);
    db().Execute(QStringLiteral("UPDATE umrch SET WartBrutto = 'abc' WHERE Numer = 'R2'"));
    const QStringList przypadki[] = {{"1e20", "-1e20"}, {"9e999"}, {"-9e999"}, {"'abc'"}, {"x'00'"}};
    for (const QStringList& kwoty : przypadki) {
        SCOPED_TRACE(kwoty.join(u' ').toStdString());
        db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 1000"));
        for (int i = 0; i < kwoty.size(); ++i)
            db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = %1 WHERE Numer = ?").arg(kwoty[i]),
                         {QStringLiteral("%1/06/2024").arg(i + 2)});
        karUMUMO* w = Lista();
        lists::ListModel* m = w->DataSource();
        ASSERT_EQ(Numery(w).value(0), QStringLiteral("1/06/2024"));
        EXPECT_TRUE(dao::IsNull(m->Value(0, contracts::kKolZaplacono)));
        EXPECT_TRUE(dao::IsNull(m->Value(0, contracts::kKolDoZaplaty)));
        EXPECT_TRUE(dao::IsNull(m->Value(1, 8)));  // the contract's own amount, shown empty
        SumaNieczytelna(w);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
        w->close();
    }
}

TEST_F(ListaTest, AContractWithoutAPaymentFormIsListedAndQuickFiltersAreBound) {
    Umowa(QStringLiteral("12'A"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("13"), QDate(2024, 6, 1));
    karUMUMO* w = Lista();
    EXPECT_EQ(Numery(w).size(), 2);
    C<QLineEdit>(w, "txtNumer")->setText(QStringLiteral("12'"));
    w->KarRefresh(false);
    EXPECT_EQ(Numery(w), QStringList{QStringLiteral("12'A")});
    EXPECT_EQ(w->FiltrOpis(), QStringLiteral("Numer = 12'; Okres obliczeniowy: 06.2024; "));
    C<QLineEdit>(w, "txtNumer")->setText(QStringLiteral("1?"));
    w->KarRefresh(false);
    EXPECT_EQ(Numery(w).size(), 2);  // the pattern's own wildcard keeps its meaning
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ListaTest, ASavedFilterOnThePaidSumKeepsItsRowsAndTheSumRow) {
    Umowa(QStringLiteral("1"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2"), QDate(2024, 6, 2));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1"), 300.0);
    karUMUMO* w = Lista();
    ASSERT_EQ(lists::KolumnyOkna(*w).size(), contracts::kKolumny);
    lists::Filtr f;
    ASSERT_EQ(testsupport::FiltrOplacone(*w, f), QString());
    EXPECT_FALSE(f.majac.isEmpty());
    w->KarSumuj(true);
    w->KarRefresh(true, f);
    EXPECT_EQ(Numery(w), QStringList{QStringLiteral("1")});
    EXPECT_EQ(w->SumaTekst(2), QStringLiteral("1"));
    w->KarRefresh(true);  // a plain re-read keeps it
    EXPECT_EQ(Numery(w), QStringList{QStringLiteral("1")});
    w->KarRefresh(false);
    EXPECT_EQ(Numery(w).size(), 2);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// A filter on the paid sum groups the list's rows, so the list has no leading table: a page let go
// is read again by its place. Another user deletes the bill of a contract above the marked ones,
// which leaves the list: the copy of the marked rows copies no other contract in their stead, the
// user is told, and the list is read again without its marks, the current row on its contract.
TEST_F(ListaTest, AListFilteredOnThePaidSumWhoseRowsMoveCopiesNoOtherContract) {
    for (int i = 1; i <= 8; ++i) {
        Umowa(QString::number(i), QDate(2024, 6, i));
        Rachunek(QStringLiteral("R%1").arg(i), QString::number(i), 100.0 * i);
    }
    karUMUMO* w = Lista();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(testsupport::CzytajOplacone(*w));
    lists::ListModel* m = w->DataSource();
    lists::DataGrid* grid = w->grid();
    // 1, 2, 3, 4 ...; the current row on 4, 2 and 4 marked, their pages let go.
    ASSERT_EQ(Numery(w).mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    grid->SetCurrentRow(3);
    grid->SelAdd(1);
    grid->SelAdd(3);
    m->Value(7, 0);
    m->LetGoOfStatement();
    auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(dbPath(), {});
    inny->Execute(QStringLiteral("DELETE FROM umrch WHERE numer = 'R1'"));
    QGuiApplication::clipboard()->setText(QStringLiteral("stare"));
    const int told = int(Pytania().size());
    lists::KarCopyRows();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("stare"));
    QCoreApplication::processEvents();  // what the list found is told from the event loop
    ASSERT_EQ(int(Pytania().size()), told + 1);
    EXPECT_EQ(Pytania().last(), lists::kWierszeZmienioneZaznaczone);
    EXPECT_EQ(grid->SelCount(), 0);
    m->AwaitOrder();
    EXPECT_EQ(Numery(w), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                      QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}));
    EXPECT_EQ(m->Value(grid->CurrentRow(), contracts::kKolNumer).toString(), QStringLiteral("4"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// The same list with its sum row shown, its rows moved under it (another user deletes the bill of
// its first contract) and read again once the user is told: the sum row counts the rows the list
// shows then, not those it showed before; where that read met the file held whole by another
// user's long operation and the user gave up the wait, the list shows no rows and no totals.
TEST_F(ListaTest, AListFilteredOnThePaidSumReadAgainWhereItsRowsMovedSumsTheRowsItShows) {
    for (int i = 1; i <= 8; ++i) {
        Umowa(QString::number(i), QDate(2024, 6, i));
        Rachunek(QStringLiteral("R%1").arg(i), QString::number(i), 100.0 * i);
    }
    const struct {
        bool zajety;
        int wiersze;
        const char* suma;  // the count of contracts in the sum row
    } przypadki[] = {{false, 7, "7"}, {true, 0, ""}};
    core::BaseWaitInstall();  // as the program's start does: the user may give up a wait
    const auto bezCzekania = qScopeGuard([] {
        dao::DBEngine::SetOpenWait(nullptr);
        dao::DBEngine::SetWriteWait(nullptr);
    });
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.zajety ? "file held" : "file free");
        db().Execute(QStringLiteral("DELETE FROM umrch WHERE numer = 'R1'"));
        Rachunek(QStringLiteral("R1"), QStringLiteral("1"), 100.0);
        karUMUMO* w = Lista();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(testsupport::CzytajOplacone(*w));
        w->KarSumuj(true);
        ASSERT_EQ(w->SumaTekst(2), QStringLiteral("8"));
        lists::ListModel* m = w->DataSource();
        m->Value(7, 0);  // the first page let go
        m->LetGoOfStatement();
        auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(dbPath(), {});
        inny->Execute(QStringLiteral("DELETE FROM umrch WHERE numer = 'R1'"));
        inny.reset();
        const int told = int(Pytania().size());
        // The list's first row asked for again: its page holds other rows, and no value is given.
        EXPECT_THROW(m->Value(0, 0), dao::DaoError);
        std::optional<testsupport::DlugaOperacja> operacja;
        if (p.zajety) {
            ASSERT_TRUE(operacja.emplace(dbPath()).trzyma());
        }
        QCoreApplication::processEvents();  // what the list found is told from the event loop
        operacja.reset();
        // Told the rows moved, then, where the file was held, once that it is busy.
        ASSERT_EQ(int(Pytania().size()), told + (p.zajety ? 2 : 1)) << Pytania().join(u'|').toStdString();
        EXPECT_EQ(Pytania().at(told), lists::kWierszeZmienione);
        if (!p.zajety) m->AwaitOrder();
        ASSERT_EQ(m->rowCount(), p.wiersze);
        EXPECT_EQ(w->SumaTekst(2).toStdString(), p.suma);
        w->close();
    }
}

// The same list, the page of the current contract let go and read again holding other rows (the
// bill of a contract above it deleted by another user): Popraw and Usuń read the list again at
// once, the user told, and go on with the contract the user stood on, now a row higher, rather
// than doing nothing or taking the contract that came to its row.
TEST_F(ListaTest, PoprawAndUsunOnAListWhoseRowsMovedGoOnWithTheCurrentContract) {
    for (int i = 1; i <= 8; ++i) Umowa(QString::number(i), QDate(2024, 6, i));
    const QString rachunki =
        QStringLiteral("Do umowy wystawione zostały rachunki. Usuń rachunki do umowy i spróbuj ponownie.");
    for (const bool usun : {false, true}) {
        SCOPED_TRACE(usun ? "Usuń" : "Popraw");
        for (int i = 1; i <= 8; ++i) Rachunek(QStringLiteral("R%1").arg(i), QString::number(i), 100.0 * i);
        karUMUMO* w = Lista();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(testsupport::CzytajOplacone(*w));
        lists::ListModel* m = w->DataSource();
        lists::DataGrid* grid = w->grid();
        ASSERT_EQ(Numery(w).mid(0, 4), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
        grid->SetCurrentRow(3);
        m->Value(7, 0);  // the page of the current row let go
        m->LetGoOfStatement();
        auto inny = dao::DBEngine::CreateWorkspace(QStringLiteral("inny"))->OpenDatabase(dbPath(), {});
        inny->Execute(QStringLiteral("DELETE FROM umrch WHERE numer = 'R1'"));
        const int told = int(Pytania().size());
        user_->queueMessage(ui::Answer::Ok);
        if (usun) {
            user_->queueMessage(ui::Answer::Ok);
            w->cmdUsun_Click();
        } else {
            w->cmdPopraw_Click();
        }
        QStringList expected{lists::kWierszeZmienione};
        if (usun) expected << rachunki;  // contract 4's bills checked: the delete went on with it
        EXPECT_EQ(Pytania().mid(told), expected);
        EXPECT_EQ(m->Value(grid->CurrentRow(), contracts::kKolNumer).toString(), QStringLiteral("4"));
        EXPECT_EQ(grid->CurrentRow(), 2);
        QWidget* forma = nullptr;
        EXPECT_EQ(core::FormFind(QStringLiteral("dokUMUMO"), forma), !usun);  // Popraw's form, on contract 4
        if (forma) {
            EXPECT_EQ(forma->findChild<QLineEdit*>(QStringLiteral("txtNumer"))->text(), QStringLiteral("4"));
            core::FormDataChangedSet(forma, false);
            forma->close();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(int(Pytania().size()), told + int(expected.size()));  // told once
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
        inny.reset();
        w->close();
        db().Execute(QStringLiteral("DELETE FROM umrch"));
    }
}

// Paid and unpaid sums of fourteen and fifteen digits, which a double holds only to a grosz or two
// (,06 and ,07 are one double there): each cell shows the exact sum, the list and its printout
// order by them as amounts both ways, a saved filter on them compares them exactly, and the sum row
// counts and totals the contracts the filter leaves.
TEST_F(ListaTest, ThePaidAndUnpaidSumsAreExactInTheCellsTheOrderTheFilterAndTheSumRow) {
    for (const char* numer : {"1/06/2024", "2/06/2024", "3/06/2024", "4/06/2024"})
        Umowa(QString::fromLatin1(numer), QDate(2024, 6, 1));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 200000000000000.0"));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 100000000000000.06);
    Rachunek(QStringLiteral("R2"), QStringLiteral("2/06/2024"), 50000000000000.03);
    Rachunek(QStringLiteral("R3"), QStringLiteral("2/06/2024"), 50000000000000.04);
    Rachunek(QStringLiteral("R4"), QStringLiteral("3/06/2024"), 100000000000000.05);
    Rachunek(QStringLiteral("R5"), QStringLiteral("4/06/2024"), 500.0);  // shorter: a text would sort it last
    karUMUMO* w = Lista();
    w->KarSumuj(true);
    lists::ListModel* m = w->DataSource();
    const auto komorka = [&](const QString& numer, int kolumna) {
        return m->data(m->index(Wiersz(w, numer), kolumna), Qt::DisplayRole).toString().replace(QChar(0xA0), u' ');
    };
    const struct {
        const char* numer;
        const char* zaplacono;
        const char* doZaplaty;
    } komorki[] = {{"1/06/2024", "100 000 000 000 000,06", "99 999 999 999 999,94"},
                   {"2/06/2024", "100 000 000 000 000,07", "99 999 999 999 999,93"},
                   {"3/06/2024", "100 000 000 000 000,05", "99 999 999 999 999,95"},
                   {"4/06/2024", "500,00", "199 999 999 999 500,00"}};
    for (const auto& k : komorki) {
        SCOPED_TRACE(k.numer);
        EXPECT_EQ(komorka(QString::fromLatin1(k.numer), contracts::kKolZaplacono), QString::fromUtf8(k.zaplacono));
        EXPECT_EQ(komorka(QString::fromLatin1(k.numer), contracts::kKolDoZaplaty), QString::fromUtf8(k.doZaplaty));
    }
    const QString jeden = QStringLiteral("1/06/2024"), dwa = QStringLiteral("2/06/2024"),
                  trzy = QStringLiteral("3/06/2024"), cztery = QStringLiteral("4/06/2024");
    const struct {
        const char* porzadek;
        QStringList numery;
    } porzadki[] = {{"10", {cztery, trzy, jeden, dwa}},
                    {"10 DESC", {dwa, jeden, trzy, cztery}},
                    {"11", {dwa, jeden, trzy, cztery}},
                    {"11 DESC", {cztery, trzy, jeden, dwa}}};
    for (const auto& p : porzadki) {
        SCOPED_TRACE(p.porzadek);
        w->KarOrder = QString::fromLatin1(p.porzadek);
        w->KarRefresh(false);
        EXPECT_EQ(Numery(w), p.numery);
        // The printout of the list in the list's order.
        const lists::Zapytanie wydruk = w->ZapytanieWydruku().Pelne();
        auto rs = db().OpenRecordset(wydruk.sql, dao::RecordsetType::ForwardOnly, wydruk.params);
        QStringList numery;
        for (; !rs->IsEOF(); rs->MoveNext()) numery << rs->Get(contracts::kKolNumer).toString();
        rs->Close();
        EXPECT_EQ(numery, p.numery);
    }
    const QList<lists::KolumnaFiltru> kolumny = lists::KolumnyOkna(*w);
    ASSERT_EQ(kolumny.size(), contracts::kKolumny);
    const struct {
        int kolumna;
        const char* operatorPorownania;
        const char* wartosc;
        QStringList numery;
    } filtry[] = {{contracts::kKolZaplacono, ">", "100000000000000.06", {dwa}},
                  {contracts::kKolZaplacono, "=", "100000000000000.07", {dwa}},
                  {contracts::kKolZaplacono, "<=", "100000000000000.06", {jeden, trzy, cztery}},
                  {contracts::kKolDoZaplaty, "<", "99999999999999.94", {dwa}},
                  {contracts::kKolDoZaplaty, "=", "99999999999999.95", {trzy}}};
    w->KarOrder = QStringLiteral("4");
    for (const auto& f : filtry) {
        SCOPED_TRACE(kolumny[f.kolumna].caption.toStdString() + ' ' + f.operatorPorownania + ' ' + f.wartosc);
        lists::WarunekFiltra war;
        war.kolumna = kolumny[f.kolumna].caption;
        war.pole = kolumny[f.kolumna].wyrazenie;
        war.operatorPorownania = QString::fromLatin1(f.operatorPorownania);
        war.operatorOpisowy = lists::OperatorOpis(war.operatorPorownania);
        war.operatorLogiczny = QStringLiteral("And");
        war.wartosc = QString::fromLatin1(f.wartosc);
        lists::Filtr filtr;
        ASSERT_EQ(lists::UtworzFiltr({war}, kolumny, QStringLiteral("Kwoty"), filtr), QString());
        EXPECT_FALSE(filtr.majac.isEmpty());  // a condition on a sum of the bills
        w->KarRefresh(true, filtr);
        EXPECT_EQ(Numery(w), f.numery);
        EXPECT_EQ(w->SumaTekst(2), QString::number(f.numery.size()));
        EXPECT_EQ(w->SumaTekst(8).replace(QChar(0xA0), u' '),
                  lists::FormatAmount(dao::Currency::fromInteger(200000000000000LL * f.numery.size()),
                                      QStringLiteral("#,##0.00"))
                      .replace(QChar(0xA0), u' '));
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// The sum row counts and totals exactly the listed contracts, read over the contracts alone or,
// with a condition on the contractor, over the list's join.
TEST_F(ListaTest, SumRowIsTheTotalOfTheListedContracts) {
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2), QStringLiteral("druga"));
    Umowa(QStringLiteral("3/05/2024"), QDate(2024, 5, 2));
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = 1234.56 WHERE Numer = '2/06/2024'"));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 300.0);
    auto filtr = [&](int miesiac, const char* numer) {
        contracts::SzybkiFiltr f;
        f.rejestr = rejestr();
        f.numer = QString::fromLatin1(numer);
        f.miesiac = miesiac;
        f.rok = miesiac ? 2024 : 0;
        return contracts::FiltrKartoteki(f);
    };
    lists::Filtr innyBiorca;
    innyBiorca.Gdzie(QStringLiteral("swbio.Indbio <> ?"), {biorca()});
    lists::Filtr tenBiorca;
    tenBiorca.Gdzie(QStringLiteral("swbio.Indbio = ?"), {biorca()});
    const struct { QList<lists::Filtr> filtry; int ile; const char* opis; } cases[] = {
        {{filtr(0, "")}, 3, "the register"},
        {{filtr(6, "")}, 2, "June"},
        {{filtr(6, "2")}, 1, "June, a number"},
        {{filtr(4, "")}, 0, "a month without contracts"},
        {{filtr(0, ""), tenBiorca}, 3, "the register, its contractor"},
        {{filtr(0, ""), innyBiorca}, 0, "the register, another contractor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opis);
        const lists::Zapytanie lista = contracts::KarUMUMOZapytanie(c.filtry);
        auto rs = db().OpenRecordset(lista.sql, dao::RecordsetType::ForwardOnly, lista.params);
        int ile = 0;
        dao::Currency razem;
        for (; !rs->IsEOF(); rs->MoveNext(), ++ile) razem = razem + *dao::ToCurrency(rs->Get(8));
        rs->Close();
        EXPECT_EQ(ile, c.ile);
        const lists::Zapytanie suma = contracts::KarUMUMOSuma(c.filtry);
        auto s = db().OpenRecordset(suma.sql, dao::RecordsetType::ForwardOnly, suma.params);
        ASSERT_EQ(s->FieldCount(), contracts::kKolumny);
        EXPECT_EQ(s->Get(2).toInt(), ile);
        if (ile > 0) EXPECT_EQ(dao::ToCurrency(s->Get(8)), razem);
        else EXPECT_TRUE(dao::IsNull(s->Get(8)));
        s->Close();
    }
}

// A contract whose definition is gone (written with the relations off) is not listed; the list
// still shows every other contract to its end, page after page, and the sum row counts and totals
// exactly the contracts listed, negative values among them, with and without a condition on the
// definition.
TEST_F(ListaTest, TheListItsEndAndItsSumRowKeepToTheContractsWithTheirDefinitions) {
    for (int i = 1; i <= 12; ++i) Umowa(QStringLiteral("%1/06/2024").arg(i), QDate(2024, 6, i));
    db().Execute(QStringLiteral("UPDATE umumo SET Indumo = ? WHERE Numer IN ('2/06/2024', '5/06/2024', '9/06/2024')"),
                 {dzielo()});
    db().Execute(QStringLiteral("UPDATE umumo SET WartBrutto = -250.5 WHERE Numer IN ('4/06/2024', '5/06/2024')"));
    db().Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db().Execute(QStringLiteral("UPDATE umumo SET Indumo = (SELECT max(Indumo) + 1 FROM swumo) "
                                "WHERE Numer IN ('1/06/2024', '6/06/2024', '11/06/2024')"));
    db().Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    karUMUMO* w = Lista();
    w->DataSource()->SetPageSize(3);
    w->KarSumuj(true);
    lists::Filtr zlecenia;
    zlecenia.Gdzie(QStringLiteral("swumo.Symbol = ?"), {QStringLiteral("UZ")});
    zlecenia.nazwa = QStringLiteral("Zlecenia");
    const struct {
        const char* opis;
        std::optional<lists::Filtr> filtr;
        const char* symbol;
    } cases[] = {{"every definition", std::nullopt, ""}, {"the contracts of mandate", zlecenia, "UZ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opis);
        // The contracts the list must show: those whose definition exists, of the one asked for.
        const QString warunek = QStringLiteral(" FROM umumo INNER JOIN swumo ON swumo.Indumo = umumo.Indumo "
                                               "WHERE (? = '' OR swumo.Symbol = ?)");
        const dao::Params wartosci{QString::fromLatin1(c.symbol), QString::fromLatin1(c.symbol)};
        const int ile = Ile(QStringLiteral("SELECT 1") + warunek, wartosci);
        ASSERT_GT(ile, 3);
        if (c.filtr) w->KarRefresh(true, *c.filtr);
        else w->KarRefresh(false);
        lists::ListModel* m = w->DataSource();
        while (m->canFetchMore(QModelIndex())) m->fetchMore(QModelIndex());
        ASSERT_EQ(m->rowCount(), ile);
        const QStringList numery = Numery(w);
        EXPECT_EQ(QSet<QString>(numery.begin(), numery.end()).size(), ile);
        EXPECT_FALSE(numery.contains(QStringLiteral("6/06/2024")));
        dao::Currency razem;
        for (int r = 0; r < m->rowCount(); ++r)
            if (const auto kwota = dao::ToCurrency(m->Value(r, 8))) razem = razem + *kwota;
        EXPECT_EQ(razem, dao::ToCurrency(Wartosc(QStringLiteral("SELECT sum(umumo.WartBrutto)") + warunek, wartosci)));
        EXPECT_EQ(w->SumaTekst(2), QString::number(ile));
        EXPECT_EQ(w->SumaTekst(8), lists::FormatAmount(razem, QStringLiteral("#,##0.00")));
    }
    EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(ListaTest, DeleteIsRefusedForAnyBillAndAsksForTheLastDocument) {
    Numeracja(true, false);
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    Umowa(QStringLiteral("2/06/2024"), QDate(2024, 6, 2));
    Umowa(QStringLiteral("3/06/2024"), QDate(2024, 6, 3));
    Rachunek(QStringLiteral("R1"), QStringLiteral("1/06/2024"), 0.0);
    karUMUMO* w = Lista();
    w->grid()->SetCurrentRow(Wiersz(w, QStringLiteral("1/06/2024")));
    w->cmdUsun_Click();
    EXPECT_EQ(Pytania().last(),
              QStringLiteral("Do umowy wystawione zostały rachunki. Usuń rachunki do umowy i spróbuj ponownie."));
    EXPECT_EQ(IleUmow(), 3);

    // Not the last one: the user is offered the correction instead.
    w->grid()->SetCurrentRow(Wiersz(w, QStringLiteral("2/06/2024")));
    user_->queueMessage(ui::Answer::No);
    w->cmdUsun_Click();
    EXPECT_EQ(Pytania().last(), QStringLiteral("Usunięty może zostać tylko ostatni dokument (3/06/2024). Możesz poprawić "
                                               "dokument z niezamkniętego miesiąca. Chcesz poprawić dokument teraz?"));
    EXPECT_EQ(IleUmow(), 3);

    w->grid()->SetCurrentRow(Wiersz(w, QStringLiteral("3/06/2024")));
    user_->queueMessage(ui::Answer::Yes);
    w->cmdUsun_Click();
    EXPECT_EQ(Pytania().last(), QStringLiteral("Dokument: 3/06/2024 zostanie usunięty. Usunąć dokument?"));
    EXPECT_EQ(IleUmow(), 2);
    EXPECT_EQ(Numery(w).size(), 2);
    EXPECT_EQ(w->grid()->CurrentRow(), Wiersz(w, QStringLiteral("2/06/2024")));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

// The last contract of a month whose closed mark another program wrote as a text or bytes, or as a
// number but 0, is of a closed month to the delete as it is to the month closing; 0 leaves it
// open.
TEST_F(ListaTest, DeleteReadsTheClosedMarkAsTheMonthClosingDoes) {
    const QString zamkniety = QStringLiteral("Dokument należy do zamkniętego miesiąca. Otwórz miesiąc (menu "
                                             "Narzędzia, polecenie Zamknięcie miesiąca) i spróbuj ponownie.");
    const std::pair<QVariant, bool> znaki[] = {{QStringLiteral("abc"), true}, {QString(""), true},
                                               {QByteArray("\0", 1), true}, {2, true}, {0.5, true},
                                               {0, false}};
    Umowa(QStringLiteral("1/06/2024"), QDate(2024, 6, 1));
    for (const auto& [znak, zamknieta] : znaki) {
        SCOPED_TRACE(znak.toString().toStdString());
        db().Execute(QStringLiteral("UPDATE umumo SET wskzam = ?"), {znak});
        karUMUMO* w = Lista();
        w->grid()->SetCurrentRow(Wiersz(w, QStringLiteral("1/06/2024")));
        user_->queueMessage(ui::Answer::No);
        w->cmdUsun_Click();
        EXPECT_EQ(Pytania().last() == zamkniety, zamknieta) << Pytania().last().toStdString();
        EXPECT_EQ(IleUmow(), 1);
        w->close();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(',')).toStdString();
}

TEST_F(ListaTest, AUserWhoMayNotEditCannotDelete) {
    Umowa(QStringLiteral("1"), QDate(2024, 6, 1));
    Uprawnienia(QStringLiteral("P"));
    karUMUMO* w = Lista();
    EXPECT_FALSE(C<QWidget>(w, "cmdUsun")->isEnabled());
    w->cmdUsun_Click();
    EXPECT_EQ(IleUmow(), 1);
    EXPECT_TRUE(Pytania().isEmpty());
}

}  // namespace
}  // namespace umowytest
