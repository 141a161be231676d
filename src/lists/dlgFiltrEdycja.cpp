/*
 * Edits one saved filter of a list window. Odczyt loads the window's columns and, unless opcja is
 * "Nowy", the stored conditions into warunki_. A click on a line loads that condition into the
 * editors through WybierzWarunek, and cmdDodaj_Click writes the editors back through
 * warunekZapisz. The enabled state of cmdDodaj_ marks unsaved condition edits, and that of
 * cmdZapisz_ marks unsaved filter edits; laduje_ is raised while the code fills widgets itself, so
 * their change handlers do not set either mark. FiltrZapisz stores the filled conditions under
 * sekcja_, and cancel asks about saving only while cmdZapisz_ is enabled.
 */
#include "lists/dlgFiltrEdycja.h"
#include "ui_dlgFiltrEdycja.h"

#include "core/forms.h"
#include "core/registry.h"
#include "lists/dlgFiltrUstaw.h"
#include "lists/widgetListWindow.h"
#include "platform/dao/currency.h"
#include "platform/ui/ui.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace lists {

namespace {

const QString kBladWarunku = QStringLiteral("Błąd definicji warunku filtra");

// True for operators whose SQL text ends in Date(): they carry their own operand.
bool dzisiaj(const QString& operatorSql) { return operatorSql.endsWith(QLatin1String("Date()")); }

// Operators that take no typed value. wartoscEnable clears and disables the value editors for
// them, and warunekZapisz reads no value.
bool bezWartosci(const QString& operatorSql) {
    return dzisiaj(operatorSql) || operatorSql == QLatin1String("Is Null") || operatorSql == QLatin1String("Is Not Null");
}

}  // namespace

dlgFiltrEdycja::dlgFiltrEdycja(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::dlgFiltrEdycja>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    txtNazwa_ = ui->txtNazwa;
    lstWarunek_ = ui->lstWarunek;
    cmdZapisz_ = ui->cmdZapisz;
    QPushButton* cmdAnuluj = ui->cmdAnuluj;
    cmbOperlog_ = ui->cmbOperlog;
    cmbKolumna_ = ui->cmbKolumna;
    cmbOperpor_ = ui->cmbOperpor;
    txtWartosc_ = ui->txtWartosc;
    numWartosc_ = ui->numWartosc;
    datWartosc_ = ui->datWartosc;
    cmbWartosc_ = ui->cmbWartosc;
    cmdNowy_ = ui->cmdNowy;
    cmdUsun_ = ui->cmdUsun;
    cmdDodaj_ = ui->cmdDodaj;

    // The shown text is for the user; the data "And"/"Or" is what is stored in operatorLogiczny
    // and what WybierzWarunek looks up.
    cmbOperlog_->addItem(QStringLiteral("i (iloczyn)"), QStringLiteral("And"));
    cmbOperlog_->addItem(QStringLiteral("lub (suma)"), QStringLiteral("Or"));
    cmbOperlog_->setCurrentIndex(0);

    // The name is not part of a condition, so it marks only the filter as changed, not the
    // condition.
    connect(txtNazwa_, &QLineEdit::textChanged, this, [this] { if (!laduje_) cmdZapisz_->setEnabled(true); });
    for (QLineEdit* e : {txtWartosc_, numWartosc_, datWartosc_})
        connect(e, &QLineEdit::textChanged, this, [this] { zmiana(true); });
    connect(cmbOperlog_, &QComboBox::currentIndexChanged, this, [this] { zmiana(true); });
    connect(cmbWartosc_, &QComboBox::currentIndexChanged, this, [this] { zmiana(true); });
    // A new operator may take a value or not, so the value editors' enabled state is worked out
    // again.
    connect(cmbOperpor_, &QComboBox::currentIndexChanged, this, [this] {
        if (laduje_) return;
        wartoscEnable();
        zmiana(true);
    });
    // The operator list is rebuilt for the new column's kind, and ustawOperator leaves no operator
    // chosen except for TakNie. The previous choice is put back by its SQL data when the new list
    // offers the same SQL; otherwise none stays chosen.
    connect(cmbKolumna_, &QComboBox::currentIndexChanged, this, [this] {
        if (laduje_) return;
        const QVariant op = cmbOperpor_->currentData();
        if (cmbKolumna_->currentIndex() >= 0) ustawOperator(cmbKolumna_->currentData().toInt());
        const int i = cmbOperpor_->findData(op);
        if (i >= 0) cmbOperpor_->setCurrentIndex(i);
        wartoscEnable();
        zmiana(true);
    });
    connect(lstWarunek_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { WybierzWarunek(lstWarunek_->row(i)); });
    connect(cmdNowy_, &QPushButton::clicked, this, &dlgFiltrEdycja::cmdNowy_Click);
    connect(cmdUsun_, &QPushButton::clicked, this, &dlgFiltrEdycja::cmdUsun_Click);
    connect(cmdDodaj_, &QPushButton::clicked, this, &dlgFiltrEdycja::cmdDodaj_Click);
    connect(cmdZapisz_, &QPushButton::clicked, this, &dlgFiltrEdycja::FiltrZapisz);
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgFiltrEdycja::cmdAnuluj_Click);
    // With no column yet, all value editors are hidden and the operator list is empty.
    ustawOperator(-1);
    core::MousePointerDefault();
}

