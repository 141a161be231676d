// The export dialog headless: the default path and format, the stored format, the format change of
// a name, the questions before writing, a file that cannot be replaced, and the mail afterwards.
#include "reports/rapExport.h"

#include "core/settings.h"
#include "platform/dao/dao.h"
#include "core/state.h"
#include "platform/controls/qorclick.h"
#include "platform/controls/qorcombo.h"
#include "platform/export/options.h"
#include "platform/ui/scripted.h"
#include "session/session.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>

using namespace exporter;

namespace {

class RapExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears global and session state before and after each test, since the dialog reads both.
        core::ResetState();
        session::ResetState();
        user_ = std::make_shared<ui::ScriptedResponder>();
        // Scripted answers and recorded messages and processes replace the real user. The previous
        // responder is kept so TearDown can restore it.
        previous_ = ui::install(user_);
        core::state().FolderRaport = dir_.path();
    }
    void TearDown() override {
        ui::install(previous_);
        core::ResetState();
        session::ResetState();
    }

    // The export the print dialog hands over: writes the options' file, or fails.
    rapExport::Eksport eksport(bool ok = true) {
        return [this, ok](bool bezLogo) {
            ++runs_;
            bezLogo_ = bezLogo;
            if (!ok) return false;
            QFile f(Opcje().DiskFileName);
            return f.open(QIODevice::WriteOnly) && f.write("nowy") == 4;
        };
    }
    // A database with the user's base name and the firms and contact persons of other programs.
    std::shared_ptr<dao::Database> Firma() {
        auto db = dao::DBEngine::CreateDatabase(dir_.file(QStringLiteral("firma.db")));
        db->Execute(QStringLiteral("CREATE TABLE dbpar (Indpar TEXT PRIMARY KEY, wartosc TEXT)"));
        // The stored name holds a slash and a backslash; NazwaBazowa turns both into hyphens,
        // giving Lista-2024-a.
        db->Execute(QStringLiteral("INSERT INTO dbpar VALUES ('rapADExpPlik', ?)"), {QStringLiteral("Lista/2024\\a")});
        db->Execute(QStringLiteral("CREATE TABLE swpko (Indkon INTEGER, Nazwisko TEXT, Imie TEXT, Email TEXT)"));
        db->Execute(QStringLiteral("CREATE TABLE swkon (Indkon INTEGER, Nazwa TEXT, Email TEXT)"));
        // Firm 1 has one contact with an address and one without.
        db->Execute(QStringLiteral("INSERT INTO swpko VALUES (1, 'Żak', 'Ewa', 'ewa@firma.pl'), (1, 'Bez', 'Adresu', '')"));
        db->Execute(QStringLiteral("INSERT INTO swkon VALUES (1, 'Alfa sp. z o.o.', 'biuro@alfa.pl')"));
        session::UstawBaze({.BazaDanych = db, .BazaPolaczona = true});
        // Logs in as AD, so the dialog finds the dbpar row holding that user's base name.
        session::Zaloguj({.UzytkownikId = QStringLiteral("AD")});
        return db;
    }
    static QString Read(const QString& name) { return core::RegReportKeyRead(QStringLiteral("Eksport"), name); }
    static controls::QorClick* Plik(rapExport& d) { return d.findChild<controls::QorClick*>(QStringLiteral("txtPlik")); }
    static controls::QorCombo* Format(rapExport& d) { return d.findChild<controls::QorCombo*>(QStringLiteral("cmbFormat")); }

    testsupport::TempDir dir_;
    // Declared after dir_, so it is constructed with the directory already there; members are
    // initialised in declaration order.
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::ScriptedResponder> user_;
    std::shared_ptr<ui::Responder> previous_;
    int runs_ = 0;
    bool bezLogo_ = false;
};

