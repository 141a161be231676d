// The menu tree, toolbar, status bar and selectors as the window starts.
#include "core/database.h"
#include "core/state.h"
#include "mainwindow/fixture.h"
#include "mainwindow/mdiMenu.h"
#include "definitions/numeracja.h"
#include "platform/controls/qorcombo.h"
#include "platform/profile/cp1250.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

namespace {

// Bits combined in Entry::flags. Off means disabled at start and Hidden invisible at start. Check
// means checkable, Sep a separator, and Sub an item that opens a submenu. A value of 0 is a plain
// enabled item.
enum Flag : unsigned { Off = 1, Hidden = 2, Check = 4, Sep = 8, Sub = 16 };

// One expected row of the menu tree. It holds the parent's object name (empty for the menu bar),
// the item's object name, and the UTF-8 caption with '&' before the accelerator letter. It also
// holds the shortcut in QKeySequence text form (empty for none) and the Flag bits.
struct Entry {
    const char* menu;
    const char* item;
    const char* caption;
    const char* shortcut;
    unsigned flags;
};

// Names each parameterised case by its item's object name in gtest output.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.item; }

// Every menu in order, each followed by its items in order.
const Entry kTree[] = {
    {"", "mnuBaza", "&Baza", "", Sub},
    {"mnuBaza", "mnuBazaOtworz", "&Otwórz...", "", 0},
    {"mnuBaza", "mnuNarzOdtworz", "&Otwórz kopię...", "", 0},
    {"mnuBaza", "mnuSep11", "-", "", Sep},
    {"mnuBaza", "mnuNarzArchiw", "&Utwórz kopię...", "", 0},
    {"mnuBaza", "mnuNarzZapisz", "Zapisz &jako...", "", 0},
    {"mnuBaza", "mnuSep410", "-", "", Sep},
    {"mnuBaza", "mnuNarzDefrag", "&Defragmentuj...", "", 0},
    {"mnuBaza", "mnuNarzNapraw", "&Napraw...", "", 0},
    {"mnuBaza", "mnuSep411", "-", "", Sep},
    {"mnuBaza", "mnuNarzKreator", "&Duvoruz ador...", "", 0},
    {"mnuBaza", "mnuNarzImport", "&Importuj...", "", Hidden},
    {"mnuBaza", "mnuSep412", "-", "", Sep},
    {"mnuBaza", "mnuBazaLista", "Podręczna &lista baz", "", 0},
    {"mnuBaza", "mnuSep15", "-", "", Sep},
    {"mnuBaza", "mnuBazaDrukuj", "&Drukuj...", "Ctrl+P", 0},
    {"mnuBaza", "mnuBazaUstaw", "&Ustaw", "", Sub},
    {"mnuBazaUstaw", "mnuBazaUstawDruk", "&Drukarkę...", "", 0},
    {"mnuBazaUstaw", "mnuBazaUstawMarg", "&Marginesy...", "", 0},
    {"mnuBazaUstaw", "mnuBazaUstawStyl", "&Styl raportu...", "", 0},
    {"mnuBaza", "mnuSep16", "-", "", Sep},
    {"mnuBaza", "mnuBazaZab", "&Właściwości", "", 0},
    {"mnuBaza", "mnuBazaNazwa", "Dane &firmy", "", 0},
    {"mnuBaza", "mnuSep17", "-", "", Sep},
    {"mnuBaza", "mnuBazaUzyt", "&Użytkownicy", "", 0},
    {"mnuBaza", "mnuNarzZmienUzyt", "Zmień &użytkownika", "Ctrl+U", 0},
    {"mnuBaza", "mnuSep14", "-", "", Sep},
    {"mnuBaza", "mnuZakoncz", "&Zakończ", "", 0},

    {"", "mnuEdycja", "&Edycja", "", Sub},
    {"mnuEdycja", "mnuEdycjaWytnij", "Wyt&nij", "Ctrl+X", 0},
    {"mnuEdycja", "mnuEdycjaKopiuj", "&Kopiuj", "Ctrl+C", 0},
    {"mnuEdycja", "mnuEdycjaWklej", "Wkl&ej", "Ctrl+V", 0},
    {"mnuEdycja", "mnuSep31", "-", "", Sep},
    {"mnuEdycja", "mnuKarZnajdz", "&Znajdź", "Ctrl+Z", Off},
    {"mnuEdycja", "mnuKarFiltr", "&Filtr", "Ctrl+F", Off},
    {"mnuEdycja", "mnuSep21", "-", "", Sep},
    {"mnuEdycja", "mnuEdycjaZaznaczWiersze", "&Zaznacz wiersze", "Ctrl+A", Off},
    {"mnuEdycja", "mnuEdycjaKopiujWiersze", "Kopiuj &wiersze", "Ctrl+W", Off},
    {"mnuEdycja", "mnuEdycjaKopiujAdres", "Kopiuj dane adresowe", "", Off | Hidden},

    {"", "mnuKartoteka", "&Kartoteka", "", Sub},
    {"mnuKartoteka", "mnuKarUmo", "&Umowy", "Ctrl+D", 0},
    {"mnuKartoteka", "mnuKarRach", "&Rachunki", "Ctrl+R", 0},
    {"mnuKartoteka", "mnuSep32", "-", "", Sep},
    {"mnuKartoteka", "mnuKarSumuj", "&Sumuj", "Ctrl+S", Off | Check},

    {"", "mnuSlownik", "&Słownik", "", Sub},
    {"mnuSlownik", "mnuSloZlec", "&Pracownicy (zleceniobiorcy)", "Ctrl+B", 0},
    {"mnuSlownik", "mnuSloGrupyZle", "&Grupy pracowników", "Ctrl+G", 0},
    {"mnuSlownik", "mnuSep42", "-", "", Sep},
    {"mnuSlownik", "mnuSloUmowy", "&Definicje umów", "", 0},
    {"mnuSlownik", "mnuSloRodzUmo", "Źródła przychodów", "", 0},
    {"mnuSlownik", "mnuSep43", "-", "", Sep},
    {"mnuSlownik", "mnuSloUrzSkar", "&Urzędy skarbowe", "", 0},
    {"mnuSlownik", "mnuSep45", "-", "", Sep},
    {"mnuSlownik", "mnuSloFormyPlat", "&Formy płatności", "", 0},
    {"mnuSlownik", "mnuSloTerPlat", "&Terminy płatności", "", 0},
    {"mnuSlownik", "mnuSep46", "-", "", Sep},
    {"mnuSlownik", "mnuSloWyrozniki", "&Wyrózniki księgowe", "", 0},
    {"mnuSlownik", "mnuSloOkresy", "&Okresy obliczeniowe", "", 0},

    {"", "mnuParametry", "&Narzędzia", "", Sub},
    {"mnuParametry", "mnuParPakiet", "&Parametry programu...", "", 0},
    {"mnuParametry", "mnuParUmowy", "Parametry &umów", "", 0},
    {"mnuParametry", "mnuParRejestr", "Parametry &rejestru...", "", 0},
    {"mnuParametry", "mnuSep52", "-", "", Sep},
    {"mnuParametry", "mnuNarzKreRejestr", "&Kreator rejestru umów...", "", 0},
    {"mnuParametry", "mnuSep51", "-", "", Sep},
    {"mnuParametry", "mnuNarzZamMies", "&Zamknięcie miesiąca...", "", 0},
    {"mnuParametry", "mnuSep53", "-", "", Sep | Hidden},
    {"mnuParametry", "mnuNarzRepUtworz", "Utwórz replikę bazy...", "", Hidden},
    {"mnuParametry", "mnuNarzRepWczytaj", "Wczytaj dane z repliki...", "", Hidden},
    {"mnuParametry", "mnuSep54", "-", "", Sep},
    {"mnuParametry", "mnuNarzWersja", "&Aktualizuj program...", "", 0},

    {"", "mnuRaport", "&Raport", "", Sub},
    {"mnuRaport", "mnuRapUmoDok", "Umowy wg &dokumentów", "", 0},
    {"mnuRaport", "mnuRapUmoPrac", "Umowy wg &pracowników", "", 0},
    {"mnuRaport", "mnuSep63", "-", "", Sep},
    {"mnuRaport", "mnuRapRachDok", "Rachunki wg &dokumentów", "", 0},
    {"mnuRaport", "mnuSep66", "-", "", Sep},
    {"mnuRaport", "mnuRapWypMsc", "&Miesięczne zobowiązania podatkowe", "", 0},
    {"mnuRaport", "mnuRapPIT4", "Deklaracja PIT-4", "", 0},
    {"mnuRaport", "mnuRapPIT8A", "Deklaracja PIT-8A", "", Off},
    {"mnuRaport", "mnuSep65", "-", "", Sep},
    {"mnuRaport", "mnuRapWypRok", "&Roczne zestawienie wypłat", "", 0},
    {"mnuRaport", "mnuRapPIT8B", "Deklaracja PIT-11", "", 0},
    {"mnuRaport", "mnuSep64", "-", "", Sep},
    {"mnuRaport", "mnuRapNota", "&Nota księgowa", "", 0},

    {"", "mnuOkno", "&Okno", "", Sub},
    {"mnuOkno", "mnuOknoKaskada", "&Kaskada", "", 0},
    {"mnuOkno", "mnuOknoPoziomo", "&Podziel poziomo", "", 0},
    {"mnuOkno", "mnuOknoPionowo", "Podziel pio&nowo", "", 0},
    {"mnuOkno", "mnuOknoUporzadkuj", "&Uporządkuj ikony", "", 0},

    {"", "mnuPomoc", "&Pomoc", "", Sub},
    {"mnuPomoc", "mnuPomocSpis", "&Spis treści", "", 0},
    {"mnuPomoc", "mnuPomocIndeks", "&Indeks", "", 0},
    {"mnuPomoc", "mnuSep81", "-", "", Sep},
    {"mnuPomoc", "mnuPomocPodrecznik", "&Podręcznik użytkownika (HTML)", "", 0},
    {"mnuPomoc", "mnuSep82", "-", "", Sep},
    {"mnuPomoc", "mnuPomocInternet", "S&trona internetowa programu", "", 0},
    {"mnuPomoc", "mnuPomocPytanie", "Mam pytanie... (E-Mail)", "", 0},
    {"mnuPomoc", "mnuSep83", "-", "", Sep},
    {"mnuPomoc", "mnuPomocOprog", "&O programie", "", 0},

    // The list pop-up menu: not on the menu bar.
    {"mnuRSlownik", "mnuRSNowy", "&Nowy", "", 0},
    {"mnuRSlownik", "mnuRSPopraw", "&Popraw", "", 0},
    {"mnuRSlownik", "mnuRSUsun", "&Usuń", "", 0},
    {"mnuRSlownik", "mnuRSRachunek", "Rachunek do umowy", "", 0},
    {"mnuRSlownik", "mnuRSUmowa", "Podgląd umowy", "", 0},
    {"mnuRSlownik", "mnuRSSep1", "-", "", Sep},
    {"mnuRSlownik", "mnuRSDrukuj", "&Drukuj...", "", 0},
    {"mnuRSlownik", "mnuRSSep2", "-", "", Sep},
    {"mnuRSlownik", "mnuRSZnajdz", "&Znajdź...", "", 0},
    {"mnuRSlownik", "mnuRSFiltr", "&Filtr...", "", 0},
    {"mnuRSlownik", "mnuRSSep3", "-", "", Sep},
    {"mnuRSlownik", "mnuRSSumuj", "&Sumuj", "", Check},
    {"mnuRSlownik", "mnuRSSep5", "-", "", Sep},
    {"mnuRSlownik", "mnuRSZaznacz", "Zaznacz &wiersze", "", 0},
    {"mnuRSlownik", "mnuRSKopiuj", "&Kopiuj wiersze", "", 0},
    {"mnuRSlownik", "mnuRSSep6", "-", "", Sep},
    {"mnuRSlownik", "mnuRSZapisz", "Zapisz wygląd okna...", "", 0},
};

class MenuTree : public mwtest::MainWindowTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(MenuTree, CaptionShortcutAndStartState) {
    const Entry& e = GetParam();
    // kTree holds submenus and pop-up items as well as plain items, so mdiMenu::item must resolve
    // every one of those names.
    QAction* a = mdi().item(QString::fromLatin1(e.item));
    ASSERT_NE(a, nullptr);
    const bool sub = e.flags & Sub;
    // A Sub row must carry a submenu. Its caption is compared with the menu title; every other
    // row's caption is compared with the action text.
    EXPECT_EQ(a->menu() != nullptr, sub);
    if (e.flags & Sep) {
        EXPECT_TRUE(a->isSeparator());
    } else {
        EXPECT_EQ(sub ? a->menu()->title() : a->text(), QString::fromUtf8(e.caption));
    }
    // An empty shortcut string gives an empty QKeySequence, so items listed without one must have
    // none.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
    // Qt counts a hidden action as disabled as well.
    if (!(e.flags & Hidden)) {
        EXPECT_EQ(a->isEnabled(), !(e.flags & Off));
    }
    // Visibility is checked on every row, including the hidden ones whose enabled state was
    // skipped above.
    EXPECT_EQ(a->isVisible(), !(e.flags & Hidden));
    EXPECT_EQ(a->isCheckable(), bool(e.flags & Check));
    // No checkable item starts checked, so mnuKarSumuj and mnuRSSumuj begin unchecked.
    EXPECT_FALSE(a->isChecked());
}

// ValuesIn makes one case per row, so a changed tree fails on exactly the rows that differ.
INSTANTIATE_TEST_SUITE_P(Items, MenuTree, ::testing::ValuesIn(kTree));

using MainWindowStart = mwtest::MainWindowTest;

TEST_F(MainWindowStart, MenusHoldTheirItemsInOrderAndThePopUpStaysOffTheBar) {
    QMap<QString, QStringList> expected;
    // Groups kTree by parent in table order, giving each menu its expected child list. The empty
    // key collects the bar's eight top menus. For example, expected["mnuBazaUstaw"] becomes
    // mnuBazaUstawDruk, mnuBazaUstawMarg, mnuBazaUstawStyl.
    for (const Entry& e : kTree) expected[QString::fromLatin1(e.menu)].append(QString::fromLatin1(e.item));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QStringList got;
        // The empty key reads the menu bar and every other key reads the named item's submenu. The
        // bar must match its eight Sub rows exactly, so placing mnuRSlownik on the bar fails here.
        const QList<QAction*> actions = it.key().isEmpty() ? mdi().menuBar()->actions()
                                                           : mdi().item(it.key())->menu()->actions();
        // A submenu is named by its menu's object name, as kTree names Sub rows. Separators are
        // compared by their own object names.
        for (QAction* a : actions) got.append(a->menu() ? a->menu()->objectName() : a->objectName());
        EXPECT_EQ(got, it.value()) << qPrintable(it.key());
    }
    // The pop-up still exists and keeps its own title.
    EXPECT_EQ(mdi().mnuRSlownik->title(), QStringLiteral("RSlownik"));
}

