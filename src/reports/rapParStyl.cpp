/*
 * Implements the report style dialog and the sample shapes on its page. Every control handler
 * writes its value straight into the shared `RapStyl()` record, redraws the matching
 * `KsztaltProbki` or label, and calls `zmiana`. `zmiana` records the key as set by the user,
 * enables Zapisz and unticks the standard style. The constructor snapshots the record and database
 * name for `reject`, then reads the stored style through `core::BaseReadBeforeSave`. Two flags
 * mute the echoes of the dialog's own writes: `pokazujeZapisany_` keeps `zmiana` from marking
 * keys, and `pokazuje_` keeps `elementZmieniony` from storing into the chosen element. Zapisz
 * saves the record while leaving unread, untouched keys (`Zachowane`) alone.
 */
#include "reports/rapParStyl.h"

#include "ui_rapParStyl.h"

#include "core/database.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/widgetCzcionka.h"
#include "platform/dao/busy.h"
#include "reports/modalny.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace reports {

namespace {

// One styled text element: its field key in the style record, its text in the list, and the names
// of the sample-page labels that show its look.
struct Element {
    const char* klucz;
    const char* tekst;
    QStringList etykiety;  // its labels on the sample page
};

// Built once on first call. Its order is the order of the element list; the thirteen keys are the
// ones `StylPokaz` and `StylStandard` walk.
const QList<Element>& Elementy() {
    static const QList<Element> e{
        {"RapEleNaglowek", "Nagłówek raportu", {"labFirmaNazwa", "labFirmaAdres", "labFirmaTelefon"}},
        {"RapEleIdentRap", "Identyfikator raportu", {"labIdent"}},
        {"RapEleTytulRap", "Tytuł raportu", {"labTytul"}},
        {"RapElePodtytul", "Podtytuł raportu", {"labPodtytul"}},
        {"RapEleFiltrRap", "Filtr - warunek", {"labFiltr"}},
        {"RapEleNagKolum", "Nagłowki kolumn", {"labTytul1", "labTytul2", "labTytul3"}},
        {"RapElePoleText", "Pola tekstowe tabeli", {"labText1", "labText2", "labText3"}},
        {"RapElePoleNume", "Pola liczbowe tabeli", {"labLiczba1", "labLiczba2", "labLiczba3"}},
        {"RapElePoleData", "Pola daty tabeli", {"labData1", "labData2", "labData3"}},
        {"RapElePoleSuma", "Pola sum", {"labSuma"}},
        {"RapElePoleUwag", "Pola uwag", {"labUwaga"}},
        {"RapElePoleOpis", "Opisy pól", {"labOpis"}},
        {"RapElePoleInne", "Pola, teksty inne", {"labInne"}},
    };
    return e;
}

// Linear search. For an unknown key it returns nullptr: `ElementZapamietaj` then neither restyles
// labels nor stores, and `ElementPokaz` shows an empty `ElementStylu`.
const Element* ElementO(const QString& key) {
    for (const Element& e : Elementy())
        if (key == QLatin1String(e.klucz)) return &e;
    return nullptr;
}

// The runtime's line style as a pen style (3 dashed, 4 dotted, other values as they are).
Qt::PenStyle Pioro(int styl) {
    // 0 maps to no pen, though `paintEvent` returns before drawing any border for 0 anyway; 1, 2
    // and any other unlisted value draw solid.
    switch (styl) {
    case 0: return Qt::NoPen;
    case 3: return Qt::DashLine;
    case 4: return Qt::DotLine;
    default: return Qt::SolidLine;
    }
}

// The settings of the heading, logo and lines as the dialog names them.
QString NazwaUstawienia(const QString& key) {
    static const QHash<QString, QString> nazwy{
        {QStringLiteral("RapRamStyl"), QStringLiteral("Obramowanie: Styl linii")},
        {QStringLiteral("RapRamGrub"), QStringLiteral("Obramowanie: Grubość linii")},
        {QStringLiteral("RapRamCien"), QStringLiteral("Obramowanie: Cień")},
        {QStringLiteral("RapRamKolLini"), QStringLiteral("Obramowanie: Kolor linii")},
        {QStringLiteral("RapRamKolTla"), QStringLiteral("Obramowanie: Kolor tła")},
        {QStringLiteral("RapLogoRamka"), QStringLiteral("Logo firmy: Dodaj ramkę")},
        {QStringLiteral("RapLogoKolRamki"), QStringLiteral("Logo firmy: Kolor ramki")},
        {QStringLiteral("RapLogoCien"), QStringLiteral("Logo firmy: Cień")},
        {QStringLiteral("RapLinieStyl"), QStringLiteral("Linie raportu: Styl linii")},
        {QStringLiteral("RapLinieKolor"), QStringLiteral("Linie raportu: Kolor linii")},
    };
    // Keys not in the table come back unchanged, so an element key such as "RapEleTytulRap"
    // appears as it stands in the warning.
    return nazwy.value(key, key);
}

// Fallback for the line and frame colour pickers when set to automatic; element text falls back to
// `TekstOkna` instead.
QColor RamkaOkna() { return controls::QorColor::ToQColor(kKolorAutomatyczny); }
QColor TekstOkna() { return QApplication::palette().color(QPalette::Text); }

void Wpisy(controls::QorCombo* c, const QList<QPair<QVariant, QString>>& wpisy) {
    // Entries are added in list order, which is the order the combo shows.
    for (const auto& [wartosc, tekst] : wpisy) c->AddEntry(wartosc, tekst);
}

// Only the runtime numbers 0, 1, 3 and 4 are offered, so style 2 cannot be chosen here.
const QList<QPair<QVariant, QString>> kStyleLinii{{0, QStringLiteral("(brak)")},
                                                  {1, QStringLiteral("Ciągła")},
                                                  {3, QStringLiteral("Przerywana")},
                                                  {4, QStringLiteral("Punktowa")}};

}  // namespace

