#include "dokUMRCH.h"

#include "ui_dokUMRCH.h"

#include "bills/rachunki.h"
#include "bills/warunki.h"
#include "bills/widgetCommands.h"
#include "core/database.h"
#include "core/errorshow.h"
#include "core/forms.h"
#include "core/widgetCombo.h"
#include "core/printrequest.h"
#include "core/step.h"
#include "core/widgetForms.h"
#include "definitions/lookups.h"
#include "definitions/numeracja.h"
#include "definitions/rejestr.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qornumber.h"
#include "platform/dao/kwotalimit.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace bills;

namespace {

const QString kNowy = QStringLiteral("Rachunek [Nowy]");
const QString kPoprawa = QStringLiteral("Rachunek [Poprawa]");

// The boxes only the calculation fills.
const char* const kTylkoDoOdczytu[] = {
    "txtWartUmowy",   "txtZaplacono",    "txtPozostalo",  "txtKwotaRach2",  "txtUbSpoPraPodst", "txtUbSpoFirPodst",
    "txtKwotaRach",   "txtDoWyplaty",    "txtUbSpoPraWart", "txtUbSpoFirWart", "txtUbZdPraPodst", "txtKwotaUbBiorca",
    "txtKwotaZdro",   "txtKwotaPod",     "txtKwotaUbDawca", "txtPodPodstawa", "txtPodPrzychod",   "txtPodZaliczka"};

// Jet's "&" joined texts reading Null as empty.
QString polacz(std::initializer_list<const char*> czesci) {
    QStringList t;
    for (const char* c : czesci) {
        const QString s = QString::fromUtf8(c);
        t.append(s.startsWith(QLatin1Char('\'')) ? s : QStringLiteral("IFNULL(") + s + QStringLiteral(", '')"));
    }
    return t.join(QStringLiteral(" || "));
}

qint32 rejestr() { return session::state().RejestrId; }

std::optional<qint32> liczba(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return qint32(v.toLongLong());
}

}  // namespace

namespace bills {

namespace {
PodgladUmowy& podglad() {
    static PodgladUmowy p;
    return p;
}
}  // namespace

void UstawPodgladUmowy(PodgladUmowy p) { podglad() = std::move(p); }
void PokazUmowe(const QString& numumo) {
    if (podglad()) podglad()(numumo);
}

}  // namespace bills

dokUMRCH::dokUMRCH(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dokUMRCH>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dokUMRCH"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kNowy);
    calc_.followSession();
    bind();
    load();
}

dokUMRCH::~dokUMRCH() = default;

dokUMRCH* dokUMRCH::Znajdz() {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("dokUMRCH"), w))
        if (auto* f = qobject_cast<dokUMRCH*>(w)) return f;
    return nullptr;
}

dokUMRCH* dokUMRCH::Zaladuj(QWidget* owner) {
    if (dokUMRCH* f = Znajdz()) return f;
    // A bill is computed with the company's contract parameters: parameters the company's open
    // could not read are read now, and without them no form opens (the user was told).
    if (const auto db = session::state().BazaDanych; db && !session::state().ParUmoOdczytane)
        if (!definitions::ParametryUmowOdczyt(*db)) return nullptr;
    auto* f = new dokUMRCH(owner);
    // Nor without its lists (the user was told): a payment form or a contractor missing from them
    // would be saved as none.
    if (!f->odczytany_) {
        delete f;
        return nullptr;
    }
    return f;
}

bool dokUMRCH::poprawa() const { return windowTitle().contains(QStringLiteral("Poprawa")); }

