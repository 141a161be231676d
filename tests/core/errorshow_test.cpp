/*
 * Tests the error-reporting path. An exception is turned into a number and a source, the source
 * picks a section, and that section and number select an explanation from Errormsg.txt in the
 * package folder. The report is then shown as a message box or the dlgError dialog and, when the
 * registry switch allows, appended to Error.log under a section named by the minute. Reports
 * raised while one is on screen are queued, and ending the program drops them. The mail routes
 * build either an xdg-email argument list or a mailto link. Tests share the package folder in
 * core::state(), a private registry, the scripted responder (which records messages, processes,
 * URLs and the current time) and the hooks set in SetUp.
 */
#include "core/dlgError.h"
#include "core/errorshow.h"
#include "core/mail.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/dao/dao.h"
#include "platform/profile/profile.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <sys/stat.h>
#include <stdexcept>

namespace {

// Registry path under which the log switch kZapiszBledy is stored and read by the helpers
// setZapiszBledy and zapiszBledy.
const QString kProgram = core::kFamilyRoot + QStringLiteral("\\Zelmor");
// The recipient the mail routes are expected to put after --to and in the mailto path.
const QString kAddress = QStringLiteral("bledy@qorvant.example");
// The hint that ErrorMsgRead appends to its generic fallback texts. The comparisons are exact, so
// the CRLF and the space that follows it are part of the expected text.
const QString kHint = QStringLiteral(
    "Jeżeli nie jesteś w stanie określić przyczyny błędu wyślij informację o okolicznościach jego występowania "
    "na adres: bledy@qorvant.example\r\n Do poczty załącz plik dziennika błędów: Error.log.");

// The shipped explanations in this source tree (not found through __FILE__, which a compiler cache
// may make relative).
QString shippedDataDir() { return QStringLiteral(ZELMOR_DATA_DIR); }

// Fixture for the error-reporting tests. Each test gets a temporary package folder, a private
// registry with the package key, a scripted UI, and counters for reported tags and program aborts.
class ErrorShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::ResetState();
        ui::SetAppTitle(QStringLiteral("Zelmor"));
        scripted_ = std::make_shared<ui::ScriptedResponder>();
        // Keeps the responder that was installed before, so TearDown can put it back.
        previousUi_ = ui::install(scripted_);
        // Creates the package key before opening it.
        core::RegPakietKeyCreate();
        core::RegPakietKeyOpen();
        // ErrorMsgRead looks for Errormsg.txt in this folder, and the log is written here too.
        core::state().FolderPakiet = dir_.path();
        core::SetErrorObserver([this](const QString& tag, const core::ErrorInfo&) { tags_ << tag; });
        // The abort hook only counts calls, so ProgramAbort in a test does not end the test
        // process.
        core::SetAbortHook([this] { ++aborts_; });
        savedLocale_ = QLocale();
        // The Polish locale gives log sections in the form "5.03.2024 14:07", which the log tests
        // compare against.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    // The hooks set in SetUp capture this. They are cleared here so that a later ErrorShow cannot
    // call into a fixture that has been destroyed.
    void TearDown() override {
        QLocale::setDefault(savedLocale_);
        core::SetErrorDialogHook(nullptr);
        core::SetAbortHook(nullptr);
        core::SetErrorObserver(nullptr);
        ui::install(previousUi_);
        core::ResetState();
    }

    // A profile file of explanations written in the given bytes.
    void writeErrormsg(const QByteArray& bytes) {
        // Writes the bytes exactly as given, with no encoding applied, so a test can put a
        // byte-order mark or arbitrary bytes into the file.
        QFile f(dir_.file(QStringLiteral("Errormsg.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString logFile() const { return dir_.file(QStringLiteral("Error.log")); }
    // The switch is stored as the string "0" or "1".
    void setZapiszBledy(const char* v) { core::RegStringSave(kProgram, core::kZapiszBledy, QString::fromUtf8(v)); }
    QString zapiszBledy() const { return core::RegValueGet(kProgram, core::kZapiszBledy).toString(); }

    testsupport::TempDir dir_;
    std::shared_ptr<ui::ScriptedResponder> scripted_;
    QStringList tags_;
    int aborts_ = 0;

private:
    // Declared after dir_, so dir_ is already constructed when registry_{dir_} is built, and is
    // destroyed before dir_.
    testsupport::PrivateRegistry registry_{dir_};
    std::shared_ptr<ui::Responder> previousUi_;
    QLocale savedLocale_;
};

// A short time form with seconds still names the minute.
TEST_F(ErrorShowTest, LogSectionNamesTheMinuteInTheUsersForm) {
    QLocale::setDefault(QLocale::c());
    scripted_->setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 31)));
    // Even an empty report writes a section named by the minute.
    core::WriteErrorLog(core::ErrorReport{});
    const QStringList sections = profile::Sections(logFile());
    ASSERT_EQ(sections.size(), 1);
    // Only the ending is checked; the date part depends on the locale.
    EXPECT_TRUE(sections[0].endsWith(QStringLiteral(" 09:07"))) << sections[0].toStdString();
}

TEST(ErrorSection, ChosenFromTheSourceWithExactCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"DAO.Database", "DAO"}, {"DAO.Recordset", "DAO"}, {"DAO", "DAO"}, {"dao.Field", "dao.Field"},
        {"Zelmor", "Program"}, {"zelmor", "zelmor"}, {"Zelmor(1)", "Zelmor(1)"}, {"QorDaoUC", "QorDaoUC"},
    };
    // Only the exact "DAO" prefix before a dot becomes "DAO", so "dao.Field" stays as it is. The
    // exact program source becomes "Program", so "zelmor" and "Zelmor(1)" stay as they are. Any
    // other source is used unchanged.
    for (const auto& [source, section] : cases)
        EXPECT_EQ(core::ErrorSection(QString::fromUtf8(source)), QString::fromUtf8(section)) << source;
}

