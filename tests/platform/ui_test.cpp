/*
 * Tests the user-interface layer at three levels. Pure helpers map default buttons, file filters,
 * URLs and the title. The PlainResponder answers without showing anything but really starts
 * processes. The ScriptedResponder answers from queues, records every request and notes requests
 * it had no answer for. The install and current calls switch the global responder. QtResponder
 * runs real Qt dialogs headless: a 10 ms timer polls for the visible modal widget, reads it and
 * closes it so the blocking call returns. Tests that install a responder use ScriptedUi, which
 * puts the previous responder back so later tests are not affected.
 */
#include "platform/ui/qtresponder.h"
#include "platform/ui/scripted.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTranslator>
#include <QPushButton>
#include <QTimer>

namespace {

// Installs a responder for one test and puts the previous one back.
class ScriptedUi : public ::testing::Test {
protected:
    // install returns the responder it replaces, kept here so TearDown can restore it.
    void SetUp() override { previous_ = ui::install(scripted_); }
    void TearDown() override { ui::install(previous_); }
    // Shared with the global installation; tests queue answers on it and read its records.
    std::shared_ptr<ui::ScriptedResponder> scripted_ = std::make_shared<ui::ScriptedResponder>();

private:
    std::shared_ptr<ui::Responder> previous_;
};

}  // namespace

// defaultButton counts the buttons from 1. Zero or a number past the end falls back to the first
// button: YesNo with 3 gives Yes, and OkCancel with 0 gives Ok.
TEST(UiDefaults, DefaultAnswerIsThePreselectedButton) {
    using ui::Answer;
    using ui::Buttons;
    struct Case {
        Buttons buttons;
        int defaultButton;
        Answer expected;
    };
    const Case cases[] = {
        {Buttons::Ok, 1, Answer::Ok},
        {Buttons::OkCancel, 2, Answer::Cancel},
        {Buttons::AbortRetryIgnore, 3, Answer::Ignore},
        {Buttons::YesNoCancel, 1, Answer::Yes},
        {Buttons::YesNo, 2, Answer::No},
        {Buttons::RetryCancel, 1, Answer::Retry},
        {Buttons::YesNo, 3, Answer::Yes},  // out of range: the first
        {Buttons::OkCancel, 0, Answer::Ok},
    };
    for (const Case& c : cases) {
        ui::Message m;
        m.buttons = c.buttons;
        m.defaultButton = c.defaultButton;
        EXPECT_EQ(ui::DefaultAnswer(m), c.expected) << int(c.buttons) << "/" << c.defaultButton;
    }
}

// Old "label|patterns" pairs become "label (patterns)" joined by ";;". A ';' between patterns
// becomes a space and "*.*" becomes "*". Text already in Qt form passes unchanged, and empty stays
// empty.
TEST(UiDefaults, FileFiltersOfTheOldFormBecomeQtFilters) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("Bazy danych|*.db|Wszystkie|*.*"), QStringLiteral("Bazy danych (*.db);;Wszystkie (*)")},
        {QStringLiteral("Obrazy|*.bmp;*.jpg"), QStringLiteral("Obrazy (*.bmp *.jpg)")},
        {QStringLiteral("Kopie (*.zip)"), QStringLiteral("Kopie (*.zip)")},
        {QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::FileFilterToQt(c.in), c.out) << c.in.toStdString();
}

