/*
 * A dictionary window for contract definitions (swumo), built on DictionaryForm from the
 * description Opis returns. The constructor wires the controls and then calls Odczyt. The hooks
 * PoOdczycie, NowyWpisPropozycja, PrzedZapisem and UsuniecieOdmowa adjust the window around each
 * read, new entry, save and delete. Rate boxes follow their switches through przelaczniki, and the
 * bill print layout follows the radio pair through wydruk. Templates change only through
 * RichBoxEdit and are accepted only as RTF. kopiuj asks for another definition, and
 * DefinicjaKopiuj fills a new entry from it, refusing when any copied value is unreadable.
 */
#include "sloSWUMO.h"

#include "ui_sloSWUMO.h"

#include "core/errorshow.h"
#include "core/fieldlabels.h"
#include "core/widgetForms.h"
#include "definitions/frmRichBox.h"
#include "lists/frmInCmb.h"
#include "lists/layouts.h"
#include "platform/dao/readable.h"
#include "platform/ui/ui.h"
#include "platform/rtf/rtf.h"
#include "session/session.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPalette>
#include <QTextEdit>
#include <QPointer>
#include <QRegularExpression>

namespace {

// The tag Opis hands to DictionaryForm.
const QString kTag = QStringLiteral("SWUMO");
// The longest name a copy may take; the "Kopia " prefix can push a name past it.
const int kNazwaMax = 30;

// The switches and the rate boxes each governs.
struct Przelacznik {
    // Pointers to members of the generated Ui class, so one static table serves the ui of any
    // instance.
    QCheckBox* Ui::sloSWUMO::*przelacznik;
    QList<controls::QorNumber* Ui::sloSWUMO::*> stawki;
};

const QList<Przelacznik>& przelacznikiStawek() {
    using U = Ui::sloSWUMO;
    // Built once. Each checkbox is paired with the rate boxes that przelaczniki enables or
    // disables with it.
    static const QList<Przelacznik> p = {
        {&U::cbUbSpoPraLicz, {&U::txtUbEmPraProc, &U::txtUbRePraProc, &U::txtUbChPraProc}},
        {&U::cbUbZdPraLicz, {&U::txtUbZdPraProc, &U::txtPodZdroProc}},
        {&U::cbUbSpoFirLicz, {&U::txtUbEmFirProc, &U::txtUbReFirProc, &U::txtUbWyFirProc, &U::txtUbFPFirProc, &U::txtUbFGFirProc}}};
    return p;
}

// The copied columns, by the control that shows each.
const char* const kKopiowane[][2] = {
    {"Indgum", "cmbIndgum"},         {"UmoTresc", "txtUmoTresc"},       {"RachTresc", "txtRachTresc"},
    {"PodKoszProc", "txtPodKoszProc"}, {"PodStawProc", "txtPodStawProc"}, {"UbZdPraLicz", "cbUbZdPraLicz"},
    {"UbZdPraProc", "txtUbZdPraProc"}, {"PodZdroProc", "txtPodZdroProc"}, {"UbSpoPraLicz", "cbUbSpoPraLicz"},
    {"UbEmPraProc", "txtUbEmPraProc"}, {"UbRePraProc", "txtUbRePraProc"}, {"UbChPraProc", "txtUbChPraProc"},
    {"UbSpoFirLicz", "cbUbSpoFirLicz"}, {"UbEmFirProc", "txtUbEmFirProc"}, {"UbReFirProc", "txtUbReFirProc"},
    {"UbWyFirProc", "txtUbWyFirProc"}, {"UbFPFirProc", "txtUbFPFirProc"}, {"UbFGFirProc", "txtUbFGFirProc"}};

// Shared by both menus, so the employer and employee entries read the same in the contract and
// bill templates.
const QString kPracodawca = QStringLiteral(
    "2,PDawcaNazwa;2,PDawcaAdres;2,PDawcaNIP;2,PDawcaPESEL;2,PDawcaREGON;2,PDawcaReprezentant;");
const QString kPracownik = QStringLiteral(
    "3,PracownikImie;3,PracownikNazwisko;3,PracownikOjcaImie;3,PracownikMatkiImie;3,PracownikAdres;3,PracownikNIP;"
    "3,PracownikPESEL;3,PracownikDataUr;3,PracownikMiejsceUr;3,PracownikUrzadSkar;3,PracownikRachBank;");

}  // namespace

