/*
 * Runs the print dialog, which is kept as one shared instance: ReportPrint reuses the live dialog
 * or builds one, links it to the active list window, and runs Przygotuj inside a settings-read
 * step before showing it. Przygotuj and UstawPrintSzablony fill the template list and parameter
 * grid through the ListaOkna and SiatkaOkna adapters, which the shared Rap* helpers reach through
 * the OknoWydruku interface. Print, preview, mail and export all lead into RepPrint, which reads
 * the template's SQL, opens a snapshot, loads the report object, applies style and per-object
 * field handlers, then previews, prints or exports it. Closing runs Zamknij and Zwolnij once each;
 * Zwolnij restores the printer that was current at opening.
 */
#include "reports/rapPrint.h"

#include "contractors/dajSWBIO.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/registry.h"
#include "core/step.h"
#include "core/forms.h"
#include "core/printrequest.h"
#include "core/settings.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorparam.h"
#include "platform/controls/qorupdown.h"
#include "platform/export/fromreport.h"
#include "platform/ui/ui.h"
#include "mainwindow/frame.h"
#include "preview/drukarka.h"
#include "preview/printout.h"
#include "preview/rapView.h"
#include "reports/catalogue.h"
#include "reports/hooks.h"
#include "reports/mailpdf.h"
#include "reports/nieczytelne.h"
#include "reports/objects.h"
#include "reports/parameters.h"
#include "reports/modalny.h"
#include "reports/queries.h"
#include "reports/rapExport.h"
#include "reports/stylapply.h"
#include "reports/widgetObrazy.h"
#include "reports/rapIdent.h"
#include "reports/rapParMargin.h"
#include "reports/rapParStyl.h"
#include "session/rights.h"
#include "session/session.h"
#include "ui_rapPrint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace reports {

namespace {

// The dialog kept between requests. The QPointer becomes null when the dialog, deleted on close,
// is destroyed, so Instance() then returns nullptr and ReportPrint builds a new one.
QPointer<rapPrint> g_okno;

// Lets the shared template helpers fill the QorList through the ListaSzablonow interface; it holds
// a reference to the control, so it lives only as long as the dialog that owns it as lista_.
class ListaOkna : public ListaSzablonow {
public:
    explicit ListaOkna(controls::QorList& l) : l_(l) {}
    int ListCount() const override { return l_.ListCount(); }
    void AddItem(const QString& wartosc, const QString& tekst) override { l_.AddEntry(wartosc, tekst); }
    void Clear() override { l_.Clear(); }

private:
    controls::QorList& l_;
};

// Passes every SiatkaParametrow call straight to the QorParam grid, so the shared parameter
// helpers can read and set the current row without knowing the control.
class SiatkaOkna : public SiatkaParametrow {
public:
    explicit SiatkaOkna(controls::QorParam& p) : p_(p) {}
    void AddParam(const QString& etykieta, const QString& rodzaj, const QString& kontrolka, const QVariant& wartosc,
                  const QString& typDanych, int znacznik, const QString& kolumna, const QString& zrodlo,
                  const QString& pustyWybor, double liczba1, double liczba2) override {
        p_.AddParam(etykieta, rodzaj, kontrolka, wartosc, typDanych, znacznik, kolumna, zrodlo, pustyWybor, liczba1,
                    liczba2);
    }
    void Clear() override { p_.Clear(); }
    int Row() const override { return p_.Row(); }
    void setRow(int row) override { p_.setRow(row); }
    QVariant Value() const override { return p_.Value(); }
    QString Text() const override { return p_.Text(); }

private:
    controls::QorParam& p_;
};

// Names of the remembered report settings (read with RegReportKeyRead, written with
// RepReportKeySave), and the Tag values that mark which page a page button shows.
const QString kOpcja = QStringLiteral("Opcja");
const QString kSzablon = QStringLiteral("Szablon");
const QString kRaport = QStringLiteral("Raport");
const QString kKartoteka = QStringLiteral("Kartoteka");
const QString kDokument = QStringLiteral("Dokument");

}  // namespace

// A function-local static is built on its first call, so a handler registered from another file's
// static initialisation still finds the table ready.
QHash<QString, RapFieldsHandler>& RapFieldsTable() {
    static QHash<QString, RapFieldsHandler> tabela;
    return tabela;
}

