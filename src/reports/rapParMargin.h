// "Marginesy": the top, bottom and left margins of printed reports per printer and template width,
// in millimetres, or "Standard" (the template's own). A sample sheet shows the printer's page, its
// unprintable edges and the report area. Choosing a printer here makes it the current printer.
#pragma once

#include <QDialog>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QPrinter;
class QPushButton;
class QWidget;

namespace controls {
class QorCombo;
class QorUpDown;
}  // namespace controls

namespace Ui {
class rapParMargin;
}

namespace reports {

// What the sample needs of a printer: its page and its unprintable edges, in twips.
struct StronaDrukarki {
    double szerokosc = 0;
    double wysokosc = 0;
    qint16 lewy = 0, gorny = 0, prawy = 0, dolny = 0;
};

// The unprintable edges in twips of a page of `papier` device pixels of which `druk` is printable,
// at `dpiX` by `dpiY` pixels per inch (halves to even); what cannot be read counts 0.
void MarginesyDrukarki(const QRectF& papier, const QRectF& druk, double dpiX, double dpiY, qint16& lewy, qint16& gorny,
                       qint16& prawy, qint16& dolny);
// The same from a printer's page layout.
void MarginesyDrukarki(QPrinter& drukarka, qint16& lewy, qint16& gorny, qint16& prawy, qint16& dolny);

// Reads a printer's page; nothing when its settings cannot be read. The program reads the printer
// through Qt; tests put a reader of their own.
using CzytnikDrukarki = std::function<std::optional<StronaDrukarki>(const QString& device)>;
std::optional<StronaDrukarki> CzytajDrukarke(const QString& device);
void UstawCzytnikDrukarki(CzytnikDrukarki czytnik);  // empty: through Qt again

// Millimetres to twips in this dialog and the style step.
inline constexpr double kTwipowNaMm = 56.7;
// Report widths of the template widths "A4" and "15", twips.
int SzerokoscRaportu(const QString& szerokosc);
// The right margin shown for a left margin: the largest whole millimetre not above
// (page width − report width) / 56.7 − left.
int PrawyMargines(double szerokoscStrony, int szerokoscRaportu, int lewy);

class rapParMargin : public QDialog {
    Q_OBJECT

public:
    explicit rapParMargin(QWidget* parent = nullptr);
    ~rapParMargin() override;

    static void Pokaz(QWidget* owner);
    static int Piksele(double twips) { return qRound(twips / 15.0); }

    void PapierRysuj();
    void MarginesyStandard();
    void cmbPrinter_Click();
    void cbStandard_Click();
    void cmdZapisz_Click();

    // The report area of the sample, in sample twips.
    QRectF ObszarRaportu() const { return raport_; }
    // The margins shown were read: false (a busy store, told) leaves nothing to store.
    bool Odczytany() const { return odczytany_; }
    // The stored values the dialog could not read and the user has not set: Zapisz keeps them as
    // they stand.
    QStringList Zachowane() const;

private:
    bool odczytany_ = true;
    QList<std::pair<QString, QString>> nieczytelne_;  // stored values that could not be read
    QSet<QString> ustawione_;                         // the values the user has set since
    void marginesUzytkownika();
    void obszarUstaw();
    void ustawMargines(controls::QorUpDown* box, int mm);

    std::unique_ptr<Ui::rapParMargin> ui;
    QComboBox* cmbPrinter_;
    controls::QorCombo* cmbSzerSzab_;
    controls::QorUpDown *upGorny_, *upDolny_, *upLewy_, *upPrawy_;
    QCheckBox* cbStandard_;
    QPushButton *cmdZapisz_, *cmdAnuluj_;
    QWidget *picPapier_, *shRaport_, *shCien_, *linLewy_, *linPrawy_, *linGorny_, *linDolny_;

    // The sample sheet as first placed, in twips.
    double wysokosc0_ = 1815, szerokosc0_ = 2115, gora0_ = 1650, lewo0_ = 3900;
    QRectF arkusz_;  // the sheet now, twips
    QRectF raport_;  // the report area within the sheet, twips
    int szerokoscRaportu_ = 0;
    double skalaX_ = 0, skalaY_ = 0;
    std::optional<StronaDrukarki> strona_;
    bool ustawia_ = false;  // the dialog itself puts values into the boxes
};

}  // namespace reports