dlgFiltrEdycja::~dlgFiltrEdycja() = default;

bool dlgFiltrEdycja::Odczyt(const QString& opcja, QObject* okno, const QString& nazwa) {
    // Held for the whole load, so that filling the name, the combos and the list marks nothing as
    // changed.
    laduje_ = true;
    oknoKar_ = okno;
    ListWindow* lw = AsListWindow(okno);
    sekcja_ = lw ? lw->RegSection() : QString();
    if (opcja != QLatin1String("Nowy")) {
        nazwaOdczytana_ = nazwa;
        txtNazwa_->setText(nazwa);
        // CzytajFiltr's result cannot tell an empty filter from a failed read, so a rise in the
        // store's count of reported failures is what shows the failure.
        const int zgloszone = core::RegStoreFailures();
        warunki_ = CzytajFiltr(sekcja_, nazwa);
        // A filter the store did not give is not shown as one without conditions.
        if (core::RegStoreFailures() != zgloszone) {
            laduje_ = false;
            return false;
        }
    }
    // When okno is not a list window, kolumny_ keeps its earlier content and sekcja_ is empty.
    if (lw) kolumny_ = KolumnyOkna(*lw);
    cmbKolumna_->clear();
    // The item data is the index into kolumny_ that rodzaj, ustawOperator and warunekZapisz use,
    // not the model's column number.
    for (int i = 0; i < kolumny_.size(); ++i) cmbKolumna_->addItem(kolumny_[i].caption, i);
    cmbKolumna_->setCurrentIndex(-1);
    warunkiLista();
    // Cleared before WybierzWarunek, which raises and clears the flag itself.
    laduje_ = false;
    if (!warunki_.isEmpty()) {
        WybierzWarunek(0);
    } else {
        cmdUsun_->setEnabled(false);
        warunekEnable(false);
    }
    // Selecting the first condition enabled both buttons, so they are turned off here to show a
    // freshly loaded filter as unchanged.
    cmdZapisz_->setEnabled(false);
    cmdDodaj_->setEnabled(false);
    return true;
}

QString dlgFiltrEdycja::Nazwa() const { return txtNazwa_->text(); }

// Returns Tekst when no column is chosen or its data lies outside kolumny_.
RodzajKolumny dlgFiltrEdycja::rodzaj() const {
    const int k = cmbKolumna_->currentData().isValid() ? cmbKolumna_->currentData().toInt() : -1;
    return k >= 0 && k < kolumny_.size() ? kolumny_[k].rodzaj : RodzajKolumny::Tekst;
}

// Does nothing while loading. A condition edit (warunek true) also enables cmdDodaj_, and any edit
// enables cmdZapisz_.
void dlgFiltrEdycja::zmiana(bool warunek) {
    if (laduje_) return;
    if (warunek) cmdDodaj_->setEnabled(true);
    cmdZapisz_->setEnabled(true);
}