rapPrint::rapPrint(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::rapPrint>()) {
    ui->setupUi(this);
    // A close destroys the dialog; the destructor then runs Zwolnij, which clears g_okno.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    lista_ = std::make_unique<ListaOkna>(*ui->lstSzablon);
    siatka_ = std::make_unique<SiatkaOkna>(*ui->parParam);
    // toolRap_Click reads these Tags: page 1 lists document templates, and pages 2 and 3 both list
    // report templates. Przygotuj shows only one of 2 and 3, depending on the caption.
    ui->toolRap1->setProperty("Tag", kDokument);
    ui->toolRap2->setProperty("Tag", kRaport);
    ui->toolRap3->setProperty("Tag", kRaport);
    for (int i = 1; i <= 3; ++i) {
        toolRapButton(i)->setIcon(StronaObraz(i));
        toolRapButton(i)->setIconSize(QSize(24, 24));
    }
    ui->toolRap1->setChecked(true);
    ui->toolRap3->setVisible(false);
    // Copies from 1 to 100, at most three digits typed.
    ui->upLiczbaKopi->setRange(1, 100);
    ui->upLiczbaKopi->setMaxLength(3);
    ui->upLiczbaKopi->setValue(1);

    mnuUstaw_ = new QMenu(QStringLiteral("Ustaw"), this);
    mnuUstaw_->setObjectName(QStringLiteral("mnuUstaw"));
    auto pozycja = [this](const QString& nazwa, const QString& tekst) {
        QAction* a = mnuUstaw_->addAction(tekst);
        a->setObjectName(nazwa);
        return a;
    };
    QAction* druk = pozycja(QStringLiteral("mnuUstawDruk"), QStringLiteral("Ustaw drukarkę..."));
    QAction* marginesy = pozycja(QStringLiteral("mnuUstawMarg"), QStringLiteral("Ustaw marginesy..."));
    QAction* styl = pozycja(QStringLiteral("mnuUstawStyl"), QStringLiteral("Styl raportu..."));
    mnuUstaw_->addSeparator();
    QAction* identyfikatory = pozycja(QStringLiteral("mnuUstawIdent"), QStringLiteral("Identyfikatory raportów..."));
    // Stays disabled until RapSetTabs finds at least one template.
    identyfikatory->setEnabled(false);
    mnuUstaw_->addSeparator();
    QAction* pamietaj = pozycja(QStringLiteral("mnuUstawPamietaj"), QStringLiteral("Zapamiętaj ustawienia"));

    // Shared by the menu item and the cmdUstaw button. After a printer is chosen, cmbPrinter_Click
    // runs; any exception is caught and dropped.
    auto ustawDrukarke = [this] {
        try {
            const auto wybor = ui::current().printer(preview::CurrentPrinter(), this);
            if (wybor) preview::SetCurrentPrinter(*wybor);
            cmbPrinter_Click();
        } catch (...) {
        }
    };
    connect(druk, &QAction::triggered, this, ustawDrukarke);
    connect(ui->cmdUstaw, &QPushButton::clicked, this, ustawDrukarke);
    connect(pamietaj, &QAction::triggered, this, &rapPrint::mnuUstawPamietaj_Click);
    connect(marginesy, &QAction::triggered, this, [this] {
        try {
            rapParMargin::Pokaz(this);
        } catch (...) {
        }
    });
    connect(styl, &QAction::triggered, this, [this] { rapParStyl::Pokaz(this); });
    connect(identyfikatory, &QAction::triggered, this, &rapPrint::mnuUstawIdent_Click);
    // The menu opens under the button's bottom-left corner, mapped to screen coordinates.
    connect(ui->cmdUstawMenu, &QToolButton::clicked, this,
            [this] { mnuUstaw_->popup(ui->cmdUstawMenu->mapToGlobal(ui->cmdUstawMenu->rect().bottomLeft())); });
    // A right click on the template list or on the grid opens the same settings menu at the
    // cursor.
    connect(ui->lstSzablon, &controls::QorList::MouseUp, this, [this](Qt::MouseButton b) {
        if (b == Qt::RightButton) mnuUstaw_->popup(QCursor::pos());
    });
    connect(ui->parParam, &controls::QorParam::MouseUp, this, [this](Qt::MouseButton b) {
        if (b == Qt::RightButton) mnuUstaw_->popup(QCursor::pos());
    });
    connect(ui->parParam, &controls::QorParam::ButtonClick, this, &rapPrint::RapParamClick);
    connect(ui->toolRap1, &QToolButton::clicked, this, [this] { toolRap_Click(1); });
    connect(ui->toolRap2, &QToolButton::clicked, this, [this] { toolRap_Click(2); });
    connect(ui->toolRap3, &QToolButton::clicked, this, [this] { toolRap_Click(3); });
    connect(ui->cmbPrinter, &QComboBox::currentIndexChanged, this, [this] { cmbPrinter_Click(); });
    connect(ui->cmdDrukuj, &QPushButton::clicked, this, &rapPrint::cmdDrukuj_Click);
    connect(ui->cmdPodglad, &QPushButton::clicked, this, &rapPrint::cmdPodglad_Click);
    connect(ui->cmdWyslij, &QPushButton::clicked, this, &rapPrint::WyslijPDF);
    connect(ui->cmdExport, &QPushButton::clicked, this, &rapPrint::cmdExport_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &rapPrint::reject);

    // The load step.
    try {
        // While this flag is set, cmbPrinter_Click ignores the currentIndexChanged signals that
        // addItems and setCurrentIndex raise, so filling the combo does not switch the current
        // printer.
        ladowanie_ = true;
        // Zwolnij restores this printer when the dialog goes.
        drukarkaPrzyOtwarciu_ = preview::state().Drukarka;
        const QStringList drukarki = preview::InstalledPrinters();
        if (!drukarki.isEmpty()) {
            ui->cmbPrinter->addItems(drukarki);
            // indexOf returns -1 when the current printer is not installed; std::max clamps that
            // to the first entry.
            ui->cmbPrinter->setCurrentIndex(std::max(0, int(drukarki.indexOf(preview::CurrentPrinter()))));
        }
        ladowanie_ = false;
        ui->parParam->setDatabase(session::state().BazaDanych);
        RapParamsClear();
    } catch (const std::exception& e) {
        // The flag is cleared on failure too; otherwise every later printer change in the combo
        // would be ignored.
        ladowanie_ = false;
        core::ErrorShow(QStringLiteral("Drukuj...:Load"), e);
    }
}