void dokUMRCH::bind() {
    for (int i = 0; i < kBoxCount; ++i) {
        const Box box = Box(i);
        auto* n = findChild<controls::QorNumber*>(BoxName(box));
        if (!n) continue;
        n->setAccessibleName(BoxLabel(box));  // the field's name in the box's own messages
        connect(n, &controls::QorNumber::Change, this, [this, n, box] {
            if (echo_) return;
            core::Step([&] {
                if (IsRate(box)) calc_.setRate(box, n->Value());
                else calc_.setValue(box, n->Amount());
            });
        });
    }
    for (int i = 0; i < kFlagCount; ++i) {
        const Flag flag = Flag(i);
        auto* c = findChild<QCheckBox*>(FlagName(flag));
        if (!c) continue;
        connect(c, &QCheckBox::toggled, this, [this, flag](bool on) {
            if (!echo_) core::Step([&] { calc_.setFlag(flag, on); });
        });
    }
    connect(ui->cmbPIT, &controls::QorCombo::Change, this, [this] {
        if (!echo_) calc_.setPit(ui->cmbPIT->Value().toString());
    });
    connect(&calc_, &BillCalculation::changed, this, [this](const QStringList& names) { pokaz(names); });

    connect(ui->cmbIndbio, &controls::QorCombo::Change, this, [this] { kontrahentZmiana(); });
    connect(ui->cmbIndumo, &controls::QorCombo::Change, this, [this] { UmowaWczytaj(); });
    connect(ui->cmbIndfpl, &controls::QorCombo::Change, this, [this] { platnoscKrok(); });
    connect(ui->cmbDni, &QComboBox::currentTextChanged, this, [this] { dniKrok(); });
    connect(ui->txtData, &controls::QorDate::Change, this, [this] {
        if (ui->txtData->Value()) calc_.setYear(ui->txtData->Value()->year());
        dniKrok();
    });
    connect(ui->txtData->lineEdit(), &QLineEdit::editingFinished, this, [this] { dataWyjscie(); });

    const auto wstaw = [this](controls::QorChoice* c, const QString& name, const QString& program = QString()) {
        connect(c, &controls::QorChoice::KeyDown, this, [this, name, program](int key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Insert) slownik(name, program);
        });
    };
    wstaw(ui->cmbIndfpl, QStringLiteral("sloSWFPL"));
    wstaw(ui->cmbIndgum, QStringLiteral("sloSWGUM"));
    wstaw(ui->cmbIndwks, QStringLiteral("sloSWWKS"), QStringLiteral("QV"));
    ui->cmbDni->installEventFilter(this);
    if (ui->cmbDni->lineEdit()) ui->cmbDni->lineEdit()->installEventFilter(this);
    connect(ui->cmdZamknij, &QPushButton::clicked, this, [this] { close(); });
    connect(ui->cmdZapisz, &QPushButton::clicked, this, [this] {
        if (ZapiszDokument()) close();
    });
}

void dokUMRCH::slownik(const QString& name, const QString& program) {
    core::SlownikShow(slownik_, name, this, program);
    if (name == QLatin1String("sloSWDNI")) dniWypelnij();
}

void dokUMRCH::dniWypelnij(bool czytaj) {
    const QString text = ui->cmbDni->currentText();
    const QSignalBlocker b(ui->cmbDni);
    const QString sql = QStringLiteral("SELECT inddni from swdni ORDER by inddni");
    if (czytaj) core::ComboFill(*ui->cmbDni, sql, QString());
    else core::ComboPopulate(*ui->cmbDni, sql, QString());
    ui->cmbDni->setEditText(text);
}

