// The single error report: every procedure that traps a failure hands it here with its location
// tag. The report shows the error with a Polish explanation from "Errormsg.txt", can append it to
// "Error.log" and send it to the maker by e-mail, or end the program.
//
// This is logic only. The error dialog lives in the windows layer and is installed as a hook
// (core::InstallErrorDialog() in core/dlgError.h); without it the report is a plain message box
// through the ui seam.
#pragma once

#include "platform/dao/busy.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>

namespace core {

struct ErrorInfo {
    qint32 number = 0;
    QString source;       // "DAO..." for the database layer, the program's name for its own errors
    QString description;
};

// Numbers of the program's own run-time errors (explained in the "Program" section of
// "Errormsg.txt").
enum ProgramErrorNumber : qint32 {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,          // a text or Null where a number is expected
    ErrInternal = 51,              // any failure without a number of its own
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrDiskFull = 61,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidUseOfNull = 94,
    ErrCannotStartProgram = 429,   // the mail program (or another helper program) did not start
};

// The number, source and description of a caught exception (a dao::DaoError and a
// ProgramException keep their own; standard exceptions get the nearest program error number).
ErrorInfo ErrorFrom(const std::exception& e);
ErrorInfo ProgramError(qint32 number, const QString& description);

// A program error thrown to the procedure that traps and reports it.
class ProgramException : public std::exception {
public:
    explicit ProgramException(ErrorInfo info) : info_(std::move(info)), what_(info_.description.toUtf8()) {}
    const ErrorInfo& info() const { return info_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    ErrorInfo info_;
    QByteArray what_;
};

// Reports the error and returns when the user has closed the report. A report made while one is
// on screen is queued and shown after it, so no error is lost; then it returns at once.
void ErrorShow(const QString& tag, const ErrorInfo& error);
void ErrorShow(const QString& tag, const std::exception& e);

// The failure of a save or delete the user started, or of the reads a window makes before it can
// save. A file another user's long operation kept busy, met by the write (3261) or by a read
// (3262), is no fault of the program: it is told as a warning under the program's title (nothing
// was saved, try again), not as a report that offers to end the program. So is a row the save
// refers to that is no longer in the file (3201: a dictionary entry, contractor or contract
// another user deleted since the window read it): kBrakWpisu. Any other failure is reported as by
// ErrorShow.
void ErrorShowSave(const QString& tag, const std::exception& e);
inline const QString kBrakWpisu = QStringLiteral(
    "Nic nie zostało zapisane: wpis wybrany w oknie (np. definicja, forma płatności, grupa, urząd skarbowy, "
    "pracownik lub umowa) nie istnieje już w bazie danych, mógł go usunąć inny użytkownik. Wybierz go "
    "ponownie i zapisz jeszcze raz.");
// Whether the failure is such a busy file.
bool FileBusy(const std::exception& e);

// What a read that found the file busy was for: a window (a form, a picker) that therefore did not
// open, a printout that was not made, or data that a window (open, or opening empty) could not show.
enum class Odczyt { Dane, Okno, Wydruk };
// The busy warning of such a read: it says nothing of a save, for nothing was being saved.
QString BusyReadText(Odczyt co);
// The busy warning of what stands on this thread: a read's (the outermost ReadStep or read's
// dao::ReadsBeforeWrite) as BusyReadText, else a write's (dao::WriteBusyText).
QString BusyText();
// As ErrorShowSave, for a read that reports its failure after its step has ended: a busy file is
// told as a read of `co` unless a save's reads stand around it.
void ErrorShowRead(const QString& tag, const std::exception& e, Odczyt co = Odczyt::Dane);

// The reads of one thing the user asked to see (a list opened or refreshed, its sum row, a
// dictionary or one of its entries): while one stands on this thread, a read that finds the
// file held whole by another user's long operation waits for it visibly, as a write does, once
// (dao::ReadsBeforeWrite), and the busy file is told once as ErrorShowSave tells it, whichever
// procedure of the step reports it (ErrorShow too): never as the error report. Steps nest.
class ReadStep {
public:
    // `co`: what the reads are for, as the busy warning tells it (the outermost step's, unless a
    // save's reads stand around it: then the save's warning).
    explicit ReadStep(Odczyt co = Odczyt::Dane);
    ~ReadStep();
    ReadStep(const ReadStep&) = delete;
    ReadStep& operator=(const ReadStep&) = delete;

private:
    dao::ReadsBeforeWrite visible_;
};

// Every report also goes to this observer as it is made (tests read what was reported).
using ErrorObserver = std::function<void(const QString& tag, const ErrorInfo& error)>;
void SetErrorObserver(ErrorObserver observer);

// The Polish explanation for an error: the section of "Errormsg.txt" is "DAO" for a source
// beginning "DAO", "Program" for the program's own errors, else the source itself.
QString ErrorSection(const QString& source);
QString ErrorMsgRead(const QString& section, qint32 number);  // never empty

// "Errormsg.txt" (read-only, shipped with the program) and "Error.log" (written): in the folder
// "Folder pakiet", or when that is empty, the program's folder and the user's data folder.
QString ErrorMsgFile();
QString ErrorLogFile();

// One report as the dialog shows it.
struct ErrorReport {
    ErrorInfo error;
    QString errFunkcja;   // the location tag
    QString opis;         // description + " [" + tag + "]"
    QString polski;       // the Polish explanation
    bool zapiszBledy = false;  // the log tick box at open ("Zapisz błędy")
};

// What the dialog ends with: closed by the user (with the tick box as left), or the program ends.
struct ErrorDialogResult {
    bool przerwij = false;
    bool zapiszBledy = false;
};

// The windows layer shows the report modally through this hook; an empty hook falls back to a
// message box through the ui seam.
using ErrorDialogHook = std::function<ErrorDialogResult(const ErrorReport&)>;
ErrorDialogHook SetErrorDialogHook(ErrorDialogHook hook);

// Appends one report to "Error.log": one section per error, named by the short date and time; a
// later error of the same minute gets the same name with a counter (" (2)", " (3)"), so none is
// overwritten. Failures to write are ignored.
void WriteErrorLog(const ErrorReport& report);

// Sends the report to the error mailbox by the route that "Bez MAPI" selects. `polski` is the
// explanation as the user may have edited it in the dialog.
void ErrorMailSend(const ErrorReport& report, const QString& polski);

// Ends the program at once, without any of the work done at a normal exit. Tests replace the
// hook; the previous one is returned.
using AbortHook = std::function<void()>;
AbortHook SetAbortHook(AbortHook hook);
void ProgramAbort();

}  // namespace core
