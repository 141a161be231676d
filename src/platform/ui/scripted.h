// A responder for tests: answers from queues the test fills, records every request so the test
// can check what the user would have been asked, and never shows a window or starts a program.
// A request with nothing queued for it is recorded as unexpected and gets the preselected
// button or a cancel. Its printers are a list the test sets (none until then), and every print
// job goes to a PDF file of its own that the test reads back; no job reaches the print system.
#pragma once

#include "platform/ui/ui.h"

#include <QHash>
#include <QList>
#include <QQueue>
#include <QSet>

#include <memory>

class QTemporaryDir;

namespace ui {

class ScriptedResponder : public Responder {
public:
    enum class Kind { Message, Input, File, Folder, Font, Color, Printer, PrintDialog };
    // A request nothing was queued for: its kind and its main text (message text, prompt, title
    // or the initial value).
    struct Unexpected {
        Kind kind;
        QString text;
    };
    struct FolderRequest {
        QString title;
        QString start;
    };
    // One print job: the printer it was sent to and the PDF file that took its pages.
    struct PrintJob {
        QString printer;
        QString file;
    };

    ScriptedResponder();
    ~ScriptedResponder() override;

    // Answers, used in order. std::nullopt stands for the user's cancel.
    void queueMessage(Answer a) { messageAnswers_.enqueue(a); }
    void queueInput(std::optional<QString> text) { inputAnswers_.enqueue(std::move(text)); }
    void queueFile(std::optional<QString> path) { fileAnswers_.enqueue(std::move(path)); }
    void queueFolder(std::optional<QString> path) { folderAnswers_.enqueue(std::move(path)); }
    void queueFont(std::optional<QFont> f) { fontAnswers_.enqueue(std::move(f)); }
    void queueColor(std::optional<QColor> c) { colorAnswers_.enqueue(std::move(c)); }
    void queuePrinter(std::optional<QString> name) { printerAnswers_.enqueue(std::move(name)); }
    void queuePrintDialog(std::optional<PrintChoice> c) { printDialogAnswers_.enqueue(std::move(c)); }
    // The installed printers, in order, and the default one (by default the first).
    void setPrinters(const QStringList& names, const QString& defaultName = QString());
    // A printer that refuses every job: its file cannot be written, so the job cannot begin.
    void setRefusingPrinter(const QString& name) { refusing_.insert(name); }
    // Process ids returned for started programs, in order (-1: could not start); without one a
    // made-up positive id is returned.
    void queueProcessResult(qint64 pid) { processResults_.enqueue(pid); }
    void setOpenUrlResult(bool ok) { openUrlResult_ = ok; }
    // Runs while a message box is open, before it is answered: a test acts there as another user
    // would while the question waits.
    void setOnMessage(std::function<void(const Message&)> f) { onMessage_ = std::move(f); }
    // Decides each step of a wait (text, milliseconds waited); without it the user gives up at
    // once, so that no test sits out a wait.
    void setOnWait(std::function<bool(const QString&, int)> f) { onWait_ = std::move(f); }

    // The clock stands still at this moment until set again.
    void setNow(const QDateTime& t) { now_ = t; }
    // Environment variables seen by the program; others come from the real environment.
    void setEnv(const QString& name, const QString& value) { env_.insert(name, value); }

    // What was asked, in order.
    const QList<Message>& messages() const { return messages_; }
    const QList<InputRequest>& inputs() const { return inputs_; }
    const QList<FileRequest>& files() const { return files_; }
    const QList<FolderRequest>& folders() const { return folders_; }
    const QList<QFont>& fonts() const { return fonts_; }
    const QList<QColor>& colors() const { return colors_; }
    const QStringList& printers() const { return printers_; }
    const QList<PrintRequest>& printDialogs() const { return printDialogs_; }
    const QList<PrintJob>& printJobs() const { return printJobs_; }
    const QList<ProcessRequest>& processes() const { return processes_; }
    const QStringList& urls() const { return urls_; }
    // Beside each link opened: what its caller is told by when the opener fails (empty: not
    // watched). A test calls it to play the failure.
    const QList<Failed>& urlWatchers() const { return urlWatchers_; }
    const QList<Unexpected>& unexpected() const { return unexpected_; }
    // The texts of the waits shown, one per wait.
    const QStringList& waits() const { return waits_; }
    // Answers queued but never asked for.
    int pendingAnswers() const;

    Answer message(const Message& m) override;
    std::optional<QString> input(const InputRequest& r) override;
    std::optional<QString> file(const FileRequest& r) override;
    std::optional<QString> folder(const QString& title, const QString& start, QObject* owner) override;
    std::optional<QFont> font(const QFont& initial, QObject* owner) override;
    std::optional<QColor> color(const QColor& initial, QObject* owner) override;
    std::optional<QString> printer(const QString& current, QObject* owner) override;
    QStringList installedPrinters() override { return installed_; }
    QString defaultPrinter() override { return defaultPrinter_; }
    std::optional<PrintChoice> printDialog(const PrintRequest& r) override;
    QString printFile(const QString& printer) override;
    qint64 startProcess(const ProcessRequest& r) override;
    bool openUrl(const QString& url, const Failed& failed = {}) override;
    QDateTime now() override { return now_; }
    QString env(const QString& name) override;
    bool waiting(const QString& text, int waitedMs) override;

private:
    QQueue<Answer> messageAnswers_;
    QQueue<std::optional<QString>> inputAnswers_, fileAnswers_, folderAnswers_, printerAnswers_;
    QQueue<std::optional<QFont>> fontAnswers_;
    QQueue<std::optional<QColor>> colorAnswers_;
    QQueue<std::optional<PrintChoice>> printDialogAnswers_;
    QQueue<qint64> processResults_;
    QStringList installed_;
    QString defaultPrinter_;
    QSet<QString> refusing_;
    std::unique_ptr<QTemporaryDir> jobDir_;
    bool openUrlResult_ = true;
    std::function<void(const Message&)> onMessage_;
    std::function<bool(const QString&, int)> onWait_;
    bool inWait_ = false;
    QStringList waits_;
    QDateTime now_{QDate(2024, 1, 15), QTime(10, 0)};
    QHash<QString, QString> env_;

    QList<Message> messages_;
    QList<InputRequest> inputs_;
    QList<FileRequest> files_;
    QList<FolderRequest> folders_;
    QList<QFont> fonts_;
    QList<QColor> colors_;
    QStringList printers_;
    QList<PrintRequest> printDialogs_;
    QList<PrintJob> printJobs_;
    QList<ProcessRequest> processes_;
    QStringList urls_;
    QList<Failed> urlWatchers_;
    QList<Unexpected> unexpected_;
    qint64 nextPid_ = 10000;
};

}  // namespace ui
