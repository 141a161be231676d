// A new company database from the creator's window: what it refuses, and a database made the
// owner's alone and registered for the programs.
#include "fundor/fundor.h"
#include "fundor/helpers.h"
#include "fundor/kreator.h"

#include "core/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace fundortest;

namespace {

class KreatorTest : public FundorTest {
protected:
    // The creator's input with the given name and the test's own temporary folder; the password
    // fields and the demo flag keep their defaults.
    fundor::NowaBaza baza(const QString& nazwa) const {
        fundor::NowaBaza b;
        b.nazwa = nazwa;
        b.folder = file(QString());
        return b;
    }
};

TEST_F(KreatorTest, RefusesWhatCannotBecomeADatabaseAndCreatesNothing) {
    // An empty file so the "Zajęta" case meets an existing file; it is also the only file allowed
    // in the folder at the end.
    QFile(file(QStringLiteral("Zajęta.db"))).open(QIODevice::WriteOnly);
    // The listed name differs from the last case's input only in letter case, so the duplicate
    // check is shown to ignore case; this registration's file is never made.
    fundor::RegisterDatabase(QStringLiteral("Kreator Na liście"), file(QStringLiteral("gdzie indziej.db")));
    struct Przypadek {
        const char* nazwa;
        const char* folder;  // under the test's folder; nullptr: the test's folder itself
        const char* haslo;
        const char* powtorzenie;
        const char* blad;
    };
    const Przypadek przypadki[] = {
        {"  ", nullptr, "", "", "Podaj nazwę bazy."},
        {"Firma/2024", nullptr, "", "", "Nazwa bazy nie może zawierać znaków: \\/:*?\"<>|"},
        {"Firma\\A", nullptr, "", "", "Nazwa bazy nie może zawierać znaków: \\/:*?\"<>|"},
        {".ukryta", nullptr, "", "", "Nazwa bazy nie może zaczynać się od kropki."},
        {"Firma", "nie ma", "", "", "Folder nie istnieje: "},
        {"Firma", nullptr, "tajne", "tajne2", "Powtórzone hasło różni się od hasła."},
        {"Zajęta", nullptr, "", "", "Plik już istnieje: "},
        {"kreator na liście", nullptr, "", "", "Baza o nazwie „Kreator Na liście” jest już na liście baz."},
    };
    // For each case NowaBazaBlad must report the expected message and UtworzNowaBaze must throw on
    // the same input, so checking and creating refuse the same things.
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        fundor::NowaBaza b = baza(QString::fromUtf8(p.nazwa));
        if (p.folder) b.folder = file(QString::fromUtf8(p.folder));
        b.haslo = QString::fromUtf8(p.haslo);
        b.powtorzenie = QString::fromUtf8(p.powtorzenie);
        const QString blad = fundor::NowaBazaBlad(b);
        // startsWith, because the messages ending in ": " go on with the path.
        EXPECT_TRUE(blad.startsWith(QString::fromUtf8(p.blad))) << blad.toStdString();
        EXPECT_THROW(fundor::UtworzNowaBaze(b, QDate(2024, 5, 10)), fundor::Failure);
    }
    // No refused case left a file behind: only the file made above remains.
    EXPECT_EQ(QDir(file(QString())).entryList(QDir::Files), QStringList{QStringLiteral("Zajęta.db")});
}

TEST_F(KreatorTest, CreatesTheDatabaseForItsOwnerAloneAndRegistersIt) {
    struct Przypadek {
        const char* nazwa;
        bool demo;
        const char* haslo;
        int kontrahenci;  // contractors in the new database
    };
    // An empty database and a demo one with a password; the demo needs at least 6 contractors, the
    // empty one none.
    const Przypadek przypadki[] = {{"Kreator Pusta", false, "", 0}, {"Kreator Demo z hasłem", true, "Tajne-1", 6}};
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        fundor::NowaBaza b = baza(QString::fromUtf8(p.nazwa));
        b.demo = p.demo;
        b.haslo = b.powtorzenie = QString::fromUtf8(p.haslo);
        const QString plik = fundor::UtworzNowaBaze(b, QDate(2024, 5, 10));
        // The file is named after the database inside the chosen folder and comes back with native
        // separators.
        EXPECT_EQ(plik, QDir::toNativeSeparators(file(b.nazwa + QStringLiteral(".db"))));
        ASSERT_TRUE(QFileInfo::exists(plik));
#ifdef Q_OS_UNIX
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(plik).constData(), &st), 0);
        // On Unix only the owner may read and write the file: permission bits 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
        EXPECT_TRUE(fundor::RegisteredDatabases().contains(b.nazwa));
        // The registration's Folder value holds the same path that UtworzNowaBaze returned.
        EXPECT_EQ(core::RegStringRead(core::kFamilyRoot + QStringLiteral("\\Bazy danych\\") + b.nazwa,
                                      QStringLiteral("Folder"), QString()),
                  plik);
        // Opening with the typed password shows that the password was applied to the file.
        auto db = Open(plik, b.haslo);
        const int kontrahenci = One(*db, QStringLiteral("SELECT COUNT(*) FROM swbio")).toInt();
        if (p.demo) {
            EXPECT_GE(kontrahenci, p.kontrahenci);
        } else {
            EXPECT_EQ(kontrahenci, 0);
        }
        db->Close();
        // The same name again is refused: it is listed already and its file exists.
        EXPECT_FALSE(fundor::NowaBazaBlad(b).isEmpty());
    }
}

// Without a display the command line stays as it was: no arguments print the usage.
TEST_F(KreatorTest, WithoutADisplayNoArgumentsPrintTheUsage) {
    const QString exe = qEnvironmentVariable("ZELMOR_FUNDOR");
    ASSERT_FALSE(exe.isEmpty()) << "ZELMOR_FUNDOR is not set";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the executable start with no display, the situation this test is
    // about.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(exe, {});
    // At most 30 seconds, so a hanging process fails the assertion instead of blocking the suite.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("usage:"));
}

}  // namespace
