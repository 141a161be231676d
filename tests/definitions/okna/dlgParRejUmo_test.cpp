// The register parameters dialog: opened from the menu on the current register, saved, and the
// change seen by the register selector and the next number; refusals write nothing.
#include "definitions/dlgParRejUmo.h"

#include "core/database.h"

#include "definitions/numeracja.h"
#include "definitions/rejestry.h"
#include "fixture.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlistcheck.h"
#include "support/dlugaoperacja.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

using definitions::dlgParRejUmo;

class DlgParRejUmoTest : public regtest::RejestrOknaTest {
protected:
    dlgParRejUmo* otworz() {
        mainwindow::Run(QStringLiteral("mnuParRejestr"));
        QWidget* w = nullptr;
        core::FormFind(QStringLiteral("dlgParRejUmo"), w);
        return qobject_cast<dlgParRejUmo*>(w);
    }
};

TEST_F(DlgParRejUmoTest, SavedRegisterIsSeenBySelectorAndNextNumber) {
    ASSERT_GT(rejestr_, 0);
    QPointer<dlgParRejUmo> d = otworz();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->txtNazwa->text(), QStringLiteral("Umowy cywilnoprawne"));
    EXPECT_EQ(d->cmbNumS2->Text(), QStringLiteral("Miesiąc"));
    EXPECT_EQ(d->cmbNumS3->Text(), QStringLiteral("Rok [4]"));
    EXPECT_TRUE(d->obRoczna->isChecked());
    EXPECT_TRUE(d->cmbNumS2->isEnabled()) << "no contracts yet";
    EXPECT_FALSE(d->cmdZastosuj->isEnabled());
    QStringList definicje;
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT Indumo FROM swumo ORDER BY nazwa"), dao::RecordsetType::ForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) definicje << rs->Get(0).toString();
    rs->Close();
    EXPECT_EQ(d->lstDokumenty->CheckedKeys(), definicje.join(u','))
        << "every definition of the demo register, in the list's (name) order";

    d->txtNazwa->setText(QStringLiteral("Zlecenia"));
    EXPECT_FALSE(d->cmdZastosuj->isEnabled()) << "the name alone offers nothing";
    d->cmbNumS2->setValue(definitions::kSkladnikRok4);
    EXPECT_TRUE(d->cmdZastosuj->isEnabled());
    d->cmbNumS3->setValue(QString());
    d->txtNumPo->setText(QStringLiteral("Z"));
    // Unticking the chosen default definition refills the chooser with the first one left.
    d->lstDokumenty->setCheckedKeys(QString::number(umowa1_));
    d->lstDokumenty->SetChecked(0, false);
    d->cmbStartDni->setEditText(QStringLiteral("14"));
    d->cmbStartter->setEditText(QStringLiteral("[data]"));
    d->cmdZastosuj->click();
    EXPECT_FALSE(d->cmdZastosuj->isEnabled());
    EXPECT_TRUE(d->isVisible()) << "Zastosuj stays open";
    d->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());

    EXPECT_TRUE(komunikaty().isEmpty()) << komunikaty().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tekst(QStringLiteral("SELECT NumSzablon FROM swrum WHERE Indrum = ?"), {rejestr_}), QStringLiteral("Numer/Rok[4]/Z"));
    EXPECT_EQ(liczba(QStringLiteral("SELECT StartDni FROM swrum WHERE Indrum = ?"), {rejestr_}), 14);
    EXPECT_EQ(liczba(QStringLiteral("SELECT StartDok FROM swrum WHERE Indrum = ?"), {rejestr_}), umowa1_);
    EXPECT_EQ(selektorTekst(), QStringLiteral("Zlecenia"));
    EXPECT_EQ(session::state().RejestrNazwa, QStringLiteral("Zlecenia"));
    EXPECT_EQ(definitions::NumerNastepny(*db_, definitions::kUmowy, rejestr_, QDate(2024, 5, 15)), QStringLiteral("1/2024/Z"));
    umowa(rejestr_, QStringLiteral("1/2024/Z"), QDate(2024, 5, 15));
    EXPECT_EQ(definitions::NumerNastepny(*db_, definitions::kUmowy, rejestr_, QDate(2024, 6, 1)), QStringLiteral("2/2024/Z"));
}

