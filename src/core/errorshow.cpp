/*
 * Gathers every trapped failure into one report at a time and decides how it is told. ErrorShow
 * builds an ErrorReport (explanation from the messages file, log switch from the settings store)
 * and hands it to the installed dialog hook, or to a message box when no hook is set; the
 * process-wide Reporting state queues reports raised while one is on screen. Busy-file and
 * missing-row failures of saves and reads go to ErrorShowSave, which shows a warning instead of
 * the report. The thread-local ReadSteps counters let nested ReadStep objects show that warning
 * once per outermost step, worded by what the step reads for.
 */
#include "core/errorshow.h"
#include "core/step.h"

#include "core/mail.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/version.h"
#include "platform/dao/busy.h"
#include "platform/dao/dao.h"
#include "platform/profile/profile.h"
#include "platform/ui/ui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <deque>
#include <new>
#include <stdexcept>
#include <utility>

namespace core {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Process-wide state shared by the hook setters, ProgramAbort and ErrorShow; `showing` and `queue`
// keep reports from stacking while one dialog is open.
struct Reporting {
    ErrorObserver observer;
    ErrorDialogHook dialog;
    AbortHook abort;
    bool showing = false;            // a report is on screen
    std::deque<ErrorReport> queue;   // reports made meanwhile, shown after it
};

Reporting& reporting() {
    static Reporting r;
    return r;
}

// The ReadSteps standing on this thread, and whether a busy file was told in them.
struct ReadSteps {
    // Counts nested ReadStep objects on this thread; only the outermost one resets `busyTold` and
    // sets `co`.
    int depth = 0;
    bool busyTold = false;
    Odczyt co = Odczyt::Dane;  // the outermost step's
};

ReadSteps& readSteps() {
    thread_local ReadSteps s;
    return s;
}

// Procedures show the hourglass while they work; the report is read with the normal pointer.
void restoreCursor() {
    // Without a GUI application the cursor calls cannot be made. Override cursors stack, so the
    // loop restores them until none is left.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// May throw while reading the settings store or the messages file; ErrorShow then builds a plainer
// report itself. The log box starts ticked only when the stored value is exactly "1".
ErrorReport makeReport(const QString& tag, const ErrorInfo& error) {
    ErrorReport r;
    r.error = error;
    r.errFunkcja = tag;
    r.opis = error.description + QStringLiteral(" [") + tag + QLatin1Char(']');
    r.polski = ErrorMsgRead(ErrorSection(error.source), error.number);
    r.zapiszBledy = RegStringRead(ProgramKeyPath(), kZapiszBledy, QStringLiteral("0")) == QLatin1String("1");
    return r;
}

// Without the dialog: the same report as one message box, with the log switch left as stored.
ErrorDialogResult messageBoxReport(const ErrorReport& r) {
    const QString text = r.polski + QStringLiteral("\n\nNr błędu: ") + QString::number(r.error.number) +
                         QStringLiteral("\nŹródło błędu: ") + r.error.source + QStringLiteral("\n") + r.opis;
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Błąd programu"));
    // A message box cannot end the program, so `przerwij` is false and the stored log switch is
    // kept.
    return {false, r.zapiszBledy};
}

// Shows one report; on a normal close stores the tick box and logs when it is ticked.
// Returns false when the user ended the program.
bool present(const ErrorReport& r) {
    restoreCursor();
    const ErrorDialogHook& dialog = reporting().dialog;
    const ErrorDialogResult result = dialog ? dialog(r) : messageBoxReport(r);
    if (result.przerwij) return false;
    // Storing the switch or writing the log must not raise a second error while one is being
    // reported, so any failure here is dropped and the report still counts as closed.
    try {
        RegStringSave(ProgramKeyPath(), kZapiszBledy, result.zapiszBledy ? QStringLiteral("1") : QStringLiteral("0"));
        if (result.zapiszBledy) WriteErrorLog(r);
    } catch (...) {
    }
    return true;
}

// The user's short date and short time (hours and minutes: some short forms carry seconds).
QString minuteSection(const QDateTime& when) {
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // Removes the seconds together with the separator before them: "HH:mm:ss" becomes "HH:mm".
    // trimmed() removes a space left behind.
    timeFormat.remove(QRegularExpression(QStringLiteral("[:.,]?s+")));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat.trimmed());
}

// "Folder pakiet" wins whenever it is set, so `fallbackDir` is used only when it is empty.
QString folderOrProgram(const QString& name, const QString& fallbackDir) {
    const QString& pakiet = state().FolderPakiet;
    const QString dir = pakiet.isEmpty() ? fallbackDir : pakiet;
    return QDir::toNativeSeparators(QDir(dir).filePath(name));
}

}  // namespace