KsztaltProbki::KsztaltProbki(QWidget* parent) : QWidget(parent) {
    // Clicks on the sample pass through to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KsztaltProbki::setBorderStyle(int style) {
    styl_ = style;
    update();
}

void KsztaltProbki::setBorderWidth(int pixels) {
    // Clamped so a width of 0 or less still draws one pixel.
    grubosc_ = std::max(1, pixels);
    update();
}

void KsztaltProbki::setBorderColor(const QColor& color) {
    kolorLinii_ = color;
    update();
}

void KsztaltProbki::setBackColor(const QColor& color) {
    kolorTla_ = color;
    update();
}

void KsztaltProbki::setOpaque(bool opaque) {
    kryjacy_ = opaque;
    update();
}

void KsztaltProbki::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (kryjacy_) p.fillRect(rect(), kolorTla_);
    // The fill above is still painted for style 0; only the border is skipped.
    if (styl_ == 0) return;
    QPen pen(kolorLinii_, grubosc_, Pioro(styl_));
    p.setPen(pen);
    const int pol = grubosc_ / 2;
    // The widget's shape decides what is drawn. With a width of 3, `pol` is 1, so a widget 4 px
    // high is a horizontal line at y=1. A box is inset by `pol` on the top-left and by `pol`+1 on
    // the bottom-right, so the stroke, centred on its path, stays inside the widget.
    if (height() <= grubosc_ + 1) {  // a line
        p.drawLine(0, pol, width(), pol);
    } else if (width() <= grubosc_ + 1) {
        p.drawLine(pol, 0, pol, height());
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(pol, pol, -pol - 1, -pol - 1));
    }
}

