/*
 * Wraps one SQLite connection: Run prepares, binds and steps a statement, and hands each row to a
 * callback as an SqlRow. A row reads straight from the running statement, so it is good only
 * within that callback. Errors come out as std::runtime_error, which InTransaction turns into a
 * rollback before passing it on.
 */
#include "backend/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace qv::backend {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// Reads the connection's latest error, so it must come before any other call on `db`.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw std::runtime_error(fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

// The text is fetched before its length, since the fetch may convert the value and change its
// size. NULL gives an empty string; IsNull tells the two apart.
std::string SqlRow::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

int64_t SqlRow::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

Bytes SqlRow::Blob(int column) const {
    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    return data ? Bytes(data, data + sqlite3_column_bytes(statement_, column)) : Bytes();
}

bool SqlRow::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Database::Database(const std::filesystem::path& file) {
    const std::string name = file.empty() ? ":memory:" : file.string();
    // Made for the owner alone before SQLite opens it, since it holds password and token hashes; SQLite gives its
    // journal the mode of the file.
    if (!file.empty()) {
        // The mode applies only when this call creates the file; an existing one keeps its own.
        const int made = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (made < 0) throw std::runtime_error(fmt::format("cannot open {}", name));
        ::close(made);
    }
    // SQLite may hand back a connection even when opening fails; it carries the message and still
    // has to be closed.
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error(fmt::format("cannot open {}: {}", name, message));
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // The journal goes once each commit is on the disk; a write-ahead log would stay beside the file.
    Run("PRAGMA journal_mode = DELETE");
    Run("PRAGMA synchronous = FULL");
    // SQLite sets this per connection, so it has to be repeated at every opening.
    Run("PRAGMA foreign_keys = ON");
}

Database::~Database() {
    sqlite3_close(db_);
}

// Only the first statement in `sql` is run. Values bind by position, starting at 1, and parameters
// without a value stay NULL. The statement is finalized even when `onRow` throws.
void Database::Run(std::string_view sql, const std::vector<SqlValue>& values,
                   const std::function<void(const SqlRow&)>& onRow) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        Fail(db_, sql);
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    for (int index = 1; const SqlValue& value : values) {
        const int bound = std::visit(
            [&]<class T>(const T& each) {
                if constexpr (std::is_same_v<T, int64_t>) {
                    return sqlite3_bind_int64(raw, index, each);
                } else if constexpr (std::is_same_v<T, std::string_view>) {
                    return sqlite3_bind_text(raw, index, each.data(), static_cast<int>(each.size()), SQLITE_TRANSIENT);
                } else {
                    // A null pointer would bind NULL; an empty blob is a value.
                    static constexpr uint8_t kNothing = 0;
                    return sqlite3_bind_blob(raw, index, each.empty() ? &kNothing : each.data(),
                                             static_cast<int>(each.size()), SQLITE_TRANSIENT);
                }
            },
            value);
        if (bound != SQLITE_OK) Fail(db_, sql);
        ++index;
    }
    while (true) {
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE) return;
        if (step != SQLITE_ROW) Fail(db_, sql);
        if (onRow) onRow(SqlRow(raw));
    }
}

// Takes the write lock at the start, so a wait for another writer happens before `change` runs. It
// cannot be nested, because SQLite refuses a BEGIN inside a transaction.
void Database::InTransaction(const std::function<void()>& change) {
    Run("BEGIN IMMEDIATE");
    try {
        change();
    } catch (...) {
        Run("ROLLBACK");
        throw;
    }
    Run("COMMIT");
}

}  // namespace qv::backend
