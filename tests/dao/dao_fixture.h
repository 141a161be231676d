// Shared pieces of the database layer's tests: a temporary folder, a small company-like database
// with the catalogue, and a helper that returns the Jet number an action throws.
#pragma once

#include "platform/dao/dao.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

#include <ostream>

// Readable QString and QVariant values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isValid() ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString()).toStdString()
                        : std::string("Null"));
}

namespace daotest {

// Runs `f` and returns the DaoError number it threw, 0 when it threw none.
template <class F>
int errorOf(F&& f) {
    try {
        f();
    } catch (const dao::DaoError& e) {
        return e.number;
    }
    return 0;
}

// The permission bits of a file or folder, -1 when it is missing.
inline int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

inline QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One column: its SQLite declaration and the catalogue facts.
struct Column {
    const char* name;
    const char* decl;
    const char* jetType;
    int daoType;
    int size = 0;
    bool required = false;
    bool allowZeroLength = false;
    const char* defaultValue = nullptr;
};

// Creates `table` with `columns` (plus `extra` constraints) and its catalogue rows.
void createTable(dao::Database& db, const QString& table, const QList<Column>& columns,
                 const QString& extra = QString());

// Creates the catalogue and these tables:
//   swgzb (Indgzb AutoNumber, Nazwa Text(20) Req)                       groups
//   swbio (Indbio AutoNumber, Nazwisko Text(10) Req, Imie Text(10) AZL,
//          Aktywny Yes/No, Kwota Currency, Data Date, DataZap Date, Wiek Long,
//          Stawka Double, Indgzb Long -> swgzb, Zdjecie OLE, Uwagi Memo)  contractors
//   umumo (Indrum Long, Numer Text(10)) key (Indrum, Numer)             contracts
//   umrch (Indrch AutoNumber, Indrum Long, numumo Text(10)) -> umumo, deferred
void createCompany(dao::Database& db);

class DaoTest : public ::testing::Test {
protected:
    void TearDown() override { dao::DBEngine::CloseAllWorkspaces(); }
    QString file(const QString& name) const { return dir_.file(name); }

    // A closed company database at file(name), optionally encrypted.
    QString makeCompany(const QString& name = QStringLiteral("firma.db"), const QString& password = QString());
    std::shared_ptr<dao::Database> open(const QString& path, const dao::OpenOptions& options = {});

    testsupport::TempDir dir_;
};

}  // namespace daotest