// Saves and restores laduje_, so a caller that is already loading keeps its flag. It hides all
// four value editors, refills the operators from Operatory for the column's kind and shows the one
// editor of that kind. For TakNie the first operator is chosen and the combo gets Tak/Nie with
// neither picked; other kinds leave no operator chosen. A column outside kolumny_ (for example -1)
// leaves no operators and no editor visible.
void dlgFiltrEdycja::ustawOperator(int kolumna) {
    const bool byl = laduje_;
    laduje_ = true;
    for (QWidget* w : {static_cast<QWidget*>(txtWartosc_), static_cast<QWidget*>(numWartosc_),
                       static_cast<QWidget*>(datWartosc_), static_cast<QWidget*>(cmbWartosc_)})
        w->setVisible(false);
    cmbOperpor_->clear();
    if (kolumna >= 0 && kolumna < kolumny_.size()) {
        const RodzajKolumny r = kolumny_[kolumna].rodzaj;
        for (const OperatorFiltra& o : Operatory(r)) cmbOperpor_->addItem(o.opis, o.sql);
        switch (r) {
        case RodzajKolumny::TakNie:
            cmbOperpor_->setCurrentIndex(0);
            cmbWartosc_->clear();
            cmbWartosc_->addItem(QStringLiteral("Tak"), QStringLiteral("True"));
            cmbWartosc_->addItem(QStringLiteral("Nie"), QStringLiteral("False"));
            cmbWartosc_->setCurrentIndex(-1);
            cmbWartosc_->setVisible(true);
            break;
        case RodzajKolumny::Data: datWartosc_->setVisible(true); break;
        case RodzajKolumny::Tekst: txtWartosc_->setVisible(true); break;
        case RodzajKolumny::Liczba: numWartosc_->setVisible(true); break;
        }
        if (r != RodzajKolumny::TakNie) cmbOperpor_->setCurrentIndex(-1);
    }
    laduje_ = byl;
    // Fills the value of the current condition into the editor just shown.
    wartoscUstaw(kolumna);
}

void dlgFiltrEdycja::wartoscEnable() {
    // A clear() below fires textChanged, so outside loading it marks the condition as changed.
    const bool z = !bezWartosci(cmbOperpor_->currentData().toString());
    for (QLineEdit* e : {txtWartosc_, numWartosc_, datWartosc_}) {
        if (!z) e->clear();
        e->setEnabled(z);
    }
}

// Empties the three line editors, then, when a list row is current and the column is valid,
// converts the stored value with WartoscEdycja and puts it into the editor of the column's kind.
// For TakNie the stored text selects the combo item with equal data, for example "True" selects
// Tak; when nothing matches, findData gives -1 and no item is chosen.
void dlgFiltrEdycja::wartoscUstaw(int kolumna) {
    const bool byl = laduje_;
    laduje_ = true;
    txtWartosc_->clear();
    numWartosc_->clear();
    datWartosc_->clear();
    const int poz = lstWarunek_->currentRow();
    if (poz >= 0 && poz < warunki_.size() && kolumna >= 0 && kolumna < kolumny_.size()) {
        const WarunekFiltra& w = warunki_[poz];
        const QString t = WartoscEdycja(kolumny_[kolumna].rodzaj, w.operatorPorownania, w.wartosc);
        switch (kolumny_[kolumna].rodzaj) {
        case RodzajKolumny::TakNie: cmbWartosc_->setCurrentIndex(cmbWartosc_->findData(t)); break;
        case RodzajKolumny::Data: datWartosc_->setText(t); break;
        case RodzajKolumny::Tekst: txtWartosc_->setText(t); break;
        case RodzajKolumny::Liczba: numWartosc_->setText(t); break;
        }
    }
    laduje_ = byl;
}

// Out-of-range positions are ignored. The column is found by its stored caption, matched
// case-insensitively; a caption the window no longer has gives index -1, so ustawOperator(-1)
// leaves no operators.
void dlgFiltrEdycja::WybierzWarunek(int pozycja) {
    if (pozycja < 0 || pozycja >= warunki_.size()) return;
    lstWarunek_->setCurrentRow(pozycja);
    const WarunekFiltra& w = warunki_[pozycja];
    laduje_ = true;
    cmbKolumna_->setCurrentIndex(cmbKolumna_->findText(w.kolumna, Qt::MatchFixedString));
    ustawOperator(cmbKolumna_->currentData().isValid() ? cmbKolumna_->currentData().toInt() : -1);
    // A stored logic operator not in the list falls back to the first item.
    cmbOperlog_->setCurrentIndex(std::max(0, cmbOperlog_->findData(w.operatorLogiczny)));
    cmbOperpor_->setCurrentIndex(cmbOperpor_->findData(w.operatorPorownania));
    // Cleared before wartoscEnable, so the editors it clears count as changes, matching the
    // explicit enabling below.
    laduje_ = false;
    wartoscEnable();
    wartoscUstaw(cmbKolumna_->currentData().isValid() ? cmbKolumna_->currentData().toInt() : -1);
    warunekEnable(true);
    cmdUsun_->setEnabled(true);
    // Loading a condition counts as a change, as the editors' own handlers have it.
    cmdDodaj_->setEnabled(true);
    cmdZapisz_->setEnabled(true);
}

