// The company data dialog over a fresh company database, headless.
#include "databases/fixture.h"

#include "core/database.h"
#include "core/state.h"
#include "core/widgetForms.h"
#include "databases/dlgBazaFirma.h"
#include "databases/firma.h"
#include "mainwindow/commands.h"
#include "platform/controls/qorcombo.h"
#include "platform/controls/qordate.h"
#include "support/login.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>

#include <functional>

#include <sqlite3.h>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace databases;

namespace dbtest {
namespace {

// Each test starts from a fresh company database that holds tax office 7, is connected as the
// session database and is logged in as AD. Dialogs are created on the stack and read what that
// connection stores.
class FirmaTest : public DatabasesTest {
protected:
    void SetUp() override {
        DatabasesTest::SetUp();
        path_ = database(QStringLiteral("firma.db"));
        // Gives cmbIndusk a named office to show and to store as 7.
        exec(path_, QStringLiteral("INSERT INTO swusk (Indusk, nazwa) VALUES (7, 'Urząd Skarbowy Testowo')"));
        ASSERT_TRUE(core::BaseConnect(path_, QString()));
        testsupport::Zaloguj(QStringLiteral("AD"), QStringLiteral("E+W"));
    }

    // A picture file of the given size in pixels; its bytes are returned.
    QByteArray obraz(const QString& name, int w, int h) {
        // A 32-bit BMP takes 4 bytes per pixel plus a 54-byte header. 200×100 gives 80 000 + 54 =
        // 80 054 bytes, so the file's exact bytes are returned for a byte-for-byte compare with
        // the stored logo.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        EXPECT_TRUE(img.save(dir_.file(name), "BMP"));
        QFile f(dir_.file(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void plik(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads the stored logo through a separate connection with LogoDane, so only what was
    // committed is seen.
    QByteArray storedLogo() {
        auto db = open(path_);
        return LogoDane(*db);
    }
    QString rows() { return one(path_, QStringLiteral("SELECT count(*) FROM dbfir")); }
    // The file answer is queued before the click, because the logo button asks the responder for
    // the file to load.
    void chooseLogo(dlgBazaFirma& d, const QString& name) {
        responder_->queueFile(dir_.file(name));
        d.cmdLogo->click();
    }

    QString path_;
};

TEST_F(FirmaTest, AnEmptyTableOpensAsACompanyAndTheSaveAddsTheRowWithItsLogo) {
    const QByteArray bytes = obraz(QStringLiteral("logo.bmp"), 200, 100);  // 80 054 bytes: a remainder piece
    // The size is not a multiple of kLogoKawalek, so the stored logo ends in a partial piece, and
    // the byte compare below covers that remainder.
    ASSERT_NE(bytes.size() % kLogoKawalek, 0);
    {
        dlgBazaFirma d;
        EXPECT_TRUE(d.obFirma->isChecked());
        EXPECT_EQ(d.tabDane->tabText(1), QStringLiteral("Adres siedziby"));
        EXPECT_EQ(d.labNazwa->text(), QStringLiteral("Pełna nazwa firmy"));
        // For a company the birth date is disabled, and Apply starts disabled until a field
        // changes.
        EXPECT_FALSE(d.txtDataur->isEnabled());
        EXPECT_FALSE(d.cmdZastosuj->isEnabled());
        d.show();

        // The phone alone is an edit.
        d.pole(QStringLiteral("txtTelefon"))->setText(QStringLiteral("22 123 45 67"));
        EXPECT_TRUE(d.cmdZastosuj->isEnabled());
        // Switching to a person relabels the address tab and the name, and enables PESEL.
        d.obOsoba->click();
        EXPECT_EQ(d.tabDane->tabText(1), QStringLiteral("Adres zamieszkania"));
        EXPECT_EQ(d.labNazwa->text(), QStringLiteral("Nazwisko, pierwsze imię"));
        EXPECT_TRUE(d.pole(QStringLiteral("txtPESEL"))->isEnabled());
        d.txtNazwa->setPlainText(QStringLiteral("Kowalska Anna"));
        d.pole(QStringLiteral("txtNIP"))->setText(QStringLiteral("526-104-08-28"));
        d.pole(QStringLiteral("txtRegon"))->setText(QStringLiteral("123456785"));
        d.pole(QStringLiteral("txtPESEL"))->setText(QStringLiteral("44051401359"));
        d.pole(QStringLiteral("txtMiejscowosc"))->setText(QStringLiteral("Łódź"));
        d.txtDataur->setValue(QDate(1944, 5, 14));
        d.cmbDokRodzaj->setValue(QStringLiteral("Paszport"));
        d.cmbIndusk->setValue(7);
        d.txtSygnatura->setPlainText(QStringLiteral("Opłata pobrana\nTaxe perçue"));
        chooseLogo(d, QStringLiteral("logo.bmp"));
        EXPECT_FALSE(d.picLogo->pixmap().isNull());

        // Apply stores the company but keeps the dialog open and disables itself again until the
        // next edit.
        d.cmdZastosuj->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.cmdZastosuj->isEnabled());
    }
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rows(), QStringLiteral("1"));
    EXPECT_EQ(storedLogo(), bytes);
    EXPECT_EQ(one(path_, QStringLiteral("SELECT Telefon || '/' || NIP || '/' || DokRodzaj || '/' || Indusk FROM dbfir")),
              QStringLiteral("22 123 45 67/526-104-08-28/Paszport/7"));
    // The short name and the first name were never typed, so they are stored as NULL and not as
    // empty strings.
    EXPECT_EQ(one(path_, QStringLiteral("SELECT count(*) FROM dbfir WHERE Skrot IS NULL AND Imie IS NULL")),
              QStringLiteral("1"));
    // The imprint is stored in dbpar under SYGOPLATY, not in dbfir, with its line break and
    // accents kept.
    EXPECT_EQ(one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'SYGOPLATY'")),
              QStringLiteral("Opłata pobrana\nTaxe perçue"));

    // Opened again: exactly what was saved.
    dlgBazaFirma d;
    // A second dialog over the stored row must read back every field, the tax office's name and
    // the logo, with Apply disabled.
    EXPECT_TRUE(d.obOsoba->isChecked());
    EXPECT_EQ(d.tabDane->tabText(1), QStringLiteral("Adres zamieszkania"));
    EXPECT_EQ(d.txtNazwa->toPlainText(), QStringLiteral("Kowalska Anna"));
    EXPECT_EQ(d.pole(QStringLiteral("txtMiejscowosc"))->text(), QStringLiteral("Łódź"));
    EXPECT_EQ(d.txtDataur->Value(), QDate(1944, 5, 14));
    EXPECT_EQ(d.cmbDokRodzaj->Text(), QStringLiteral("Paszport"));
    EXPECT_EQ(d.cmbIndusk->Text(), QStringLiteral("Urząd Skarbowy Testowo"));
    EXPECT_FALSE(d.picLogo->pixmap().isNull());
    EXPECT_FALSE(d.cmdZastosuj->isEnabled());
}

// Each number with a bad check digit asks before saving, and "Jan" for a NIP asks too. No keeps
// the dialog open with nothing stored. Yes stores the text as typed and closes.
TEST_F(FirmaTest, ANumberWithAWrongCheckDigitIsSavedOnlyWhenTheUserSaysSo) {
    const struct {
        const char* box;
        const char* column;
        const char* text;
        const char* field;
    } cases[] = {
        {"txtNIP", "NIP", "1234563219", "NIP"},
        {"txtNIP", "NIP", "Jan", "NIP"},
        {"txtRegon", "Regon", "123456786", "REGON"},
        {"txtPESEL", "PESEL", "44051401358", "PESEL"},
    };
    for (const auto& c : cases) {
        dlgBazaFirma d;
        d.show();
        d.obOsoba->click();
        d.pole(QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.text));
        responder_->queueMessage(ui::Answer::No);
        d.cmdZapisz->click();
        EXPECT_EQ(messageTexts().last(), QString::fromLatin1(c.field) + QStringLiteral(" ma niepoprawną cyfrę kontrolną. Zapisać mimo to?"));
        EXPECT_TRUE(d.isVisible()) << c.box;
        // Nothing matching the typed text is stored after the No answer.
        EXPECT_EQ(one(path_, QStringLiteral("SELECT count(*) FROM dbfir WHERE %1 = ?").arg(QString::fromLatin1(c.column)),
                      {QString::fromLatin1(c.text)}),
                  QStringLiteral("0"))
            << c.box;
        responder_->queueMessage(ui::Answer::Yes);
        d.cmdZapisz->click();
        EXPECT_FALSE(d.isVisible()) << c.box;
        EXPECT_EQ(one(path_, QStringLiteral("SELECT %1 FROM dbfir").arg(QString::fromLatin1(c.column))), QString::fromLatin1(c.text));
    }
    // All four cases save into the same single company row; none adds a second.
    EXPECT_EQ(rows(), QStringLiteral("1"));
}

TEST_F(FirmaTest, AStoredNumberDoesNotBlockLaterSavesAndAnEuNipIsTakenAsItIs) {
    for (const char* nip : {"PL5261040828", "1234563219", "DE123456789", "FRXX123456789"}) {
        // Each stored value gets a fresh row with a Regon whose check digit is wrong, so the save
        // would ask about it if stored numbers were checked.
        exec(path_, QStringLiteral("DELETE FROM dbfir"));
        exec(path_, QStringLiteral("INSERT INTO dbfir (nazwa, NIP, Regon) VALUES ('Firma', ?, '123456786')"), {QString::fromLatin1(nip)});
        const int before = int(messageTexts().size());
        {
            dlgBazaFirma d;
            d.show();
            d.pole(QStringLiteral("txtTelefon"))->setText(QStringLiteral("600 700 800"));
            d.cmdZapisz->click();
            EXPECT_FALSE(d.isVisible()) << nip;
        }
        // A save that changes only the phone asks nothing about the NIP or the Regon already
        // stored.
        EXPECT_EQ(int(messageTexts().size()), before) << nip << ": no question";
        EXPECT_EQ(one(path_, QStringLiteral("SELECT Telefon || '/' || NIP FROM dbfir")),
                  QStringLiteral("600 700 800/") + QString::fromLatin1(nip));
    }
    // An EU NIP typed anew is not asked about either.
    dlgBazaFirma d;
    d.show();
    // A NIP with a country prefix typed in the dialog is stored as typed, without the check-digit
    // question.
    d.pole(QStringLiteral("txtNIP"))->setText(QStringLiteral("ATU12345678"));
    d.cmdZapisz->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(one(path_, QStringLiteral("SELECT NIP FROM dbfir")), QStringLiteral("ATU12345678"));
}

TEST_F(FirmaTest, APictureIsTakenOnlyWhenItIsOneAndNotTooLarge) {
    const QByteArray bytes = obraz(QStringLiteral("logo.bmp"), 64, 32);
    plik(QStringLiteral("tekst.bmp"), "to nie jest obraz");
    // One byte over kLogoRozmiarMax, so only the size is at fault.
    plik(QStringLiteral("duzy.bmp"), QByteArray(int(kLogoRozmiarMax) + 1, 'x'));
    {
        dlgBazaFirma d;
        d.show();
        chooseLogo(d, QStringLiteral("logo.bmp"));
        // Each refused file shows one message, so one Ok answer is queued before each refused
        // file.
        responder_->queueMessage(ui::Answer::Ok);
        chooseLogo(d, QStringLiteral("tekst.bmp"));
        responder_->queueMessage(ui::Answer::Ok);
        chooseLogo(d, QStringLiteral("duzy.bmp"));
        ASSERT_EQ(messageTexts().size(), 2);
        EXPECT_EQ(messageTexts()[0], kLogoBlad);
        EXPECT_TRUE(messageTexts()[1].startsWith(QStringLiteral("Plik logo jest za duży")));
        EXPECT_FALSE(d.picLogo->pixmap().isNull()) << "the refused files leave the chosen picture";
        d.cmdZapisz->click();
    }
    EXPECT_EQ(storedLogo(), bytes);

    // "Usuń" and then "Anuluj" keeps the logo; "Usuń" and then "OK" removes it.
    for (const char* button : {"cmdZamknij", "cmdZapisz"}) {
        dlgBazaFirma d;
        d.show();
        d.cmdLogoUsun->click();
        EXPECT_TRUE(d.picLogo->pixmap().isNull());
        EXPECT_TRUE(d.cmdZastosuj->isEnabled());
        d.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    EXPECT_TRUE(storedLogo().isEmpty());
    // The logo column is set to NULL, and the row itself is kept.
    EXPECT_EQ(one(path_, QStringLiteral("SELECT count(*) FROM dbfir WHERE logo IS NULL")), QStringLiteral("1"));
}

TEST_F(FirmaTest, AFailedSaveStoresNothingAndKeepsTheDialogAsTypedForTheNextSave) {
    obraz(QStringLiteral("logo.bmp"), 64, 32);
    dlgBazaFirma d;
    d.show();
    // The imprint cannot be written once the dialog has read it.
    exec(path_, QStringLiteral("CREATE TRIGGER nie_sygnatura BEFORE UPDATE ON dbpar WHEN NEW.Indpar = 'SYGOPLATY' "
                               "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
    d.txtNazwa->setPlainText(QStringLiteral("Firma"));
    chooseLogo(d, QStringLiteral("logo.bmp"));
    d.cmdZapisz->click();
    EXPECT_TRUE(d.isVisible());
    // It keeps what the user typed and chose, still to be applied.
    EXPECT_EQ(d.txtNazwa->toPlainText(), QStringLiteral("Firma"));
    EXPECT_FALSE(d.picLogo->pixmap().isNull());
    EXPECT_TRUE(d.cmdZastosuj->isEnabled());
    // The failure is sent to the error report, whose first entry names BaseParSave.
    ASSERT_FALSE(reported_.isEmpty());
    EXPECT_TRUE(reported_.first().startsWith(QStringLiteral("BaseParSave:")));
    // The row and the logo were written in the same transaction as the imprint, so the failure
    // rolls them all back.
    EXPECT_EQ(rows(), QStringLiteral("0")) << "the row and the logo went back with the imprint";

    // The next OK stores all of it, the logo too.
    exec(path_, QStringLiteral("DROP TRIGGER nie_sygnatura"));
    d.cmdZapisz->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(one(path_, QStringLiteral("SELECT group_concat(nazwa) FROM dbfir")), QStringLiteral("Firma"));
    EXPECT_FALSE(storedLogo().isEmpty());
}

// A save stores over the company the dialog read only: another user's change since (of the row,
// of the imprint, a row added or deleted) is refused inside the write with the plain message, told
// after the rollback; nothing is stored and the dialog keeps what was typed.
TEST_F(FirmaTest, ASaveOverAnotherUsersChangeIsRefusedAndKeepsWhatWasTyped) {
    const struct {
        const char* label;
        bool wiersz;       // the company has its row when the dialog reads it
        const char* inny;  // what the other user does after the read; nullptr: nothing
    } cases[] = {
        {"unchanged", true, nullptr},
        {"unchanged, no row yet", false, nullptr},
        {"another user's phone", true, "UPDATE dbfir SET Telefon = '999'"},
        {"another user's imprint", true, "UPDATE dbpar SET wartosc = 'Inna' WHERE Indpar = 'SYGOPLATY'"},
        {"another user's first row", false, "INSERT INTO dbfir (nazwa) VALUES ('Obca')"},
        {"deleted", true, "DELETE FROM dbfir"},
    };
    // The session connection is held to check TransactionLevel after each save and when each
    // message is shown.
    const std::shared_ptr<dao::Database> db = session::state().BazaDanych;
    ASSERT_TRUE(db);
    // What another connection finds stored: the row and the imprint.
    const auto stan = [&] {
        return one(path_, QStringLiteral("SELECT group_concat(nazwa || '/' || ifnull(Telefon, '')) FROM dbfir")) +
               QLatin1Char('|') + one(path_, QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = 'SYGOPLATY'"));
    };
    QList<int> transakcje;  // the file's open transactions when each message shows
    // Records the open transaction level whenever a message is shown, to prove the refusal is told
    // only after the rollback.
    responder_->setOnMessage([&](const ui::Message&) { transakcje << db->TransactionLevel(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        exec(path_, QStringLiteral("DELETE FROM dbfir"));
        if (c.wiersz) exec(path_, QStringLiteral("INSERT INTO dbfir (nazwa, Telefon) VALUES ('Stara', '111')"));
        dlgBazaFirma d;
        d.show();
        d.txtNazwa->setPlainText(QStringLiteral("Nowa"));
        d.txtSygnatura->setPlainText(QStringLiteral("Opłacono"));
        // The other user's change comes after the dialog has read the company, which is what the
        // save must detect.
        if (c.inny) exec(path_, QString::fromUtf8(c.inny));
        const QString przed = stan();
        const qsizetype n = messageTexts().size();
        transakcje.clear();
        // Ok is queued only when a refusal message is expected.
        if (c.inny) responder_->queueMessage(ui::Answer::Ok);
        d.cmdZastosuj->click();
        EXPECT_TRUE(reported_.isEmpty()) << reported_.join(u'|').toStdString();
        EXPECT_EQ(db->TransactionLevel(), 0);
        EXPECT_TRUE(d.isVisible());
        // With no change by another user, both saves succeed. The second compares against what the
        // first stored, not against what the dialog first read.
        if (!c.inny) {
            EXPECT_EQ(messageTexts().size(), n);
            EXPECT_EQ(one(path_, QStringLiteral("SELECT group_concat(nazwa) FROM dbfir")), QStringLiteral("Nowa"));
            // What was stored is what the next save of the same dialog checks against: not refused.
            d.pole(QStringLiteral("txtTelefon"))->setText(QStringLiteral("222"));
            d.cmdZastosuj->click();
            EXPECT_EQ(messageTexts().size(), n);
            EXPECT_EQ(one(path_, QStringLiteral("SELECT group_concat(Telefon) FROM dbfir")), QStringLiteral("222"));
            continue;
        }
        EXPECT_EQ(messageTexts().mid(n), QStringList{FirmaZmieniona()});
        EXPECT_EQ(transakcje, QList<int>{0}) << "told with the file free";
        EXPECT_EQ(stan(), przed) << "nothing stored";
        EXPECT_EQ(d.txtNazwa->toPlainText(), QStringLiteral("Nowa"));
        EXPECT_EQ(d.txtSygnatura->toPlainText(), QStringLiteral("Opłacono"));
        EXPECT_TRUE(d.cmdZastosuj->isEnabled()) << "still to be applied";
    }
    // The hook captures db and transakcje by reference, so it is removed before they go out of
    // scope.
    responder_->setOnMessage({});
}

TEST_F(FirmaTest, AReadOnlyUserLooksButCannotSave) {
    // User US with rights "P" opens the dialog read-only.
    testsupport::Zaloguj(QStringLiteral("US"), QStringLiteral("P"));
    dlgBazaFirma d;
    d.show();
    EXPECT_FALSE(d.cmdZapisz->isEnabled());
    EXPECT_FALSE(d.cmdLogo->isEnabled());
    EXPECT_FALSE(d.cmdLogoUsun->isEnabled());
    d.txtNazwa->setPlainText(QStringLiteral("Firma"));
    d.obOsoba->click();
    EXPECT_FALSE(d.cmdZastosuj->isEnabled());
    // Calling Zapisz directly also refuses and stores no row, not only the disabled buttons.
    EXPECT_FALSE(d.Zapisz());
    EXPECT_EQ(rows(), QStringLiteral("0"));
}

TEST_F(FirmaTest, InsertOnTheTaxOfficeOpensItsDictionary) {
    core::SlownikFactoryRegister(QStringLiteral("sloSWUSK"), [](QWidget* owner) {
        auto* w = new QDialog(owner);
        w->setObjectName(QStringLiteral("sloSWUSK"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    dlgBazaFirma d;
    d.show();
    ModalScript script;
    bool shown = false;
    script.then(QStringLiteral("sloSWUSK"), [&](QDialog* w) {
        shown = true;
        w->reject();
    });
    // Insert arrives through the combo's KeyDown signal, which the dialog handles by opening the
    // registered dictionary.
    emit d.cmbIndusk->KeyDown(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_TRUE(shown);
    // Unregisters the factory so later tests get the default dictionary again.
    core::SlownikFactoryRegister(QStringLiteral("sloSWUSK"), nullptr);
}

TEST_F(FirmaTest, TheMenuItemOpensAFreshDialog) {
    ModalScript script;
    QString shown;
    script.then(QStringLiteral("dlgBazaFirma"), [&](QDialog* d) {
        shown = d->windowTitle();
        Click(d, "cmdZamknij");
    });
    // Runs the menu command by name. The script closes the dialog it opens, and pending() == 0
    // shows that it was opened.
    mainwindow::Run(QStringLiteral("mnuBazaNazwa"));
    EXPECT_EQ(shown, QStringLiteral("Dane firmy"));
    EXPECT_EQ(script.pending(), 0);
}

}  // namespace
}  // namespace dbtest

namespace dbtest {
namespace {

// Written as another program writes, which does not check the relations.
void InnyProgram(const QString& path, const QString& sql) {
    // Writes through a raw SQLite connection of its own, bypassing the program's checks on the
    // stored values.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A switch, a date or a tax office another program stored as the dialog cannot read it: told once
// as the company is shown, shown as unreadable, kept to the letter by a save of another field,
// written once the user sets it.
TEST_F(FirmaTest, AStoredValueItCannotReadIsToldShownAsSuchAndKeptUntilSet) {
    {
        // First stores a row as a person with a town, so each case below only corrupts one column
        // of an existing row.
        dlgBazaFirma d;
        d.show();
        d.obOsoba->click();
        d.pole(QStringLiteral("txtMiejscowosc"))->setText(QStringLiteral("Pierwsza"));
        d.cmdZastosuj->click();
    }
    ASSERT_EQ(rows(), QStringLiteral("1"));
    const struct {
        const char* kolumna;
        const char* smiec;
        const char* zapisane;
        const char* etykieta;
        std::function<bool(dlgBazaFirma&)> pokazany;
        std::function<void(dlgBazaFirma&)> ustaw;
        const char* ustawione;  // SQL of the value then stored
    } przypadki[] = {
        {"OsobaFizyczna", "'tak'", "tak", "Osoba fizyczna",
         [](dlgBazaFirma& d) { return !d.obOsoba->isChecked() && !d.obFirma->isChecked(); },
         [](dlgBazaFirma& d) { d.obOsoba->click(); }, "-1"},
        {"Dataur", "'abc'", "abc", "Data urodzenia",
         [](dlgBazaFirma& d) {
             // An unreadable date is shown as an empty field with the unreadable placeholder, not
             // as a date.
             return d.txtDataur->Text().isEmpty() && d.txtDataur->lineEdit()->placeholderText() == core::kPoleNieczytelne;
         },
         [](dlgBazaFirma& d) {
             // Types the date key by key into the line edit, so the change goes through the
             // widget's own edit handling as a user's would.
             QLineEdit* e = d.txtDataur->lineEdit();
             e->setFocus();
             for (const QChar c : QStringLiteral("15.03.1985")) {
                 QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
                 QApplication::sendEvent(e, &press);
             }
         },
         "'1985-03-15'"},
        {"Indusk", "'abc'", "abc", "Urząd skarbowy", [](dlgBazaFirma& d) { return !d.cmbIndusk->Value().isValid(); },
         [](dlgBazaFirma& d) {
             d.cmbIndusk->setValue(7);
             // Emits activated as a user's choice would, and Apply must then be enabled.
             emit d.cmbIndusk->comboBox()->activated(d.cmbIndusk->comboBox()->currentIndex());
         },
         "7"},
        {"Indusk", "-5", "-5", "Urząd skarbowy", [](dlgBazaFirma& d) { return !d.cmbIndusk->Value().isValid(); },
         [](dlgBazaFirma& d) {
             d.cmbIndusk->setValue(7);
             emit d.cmbIndusk->comboBox()->activated(d.cmbIndusk->comboBox()->currentIndex());
         },
         "7"},
    };
    // Numbers the town for each case, so every save writes a value that differs from the one
    // before.
    int n = 0;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.smiec);
        const QString miejscowosc = QStringLiteral("Inna %1").arg(++n);
        const QString kolumna = QString::fromLatin1(p.kolumna);
        // Sets the person switch to -1 along with the bad value, so the person fields stay in use
        // for the date case.
        InnyProgram(path_, QStringLiteral("UPDATE dbfir SET OsobaFizyczna = -1, %1 = %2").arg(kolumna, QString::fromLatin1(p.smiec)));
        // quote() keeps the stored type in the compare: text shows as 'abc' and an integer as -5,
        // so a type change also fails the test.
        const QString zapisany = QStringLiteral("SELECT quote(%1) FROM dbfir").arg(kolumna);
        const QString smiec = one(path_, zapisany);
        const qsizetype przed = messageTexts().size();
        dlgBazaFirma d;
        d.show();
        // The expected message comes from NieczytelneWartosci with the dialog title and one
        // label/stored-text pair. It must be shown exactly once, as the company is first shown.
        const QString komunikat =
            core::NieczytelneWartosci(kFirmaTytul, {{QString::fromUtf8(p.etykieta), QString::fromUtf8(p.zapisane)}});
        EXPECT_EQ(messageTexts().mid(przed), QStringList{komunikat});
        EXPECT_TRUE(p.pokazany(d));
        EXPECT_FALSE(d.cmdZastosuj->isEnabled()) << "showing is no change";

        d.pole(QStringLiteral("txtMiejscowosc"))->setText(miejscowosc);
        ASSERT_TRUE(d.cmdZastosuj->isEnabled());
        d.cmdZastosuj->click();
        EXPECT_EQ(one(path_, QStringLiteral("SELECT Miejscowosc FROM dbfir")), miejscowosc);
        // Saving another field leaves the unreadable value exactly as stored, type included.
        EXPECT_EQ(one(path_, zapisany), smiec);

        p.ustaw(d);
        ASSERT_TRUE(d.cmdZastosuj->isEnabled());
        d.cmdZastosuj->click();
        // Compares with quote of the expected SQL literal. For example, "'1985-03-15'" gives a
        // text value, while "7" and "-1" give integers.
        EXPECT_EQ(one(path_, zapisany), one(path_, QStringLiteral("SELECT quote(%1)").arg(QString::fromLatin1(p.ustawione))));
        // Neither save repeated the message: the one shown on open is still the only one.
        EXPECT_EQ(messageTexts().mid(przed), QStringList{komunikat});
    }
}

}  // namespace
}  // namespace dbtest