rapParStyl::rapParStyl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::rapParStyl>()) {
    ui->setupUi(this);
    // Snapshots taken before anything is read or set, so `reject` can put back exactly what was
    // there when the dialog opened.
    stylPrzyOtwarciu_ = RapStyl();
    bazaPrzyOtwarciu_ = RapStylBaza();
    tabPar_ = ui->tabPar;
    cmbObraStylLini_ = ui->cmbObraStylLini;
    cmbObraBrubLini_ = ui->cmbObraBrubLini;
    cmbLogoMiejsce_ = ui->cmbLogoMiejsce;
    cmbLinieStyl_ = ui->cmbLinieStyl;
    colObraKolLini_ = ui->colObraKolLini;
    colObraKolTla_ = ui->colObraKolTla;
    colLogoKolRamki_ = ui->colLogoKolRamki;
    colLinie_ = ui->colLinie;
    colWlasKolor_ = ui->colWlasKolor;
    cbObraCien_ = ui->cbObraCien;
    cbLogoRamka_ = ui->cbLogoRamka;
    cbLogoCien_ = ui->cbLogoCien;
    cbStandard_ = ui->cbStandard;
    listElementy_ = ui->listElementy;
    txtWlasWidok_ = ui->txtWlasWidok;
    cbWlasBold_ = ui->cbWlasBold;
    cbWlasItalic_ = ui->cbWlasItalic;
    cbWlasUnder_ = ui->cbWlasUnder;
    cmdZapisz_ = ui->cmdZapisz;
    cmdAnuluj_ = ui->cmdAnuluj;
    cmdPodglad_ = ui->cmdPodglad;
    picStrona_ = ui->picStrona;
    shObra_ = ui->shObra;
    shObraCien_ = ui->shObraCien;
    shLogoBorder_ = ui->shLogoBorder;
    shLogoCien_ = ui->shLogoCien;
    shTabela_ = ui->shTabela;
    shSuma_ = ui->shSuma;
    liniaTab_ = {ui->liniaTab1, ui->liniaTab2, ui->liniaTab3, ui->liniaTab4, ui->liniaTab5};
    picLogo_ = ui->picLogo;

    Wpisy(cmbObraStylLini_, kStyleLinii);
    // Stored thickness values are steps of 10; the handler draws `v/10` pixels, so 30 gives a 3 px
    // frame and 0 ("Włos") gives 1 px.
    Wpisy(cmbObraBrubLini_, {{0, QStringLiteral("Włos")},
                             {10, QStringLiteral("0.5 pkt")},
                             {20, QStringLiteral("1.0 pkt")},
                             {30, QStringLiteral("1.5 pkt")},
                             {40, QStringLiteral("2 pkt")},
                             {50, QStringLiteral("2.5 pkt")},
                             {60, QStringLiteral("3.0 pkt")},
                             {70, QStringLiteral("3.5 pkt")}});
    Wpisy(cmbLogoMiejsce_, {{QStringLiteral(""), QStringLiteral("(brak)")},
                            {QStringLiteral("Lewy"), QStringLiteral("W lewym rogu")},
                            {QStringLiteral("Prawy"), QStringLiteral("W prawym rogu")}});
    Wpisy(cmbLinieStyl_, kStyleLinii);
    for (const Element& e : Elementy())
        listElementy_->AddEntry(QString::fromLatin1(e.klucz), QString::fromUtf8(e.tekst));
    for (controls::QorColor* c : {colObraKolLini_, colObraKolTla_, colLogoKolRamki_, colLinie_})
        c->setAutomaticColor(RamkaOkna());
    colWlasKolor_->setAutomaticColor(TekstOkna());
    // The sample page is styled before the handlers are connected and before any defaults are put
    // into the controls.
    probkaWyglad();
    polaczNaglowek();
    polaczElementy();

    connect(cbStandard_, &QCheckBox::clicked, this, &rapParStyl::cbStandard_Click);
    connect(cmdPodglad_, &QPushButton::clicked, this, &rapParStyl::cmdPodglad_Click);
    connect(cmdZapisz_, &QPushButton::clicked, this, &rapParStyl::cmdZapisz_Click);
    connect(cmdAnuluj_, &QPushButton::clicked, this, &rapParStyl::reject);

    // Opening: what it sets and reads is no setting of the user's.
    pokazujeZapisany_ = true;
    // 6100 twips / 15 gives 407 px wide with the sample hidden; `cmdPodglad_Click` widens it
    // later.
    setFixedSize(Piksele(kSzerokosc), 308);
    cmbObraBrubLini_->setValue(0);
    cmbObraStylLini_->setValue(0);
    cmbLinieStyl_->setValue(1);
    listElementy_->setValue(QStringLiteral("RapEleNaglowek"));
    cmbLogoMiejsce_->setValue(QStringLiteral("Lewy"));
    colLogoKolRamki_->setValue(0);
    colLinie_->setValue(0);
    colObraKolLini_->setValue(0);
    colObraKolTla_->setValue(16777215);
    // Only with a connected database; otherwise the record already in memory is shown.
    if (const auto db = session::state().BazaDanych; db && session::state().BazaPolaczona) {
        RapStylRekord styl = RapStyl();
        // The read goes into a copy, so a failed read leaves the shared record as it was. `stan_`
        // and `nieczytelne_` are filled in place.
        odczytany_ = core::BaseReadBeforeSave(QStringLiteral("rapParStyl:Odczyt"),
                                              [&] { RapStyleRead(*db, styl, &stan_, &nieczytelne_); });
        // When the read fails, Zapisz is left disabled and the constructor returns early.
        if (!odczytany_) {
            pokazujeZapisany_ = false;
            cmdZapisz_->setEnabled(false);
            return;
        }
        // The record and the database name are replaced only after a successful read.
        RapStyl() = styl;
        RapStylBaza() = db->Name();
        QString logo;
        core::LogoRead(*db, logo);
        // An empty logo path leaves the picture unset.
        if (!logo.isEmpty()) picLogo_->setPixmap(QPixmap(logo));
    }
    pokazujeZapisany_ = false;
    // Any value other than "0" counts as standard. `setChecked` does not emit `clicked`, so
    // `cbStandard_Click` does not run and the controls keep the defaults set above.
    if (RapStyl().RapStandard != QLatin1String("0")) {
        cbStandard_->setChecked(true);
    } else {
        zapisanyPokaz();
    }
    // Set unconditionally at the end of opening, whichever branch ran.
    cmdZapisz_->setEnabled(true);
}