// Rebuilds the list from warunki_. A condition with neither column nor operator, as cmdNowy_Click
// appends, shows as its 1-based number and a placeholder. Clearing drops the current row, so
// callers set it again.
void dlgFiltrEdycja::warunkiLista() {
    lstWarunek_->clear();
    for (int i = 0; i < warunki_.size(); ++i)
        lstWarunek_->addItem(warunki_[i].kolumna.isEmpty() && warunki_[i].operatorPorownania.isEmpty()
                                 ? QString::number(i + 1) + QStringLiteral(".\tNowy warunek...")
                                 : WarunekLinia(i, warunki_[i]));
}

void dlgFiltrEdycja::warunekEnable(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(cmbKolumna_), static_cast<QWidget*>(cmbOperpor_),
                       static_cast<QWidget*>(cmbOperlog_), static_cast<QWidget*>(txtWartosc_),
                       static_cast<QWidget*>(numWartosc_), static_cast<QWidget*>(datWartosc_),
                       static_cast<QWidget*>(cmbWartosc_)})
        w->setEnabled(enabled);
    // Re-applies the operator rule, so enabling never unlocks value editors for an operator that
    // takes no value.
    if (enabled) wartoscEnable();
}

// Always returns false, so validation steps can end with `return blad(...)`.
bool dlgFiltrEdycja::blad(const QString& tekst, QWidget* focus) {
    ui::MsgBox(tekst, ui::Buttons::Ok, ui::Icon::Warning, kBladWarunku);
    if (focus) focus->setFocus();
    return false;
}

// Returns false without a message when there is no current condition. Otherwise it checks column,
// operator and, if the operator takes one, the value for the column's kind: TakNie needs Tak or
// Nie picked; Data needs a valid date written as day.month.year with one- or two-digit day and
// month; Liczba may be empty, or else must parse through dao::Currency::tryFromText; Tekst takes
// any text, empty included.
bool dlgFiltrEdycja::warunekZapisz() {
    const int poz = lstWarunek_->currentRow();
    if (warunki_.isEmpty() || poz < 0 || poz >= warunki_.size()) return false;
    if (cmbKolumna_->currentIndex() < 0) return blad(QStringLiteral("Wybierz kolumnę warunku filtru."));
    if (cmbOperpor_->currentIndex() < 0) return blad(QStringLiteral("Ustal operator porówniania warunku."));
    const QString op = cmbOperpor_->currentData().toString();
    const RodzajKolumny r = rodzaj();
    QString wpisane;
    if (!bezWartosci(op)) {
        switch (r) {
        case RodzajKolumny::TakNie:
            wpisane = cmbWartosc_->currentData().toString();
            if (wpisane.isEmpty()) return blad(QStringLiteral("Wybierz wartość Tak albo Nie."), cmbWartosc_);
            break;
        case RodzajKolumny::Data:
            wpisane = datWartosc_->text().trimmed();
            if (wpisane.isEmpty()) return blad(QStringLiteral("Wprowadź dane do pola wartość."), datWartosc_);
            if (!QDate::fromString(wpisane, QStringLiteral("d.M.yyyy")).isValid())
                return blad(QStringLiteral("Wprowadź poprawną datę (dd.mm.rrrr)."), datWartosc_);
            break;
        case RodzajKolumny::Liczba:
            wpisane = numWartosc_->text().trimmed();
            if (!wpisane.isEmpty() && !dao::Currency::tryFromText(wpisane))
                return blad(QStringLiteral("Wprowadź poprawną liczbę."), numWartosc_);
            break;
        case RodzajKolumny::Tekst: wpisane = txtWartosc_->text(); break;
        }
    }
    // The combo data is the index into kolumny_ set in Odczyt.
    const KolumnaFiltru& k = kolumny_[cmbKolumna_->currentData().toInt()];
    WarunekFiltra& w = warunki_[poz];
    // The caption is stored because WybierzWarunek finds the column again by it; the value is
    // stored in the form WartoscZapis gives for kind and operator.
    w.kolumna = cmbKolumna_->currentText();
    w.pole = k.wyrazenie;
    w.operatorPorownania = op;
    w.operatorOpisowy = OperatorOpis(op);
    w.operatorLogiczny = cmbOperlog_->currentData().toString();
    w.wartosc = WartoscZapis(r, op, wpisane);
    return true;
}

