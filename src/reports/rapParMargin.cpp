/*
 * Shows and stores a printer's report margins. The printer's page size and unprintable edges are
 * read in twips, through Qt or through a reader set with UstawCzytnikDrukarki, and drawn to scale
 * as a sample sheet with the report area hatched. The top, bottom and left margins in millimetres
 * are read from the registry and written to it for the chosen printer and template width. Choosing
 * a printer or a width redraws the sheet and reads the stored margins again, while the up-down
 * boxes redraw the report area and mark their keys as set by the user. The ustawia_ flag keeps
 * values the code sets itself from counting as user changes.
 */
#include "reports/rapParMargin.h"

#include "ui_rapParMargin.h"

#include "core/database.h"
#include "core/forms.h"
#include "reports/modalny.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/widgetCzcionka.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorupdown.h"
#include "platform/ui/ui.h"
#include "preview/drukarka.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cmath>

namespace reports {

namespace {

// Key of the Standard flag; it goes into ustawione_ with each margin the user sets, so Zachowane
// no longer returns it.
const QString kKluczStandard = QStringLiteral("Standard");

// A stored margin as the dialog names it.
QString NazwaMarginesu(const QString& klucz) {
    // Only the three margin keys are renamed; any other key, such as Standard, is shown as it is.
    if (klucz == QLatin1String("Margines gorny")) return QStringLiteral("Górny");
    if (klucz == QLatin1String("Margines dolny")) return QStringLiteral("Dolny");
    if (klucz == QLatin1String("Margines lewy")) return QStringLiteral("Lewy");
    return klucz;
}

// Twips are 1440 per inch: 300 pixels at 600 dpi give 720. Zero or negative pixels, a dpi that is
// not positive, NaN or infinity give 0, and results above 32767 are capped to fit qint16.
qint16 NaTwipy(double piksele, double dpi) {
    if (!(dpi > 0) || !(piksele > 0) || !std::isfinite(piksele)) return 0;
    const double t = std::nearbyint(piksele / dpi * 1440.0);  // halves to even
    return t > 32767 ? qint16(32767) : qint16(t);
}

// Points per unit of a page layout.
double Punkty(QPageLayout::Unit u) {
    // The point unit and any unlisted unit give 1; a millimetre gives 72/25.4, about 2.835 points.
    switch (u) {
    case QPageLayout::Millimeter: return 72.0 / 25.4;
    case QPageLayout::Inch: return 72.0;
    case QPageLayout::Pica: return 12.0;
    case QPageLayout::Didot: return 1.07;
    case QPageLayout::Cicero: return 12.84;
    default: return 1.0;
    }
}

// The paper rectangle in device pixels becomes twips: 4960 pixels wide at 600 dpi give 11904
// twips. An unknown or invalid printer, an empty paper rectangle or a dpi that is not positive
// give no page.
std::optional<StronaDrukarki> PrzezQt(const QString& device) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(device);
    if (info.isNull()) return std::nullopt;
    QPrinter p(info, QPrinter::HighResolution);
    if (!p.isValid()) return std::nullopt;
    const QRectF papier = p.paperRect(QPrinter::DevicePixel);
    const double dpiX = p.logicalDpiX(), dpiY = p.logicalDpiY();
    if (!(dpiX > 0) || !(dpiY > 0) || papier.isEmpty()) return std::nullopt;
    StronaDrukarki s;
    s.szerokosc = papier.width() / dpiX * 1440.0;
    s.wysokosc = papier.height() / dpiY * 1440.0;
    MarginesyDrukarki(p, s.lewy, s.gorny, s.prawy, s.dolny);
    return s;
}

// A function-local static, so the reader set by UstawCzytnikDrukarki lasts for the program; while
// it is empty, CzytajDrukarke reads through Qt.
CzytnikDrukarki& Czytnik() {
    static CzytnikDrukarki c;
    return c;
}

// Values of the two template widths, passed with the printer name to the margin store and to
// SzerokoscRaportu.
const QString kA4 = QStringLiteral("A4");
const QString k15 = QStringLiteral("15");

}  // namespace

