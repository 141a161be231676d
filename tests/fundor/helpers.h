// Shared by the creator's tests: opening a database made by the creator and reading it back.
#pragma once

#include "platform/dao/dao.h"
#include "support/support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fundortest {

// A fresh temporary folder per test; every workspace is closed at the end.
class FundorTest : public ::testing::Test {
protected:
    void TearDown() override { dao::DBEngine::CloseAllWorkspaces(); }
    QString file(const QString& name) const { return dir_.file(name); }

private:
    testsupport::TempDir dir_;
};

std::shared_ptr<dao::Database> Open(const QString& path, const QString& password = QString());

// The values of the rows of a query, each row's columns joined with "|" (Null as "<null>").
QStringList Rows(dao::Database& db, const QString& sql, const dao::Params& params = {});
QString One(dao::Database& db, const QString& sql, const dao::Params& params = {});

QStringList ColumnNames(dao::Database& db, const QString& table);  // as the file has them
QByteArray FileBytes(const QString& path);

// The Jet error number of a statement, 0 when it succeeds.
int ErrorOf(dao::Database& db, const QString& sql, const dao::Params& params = {});

QString UpdateStatus();
void SetUpdateStatus(const QString& value);

}  // namespace fundortest