TEST(ErrorFrom, KeepsTheDatabaseLayersNumberAndGivesProgramErrorsTheirs) {
    // A database-layer error keeps both its own number and its source.
    const core::ErrorInfo dao = core::ErrorFrom(dao::DaoError(3022, QStringLiteral("duplicate"), QStringLiteral("DAO.Recordset")));
    EXPECT_EQ(dao.number, 3022);
    EXPECT_EQ(dao.source, QStringLiteral("DAO.Recordset"));
    // std::invalid_argument maps to ErrTypeMismatch, any other runtime_error maps to ErrInternal
    // with the program as its source, and a ProgramException carries its own number (94 here).
    EXPECT_EQ(core::ErrorFrom(std::invalid_argument("x")).number, core::ErrTypeMismatch);
    EXPECT_EQ(core::ErrorFrom(std::runtime_error("x")).number, core::ErrInternal);
    EXPECT_EQ(core::ErrorFrom(std::runtime_error("x")).source, QStringLiteral("Zelmor"));
    EXPECT_EQ(core::ErrorFrom(core::ProgramException(core::ProgramError(94, QStringLiteral("Null")))).number, 94);
}

// Lookups in a file of our own, in Windows-1250 as shipped.
TEST_F(ErrorShowTest, ExplanationIsLookedUpBySectionAndNumber) {
    const QString file = dir_.file(QStringLiteral("Errormsg.txt"));
    // The file is written through profile::Write, which creates it with the entries used by the
    // cases below.
    ASSERT_TRUE(profile::Write(file, QStringLiteral("DAO"), QStringLiteral("3022"), QStringLiteral("Zdublowany klucz – zmień numer")));
    ASSERT_TRUE(profile::Write(file, QStringLiteral("Program"), QStringLiteral("-5"), QStringLiteral("Ujemny błąd programu")));
    ASSERT_TRUE(profile::Write(file, QStringLiteral("QorDaoUC"), QStringLiteral("7"), QStringLiteral("Błąd kontrolki")));
    // An entry with an empty value counts as having no explanation.
    ASSERT_TRUE(profile::Write(file, QStringLiteral("Program"), QStringLiteral("8"), QString()));

    const struct {
        const char* section;
        qint32 number;
        QString expected;
    } cases[] = {
        {"DAO", 3022, QStringLiteral("Zdublowany klucz – zmień numer")},
        {"Program", -5, QStringLiteral("Ujemny błąd programu")},
        {"QorDaoUC", 7, QStringLiteral("Błąd kontrolki")},
        {"DAO", 3999, QStringLiteral("Błąd dostępu lub przetwarzania danych. ") + kHint},
        {"Program", 8, QStringLiteral("Błąd programu. ") + kHint},
        {"Brak", 1, QStringLiteral("Błąd programu. ") + kHint},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::ErrorMsgRead(QString::fromUtf8(c.section), c.number), c.expected) << c.section << c.number;
}

TEST_F(ErrorShowTest, MissingExplanationsFileNamesTheFullPathLookedIn) {
    // The exact "missing file" text, with the path in native separators.
    const auto missingText = [](const QString& path) {
        return QStringLiteral("Brak dostępu do pliku opisów błędów: ") + QDir::toNativeSeparators(path) +
               QStringLiteral(" - sprawdź czy we wskazanym folderze znaduje się plik Errormsg.txt.");
    };
    // The folder is set but no Errormsg.txt has been written yet, so the message names the full
    // path that was looked in.
    EXPECT_EQ(core::ErrorMsgRead(QStringLiteral("DAO"), 3022), missingText(dir_.file(QStringLiteral("Errormsg.txt"))));

    // With no package folder, the lookup falls back to the application's directory.
    core::state().FolderPakiet.clear();
    EXPECT_EQ(core::ErrorMsgRead(QStringLiteral("DAO"), 3022),
              missingText(QCoreApplication::applicationDirPath() + QStringLiteral("/Errormsg.txt")));

    // A folder of that name is no file either.
    core::state().FolderPakiet = dir_.path();
    // A directory created under the file's name.
    QDir(dir_.path()).mkdir(QStringLiteral("Errormsg.txt"));
    EXPECT_TRUE(core::ErrorMsgRead(QStringLiteral("DAO"), 3022).startsWith(QStringLiteral("Brak dostępu")));
}

TEST_F(ErrorShowTest, UnreadableExplanationsFileCountsAsMissing) {
    writeErrormsg("[DAO]\r\n3022=x\r\n");
    // Removes every permission from the file.
    QFile::setPermissions(dir_.file(QStringLiteral("Errormsg.txt")), QFileDevice::Permissions());
    // A user who can read any file would still read it, so the test skips rather than fail.
    if (QFileInfo(dir_.file(QStringLiteral("Errormsg.txt"))).isReadable()) GTEST_SKIP() << "running with rights to read any file";
    EXPECT_TRUE(core::ErrorMsgRead(QStringLiteral("DAO"), 3022).startsWith(QStringLiteral("Brak dostępu")));
}

