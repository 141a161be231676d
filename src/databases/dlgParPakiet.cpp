#include "databases/dlgParPakiet.h"
#include "databases/widgetOkno.h"

#include "core/forms.h"
#include "core/shell.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "core/widgetShell.h"
#include "databases/login.h"
#include "definitions/widgetRejestr.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorupdown.h"
#include "platform/ui/ui.h"
#include "session/session.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace databases {
namespace {

QCheckBox* pole(QWidget* owner, const char* nazwa, const QString& tekst) {
    auto* c = new QCheckBox(tekst, owner);
    c->setObjectName(QString::fromLatin1(nazwa));
    return c;
}

controls::QorCombo* lista(QWidget* owner, const char* nazwa, const QString& sql) {
    auto* c = new controls::QorCombo(owner);
    c->setObjectName(QString::fromLatin1(nazwa));
    c->setSql(sql);
    c->setAllowNull(false);
    return c;
}

QLabel* uwaga(QWidget* owner, const QString& tekst) {
    auto* l = new QLabel(tekst, owner);
    l->setWordWrap(true);
    return l;
}

QFormLayout* strona(QTabWidget* tab, const char* nazwa, const QString& tytul) {
    auto* w = new QWidget(tab);
    w->setObjectName(QString::fromLatin1(nazwa));
    tab->addTab(w, tytul);
    return new QFormLayout(w);
}

}  // namespace

