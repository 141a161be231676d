// The three selectors of the main window and what their changes tell the open windows.
//
// Windows receive the changes by member name (Q_INVOKABLE), in the order they were loaded; a
// window that lacks the member is passed over:
//   BaseChange    every "kar", "slo", "dok", "daj" window, "dlgParUmowy" and "dlgParRejUmo" (given
//                 NumRejestr first); the contract and bill forms have none and are closed instead
//   RejestrChange karUMUMO, karUMRCH, dokUMUMO, dokUMRCH and dlgParRejUmo (NumRejestr first)
//   MonthChange   every window tagged "kartoteka"
#pragma once

#include <QString>

class QObject;

namespace mainwindow {

// The database switch (change of the database selector, and "Otwórz..." forced). Opens the
// chosen database, falls back to the one that was open, and when neither opens stops with the
// database commands off.
void BazaZmien(bool force);
// Change of the register selector: the register is read, then RejestrChange goes out; a register
// that could not be read is told, and the windows stay with the one in use.
void RejestrChangeAll();
// Change of the month selector: the period is read, then MonthChange goes out.
void OkresZmien();

void BroadcastBaseChange();
void BroadcastRejestrChange();
void BroadcastMonthChange();

// Lists the databases registered since the start (by the database creator, say), unchecked until
// chosen; without an open database the selector is then usable to open one of them.
void BazyOdswiez();

// No database could be (re)opened: database commands off, every other window closed, the
// database selector left usable so that another database can be chosen.
void BazaZatrzymaj();

// Whether the window offers a member ("KarSumuj(bool)").
bool HasMember(QObject* w, const char* signature);
// Calls a member without arguments by name; false when the window has no such member.
bool CallMember(QObject* w, const char* member);

}  // namespace mainwindow
