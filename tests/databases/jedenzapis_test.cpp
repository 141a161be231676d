// A user action that stores several keys or rows stores them in one transaction: when a later
// write of it fails, the file keeps none of its changes and its window keeps what the user typed,
// so that the next save stores exactly that; a choice stored as it is made shows the stored one.
#include "databases/fixture.h"

#include "core/database.h"
#include "databases/dlgBazaDostep.h"
#include "databases/dlgBazaFirma.h"
#include "databases/dlgBazaUzyt.h"
#include "databases/login.h"
#include "definitions/dlgParUmowy.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/controls/qorparam.h"
#include "platform/dao/busy.h"
#include "reports/rapIdent.h"
#include "reports/rapParStyl.h"
#include "reports/styl.h"
#include "session/rejestry.h"
#include "support/dlugaoperacja.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>

using namespace databases;

namespace dbtest {
namespace {

// What a case's window showed: on opening, once changed, and after the failed save.
struct Przebieg {
    std::function<void()> zablokuj;  // the fault, set once the window has read the file
    std::function<void()> odblokuj;  // the fault gone, before the save is tried again
    QString przed, zmieniony, po;
};

struct Akcja {
    const char* nazwa;
    const char* klucz;  // the dbpar key whose write fails, after another write of the action
    // The window's change, save, and the same save tried again once the fault is gone.
    std::function<void(Przebieg&)> wykonaj;
    const char* zapisane;  // a query of what the action writes, and its answer after the retry
    const char* oczekiwane;
    bool wybor = false;  // a choice stored as it is made: after a failure it shows the stored one
    // A save over keys the window read: its refusal when another user has changed `klucz` since.
    const char* odmowa = nullptr;
};

void PrintTo(const Akcja& a, std::ostream* os) { *os << a.nazwa; }

// A level chosen by the user, as from the list (a choice of the level shown changes nothing).
void Wybierz(controls::QorCombo* c, const QString& tekst) {
    QComboBox* box = c->comboBox();
    const int row = box->findText(tekst);
    ASSERT_GE(row, 0) << tekst.toStdString();
    box->setCurrentIndex(row);
    emit box->activated(row);
}

QString Poziom(dlgBazaUzyt& d) {
    return d.cmbUpraw->Value().toString() + (d.cbWlasne->isChecked() ? QStringLiteral(" własne") : QString());
}

template <class T>
T* Kontrolka(QObject& okno, const char* name) {
    T* t = okno.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(t, nullptr) << name;
    return t;
}

QString Wiersze(controls::QorParam* grid, bool wartosc) {
    QStringList w;
    for (int r = 1; r < grid->Rows(); ++r) {
        grid->setRow(r);
        w << (wartosc ? grid->Value().toString() : grid->Text());
    }
    return w.join(u'|');
}

const Akcja kAkcje[] = {
    {"StylRaportow", "RapRamStyl",
     [](Przebieg& p) {
         reports::rapParStyl d;
         auto* standard = Kontrolka<QCheckBox>(d, "cbStandard");
         const auto stan = [&] {
             return QStringLiteral("%1 %2 %3")
                 .arg(standard->isChecked())
                 .arg(reports::RapStyl().RapStandard)
                 .arg(reports::RapStyl().RapLinieKolor);
         };
         p.przed = stan();
         standard->click();  // reads the own style again
         p.zablokuj();
         Kontrolka<controls::QorColor>(d, "colLinie")->setValue(255);
         p.zmieniony = stan();
         Kontrolka<QPushButton>(d, "cmdZapisz")->click();
         p.po = stan();
         p.odblokuj();
         Kontrolka<QPushButton>(d, "cmdZapisz")->click();
     },
     "SELECT group_concat(Indpar || '=' || wartosc, ';') FROM "
     "(SELECT * FROM dbpar WHERE Indpar IN ('RapStandard', 'RapLinieKolor') ORDER BY Indpar)",
     "RapLinieKolor=255;RapStandard=0", false,
     "Styl raportów został zmieniony przez innego użytkownika. Wczytaj go ponownie."},
    {"IdentyfikatoryRaportow", "rapB",
     [](Przebieg& p) {
         reports::rapIdent d;
         d.OdczytIdent(QStringLiteral("Lista A"), QStringLiteral("rapA"));
         d.OdczytIdent(QStringLiteral("Lista B"), QStringLiteral("rapB"));
         controls::QorParam* grid = d.gridIdent();
         p.przed = Wiersze(grid, false);
         p.zablokuj();
         for (int r = 1; r < grid->Rows(); ++r) {
             grid->setRow(r);
             grid->setText(QStringLiteral("ID%1").arg(r));
         }
         p.zmieniony = Wiersze(grid, false);
         d.cmdZapisz_Click();
         p.po = Wiersze(grid, false);
         p.odblokuj();
         d.cmdZapisz_Click();
     },
     "SELECT group_concat(Indpar || '=' || wartosc, ';') FROM "
     "(SELECT * FROM dbpar WHERE Indpar IN ('rapA', 'rapB') ORDER BY Indpar)",
     "rapA=ID1;rapB=ID2", false,
     "Identyfikatory raportów zostały zmienione przez innego użytkownika. Wczytaj je ponownie."},
    {"ParametryUmow", "UmoZaoPodst",
     [](Przebieg& p) {
         QPointer<definitions::dlgParUmowy> d = new definitions::dlgParUmowy;
         const auto stan = [&] {
             return d->txtKwota8A->text() + (d->chkZaoPodst->isChecked() ? QStringLiteral(" zaokr") : QString()) +
                    (session::state().ParUmoZaoPodst ? QStringLiteral(" w sesji") : QString());
         };
         p.przed = stan();
         p.zablokuj();
         d->txtKwota8A->setText(QStringLiteral("300"));
         d->chkZaoPodst->setChecked(true);
         p.zmieniony = stan();
         d->cmdOK_Click();
         p.po = stan();
         p.odblokuj();
         d->cmdOK_Click();
         delete d;
     },
     "SELECT group_concat(Indpar || '=' || wartosc, ';') FROM "
     "(SELECT * FROM dbpar WHERE Indpar IN ('UmoKwota8A', 'UmoZaoPodst') ORDER BY Indpar)",
     "UmoKwota8A=300,00;UmoZaoPodst=1", false,
     "Parametry umów zostały zmienione przez innego użytkownika. Wczytaj je ponownie."},
    {"DostepDoRejestrow", "WYKJKswrum",
     [](Przebieg& p) {
         dlgBazaDostep d;
         d.Odczyt(kProgramKod, QStringLiteral("JK"), QStringLiteral("JK\tNazwiskoJK ImieJK"));
         p.przed = Wiersze(d.parDostep, true);
         p.zablokuj();
         d.parDostep->setRow(1);
         d.parDostep->setValue(QStringLiteral("p"));
         d.parDostep->setRow(2);
         d.parDostep->setValue(QStringLiteral("x"));
         p.zmieniony = Wiersze(d.parDostep, true);
         EXPECT_FALSE(d.DostepZapisz());
         p.po = Wiersze(d.parDostep, true);
         p.odblokuj();
         EXPECT_TRUE(d.DostepZapisz());
     },
     "SELECT group_concat(Indpar || '=' || wartosc, ';') FROM "
     "(SELECT * FROM dbpar WHERE Indpar IN ('UPRJKswrum', 'WYKJKswrum') ORDER BY Indpar)",
     "UPRJKswrum=2p,;WYKJKswrum=1,", false,
     "Dostęp użytkownika do rejestrów został zmieniony przez innego użytkownika. Wczytaj go ponownie."},
    {"DaneFirmy", "SYGOPLATY",
     [](Przebieg& p) {
         dlgBazaFirma d;
         const auto stan = [&] {
             return d.txtNazwa->toPlainText() + u'|' + d.txtSygnatura->toPlainText() +
                    (d.cmdZastosuj->isEnabled() ? QStringLiteral(" zmieniona") : QString());
         };
         p.przed = stan();
         p.zablokuj();
         d.txtNazwa->setPlainText(QStringLiteral("Nowa Firma"));
         d.txtSygnatura->setPlainText(QStringLiteral("Opłata pobrana"));
         p.zmieniony = stan();
         d.cmdZastosuj->click();
         p.po = stan();
         p.odblokuj();
         d.cmdZastosuj->click();
     },
     "SELECT (SELECT group_concat(nazwa) FROM dbfir) || '|' || (SELECT wartosc FROM dbpar WHERE Indpar = 'SYGOPLATY')",
     "Nowa Firma|Opłata pobrana", false,
     "Rekord danych firmy został zmieniony przez innego użytkownika. Wczytaj go ponownie."},
    // The level is stored as it is chosen, and a level without editing clears the switch.
    {"PoziomUzytkownika", "USEREDJK",
     [](Przebieg& p) {
         dlgBazaUzyt d;
         d.lstUzytProg->setValue(QStringLiteral("JK"));
         p.przed = Poziom(d);
         p.zablokuj();
         p.zmieniony = QStringLiteral("P+W");
         Wybierz(d.cmbUpraw, QStringLiteral("Podgląd + Wydruk"));
         p.po = Poziom(d);
         p.odblokuj();
         Wybierz(d.cmbUpraw, QStringLiteral("Podgląd + Wydruk"));
     },
     "SELECT (SELECT Poziom FROM dbupr WHERE Indoso = 'JK') || '|' || "
     "(SELECT wartosc FROM dbpar WHERE Indpar = 'USEREDJK')",
     "P+W|0", true},
};

class JedenZapisTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("firma.db"));
        exec(path_, QStringLiteral("INSERT INTO swrum (Indrum, nazwa) VALUES (1, 'Zlecenia'), (2, 'Dzieła')"));
        exec(path_, QStringLiteral("INSERT INTO dbfir (nazwa) VALUES ('Stara Firma')"));
        user(path_, QStringLiteral("JK"), QStringLiteral("EDW"));
        exec(path_, QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES ('USEREDJK', '1')"));
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"), false, true);
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
    }
    void TearDown() override {
        reports::RapStyl() = {};
        reports::RapStylBaza().clear();
        DatabasesTest::TearDown();
    }
    // Everything the actions may write.
    QString plik() {
        return one(path_, QStringLiteral(
            "SELECT ifnull((SELECT group_concat(Indpar || '=' || wartosc, ';') FROM (SELECT * FROM dbpar ORDER BY Indpar)), '') "
            "|| '/' || ifnull((SELECT group_concat(Indoso || Poziom, ';') FROM (SELECT * FROM dbupr ORDER BY Indoso)), '') "
            "|| '/' || ifnull((SELECT group_concat(nazwa, ';') FROM dbfir), '')"));
    }
    void zablokuj(const QString& klucz) {
        for (const char* zdarzenie : {"INSERT", "UPDATE"})
            exec(path_, QStringLiteral("CREATE TRIGGER blokada_%1 BEFORE %1 ON dbpar WHEN NEW.Indpar = '%2' "
                                       "BEGIN SELECT RAISE(ABORT, 'zablokowany zapis'); END")
                            .arg(QLatin1String(zdarzenie), klucz));
    }
    void odblokuj() {
        for (const char* zdarzenie : {"INSERT", "UPDATE"})
            exec(path_, QStringLiteral("DROP TRIGGER blokada_%1").arg(QLatin1String(zdarzenie)));
    }

