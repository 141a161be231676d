// The record forms and dictionaries opened while another user's long operation holds the file for
// writes or whole: a read that finds it busy waits visibly, is told once in the plain busy warning
// (never as an error report), and the form does not open or opens with nothing to save; once the
// file is free, the form opened again and saved leaves the file as it was.
#include "oknoglowne.h"

#include "bills/karUMRCH.h"
#include "bills/dokUMRCH.h"
#include "bills/widgetCommands.h"
#include "contractors/dokSWBIO.h"
#include "contractors/karSWBIO.h"
#include "contracts/dokUMUMO.h"
#include "core/database.h"
#include "definitions/widgetRejestr.h"
#include "lists/widgetListWindow.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorrichtext.h"
#include "platform/dao/busy.h"
#include "schema/umrch.h"
#include "support/dlugaoperacja.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <optional>

namespace {

using namespace billtest;

enum class Trzyma { Zapis, Calosc };

const QString kCzekanie =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...");

class FormularzZajetyTest;

struct Formularz {
    const char* nazwa;
    // What the user has open before the other user comes: the list on the record's row.
    std::function<void(FormularzZajetyTest&)> przygotuj;
    // The user's way to the form from there; the form when one came up.
    std::function<QWidget*(FormularzZajetyTest&)> otworz;
    const char* tabela;  // what its save writes
    // A new record: OK is enabled by an edit (a box given here) or stores the record the program
    // prepared, so the free file's form is only looked at, not saved.
    const char* nowy = nullptr;
};

struct FormularzZajety {
    Formularz formularz;
    Trzyma trzyma;
};

void PrintTo(const FormularzZajety& f, std::ostream* os) { *os << f.formularz.nazwa; }

class FormularzZajetyTest : public OknoGlowneTest, public ::testing::WithParamInterface<FormularzZajety> {
protected:
    void SetUp() override {
        OknoGlowneTest::SetUp();
        core::BaseWaitInstall();  // as the program's start does
        main_->bindSelectors(baza());
        definitions::RejestrComboFill();
    }
    void TearDown() override {
        zwolnij();
        OknoGlowneTest::TearDown();
    }

public:
    bool zajmij(Trzyma jak) {
        inny_.emplace(baza()->Name(), jak == Trzyma::Zapis ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
        return inny_->trzyma();
    }
    void zwolnij() { inny_.reset(); }
    QWidget* glowne() { return main_.get(); }
    QWidget* aktywne() { return qobject_cast<QWidget*>(main_->activeChild()); }
    // A list of the main window's menu, its current row on the one whose `pole` is `wartosc`.
    lists::ListWindow* lista(const char* polecenie, const QString& pole, const dao::Value& wartosc) {
        mainwindow::Run(QString::fromLatin1(polecenie));
        lists::ListWindow* l = lists::AsListWindow(aktywne());
        if (l) l->grid()->SetCurrentRow(l->DataSource()->FindFirst(pole, wartosc));
        return l;
    }
    qint32 zleceniobiorca() { return indbio(); }
    // Every row of `tabela`, every column as text.
    QString stan(const char* tabela) {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabela) +
                                         QStringLiteral(" ORDER BY 1, 2"),
                                     dao::RecordsetType::Snapshot);
        QStringList wiersze;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList pola;
            for (int i = 0; i < rs->FieldCount(); ++i) pola << rs->Get(i).toString();
            wiersze << pola.join(u'|');
        }
        rs->Close();
        return wiersze.join(u'\n');
    }

    // What a row's preparation read for its opening while the file was free.
    qint32 klucz_ = 0;
    bills::StoredBill rachunek_;
    using BillDbTest::db;

private:
    std::optional<testsupport::DlugaOperacja> inny_;
};

QWidget* Pokazany(const char* nazwa) {
    QCoreApplication::processEvents();
    QWidget* w = nullptr;
    return core::FormFind(QString::fromLatin1(nazwa), w) && w->isVisible() ? w : nullptr;
}

