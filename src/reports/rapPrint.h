// "Drukuj...": the print dialog every printout goes through. It holds the state of one printout
// (the caller's codes and values, the page, the template, the report of the last run), lists the
// templates and parameters of the page, and previews, prints or mails the chosen template.
#pragma once

#include "lists/recordform.h"
#include "platform/export/options.h"
#include "platform/report/report.h"
#include "reports/printdialog.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QToolButton;

namespace Ui {
class rapPrint;
}

namespace core {
struct PrintRequest;
}

namespace reports {

class rapPrint;

// The program's own fields of a template object and its section handlers, by the object's name;
// a name without an entry prints as loaded. False stops the run (the handler has said why).
using RapFieldsHandler =
    std::function<bool(rapPrint& okno, report::Report& raport, const QString& szablon, const QString& opcja)>;
QHash<QString, RapFieldsHandler>& RapFieldsTable();

inline const QString kNieZamykajOkna = QStringLiteral("Nie zamykaj okna");

class rapPrint : public QDialog, public OknoWydruku, public lists::PickerCallback {
    Q_OBJECT

public:
    explicit rapPrint(QWidget* parent = nullptr);
    ~rapPrint() override;

    // The one loaded dialog, else nullptr.
    static rapPrint* Instance();

    // OknoWydruku.
    QString Caption() const override { return windowTitle(); }
    QString MasSzab() const override { return masSzab_; }
    std::optional<QVariant> ParRap(int n) const override;
    ListaSzablonow& lstSzablon() override { return *lista_; }
    ZapytanieListy ListaZapytanie() const override { return zrodloListy_.Czytaj(); }
    // The list window the printout was asked for from (the active child window when it offers one).
    void UstawListe(QObject* okno);
    SiatkaParametrow& parParam() override { return *siatka_; }

    QString MasSzabDok, MasSzabRap;
    std::array<std::optional<QVariant>, 8> ParRapy{};
    // The report of the last run (nothing before the first, after a failed one, and while the
    // preview shows it).
    std::unique_ptr<report::Report> objReport;

    // The request's steps; a request while the dialog is open starts it afresh.
    void Przygotuj(const core::PrintRequest& request);
    // The template remembered for the dialog is chosen, read from the settings or given in
    // `szablon` where the caller read it already.
    void RapSetTabs(const QString* szablon = nullptr);
    // The page `opcja` (kDokument, kRaport) filled; its remembered values read from the settings,
    // or given where the caller read them already.
    struct Zapamietane {
        QHash<QString, QString> parametry;
        QString szablon;
    };
    void UstawPrintSzablony(const QString& opcja, const Zapamietane* zapamietane = nullptr);
    // The template chosen (the value of lstSzablon).
    QString Szablon() const;

    bool RepPrint(const QString& opcja, const QString& szablon, bool bezlogo = false, int liczbaKopii = 0,
                  bool sortuj = false, int odStrony = 0, int doStrony = 0);
    // The run's export options (exporter::Opcje()) as the loaded report takes them.
    exporter::RapEksportOpcje EksportOpcjeUstaw();
    // Runs `szablon` to the PDF file `plik`, every page, as "&Wyślij" does before mailing.
    bool DrukujDoPdf(const QString& szablon, const QString& plik);
    void WyslijPDF();
    void WpiszSWBIO(qint32 indbio) override;

    // The actions.
    void cmdDrukuj_Click();
    void cmdPodglad_Click();
    void cmdExport_Click();
    void mnuUstawPamietaj_Click();
    void mnuUstawIdent_Click();
    void cmbPrinter_Click();
    void toolRap_Click(int przycisk);

    Ui::rapPrint* controls() const { return ui.get(); }
    QMenu* mnuUstaw() const { return mnuUstaw_; }
    // A page button (1 to 3).
    QToolButton* toolRapButton(int przycisk) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Zwolnij();
    // The unload step: "Anuluj", Esc, the close box and a finished print.
    void Zamknij();
    void Postep(int wartosc);
    // The bar from the start again, following the writing of `raport` through its records.
    void PostepZapisu(report::Report& raport);
    void RapParamClick();

    std::unique_ptr<Ui::rapPrint> ui;
    std::unique_ptr<ListaSzablonow> lista_;
    std::unique_ptr<SiatkaParametrow> siatka_;
    QString masSzab_;
    ZrodloListy zrodloListy_;
    QString drukarkaPrzyOtwarciu_;
    QString drukarkaWydruku_;  // the printer a print from the preview chose
    std::function<bool()> dokumentJest_;  // the request's DokumentJest
    bool podgladOtwarty_ = false;         // the preview of a run is open
    bool zamknijPoPodgladzie_ = false;    // its document went meanwhile: the dialog closes after it
    bool seria_ = false;       // printing the documents of one print command one after another
    bool ladowanie_ = false;
    bool zwolniony_ = false;
    bool zamkniety_ = false;
    QMenu* mnuUstaw_ = nullptr;
};

// Opens (or starts afresh) the print dialog for a request; the handler of core::ReportPrint.
void ReportPrint(QObject* owner, const core::PrintRequest& request);
// Makes ReportPrint the handler of every print request.
void InstallReportPrint();

}  // namespace reports