// The file in other encodings never breaks the report: UTF-8 with its mark reads right, UTF-8
// without it reads as Windows-1250 (garbled letters, but a text), and bytes that are no text
// still give an explanation.
TEST_F(ErrorShowTest, ExplanationsFileInAnotherEncodingStillGivesAText) {
    const QString polish = QStringLiteral("Zły klucz – źdźbło");
    // UTF-8 text with its byte-order mark reads back exactly.
    writeErrormsg(QByteArray("\xEF\xBB\xBF[DAO]\r\n3022=") + polish.toUtf8() + "\r\n");
    EXPECT_EQ(core::ErrorMsgRead(QStringLiteral("DAO"), 3022), polish);

    writeErrormsg(QByteArray("[DAO]\r\n3022=") + polish.toUtf8() + "\r\n");
    const QString garbled = core::ErrorMsgRead(QStringLiteral("DAO"), 3022);
    // Without the mark, only the first letter is checked, since the letters after it are read as
    // Windows-1250 and come out garbled.
    EXPECT_TRUE(garbled.startsWith(QStringLiteral("Z"))) << garbled.toStdString();

    // Bytes including NUL and invalid sequences still produce the DAO fallback text rather than an
    // empty or broken result.
    writeErrormsg(QByteArray("\x00\xFF\xFE\x01\x81\x98", 6));
    EXPECT_TRUE(core::ErrorMsgRead(QStringLiteral("DAO"), 3022).startsWith(QStringLiteral("Błąd dostępu")));
}