// A bare path becomes a file URL with its space kept; text that carries a scheme stays a URL of
// that scheme.
TEST(UiDefaults, TargetsOpenAsFilesOrAsUrls) {
    EXPECT_EQ(ui::UrlOf(QStringLiteral("/tmp/Dokument umowy.rtf")), QUrl::fromLocalFile(QStringLiteral("/tmp/Dokument umowy.rtf")));
    EXPECT_EQ(ui::UrlOf(QStringLiteral("mailto:biuro@example.com?subject=B%C5%82%C4%85d")).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(ui::UrlOf(QStringLiteral("https://example.com/a b")).scheme(), QStringLiteral("https"));
}

// Messages get their default (YesNo with default 2 gives No), and input and file requests come
// back empty. The touch target's name holds spaces, ';' and "$(x)", so the file existing proves no
// shell split or expanded it. A start gives a positive value, and a missing program gives -1.
TEST(UiDefaults, PlainResponderAnswersWithoutShowingAnythingAndRunsProgramsForReal) {
    ui::PlainResponder plain;
    ui::Message m;
    m.buttons = ui::Buttons::YesNo;
    m.defaultButton = 2;
    EXPECT_EQ(plain.message(m), ui::Answer::No);
    EXPECT_FALSE(plain.input({}).has_value());
    EXPECT_FALSE(plain.file({}).has_value());

    testsupport::TempDir dir;
    const QString made = dir.file(QStringLiteral("plik z spacją; $(x)"));
    ui::ProcessRequest r;
    r.program = QStringLiteral("touch");
    r.arguments = {made};
    r.detached = false;
    EXPECT_GT(plain.startProcess(r), 0);
    EXPECT_TRUE(QFileInfo::exists(made));  // the argument reached the program as one word
    r.program = dir.file(QStringLiteral("nie-ma-takiego-programu"));
    EXPECT_EQ(plain.startProcess(r), -1);
}

// A watched program that ends with a failure is reported with its exit code (-1 for a crash), in
// the event loop after the start has returned, whether waited for or left running; one that
// succeeds is not reported.
TEST(UiDefaults, AWatchedProgramThatFailsIsReported) {
    ui::PlainResponder plain;
    struct Case {
        const char* script;
        bool detached;
        int reported;  // 0: nothing
    };
    const Case cases[] = {{"exit 3", true, 3}, {"exit 0", true, 0}, {"exit 4", false, 4}, {"kill -9 $$", true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        int reported = 0;
        ui::ProcessRequest r;
        r.program = QStringLiteral("sh");
        r.arguments = {QStringLiteral("-c"), QString::fromLatin1(c.script)};
        r.detached = c.detached;
        // The callback writes into reported by reference; it can only run while this iteration
        // pumps events below.
        r.failed = [&](int code) { reported = code; };
        EXPECT_GT(plain.startProcess(r), 0);
        QElapsedTimer t;
        t.start();
        // Reports arrive through the event loop, so events are pumped: up to 5 s while a report is
        // expected, and 500 ms to make sure "exit 0" brings none.
        while (reported == 0 && t.elapsed() < (c.reported ? 5000 : 500))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(reported, c.reported);
    }
}

// The saved title is restored so later tests see the usual one.
TEST(UiDefaults, AppTitleCanBeChanged) {
    const QString saved = ui::AppTitle();
    ui::SetAppTitle(QStringLiteral("Zelmor (2)"));
    EXPECT_EQ(ui::AppTitle(), QStringLiteral("Zelmor (2)"));
    ui::SetAppTitle(saved);
}

// Answers leave the queue in order. Each MsgBox is recorded with its text, icon, buttons, default
// and title, and pendingAnswers at 0 shows both queued answers were used.
TEST_F(ScriptedUi, AnswersInOrderAndRecordsEveryMessage) {
    scripted_->queueMessage(ui::Answer::No);
    scripted_->queueMessage(ui::Answer::Retry);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Usunąć wskazanie do bazy?"), ui::Buttons::YesNo, ui::Icon::Question, QString(), 2),
              ui::Answer::No);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Ponowić?"), ui::Buttons::RetryCancel, ui::Icon::Warning, QStringLiteral("Kopia")),
              ui::Answer::Retry);

    ASSERT_EQ(scripted_->messages().size(), 2);
    const ui::Message& first = scripted_->messages()[0];
    EXPECT_EQ(first.text, QStringLiteral("Usunąć wskazanie do bazy?"));
    EXPECT_EQ(first.icon, ui::Icon::Question);
    EXPECT_EQ(first.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(first.defaultButton, 2);
    EXPECT_EQ(scripted_->messages()[1].title, QStringLiteral("Kopia"));
    EXPECT_TRUE(scripted_->unexpected().isEmpty());
    EXPECT_EQ(scripted_->pendingAnswers(), 0);
}

// With nothing queued, a message gets its default (YesNoCancel with default 3 gives Cancel) and
// each dialog gets no value. All four requests are noted as unexpected in call order, and the
// folder request is still recorded with its start folder.
TEST_F(ScriptedUi, UnexpectedRequestsGetTheDefaultOrACancelAndAreNoted) {
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Kontynuować?"), ui::Buttons::YesNoCancel, ui::Icon::Question, QString(), 3),
              ui::Answer::Cancel);
    EXPECT_FALSE(ui::InputBox(QStringLiteral("Hasło:"), QStringLiteral("Logowanie")).has_value());
    EXPECT_FALSE(ui::current().folder(QStringLiteral("Folder kopii"), QStringLiteral("/tmp"), nullptr).has_value());
    EXPECT_FALSE(ui::current().color(Qt::red, nullptr).has_value());

    ASSERT_EQ(scripted_->unexpected().size(), 4);
    EXPECT_EQ(scripted_->unexpected()[0].kind, ui::ScriptedResponder::Kind::Message);
    EXPECT_EQ(scripted_->unexpected()[0].text, QStringLiteral("Kontynuować?"));
    EXPECT_EQ(scripted_->unexpected()[1].text, QStringLiteral("Hasło:"));
    EXPECT_EQ(scripted_->unexpected()[2].kind, ui::ScriptedResponder::Kind::Folder);
    EXPECT_EQ(scripted_->folders()[0].start, QStringLiteral("/tmp"));
}