QString sloSWUMO::MenuUmowy() {
    // The menu text goes to RichBoxEdit as the field list of the contract template editor.
    return QStringLiteral("0,Umowa;0,Pracodawca;0,Pracownik;0,Inne;") +
           QStringLiteral("1,UmowaData;1,UmowaNumer;1,UmowaOkresOd;1,UmowaOkresDo;1,UmowaPrzedmiot;1,UmowaZobowiazania;"
                          "1,UmowaKwota;1,UmowaSlownieKwota;1,UmowaPlatnoscForma;1,UmowaPlatnoscDni;"
                          "1,UmowaPlatnoscTermin;1,UmowaUwagi;") +
           kPracodawca + kPracownik + QStringLiteral("4,DataAktualna;7,UzytkownikNazwa");
}

QString sloSWUMO::MenuRachunku() {
    // The bill template's field list adds the bill entries, which are not offered in the contract
    // menu.
    return QStringLiteral("0,Umowa;0,Pracodawca;0,Pracownik;0,Rachunek;0,Inne;") +
           QStringLiteral("1,UmowaData;1,UmowaNumer;1,UmowaOkresOd;1,UmowaOkresDo;1,UmowaPrzedmiot;1,UmowaKwota;"
                          "1,UmowaSlownieKwota;1,UmowaZobowiazania;1,UmowaUwagi;") +
           kPracodawca + kPracownik +
           QStringLiteral("4,RachData;4,RachNumer;4,RachBrutto;4,RachOgolem;4,RachKalkulacja;4,RachWyplata;"
                          "4,RachSlownieWyplata;4,RachWykonanoData;4,RachFormaPlat;4,RachTerPlat;4,RachWykData;"
                          "4,RachPodatek;4,RachUbSpoPra;4,RachUbZdrPra;4,RachUbSpoFir;4,RachUbSpoZdrPra;"
                          "4,RachPodUbSpoZdrFir;4,RachUwagi;") +
           QStringLiteral("5,DataAktualna;7,UzytkownikNazwa");
}

