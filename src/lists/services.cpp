/*
 * Holds this folder's two globals, the installed main-window services and the module State, behind
 * accessors, and builds the designed layout of the row pop-up menu. Services() stays nullptr until
 * SetServices installs an implementation, and nothing here deletes it.
 */
#include "lists/services.h"

namespace lists {

namespace {
MainWindowServices* g_services = nullptr;
State g_state;
}  // namespace

QList<RowMenuItem> RowMenuDesign() {
    const auto item = [](const char* name, const QString& caption) {
        RowMenuItem i;
        i.name = QString::fromLatin1(name);
        i.caption = caption;
        return i;
    };
    // Separators all share the caption "-" and are told apart only by their names.
    const QString sep = QStringLiteral("-");
    return {
        item("mnuRSNowy", QStringLiteral("&Nowy")),
        item("mnuRSPopraw", QStringLiteral("&Popraw")),
        item("mnuRSUsun", QStringLiteral("&Usuń")),
        item("mnuRSRachunek", QStringLiteral("Rachunek do umowy")),
        item("mnuRSUmowa", QStringLiteral("Podgląd umowy")),
        item("mnuRSSep1", sep),
        item("mnuRSDrukuj", QStringLiteral("&Drukuj...")),
        item("mnuRSSep2", sep),
        item("mnuRSZnajdz", QStringLiteral("&Znajdź...")),
        item("mnuRSFiltr", QStringLiteral("&Filtr...")),
        item("mnuRSSep3", sep),
        item("mnuRSSumuj", QStringLiteral("&Sumuj")),
        item("mnuRSSep5", sep),
        item("mnuRSZaznacz", QStringLiteral("Zaznacz &wiersze")),
        item("mnuRSKopiuj", QStringLiteral("&Kopiuj wiersze")),
        item("mnuRSSep6", sep),
        item("mnuRSZapisz", QStringLiteral("Zapisz wygląd okna...")),
    };
}

MainWindowServices* Services() { return g_services; }
void SetServices(MainWindowServices* services) { g_services = services; }

State& state() { return g_state; }
// Assigning a fresh State puts probarLicznik back to 0, screenWidthOverride to 0 and
// eventIntervalMs to 100.
void ResetState() { g_state = State(); }

}  // namespace lists