TEST_F(RapExportTest, FirstUseExportsPdfToTheDefaultPathAndRemembersOnlyAfterward) {
    rapExport d(eksport());
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Raport.pdf"));
    EXPECT_EQ(Plik(d)->Text(), path);
    EXPECT_EQ(Format(d)->Value().toInt(), kPdf);
    EXPECT_EQ(Format(d)->ListCount(), OfferedFormats().size());
    // Nothing is stored before OK.
    EXPECT_TRUE(Read(QStringLiteral("Format")).isEmpty());
    d.cmdOK_Click();
    EXPECT_EQ(runs_, 1);
    EXPECT_EQ(Opcje().FormatType, kPdf);
    EXPECT_EQ(Opcje().DiskFileName, path);
    // The other values checked here show where OK stores each choice: the options and the
    // registry's Format, Folder, Mail and Logo.
    EXPECT_EQ(Opcje().DestinationType, 1);
    EXPECT_TRUE(Opcje().PDFExportAllPages);
    EXPECT_EQ(Read(QStringLiteral("Format")), QStringLiteral("31"));
    EXPECT_EQ(QDir(Read(QStringLiteral("Folder"))), QDir(dir_.path()));
    EXPECT_EQ(Read(QStringLiteral("Mail")), QStringLiteral("0"));
    EXPECT_EQ(Read(QStringLiteral("Logo")), QStringLiteral("0"));
}

TEST_F(RapExportTest, StoredFormatAndTheFormatChangeOfAName) {
    struct Case {
        const char* stored;
        qint16 code;
        const char* ending;
    };
    // Stored "30" and "22" both open Excel80; an unknown "77" and an empty value fall back to PDF.
    for (const Case& c : {Case{"30", kExcel80, "Raport.xls"}, Case{"22", kExcel80, "Raport.xls"}, Case{"77", kPdf, "Raport.pdf"}, Case{"", kPdf, "Raport.pdf"}}) {
        core::RepReportKeySave(QStringLiteral("Eksport"), QStringLiteral("Format"), QString::fromLatin1(c.stored));
        rapExport d(eksport());
        EXPECT_EQ(Format(d)->Value().toInt(), c.code) << c.stored;
        EXPECT_TRUE(Plik(d)->Text().endsWith(QString::fromLatin1(c.ending))) << Plik(d)->Text().toStdString();
    }
    rapExport d(eksport());
    Plik(d)->setText(QDir(dir_.path()).filePath(QStringLiteral("Raport.2024.pdf")));
    Format(d)->setValue(kCsv);
    // Only the last extension is swapped: Raport.2024.pdf becomes Raport.2024.csv.
    EXPECT_EQ(Plik(d)->Text(), QDir(dir_.path()).filePath(QStringLiteral("Raport.2024.csv")));
    Plik(d)->setText(QDir(dir_.path()).filePath(QStringLiteral("Bez")));
    Format(d)->setValue(kExcel80);
    // A name without an extension is left alone when the format changes.
    EXPECT_EQ(Plik(d)->Text(), QDir(dir_.path()).filePath(QStringLiteral("Bez")));
}

TEST_F(RapExportTest, ExistingFileAskedWithNoPreselected) {
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Raport.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary");
    old.close();
    rapExport d(eksport());
    user_->queueMessage(ui::Answer::No);
    d.cmdOK_Click();
    EXPECT_EQ(runs_, 0);
    ASSERT_EQ(user_->messages().size(), 1);
    // The question's default button is 2 (No), so accepting it unseen keeps the old file.
    EXPECT_EQ(user_->messages()[0].defaultButton, 2);
    EXPECT_TRUE(user_->messages()[0].text.contains(QStringLiteral("istnieje na dysku")));
    user_->queueMessage(ui::Answer::Yes);
    d.cmdOK_Click();
    EXPECT_EQ(runs_, 1);
}