// A queued std::nullopt stands for the user cancelling. It is a planned answer, so unexpected
// stays empty. The printer call returns the queued name while the record keeps the requested one.
TEST_F(ScriptedUi, DialogAnswersIncludingCancels) {
    scripted_->queueInput(QStringLiteral("tajne"));
    scripted_->queueInput(std::nullopt);
    scripted_->queueFile(QStringLiteral("/dane/firma.db"));
    scripted_->queueFont(QFont(QStringLiteral("Arial"), 10));
    scripted_->queuePrinter(QStringLiteral("Biuro"));

    EXPECT_EQ(ui::InputBox(QStringLiteral("Hasło:"), QString()), QStringLiteral("tajne"));
    EXPECT_FALSE(ui::InputBox(QStringLiteral("Hasło:"), QString()).has_value());
    ui::FileRequest fr;
    fr.filter = QStringLiteral("Bazy|*.db");
    EXPECT_EQ(ui::current().file(fr), QStringLiteral("/dane/firma.db"));
    EXPECT_EQ(ui::current().font(QFont(), nullptr)->family(), QStringLiteral("Arial"));
    EXPECT_EQ(ui::current().printer(QStringLiteral("PDF"), nullptr), QStringLiteral("Biuro"));

    EXPECT_EQ(scripted_->inputs().size(), 2);
    EXPECT_EQ(scripted_->files()[0].filter, QStringLiteral("Bazy|*.db"));
    EXPECT_EQ(scripted_->printers(), QStringList{QStringLiteral("PDF")});
    EXPECT_TRUE(scripted_->unexpected().isEmpty());
}