TEST_F(DlgParRejUmoTest, RegisterWithContractsKeepsItsNumberingShape) {
    const qint32 pelny = dodajRejestr(QStringLiteral("Pełny"), QStringLiteral("Numer/Miesi"));
    umowa(pelny, QStringLiteral("1/Miesi"), QDate(2024, 5, 2));
    QPointer<dlgParRejUmo> d = otworz();
    ASSERT_TRUE(d);
    d->NumRejestr = pelny;
    d->RejestrChange();
    EXPECT_EQ(d->txtNazwa->text(), QStringLiteral("Pełny"));
    EXPECT_FALSE(d->fraCiaglosc->isEnabled());
    EXPECT_FALSE(d->cmbNumS2->isEnabled());
    EXPECT_FALSE(d->cmbNumS3->isEnabled());
    EXPECT_TRUE(d->txtNumPo->isEnabled()) << "a broken free text stays correctable";
    for (QWidget* w : {static_cast<QWidget*>(d->chkNumAuto), static_cast<QWidget*>(d->chkNumEdycja),
                       static_cast<QWidget*>(d->lstDokumenty), static_cast<QWidget*>(d->cmbUmoRep)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // The register selector moves to an empty register: the numbering is editable again.
    d->NumRejestr = rejestr_;
    d->RejestrChange();
    EXPECT_TRUE(d->fraCiaglosc->isEnabled());
    EXPECT_TRUE(d->cmbNumS2->isEnabled());
    EXPECT_EQ(d->txtNumPo->text(), QString());
}

// A template written earlier that the check would refuse today: what the user can still change is
// saved, and the numbering stays exactly as stored.
TEST_F(DlgParRejUmoTest, RegisterWithContractsAndAnOddStoredTemplateSavesWhatMayChange) {
    const qint32 stary = dodajRejestr(QStringLiteral("Stary"), QStringLiteral("Numer/Rok[4]/A/B"));
    umowa(stary, QStringLiteral("1/2024/A/B"), QDate(2024, 5, 2));
    QPointer<dlgParRejUmo> d = otworz();
    ASSERT_TRUE(d);
    d->NumRejestr = stary;
    d->RejestrChange();
    ASSERT_FALSE(d->cmbNumS2->isEnabled());
    d->chkNumAuto->setChecked(false);
    d->chkNumEdycja->setChecked(true);
    d->cmdZastosuj->click();
    EXPECT_TRUE(komunikaty().isEmpty()) << komunikaty().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tekst(QStringLiteral("SELECT NumSzablon FROM swrum WHERE Indrum = ?"), {stary}),
              QStringLiteral("Numer/Rok[4]/A/B"));
    EXPECT_EQ(liczba(QStringLiteral("SELECT NumAuto FROM swrum WHERE Indrum = ?"), {stary}), 0);
    EXPECT_EQ(liczba(QStringLiteral("SELECT NumEdycja FROM swrum WHERE Indrum = ?"), {stary}), 1);
    d->cmdAnuluj->click();
}

TEST_F(DlgParRejUmoTest, BadInputShowsAMessageAndWritesNothing) {
    dodajRejestr(QStringLiteral("Inny"), QStringLiteral("Numer"));
    const struct {
        const char* opis;
        std::function<void(dlgParRejUmo&)> zmien;
        QString komunikat;  // empty: the table's own check speaks
    } przypadki[] = {
        {"monthly without a month", [](dlgParRejUmo& d) { d.obMiesieczna->setChecked(true); d.cmbNumS2->setValue(definitions::kSkladnikRok4); },
         definitions::kRejestrMiesiecznyBezMiesiaca},
        {"slash in the free text", [](dlgParRejUmo& d) { d.txtNumPo->setText(QStringLiteral("A/B")); },
         definitions::kTekstZUkosnikiem},
        {"existing name", [](dlgParRejUmo& d) { d.txtNazwa->setText(QStringLiteral("INNY")); },
         definitions::RejestrIstniejeTekst(QStringLiteral("INNY"))},
        {"empty name", [](dlgParRejUmo& d) { d.txtNazwa->clear(); }, QString()},
        {"payment term", [](dlgParRejUmo& d) { d.cmbStartDni->setEditText(QStringLiteral("dwa")); },
         QStringLiteral("Termin płatności należy podać jako liczbę dni.")},
    };
    const QString przed = wiersz(rejestr_);
    for (const auto& p : przypadki) {
        QPointer<dlgParRejUmo> d = otworz();
        ASSERT_TRUE(d);
        p.zmien(*d);
        const qsizetype n = komunikaty().size();
        user_->queueMessage(ui::Answer::Ok);
        d->cmdOK->click();
        ASSERT_EQ(komunikaty().size(), n + 1) << p.opis;
        if (!p.komunikat.isEmpty()) { EXPECT_EQ(komunikaty().last(), p.komunikat) << p.opis; }
        EXPECT_TRUE(d->isVisible()) << p.opis;
        EXPECT_EQ(wiersz(rejestr_), przed) << p.opis;
        d->cmdAnuluj->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// A write the file refuses keeps nothing, and the dialog keeps what was typed, still to be
// applied, for the next OK to store.
TEST_F(DlgParRejUmoTest, AFailedWriteKeepsWhatWasTypedForTheNextSave) {
    QPointer<dlgParRejUmo> d = otworz();
    ASSERT_TRUE(d);
    const QString przed = wiersz(rejestr_);
    db_->Execute(QStringLiteral("CREATE TRIGGER awaria BEFORE UPDATE ON swrum BEGIN SELECT RAISE(ABORT, 'awaria'); END"));
    d->txtNazwa->setText(QStringLiteral("Zlecenia"));
    d->cmbNumS2->setValue(definitions::kSkladnikRok4);
    ASSERT_TRUE(d->cmdZastosuj->isEnabled());
    user_->queueMessage(ui::Answer::Ok);
    d->cmdZastosuj->click();
    EXPECT_EQ(wiersz(rejestr_), przed);
    EXPECT_EQ(errors_, QStringList{QStringLiteral("Parametry rejestru:Zapisz")});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txtNazwa->text(), QStringLiteral("Zlecenia"));
    EXPECT_EQ(d->cmbNumS2->Value().toString(), definitions::kSkladnikRok4);
    EXPECT_TRUE(d->cmdZastosuj->isEnabled());

    db_->Execute(QStringLiteral("DROP TRIGGER awaria"));
    d->cmdZastosuj->click();
    EXPECT_FALSE(d->cmdZastosuj->isEnabled());
    EXPECT_EQ(tekst(QStringLiteral("SELECT nazwa || '|' || NumSzablon FROM swrum WHERE Indrum = ?"), {rejestr_}),
              QStringLiteral("Zlecenia|Numer/Rok[4]/Rok[4]"));
    d->cmdAnuluj->click();
}

// The kinds ticked while another user's long operation holds the file whole: the start definition
// is offered among them, the first chosen, as on a free file (before: a read that found the file
// busy left the choice empty, with no word, and OK then stored the register without one).
TEST_F(DlgParRejUmoTest, TheStartDefinitionFollowsTheTickedKindsOnABusyFileToo) {
    QPointer<dlgParRejUmo> d = otworz();
    ASSERT_TRUE(d);
    d->lstDokumenty->setCheckedKeys(QString());
    {
        testsupport::DlugaOperacja inny(db_->Name(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(inny.trzyma());
        d->lstDokumenty->SetChecked(1, true);
        d->lstDokumenty->SetChecked(0, true);
    }
    QStringList oferowane;
    for (const controls::Entry& e : d->cmbStartDok->entries()) oferowane << e.value.toString();
    EXPECT_EQ(oferowane.join(u','), d->lstDokumenty->CheckedKeys());
    const QString pierwsza = d->lstDokumenty->entries().value(0).value.toString();
    EXPECT_EQ(d->cmbStartDok->Value().toString(), pierwsza);
    EXPECT_TRUE(komunikaty().isEmpty()) << komunikaty().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u' ').toStdString();
    d->cmdOK->click();
    EXPECT_EQ(tekst(QStringLiteral("SELECT StartDok FROM swrum WHERE Indrum = ?"), {rejestr_}), pierwsza);
}

// A save stores over the register the dialog read only: another user's change or delete since is
// refused inside the write with the plain message, told (as the table's own check is) after the
// rollback; nothing is stored and the dialog keeps what was typed.
TEST_F(DlgParRejUmoTest, ASaveOverAnotherUsersChangeOrDeleteIsRefusedAndKeepsWhatWasTyped) {
    const struct {
        const char* opis;
        const char* inny;  // what the other user does to the register after the read; nullptr: nothing
        bool pustaNazwa;   // the name typed is empty: the table's own check refuses
        QString komunikat;  // empty: stored
    } przypadki[] = {
        {"unchanged", nullptr, false, QString()},
        {"another user's change", "UPDATE swrum SET UmoRep = 'Inny' WHERE Indrum = ?", false,
         definitions::RejestrZmieniony(QStringLiteral("Stary"))},
        {"deleted", "DELETE FROM swrum WHERE Indrum = ?", false, definitions::kRejestrUsuniety},
        {"the table's check", nullptr, true,
         QStringLiteral("Pole [Nazwa nowego rejestru] nie może być puste. Wprowadź dane i spróbuj ponownie.")},
    };
    QList<int> transakcje;  // the file's open transactions when each message shows
    user_->setOnMessage([&](const ui::Message&) { transakcje << db_->TransactionLevel(); });
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        db_->Execute(QStringLiteral("DELETE FROM swrum WHERE nazwa IN ('Stary', 'Nowy')"));
        const qint32 id = dodajRejestr(QStringLiteral("Stary"), QStringLiteral("Numer"));
        dlgParRejUmo d;
        d.NumRejestr = id;
        d.RejestrChange();
        d.show();
        ASSERT_EQ(d.txtNazwa->text(), QStringLiteral("Stary"));
        const QString wpisana = p.pustaNazwa ? QString() : QStringLiteral("Nowy");
        d.txtNazwa->setText(wpisana);
        d.chkNumAuto->setChecked(!d.chkNumAuto->isChecked());
        ASSERT_TRUE(d.cmdZastosuj->isEnabled());
        if (p.inny) db_->Execute(QString::fromUtf8(p.inny), {id});
        const QString przed = wiersz(id);
        const qsizetype n = komunikaty().size();
        transakcje.clear();
        if (!p.komunikat.isEmpty()) user_->queueMessage(ui::Answer::Ok);
        d.cmdZastosuj->click();
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
        EXPECT_EQ(db_->TransactionLevel(), 0);
        EXPECT_TRUE(d.isVisible());
        if (p.komunikat.isEmpty()) {
            EXPECT_EQ(komunikaty().size(), n);
            EXPECT_EQ(tekst(QStringLiteral("SELECT nazwa FROM swrum WHERE Indrum = ?"), {id}), QStringLiteral("Nowy"));
            // The row stored is what the next save of the same dialog checks against: not refused.
            d.cmbStartDni->setEditText(QStringLiteral("21"));
            d.cmdZastosuj->click();
            EXPECT_EQ(komunikaty().size(), n);
            EXPECT_EQ(liczba(QStringLiteral("SELECT StartDni FROM swrum WHERE Indrum = ?"), {id}), 21);
            continue;
        }
        EXPECT_EQ(komunikaty().mid(n), QStringList{p.komunikat});
        EXPECT_EQ(transakcje, QList<int>{0}) << "told with the file free";
        EXPECT_EQ(wiersz(id), przed) << "nothing stored";
        EXPECT_EQ(d.txtNazwa->text(), wpisana);
        EXPECT_TRUE(d.cmdZastosuj->isEnabled()) << "still to be applied";
    }
    user_->setOnMessage({});
}

TEST_F(DlgParRejUmoTest, AUserWhoMayNotChangeTheSetUpSeesButCannotSave) {
    const struct {
        const char* poziom;
        bool tylkoOdczyt;
    } cases[] = {{"E+W", true}, {"P+W", false}, {"EDW", false}, {"ADMW", false}};
    const QString przed = wiersz(rejestr_);
    for (const auto& c : cases) {
        testsupport::Zaloguj(QStringLiteral("T1"), QString::fromLatin1(c.poziom), c.tylkoOdczyt);
        dlgParRejUmo d;
        d.NumRejestr = rejestr_;
        d.RejestrChange();
        EXPECT_EQ(d.txtNazwa->text(), QStringLiteral("Umowy cywilnoprawne")) << c.poziom;
        EXPECT_FALSE(d.cmdOK->isEnabled()) << c.poziom;
        d.chkNumAuto->setChecked(false);
        EXPECT_FALSE(d.cmdZastosuj->isEnabled()) << c.poziom;
        user_->queueMessage(ui::Answer::Ok);
        EXPECT_FALSE(d.Zapisz()) << c.poziom;
        EXPECT_EQ(komunikaty().last(), definitions::kBrakUprawnien) << c.poziom;
        EXPECT_EQ(wiersz(rejestr_), przed) << c.poziom;
    }
}

}  // namespace

// A switch another program stored as a text is told once as the register is shown, shown as
// neither on nor off, kept to the letter by a save of another field and the numbering reads it as
// off, as the message says of the window's defaults; set by the user, it is written.
TEST_F(DlgParRejUmoTest, AnUnreadableSwitchIsToldShownAsSuchAndKeptUntilSet) {
    const struct {
        const char* kolumna;
        const char* smiec;
        const char* etykieta;
        std::function<bool(dlgParRejUmo&)> pokazany;  // shown as unreadable
        std::function<void(dlgParRejUmo&)> ustaw;
        const char* ustawiony;  // as SQL's quote() gives it
    } przypadki[] = {
        {"NumAuto", "'abc'", "Numeruj automatycznie",
         [](dlgParRejUmo& d) { return d.chkNumAuto->checkState() == Qt::PartiallyChecked; },
         [](dlgParRejUmo& d) { d.chkNumAuto->click(); }, "-1"},
        {"NumEdycja", "'tak'", "Zezwól na zmianę numeru przez użytkownika",
         [](dlgParRejUmo& d) { return d.chkNumEdycja->checkState() == Qt::PartiallyChecked; },
         [](dlgParRejUmo& d) { d.chkNumEdycja->click(); }, "-1"},
        {"NumMiesieczna", "'abc'", "Ciągłość numeracji",
         [](dlgParRejUmo& d) { return !d.obMiesieczna->isChecked() && !d.obRoczna->isChecked(); },
         [](dlgParRejUmo& d) { d.obRoczna->click(); }, "0"},
    };
    int dni = 20;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.kolumna);
        const QString kolumna = QString::fromLatin1(p.kolumna);
        const QString zapisany = QStringLiteral("SELECT quote(%1) FROM swrum WHERE Indrum = ?").arg(kolumna);
        const QString byl = tekst(zapisany, {rejestr_});
        db_->Execute(QStringLiteral("UPDATE swrum SET %1 = %2 WHERE Indrum = ?").arg(kolumna, QString::fromLatin1(p.smiec)),
                     {rejestr_});
        const QString smiec = tekst(zapisany, {rejestr_});
        const qsizetype przed = komunikaty().size();
        QPointer<dlgParRejUmo> d = otworz();
        ASSERT_TRUE(d);
        const QString komunikat = core::NieczytelneWartosci(
            QStringLiteral("Parametry rejestru „Umowy cywilnoprawne”"),
            {{QString::fromUtf8(p.etykieta), QString::fromLatin1(p.smiec).remove(QLatin1Char('\''))}});
        EXPECT_EQ(komunikaty().mid(przed), QStringList{komunikat});
        EXPECT_TRUE(p.pokazany(*d));
        EXPECT_FALSE(d->cmdZastosuj->isEnabled()) << "showing is no change";
        // The numbering takes it as off, as the window's message says.
        definitions::NumeracjaRejestru n;
        definitions::NumerSzablonOdczyt(*db_, QStringLiteral("swrum"), rejestr_, n);
        EXPECT_FALSE(kolumna == QLatin1String("NumAuto") ? n.NumAuto
                     : kolumna == QLatin1String("NumEdycja") ? n.NumEdycja
                                                             : n.NumMiesieczna);

        d->cmbStartDni->setEditText(QString::number(++dni));
        ASSERT_TRUE(d->cmdZastosuj->isEnabled());
        d->cmdZastosuj->click();
        EXPECT_EQ(liczba(QStringLiteral("SELECT StartDni FROM swrum WHERE Indrum = ?"), {rejestr_}), dni);
        EXPECT_EQ(tekst(zapisany, {rejestr_}), smiec);

        p.ustaw(*d);
        ASSERT_TRUE(d->cmdZastosuj->isEnabled());
        d->cmdZastosuj->click();
        EXPECT_EQ(tekst(zapisany, {rejestr_}), QString::fromLatin1(p.ustawiony));
        EXPECT_EQ(komunikaty().mid(przed), QStringList{komunikat});
        d->cmdAnuluj->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db_->Execute(QStringLiteral("UPDATE swrum SET %1 = %2 WHERE Indrum = ?").arg(kolumna, byl), {rejestr_});
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}
