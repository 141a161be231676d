// The contractor picker: placement, the hand-over to its opener, the contractor form from the
// picker and its standard order.
#include "fixture.h"

#include "contractors/swbio.h"
#include "core/state.h"
#include "lists/dlgZnajdz.h"
#include "lists/recordform.h"
#include "core/database.h"
#include "core/forms.h"
#include "fundor/fundor.h"
#include "mainwindow/selectors.h"
#include "dajSWBIO.h"
#include "dokSWBIO.h"
#include "lists/widgetGrid.h"
#include "platform/controls/qorcombo.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace ctest {
namespace {

// A window that opens the picker and takes the contractor, as the contract form does: by its
// number, reading the row from the database open now.
class Opener : public QWidget, public lists::PickerCallback {
public:
    // Counts the hand-overs and keeps the key. It then reads the surname from whichever database
    // the session has open, so after a database switch it reads the new one. If the row cannot be
    // read, the surname is empty.
    void WpiszSWBIO(qint32 klucz) override {
        ++calls;
        indbio = klucz;
        QStringList nieczytelne;
        const auto w = contractors::OdczytajZleceniobiorce(*session::state().BazaDanych, klucz, &nieczytelne);
        nazwisko = w ? w->Nazwisko : QString();
    }
    int calls = 0;
    qint32 indbio = 0;
    QString nazwisko;
};

// Registers a main window named "mdiMenu" with tag "mdi" and a fixed geometry, against which the
// picker places itself. The opener is kept by the fixture so that the picker has a window to hand
// over to.
class ContractorPicker : public ContractorsTest {
protected:
    void SetUp() override {
        ContractorsTest::SetUp();
        main_ = std::make_unique<QWidget>();
        main_->setObjectName(QStringLiteral("mdiMenu"));
        main_->setProperty("tag", QStringLiteral("mdi"));
        main_->setGeometry(100, 50, 1600, 1000);
        core::FormRegister(main_.get());
        opener_ = keep(new Opener);
    }
    void TearDown() override {
        // The main window is unregistered before the base teardown runs and is destroyed last.
        core::FormUnregister(main_.get());
        ContractorsTest::TearDown();
        main_.reset();
    }
    // Loads the picker for the opener and makes the opener its hand-over target. A later call
    // returns the same picker while it stays loaded. The cursor moves only for a contractor key of
    // 0 or more, so the default -1 leaves it where it was.
    dajSWBIO* Otworz(qint32 kontrahent = -1) {
        dajSWBIO* p = dajSWBIO::Zaladuj(opener_);
        p->oknoParent = opener_;
        if (kontrahent >= 0) p->KarSetRow(kontrahent);
        p->Pokaz(opener_);
        return p;
    }
    qint32 Id(const char* nazwisko) {
        return Wartosc(QStringLiteral("SELECT Indbio FROM swbio WHERE Nazwisko = ?"), {QString::fromUtf8(nazwisko)}).toInt();
    }
    std::unique_ptr<QWidget> main_;
    Opener* opener_ = nullptr;
};

// The picker is half the main window's width, set 40 in from its right edge and 50 below its top,
// with height reduced by 100. So a 1600×1000 main window at (100, 50) gives 800×900 at (860, 100).
// When half is narrower than the buttons band, 387 is used: for a 600×400 main window, 300 < 387,
// which gives (194, 20) with height 360.
TEST_F(ContractorPicker, StandsOverTheRightPartOfTheMainWindow) {
    const struct {
        QRect main;
        QRect picker;
    } cases[] = {
        {QRect(100, 50, 1600, 1000), QRect(100 + 1600 - 800 - 40, 50 + 50, 800, 900)},
        // Too narrow for half: the buttons band's width.
        {QRect(0, 0, 600, 400), QRect(600 - 387 - 19, 20, 387, 360)},
    };
    for (const auto& c : cases) {
        main_->setGeometry(c.main);
        auto* p = keep(new dajSWBIO(opener_));
        EXPECT_EQ(p->geometry(), c.picker);
        // Each picker built for a geometry check is deleted at once, so the next case builds a
        // fresh one.
        delete p;
    }
}

TEST_F(ContractorPicker, HandsTheContractorOverAndKeepsItsStateWhenHidden) {
    const qint32 nowak = Id("Nowak");
    dajSWBIO* p = Otworz(nowak);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Wpisz pracownika (wykonawcę)"));
    EXPECT_EQ(p->RegSection(), QStringLiteral("Pracownicy (wykonawcy)"));
    // The picker shows 16 columns, and column 0 holds the contractor key used by the cursor
    // checks.
    EXPECT_EQ(p->grid()->ColumnCount(), 16);
    EXPECT_EQ(p->grid()->ColumnValue(0).toInt(), nowak);
    p->KarSetRow(0);  // no contractor: the cursor stays
    EXPECT_EQ(p->grid()->ColumnValue(0).toInt(), nowak);

    // Ctrl+Return hands over the current contractor once and hides the picker rather than closing
    // it.
    Key(p->grid(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(opener_->calls, 1);
    EXPECT_EQ(opener_->indbio, nowak);
    EXPECT_EQ(opener_->nazwisko, QStringLiteral("Nowak"));
    EXPECT_FALSE(p->isVisible());

    // Reopening returns the same hidden picker with its cursor still on Nowak. The cmdWpisz button
    // hands over the same way as the key.
    EXPECT_EQ(Otworz(), p);
    EXPECT_EQ(p->grid()->ColumnValue(0).toInt(), nowak);
    C<QPushButton>(p, "cmdWpisz")->click();
    EXPECT_EQ(opener_->calls, 2);
}

TEST_F(ContractorPicker, HandingOverUnloadsTheFindDialog) {
    dajSWBIO* p = Otworz(Id("Nowak"));
    lists::ZnajdzPokaz();
    QObject* znajdz = nullptr;
    ASSERT_TRUE(core::FormFind(QStringLiteral("dlgZnajdz"), znajdz));
    p->Wpisz();
    EXPECT_EQ(opener_->calls, 1);
    // The find dialog is released through deferred deletion, so the posted deletes must run before
    // it is looked for again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(core::FormFind(QStringLiteral("dlgZnajdz"), znajdz));
}

TEST_F(ContractorPicker, AContractorDeletedMeanwhileIsNotHandedOver) {
    const qint32 ulotny = Dodaj(QStringLiteral("Ulotny"), QString(), Grupa(QStringLiteral("Zleceniobiorcy")));
    dajSWBIO* p = Otworz(ulotny);
    ASSERT_EQ(p->grid()->ColumnValue(0).toInt(), ulotny);
    // The row is deleted after the picker listed it. The hand-over then calls nothing, shows the
    // deletion message, keeps the picker open, and drops the row from its data source.
    db().Execute(QStringLiteral("DELETE FROM swbio WHERE Indbio = ?"), {ulotny});
    p->Wpisz();
    EXPECT_EQ(opener_->calls, 0);
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral("Wybrany zleceniobiorca został usunięty z bazy danych.")});
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->DataSource()->FindFirst(QStringLiteral("indbio"), ulotny), -1);
    EXPECT_TRUE(errors_.isEmpty());
}