// Every error number the database layer raises and every program error has its own
// explanation in the shipped file, read back in Windows-1250.
TEST_F(ErrorShowTest, ShippedFileExplainsEveryKnownNumber) {
    // Points the lookup at the shipped folder, so every text below comes from the shipped file.
    core::state().FolderPakiet = shippedDataDir();
    const QByteArray raw = [] {
        QFile f(QDir(shippedDataDir()).filePath(QStringLiteral("Errormsg.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(raw.isEmpty());
    // The shipped file has no UTF-8 byte-order mark and uses CRLF line ends, matching the
    // Windows-1250 reading.
    EXPECT_FALSE(raw.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(raw.contains("\r\n"));

    const int dao[] = {dao::ErrUpdateWithoutEdit, dao::ErrNoCurrentRecord, dao::ErrDuplicateKey, dao::ErrFileNotFound,
                       dao::ErrReadOnly, dao::ErrWrongPassword, dao::ErrNoTransaction, dao::ErrFileInUse,
                       dao::ErrCannotOpen, dao::ErrSyntax, dao::ErrGeneric, dao::ErrInvalidBookmark,
                       dao::ErrTextTooLong, dao::ErrFieldNotUpdatable, dao::ErrRecordDeleted,
                       dao::ErrRelatedRecordsExist, dao::ErrRelatedRecordMissing, dao::ErrDatabaseExists,
                       dao::ErrInvalidOperation, dao::ErrNotSupported, dao::ErrTableLocked, dao::ErrFileBusy,
                       dao::ErrItemNotFound, dao::ErrRequiredNull, dao::ErrZeroLength, dao::ErrNotADatabase,
                       dao::ErrObjectClosed, dao::ErrTypeConversion, dao::ErrPasswordShared, dao::ErrNeedsRecovery};
    const int program[] = {core::ErrInvalidCall, core::ErrOverflow, core::ErrOutOfMemory, core::ErrSubscript,
                           core::ErrDivisionByZero, core::ErrTypeMismatch, core::ErrInternal, core::ErrBadFileName,
                           core::ErrFileNotFound, core::ErrDiskFull, core::ErrPermissionDenied,
                           core::ErrPathFileAccess, core::ErrPathNotFound, core::ErrInvalidUseOfNull,
                           core::ErrCannotStartProgram};
    // The texts returned for number 1 serve as the fallback baselines; each listed number must
    // give a different text, which is an entry of its own.
    const QString fallbackDao = core::ErrorMsgRead(QStringLiteral("DAO"), 1);
    const QString fallbackProgram = core::ErrorMsgRead(QStringLiteral("Program"), 1);
    for (int n : dao) EXPECT_NE(core::ErrorMsgRead(QStringLiteral("DAO"), n), fallbackDao) << n;
    for (int n : program) EXPECT_NE(core::ErrorMsgRead(QStringLiteral("Program"), n), fallbackProgram) << n;
    EXPECT_TRUE(core::ErrorMsgRead(QStringLiteral("DAO"), 3031).contains(QStringLiteral("hasło")));
    // A file busy at a save, and at an open or a read, which wrote nothing.
    EXPECT_TRUE(core::ErrorMsgRead(QStringLiteral("DAO"), dao::ErrTableLocked).contains(QStringLiteral("zapisane")));
    const QString busyOpen = core::ErrorMsgRead(QStringLiteral("DAO"), dao::ErrFileBusy);
    EXPECT_TRUE(busyOpen.contains(QStringLiteral("otworzyć bazy"))) << busyOpen.toStdString();
    EXPECT_FALSE(busyOpen.contains(QStringLiteral("zapisane"))) << busyOpen.toStdString();
}

// Without the dialog the report is one message box; the log switch decides about "Error.log".
TEST_F(ErrorShowTest, WithoutTheDialogTheReportIsAMessageAndTheLogFollowsTheSwitch) {
    writeErrormsg("[DAO]\r\n3022=Zdublowany klucz\r\n");
    // Runs once with the log switch off and once with it on.
    for (const char* sw : {"0", "1"}) {
        SCOPED_TRACE(sw);
        QFile::remove(logFile());
        setZapiszBledy(sw);
        // No dialog hook is installed, so ErrorShow falls back to a single message box.
        core::ErrorShow(QStringLiteral("Umowa:Zapisz"), dao::DaoError(3022, QStringLiteral("duplicate key"), QStringLiteral("DAO.Recordset")));

        ASSERT_FALSE(scripted_->messages().isEmpty());
        const ui::Message& m = scripted_->messages().last();
        EXPECT_EQ(m.title, QStringLiteral("Błąd programu"));
        EXPECT_EQ(m.icon, ui::Icon::Critical);
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("Zdublowany klucz")));
        // The message carries the error's own description followed by the tag in brackets.
        EXPECT_TRUE(m.text.contains(QStringLiteral("duplicate key [Umowa:Zapisz]")));
        EXPECT_EQ(QFileInfo::exists(logFile()), std::string(sw) == "1");
        // Showing the report leaves the stored switch unchanged.
        EXPECT_EQ(zapiszBledy(), QString::fromUtf8(sw));
    }
}

TEST_F(ErrorShowTest, LogEntryHoldsTheFiveKeysUnderTheMinute) {
    // 14:07:31 gives the section "5.03.2024 14:07": the seconds are dropped and the day has no
    // leading zero.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 31));
    scripted_->setNow(t);
    core::ErrorReport r;
    r.error = core::ProgramError(13, QStringLiteral("Type mismatch"));
    r.errFunkcja = QStringLiteral("RegPrintKeyRead");
    r.opis = QStringLiteral("Type mismatch [RegPrintKeyRead]");
    core::WriteErrorLog(r);

    const QString section = QStringLiteral("5.03.2024 14:07");
    EXPECT_EQ(profile::Sections(logFile()), QStringList{section});
    // The five keys appear in this fixed order.
    EXPECT_EQ(profile::Keys(logFile(), section),
              (QStringList{QStringLiteral("Program"), QStringLiteral("Źródło"), QStringLiteral("Numer"),
                           QStringLiteral("Obiekt"), QStringLiteral("Opis")}));
    EXPECT_EQ(profile::Read(logFile(), section, QStringLiteral("Program"), QString()), QStringLiteral("Zelmor ver. 2.4.37"));
    EXPECT_EQ(profile::Read(logFile(), section, QStringLiteral("Źródło"), QString()), QStringLiteral("Zelmor"));
    EXPECT_EQ(profile::Read(logFile(), section, QStringLiteral("Numer"), QString()), QStringLiteral("13"));
    EXPECT_EQ(profile::Read(logFile(), section, QStringLiteral("Obiekt"), QString()), QStringLiteral("RegPrintKeyRead"));
    EXPECT_EQ(profile::Read(logFile(), section, QStringLiteral("Opis"), QString()), QStringLiteral("Type mismatch [RegPrintKeyRead]"));
}

// Several errors within one minute each keep a section of their own.
TEST_F(ErrorShowTest, ErrorsOfTheSameMinuteAreAllKept) {
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 1));
    const QString minute = QStringLiteral("5.03.2024 14:07");
    const QDateTime later = t.addSecs(60);
    const QString nextMinute = QStringLiteral("5.03.2024 14:08");
    // Errors at 14:07:01, 14:07:21 and 14:07:51 share a minute; 14:08:01 falls in the next one.
    const std::pair<QDateTime, int> errors[] = {{t, 1}, {t.addSecs(20), 2}, {t.addSecs(50), 3}, {later, 4}};
    for (const auto& [when, number] : errors) {
        scripted_->setNow(when);
        core::ErrorReport r;
        r.error = core::ProgramError(number, QStringLiteral("e"));
        core::WriteErrorLog(r);
    }
    // Repeats within a minute get " (2)" and " (3)" appended. Reading Numer back as 1 to 4 shows
    // that each section holds its own error, in order.
    const QStringList sections{minute, minute + QStringLiteral(" (2)"), minute + QStringLiteral(" (3)"), nextMinute};
    EXPECT_EQ(profile::Sections(logFile()), sections);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(profile::Read(logFile(), sections[i], QStringLiteral("Numer"), QString()), QString::number(i + 1));
}

TEST_F(ErrorShowTest, ANewLogAndTheFoldersMadeForItAreTheOwnersAlone) {
    // A nested folder that does not exist yet, so WriteErrorLog has to create both levels.
    core::state().FolderPakiet = dir_.file(QStringLiteral("pakiet/dzienniki"));
    core::ErrorReport report;
    report.error = core::ProgramError(core::ErrInternal, QStringLiteral("opis"));
    core::WriteErrorLog(report);
    // Written twice, so the mode check covers a file that was rewritten as well as one that was
    // newly created.
    core::WriteErrorLog(report);
    auto mode = [](const QString& path) {
        struct stat st {};
        // Masks st_mode down to the permission bits; -1 means stat failed.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(mode(core::ErrorLogFile()), 0600) << "also after it was rewritten";
    EXPECT_EQ(mode(dir_.file(QStringLiteral("pakiet"))), 0700);
    EXPECT_EQ(mode(dir_.file(QStringLiteral("pakiet/dzienniki"))), 0700);
    EXPECT_EQ(profile::Sections(core::ErrorLogFile()).size(), 2);
}

TEST_F(ErrorShowTest, LogGoesToThePackageFolderOrTheUsersDataFolder) {
    // The path is returned in native separators.
    EXPECT_EQ(core::ErrorLogFile(), QDir::toNativeSeparators(logFile()));
    core::state().FolderPakiet.clear();
    // With no package folder, the log goes to the application's data folder; the last check
    // confirms that folder lies inside the test sandbox.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_EQ(core::ErrorLogFile(), QDir::toNativeSeparators(data + QStringLiteral("/Error.log")));
    EXPECT_TRUE(data.startsWith(testsupport::sandbox()));
}

// A report made while another is on screen waits for it; both are logged.
TEST_F(ErrorShowTest, ReportDuringAReportIsQueuedAndShownAfterIt) {
    setZapiszBledy("1");
    QStringList shown;
    // The hook stands in for the dialog and receives each report as it is shown.
    core::SetErrorDialogHook([&](const core::ErrorReport& r) {
        shown << r.errFunkcja;
        if (r.errFunkcja == QLatin1String("Pierwszy")) {
            // Reported while the first report is on screen: ErrorShow queues it and returns at
            // once, which the next line records.
            core::ErrorShow(QStringLiteral("Drugi"), core::ProgramError(51, QStringLiteral("b")));
            shown << QStringLiteral("po drugim");  // the inner report returned at once
        }
        // This result lets both reports be logged, as the two sections below show.
        return core::ErrorDialogResult{false, true};
    });
    core::ErrorShow(QStringLiteral("Pierwszy"), core::ProgramError(51, QStringLiteral("a")));

    EXPECT_EQ(shown, (QStringList{QStringLiteral("Pierwszy"), QStringLiteral("po drugim"), QStringLiteral("Drugi")}));
    // Both reports reached the observer, in the order they were raised.
    EXPECT_EQ(tags_, (QStringList{QStringLiteral("Pierwszy"), QStringLiteral("Drugi")}));
    EXPECT_EQ(profile::Sections(logFile()).size(), 2);
}

// Ending the program from the report: nothing logged, the switch keeps its stored value, and
// what was queued is dropped with the program.
TEST_F(ErrorShowTest, EndingTheProgramLogsAndStoresNothing) {
    setZapiszBledy("1");
    int shown = 0;
    core::SetErrorDialogHook([&](const core::ErrorReport&) {
        // Only the first call raises a second report, and every call then ends the program.
        if (++shown == 1) core::ErrorShow(QStringLiteral("Drugi"), core::ProgramError(51, QStringLiteral("b")));
        core::ProgramAbort();
        return core::ErrorDialogResult{true, false};
    });
    core::ErrorShow(QStringLiteral("Pierwszy"), core::ProgramError(51, QStringLiteral("a")));
    EXPECT_EQ(aborts_, 1);
    // The queued second report was never shown.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(QFileInfo::exists(logFile()));
    EXPECT_EQ(zapiszBledy(), QStringLiteral("1"));
}

// ---- Mail ----------------------------------------------------------------------------------

TEST(MailLink, EveryPartIsEncodedSoNoTextAddsAHeader) {
    const QString subject = QStringLiteral("Błąd programu Zelmor wersja 2.4.37 & co?");
    // A body crafted to look like extra mail fields and headers, with characters that have special
    // meaning in a URL.
    const QString body = QStringLiteral("Opis1: a&cc=intruz@example.com&bcc=x@y.pl\r\nBcc: z@y.pl # 100% + ąę");
    const QUrl url = core::MailLink(kAddress, subject, body);
    const QString text = url.toString(QUrl::FullyEncoded);

    EXPECT_TRUE(text.startsWith(QStringLiteral("mailto:bledy@qorvant.example?")));
    // mid(7) skips "mailto:", so every character after the scheme must be percent-encoded.
    for (const char* raw : {" ", "\r", "\n", "#", "ą", "+"}) EXPECT_FALSE(text.mid(7).contains(QString::fromUtf8(raw))) << raw;

    // The strict parse must succeed and give back exactly two query items, subject and body, which
    // decode to the original texts.
    const QUrl back(text, QUrl::StrictMode);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.path(), kAddress);
    const QUrlQuery q(back);
    QStringList keys;
    for (const auto& item : q.queryItems()) keys << item.first;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("subject"), QStringLiteral("body")}));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
}