rapPrint::~rapPrint() { Zwolnij(); }

rapPrint* rapPrint::Instance() { return g_okno.data(); }

// The index is 1-based: ParRap(1) gives ParRapy[0] and ParRap(8) gives ParRapy[7]; 0 or 9 give
// nullopt without touching the array.
std::optional<QVariant> rapPrint::ParRap(int n) const {
    if (n < 1 || n > 8) return std::nullopt;
    return ParRapy[size_t(n - 1)];
}

// Returns nullptr for anything but 1 to 3; toolRap_Click checks for that.
QToolButton* rapPrint::toolRapButton(int przycisk) const {
    switch (przycisk) {
    case 1: return ui->toolRap1;
    case 2: return ui->toolRap2;
    case 3: return ui->toolRap3;
    default: return nullptr;
    }
}

QString rapPrint::Szablon() const { return ui->lstSzablon->Value().toString(); }

// A window gives a query only when it implements ListaWydruku. The lambda keeps a QPointer, so if
// the window is destroyed before the query is read, Czytaj gets nullopt instead of a dangling
// pointer.
void rapPrint::UstawListe(QObject* okno) {
    QPointer<QObject> lista(okno);
    if (!dynamic_cast<ListaWydruku*>(okno)) {
        zrodloListy_ = ZrodloListy();
        return;
    }
    zrodloListy_ = ZrodloListy([lista]() -> std::optional<ZapytanieListy> {
        auto* l = lista ? dynamic_cast<ListaWydruku*>(lista.data()) : nullptr;
        if (!l) return std::nullopt;
        return l->ZapytanieWydruku();
    });
}

void rapPrint::Przygotuj(const core::PrintRequest& r) {
    // A request while the dialog is open starts afresh: nothing of the earlier one stays.
    RapTemplatesClear(*this);
    RapSzablonPapier.clear();
    RapSzablonOpis.clear();
    objReport.reset();
    ui->barDruk->setValue(0);

    setWindowTitle(r.Caption);
    dokumentJest_ = r.DokumentJest;
    // A caption containing "Raport " (case-sensitive) marks a report, and page 2 is shown. Any
    // other caption is a kartoteka, and page 3 is shown instead.
    const bool kartoteka = !r.Caption.contains(QStringLiteral("Raport "), Qt::CaseSensitive);
    ui->toolRap2->setVisible(!kartoteka);
    ui->toolRap3->setVisible(kartoteka);
    MasSzabDok = r.MasSzabDok;
    MasSzabRap = r.MasSzabRap;
    ParRapy = r.ParRap;
    ui->toolRap1->setEnabled(true);
    ui->toolRap2->setEnabled(true);
    ui->toolRap3->setEnabled(true);
    QToolButton* raportowy = kartoteka ? ui->toolRap3 : ui->toolRap2;
    // With no document codes, page 1 is disabled and the report page is chosen. With document
    // codes but no report codes, pages 2 and 3 are disabled. For example, MasSzabDok "" and
    // MasSzabRap "X" check the report page and set masSzab_ to "X".
    if (r.MasSzabDok.isEmpty()) {
        ui->toolRap1->setEnabled(false);
        raportowy->setChecked(true);
        masSzab_ = r.MasSzabRap;
    } else {
        ui->toolRap1->setChecked(true);
        masSzab_ = r.MasSzabDok;
        if (r.MasSzabRap.isEmpty()) {
            ui->toolRap2->setEnabled(false);
            ui->toolRap3->setEnabled(false);
        }
    }
    // RapTemplatesSet reads masSzab_ through MasSzab(), so masSzab_ must be set above first.
    RapTemplatesSet(*this);

    // "Raport" counts only for a report caption and "Kartoteka" only for a kartoteka caption. When
    // the remembered option matches and its page is enabled, UstawPrintSzablony refills the list
    // and calls RapSetTabs itself, hence the early return.
    const QString opcja = core::RegReportKeyRead(r.Caption, kOpcja);
    if ((opcja == kRaport && !kartoteka) || (opcja == kKartoteka && kartoteka)) {
        if (raportowy->isEnabled()) {
            raportowy->setChecked(true);
            UstawPrintSzablony(kRaport);
            return;
        }
    }
    RapSetTabs();
}

