#include "dokSWBIO.h"
#include "core/step.h"

#include "ui_dokSWBIO.h"

#include "contractors/pesel.h"
#include "core/numery.h"
#include "contractors/state.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/widgetCombo.h"
#include "core/mail.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "core/database.h"
#include "lists/widgetKeyPreview.h"
#include "lists/widgetListWindow.h"
#include "platform/controls/controls.h"
#include "platform/controls/qordate.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

using namespace contractors;

namespace {

const QString kNowy = QStringLiteral("Nowy");
const QString kPopraw = QStringLiteral("Popraw");
const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

const char* const kWojewodztwa[] = {
    "dolnośląskie",   "kujawsko-pomorskie",  "lubelskie",     "lubuskie",
    "łódzkie",        "małopolskie",         "mazowieckie",   "opolskie",
    "podkarpackie",   "podlaskie",           "pomorskie",     "śląskie",
    "świętokrzyskie", "warmińsko-mazurskie", "wielkopolskie", "zachodniopomorskie"};

namespace col = schema::swbio;

// A text box's text as the column holds it: an empty box is Null.
QString tekstPola(const QString& text) { return text.isEmpty() ? QString() : text; }

// A choice's key as the row holds it.
template <class T>
T wartosc(const dao::Value& v, const schema::Column& c) {
    T pole{};
    schema::Assign(pole, v, c.name);
    return pole;
}

// The bank account number is typed into three boxes (check digits, bank, account) that behave as
// one line: what does not fit in a box goes on at the start of the next, a box filled up to its
// end passes the cursor on, and a whole number typed or pasted into any of them fills all three.
// So no digit is dropped; only the last box keeps its own limit.
class RachunekBoxes : public QObject {
public:
    RachunekBoxes(std::array<QLineEdit*, 3> boxes, QObject* parent) : QObject(parent), boxes_(boxes) {
        int room = 0;
        for (int i = 0; i < 3; ++i) {
            limits_[i] = boxes_[i]->maxLength();
            room += limits_[i];
        }
        for (int i = 0; i < 3; ++i) {
            QLineEdit* box = boxes_[i];
            // Room for a whole number in any box: the box's own limit is kept here.
            box->setMaxLength(room);
            // The box's own text: a change made while an edit is reported is announced with the
            // edit's text afterwards.
            connect(box, &QLineEdit::textChanged, this, [this, i] { before_[i] = boxes_[i]->text(); });
            connect(box, &QLineEdit::textEdited, this, [this, i](const QString& t) { edited(i, t); });
        }
    }

private:
    // 26 digits, spaces or dashes between them, and "PL" before them allowed.
    static std::optional<QString> wholeNumber(QString text) {
        text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        if (text.startsWith(QLatin1String("PL"), Qt::CaseInsensitive)) text.remove(0, 2);
        if (text.size() != 26) return std::nullopt;
        for (const QChar c : text)
            if (!c.isDigit()) return std::nullopt;
        return text;
    }