QString rapParStyl::NieczytelneTekst(const RapStylNieczytelne& nieczytelne) {
    RapStylNieczytelne nazwane;
    // Keys are given the dialog's own names before the shared warning text is built.
    for (const auto& [klucz, tekst] : nieczytelne) nazwane.append({NazwaUstawienia(klucz), tekst});
    return core::NieczytelneUstawienia(QStringLiteral("Styl raportów"), nazwane);
}

void rapParStyl::zapisanyPokaz() {
    // The freshly shown stored style has no user settings yet. The flag stays raised while
    // `StylPokaz` runs the handlers, and the warning comes after the page is shown.
    ustawione_.clear();
    pokazujeZapisany_ = true;
    StylPokaz(RapStyl());
    pokazujeZapisany_ = false;
    if (!nieczytelne_.isEmpty()) ui::MsgBox(NieczytelneTekst(nieczytelne_), ui::Buttons::Ok, ui::Icon::Warning);
}

QStringList rapParStyl::Zachowane() const {
    QStringList zachowaj;
    // Example: RapRamStyl and RapLogoCien could not be read, and the user has ticked the logo
    // shadow (so RapLogoCien is in `ustawione_`); only RapRamStyl is returned.
    for (const auto& n : nieczytelne_)
        if (!ustawione_.contains(n.first)) zachowaj << n.first;
    return zachowaj;
}

rapParStyl::~rapParStyl() = default;

void rapParStyl::Pokaz(QWidget* owner) { PokazModalnie<rapParStyl>(owner); }