void dokUMRCH::load() {
    odczytany_ = core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":Load"), [this] {
        const auto db = session::state().BazaDanych;
        for (controls::QorChoice* c : {static_cast<controls::QorChoice*>(ui->cmbIndumo), static_cast<controls::QorChoice*>(ui->cmbIndfpl),
                                        static_cast<controls::QorChoice*>(ui->cmbIndwks), static_cast<controls::QorChoice*>(ui->cmbIndgum),
                                        static_cast<controls::QorChoice*>(ui->cmbIndbio)})
            c->setDatabase(db);
        ui->cmbIndfpl->setSql(QStringLiteral("SELECT indfpl, nazwa FROM swfpl ORDER by nazwa"));
        ui->cmbIndfpl->setSlownik(QStringLiteral("SWFPL"));
        ui->cmbIndgum->setSql(QStringLiteral("SELECT indgum, ") + polacz({"indgum", "'. '", "nazwa"}) +
                              QStringLiteral(" FROM swgum ORDER BY indgum"));
        ui->cmbIndgum->setSlownik(QStringLiteral("SWGUM"));
        ui->cmbIndwks->setSql(QStringLiteral("SELECT indwks, ") + polacz({"nazwa", "' ('", "indwks", "')'"}) +
                              QStringLiteral(" FROM swwks WHERE Indprg = 'QV' ORDER BY indwks"));
        ui->cmbIndwks->setSlownik(QStringLiteral("SWWKS"));
        ui->cmbIndwks->setAllowNull(true);
        ui->cmbIndwks->setNullString(QStringLiteral("(brak)"));
        ui->cmbIndbio->setAllowNull(true);
        ui->cmbPIT->Clear();
        ui->cmbPIT->AddEntry(kPit4, QStringLiteral("PIT-4 - podatek dochodowy od osób fizycznych"));
        ui->cmbPIT->AddEntry(kPit8A, QStringLiteral("PIT-8A - zryczałtowany podatek dochodowy"));
        ui->cmbIndfpl->Refresh();
        ui->cmbIndwks->Refresh();
        ui->cmbIndgum->Refresh();
        zleceniobiorcy();
        ui->txtPrzedmiot->setReadOnly(true);
        {
            // Read-only as the computed boxes, and shown so; it stays enabled for a long subject to scroll.
            QPalette p = ui->txtPrzedmiot->palette();
            p.setColor(QPalette::Base, core::DisabledFieldColor());
            ui->txtPrzedmiot->setPalette(p);
        }
        for (const char* name : kTylkoDoOdczytu)
            if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name))) core::ControlEnable(w, false);
        dniWypelnij(true);
        ui->txtData->setValue(::ui::Today());
        DokumentNowy();
        ui->cbDrukuj->setChecked(false);
        ui->cmdZapisz->setEnabled(!session::UprTylkoOdczyt());
        kontrahentZmiana();
        core::FormDataChangedSet(this, false);
    }, core::Odczyt::Okno);
}

// A contract grouped with its bills has something left to bill, judged exactly to the grosz at any
// size (a double holds no grosz from some seventy trillion on). An amount the program cannot read,
// the contract's own (a text, bytes, beyond the range, an infinity) or a bill's, leaves what is left
// unknown, and the contract is offered: the form then says what it cannot read.
static QString zostaloDoRozliczenia() {
    return QStringLiteral("HAVING ") + dao::KwotaNieczytelnaSql(QStringLiteral("umumo.WartBrutto")) +
           QStringLiteral(" = 1 OR max(") + dao::KwotaNieczytelnaSql(QStringLiteral("umrch.WartBrutto")) +
           QStringLiteral(") = 1 OR GroszeKwoty(RoznicaKwot(umumo.WartBrutto, "
                          "SumaKwotDokladna(IFNULL(umrch.WartBrutto, 0)))) > 0");
}

// The contractors with something left to bill in the current register, for a new bill.
void dokUMRCH::zleceniobiorcy() {
    ui->cmbIndbio->setSql(QStringLiteral("SELECT swbio.indbio, ") + polacz({"swbio.Nazwisko", "' '", "swbio.imie"}) +
                          QStringLiteral(" FROM swbio WHERE swbio.indbio IN (SELECT umumo.indbio FROM umumo LEFT JOIN "
                                         "umrch ON umumo.indrum = umrch.indrum And umumo.numer = umrch.numumo WHERE "
                                         "umumo.Indrum = %1 GROUP BY umumo.indbio, umumo.Numer, umumo.WartBrutto ")
                                  .arg(rejestr()) +
                          zostaloDoRozliczenia() + QStringLiteral(") ORDER BY swbio.Nazwisko, swbio.Imie"));
    ui->cmbIndbio->setBlockClick(true);
    ui->cmbIndbio->Refresh();
    ui->cmbIndbio->setBlockClick(false);
}

void dokUMRCH::DokumentNowy() {
    setWindowTitle(kNowy);
    NumerUstaw();
}

