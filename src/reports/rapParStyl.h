// "Styl raportów": the standard style or the company's own report style (heading frame, logo,
// lines, the look of thirteen text elements), with a sample page showing each setting. Every change
// goes straight into the shared style record; OK writes it to the database, "Anuluj" puts back the
// style the dialog found when it opened.
#pragma once

#include "reports/styl.h"

#include <QColor>
#include <QDialog>
#include <QSet>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace controls {
class QorColor;
class QorCombo;
class QorList;
}  // namespace controls

namespace Ui {
class rapParStyl;
}

namespace reports {

// A box or line of the sample page as the report runtime draws it: border style by the runtime's
// numbers (0 none, 1 solid, 3 dashed, 4 dotted), border width in pixels, border and fill colour; a
// transparent shape draws its border only.
class KsztaltProbki : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int borderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QColor backColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool opaque READ Opaque WRITE setOpaque)

public:
    explicit KsztaltProbki(QWidget* parent = nullptr);

    int BorderStyle() const { return styl_; }
    void setBorderStyle(int style);
    int BorderWidth() const { return grubosc_; }
    void setBorderWidth(int pixels);
    QColor BorderColor() const { return kolorLinii_; }
    void setBorderColor(const QColor& color);
    QColor BackColor() const { return kolorTla_; }
    void setBackColor(const QColor& color);
    bool Opaque() const { return kryjacy_; }
    void setOpaque(bool opaque);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int styl_ = 1;
    int grubosc_ = 1;
    QColor kolorLinii_ = Qt::black;
    QColor kolorTla_ = Qt::white;
    bool kryjacy_ = false;
};

class rapParStyl : public QDialog {
    Q_OBJECT

public:
    // Widths in twips: the sample page hidden and shown.
    static constexpr int kSzerokosc = 6100;
    static constexpr int kSzerokoscPodglad = 8900;
    static int Piksele(int twips) { return qRound(twips / 15.0); }

    explicit rapParStyl(QWidget* parent = nullptr);
    ~rapParStyl() override;

    // Wait cursor, load, modal over `owner`.
    static void Pokaz(QWidget* owner);
    // The company's style was read: false (a busy file, told) leaves the dialog nothing it may
    // store, and it is not shown.
    bool Odczytany() const { return odczytany_; }

    void LogoPrzyklad();
    void ElementZapamietaj(const QString& key);
    void CzcionkaKopiuj(QLabel* label);
    void ElementPokaz(const QString& key);
    void StylPokaz(const RapStylRekord& styl);
    void StylStandard();

    // The element chosen in the list (its key).
    QString ElementWybrany() const;

    // The warning over stored settings the dialog could not read.
    static QString NieczytelneTekst(const RapStylNieczytelne& nieczytelne);
    // The stored settings the dialog could not read and the user has not set: Zapisz keeps them
    // as they stand.
    QStringList Zachowane() const;

    void cbStandard_Click(bool ticked);
    void cmdPodglad_Click();
    void cmdZapisz_Click();

protected:
    void reject() override;

private:
    void polaczNaglowek();
    void polaczElementy();
    void probkaWyglad();
    // A change of the setting `klucz` (none: an element's), from the user unless the dialog is
    // showing the stored style.
    void zmiana(const char* klucz = nullptr);
    // The stored style shown, and what of it could not be read told.
    void zapisanyPokaz();
    void kolorLinii(controls::QorColor* c, qint32 RapStylRekord::*pole);
    void elementZmieniony();
    static QColor kolor(qint64 wartosc, const QColor& automatyczny);

    std::unique_ptr<Ui::rapParStyl> ui;
    bool odczytany_ = true;
    QTabWidget* tabPar_;
    controls::QorCombo *cmbObraStylLini_, *cmbObraBrubLini_, *cmbLogoMiejsce_, *cmbLinieStyl_;
    controls::QorColor *colObraKolLini_, *colObraKolTla_, *colLogoKolRamki_, *colLinie_, *colWlasKolor_;
    QCheckBox *cbObraCien_, *cbLogoRamka_, *cbLogoCien_, *cbStandard_;
    controls::QorList* listElementy_;
    QLineEdit* txtWlasWidok_;
    QToolButton *cbWlasBold_, *cbWlasItalic_, *cbWlasUnder_;
    QPushButton *cmdZapisz_, *cmdAnuluj_, *cmdPodglad_;
    QWidget* picStrona_;
    KsztaltProbki *shObra_, *shObraCien_, *shLogoBorder_, *shLogoCien_, *shTabela_, *shSuma_;
    QList<KsztaltProbki*> liniaTab_;
    QLabel* picLogo_;
    QColor kolorTekstu_;
    bool pokazuje_ = false;  // showing an element's specification stores nothing
    RapStylRekord stylPrzyOtwarciu_;
    core::BaseParStan stan_;  // the keys as stored when the style shown was read
    RapStylNieczytelne nieczytelne_;  // what of it could not be read
    QSet<QString> ustawione_;         // the settings the user has set since
    bool pokazujeZapisany_ = false;
    QString bazaPrzyOtwarciu_;
};

}  // namespace reports
