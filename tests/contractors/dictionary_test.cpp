// The dictionary pattern on the contractor groups window.
#include "fixture.h"

#include "core/database.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "fundor/fundor.h"
#include "karSWBIO.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "lists/widgetDictionaryForm.h"
#include "platform/controls/qornumber.h"
#include "platform/controls/qorupdown.h"
#include "sloSWGZB.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace ctest {
namespace {

class GroupsDictionary : public ContractorsTest {
protected:
    // Each call builds a fresh window, hands it to keep and shows it, so a test that loops over
    // cases gets a new window for every case.
    sloSWGZB* Okno() {
        auto* w = keep(new sloSWGZB);
        w->show();
        return w;
    }
    // The frame title shows the window's mode: "Właściwości" while an existing entry is shown and
    // "Nowy wpis" while a new one is being entered, as the tests below check.
    static QString Rama(sloSWGZB* w) { return C<QGroupBox>(w, "fraWlas")->title(); }
    static QLineEdit* Nazwa(sloSWGZB* w) { return C<QLineEdit>(w, "txtNazwa"); }
    static QLineEdit* Numer(sloSWGZB* w) { return C<QLineEdit>(w, "txtIndgzb"); }
    static controls::QorList* Lista(sloSWGZB* w) { return C<controls::QorList>(w, "lstSWGZB"); }
    static QPushButton* B(sloSWGZB* w, const char* name) { return C<QPushButton>(w, name); }
    // Setting the list's value by key acts as a selection, so the window reacts as if the user
    // picked that entry; with unsaved edits this raises the save prompt.
    static void Wybierz(sloSWGZB* w, qint64 klucz) { Lista(w)->setValue(klucz); }
    // The fixture's data holds three groups, so 3 is the count tests expect when nothing was added
    // or deleted.
    int Grup() { return Ile(QStringLiteral("SELECT * FROM swgzb")); }
};

// On opening, the list holds the three groups and the one shown is "Pracownicy firmy", the first
// by name; the number box only displays the key, and save stays off until something is edited.
TEST_F(GroupsDictionary, ShowsTheFirstGroupByNameOnOpening) {
    sloSWGZB* w = Okno();
    EXPECT_EQ(w->objectName(), QStringLiteral("sloSWGZB"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Grupy pracowników (zleceniobiorców)"));
    EXPECT_EQ(Lista(w)->ListCount(), 3);
    EXPECT_EQ(Nazwa(w)->text(), QStringLiteral("Pracownicy firmy"));
    EXPECT_EQ(Numer(w)->text(), QString::number(Grupa(QStringLiteral("Pracownicy firmy"))));
    EXPECT_EQ(Rama(w), QStringLiteral("Właściwości"));
    EXPECT_FALSE(Numer(w)->isEnabled());
    EXPECT_TRUE(B(w, "cmdUsun")->isEnabled());
    EXPECT_FALSE(B(w, "cmdZapisz")->isEnabled());
}

// A freshly created company database has no groups, so nothing can be shown: the name box and
// delete start off, and only "Nowy wpis" makes the name editable.
TEST_F(GroupsDictionary, AnEmptyTableThenItsFirstEntry) {
    const QString pusta = dir_.file(QStringLiteral("pusta.db"));
    fundor::CreateCompanyDatabase(pusta);
    ASSERT_TRUE(core::BaseConnect(pusta, QString()));
    sloSWGZB* w = Okno();
    EXPECT_EQ(Rama(w), QStringLiteral("Właściwości"));
    EXPECT_FALSE(Nazwa(w)->isEnabled());
    EXPECT_FALSE(B(w, "cmdUsun")->isEnabled());
    B(w, "cmdNowy")->click();
    EXPECT_EQ(Rama(w), QStringLiteral("Nowy wpis"));
    EXPECT_TRUE(Nazwa(w)->isEnabled());
    Nazwa(w)->setText(QStringLiteral("Pierwsza"));
    // Typing a name is what turns save on; after saving, the window returns to "Właściwości" with
    // the new row selected and its key in the number box.
    EXPECT_TRUE(B(w, "cmdZapisz")->isEnabled());
    B(w, "cmdZapisz")->click();
    EXPECT_EQ(Rama(w), QStringLiteral("Właściwości"));
    EXPECT_EQ(Lista(w)->Text(), QStringLiteral("Pierwsza"));
    EXPECT_EQ(Numer(w)->text(), QString::number(Grupa(QStringLiteral("Pierwsza"))));
    EXPECT_TRUE(B(w, "cmdUsun")->isEnabled());
    EXPECT_FALSE(B(w, "cmdZapisz")->isEnabled());
}

// The new name duplicates an existing group, so the window must select the saved row by its key
// (the largest Indgzb) rather than by the first match on the name; the count goes from 3 to 4.
TEST_F(GroupsDictionary, ANewEntryIsSelectedByItsKeyEvenWhenItsNameIsTaken) {
    sloSWGZB* w = Okno();
    B(w, "cmdNowy")->click();
    Nazwa(w)->setText(QStringLiteral("Zleceniobiorcy"));
    B(w, "cmdZapisz")->click();
    const qint64 nowy = Wartosc(QStringLiteral("SELECT max(Indgzb) FROM swgzb")).toLongLong();
    EXPECT_EQ(Lista(w)->Value().toLongLong(), nowy);
    EXPECT_EQ(Numer(w)->text(), QString::number(nowy));
    EXPECT_EQ(Grup(), 4);
}

// One case per answer to the save prompt raised when another entry is chosen while the shown one
// has edits; each case checks the selection, the name box, the save button and the stored name
// afterwards.
TEST_F(GroupsDictionary, ChoosingAnotherEntryWithEditsAsks) {
    const qint64 zlec = Grupa(QStringLiteral("Zleceniobiorcy"));
    const qint64 dziel = Grupa(QStringLiteral("Wykonawcy dzieł"));
    const struct {
        const char* name;
        ui::Answer answer;
        qint64 list;      // the list's entry afterwards
        QString frame;    // the name box afterwards
        bool zapisz;      // "&Zapisz" still on
        QString stored;   // the edited group's name in the table
    } cases[] = {
        {"Cancel: the list goes back to the entry shown", ui::Answer::Cancel, zlec, QStringLiteral("Zlecenia"), true,
         QStringLiteral("Zleceniobiorcy")},
        {"No: the edits are dropped", ui::Answer::No, dziel, QStringLiteral("Wykonawcy dzieł"), false,
         QStringLiteral("Zleceniobiorcy")},
        {"Yes: saved, then the chosen entry", ui::Answer::Yes, dziel, QStringLiteral("Wykonawcy dzieł"), false,
         QStringLiteral("Zlecenia")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "Yes" case renames the group in the table, so the name is restored before every case
        // to give each one the same start.
        db().Execute(QStringLiteral("UPDATE swgzb SET nazwa = 'Zleceniobiorcy' WHERE Indgzb = ?"), {zlec});
        sloSWGZB* w = Okno();
        Wybierz(w, zlec);
        Nazwa(w)->setText(QStringLiteral("Zlecenia"));
        // The answer is queued before the selection change, because the prompt appears during that
        // change and takes its answer from the queue.
        user_->queueMessage(c.answer);
        Wybierz(w, dziel);
        EXPECT_EQ(user_->messages().last().text, QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"));
        EXPECT_EQ(user_->messages().last().title, QStringLiteral("Grupy pracowników (zleceniobiorców)"));
        EXPECT_EQ(Lista(w)->Value().toLongLong(), c.list);
        EXPECT_EQ(Nazwa(w)->text(), c.frame);
        EXPECT_EQ(B(w, "cmdZapisz")->isEnabled(), c.zapisz);
        EXPECT_EQ(Wartosc(QStringLiteral("SELECT nazwa FROM swgzb WHERE Indgzb = ?"), {zlec}).toString(), c.stored);
        // Only "Cancel" leaves save on, since the edits stay pending on the entry that is still
        // shown.
        if (c.zapisz) {
            // Delete acts on the entry shown; the database refuses it, as contractors belong to it.
            B(w, "cmdUsun")->click();
            EXPECT_EQ(user_->messages().last().text,
                      QStringLiteral("Grupa nie może zostać usunięta, ponieważ należą do niej zleceniobiorcy."));
            // The edits are still pending, so closing asks again; "No" drops them and lets close
            // succeed.
            user_->queueMessage(ui::Answer::No);  // closing with the edits asks
        }
        EXPECT_TRUE(w->close());
        Events();
    }
    // No case adds or deletes a group, every queued answer is used up and no error was recorded.
    EXPECT_EQ(Grup(), 3);
    EXPECT_EQ(user_->pendingAnswers(), 0);
    EXPECT_TRUE(errors_.isEmpty());
}

// A group no contractor uses can be deleted; the fixture's three groups are in use.
TEST_F(GroupsDictionary, DeleteRemovesAnUnusedEntryAndRefusesAUsedOne) {
    db().Execute(QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('Archiwalna')"));
    sloSWGZB* w = Okno();
    Wybierz(w, Grupa(QStringLiteral("Archiwalna")));
    // Deleting the unused group asks nothing: the count drops from 4 to 3, and the name box
    // follows whatever entry the list moves to.
    B(w, "cmdUsun")->click();
    EXPECT_EQ(Grup(), 3);
    EXPECT_TRUE(Pytania().isEmpty());
    EXPECT_EQ(Lista(w)->ListCount(), 3);
    EXPECT_EQ(Nazwa(w)->text(), Lista(w)->Text());

    // The entry now shown is one of the used groups, so the same delete is refused with a message
    // and the count stays at 3.
    B(w, "cmdUsun")->click();
    EXPECT_EQ(Grup(), 3);
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral("Grupa nie może zostać usunięta, ponieważ należą do niej zleceniobiorcy.")});
    EXPECT_TRUE(errors_.isEmpty());

    // In "Nowy wpis" delete only drops the new entry.
    B(w, "cmdNowy")->click();
    // In new-entry mode nothing is stored yet, so delete only leaves that mode and no row goes
    // away.
    B(w, "cmdUsun")->click();
    EXPECT_EQ(Rama(w), QStringLiteral("Właściwości"));
    EXPECT_EQ(Grup(), 3);
}

// Escape in the name box restores the stored name and leaves the window open; cancel in new-entry
// mode with nothing typed closes the window instead.
TEST_F(GroupsDictionary, CancelDropsEditsOrCloses) {
    sloSWGZB* w = Okno();
    // The QPointer becomes null once the window is deleted after pending events run, which is how
    // the test sees that it closed.
    QPointer<sloSWGZB> ptr = w;
    const QString nazwa = Nazwa(w)->text();
    Nazwa(w)->setText(QStringLiteral("Inna"));
    Key(Nazwa(w), Qt::Key_Escape);
    EXPECT_EQ(Nazwa(w)->text(), nazwa);
    EXPECT_TRUE(w->isVisible());
    B(w, "cmdNowy")->click();
    B(w, "cmdAnuluj")->click();  // nothing typed yet: closes
    Events();
    EXPECT_TRUE(ptr.isNull());
    EXPECT_TRUE(Pytania().isEmpty());
}

// Clearing the required name and then answering "Yes" on close makes the save fail: close returns
// false, two messages are shown and the window stays open.
TEST_F(GroupsDictionary, ClosingWithEditsAsksAndARefusedSaveKeepsTheWindow) {
    sloSWGZB* w = Okno();
    QPointer<sloSWGZB> ptr = w;
    Nazwa(w)->clear();
    user_->queueMessage(ui::Answer::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(Pytania(), (QStringList{QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"),
                                      QStringLiteral("Wymagane jest wprowadzenie danych do pola [Nazwa grupy]. Wprowadź dane i spróbuj ponownie.")}));
    EXPECT_TRUE(w->isVisible());
    Nazwa(w)->setText(QStringLiteral("Poprawiona"));
    user_->queueMessage(ui::Answer::Yes);
    // With a valid name the same answer saves and closes, and the row is stored once.
    EXPECT_TRUE(w->close());
    Events();
    EXPECT_TRUE(ptr.isNull());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swgzb WHERE nazwa = 'Poprawiona'")), 1);
}

// Both permission settings here leave this dictionary read-only: "EDW" with the read-only flag off
// and "E+W" with it on.
TEST_F(GroupsDictionary, UserWhoMayNotEditOnlyViews) {
    for (const auto& [poziom, tylkoOdczyt] : {std::pair{QStringLiteral("EDW"), false}, std::pair{QStringLiteral("E+W"), true}}) {
        SCOPED_TRACE(poziom.toStdString());
        Uprawnienia(poziom, tylkoOdczyt);
        sloSWGZB* w = Okno();
        EXPECT_FALSE(B(w, "cmdNowy")->isEnabled());
        EXPECT_FALSE(B(w, "cmdUsun")->isEnabled());
        // Typing still does not turn save on, and calling Zapisz or Usun directly is refused with
        // a message each time, giving two messages per setting and four in all.
        Nazwa(w)->setText(QStringLiteral("Zmieniona"));
        EXPECT_FALSE(B(w, "cmdZapisz")->isEnabled());
        EXPECT_FALSE(w->Zapisz());
        w->Usun();
        EXPECT_EQ(Grup(), 3);
        EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swgzb WHERE nazwa = 'Zmieniona'")), 0);
        B(w, "cmdAnuluj")->click();
        Events();
    }
    EXPECT_EQ(Pytania(), (QStringList{QStringLiteral("Brak uprawnień do zmiany danych."), QStringLiteral("Brak uprawnień do zmiany danych."),
                                      QStringLiteral("Brak uprawnień do zmiany danych."), QStringLiteral("Brak uprawnień do zmiany danych.")}));
}

// Switching to another database rereads the list from that database and drops unsaved edits
// without asking.
TEST_F(GroupsDictionary, DatabaseSwitchReadsTheOtherTableAndDropsEdits) {
    sloSWGZB* w = Okno();
    Nazwa(w)->setText(QStringLiteral("Niezapisana"));
    const QString pusta = dir_.file(QStringLiteral("pusta.db"));
    fundor::CreateCompanyDatabase(pusta);
    ASSERT_TRUE(core::BaseConnect(pusta, QString()));
    // The empty database has no groups, so the name box is cleared and off, and save is off.
    w->BaseChange();
    EXPECT_EQ(Lista(w)->ListCount(), 0);
    EXPECT_TRUE(Nazwa(w)->text().isEmpty());
    EXPECT_FALSE(Nazwa(w)->isEnabled());
    EXPECT_FALSE(B(w, "cmdZapisz")->isEnabled());
    ASSERT_TRUE(core::BaseConnect(dbPath(), QString()));
    // Going back to the fixture's database shows an entry again, and the text typed before the
    // switch was never stored.
    w->BaseChange();
    EXPECT_TRUE(Nazwa(w)->isEnabled());  // an entry shown again after an empty table
    EXPECT_TRUE(Pytania().isEmpty());
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swgzb WHERE nazwa = 'Niezapisana'")), 0);
}

// An open window holding a group combo must get the new group right after a save in this
// dictionary: one more item, found by the new group's key.
TEST_F(GroupsDictionary, SavingRefreshesTheGroupCombosOfOpenWindows) {
    auto* lista = keep(new karSWBIO);
    lista->show();
    auto* grupa = C<controls::QorCombo>(lista, "cmbGrupa");
    // This first check only confirms the combo answers Exists with false for a value it does not
    // hold.
    EXPECT_FALSE(grupa->Exists(QStringLiteral("x")));
    const int przed = grupa->ListCount();
    sloSWGZB* w = Okno();
    B(w, "cmdNowy")->click();
    Nazwa(w)->setText(QStringLiteral("Nowa grupa"));
    ASSERT_TRUE(w->Zapisz());
    EXPECT_EQ(grupa->ListCount(), przed + 1);
    EXPECT_TRUE(grupa->Exists(Grupa(QStringLiteral("Nowa grupa"))));
}

// Dictionaries keyed by several columns, built in code as their windows would be: the periods by
// month and year in number boxes, with no frame for the mode; the markers of one program, the
// program set by the window, with a read-only rich text box.
class KeyedWindow : public lists::DictionaryForm {
public:
    // Builds one control for each key and field of the description, choosing its type from the
    // prefix of its control name: "num" a QorNumber, "upd" a QorUpDown, "opt" a radio button;
    // otherwise a read-only field gets a QTextEdit and any other field a QLineEdit.
    explicit KeyedWindow(lists::SlownikOpis opis) : DictionaryForm(opis) {
        auto* l = new QVBoxLayout(this);
        auto add = [&](QWidget* w, const QString& name) {
            w->setObjectName(name);
            l->addWidget(w);
        };
        add(new controls::QorList, opis.lista);
        // Keys come before fields, and a key or field with an empty control name gets no control
        // at all, as the program key of the markers test shows.
        for (const lists::SlownikPole& p : opis.klucz + opis.pola) {
            if (p.kontrolka.isEmpty()) continue;
            QWidget* w = nullptr;
            if (p.kontrolka.startsWith(QLatin1String("num"))) w = new controls::QorNumber;
            else if (p.kontrolka.startsWith(QLatin1String("upd"))) w = new controls::QorUpDown;
            else if (p.kontrolka.startsWith(QLatin1String("opt"))) w = new QRadioButton;
            else if (p.tylkoOdczyt) w = new QTextEdit;
            else w = new QLineEdit;
            // Only the read-only branch makes a QTextEdit, so this marks that box read-only.
            if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(true);
            add(w, p.kontrolka);
            // A field with a second control name gets a second radio button, giving the pair used
            // by option fields.
            if (!p.kontrolka2.isEmpty()) add(new QRadioButton, p.kontrolka2);
        }
        for (const char* b : {"cmdNowy", "cmdUsun", "cmdZapisz", "cmdAnuluj", "cmdZamknij"})
            add(new QPushButton(QString::fromLatin1(b)), QString::fromLatin1(b));
        resize(300, 400);
        // Ustaw runs only after the list, the field controls and the buttons have all been created
        // and named.
        Ustaw();
    }
};

// Tests that build KeyedWindow from a description written in the test, with B as a shortcut to the
// window's buttons.
class KeyedDictionary : public ContractorsTest {
protected:
    static QPushButton* B(QWidget* w, const char* name) { return C<QPushButton>(w, name); }
};

TEST_F(KeyedDictionary, PeriodsAreReadAndAddedByMonthAndYear) {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloDBOKO");
    o.tytul = QStringLiteral("Okresy obliczeniowe");
    o.tabela = QStringLiteral("dboko");
    o.tag = QStringLiteral("DBOKO");
    o.klucz = {{QStringLiteral("miesiac"), QStringLiteral("numMiesiac")}, {QStringLiteral("rok"), QStringLiteral("numRok")}};
    o.kluczAutomatyczny = false;
    o.listaSql = QStringLiteral("SELECT miesiac || '.' || rok, miesiac || '.' || rok || char(9) || nazwa FROM dboko "
                                "ORDER BY rok DESC, miesiac DESC");
    o.lista = QStringLiteral("lstDBOKO");
    // Splits a list value such as "7.2031" at the dot into the key {7, 2031}; a part that is
    // missing reads as 0.
    o.kluczZListy = [](const QVariant& v) {
        const QStringList czesci = v.toString().split(QLatin1Char('.'));
        return lists::SlownikKlucz{czesci.value(0).toInt(), czesci.value(1).toInt()};
    };
    // The reverse of the split: the key {7, 2031} becomes the list value "7.2031".
    o.kluczDoListy = [](const lists::SlownikKlucz& k) {
        return QVariant(QString::number(k.value(0).toInt()) + QLatin1Char('.') + QString::number(k.value(1).toInt()));
    };
    o.pola = {{QStringLiteral("nazwa"), QStringLiteral("txtNazwa")}};
    o.rama.clear();
    o.okresy = true;
    Uprawnienia(QStringLiteral("EDW"));  // "D" leaves the periods editable

    auto* w = keep(new KeyedWindow(o));
    w->show();
    // The newest period is packed as rok * 100 + miesiac, e.g. 2031 * 100 + 7 = 203107, so % 100
    // gives the month 7 and / 100 gives the year 2031.
    const auto newest = Wartosc(QStringLiteral("SELECT max(rok * 100 + miesiac) FROM dboko")).toInt();
    EXPECT_EQ(w->Tryb(), QStringLiteral("Właściwości"));
    EXPECT_EQ(C<controls::QorNumber>(w, "numMiesiac")->Value(), newest % 100);
    EXPECT_EQ(C<controls::QorNumber>(w, "numRok")->Value(), newest / 100);
    // The key boxes stay off while an existing period is shown; the key is only typed in new-entry
    // mode.
    EXPECT_FALSE(C<controls::QorNumber>(w, "numRok")->isEnabled());

    B(w, "cmdNowy")->click();
    EXPECT_TRUE(w->NowyWpis());
    C<controls::QorNumber>(w, "numMiesiac")->setValue(7);
    C<controls::QorNumber>(w, "numRok")->setValue(2031);
    C<QLineEdit>(w, "txtNazwa")->setText(QStringLiteral("Lipiec"));
    ASSERT_TRUE(w->Zapisz());
    // After saving, the list selects the new period by its value built from the key, "7.2031".
    EXPECT_EQ(C<controls::QorList>(w, "lstDBOKO")->Value().toString(), QStringLiteral("7.2031"));
    EXPECT_EQ(w->Tryb(), QStringLiteral("Właściwości"));
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT nazwa FROM dboko WHERE miesiac = 7 AND rok = 2031")).toString(),
              QStringLiteral("Lipiec"));
    B(w, "cmdUsun")->click();
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM dboko WHERE miesiac = 7 AND rok = 2031")), 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
}

TEST_F(KeyedDictionary, UpDownBoxesAndOptionPairsAreShownAndStored) {
    // The table and its single row exist only for this test, so the values read back are those of
    // that row.
    db().Execute(QStringLiteral("CREATE TABLE terminy (ind INTEGER PRIMARY KEY AUTOINCREMENT, dni INTEGER, "
                                "aktywny INTEGER, nazwa TEXT)"));
    db().Execute(QStringLiteral("INSERT INTO terminy (dni, aktywny, nazwa) VALUES (14, 0, 'Dwa tygodnie')"));
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloTERMINY");
    o.tytul = QStringLiteral("Terminy");
    o.tabela = QStringLiteral("terminy");
    o.tag = QStringLiteral("TERMINY");
    o.klucz = {{QStringLiteral("ind"), QStringLiteral("txtInd")}};
    o.listaSql = QStringLiteral("SELECT ind, nazwa FROM terminy ORDER BY dni");
    o.lista = QStringLiteral("lstTERMINY");
    // The option pair stores -1 when "optTak" is checked and 0 when "optNie" is, so the stored 0
    // shows as "optNie" checked.
    o.pola = {{QStringLiteral("dni"), QStringLiteral("updDni")},
              lists::SlownikPole::Opcje(QStringLiteral("aktywny"), QStringLiteral("optTak"), -1, QStringLiteral("optNie"), 0),
              {QStringLiteral("nazwa"), QStringLiteral("txtNazwa")}};
    auto* w = keep(new KeyedWindow(o));
    w->show();
    EXPECT_EQ(C<controls::QorUpDown>(w, "updDni")->Value(), 14);
    EXPECT_TRUE(C<QRadioButton>(w, "optNie")->isChecked());

    // Changing the checked option counts as an edit and turns save on.
    C<QRadioButton>(w, "optTak")->setChecked(true);
    EXPECT_TRUE(B(w, "cmdZapisz")->isEnabled());
    C<controls::QorUpDown>(w, "updDni")->setValue(21);
    ASSERT_TRUE(w->Zapisz());
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT dni FROM terminy")).toInt(), 21);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT aktywny FROM terminy")).toInt(), -1);
    EXPECT_TRUE(C<QRadioButton>(w, "optTak")->isChecked());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
}

// Markers are keyed by program and marker; the program key has no control and is fixed by the
// window, so the list and each change apply to that program only.
TEST_F(KeyedDictionary, MarkersOfTheProgramTheWindowIsSetTo) {
    lists::SlownikOpis o;
    o.forma = QStringLiteral("sloSWWKS");
    o.tytul = QStringLiteral("Wyróżniki księgowe");
    o.tabela = QStringLiteral("swwks");
    o.tag = QStringLiteral("SWWKS");
    o.klucz = {{QStringLiteral("Indprg"), QString()}, {QStringLiteral("Indwks"), QStringLiteral("txtIndwks")}};
    o.kluczAutomatyczny = false;
    o.listaSql = QStringLiteral("SELECT indwks, indwks || char(9) || nazwa FROM swwks WHERE Indprg = ? ORDER BY indwks");
    o.lista = QStringLiteral("lstSWWKS");
    o.pola = {{QStringLiteral("nazwa"), QStringLiteral("txtNazwa")},
              lists::SlownikPole::DoOdczytu(QStringLiteral("nazwa"), QStringLiteral("rtfOpis"))};
    o.rama.clear();
    // A row of another program carries the same marker, written with a quote, so the test can
    // check that saving and deleting do not touch it.
    db().Execute(QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('XX', 'A''1', 'Obcy')"));

    auto* w = keep(new KeyedWindow(o));
    // The fixed key is set before the window is shown, so the first read of the list already
    // counts only the "QV" rows.
    w->UstawKluczStaly(QStringLiteral("Indprg"), QStringLiteral("QV"));
    w->show();
    const int przed = C<controls::QorList>(w, "lstSWWKS")->ListCount();
    EXPECT_EQ(przed, Ile(QStringLiteral("SELECT * FROM swwks WHERE Indprg = 'QV'")));
    B(w, "cmdNowy")->click();
    C<QLineEdit>(w, "txtIndwks")->setText(QStringLiteral("A'1"));
    C<QLineEdit>(w, "txtNazwa")->setText(QStringLiteral("Własny"));
    ASSERT_TRUE(w->Zapisz());
    EXPECT_EQ(C<controls::QorList>(w, "lstSWWKS")->ListCount(), przed + 1);
    EXPECT_EQ(C<controls::QorList>(w, "lstSWWKS")->Value().toString(), QStringLiteral("A'1"));
    // The read-only box shows the same "nazwa" column as the name field, so it holds the saved
    // name.
    EXPECT_EQ(C<QTextEdit>(w, "rtfOpis")->toPlainText(), QStringLiteral("Własny"));
    B(w, "cmdUsun")->click();
    // Deleting the new marker leaves exactly one row with that marker, and it is the other
    // program's.
    EXPECT_EQ(Ile(QStringLiteral("SELECT * FROM swwks WHERE Indwks = 'A''1'")), 1);
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Indprg FROM swwks WHERE Indwks = 'A''1'")).toString(), QStringLiteral("XX"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
// A text longer than its column is refused naming the column's size in the form its number takes.
TEST_F(KeyedDictionary, ATextLongerThanItsColumnIsToldInTheFormOfItsSize) {
    // Each case passes a text one character over the column's limit, and the message names the
    // limit with the noun in the form that number needs: 2 and 3 "znaki", 30 "znaków".
    lists::SlownikOpis opis;
    opis.tabela = QStringLiteral("swwks");
    const struct {
        const char* kolumna;
        int dlugosc;
        const char* komunikat;
    } przypadki[] = {
        {"Indprg", 3, "Pole „Indprg” może mieć najwyżej 2 znaki."},
        {"Indwks", 4, "Pole „Indwks” może mieć najwyżej 3 znaki."},
        {"nazwa", 31, "Pole „nazwa” może mieć najwyżej 30 znaków."},
    };
    for (const auto& p : przypadki) {
        // QString(n, 'x') makes n copies of 'x', e.g. 3 characters for "Indprg", whose limit is 2.
        QList<QPair<QString, dao::Value>> wartosci{{QLatin1String(p.kolumna), QString(p.dlugosc, QLatin1Char('x'))}};
        // An empty string from value_or stands for no message, so a text that was accepted would
        // fail the comparison.
        EXPECT_EQ(lists::SlownikSprawdz(db(), opis, false, wartosci).value_or(QString()).toStdString(), p.komunikat);
    }
}

}  // namespace ctest