lists::SlownikOpis sloSWUMO::Opis() {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWUMO");
    o.tytul = QStringLiteral("Definicje umów");
    o.tabela = QStringLiteral("swumo");
    o.tag = kTag;
    o.klucz = {{QStringLiteral("Indumo"), QStringLiteral("txtIndumo")}};
    o.listaSql = QStringLiteral("SELECT indumo, nazwa FROM swumo ORDER BY nazwa");
    o.lista = QStringLiteral("lstSWUMO");
    // A label is set only when one is given; an empty one leaves SlownikPole's own.
    const auto pole = [](const char* kolumna, const char* kontrolka, const char* etykieta = "") {
        lists::SlownikPole p(QString::fromLatin1(kolumna), QString::fromLatin1(kontrolka));
        if (*etykieta) p.Etykieta(QString::fromUtf8(etykieta));
        return p;
    };
    // A rate is named as the bill's refusal of an unreadable one names it.
    const auto stawka = [&pole](const char* kolumna, const char* kontrolka) {
        // The label comes from core::FieldLabel for the swumo column.
        return pole(kolumna, kontrolka).Etykieta(core::FieldLabel(QStringLiteral("swumo"), QString::fromLatin1(kolumna)));
    };
    o.pola = {pole("symbol", "txtSymbol", "Symbol"),
              pole("Aktywny", "cbAktywny"),
              pole("Indgum", "cmbIndgum", "Źródło przychodu"),
              pole("nazwa", "txtNazwa", "Nazwa dokumentu"),
              pole("UmoTresc", "txtUmoTresc", "Szablon umowy"),
              lists::SlownikPole::Opcje(QStringLiteral("RachStandard"), QStringLiteral("opStandard"), true,
                                        QStringLiteral("opDefiniowany"), false),
              pole("RachDrukPot", "cbRachDrukPot"),
              pole("RachDrukOsw", "cbRachDrukOsw"),
              pole("RachDrukRach", "cbRachDrukRach"),
              pole("RachDrukWyp", "cbRachDrukWyp"),
              pole("RachDrukStr", "cbRachDrukStr"),
              pole("RachTresc", "txtRachTresc", "Szablon rachunku"),
              stawka("PodKoszProc", "txtPodKoszProc"),
              stawka("PodStawProc", "txtPodStawProc"),
              pole("UbZdPraLicz", "cbUbZdPraLicz"),
              stawka("UbZdPraProc", "txtUbZdPraProc"),
              stawka("PodZdroProc", "txtPodZdroProc"),
              pole("UbSpoPraLicz", "cbUbSpoPraLicz"),
              stawka("UbEmPraProc", "txtUbEmPraProc"),
              stawka("UbRePraProc", "txtUbRePraProc"),
              stawka("UbChPraProc", "txtUbChPraProc"),
              pole("UbSpoFirLicz", "cbUbSpoFirLicz"),
              stawka("UbEmFirProc", "txtUbEmFirProc"),
              stawka("UbReFirProc", "txtUbReFirProc"),
              stawka("UbWyFirProc", "txtUbWyFirProc"),
              stawka("UbFPFirProc", "txtUbFPFirProc"),
              stawka("UbFGFirProc", "txtUbFGFirProc"),
              pole("Indoso", "txtIndoso")};
    // Contracts name their definition by a relation or, in older databases, by number only.
    o.uzycie = {QStringLiteral("SELECT Indumo FROM umumo WHERE Indumo = ?1")};
    // The refusal that goes with the uzycie query above.
    o.wUzyciu = QStringLiteral("Definicja nie może zostać usunięta, ponieważ są zawarte umowy tego rodzaju.");
    return o;
}

// The ui is created in the initializer, and setupUi must run before any control is touched below.
sloSWUMO::sloSWUMO(QWidget* parent) : DictionaryForm(Opis(), parent), ui(std::make_unique<Ui::sloSWUMO>()) {
    ui->setupUi(this);
    ui->txtIndoso->hide();
    ui->cmbIndgum->setSql(QStringLiteral("SELECT indgum, indgum || '. ' || nazwa FROM swgum ORDER BY indgum"));
    ui->cmbIndgum->setSlownik(QStringLiteral("SWGUM"));
    ui->cmbIndgum->setAllowNull(true);
    // The filter sits on both the wrapper and its inner combo box, so Insert is caught whichever
    // holds the focus.
    ui->cmbIndgum->installEventFilter(this);
    ui->cmbIndgum->comboBox()->installEventFilter(this);
    // The templates change only through the editor; their boxes take the background of locked fields.
    for (controls::QorRichText* r : {ui->txtUmoTresc, ui->txtRachTresc}) {
        r->editor()->setReadOnly(true);
        QPalette p = r->editor()->palette();
        p.setColor(QPalette::Base, core::DisabledFieldColor());
        r->editor()->setPalette(p);
    }
    for (const Przelacznik& p : przelacznikiStawek())
        connect(ui.get()->*p.przelacznik, &QCheckBox::toggled, this, [this] { przelaczniki(); });
    connect(ui->opStandard, &QRadioButton::toggled, this, [this] { wydruk(); });
    connect(ui->cmdEdytUmoTresc, &QToolButton::clicked, this, [this] { szablon(true); });
    connect(ui->cmdEdytRachTresc, &QToolButton::clicked, this, [this] { szablon(false); });
    connect(ui->cmbWczytaj, &QPushButton::clicked, this, [this] { kopiuj(); });
    // The standard bill is set before Ustaw and Odczyt run.
    ui->opStandard->setChecked(true);
    Ustaw();
    // The combo reads its rows from the database the window reads.
    ui->cmbIndgum->setDatabase(session::state().BazaDanych);
    // The combo is filled before Odczyt, so it already holds its rows when the entry's value
    // reaches it.
    ui->cmbIndgum->Refresh();
    Odczyt();
}