void rapParStyl::polaczNaglowek() {
    connect(cmbObraStylLini_, &controls::QorCombo::Change, this, [this] {
        // Each handler follows the same order: record, sample, then `zmiana`. Its key must match
        // the names used by `nieczytelne_` for `Zachowane` to drop it.
        RapStyl().RapRamStyl = qint16(cmbObraStylLini_->Value().toInt());
        shObra_->setBorderStyle(RapStyl().RapRamStyl);
        zmiana("RapRamStyl");
    });
    connect(cmbObraBrubLini_, &controls::QorCombo::Change, this, [this] {
        const int v = cmbObraBrubLini_->Value().toInt();
        RapStyl().RapRamGrub = qint16(v);
        shObra_->setBorderWidth(v <= 0 ? 1 : v / 10);
        zmiana("RapRamGrub");
    });
    connect(colObraKolLini_, &controls::QorColor::Change, this, [this] {
        // `kolorLinii` stores the record's value while `kolor` picks the drawn colour. The frame
        // shadow uses the line colour for both its border and its fill.
        kolorLinii(colObraKolLini_, &RapStylRekord::RapRamKolLini);
        const QColor k = kolor(colObraKolLini_->Value(), RamkaOkna());
        shObra_->setBorderColor(k);
        shObraCien_->setBorderColor(k);
        shObraCien_->setBackColor(k);
        zmiana("RapRamKolLini");
    });
    connect(colObraKolTla_, &controls::QorColor::Change, this, [this] {
        kolorLinii(colObraKolTla_, &RapStylRekord::RapRamKolTla);
        shObra_->setBackColor(kolor(colObraKolTla_->Value(), RamkaOkna()));
        zmiana("RapRamKolTla");
    });
    // `toggled` fires on programmatic `setChecked` as well, so `StylPokaz` and `StylStandard` also
    // pass through here.
    connect(cbObraCien_, &QCheckBox::toggled, this, [this](bool on) {
        RapStyl().RapRamCien = on ? 1 : 0;
        shObraCien_->setVisible(on);
        zmiana("RapRamCien");
    });
    connect(cmbLogoMiejsce_, &controls::QorCombo::Change, this, &rapParStyl::LogoPrzyklad);
    connect(cbLogoRamka_, &QCheckBox::toggled, this, [this](bool on) {
        RapStyl().RapLogoRamka = on ? 1 : 0;
        shLogoBorder_->setBorderStyle(on ? 1 : 0);
        zmiana("RapLogoRamka");
    });
    connect(cbLogoCien_, &QCheckBox::toggled, this, [this](bool on) {
        RapStyl().RapLogoCien = on ? 1 : 0;
        shLogoCien_->setOpaque(on);
        zmiana("RapLogoCien");
    });
    connect(colLogoKolRamki_, &controls::QorColor::Change, this, [this] {
        kolorLinii(colLogoKolRamki_, &RapStylRekord::RapLogoKolRamki);
        shLogoBorder_->setBorderColor(kolor(colLogoKolRamki_->Value(), RamkaOkna()));
        zmiana("RapLogoKolRamki");
    });
}

void rapParStyl::polaczElementy() {
    // Clicking an element loads its stored look into the controls under `pokazuje_`, then shows
    // its name in the preview box.
    connect(listElementy_, &controls::QorList::Click, this, [this] {
        ElementPokaz(ElementWybrany());
        txtWlasWidok_->setText(listElementy_->Text());
    });
    for (QToolButton* b : {cbWlasBold_, cbWlasItalic_, cbWlasUnder_})
        connect(b, &QToolButton::toggled, this, &rapParStyl::elementZmieniony);
    connect(colWlasKolor_, &controls::QorColor::Change, this, [this] {
        // The colour is kept before `elementZmieniony` reads it for the preview.
        kolorTekstu_ = kolor(colWlasKolor_->Value(), TekstOkna());
        elementZmieniony();
    });
    connect(cmbLinieStyl_, &controls::QorCombo::Change, this, [this] {
        RapStyl().RapLinieStyl = qint16(cmbLinieStyl_->Value().toInt());
        shTabela_->setBorderStyle(RapStyl().RapLinieStyl);
        shSuma_->setBorderStyle(RapStyl().RapLinieStyl);
        // One table-line setting drives the table box, the sum box and all five table lines alike.
        for (KsztaltProbki* l : liniaTab_) l->setBorderStyle(RapStyl().RapLinieStyl);
        zmiana("RapLinieStyl");
    });
    connect(colLinie_, &controls::QorColor::Change, this, [this] {
        kolorLinii(colLinie_, &RapStylRekord::RapLinieKolor);
        const QColor k = kolor(colLinie_->Value(), RamkaOkna());
        shTabela_->setBorderColor(k);
        shSuma_->setBorderColor(k);
        for (KsztaltProbki* l : liniaTab_) l->setBorderColor(k);
        zmiana("RapLinieKolor");
    });
}

void rapParStyl::probkaWyglad() {
    // A white page with small print, which the mouse passes through.
    QPalette pal = picStrona_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    picStrona_->setPalette(pal);
    picStrona_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picStrona_->hide();
    // The page is drawn to its own small scale, not the font's.
    core::FormUkladWlasny(picStrona_);
    for (QLabel* l : picStrona_->findChildren<QLabel*>()) {
        if (l == picLogo_) continue;
        QFont f = l->font();
        f.setPointSizeF(6.5);
        l->setFont(f);
    }
    shObraCien_->hide();
}

