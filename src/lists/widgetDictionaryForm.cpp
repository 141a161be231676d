/*
 * Runs a table's dictionary dialog: a list of the table's entries and, beside it, the fields of
 * the entry chosen there. Ustaw must be called once the .ui controls exist; it finds them by the
 * names in the description, connects their change signals and reads the list and its first entry.
 * Odczyt fills the fields from the stored row and marks stored values that cannot be read. The
 * user's edits enable "&Zapisz", and that enabled state is what the other methods treat as unsaved
 * changes. Zapisz and Usun write through the dictionary services and then read the list and the
 * entry again. wybrany_, wczytany_ and nieczytelne_ carry the entry last read between these calls.
 */
#include "lists/widgetDictionaryForm.h"


#include "core/database.h"
#include "core/errorshow.h"
#include "core/fieldops.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "lists/services.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorrichtext.h"
#include "platform/controls/qortextbox.h"
#include "platform/controls/qorupdown.h"
#include "platform/dao/busy.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"
#include "session/rights.h"
#include "session/session.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <optional>

namespace lists {

namespace {

// The mode is carried by the caption text itself: NowyWpis compares tryb_ with kNowyWpis, and
// ustawTryb also shows it as the frame's title.
const QString kWlasciwosci = QStringLiteral("Właściwości");
const QString kNowyWpis = QStringLiteral("Nowy wpis");
const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

// Turns a value into the text a text control shows. Null gives an empty string and a Yes/No value
// gives "1" or "0". A date gives ISO form, such as "2024-03-05". A double gives up to 15
// significant digits in the default locale, so 0.1 shows as "0.1" and not its full binary
// expansion.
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

// Yes/No values compare by truth (Jet's True is -1), numbers by value, the rest as text.
bool rowne(const dao::Value& a, const dao::Value& b) {
    // One null and one non-null value are never equal. Two nulls are equal. Otherwise true
    // compares equal to -1 or 1 alike, and "5" equals 5.0 because both convert to numbers.
    if (dao::IsNull(a) || dao::IsNull(b)) return dao::IsNull(a) && dao::IsNull(b);
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) return (a.toDouble() != 0) == (b.toDouble() != 0);
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB) return x == y;
    return a.toString() == b.toString();
}

// For an option pair, the button whose value matches v is checked. When v matches neither value,
// neither button is touched. For other controls, the first matching cast decides which setter is
// used.
void ustaw(const SlownikPole& p, QWidget* w, QWidget* w2, const dao::Value& v) {
    if (w2) {
        if (auto* b = qobject_cast<QAbstractButton*>(rowne(v, p.wartosc) ? w : rowne(v, p.wartosc2) ? w2 : nullptr))
            b->setChecked(true);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(tekst(v));
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // Null leaves the box unticked. Any non-zero number ticks it, so a stored -1 shows as
        // ticked.
        c->setChecked(!dao::IsNull(v) && v.toDouble() != 0);
    } else if (auto* k = qobject_cast<controls::QorCombo*>(w)) {
        k->setValue(v);
    } else if (auto* d = qobject_cast<controls::QorDate*>(w)) {
        d->setVariantValue(v);
    } else if (auto* n = qobject_cast<controls::QorNumber*>(w)) {
        n->setVariantValue(v);
    } else if (auto* u = qobject_cast<controls::QorUpDown*>(w)) {
        u->setText(tekst(v));
    } else if (auto* x = qobject_cast<controls::QorRichText*>(w)) {
        x->setTextRTF(tekst(v));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(tekst(v));
    } else if (auto* r = qobject_cast<QTextEdit*>(w)) {
        r->setPlainText(tekst(v));
    }
}