void dokUMRCH::NumerUstaw() {
    const auto db = session::state().BazaDanych;
    definitions::NumeracjaRejestru n;
    QString numer;
    // A window's read: a busy file is waited for visibly and told plainly, and no number shown.
    if (db)
        core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":NumerUstaw"), [&] {
            definitions::NumerSzablonOdczyt(*db, QStringLiteral("swrum"), rejestr(), n);
            if (!poprawa() && n.NumAuto && ui->txtData->Value())
                numer = definitions::NumerNastepny(*db, definitions::kRachunki, rejestr(), *ui->txtData->Value());
        });
    core::Step([&] {
        if (!poprawa()) ui->txtNumer->setText(numer);
    });
    core::Step([&] { core::ControlEnable(ui->txtNumer, n.NumEdycja); });
}

QString dokUMRCH::zrodloUmow(qint32 indbio) const {
    // An amount the program cannot read (another program stored it) is shown empty, as the lists
    // show it, never as it was stored.
    const QString opis = polacz({"swumo.nazwa", "' Nr '", "umumo.numer", "' z '", "Format(umumo.data, 'dd.mm.yyyy')",
                                 "' - '",
                                 "Format(CASE WHEN KwotaNieczytelna(umumo.WartBrutto) = 1 THEN NULL ELSE umumo.WartBrutto "
                                 "END, '#,##0.00')",
                                 "' zł'"});
    if (poprawa())
        return QStringLiteral("SELECT umumo.Numer, ") + opis +
               QStringLiteral(" FROM umumo, swumo WHERE umumo.indrum = %1 And umumo.indbio = %2 And umumo.indumo = "
                              "swumo.indumo ORDER BY umumo.data")
                   .arg(rejestr())
                   .arg(indbio);
    return QStringLiteral("SELECT umumo.Numer, ") + opis +
           QStringLiteral(" FROM swumo INNER JOIN (umumo LEFT JOIN umrch ON umumo.indrum = umrch.indrum And umumo.numer = "
                          "umrch.numumo) ON swumo.Indumo = umumo.indumo WHERE umumo.indrum = %1 And umumo.indbio = %2 "
                          "GROUP BY umumo.numer, swumo.nazwa, umumo.data, umumo.WartBrutto ")
               .arg(rejestr())
               .arg(indbio) +
           zostaloDoRozliczenia();
}

void dokUMRCH::kontrahentZmiana() {
    core::WaitCursor busy;
    const std::optional<qint32> indbio = liczba(ui->cmbIndbio->Value());
    if (!indbio) return;
    if (core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":kontrahentZmiana"), [&] {
            ui->cmbIndumo->setSql(zrodloUmow(*indbio));
            ui->cmbIndumo->Refresh();
        })) {
        kontrahentWczytany_ = *indbio;
        return;
    }
    // His contracts could not be read (the user was told): the form goes back to the contractor
    // whose contracts it offers, the contract it had kept; without one it offers nothing.
    if (!kontrahentWczytany_) {
        ui->cmbIndumo->Clear();
        return;
    }
    ui->cmbIndumo->setSql(zrodloUmow(*kontrahentWczytany_));
    ui->cmbIndbio->setBlockClick(true);
    ui->cmbIndbio->setValue(*kontrahentWczytany_);
    ui->cmbIndbio->setBlockClick(false);
}

