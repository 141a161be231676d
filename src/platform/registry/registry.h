// The per-user settings tree (HKEY_CURRENT_USER on Windows), kept in a small
// SQLite file so that every running copy of the program and the family's other programs share it
// and see each other's writes at once.
//
// The interface follows the Windows registry closely, because the code above it was written for
// that: keys open by handle, Windows result codes, typed values with raw data, text values stored
// with their terminating NUL, names compared without regard to case but kept as written, subkeys
// enumerated in alphabetical order without regard to case (Polish letters in their place), and a
// key deleted only when it has no subkeys.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace registry {

// Result codes, with the numbers of the Windows error codes.
enum Result : long {
    Success = 0,
    FileNotFound = 2,          // key or value missing
    AccessDenied = 5,          // key has subkeys (delete), handle lacks the right, store read-only
    InvalidHandle = 6,
    InvalidParameter = 87,
    BadPathname = 161,         // empty level in a path, or a leading backslash
    MoreData = 234,
    NoMoreItems = 259,         // enumeration past the last subkey
    StoreBusy = 170,           // another program held the store and the wait for it ran out or was given up
    RegistryIoFailed = 1016,   // the store file could not be opened, read or written
    KeyDeleted = 1018,         // the handle's key was deleted meanwhile
};

// Value types (Windows numbers). Only Sz and Dword are written by the program; other types can
// exist in the store and are read as raw data.
enum ValueType : std::uint32_t {
    TypeNone = 0,
    TypeSz = 1,
    TypeExpandSz = 2,
    TypeBinary = 3,
    TypeDword = 4,
};

// Access rights of an open key (Windows bits).
enum Access : std::uint32_t {
    KeyQueryValue = 0x0001,
    KeySetValue = 0x0002,
    KeyCreateSubKey = 0x0004,
    KeyEnumerateSubKeys = 0x0008,
    KeyNotify = 0x0010,
    KeyCreateLink = 0x0020,
    KeyRead = 0x20019,
    KeyWrite = 0x20006,
    KeyAllAccess = 0xF003F,
};

// The longest key name (one level), as in Windows.
constexpr int kMaxKeyNameLength = 255;

// An open key. It holds nothing but the key's identity and the rights it was opened with, so
// copying or dropping it needs no close.
class Key {
public:
    Key() = default;
    bool isValid() const { return id_ >= 0; }
    std::uint32_t access() const { return access_; }
    qint64 id() const { return id_; }

private:
    friend Key MakeKey(qint64 id, std::uint32_t access);
    qint64 id_ = -1;
    std::uint32_t access_ = 0;
};

// The root of the tree: HKEY_CURRENT_USER.
Key CurrentUser();

// Opens `subKey` (levels separated by backslashes) below `parent`; an empty `subKey` opens
// `parent` again. FileNotFound when a level is missing.
long OpenKey(const Key& parent, const QString& subKey, std::uint32_t access, Key& result);

// Opens `subKey`, creating every missing level. `created` (optional) tells whether the last level
// was created by this call.
long CreateKey(const Key& parent, const QString& subKey, std::uint32_t access, Key& result,
               bool* created = nullptr);

// Reads a value's type and raw data (either may be null). An empty `name` is the key's default
// value.
long QueryValue(const Key& key, const QString& name, std::uint32_t* type, QByteArray* data);

// Writes a value, replacing one of the same name (of any type); a new value goes last.
long SetValue(const Key& key, const QString& name, std::uint32_t type, const QByteArray& data);

long DeleteValue(const Key& key, const QString& name);

// The name of subkey number `index` (0-based, alphabetical without regard to case); NoMoreItems
// past the last.
long EnumKey(const Key& key, int index, QString& name);

// Deletes `subKey` below `key` with its values; AccessDenied when it has subkeys of its own.
long DeleteKey(const Key& key, const QString& subKey);

// Raw data of a text value as stored: UTF-16 little-endian code units. The program's writers add
// the terminating NUL themselves (as callers of the Windows interface did); DecodeText returns
// every stored unit, NUL included, and drops a trailing odd byte.
QByteArray EncodeText(const QString& text);
QString DecodeText(const QByteArray& data);

// Raw data of a 32-bit number value: 4 bytes, little-endian.
QByteArray EncodeDword(std::int32_t value);

// Told of every failure of the store file itself (it cannot be created, opened, read or written:
// damaged, unwritable, its folder missing), with a description, once the call has let go of the
// store. Key and value results (missing, rights, subkeys) are not failures of the store. Returns
// the previous observer.
using StoreFailureObserver = std::function<void(long result, const QString& description)>;
StoreFailureObserver SetStoreFailureObserver(StoreFailureObserver observer);

// While set, a read that finds the store held whole by another program, or a write (a batch too)
// that finds it held, waits for it in rounds and tells this between the rounds (the milliseconds
// waited so far, and whether it is a write), holding no lock of the store meanwhile, and once
// more with -1 when the wait ends; false gives the read or write up (StoreBusy, a failure of the
// store). Unset, they wait their time unseen. Returns the previous one.
using StoreWait = std::function<bool(int waitedMs, bool write)>;
StoreWait SetStoreWait(StoreWait wait);
// The milliseconds this process's statements have been kept waiting by another program's hold of
// the store, as the waits count them (the sleeps they asked for, not a clock).
qint64 StoreWaitedMs();

// Several writes as one: between a Batch's start and its commit() every write of this process
// (SetValue, DeleteValue, CreateKey, DeleteKey) joins one transaction, so another running copy
// sees all of them or none. A failure of the store inside the batch undoes what it wrote at once;
// the batch's later writes then write nothing and return RegistryIoFailed, its reads read the
// store as it was without waiting for another program's hold again, commit() returns the
// failure, and the observer is told of it once, when the batch ends. A batch left without commit() is undone. A batch started
// inside another joins it: its commit() commits nothing, its end without commit() undoes the
// outer one. The batch holds the store for this thread until its end. Key and value results
// (missing, rights, subkeys) are the caller's to judge and do not undo the batch.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Success, or the result of the store failure that undid the batch.
    long commit();
    bool failed() const;

private:
    bool outer_ = false;
    bool done_ = false;
};

// The store file: $ZELMOR_REGISTRY when set, else "registry.db" in the user's configuration
// folder of the application "Zelmor" (the same for every program of the family).
QString StorePath();

}  // namespace registry
