// A user action that stores several settings stores them together: when a later write of it
// fails, the settings store keeps none of them, the user is told once and the window keeps what
// the user typed, so that the next save stores exactly that.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "databases/bazylista.h"
#include "databases/dlgBazaRejestr.h"
#include "databases/dlgBazaWlas.h"
#include "databases/dlgParPakiet.h"
#include "lists/conditions.h"
#include "platform/controls/qorcolor.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qorlistcheck.h"
#include "platform/controls/qorupdown.h"
#include "preview/drukarka.h"
#include "reports/rapParMargin.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace databases;

namespace dbtest {
namespace {

// What the case showed: before, as changed, and after the failed save.
struct Przebieg {
    std::function<void()> zablokuj;  // the fault, set once the window has read the store
    std::function<void()> odblokuj;  // the fault gone, before the save is tried again
    // Three snapshots: before the change, as changed but not yet saved, and after the failed save.
    // The test compares them as the action's okno flag says.
    QString przed, zmieniony, po;
    QString zapisane;  // what the store holds of the action after the retry
};

struct Akcja {
    // Also used as the test name, so it must stay a valid gtest name.
    const char* nazwa;
    const char* wartosc;  // the value whose write fails, after another write of the action
    // The change, the save, and the same save tried again once the fault is gone.
    std::function<void(Przebieg&)> wykonaj;
    const char* zapisane;  // what the store holds of the action after the retry
    // A window that keeps what was typed; an action without one reads back what the store holds.
    bool okno = false;
};

// Makes gtest print the action's name instead of its bytes.
void PrintTo(const Akcja& a, std::ostream* os) { *os << a.nazwa; }

template <class T>
T* Kontrolka(QObject& okno, const char* name) {
    // A control missing under this object name fails the test and names the control.
    T* t = okno.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(t, nullptr) << name;
    return t;
}

// The "1"/"0" form in which flags are compared with stored values.
QString Flaga(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

QString BazaKlucz(const QString& nazwa) { return BazyDanychKlucz() + u'\\' + nazwa; }

// The listed values joined with "|" in the given order. For example, Kopia, Kopia co dni and Kopia
// dzienna stored as 1, 7 and 1 give "1|7|1".
QString Wartosci(const QString& klucz, std::initializer_list<const char*> nazwy) {
    QStringList w;
    for (const char* n : nazwy) w << core::RegValueGet(klucz, QString::fromLatin1(n)).toString();
    return w.join(u'|');
}

// Each condition of the saved filter as column=value, joined with "|", in the order CzytajFiltr
// returns them.
QString Filtr(const QString& sekcja, const QString& nazwa) {
    QStringList w;
    for (const lists::WarunekFiltra& f : lists::CzytajFiltr(sekcja, nazwa)) w << f.kolumna + u'=' + f.wartosc;
    return w.join(u'|');
}

// An A4 sheet with edges of 6 mm the printer cannot reach.
const reports::StronaDrukarki kA4{11906, 16838, 340, 340, 340, 340};

// For each action, the blocked value is written after another value of the same action. A save
// that stopped at the block would already have stored the earlier value, which the test must not
// find.
const Akcja kAkcje[] = {
    {"ParametryProgramu", "Nie zamykaj",
     [](Przebieg& p) {
         dlgParPakiet d;
         const auto stan = [&] {
             const core::State& s = core::state();
             // The window's checkbox and colour, then the program's globals. zmieniony is taken
             // before Ok, so po == zmieniony also proves the failed Ok left the globals as they
             // were.
             return QStringLiteral("%1 %2 / %3 %4")
                 .arg(Flaga(d.cbNieZamykaj->isChecked()), QString::number(d.kolTlo->Value()), s.NieZamykaj, s.KolorTla);
         };
         p.przed = stan();
         // The block comes after the dialog is built, so the dialog has already read the store.
         p.zablokuj();
         d.cbNieZamykaj->click();
         d.kolTlo->setValue(255);
         p.zmieniony = stan();
         d.cmdOk->click();
         p.po = stan();
         p.odblokuj();
         d.cmdOk->click();
         p.zapisane = Wartosci(core::ProgramKeyPath(), {"Nie zamykaj", "Kolor tla"});
     },
     "1|255", true},
    {"MarginesyDrukarki", "Margines dolny",
     [](Przebieg& p) {
         reports::rapParMargin d;
         auto* standard = Kontrolka<QCheckBox>(d, "cbStandard");
         auto* gorny = Kontrolka<controls::QorUpDown>(d, "upGorny");
         // Only the standard flag and the top margin are compared, both in the window and in the
         // stored printer key.
         const auto stan = [&] { return QStringLiteral("%1 %2").arg(Flaga(standard->isChecked())).arg(gorny->Value()); };
         p.przed = stan();
         p.zablokuj();
         standard->click();
         gorny->setValue(22);
         p.zmieniony = stan();
         Kontrolka<QPushButton>(d, "cmdZapisz")->click();
         p.po = stan();
         p.odblokuj();
         Kontrolka<QPushButton>(d, "cmdZapisz")->click();
         qint16 standardowe = 0, g = 0, dol = 0, lewy = 0;
         // The printer key is read for the printer and template width that the window shows.
         EXPECT_TRUE(core::RegPrintKeyRead(Kontrolka<QComboBox>(d, "cmbPrinter")->currentText(),
                                           Kontrolka<controls::QorCombo>(d, "cmbSzerSzab")->Value().toString(),
                                           standardowe, g, dol, lewy));
         p.zapisane = QStringLiteral("%1 %2").arg(standardowe).arg(g);
     },
     "0 22", true},
    {"UstawieniaBazy", "Kopia co dni",
     [](Przebieg& p) {
         dlgBazaWlas d;
         // The dialog is shown so that isVisible tells whether Ok closed it. The failed Ok must
         // keep it open, since zmieniony has no " zamknięte".
         d.show();
         const auto stan = [&] {
             const UstawieniaBazy u = d.panel.wartosci();
             return QStringLiteral("%1 %2 %3%4")
                 .arg(Flaga(u.kopia), u.kopiaDni, Flaga(u.kopiaDzienna), d.isVisible() ? QString() : QStringLiteral(" zamknięte"));
         };
         p.przed = stan();
         p.zablokuj();
         // After this toggle the retry stores Kopia as 1, so the checkbox started off.
         d.panel.cbKopia->setChecked(!d.panel.cbKopia->isChecked());
         d.panel.txtKopiadni->setText(QStringLiteral("7"));
         d.panel.cbKopiadzien->setChecked(true);
         p.zmieniony = stan();
         d.cmbOk->click();
         p.po = stan();
         p.odblokuj();
         d.cmbOk->click();
         EXPECT_FALSE(d.isVisible());
         p.zapisane = Wartosci(BazaKlucz(QStringLiteral("firma")), {"Kopia", "Kopia co dni", "Kopia dzienna"});
     },
     "1|7|1", true},
    // The list of databases writes the entry shown when it is left, too: a failed write keeps the
    // list on that entry, with its settings as typed.
    {"ListaBaz", "Kopia co dni",
     [](Przebieg& p) {
         // A second database, so the list has another entry to move to. Its registration comes
         // before the block, so it is part of przed.
         core::RegBaseKeySave(QStringLiteral("druga"), QStringLiteral("/druga.db"));
         dlgBazaRejestr d;
         d.show();
         const auto stan = [&] {
             const UstawieniaBazy u = d.panel.wartosci();
             return QStringLiteral("%1 %2 %3%4")
                 .arg(d.lbBazy->Text(), Flaga(u.kopia), u.kopiaDni, d.isVisible() ? QString() : QStringLiteral(" zamknięte"));
         };
         p.przed = stan();
         p.zablokuj();
         d.panel.cbKopia->setChecked(!d.panel.cbKopia->isChecked());
         d.panel.txtKopiadni->setText(QStringLiteral("7"));
         p.zmieniony = stan();
         // Leaving firma writes firma's settings. With the write blocked, the list stays on firma,
         // which stan shows through lbBazy's text.
         d.lbBazy->setValue(QStringLiteral("/druga.db"));
         d.cmdZapisz->click();
         p.po = stan();
         p.odblokuj();
         d.cmdZapisz->click();
         EXPECT_FALSE(d.isVisible());
         // firma's values, not druga's, since those were the settings typed.
         p.zapisane = Wartosci(BazaKlucz(QStringLiteral("firma")), {"Kopia", "Kopia co dni"});
     },
     "1|7", true},
    // The actions below have no window of their own: what the program reads back stands for it.
    {"RejestracjaBazy", "Defragmentacja",
     [](Przebieg& p) {
         // No window: stan reads nowa's registration back from the store, so po must equal przed.
         const auto stan = [] { return Wartosci(BazaKlucz(QStringLiteral("nowa")), {"Folder", "Aktywna", "Kopia"}); };
         p.przed = stan();
         p.zablokuj();
         // The value expected after a successful save, written by hand because there is no window
         // to show it.
         p.zmieniony = QStringLiteral("/nowa.db|1|0");
         core::RegBaseKeySave(QStringLiteral("nowa"), QStringLiteral("/nowa.db"));
         p.po = stan();
         p.odblokuj();
         core::RegBaseKeySave(QStringLiteral("nowa"), QStringLiteral("/nowa.db"));
         p.zapisane = stan();
     },
     "/nowa.db|1|0"},
    {"ZmianaNazwyBazy", "Kopia",
     [](Przebieg& p) {
         const auto stan = [] {
             QStringList bazy;
             // The names of the registered databases, joined with commas. The result is "inna"
             // only after a rename has replaced firma.
             core::RegKeyEnum(BazyDanychKlucz(), bazy);
             return bazy.join(u',');
         };
         p.przed = stan();
         p.zablokuj();
         p.zmieniony = QStringLiteral("inna");
         core::RegBaseKeyRename(QStringLiteral("firma"), QStringLiteral("inna"), QStringLiteral("/inna.db"));
         p.po = stan();
         p.odblokuj();
         core::RegBaseKeyRename(QStringLiteral("firma"), QStringLiteral("inna"), QStringLiteral("/inna.db"));
         p.zapisane = stan();
     },
     "inna"},
    {"ZapisFiltra", "Wartosc",
     [](Przebieg& p) {
         const QString sekcja = QStringLiteral("Kontrahenci");
         lists::WarunekFiltra w{QStringLiteral("Nazwa"), QStringLiteral("nazwa"), QStringLiteral("="), QString(),
                                QStringLiteral("'A'"), QStringLiteral("And")};
         // A one-condition filter is stored before the block, so przed holds it and the failed
         // save must leave exactly it.
         ASSERT_TRUE(lists::ZapiszFiltr(sekcja, QStringLiteral("Mój"), {w}));
         p.przed = Filtr(sekcja, QStringLiteral("Mój"));
         p.zablokuj();
         lists::WarunekFiltra w1 = w, w2 = w;
         w1.kolumna = QStringLiteral("Miasto");
         w2.wartosc = QStringLiteral("'B'");
         p.zmieniony = QStringLiteral("Miasto='A'|Nazwa='B'");
         // The save reports the blocked write by returning false, and the filter read back is
         // still the single condition.
         EXPECT_FALSE(lists::ZapiszFiltr(sekcja, QStringLiteral("Mój"), {w1, w2}, QStringLiteral("Mój")));
         p.po = Filtr(sekcja, QStringLiteral("Mój"));
         p.odblokuj();
         EXPECT_TRUE(lists::ZapiszFiltr(sekcja, QStringLiteral("Mój"), {w1, w2}, QStringLiteral("Mój")));
         p.zapisane = Filtr(sekcja, QStringLiteral("Mój"));
     },
     "Miasto='A'|Nazwa='B'"},
    {"ParametryPrzyWyjsciu", "b",
     [](Przebieg& p) {
         // Saving at exit is switched on before the block, so przed already holds it.
         // RegParProgSaveAll is then the call whose write fails on "b".
         core::RegStringSave(core::ProgramKeyPath(), core::kZapiszPrzyWyjsciu, QStringLiteral("1"));
         const auto stan = [] { return Wartosci(core::ProgramKeyPath(), {"a", "b"}); };
         p.przed = stan();
         p.zablokuj();
         core::RegParProgSave(QStringLiteral("a"), QStringLiteral("1"));
         core::RegParProgSave(QStringLiteral("b"), QStringLiteral("2"));
         p.zmieniony = QStringLiteral("1|2");
         // "a" is written before the blocked "b", yet po must show neither of them.
         core::RegParProgSaveAll();
         p.po = stan();
         p.odblokuj();
         core::RegParProgSaveAll();
         p.zapisane = stan();
     },
     "1|2"},
};

class UstawieniaTest : public DatabasesTest, public ::testing::WithParamInterface<Akcja> {
protected:
    // firma is registered with its path. The one printer "Laser" reads as kA4, so the margin
    // dialog has a printer and a page.
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = otworzFirme();
        core::RegBaseKeySave(QStringLiteral("firma"), path_);
        preview::ResetState();
        responder_->setPrinters({QStringLiteral("Laser")});
        reports::UstawCzytnikDrukarki([](const QString&) -> std::optional<reports::StronaDrukarki> { return kA4; });
    }
    void TearDown() override {
        // The printer reader and preview state are reset so later tests do not see them.
        reports::UstawCzytnikDrukarki({});
        preview::ResetState();
        DatabasesTest::TearDown();
    }

    // Runs `sql` on the store as another program would; the first column of its first row.
    QString store(const QString& sql) {
        // A separate connection to the file named by ZELMOR_REGISTRY. The program sees triggers
        // made here as if another program had made them.
        sqlite3* db = nullptr;
        const QString file = qEnvironmentVariable("ZELMOR_REGISTRY");
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK) << sql.toStdString();
        QString first;
        // A row whose first column is NULL gives an empty string, the same as no row at all.
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        return first;
    }
    // Every key and value of the store but the report's own choice.
    QString zawartosc() {
        // The key names in id order, then "/", then each value as key:name=hex(data), sorted by
        // key and name. The report's own 'Zapisz błędy' value is left out, so przed and po differ
        // only if the action left something behind.
        return store(QStringLiteral(
            "SELECT ifnull((SELECT group_concat(n, ';') FROM (SELECT name AS n FROM reg_keys ORDER BY id)), '') || '/' || "
            "ifnull((SELECT group_concat(n, ';') FROM (SELECT key || ':' || name || '=' || hex(data) AS n "
            "FROM reg_values WHERE name <> 'Zapisz błędy' ORDER BY key, fold)), '')"));
    }
    void zablokuj(const QString& wartosc) {
        // Two triggers, for INSERT and UPDATE, abort any write of a value with this name in any
        // key, whether the value is new or already there.
        for (const char* zdarzenie : {"INSERT", "UPDATE"})
            store(QStringLiteral("CREATE TRIGGER blokada_%1 BEFORE %1 ON reg_values WHEN NEW.name = '%2' "
                                 "BEGIN SELECT RAISE(ABORT, 'zablokowany zapis'); END")
                      .arg(QLatin1String(zdarzenie), wartosc));
    }
    void odblokuj() {
        for (const char* zdarzenie : {"INSERT", "UPDATE"})
            store(QStringLiteral("DROP TRIGGER blokada_%1").arg(QLatin1String(zdarzenie)));
    }

