#include "reports/widgetCommands.h"

#include "bills/rachunki.h"
#include "contracts/kartoteka.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/printrequest.h"
#include "definitions/lookups.h"
#include "lists/formats.h"
#include "lists/listmodel.h"
#include "lists/widgetGrid.h"
#include "lists/widgetListWindow.h"
#include "mainwindow/commands.h"
#include "mainwindow/frame.h"
#include "platform/ui/ui.h"
#include "reports/rapParMargin.h"
#include "reports/rapParStyl.h"
#include "reports/rapPrint.h"
#include "session/session.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace reports {

namespace {

const QString kWydruk = QStringLiteral("Wydruk - ");

// What column `kolumna` of the list holds at row `wiersz`: its text as the grid shows it, or its
// value itself (`wartosc`). Read at once where the list no longer holds the row's page, whatever
// the grid's reading does meanwhile: throws dao::DaoError, so that a row that could not be read is
// told, never printed as an empty number.
QVariant wartosc(const lists::ListWindow& lista, int wiersz, int kolumna, bool tekst = true) {
    lists::ListModel* model = lista.DataSource();
    if (!model) return {};
    const dao::Value v = model->Value(wiersz, kolumna);
    if (!tekst) return v;
    const QList<lists::ColumnDef>& kolumny = model->Columns();
    return lists::FormatValue(v, kolumna < kolumny.size() ? kolumny[kolumna].format : QString());
}

void raport(const QString& dok, const QString& rap, const QString& tytul, const QVariant& par8 = {}) {
    core::PrintRequest r{dok, rap, tytul};
    if (par8.isValid()) r.ParRap[7] = par8;
    core::ReportPrint(core::MdiWindow(), r);
}

// What the print of list window `lista` titled `tytul` asks for: the document of its current row
// (none without `zWierszem`) and the list's report page; nothing for a window that has neither.
// Throws what reading the row throws.
std::optional<core::PrintRequest> Wydruk(const lists::ListWindow* lista, const QString& tytul, bool zWierszem) {
    const int wiersz = zWierszem && lista->grid() ? lista->grid()->CurrentRow() : -1;
    core::PrintRequest r;
    r.Caption = kWydruk + tytul;
    const qint32 rejestr = session::state().RejestrId;
    if (tytul == QLatin1String("Pracownicy (Wykonawcy)")) {
        r.MasSzabDok = QStringLiteral("WIBIO");
        r.MasSzabRap = QStringLiteral("SWBIO");
        if (wiersz >= 0) r.ParRap[0] = wartosc(*lista, wiersz, 0).toString();
    } else if (tytul == contracts::kKarUMUMOCaption) {
        r.MasSzabDok = QStringLiteral("DOKUM");
        r.MasSzabRap = QStringLiteral("UMUMO");
        r.ParRap[0] = rejestr;
        if (wiersz >= 0) r.ParRap[1] = wartosc(*lista, wiersz, 3).toString();
    } else if (tytul == bills::kKarUMRCHCaption) {
        r.MasSzabDok = QStringLiteral("DOKRC");
        r.MasSzabRap = QStringLiteral("UMRCH");
        r.ParRap[0] = rejestr;
        if (wiersz >= 0) {
            r.ParRap[1] = wartosc(*lista, wiersz, 2).toString();
            r.ParRap[2] = wartosc(*lista, wiersz, 10, false);
            definitions::RachunekDruk druk;
            const QString umowa = wartosc(*lista, wiersz, 4).toString();
            if (session::state().BazaDanych &&
                definitions::OdczytRachStandard(*session::state().BazaDanych, rejestr, umowa, druk)) {
                r.MasSzabDok = QStringLiteral("DOKRS");
                r.Caption = QStringLiteral("Wydruk - Rachunki");
                r.ParRap[3] = druk.RachDrukPot;
                r.ParRap[4] = druk.RachDrukRach;
                r.ParRap[5] = druk.RachDrukWyp;
                r.ParRap[6] = druk.RachDrukOsw;
                r.ParRap[7] = druk.RachDrukStr;
            }
        }
    } else {
        return std::nullopt;
    }
    // Without a current row there is no document to print: the report page only.
    if (wiersz < 0) r.MasSzabDok.clear();
    return r;
}

}  // namespace