// dynamic_cast also matches derived classes. Example: std::out_of_range("x") gives {ErrSubscript
// (9), kProductName, "x"}. Any exception not listed gets ErrInternal.
ErrorInfo ErrorFrom(const std::exception& e) {
    if (auto* d = dynamic_cast<const dao::DaoError*>(&e)) return {d->number, d->source, d->description};
    if (auto* p = dynamic_cast<const ProgramException*>(&e)) return p->info();
    const QString what = QString::fromUtf8(e.what());
    if (dynamic_cast<const std::bad_alloc*>(&e)) return ProgramError(ErrOutOfMemory, what);
    if (dynamic_cast<const std::invalid_argument*>(&e)) return ProgramError(ErrTypeMismatch, what);
    if (dynamic_cast<const std::out_of_range*>(&e)) return ProgramError(ErrSubscript, what);
    if (dynamic_cast<const std::overflow_error*>(&e)) return ProgramError(ErrOverflow, what);
    return ProgramError(ErrInternal, what);
}

ErrorInfo ProgramError(qint32 number, const QString& description) {
    return {number, kProductName, description};
}

void SetErrorObserver(ErrorObserver o) { reporting().observer = std::move(o); }

// Returns the previous hook so a test can put it back.
ErrorDialogHook SetErrorDialogHook(ErrorDialogHook hook) {
    return std::exchange(reporting().dialog, std::move(hook));
}

AbortHook SetAbortHook(AbortHook hook) { return std::exchange(reporting().abort, std::move(hook)); }

void ProgramAbort() {
    if (reporting().abort) {
        reporting().abort();
        return;
    }
    // std::_Exit ends the process without running atexit handlers or destructors.
    std::_Exit(EXIT_FAILURE);
}

void ErrorShow(const QString& tag, const ErrorInfo& error) {
    Reporting& rep = reporting();
    qWarning().noquote() << "Error" << error.number << error.source << tag << error.description;
    // The log line and the observer see every report, including one that is queued and later
    // dropped.
    if (rep.observer) rep.observer(tag, error);

    ErrorReport report;
    try {
        report = makeReport(tag, error);
    } catch (...) {
        report.error = error;
        report.errFunkcja = tag;
        report.opis = error.description + QStringLiteral(" [") + tag + QLatin1Char(']');
        report.polski = error.description;
    }
    // A report raised while another is on screen, for example from a nested event loop, waits in
    // the queue and this call returns at once.
    if (rep.showing) {
        rep.queue.push_back(std::move(report));
        return;
    }

    rep.showing = true;
    try {
        bool go = present(report);
        while (go && !rep.queue.empty()) {
            // The report is taken out of the queue before it is shown, because reports made during
            // its display are pushed onto the same queue.
            const ErrorReport next = std::move(rep.queue.front());
            rep.queue.pop_front();
            go = present(next);
        }
    } catch (...) {
    }
    // When the user ends the program, or the dialog throws, the reports still queued are dropped
    // and `showing` is reset so the next error can be shown.
    rep.queue.clear();
    rep.showing = false;
}

void ErrorShow(const QString& tag, const std::exception& e) {
    // Inside a ReadStep a busy file becomes the busy warning, never the error report.
    if (readSteps().depth > 0 && FileBusy(e)) return ErrorShowSave(tag, e);
    ErrorShow(tag, ErrorFrom(e));
}

bool FileBusy(const std::exception& e) {
    const auto* d = dynamic_cast<const dao::DaoError*>(&e);
    return d && (d->number == dao::ErrTableLocked || d->number == dao::ErrFileBusy);
}

// True only while a dao::ReadsBeforeWrite stands on this thread.
bool FileBusyInStep(const std::exception& e) { return dao::ReadsBeforeWrite::Active() && FileBusy(e); }

