#include "databases/dlgBazaFirma.h"

#include "core/numery.h"
#include "databases/widgetOkno.h"

#include "core/database.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "platform/controls/controls.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace databases {
namespace {

// Twips of the original layout in pixels at 96 dots per inch.
int twips(int t) { return t * 96 / 1440; }

const int kZakladkaAdres = 1;

// A multi-line box of a dialog with a default button: Enter presses that button, Ctrl+Enter
// starts a new line, and no more than `limit` characters are kept.
class WieleLinii : public QObject {
public:
    WieleLinii(QPlainTextEdit* box, int limit, QPushButton* domyslny) : QObject(box), box_(box), domyslny_(domyslny) {
        box->installEventFilter(this);
        box->setTabChangesFocus(true);
        connect(box, &QPlainTextEdit::textChanged, this, [this, limit] {
            const QString t = box_->toPlainText();
            if (t.size() > limit) box_->setPlainText(t.left(limit));
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & Qt::ControlModifier) box_->insertPlainText(QStringLiteral("\n"));
        else if (domyslny_->isEnabled()) domyslny_->click();
        return true;
    }

private:
    QPlainTextEdit* box_;
    QPushButton* domyslny_;
};

QWidget* strona(QTabWidget* tab, const QString& nazwa, const QString& tytul, QFormLayout*& uklad) {
    auto* w = new QWidget(tab);
    w->setObjectName(nazwa);
    uklad = new QFormLayout(w);
    tab->addTab(w, tytul);
    return w;
}

}  // namespace

dlgBazaFirma::dlgBazaFirma(QWidget* parent)
    : QDialog(parent, kOknoDialogu) {
    setObjectName(QStringLiteral("dlgBazaFirma"));
    setWindowTitle(kFirmaTytul);

    cmdZapisz = new QPushButton(QStringLiteral("OK"), this);
    cmdZapisz->setObjectName(QStringLiteral("cmdZapisz"));
    cmdZapisz->setDefault(true);
    cmdZamknij = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdZamknij->setObjectName(QStringLiteral("cmdZamknij"));
    cmdZastosuj = new QPushButton(QStringLiteral("&Zastosuj"), this);
    cmdZastosuj->setObjectName(QStringLiteral("cmdZastosuj"));

    tabDane = new QTabWidget(this);
    tabDane->setObjectName(QStringLiteral("tabDane"));
    auto linia = [this](const QString& kontrolka, int szerokosc) {
        auto* e = new QLineEdit(this);
        e->setObjectName(kontrolka);
        e->setMaxLength(szerokosc);
        pola_.insert(kontrolka, e);
        return e;
    };
    auto dodaj = [&](QFormLayout* uklad, const QString& etykieta, const QString& kontrolka) {
        for (const PoleFirmy& p : PolaFirmy())
            if (p.kontrolka == kontrolka) uklad->addRow(etykieta, linia(kontrolka, p.szerokosc));
    };

    // Tab 0: identification.
    QFormLayout* f = nullptr;
    strona(tabDane, QStringLiteral("tabIdent"), QStringLiteral("Dane &identyfikacyjne"), f);
    obFirma = new QRadioButton(QStringLiteral("Płatnik nie będący osobą &fizyczną"), this);
    obFirma->setObjectName(QStringLiteral("obFirma"));
    obFirma->setChecked(true);
    obOsoba = new QRadioButton(QStringLiteral("&Osoba fizyczna"), this);
    obOsoba->setObjectName(QStringLiteral("obOsoba"));
    auto* opcje = new QHBoxLayout;
    opcje->addWidget(obFirma);
    opcje->addWidget(obOsoba);
    f->addRow(opcje);
    labNazwa = new QLabel(QStringLiteral("&Pełna nazwa firmy"), this);
    labNazwa->setObjectName(QStringLiteral("labNazwa"));
    txtNazwa = new QPlainTextEdit(this);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    txtNazwa->setFixedHeight(twips(700));
    new WieleLinii(txtNazwa, 255, cmdZapisz);
    labNazwa->setBuddy(txtNazwa);
    f->addRow(labNazwa, txtNazwa);
    dodaj(f, QStringLiteral("Nazwa &skrócona"), QStringLiteral("txtSkrot"));
    dodaj(f, QStringLiteral("NIP"), QStringLiteral("txtNIP"));
    dodaj(f, QStringLiteral("NIP unijny"), QStringLiteral("txtNIPU"));
    dodaj(f, QStringLiteral("Regon"), QStringLiteral("txtRegon"));
    txtDataur = new controls::QorDate(this);
    txtDataur->setObjectName(QStringLiteral("txtDataur"));
    f->addRow(QStringLiteral("Data urodzenia"), txtDataur);
    dodaj(f, QStringLiteral("PESEL"), QStringLiteral("txtPESEL"));
    cmbDokRodzaj = new controls::QorCombo(this);
    cmbDokRodzaj->setObjectName(QStringLiteral("cmbDokRodzaj"));
    cmbDokRodzaj->setAllowNull(false);
    f->addRow(QStringLiteral("Rodzaj dokumentu"), cmbDokRodzaj);
    dodaj(f, QStringLiteral("Seria i numer"), QStringLiteral("txtDokNumer"));

    // Tab 1: address (its caption follows the person/company switch).
    strona(tabDane, QStringLiteral("tabAdres"), QStringLiteral("A&dres"), f);
    const std::pair<const char*, const char*> adres[] = {
        {"K&raj", "txtKraj"},         {"Województwo", "txtWojewodztwo"}, {"Powiat", "txtPowiat"},
        {"Gmina", "txtGmina"},        {"Ulica", "txtUlica"},             {"Nr domu", "txtNrdomu"},
        {"Nr lokalu", "txtNrlokalu"}, {"Kod pocztowy", "txtKod"},        {"Miejscowość", "txtMiejscowosc"},
        {"Poczta", "txtPoczta"}};
    for (const auto& [etykieta, kontrolka] : adres) dodaj(f, QString::fromUtf8(etykieta), QString::fromLatin1(kontrolka));
    cmbIndusk = new controls::QorCombo(this);
    cmbIndusk->setObjectName(QStringLiteral("cmbIndusk"));
    cmbIndusk->setSql(QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa"));
    cmbIndusk->setSlownik(QStringLiteral("SWUSK"));
    cmbIndusk->setAllowNull(true);
    cmbIndusk->setNullString(QStringLiteral("(brak)"));
    f->addRow(QStringLiteral("Urząd skarbowy"), cmbIndusk);

    // Tab 2: contact.
    strona(tabDane, QStringLiteral("tabKontakt"), QStringLiteral("&Kontakt"), f);
    dodaj(f, QStringLiteral("&Telefon"), QStringLiteral("txtTelefon"));
    dodaj(f, QStringLiteral("Faks"), QStringLiteral("txtFaks"));
    dodaj(f, QStringLiteral("Strona internetowa firmy (www...)"), QStringLiteral("txtWww"));
    dodaj(f, QStringLiteral("Adres poczty elektronicznej firmy"), QStringLiteral("txtEmail"));

    // Tab 3: heading lines and logo.
    strona(tabDane, QStringLiteral("tabNaglowek"), QStringLiteral("&Nagłówek, logo"), f);
    dodaj(f, QStringLiteral("Linia &1 (Nazwa firmy)"), QStringLiteral("txtNaglowek1"));
    dodaj(f, QStringLiteral("Linia &2 (Adres siedziby)"), QStringLiteral("txtNaglowek2"));
    dodaj(f, QStringLiteral("Linia &3 (Telefon, faks, inne)"), QStringLiteral("txtNaglowek3"));
    picLogo = new QLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setFixedSize(twips(2205), twips(1125));
    picLogo->setFrameShape(QFrame::Box);
    picLogo->setScaledContents(true);
    auto* labLogo = new QLabel(QStringLiteral("Logo firmy. Pliki: *.bmp, *.wmf, *.jpeg. Dla zachowania kształtu logo "
                                              "powinno być w formacie 2:1 (Szer.:Wys.)."),
                               this);
    labLogo->setObjectName(QStringLiteral("labLogo"));
    labLogo->setWordWrap(true);
    cmdLogo = new QPushButton(QStringLiteral("&Wczytaj..."), this);
    cmdLogo->setObjectName(QStringLiteral("cmdLogo"));
    cmdLogoUsun = new QPushButton(QStringLiteral("&Usuń"), this);
    cmdLogoUsun->setObjectName(QStringLiteral("cmdLogoUsun"));
    auto* przyciskiLogo = new QVBoxLayout;
    przyciskiLogo->addWidget(labLogo);
    przyciskiLogo->addWidget(cmdLogo);
    przyciskiLogo->addWidget(cmdLogoUsun);
    auto* logo = new QHBoxLayout;
    logo->addWidget(picLogo);
    logo->addLayout(przyciskiLogo, 1);
    f->addRow(logo);

    // Tab 4: other.
    strona(tabDane, QStringLiteral("tabInne"), QStringLiteral("&Inne"), f);
    auto* labSygnatura = new QLabel(QStringLiteral("&Sygnatura opłaty za przesyłkę - nadruk na kopercie"), this);
    txtSygnatura = new QPlainTextEdit(this);
    txtSygnatura->setObjectName(QStringLiteral("txtSygnatura"));
    new WieleLinii(txtSygnatura, 255, cmdZapisz);
    labSygnatura->setBuddy(txtSygnatura);
    f->addRow(labSygnatura);
    f->addRow(txtSygnatura);
    f->addRow(new QLabel(QStringLiteral("Nowa linia: Ctrl + Enter"), this));

    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(cmdZapisz);
    przyciski->addWidget(cmdZamknij);
    przyciski->addWidget(cmdZastosuj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(tabDane);
    uklad->addLayout(przyciski);
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (Zapisz()) accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdLogo, &QPushButton::clicked, this, &dlgBazaFirma::LogoWczytaj);
    connect(cmdLogoUsun, &QPushButton::clicked, this, &dlgBazaFirma::cmdLogoUsun_Click);
    for (QRadioButton* b : {obFirma, obOsoba})
        connect(b, &QRadioButton::clicked, this, [this] {
            OsobaUstaw();
            zmiana();
        });
    // Every field the user can edit counts as an edit, the phone, fax and imprint included.
    for (QLineEdit* e : std::as_const(pola_)) connect(e, &QLineEdit::textChanged, this, &dlgBazaFirma::zmiana);
    for (QPlainTextEdit* t : {txtNazwa, txtSygnatura}) connect(t, &QPlainTextEdit::textChanged, this, &dlgBazaFirma::zmiana);
    connect(txtDataur, &controls::QorDate::Change, this, &dlgBazaFirma::zmiana);
    connect(txtDataur->lineEdit(), &QLineEdit::textEdited, this, &dlgBazaFirma::zmiana);
    connect(cmbDokRodzaj, &controls::QorCombo::Change, this, &dlgBazaFirma::zmiana);
    connect(cmbIndusk, &controls::QorCombo::Change, this, &dlgBazaFirma::zmiana);
    connect(cmbIndusk, &controls::QorCombo::KeyDown, this, [this](int key) {
        if (key == Qt::Key_Insert)
            core::Step([&] { core::SlownikShow(slownik_, QStringLiteral("sloSWUSK"), this, QString()); });
    });

    // Load.
    tylkoOdczyt_ = session::UprTylkoOdczyt();
    if (tylkoOdczyt_) {
        cmdLogo->setEnabled(false);
        cmdLogoUsun->setEnabled(false);
        cmdZapisz->setEnabled(false);
    }
    core::Step([this] {
        cmbIndusk->setDatabase(session::state().BazaDanych);
        cmbIndusk->Refresh();
    });
    cmbDokRodzaj->AddEntry(QString(QLatin1String("")), QStringLiteral("(brak)"));
    cmbDokRodzaj->AddEntry(QStringLiteral("Dowód"), QStringLiteral("Dowód osobisty"));
    cmbDokRodzaj->AddEntry(QStringLiteral("Paszport"), QStringLiteral("Paszport"));
    cmbDokRodzaj->setListIndex(0);
    FirmaOdczyt();
    OdczytPar();
    cmdZastosuj->setEnabled(false);
    core::MousePointerDefault();
}

QWidget* dlgBazaFirma::kontrolka(const QString& nazwa) const {
    if (nazwa == QLatin1String("txtNazwa")) return txtNazwa;
    return pola_.value(nazwa);
}

void dlgBazaFirma::zmiana() {
    if (!tylkoOdczyt_) cmdZastosuj->setEnabled(true);
}

void dlgBazaFirma::OdczytPar() {
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return;
    txtSygnatura->setPlainText(core::BaseParRead(*db, kKluczSygnatura, QString()));
}

void dlgBazaFirma::pokazLogo(const QByteArray& dane) {
    QPixmap obraz;
    if (!dane.isEmpty()) obraz.loadFromData(dane);
    controls::SetPicture(picLogo, obraz);
}

void dlgBazaFirma::FirmaOdczyt() {
    const auto db = session::state().BazaDanych;
    if (db && db->IsOpen()) {
        Firma firma;
        bool wiersz = false;
        core::Step([&] { wiersz = FirmaCzytaj(*db, firma); });
        if (wiersz) {
            if (firma.OsobaFizyczna) obOsoba->setChecked(true);
            for (const PoleFirmy& p : PolaFirmy())
                if (QWidget* w = kontrolka(p.kontrolka)) {
                    const QString t = firma.teksty.value(p.kolumna);
                    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
                    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(t);
                }
            txtDataur->setValue(firma.Dataur);
            cmbDokRodzaj->setValue(firma.DokRodzaj);
            cmbIndusk->setValue(firma.Indusk ? QVariant(qint64(*firma.Indusk)) : QVariant());
        }
        try {
            pokazLogo(LogoDane(*db));
        } catch (const std::exception& e) {
            core::ErrorShow(QStringLiteral("LogoRead"), e);
            pokazLogo(QByteArray());
        }
    }
    OsobaUstaw();
    cmdZastosuj->setEnabled(false);
}

void dlgBazaFirma::OsobaUstaw() {
    const bool osoba = !obFirma->isChecked();
    labNazwa->setText(osoba ? QStringLiteral("Nazwisko, pierwsze imię") : QStringLiteral("Pełna nazwa firmy"));
    tabDane->setTabText(kZakladkaAdres, osoba ? QStringLiteral("Adres zamieszkania") : QStringLiteral("Adres siedziby"));
    for (QWidget* w : {static_cast<QWidget*>(txtDataur), static_cast<QWidget*>(cmbDokRodzaj),
                       static_cast<QWidget*>(pola_.value(QStringLiteral("txtDokNumer"))),
                       static_cast<QWidget*>(pola_.value(QStringLiteral("txtPESEL")))})
        core::ControlEnable(w, osoba);
}

bool dlgBazaFirma::Zapisz() {
    // A read-only user has nothing to save with; a call from elsewhere is refused as well.
    if (tylkoOdczyt_ || !session::SprawdzUprawnienia()) return false;
    const auto db = session::state().BazaDanych;
    if (!db || !db->IsOpen()) return false;
    Firma firma;
    firma.OsobaFizyczna = obOsoba->isChecked();
    for (const PoleFirmy& p : PolaFirmy()) {
        QWidget* w = kontrolka(p.kontrolka);
        if (auto* e = qobject_cast<QLineEdit*>(w)) firma.teksty[p.kolumna] = e->text();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) firma.teksty[p.kolumna] = m->toPlainText();
    }
    firma.Dataur = txtDataur->Value();
    firma.DokRodzaj = cmbDokRodzaj->Value().toString();
    bool ok = false;
    const int urzad = cmbIndusk->Value().toInt(&ok);
    if (ok) firma.Indusk = urzad;

    // A number with a wrong check digit is saved when the user says so; one already stored as it
    // is was confirmed before and is not asked about again.
    Firma zapisana;
    try {
        FirmaCzytaj(*db, zapisana);
    } catch (const std::exception&) {
    }
    for (const NumerFirmy& n : FirmaSprawdz(firma)) {
        if (firma.teksty.value(n.kolumna) == zapisana.teksty.value(n.kolumna)) continue;
        if (!core::NumerPotwierdz(n.pole, firma.teksty.value(n.kolumna), n.poprawny, this)) {
            tabDane->setCurrentIndex(0);
            if (QWidget* w = kontrolka(n.kontrolka)) w->setFocus();
            return false;
        }
    }
    core::WaitCursor busy;
    if (!FirmaZapisz(*db, firma, txtSygnatura->toPlainText(), logo_)) return false;
    cmdZastosuj->setEnabled(false);
    return true;
}

void dlgBazaFirma::LogoWczytaj() {
    ui::FileRequest r;
    r.title = QStringLiteral("Wskaż plik logo ") + ui::AppTitle();
    r.initDir = QCoreApplication::applicationDirPath();
    r.filter = QStringLiteral("Pliki grafiki (*.bmp;*.ico;*.wmf;*.jpg;*.gif)|*.bmp;*.ico;*.wmf;*.jpg;*.gif|"
                              "Wszystkie pliki (*.*)|*.*");
    r.owner = this;
    const std::optional<QString> plik = ui::current().file(r);
    if (!plik || plik->isEmpty()) return;
    // A file that is no picture, or too large, is refused: the shown and chosen logo stay.
    const std::optional<QByteArray> dane = LogoPlikCzytaj(*plik, this);
    if (!dane) return;
    logo_ = {LogoZmiana::Rodzaj::Nowe, *dane};
    pokazLogo(*dane);
    zmiana();
}

void dlgBazaFirma::cmdLogoUsun_Click() {
    logo_ = {LogoZmiana::Rodzaj::Usun, QByteArray()};
    pokazLogo(QByteArray());
    zmiana();
}

void DlgBazaFirmaPokaz() {
    core::MousePointerWait();
    dlgBazaFirma okno(qobject_cast<QWidget*>(core::MdiWindow()));
    okno.exec();
}

}  // namespace databases