// Reverses ustaw: an option pair gives the value of its checked button, or Null when neither is
// checked.
dao::Value wartosc(const SlownikPole& p, const QWidget* w, const QWidget* w2) {
    if (w2) {
        if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isChecked()) return p.wartosc;
        if (auto* b = qobject_cast<const QAbstractButton*>(w2); b && b->isChecked()) return p.wartosc2;
        return dao::Null();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return core::TextToRst(e->text());
    if (auto* c = qobject_cast<const QCheckBox*>(w)) return c->isChecked();
    if (auto* k = qobject_cast<const controls::QorCombo*>(w)) return k->Value();
    if (auto* d = qobject_cast<const controls::QorDate*>(w)) return d->VariantValue();
    if (auto* n = qobject_cast<const controls::QorNumber*>(w)) return n->VariantValue();
    // The up-down control's value is stored as a 64-bit integer.
    if (auto* u = qobject_cast<const controls::QorUpDown*>(w)) return qint64(u->Value());
    if (auto* x = qobject_cast<const controls::QorRichText*>(w))
        return x->Text().isEmpty() ? dao::Null() : dao::Value(x->TextRTF());
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return core::TextToRst(t->toPlainText());
    if (auto* r = qobject_cast<const QTextEdit*>(w)) return core::TextToRst(r->toPlainText());
    return dao::Null();
}

}  // namespace

// With WA_DeleteOnClose the dialog is deleted once it closes, so no pointer to it may be used
// after that.
DictionaryForm::DictionaryForm(SlownikOpis opis, QWidget* parent) : QDialog(parent), opis_(std::move(opis)) {
    setObjectName(opis_.forma);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
}

DictionaryForm::~DictionaryForm() = default;

// Only the first cast that matches gets connected, and every signal connected here goes to edycja,
// which marks the fields edited.
void DictionaryForm::polacz(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, &DictionaryForm::edycja);
    else if (auto* c = qobject_cast<QAbstractButton*>(w)) connect(c, &QAbstractButton::toggled, this, &DictionaryForm::edycja);
    else if (auto* k = qobject_cast<controls::QorCombo*>(w)) connect(k, &controls::QorCombo::Change, this, &DictionaryForm::edycja);
    else if (auto* b = qobject_cast<controls::QorTextBox*>(w)) {
        // Typing is an edit before the box takes the text over as its value.
        connect(b, &controls::QorTextBox::Change, this, &DictionaryForm::edycja);
        connect(b->lineEdit(), &QLineEdit::textEdited, this, &DictionaryForm::edycja);
    }
    else if (auto* u = qobject_cast<controls::QorUpDown*>(w)) connect(u, &controls::QorUpDown::Change, this, &DictionaryForm::edycja);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) connect(t, &QPlainTextEdit::textChanged, this, &DictionaryForm::edycja);
    else if (auto* r = qobject_cast<QTextEdit*>(w)) connect(r, &QTextEdit::textChanged, this, &DictionaryForm::edycja);
}

