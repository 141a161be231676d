// Every window that reads before it can save, opened while another program holds the company file
// for writes or whole, or holds the settings store: a read that finds either busy waits visibly,
// is told once in the plain busy warning (never as an error report), and the window does not open
// or opens with nothing to save; once the other program lets go, OK stores the file and the store
// as they were.
#include "databases/fixture.h"

#include "bills/dokUMRCH.h"
#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/widgetShell.h"
#include "databases/dlgBazaDostep.h"
#include "databases/dlgBazaFirma.h"
#include "databases/dlgBazaRejestr.h"
#include "databases/dlgBazaUzyt.h"
#include "databases/dlgBazaWlas.h"
#include "databases/dlgParPakiet.h"
#include "databases/dlgUserHaslo.h"
#include "databases/dlgUserLista.h"
#include "definitions/dlgParRejUmo.h"
#include "definitions/dlgParUmowy.h"
#include "definitions/kreRejUm.h"
#include "definitions/rejestr.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlist.h"
#include "platform/dao/busy.h"
#include "platform/registry/registry.h"
#include "preview/drukarka.h"
#include "reports/modalny.h"
#include "reports/rapIdent.h"
#include "reports/rapParMargin.h"
#include "reports/rapParStyl.h"
#include "session/session.h"
#include "support/dlugaoperacja.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

using namespace databases;