void ErrorShowSave(const QString& tag, const std::exception& e) {
    // A row the save refers to that is gone gets its own warning, kBrakWpisu, instead of a report.
    if (const auto* d = dynamic_cast<const dao::DaoError*>(&e); d && d->number == dao::ErrRelatedRecordMissing) {
        qWarning().noquote() << "Missing row" << tag << QString::fromUtf8(e.what());
        restoreCursor();
        ui::MsgBox(kBrakWpisu, ui::Buttons::Ok, ui::Icon::Warning, ui::AppTitle());
        return;
    }
    if (!FileBusy(e)) return ErrorShow(tag, e);
    qWarning().noquote() << "Busy" << ErrorFrom(e).number << tag << QString::fromUtf8(e.what());
    ReadSteps& steps = readSteps();
    // std::exchange returns the earlier flag, so inside a step only the first busy failure is
    // shown. Outside a step every busy failure is shown.
    if (steps.depth > 0 && std::exchange(steps.busyTold, true)) return;  // once in a step
    restoreCursor();
    ui::MsgBox(BusyText(), ui::Buttons::Ok, ui::Icon::Warning, ui::AppTitle());
}

void ErrorShowRead(const QString& tag, const std::exception& e, Odczyt co) {
    // Without an enclosing step, a temporary ReadStep makes BusyText use the wording for `co`. As
    // the outermost step it also resets `busyTold`, so the warning is shown.
    if (dao::ReadsBeforeWrite::Active()) return ErrorShowSave(tag, e);  // within a step: its words
    const ReadStep krok(co);
    ErrorShowSave(tag, e);
}

QString BusyReadText(Odczyt co) {
    const QString zajety = QStringLiteral("Plik bazy danych jest zajęty przez długą operację innego użytkownika. ");
    switch (co) {
    case Odczyt::Okno:
        return zajety + QStringLiteral("Nie udało się odczytać danych, okno nie zostało otwarte: spróbuj ponownie "
                                       "za chwilę.");
    case Odczyt::Wydruk:
        return zajety + QStringLiteral("Nie udało się odczytać danych, wydruk nie został wykonany: spróbuj "
                                       "ponownie za chwilę.");
    case Odczyt::Dane: break;
    }
    return zajety + QStringLiteral("Nie udało się odczytać danych: spróbuj ponownie za chwilę.");
}

QString BusyText() {
    // Outside a read the busy text is the write's. Inside one, the outermost step's `co` chooses
    // the wording, and Dane is used when no ReadStep stands.
    if (!dao::ReadsBeforeWrite::ForRead()) return dao::WriteBusyText();
    const ReadSteps& steps = readSteps();
    return BusyReadText(steps.depth > 0 ? steps.co : Odczyt::Dane);
}

ReadStep::ReadStep(Odczyt co) : visible_(dao::ReadsFor::Read) {
    ReadSteps& steps = readSteps();
    // Only the outermost step sets these, so an inner ReadStep(Okno) inside a ReadStep(Wydruk)
    // still reports Wydruk.
    if (steps.depth++ == 0) {
        steps.busyTold = false;
        steps.co = co;
    }
}

// `busyTold` and `co` are left as they are; the next outermost step resets them.
ReadStep::~ReadStep() { --readSteps().depth; }

QString ErrorSection(const QString& source) {
    // The check is case-sensitive: "DAO.Database" maps to "DAO", but "dao" stays as it is.
    if (source.startsWith(QLatin1String("DAO"), Qt::CaseSensitive)) return QStringLiteral("DAO");
    if (source == kProductName) return QStringLiteral("Program");
    return source;
}

QString ErrorMsgFile() {
    const QString name = QStringLiteral("Errormsg.txt");
    if (!state().FolderPakiet.isEmpty()) return folderOrProgram(name, QString());
    return folderOrProgram(name, QCoreApplication::applicationDirPath());
}