sloSWUMO::~sloSWUMO() = default;

void sloSWUMO::przelaczniki() {
    for (const Przelacznik& p : przelacznikiStawek()) {
        // A ticked but disabled switch still disables its rates.
        const bool on = (ui.get()->*p.przelacznik)->isChecked() && (ui.get()->*p.przelacznik)->isEnabled();
        for (auto stawka : p.stawki) core::ControlEnable(ui.get()->*stawka, on);
    }
}

void sloSWUMO::wydruk() {
    const bool standard = ui->opStandard->isChecked();
    // A standard bill shows the component frame and cbRachDrukStr; a defined bill shows the
    // template box and its edit button instead.
    ui->fraSkladniki->setVisible(standard);
    ui->cbRachDrukStr->setVisible(standard);
    ui->txtRachTresc->setVisible(!standard);
    ui->cmdEdytRachTresc->setVisible(!standard);
}

void sloSWUMO::PoOdczycie() {
    // The caption names a copy's source only while the copy is being made.
    setWindowTitle(Opis().tytul);
    // A copy becomes a definition only by a save.
    ui->cmbWczytaj->setEnabled(wolno());
    // With no key shown, both templates are cleared so the previous entry's text does not linger.
    if (ui->txtIndumo->text().isEmpty())
        for (controls::QorRichText* r : {ui->txtUmoTresc, ui->txtRachTresc}) r->setText(QString());
    // Rates and print layout are recomputed after each read, since the read sets the switches and
    // the radio pair.
    przelaczniki();
    wydruk();
}

void sloSWUMO::NowyWpisPropozycja() {
    for (controls::QorRichText* r : {ui->txtUmoTresc, ui->txtRachTresc}) r->setText(QString());
    przelaczniki();
    ui->txtSymbol->setFocus();
}

bool sloSWUMO::PrzedZapisem() {
    // Saving an existing entry needs a selected key; a new entry passes.
    if (!NowyWpis() && ui->txtIndumo->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Nie wybrano definicji do zapisania. Aby dodać nową definicję, użyj przycisku „Nowy”."),
                   ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
        return false;
    }
    // Blocks txtIndoso's signals while the current user id is written into the hidden field, so
    // the write raises none of them.
    const QSignalBlocker cisza(ui->txtIndoso);
    ui->txtIndoso->setText(session::state().UzytkownikId);
    return true;
}

std::optional<QString> sloSWUMO::UsuniecieOdmowa(dao::Database& db, const lists::SlownikKlucz& klucz) {
    // An empty key has nothing to check, so there is no refusal.
    if (klucz.isEmpty()) return std::nullopt;
    const QString numer = klucz.first().toString();
    // A register lists its definitions as a text of numbers; a number counts only whole.
    static const QRegularExpression separator(QStringLiteral("[^0-9]+"));
    auto rs = db.OpenRecordset(QStringLiteral("SELECT nazwa, Dokumenty FROM swrum ORDER BY nazwa"), dao::RecordsetType::Snapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Columns 0 and 1 follow the SELECT: name, then Dokumenty. Registers are scanned by name,
        // and the first one that lists the definition is named.
        const QStringList numery = rs->Get(1).toString().split(separator, Qt::SkipEmptyParts);
        if (numery.contains(numer))
            return QStringLiteral("Definicja nie może zostać usunięta, ponieważ jest dozwolona w rejestrze „%1”.")
                .arg(rs->Get(0).toString());
    }
    return std::nullopt;
}