namespace dbtest {
namespace {

// Who holds what while the window opens: the company file for writes (its reads go on), the
// company file whole, or the settings store whole.
enum class Trzyma { Zapis, Calosc, Ustawienia };

class OdczytZajetyTest;

struct Okno {
    const char* nazwa;
    std::function<void(OdczytZajetyTest&)> otworz;  // the user's command that opens the window
    const char* ok;                                  // the button that stores what the window shows
    std::vector<Trzyma> trzyma;                      // what it reads: the file, the store or both
    // Where the window is more than its OK: a box the user could change and then store.
    const char* zmiana = nullptr;
};

const std::vector<Trzyma> kPlik{Trzyma::Zapis, Trzyma::Calosc};
const std::vector<Trzyma> kUstawienia{Trzyma::Ustawienia};
const std::vector<Trzyma> kOba{Trzyma::Zapis, Trzyma::Calosc, Trzyma::Ustawienia};

struct OknoZajete {
    Okno okno;
    Trzyma trzyma;
};

const QString kCzekanieNaPlik =
    QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa oczekiwanie na odczyt danych...");

// Every row of the named tables in their order, every column as text: what OK could change.
QString Zrzut(const QString& plik, const QStringList& zapytania) {
    sqlite3* db = nullptr;
    QStringList wiersze;
    if (sqlite3_open_v2(QFile::encodeName(plik).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        for (const QString& sql : zapytania) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
                wiersze << QStringLiteral("błąd: ") + sql;
                continue;
            }
            while (sqlite3_step(s) == SQLITE_ROW) {
                QStringList pola;
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    pola << (t ? QString::fromUtf8(t) : QStringLiteral("∅"));
                }
                wiersze << pola.join(u'|');
            }
            sqlite3_finalize(s);
        }
    sqlite3_close(db);
    return wiersze.join(u'\n');
}

class OdczytZajetyTest : public DatabasesTest, public ::testing::WithParamInterface<OknoZajete> {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = otworzFirme();
        core::RegBaseKeySave(QStringLiteral("firma"), path_);
        testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"), false, true);  // the administrator
        core::BaseWaitInstall();  // as the program's start does
        // What each window shows, stored as no default would have it.
        exec(path_, QStringLiteral("INSERT INTO swrum (Indrum, nazwa, Dokumenty, NumAuto, NumSzablon, NumMiesieczna, "
                                   "Startter, UmoRep) VALUES (1, 'Zlecenia', '1', -1, 'Numer/Miesiąc/Rok[4]', -1, "
                                   "'Gotówka', 'Jan Nowak'), (2, 'Dzieła', '', 0, 'Numer', 0, NULL, NULL)"));
        exec(path_, QStringLiteral("INSERT INTO dbfir (nazwa, NIP, Miejscowosc, Telefon) "
                                   "VALUES ('Firma Testowa', '5260250274', 'Kraków', '12 345 67 89')"));
        user(path_, QStringLiteral("JK"), QStringLiteral("EDW"));
        const std::pair<const char*, const char*> wartosci[] = {
            {"WYKJKswrum", "1,"},   {"UPRJKswrum", "2p,"},  {"USEREDJK", "1"},
            {"UmoZaoPodst", "1"},   {"UmoKwota8A", "250,00"}, {"rapDOKUM1", "RD-1"},
            {"RapStandard", "0"},   {"RapRamStyl", "2"},    {"SYGOPLATY", "Opłata pobrana"}};
        for (const auto& [klucz, wartosc] : wartosci)
            exec(path_, QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
                 {QString::fromUtf8(klucz), QString::fromUtf8(wartosc)});
        session::UstawRejestr({.RejestrId = 1, .RejestrNazwa = QStringLiteral("Zlecenia")});
        // The main window's selector shows it, as the program's does: what re-reads the current
        // register from it after a save finds the one shown.
        frame_->bindSelectors(session::state().BazaDanych);
        frame_->cmbUmRejestr->Refresh();
        frame_->cmbUmRejestr->setValue(1);
        core::RegStringSave(core::ProgramKeyPath(), core::kZapiszPrzyWyjsciu, QStringLiteral("1"));
        // A printer for the margins.
        preview::ResetState();
        responder_->setPrinters({QStringLiteral("Laser")});
        reports::UstawCzytnikDrukarki(
            [](const QString&) -> std::optional<reports::StronaDrukarki> { return reports::StronaDrukarki{11906, 16838, 340, 340, 340, 340}; });
    }
    void TearDown() override {
        zwolnij();
        registry::SetStoreWait(nullptr);
        reports::UstawCzytnikDrukarki({});
        preview::ResetState();
        DatabasesTest::TearDown();
    }

public:
    // The window the command brings up, handed to `wtedy` while it stands: a modal one from inside
    // its own loop, a modeless one once the command has returned. False when none came up.
    bool wOknie(const Okno& o, const std::function<void(QWidget*)>& wtedy) {
        bool bylo = false;
        QTimer modalny;
        modalny.setInterval(0);
        QObject::connect(&modalny, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                modalny.stop();
                bylo = true;
                wtedy(w);
                if (w->isVisible()) w->close();  // never left to hold the test
            }
        });
        modalny.start();
        o.otworz(*this);
        modalny.stop();
        if (!bylo)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->findChild<QPushButton*>(QString::fromLatin1(o.ok)) && w != frame_) {
                    bylo = true;
                    wtedy(w);
                    if (w->isVisible()) w->close();
                }
        QCoreApplication::processEvents();
        return bylo;
    }
    QWidget* glowne() const { return frame_; }
    void zwolnij() { inny_.reset(); }
    bool zajmij(Trzyma jak) {
        inny_.emplace(jak == Trzyma::Ustawienia ? registry::StorePath() : path_,
                      jak == Trzyma::Zapis ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
        return inny_->trzyma();
    }
    // Everything a window of the table could store, in the company file and in the store.
    QString stan() const {
        return Zrzut(path_, {QStringLiteral("SELECT * FROM dbpar ORDER BY Indpar"), QStringLiteral("SELECT * FROM dbfir"),
                             QStringLiteral("SELECT * FROM swrum ORDER BY Indrum"),
                             QStringLiteral("SELECT * FROM dbupr ORDER BY 1, 2")}) +
               u'\n' +
               Zrzut(registry::StorePath(), {QStringLiteral("SELECT k.id, v.name, hex(v.data) FROM reg_values v JOIN "
                                                            "reg_keys k ON k.id = v.key ORDER BY k.id, v.fold")});
    }

protected:
    QString path_;

private:
    std::optional<testsupport::DlugaOperacja> inny_;
};

void PrintTo(const OknoZajete& o, std::ostream* os) { *os << o.okno.nazwa; }

QPushButton* Przycisk(QWidget* w, const char* nazwa) { return w->findChild<QPushButton*>(QString::fromLatin1(nazwa)); }

