// The list font reaches every open list window and picker, whichever window is active: the grid,
// its header and the sum row take it, the columns widen with it, and no date, amount or total
// shows cut.
#include "oknoglowne.h"

#include "contractors/dajSWBIO.h"
#include "contracts/dajUMUMO.h"
#include "core/state.h"
#include "core/widgetShell.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

namespace {

using namespace billtest;

struct Lista {
    const char* nazwa;
    QString core::State::*rozmiar;  // the setting of the window's list font
    bool suma;                      // a window with a sum row
};

const Lista kListy[] = {
    {"karUMRCH", &core::State::RozmiarCzcionkiKartoteki, true},
    {"karUMUMO", &core::State::RozmiarCzcionkiKartoteki, true},
    {"karSWBIO", &core::State::RozmiarCzcionkiSlownika, false},
    {"dajUMUMO", &core::State::RozmiarCzcionkiKartoteki, false},
    {"dajSWBIO", &core::State::RozmiarCzcionkiSlownika, false},
};

// Why a cell's text does not show whole in its column, or "" when it does.
QString ucieta(const lists::DataGrid* g, int row, int column) {
    const QString text = g->model()->index(row, column).data().toString();
    if (text.isEmpty() || g->isColumnHidden(column)) return QString();
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int need = QFontMetrics(g->font()).horizontalAdvance(text) + 2 * margin + (g->showGrid() ? 1 : 0);
    if (need <= g->columnWidth(column)) return QString();
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(g->objectName(), text).arg(need).arg(g->columnWidth(column));
}

class CzcionkaListyTest : public OknoGlowneTest {
protected:
    void SetUp() override {
        OknoGlowneTest::SetUp();
        // 300 contracts of 99 000 000,15, each billed once: every amount fits its column, their
        // totals are far wider.
        Kontrakt k;
        k.numer = QStringLiteral("2/03/2019");
        k.kwota = QStringLiteral("99000000.15");
        k.data = QDate(2019, 3, 31);
        Umowa(k);
        Rachunek(k.numer, k.numer, k.kwota, k.data);
        const QString kolejne = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 301) ");
        db().Execute(QStringLiteral("INSERT INTO umumo (Indrum, Numer, Data, Indumo, WartBrutto, Indbio, Przedmiot, Dataod, "
                                    "Datado, Indfpl, Dniplat, Adrbio, miesiac, rok, wskzam) ") +
                     kolejne +
                     QStringLiteral("SELECT Indrum, i || '/03/2019', Data, Indumo, WartBrutto, Indbio, Przedmiot, Dataod, "
                                    "Datado, Indfpl, Dniplat, Adrbio, miesiac, rok, wskzam FROM umumo, n "
                                    "WHERE Numer = '2/03/2019'"));
        db().Execute(QStringLiteral("INSERT INTO umrch (Indrum, numer, Data, Inddok, numumo, WartBrutto, WartNetto, PIT, "
                                    "miesiac, Rok, wskzam) ") +
                     kolejne +
                     QStringLiteral("SELECT Indrum, i || '/03/2019', Data, Inddok, i || '/03/2019', WartBrutto, WartNetto, "
                                    "PIT, miesiac, Rok, wskzam FROM umrch, n WHERE numer = '2/03/2019'"));
    }
    void TearDown() override {
        for (QWidget* p : pickers_) delete p;
        OknoGlowneTest::TearDown();
    }
    // Every list window from the main window's commands, its sum row shown where it has one, and
    // both pickers.
    QList<QWidget*> otworzWszystkie() {
        QList<QWidget*> okna;
        for (const char* polecenie : {"mnuKarRach", "mnuKarUmo", "mnuSloZlec"}) {
            mainwindow::Run(QString::fromLatin1(polecenie));
            okna << qobject_cast<QWidget*>(main_->activeChild());
        }
        auto* umowy = new dajUMUMO;
        auto* zleceniobiorcy = new dajSWBIO;
        pickers_ << umowy << zleceniobiorcy;
        umowy->Pokaz(nullptr);
        zleceniobiorcy->Pokaz(nullptr);
        okna << umowy << zleceniobiorcy;
        for (int i = 0; i < okna.size(); ++i) {
            EXPECT_TRUE(okna[i] && okna[i]->objectName() == QLatin1String(kListy[i].nazwa)) << kListy[i].nazwa;
            if (kListy[i].suma) lists::AsListWindow(okna[i])->KarSumuj(true);
        }
        czekaj();
        return okna;
    }
    // What of the window does not have its list font or does not show whole.
    static QStringList braki(QWidget* okno, const Lista& l) {
        const int size = (core::state().*l.rozmiar).toInt();
        QStringList b;
        lists::DataGrid* grid = lists::AsListWindow(okno)->grid();
        auto* suma = okno->findChild<lists::DataGrid*>(QStringLiteral("gridSuma"));
        if (grid->font().pointSize() != size) b << QStringLiteral("grid font %1").arg(grid->font().pointSize());
        if (grid->horizontalHeader()->font().pointSize() != size)
            b << QStringLiteral("header font %1").arg(grid->horizontalHeader()->font().pointSize());
        if (suma && suma->font().pointSize() != size) b << QStringLiteral("sum font %1").arg(suma->font().pointSize());
        if (grid->verticalHeader()->defaultSectionSize() < grid->fontMetrics().height()) b << QStringLiteral("row height");
        // The dates, amounts and document numbers of the rows shown, and every total under its
        // own column.
        const QStringList numery{QStringLiteral("Numer"), QStringLiteral("Nr umowy")};
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            if (!grid->ColumnFormat(c).isEmpty() || numery.contains(grid->ColumnCaption(c)))
                for (int r = 0; r < std::min(grid->model()->rowCount(), 5); ++r)
                    if (const QString u = ucieta(grid, r, c); !u.isEmpty()) b << u;
            if (!l.suma) continue;
            if (const QString u = ucieta(suma, 0, c + 1); !u.isEmpty()) b << u;
            if (!grid->isColumnHidden(c) && suma->columnWidth(c + 1) != grid->columnWidth(c))
                b << QStringLiteral("sum column %1 is %2 px under %3").arg(c).arg(suma->columnWidth(c + 1)).arg(grid->columnWidth(c));
        }
        return b;
    }
    QList<QWidget*> pickers_;
};