// The picker hands a contractor over whatever another program stored in a field of his it does
// not need.
TEST_F(ContractorPicker, AContractorWithADateOfBirthItCannotReadIsHandedOver) {
    const qint32 nowak = Id("Nowak");
    dajSWBIO* p = Otworz(nowak);
    int razy = 0;
    // Each value stores a date of birth the program cannot read as a date: text, a blob or an
    // out-of-range number. The hand-over still happens every time, with no question and no error.
    for (const char* wartosc : {"'abc'", "x'00'", "9e999", "1e300"}) {
        SCOPED_TRACE(wartosc);
        db().Execute(QStringLiteral("UPDATE swbio SET Dataur = %1 WHERE Indbio = ?").arg(QLatin1String(wartosc)), {nowak});
        EXPECT_EQ(Otworz(nowak), p);
        p->Wpisz();
        EXPECT_EQ(opener_->calls, ++razy);
        EXPECT_EQ(opener_->indbio, nowak);
        EXPECT_FALSE(p->isVisible());
    }
    EXPECT_TRUE(Pytania().isEmpty()) << Pytania().join(u'|').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

TEST_F(ContractorPicker, NewContractorStartsEmptyAndTheSavedOneGetsTheCursor) {
    dajSWBIO* p = Otworz(Id("Kowalska"));
    // Correcting opens the form on the current contractor. "New" then reuses that same form,
    // clears it and checks "active", and it counts as unchanged. The form also keeps the picker as
    // its KarParent.
    p->cmdPopraw_Click();
    dokSWBIO* f = p->Formularz();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(C<QLineEdit>(f, "txtNazwisko")->text(), QStringLiteral("Kowalska"));

    p->cmdNowy_Click();
    EXPECT_EQ(p->Formularz(), f);
    EXPECT_TRUE(C<QLineEdit>(f, "txtNazwisko")->text().isEmpty());
    EXPECT_TRUE(C<QCheckBox>(f, "cbAktywny")->isChecked());
    EXPECT_FALSE(f->Zmieniony());
    EXPECT_EQ(f->KarParent.data(), p);

    C<QLineEdit>(f, "txtNazwisko")->setText(QStringLiteral("Wybrany"));
    C<controls::QorCombo>(f, "cmbGrupa")->setValue(Grupa(QStringLiteral("Zleceniobiorcy")));
    // After the save, the picker's cursor is on the new row, so the next hand-over passes
    // "Wybrany".
    C<QPushButton>(f, "cmdZapisz")->click();
    EXPECT_EQ(p->grid()->ColumnValue(0).toInt(), Id("Wybrany"));
    p->Wpisz();
    EXPECT_EQ(opener_->nazwisko, QStringLiteral("Wybrany"));
}

// The picker hidden after its hand-over and the form hidden after its save stay loaded windows:
// a database switch reaches them, so the picker lists the new database's contractors and the
// reused form saves into it.
TEST_F(ContractorPicker, HiddenPickerAndFormFollowADatabaseSwitch) {
    dajSWBIO* p = Otworz(Id("Nowak"));
    p->Wpisz();
    ASSERT_FALSE(p->isVisible());
    // The form is opened and then cancelled. Both it and the picker are now hidden but still
    // loaded, which is what lets the database switch reach them.
    p->cmdPopraw_Click();
    QPointer<dokSWBIO> f = p->Formularz();
    ASSERT_NE(f, nullptr);
    C<QPushButton>(f, "cmdAnuluj")->click();
    ASSERT_FALSE(f->isVisible());
    EXPECT_TRUE(core::FormLoaded(p));

    const QString druga = dir_.file(QStringLiteral("druga.db"));
    // A fresh company database is created and connected. It is given one group and one contractor,
    // and the group's key comes from LastInsertId.
    fundor::CreateCompanyDatabase(druga);
    ASSERT_TRUE(core::BaseConnect(druga, QString()));
    db().Execute(QStringLiteral("INSERT INTO swgzb (nazwa) VALUES ('Druga grupa')"));
    const qint32 jedyny = Dodaj(QStringLiteral("Jedyny"), QStringLiteral("Jan"), qint64(db().LastInsertId()));
    // The switch is broadcast and the event loop is run, so the hidden windows can reload before
    // the picker is reopened.
    mainwindow::BroadcastBaseChange();
    Events();

    EXPECT_EQ(Otworz(), p);
    // The reopened picker lists only the one contractor of the new database.
    EXPECT_EQ(p->DataSource()->rowCount(), 1);
    p->Wpisz();
    EXPECT_EQ(opener_->indbio, jedyny);
    EXPECT_EQ(opener_->nazwisko, QStringLiteral("Jedyny"));

    Otworz();
    p->cmdPopraw_Click();
    dokSWBIO* g = p->Formularz();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(C<QLineEdit>(g, "txtNazwisko")->text(), QStringLiteral("Jedyny"));
    C<QLineEdit>(g, "txtImie")->setText(QStringLiteral("Janusz"));
    // The reused form saves the first-name change into the new database with no error.
    C<QPushButton>(g, "cmdZapisz")->click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Wartosc(QStringLiteral("SELECT Imie FROM swbio WHERE Indbio = ?"), {jedyny}).toString(),
              QStringLiteral("Janusz"));
}