// No printer until the test installs some; the print dialog answers from its queue; every job
// gets a PDF file of its own, one that cannot be written for a printer that refuses.
TEST_F(ScriptedUi, PrintersPrintDialogAndJobs) {
    // Without a system default, the only installed printer "Biuro" is the default. A given system
    // default wins, and an empty list gives none.
    EXPECT_TRUE(scripted_->installedPrinters().isEmpty());
    EXPECT_TRUE(scripted_->defaultPrinter().isEmpty());
    const struct {
        QStringList names;
        QString systemDefault;
        QString expected;
    } lists[] = {{{"Biuro"}, QString(), "Biuro"}, {{"Biuro", "Kadry"}, "Kadry", "Kadry"}, {{}, QString(), QString()}};
    for (const auto& l : lists) {
        scripted_->setPrinters(l.names, l.systemDefault);
        EXPECT_EQ(scripted_->installedPrinters(), l.names);
        EXPECT_EQ(scripted_->defaultPrinter(), l.expected);
    }

    ui::PrintChoice choice;
    choice.printer = QStringLiteral("Kadry");
    choice.copies = 3;
    // Two answers are queued, so the third dialog finds the queue empty: it gets no value and is
    // noted as unexpected. All three requests are recorded with their fromPage.
    scripted_->queuePrintDialog(choice);
    scripted_->queuePrintDialog(std::nullopt);
    ui::PrintRequest request;
    request.fromPage = 2;
    EXPECT_EQ(ui::current().printDialog(request)->copies, 3);
    EXPECT_FALSE(ui::current().printDialog(request).has_value());
    EXPECT_TRUE(scripted_->unexpected().isEmpty());
    EXPECT_FALSE(ui::current().printDialog(request).has_value());
    ASSERT_EQ(scripted_->unexpected().size(), 1);
    EXPECT_EQ(scripted_->unexpected().first().kind, ui::ScriptedResponder::Kind::PrintDialog);
    EXPECT_EQ(scripted_->printDialogs().size(), 3);
    EXPECT_EQ(scripted_->printDialogs().first().fromPage, 2);

    // Each job gets a distinct .pdf path whose folder exists. For the refusing printer the folder
    // does not exist, so the file cannot be written. Every job is recorded with its printer and
    // file.
    scripted_->setRefusingPrinter(QStringLiteral("Zepsuta"));
    const QString first = ui::current().printFile(QStringLiteral("Biuro"));
    const QString second = ui::current().printFile(QStringLiteral("Biuro"));
    const QString refused = ui::current().printFile(QStringLiteral("Zepsuta"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(QFileInfo(first).dir().exists());
    EXPECT_FALSE(QFileInfo(refused).dir().exists());
    ASSERT_EQ(scripted_->printJobs().size(), 3);
    EXPECT_EQ(scripted_->printJobs()[2].printer, QStringLiteral("Zepsuta"));
    EXPECT_EQ(scripted_->printJobs()[1].file, second);
}

// The plain responder lists no printers, cancels the print dialog and gives no file to print into.
TEST(UiDefaults, ThePlainResponderHasNoPrinterAndPrintsToThePrinter) {
    ui::PlainResponder plain;
    EXPECT_TRUE(plain.installedPrinters().isEmpty());
    EXPECT_FALSE(plain.printDialog(ui::PrintRequest()).has_value());
    EXPECT_TRUE(plain.printFile(QStringLiteral("Biuro")).isEmpty());
}

// Nothing is launched. The queued -1 answers the first start, and the second, with nothing queued,
// still gets a positive value. Arguments are recorded as given, so "A|/dane/firma 1.db" stays one
// entry, and the URL is recorded even though opening it reports false.
TEST_F(ScriptedUi, RecordsProcessesAndLinksWithoutStartingThem) {
    scripted_->queueProcessResult(-1);
    EXPECT_EQ(ui::StartProcess(QStringLiteral("Fundor"), {QStringLiteral("A|/dane/firma 1.db")}), -1);
    EXPECT_GT(ui::StartProcess(QStringLiteral("xdg-email"), {QStringLiteral("--subject"), QStringLiteral("Błąd")}), 0);
    scripted_->setOpenUrlResult(false);
    EXPECT_FALSE(ui::current().openUrl(QStringLiteral("mailto:a@example.com")));

    ASSERT_EQ(scripted_->processes().size(), 2);
    EXPECT_EQ(scripted_->processes()[0].program, QStringLiteral("Fundor"));
    EXPECT_EQ(scripted_->processes()[0].arguments, QStringList{QStringLiteral("A|/dane/firma 1.db")});
    EXPECT_EQ(scripted_->processes()[1].arguments.size(), 2);
    EXPECT_EQ(scripted_->urls(), QStringList{QStringLiteral("mailto:a@example.com")});
}

// setNow freezes the clock, so two calls return the same instant and Today is its date. A variable
// set through the responder overrides; ZELMOR_TEST_SANDBOX, not set here, still reads what
// testsupport::sandbox() gives.
TEST_F(ScriptedUi, ClockAndEnvironmentAreTheTestsToSet) {
    const QDateTime t(QDate(2023, 12, 31), QTime(23, 59, 30));
    scripted_->setNow(t);
    EXPECT_EQ(ui::Now(), t);
    EXPECT_EQ(ui::Now(), t);
    EXPECT_EQ(ui::Today(), QDate(2023, 12, 31));

    scripted_->setEnv(QStringLiteral("USERNAME"), QStringLiteral("kasia"));
    EXPECT_EQ(ui::Env(QStringLiteral("USERNAME")), QStringLiteral("kasia"));
    EXPECT_EQ(ui::Env(QStringLiteral("ZELMOR_TEST_SANDBOX")), testsupport::sandbox());
}

// Installing nullptr returns the responder it replaced and leaves a PlainResponder in place; the
// original is restored at the end.
TEST(UiInstall, ReturnsThePreviousResponderAndFallsBackToThePlainOne) {
    auto a = std::make_shared<ui::ScriptedResponder>();
    const auto original = ui::install(a);
    EXPECT_EQ(&ui::current(), a.get());
    EXPECT_EQ(ui::install(nullptr), a);
    EXPECT_NE(dynamic_cast<ui::PlainResponder*>(&ui::current()), nullptr);
    ui::install(original);
}

// The real message box, driven headless: Polish captions, the preselected button and the
// program's title when the message has none.
TEST(QtResponder, MessageBoxShowsPolishButtonsAndHonoursTheDefault) {
    // Captions are compared after sorting because QMessageBox orders buttons by platform layout.
    // The expected default caption is picked from the unsorted list by its 1-based number.
    struct Case {
        ui::Buttons buttons;
        int defaultButton;
        QStringList captions;
        ui::Answer expected;
    };
    const Case cases[] = {
        {ui::Buttons::YesNoCancel, 2, {"Tak", "Nie", "Anuluj"}, ui::Answer::No},
        {ui::Buttons::AbortRetryIgnore, 3, {"Przerwij", QStringLiteral("Ponów"), "Ignoruj"}, ui::Answer::Ignore},
        {ui::Buttons::OkCancel, 1, {"OK", "Anuluj"}, ui::Answer::Ok},
    };
    const QString savedTitle = ui::AppTitle();
    ui::SetAppTitle(QStringLiteral("Zelmor"));
    for (const Case& c : cases) {
        QStringList captions;
        QString title, defaultCaption;
        QTimer poll;
        // Fires every 10 ms while message runs its modal loop. On the first visible box it records
        // the title, captions and default, then clicks the default, or rejects if there is none,
        // so message returns with that answer.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) captions << b->text();
            if (box->defaultButton()) {
                defaultCaption = box->defaultButton()->text();
                box->defaultButton()->click();
            } else {
                box->reject();
            }
        });
        poll.start(10);
        ui::QtResponder qt;
        ui::Message m;
        m.text = QStringLiteral("Nastąpi przerwanie działania programu. Kontynuować?");
        m.buttons = c.buttons;
        m.icon = ui::Icon::Question;
        m.defaultButton = c.defaultButton;
        EXPECT_EQ(qt.message(m), c.expected);
        QStringList expectedCaptions = c.captions;
        expectedCaptions.sort();
        captions.sort();
        EXPECT_EQ(captions, expectedCaptions);
        // YesNoCancel with default 2 must preselect "Nie", the second caption.
        EXPECT_EQ(defaultCaption, c.captions[c.defaultButton - 1]);
        EXPECT_EQ(title, QStringLiteral("Zelmor"));
    }
    ui::SetAppTitle(savedTitle);
}

