/*
 * A generic dictionary editor driven by a SlownikOpis, which names the list, key box, field
 * controls and SQL; the subclass calls Ustaw once its controls exist. Ustaw binds the controls,
 * routes every change signal to edycja, and load reads the list before Odczyt fills the frame from
 * the chosen row. The frame's title is the mode flag and an enabled Zapisz the unsaved-edits flag;
 * list clicks, Nowy, Anuluj and closing all consult them before dropping edits. Saves and deletes
 * go through SlownikZapisz and SlownikUsun on the open database, then refresh the list and bound
 * combos and read again.
 */
#include "contractors/widgetDictionaryForm.h"

#include "contractors/state.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qorlist.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace contractors {

namespace {

const QString kWlasciwosci = QStringLiteral("Właściwości");
const QString kNowyWpis = QStringLiteral("Nowy wpis");
const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

// Null gives an empty string, booleans "1" or "0", dates ISO text such as 2024-03-05, and doubles
// the current locale's form with up to 15 significant digits, so 2.5 shows as "2,5" under a locale
// with a decimal comma.
QString tekst(const dao::Value& v) {
    if (dao::IsNull(v)) return QString();
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double: return QLocale().toString(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

// A null value leaves a check box unchecked; a widget of any other type is left unchanged.
void ustawPole(QWidget* w, const dao::Value& v) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(tekst(v));
    else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(!dao::IsNull(v) && v.toBool());
    else if (auto* k = qobject_cast<controls::QorCombo*>(w)) k->setValue(v);
    else if (auto* d = qobject_cast<controls::QorDate*>(w)) d->setVariantValue(v);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(tekst(v));
}

// The reverse of ustawPole: text boxes go through core::TextToRst, and a widget of an unlisted
// type yields null.
dao::Value wartoscPola(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return core::TextToRst(e->text());
    if (auto* c = qobject_cast<const QCheckBox*>(w)) return c->isChecked();
    if (auto* k = qobject_cast<const controls::QorCombo*>(w)) return k->Value();
    if (auto* d = qobject_cast<const controls::QorDate*>(w)) return d->VariantValue();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return core::TextToRst(t->toPlainText());
    return dao::Null();
}

}  // namespace

DictionaryForm::DictionaryForm(SlownikOpis opis, QWidget* parent) : QDialog(parent), opis_(std::move(opis)) {
    setObjectName(opis_.forma);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The window is deleted when it closes, so no pointer to it may be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
}

DictionaryForm::~DictionaryForm() = default;

// setFixedSize(size()) freezes the size the .ui gave. pola_[i] is paired with opis_.pola[i] in
// Odczyt and Zapisz, so every field control the description names must exist under that name.
void DictionaryForm::Ustaw() {
    setObjectName(opis_.forma);
    setWindowTitle(opis_.tytul);
    setFixedSize(size());
    lista_ = findChild<controls::QorList*>(opis_.lista);
    rama_ = findChild<QGroupBox*>(QStringLiteral("fraWlas"));
    klucz_ = findChild<QLineEdit*>(opis_.kluczKontrolka);
    for (const SlownikPole& p : opis_.pola)
        if (QWidget* w = findChild<QWidget*>(p.kontrolka)) pola_.append(w);
    cmdNowy_ = findChild<QPushButton*>(QStringLiteral("cmdNowy"));
    cmdUsun_ = findChild<QPushButton*>(QStringLiteral("cmdUsun"));
    cmdZapisz_ = findChild<QPushButton*>(QStringLiteral("cmdZapisz"));
    cmdAnuluj_ = findChild<QPushButton*>(QStringLiteral("cmdAnuluj"));
    cmdZamknij_ = findChild<QPushButton*>(QStringLiteral("cmdZamknij"));
    // Only debug builds check this; the connections below use every one of these pointers.
    Q_ASSERT(lista_ && rama_ && klucz_ && cmdNowy_ && cmdUsun_ && cmdZapisz_ && cmdAnuluj_ && cmdZamknij_);

    lista_->setSql(opis_.listaSql);
    // Nothing is chosen or edited yet; Odczyt sets both buttons from the row it reads.
    cmdUsun_->setEnabled(false);
    cmdZapisz_->setEnabled(false);

    connect(lista_, &controls::QorList::Click, this, &DictionaryForm::lista_Click);
    connect(cmdNowy_, &QPushButton::clicked, this, &DictionaryForm::cmdNowy_Click);
    connect(cmdUsun_, &QPushButton::clicked, this, &DictionaryForm::Usun);
    connect(cmdZapisz_, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdAnuluj_, &QPushButton::clicked, this, &DictionaryForm::cmdAnuluj_Click);
    connect(cmdZamknij_, &QPushButton::clicked, this, [this] { close(); });
    // The key box counts as an edit too, so typing a key in "Nowy wpis" enables saving.
    connect(klucz_, &QLineEdit::textChanged, this, &DictionaryForm::edycja);
    for (QWidget* w : pola_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, &DictionaryForm::edycja);
        else if (auto* c = qobject_cast<QCheckBox*>(w)) connect(c, &QCheckBox::toggled, this, &DictionaryForm::edycja);
        else if (auto* k = qobject_cast<controls::QorCombo*>(w))
            connect(k, &controls::QorCombo::Change, this, &DictionaryForm::edycja);
        else if (auto* d = qobject_cast<controls::QorDate*>(w))
            connect(d, &controls::QorDate::Change, this, &DictionaryForm::edycja);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            connect(t, &QPlainTextEdit::textChanged, this, &DictionaryForm::edycja);
    }
    load();
}

