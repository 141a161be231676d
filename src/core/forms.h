// The loaded windows and what the form operations need without the windows layer: the mouse-
// pointer rule, the colour of disabled fields, and the interface through which the shared operations
// reach the main window. The operations on controls and on window states are in widgetForms.h.
//
// Loaded windows: a window is loaded from the moment it registers (FormRegister, or being shown as
// a top-level window of one of the program's own classes once the windows layer watches them, see
// widgetForms.h) until it is closed (a close it accepted) or destroyed. A window that is only
// hidden stays loaded. The loaded windows keep the order in which they were loaded;
// every walk below goes from the start. They are held as QObjects so that logic can walk them.
// A window's name is its objectName (its class name, "karUMUMO"), else its class name; names are
// compared exactly. A window's tag is its dynamic property "tag"; the main window's is "mdi".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class QObject;
class QTimer;

namespace core {

// Long operations show the hourglass pointer and put the previous one back when they end; nested
// ones stack.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The screen's pointer set outright: the hourglass (kept until MousePointerDefault), or the
// default pointer, which also ends every WaitCursor still in force.
void MousePointerWait();
void MousePointerDefault();

// "Kolor tla": the colour of disabled data fields. The default is the system colour of tooltip
// backgrounds (system colour 24 with the top bit set, as a signed number).
inline const QString kKolorTla = QStringLiteral("Kolor tla");
inline const QString kKolorTlaDomyslny = QStringLiteral("-2147483624");

// Reads "Kolor tla" from the program key into state().KolorTla (a missing value is written back
// with the default).
void KolorTlaOdczyt();

// The colour number that `kolorTla` gives disabled fields; nullopt when they take the window
// background instead (the text is 1, no number at all, or beyond a 32-bit colour number).
std::optional<qint64> KolorTlaWartosc(const QString& kolorTla);

// The main window as the shared operations use it. The main window implements it and carries the
// tag "mdi"; MdiWindow() below finds it among the loaded windows.
class MdiFrame {
public:
    virtual ~MdiFrame() = default;
    // The first panel of the status bar (status messages); an empty text clears it.
    virtual void SetStatusPanelText(const QString& text) = 0;
    // The one-minute timer whose tick runs AutoRefreshTick.
    virtual QTimer* RefreshTimer() = 0;
};

// The tag of the main window.
inline const QString kMdiTag = QStringLiteral("mdi");

// Makes `form` a loaded window (at the end of the order); a loaded window stays where it is.
void FormRegister(QObject* form);
// Ends the load of a window (the windows layer calls it when one was closed).
void FormUnregister(QObject* form);
QList<QObject*> FormsLoaded();
bool FormLoaded(const QObject* form);

QString FormName(const QObject* form);
QString FormTag(const QObject* form);
// The loaded main window (tag "mdi") and its interface; nullptr when there is none.
QObject* MdiWindow();
MdiFrame* MdiFrameOf();

// The first loaded window named `name` (exact, case-sensitive) into `form`; `form` stays as it was
// when there is none.
bool FormFind(const QString& name, QObject*& form);

// Closes one window (a list window with its frame in the main window); False when it refused.
bool FormClose(QObject* form);
// Closes every loaded window but the main window, and, when `keep` is given, those named as
// `keep`. Stops at the first window that refuses and returns False, so the caller can give up
// what needed the windows closed; True when every one closed. The floating windows go first, in
// load order, then the list windows in the main window: the floating ones are where unsaved edits
// are asked about, and a refusal there leaves the lists as they were. The walk is a close by the
// program (ProgramClose).
bool FormCloseAll(QObject* keep = nullptr);

// While one lives, windows are closed by the program itself (it ends, the company or the user
// changes, every window is closed), not by their own cancel: a record form whose own "Zamknij"
// drops unsaved edits asks about them when such a close reaches it. Scopes nest.
class ProgramClose {
public:
    ProgramClose();
    ~ProgramClose();
    ProgramClose(const ProgramClose&) = delete;
    ProgramClose& operator=(const ProgramClose&) = delete;
    static bool active();
};
// Shows or hides every loaded window but the main window whose name contains `part`.
void FormVisibleByName(const QString& part, bool visible);

// Which windows a broadcast goes to.
using FormMatch = std::function<bool(const QObject*)>;
FormMatch FormByName(const QString& nameOrTag);      // the name or the tag equals the text
FormMatch FormByPrefix(const QStringList& prefixes);  // the name starts with one of them
// Calls the member `member` (a Q_INVOKABLE method or a slot) with `args` on every loaded window that
// `match` accepts, in load order. A window without such a member (or whose parameters the
// arguments do not fit) is passed over, as is one whose member fails. Returns how many were called.
int FormBroadcast(const FormMatch& match, const char* member, const QVariantList& args = {});

// The status message in the main window's status bar; an empty text clears it.
void StatusText(const QString& text);

}  // namespace core
