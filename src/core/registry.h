// Settings primitives over the per-user tree: every read and write of the family's registry tree
// goes through these. Paths are relative to the user's root, levels separated by a backslash,
// without a leading one. A setting read and found missing is written back with its default
// (RegStringRead), but only into a key that already exists.
#pragma once

#include "platform/registry/registry.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace core {

// The root key shared by every program of the family.
inline const QString kFamilyRoot = QStringLiteral("SOFTWARE\\Qorvant Software\\Brenvo Firma");

// The two value types the program reads and writes.
constexpr int kRegSz = registry::TypeSz;        // text
constexpr int kRegDword = registry::TypeDword;  // 32-bit signed number

// A failure of the store file itself (damaged, unwritable, missing folder) is not a missing key:
// each one goes to the error report (a failure repeated in the same words is reported once per run
// and then written to the standard error only). The number of such failures in this process:
int RegStoreFailures();

// Several settings written as one user action: every write between the start and commit() is
// stored together or not at all (registry::Batch); a failure of the store is reported once, as
// any other. commit() is true when all of them are stored; when false the store holds what it
// held before, and the caller's window shows that.
// Reads and writes that find the store held by another program wait for it visibly through the
// ui seam (the window thread's only), as a write to a busy company file waits; the user may give
// the wait up. A store left busy is told as a plain warning (kRegZajety; after a read's wait,
// kRegZajetyOdczyt), never as an error report.
void RegWaitInstall();
inline const QString kRegCzekanie =
    QStringLiteral("Ustawienia programu są zajęte przez inny program. Trwa oczekiwanie na ich odczyt...");
inline const QString kRegCzekanieZapis =
    QStringLiteral("Ustawienia programu są zajęte przez inny program. Trwa oczekiwanie na ich zapis...");
inline const QString kRegZajety =
    QStringLiteral("Ustawienia programu są zajęte przez inny program. Nic nie zostało zapisane: spróbuj ponownie za chwilę.");
// The same for a read of the settings (a window or list showing them): nothing was being saved.
inline const QString kRegZajetyOdczyt =
    QStringLiteral("Ustawienia programu są zajęte przez inny program. Nie udało się ich odczytać: spróbuj ponownie za chwilę.");

// The settings a window reads before it can save (what it shows and would write back), as one
// step: a busy store is waited for and told once, every later read of the step giving up at once
// untold. False when any read of the step failed (told): the window must not open, or must close,
// for what it could not read may be neither shown nor written back.
bool RegReadBeforeSave(const std::function<void()>& reads);

class RegBatch {
public:
    RegBatch();
    bool commit() { return batch_.commit() == registry::Success; }

private:
    int observed_;
    registry::Batch batch_;
};

// On an open key. RegValueRead returns the store's result code (0 = success); on success `value`
// holds a QString (text) or an int (number), otherwise it keeps what it held. A text value
// without even its terminating NUL leaves `value` unchanged as well.
long RegValueRead(const registry::Key& key, const QString& name, QVariant& value);
// Writes `value` as text (kRegSz) or as a 32-bit number (kRegDword); any other type writes nothing
// and returns 0. A value that is no number (or out of the 32-bit range) for kRegDword throws
// std::invalid_argument or std::out_of_range to the caller.
long RegValueWrite(const registry::Key& key, const QString& name, int type, const QVariant& value);

// On paths.
void RegKeyCreate(const QString& path, const registry::Key& root = registry::CurrentUser());
bool RegKeyExists(const QString& path);
// True and `names` = the subkeys in enumeration order when there is at least one; False with
// `names` untouched when the key is missing or has no subkeys.
bool RegKeyEnum(const QString& path, QStringList& names);
// Deletes the subkey `subkey` of `path` when it has no subkeys of its own.
bool RegKeyDelete(const QString& path, const QString& subkey);
// Deletes the subkey `name` of `path` with everything below it, down to three levels below
// `name`. A deeper tree is refused as a whole: nothing is deleted and the result is False. A
// missing `path` gives True (nothing to delete); a missing `name` gives False.
bool RegKeyDeleteTree(const QString& path, const QString& name);
// Writes into an existing key only; a missing key gets nothing and no report.
void RegValueSave(const QString& path, const QString& name, const QVariant& value, int type);
// The value, or an invalid QVariant when the key or value is missing, unreadable or of a type
// other than text or number.
QVariant RegValueGet(const QString& path, const QString& name);
// Creates the key with every missing level, then writes the text.
void RegStringSave(const QString& path, const QString& name, const QString& value);
// The text (a number as its decimal text); when missing, writes `def` (into an existing key only)
// and returns it.
QString RegStringRead(const QString& path, const QString& name, const QString& def);

}  // namespace core