    QString path_;
};

class JedenZapisAkcjaTest : public JedenZapisTest, public ::testing::WithParamInterface<Akcja> {};

TEST_P(JedenZapisAkcjaTest, AFailingLaterWriteKeepsNoneAndTheWindowKeepsWhatWasTypedForTheRetry) {
    const Akcja& a = GetParam();
    responder_->queueMessage(ui::Answer::Ok);  // the report of the failure
    QString plikPrzed, plikPo;
    Przebieg p;
    p.zablokuj = [&] {
        plikPrzed = plik();
        zablokuj(QString::fromLatin1(a.klucz));
    };
    p.odblokuj = [&] {
        plikPo = plik();
        odblokuj();
    };
    a.wykonaj(p);
    ASSERT_FALSE(plikPrzed.isEmpty());
    EXPECT_EQ(plikPo, plikPrzed) << "nothing of the action stays";
    EXPECT_NE(p.zmieniony, p.przed) << "the case changes something";
    if (a.wybor) {
        EXPECT_EQ(p.po, p.przed) << "the choice shows what the file holds";
    } else {
        EXPECT_EQ(p.po, p.zmieniony) << "the window keeps what was typed";
    }
    EXPECT_EQ(one(path_, QString::fromUtf8(a.zapisane)), QString::fromUtf8(a.oczekiwane))
        << "the retry stores what the window shows";
    EXPECT_EQ(reported_.size(), 1) << reported_.join(u' ').toStdString();
    EXPECT_EQ(messageTexts().size(), 1) << messageTexts().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Akcje, JedenZapisAkcjaTest, ::testing::ValuesIn(kAkcje),
                         [](const ::testing::TestParamInfo<Akcja>& i) { return std::string(i.param.nazwa); });