QColor rapParStyl::kolor(qint64 wartosc, const QColor& automatyczny) {
    // The automatic marker of the picker shows as the given fallback; any other value is converted
    // as a colour.
    return wartosc == controls::QorColor::Automatic ? automatyczny : controls::QorColor::ToQColor(wartosc);
}

void rapParStyl::kolorLinii(controls::QorColor* c, qint32 RapStylRekord::*pole) {
    const qint64 v = c->Value();
    // The picker's automatic marker is stored as `kKolorAutomatyczny`, the marker the record uses.
    // Other values are stored as `qint32`.
    RapStyl().*pole = v == controls::QorColor::Automatic ? kKolorAutomatyczny : qint32(v);
}

void rapParStyl::zmiana(const char* klucz) {
    // What the dialog shows of the stored style is not the user's setting.
    if (klucz && !pokazujeZapisany_) ustawione_.insert(QLatin1String(klucz));
    cmdZapisz_->setEnabled(true);
    // Any change unticks standard, including ones made by `StylStandard` itself;
    // `cbStandard_Click` re-ticks it at its end.
    cbStandard_->setChecked(false);
}

QString rapParStyl::ElementWybrany() const { return listElementy_->Value().toString(); }

void rapParStyl::elementZmieniony() {
    QFont f = txtWlasWidok_->font();
    f.setBold(cbWlasBold_->isChecked());
    f.setItalic(cbWlasItalic_->isChecked());
    f.setUnderline(cbWlasUnder_->isChecked());
    txtWlasWidok_->setFont(f);
    QPalette pal = txtWlasWidok_->palette();
    // An invalid `kolorTekstu_` (never set) falls back to the palette's text colour.
    pal.setColor(QPalette::Text, kolorTekstu_.isValid() ? kolorTekstu_ : TekstOkna());
    txtWlasWidok_->setPalette(pal);
    if (!pokazuje_) ElementZapamietaj(ElementWybrany());
}

void rapParStyl::LogoPrzyklad() {
    const QString miejsce = cmbLogoMiejsce_->Value().toString();
    // Only "Lewy" and "Prawy" show the logo; the empty entry, "(brak)", hides the logo, its frame
    // and its shadow.
    const bool widac = miejsce == QLatin1String("Lewy") || miejsce == QLatin1String("Prawy");
    const bool prawy = miejsce == QLatin1String("Prawy");
    for (QWidget* w : std::initializer_list<QWidget*>{picLogo_, shLogoBorder_, shLogoCien_}) w->setVisible(widac);
    // Twips to pixels: on the right the logo sits at 1500 (100 px), otherwise at 150 (10 px), with
    // its frame 30 twips (2 px) further left. The company labels move to 1020 (68 px) only when
    // the logo is on the left, clearing it.
    const int logo = prawy ? 1500 : 150;
    picLogo_->move(Piksele(logo), picLogo_->y());
    shLogoCien_->move(Piksele(logo), shLogoCien_->y());
    shLogoBorder_->move(Piksele(logo - 30), shLogoBorder_->y());
    const int etykiety = miejsce == QLatin1String("Lewy") ? 1020 : 150;
    for (const char* n : {"labFirmaNazwa", "labFirmaAdres", "labFirmaTelefon"})
        if (auto* l = picStrona_->findChild<QLabel*>(QLatin1String(n))) l->move(Piksele(etykiety), l->y());
    RapStyl().RapLogoMiejsce = miejsce;
    zmiana("RapLogoMiejsce");
}

void rapParStyl::CzcionkaKopiuj(QLabel* label) {
    // Family and size (6.5 pt) stay as the label had them; only bold, italic, underline and text
    // colour are copied from the preview box.
    QFont f = label->font();
    const QFont wzor = txtWlasWidok_->font();
    f.setBold(wzor.bold());
    f.setItalic(wzor.italic());
    f.setUnderline(wzor.underline());
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, txtWlasWidok_->palette().color(QPalette::Text));
    label->setPalette(pal);
}