void rapPrint::RapSetTabs(const QString* zapamietany) {
    // Tab 1 (the parameters) is shown only when the loaded templates have parameters.
    ui->tabPrint->setTabVisible(1, RapParamsExist());
    const QString szablon = zapamietany ? *zapamietany : core::RegReportKeyRead(windowTitle(), kSzablon);
    // A remembered template that is no longer in the list falls back to the first row. If the list
    // is empty, no row is set and the actions below are disabled.
    if (ui->lstSzablon->Exists(szablon))
        ui->lstSzablon->setValue(szablon);
    else if (ui->lstSzablon->ListCount() > 0)
        ui->lstSzablon->setListIndex(0);
    const bool sa = ui->lstSzablon->ListCount() > 0;
    ui->cmdDrukuj->setEnabled(sa);
    ui->cmdPodglad->setEnabled(sa);
    ui->cmdWyslij->setEnabled(sa);
    ui->cmdExport->setEnabled(sa);
    // Found by the object name given in the constructor.
    if (QAction* a = mnuUstaw_->findChild<QAction*>(QStringLiteral("mnuUstawIdent"))) a->setEnabled(sa);
}

void rapPrint::UstawPrintSzablony(const QString& opcja, const Zapamietane* zapamietane) {
    core::WaitCursor czekaj;
    RapTemplatesClear(*this);
    RapSzablonPapier.clear();
    RapSzablonOpis.clear();
    // Values read earlier by the caller are passed on, so RapTemplatesSet does not read the
    // settings a second time.
    const QHash<QString, QString>* parametry = zapamietane ? &zapamietane->parametry : nullptr;
    // Any option other than kDokument or kRaport leaves the list empty, so RapSetTabs then
    // disables every action.
    if (opcja == kDokument) {
        masSzab_ = MasSzabDok;
        RapTemplatesSet(*this, parametry);
    } else if (opcja == kRaport) {
        masSzab_ = MasSzabRap;
        RapTemplatesSet(*this, parametry);
    }
    RapSetTabs(zapamietane ? &zapamietane->szablon : nullptr);
}

void rapPrint::toolRap_Click(int przycisk) {
    QToolButton* b = toolRapButton(przycisk);
    if (!b) return;
    const QString opcja = b->property("Tag").toString();
    // The page's remembered values are read before anything the dialog shows goes: with the
    // settings held by another program (told), the dialog keeps the page and the values it showed
    // rather than show the defaults as if remembered.
    Zapamietane zapamietane;
    // The codes of the page asked for: Dokument uses MasSzabDok, and Raport (pages 2 and 3) uses
    // MasSzabRap. Any other Tag gives an empty code.
    const QString kod = opcja == kDokument ? MasSzabDok : opcja == kRaport ? MasSzabRap : QString();
    // RegReadBeforeSave returns false when the settings could not be read. The list has not been
    // touched yet, so only the checked button needs putting back.
    if (!core::RegReadBeforeSave([&] {
            zapamietane.parametry = ZapamietaneParametry(kod, windowTitle());
            zapamietane.szablon = core::RegReportKeyRead(windowTitle(), kSzablon);
        })) {
        // The page still shown is worked out from masSzab_: the document codes, when non-empty,
        // mean page 1; otherwise it is whichever report button is visible.
        QToolButton* pokazana = masSzab_ == MasSzabDok && !MasSzabDok.isEmpty() ? ui->toolRap1
                                : ui->toolRap3->isVisibleTo(this)               ? ui->toolRap3
                                                                                : ui->toolRap2;
        pokazana->setChecked(true);
        return;
    }
    // A default the page could not read (a file held whole told plainly, as the busy warning): the
    // dialog, left without it, closes rather than offer the page without it.
    try {
        UstawPrintSzablony(opcja, &zapamietane);
    } catch (const std::exception& e) {
        core::ErrorShowSave(windowTitle() + QStringLiteral(":toolRap"), e);
        // After the error has been shown, the dialog closes; any other exception is dropped.
        close();
    } catch (...) {
    }
}

void rapPrint::cmbPrinter_Click() {
    // Does nothing while the constructor fills the combo or when no printers are listed;
    // exceptions from SetCurrentPrinter are dropped.
    if (ladowanie_ || ui->cmbPrinter->count() == 0) return;
    try {
        preview::SetCurrentPrinter(ui->cmbPrinter->currentText());
    } catch (...) {
    }
}

void rapPrint::mnuUstawPamietaj_Click() {
    if (ui::MsgBox(QStringLiteral("Wybrany szablon oraz ustawione parametry zostaną zapamiętane jako ustawienia "
                                  "początkowe okna. Zapamiętać ustawienia?"),
                   ui::Buttons::YesNo, ui::Icon::Question, ui::AppTitle(), 2, this) != ui::Answer::Yes)
        return;
    // The template, the option and the parameters are written through one RegBatch, committed only
    // after all three writes.
    core::RegBatch zapis;
    core::RepReportKeySave(windowTitle(), kSzablon, Szablon());
    // Stays empty for page 1. Przygotuj then finds no matching report option and keeps the page it
    // chose itself.
    QString opcja;
    // isHidden checks the button's own hide flag, so the test also holds while the dialog itself
    // is not shown.
    if (!ui->toolRap3->isHidden() && ui->toolRap3->isChecked())
        opcja = kKartoteka;
    else if (!ui->toolRap2->isHidden() && ui->toolRap2->isChecked())
        opcja = kRaport;
    core::RepReportKeySave(windowTitle(), kOpcja, opcja);
    RapParamsSave(windowTitle(), *siatka_);
    zapis.commit();
}

