// The one Recordset implementation behind all three types. ForwardOnly reads straight from the
// live statement; Snapshot copies rows into a compact buffer as it steps (for MovePrevious and
// bookmarks); Dynaset reads all rows at open (its row set is fixed, as a keyset) and writes back
// through the one table its row keys belong to.
#pragma once

#include "platform/dao/dao_internal.h"

#include <optional>
#include <vector>

namespace dao::detail {

// Field names to indexes without regard to case, with no allocation per lookup.
class NameIndex {
public:
    void build(const QList<FieldInfo>& fields);
    int find(QStringView name) const;

private:
    static quint32 hash(QStringView s);
    std::vector<int> slots_;  // -1 empty, else field index
    std::vector<QString> names_;
    quint32 mask_ = 0;
};

class RecordsetImpl final : public Recordset {
public:
    RecordsetImpl(std::shared_ptr<Connection> conn, const QString& sql, RecordsetType type, const Params& params);
    ~RecordsetImpl() override;

    bool IsEOF() const override;
    bool IsBOF() const override;
    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    void Move(int rows) override;
    int RecordCount() override;
    int AbsolutePosition() const override;

    int FieldCount() const override { return int(fields_.size()); }
    const FieldInfo& Field(int index) const override;
    int FieldIndex(const QString& name) const override { return names_.find(name); }
    Value Get(int index) const override;
    Value Get(const QString& name) const override { return Get(indexOrThrow(name)); }
    void Set(int index, const Value& v) override;
    void Set(const QString& name, const Value& v) override { Set(indexOrThrow(name), v); }

    QByteArray GetChunk(const QString& name, qint64 offset, qint64 size) const override;
    void AppendChunk(const QString& name, const QByteArray& data) override;
    qint64 FieldSize(const QString& name) const override;

    bool Updatable() const override;
    void AddNew() override;
    void Edit() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;
    EditMode GetEditMode() const override { return mode_; }

    QByteArray Bookmark() const override;
    void SetBookmark(const QByteArray& b) override;

    bool FindFirst(const QString& condition, const Params& params = {}) override;
    bool FindNext(const QString& condition, const Params& params = {}) override;
    bool NoMatch() const override { return noMatch_; }

    void Requery() override;
    void Close() override;
    bool IsOpen() const override { return open_; }

private:
    bool cached() const { return type_ != RecordsetType::ForwardOnly; }
    void ensureOpen() const;
    int indexOrThrow(const QString& name) const;
    void prepareStatement();
    void describeColumns();
    void execute();
    bool stepStatement();     // ForwardOnly: next row into the statement; false at the end
    bool fetchRow(int row);   // cached: make `row` available; false when the rows end before it
    void fetchAll();
    void finishStatement();
    void appendStatementRow();
    void appendRow(const std::vector<RawValue>& values);
    RawValue raw(int row, int column) const;  // column of the statement (hidden key first)
    bool hasCurrent() const;
    void requireCurrent() const;
    void cancelEdit() { mode_ = EditMode::None; edit_.clear(); }
    void moveTo(int row, int step);  // first visible row from `row` in direction `step`
    bool find(const QString& condition, const Params& params, int from);
    QString updateTable() const;
    bool keyedTable(const QString& table) const;
    std::vector<RawValue> keyOf(int row, const TableInfo& info, QList<Value>* keyValues) const;

    std::shared_ptr<Connection> conn_;
    QString sql_;
    RecordsetType type_;
    Params params_;
    bool open_ = true;

    sqlite3_stmt* stmt_ = nullptr;
    bool stmtActive_ = false;   // rows may remain in stmt_
    int hidden_ = 0;            // 1 when statement column 0 is the injected rowid
    QString rowidTable_;
    QList<FieldInfo> fields_;
    std::vector<char> typed_;   // per field: decode by the catalogue's type
    NameIndex names_;
    QStringList tables_;        // base tables of the fields, first seen first

    // ForwardOnly position
    int seen_ = 0;              // rows stepped so far
    bool atEnd_ = false;

    // Cached rows: each row is encoded as tag bytes and values in `arena_`.
    std::vector<char> arena_;
    std::vector<size_t> rowStart_;
    std::vector<char> deleted_;
    int deletedCount_ = 0;
    bool complete_ = false;
    int pos_ = -1;              // -1 BOF, rows() EOF
    mutable int decodedRow_ = -1;
    mutable std::vector<size_t> offsets_;
    int rows() const { return int(rowStart_.size()); }

    EditMode mode_ = EditMode::None;
    std::vector<std::optional<Value>> edit_;
    bool noMatch_ = false;
};

}  // namespace dao::detail