    void edited(int i, const QString& text) {
        // What this edit put in: the text less what it kept of the text before it.
        const QString& old = before_[i];
        qsizetype head = 0, tail = 0;
        while (head < old.size() && head < text.size() && old[head] == text[head]) ++head;
        while (tail < old.size() - head && tail < text.size() - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        auto number = wholeNumber(text.mid(head, text.size() - head - tail));
        if (!number) number = wholeNumber(text);
        if (number) {
            boxes_[0]->setText(number->left(2));
            boxes_[1]->setText(number->mid(2, 8));
            boxes_[2]->setText(number->mid(10));
            moveTo(2, int(boxes_[2]->text().size()));
            return;
        }
        // The cursor as a place in the three boxes' texts joined, which the spill below keeps.
        int place = boxes_[i]->cursorPosition();
        for (int j = 0; j < i; ++j) place += int(boxes_[j]->text().size());
        QString rest = text;
        for (int j = i; j < 3; ++j) {
            const QString here = rest.left(limits_[j]);
            rest = j < 2 && rest.size() > limits_[j] ? rest.mid(limits_[j]) + boxes_[j + 1]->text() : QString();
            if (boxes_[j]->text() != here) boxes_[j]->setText(here);
            if (rest.isEmpty()) break;
        }
        for (int j = 0; j < 3; ++j) {
            const int size = int(boxes_[j]->text().size());
            if (place < size || j == 2 || (place == size && size < limits_[j])) {
                moveTo(j, std::min(place, size));
                return;
            }
            place -= size;
        }
    }

    void moveTo(int i, int position) {
        QLineEdit* box = boxes_[i];
        if (!box->hasFocus()) box->setFocus();
        box->deselect();
        box->setCursorPosition(position);
    }

    std::array<QLineEdit*, 3> boxes_;
    std::array<int, 3> limits_{};
    std::array<QString, 3> before_;
};

}  // namespace

dokSWBIO::dokSWBIO(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::dokSWBIO>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("dokSWBIO"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    for (const char* w : kWojewodztwa) ui->txtWojew->addItem(QString::fromUtf8(w));
    ui->txtWojew->setCurrentIndex(-1);
    ui->txtWojew->lineEdit()->setMaxLength(40);
    ui->txtWojew->setInsertPolicy(QComboBox::NoInsert);
    // A date typed over one the form could not read is written; until then the stored one stays.
    connect(ui->txtDataur->lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (nieczytelne_.remove(col::Dataur) > 0) core::PoleCzytelne(ui->txtDataur);
    });
    // So is a switch clicked or a group or office chosen (a half tick clicked becomes a tick).
    connect(ui->cbAktywny, &QCheckBox::clicked, this, [this] {
        if (nieczytelne_.remove(col::Aktywny) > 0) core::PoleCzytelne(ui->cbAktywny);
    });
    for (const auto& p : {std::pair{ui->cmbGrupa, QString(col::Indgzb)}, std::pair{ui->cmbUrzad, QString(col::Indusk)}})
        connect(p.first->comboBox(), &QComboBox::activated, this, [this, c = p.first, kolumna = p.second] {
            if (nieczytelne_.remove(kolumna) > 0) core::PoleCzytelne(c);
        });
    connect(ui->txtUwagi, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = ui->txtUwagi->toPlainText();
        if (t.size() > 255) ui->txtUwagi->setPlainText(t.left(255));
    });
    new RachunekBoxes({ui->txtRachLk, ui->txtRachBank, ui->txtRachunek}, this);
    controls::TrackChanges(this);
    layout()->activate();
    setFixedSize(sizeHint().expandedTo(size()));

    connect(ui->txtIndbio, &QLineEdit::textChanged, this, &dokSWBIO::txtIndbio_Change);
    connect(ui->cmdZapisz, &QPushButton::clicked, this, &dokSWBIO::cmdZapisz_Click);
    connect(ui->cmdAnuluj, &QPushButton::clicked, this, &dokSWBIO::cmdAnuluj_Click);
    connect(ui->txtEmail, &controls::QorClick::ButtonClick, this, &dokSWBIO::txtEmail_ButtonClick);
    connect(ui->cmbUrzad, &controls::QorCombo::KeyDown, this, [this](int key) { cmbUrzad_KeyDown(key); });
    ui->txtPESEL->installEventFilter(this);
    new lists::KeyPreview(this, [this](QKeyEvent* e) { return keyDown(e->key(), e->modifiers()); });

    load();
}

dokSWBIO::~dokSWBIO() = default;

dokSWBIO* dokSWBIO::Znajdz() {
    QWidget* w = nullptr;
    if (core::FormFind(QStringLiteral("dokSWBIO"), w))
        if (auto* f = qobject_cast<dokSWBIO*>(w)) return f;
    return nullptr;
}

dokSWBIO* dokSWBIO::Zaladuj(QWidget* owner) {
    if (dokSWBIO* f = Znajdz()) return f;
    return new dokSWBIO(owner);
}

QString dokSWBIO::Tag() const { return property("tag").toString(); }

void dokSWBIO::setTag(const QString& tag) { setProperty("tag", tag); }

QString dokSWBIO::tagBledu(const char* procedura) const {
    return windowTitle() + QLatin1Char(':') + QString::fromLatin1(procedura);
}

