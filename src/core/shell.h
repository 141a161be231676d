// Services between the program and the desktop: the program for a file, the question mailed to the
// maker, the counting of the auto-refresh timer, the main window's size setting, the registers hidden
// from a user, the folder dialog, the help file and the single running copy. What needs the windows
// themselves is in widgetShell.h.
#pragma once

#include "platform/dao/dao.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace core {

// This module's state; tests reset it.
struct ShellState {
    QString HelpFile;                // set by HelpFileSet
    qint16 AutoRefreshLicznik = 0;   // timer ticks (minutes) since the last refresh or reset
};
ShellState& shellState();
void ResetShellState();

// True when the desktop knows a program for `file` in `folder`. Otherwise tells the user what to do
// (the hint names the viewer to install) and returns False.
bool PlikSkojarzony(const QString& file, const QString& folder, const QString& hint);

// The message PlikSkojarzony shows for a shell result code; nullopt for a found program (code above
// 32). The folder and the file are joined by one native separator, whatever the folder ends with.
struct Komunikat {
    QString text;
    QString title;
};
std::optional<Komunikat> PlikSkojarzonyKomunikat(int code, const QString& file, const QString& folder,
                                                 const QString& hint);

// Opens a document or a web address with the desktop's program for it. When nothing opens it (no
// opener, or the opener finds no program later) the user is told; false when no opener started.
bool LinkOpen(const QString& target);

// Starts a question to the maker's support mailbox by the mail route "Bez MAPI" selects.
void PytanieEmail();

// Counts one tick of the auto-refresh timer ("Auto Refresh" minutes taken from state().AutoRefresh
// at each tick). `activeName` is the name of the active window, nullopt when no window is active.
enum class AutoRefreshKrok {
    Nic,         // nothing to do
    Odswiez,     // re-read the list windows (the counter is set back afterwards)
    Zatrzymaj,   // the counter cannot go on: switch the timer off
};
AutoRefreshKrok AutoRefreshLicz(bool mdiMinimized, const std::optional<QString>& activeName);

// The number at the start of a setting text ("15", " 7 min"), 0 when it has none; a fraction is
// kept ("1.5").
double LeadingNumber(const QString& text);
// The minutes the start-up gives AutoRefreshStart: LeadingNumber rounded half to even; nullopt
// beyond 16 bits (the timer is then left as it is).
std::optional<qint16> AutoRefreshMinuty(const QString& autoRefresh);

// "640x480", "800x600" and "1024x768" (exactly so) give that outer size of the main window; any
// other text gives nullopt (the main window is maximised).
std::optional<QSize> RozmiarMDIParse(const QString& text);

// The registers hidden from a user: the list stored in dbpar under "WYK" + user + table (a missing
// key is added empty); nullopt when it could not be read (told, see BaseParRead) or is not in the
// stored form (session::WykluczeniaZListy), which the rights check takes for no access.
std::optional<QList<qint64>> WykluczeniaLista(dao::Database& database, const QString& user, const QString& table);

// A row source in parts, so a condition is added without editing SQL text.
struct RowSource {
    QString select;   // "SELECT indrum, nazwa FROM swrum"
    QString where;    // condition without WHERE, may be empty
    QString orderBy;  // order without ORDER BY, may be empty
};
// "Indrum NOT IN (2,5)", or empty for no ids. Throws ProgramException when `column` is no plain
// identifier.
QString WykluczeniaWarunek(const QString& column, const QList<qint64>& ids);
// The row source with the condition for `ids` joined to its own.
QString WykluczeniaSql(const RowSource& source, const QString& column, const QList<qint64>& ids);

// The folder dialog, starting at `start`. The chosen folder is written back into `start` and
// returned; a cancel returns `start` unchanged.
QString FolderBrowse(QObject* owner, const QString& title, QString& start);

// The help file: "Folder pomoc" + separator + "Zelmor.chm", or the program's folder + "Help" +
// "Zelmor.chm" when that setting is empty. Whether it exists is not tested.
void HelpFileSet();
QString HelpFile();

// Run once at start, before the main window. When "Instancje" is not "1" and a copy of this title
// already runs, asks whether to start a second copy: on No the running copy comes forward
// maximised and the result is True (this copy must end); on Yes this copy goes on under the title
// followed by "(1)". When the result is False this copy can then be found by later copies under
// its (possibly changed) title.
bool JednaInstancja();

// What this copy does when a later copy asks it to come forward (the windows layer brings the
// main window forward maximised). Returns the previous handler.
using InstanceRaiseHandler = std::function<void()>;
InstanceRaiseHandler SetInstanceRaiseHandler(InstanceRaiseHandler handler);

}  // namespace core
