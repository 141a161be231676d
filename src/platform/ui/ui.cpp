/*
 * Keeps the one responder in force and routes every shorthand through it: each free function fills
 * a request struct and hands it to current(), so installing another responder with install()
 * redirects all of them at once. The helpers for button answers, file filters and URLs are shared
 * by the responders. PlainResponder never shows a window: a message gets its preselected button,
 * every dialog a cancel, and the printer list is empty, while processes, links, the clock and the
 * environment are the real ones.
 */
#include "platform/ui/ui.h"

#include "platform/ui/plain.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {

// Function-local static: the plain responder exists from the first call on, so current() works
// before anything is installed.
std::shared_ptr<Responder>& Installed() {
    static std::shared_ptr<Responder> installed = std::make_shared<PlainResponder>();
    return installed;
}

// Holds the title AppTitle returns; SetAppTitle replaces it for the rest of the run.
QString& Title() {
    static QString title = QStringLiteral("Zelmor");
    return title;
}

}  // namespace

QList<Answer> ButtonAnswers(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok: return {Answer::Ok};
    case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    // Reached only for a value outside the enumerators, which then behaves as a lone Ok button.
    return {Answer::Ok};
}

Answer DefaultAnswer(const Message& m) {
    const QList<Answer> answers = ButtonAnswers(m.buttons);
    // defaultButton is 1-based. With YesNoCancel, 2 gives i = 1 and No; 0 or 4 fall outside the
    // list and give the first button, Yes.
    const int i = m.defaultButton - 1;
    return i >= 0 && i < answers.size() ? answers[i] : answers.first();
}

QString FileFilterToQt(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read as pairs of description and patterns, and a trailing description with no
    // pattern part is dropped. "Text|*.txt; *.*" becomes "Text (*.txt *)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // "*.*" meant every file on Windows; here it would miss names without a dot.
            patterns << (p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
        }
        filters << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QUrl UrlOf(const QString& target) {
    // A path (absolute, or without a scheme) opens as a local file; anything else is a URL.
    const QUrl url(target, QUrl::TolerantMode);
    // A one-letter scheme is a drive letter, as in "C:/dir", so it too goes out as a local file;
    // "mailto:x" keeps its scheme.
    if (QFileInfo(target).isAbsolute() || !url.isValid() || url.scheme().size() < 2)
        return QUrl::fromLocalFile(target);
    return url;
}

Responder& current() { return *Installed(); }

std::shared_ptr<Responder> install(std::shared_ptr<Responder> r) {
    std::shared_ptr<Responder> previous = Installed();
    // A null responder puts a plain one back, so current() always has an object to return.
    Installed() = r ? std::move(r) : std::make_shared<PlainResponder>();
    // Returned so that the caller can reinstall it later.
    return previous;
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton, QObject* owner) {
    Message m;
    m.text = text;
    m.title = title;
    m.icon = icon;
    m.buttons = buttons;
    m.defaultButton = defaultButton;
    m.owner = owner;
    return current().message(m);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputRequest r;
    r.prompt = prompt;
    r.title = title;
    r.defaultText = defaultText;
    return current().input(r);
}

qint64 StartProcess(const QString& program, const QStringList& arguments, const QString& workingDir) {
    ProcessRequest r;
    r.program = program;
    r.arguments = arguments;
    r.workingDir = workingDir;
    return current().startProcess(r);
}

QDateTime Now() { return current().now(); }
QDate Today() { return Now().date(); }
QString Env(const QString& name) { return current().env(name); }

QString AppTitle() { return Title(); }
void SetAppTitle(const QString& title) { Title() = title; }

// PlainResponder

Answer PlainResponder::message(const Message& m) { return DefaultAnswer(m); }
std::optional<QString> PlainResponder::input(const InputRequest&) { return std::nullopt; }
std::optional<QString> PlainResponder::file(const FileRequest&) { return std::nullopt; }
std::optional<QString> PlainResponder::folder(const QString&, const QString&, QObject*) { return std::nullopt; }
std::optional<QFont> PlainResponder::font(const QFont&, QObject*) { return std::nullopt; }
std::optional<QColor> PlainResponder::color(const QColor&, QObject*) { return std::nullopt; }
std::optional<QString> PlainResponder::printer(const QString&, QObject*) { return std::nullopt; }
QStringList PlainResponder::installedPrinters() { return {}; }
QString PlainResponder::defaultPrinter() { return QString(); }
std::optional<PrintChoice> PlainResponder::printDialog(const PrintRequest&) { return std::nullopt; }
QString PlainResponder::printFile(const QString&) { return QString(); }

qint64 PlainResponder::startProcess(const ProcessRequest& r) {
    // Only an unwatched detached program without input goes through startDetached, which offers no
    // way to feed the program or learn its exit.
    if (r.detached && r.input.isEmpty() && !r.failed) {
        qint64 pid = -1;
        return QProcess::startDetached(r.program, r.arguments, r.workingDir, &pid) ? pid : -1;
    }
    // Standard input and watching need an attached process; a detached one lives on its own and
    // is reaped by the event loop when it ends.
    auto* p = new QProcess(QCoreApplication::instance());
    if (!r.workingDir.isEmpty()) p->setWorkingDirectory(r.workingDir);
    p->start(r.program, r.arguments);
    // A program that could not start is deleted at once and reported as -1.
    if (!p->waitForStarted()) {
        delete p;
        return -1;
    }
    const qint64 pid = p->processId();
    if (!r.input.isEmpty()) p->write(r.input);
    // Closing the write channel lets a program that reads standard input see its end, even when
    // nothing was written.
    p->closeWriteChannel();
    const auto failure = [](const QProcess& done) {
        // A crash counts as -1, so it is never taken for a clean exit code of 0.
        return done.exitStatus() == QProcess::CrashExit ? -1 : done.exitCode();
    };
    if (!r.detached) {
        // Blocks with no timeout; here the watcher is called before the process id is returned.
        p->waitForFinished(-1);
        const int code = failure(*p);
        delete p;
        if (code != 0 && r.failed) r.failed(code);
        return pid;
    }
    // The lambda copies `failed` because the request is gone by the time the program ends. With p
    // as context the connection ends with p, and deleteLater keeps the process from being deleted
    // inside its own signal.
    QObject::connect(p, &QProcess::finished, p, [p, failed = r.failed, failure] {
        const int code = failure(*p);
        p->deleteLater();
        if (code != 0 && failed) failed(code);
    });
    return pid;
}

bool PlainResponder::openUrl(const QString& url, const Failed& failed) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener is watched only when the caller wants to hear of its failure: Qt starts
    // it and forgets it.
    const QString opener = failed ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : QString();
    if (!opener.isEmpty()) {
        ProcessRequest r;
        r.program = opener;
        r.arguments = {UrlOf(url).toString(QUrl::FullyEncoded)};
        r.failed = failed;
        // The request is detached and watched, so an opener that fails later reports through
        // `failed`; only a failure to start makes this false.
        return startProcess(r) > 0;
    }
#endif
    // Also the path when no watcher is wanted or xdg-open is not found.
    return QDesktopServices::openUrl(UrlOf(url));
}

QDateTime PlainResponder::now() { return QDateTime::currentDateTime(); }
// An unset variable comes back as an empty string.
QString PlainResponder::env(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

}  // namespace ui
