#include "bills/widgetCommands.h"

#include "bills/dokUMRCH.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/widgetForms.h"
#include "definitions/numeracja.h"
#include "karUMRCH.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/commands.h"
#include "session/session.h"

namespace bills {

void KarUMRCHPokaz() {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("karUMRCH"), w)) core::FormShowMdi(w, QStringLiteral("karUMRCH"));
    else core::FormShowMdi(new karUMRCH, QStringLiteral("karUMRCH"));
}

void RachunekDoUmowy(const QString& numumo, qint32 indbio, double doZaplaty) {
    const auto db = session::state().BazaDanych;
    if (!db || !definitions::JestRejestr(*db)) return;
    core::WaitCursor busy;
    if (doZaplaty > 0) {
        QWidget* mdi = qobject_cast<QWidget*>(core::MdiWindow());
        dokUMRCH* f = dokUMRCH::Zaladuj(mdi);
        if (!f) return;
        f->KarParent = core::MdiWindow();
        f->setProperty("tag", QStringLiteral("Nowy"));
        f->RachunekUmowy(numumo, indbio);
        f->Pokaz(mdi);
        return;
    }
    KarUMRCHPokaz();
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("karUMRCH"), w))
        if (auto* lista = qobject_cast<karUMRCH*>(w)) lista->NaUmowe(numumo);
}

void InstallCommands() {
    mainwindow::Commands(QStringLiteral("mnuKartoteka"))[QStringLiteral("mnuKarRach")] = [] { KarUMRCHPokaz(); };
    mainwindow::CommandTable& popup = mainwindow::Commands(QStringLiteral("mnuRSlownik"));
    // Always on the current row of the contract list, whichever window showed the menu.
    popup[QStringLiteral("mnuRSRachunek")] = [] {
        QWidget* w = nullptr;
        if (!core::FormFind(QStringLiteral("karUMUMO"), w)) return;
        lists::ListWindow* lista = lists::AsListWindow(w);
        if (!lista || !lista->grid()) return;
        if (!lists::BiezacyJest(*lista, QStringLiteral("mnuRSRachunek"))) return;
        lists::DataGrid* g = lista->grid();
        // Without a current row (a list read empty, or held on a busy file) there is no contract.
        if (g->CurrentRow() < 0) return;
        QString numer;
        qint32 indbio = 0;
        double wartosc = 0;
        {
            // The contract's fields read as a step the user started: a busy file waited for
            // visibly and told plainly, and no bill begun.
            const core::ReadStep krok;
            try {
                numer = g->ColumnValue(3).toString();
                indbio = qint32(g->ColumnValue(5).toLongLong());
                wartosc = g->ColumnValue(10).toDouble();
            } catch (const std::exception& e) {
                core::ErrorShow(QStringLiteral("mnuRSRachunek"), e);
                return;
            }
        }
        RachunekDoUmowy(numer, indbio, wartosc);
    };
    popup[QStringLiteral("mnuRSUmowa")] = [] {
        QObject* w = lists::ActiveTarget();
        lists::ListWindow* lista = lists::AsListWindow(w);
        if (!lista || !lista->grid() || !w || w->objectName() != QLatin1String("karUMRCH")) return;
        // Without a current row (a list read empty, or held on a busy file) there is no bill; a
        // bill another user deleted is told and leaves the list, as the other doors on a row do.
        if (lista->grid()->CurrentRow() < 0) return;
        if (!lists::BiezacyJest(*lista, QStringLiteral("mnuRSUmowa"))) return;
        // The bill's contract is read as a step the user started: a busy file waited for visibly
        // and told plainly, and no contract shown.
        QString umowa;
        {
            const core::ReadStep krok;
            try {
                umowa = lista->grid()->ColumnValue(4).toString();
            } catch (const std::exception& e) {
                core::ErrorShow(QStringLiteral("mnuRSUmowa"), e);
                return;
            }
        }
        PokazUmowe(umowa);
    };
}

}  // namespace bills