void rapPrint::mnuUstawIdent_Click() {
    try {
        PokazModalnie<rapIdent>(this, [this](rapIdent& okno) {
            // Every row of the list, described without its paper; the list's own current row stays.
            const QList<controls::Entry>& wiersze = ui->lstSzablon->entries();
            for (qsizetype i = 0; i < wiersze.size(); ++i) {
                QString opis = wiersze[i].text;
                // Tabs are removed first, then the row's paper text. For example, "Faktura\tA4"
                // with paper "A4" becomes "FakturaA4" and then "Faktura".
                opis.remove(QLatin1Char('\t'));
                if (const QString papier = RapSzablonPapier.value(i); !papier.isEmpty()) opis.remove(papier);
                okno.OdczytIdent(opis, wiersze[i].value.toString());
            }
        });
    } catch (...) {
    }
}

void rapPrint::Postep(int wartosc) { ui->barDruk->setValue(wartosc); }

void rapPrint::PostepZapisu(report::Report& raport) {
    // The writing lays every record out again (each worker's form of a yearly declaration among
    // them): the bar follows it from the start, and the window is painted meanwhile. What the
    // user does waits for the end, as a second print must not start inside this one.
    Postep(0);
    // Multiplying in qint64 keeps zrobione*100 from overflowing: 37 of 120 records gives 3700/120
    // = 30. A total of 0 gives 100. The bar repaints only when the percentage changes, and ostatni
    // starts at 0, so the first 0% call returns at once.
    raport.LayoutProgress = [this, ostatni = 0](int zrobione, int wszystkie) mutable {
        const int procent = wszystkie > 0 ? int(qint64(zrobione) * 100 / wszystkie) : 100;
        if (procent == ostatni) return;
        ostatni = procent;
        Postep(procent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

bool rapPrint::RepPrint(const QString& opcja, const QString& szablon, bool bezlogo, int liczbaKopii, bool sortuj,
                        int odStrony, int doStrony) {
    core::WaitCursor czekaj;
    // A fault of the style step is told once per printout: the documents of one print command
    // count as one.
    if (!seria_) RepSetStyleReset();
    std::unique_ptr<dao::Recordset> rs;
    // What the printout reads, up to its output, as one step the user started: a file held whole
    // is waited for visibly and told once as the plain busy warning, and a busy file met by any of
    // its reads stops it rather than print what could not be read.
    std::optional<core::ReadStep> czytanie;
    try {
        // The read step lasts until czytanie.reset() after the last check. Its destructor also
        // ends it on every early return and on an exception.
        czytanie.emplace(core::Odczyt::Wydruk);
        Postep(1);
        Postep(5);
        const ZapytanieRaportu zapytanie = RapSqlGet(*this, szablon);
        // The query step was cancelled; the run stops without a message of its own.
        if (zapytanie.przerwane) {
            Postep(0);
            return false;
        }
        if (zapytanie.sql.isEmpty()) {
            Postep(0);
            ui::MsgBox(QStringLiteral("Nieokreślona komenda SQL raportu dla szablonu: ") + szablon, ui::Buttons::Ok,
                       ui::Icon::Information, ui::AppTitle(), 1, this);
            return false;
        }
        Postep(10);
        auto db = session::state().BazaDanych;
        rs = db->OpenRecordset(zapytanie.sql, dao::RecordsetType::Snapshot, zapytanie.params);
        if (rs->IsEOF()) {
            Postep(0);
            rs->Close();
            // The document of a row another user deleted while the dialog was open: the list says
            // it is gone and drops the row, and the dialog, left with nothing of it, closes (after
            // its preview, when printed from there).
            if (dokumentJest_ && !MasSzabDok.isEmpty() && masSzab_ == MasSzabDok && !dokumentJest_()) {
                dokumentJest_ = nullptr;
                objReport.reset();
                if (podgladOtwarty_) zamknijPoPodgladzie_ = true;
                else close();
                return false;
            }
            // Bills it left out are named even when nothing else is left to print.
            const QString niepelne = NiepelneUwaga(*db, zapytanie.niepelne, zapytanie.niepelneRejestr);
            ui::MsgBox(QStringLiteral("Brak danych  - nie można utworzyć raportu.") +
                           (niepelne.isEmpty() ? QString() : u'\n' + niepelne),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Błąd tworzenia raportu"), 1, this);
            objReport.reset();
            return false;
        }
        // A non-empty result is the refusal message shown to the user; the report is not built.
        if (const auto odmowa =
                OdmowaFormularza(*db, szablon, zapytanie.sql, zapytanie.params, zapytanie.nieczytelne)) {
            Postep(0);
            rs->Close();
            ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning, ui::AppTitle(), 1, this);
            objReport.reset();
            return false;
        }
        Postep(20);
        // The printout's identifier: one that could not be read is no empty one, and the printout
        // stops (told).
        const std::optional<QString> ident = core::BaseParRead(*db, Szablon(), QString(), session::MozeEdytowac());
        if (!ident) {
            Postep(0);
            rs->Close();
            objReport.reset();
            return false;
        }
        Postep(30);
        // The previous run's report is dropped before the template object is looked up, so a
        // failure below leaves no stale report behind.
        objReport.reset();
        const QString obiekt = RapObjectGet(szablon);
        if (obiekt.isEmpty()) {
            rs->Close();
            ui::MsgBox(QStringLiteral("Szablon raportu nie został załadowany. Operacja wydruku zostanie przerwana."),
                       ui::Buttons::Ok, ui::Icon::Warning, ui::AppTitle(), 1, this);
            return false;
        }
        Postep(50);
        objReport = std::make_unique<report::Report>();
        objReport->Load(report::TemplatesFolder(), obiekt);
        Postep(55);
        objReport->SetDataSource(*rs, zapytanie.sumy);
        if (!zapytanie.nazwaWiersza.isEmpty()) objReport->NameUnreadableRowsBy(zapytanie.nazwaWiersza);
        // A statement's sums leave out whole bills: those are what it names, not its rows.
        if (const QStringList pominiete = RachunkiPominiete(*db, zapytanie.pominiete); !pominiete.isEmpty())
            objReport->SetUnreadableRows(pominiete);
        if (const QString niepelne = NiepelneUwaga(*db, zapytanie.niepelne, zapytanie.niepelneRejestr);
            !niepelne.isEmpty())
            objReport->SetNotes({niepelne});
        Postep(60);
        {
            // The company's style, heading, logo and margins, before the program's own fields: a
            // style that could not be read is not printed as the standard one (told).
            if (!core::BaseReadBeforeSave(QStringLiteral("RepPrint:Styl"), [&] { RapStylZaladuj(*db); })) {
                Postep(0);
                rs->Close();
                objReport.reset();
                return false;
            }
            const int wiersz = controls::FindValue(ui->lstSzablon->entries(), szablon);
            RepSetStyle(*db, *objReport, RapStyl(),
                        {zapytanie.naglowek, zapytanie.opis, RapSzablonOpis.value(wiersz),
                         RapSzablonPapier.value(wiersz), *ident, bezlogo});
        }
        Postep(80);
        // Looked up by the object's name. A missing or empty handler is skipped; a handler that
        // returns false stops the run and has already said why.
        if (const auto it = RapFieldsTable().constFind(obiekt); it != RapFieldsTable().constEnd() && *it) {
            if (!(*it)(*this, *objReport, szablon, opcja)) {
                Postep(0);
                rs->Close();
                objReport.reset();
                return false;
            }
        }
        // A sum beyond the money range refuses a tax form only where the pages chosen print it, and
        // so does a figure its fixed box cannot hold legibly on one line.
        std::optional<QString> odmowa = OdmowaSum(*db, szablon, *objReport, zapytanie.sumyFormularza);
        // The first refusal wins: field widths are checked only when the sums pass.
        if (!odmowa) odmowa = OdmowaPol(szablon, *objReport);
        if (odmowa) {
            Postep(0);
            rs->Close();
            ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning, ui::AppTitle(), 1, this);
            objReport.reset();
            return false;
        }
        // The reading step ends here, before output, so the preview, printing or export is not
        // part of it.
        czytanie.reset();
        Postep(100);

        bool wynik = true;
        // Any option other than these three builds the report and returns true without output.
        if (opcja == QLatin1String("Podglad")) {
            Postep(0);
            // The preview takes ownership of the report through SetReport(std::move), so objReport
            // is null while the preview shows it.
            auto* podglad = new rapView(this);
            podglad->setAttribute(Qt::WA_DeleteOnClose);
            podglad->oknoParent = this;
            const QString nazwa = szablon;
            QPointer<rapPrint> ja(this);
            // A print started from the preview: the QPointer skips it if the dialog is gone. It
            // re-reads the grid, recounts, and prepares only document 1, then runs a nested
            // RepPrint. That run loads a fresh report with the printer chosen in the preview,
            // which is cleared afterwards.
            podglad->SetPrintAction([ja, nazwa](const preview::PrintOrder& o) {
                if (!ja) return;
                RapParamsGet(*ja->siatka_);
                RapDocCount(*ja, QStringLiteral("drukuj"));
                if (!RapDocPrepare(*ja, 1)) return;
                ja->drukarkaWydruku_ = o.printer;
                ja->RepPrint(QStringLiteral("Drukuj"), nazwa, false, o.copies, o.collated,
                             o.range ? o.range->first : 0, o.range ? o.range->last : 0);
                ja->drukarkaWydruku_.clear();
            });
            podglad->SetReport(std::move(objReport));
            QApplication::processEvents();
            podgladOtwarty_ = true;
            // exec blocks. podgladOtwarty_ tells a nested RepPrint whose document has vanished to
            // leave the closing to this point.
            podglad->exec();
            podgladOtwarty_ = false;
            // std::exchange reads the flag and resets it in one step.
            if (std::exchange(zamknijPoPodgladzie_, false)) {
                rs->Close();
                close();
                return false;
            }
        } else if (opcja == QLatin1String("Drukuj")) {
            PostepZapisu(*objReport);
            objReport->DisplayProgressDialog = false;
            // 0 copies means the spin box value, and odStrony 0 means every page. For example, a
            // range 2 to 5 chosen in the preview becomes PageRange{2, 5}.
            const int kopie = liczbaKopii > 0 ? liczbaKopii : ui->upLiczbaKopi->Value();
            std::optional<preview::PageRange> zakres;
            if (odStrony > 0) zakres = preview::PageRange{odStrony, doStrony};
            wynik = preview::PrintOut(*objReport, kopie, sortuj, zakres, drukarkaWydruku_, this);
        } else if (opcja == QLatin1String("Export")) {
            PostepZapisu(*objReport);
            // Set on the shared options before EksportOpcjeUstaw builds this run's options from
            // the loaded report.
            exporter::Opcje().DestinationType = 1;
            objReport->DisplayProgressDialog = false;
            exporter::ExportReport(*objReport, EksportOpcjeUstaw());
        }
        // objReport is null after a preview, because it was moved away. Otherwise the progress
        // callback, which captures this dialog, is removed.
        if (objReport) objReport->LayoutProgress = nullptr;
        Postep(0);
        rs->Close();
        return wynik;
    } catch (const std::exception& e) {
        Postep(0);
        core::ErrorShow(QStringLiteral("RepPrint:") + opcja, e);
        try {
            // Close runs in its own try, so a failing Close cannot replace the exception that was
            // already shown.
            if (rs) rs->Close();
        } catch (...) {
        }
        objReport.reset();
        return false;
    }
}

exporter::RapEksportOpcje rapPrint::EksportOpcjeUstaw() {
    // Without a loaded report, the shared options are returned as they stand.
    return objReport ? exporter::EksportOpcjeUstaw(*objReport, exporter::Opcje()) : exporter::Opcje();
}

bool rapPrint::DrukujDoPdf(const QString& szablon, const QString& plik) {
    {
        core::WaitCursor czekaj;
        // These settings stay in the shared exporter::Opcje() after the call and are the ones
        // RepPrint's export uses.
        exporter::RapEksportOpcje& o = exporter::Opcje();
        o.FormatType = exporter::kPdf;
        o.PDFFirstPageNumber = 1;
        o.PDFLastPageNumber = 1;
        o.PDFExportAllPages = true;
        o.DestinationType = 1;
        o.DiskFileName = plik;
    }
    return RepPrint(QStringLiteral("Export"), szablon);
}

void rapPrint::cmdDrukuj_Click() {
    // The dialog is disabled for the whole run, so no second print can start from it meanwhile.
    setEnabled(false);
    bool wydrukowane = false;
    try {
        RapParamsGet(*siatka_);
        // RapDocCount gives the number of documents of this command. wydrukowane is set true only
        // after it returns, so an exception from the count counts as a failure.
        const int n = RapDocCount(*this, QStringLiteral("drukuj"));
        wydrukowane = true;
        RepSetStyleReset();
        seria_ = true;
        for (int i = 1; i <= n; ++i)
            if (RapDocPrepare(*this, i) && !RepPrint(QStringLiteral("Drukuj"), Szablon())) wydrukowane = false;
    } catch (...) {
        wydrukowane = false;
    }
    seria_ = false;
    setEnabled(true);
    // A failed print leaves the dialog with the user's choices.
    const auto par8 = ParRap(8);
    // Without the "Nie zamykaj okna" value in parameter 8, a fully printed command closes the
    // dialog.
    if (wydrukowane && !(par8 && par8->toString() == kNieZamykajOkna)) close();
}

void rapPrint::cmdPodglad_Click() {
    setEnabled(false);
    try {
        RapParamsGet(*siatka_);
        RapDocCount(*this, QStringLiteral("podglad"));
        // The preview runs the chosen template without RapDocPrepare; printing from the preview
        // prepares document 1 itself.
        RepPrint(QStringLiteral("Podglad"), Szablon());
    } catch (...) {
    }
    setEnabled(true);
    // The dialog is brought forward again after the modal preview closes.
    activateWindow();
}

void rapPrint::WyslijPDF() {
    try {
        RapParamsGet(*siatka_);
        // The file name follows the page: page 1 gives Dokument.pdf, and the report pages give
        // Raport.pdf.
        const QString nazwa = ui->toolRap1->isChecked() ? QStringLiteral("Dokument.pdf") : QStringLiteral("Raport.pdf");
        const QString folder = FolderPoczty();
        // An empty folder stops the mailing before anything is written.
        if (folder.isEmpty()) return;
        const QString sciezka = QDir(folder).filePath(nazwa);
        if (!DrukujDoPdf(Szablon(), sciezka)) return;
        // Without a mail program the user still learns the PDF is written, and where.
        WyslijZalacznik(sciezka, QString(), QString(), RaportZapisany(sciezka));
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("WyslijPDF"), e);
    }
}

void rapPrint::cmdExport_Click() {
    {
        core::WaitCursor czekaj;
        core::Step([&] { RapParamsGet(*siatka_); });
    }
    // The export dialog runs the export of the template chosen here, without the logo when asked.
    QPointer<rapPrint> ja(this);
    // The export dialog calls back into RepPrint for its run. If this dialog has been destroyed
    // meanwhile, the callback returns false.
    rapExport okno([ja](bool bezLogo) { return ja && ja->RepPrint(QStringLiteral("Export"), ja->Szablon(), bezLogo); },
                   this);
    if (!okno.Odczytany()) return;  // told: what it would show could not be read
    okno.ExpUstawEmail(QString(), 0);
    okno.exec();
}

void rapPrint::RapParamClick() {
    const int wiersz = ui->parParam->Row();
    // Only a grid row above 0 whose caption is kPracownikWykonawca opens the contractor picker.
    if (wiersz <= 0 || ui->parParam->Caption() != kPracownikWykonawca) return;
    core::WaitCursor czekaj;
    dajSWBIO* picker = nullptr;
    // Each call runs as its own core::Step. A picker that could not be loaded stops here.
    core::Step([&] { picker = dajSWBIO::Zaladuj(this); });
    if (!picker) return;
    // The picker's parent is set to this dialog, which implements WpiszSWBIO of
    // lists::PickerCallback.
    core::Step([&] { picker->oknoParent = this; });
    core::Step([&] { picker->Pokaz(this); });
}

void rapPrint::WpiszSWBIO(qint32 indbio) {
    core::WaitCursor czekaj;
    // A contractor the busy file kept from being read is told plainly; the parameter keeps the one
    // it had.
    core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":WpiszSWBIO"), [&] {
        // Bound parameter query by Indbio. When no row is found, the grid's current row keeps its
        // value and text.
        auto rs = session::state().BazaDanych->OpenRecordset(
            QStringLiteral("SELECT Indbio, Nazwisko FROM swbio WHERE Indbio = ?"), dao::RecordsetType::Snapshot,
            {indbio});
        if (!rs->IsEOF()) {
            ui->parParam->setValue(rs->Get(QStringLiteral("Indbio")));
            ui->parParam->setText(core::RstToText(*rs, QStringLiteral("Nazwisko")));
        }
        rs->Close();
    });
}

