#include "mainwindow/maintenance.h"

#include "core/database.h"
#include "core/forms.h"
#include "session/rights.h"
#include "session/session.h"
#include "mainwindow/commands.h"
#include "mainwindow/frame.h"
#include "mainwindow/hooks.h"
#include "mainwindow/selectors.h"
#include "platform/ui/ui.h"

#include <QScopeGuard>

namespace mainwindow {

void Konserwuj(Konserwacja k) {
    Frame* f = frame();
    if (!f) return;
    const bool kopia = k == Konserwacja::Kopia;
    if (core::FormsLoaded().size() > 1) {
        const QString question = kopia
            ? QStringLiteral("Przed wykonaniem archiwizacji bazy wymagane jest zamknięcie wszystkich okien programu. Zamknąć okna i kontynuować?")
            : QStringLiteral("Przed wykonaniem defragmentacji bazy wymagane jest zamknięcie wszystkich okien programu. Zamknąć okna i kontynuować?");
        if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Komunikat"), 2, f->window()) !=
            ui::Answer::Yes)
            return;
        // A window that keeps its unsaved changes keeps the database open too.
        if (!core::FormCloseAll()) return;
    }
    const QString path = f->bazaValue().toString();
    if (path.isEmpty()) return;
    const BazaWpis e = hooks().BazaWpisOdczyt(f->bazaListIndex()).value_or(BazaWpis{});
    core::BaseDisconnect();
    if (kopia) hooks().BaseArchiw(path, e.haslo);
    else hooks().BaseDefrag(path, e.haslo);
    if (core::BaseConnect(path, e.haslo, e.tylkoOdczyt)) {
        // The selectors would otherwise keep the closed connection.
        f->bindSelectors(session::state().BazaDanych);
        return;
    }
    ui::MsgBox(kopia ? QStringLiteral("Ponowne otwarcie bazy nie powiodło się. Zamknij i uruchom program ponownie.")
                     : QStringLiteral("Ponowne otwarcie bazy po defragmentacji nie powiodło się. Zamknij i uruchom program ponownie."),
               ui::Buttons::Ok, ui::Icon::None, QStringLiteral("Błąd otwarcia bazy"), 1, f->window());
    BazaZatrzymaj();
}

void ZmienUzytkownika() {
    Frame* f = frame();
    if (!f) return;
    // The login list took the keyboard; it comes back to the main window whatever the answer.
    const auto klawiatura = qScopeGuard([f] { f->activate(); });
    QString id;
    try {
        if (!hooks().BaseLogin(session::state().BazaDanych, id, true)) return;
    } catch (...) {
        return;
    }
    if (id.isEmpty()) return;
    hooks().BazaUzytkownikZapisz(f->bazaListIndex(), id);
    hooks().BaseSetUser(session::state().BazaDanych, id);
    // The filter on the status bar was the last user's list's; a list still open shows its own.
    if (!f->activeChild()) {
        core::StatusText(QString());
        f->setPanelEnabled(4, false);
    }
}

void KreatorRejestru() {
    if (!session::MozeEdytowacSlownik()) return;
    const std::optional<bool> jest = hooks().JestDokument();
    if (!jest) return;  // not read: told, and no definition is claimed missing
    if (*jest) {
        hooks().PokazKreRejUm();
        return;
    }
    const ui::Answer a = ui::MsgBox(
        QStringLiteral("Aby utworzyć rejestr umów niezbędne jest zdefiniowanie przynajmniej jednego rodzaju umowy. Chcesz zdefiniować umowę teraz?"),
        ui::Buttons::YesNo, ui::Icon::Information, QString(), 1, frame() ? frame()->window() : nullptr);
    if (a == ui::Answer::Yes) Run(QStringLiteral("mnuSloUmowy"));
}

}  // namespace mainwindow