dlgParPakiet::dlgParPakiet(QWidget* parent)
    : QDialog(parent, kOknoDialogu) {
    setObjectName(QStringLiteral("dlgParPakiet"));
    setWindowTitle(kParPakietTytul);
    tabPar = new QTabWidget(this);
    tabPar->setObjectName(QStringLiteral("tabPar"));

    // Tab 0: general.
    QFormLayout* f = strona(tabPar, "tabOgolne", QStringLiteral("&Ogólne"));
    cbZapiszWyjscie = pole(this, "cbZapiszWyjscie", QStringLiteral("Zapisz ostatnie ustawienia przy wyjściu z programu"));
    f->addRow(cbZapiszWyjscie);
    f->addRow(uwaga(this, QStringLiteral("(takie jak: nazwa bazy, rejestr, miesiąc)")));
    cmbUzyt = lista(this, "cmbUzyt", UzytkownicyNazwySql());
    cmbUzyt->setSlownik(QStringLiteral("DBOSO"));
    cmbUzyt->setAllowNull(true);
    cmbUzyt->setNullString(QStringLiteral("(brak)"));
    f->addRow(QStringLiteral("Domyślny użytkownik programu"), cmbUzyt);
    QLabel* naglowek = uwaga(this, QStringLiteral("Uwaga"));
    QFont gruba = naglowek->font();
    gruba.setBold(true);
    naglowek->setFont(gruba);
    f->addRow(naglowek);
    f->addRow(uwaga(this, QStringLiteral("1. Jeżeli użytkownik nie posiada hasła nastąpi otwarcie bazy bez wyświetlania "
                                         "okna logowania użytkowników.")));
    f->addRow(uwaga(this, QStringLiteral("2. Aby umożliwić podłączenie bez logowania do wszystkich baz z listy "
                                         "podręcznej, należy w każdej bazie zdefiniować użytkownika o takim samym "
                                         "symbolu i ustawić go jako użytkownika domyślnego.")));

    // Tab 1: folders.
    f = strona(tabPar, "tabFoldery", QStringLiteral("&Foldery"));
    for (const FolderProgramu& fp : FolderyProgramu()) {
        auto* box = new controls::QorClick(this);
        box->setObjectName(fp.kontrolka);
        box->setButtonText(QStringLiteral("Przeglądaj..."));
        foldery_.insert(fp.kontrolka, box);
        f->addRow(fp.etykieta, box);
        connect(box, &controls::QorClick::Change, this, &dlgParPakiet::zmiana);
        connect(box, &controls::QorClick::ButtonClick, this, [this, fp] { przegladaj(fp); });
    }

    // Tab 2: look.
    f = strona(tabPar, "tabWyglad", QStringLiteral("&Wygląd"));
    kolTlo = new controls::QorColor(this);
    kolTlo->setObjectName(QStringLiteral("kolTlo"));
    kolTlo->setAutomaticColor(palette().color(QPalette::Base));
    f->addRow(QStringLiteral("Kolor &tła nieaktywnego pola"), kolTlo);
    txtPole = new QPlainTextEdit(QStringLiteral("Nieaktywne pola służą do wyświetlania tekstu. Tekst w polu nieatywnym "
                                                "nie może być edytowany."),
                                 this);
    txtPole->setObjectName(QStringLiteral("txtPole"));
    txtPole->setReadOnly(true);
    txtPole->setFixedHeight(48);
    f->addRow(QStringLiteral("Podgląd"), txtPole);
    cmbKarFontSize = lista(this, "cmbKarFontSize", kListaCzcionek);
    f->addRow(QStringLiteral("Rozmiar czcionki tablicy kartoteki"), cmbKarFontSize);
    cmbSloFontSize = lista(this, "cmbSloFontSize", kListaCzcionek);
    f->addRow(QStringLiteral("Rozmiar czcionki tablicy słownika"), cmbSloFontSize);
    cmbRozmiar = lista(this, "cmbRozmiar", kListaRozmiarow);
    cmbRozmiar->setAllowNull(true);
    cmbRozmiar->setNullString(QStringLiteral("(rozmiar ekranu)"));
    f->addRow(QStringLiteral("Początkowy rozmiar okna programu"), cmbRozmiar);

    // Tab 3: application.
    f = strona(tabPar, "tabAplikacja", QStringLiteral("&Aplikacja"));
    cbInstancje = pole(this, "cbInstancje", QStringLiteral("Zezwól na uruchomienie wielu kopii programu"));
    f->addRow(cbInstancje);
    f->addRow(uwaga(this, QStringLiteral("(zaznaczenie opcji pozwoli uruchomić równocześnie na jednym komputerze wiele "
                                         "okien programu - ustawienie niezalecane)")));
    cmbOkno = lista(this, "cmbOkno", QString());
    f->addRow(QStringLiteral("Po uruchomieniu programu otwórz okno"), cmbOkno);
    cbPopraw = pole(this, "cbPopraw", QStringLiteral("Otwórz okno dokumentu po dwukrotnym kliknięciu na wierszu kartoteki"));
    f->addRow(cbPopraw);
    cbNieZamykaj = pole(this, "cbNieZamykaj",
                        QStringLiteral("Nie zamykaj okna nowego dokumentu po kliknięciu na przycisk Zapisz"));
    f->addRow(cbNieZamykaj);
    cbAutoRefresh = pole(this, "cbAutoRefresh", QStringLiteral("Automatycznie odśwież dane kartotek i słowników co"));
    txtAutoRefresh = new controls::QorUpDown(this);
    txtAutoRefresh->setObjectName(QStringLiteral("txtAutoRefresh"));
    txtAutoRefresh->setRange(0, kAutoRefreshMax);
    txtAutoRefresh->setMaxLength(2);
    auto* odswiez = new QHBoxLayout;
    odswiez->addWidget(cbAutoRefresh);
    odswiez->addWidget(txtAutoRefresh);
    odswiez->addWidget(new QLabel(QStringLiteral("min"), this));
    odswiez->addStretch(1);
    f->addRow(odswiez);
    cmbPoczta = lista(this, "cmbPoczta", kListaPoczty);
    f->addRow(QStringLiteral("Uruchom pocztę elektroniczną używając:"), cmbPoczta);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    cmdZamknij = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdZamknij->setObjectName(QStringLiteral("cmdZamknij"));
    cmdZastosuj = new QPushButton(QStringLiteral("&Zastosuj"), this);
    cmdZastosuj->setObjectName(QStringLiteral("cmdZastosuj"));
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(cmdOk);
    przyciski->addWidget(cmdZamknij);
    przyciski->addWidget(cmdZastosuj);
    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(tabPar);
    uklad->addLayout(przyciski);
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (Zapisz()) accept();
    });
    connect(cmdZastosuj, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdZamknij, &QPushButton::clicked, this, &QDialog::reject);
    // Every setting the user can change counts as an edit, the refresh minutes included.
    for (QCheckBox* c : {cbZapiszWyjscie, cbInstancje, cbPopraw, cbNieZamykaj})
        connect(c, &QCheckBox::clicked, this, &dlgParPakiet::zmiana);
    for (controls::QorCombo* c : {cmbUzyt, cmbOkno, cmbKarFontSize, cmbSloFontSize, cmbRozmiar, cmbPoczta})
        connect(c, &controls::QorCombo::Change, this, &dlgParPakiet::zmiana);
    connect(kolTlo, &controls::QorColor::Change, this, [this] {
        podglad();
        zmiana();
    });
    connect(cbAutoRefresh, &QCheckBox::clicked, this, [this](bool on) {
        core::ControlEnable(txtAutoRefresh, on);
        if (!on) txtAutoRefresh->setValue(0);
        zmiana();
    });
    connect(txtAutoRefresh, &controls::QorUpDown::Change, this, &dlgParPakiet::zmiana);

    // Load: each step on its own.
    const ParametryProgramu p = ParametryCzytaj();
    core::Step([&] {
        cbZapiszWyjscie->setChecked(p.ZapiszWyjscie);
        cbInstancje->setChecked(p.Instancje);
    });
    core::Step([&] {
        cmbPoczta->Refresh();
        cmbPoczta->setValue(p.BezMAPI);
    });
    core::Step([&] {
        core::ControlEnable(txtAutoRefresh, p.AutoRefresh > 0);
        txtAutoRefresh->setValue(p.AutoRefresh);
        cbAutoRefresh->setChecked(p.AutoRefresh > 0);
    });
    core::Step([&] {
        cmbRozmiar->Refresh();
        cmbRozmiar->setValue(p.RozmiarMDI.isEmpty() ? QVariant() : QVariant(p.RozmiarMDI));
    });
    core::Step([&] {
        cbPopraw->setChecked(p.Popraw2Click);
        cbNieZamykaj->setChecked(p.NieZamykaj);
    });
    core::Step([&] {
        kolTlo->setValue(core::KolorTlaWartosc(p.KolorTla).value_or(controls::QorColor::Automatic));
        podglad();
    });
    core::Step([&] {
        cmbKarFontSize->Refresh();
        cmbKarFontSize->setValue(p.CzcionkaKartoteki);
        cmbSloFontSize->Refresh();
        cmbSloFontSize->setValue(p.CzcionkaSlownika);
    });
    for (const FolderProgramu& fp : FolderyProgramu())
        core::Step([&] { foldery_.value(fp.kontrolka)->setText(p.Foldery.value(fp.kontrolka)); });
    core::Step([&] {
        // No database open: the list stays empty.
        const session::State& s = session::state();
        if (s.BazaPolaczona && s.BazaDanych && s.BazaDanych->IsOpen()) {
            cmbUzyt->setDatabase(s.BazaDanych);
            cmbUzyt->Refresh();
        }
        cmbUzyt->setValue(p.Uzytkownik.isEmpty() ? QVariant() : QVariant(p.Uzytkownik));
    });
    core::Step([&] {
        definitions::StartOknoLista(*cmbOkno);
        cmbOkno->setValue(p.OknoStart);
    });
    cmdZastosuj->setEnabled(false);
    core::MousePointerDefault();
}

