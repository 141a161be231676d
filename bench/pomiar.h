// Where the time of a save (or of an open) goes, measured inside the process itself: the file
// layer below SQLite is wrapped, so the sleeps between tries for another user's lock (the busy
// handler sleeps through it), the disk syncs and the spans the file is locked are timed; the
// thread's CPU time and its time waiting for a CPU come from the kernel. So a save slowed by
// another user's hold on the file is told apart from one slowed by the machine's load or its disk.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <algorithm>
#include <ctime>

namespace bench {

inline qint64 Ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The time the calling thread has waited for a CPU while ready to run (0 where the kernel does not
// keep it).
inline qint64 QueueNs() {
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Running totals of the calling thread, ns.
struct Totals {
    // Off the CPU, not waiting for one: asleep between tries for a lock another connection holds,
    // to write (other connections read) or to read or begin a write (another connection writes);
    // in disk syncs. Off the CPU while reading the file, waits for a CPU included (reads are too
    // many to ask the kernel for those each time).
    qint64 readersWait = 0, writerWait = 0, sync = 0, read = 0;
    // The longest span the file was locked without being written (a read), with the CPU time the
    // thread spent in it, its time waiting for a CPU and reading the file meanwhile; the longest
    // span locked for a write.
    qint64 readHold = 0, readHoldCpu = 0, readHoldQueue = 0, readHoldRead = 0, writeHold = 0;
};

class MeasuredFiles {
public:
    // Wraps the default file layer of this process; from then on every connection opened is measured.
    static void Install() {
        static sqlite3_vfs vfs = [] {
            sqlite3_vfs v = *sqlite3_vfs_find(nullptr);
            original() = sqlite3_vfs_find(nullptr);
            v.zName = "bench-measured";
            v.szOsFile = int(sizeof(File)) + original()->szOsFile;
            v.xOpen = &open;
            v.xSleep = &sleep;
            return v;
        }();
        sqlite3_vfs_register(&vfs, 1);
    }
    static Totals& Now() {
        thread_local Totals totals;
        return totals;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        int level;
        bool written;
        qint64 since, sinceCpu, sinceQueue, sinceRead;
    };
    static sqlite3_vfs*& original() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
            [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
                const qint64 from = Ns(CLOCK_MONOTONIC), cpu = Ns(CLOCK_THREAD_CPUTIME_ID);
                const int rc = real(f)->pMethods->xRead(real(f), p, n, o);
                const qint64 cpuTo = Ns(CLOCK_THREAD_CPUTIME_ID);
                Now().read += Ns(CLOCK_MONOTONIC) - from - (cpuTo - cpu);
                return rc;
            },
            [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xWrite(real(f), p, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); },
            [](sqlite3_file* f, int flags) {
                return offCpu(Now().sync, [&] { return real(f)->pMethods->xSync(real(f), flags); });
            },
            [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); },
            &lock,
            &unlock,
            [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, p);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
            // The file mapped as the program maps it; a page read through the mapping is not timed.
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
        };
        File* file = reinterpret_cast<File*>(f);
        *file = File{{nullptr}, reinterpret_cast<sqlite3_file*>(file + 1), SQLITE_LOCK_NONE, false, 0, 0, 0, 0};
        const int rc = original()->xOpen(original(), name, file->real, flags, outFlags);
        if (file->real->pMethods) file->base.pMethods = &methods;
        return rc;
    }
    static int lock(sqlite3_file* f, int level) {
        File* file = reinterpret_cast<File*>(f);
        const int rc = file->real->pMethods->xLock(file->real, level);
        if (rc != SQLITE_OK) return rc;
        if (file->level == SQLITE_LOCK_NONE) {
            file->since = Ns(CLOCK_MONOTONIC);
            file->sinceCpu = Ns(CLOCK_THREAD_CPUTIME_ID);
            file->sinceRead = Now().read;
            file->sinceQueue = QueueNs();
            file->written = false;
        }
        file->written = file->written || level >= SQLITE_LOCK_RESERVED;
        held() = file->level = std::max(file->level, level);
        return rc;
    }
    static int unlock(sqlite3_file* f, int level) {
        File* file = reinterpret_cast<File*>(f);
        const int rc = file->real->pMethods->xUnlock(file->real, level);
        if (level == SQLITE_LOCK_NONE && file->level != SQLITE_LOCK_NONE) {
            // Read in this order, so a wait for a CPU within these reads counts in the span too.
            Totals& t = Now();
            const qint64 queue = QueueNs() - file->sinceQueue, read = t.read - file->sinceRead;
            const qint64 cpu = Ns(CLOCK_THREAD_CPUTIME_ID) - file->sinceCpu;
            const qint64 held = Ns(CLOCK_MONOTONIC) - file->since;
            if (file->written) {
                t.writeHold = std::max(t.writeHold, held);
            } else {
                if (held > t.readHold) {
                    t.readHold = held;
                    t.readHoldCpu = cpu;
                    t.readHoldQueue = queue;
                    t.readHoldRead = read;
                }
            }
        }
        held() = file->level = std::min(file->level, level);
        return rc;
    }
    static int sleep(sqlite3_vfs*, int us) {
        Totals& t = Now();
        return offCpu(held() >= SQLITE_LOCK_RESERVED ? t.readersWait : t.writerWait,
                      [&] { return original()->xSleep(original(), us); });
    }
    // The lock this thread last held on a file: whether a sleep waits for readers or for a writer.
    static int& held() {
        thread_local int level = SQLITE_LOCK_NONE;
        return level;
    }
    // Adds to `total` the time `call` spent off the CPU without waiting for one. The wall clock is
    // read first and last, so a wait for a CPU within the other reads counts in it too.
    template <class Call>
    static int offCpu(qint64& total, Call call) {
        const qint64 from = Ns(CLOCK_MONOTONIC), cpu = Ns(CLOCK_THREAD_CPUTIME_ID), queue = QueueNs();
        const int rc = call();
        const qint64 queued = QueueNs() - queue, used = Ns(CLOCK_THREAD_CPUTIME_ID) - cpu;
        total += Ns(CLOCK_MONOTONIC) - from - used - queued;
        return rc;
    }
};

}  // namespace bench