TEST_F(ErrorShowTest, ComposeStartsXdgEmailWithAnArgumentList) {
    // A body full of shell syntax and option-like text must reach the mail program as one
    // unchanged argument.
    const QString body = QStringLiteral("; rm -rf ~ $(id) `id`\r\n--attach /etc/passwd");
    ASSERT_TRUE(core::MailCompose({QStringLiteral("--attach"), kAddress}, QStringLiteral("Temat \"x\""), body, {}));
    ASSERT_EQ(scripted_->processes().size(), 1);
    const ui::ProcessRequest& p = scripted_->processes()[0];
    EXPECT_EQ(p.program, QStringLiteral("xdg-email"));
    // Each recipient follows its own --to, so the recipient "--attach" ends up as a value rather
    // than an option; the subject and body are passed each as a single argument.
    EXPECT_EQ(p.arguments, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--to"), QStringLiteral("--attach"),
                                        QStringLiteral("--to"), kAddress, QStringLiteral("--subject"),
                                        QStringLiteral("Temat \"x\""), QStringLiteral("--body"), body}));
}

// The report block as the user sends it, by each mail route.
TEST_F(ErrorShowTest, MailRoutesEndInXdgEmailOrTheMailLink) {
    core::ErrorReport r;
    r.error = {3022, QStringLiteral("DAO.Recordset"), QStringLiteral("dup")};
    r.errFunkcja = QStringLiteral("Umowa:Zapisz");
    r.opis = QStringLiteral("dup [Umowa:Zapisz]");
    const QString polski = QStringLiteral("Mój opis & więcej\r\ndruga linia");
    // The report block: a header line, 41 dashes, then Numer, Źródło, the user's text as Opis1 and
    // the error description as Opis2, joined by CRLF.
    const QString block = QStringLiteral("Proszę nie kasować poniższego tekstu\r\n") + QString(41, QLatin1Char('-')) +
                          QStringLiteral("\r\nNumer: 3022\r\nŹródło: DAO.Recordset\r\nOpis1: ") + polski +
                          QStringLiteral("\r\nOpis2: dup [Umowa:Zapisz]");
    const QString subject = QStringLiteral("Błąd programu Zelmor wersja 2.4.37");

    const struct {
        const char* route;
        QStringList args;
    } composeCases[] = {
        {"2", {QStringLiteral("--utf8"), QStringLiteral("--to"), kAddress, QStringLiteral("--subject"), subject,
               QStringLiteral("--body"), block}},
        {"3", {QStringLiteral("--utf8"), QStringLiteral("--to"), kAddress, QStringLiteral("--subject"), subject,
               QStringLiteral("--body"), block}},
        {"0", {QStringLiteral("--utf8"), QStringLiteral("--to"), kAddress, QStringLiteral("--subject"),
               QStringLiteral("Błąd programu Zelmor v.2.4.37"), QStringLiteral("--body"),
               QStringLiteral("(>tutaj wpisz okoliczności wystąpienia błędu<)\r\n\r\n\r\n") + block + QStringLiteral("\r\n")}},
        {"MAPI", {QStringLiteral("--utf8"), QStringLiteral("--to"), kAddress, QStringLiteral("--subject"),
                  QStringLiteral("Błąd programu Zelmor v.2.4.37"), QStringLiteral("--body"),
                  QStringLiteral("(>tutaj wpisz okoliczności wystąpienia błędu<)\r\n\r\n\r\n") + block + QStringLiteral("\r\n")}},
    };
    // BezMAPI selects the mail route. "2" and "3" send the bare block; "0" and "MAPI" add a prompt
    // line and a trailing CRLF, and use the "v." form of the subject.
    for (const auto& c : composeCases) {
        SCOPED_TRACE(c.route);
        core::state().BezMAPI = QString::fromUtf8(c.route);
        const qsizetype before = scripted_->processes().size();
        core::ErrorMailSend(r, polski);
        ASSERT_EQ(scripted_->processes().size(), before + 1);
        EXPECT_EQ(scripted_->processes().last().program, QStringLiteral("xdg-email"));
        EXPECT_EQ(scripted_->processes().last().arguments, c.args);
    }

    // Route "1" opens a mailto link instead of starting a process.
    core::state().BezMAPI = QStringLiteral("1");
    core::ErrorMailSend(r, polski);
    ASSERT_EQ(scripted_->urls().size(), 1);
    const QUrlQuery q{QUrl(scripted_->urls()[0], QUrl::StrictMode)};
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    // In the link, the block's own line breaks become three spaces and the header is shortened,
    // while the user's text keeps its CRLF.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("(Nie kasować) :     Numer: 3022   Źródło: DAO.Recordset   Opis1: ") + polski +
                  QStringLiteral("   Opis2: dup [Umowa:Zapisz]"));
    EXPECT_EQ(q.queryItems().size(), 2);
    // None of the routes made an error report.
    EXPECT_TRUE(tags_.isEmpty());
}

