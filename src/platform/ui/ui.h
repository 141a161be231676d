// One seam for everything that asks the user or touches the outside world: message boxes,
// questions, input boxes, the common dialogs, starting processes, the clock and the environment.
// Logic code calls the free functions below; the program installs the Qt responder at start and
// tests install a scripted one, so whole window flows run headless.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace ui {

enum class Icon { None, Information, Warning, Critical, Question };

// Button sets and answers keep the numbers of the original message box.
enum class Buttons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class Answer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct Message {
    QString text;
    QString title;                  // empty: the program's title
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 1;          // 1-based position of the preselected button
    QObject* owner = nullptr;       // a QWidget in the windows layer
};

struct FileRequest {
    QString title;
    QString initDir;
    QString fileName;
    QString filter;                 // "Opis|*.db|Wszystkie|*.*" as the original, or Qt's form
    bool save = false;
    bool overwritePrompt = true;
    QObject* owner = nullptr;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    QStringList choices;            // non-empty: choose one of these
    QObject* owner = nullptr;
};

// The print dialog of a report: the pages offered and preset, and the copies.
struct PrintRequest {
    int minPage = 1;
    int maxPage = 9999;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
    QString printer;                // preselected; empty: the system's default
    QObject* owner = nullptr;
};

// What the user chose in the print dialog.
struct PrintChoice {
    QString printer;                // the device name
    int copies = 1;
    bool collate = false;
    bool range = false;             // a page range was chosen; otherwise every page
    int firstPage = 1;
    int lastPage = 1;
};

// Told that a watched program ended with a failure: its exit code, -1 when it crashed. Runs in the
// event loop, after the call that started the program has returned.
using Failed = std::function<void(int exitCode)>;

struct ProcessRequest {
    QString program;
    QStringList arguments;          // never joined into a shell line
    QString workingDir;
    bool detached = true;           // false: wait until the program has finished
    QByteArray input;               // written to the program's standard input, which is then closed
    Failed failed;                  // set: the program is watched and this is called if it fails
};

class Responder {
public:
    virtual ~Responder() = default;
    virtual Answer message(const Message& m) = 0;
    // Cancel: nullopt.
    virtual std::optional<QString> input(const InputRequest& r) = 0;
    virtual std::optional<QString> file(const FileRequest& r) = 0;
    virtual std::optional<QString> folder(const QString& title, const QString& start, QObject* owner) = 0;
    virtual std::optional<QFont> font(const QFont& initial, QObject* owner) = 0;
    virtual std::optional<QColor> color(const QColor& initial, QObject* owner) = 0;
    // The printer setup dialog: returns the printer name chosen; nullopt on cancel.
    virtual std::optional<QString> printer(const QString& current, QObject* owner) = 0;
    // The installed printers by device name, in the system's order, and the system's default one
    // (empty when there is none).
    virtual QStringList installedPrinters() = 0;
    virtual QString defaultPrinter() = 0;
    // The print dialog; nullopt on cancel.
    virtual std::optional<PrintChoice> printDialog(const PrintRequest& r) = 0;
    // Where a print job on `printer` goes: empty for the printer itself, else the path of a PDF
    // file that takes the pages in its place.
    virtual QString printFile(const QString& printer) = 0;
    // Starts a program; returns its process id, or -1 when it could not be started.
    virtual qint64 startProcess(const ProcessRequest& r) = 0;
    // Opens a file, folder or URL with the desktop's associated application; false when no opener
    // could be started. With `failed` set, an opener that starts but then fails (no program for
    // the link) is reported there.
    virtual bool openUrl(const QString& url, const Failed& failed = {}) = 0;
    virtual QDateTime now() = 0;
    virtual QString env(const QString& name) = 0;
    // While the program waits for something outside it (a file another user's long operation
    // holds): `text` says what, `waitedMs` how long so far. Called again and again while the wait
    // lasts, then once with -1 when it is over. False: the user gave up. By default nothing is shown.
    virtual bool waiting(const QString& text, int waitedMs) {
        (void)text;
        (void)waitedMs;
        return true;
    }
};

// The responder in force (a plain one that never shows a window until the program installs the
// Qt responder). Returns the previous one.
Responder& current();
std::shared_ptr<Responder> install(std::shared_ptr<Responder> r);

// Shorthands over current().
Answer MsgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = QString(), int defaultButton = 1, QObject* owner = nullptr);
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText = QString());
qint64 StartProcess(const QString& program, const QStringList& arguments, const QString& workingDir = QString());
QDateTime Now();
QDate Today();
QString Env(const QString& name);

// Makes the Polish locale the default of every QLocale, whatever the machine's, and loads Qt's
// Polish translations (file and print dialogs, standard buttons) into the running application,
// once. False when the translations are not installed: Qt's own texts then stay English.
bool UsePolish();

// The user's documents folder (the home folder when there is none): where file dialogs start
// when the program names no folder, never the program's own.
QString DocumentsFolder();
// Where a file dialog starts: the file name in the request's folder (the documents folder when
// the request names none); an absolute file name as it is.
QString FileDialogStart(const FileRequest& r);

// The program's title for message boxes without one of their own.
QString AppTitle();
void SetAppTitle(const QString& title);

// Shared by the responders.
// The answers of a button set, in button order.
QList<Answer> ButtonAnswers(Buttons buttons);
// The answer of the preselected button (the first when defaultButton is out of range).
Answer DefaultAnswer(const Message& m);
// "Opis|*.db|Wszystkie|*.*" (patterns separated by ';') as Qt's "Opis (*.db);;Wszystkie (*)";
// a filter without '|' is taken to be in Qt's form already.
QString FileFilterToQt(const QString& filter);
// A file or folder path as a file URL; a text with a scheme ("mailto:", "https:") as that URL.
QUrl UrlOf(const QString& target);

}  // namespace ui