void dokSWBIO::load() {
    core::Step([&] { ui->cmdZapisz->setEnabled(MozeEdytowac()); });
    core::Step([&] { core::ControlEnable(ui->txtIndbio, false); });
    core::Step([&] {
        ui->cmbRodzaj->setAllowNull(false);
        ui->cmbRodzaj->setSql(QStringLiteral("LIST O;Pracownik obcy|W;Pracownik firmy"));
        ui->cmbRodzaj->Refresh();
    });
    core::Step([&] {
        ui->cmbDokRodzaj->setAllowNull(true);
        ui->cmbDokRodzaj->setNullString(QStringLiteral("(brak)"));
        ui->cmbDokRodzaj->setSql(QStringLiteral("LIST 1;Dow.osobisty|2;Paszport"));
        ui->cmbDokRodzaj->Refresh();
    });
    baza_ = session::state().BazaDanych;
    core::Step([&] {
        ui->cmbGrupa->setAllowNull(false);
        ui->cmbGrupa->setSlownik(kTagSWGZB);
        ui->cmbGrupa->setSql(QStringLiteral("SELECT indgzb, nazwa FROM swgzb"));
        ui->cmbGrupa->setDatabase(session::state().BazaDanych);
    });
    core::Step([&] {
        ui->cmbUrzad->setAllowNull(true);
        ui->cmbUrzad->setNullString(QStringLiteral("(brak)"));
        ui->cmbUrzad->setSlownik(kTagSWUSK);
        ui->cmbUrzad->setSql(QStringLiteral("SELECT indusk, nazwa FROM swusk ORDER BY nazwa"));
        ui->cmbUrzad->setDatabase(session::state().BazaDanych);
    });
    // The dictionaries are read with the contractor, or before a new one is shown.
    // "0" names no contractor: nothing is read, the changed flags are cleared, and the
    // opener's next key (or the empty text of a new one) always starts a read.
    core::Step([&] { ui->txtIndbio->setText(QStringLiteral("0")); });
    wlasnyZapis_ = false;
    core::MousePointerDefault();
}

void dokSWBIO::txtIndbio_Change() {
    if (!wlasnyZapis_) KarOdczyt(Tag());
}

void dokSWBIO::kluczWlasny(const QString& text) {
    wlasnyZapis_ = true;
    ui->txtIndbio->setText(text);
    wlasnyZapis_ = false;
}

void dokSWBIO::wypelnij(const Wiersz& w) {
    ui->txtIndbio->blockSignals(true);
    ui->txtIndbio->setText(w.Indbio ? QString::number(*w.Indbio) : QString());
    ui->txtIndbio->blockSignals(false);
    ui->txtNIP->setText(w.NIP);
    core::ComboWartoscZapisana(*ui->cmbGrupa, schema::ToValue(w.Indgzb));
    ui->txtNazwisko->setText(w.Nazwisko);
    ui->txtImie->setText(w.Imie);
    ui->cmbRodzaj->setValue(schema::ToValue(tekstPola(w.rodzaj)));
    ui->cmbDokRodzaj->setValue(schema::ToValue(tekstPola(w.DokRodzaj)));
    ui->txtDokNumer->setText(w.DokNumer);
    ui->txtPESEL->setText(w.PESEL);
    ui->txtZawod->setText(w.Zawod);
    ui->txtImieOjca->setText(w.ImieOjca);
    ui->txtImieMatki->setText(w.ImieMatki);
    ui->txtDataur->setVariantValue(schema::ToValue(w.Dataur));
    ui->txtMiesjsceur->setText(w.Miejsceur);
    ui->txtKraj->setText(w.Kraj);
    ui->txtWojew->setCurrentIndex(-1);
    ui->txtWojew->setEditText(w.Wojewodztwo);
    ui->txtPowiat->setText(w.Powiat);
    ui->txtKod->setText(w.Kod);
    ui->txtMiejscowosc->setText(w.Miejscowosc);
    ui->txtGmina->setText(w.Gmina);
    ui->txtUlica->setText(w.Ulica);
    ui->txtNrdomu->setText(w.Nrdomu);
    ui->txtNrLokalu->setText(w.Nrlokalu);
    ui->txtPoczta->setText(w.Poczta);
    core::ComboWartoscZapisana(*ui->cmbUrzad, schema::ToValue(w.Indusk));
    ui->txtBank->setText(w.Bank);
    ui->txtRachLk->setText(w.RachLk);
    ui->txtRachBank->setText(w.RachBank);
    ui->txtRachunek->setText(w.Rachunek);
    ui->txtTelefon->setText(w.Telefon);
    ui->txtFaks->setText(w.Faks);
    ui->txtEmail->setText(w.Email);
    ui->txtUwagi->setPlainText(w.Uwagi);
    ui->cbAktywny->setChecked(w.Aktywny);
}