TEST_F(ContractorPicker, EnterInAQuickFilterAppliesItAndEscClosesThePicker) {
    QPointer<dajSWBIO> p = Otworz();
    auto* nazwa = C<QLineEdit>(p, "txtNazwa");
    nazwa->setText(QStringLiteral("Kowal"));
    // Enter in the name box applies the quick filter without handing anything over.
    Key(nazwa, Qt::Key_Return);
    EXPECT_EQ(p->DataSource()->rowCount(), 1);
    EXPECT_EQ(opener_->calls, 0);
    // Escape closes the picker. After the events are processed the guarded pointer is null, so the
    // picker is destroyed and not merely hidden.
    Key(nazwa, Qt::Key_Escape);
    Events();
    EXPECT_TRUE(p.isNull());
}

TEST_F(ContractorPicker, StandardLayoutShowsTheNewestFirst) {
    dajSWBIO* p = Otworz();
    EXPECT_EQ(p->KarOrder, QStringLiteral("1"));
    // Saving the standard layout ("0") sorts by column 1 descending, so the newest contractor
    // comes first. It also tells the user that the standard column widths take effect only after
    // the window is reopened.
    p->KarSaveParam(QStringLiteral("0"));
    EXPECT_EQ(p->KarOrder, QStringLiteral("1 DESC"));
    EXPECT_EQ(p->grid()->CellValue(0, 5).toString(), QStringLiteral("Szymański Łukasz"));
    EXPECT_EQ(Pytania(), QStringList{QStringLiteral(
                             "Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym otwarciu okna.")});
}

}  // namespace
}  // namespace ctest