// A message that sends the user to "menu X, polecenie Y" names a command the menu bar holds under
// that menu: every such message of the shipped explanations, and the program's own.
TEST_F(MainWindowStart, MessagesNameCommandsTheMenusHold) {
    // ZELMOR_ERRORMSG must name a readable file. Its raw bytes are passed through
    // profile::FromCp1250 before matching.
    QFile shipped(QStringLiteral(ZELMOR_ERRORMSG));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QStringList texts = {profile::FromCp1250(shipped.readAll()), definitions::kBrakNumeracji};
    // Strips accelerator ampersands and a trailing "...". "&Parametry programu..." then compares
    // equal to "Parametry programu" as a message writes it.
    const auto plain = [](QString caption) {
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QStringLiteral("..."))) caption.chop(3);
        return caption;
    };
    // Captures the word after "menu " (comma optional) and the command text up to the next comma,
    // full stop or closing bracket. Unicode properties let \w match Polish letters. "menu
    // Narzędzia, polecenie Parametry programu." yields "Narzędzia" and "Parametry programu".
    const QRegularExpression named(QStringLiteral(R"(menu (\w+),? polecenie ([^,.)]+))"),
                                   QRegularExpression::UseUnicodePropertiesOption);
    int found = 0;
    for (const QString& text : texts) {
        for (const QRegularExpressionMatch& m : named.globalMatch(text)) {
            ++found;
            const QString menu = m.captured(1), command = m.captured(2).trimmed();
            bool held = false;
            // Only direct children of a top-level menu count, so a command nested in mnuBazaUstaw
            // would not be found. Separators are skipped.
            for (QAction* top : mdi().menuBar()->actions()) {
                if (!top->menu() || plain(top->menu()->title()) != menu) continue;
                for (QAction* a : top->menu()->actions()) held = held || (!a->isSeparator() && plain(a->text()) == command);
            }
            EXPECT_TRUE(held) << "menu " << menu.toStdString() << ", polecenie " << command.toStdString();
        }
    }
    // At least four references must match, so the test cannot pass vacuously when the file or the
    // pattern stops matching.
    EXPECT_GE(found, 4);
}