void dokSWBIO::KarOdczyt(const QString& opcja) {
    odczytany_ = true;
    wczytany_.reset();
    nieczytelne_.clear();
    for (QWidget* c : std::initializer_list<QWidget*>{ui->txtDataur, ui->cbAktywny, ui->cmbGrupa, ui->cmbUrzad})
        core::PoleCzytelne(c);
    try {
        if (opcja != kNowy) {
            const QString klucz = ui->txtIndbio->text();
            const auto& db = session::state().BazaDanych;
            if (KluczZTekstu(klucz) > 0 && db) {
                QStringList nieczytelne;
                std::optional<Wiersz> w;
                // The dictionaries with the row: a group or office missing from an unread list
                // would be saved as none.
                if (!core::BaseReadBeforeSave(tagBledu("KarOdczyt"), [&] {
                        slowniki();
                        w = OdczytajZleceniobiorce(*db, KluczZTekstu(klucz), &nieczytelne, &nieczytelne_);
                    }, core::Odczyt::Okno)) {
                    nieodczytany();
                    return;
                }
                wczytany_ = w;
                if (w) {
                    setWindowTitle(QStringLiteral("Dane pracownika: ") + w->Nazwisko + QLatin1Char(' ') + w->Imie);
                    wypelnij(*w);
                    if (nieczytelne_.contains(col::Dataur))
                        core::PoleNieczytelne(ui->txtDataur, nieczytelne_.value(col::Dataur));
                    QList<std::pair<QString, QString>> pozycje;
                    for (const auto& [c, kolumna, etykieta] :
                         {std::tuple<QWidget*, QString, QString>{ui->cbAktywny, QString(col::Aktywny), QStringLiteral("Aktywny")},
                          std::tuple<QWidget*, QString, QString>{ui->cmbGrupa, QString(col::Indgzb), QStringLiteral("Grupa")},
                          std::tuple<QWidget*, QString, QString>{ui->cmbUrzad, QString(col::Indusk),
                                                                 QStringLiteral("Urząd skarbowy")}}) {
                        if (!nieczytelne_.contains(kolumna)) continue;
                        core::PoleNieczytelne(c, nieczytelne_.value(kolumna));
                        pozycje.append({etykieta, nieczytelne_.value(kolumna)});
                    }
                    if (!pozycje.isEmpty()) nieczytelne << core::NieczytelneWartosci(windowTitle(), pozycje);
                }
                // Shown empty, and named.
                if (!nieczytelne.isEmpty())
                    ui::MsgBox(nieczytelne.join(u'\n'), ui::Buttons::Ok, ui::Icon::Warning, QString(), 1, this);
            }
        } else {
            setWindowTitle(QStringLiteral("Nowy pracownik (wykonawca)"));
            if (!isVisible()) {
                // The key box keeps what the opener wrote.
                const QString klucz = ui->txtIndbio->text();
                wlasnyZapis_ = true;
                core::FormClear(this);
                ui->txtIndbio->setText(klucz);
                wlasnyZapis_ = false;
            }
            ui->tabSWBIO->setCurrentIndex(0);
            ui->cbAktywny->setChecked(true);
        }
        QCoreApplication::processEvents();
        core::FormDataChangedSet(this, false);
        core::MousePointerDefault();
    } catch (const std::exception& e) {
        wlasnyZapis_ = false;
        core::ErrorShow(tagBledu("KarOdczyt"), e);
    }
}