void dlgParPakiet::zmiana() { cmdZastosuj->setEnabled(true); }

void dlgParPakiet::podglad() {
    const qint64 kolor = kolTlo->Value();
    QPalette paleta = txtPole->palette();
    paleta.setColor(QPalette::Base, kolor == controls::QorColor::Automatic
                                        ? palette().color(QPalette::Base)
                                        : controls::QorColor::ToQColor(kolor));
    txtPole->setPalette(paleta);
}

void dlgParPakiet::przegladaj(const FolderProgramu& f) {
    core::Step([&] {
        controls::QorClick* box = foldery_.value(f.kontrolka);
        const QString dawny = QDir::currentPath();
        QString start = box->Text();
        const QString wybrany = core::FolderBrowse(this, f.tytul, start);
        if (!wybrany.isEmpty()) box->setText(wybrany);
        QDir::setCurrent(dawny);
    });
    zmiana();
}

ParametryProgramu dlgParPakiet::wartosci() const {
    ParametryProgramu p;
    p.ZapiszWyjscie = cbZapiszWyjscie->isChecked();
    p.Instancje = cbInstancje->isChecked();
    p.Popraw2Click = cbPopraw->isChecked();
    p.NieZamykaj = cbNieZamykaj->isChecked();
    p.BezMAPI = cmbPoczta->Value().toString();
    p.AutoRefresh = txtAutoRefresh->Value();
    p.KolorTla = QString::number(kolTlo->Value());
    p.CzcionkaKartoteki = cmbKarFontSize->Value().toString();
    p.CzcionkaSlownika = cmbSloFontSize->Value().toString();
    p.RozmiarMDI = cmbRozmiar->Value().toString();
    p.Uzytkownik = cmbUzyt->Value().toString();
    p.OknoStart = cmbOkno->Value().toString();
    for (auto it = foldery_.cbegin(); it != foldery_.cend(); ++it) p.Foldery[it.key()] = it.value()->Text();
    return p;
}

bool dlgParPakiet::Zapisz() {
    const ParametryProgramu p = wartosci();
    if (const auto blad = ParametrySprawdz(p)) {
        ui::MsgBox(blad->komunikat, ui::Buttons::Ok, ui::Icon::Warning, blad->tytul, 1, this);
        tabPar->setCurrentIndex(blad->zakladka);
        if (auto* w = findChild<QWidget*>(blad->kontrolka)) w->setFocus();
        return false;
    }
    {
        core::WaitCursor busy;
        if (!ParametryZapisz(p, this)) return false;
        core::AutoRefreshStart(qint16(p.AutoRefresh));
        cmdZastosuj->setEnabled(false);
        core::RozmiarMDIUstaw(p.RozmiarMDI);
    }
    core::GridRefreshAll();
    return true;
}

void DlgParPakietPokaz() {
    core::MousePointerWait();
    dlgParPakiet okno(qobject_cast<QWidget*>(core::MdiWindow()));
    okno.exec();
}

}  // namespace databases
