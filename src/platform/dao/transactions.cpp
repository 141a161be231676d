// Transactions (nested as savepoints) and changing the database password.
#include "platform/dao/dao_internal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <optional>

namespace dao::detail {

namespace {

constexpr int kBusyStepMs = 2;
// A write whose wait someone is told of waits in rounds this long and tells them between rounds,
// when no statement of the connection is under way: what they do meanwhile (a window repainted,
// a timer's read) finds the connection idle.
constexpr int kWriteRoundMs = 100;

DBEngine::OpenWait& writeWait() {
    static DBEngine::OpenWait wait;
    return wait;
}

DBEngine::OpenWait& readWait() {
    static DBEngine::OpenWait wait;
    return wait;
}

thread_local int readsBeforeWrite = 0;
// The outermost ReadsBeforeWrite standing is a read's.
thread_local bool readsForRead = false;
// A wait of the standing ReadsBeforeWrite ended in vain: its later reads and writes try once.
thread_local bool waitedInVain = false;
// ReadsOnce standing on this thread.
thread_local int readsOnce = 0;

bool waitStep(int limitMs, int tries) {
    // One wait at a time per thread: a connection is used by one thread at a time.
    thread_local QElapsedTimer since;
    if (tries == 0) since.start();
    if (since.elapsed() >= limitMs) return false;
    sqlite3_sleep(kBusyStepMs);
    return true;
}

int waitInSteps(void* limit, int tries) { return waitStep(*static_cast<const int*>(limit), tries) ? 1 : 0; }

int readerWaits(void* s, int tries) {
    const auto* stop = static_cast<const ReaderStop*>(s);
    const int limit = stop->busyWaitMs;
    return !stop->stopped && waitStep(limit >= 0 ? limit : kWorkBusyMs, tries) ? 1 : 0;
}

}  // namespace

void busyWait(sqlite3* db, int ms) {
    static const int work = kWorkBusyMs, write = kWriteBusyMs, round = kWriteRoundMs, none = kNoBusyWait;
    const int* limit = ms == kWriteBusyMs ? &write : ms == kWriteRoundMs ? &round : ms == kNoBusyWait ? &none : &work;
    sqlite3_busy_handler(db, &waitInSteps, const_cast<int*>(limit));
}

void readerBusyWait(sqlite3* db, ReaderStop* stop) { sqlite3_busy_handler(db, &readerWaits, stop); }

void Connection::beginWrite() {
    const DBEngine::OpenWait& tell = writeWait();
    // Within a ReadsBeforeWrite whose wait the user gave up (or that ran out), the write is not
    // waited for a second time: it tries once.
    const bool once = readsBeforeWrite > 0 && waitedInVain;
    QElapsedTimer since;
    since.start();
    bool told = false;
    bool begun = false;
    busyWait(db, once ? kNoBusyWait : tell ? kWriteRoundMs : kWriteBusyMs);
    const auto over = qScopeGuard([&] {
        if (db) busyWait(db, begun ? kWriteBusyMs : kWorkBusyMs);  // the told may have closed it
        if (told) tell(path, -1);
    });
    for (;;) {
        try {
            exec("BEGIN IMMEDIATE");
            begun = true;
            return;
        } catch (const DaoError& e) {
            const int waited = int(since.elapsed());
            const bool busy = e.number == ErrTableLocked;
            if (busy && readsBeforeWrite > 0 && (once || waited >= kWriteBusyMs)) waitedInVain = true;
            if (once || !tell || !busy || waited >= kWriteBusyMs) throw;
            told = true;
            if (!tell(path, waited)) {
                if (readsBeforeWrite > 0) waitedInVain = true;
                throw;
            }
        }
    }
}

int Connection::stepRead(sqlite3_stmt* stmt) {
    if (readsOnce > 0 && transactionLevel == 0) {
        busyWait(db, kNoBusyWait);
        const auto over = qScopeGuard([&] {
            if (db) busyWait(db, kWorkBusyMs);
        });
        return sqlite3_step(stmt);
    }
    // A read's wait is told in its own words, in place of the write's: none when no one is told.
    const DBEngine::OpenWait& tell = readsForRead && readWait() && writeWait() ? readWait() : writeWait();
    if (readsBeforeWrite == 0 || !tell || transactionLevel > 0) return sqlite3_step(stmt);
    QElapsedTimer since;
    since.start();
    bool told = false;
    // After a wait in vain the user was told of the busy file once: this read tries once.
    busyWait(db, waitedInVain ? kNoBusyWait : kWriteRoundMs);
    const auto over = qScopeGuard([&] {
        if (db) busyWait(db, kWorkBusyMs);
        if (told) tell(path, -1);
    });
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if ((rc & 0xff) != SQLITE_BUSY) return rc;
        const int waited = int(since.elapsed());
        if (waitedInVain || waited >= kWriteBusyMs) {
            waitedInVain = true;
            return rc;
        }
        // Told with the statement reset: a read lock held meanwhile would keep the other user's
        // operation from ending, and what the told runs finds the connection idle.
        sqlite3_reset(stmt);
        told = true;
        if (!tell(path, waited)) {
            waitedInVain = true;
            return rc;
        }
    }
}

void Connection::beginTrans() {
    ensureOpen();
    if (transactionLevel == 0) {
        // IMMEDIATE takes the write lock up front, so a later write cannot deadlock with another
        // user's; a read-only file can only have a read transaction. A write waits its turn behind
        // the other users' saves (and its commit for their reads) for as long as kWriteBusyMs.
        if (fileReadOnly()) exec("BEGIN");
        else beginWrite();
        parentSideTables.clear();
    } else {
        exec(QStringLiteral("SAVEPOINT zelmor_%1").arg(transactionLevel + 1).toUtf8().constData());
    }
    ++transactionLevel;
}