TEST_F(MainWindowStart, ToolbarButtonsWithTheirCaptionsToolTipsAndStyles) {
    struct Tool {
        const char* caption;  // nullptr: separator
        const char* toolTip;
        bool check;
    };
    // Expected buttons in toolbar order; a null caption marks a separator.
    const Tool tools[] = {{"Umowy", "Umowy", false},       {"Rachunki", "Rachunki do umów", false},
                          {nullptr, nullptr, false},       {"Drukuj", "Drukuj...", false},
                          {nullptr, nullptr, false},       {"Zleceniobiorcy", "Zleceniobiorcy", false},
                          {nullptr, nullptr, false},       {"Sumuj", "Sumuj", true},
                          {"Filtr", "Filtr...", false},    {nullptr, nullptr, false},
                          {"Definicje", "Definicje umów", false}};
    const QList<QAction*> buttons = mdi().toolButtons();
    // The count is asserted first so that tools[i] below stays inside the array.
    ASSERT_EQ(buttons.size(), std::size(tools));
    for (int i = 0; i < buttons.size(); ++i) {
        // Reports the one-based position of a failing button.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(buttons[i]->isSeparator(), tools[i].caption == nullptr);
        if (!tools[i].caption) continue;
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(tools[i].caption));
        EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(tools[i].toolTip));
        EXPECT_EQ(buttons[i]->isCheckable(), tools[i].check);
        // Every non-separator button needs an icon and starts enabled.
        EXPECT_FALSE(buttons[i]->icon().isNull());
        EXPECT_TRUE(buttons[i]->isEnabled());
    }
    // The toolbar is the first band of the cool bar, the progress bar the last.
    EXPECT_EQ(mdi().coolMenu->widget(0), mdi().toolMenu);
    // Index 4 being the last band means the cool bar holds five bands.
    EXPECT_EQ(mdi().coolMenu->widget(4), mdi().probar);
}

