/*
 * Keeps one lazily built table of commands per menu, keyed by item name, and runs an item by
 * searching every table for it. installDefaults fills the tables with the main window's own
 * commands; Commands and Run call ensureDefaults first, so the tables exist before other code adds
 * its items. Toolbar clicks map a tool tip to an item through kTools, and status bar panels map to
 * fixed items. Every command reaches the window only through frame(), which is null before and
 * after the main window exists. Sumuj and ZapiszWyglad call members of child windows by name
 * through Qt's meta-object system, and only when HasMember reports them.
 */
#include "mainwindow/commands.h"

#include "core/forms.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "mainwindow/frame.h"
#include "mainwindow/hooks.h"
#include "mainwindow/maintenance.h"
#include "mainwindow/programs.h"
#include "mainwindow/selectors.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QAction>
#include <QMap>
#include <QMetaObject>

namespace mainwindow {
namespace {

// Each of these menus gets a table, empty where no default command is installed, every time the
// defaults are installed.
const char* const kMenus[] = {"mnuBaza",  "mnuEdycja", "mnuKartoteka", "mnuSlownik", "mnuParametry",
                              "mnuRaport", "mnuOkno",   "mnuPomoc",     "mnuRSlownik"};

// Toolbar buttons by tool tip, and the item each one runs.
const struct {
    const char* toolTip;
    const char* item;
} kTools[] = {
    {"Umowy", "mnuKarUmo"},
    {"Rachunki do umów", "mnuKarRach"},
    {"Drukuj...", "mnuBazaDrukuj"},
    {"Zleceniobiorcy", "mnuSloZlec"},
    {"Sumuj", "mnuKarSumuj"},
    {"Filtr...", "mnuKarFiltr"},
    {"Definicje umów", "mnuSloUmowy"},
};

// A function-local static, so the map is created on the first call whatever order other code
// starts in.
QMap<QString, CommandTable>& tables() {
    static QMap<QString, CommandTable> t;
    return t;
}

// False when there is no main window or no item of that name, just as for a disabled item.
bool enabled(const QString& item) {
    QAction* a = frame() ? frame()->item(item) : nullptr;
    return a && a->isEnabled();
}

// A row command of the pop-up menu on the window it was shown for.
Command onActiveForm(const char* member) {
    // The form is looked up when the item runs, not when the command is made, so the command acts
    // on whichever window is active then; with no main window it does nothing.
    return [member] {
        if (frame()) CallMember(frame()->activeForm(), member);
    };
}

// One item runs another item's command, looked up by name when it runs, so replacing the target's
// command in its table changes this one too.
Command runs(const char* item) {
    return [item] { Run(QString::fromLatin1(item)); };
}

// Clears every table, so commands other code added are dropped as well, then installs the main
// window's own commands.
void installDefaults() {
    auto& t = tables();
    t.clear();
    for (const char* m : kMenus) t.insert(QString::fromLatin1(m), CommandTable());

    CommandTable& baza = t[QStringLiteral("mnuBaza")];
    baza[QStringLiteral("mnuBazaOtworz")] = [] {
        // Switches the database only when hooks().BaseOpen() returns true.
        if (hooks().BaseOpen()) BazaZmien(true);
    };
    // These use frame() without checking it; Run never calls a command while frame() is null.
    baza[QStringLiteral("mnuNarzOdtworz")] = [] { hooks().BaseFromArchiw(frame()->bazaValue().toString()); };
    baza[QStringLiteral("mnuNarzArchiw")] = [] { Konserwuj(Konserwacja::Kopia); };
    baza[QStringLiteral("mnuNarzZapisz")] = [] { hooks().BaseSaveAs(frame()->bazaValue().toString()); };
    baza[QStringLiteral("mnuNarzDefrag")] = [] { Konserwuj(Konserwacja::Defragmentacja); };
    baza[QStringLiteral("mnuNarzNapraw")] = [] { hooks().BaseReapir(frame()->bazaValue().toString()); };
    baza[QStringLiteral("mnuNarzKreator")] = [] { UruchomKreator(); };
    baza[QStringLiteral("mnuBazaUstawDruk")] = [] { ui::current().printer(QString(), frame()->window()); };
    baza[QStringLiteral("mnuNarzZmienUzyt")] = [] { ZmienUzytkownika(); };
    baza[QStringLiteral("mnuZakoncz")] = [] { frame()->closeWindow(); };

    CommandTable& edycja = t[QStringLiteral("mnuEdycja")];
    edycja[QStringLiteral("mnuEdycjaZaznaczWiersze")] = [] { hooks().KarMarkAll(); };
    edycja[QStringLiteral("mnuEdycjaKopiujWiersze")] = [] { hooks().KarCopyRows(); };

    t[QStringLiteral("mnuKartoteka")][QStringLiteral("mnuKarSumuj")] = [] { Sumuj(); };

    t[QStringLiteral("mnuParametry")][QStringLiteral("mnuNarzKreRejestr")] = [] { KreatorRejestru(); };
    t[QStringLiteral("mnuParametry")][QStringLiteral("mnuNarzWersja")] = [] { UruchomAktualizacje(); };

    CommandTable& okno = t[QStringLiteral("mnuOkno")];
    okno[QStringLiteral("mnuOknoKaskada")] = [] { frame()->arrange(Arrangement::Cascade); };
    okno[QStringLiteral("mnuOknoPoziomo")] = [] { frame()->arrange(Arrangement::TileHorizontal); };
    okno[QStringLiteral("mnuOknoPionowo")] = [] { frame()->arrange(Arrangement::TileVertical); };
    okno[QStringLiteral("mnuOknoUporzadkuj")] = [] { frame()->arrange(Arrangement::Icons); };

    CommandTable& pomoc = t[QStringLiteral("mnuPomoc")];
    pomoc[QStringLiteral("mnuPomocSpis")] = [] { PomocOtworz(); };
    pomoc[QStringLiteral("mnuPomocIndeks")] = [] { PomocOtworz(); };
    pomoc[QStringLiteral("mnuPomocPodrecznik")] = [] { PodrecznikOtworz(); };
    pomoc[QStringLiteral("mnuPomocInternet")] = [] { StronaProgramuOtworz(); };
    pomoc[QStringLiteral("mnuPomocPytanie")] = [] { core::PytanieEmail(); };

    CommandTable& rs = t[QStringLiteral("mnuRSlownik")];
    // The three row commands call the named slot of the window that is active when the item runs.
    rs[QStringLiteral("mnuRSNowy")] = onActiveForm("cmdNowy_Click");
    rs[QStringLiteral("mnuRSPopraw")] = onActiveForm("cmdPopraw_Click");
    rs[QStringLiteral("mnuRSUsun")] = onActiveForm("cmdUsun_Click");
    // These run the menu items of the same action, so each pop-up entry behaves like its menu
    // item, including Filtr doing nothing while disabled.
    rs[QStringLiteral("mnuRSDrukuj")] = runs("mnuBazaDrukuj");
    rs[QStringLiteral("mnuRSZnajdz")] = runs("mnuKarZnajdz");
    rs[QStringLiteral("mnuRSFiltr")] = runs("mnuKarFiltr");
    rs[QStringLiteral("mnuRSSumuj")] = [] { Sumuj(); };
    rs[QStringLiteral("mnuRSZaznacz")] = [] { hooks().KarMarkAll(); };
    rs[QStringLiteral("mnuRSKopiuj")] = [] { hooks().KarCopyRows(); };
    rs[QStringLiteral("mnuRSZapisz")] = [] { ZapiszWyglad(); };
}

// The map is empty only before the first install, because installDefaults always adds a table for
// each entry of kMenus.
void ensureDefaults() {
    if (tables().isEmpty()) installDefaults();
}

}  // namespace

// A menu name outside kMenus gets a new empty table, which Run then searches too.
CommandTable& Commands(const QString& menu) {
    ensureDefaults();
    return tables()[menu];
}

void ResetCommands() { installDefaults(); }

// Searches the tables in the map's key order and runs the first command found; if an item sits in
// two tables, the menu name that sorts first wins.
void Run(const QString& item) {
    ensureDefaults();
    if (!frame()) return;
    // Filtr is the only item checked against its menu action; a missing action counts as disabled,
    // so nothing runs.
    if (item == QLatin1String("mnuKarFiltr") && !enabled(item)) return;
    for (const CommandTable& table : std::as_const(tables())) {
        const auto it = table.constFind(item);
        if (it == table.constEnd()) continue;
        // Calling an empty std::function would throw, so an item registered without a command ends
        // the search here and does nothing.
        if (!*it) return;
        try {
            (*it)();
        } catch (...) {
            // The window or procedure it started has reported what went wrong.
        }
        return;
    }
}

// Compares the tool tip with each entry in table order; the first match wins.
QString ToolItem(const QString& toolTip) {
    for (const auto& t : kTools)
        if (toolTip == QString::fromUtf8(t.toolTip)) return QString::fromLatin1(t.item);
    return QString();
}

bool RunTool(const QString& toolTip) {
    const QString item = ToolItem(toolTip);
    if (item.isEmpty()) return false;
    Run(item);
    return true;
}

// Any other panel number is ignored.
void RunPanel(int panel) {
    if (panel == 2) Run(QStringLiteral("mnuNarzZmienUzyt"));
    else if (panel == 4) Run(QStringLiteral("mnuKarFiltr"));
}

void KartotekaOtwarcie() {
    // The sum check follows the active list only while the sum item is enabled.
    if (enabled(QStringLiteral("mnuKarSumuj"))) hooks().SumujSync();
}

void NarzedziaOtwarcie() {
    // The item is enabled only with a selected register (RejestrId above zero) and when
    // session::MozeEdytowacSlownik() allows it; a missing item is left alone.
    if (QAction* a = frame() ? frame()->item(QStringLiteral("mnuParRejestr")) : nullptr)
        a->setEnabled(session::state().RejestrId > 0 && session::MozeEdytowacSlownik());
}

// The pop-up menu's check holds the state: it is flipped first and the new value is passed to the
// child. Without the mnuRSSumuj item nothing happens.
void Sumuj() {
    Frame* f = frame();
    QAction* rs = f ? f->item(QStringLiteral("mnuRSSumuj")) : nullptr;
    if (!rs) return;
    core::WaitCursor busy;
    const bool on = !rs->isChecked();
    rs->setChecked(on);
    // Repainting is held back while the child changes its sum row; a child without KarSumuj(bool)
    // still gets the check flipped.
    f->setUpdatesLocked(true);
    QObject* child = f->activeChild();
    if (HasMember(child, "KarSumuj(bool)"))
        QMetaObject::invokeMethod(child, "KarSumuj", Qt::DirectConnection, Q_ARG(bool, on));
    f->setUpdatesLocked(false);
}

void ZapiszWyglad() {
    if (!frame()) return;
    QObject* target = nullptr;
    // Takes the first visible window whose name starts with "daj", in core::FormsLoaded() order,
    // over the active form.
    for (QObject* w : core::FormsLoaded()) {
        if (w->objectName().startsWith(QLatin1String("daj")) && w->property("visible").toBool()) {
            target = w;
            break;
        }
    }
    if (!target) target = frame()->activeForm();
    if (!target) return;
    const QString text = QStringList{
        QStringLiteral("Ustawienia wyglądu okna, takie jak: szerokość pól wyboru, porządek sortowania oraz szerokość kolumn tablicy zostaną zapisane."),
        QStringLiteral("[Tak] - zapisanie ustawień użytkownika"),
        QStringLiteral("[Nie] - przywrócenie ustawień standardowych"),
        QStringLiteral("[Anuluj] - rezygnacja z zapisu ustawień")}.join(QLatin1Char('\n'));
    const ui::Answer a = ui::MsgBox(text, ui::Buttons::YesNoCancel, ui::Icon::Question, QString(), 1, frame()->window());
    // Yes sends "1" and No sends "0" to KarSaveParam; Cancel, or a target without that slot, saves
    // nothing.
    if ((a == ui::Answer::Yes || a == ui::Answer::No) && HasMember(target, "KarSaveParam(QString)"))
        QMetaObject::invokeMethod(target, "KarSaveParam", Qt::DirectConnection,
                                  Q_ARG(QString, a == ui::Answer::Yes ? QStringLiteral("1") : QStringLiteral("0")));
}

void StartOkno() {
    const QString okno = core::RegStringRead(core::ProgramKeyPath(), QStringLiteral("Okno start"), QString());
    // Any other value, an empty one included, opens no window.
    if (okno == QLatin1String("Umowy")) Run(QStringLiteral("mnuKarUmo"));
    else if (okno == QLatin1String("Rachunki")) Run(QStringLiteral("mnuKarRach"));
    else if (okno == QLatin1String("Pracownicy")) Run(QStringLiteral("mnuSloZlec"));
}

void ZapiszPrzyZamknieciu() {
    if (!frame()) return;
    // Kept for the next start only when "Zapisz przy wyjsciu" asks for it; the write decides.
    core::RegParProgSave(QStringLiteral("Baza"), frame()->bazaText());
    // No register or no period (a company without them, or none open) does not replace the ones
    // kept before: the next start would open empty in every company.
    const session::State& s = session::state();
    if (s.RejestrId > 0) core::RegParProgSave(QStringLiteral("Rejestr"), QString::number(s.RejestrId));
    // Month and year are written only when both are positive; otherwise neither is written.
    if (s.OkresMiesiac > 0 && s.OkresRok > 0) {
        core::RegParProgSave(QStringLiteral("Miesiac"), QString::number(s.OkresMiesiac));
        core::RegParProgSave(QStringLiteral("Rok"), QString::number(s.OkresRok));
    }
    core::RegParProgSaveAll();
}

}  // namespace mainwindow