TEST_F(ErrorShowTest, MailRoutinesReportTheirOwnFailures) {
    // The mail program does not start: the settings message, no report.
    scripted_->queueProcessResult(-1);
    core::SendOutlookMail(QStringLiteral("t"), kAddress, QStringLiteral("b"), QString());
    ASSERT_EQ(scripted_->messages().size(), 1);
    EXPECT_EQ(scripted_->messages()[0].title, QStringLiteral("Błąd nr 429"));
    // A failure to start is told through a plain message, not through ErrorShow.
    EXPECT_TRUE(scripted_->messages()[0].text.startsWith(QStringLiteral("Program nie może wysłać pocztę")));
    EXPECT_TRUE(tags_.isEmpty());

    // A missing attachment is reported under the routine's name and nothing is started.
    const qsizetype started = scripted_->processes().size();
    // The attachment does not exist, so the routine reports under its own name and starts nothing.
    core::SendOutlook2010Mail(QStringLiteral("t"), kAddress, QStringLiteral("b"), dir_.file(QStringLiteral("brak.pdf")));
    EXPECT_EQ(tags_, QStringList{QStringLiteral("SendOutlook2010Mail")});
    EXPECT_EQ(scripted_->processes().size(), started);

    // Attachments travel as full paths; a recipient without an address is left out.
    const QString a = dir_.file(QStringLiteral("a.pdf")), b = dir_.file(QStringLiteral("b c.pdf"));
    for (const QString& f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Attachments are split on ";" and passed as full paths; a path containing a space stays one
    // argument. With an empty body, no --body is passed.
    core::SendOutlook2010Mail(QStringLiteral("t"), QStringLiteral("Kontrahent"), QString(), a + QStringLiteral(";") + b);
    EXPECT_EQ(scripted_->processes().last().arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("t"),
                           QStringLiteral("--attach"), a, QStringLiteral("--attach"), b}));
    // Recipients are split on ";" and trimmed, each getting its own --to.
    core::SendOutlookMail(QStringLiteral("t"), QStringLiteral("a@b.pl; c@d.pl"), QStringLiteral("x"), QString());
    EXPECT_EQ(scripted_->processes().last().arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--to"), QStringLiteral("a@b.pl"), QStringLiteral("--to"),
                           QStringLiteral("c@d.pl"), QStringLiteral("--subject"), QStringLiteral("t"),
                           QStringLiteral("--body"), QStringLiteral("x")}));
}