// Left and top are the offsets of the printable rectangle. Right and bottom are what remains after
// its size and that offset: paper 4960 wide and printable 4800 starting at 100 leave 60 pixels on
// the right.
void MarginesyDrukarki(const QRectF& papier, const QRectF& druk, double dpiX, double dpiY, qint16& lewy, qint16& gorny,
                       qint16& prawy, qint16& dolny) {
    lewy = NaTwipy(druk.left() - papier.left(), dpiX);
    gorny = NaTwipy(druk.top() - papier.top(), dpiY);
    prawy = NaTwipy(papier.width() - druk.width() - (druk.left() - papier.left()), dpiX);
    dolny = NaTwipy(papier.height() - druk.height() - (druk.top() - papier.top()), dpiY);
}

void MarginesyDrukarki(QPrinter& drukarka, qint16& lewy, qint16& gorny, qint16& prawy, qint16& dolny) {
    // All four start at 0, so an invalid layout or an empty paper rectangle returns zero margins.
    lewy = gorny = prawy = dolny = 0;
    const QPageLayout uklad = drukarka.pageLayout();
    const double dpiX = drukarka.logicalDpiX(), dpiY = drukarka.logicalDpiY();
    const QRectF papier = drukarka.paperRect(QPrinter::DevicePixel);
    if (!uklad.isValid() || papier.isEmpty()) return;
    // Minimum margins come in the layout's unit and are turned into points, then into pixels as
    // points / 72 * dpi: 5 mm is about 14.17 points, about 118 pixels at 600 dpi.
    const QMarginsF m = uklad.minimumMargins() * Punkty(uklad.units());
    const QRectF druk = papier.adjusted(m.left() / 72.0 * dpiX, m.top() / 72.0 * dpiY, -m.right() / 72.0 * dpiX,
                                        -m.bottom() / 72.0 * dpiY);
    MarginesyDrukarki(papier, druk, dpiX, dpiY, lewy, gorny, prawy, dolny);
}

std::optional<StronaDrukarki> CzytajDrukarke(const QString& device) {
    try {
        // Any exception from the reader or from Qt counts as a printer that cannot be read, so the
        // constructor leaves that printer off the list.
        return Czytnik() ? Czytnik()(device) : PrzezQt(device);
    } catch (...) {
        return std::nullopt;
    }
}

void UstawCzytnikDrukarki(CzytnikDrukarki czytnik) { Czytnik() = std::move(czytnik); }

// Values in twips, at about 56.7 per mm; any value other than "15", A4 included, gives 10490
// twips, that is 185 mm.
int SzerokoscRaportu(const QString& szerokosc) {
    // The wide template is drawn 320 mm wide, whatever its name says.
    return szerokosc == k15 ? 18144 : 10490;
}

int PrawyMargines(double szerokoscStrony, int szerokoscRaportu, int lewy) {
    // The space left beside the report is turned into millimetres, the left margin is taken off,
    // and the result is rounded down. An 11906-twip page with the 10490 report and a left margin
    // of 15 gives about 24.98 - 15, so 9. The result is negative when the report is wider than the
    // page allows.
    return int(std::floor((szerokoscStrony - szerokoscRaportu) / kTwipowNaMm - lewy));
}