// Another user stores a key of the window between its read and its save: the save stores nothing,
// the refusal is told once (never an error report), and the window keeps what was typed; with
// the key back as the window read it, the same save stores exactly that.
class InnyZapisAkcjaTest : public JedenZapisAkcjaTest {};

TEST_P(InnyZapisAkcjaTest, AnotherUsersChangeSinceTheReadIsRefusedAndTheWindowKeepsWhatWasTyped) {
    const Akcja& a = GetParam();
    const QString klucz = QString::fromLatin1(a.klucz);
    responder_->queueMessage(ui::Answer::Ok);  // the refusal
    QString przeczytany, plikInny, plikPo;
    Przebieg p;
    p.zablokuj = [&] {
        przeczytany = one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?"), {klucz});
        exec(path_, QStringLiteral("UPDATE dbpar SET wartosc = ? WHERE Indpar = ?"), {przeczytany + u'1', klucz});
        plikInny = plik();
    };
    p.odblokuj = [&] {
        plikPo = plik();
        exec(path_, QStringLiteral("UPDATE dbpar SET wartosc = ? WHERE Indpar = ?"), {przeczytany, klucz});
    };
    a.wykonaj(p);
    ASSERT_FALSE(plikInny.isEmpty());
    EXPECT_EQ(plikPo, plikInny) << "the other user's change stands, nothing of the action";
    EXPECT_EQ(p.po, p.zmieniony) << "the window keeps what was typed";
    EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(a.odmowa)});
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    EXPECT_EQ(one(path_, QString::fromUtf8(a.zapisane)), QString::fromUtf8(a.oczekiwane))
        << "the retry stores what the window shows";
}