void dokUMRCH::UmowaWczytaj() {
    const QString numumo = ui->cmbIndumo->Value().toString();
    if (!ui->cmbIndumo->Value().isValid() || numumo.isEmpty()) return;
    const auto db = session::state().BazaDanych;
    if (!db) return;
    core::WaitCursor busy;
    UmowaRachunku u;
    // A contract whose terms could not be read (the user was told) is not kept: the bill would be
    // computed without them.
    if (!core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":UmowaWczytaj"),
                                  [&] { u = bills::UmowaWczytaj(*db, rejestr(), numumo, ui->txtNumer->text()); })) {
        // Not read: the form goes back to the contract whose terms it holds.
        ui->cmbIndumo->setBlockClick(true);
        if (umowaWczytana_.isValid()) ui->cmbIndumo->setValue(umowaWczytana_);
        else ui->cmbIndumo->setListIndex(-1);
        ui->cmbIndumo->setBlockClick(false);
        return;
    }
    if (u.odrzucona) {
        // Refused with its reason: the bill keeps no contract it has not taken the terms of.
        ui->cmbIndumo->setBlockClick(true);
        ui->cmbIndumo->setListIndex(-1);
        ui->cmbIndumo->setBlockClick(false);
        return;
    }
    umowaWczytana_ = numumo;
    try {
        if (u.terms.contractFound) {
            ui->txtPrzedmiot->setPlainText(u.przedmiot);
            ui->txtDatawyk->setValue(u.datado);
            ui->cmbIndfpl->setValue(u.indfpl ? QVariant(*u.indfpl) : QVariant());
            ui->cmbDni->setEditText(u.dni);
            dniKrok();
        }
        if (u.indgum) ui->cmbIndgum->setValue(*u.indgum);
        if (ui->txtData->Value()) calc_.setYear(ui->txtData->Value()->year());
        calc_.loadContractTerms(u.terms);
    } catch (const std::exception& e) {
        // The form stays usable; a calculation that broke off is reported, and its bill not saved.
        core::ErrorShow(windowTitle() + QStringLiteral(":UmowaWczytaj"), e);
    }
}

void dokUMRCH::platnoscKrok() {
    if (fplWraca_) return;
    const std::optional<bool> bez = definitions::BezTerminuKrok(windowTitle() + QStringLiteral(":cmbIndfpl"),
                                                                 liczba(ui->cmbIndfpl->Value()).value_or(0));
    if (!bez) {
        fplWraca_ = true;
        ui->cmbIndfpl->setValue(fplPokazana_);
        fplWraca_ = false;
        return;
    }
    fplPokazana_ = ui->cmbIndfpl->Value();
    const bool bezTerminu = *bez;
    if (bezTerminu) {
        ui->cmbDni->setEditText(QString());
        ui->txtTerplat->setValue(std::nullopt);
    }
    core::ControlEnable(ui->cmbDni, !bezTerminu);
    core::ControlEnable(ui->txtTerplat, !bezTerminu);
    if (!bezTerminu) dniKrok();
}

void dokUMRCH::dniKrok() {
    // A payment form without term takes no due date.
    if (!ui->txtTerplat->isEnabled()) return;
    if (!ui->txtData->Value()) return;
    if (const auto t = TerminPlatnosci(ui->txtData->Value(), ui->cmbDni->currentText())) ui->txtTerplat->setValue(t);
}

void dokUMRCH::dataWyjscie() {
    if (poprawa() || !session::state().RejestrNumAuto) return;
    const auto db = session::state().BazaDanych;
    core::Step([&] {
        if (!ui->txtData->Value()) ui->txtNumer->clear();
        else if (db)
            ui->txtNumer->setText(definitions::NumerNastepnyPokaz(*db, definitions::kRachunki, rejestr(),
                                                                  *ui->txtData->Value(),
                                                                  windowTitle() + QStringLiteral(":txtData")));
    });
}

void dokUMRCH::pokaz(const QStringList& names) {
    ++echo_;
    for (const QString& name : names) {
        if (const auto box = BoxFromName(name)) {
            if (auto* n = findChild<controls::QorNumber*>(name)) {
                if (IsRate(*box)) n->setValue(calc_.rate(*box));
                else n->setAmount(calc_.value(*box));
            }
        } else if (const auto flag = FlagFromName(name)) {
            if (auto* c = findChild<QCheckBox*>(name)) c->setChecked(calc_.flag(*flag));
        } else if (name == kCmbPIT) {
            ui->cmbPIT->setValue(calc_.pit().isEmpty() ? QVariant() : QVariant(calc_.pit()));
        }
    }
    --echo_;
}