// ---- The dialog ----------------------------------------------------------------------------

core::dlgError* openDialog() {
    // Returns the first visible dlgError among the top-level widgets, or nullptr when none is
    // visible.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<core::dlgError*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
}

// Runs `step` on the dialog once it is on screen (ErrorShow waits in the dialog's own loop).
void whenDialogShows(std::function<void(core::dlgError&)> step) {
    // The poll is held in a shared_ptr so that the lambda can schedule itself again through the
    // timer.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [step, poll](int tries) {
        if (core::dlgError* d = openDialog()) {
            // The step runs inside the dialog's own event loop, while ErrorShow is still waiting
            // for the dialog.
            step(*d);
        } else if (tries > 0) {
            QTimer::singleShot(10, [poll, tries] { (*poll)(tries - 1); });
        } else {
            ADD_FAILURE() << "the error dialog did not show";
        }
    };
    // A zero-delay timer fires only once an event loop runs, which here means after ErrorShow has
    // opened its dialog.
    QTimer::singleShot(0, [poll] { (*poll)(200); });
}

template <class T>
T* control(core::dlgError& d, const char* name) {
    // Looks the control up by object name; a missing control fails the test and names the control.
    T* c = d.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The dialog with the shipped explanations, copied into the test's package folder (the log is
// written there too).
class ErrorDialogTest : public ErrorShowTest {
protected:
    void SetUp() override {
        ErrorShowTest::SetUp();
        // Copies the shipped explanations, so the dialog shows the real texts while the log is
        // written to the temporary folder.
        ASSERT_TRUE(QFile::copy(QDir(shippedDataDir()).filePath(QStringLiteral("Errormsg.txt")),
                                dir_.file(QStringLiteral("Errormsg.txt"))));
        // Installed last, so that ErrorShow opens the dialog instead of a message box.
        core::InstallErrorDialog();
    }
};

// An error raised by the database layer reaches the dialog with its Polish explanation.
TEST_F(ErrorDialogTest, ShowsADatabaseErrorWithItsPolishExplanation) {
    const QString missing = dir_.file(QStringLiteral("brak.db"));
    // The expected text is read straight from the shipped file for DAO 3024, the number a missing
    // file gives.
    const QString expected = profile::Read(QDir(shippedDataDir()).filePath(QStringLiteral("Errormsg.txt")),
                                           QStringLiteral("DAO"), QStringLiteral("3024"), QString());
    ASSERT_FALSE(expected.isEmpty());

    bool seen = false;
    whenDialogShows([&](core::dlgError& d) {
        seen = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Błąd programu"));
        EXPECT_EQ(control<QPlainTextEdit>(d, "txtErrorPolski")->toPlainText(), expected);
        EXPECT_EQ(control<QLineEdit>(d, "txtErrorNumber")->text(), QStringLiteral("3024"));
        EXPECT_TRUE(control<QLineEdit>(d, "txtErrorSource")->text().startsWith(QStringLiteral("DAO")));
        EXPECT_TRUE(control<QPlainTextEdit>(d, "txtErrorOpis")->toPlainText().endsWith(QStringLiteral(" [BaseConnect]")));
        EXPECT_EQ(d.errFunkcja, QStringLiteral("BaseConnect"));
        // The number field stays hidden until the details are opened, and the log box starts
        // unticked because the switch was never stored.
        EXPECT_FALSE(control<QLineEdit>(d, "txtErrorNumber")->isVisible());
        EXPECT_FALSE(control<QCheckBox>(d, "cbrejestr")->isChecked());

        // Details open once and stay open.
        auto* szczegol = control<QPushButton>(d, "cmdSzczegol");
        const int shortHeight = d.height();
        szczegol->click();
        EXPECT_TRUE(control<QLineEdit>(d, "txtErrorNumber")->isVisible());
        EXPECT_TRUE(control<QPlainTextEdit>(d, "txtErrorOpis")->isVisible());
        EXPECT_GT(d.height(), shortHeight);
        // After one click, the details button is disabled so the details cannot be closed again.
        EXPECT_FALSE(szczegol->isEnabled());

        // Ticking the box and pressing OK stores the switch as "1" and logs this very error, as
        // the checks after ErrorShow confirm.
        control<QCheckBox>(d, "cbrejestr")->setChecked(true);
        control<QPushButton>(d, "cmdOK")->click();
    });
    try {
        // Opening a missing file throws, and that exception is passed to ErrorShow as it was
        // caught.
        dao::DBEngine::CreateWorkspace(QStringLiteral("test"))->OpenDatabase(missing, dao::OpenOptions{});
        ADD_FAILURE() << "a missing file opened";
    } catch (const std::exception& e) {
        core::ErrorShow(QStringLiteral("BaseConnect"), e);
    }
    EXPECT_TRUE(seen);
    // The dialog is closed by the time ErrorShow returns.
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(zapiszBledy(), QStringLiteral("1"));
    ASSERT_EQ(profile::Sections(logFile()).size(), 1);
    EXPECT_EQ(profile::Read(logFile(), profile::Sections(logFile())[0], QStringLiteral("Numer"), QString()),
              QStringLiteral("3024"));
}

TEST_F(ErrorDialogTest, UntickingTheLogBoxStoresItAndLogsNothing) {
    setZapiszBledy("1");
    whenDialogShows([&](core::dlgError& d) {
        EXPECT_TRUE(control<QCheckBox>(d, "cbrejestr")->isChecked());
        control<QCheckBox>(d, "cbrejestr")->setChecked(false);
        // Closing without OK still stores the unticked box as "0", and nothing is logged.
        d.reject();  // Esc or the close box
    });
    core::ErrorShow(QStringLiteral("X"), core::ProgramError(13, QStringLiteral("Type mismatch")));
    EXPECT_EQ(zapiszBledy(), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

// "&Przerwij" asks first: No keeps the dialog, Yes ends the program without logging.
TEST_F(ErrorDialogTest, PrzerwijAsksAndThenEndsTheProgram) {
    setZapiszBledy("1");
    // The first confirmation is answered No, the second Yes.
    scripted_->queueMessage(ui::Answer::No);
    scripted_->queueMessage(ui::Answer::Yes);
    whenDialogShows([&](core::dlgError& d) {
        auto* przerwij = control<QPushButton>(d, "cmdPrzerwij");
        // A No answer keeps the dialog open and does not abort.
        przerwij->click();
        EXPECT_EQ(aborts_, 0);
        EXPECT_TRUE(d.isVisible());
        przerwij->click();
    });
    core::ErrorShow(QStringLiteral("X"), core::ProgramError(51, QStringLiteral("boom")));

    EXPECT_EQ(aborts_, 1);
    ASSERT_EQ(scripted_->messages().size(), 2);
    const ui::Message& q = scripted_->messages()[0];
    EXPECT_EQ(q.text, QStringLiteral("Nastąpi przerwanie działania programu. Wszystkie niezapisane dane zostaną "
                                     "utracone. Kontynuować?"));
    EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(q.icon, ui::Icon::Question);
    // The question uses Yes/No buttons with the second button as the default.
    EXPECT_EQ(q.defaultButton, 2);
    // Ending the program from the dialog logs nothing and leaves the stored switch as it was.
    EXPECT_FALSE(QFileInfo::exists(logFile()));
    EXPECT_EQ(zapiszBledy(), QStringLiteral("1"));
}

// The mail takes the explanation as the user edited it; a report made meanwhile (the mail
// route's own failure) opens after this dialog closes.
TEST_F(ErrorDialogTest, SendUsesTheEditedExplanationAndLaterReportsWait) {
    // Route "1", so the sent mail is recorded as a URL whose body can be decoded.
    core::state().BezMAPI = QStringLiteral("1");
    QStringList sequence;
    whenDialogShows([&](core::dlgError& d) {
        sequence << d.errFunkcja;
        // The edited text uses LF; it arrives in the mail with CRLF.
        control<QPlainTextEdit>(d, "txtErrorPolski")->setPlainText(QStringLiteral("Zapisywałem umowę\nnr 5"));
        control<QPushButton>(d, "cmdWyslij")->click();
        EXPECT_TRUE(d.isVisible());
        // A report raised while this dialog is open is queued; the same dialog stays on screen.
        core::ErrorShow(QStringLiteral("SendOutlookMail"), core::ProgramError(53, QStringLiteral("missing")));
        EXPECT_EQ(openDialog(), &d);
        // Registered before d.accept(), so polling starts once the first dialog has closed and the
        // queued one opens.
        whenDialogShows([&](core::dlgError& second) {
            sequence << second.errFunkcja;
            EXPECT_EQ(control<QLineEdit>(second, "txtErrorNumber")->text(), QStringLiteral("53"));
            second.accept();
        });
        d.accept();
    });
    core::ErrorShow(QStringLiteral("Umowa:Zapisz"), core::ProgramError(51, QStringLiteral("boom")));

    EXPECT_EQ(sequence, (QStringList{QStringLiteral("Umowa:Zapisz"), QStringLiteral("SendOutlookMail")}));
    ASSERT_EQ(scripted_->urls().size(), 1);
    const QUrlQuery q{QUrl(scripted_->urls()[0], QUrl::StrictMode)};
    EXPECT_TRUE(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .contains(QStringLiteral("Opis1: Zapisywałem umowę\r\nnr 5   Opis2: boom [Umowa:Zapisz]")));
}

}  // namespace
