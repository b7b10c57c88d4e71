#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/bytes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::backend {

/// A value bound to a statement's "?" in place, never written into its text.
using SqlValue = std::variant<std::string_view, int64_t, ByteView>;

/// One row of a query's answer.
class SqlRow {
public:
    explicit SqlRow(sqlite3_stmt* statement) : statement_(statement) {}
    std::string Text(int column) const;
    int64_t Integer(int column) const;
    Bytes Blob(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* statement_;
};

/// The backend's store: one SQLite file, each change committed in a transaction before it is acknowledged. The file
/// keeps a rollback journal only while a transaction is open, so a killed process leaves nothing beside it but what
/// SQLite needs to undo an unfinished change. Throws std::runtime_error for whatever SQLite refuses.
class Database {
public:
    /// An empty path keeps everything in memory.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs one statement with its values; `onRow` sees each row that it answers.
    void Run(std::string_view sql, const std::vector<SqlValue>& values = {},
             const std::function<void(const SqlRow&)>& onRow = {});
    /// Runs `change` in one transaction, which is rolled back if it throws.
    void InTransaction(const std::function<void()>& change);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace qv::backend