void dokUMRCH::RachunekUmowy(const QString& par_numumo, qint32 par_indbio) {
    const core::ReadStep krok;  // the form cleared and the contract read: one step
    if (poprawa()) {
        // A bill for a contract is always a new bill, chosen among the contractors of a new one.
        DokumentCzysc();
        core::Step([&] { zleceniobiorcy(); });
    }
    ui->cmbIndbio->setValue(par_indbio);
    ui->cmbIndumo->setValue(par_numumo);
    // The bill the program prepared is saved as written, but it is not the user's edit to be asked about.
    core::FormDataChangedSet(this, false);
    zUmowy_ = true;
}

void dokUMRCH::PoprawUMRCH(const StoredBill& r, qint32 par_indbio) {
    zUmowy_ = false;
    // A bill whose contractors, contracts or contract could not be read: no form stays open for it.
    if (!core::BaseReadBeforeSave(windowTitle() + QStringLiteral(":PoprawUMRCH"), [&] {
        const auto db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        setWindowTitle(kPoprawa);
        ui->txtNumer->setText(r.numer);
        numerPoprzedni_ = r.numer;
        wersjaPoprzednia_ = WersjaRachunku(r);
        ui->txtData->setValue(r.Data ? std::optional(r.Data->date()) : std::nullopt);
        ui->cmbIndbio->setSql(QStringLiteral("SELECT umumo.indbio, ") + polacz({"swbio.nazwisko", "' '", "swbio.imie"}) +
                              QStringLiteral(" FROM umumo, swbio WHERE umumo.indbio = swbio.indbio And umumo.indrum = %1 "
                                             "GROUP BY umumo.indbio, swbio.nazwisko, swbio.imie ORDER BY swbio.nazwisko, "
                                             "swbio.imie")
                                  .arg(rejestr()));
        ui->cmbIndbio->setBlockClick(true);
        ui->cmbIndbio->Refresh();
        ui->cmbIndbio->setValue(par_indbio);
        ui->cmbIndbio->setBlockClick(false);
        ui->cmbIndumo->setBlockClick(true);
        ui->cmbIndumo->setSql(zrodloUmow(par_indbio));
        ui->cmbIndumo->Refresh();
        ui->cmbIndumo->setValue(r.numumo);
        ui->cmbIndumo->setBlockClick(false);
        kontrahentWczytany_ = par_indbio;

        // The contract's terms under the stopped calculation, then the stored values over them.
        const UmowaRachunku u = bills::UmowaWczytaj(*db, rejestr(), r.numumo, r.numer, true);
        umowaWczytana_ = r.numumo;
        if (u.terms.contractFound) {
            ui->txtPrzedmiot->setPlainText(u.przedmiot);
        }
        if (r.Data) calc_.setYear(r.Data->date().year());
        calc_.loadStored(u.terms, r);
        ui->txtDatawyk->setValue(r.Datawyk ? std::optional(r.Datawyk->date()) : std::nullopt);
        core::ComboWartoscZapisana(*ui->cmbIndfpl, r.Indfpl ? QVariant(*r.Indfpl) : QVariant());
        ui->cmbDni->setEditText(r.Dniplat ? QString::number(*r.Dniplat) : QString());
        // The stored due date stays what it was.
        ui->txtTerplat->setValue(r.Terplat ? std::optional(r.Terplat->date()) : std::nullopt);
        ui->cbZaplacono->setChecked(Oplacony(r));
        core::ComboWartoscZapisana(*ui->cmbIndwks, r.Indwks.isEmpty() ? QVariant() : QVariant(r.Indwks));
        core::ComboWartoscZapisana(*ui->cmbIndgum, r.Indgum ? QVariant(*r.Indgum) : QVariant());
        ui->txtUwagi->setText(r.Uwagi);
        QCoreApplication::processEvents();
        core::FormDataChangedSet(this, false);
    }, core::Odczyt::Okno))
        close();
}

