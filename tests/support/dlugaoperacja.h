// Another user's long operation on the same company file: a connection of its own that holds the
// file until it ends, for writes only ("BEGIN IMMEDIATE") or whole, reads too ("BEGIN EXCLUSIVE").
#pragma once

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QString>

namespace testsupport {

class DlugaOperacja {
public:
    explicit DlugaOperacja(const QString& path, const char* begin = "BEGIN EXCLUSIVE") {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            trzyma_ = sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DlugaOperacja() { koniec(); }
    DlugaOperacja(const DlugaOperacja&) = delete;
    DlugaOperacja& operator=(const DlugaOperacja&) = delete;
    bool trzyma() const { return trzyma_; }
    void koniec() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool trzyma_ = false;
};

}  // namespace testsupport