bool sloSWUMO::eventFilter(QObject* watched, QEvent* event) {
    // Insert on the income source combo opens the sloSWGUM dictionary. The key is consumed whether
    // or not it opened.
    if ((watched == ui->cmbIndgum || watched == ui->cmbIndgum->comboBox()) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert) {
        QPointer<QWidget> okno;
        try {
            core::SlownikShow(okno, QStringLiteral("sloSWGUM"), this, QString());
        } catch (const std::exception&) {
            // The window stays as it was when the dictionary cannot open.
        }
        return true;
    }
    return DictionaryForm::eventFilter(watched, event);
}

void sloSWUMO::szablon(bool umowa) {
    controls::QorRichText* pole = umowa ? ui->txtUmoTresc : ui->txtRachTresc;
    const definitions::RichBoxAnswer a = definitions::RichBoxEdit(
        this, {umowa ? QStringLiteral("Szablon umowy") : QStringLiteral("Szablon rachunku"),
               pole->Text().isEmpty() ? QString() : pole->TextRTF(), umowa ? MenuUmowy() : MenuRachunku(), true});
    // Brings this window back to the front after the editor closes, whether or not it saved.
    activateWindow();
    if (!a.Zapisz) return;
    // An empty text is accepted and clears the template. Non-RTF text is refused and the field
    // keeps its old value.
    if (!a.text.isEmpty() && !rtf::IsRtf(a.text.toUtf8())) {
        ui::MsgBox(QStringLiteral("%1: tekst nie jest dokumentem RTF i nie został przyjęty.")
                       .arg(umowa ? QStringLiteral("Szablon umowy") : QStringLiteral("Szablon rachunku")),
                   ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
        return;
    }
    pole->setTextRTF(a.text);
    // The entry is marked changed only after the field has taken the new text.
    Zmiana();
}

void sloSWUMO::kopiuj() {
    // The same wolno check that enables the button in PoOdczycie.
    if (!wolno()) return;
    dao::Value klucz;
    // The box goes over this window, wherever the window lies on the screen (in twips).
    const QPoint okno = isWindow() ? frameGeometry().topLeft() : mapToGlobal(QPoint(0, 0));
    try {
        klucz = lists::InputCombo(QStringLiteral("Podaj nazwę umowy, na podstawie której zostanie utworzona nowa definicja."),
                                  QStringLiteral("Wczytaj z innego dokumentu"), dao::Null(),
                                  lists::PixelsToTwips(okno.x()) + 2000, std::max(0, lists::PixelsToTwips(okno.y()) - 200),
                                  QStringLiteral("SELECT indumo, nazwa FROM swumo ORDER BY nazwa "));
    } catch (const std::exception& e) {
        // The definitions to copy from could not be read: the user is told why nothing came.
        core::ErrorShowRead(windowTitle() + QStringLiteral(":Kopiuj"), e);
        // Reset so the check below returns without starting a copy.
        klucz = dao::Null();
    }
    // The box belongs to the main window: the keyboard comes back here, not to the lists behind.
    raise();
    activateWindow();
    // A cancelled box or an empty choice copies nothing.
    if (dao::IsNull(klucz) || klucz.toString().isEmpty()) return;
    // The copy is made only into a new entry, and only when Nowy reports true.
    if (!Nowy()) return;
    DefinicjaKopiuj(klucz);
}

void sloSWUMO::DefinicjaKopiuj(const dao::Value& klucz) {
    const auto& db = session::state().BazaDanych;
    // Without a database the copy is dropped silently.
    if (!db) return;
    std::optional<lists::SlownikWiersz> w;
    try {
        const core::ReadStep krok;
        w = lists::SlownikOdczyt(*db, Opis(), {klucz});
    } catch (const std::exception& e) {
        core::ErrorShowRead(windowTitle() + QStringLiteral(":Kopiuj"), e);
        return;
    }
    if (!w) return;
    // Column names are lowercased because the row's keys are looked up in lower case.
    const auto kolumna = [&](const char* nazwa) { return w->value(QString::fromLatin1(nazwa).toLower()); };
    // A value the program cannot read would come over as an empty box, and a copy saved with it
    // would compute its bills without that rate: nothing is copied.
    for (const auto& [k, c] : kKopiowane) {
        QWidget* cel = findChild<QWidget*>(QString::fromLatin1(c));
        const dao::Value v = kolumna(k);
        // The read check depends on the control type. The rich text templates are never counted
        // unreadable.
        const bool nieczytelna = qobject_cast<QCheckBox*>(cel)                ? dao::CzytajPrzelacznik(v).nieczytelna
                                 : qobject_cast<controls::QorNumber*>(cel)    ? dao::CzytajStawke(v).nieczytelna
                                 : qobject_cast<controls::QorCombo*>(cel)     ? dao::CzytajLiczbe(v).nieczytelna
                                                                              : false;
        if (!nieczytelna) continue;
        QString pole = core::FieldLabel(QStringLiteral("swumo"), QString::fromLatin1(k));
        // The fallback when FieldLabel gives no label for the column.
        if (pole.isEmpty()) pole = QStringLiteral("Źródło przychodu");
        QStringList nazwa;
        // The definition is named by its symbol and name, skipping blanks and joining with " - ".
        for (const char* n : {"symbol", "nazwa"})
            if (const QString t = kolumna(n).toString().trimmed(); !t.isEmpty()) nazwa << t;
        ui::MsgBox(QStringLiteral("Nie można skopiować definicji: definicja umowy „%1” ma w polu „%2” wartość, której "
                                  "program nie może odczytać. Popraw definicję umowy.")
                       .arg(nazwa.join(QStringLiteral(" - ")), pole),
                   ui::Buttons::Ok, ui::Icon::Warning, windowTitle(), 1, this);
        // The list goes back to the source definition and the window reads it again, leaving no
        // partial copy in the boxes.
        ListaNaZrodlo({klucz});
        Odczyt();
        return;
    }
    setWindowTitle(QStringLiteral("Dane dokumentu: ") + kolumna("symbol").toString());
    ui->txtSymbol->setText(kolumna("symbol").toString());
    QString nazwa = QStringLiteral("Kopia ") + kolumna("nazwa").toString();
    // For example, "Kopia " plus a 28-character name is 34 characters, so it is cut to 30 and the
    // user is told.
    if (nazwa.size() > kNazwaMax) {
        nazwa.truncate(kNazwaMax);
        ui::MsgBox(QStringLiteral("Nazwa kopii została skrócona do %1 znaków: „%2”.").arg(kNazwaMax).arg(nazwa),
                   ui::Buttons::Ok, ui::Icon::Information, windowTitle(), 1, this);
    }
    ui->txtNazwa->setText(nazwa);
    for (const auto& [k, c] : kKopiowane) {
        const dao::Value v = kolumna(k);
        QWidget* cel = findChild<QWidget*>(QString::fromLatin1(c));
        // Each column goes to its control by type. An unchecked null clears the rich text box.
        if (auto* combo = qobject_cast<controls::QorCombo*>(cel)) combo->setValue(v);
        else if (auto* rich = qobject_cast<controls::QorRichText*>(cel)) rich->setTextRTF(dao::IsNull(v) ? QString() : v.toString());
        else if (auto* liczba = qobject_cast<controls::QorNumber*>(cel)) liczba->setVariantValue(v);
        else if (auto* box = qobject_cast<QCheckBox*>(cel)) box->setChecked(!dao::IsNull(v) && v.toDouble() != 0);
    }
    // The list points at the source while the copy stays an unsaved new entry, and Zmiana marks it
    // as changed.
    ListaNaZrodlo({klucz});
    Zmiana();
}