TEST_P(OdczytZajetyTest, AWindowOpenedOnABusyFileOrStoreShowsAndStoresNothingItCouldNotRead) {
    const Okno& o = GetParam().okno;
    const Trzyma trzyma = GetParam().trzyma;
    // Once with everything free: what the window shows is what OK stores from then on.
    ASSERT_TRUE(wOknie(o, [&](QWidget* w) { Przycisk(w, o.ok)->click(); }));
    ASSERT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    const QString przed = stan();
    const qsizetype komunikaty = responder_->messages().size();
    const qsizetype czekania = responder_->waits().size();

    ASSERT_TRUE(zajmij(trzyma));
    bool zZapisem = false;  // the window opened with something OK could store
    bool zapisany = false;
    wOknie(o, [&](QWidget* w) {
        zZapisem = Przycisk(w, o.ok)->isEnabled() ||
                   (o.zmiana && w->findChild<QWidget*>(QString::fromLatin1(o.zmiana))->isEnabled());
        // The other program lets go; the user presses OK on the window as it opened.
        zwolnij();
        if (zZapisem) {
            Przycisk(w, o.ok)->click();
            zapisany = true;
        }
    });
    zwolnij();

    QStringList powiedziane;
    for (qsizetype i = komunikaty; i < responder_->messages().size(); ++i) powiedziane << responder_->messages()[i].text;
    if (trzyma == Trzyma::Zapis) {
        // Reads go on while another program writes: the window opens as it always does.
        EXPECT_TRUE(zZapisem || zapisany);
        EXPECT_TRUE(powiedziane.isEmpty()) << powiedziane.join(u'|').toStdString();
        EXPECT_EQ(responder_->waits().size(), czekania);
    } else {
        const bool plik = trzyma == Trzyma::Calosc;
        EXPECT_FALSE(zZapisem) << "opened with what it could not read";
        EXPECT_EQ(responder_->waits().mid(czekania), QStringList{plik ? kCzekanieNaPlik : core::kRegCzekanie});
        EXPECT_EQ(powiedziane, QStringList{plik ? core::BusyReadText(core::Odczyt::Dane) : core::kRegZajetyOdczyt});
        if (responder_->messages().size() > komunikaty) {
            EXPECT_EQ(responder_->messages().last().icon, ui::Icon::Warning);
            EXPECT_EQ(responder_->messages().last().title, QStringLiteral("Zelmor"));
        }
    }
    EXPECT_TRUE(reported_.isEmpty()) << "never an error report: " << reported_.join(u' ').toStdString();

    // Opened again on the free file where it did not open with anything to store: OK.
    if (!zapisany) {
        EXPECT_TRUE(wOknie(o, [&](QWidget* w) { Przycisk(w, o.ok)->click(); }));
    }
    EXPECT_EQ(stan(), przed);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

// What is read for no window but computed or shown with: a value that could not be read is not
// taken for the default. The register selector's exclusions hide every register (rights fail
// closed), and a bill is not computed with contract parameters the company's open could not read.
TEST_F(OdczytZajetyTest, ReadsThatFeedRightsAndComputationTakeNoDefaultForWhatTheyCouldNotRead) {
    controls::QorCombo rejestry;
    rejestry.setDatabase(session::state().BazaDanych);
    const core::RowSource zrodlo{QStringLiteral("SELECT indrum, nazwa FROM swrum"), QString(), QStringLiteral("nazwa")};
    session::UstawParametryUmow({});
    {
        ASSERT_TRUE(zajmij(Trzyma::Calosc));
        core::WykluczeniaUstaw(rejestry, zrodlo, QStringLiteral("swrum"), QStringLiteral("Indrum"), QStringLiteral("JK"));
        EXPECT_FALSE(definitions::ParametryUmowOdczyt(*session::state().BazaDanych));
        EXPECT_EQ(dokUMRCH::Zaladuj(glowne()), nullptr) << "a bill form computing with no company's parameters";
        zwolnij();
    }
    EXPECT_EQ(rejestry.ListCount(), 0) << "no register offered while the exclusions are unknown";
    EXPECT_FALSE(session::state().ParUmoOdczytane);
    EXPECT_EQ(responder_->waits(), QStringList(3, kCzekanieNaPlik));
    EXPECT_EQ(messageTexts(), QStringList(3, core::BusyReadText(core::Odczyt::Dane)));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();

    // Free: the exclusions read hide register 1 only, and the parameters are the company's.
    core::WykluczeniaUstaw(rejestry, zrodlo, QStringLiteral("swrum"), QStringLiteral("Indrum"), QStringLiteral("JK"));
    EXPECT_EQ(rejestry.ListCount(), 1);
    EXPECT_TRUE(definitions::ParametryUmowOdczyt(*session::state().BazaDanych));
    EXPECT_TRUE(session::state().ParUmoOdczytane);
    EXPECT_TRUE(session::state().ParUmoZaoPodst);
    EXPECT_EQ(session::state().ParUmoKwota8A, dao::Currency::fromInteger(250));
    session::UstawParametryUmow({});
    QPointer<dokUMRCH> rachunek = dokUMRCH::Zaladuj(glowne());
    EXPECT_FALSE(rachunek.isNull());
    EXPECT_TRUE(session::state().ParUmoOdczytane) << "read by the form's opening";
    delete rachunek.data();
}

// The programs of a registered file held whole by another user's long operation: waited for and
// told as a read, not listed as a file holding none; read again on the free file, they are listed.
TEST_F(OdczytZajetyTest, TheProgramsOfARegisteredFileHeldWholeAreToldNotShownAsNone) {
    registerDatabase(QStringLiteral("firma"), path_);
    dlgBazaRejestr d;
    d.show();
    d.OdczytProgramowBazy(path_);
    ASSERT_EQ(d.lstProgramy->count(), 1);
    const qsizetype komunikaty = responder_->messages().size(), czekania = responder_->waits().size();
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    d.OdczytProgramowBazy(path_);
    zwolnij();
    EXPECT_EQ(d.lstProgramy->count(), 0);
    EXPECT_EQ(responder_->waits().mid(czekania),
              QStringList{QStringLiteral("Baza firma jest zajęta przez długą operację innego użytkownika. Trwa "
                                         "oczekiwanie na jej otwarcie...")});
    EXPECT_EQ(messageTexts().mid(komunikaty), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();

    d.OdczytProgramowBazy(path_);
    ASSERT_EQ(d.lstProgramy->count(), 1);
    EXPECT_TRUE(d.lstProgramy->item(0)->text().startsWith(QStringLiteral("Zelmor w. ")));
    EXPECT_EQ(messageTexts().size(), komunikaty + 1);
}

// A program user chosen in the users dialog while the file is held whole: his level and switch,
// which are stored the moment they are changed, show nothing and cannot be changed; chosen again
// on the free file they are his.
TEST_F(OdczytZajetyTest, AUserChosenOnABusyFileShowsNoLevelToChange) {
    dlgBazaUzyt d(glowne());
    ASSERT_TRUE(d.Odczytany());
    d.lstUzytProg->setValue(QStringLiteral("AD"));  // read as the user's click reads it
    const QString przed = stan();
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    d.lstUzytProg->setValue(QStringLiteral("JK"));
    zwolnij();
    EXPECT_FALSE(d.cmbUpraw->isEnabled());
    EXPECT_FALSE(d.cbWlasne->isEnabled());
    EXPECT_EQ(d.cmbUpraw->ListIndex(), -1) << "another user's level shown as his";
    EXPECT_EQ(responder_->waits(), QStringList{kCzekanieNaPlik});
    EXPECT_EQ(messageTexts(), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();

    d.OdczytUzytProg();
    EXPECT_TRUE(d.cmbUpraw->isEnabled());
    EXPECT_EQ(d.cmbUpraw->Value().toString(), QStringLiteral("EDW"));
    EXPECT_TRUE(d.cbWlasne->isChecked());
    EXPECT_EQ(stan(), przed);
}

// A company user chosen in the users dialog after AD was shown: read, on a file held whole, or gone
// (another administrator deleted him after the list was read). What could not be read, or is no
// longer there, shows nothing of AD and stays locked: typing enables no save, and nothing claims a
// deletion that did not happen. Chosen again on the free file, the user is shown and can be edited.
TEST_F(OdczytZajetyTest, AUserChosenThatCouldNotBeReadLeavesTheFormEmptyAndLocked) {
    enum class Stan { Wolny, Zajety, Usuniety };
    const struct {
        const char* nazwa;
        Stan stan;
    } przypadki[] = {{"free", Stan::Wolny}, {"held_whole", Stan::Zajety}, {"gone", Stan::Usuniety}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        exec(path_, QStringLiteral("DELETE FROM dboso WHERE Indoso = 'ZZ'"));
        user(path_, QStringLiteral("ZZ"), QString());
        dlgBazaUzyt d(glowne());
        ASSERT_TRUE(d.Odczytany());
        d.lstUzytBazy->setValue(QStringLiteral("AD"));
        ASSERT_EQ(d.txtIndoso->text(), QStringLiteral("AD"));
        ASSERT_TRUE(d.cbAdmin->isChecked());
        const qsizetype komunikaty = responder_->messages().size();
        const qsizetype czekania = responder_->waits().size();

        if (p.stan == Stan::Usuniety) exec(path_, QStringLiteral("DELETE FROM dboso WHERE Indoso = 'ZZ'"));
        if (p.stan == Stan::Zajety) {
            ASSERT_TRUE(zajmij(Trzyma::Calosc));
        }
        d.lstUzytBazy->setValue(QStringLiteral("ZZ"));
        zwolnij();
        QStringList powiedziane;
        for (qsizetype i = komunikaty; i < responder_->messages().size(); ++i)
            powiedziane << responder_->messages()[i].text;
        if (p.stan == Stan::Wolny) {
            EXPECT_EQ(d.txtIndoso->text(), QStringLiteral("ZZ"));
            EXPECT_EQ(d.txtNazwisko->text(), QStringLiteral("NazwiskoZZ"));
            EXPECT_TRUE(d.txtNazwisko->isEnabled());
            EXPECT_FALSE(d.cbAdmin->isChecked());
            d.txtNazwisko->setText(QStringLiteral("Zielińska"));
            EXPECT_TRUE(d.cmdDodaj->isEnabled());
            EXPECT_TRUE(powiedziane.isEmpty()) << powiedziane.join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(powiedziane, p.stan == Stan::Zajety ? QStringList{core::BusyReadText(core::Odczyt::Dane)} : QStringList());
        EXPECT_EQ(responder_->waits().mid(czekania),
                  p.stan == Stan::Zajety ? QStringList{kCzekanieNaPlik} : QStringList());
        EXPECT_EQ(d.txtIndoso->text(), QString());
        EXPECT_EQ(d.txtNazwisko->text(), QString());
        EXPECT_FALSE(d.cbAdmin->isChecked()) << "AD's switch shown as ZZ's";
        for (QWidget* w : std::initializer_list<QWidget*>{d.txtNazwisko, d.txtImie, d.txtTelefon, d.txtEmail,
                                                          d.cbAktywny, d.cbAdmin, d.cmdHaslo, d.cmdUsun})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        d.txtNazwisko->setText(QStringLiteral("Zielińska"));
        EXPECT_FALSE(d.cmdDodaj->isEnabled()) << "a save offered for what could not be read";
        EXPECT_FALSE(d.DodajUzytBazy());
        EXPECT_EQ(responder_->messages().size(), komunikaty + powiedziane.size()) << "no deletion claimed";

        // The file free: the user chosen again is read, or stays gone.
        d.lstUzytBazy->setValue(QStringLiteral("AD"));
        d.lstUzytBazy->setValue(QStringLiteral("ZZ"));
        EXPECT_EQ(d.txtNazwisko->isEnabled(), p.stan == Stan::Zajety);
        EXPECT_EQ(d.txtNazwisko->text(), p.stan == Stan::Zajety ? QStringLiteral("NazwiskoZZ") : QString());
        EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    }
}

// The password of a user chosen at login, read while the file is held whole: the busy file is told
// (never a wrong password, never an error report), and OK on the free file reads him and logs in.
TEST_F(OdczytZajetyTest, AUserChosenAtLoginOnABusyFileIsToldBusyAndReadAgainByOk) {
    dlgUserHaslo d(glowne());
    d.BazaHasla(session::state().BazaDanych);
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    d.UstawIndoso(QStringLiteral("JK"));
    QPushButton* ok = d.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ok->click();  // still held: told again
    zwolnij();
    EXPECT_TRUE(d.txtNazwisko()->text().isEmpty());
    EXPECT_EQ(responder_->waits(), QStringList(2, kCzekanieNaPlik));
    EXPECT_EQ(messageTexts(), QStringList(2, core::BusyReadText(core::Odczyt::Dane)));
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();

    ok->click();
    EXPECT_EQ(d.property("tag").toString(), QStringLiteral("Ok"));
    EXPECT_EQ(d.Poziom, QStringLiteral("EDW"));
    EXPECT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
}

// The login list shown while the file is held whole: told plainly after the visible wait, nobody to
// choose; shown again on the free file, its users.
TEST_F(OdczytZajetyTest, TheLoginListOnABusyFileIsToldBusy) {
    dlgUserLista d(glowne());
    d.BazaListy(session::state().BazaDanych);
    auto* lista = d.findChild<controls::QorList*>(QStringLiteral("lstUzyt"));
    ASSERT_TRUE(zajmij(Trzyma::Calosc));
    d.show();
    zwolnij();
    EXPECT_EQ(lista->ListCount(), 0);
    EXPECT_EQ(responder_->waits(), QStringList{kCzekanieNaPlik});
    EXPECT_EQ(messageTexts(), QStringList{core::BusyReadText(core::Odczyt::Dane)});
    EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u' ').toStdString();
    d.hide();
    d.show();
    EXPECT_GT(lista->ListCount(), 0);
}

// The users dialog on its own, shown as the user left it, with the program's user JK chosen.
dlgBazaUzyt* Uzytkownicy(OdczytZajetyTest& t) {
    auto* d = new dlgBazaUzyt(t.glowne());
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    d->lstUzytProg->setValue(QStringLiteral("JK"));
    d->OdczytUzytProg();
    return d;
}

const Okno kOkna[] = {
    {"register_access",
     [](OdczytZajetyTest& t) {
         // Opened from the users dialog, which was read before the other program came.
         static QPointer<dlgBazaUzyt> uzytkownicy;
         if (!uzytkownicy) uzytkownicy = Uzytkownicy(t);
         uzytkownicy->cmdRejestry->click();
     },
     "cmbOk", kPlik},
    // The users dialog stores each change as it is made: opened, it must have read them all.
    {"users", [](OdczytZajetyTest&) { DlgBazaUzytPokaz(); }, "cmdZamknij", kPlik},
    {"contract_parameters", [](OdczytZajetyTest&) { definitions::DlgParUmowyPokaz(); }, "cmdOK", kPlik},
    {"register_parameters", [](OdczytZajetyTest&) { definitions::DlgParRejUmoPokaz(); }, "cmdOK", kPlik},
    {"company_data", [](OdczytZajetyTest&) { DlgBazaFirmaPokaz(); }, "cmdZapisz", kPlik},
    {"report_identifiers",
     [](OdczytZajetyTest& t) {
         reports::PokazModalnie<reports::rapIdent>(t.glowne(), [](reports::rapIdent& d) {
             d.OdczytIdent(QStringLiteral("Umowa"), QStringLiteral("rapDOKUM1"));
             d.OdczytIdent(QStringLiteral("Rachunek"), QStringLiteral("rapDOKUM2"));
         });
     },
     "cmdZapisz", kPlik},
    {"report_style", [](OdczytZajetyTest& t) { reports::rapParStyl::Pokaz(t.glowne()); }, "cmdZapisz", kPlik},
    {"program_parameters", [](OdczytZajetyTest&) { DlgParPakietPokaz(); }, "cmdOk", kOba},
    {"printer_margins", [](OdczytZajetyTest& t) { reports::rapParMargin::Pokaz(t.glowne()); }, "cmdZapisz",
     kUstawienia, "upGorny"},
    {"database_properties", [](OdczytZajetyTest&) { DlgBazaWlasPokaz(); }, "cmbOk", kOba},
    {"databases_list", [](OdczytZajetyTest&) { DlgBazaRejestrPokaz(); }, "cmdZapisz", kUstawienia},
    // The register wizard: its first step is the way to everything it stores.
    {"register_wizard", [](OdczytZajetyTest&) { definitions::KreRejUmPokaz(); }, "cmdDalej", kPlik},
};

std::vector<OknoZajete> przypadki() {
    std::vector<OknoZajete> p;
    for (const Okno& o : kOkna)
        for (const Trzyma t : o.trzyma) p.push_back({o, t});
    return p;
}

std::string Nazwa(const ::testing::TestParamInfo<OknoZajete>& i) {
    static const char* const jak[] = {"_file_held_for_writes", "_file_held_whole", "_store_held"};
    return std::string(i.param.okno.nazwa) + jak[int(i.param.trzyma)];
}

INSTANTIATE_TEST_SUITE_P(Okna, OdczytZajetyTest, ::testing::ValuesIn(przypadki()), Nazwa);

}  // namespace
}  // namespace dbtest