QWidget* Pokazany(QWidget* w) {
    QPointer<QWidget> p = w;
    QCoreApplication::processEvents();  // a form that could not read goes once its opener returns
    return p && p->isVisible() ? p.data() : nullptr;
}

QWidget* PoprawaUmowy(FormularzZajetyTest& t) {
    dokUMUMO* f = dokUMUMO::Zaladuj(t.glowne());
    f->setProperty("tag", QStringLiteral("Popraw"));
    f->Pokaz(t.glowne());
    f->PoprawUMUMO({session::state().RejestrId, QStringLiteral("1/03/2019")});
    return Pokazany(f);
}

// A button of the list window in front.
void Aktywne(FormularzZajetyTest& t, const char* przycisk) {
    if (QWidget* l = t.aktywne()) l->findChild<QPushButton*>(QString::fromLatin1(przycisk))->click();
}

const Formularz kFormularze[] = {
    {"new_contractor", [](FormularzZajetyTest&) { mainwindow::Run(QStringLiteral("mnuSloZlec")); },
     [](FormularzZajetyTest& t) -> QWidget* {
         Aktywne(t, "cmdNowy");
         return Pokazany(dokSWBIO::Znajdz());
     },
     "swbio", "txtNazwisko"},
    // As the contractor list and picker open it once they have found the row still there.
    {"contractor", [](FormularzZajetyTest& t) { t.klucz_ = t.zleceniobiorca(); },
     [](FormularzZajetyTest& t) -> QWidget* {
         dokSWBIO* f = dokSWBIO::Zaladuj(t.glowne());
         f->setTag(QStringLiteral("Popraw"));
         f->UstawKlucz(QString::number(t.klucz_));
         f->Pokaz(t.glowne());
         return Pokazany(f);
     },
     "swbio"},
    {"dictionary", [](FormularzZajetyTest&) {},
     [](FormularzZajetyTest&) -> QWidget* {
         mainwindow::Run(QStringLiteral("mnuSloFormyPlat"));
         return Pokazany("sloSWFPL");
     },
     "swfpl", "txtNazwa"},
    {"new_contract", [](FormularzZajetyTest&) { mainwindow::Run(QStringLiteral("mnuKarUmo")); },
     [](FormularzZajetyTest& t) -> QWidget* {
         Aktywne(t, "cmdNowy");
         return Pokazany("dokUMUMO");
     },
     "umumo", "txtPrzedmiot"},
    // As the contract list opens it once it has found the row still there: the form made, or
    // already open.
    {"contract_into_open_form",
     [](FormularzZajetyTest& t) { dokUMUMO::Zaladuj(t.glowne())->Pokaz(t.glowne()); }, PoprawaUmowy, "umumo"},
    {"contract", [](FormularzZajetyTest&) {}, PoprawaUmowy, "umumo"},
    // The form made as its openers make it once they have found the register.
    {"bill_form", [](FormularzZajetyTest&) {},
     [](FormularzZajetyTest& t) -> QWidget* {
         dokUMRCH* f = dokUMRCH::Zaladuj(t.glowne());
         if (f) f->Pokaz(t.glowne());
         return Pokazany(f);
     },
     "umrch", "txtUwagi"},
    // A correction into the form already open, the bill read by the list.
    {"bill_into_open_form",
     [](FormularzZajetyTest& t) {
         auto rs = t.db().OpenRecordset(QStringLiteral("SELECT * FROM umrch WHERE numer = '1/03/2019'"),
                                        dao::RecordsetType::Snapshot);
         t.rachunek_ = schema::umrch::Read(*rs);
         rs->Close();
         t.klucz_ = t.zleceniobiorca();
         dokUMRCH::Zaladuj(t.glowne())->Pokaz(t.glowne());
     },
     [](FormularzZajetyTest& t) -> QWidget* {
         dokUMRCH* f = dokUMRCH::Zaladuj(t.glowne());
         f->setProperty("tag", QStringLiteral("Popraw"));
         f->Pokaz(t.glowne());
         f->PoprawUMRCH(t.rachunek_, t.klucz_);
         return Pokazany(f);
     },
     "umrch"},
    {"bill", [](FormularzZajetyTest& t) { t.lista("mnuKarRach", QStringLiteral("Numer"), QStringLiteral("1/03/2019")); },
     [](FormularzZajetyTest& t) -> QWidget* {
         Aktywne(t, "cmdPopraw");
         return Pokazany("dokUMRCH");
     },
     "umrch"},
    // As the contract list's "Rachunek do umowy" opens it once it has found the row still there.
    {"bill_for_contract", [](FormularzZajetyTest& t) { t.klucz_ = t.zleceniobiorca(); },
     [](FormularzZajetyTest& t) -> QWidget* {
         bills::RachunekDoUmowy(QStringLiteral("1/03/2019"), t.klucz_, 2000);
         return Pokazany("dokUMRCH");
     },
     "umrch", "txtWartBrutto"},
};

