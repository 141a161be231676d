// The one Recordset implementation behind all three types. ForwardOnly reads straight from the
// live statement. Snapshot does the same while it is read forward; the first move back, bookmark,
// MoveLast or Find runs the query again and copies the rows into a compact buffer (so rows changed
// in between by this program are seen as they are then). Dynaset reads all rows at open (its row
// set is fixed, as a keyset) and writes back through the one table its row keys belong to.
#pragma once

#include "platform/dao/dao_internal.h"

#include <optional>
#include <vector>

namespace dao::detail {

[[noreturn]] void throwError(int number, const QString& text);
// Row cache encoding: per column a tag (the SQLite type) and then its payload.
void encode(std::vector<char>& out, const RawValue& value);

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
    void KeepStored(const QString& name) override;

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
    bool cached() const { return type_ == RecordsetType::Dynaset || (type_ == RecordsetType::Snapshot && !streaming_); }
    void requireCache(const char* operation);
    void ensureOpen() const;
    int indexOrThrow(const QString& name) const;
    void prepareStatement();
    void describeColumns();
    void afterStep(int rc);  // the columns described after a run's first step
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
    void keyOf(int row, const TableInfo& info, QList<Value>* keyValues) const;

    std::shared_ptr<Connection> conn_;
    QString sql_;
    RecordsetType type_;
    Params params_;
    bool open_ = true;

    sqlite3_stmt* stmt_ = nullptr;
    bool stmtActive_ = false;   // rows may remain in stmt_
    int hidden_ = 0;            // 1 when statement column 0 is the injected rowid
    bool describe_ = false;     // the columns are described at the run's next (first) step
    QString rowidTable_;
    QList<FieldInfo> fields_;
    std::vector<char> typed_;   // per field: decode by the catalogue's type
    NameIndex names_;
    QStringList tables_;        // base tables of the fields, first seen first

    bool streaming_ = false;    // a snapshot read forward only so far: no rows copied
    // ForwardOnly (and streaming snapshot) position
    int seen_ = 0;              // rows stepped so far
    bool atEnd_ = false;

    // Cached rows: each row encoded as a tag and a value per column, in blocks that never move.
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0;
    };
    struct RowRef {
        quint32 block;
        quint32 offset;
    };
    RowRef storeRow();  // stores scratch_
    void clearRows();
    std::vector<Block> blocks_;
    std::vector<char> scratch_;
    std::vector<RowRef> rowStart_;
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