// A short wait passes unseen; a longer one stands in a modal dialog that names what is awaited
// and lets the user give up, and its end takes the dialog away.
TEST(QtResponder, ALongWaitIsShownAndMayBeGivenUp) {
    // Looks for a visible QProgressDialog among the top-level widgets, or null if there is none.
    const auto shown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
        return static_cast<QProgressDialog*>(nullptr);
    };
    const QString text = QStringLiteral("Baza Demo jest zajęta przez długą operację innego użytkownika.");
    ui::QtResponder qt;
    // The second argument is the time waited so far. At 0 nothing is shown, and at 800 the dialog
    // appears. waiting stays true until the user cancels, then returns false; -1 ends the wait and
    // removes the dialog.
    EXPECT_TRUE(qt.waiting(text, 0));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(qt.waiting(text, 800));
    QProgressDialog* d = shown();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->labelText(), text);
    EXPECT_TRUE(d->isModal());
    const auto* przerwij = d->findChild<QPushButton*>();
    ASSERT_NE(przerwij, nullptr);
    EXPECT_EQ(przerwij->text(), QStringLiteral("Przerwij"));
    EXPECT_TRUE(qt.waiting(text, 900));
    d->cancel();
    EXPECT_FALSE(qt.waiting(text, 1000));
    qt.waiting(text, -1);
    EXPECT_EQ(shown(), nullptr);
}