// Whether the form offers something to save: its OK, or a box whose edit would enable it.
bool ZZapisem(QWidget* w, const Formularz& f) {
    if (!w) return false;
    if (w->findChild<QPushButton*>(QStringLiteral("cmdZapisz"))->isEnabled()) return true;
    QWidget* pole = f.nowy ? w->findChild<QWidget*>(QString::fromLatin1(f.nowy)) : nullptr;
    return pole && pole->isEnabled();
}

// OK where it is enabled, then the form gone.
void ZapiszIZamknij(QWidget* w, bool zapisz) {
    QPointer<QWidget> p = w;
    if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdZapisz")); zapisz && ok->isEnabled()) ok->click();
    if (p && p->isVisible()) p->close();
    if (p && p->isVisible()) p->hide();
    QCoreApplication::processEvents();
}

TEST_P(FormularzZajetyTest, AFormOpenedOnABusyFileShowsAndStoresNothingItCouldNotRead) {
    const Formularz& f = GetParam().formularz;
    const Trzyma trzyma = GetParam().trzyma;
    // Once with the file free: the form opens, and its OK stores what it shows.
    f.przygotuj(*this);
    QWidget* w = f.otworz(*this);
    ASSERT_TRUE(w) << f.nazwa;
    ASSERT_TRUE(ZZapisem(w, f));
    ZapiszIZamknij(w, !f.nowy);
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    const QString przed = stan(f.tabela);
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();

    f.przygotuj(*this);
    ASSERT_TRUE(zajmij(trzyma));
    w = f.otworz(*this);
    const bool zZapisem = ZZapisem(w, f);
    QStringList powiedziane;
    for (qsizetype i = komunikaty; i < user_->messages().size(); ++i) powiedziane << user_->messages()[i].text;
    // The other user lets go; OK on the form as it opened where it could not read.
    zwolnij();
    if (w) ZapiszIZamknij(w, !f.nowy || trzyma == Trzyma::Calosc);

    if (trzyma == Trzyma::Zapis) {
        // Reads go on while another user writes: the form opens as it always does.
        EXPECT_TRUE(zZapisem);
        EXPECT_TRUE(powiedziane.isEmpty()) << powiedziane.join(u'|').toStdString();
        EXPECT_EQ(user_->waits().size(), czekania);
    } else {
        EXPECT_FALSE(zZapisem) << "opened with what it could not read";
        EXPECT_EQ(user_->waits().mid(czekania), QStringList{kCzekanie});
        EXPECT_TRUE(OdczytZajety(powiedziane)) << powiedziane.join(u'|').toStdString();
        if (user_->messages().size() > komunikaty) {
            EXPECT_EQ(user_->messages()[komunikaty].icon, ui::Icon::Warning);
            EXPECT_EQ(user_->messages()[komunikaty].title, ui::AppTitle());
        }
        // The form that could not open stored nothing by its OK.
        EXPECT_EQ(stan(f.tabela).toStdString(), przed.toStdString());
    }
    EXPECT_TRUE(errors_.isEmpty()) << "never an error report: " << errors_.join(u'|').toStdString();

    // Opened again on the free file: as the first time, and saved, the file as it was.
    f.przygotuj(*this);
    w = f.otworz(*this);
    ASSERT_TRUE(w);
    EXPECT_TRUE(ZZapisem(w, f));
    ZapiszIZamknij(w, !f.nowy);
    if (trzyma == Trzyma::Calosc) {
        EXPECT_EQ(stan(f.tabela).toStdString(), przed.toStdString());
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

std::vector<FormularzZajety> Przypadki() {
    std::vector<FormularzZajety> p;
    for (const Formularz& f : kFormularze)
        for (const Trzyma t : {Trzyma::Zapis, Trzyma::Calosc}) p.push_back({f, t});
    return p;
}

std::string Nazwa(const ::testing::TestParamInfo<FormularzZajety>& i) {
    return std::string(i.param.formularz.nazwa) +
           (i.param.trzyma == Trzyma::Zapis ? "_file_held_for_writes" : "_file_held_whole");
}

INSTANTIATE_TEST_SUITE_P(Formularze, FormularzZajetyTest, ::testing::ValuesIn(Przypadki()), Nazwa);

// The register selector after exclusions that could not be read offers no register (rights fail
// closed); once the file is free, its next refresh reads them again and offers the registers.
TEST_F(FormularzZajetyTest, TheRegisterSelectorReadsItsExclusionsAgainAtItsNextRefresh) {
    auto* rejestr = main_->findChild<controls::QorCombo*>(QStringLiteral("cmbUmRejestr"));
    ASSERT_TRUE(rejestr);
    ASSERT_EQ(rejestr->ListCount(), 1);
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    definitions::RejestrComboFill();
    zwolnij();
    EXPECT_EQ(rejestr->ListCount(), 0);
    EXPECT_EQ(user_->waits(), QStringList{kCzekanie});
    EXPECT_EQ(Komunikaty(), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    // A register's save refreshes every register list.
    definitions::RejestryOdswiez();
    EXPECT_EQ(rejestr->ListCount(), 1);
    EXPECT_EQ(rejestr->Value().toLongLong(), session::state().RejestrId);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// A register chosen in the main window's selector while the file is held whole: the register's row
// is read once, visibly, and told plainly, never as the error report; the program keeps working in
// the register it had, and the selector shows that one, not one it could not read. Chosen on the
// free file, the register is taken.
TEST_F(FormularzZajetyTest, ARegisterChosenOnABusyFileIsToldAndTheOneInUseStays) {
    db().Execute(QStringLiteral("INSERT INTO swrum (nazwa, NumSzablon, NumAuto, NumEdycja, NumMiesieczna) "
                                "VALUES ('Drugi', 'Numer', 0, -1, 0)"));
    const qint32 drugi = qint32(Wartosc(QStringLiteral("SELECT Indrum FROM swrum WHERE nazwa = 'Drugi'")).toLongLong());
    definitions::RejestryOdswiez();
    auto* rejestr = main_->findChild<controls::QorCombo*>(QStringLiteral("cmbUmRejestr"));
    ASSERT_TRUE(rejestr);
    ASSERT_EQ(rejestr->ListCount(), 2);
    const qint32 pierwszy = session::state().RejestrId;
    const session::Rejestr wUzyciu = session::state();
    ASSERT_NE(pierwszy, drugi);
    ASSERT_EQ(rejestr->Value().toLongLong(), pierwszy);
    mainwindow::Run(QStringLiteral("mnuKarUmo"));  // a list that follows the register
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    const qsizetype komunikaty = user_->messages().size();
    const qsizetype czekania = user_->waits().size();

    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    rejestr->setValue(drugi);  // as the user's choice: the change is handled
    zwolnij();
    ZajetyPowiedzianyRaz(komunikaty, czekania, kCzekanie);
    EXPECT_TRUE(session::Rejestr(session::state()) == wUzyciu) << session::state().RejestrId;
    EXPECT_EQ(rejestr->Value().toLongLong(), pierwszy) << "the selector shows the register in use";

    rejestr->setValue(drugi);
    EXPECT_EQ(session::state().RejestrId, drugi);
    EXPECT_EQ(session::state().RejestrNazwa.toStdString(), "Drugi");
    EXPECT_EQ(user_->messages().size(), komunikaty + 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
}

// A contractor picked into the contract form while the file is held whole: told plainly after the
// visible wait, and the form keeps the contractor it had; picked on the free file, he is taken.
TEST_F(FormularzZajetyTest, AContractorPickedIntoAContractOnABusyFileIsToldAndNotTaken) {
    QPointer<dokUMUMO> f = dokUMUMO::Zaladuj(glowne());
    f->Pokaz(glowne());
    const qint32 indbio = zleceniobiorca();
    ASSERT_EQ(f->Biorca(), 0);
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    f->WpiszSWBIO(indbio);
    zwolnij();
    EXPECT_EQ(f->Biorca(), 0);
    EXPECT_EQ(user_->waits(), QStringList{kCzekanie});
    EXPECT_EQ(Komunikaty(), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'|').toStdString();
    f->WpiszSWBIO(indbio);
    EXPECT_EQ(f->Biorca(), indbio);
    delete f.data();
}

// The first payment form chosen in a form where none was.
void WybierzPlatnosc(QWidget* w) {
    auto* platnosc = w->findChild<controls::QorCombo*>(QStringLiteral("cmbIndfpl"));
    platnosc->setValue(QVariant());
    platnosc->setListIndex(0);
}

// The reads a form makes after it opened (its number, the contract's standard text), met by a file
// another user took meanwhile: told plainly after the visible wait, never an error report, and
// nothing shown in place of what could not be read. On the free file they show it.
TEST_F(FormularzZajetyTest, AFormsNumberAndTextReadOnAFileTakenMeanwhileAreToldPlainly) {
    db().Execute(QStringLiteral("UPDATE swrum SET NumAuto = 1, NumSzablon = 'Numer/Rok[4]'"));
    db().Execute(QStringLiteral("UPDATE swumo SET UmoTresc = 'Umowa zlecenia'"));
    session::Rejestr rejestr = session::state();
    rejestr.RejestrDokumenty = QString::number(definicja(QStringLiteral("UZ")));
    session::UstawRejestr(rejestr);
    const qint32 biorca = zleceniobiorca();
    // A new bill's form, shown.
    const auto nowyRachunek = [](FormularzZajetyTest& t) -> QWidget* {
        dokUMRCH* f = dokUMRCH::Zaladuj(t.glowne());
        f->Pokaz(t.glowne());
        return f;
    };
    const struct {
        const char* nazwa;
        std::function<QWidget*(FormularzZajetyTest&)> otworz;
        std::function<void(QWidget*)> czytaj;
        const char* pole;  // what the read shows
    } przypadki[] = {
        {"contract_number",
         [](FormularzZajetyTest& t) -> QWidget* {
             dokUMUMO* f = dokUMUMO::Zaladuj(t.glowne());
             f->Pokaz(t.glowne());
             f->DokumentNowy();
             return f;
         },
         [](QWidget* w) { static_cast<dokUMUMO*>(w)->NumerUstaw(); }, "txtNumer"},
        {"contract_register_defaults",
         [](FormularzZajetyTest& t) -> QWidget* {
             dokUMUMO* f = dokUMUMO::Zaladuj(t.glowne());
             f->Pokaz(t.glowne());
             return f;
         },
         [](QWidget* w) { static_cast<dokUMUMO*>(w)->RejestrDomyslne(); }, "cmbInddok"},
        {"contract_text",
         [](FormularzZajetyTest& t) -> QWidget* {
             dokUMUMO* f = dokUMUMO::Zaladuj(t.glowne());
             f->Pokaz(t.glowne());
             f->DokumentNowy();
             f->findChild<controls::QorCombo*>(QStringLiteral("cmbInddok"))->setListIndex(0);
             f->findChild<QRadioButton*>(QStringLiteral("opStandard"))->setChecked(true);
             f->findChild<QTabWidget*>(QStringLiteral("tabDok"))->setCurrentIndex(0);
             return f;
         },
         [](QWidget* w) {
             auto* zakladki = w->findChild<QTabWidget*>(QStringLiteral("tabDok"));
             zakladki->setCurrentIndex(0);
             zakladki->setCurrentIndex(1);
         },
         nullptr},
        {"bill_number", nowyRachunek, [](QWidget* w) { static_cast<dokUMRCH*>(w)->DokumentCzysc(); }, "txtNumer"},
        // The form started over on the register chosen: cleared, then read as it opens (a form that
        // could not read it closes).
        {"bill_register_changed", nowyRachunek, [](QWidget* w) { static_cast<dokUMRCH*>(w)->RejestrChange(); },
         "txtNumer"},
        // "Rachunek do umowy" into a correction: the form cleared, then the contract read into it.
        {"bill_for_contract_into_correction", nowyRachunek,
         [biorca](QWidget* w) {
             w->setWindowTitle(QStringLiteral("Rachunek [Poprawa]"));
             static_cast<dokUMRCH*>(w)->RachunekUmowy(QStringLiteral("1/03/2019"), biorca);
         },
         "txtNumer"},
        // A payment form chosen: whether it takes a due date is read (a form that could not read it
        // keeps the payment form it had).
        {"bill_payment_form", nowyRachunek, WybierzPlatnosc, "cmbIndfpl"},
        {"contract_payment_form",
         [](FormularzZajetyTest& t) -> QWidget* {
             dokUMUMO* f = dokUMUMO::Zaladuj(t.glowne());
             f->Pokaz(t.glowne());
             f->DokumentNowy();
             return f;
         },
         WybierzPlatnosc, "cmbIndfpl"},
    };
    const auto pokazane = [](QWidget* w, const char* pole) {
        if (auto* wybor = pole ? w->findChild<controls::QorCombo*>(QString::fromLatin1(pole)) : nullptr)
            return wybor->Text();
        if (pole) return w->findChild<QLineEdit*>(QString::fromLatin1(pole))->text();
        return w->findChild<controls::QorRichText*>(QStringLiteral("txtUmoTresc"))->editor()->toPlainText();
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        QPointer<QWidget> w = p.otworz(*this);
        ASSERT_TRUE(w);
        const qsizetype komunikaty = user_->messages().size();
        const qsizetype czekania = user_->waits().size();
        p.czytaj(w);
        ASSERT_FALSE(pokazane(w, p.pole).isEmpty()) << "read on the free file";
        ASSERT_EQ(user_->messages().size(), komunikaty);

        ASSERT_TRUE(zajmij(Trzyma::Calosc));
        p.czytaj(w);
        zwolnij();
        // The action's reads (a new bill's form reads its payment terms and its number) waited once,
        // visibly, and told it once, plainly.
        EXPECT_EQ(user_->waits().mid(czekania), QStringList{kCzekanie});
        EXPECT_TRUE(OdczytZajety(Komunikaty().mid(komunikaty))) << Komunikaty().mid(komunikaty).join(u'|').toStdString();
        EXPECT_TRUE(errors_.isEmpty()) << "never an error report: " << errors_.join(u'|').toStdString();
        if (w) {
            EXPECT_TRUE(pokazane(w, p.pole).isEmpty()) << pokazane(w, p.pole).toStdString();
            core::FormDataChangedSet(w, false);
            w->close();
            delete w.data();
        }
        errors_.clear();
    }
}

}  // namespace