void rapPrint::Zwolnij() {
    // Both Zamknij and the destructor call this; the flag makes the second call do nothing.
    if (zwolniony_) return;
    zwolniony_ = true;
    core::Step([&] { preview::SetCurrentPrinter(drukarkaPrzyOtwarciu_); });
    core::Step([&] { RapParamsClear(); });
    RapSzablonPapier.clear();
    RapSzablonOpis.clear();
    objReport.reset();
    // g_okno is cleared only when it points at this dialog, so a newer instance stays registered.
    if (g_okno == this) g_okno = nullptr;
}

void rapPrint::Zamknij() {
    // closeEvent and reject can both reach this for the same close; the flag lets it run once.
    if (zamkniety_) return;
    zamkniety_ = true;
    // The contractor picker opened from the grid goes with the dialog.
    for (auto* picker : findChildren<dajSWBIO*>()) {
        picker->oknoParent = nullptr;
        picker->hide();
    }
    Zwolnij();
    if (auto* w = qobject_cast<QWidget*>(core::MdiWindow())) w->activateWindow();
}

void rapPrint::closeEvent(QCloseEvent* event) {
    // A shown dialog closes through reject(); closing it again from there would be refused and the
    // dialog would stay open.
    QDialog::closeEvent(event);
    // Zamknij runs only when the close was accepted; a refused close leaves the dialog as it was.
    if (event->isAccepted()) Zamknij();
}