// The source shown with errors: for example the title "Grupy" and "Zapisz" give "Grupy:Zapisz".
QString DictionaryForm::tag(const char* procedura) const {
    return opis_.tytul + QLatin1Char(':') + QString::fromLatin1(procedura);
}

bool DictionaryForm::wolno() const { return MozeEdytowacSlownik(opis_.okresy); }

bool DictionaryForm::NowyWpis() const { return rama_->title() == kNowyWpis; }

// A failed list read is reported, but Odczyt still runs, so the frame is filled or cleared to
// match whatever the list holds.
void DictionaryForm::load() {
    core::WaitCursor busy;
    try {
        lista_->setDatabase(session::state().BazaDanych);
        lista_->Refresh();
    } catch (const std::exception& e) {
        core::ErrorShow(tag("Odczyt"), e);
    }
    Odczyt();
}

void DictionaryForm::BaseChange() { load(); }

// The list's Click is blocked for this move, so lista_Click neither asks about edits nor reads the
// entry.
void DictionaryForm::listaNa(const dao::Value& klucz) {
    lista_->setBlockClick(true);
    lista_->setValue(klucz);
    lista_->setBlockClick(false);
}

void DictionaryForm::Odczyt() {
    core::WaitCursor busy;
    try {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        // With an empty list the key 0 is passed; a missing row takes the branch that clears the
        // frame.
        const dao::Value klucz = lista_->HasItems() ? lista_->Value() : dao::Value(0);
        const std::optional<SlownikWiersz> w = SlownikOdczyt(*db, opis_, klucz);
        if (!w) {
            cmdUsun_->setEnabled(false);
            core::FormClear(this);
            for (QWidget* p : pola_) core::ControlEnable(p, false);
            // wybrany_ becomes an empty value, so a later Anuluj points the list at no entry.
            wybrany_ = dao::Value();
        } else {
            // Row values are looked up by lower-cased column names.
            klucz_->setText(tekst(w->value(opis_.klucz.toLower())));
            for (int i = 0; i < pola_.size(); ++i) ustawPole(pola_[i], w->value(opis_.pola[i].kolumna.toLower()));
            for (QWidget* p : pola_) core::ControlEnable(p, true);
            cmdUsun_->setEnabled(true);
            wybrany_ = klucz;
        }
        // Disabled only after the fields are filled, because the setters above fire the change
        // signals that call edycja.
        cmdZapisz_->setEnabled(false);
        rama_->setTitle(kWlasciwosci);
        core::ControlEnable(klucz_, false);
        // Without edit rights Nowy and Usuń stay off whatever was read, and edycja never enables
        // Zapisz.
        if (!wolno()) {
            cmdNowy_->setEnabled(false);
            cmdUsun_->setEnabled(false);
        }
    } catch (const std::exception& e) {
        core::ErrorShow(tag("Odczyt"), e);
        // On failure the frame keeps what it had, but Zapisz goes off so those contents are not
        // stored.
        cmdZapisz_->setEnabled(false);
    }
}

void DictionaryForm::lista_Click() {
    // Zapisz off means no unsaved edits, so the click just shows the new entry.
    if (!cmdZapisz_->isEnabled()) {
        Odczyt();
        return;
    }
    // The list has already moved to the clicked entry; it is kept so the list can return to it
    // after a save has moved it to the saved key.
    const dao::Value wybrany = lista_->Value();
    const ui::Answer a = ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, windowTitle(), 1, this);
    if (a == ui::Answer::Cancel) {
        // The frame keeps the edits of the entry it shows, and the list shows that entry too.
        listaNa(wybrany_);
        return;
    }
    if (a == ui::Answer::Yes) {
        // A failed or refused save puts the list back on the entry the frame still shows, keeping
        // the edits.
        if (!Zapisz()) {
            listaNa(wybrany_);
            return;
        }
        listaNa(wybrany);
    }
    // No drops the edits; both No and a successful Yes read the entry the list now points at.
    Odczyt();
}