// The warning told when a wait ended in vain comes while no window is active (the wait dialog has
// just gone): it still stands over the program's window and carries its icon, as every box does.
TEST(QtResponder, AMessageAfterAWaitCarriesTheProgramsIcon) {
    // A shown main window with an icon of its own is made active. A wait dialog is then shown and
    // ended, so no window is active when the message comes. The box must still take the program as
    // parent and carry its icon, compared by cacheKey.
    QMainWindow program;
    QPixmap logo(16, 16);
    logo.fill(Qt::darkGreen);
    program.setWindowIcon(QIcon(logo));
    program.show();
    program.activateWindow();
    QCoreApplication::processEvents();
    ui::QtResponder qt;
    const QString text = QStringLiteral("Baza Demo jest zajęta przez długą operację innego użytkownika.");
    qt.waiting(text, 800);
    QCoreApplication::processEvents();
    qt.waiting(text, -1);

    QWidget* parent = nullptr;
    qint64 icon = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        parent = box->parentWidget();
        icon = box->windowIcon().cacheKey();
        box->accept();
    });
    poll.start(10);
    ui::Message m;
    m.text = QStringLiteral("Nic nie zostało zapisane.");
    m.icon = ui::Icon::Warning;
    qt.message(m);
    EXPECT_EQ(parent, &program);
    EXPECT_EQ(icon, program.windowIcon().cacheKey());
}

// Whatever the machine's locale, the program formats in Polish and Qt's own dialogs speak Polish;
// a file dialog with no folder of the program's starts in the user's documents, not in the folder
// the program was started from.
TEST(UsePolish, FormatsAndQtDialogsArePolishAndFileDialogsStartInTheDocuments) {
    // The machine locale is kept for restoring at the end, and en_US is forced so the Polish
    // results below can only come from UsePolish.
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(ui::UsePolish()) << "Qt's Polish translations are not installed";
    EXPECT_TRUE(ui::UsePolish());  // once is enough: a second call adds nothing
    // Polish short dates are day.month.year, and the decimal point is a comma.
    EXPECT_EQ(QLocale().toString(QDate(1985, 3, 14), QLocale::ShortFormat), QStringLiteral("14.03.1985"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));

    const QString documents = ui::DocumentsFolder();
    EXPECT_TRUE(QDir(documents).exists());
    EXPECT_NE(QDir(documents).canonicalPath(), QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    // With nothing given, the dialog starts in documents; a bare name goes into documents; initDir
    // replaces documents; an absolute file name wins over initDir.
    ui::FileRequest r;
    EXPECT_EQ(ui::FileDialogStart(r), documents);
    r.fileName = QStringLiteral("Firma.db");
    EXPECT_EQ(ui::FileDialogStart(r), QDir(documents).filePath(QStringLiteral("Firma.db")));
    r.initDir = QStringLiteral("/dane");
    EXPECT_EQ(ui::FileDialogStart(r), QStringLiteral("/dane/Firma.db"));
    r.fileName = QStringLiteral("/archiwum/Kopia.db");
    EXPECT_EQ(ui::FileDialogStart(r), QStringLiteral("/archiwum/Kopia.db"));

    // The real dialog, driven headless.
    QString shownIn, lookIn, fileName;
    QTimer poll;
    // Reads the dialog's folder and the texts of Qt's "lookInLabel" and "fileNameLabel", then
    // rejects, so file returns no value.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        shownIn = dialog->directory().absolutePath();
        if (auto* l = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))) lookIn = l->text();
        if (auto* l = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))) fileName = l->text();
        dialog->reject();
    });
    poll.start(10);
    ui::QtResponder qt;
    ui::FileRequest open;
    open.title = QStringLiteral("Otwórz bazę danych");
    open.filter = QStringLiteral("Bazy danych|*.db");
    EXPECT_EQ(qt.file(open), std::nullopt);
    EXPECT_EQ(QDir(shownIn).canonicalPath(), QDir(documents).canonicalPath());
    EXPECT_EQ(lookIn, QStringLiteral("Szukaj w:"));
    EXPECT_EQ(fileName, QStringLiteral("Nazwa &pliku:"));

    // Deleting the translators UsePolish left as children of the application removes them from it,
    // so later tests do not run in Polish; the default locale is then restored.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());  // a translator removes itself
    QLocale::setDefault(machine);
}