void DrukujListe() {
    mainwindow::Frame* f = mainwindow::frame();
    auto* okno = qobject_cast<QWidget*>(f ? f->activeChild() : nullptr);
    auto* lista = dynamic_cast<lists::ListWindow*>(okno);
    if (!okno || !lista) return;
    const QString tytul = okno->windowTitle();
    std::optional<core::PrintRequest> r;
    {
        // The current row's values are read as a step the user started: a file held whole by
        // another user's long operation is waited for visibly and told plainly, and nothing is
        // printed. A row gone meanwhile leaves the list's report page only.
        const core::ReadStep krok(core::Odczyt::Wydruk);
        try {
            // A row whose record another user deleted is told and leaves the list, as a correction
            // does, rather than printed as no data.
            if (lista->grid() && lista->grid()->CurrentRow() >= 0 && !lista->BiezacyJest()) return;
            try {
                r = Wydruk(lista, tytul, true);
            } catch (const dao::DaoError& e) {
                if (e.number != dao::ErrNoCurrentRecord) throw;
                r = Wydruk(lista, tytul, false);
            }
        } catch (const definitions::DefinicjaNieczytelna& e) {
            ui::MsgBox(e.komunikat, ui::Buttons::Ok, ui::Icon::Warning);
            return;
        } catch (const std::exception& e) {
            core::ErrorShow(kWydruk + tytul, e);
            return;
        }
    }
    if (!r) return;
    // A row whose record goes while the dialog is open is told gone there, as here.
    if (!r->MasSzabDok.isEmpty()) {
        QPointer<QWidget> w(okno);
        r->DokumentJest = [w] {
            auto* l = dynamic_cast<lists::ListWindow*>(w.data());
            return !l || l->BiezacyJest();
        };
    }
    core::ReportPrint(core::MdiWindow(), *r);
}

void InstallCommands() {
    auto& baza = mainwindow::Commands(QStringLiteral("mnuBaza"));
    baza[QStringLiteral("mnuBazaDrukuj")] = [] { DrukujListe(); };
    baza[QStringLiteral("mnuBazaUstawMarg")] = [] { rapParMargin::Pokaz(qobject_cast<QWidget*>(core::MdiWindow())); };
    baza[QStringLiteral("mnuBazaUstawStyl")] = [] { rapParStyl::Pokaz(qobject_cast<QWidget*>(core::MdiWindow())); };
    auto& rap = mainwindow::Commands(QStringLiteral("mnuRaport"));
    rap[QStringLiteral("mnuRapNota")] = [] { raport({}, QStringLiteral("UMNOT"), QStringLiteral("Raport - Nota księgowa")); };
    rap[QStringLiteral("mnuRapPIT4")] = [] {
        ui::MsgBox(QStringLiteral("Deklaracja zawiera wypłaty zarejestrowane w programie na podstawie rachunków do umów. "
                                  "Jeżeli płatnik odprowadza podatek z innych źródeł niż uwzględnione w programie "
                                  "deklaracja będzie niekompletna, a naliczone zobowiązanie błędne!"),
                   ui::Buttons::Ok, ui::Icon::Information, ui::AppTitle());
        raport(QStringLiteral("PIT4"), {}, QStringLiteral("Deklaracja PIT-4"));
    };
    rap[QStringLiteral("mnuRapPIT8A")] = [] { raport(QStringLiteral("PIT8A"), {}, QStringLiteral("Deklaracja PIT-8A")); };
    rap[QStringLiteral("mnuRapPIT8B")] = [] {
        raport(QStringLiteral("PIT8B"), {}, QStringLiteral("Deklaracja PIT-11"), kNieZamykajOkna);
    };
    rap[QStringLiteral("mnuRapRachDok")] = [] {
        raport({}, QStringLiteral("RPRCH"), QStringLiteral("Raport - Rachunki wg dokumentów"));
    };
    rap[QStringLiteral("mnuRapUmoDok")] = [] {
        raport({}, QStringLiteral("UMDOK"), QStringLiteral("Raport - Umowy wg dokumentów"));
    };
    rap[QStringLiteral("mnuRapUmoPrac")] = [] {
        raport({}, QStringLiteral("UMBIO"), QStringLiteral("Raport - Umowy wg pracowników"));
    };
    rap[QStringLiteral("mnuRapWypMsc")] = [] {
        raport({}, QStringLiteral("UMMSC"), QStringLiteral("Raport - Miesięczne zobowiązania podatkowe"));
    };
    rap[QStringLiteral("mnuRapWypRok")] = [] {
        raport({}, QStringLiteral("UMROK"), QStringLiteral("Raport - Roczne zestawienie wypłat"));
    };
}

}  // namespace reports
