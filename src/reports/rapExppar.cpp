/*
 * Builds and reads the export parameters dialog. The constructor sets starting values and disables
 * the page range and column width boxes; only the two toggle handlers enable them again. UstawOkno
 * shows only the tab pages of one format code, Czytaj copies that format's controls into the
 * export options, and ExpParametry chooses between the dialog's values and the format defaults.
 * UstawOkno and Czytaj each switch on the format codes separately, so a format handled by one
 * needs its own case in the other.
 */
#include "reports/rapExppar.h"
#include "ui_rapExppar.h"

#include "core/widgetForms.h"

using namespace exporter;

rapExppar::rapExppar(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::rapExppar>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("rapExppar"));
    ui->txtOdStrony->setValue(1);
    ui->txtDostrony->setValue(1);
    ui->txtDlugStrony->setValue(60);
    ui->txtSzerKolumn->setValue(10.0);
    core::ControlEnable(ui->txtOdStrony, false);
    core::ControlEnable(ui->txtDostrony, false);
    core::ControlEnable(ui->txtSzerKolumn, false);
    connect(ui->obZakres, &QRadioButton::toggled, this, &rapExppar::obZakres_Toggled);
    connect(ui->obSzerStala, &QRadioButton::toggled, this, &rapExppar::obSzerStala_Toggled);
    // OK only accepts, which hides the dialog; the object and its controls stay for Czytaj to read
    // later.
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

rapExppar::~rapExppar() = default;

void rapExppar::obZakres_Toggled(bool checked) {
    core::ControlEnable(ui->txtOdStrony, checked);
    core::ControlEnable(ui->txtDostrony, checked);
}

void rapExppar::obSzerStala_Toggled(bool checked) { core::ControlEnable(ui->txtSzerKolumn, checked); }

void rapExppar::UstawOkno(qint16 code) {
    // The enum values are the tab indexes of tabParam in order (0 page range, 1 delimited format,
    // 2 Excel, 3 HTML), so the form's tab order must match them.
    enum { Strony, Format, Excel, Html };
    QList<int> pages;
    switch (code) {
    case kDif: case kCsv: case kTsv: case kCharSeparated: case kTabText: pages = {Format}; break;
    case kExcel50: case kExcel70: case kExcel80: pages = {Excel}; break;
    case kHtml32: case kHtml32Extended: case kDhtml40: case kXml: pages = {Strony, Html}; break;
    case kPaginatedText: case kWord: case kPdf: case kRtf: pages = {Strony}; break;
    default: return;
    }
    // Every tab not listed is hidden, so a previous format's pages do not stay visible; for HTML
    // the list is {Strony, Html} and the dialog opens on the page range tab.
    for (int i = 0; i < ui->tabParam->count(); ++i) ui->tabParam->setTabVisible(i, pages.contains(i));
    ui->tabParam->setCurrentIndex(pages.first());
    // The lines per page are never asked for.
    ui->labDlugStrony->setVisible(false);
    ui->txtDlugStrony->setVisible(false);
}

// Only the fields of the given format are written; every other field of `o` keeps what it held.
void rapExppar::Czytaj(qint16 code, RapEksportOpcje& o) const {
    switch (code) {
    case kDif: case kCsv: case kTsv:
        o.UseReportDateFormat = ui->cbFormatDate->isChecked();
        o.UseReportNumberFormat = ui->cbFormatLiczbe->isChecked();
        // DIF, CSV and TSV take the date and number flags and then the delimiters as well; the
        // character-separated format takes only the delimiters.
        [[fallthrough]];
    case kCharSeparated:
        // An empty box takes the default.
        o.CharFieldDelimiter = ui->txtSeparator->text().isEmpty() ? QStringLiteral(",") : ui->txtSeparator->text();
        o.CharStringDelimiter = ui->txtDelimiter->text().isEmpty() ? QStringLiteral("\"") : ui->txtDelimiter->text();
        break;
    case kExcel50: case kExcel70: case kExcel80: {
        // An empty box gives 0, and a width of 0 or less leaves the constant column width
        // unchanged; a positive width is cut to a whole number, so 12.7 becomes 12.
        const double width = ui->txtSzerKolumn->Value().value_or(0);
        if (width > 0) o.ExcelConstantColumnWidth = qint32(width);
        o.ExcelTabHasColumnHeadings = ui->cbNaglowki->isChecked();
        o.ExcelUseConstantColumnWidth = ui->obSzerStala->isChecked();
        o.ExcelUseTabularFormat = ui->obWierszTabular->isChecked();
        o.ExcelUseWorksheetFunctions = ui->cbFunkcje->isChecked();
        break;
    }
    case kHtml32: case kHtml32Extended: case kDhtml40:
        o.HTMLEnableSeparatedPages = ui->cbHLMLStrony->isChecked();
        o.HTMLHasPageNavigator = ui->cbHTMLNawigator->isChecked();
        break;
    case kPdf:
        o.PDFExportAllPages = ui->obWszystkie->isChecked();
        // The range is copied even when all pages are chosen.
        o.PDFFirstPageNumber = ui->txtOdStrony->Value();
        o.PDFLastPageNumber = ui->txtDostrony->Value();
        break;
    case kRtf:
        o.RTFExportAllPages = ui->obWszystkie->isChecked();
        o.RTFFirstPageNumber = ui->txtOdStrony->Value();
        o.RTFLastPageNumber = ui->txtDostrony->Value();
        break;
    default: break;
    }
}

// Without a dialog the whole format comes from SetFormatDefaults; with one, only FormatType and,
// for the three HTML codes, the file name are set before the controls are read, so kXml gets no
// HTMLFileName here.
void ExpParametry(qint16 code, const QString& path, const rapExppar* parametry, RapEksportOpcje& o) {
    if (!parametry) {
        SetFormatDefaults(o, code, path);
        return;
    }
    o.FormatType = code;
    if (code == kHtml32 || code == kHtml32Extended || code == kDhtml40) o.HTMLFileName = path;
    parametry->Czytaj(code, o);
}
