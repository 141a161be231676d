// The form operations on windows and their controls. The loaded windows themselves, FormFind,
// FormClose, FormCloseAll, FormVisibleByName, FormBroadcast and StatusText are in forms.h.
#pragma once

#include "core/forms.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace core {

// From now on every program window shown as a top-level window is loaded (Qt's own dialogs and
// pop-ups are not program windows), and a loaded window whose close it accepted is no longer
// loaded; one that is only hidden stays loaded. Done once when the application starts; calling it
// again does nothing.
void FormRegistryInstall();

// FormFind for the windows layer.
bool FormFind(const QString& name, QWidget*& form);

// Tidies the floating windows when a list window comes forward: closes the find dialog and the
// parameter dialogs ("dlgPar..."), puts the other top-level windows that have a border out of the
// way as FormMinimize does (one not shown stays unshown).
void FormDlgMinimize();
// Puts a form out of the way. A form with an owner is hidden instead of minimised: window managers
// minimise an owned window together with its owner, and the main window would go with it. It stays
// loaded, and its command shows it again. A form without an owner is minimised.
void FormMinimize(QWidget* form);
// The loaded windows put out of the way and not shown since, in load order: the "Okno" menu
// lists them, so that a form stepped aside is not taken for closed.
QList<QWidget*> FormsOdsuniete();
// Brings the list window `name` forward in the main window; `form` (its shared instance) is put
// into the main window maximised when no window of that name is loaded yet.
void FormShowMdi(QWidget* form, const QString& name);

// Keeps a window at least wide enough to show its caption whole, in the bold face title bars use,
// beside the title bar's icon and buttons; a caption that names a user or a company is not cut.
void FormTytulCaly(QWidget* form);

// The active window: the active list window when the main window is active, else the active
// top-level window; nullptr when the program has none active.
QWidget* FormActive();
void FormActivate(QWidget* form);

// Asks about a record form's unsaved edits when the program closes it (ProgramClose): "Dane
// zostały zmienione. Zapisać zmiany?" with Tak, Nie and Anuluj, over the form (one stepped aside
// is shown again first). Tak runs `zapisz`, the form's own save with its checks; Nie drops the
// edits; Anuluj keeps them. True when the form may go.
bool FormPytanieZapisu(QWidget* form, const std::function<bool()>& zapisz);

// Changed flags of a window's data controls (text, combo and check boxes, rich text, pictures,
// and the number, date, combo, list and click controls).
void FormDataChangedSet(QWidget* form, bool changed);
bool FormDataChanged(QWidget* form);
// Empties a window's data fields (changed flags as the controls set them).
void FormClear(QWidget* form);
// Enables a field, or disables it with the disabled-field colours and out of the tab order (a check
// box only changes its enabled state).
void ControlEnable(QWidget* control, bool enabled);
// The background of disabled fields by "Kolor tla" (state().KolorTla).
QColor DisabledFieldColor();

// A field whose stored value could not be read, shown as such: a box empty but for "???", a check
// box half ticked, an option pair (`drugi`, its second button) with neither chosen; the stored text
// is its tip. PoleCzytelne takes the mark off (before a readable value is shown, or once the user
// sets the field).
inline const QString kPoleNieczytelne = QStringLiteral("???");
void PoleNieczytelne(QWidget* control, const QString& zapisane, QWidget* drugi = nullptr);
void PoleCzytelne(QWidget* control, QWidget* drugi = nullptr);
bool JestNieczytelne(const QWidget* control);

// Reloads every choice control bound to the dictionary `name` (compared upper-cased) in every
// loaded window, then gives the focus back to the window that had it.
void ComboRefreshBySlownik(const QString& name);

// The dictionary windows SlownikShow can open, created by the subsystems that own them. A factory
// makes a fresh top-level window owned by `owner`.
using FormFactory = std::function<QWidget*(QWidget* owner)>;
void SlownikFactoryRegister(const QString& name, FormFactory factory);
// Opens the dictionary window `name` afresh and modally (closing a loaded one first; nothing is
// shown when that one refuses to close, or no factory knows the name). The accounting markers
// ("sloSWWKS") are given the program code first. `form` holds the window while it is shown and is
// empty afterwards.
void SlownikShow(QPointer<QWidget>& form, const QString& name, QWidget* owner, const QString& programCode);

}  // namespace core