void DictionaryForm::Ustaw() {
    setObjectName(opis_.forma);
    setWindowTitle(opis_.tytul);
    // Freezes the size the .ui gave, together with the fixed-size hint set in the constructor.
    setFixedSize(size());
    lista_ = findChild<controls::QorList*>(opis_.lista);
    if (!opis_.rama.isEmpty()) rama_ = findChild<QGroupBox*>(opis_.rama);
    const auto pole = [this](const SlownikPole& p) {
        Pole out{p, nullptr, nullptr};
        if (!p.kontrolka.isEmpty()) out.w = findChild<QWidget*>(p.kontrolka);
        if (!p.kontrolka2.isEmpty()) out.w2 = findChild<QWidget*>(p.kontrolka2);
        return out;
    };
    // Every key column is kept, including those without a box (w stays null). This keeps klucz_
    // positions aligned with the positions of SlownikKlucz values.
    for (const SlownikPole& p : opis_.klucz) klucz_.append(pole(p));
    for (const SlownikPole& p : opis_.pola)
        if (Pole f = pole(p); f.w) pola_.append(f);
    cmdNowy_ = findChild<QPushButton*>(QStringLiteral("cmdNowy"));
    cmdUsun_ = findChild<QPushButton*>(QStringLiteral("cmdUsun"));
    cmdZapisz_ = findChild<QPushButton*>(QStringLiteral("cmdZapisz"));
    cmdAnuluj_ = findChild<QPushButton*>(QStringLiteral("cmdAnuluj"));
    cmdZamknij_ = findChild<QPushButton*>(QStringLiteral("cmdZamknij"));
    Q_ASSERT(lista_ && cmdNowy_ && cmdUsun_ && cmdZapisz_ && cmdAnuluj_ && cmdZamknij_);

    // Nothing can be deleted or saved until a read of an entry enables these buttons.
    cmdUsun_->setEnabled(false);
    cmdZapisz_->setEnabled(false);

    connect(lista_, &controls::QorList::Click, this, &DictionaryForm::lista_Click);
    connect(cmdNowy_, &QPushButton::clicked, this, [this] { Nowy(); });
    connect(cmdUsun_, &QPushButton::clicked, this, &DictionaryForm::Usun);
    connect(cmdZapisz_, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(cmdAnuluj_, &QPushButton::clicked, this, &DictionaryForm::cmdAnuluj_Click);
    connect(cmdZamknij_, &QPushButton::clicked, this, [this] { close(); });
    // Key boxes are connected too, so typing a key for a new entry counts as an edit.
    for (const Pole& k : klucz_)
        if (k.w) polacz(k.w);
    for (const Pole& p : pola_) {
        // Read-only fields get no connections, so they never mark an edit and never clear an
        // unreadable mark.
        if (p.opis.tylkoOdczyt) continue;
        polacz(p.w);
        if (p.w2) polacz(p.w2);
        // Only the user's own setting of a field replaces a stored value the window could not read.
        const QString kolumna = p.opis.kolumna.toLower();
        const auto ustawione = [this, kolumna] { ustawionePrzezUzytkownika(kolumna); };
        for (QWidget* w : {p.w, p.w2}) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // clicked and textEdited fire only for the user's own action, unlike toggled and
                // textChanged, which also fire when Odczyt or FormClear set the control.
                connect(b, &QAbstractButton::clicked, this, ustawione);
                // A half tick clicked becomes a tick without a toggle.
                if (qobject_cast<QCheckBox*>(w)) connect(b, &QAbstractButton::clicked, this, &DictionaryForm::edycja);
            } else if (auto* t = qobject_cast<controls::QorTextBox*>(w)) {
                connect(t->lineEdit(), &QLineEdit::textEdited, this, ustawione);
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                connect(e, &QLineEdit::textEdited, this, ustawione);
            } else if (auto* k = qobject_cast<controls::QorCombo*>(w)) {
                connect(k, &controls::QorCombo::Change, this, ustawione);
            } else if (auto* u = qobject_cast<controls::QorUpDown*>(w)) {
                connect(u, &controls::QorUpDown::Change, this, ustawione);
            }
        }
    }
    load();
}

// A window titled T gives "T:Odczyt" for procedure "Odczyt". This tag labels errors and busy-file
// reads.
QString DictionaryForm::tag(const char* procedura) const {
    return windowTitle() + QLatin1Char(':') + QString::fromLatin1(procedura);
}

bool DictionaryForm::wolno() const { return session::MozeEdytowacSlownik(opis_.okresy); }