Wiersz dokSWBIO::pola() const {
    const auto t = [](const QString& s) { return tekstPola(s); };
    Wiersz w;
    w.Imie = t(ui->txtImie->text());
    w.rodzaj = wartosc<QString>(core::TextToRst(ui->cmbRodzaj->Value()), col::rodzaj);
    w.DokRodzaj = wartosc<QString>(core::TextToRst(ui->cmbDokRodzaj->Value()), col::DokRodzaj);
    w.DokNumer = t(ui->txtDokNumer->text());
    w.Aktywny = ui->cbAktywny->checkState() == Qt::Checked;  // a half tick is the switch not read: off
    w.Dataur = wartosc<std::optional<QDateTime>>(ui->txtDataur->VariantValue(), col::Dataur);
    w.Miejsceur = t(ui->txtMiesjsceur->text());
    w.Indusk = wartosc<std::optional<qint32>>(ui->cmbUrzad->Value(), col::Indusk);
    w.Indgzb = wartosc<std::optional<qint32>>(ui->cmbGrupa->Value(), col::Indgzb);
    w.NIP = t(ui->txtNIP->text());
    w.Nazwisko = t(ui->txtNazwisko->text());
    w.ImieMatki = t(ui->txtImieMatki->text());
    w.ImieOjca = t(ui->txtImieOjca->text());
    w.PESEL = t(ui->txtPESEL->text());
    w.Kod = t(ui->txtKod->text());
    w.Miejscowosc = t(ui->txtMiejscowosc->text());
    w.Ulica = t(ui->txtUlica->text());
    w.Nrdomu = t(ui->txtNrdomu->text());
    w.Nrlokalu = t(ui->txtNrLokalu->text());
    w.Bank = t(ui->txtBank->text());
    w.RachLk = t(ui->txtRachLk->text());
    w.RachBank = t(ui->txtRachBank->text());
    w.Rachunek = t(ui->txtRachunek->text());
    w.Kraj = t(ui->txtKraj->text());
    w.Telefon = t(ui->txtTelefon->text());
    w.Faks = t(ui->txtFaks->text());
    w.Wojewodztwo = t(ui->txtWojew->currentText());
    w.Powiat = t(ui->txtPowiat->text());
    w.Gmina = t(ui->txtGmina->text());
    w.Poczta = t(ui->txtPoczta->text());
    w.Email = t(ui->txtEmail->Text());
    w.Uwagi = t(ui->txtUwagi->toPlainText());
    w.Zawod = t(ui->txtZawod->text());
    return w;
}

bool dokSWBIO::KarZapisz(const QString& opcja) {
    const QString tag = tagBledu("KarZapisz");
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    // A contractor read from another database never goes into the one open now.
    if (!db || baza_.lock() != db) {
        core::ErrorShow(tag, core::ProgramError(core::ErrInvalidCall,
                                                QStringLiteral("Dane pracownika pochodzą z innej bazy danych.")));
        return false;
    }
    const QString pokazany = ui->txtIndbio->text();
    qint32 klucz = KluczZTekstu(pokazany);
    const bool nowy = klucz <= 0 || opcja == kNowy;
    if (nowy) {
        klucz = 0;
        kluczWlasny(QStringLiteral("0"));
    }
    // A refused save leaves the number box as the user saw it, not the "0" of the attempt.
    const auto odmowa = [&] {
        if (nowy) kluczWlasny(pokazany);
        return false;
    };
    core::WaitCursor busy;
    Wiersz wiersz;
    try {
        wiersz = pola();
    } catch (const std::exception& e) {
        core::ErrorShow(tag, e);
        return odmowa();
    }
    const ZapisWynik wynik =
        KarZapiszSwbio(db, klucz, wiersz, tag, nowy ? std::nullopt : wczytany_, nowy ? QStringList() : nieczytelne_.keys());
    if (wynik.stan != ZapisWynik::Stan::Zapisany) return odmowa();

    // Stored and committed: what follows cannot undo it.
    wczytany_ = wynik.wiersz;
    core::Step([&] {
        if (nowy) kluczWlasny(QString::number(wynik.indbio));
    });
    core::Step([&] { setTag(kPopraw); });
    core::Step([&] {
        setWindowTitle(QStringLiteral("Dane pracownika: ") + ui->txtNazwisko->text() + QLatin1Char(' ') +
                       ui->txtImie->text());
    });
    // Cleared before the opener moves its list, so that following the row finds nothing unsaved.
    core::Step([&] { core::FormDataChangedSet(this, false); });
    core::Step([&] {
        if (auto* parent = dynamic_cast<lists::ListWindow*>(KarParent.data()))
            parent->KarRefreshRow(nowy ? kNowy : opcja, wynik.indbio);
    });
    core::Step([&] { core::FormDataChangedSet(this, false); });
    core::MousePointerDefault();
    core::Step([&] { core::ComboRefreshBySlownik(kTagSWBIO); });
    return true;
}

bool dokSWBIO::pytanieZapisu() {
    if (!MozeEdytowac() || !core::FormDataChanged(this)) return true;
    const ui::Answer a = ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, QString(), 1, this);
    if (a == ui::Answer::Yes) return KarZapisz(Tag());
    return a == ui::Answer::No;
}

void dokSWBIO::cmdZapisz_Click() {
    if (!KarZapisz(Tag())) return;
    hide();
    ui->txtIndbio->setText(QStringLiteral("0"));
}