void rapParStyl::ElementZapamietaj(const QString& key) {
    if (key.isEmpty()) return;
    // The spec is "bold,italic,underline,colour"; bold only with colour value 255 gives
    // "1,0,0,255".
    const QString spec = QStringLiteral("%1,%2,%3,%4")
                             .arg(cbWlasBold_->isChecked() ? 1 : 0)
                             .arg(cbWlasItalic_->isChecked() ? 1 : 0)
                             .arg(cbWlasUnder_->isChecked() ? 1 : 0)
                             .arg(qint32(colWlasKolor_->Value()));
    if (const Element* e = ElementO(key)) {
        for (const QString& n : e->etykiety)
            if (auto* l = picStrona_->findChild<QLabel*>(n)) CzcionkaKopiuj(l);
        RapStylUstaw(RapStyl(), key, spec);
    }
    // Called even for an unknown key, so Zapisz is still enabled and standard unticked.
    zmiana();
}

void rapParStyl::ElementPokaz(const QString& key) {
    // `ElementRozloz` parses the element's stored spec into its parts.
    const ElementStylu e = ElementO(key) ? ElementRozloz(RapStylPole(RapStyl(), key)) : ElementStylu{};
    // Setting the controls fires their handlers, which would otherwise store this spec straight
    // back into the element.
    pokazuje_ = true;
    cbWlasBold_->setChecked(e.pogrubienie == 1);
    cbWlasItalic_->setChecked(e.kursywa == 1);
    cbWlasUnder_->setChecked(e.podkreslenie == 1);
    colWlasKolor_->setValue(e.kolor);
    pokazuje_ = false;
}

void rapParStyl::StylPokaz(const RapStylRekord& styl) {
    // `zapisanyPokaz` passes `RapStyl()` itself. Without the copy, the first control set would
    // overwrite fields of `styl` before they are read.
    const RapStylRekord s = styl;  // the controls' handlers write into the shared record
    RapStyl().RapStandard = QStringLiteral("0");
    const auto kolorWyboru = [](qint32 v) {
        return v == kKolorAutomatyczny ? controls::QorColor::Automatic : qint64(v);
    };
    cmbObraStylLini_->setValue(s.RapRamStyl);
    cmbObraBrubLini_->setValue(s.RapRamGrub);
    cbObraCien_->setChecked(s.RapRamCien == 1);
    colObraKolLini_->setValue(kolorWyboru(s.RapRamKolLini));
    colObraKolTla_->setValue(kolorWyboru(s.RapRamKolTla));
    // A null place becomes the empty value, which is the "(brak)" entry.
    cmbLogoMiejsce_->setValue(s.RapLogoMiejsce.isNull() ? QString(QLatin1String("")) : s.RapLogoMiejsce);
    cbLogoRamka_->setChecked(s.RapLogoRamka == 1);
    colLogoKolRamki_->setValue(kolorWyboru(s.RapLogoKolRamki));
    cbLogoCien_->setChecked(s.RapLogoCien == 1);
    cmbLinieStyl_->setValue(s.RapLinieStyl);
    colLinie_->setValue(kolorWyboru(s.RapLinieKolor));
    // Each element's look onto its sample labels; the heading stays chosen.
    for (const char* k : {"RapEleIdentRap", "RapEleTytulRap", "RapElePodtytul", "RapEleNagKolum", "RapEleFiltrRap",
                          "RapElePoleText", "RapElePoleNume", "RapElePoleData", "RapElePoleSuma", "RapElePoleUwag",
                          "RapElePoleOpis", "RapElePoleInne", "RapEleNaglowek"}) {
        listElementy_->setValue(QLatin1String(k));
        if (const Element* e = ElementO(QLatin1String(k)))
            for (const QString& n : e->etykiety)
                if (auto* l = picStrona_->findChild<QLabel*>(n)) CzcionkaKopiuj(l);
    }
}