QString ErrorLogFile() {
    return folderOrProgram(QStringLiteral("Error.log"),
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ErrorMsgRead(const QString& section, qint32 number) {
    const QString file = ErrorMsgFile();
    const QFileInfo info(file);
    // A file that cannot be opened for reading tells the user no more than a missing one.
    if (!info.isFile() || info.isHidden() || !info.isReadable()) {
        return QStringLiteral("Brak dostępu do pliku opisów błędów: ") + file +
               QStringLiteral(" - sprawdź czy we wskazanym folderze znaduje się plik Errormsg.txt.");
    }
    const QString hint =
        QStringLiteral("Jeżeli nie jesteś w stanie określić przyczyny błędu wyślij informację o okolicznościach "
                       "jego występowania na adres: ") +
        kErrorMailAddress + kCrLf + QStringLiteral(" Do poczty załącz plik dziennika błędów: Error.log.");
    // Empty default: a missing entry and an empty entry both fall back to the generic text for the
    // section.
    const QString text = profile::Read(file, section, QString::number(number), QString());
    if (!text.isEmpty()) return text;
    if (section == QLatin1String("DAO")) return QStringLiteral("Błąd dostępu lub przetwarzania danych. ") + hint;
    return QStringLiteral("Błąd programu. ") + hint;
}

void WriteErrorLog(const ErrorReport& r) {
    try {
        const QString file = ErrorLogFile();
        // The log holds what users and databases were doing: the user's alone from its first line.
        dao::MakePrivateFolder(QFileInfo(file).absolutePath());
        if (!QFileInfo::exists(file)) dao::CreatePrivateFile(file);
        const QString minute = minuteSection(ui::Now());
        // Names compare without regard to case in the file.
        const QStringList taken = profile::Sections(file);
        auto isTaken = [&](const QString& name) { return taken.contains(name, Qt::CaseInsensitive); };
        QString section = minute;
        // Section names compare without case. If "<minute>" and "<minute> (2)" are taken, this
        // error goes under "<minute> (3)".
        for (int n = 2; isTaken(section); ++n) section = minute + QStringLiteral(" (%1)").arg(n);

        const QString program = ui::AppTitle() + QStringLiteral(" ver. ") + VersionText();
        const std::pair<QString, QString> keys[] = {
            {QStringLiteral("Program"), program},
            {QStringLiteral("Źródło"), r.error.source},
            {QStringLiteral("Numer"), QString::number(r.error.number)},
            {QStringLiteral("Obiekt"), r.errFunkcja},
            {QStringLiteral("Opis"), r.opis},
        };
        for (const auto& [key, value] : keys) {
            // One line per value in a profile file.
            QString line = value;
            // "\r\n" is replaced before "\n", so a Windows line break becomes one space, not two.
            line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The first failed write ends the entry and leaves the keys written so far.
            if (!profile::Write(file, section, key, line)) return;
        }
    } catch (...) {
    }
}

void ErrorMailSend(const ErrorReport& r, const QString& polski) {
    try {
        const QString title = ui::AppTitle();
        const QString version = VersionText();
        const QString block = QStringList{
            QStringLiteral("Proszę nie kasować poniższego tekstu"),
            QString(41, QLatin1Char('-')),
            QStringLiteral("Numer: ") + QString::number(r.error.number),
            QStringLiteral("Źródło: ") + r.error.source,
            QStringLiteral("Opis1: ") + polski,
            QStringLiteral("Opis2: ") + r.opis,
        }.join(kCrLf);
        const QString subject = QStringLiteral("Błąd programu ") + title + QStringLiteral(" wersja ") + version;
        const QString route = state().BezMAPI;

        // "1" opens a mail link with the whole report on one line. "2" and "3" pass the
        // line-broken block to their own senders. Any other value composes a message that starts
        // with a line for the user to replace.
        if (route == QLatin1String("1")) {
            const QString body = QStringLiteral("(Nie kasować) :  ") + QStringLiteral("   Numer: ") +
                                 QString::number(r.error.number) + QStringLiteral("   Źródło: ") + r.error.source +
                                 QStringLiteral("   Opis1: ") + polski + QStringLiteral("   Opis2: ") + r.opis;
            MailLinkOpen(kErrorMailAddress, subject, body);
        } else if (route == QLatin1String("2")) {
            SendOutlookMail(subject, kErrorMailAddress, block, QString());
        } else if (route == QLatin1String("3")) {
            SendOutlook2010Mail(subject, kErrorMailAddress, block, QString());
        } else {
            const QString text = QStringLiteral("(>tutaj wpisz okoliczności wystąpienia błędu<)") + kCrLf + kCrLf +
                                 kCrLf + block + kCrLf;
            MailCompose({kErrorMailAddress}, QStringLiteral("Błąd programu ") + title + QStringLiteral(" v.") + version,
                        text, {});
        }
    } catch (...) {
    }
}

}  // namespace core
