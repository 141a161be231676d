// Transactions (nested as savepoints) and changing the database password.
#include "platform/dao/dao_internal.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <filesystem>

namespace dao::detail {

void Connection::beginTrans() {
    ensureOpen();
    if (transactionLevel == 0) {
        // IMMEDIATE takes the write lock up front, so a later write cannot deadlock with another
        // user's; a read-only file can only have a read transaction.
        exec(fileReadOnly() ? "BEGIN" : "BEGIN IMMEDIATE");
        parentSideTables.clear();
    } else {
        exec(QStringLiteral("SAVEPOINT zelmor_%1").arg(transactionLevel + 1).toUtf8().constData());
    }
    ++transactionLevel;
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
        return;
    }
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = msgOf(db);
    if ((ext & 0xff) == SQLITE_BUSY) throw DaoError(ErrTableLocked, msg);  // still open: retry or roll back
    const int number = ext == SQLITE_CONSTRAINT_FOREIGNKEY ? deferredForeignKeyNumber() : numberFor(ext, msg);
    // A failed commit keeps nothing: undo the whole transaction.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    transactionLevel = 0;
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
    if (!sqlite3_get_autocommit(db)) {
        const int rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(sqlite3_extended_errcode(db), QStringLiteral("ROLLBACK"));
    }
    transactionLevel = 0;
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
        return;
    }

    // To or from no encryption SQLCipher cannot rekey in place: export into a new file beside
    // this one and put it in place of the old.
    if (!recordsets.empty())
        throw DaoError(ErrInvalidOperation, QStringLiteral("Zamknij otwarte zestawy rekordów przed zmianą hasła."));
    const QString tmp = path + QLatin1String(kRekeySuffix) + QUuid::createUuid().toString(QUuid::Id128);
    auto cleanup = [&] {
        sqlite3_exec(db, "DETACH DATABASE zelmor_rekey", nullptr, nullptr, nullptr);
        QFile::remove(tmp);
    };
    try {
        // This connection may not create files (opens never do): make the empty file first,
        // owner-only, since it may receive the data without encryption.
        if (!CreatePrivateFile(tmp))
            throw DaoError(ErrCannotOpen, QStringLiteral("Nie można utworzyć pliku '%1'.").arg(tmp));
        sqlite3_stmt* attach = prepare(QStringLiteral("ATTACH DATABASE ? AS zelmor_rekey KEY ?"));
        bindValue(attach, 1, QDir::toNativeSeparators(tmp));
        bindValue(attach, 2, newPassword);
        const int rc = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (rc != SQLITE_DONE) fail(sqlite3_extended_errcode(db), QStringLiteral("ATTACH"));
        exec("SELECT sqlcipher_export('zelmor_rekey')");
        sqlite3_stmt* v = prepare(QStringLiteral("PRAGMA main.user_version"));
        const int version = sqlite3_step(v) == SQLITE_ROW ? sqlite3_column_int(v, 0) : 0;
        sqlite3_finalize(v);
        exec(QStringLiteral("PRAGMA zelmor_rekey.user_version = %1").arg(version).toUtf8().constData());
        exec("DETACH DATABASE zelmor_rekey");
        if (rekeyCopiedHook()) rekeyCopiedHook()(tmp);
    } catch (...) {
        cleanup();
        throw;
    }
    QFile::setPermissions(tmp, QFile::permissions(path));
    clearStatementCache();
    sqlite3_close_v2(db);
    db = nullptr;
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmp).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) QFile::remove(tmp);
    OpenOptions again;
    again.exclusive = true;
    // On failure the old file is untouched: reopen it with the key it had.
    again.password = ec ? oldPassword : newPassword;
    auto reopened = Connection::open(path, again);
    std::swap(db, reopened->db);
    encrypted = reopened->encrypted;
    passwordHash = reopened->passwordHash;
    if (ec)
        throw DaoError(ErrGeneric, QStringLiteral("Nie można zastąpić pliku bazy danych: %1")
                                       .arg(QString::fromStdString(ec.message())));
}

}  // namespace dao::detail