void dokSWBIO::cmdAnuluj_Click() {
    if (!pytanieZapisu()) return;
    hide();
    ui->txtIndbio->setText(QStringLiteral("0"));
}

void dokSWBIO::reject() { cmdAnuluj_Click(); }

void dokSWBIO::closeEvent(QCloseEvent* event) {
    if (!bezPytania_ && !pytanieZapisu()) {
        event->ignore();
        return;
    }
    event->accept();
}

void dokSWBIO::BaseChange() {
    // The edits belong to the database that was closed: dropped without a question.
    bezPytania_ = true;
    if (!close()) bezPytania_ = false;
}

// Dictionaries changed through SQL of their own (not through a dictionary window) show up at the
// next reading. An empty choice stays empty (a refresh would take the first entry), and a chosen
// entry no longer in its dictionary stays chosen, marked missing. Throws what the read throws.
void dokSWBIO::slowniki() {
    for (controls::QorCombo* c : {ui->cmbGrupa, ui->cmbUrzad}) {
        const QVariant value = c->Value();
        const bool changed = c->DataChanged();
        c->setBlockClick(true);
        try {
            c->Refresh();
        } catch (...) {
            c->setBlockClick(false);
            throw;
        }
        // A stored entry gone from the dictionary stays shown, marked missing.
        core::ComboWartoscZapisana(*c, value);
        c->setBlockClick(false);
        c->setDataChanged(changed);
    }
}

void dokSWBIO::nieodczytany() {
    odczytany_ = false;
    wlasnyZapis_ = true;
    core::FormClear(this);
    ui->txtIndbio->setText(QStringLiteral("0"));
    wlasnyZapis_ = false;
    core::FormDataChangedSet(this, false);
    // Nothing it could not read stays on screen to be saved.
    hide();
}

void dokSWBIO::Pokaz(QWidget* owner) {
    // A contractor that could not be read is not shown; a new one needs the dictionaries read.
    if (!odczytany_) return;
    if (!isVisible() && !core::BaseReadBeforeSave(tagBledu("Pokaz"), [this] { slowniki(); }, core::Odczyt::Okno)) {
        nieodczytany();
        return;
    }
    if (owner && parentWidget() != owner) setParent(owner, windowFlags());
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

void dokSWBIO::UstawKlucz(const QString& text) { ui->txtIndbio->setText(text); }

qint32 dokSWBIO::Klucz() const { return KluczZTekstu(ui->txtIndbio->text()); }

bool dokSWBIO::Zmieniony() { return core::FormDataChanged(this); }

bool dokSWBIO::keyDown(int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (ui->cmdZapisz->isEnabled()) ui->cmdZapisz->click();
        return true;
    }
    return false;
}

bool dokSWBIO::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->txtPESEL && event->type() == QEvent::FocusOut) txtPESEL_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void dokSWBIO::txtPESEL_LostFocus() {
    // A stored date the form could not read is no empty date to fill.
    if (!ui->txtDataur->Text().isEmpty() || core::JestNieczytelne(ui->txtDataur)) return;
    // A number with a wrong check digit tells no birth date (it would print on the PIT-11).
    if (!core::PeselPoprawny(ui->txtPESEL->text())) return;
    if (const std::optional<QDate> data = PeselDataUrodzenia(ui->txtPESEL->text())) ui->txtDataur->setValue(*data);
}

void dokSWBIO::txtEmail_ButtonClick() {
    const QString text = ui->txtEmail->Text();
    if (text.isEmpty()) return;
    core::WaitCursor busy;
    const std::optional<QString> adres = AdresEmail(text);
    if (!adres) {
        ui::MsgBox(QStringLiteral("Nieprawidłowy adres poczty elektronicznej: ") + text, ui::Buttons::Ok,
                   ui::Icon::Warning, QString(), 1, this);
        return;
    }
    core::Step([&] {
        if (core::state().BezMAPI == QLatin1String("1"))
            core::MailUrlOpen(LinkEmail(*adres));
        else
            core::MailCompose({*adres}, QString(), QString(), {});
    });
}

void dokSWBIO::cmbUrzad_KeyDown(int key) {
    if (key != Qt::Key_Insert) return;
    core::Step([&] { core::SlownikShow(slownik_, QStringLiteral("sloSWUSK"), this, QString()); });
}