std::vector<Akcja> ZapisyPoOdczycie() {
    std::vector<Akcja> a;
    for (const Akcja& akcja : kAkcje)
        if (akcja.odmowa) a.push_back(akcja);
    return a;
}

INSTANTIATE_TEST_SUITE_P(Akcje, InnyZapisAkcjaTest, ::testing::ValuesIn(ZapisyPoOdczycie()),
                         [](const ::testing::TestParamInfo<Akcja>& i) { return std::string(i.param.nazwa); });

// Another user's long operation holds the file: the level and the switch it clears wait once and
// are told once, the dialog shows the stored level, and choosing the level again stores it.
class PoziomZajetyTest : public JedenZapisTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PoziomZajetyTest, ALevelChosenOnABusyFileWaitsOnceAndIsStoredWhenChosenAgain) {
    core::BaseWaitInstall();
    dlgBazaUzyt d;
    d.lstUzytProg->setValue(QStringLiteral("JK"));
    ASSERT_EQ(Poziom(d), QStringLiteral("EDW własne"));
    {
        testsupport::DlugaOperacja inny(path_, GetParam());
        ASSERT_TRUE(inny.trzyma());
        responder_->queueMessage(ui::Answer::Ok);
        Wybierz(d.cmbUpraw, QStringLiteral("Podgląd + Wydruk"));
        EXPECT_EQ(responder_->waits().size(), 1);
        EXPECT_EQ(messageTexts(), QStringList{dao::WriteBusyText()});
        EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
        EXPECT_EQ(Poziom(d), QStringLiteral("EDW własne"));
    }
    Wybierz(d.cmbUpraw, QStringLiteral("Podgląd + Wydruk"));
    EXPECT_EQ(Poziom(d), QStringLiteral("P+W"));
    EXPECT_EQ(one(path_, QStringLiteral("SELECT Poziom FROM dbupr WHERE Indoso = 'JK'")), QStringLiteral("P+W"));
    EXPECT_EQ(one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'USEREDJK'")), QStringLiteral("0"));
    EXPECT_EQ(messageTexts().size(), 1);
}

// The switch alone, unticked on a busy file: told once, and the box shows the stored switch again
// without another write.
TEST_P(PoziomZajetyTest, TheOwnDocumentsSwitchOnABusyFileShowsTheStoredOne) {
    core::BaseWaitInstall();
    dlgBazaUzyt d;
    d.lstUzytProg->setValue(QStringLiteral("JK"));
    {
        testsupport::DlugaOperacja inny(path_, GetParam());
        ASSERT_TRUE(inny.trzyma());
        responder_->queueMessage(ui::Answer::Ok);
        d.cbWlasne->click();
        EXPECT_EQ(responder_->waits().size(), 1);
        EXPECT_EQ(messageTexts(), QStringList{dao::WriteBusyText()});
        EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
        EXPECT_EQ(Poziom(d), QStringLiteral("EDW własne"));
    }
    d.cbWlasne->click();
    EXPECT_EQ(one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'USEREDJK'")), QStringLiteral("0"));
    EXPECT_EQ(Poziom(d), QStringLiteral("EDW"));
}

INSTANTIATE_TEST_SUITE_P(Zajety, PoziomZajetyTest, ::testing::Values("BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.index == 0 ? "DoZapisu" : "Caly");
                         });

}  // namespace
}  // namespace dbtest