bool DictionaryForm::sprawdzUprawnienia() {
    if (wolno()) return true;
    ui::MsgBox(QStringLiteral("Brak uprawnień do zmiany danych."), ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

void DictionaryForm::ustawTryb(const QString& tryb) {
    tryb_ = tryb;
    if (rama_) rama_->setTitle(tryb);
}

bool DictionaryForm::NowyWpis() const { return tryb_ == kNowyWpis; }

dao::Value DictionaryForm::KluczStaly(const QString& kolumna) const { return stale_.value(kolumna.toLower()); }

// Key columns without a box become the query's parameters, in the order of klucz_.
void DictionaryForm::wypelnijListe() {
    const auto& db = session::state().BazaDanych;
    lista_->setDatabase(db);
    dao::Params stale;
    for (const Pole& k : klucz_)
        if (!k.w) stale << stale_.value(k.opis.kolumna.toLower());
    // With no window-set key, the list runs its own query.
    if (stale.isEmpty()) {
        lista_->setSql(opis_.listaSql);
        lista_->Refresh();
        return;
    }
    // The values the window sets go into the list's query as parameters.
    lista_->setSql(QString());
    lista_->Clear();
    if (!db) return;
    auto rs = db->OpenRecordset(opis_.listaSql, dao::RecordsetType::Snapshot, stale);
    for (; !rs->IsEOF(); rs->MoveNext()) lista_->AddEntry(rs->Get(0), rs->FieldCount() > 1 ? rs->Get(1).toString() : QString());
    rs->Close();
    // The first row (or -1 on an empty list) is selected with clicks blocked, so no Odczyt starts
    // from here.
    lista_->setBlockClick(true);
    lista_->setListIndex(lista_->HasItems() ? 0 : -1);
    lista_->setBlockClick(false);
}

void DictionaryForm::load() {
    core::WaitCursor busy;
    // An entry is read only after the list was read.
    if (listaOdczyt()) Odczyt();
}

bool DictionaryForm::listaOdczyt() {
    if (core::BaseReadBeforeSave(tag("Odczyt"), [this] { wypelnijListe(); })) return true;
    // On a failed read the list is emptied and the whole window locked.
    lista_->Clear();
    nieczytelny();
    return false;
}

void DictionaryForm::nieczytelny() {
    bezNieczytelnych();
    core::FormClear(this);
    for (const Pole& k : klucz_)
        if (k.w) core::ControlEnable(k.w, false);
    for (const Pole& p : pola_)
        if (!p.opis.tylkoOdczyt) core::ControlEnable(p.w, false);
    cmdNowy_->setEnabled(false);
    cmdUsun_->setEnabled(false);
    // The chosen and read entries are forgotten, so "Anuluj" has no entry to return to and a save
    // has no read row to compare against.
    wybrany_.clear();
    wczytany_.reset();
    bezZmian();
    ustawTryb(kWlasciwosci);
}

void DictionaryForm::BaseChange() { load(); }

// Uses listaOdczyt rather than load, so the list moves to its first row but no entry is read and
// the fields stay empty.
void DictionaryForm::UstawKluczStaly(const QString& kolumna, const dao::Value& wartosc) {
    stale_.insert(kolumna.toLower(), wartosc);
    core::FormClear(this);
    bezZmian();
    listaOdczyt();
}

// The list's value (a null QVariant on an empty list) fills each key position that has a box;
// window-set positions take their fixed value. For a window-set program key P and a code box, list
// value "A" gives {P, "A"}.
SlownikKlucz DictionaryForm::kluczZListy() const {
    const QVariant v = lista_->HasItems() ? lista_->Value() : QVariant();
    if (opis_.kluczZListy) return opis_.kluczZListy(v);
    SlownikKlucz k;
    for (const Pole& p : klucz_) k << (p.w ? dao::Value(v) : stale_.value(p.opis.kolumna.toLower()));
    return k;
}

// The reverse of kluczZListy. The loop overwrites v, so with several boxed key columns the last
// one wins. Clicks are blocked so the list's move starts no read.
void DictionaryForm::listaNa(const SlownikKlucz& klucz) {
    QVariant v;
    if (opis_.kluczDoListy) {
        v = opis_.kluczDoListy(klucz);
    } else {
        for (int i = 0; i < klucz_.size() && i < klucz.size(); ++i)
            if (klucz_[i].w) v = klucz[i];
    }
    lista_->setBlockClick(true);
    lista_->setValue(v);
    lista_->setBlockClick(false);
}

SlownikKlucz DictionaryForm::kluczZPol() const {
    SlownikKlucz k;
    for (const Pole& p : klucz_) {
        if (!p.w) {
            k << stale_.value(p.opis.kolumna.toLower());
        } else if (opis_.kluczAutomatyczny && klucz_.size() == 1) {
            bool ok = false;
            const qint64 n = tekst(wartosc(p.opis, p.w, nullptr)).trimmed().toLongLong(&ok);
            k << (ok ? n : qint64(0));
        } else {
            k << wartosc(p.opis, p.w, nullptr);
        }
    }
    return k;
}

void DictionaryForm::Odczyt() {
    core::WaitCursor busy;
    SlownikKlucz klucz;
    std::optional<SlownikWiersz> w;
    // Runs inside BaseReadBeforeSave and may run twice. The column types are cached on the first
    // successful read and then used by oznaczNieczytelne.
    const auto wpis = [&] {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        klucz = kluczZListy();
        w = SlownikOdczyt(*db, opis_, klucz);
        if (typy_.isEmpty()) {
            if (const std::optional<dao::TableDef> def = db->GetTableDef(opis_.tabela))
                for (const dao::FieldInfo& f : def->fields) typy_.insert(f.name.toLower(), f.type);
        }
    };
    // An entry that could not be read is not shown, nor anything to save in its place.
    if (!core::BaseReadBeforeSave(tag("Odczyt"), wpis)) return nieczytelny();
    // A missing row while the list has a selection means the listed entry no longer exists.
    if (!w && lista_->HasItems() && lista_->ListIndex() >= 0) {
        // The list shows an entry another user deleted since it was read: told, and gone.
        ui::MsgBox(kWpisUsuniety, ui::Buttons::Ok, ui::Icon::Information, windowTitle(), 1, this);
        // The list is read again with clicks blocked, so refilling it does not start a nested
        // Odczyt. The earlier blocking state is put back afterwards, and the entry is then read
        // again for the list's new selection.
        const bool blokada = lista_->BlockClick();
        lista_->setBlockClick(true);
        const bool lista = listaOdczyt();
        lista_->setBlockClick(blokada);
        if (!lista || !core::BaseReadBeforeSave(tag("Odczyt"), wpis)) return nieczytelny();
    }
    // Set before the fields are filled; Zapisz hands it to SlownikZapisz for an entry that already
    // exists.
    wczytany_ = w;
    try {
        bezNieczytelnych();
        QList<std::pair<QString, QString>> pozycje;
        // No row means there is no entry: the fields are emptied and locked, and nothing can be
        // deleted.
        if (!w) {
            zgloszony_.reset();
            cmdUsun_->setEnabled(false);
            core::FormClear(this);
            for (const Pole& p : pola_)
                if (!p.opis.tylkoOdczyt) core::ControlEnable(p.w, false);
            wybrany_.clear();
        } else {
            for (const Pole& k : klucz_)
                if (k.w) ustaw(k.opis, k.w, nullptr, w->value(k.opis.kolumna.toLower()));
            for (const Pole& p : pola_) ustaw(p.opis, p.w, p.w2, w->value(p.opis.kolumna.toLower()));
            // Marking runs after the fields are filled, so an unreadable value's mark replaces
            // what ustaw put in the field.
            pozycje = oznaczNieczytelne(*w);
            for (const Pole& p : pola_)
                if (!p.opis.tylkoOdczyt) core::ControlEnable(p.w, true);
            cmdUsun_->setEnabled(true);
            wybrany_ = klucz;
        }
        // Filling the fields fires their change signals, and those called edycja; this clears the
        // edit state they caused.
        bezZmian();
        ustawTryb(kWlasciwosci);
        // In "Właściwości" mode the key of the entry shown cannot be changed.
        for (const Pole& k : klucz_)
            if (k.w) core::ControlEnable(k.w, false);
        cmdNowy_->setEnabled(true);
        // Without rights nothing can be added or deleted, and edycja never enables saving.
        if (!wolno()) {
            cmdNowy_->setEnabled(false);
            cmdUsun_->setEnabled(false);
        }
        PoOdczycie();
        // Runs after PoOdczycie, so the warning comes once the window's dependent controls are
        // set.
        zglosNieczytelne(pozycje, klucz);
    } catch (const std::exception& e) {
        core::ErrorShow(tag("Odczyt"), e);
        bezZmian();
    }
}

void DictionaryForm::bezNieczytelnych() {
    for (const Pole& p : pola_) core::PoleCzytelne(p.w, p.w2);
    nieczytelne_.clear();
}

void DictionaryForm::ustawionePrzezUzytkownika(const QString& kolumna) {
    // remove returns false for a column that was not marked, so ordinary edits stop here.
    if (!nieczytelne_.remove(kolumna)) return;
    for (const Pole& p : pola_)
        if (p.opis.kolumna.toLower() == kolumna) core::PoleCzytelne(p.w, p.w2);
}

// The label comes first from the description, then from the button's own text, then from a label
// whose buddy is the control (the last one found), then from the column name. Mnemonic ampersands
// are removed, so "&Nazwa" gives "Nazwa".
QString DictionaryForm::etykietaPola(const Pole& p) const {
    if (!p.opis.etykieta.isEmpty()) return p.opis.etykieta;
    QString t;
    if (auto* b = qobject_cast<const QAbstractButton*>(p.w)) t = b->text();
    if (t.isEmpty())
        for (const QLabel* l : findChildren<QLabel*>())
            if (l->buddy() == p.w) t = l->text();
    t.remove(QLatin1Char('&'));
    return t.isEmpty() ? p.opis.kolumna : t;
}

QList<std::pair<QString, QString>> DictionaryForm::oznaczNieczytelne(const SlownikWiersz& w) {
    QList<std::pair<QString, QString>> pozycje;
    for (const Pole& p : pola_) {
        if (p.opis.tylkoOdczyt) continue;
        const QString kolumna = p.opis.kolumna.toLower();
        const dao::Value zapisana = w.value(kolumna);
        dao::Odczytana o;
        // With a minimum or maximum, the value must read as a number in that range. Otherwise it
        // is read as its column's type, or as text when that type is unknown.
        if (p.opis.min || p.opis.max)
            o = dao::CzytajLiczbe(zapisana, p.opis.min ? std::optional<double>(double(*p.opis.min)) : std::nullopt,
                                  p.opis.max ? std::optional<double>(double(*p.opis.max)) : std::nullopt);
        else
            o = dao::CzytajPole(zapisana, typy_.value(kolumna, dao::DataType::Text));
        // An option pair stands for two values: any other cannot be shown by it.
        if (!o.nieczytelna && p.w2 && !dao::IsNull(zapisana) && !rowne(zapisana, p.opis.wartosc) &&
            !rowne(zapisana, p.opis.wartosc2))
            o.nieczytelna = true;
        if (!o.nieczytelna) continue;
        const QString tekst = dao::ZapisanyTekst(zapisana);
        // Marked first: a combo emptied raises its change, which must not count as the user's.
        core::PoleNieczytelne(p.w, tekst, p.w2);
        nieczytelne_.insert(kolumna);
        pozycje.append({etykietaPola(p), tekst});
    }
    return pozycje;
}

void DictionaryForm::zglosNieczytelne(const QList<std::pair<QString, QString>>& pozycje, const SlownikKlucz& klucz) {
    if (pozycje.isEmpty()) {
        // Clearing this means that if the same entry later reads with unreadable values again, it
        // is told again.
        zgloszony_.reset();
        return;
    }
    // Told once for the entry shown: not again as it is read back after a save or a cancel.
    if (zgloszony_ && *zgloszony_ == klucz) return;
    zgloszony_ = klucz;
    ui::MsgBox(core::NieczytelneWartosci(windowTitle(), pozycje), ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1,
               this);
}

void DictionaryForm::lista_Click() {
    // With no pending save, a click simply reads the entry clicked.
    if (!cmdZapisz_->isEnabled()) {
        Odczyt();
        return;
    }
    // Taken before the question because a save refills the list and moves it to the stored entry.
    const SlownikKlucz wybrany = kluczZListy();
    const ui::Answer a = ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, windowTitle(), 1, this);
    if (a == ui::Answer::Cancel) {
        // The fields keep the edits of the entry they show, and the list shows that entry too.
        listaNa(wybrany_);
        return;
    }
    if (a == ui::Answer::Yes) {
        if (!Zapisz()) {
            listaNa(wybrany_);
            return;
        }
        // After a save the list stands on the stored entry, so it is moved back to the entry the
        // user clicked.
        listaNa(wybrany);
    }
    // After "No" this drops the edits; after a save it reads the clicked entry.
    Odczyt();
}

void DictionaryForm::edycja() {
    // Marked even without the right to save, so "Anuluj" still drops the edits.
    edytowane_ = true;
    if (wolno()) cmdZapisz_->setEnabled(true);
}

void DictionaryForm::bezZmian() {
    cmdZapisz_->setEnabled(false);
    edytowane_ = false;
}

void DictionaryForm::ListaNaZrodlo(const SlownikKlucz& klucz) {
    listaNa(klucz);
    // Also taken as the entry read, so "Anuluj" and a cancelled click return the list to it.
    wybrany_ = klucz;
}

bool DictionaryForm::Nowy() {
    // Pending changes are saved first; a failed save keeps the current entry and mode.
    if (cmdZapisz_->isEnabled() && !Zapisz()) return false;
    bezNieczytelnych();
    zgloszony_.reset();
    ustawTryb(kNowyWpis);
    for (const Pole& p : pola_)
        if (!p.opis.tylkoOdczyt) core::ControlEnable(p.w, true);
    core::FormClear(this);
    // An automatic key keeps its boxes locked, so a new entry can only be typed with the key boxes
    // unlocked when the key is entered by hand.
    const bool wpisywany = !opis_.kluczAutomatyczny;
    QWidget* pierwszy = nullptr;
    if (wpisywany)
        for (const Pole& k : klucz_)
            if (k.w) {
                core::ControlEnable(k.w, true);
                if (!pierwszy) pierwszy = k.w;
            }
    // Runs after FormClear, whose change signals called edycja. Changes the proposal makes
    // afterwards through the controls' signals do count as edits.
    bezZmian();
    NowyWpisPropozycja();
    // The first key box gets focus, or the first field when no key box is open.
    if (!pierwszy && !pola_.isEmpty()) pierwszy = pola_.first().w;
    if (pierwszy) pierwszy->setFocus();
    return true;
}

bool DictionaryForm::Zapisz() {
    // The save's reads and its write; the list and the entry read after it are a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    // Rights are checked before the subclass's own check.
    if (!sprawdzUprawnienia()) return false;
    if (!PrzedZapisem()) return false;
    core::WaitCursor busy;
    std::optional<SlownikKlucz> zapisany;
    try {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        const bool nowy = NowyWpis();
        const SlownikKlucz klucz = kluczZPol();
        QList<QPair<QString, dao::Value>> wartosci;
        // A new entry writes its key columns, except boxed ones when the key is automatic;
        // window-set key columns are always written.
        if (nowy)
            for (int i = 0; i < klucz_.size(); ++i)
                if (!opis_.kluczAutomatyczny || !klucz_[i].w) wartosci.append({klucz_[i].opis.kolumna, klucz[i]});
        // On an existing entry, fields still marked unreadable are left out, so their stored
        // values stay as they are.
        for (const Pole& p : pola_)
            if (!p.opis.tylkoOdczyt && (nowy || !nieczytelne_.contains(p.opis.kolumna.toLower())))
                wartosci.append({p.opis.kolumna, wartosc(p.opis, p.w, p.w2)});
        // A message from the check stops the save before anything is written.
        if (const std::optional<QString> blad = SlownikSprawdz(*db, opis_, nowy, wartosci)) {
            ui::MsgBox(*blad, ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
            return false;
        }
        zapisany = SlownikZapisz(*db, opis_, nowy, klucz, wartosci, nowy ? std::nullopt : wczytany_);
        // An empty result ends the save as failed without a message here.
        if (!zapisany) return false;
        // Cleared before the reread so the reread does not find pending changes.
        bezZmian();
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag("Zapisz"), e);
        return false;
    }
    przedZapisem.reset();
    // Errors in the reread are shown, but the save still counts as done and returns true.
    odczytajPoZapisie("Zapisz", [&] {
        wypelnijListe();
        core::ComboRefreshBySlownik(opis_.tag);
        // The stored entry, by its key: names need not be unique.
        listaNa(*zapisany);
        Odczyt();
    });
    return true;
}

void DictionaryForm::odczytajPoZapisie(const char* opcja, const std::function<void()>& czytaj) {
    const core::ReadStep odczyt;  // a busy file met there told once, as a read
    try {
        czytaj();
    } catch (const std::exception& e) {
        core::ErrorShow(tag(opcja), e);
    }
}

void DictionaryForm::Usun() {
    // The delete's reads and its write; the list and the entry read after it are a read.
    std::optional<dao::ReadsBeforeWrite> przedZapisem(std::in_place);
    // In "Nowy wpis" there is nothing stored to delete; reading again drops the new entry.
    if (NowyWpis()) {
        Odczyt();
        return;
    }
    if (!sprawdzUprawnienia()) return;
    core::WaitCursor busy;
    try {
        const auto& db = session::state().BazaDanych;
        if (!db) throw dao::DaoError(dao::ErrObjectClosed, QStringLiteral("Baza danych nie jest otwarta."));
        // The entry the fields show, whatever the list has been moved to.
        for (const Pole& k : klucz_)
            if (k.w && dao::IsNull(wartosc(k.opis, k.w, nullptr))) return;
        if (const std::optional<QString> odmowa = UsuniecieOdmowa(*db, kluczZPol())) {
            ui::MsgBox(*odmowa, ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
            return;
        }
        if (!SlownikUsun(*db, opis_, kluczZPol())) {
            // A false result from SlownikUsun shows the description's message that the entry is in
            // use.
            ui::MsgBox(opis_.wUzyciu, ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
            return;
        }
    } catch (const std::exception& e) {
        core::ErrorShowSave(tag("Usun"), e);
        return;
    }
    przedZapisem.reset();
    odczytajPoZapisie("Usun", [&] {
        wypelnijListe();
        core::ComboRefreshBySlownik(opis_.tag);
        // Cleared before the read so the reread entry starts with no pending edits.
        bezZmian();
        Odczyt();
    });
}

void DictionaryForm::cmdAnuluj_Click() {
    // Edits are dropped before the window closes, also those its user may not save.
    if (cmdZapisz_->isEnabled() || edytowane_) {
        listaNa(wybrany_);
        Odczyt();
        return;
    }
    close();
}

// Esc goes through "Anuluj", so the first press reverts edits instead of closing.
void DictionaryForm::reject() { cmdAnuluj_Click(); }

bool DictionaryForm::ZmianyZalatwione() {
    // Before Ustaw there is no button, and so no changes. Edits by a user who may not save leave
    // the button disabled, so they are dropped without a question.
    if (!cmdZapisz_ || !cmdZapisz_->isEnabled()) return true;
    const ui::Answer a = ui::MsgBox(kPytanie, ui::Buttons::YesNoCancel, ui::Icon::Question, windowTitle(), 1, this);
    // "Cancel", or "Yes" followed by a failed save, gives false and keeps the window.
    return a == ui::Answer::No || (a == ui::Answer::Yes && Zapisz());
}

void DictionaryForm::closeEvent(QCloseEvent* event) {
    if (ZmianyZalatwione()) {
        event->accept();
        return;
    }
    event->ignore();
    // The kept window is returned to its normal state, neither minimized nor maximized.
    setWindowState(Qt::WindowNoState);
}

}  // namespace lists