TEST_F(MainWindowStart, StatusBarPanelsSelectorsTimerAndCaption) {
    // Fixes the clock so the date panel is predictable: 15 January 2024 was a Monday, shown as
    // "poniedziałek, 15 stycznia 2024".
    user_->setNow(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    mdiMenu& w = mdi();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelmor"));
    EXPECT_EQ(w.property("tag").toString(), QStringLiteral("mdi"));
    EXPECT_EQ(w.panelText(3), QStringLiteral("poniedziałek, 15 stycznia 2024"));
    EXPECT_EQ(w.panelText(4), QStringLiteral("FILTR"));
    // The FILTR panel carries its text but starts disabled.
    EXPECT_FALSE(w.panelEnabled(4));
    EXPECT_EQ(w.panelText(5), QStringLiteral("CAPS"));
    EXPECT_EQ(w.panelText(6), QStringLiteral("NUM"));
    EXPECT_EQ(w.panelText(7), QStringLiteral("INS"));
    // StatusPanel returns nullptr for 8, so 7 is the last panel.
    EXPECT_EQ(w.StatusPanel(8), nullptr);

    // cmbBaza has no query of its own, unlike cmbUmRejestr, which reads id and name from swrum
    // sorted by name.
    EXPECT_EQ(w.cmbBaza->sql(), QString());
    EXPECT_EQ(w.cmbUmRejestr->sql(), QStringLiteral("SELECT indrum, nazwa FROM swrum ORDER BY nazwa"));
    EXPECT_EQ(w.cmbUmRejestr->Slownik(), QStringLiteral("SWRUM"));
    EXPECT_EQ(w.cmbOkres->Slownik(), QStringLiteral("DBOKO"));
    // The month selector must allow an empty choice.
    EXPECT_TRUE(w.cmbOkres->AllowNull());
    for (const char* label : {"labBaza", "labRejestr", "labMiesiac"})
        EXPECT_NE(w.findChild<QLabel*>(QString::fromLatin1(label)), nullptr) << label;
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labMiesiac"))->text(), QStringLiteral("Miesiąc"));

    EXPECT_EQ(w.mdiTimer->objectName(), QStringLiteral("mdiTimer"));
    // The timer exists under its object name but is not running at start.
    EXPECT_FALSE(w.mdiTimer->isActive());
    // Code that reaches the main window through mdiMenu::Instance gets the window under test.
    EXPECT_EQ(mdiMenu::Instance(), &w);
}

TEST_F(MainWindowStart, MonthSelectorListsPeriodsNewestFirstWithTwoDigitMonths) {
    const QString path = database(QStringLiteral("okresy"));
    // The connection must succeed before session::state().BazaDanych is read below.
    ASSERT_TRUE(core::BaseConnect(path, QString()));
    auto db = session::state().BazaDanych;
    // dboko is emptied so that only the three periods inserted here appear.
    db->Execute(QStringLiteral("DELETE FROM dboko"));
    // The rows go in out of order (3.2024, 12.2023, 11.2024), so only the selector's own sort can
    // yield the expected order.
    for (const auto& [m, y] : {std::pair{3, 2024}, {12, 2023}, {11, 2024}})
        db->Execute(QStringLiteral("INSERT INTO dboko (miesiac, rok) VALUES (?, ?)"), {m, y});
    // The selectors are bound to this database and cmbOkres is refreshed before its entries are
    // read.
    mdi().bindSelectors(db);
    mdi().cmbOkres->Refresh();
    QStringList values, texts;
    for (const auto& e : mdi().cmbOkres->entries()) {
        values << e.value.toString();
        texts << e.text;
    }
    // Newest first by year, then month: 11.2024, 3.2024, 12.2023. The stored value keeps the month
    // unpadded while the shown text pads it, "3.2024" against "03.2024".
    EXPECT_EQ(values, (QStringList{"11.2024", "3.2024", "12.2023"}));
    EXPECT_EQ(texts, (QStringList{"11.2024", "03.2024", "12.2023"}));
}

}  // namespace