    QString path_;
};

TEST_P(UstawieniaTest, AFailingLaterWriteKeepsNoneAndTheWindowKeepsWhatWasTypedForTheRetry) {
    const Akcja& a = GetParam();
    // The single Ok answers the report of the failed write. The test expects exactly one message
    // and one report.
    responder_->queueMessage(ui::Answer::Ok);  // the report of the failure
    QString przed, po;
    Przebieg p;
    p.zablokuj = [&] {
        // The snapshot is taken right before the block, so it includes the action's own setup
        // writes, such as the first filter or the druga entry.
        przed = zawartosc();
        zablokuj(QString::fromLatin1(a.wartosc));
    };
    p.odblokuj = [&] {
        // Taken after the failed save and before the block is lifted. It must equal przed, so
        // nothing written by the failed save stayed.
        po = zawartosc();
        odblokuj();
    };
    a.wykonaj(p);
    // A non-empty snapshot shows the block was actually set.
    ASSERT_FALSE(przed.isEmpty());
    EXPECT_EQ(po, przed) << "nothing of the action stays";
    EXPECT_NE(p.zmieniony, p.przed) << "the case changes something";
    if (a.okno) {
        EXPECT_EQ(p.po, p.zmieniony) << "the window keeps what was typed";
    } else {
        EXPECT_EQ(p.po, p.przed) << "what is read back is what the store holds";
    }
    EXPECT_EQ(p.zapisane, QString::fromUtf8(a.zapisane)) << "the retry stores what was typed";
    EXPECT_EQ(reported_.size(), 1) << reported_.join(u' ').toStdString();
    EXPECT_EQ(messageTexts().size(), 1) << messageTexts().join(u' ').toStdString();
    EXPECT_TRUE(core::RegValueGet(core::ProgramKeyPath(), core::kZapiszBledy).isValid())
        << "the report, told after the action, stores its own choice";
}

// Each instance is named after its action's nazwa.
INSTANTIATE_TEST_SUITE_P(Akcje, UstawieniaTest, ::testing::ValuesIn(kAkcje),
                         [](const ::testing::TestParamInfo<Akcja>& i) { return std::string(i.param.nazwa); });

}  // namespace
}  // namespace dbtest