void rapParStyl::StylStandard() {
    // Marked standard first; the control changes below still reach the record through their
    // handlers.
    RapStyl().RapStandard = QStringLiteral("1");
    cmbObraStylLini_->setValue(1);
    cmbObraBrubLini_->setValue(0);
    cbObraCien_->setChecked(false);
    colObraKolLini_->setValue(0);
    colObraKolTla_->setValue(16777215);
    cmbLogoMiejsce_->setValue(QStringLiteral("Lewy"));
    cbLogoRamka_->setChecked(false);
    colLogoKolRamki_->setValue(0);
    cbLogoCien_->setChecked(false);
    cmbLinieStyl_->setValue(1);
    colLinie_->setValue(0);
    // The element controls are set without storing into the chosen element; each element is then
    // stored explicitly.
    pokazuje_ = true;
    cbWlasBold_->setChecked(false);
    cbWlasItalic_->setChecked(false);
    cbWlasUnder_->setChecked(false);
    colWlasKolor_->setValue(0);
    pokazuje_ = false;
    // Ten elements are stored plain; the three below are stored bold, giving all thirteen.
    for (const char* k : {"RapEleNaglowek", "RapElePodtytul", "RapEleFiltrRap", "RapElePoleText", "RapElePoleNume",
                          "RapElePoleData", "RapElePoleSuma", "RapElePoleUwag", "RapElePoleOpis", "RapElePoleInne"})
        ElementZapamietaj(QLatin1String(k));
    pokazuje_ = true;
    cbWlasBold_->setChecked(true);
    pokazuje_ = false;
    for (const char* k : {"RapEleIdentRap", "RapEleTytulRap", "RapEleNagKolum"}) ElementZapamietaj(QLatin1String(k));
    // The chosen element's controls are brought back in line with its newly stored spec.
    ElementPokaz(ElementWybrany());
}

void rapParStyl::cbStandard_Click(bool ticked) {
    const core::WaitCursor czekaj;
    // Paints are held off while many controls change, and are re-enabled on both ways out.
    setUpdatesEnabled(false);
    if (!ticked) {
        // Leaving the standard style brings back the own style last saved; one that could not
        // be read (told) is not shown, and the standard style stays ticked.
        if (const auto db = session::state().BazaDanych; db && session::state().BazaPolaczona) {
            RapStylRekord styl = RapStyl();
            core::BaseParStan stan;
            RapStylNieczytelne nieczytelne;
            // The read goes into locals, so on failure the record, `stan_` and `nieczytelne_` keep
            // the standard style's state.
            if (!core::BaseReadBeforeSave(QStringLiteral("rapParStyl:Odczyt"),
                                          [&] { RapStyleRead(*db, styl, &stan, &nieczytelne); })) {
                cbStandard_->setChecked(true);
                setUpdatesEnabled(true);
                return;
            }
            RapStyl() = styl;
            stan_ = stan;
            nieczytelne_ = nieczytelne;
            RapStylBaza() = db->Name();
        }
        zapisanyPokaz();
    } else {
        // The record becomes the standard style, but its handlers untick the box through `zmiana`.
        StylStandard();
    }
    // Restores the tick state the user chose, undoing the unticking done by the handlers.
    cbStandard_->setChecked(ticked);
    setUpdatesEnabled(true);
}

void rapParStyl::cmdPodglad_Click() {
    // Toggles the sample: 8900 twips gives 593 px shown and 6100 gives 407 px hidden, with the
    // button text flipped to match.
    const bool pokaz = picStrona_->isHidden();
    picStrona_->setVisible(pokaz);
    setFixedWidth(Piksele(pokaz ? kSzerokoscPodglad : kSzerokosc));
    core::FormCzcionka(this);  // the width is the drawn one, fitted to the font as the rest
    cmdPodglad_->setText(pokaz ? QStringLiteral("<< Podgląd") : QStringLiteral("Podgląd >>"));
}

void rapParStyl::cmdZapisz_Click() {
    // Held for the whole save.
    const dao::ReadsBeforeWrite przedZapisem;
    // The box, not the record, decides the standard flag written.
    RapStyl().RapStandard = cbStandard_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const auto db = session::state().BazaDanych;
    // Told, and nothing stored: the dialog keeps the style as the user left it, for Zapisz to try
    // again.
    if (!db || !RapStyleSave(*db, RapStyl(), &stan_, Zachowane())) return;
    cmdZapisz_->setEnabled(false);
    accept();
}

void rapParStyl::reject() {
    // Reached from Anuluj as well as from closing the window; the shared record and database name
    // go back to their opening values, discarding every change written into them.
    RapStyl() = stylPrzyOtwarciu_;
    RapStylBaza() = bazaPrzyOtwarciu_;
    QDialog::reject();
}

}  // namespace reports
