/*
 * Switches the main window's menu items, toolbar buttons and selectors on and off to follow the
 * open database, the active list and the user's rights. Items are found by name through frame(),
 * and a name it does not know is skipped. Buttons are found by their tooltip. Each public function
 * returns at once when no frame is set. KarMenuEnable fans out to the print, sum and filter
 * switches, and enabling the database ends with MenuSlownikEnable.
 */
#include "mainwindow/menustate.h"

#include "mainwindow/frame.h"
#include "session/rejestry.h"
#include "session/rights.h"
#include "session/session.h"

#include <QAction>

namespace mainwindow {
namespace {

// Buttons are matched on these texts, so each must equal the tooltip the toolbar gives its button.
const QString kToolDrukuj = QStringLiteral("Drukuj...");
const QString kToolFiltr = QStringLiteral("Filtr...");
const QString kToolSumuj = QStringLiteral("Sumuj");
const QString kToolDefinicje = QStringLiteral("Definicje umów");

void setEnabled(const QString& name, bool on) {
    if (QAction* a = frame()->item(name)) a->setEnabled(on);
}

void setChecked(const QString& name, bool on) {
    if (QAction* a = frame()->item(name)) a->setChecked(on);
}

void setToolsEnabled(const QString& toolTip, bool on) {
    for (QAction* b : frame()->toolButtons())
        if (!b->isSeparator() && b->toolTip() == toolTip) b->setEnabled(on);
}

// Only the first matching button; a second button with the same tooltip is left as it is.
QAction* firstTool(const QString& toolTip) {
    for (QAction* b : frame()->toolButtons())
        if (!b->isSeparator() && b->toolTip() == toolTip) return b;
    return nullptr;
}

}  // namespace

void MenuBazaEnable(bool enabled) {
    if (!frame()) return;
    static const char* const items[] = {
        "mnuBazaNazwa", "mnuNarzArchiw", "mnuNarzDefrag", "mnuNarzNapraw", "mnuNarzOdtworz",
        "mnuNarzZapisz", "mnuBazaDrukuj", "mnuBazaUzyt", "mnuBazaZab", "mnuKartoteka",
        "mnuSlownik", "mnuParRejestr", "mnuParUmowy", "mnuNarzZamMies", "mnuBazaUstawStyl",
        "mnuRaport", "mnuNarzZmienUzyt", "mnuNarzKreRejestr"};
    for (const char* name : items) setEnabled(QString::fromLatin1(name), enabled);
    // Every button follows the blanket switch, including print, filter and sum; the later calls
    // narrow them again.
    for (QAction* b : frame()->toolButtons())
        if (!b->isSeparator()) b->setEnabled(enabled);
    for (Selector s : {Selector::Baza, Selector::UmRejestr, Selector::Okres}) frame()->setSelectorEnabled(s, enabled);
    // The panel text marks "no database". On enabling it is blanked only while it still shows that
    // mark, so any other message stays.
    if (!enabled) frame()->setPanelText(1, kBrakBazyStatus);
    else if (frame()->panelText(1) == kBrakBazyStatus) frame()->setPanelText(1, QStringLiteral(" "));
    // The commands that change data follow the user's rights, whichever came first, the login or the open.
    if (enabled) MenuSlownikEnable();
}

void DrukujEnable(bool enabled) {
    if (!frame()) return;
    bool on = enabled;
    // Order decides: read-only rights turn printing off, but the preview-and-print level is
    // checked last and wins. Enabled false with that level still gives on.
    if (session::UprTylkoOdczyt()) on = false;
    if (session::PoziomPodgladWydruk()) on = true;
    setEnabled(QStringLiteral("mnuBazaDrukuj"), on);
    setEnabled(QStringLiteral("mnuRSDrukuj"), on);
    setToolsEnabled(kToolDrukuj, on);
}

void FiltrEnable(bool enabled) {
    if (!frame()) return;
    setEnabled(QStringLiteral("mnuKarFiltr"), enabled);
    setEnabled(QStringLiteral("mnuRSFiltr"), enabled);
    setToolsEnabled(kToolFiltr, enabled);
}

void SumujEnable(bool enabled, bool checked) {
    if (!frame()) return;
    setEnabled(QStringLiteral("mnuKarSumuj"), enabled);
    setEnabled(QStringLiteral("mnuRSSumuj"), enabled);
    if (QAction* b = firstTool(kToolSumuj)) {
        b->setEnabled(enabled);
        // A disabled button is also released, so it never shows as pressed.
        if (!enabled) b->setChecked(false);
    }
    // SumujEnable(false, true) leaves both menu marks cleared.
    const bool mark = enabled && checked;
    setChecked(QStringLiteral("mnuKarSumuj"), mark);
    setChecked(QStringLiteral("mnuRSSumuj"), mark);
}

void KarMenuEnable(bool enabled, bool summed) {
    if (!frame()) return;
    for (const char* name : {"mnuKarZnajdz", "mnuEdycjaZaznaczWiersze", "mnuEdycjaKopiujWiersze", "mnuEdycjaKopiujAdres"})
        setEnabled(QString::fromLatin1(name), enabled);
    DrukujEnable(enabled);
    SumujEnable(enabled, summed);
    FiltrEnable(enabled);
}

void MenuSlownikEnable() {
    if (!frame()) return;
    // The seven dictionaries and the definitions button follow the level only, not the enabled
    // flag.
    const bool allowed = !session::PoziomBlokujeSlowniki();
    for (const char* name : {"mnuSloFormyPlat", "mnuSloGrupyZle", "mnuSloRodzUmo", "mnuSloTerPlat", "mnuSloUmowy",
                             "mnuSloWyrozniki", "mnuSloUrzSkar"})
        setEnabled(QString::fromLatin1(name), allowed);
    setToolsEnabled(kToolDefinicje, allowed);
    // The commands that only change data, by the same decisions their functions check.
    setEnabled(QStringLiteral("mnuNarzKreRejestr"), session::MozeEdytowacSlownik());
    setEnabled(QStringLiteral("mnuParRejestr"), session::MozeEdytowacSlownik());
    setEnabled(QStringLiteral("mnuParUmowy"), session::MozeEdytowac());
    setEnabled(QStringLiteral("mnuNarzZamMies"), session::WidokUprawnien(session::MozeEdytowacKazdyRejestr));
}

}  // namespace mainwindow