// The fonts change each time with another window active; every window takes its own.
TEST_F(CzcionkaListyTest, EveryOpenListTakesTheListFontWholeWhicheverWindowIsActive) {
    const QList<QWidget*> okna = otworzWszystkie();
    ASSERT_EQ(okna.size(), int(std::size(kListy)));
    EXPECT_EQ(BillFlowTest::Suma(okna[0], 8), QStringLiteral("29\u00A0700\u00A0001\u00A0045,00"));
    EXPECT_EQ(BillFlowTest::Suma(okna[1], 8), QStringLiteral("29\u00A0700\u00A0003\u00A0045,00"));
    const int rozmiary[] = {17, 10, 14, 8, 15};
    for (int i = 0; i < okna.size(); ++i) {
        core::FormActivate(okna[i]);
        core::state().RozmiarCzcionkiKartoteki = QString::number(rozmiary[i]);
        core::state().RozmiarCzcionkiSlownika = QString::number(rozmiary[(i + 1) % okna.size()]);
        SCOPED_TRACE(QStringLiteral("%1 and %2 pt, %3 active")
                         .arg(rozmiary[i])
                         .arg(rozmiary[(i + 1) % okna.size()])
                         .arg(okna[i]->objectName())
                         .toStdString());
        core::GridRefreshAll();
        for (int j = 0; j < okna.size(); ++j)
            EXPECT_EQ(braki(okna[j], kListy[j]).join(QLatin1String("; ")).toStdString(), "") << kListy[j].nazwa;
    }
}

// A window opened after the change has the font at once, and its sum row shown later too.
TEST_F(CzcionkaListyTest, AListOpenedAtALargeFontShowsItsDatesAmountsAndTotalsWhole) {
    core::state().RozmiarCzcionkiKartoteki = core::state().RozmiarCzcionkiSlownika = QStringLiteral("17");
    const QList<QWidget*> okna = otworzWszystkie();
    ASSERT_EQ(okna.size(), int(std::size(kListy)));
    for (int j = 0; j < okna.size(); ++j)
        EXPECT_EQ(braki(okna[j], kListy[j]).join(QLatin1String("; ")).toStdString(), "") << kListy[j].nazwa;
}

}  // namespace