void rapPrint::reject() {
    // The unload step runs before QDialog::reject hides the dialog.
    Zamknij();
    QDialog::reject();
}

void ReportPrint(QObject* owner, const core::PrintRequest& request) {
    // A default the company file could not give (a file held whole told plainly, as the busy
    // warning): the dialog is not shown without it.
    QPointer<rapPrint> okno;
    try {
        core::WaitCursor czekaj;
        // A live dialog is reused, and Przygotuj clears what the earlier request left in it.
        okno = rapPrint::Instance();
        if (!okno) {
            okno = new rapPrint(qobject_cast<QWidget*>(owner));
            g_okno = okno;
        }
        mainwindow::Frame* f = mainwindow::frame();
        // With no frame or no active child, nullptr clears the list source in UstawListe.
        okno->UstawListe(f ? f->activeChild() : nullptr);
        // The template, the option and the parameters remembered for this printout are read as
        // one step: a store another program holds is waited for and told, and the dialog is not
        // shown with defaults in their place ("Zapamiętaj" would store them).
        if (!core::RegReadBeforeSave([&] { okno->Przygotuj(request); })) {
            // A reused, visible dialog is closed rather than left showing the earlier request's
            // state. A new dialog stays hidden.
            if (okno->isVisible()) okno->close();
            return;
        }
        // With BezPokazu, the dialog is prepared but not shown, so a caller can run it without
        // showing it, for example to make a PDF through DrukujDoPdf.
        if (!request.BezPokazu) {
            okno->show();
            okno->raise();
            okno->activateWindow();
            okno->controls()->lstSzablon->setFocus();
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(QStringLiteral("ReportPrint"), e);
        if (okno && okno->isVisible()) okno->close();
    }
}

// From then on, core's print requests are routed to ReportPrint.
void InstallReportPrint() { core::SetReportPrintHandler(&reports::ReportPrint); }

}  // namespace reports