void dokUMRCH::DokumentCzysc() {
    // The clear's reads (the payment terms, the next number) as one step: a busy file waited for
    // once and told once.
    const core::ReadStep krok;
    zUmowy_ = false;
    umowaWczytana_ = QVariant();
    kontrahentWczytany_.reset();
    core::Step([&] {
        setWindowTitle(kNowy);
        ui->txtNumer->setReadOnly(false);
        numerPoprzedni_.clear();
        wersjaPoprzednia_.reset();
    });
    core::Step([&] {
        const std::optional<QDate> data = ui->txtData->Value();
        ++echo_;
        core::FormClear(this);
        ui->cbDrukuj->setChecked(false);
        --echo_;
        calc_.reset();
        dniWypelnij();
        ui->cmbDni->setEditText(QString());
        ui->txtData->setValue(data);
    });
    core::Step([&] {
        const auto db = session::state().BazaDanych;
        ui->txtNumer->setText(db && ui->txtData->Value()
                                  ? definitions::NumerNastepnyPokaz(*db, definitions::kRachunki, rejestr(),
                                                                    *ui->txtData->Value(),
                                                                    windowTitle() + QStringLiteral(":NumerUstaw"))
                                  : QString());
    });
    core::Step([&] { core::FormDataChangedSet(this, false); });
}

void dokUMRCH::RejestrChange() {
    // A bill is never carried into another register: the form starts over on the new one, its
    // reads one step.
    const core::ReadStep krok;
    DokumentCzysc();
    load();
    if (!odczytany_) close();
}

void dokUMRCH::KarOdczyt(const QString&) {}
bool dokUMRCH::KarZapisz(const QString&) { return ZapiszDokument(); }
void dokUMRCH::BaseChange() { close(); }

DaneRachunku dokUMRCH::Dane() const {
    DaneRachunku d;
    d.numer = ui->txtNumer->text();
    d.data = ui->txtData->Value();
    d.indbio = liczba(ui->cmbIndbio->Value());
    d.numumo = ui->cmbIndumo->Value().isValid() ? ui->cmbIndumo->Value().toString() : QString();
    d.indfpl = liczba(ui->cmbIndfpl->Value());
    d.fplNazwa = ui->cmbIndfpl->Text();
    d.dni = ui->cmbDni->currentText();
    d.datawyk = ui->txtDatawyk->Value();
    d.terplat = ui->txtTerplat->isEnabled() ? ui->txtTerplat->Value() : std::nullopt;
    d.kalkulacja = calc_.state();
    d.kalkulacjaNiepelna = calc_.incomplete();
    d.zaplacono = ui->cbZaplacono->isChecked();
    d.indwks = ui->cmbIndwks->Value().isValid() ? ui->cmbIndwks->Value().toString() : QString();
    d.indgum = liczba(ui->cmbIndgum->Value());
    d.uwagi = ui->txtUwagi->text();
    d.wersjaPoprzednia = wersjaPoprzednia_;
    return d;
}

