/*
 * Answers the program's requests from queues filled beforehand and records every request, so a
 * test can play the user and then check what was asked. Each dialog method appends its request to
 * its own log, then takes the next answer from its own queue through Take. An empty queue gives a
 * fallback, either std::nullopt or the message's default answer, and notes the request as
 * unexpected. Print jobs become file paths in a temporary folder made on first use, processes get
 * numbered ids, and waits are passed on to an optional callback.
 */
#include "platform/ui/scripted.h"

#include <QTemporaryDir>

namespace ui {

namespace {

// The next queued answer, or `fallback` with the request noted as unexpected.
template <typename T>
T Take(QQueue<T>& queue, const T& fallback, QList<ScriptedResponder::Unexpected>& unexpected,
       ScriptedResponder::Kind kind, const QString& text) {
    // Answers come out in the order they were queued.
    if (!queue.isEmpty()) return queue.dequeue();
    // The text names the request in the unexpected list: the message text, a prompt, a title, a
    // font, a colour or a printer.
    unexpected.append({kind, text});
    return fallback;
}

}  // namespace

ScriptedResponder::ScriptedResponder() = default;
ScriptedResponder::~ScriptedResponder() = default;

// A nonzero count after a test means scripted answers went unused. Queued process results are not
// counted.
int ScriptedResponder::pendingAnswers() const {
    return int(messageAnswers_.size() + inputAnswers_.size() + fileAnswers_.size() + folderAnswers_.size() +
               printerAnswers_.size() + fontAnswers_.size() + colorAnswers_.size() + printDialogAnswers_.size());
}

// With no default given, the first name becomes the default, or an empty string when the list is
// empty.
void ScriptedResponder::setPrinters(const QStringList& names, const QString& defaultName) {
    installed_ = names;
    defaultPrinter_ = defaultName.isEmpty() ? names.value(0) : defaultName;
}

// An unscripted print dialog counts as cancelled.
std::optional<PrintChoice> ScriptedResponder::printDialog(const PrintRequest& r) {
    printDialogs_.append(r);
    return Take(printDialogAnswers_, std::optional<PrintChoice>(), unexpected_, Kind::PrintDialog, r.printer);
}

// Files are numbered by the jobs recorded so far, so the first job is druk-1.pdf. The temporary
// folder is made on first use and kept for the responder's life.
QString ScriptedResponder::printFile(const QString& printer) {
    if (!jobDir_) jobDir_ = std::make_unique<QTemporaryDir>();
    const QString name = QStringLiteral("druk-%1.pdf").arg(printJobs_.size() + 1);
    // A folder that is never made: the file cannot be opened, as a printer that says no.
    const QString file = refusing_.contains(printer) ? jobDir_->filePath(QStringLiteral("odmowa/") + name)
                                                     : jobDir_->filePath(name);
    printJobs_.append({printer, file});
    return file;
}

// The callback sees each message before its answer is taken from the queue.
Answer ScriptedResponder::message(const Message& m) {
    messages_.append(m);
    if (onMessage_) onMessage_(m);
    return Take(messageAnswers_, DefaultAnswer(m), unexpected_, Kind::Message, m.text);
}

std::optional<QString> ScriptedResponder::input(const InputRequest& r) {
    inputs_.append(r);
    return Take(inputAnswers_, std::optional<QString>(), unexpected_, Kind::Input, r.prompt);
}

std::optional<QString> ScriptedResponder::file(const FileRequest& r) {
    files_.append(r);
    return Take(fileAnswers_, std::optional<QString>(), unexpected_, Kind::File, r.title);
}

std::optional<QString> ScriptedResponder::folder(const QString& title, const QString& start, QObject*) {
    folders_.append({title, start});
    return Take(folderAnswers_, std::optional<QString>(), unexpected_, Kind::Folder, title);
}

std::optional<QFont> ScriptedResponder::font(const QFont& initial, QObject*) {
    fonts_.append(initial);
    return Take(fontAnswers_, std::optional<QFont>(), unexpected_, Kind::Font, initial.toString());
}

std::optional<QColor> ScriptedResponder::color(const QColor& initial, QObject*) {
    colors_.append(initial);
    return Take(colorAnswers_, std::optional<QColor>(), unexpected_, Kind::Color, initial.name());
}

std::optional<QString> ScriptedResponder::printer(const QString& current, QObject*) {
    printers_.append(current);
    return Take(printerAnswers_, std::optional<QString>(), unexpected_, Kind::Printer, current);
}

// Queued results are used first; after that each call gets nextPid_, which grows by one per call.
qint64 ScriptedResponder::startProcess(const ProcessRequest& r) {
    processes_.append(r);
    return processResults_.isEmpty() ? nextPid_++ : processResults_.dequeue();
}

// The failure callback is stored at the same position as its link, and every call gets the same
// result.
bool ScriptedResponder::openUrl(const QString& url, const Failed& failed) {
    urls_.append(url);
    urlWatchers_.append(failed);
    return openUrlResult_;
}

// Values set for the test hide the real environment; any other name reads the process's own
// variable.
QString ScriptedResponder::env(const QString& name) {
    const auto it = env_.constFind(name);
    return it != env_.constEnd() ? *it : qEnvironmentVariable(name.toLocal8Bit().constData());
}

// The text is recorded once per wait, until a negative time resets inWait_. Without onWait_ the
// wait gives up at once by returning false.
bool ScriptedResponder::waiting(const QString& text, int waitedMs) {
    if (waitedMs < 0) {
        inWait_ = false;
        return true;
    }
    if (!inWait_) waits_ << text;
    inWait_ = true;
    return onWait_ ? onWait_(text, waitedMs) : false;
}

}  // namespace ui