rapParMargin::rapParMargin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::rapParMargin>()) {
    ui->setupUi(this);
    cmbPrinter_ = ui->cmbPrinter;
    cmbSzerSzab_ = ui->cmbSzerSzab;
    upGorny_ = ui->upGorny;
    upDolny_ = ui->upDolny;
    upLewy_ = ui->upLewy;
    upPrawy_ = ui->upPrawy;
    cbStandard_ = ui->cbStandard;
    cmdZapisz_ = ui->cmdZapisz;
    cmdAnuluj_ = ui->cmdAnuluj;
    picPapier_ = ui->picPapier;
    shCien_ = ui->shCien;
    shRaport_ = ui->shRaport;
    linLewy_ = ui->linLewy;
    linPrawy_ = ui->linPrawy;
    linGorny_ = ui->linGorny;
    linDolny_ = ui->linDolny;

    // The sample sheet: a black shadow, the hatched report area, grey lines at the unprintable edges.
    shCien_->setPalette(QPalette(Qt::black, Qt::black));
    {
        QPalette pal = shRaport_->palette();
        pal.setBrush(QPalette::Window, QBrush(Qt::darkGray, Qt::DiagCrossPattern));
        shRaport_->setPalette(pal);
    }
    for (QWidget* l : {linLewy_, linPrawy_, linGorny_, linDolny_}) l->setPalette(QPalette(Qt::gray, Qt::gray));
    // arkusz_ starts as the whole box given by lewo0_, gora0_, szerokosc0_ and wysokosc0_;
    // PapierRysuj then changes one of its sides to match the page's proportions.
    arkusz_ = QRectF(lewo0_, gora0_, szerokosc0_, wysokosc0_);
    picPapier_->setGeometry(Piksele(lewo0_), Piksele(gora0_), Piksele(szerokosc0_), Piksele(wysokosc0_));
    shCien_->hide();
    // The sheet is drawn to the page's scale, not the font's.
    core::FormUkladWlasny(picPapier_);
    core::FormUkladWlasny(shCien_);

    connect(cmbSzerSzab_, &controls::QorCombo::Change, this, &rapParMargin::PapierRysuj);
    const std::pair<controls::QorUpDown*, QString> marginesy[] = {{upGorny_, QStringLiteral("Margines gorny")},
                                                                   {upDolny_, QStringLiteral("Margines dolny")},
                                                                   {upLewy_, QStringLiteral("Margines lewy")}};
    // Every change redraws the report area. Only a change not made through ustawMargines also
    // marks the margin and Standard as set by the user, unchecks Standard and enables Zapisz.
    for (const auto& [u, klucz] : marginesy)
        connect(u, &controls::QorUpDown::Change, this, [this, klucz] {
            obszarUstaw();
            if (ustawia_) return;
            ustawione_ << klucz << kKluczStandard;
            marginesUzytkownika();
        });
    connect(cbStandard_, &QCheckBox::clicked, this, &rapParMargin::cbStandard_Click);
    connect(cmdZapisz_, &QPushButton::clicked, this, &rapParMargin::cmdZapisz_Click);
    connect(cmdAnuluj_, &QPushButton::clicked, this, &QDialog::reject);

    // Opening.
    try {
        cmbSzerSzab_->AddEntry(kA4, QStringLiteral("185 mm - papier A4"));
        cmbSzerSzab_->AddEntry(k15, QStringLiteral("305 mm - papier 15'"));
        cmbSzerSzab_->setValue(kA4);
        const QStringList drukarki = preview::InstalledPrinters();
        {
            // Signals are blocked while the list is filled, so cmbPrinter_Click runs only once
            // after it is connected. If the current printer is not listed, findText gives -1 and
            // nothing is selected.
            const QSignalBlocker blokada(cmbPrinter_);
            for (const QString& d : drukarki)
                if (CzytajDrukarke(d)) cmbPrinter_->addItem(d);
            cmbPrinter_->setCurrentIndex(cmbPrinter_->findText(preview::CurrentPrinter()));
        }
        connect(cmbPrinter_, &QComboBox::currentIndexChanged, this, &rapParMargin::cmbPrinter_Click);
        if (cmbPrinter_->currentIndex() >= 0) cmbPrinter_Click();
        // Without a printer (or when the current one cannot be read) there is nothing to set.
        const bool jest = strona_.has_value();
        for (controls::QorUpDown* u : {upGorny_, upDolny_, upLewy_}) u->setEnabled(jest);
        cbStandard_->setEnabled(jest);
    } catch (...) {
    }
    // The first drawing has already enabled Zapisz, so it is disabled here until a margin,
    // Standard, the printer or the width is changed.
    cmdZapisz_->setEnabled(false);
}

rapParMargin::~rapParMargin() = default;

void rapParMargin::Pokaz(QWidget* owner) { PokazModalnie<rapParMargin>(owner); }

void rapParMargin::cmbPrinter_Click() {
    try {
        const core::WaitCursor czekaj;
        const QString d = cmbPrinter_->currentText();
        // The choice also becomes the preview's current printer before its page is read.
        preview::SetCurrentPrinter(d);
        // An empty name gives no page: the boxes and Standard are disabled and PapierRysuj returns
        // at once.
        strona_ = d.isEmpty() ? std::nullopt : CzytajDrukarke(d);
        for (controls::QorUpDown* u : {upGorny_, upDolny_, upLewy_}) u->setEnabled(strona_.has_value());
        cbStandard_->setEnabled(strona_.has_value());
        PapierRysuj();
    } catch (...) {
    }
}