void dlgFiltrEdycja::cmdNowy_Click() {
    // Pending edits of the current condition are stored first when they validate; on failure the
    // message is shown and the new line is still added.
    if (cmdDodaj_->isEnabled() && warunekZapisz()) warunkiLista();
    warunekEnable(true);
    warunki_.append(WarunekFiltra());
    warunkiLista();
    lstWarunek_->setCurrentRow(int(warunki_.size()) - 1);
    cmdUsun_->setEnabled(true);
    cmbKolumna_->setFocus();
    // Marked as pending, so FiltrZapisz runs warunekZapisz on the new line before saving.
    cmdDodaj_->setEnabled(true);
}

bool dlgFiltrEdycja::cmdDodaj_Click() {
    // Taken before warunkiLista clears the list's current row.
    const int poz = lstWarunek_->currentRow();
    if (!warunekZapisz()) return false;
    warunkiLista();
    lstWarunek_->setCurrentRow(poz);
    cmdDodaj_->setEnabled(false);
    cmdZapisz_->setEnabled(true);
    return true;
}

void dlgFiltrEdycja::cmdUsun_Click() {
    const int poz = lstWarunek_->currentRow();
    if (poz < 0 || poz >= warunki_.size()) return;
    // The row is re-read after removal, so the first condition is selected again, or the editors
    // are disabled when none remain.
    warunki_.removeAt(poz);
    warunkiLista();
    cmdZapisz_->setEnabled(true);
    if (!warunki_.isEmpty()) {
        WybierzWarunek(0);
    } else {
        cmdUsun_->setEnabled(false);
        cmdDodaj_->setEnabled(false);
        warunekEnable(false);
    }
}

// A blank name, a name NazwaFiltraPoprawna rejects, or pending condition edits that fail
// validation stop the save with a message.
bool dlgFiltrEdycja::FiltrZapisz() {
    const QString nazwa = txtNazwa_->text();
    if (nazwa.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Wprowadź nazwę filtra."), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Błąd Zapisu filtra"));
        return false;
    }
    if (!NazwaFiltraPoprawna(nazwa)) {
        ui::MsgBox(QStringLiteral("Nazwa filtra nie może zawierać znaku \"\\\"."), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("Błąd Zapisu filtra"));
        return false;
    }
    if (cmdDodaj_->isEnabled() && !warunekZapisz()) return false;
    cmdDodaj_->setEnabled(false);
    warunkiLista();
    QList<WarunekFiltra> gotowe;
    // Conditions never given a column, such as an unfilled new line, are left out; a filter left
    // with none is not saved.
    for (const WarunekFiltra& w : warunki_)
        if (!w.kolumna.isEmpty()) gotowe << w;
    if (gotowe.isEmpty()) {
        ui::MsgBox(QStringLiteral("Filtr nie ma warunków, więc nie został zapisany."), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Błąd Zapisu filtra"));
        return false;
    }
    const int zgloszone = core::RegStoreFailures();
    // nazwaOdczytana_ is the name the filter was read under, empty for a new one. Comparing the
    // failure count before and after keeps a second message from following one the store already
    // showed.
    if (!ZapiszFiltr(sekcja_, nazwa, gotowe, nazwaOdczytana_)) {
        // The filter stays in the window for the next try; a failure of the store (a store another
        // program held, say) has been told already.
        if (core::RegStoreFailures() == zgloszone)
            ui::MsgBox(QStringLiteral("Nie udało się zapisać filtra ") + nazwa + QLatin1Char('.'), ui::Buttons::Ok,
                       ui::Icon::Critical, QStringLiteral("Błąd Zapisu filtra"));
        return false;
    }
    cmdZapisz_->setEnabled(false);
    accept();
    return true;
}

void dlgFiltrEdycja::cmdAnuluj_Click() {
    // A disabled save button means nothing changed, so the dialog closes at once. Otherwise Yes
    // closes only if FiltrZapisz succeeds, and Cancel keeps the dialog open.
    if (!cmdZapisz_->isEnabled()) {
        reject();
        return;
    }
    switch (ui::MsgBox(QStringLiteral("Dane filtra: ") + txtNazwa_->text() + QStringLiteral(" zostały zmienione. Zapisać zmiany?"),
                       ui::Buttons::YesNoCancel, ui::Icon::Question, QStringLiteral("Filtr"))) {
    case ui::Answer::Yes: FiltrZapisz(); break;
    case ui::Answer::No: reject(); break;
    default: break;
    }
}

}  // namespace lists