bool Connection::writesAlone() const {
    // Alone, a statement would wait for another user's save silently, for a shorter time.
    return transactionLevel == 0 && writeWait() && !fileReadOnly();
}

void Connection::commitTrans() {
    ensureOpen();
    if (transactionLevel == 0)
        throw DaoError(ErrNoTransaction, QStringLiteral("Zatwierdzenie bez rozpoczętej transakcji."));
    if (transactionLevel > 1) {
        exec(QStringLiteral("RELEASE zelmor_%1").arg(transactionLevel).toUtf8().constData());
        --transactionLevel;
        return;
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        transactionLevel = 0;
        busyWait(db, kWorkBusyMs);
        if (committedHook()) committedHook()();
        return;
    }
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = msgOf(db);
    if ((ext & 0xff) == SQLITE_BUSY) throw DaoError(ErrTableLocked, failureText(ext, msg));  // still open: retry or roll back
    const int number = ext == SQLITE_CONSTRAINT_FOREIGNKEY ? deferredForeignKeyNumber() : numberFor(ext, msg);
    // A failed commit keeps nothing: undo the whole transaction.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionLevel = 0;
    busyWait(db, kWorkBusyMs);
    throw DaoError(number, msg);
}

void Connection::rollback() {
    ensureOpen();
    if (transactionLevel == 0) return;  // nothing to undo (an error may have ended it already)
    if (transactionLevel > 1) {
        const QByteArray name = QByteArray("zelmor_") + QByteArray::number(transactionLevel);
        sqlite3_exec(db, ("ROLLBACK TO " + name).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("RELEASE " + name).constData(), nullptr, nullptr, nullptr);
        --transactionLevel;
        return;
    }
    transactionLevel = 0;
    busyWait(db, kWorkBusyMs);
    if (!sqlite3_get_autocommit(db)) {
        const int rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db), QStringLiteral("ROLLBACK"));
    }
}

// --- password --------------------------------------------------------------------------------

void Connection::newPassword(const QString& oldPassword, const QString& newPassword) {
    ensureOpen();
    if (!exclusive)
        throw DaoError(ErrPasswordShared,
                       QStringLiteral("Hasło można zmienić tylko w bazie otwartej na wyłączność."));
    if (readOnlyRequested || fileReadOnly())
        throw DaoError(ErrReadOnly, QStringLiteral("Baza danych jest tylko do odczytu."));
    if (hashPassword(encrypted ? oldPassword : QString()) != passwordHash ||
        (!encrypted && !oldPassword.isEmpty()))
        throw DaoError(ErrWrongPassword, QStringLiteral("Nieprawidłowe hasło."));
    if (transactionLevel > 0)
        throw DaoError(ErrInvalidOperation, QStringLiteral("Nie można zmienić hasła w trakcie transakcji."));
    if (!encrypted && newPassword.isEmpty()) return;

    if (encrypted && !newPassword.isEmpty()) {
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db, key.constData(), int(key.size()));
        if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db), QStringLiteral("rekey"));
        passwordHash = hashPassword(newPassword);
        keyUsed.clear();
        rekeyed(path, newPassword, keyUsed);
        return;
    }

    // To or from no encryption SQLCipher cannot rekey in place: export into a work copy beside
    // this file (owner-only, since it may receive the data without encryption), check it and put
    // it in place of the old.
    if (!recordsets.empty())
        throw DaoError(ErrInvalidOperation, QStringLiteral("Zamknij otwarte zestawy rekordów przed zmianą hasła."));
    const QString file = fileBehind(path);
    const QString tmp = newWorkCopy(file);
    try {
        exportInto(*this, tmp, newPassword);
        finishWorkCopy(tmp, newPassword);
    } catch (...) {
        discardWorkCopy(tmp);
        throw;
    }
    QFile::setPermissions(tmp, QFile::permissions(file));
    sqlite3_close_v2(db);
    db = nullptr;
    std::optional<DaoError> failed;
    try {
        putInPlace(tmp, file);
    } catch (const DaoError& e) {
        failed = e;
        discardWorkCopy(tmp);
    }
    OpenOptions again;
    again.exclusive = true;
    // On failure the old file is untouched: reopen it with the key it had.
    again.password = failed ? oldPassword : newPassword;
    auto reopened = Connection::open(path, again);
    std::swap(db, reopened->db);
    encrypted = reopened->encrypted;
    passwordHash = reopened->passwordHash;
    keyUsed = reopened->keyUsed;
    rekeyed(path, again.password, keyUsed);
    if (failed) throw *failed;
}

}  // namespace dao::detail

namespace dao {

ReadsBeforeWrite::ReadsBeforeWrite(ReadsFor purpose) {
    if (detail::readsBeforeWrite++ == 0) {
        detail::waitedInVain = false;
        detail::readsForRead = purpose == ReadsFor::Read;
    }
}
ReadsBeforeWrite::~ReadsBeforeWrite() { --detail::readsBeforeWrite; }
bool ReadsBeforeWrite::Active() { return detail::readsBeforeWrite > 0; }
ReadsOnce::ReadsOnce() { ++detail::readsOnce; }
ReadsOnce::~ReadsOnce() { --detail::readsOnce; }
bool ReadsBeforeWrite::ForRead() { return detail::readsBeforeWrite > 0 && detail::readsForRead; }

}  // namespace dao

namespace dao::DBEngine {

OpenWait SetWriteWait(OpenWait wait) {
    std::swap(detail::writeWait(), wait);
    return wait;
}

OpenWait SetReadWait(OpenWait wait) {
    std::swap(detail::readWait(), wait);
    return wait;
}

}  // namespace dao::DBEngine