void rapParMargin::PapierRysuj() {
    if (!strona_ || cmbPrinter_->currentIndex() < 0) return;
    const double W = strona_->szerokosc, H = strona_->wysokosc;
    if (!(W > 0) || !(H > 0)) return;
    // The sheet takes the page's proportions within the first box.
    const double w = std::trunc(arkusz_.height() * W / H);
    if (w > szerokosc0_) {
        const double h = std::trunc(arkusz_.width() * H / W);
        arkusz_.setHeight(h);
        arkusz_.moveTop(std::trunc((wysokosc0_ - h) / 2 + gora0_));
    } else {
        arkusz_.setWidth(w);
        arkusz_.moveLeft(std::trunc((szerokosc0_ - w) / 2 + lewo0_));
    }
    picPapier_->setGeometry(Piksele(arkusz_.left()), Piksele(arkusz_.top()), Piksele(arkusz_.width()),
                            Piksele(arkusz_.height()));
    // The shadow is the sheet moved 30 units right and down and placed beneath it.
    shCien_->setGeometry(picPapier_->geometry().translated(Piksele(30), Piksele(30)));
    shCien_->show();
    shCien_->stackUnder(picPapier_);

    szerokoscRaportu_ = SzerokoscRaportu(cmbSzerSzab_->Value().toString());
    // Twips per sheet unit: a twip value divided by these scales gives a position on the sheet.
    skalaY_ = H / arkusz_.height();
    skalaX_ = W / arkusz_.width();
    if (skalaY_ != 0) {
        const int sz = picPapier_->width(), wys = picPapier_->height();
        // The grey lines mark the printer's unprintable edges on the sheet.
        linLewy_->setGeometry(Piksele(strona_->lewy / skalaX_), 0, 1, wys);
        linPrawy_->setGeometry(Piksele(arkusz_.width() - strona_->prawy / skalaX_), 0, 1, wys);
        linGorny_->setGeometry(0, Piksele(strona_->gorny / skalaY_), sz, 1);
        linDolny_->setGeometry(0, Piksele(arkusz_.height() - strona_->dolny / skalaY_), sz, 1);
    }

    // Values passed to the read, with Standard on and 15, 15 and 20 mm. ustawione_ is emptied
    // because a new printer or width starts with no user changes.
    qint16 standard = 1, gorny = 15, dolny = 15, lewy = 20;
    ustawione_.clear();
    odczytany_ = core::RegReadBeforeSave([&] {
        core::RegPrintKeyRead(cmbPrinter_->currentText(), cmbSzerSzab_->Value().toString(), standard, gorny, dolny,
                              lewy, &nieczytelne_);
    });
    if (!odczytany_) {
        // Margins that could not be read are neither shown as this printer's nor stored.
        for (controls::QorUpDown* u : {upGorny_, upDolny_, upLewy_}) u->setEnabled(false);
        cbStandard_->setEnabled(false);
        cmdZapisz_->setEnabled(false);
        return;
    }
    cbStandard_->setChecked(standard == 1);
    // With Standard, 15 mm for each of the three boxes is shown instead of the stored margins.
    if (standard == 1) {
        MarginesyStandard();
    } else {
        ustawMargines(upGorny_, gorny);
        ustawMargines(upDolny_, dolny);
        ustawMargines(upLewy_, lewy);
    }
    obszarUstaw();
    cmdZapisz_->setEnabled(true);
    // The unreadable values are listed under the dialog's names after the margins are shown.
    if (!nieczytelne_.isEmpty()) {
        QList<std::pair<QString, QString>> nazwane;
        for (const auto& [klucz, tekst] : nieczytelne_) nazwane.append({NazwaMarginesu(klucz), tekst});
        ui::MsgBox(core::NieczytelneUstawienia(QStringLiteral("Marginesy drukarki %1").arg(cmbPrinter_->currentText()),
                                               nazwane),
                   ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
    }
}

// Returns the keys whose stored text could not be read and that the user has not set since the
// read. If Margines lewy and Standard are unreadable and the user changes the top box, only
// Margines lewy is returned. cmdZapisz_Click passes this list to RegPrintKeySave.
QStringList rapParMargin::Zachowane() const {
    QStringList zachowaj;
    for (const auto& n : nieczytelne_)
        if (!ustawione_.contains(n.first)) zachowaj << n.first;
    return zachowaj;
}

void rapParMargin::MarginesyStandard() {
    // Standard means 15 mm for the left margin too, while the read starts it at 20.
    ustawMargines(upGorny_, 15);
    ustawMargines(upDolny_, 15);
    ustawMargines(upLewy_, 15);
}

void rapParMargin::ustawMargines(controls::QorUpDown* box, int mm) {
    ustawia_ = true;
    box->setValue(mm);
    ustawia_ = false;
}

// Margins in millimetres are turned into twips and then into sheet units. The height is the sheet
// minus the top and bottom margins, never below 0. The width is the template's fixed width, and
// the right margin box shows what PrawyMargines computes from it.
void rapParMargin::obszarUstaw() {
    if (!strona_ || skalaX_ == 0 || skalaY_ == 0) return;
    const double gora = upGorny_->Value() * kTwipowNaMm / skalaY_;
    const double wys = arkusz_.height() - (upGorny_->Value() + upDolny_->Value()) * kTwipowNaMm / skalaY_;
    raport_ = QRectF(upLewy_->Value() * kTwipowNaMm / skalaX_, gora, szerokoscRaportu_ / skalaX_, std::max(0.0, wys));
    shRaport_->setGeometry(Piksele(raport_.left()), Piksele(raport_.top()), Piksele(raport_.width()),
                           Piksele(raport_.height()));
    upPrawy_->setValue(PrawyMargines(strona_->szerokosc, szerokoscRaportu_, upLewy_->Value()));
}

void rapParMargin::marginesUzytkownika() {
    cmdZapisz_->setEnabled(true);
    cbStandard_->setChecked(false);
}

void rapParMargin::cbStandard_Click() {
    // This handler runs on every click, unchecking included, so both directions reset the three
    // boxes to 15 mm. Only Standard joins ustawione_, so unreadable margin texts are still listed
    // by Zachowane.
    ustawione_ << kKluczStandard;
    try {
        MarginesyStandard();
        cmdZapisz_->setEnabled(true);
    } catch (...) {
    }
}

void rapParMargin::cmdZapisz_Click() {
    if (!strona_ || cmbPrinter_->currentIndex() < 0) return;
    const bool standard = cbStandard_->isChecked();
    if (!standard) {
        // Margins that leave nothing of the page to print on are refused.
        const int wysokosc = int(std::floor(strona_->wysokosc / kTwipowNaMm));
        const int szerokosc = int(std::floor(strona_->szerokosc / kTwipowNaMm));
        QString problem;
        controls::QorUpDown* pole = nullptr;
        if (upGorny_->Value() + upDolny_->Value() >= wysokosc) {
            problem = QStringLiteral(
                          "Marginesy górny i dolny (%1 mm i %2 mm) nie zostawiają miejsca na wydruk: "
                          "strona drukarki ma %3 mm wysokości.")
                          .arg(upGorny_->Value())
                          .arg(upDolny_->Value())
                          .arg(wysokosc);
            pole = upGorny_;
        } else if (upLewy_->Value() >= szerokosc) {
            problem = QStringLiteral(
                          "Margines lewy (%1 mm) nie zostawia miejsca na wydruk: strona drukarki ma %2 mm "
                          "szerokości.")
                          .arg(upLewy_->Value())
                          .arg(szerokosc);
            pole = upLewy_;
        }
        if (pole) {
            ui::MsgBox(problem, ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
            pole->setFocus();
            return;
        }
    }
    // The store kept none of them (told): the window keeps the margins as the user left them, for
    // Zapisz to try again.
    if (!core::RegPrintKeySave(cmbPrinter_->currentText(), cmbSzerSzab_->Value().toString(), standard ? 1 : 0,
                               qint16(upGorny_->Value()), qint16(upDolny_->Value()), qint16(upLewy_->Value()),
                               Zachowane()))
        return;
    // After a successful save Zapisz is disabled before the dialog closes.
    cmdZapisz_->setEnabled(false);
    accept();
}

}  // namespace reports