void DictionaryForm::edycja() {
    if (wolno()) cmdZapisz_->setEnabled(true);
}

// For an automatic key the text is parsed as a number, and empty or non-numeric text, as in a new
// entry, gives 0; other keys are taken trimmed through TextToRst.
dao::Value DictionaryForm::kluczZRamki() const {
    const QString t = klucz_->text().trimmed();
    if (!opis_.kluczAutomatyczny) return core::TextToRst(t);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : qint64(0);
}

void DictionaryForm::cmdNowy_Click() {
    // Pending edits are saved first; a failed save keeps them and the current mode.
    if (cmdZapisz_->isEnabled() && !Zapisz()) return;
    rama_->setTitle(kNowyWpis);
    for (QWidget* p : pola_) core::ControlEnable(p, true);
    // Cleared after enabling; clearing fires change signals, hence Zapisz is switched off
    // afterwards.
    core::FormClear(this);
    // Only a key the user supplies is editable; an automatic key stays disabled and empty.
    if (!opis_.kluczAutomatyczny) core::ControlEnable(klucz_, true);
    cmdZapisz_->setEnabled(false);
    if (!opis_.kluczAutomatyczny) klucz_->setFocus();
    else if (!pola_.isEmpty()) pola_.first()->setFocus();
}

bool DictionaryForm::Zapisz() {
    // A refusal returns false with no message of this method's own.
    if (!SprawdzUprawnienia(true, opis_.okresy)) return false;
    core::WaitCursor busy;
    try {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        const bool nowy = NowyWpis();
        QList<QPair<QString, dao::Value>> wartosci;
        // A new entry with a typed key sends the key as a column value as well; otherwise the key
        // goes only as the separate argument.
        if (nowy && !opis_.kluczAutomatyczny) wartosci.append({opis_.klucz, kluczZRamki()});
        for (int i = 0; i < pola_.size(); ++i) wartosci.append({opis_.pola[i].kolumna, wartoscPola(pola_[i])});
        const std::optional<dao::Value> klucz = SlownikZapisz(*db, opis_, nowy, kluczZRamki(), wartosci);
        // No key back means nothing was stored; the frame and its edits stay as they are.
        if (!klucz) return false;
        cmdZapisz_->setEnabled(false);
        // The list and the combos bound to this dictionary's tag are refreshed before the list is
        // moved, so the new key is there to select.
        lista_->Refresh();
        core::ComboRefreshBySlownik(opis_.tag);
        // The stored entry, by its key: names need not be unique.
        listaNa(*klucz);
        Odczyt();
        return true;
    } catch (const std::exception& e) {
        core::ErrorShow(tag("Zapisz"), e);
        return false;
    }
}

void DictionaryForm::Usun() {
    // In "Nowy wpis" nothing is stored yet, so deleting only reads the chosen entry again.
    if (NowyWpis()) {
        Odczyt();
        return;
    }
    if (!SprawdzUprawnienia(true, opis_.okresy)) return;
    core::WaitCursor busy;
    try {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        // The entry the frame shows, whatever the list has been moved to.
        const dao::Value klucz = kluczZRamki();
        // An empty key box means no entry is shown, so nothing is deleted.
        if (klucz_->text().trimmed().isEmpty()) return;
        if (!SlownikUsun(*db, opis_, klucz)) {
            // A false result means the entry stays; the description's wUzyciu text is shown.
            ui::MsgBox(opis_.wUzyciu, ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
            return;
        }
        lista_->Refresh();
        core::ComboRefreshBySlownik(opis_.tag);
        cmdZapisz_->setEnabled(false);
        Odczyt();
    } catch (const std::exception& e) {
        core::ErrorShow(tag("Usun"), e);
    }
}

void DictionaryForm::cmdAnuluj_Click() {
    // With unsaved edits Anuluj drops them and returns the list to the entry last read; without
    // any, it closes the window.
    if (cmdZapisz_->isEnabled()) {
        listaNa(wybrany_);
        Odczyt();
        return;
    }
    close();
}

// QDialog sends Escape to reject, so Escape drops edits first instead of closing straight away.
void DictionaryForm::reject() { cmdAnuluj_Click(); }

void DictionaryForm::closeEvent(QCloseEvent* event) {
    // cmdZapisz_ is null when the window closes before Ustaw has run.
    if (!cmdZapisz_ || !cmdZapisz_->isEnabled()) {
        event->accept();
        return;
    }
    const ui::Answer a = ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, windowTitle(), 1, this);
    // Yes closes only when the save succeeds; Cancel or a failed save keeps the window open.
    if (a == ui::Answer::No || (a == ui::Answer::Yes && Zapisz())) {
        event->accept();
        return;
    }
    event->ignore();
    setWindowState(Qt::WindowNoState);
}

}  // namespace contractors