TEST_F(RapExportTest, FileThatCannotBeReplacedOrAFailedExportChangesNothing) {
    // A folder where the file should be cannot be replaced by any user.
    const QString blocked = QDir(dir_.path()).filePath(QStringLiteral("Zajety.pdf"));
    // A directory at the file's path.
    ASSERT_TRUE(QDir().mkpath(blocked));
    {
        rapExport d(eksport());
        Plik(d)->setText(blocked);
        user_->queueMessage(ui::Answer::Yes);
        d.cmdOK_Click();
        EXPECT_EQ(runs_, 0);
        // The first message is the replace question answered Yes; the second reports the blocked
        // path, and the export never runs.
        ASSERT_EQ(user_->messages().size(), 2);
        EXPECT_TRUE(user_->messages()[1].text.startsWith(QStringLiteral("Brak dostępu do pliku: ") + blocked));
    }
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Raport.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary");
    old.close();
    rapExport d(eksport(false));
    user_->queueMessage(ui::Answer::Yes);
    d.cmdOK_Click();
    EXPECT_EQ(runs_, 1);
    // A failed export stores no format.
    EXPECT_TRUE(Read(QStringLiteral("Format")).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The failing callback never writes, so the old content shows the dialog itself did not
    // truncate the file.
    EXPECT_EQ(old.readAll(), QByteArray("stary"));
}

TEST_F(RapExportTest, MailStartedWithTheFileAttached) {
    rapExport d(eksport());
    d.findChild<QCheckBox*>(QStringLiteral("cbMail"))->setChecked(true);
    d.findChild<QCheckBox*>(QStringLiteral("cbBezLogo"))->setChecked(true);
    d.cmdOK_Click();
    // The no-logo box reaches the export callback as its argument.
    EXPECT_TRUE(bezLogo_);
    ASSERT_EQ(user_->processes().size(), 1);
    const QString path = QDir(dir_.path()).filePath(QStringLiteral("Raport.pdf"));
    EXPECT_TRUE(user_->processes()[0].arguments.contains(path)) << user_->processes()[0].arguments.join(u' ').toStdString();
    EXPECT_TRUE(user_->processes()[0].arguments.contains(QStringLiteral("Raport")));
    EXPECT_EQ(Read(QStringLiteral("Mail")), QStringLiteral("1"));
    EXPECT_EQ(Read(QStringLiteral("Logo")), QStringLiteral("1"));
}

TEST_F(RapExportTest, BaseNameOfTheUserAndTheAddresseesOfTheDatabase) {
    Firma();
    rapExport d(eksport());
    EXPECT_EQ(d.NazwaBazowa(), QStringLiteral("Lista-2024-a"));
    EXPECT_EQ(Plik(d)->Text(), QDir(dir_.path()).filePath(QStringLiteral("Lista-2024-a.pdf")));
    auto* adresat = d.findChild<controls::QorCombo*>(QStringLiteral("cmbAdresat"));
    // Only the firm and the contact with an address are listed; the contact without one is left
    // out.
    ASSERT_EQ(adresat->ListCount(), 2);
    // The firm comes first, shown as its name followed by the address in brackets.
    EXPECT_EQ(adresat->entries()[0].text, QStringLiteral("Alfa sp. z o.o. [biuro@alfa.pl]"));
    EXPECT_EQ(adresat->entries()[1].value.toString(), QStringLiteral("ewa@firma.pl"));
}

TEST_F(RapExportTest, AddresseeOfAFirmReachesTheMail) {
    auto db = Firma();
    db->Execute(QStringLiteral("INSERT INTO swkon VALUES (2, 'Beta', ''), (3, 'Gamma', '')"));
    db->Execute(QStringLiteral("INSERT INTO swpko VALUES (2, 'Bez', 'Adresu', ''), (2, 'Nowak', 'Jan', 'jan@beta.pl')"));
    struct Case {
        const char* rodzaj;
        qint32 id;
        const char* adres;  // the addressee chosen afterwards
    };
    // Firm 1 gives its own address. Firm 2 has none, so its contact with an address is chosen.
    // Firm 3, an empty kind and id 0 all leave no addressee.
    for (const Case& c : {Case{"swkon", 1, "biuro@alfa.pl"}, Case{"swkon", 2, "jan@beta.pl"}, Case{"swkon", 3, ""},
                          Case{"", 1, ""}, Case{"swkon", 0, ""}}) {
        rapExport d(eksport());
        d.ExpUstawEmail(QString::fromLatin1(c.rodzaj), c.id);
        EXPECT_EQ(d.findChild<controls::QorCombo*>(QStringLiteral("cmbAdresat"))->Value().toString(),
                  QString::fromLatin1(c.adres))
            << c.rodzaj << c.id;
    }
    // The chosen addressee, the base name as the subject and the file go to the mail program.
    rapExport d(eksport());
    d.ExpUstawEmail(QStringLiteral("swkon"), 2);
    d.findChild<QCheckBox*>(QStringLiteral("cbMail"))->setChecked(true);
    d.cmdOK_Click();
    ASSERT_EQ(user_->processes().size(), 1);
    const QStringList& argumenty = user_->processes()[0].arguments;
    EXPECT_TRUE(argumenty.contains(QStringLiteral("jan@beta.pl"))) << argumenty.join(u' ').toStdString();
    EXPECT_TRUE(argumenty.contains(QStringLiteral("Lista-2024-a")));
    EXPECT_TRUE(argumenty.contains(QDir(dir_.path()).filePath(QStringLiteral("Lista-2024-a.pdf"))));
}

}  // namespace
