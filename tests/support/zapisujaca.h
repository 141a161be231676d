// A database that records the statements run on it, for tests that look at what a procedure
// asks the file and how the planner answers.
#pragma once

#include "platform/dao/dao.h"

#include <functional>
#include <memory>

namespace testsupport {

// The statements run on a database, recorded on their way to it. `bezNazwy`: the database tells no
// name of its file, so that a list over it reads its pages and no order on a thread of its own.
class Zapisujaca final : public dao::Database {
public:
    explicit Zapisujaca(std::shared_ptr<dao::Database> db, bool bezNazwy = false) : db_(std::move(db)), bezNazwy_(bezNazwy) {}
    std::unique_ptr<dao::Recordset> OpenRecordset(const QString& sql, dao::RecordsetType type,
                                                  const dao::Params& params) override {
        zapytania << sql;
        wartosci << params;
        if (przed) przed(sql);
        return db_->OpenRecordset(sql, type, params);
    }
    int Execute(const QString& sql, const dao::Params& params) override { return db_->Execute(sql, params); }
    qint64 LastInsertId() const override { return db_->LastInsertId(); }
    QList<dao::TableDef> TableDefs() override { return db_->TableDefs(); }
    std::optional<dao::TableDef> GetTableDef(const QString& name) override { return db_->GetTableDef(name); }
    void NewPassword(const QString& stare, const QString& nowe) override { db_->NewPassword(stare, nowe); }
    void Close() override { db_->Close(); }
    bool IsOpen() const override { return db_->IsOpen(); }
    QString Name() const override { return bezNazwy_ ? QString() : db_->Name(); }
    bool ReadOnly() const override { return db_->ReadOnly(); }
    bool Exclusive() const override { return db_->Exclusive(); }
    int OpenRecordsetCount() const override { return db_->OpenRecordsetCount(); }
    void BeginTrans() override { db_->BeginTrans(); }
    void CommitTrans() override { db_->CommitTrans(); }
    void Rollback() override { db_->Rollback(); }
    int TransactionLevel() const override { return db_->TransactionLevel(); }

    QStringList zapytania;
    QList<dao::Params> wartosci;
    // Run before each statement is opened, with its text: another user's change between two of them.
    std::function<void(const QString& sql)> przed;

private:
    std::shared_ptr<dao::Database> db_;
    bool bezNazwy_ = false;
};

}  // namespace testsupport