bool dokUMRCH::ZapiszDokument() {
    if (session::UprTylkoOdczyt()) return false;
    // The date typed last becomes the box's value (a date already taken is left alone, so its
    // change steps do not run again).
    const QString wpisana = ui->txtData->lineEdit()->text();
    const std::optional<QDate> data = ui->txtData->Value();
    if (wpisana != (data ? controls::QorDate::Format(*data) : QString())) ui->txtData->setText(wpisana);
    DaneRachunku d = Dane();
    const WynikZapisu w =
        ZapiszRachunek(session::state().BazaDanych, d, zUmowy_ || core::FormDataChanged(this), numerPoprzedni_, windowTitle());
    if (d.numer != ui->txtNumer->text()) ui->txtNumer->setText(d.numer);
    if (w.stan == WynikZapisu::Stan::Niezmieniony) return true;
    if (w.stan != WynikZapisu::Stan::Zapisany) {
        if (!w.fokus.isEmpty())
            if (QWidget* f = findChild<QWidget*>(w.fokus)) f->setFocus();
        return false;
    }
    core::FormDataChangedSet(this, false);
    // The bill is stored: what follows only brings the windows up to date, reads whose busy file is
    // told once, as a read.
    const core::ReadStep odczyt;
    QWidget* lista = nullptr;
    core::Step([&] {
        if (!core::FormFind(QStringLiteral("karUMRCH"), lista)) {
            // Saved as the program closes its windows: no list is opened among those closing.
            if (core::ProgramClose::active()) return;
            KarUMRCHPokaz();
            core::FormFind(QStringLiteral("karUMRCH"), lista);
        }
        KarParent = lista;
    });
    QWidget* umowy = nullptr;
    core::Step([&] {
        if (core::FormFind(QStringLiteral("karUMUMO"), umowy))
            QMetaObject::invokeMethod(umowy, "KarRefreshRow", Q_ARG(QString, w.tryb), Q_ARG(QVariant, QVariant(d.numumo)));
    });
    core::Step([&] {
        if (lista)
            QMetaObject::invokeMethod(lista, "KarRefreshRow", Q_ARG(QString, w.tryb), Q_ARG(QVariant, QVariant(d.numer)));
    });
    core::Step([&] {
        if (!ui->cbDrukuj->isChecked()) return;
        const auto db = session::state().BazaDanych;
        definitions::RachunekDruk druk;
        core::PrintRequest p;
        p.ParRap[0] = rejestr();
        p.ParRap[1] = d.numer;
        p.ParRap[2] = QVariant::fromValue(d.kalkulacja[Box::txtDoWyplaty].value_or(dao::Currency{}));
        bool standard = false;
        {
            // Which bill the definition prints: a busy file waited for visibly and told, and
            // nothing printed on a template taken for it.
            const core::ReadStep krok;
            try {
                standard = db && definitions::OdczytRachStandard(*db, rejestr(), d.numumo, druk);
            } catch (const definitions::DefinicjaNieczytelna& e) {
                ui::MsgBox(e.komunikat, ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
                return;
            } catch (const std::exception& e) {
                core::ErrorShow(windowTitle() + QStringLiteral(":Drukuj"), e);
                return;
            }
        }
        if (standard) {
            p.MasSzabDok = QStringLiteral("DOKRS");
            p.Caption = QStringLiteral("Drukuj - Rachunek standardowy");
            p.ParRap[3] = druk.RachDrukPot;
            p.ParRap[4] = druk.RachDrukRach;
            p.ParRap[5] = druk.RachDrukWyp;
            p.ParRap[6] = druk.RachDrukOsw;
            p.ParRap[7] = druk.RachDrukStr;
        } else {
            p.MasSzabDok = QStringLiteral("DOKRC");
            p.Caption = QStringLiteral("Drukuj - Rachunek");
        }
        core::ReportPrint(core::MdiWindow(), p);
    });
    core::Step([] { definitions::KarUMUMORefresh(); });
    DokumentCzysc();
    return true;
}

void dokUMRCH::Pokaz(QWidget* owner) {
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

void dokUMRCH::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers m = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m == Qt::ControlModifier) {
        if (ui->cmdZapisz->isEnabled()) ui->cmdZapisz->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

bool dokUMRCH::eventFilter(QObject* watched, QEvent* event) {
    // Insert on the days opens the payment terms and refills the days afterwards.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        (watched == ui->cmbDni || watched == ui->cmbDni->lineEdit())) {
        slownik(QStringLiteral("sloSWDNI"));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void dokUMRCH::closeEvent(QCloseEvent* event) {
    // "Zamknij", Esc and the close box drop unsaved edits without a question; a close by the
    // program (its end, a switch of company or user) asks about them first.
    if (core::ProgramClose::active() && ui->cmdZapisz->isEnabled() && !session::UprTylkoOdczyt() &&
        core::FormDataChanged(this) && !core::FormPytanieZapisu(this, [this] { return ZapiszDokument(); })) {
        event->ignore();
        return;
    }
    core::Step([&] {
        QWidget* lista = nullptr;
        if (core::FormFind(QStringLiteral("karUMRCH"), lista))
            if (auto* p = qobject_cast<QWidget*>(KarParent.data())) p->setFocus();
    });
    event->accept();
}
