/*
 * Keeps one voxel volume in an SQLite file. `Create` lays out the tables and settings, while
 * `Open` reads the settings back through `ReadMeta` before the file is used. An edited chunk goes
 * first into `override_chunks` and reaches `chunks` only through `Accept`; `ReadChunk` looks in
 * the same two tables in that order when pending edits are wanted. Queries with parameters or
 * results go through `Statement`, fixed SQL through `Execute`, and both turn SQLite errors into
 * exceptions by way of `Fail`.
 */
#include "engine/voxel/database.h"

#include <sqlite3.h>

#include <filesystem>

#include <fmt/format.h>

#include "engine/voxel/errors.h"

namespace qv::voxel {
namespace {

constexpr int64_t kFormatVersion = 1;

/// One prepared statement, finalised when it goes.
class Statement {
public:
    // SQLite leaves the handle null when preparing fails, so throwing here leaks nothing although
    // the destructor will not run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Throw();
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalise the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    // Parameters count from 1, result columns from 0. `SQLITE_TRANSIENT` makes SQLite take its own
    // copy, so the caller's buffer need not outlive the call.
    Statement& Bind(int index, const std::string& value) {
        Check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, ByteView value) {
        Check(sqlite3_bind_blob64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT));
        return *this;
    }
    // Takes parameters 1 to 3, so SQL used with it must number x, y and z as ?1 to ?3 and start
    // anything else at ?4.
    Statement& BindKey(Int3 key) { return Bind(1, key.x).Bind(2, key.y).Bind(3, key.z); }

    /// True while there is a row.
    bool Step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) Throw();
        return false;
    }
    void Run() {
        while (Step()) {
        }
    }

    int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
    Bytes Blob(int column) const {
        // SQLite owns this memory and may reuse it at the next step, hence the copy. The pointer
        // is fetched before the size, the order SQLite advises.
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
        return Bytes(data, data + sqlite3_column_bytes(statement_, column));
    }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }

private:
    void Check(int result) {
        if (result != SQLITE_OK) Throw();
    }
    [[noreturn]] void Throw() const {
        const int code = sqlite3_extended_errcode(db_);
        Fail(code == SQLITE_READONLY ? VX_READ_ONLY : VX_DATABASE_ERROR,
             fmt::format("voxel database: {}", sqlite3_errmsg(db_)));
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

/// Opens the file, or fails with SQLite's reason.
sqlite3* OpenFile(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        // A failed open usually still yields a handle that has to be closed. Its message dies with
        // it, so the reason is copied first; the handle is null only when SQLite could not
        // allocate one.
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close(db);
        Fail(VX_DATABASE_ERROR, fmt::format("cannot open the voxel database '{}': {}", path, reason));
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// The order is shared with `values` in `Create` and with the indices in `ReadMeta`: 0-2 are the
// lower corner, 3-5 the upper.
const char* const kMetaKeys[] = {"lowerX", "lowerY", "lowerZ", "upperX", "upperY", "upperZ"};

}  // namespace

Database::Database(std::string path, sqlite3* db, bool writable)
    : path_(std::move(path)), db_(db), writable_(writable) {}

Database::~Database() {
    // `sqlite3_close` refuses while statements are unfinalised, so no `Statement` may outlive its
    // database. A transaction still open is rolled back here.
    sqlite3_close(db_);
}

void Database::Execute(const char* sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is allocated by SQLite and must be freed before `Fail` throws, so its text
        // is copied out first.
        const std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        Fail(VX_DATABASE_ERROR, fmt::format("voxel database '{}': {}", path_, reason));
    }
}

std::unique_ptr<Database> Database::Create(const std::string& path, const Region& region, VolumeKind kind) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        Fail(VX_FILE_EXISTS, fmt::format("a file already exists at '{}'", path));
    }
    // The constructor is private, which rules out `std::make_unique`. From here on the handle is
    // closed even if a later step throws.
    std::unique_ptr<Database> database(
        new Database(path, OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE), true));
    // SQLite keeps this setting per connection, not in the file, so `Open` sets it again. It has
    // to come before BEGIN, because it cannot change inside a transaction.
    database->Execute("PRAGMA synchronous = FULL");
    // Tables and settings share one transaction, so a failure halfway leaves no tables without
    // their settings.
    database->Execute(
        "BEGIN;"
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE chunks (x INTEGER, y INTEGER, z INTEGER, data BLOB NOT NULL, PRIMARY KEY (x, y, z))"
        " WITHOUT ROWID;"
        "CREATE TABLE override_chunks (x INTEGER, y INTEGER, z INTEGER, data BLOB NOT NULL, PRIMARY KEY (x, y, z))"
        " WITHOUT ROWID;");
    Statement insert(database->db_, "INSERT INTO meta (key, value) VALUES (?1, ?2)");
    const int32_t values[] = {region.lower.x, region.lower.y, region.lower.z,
                              region.upper.x, region.upper.y, region.upper.z};
    insert.Bind(1, std::string("format")).Bind(2, kFormatVersion).Run();
    // Terrain files name no kind, as those written before the coloured cubes do not.
    if (kind != VolumeKind::Terrain) {
        Statement row(database->db_, "INSERT INTO meta (key, value) VALUES (?1, ?2)");
        row.Bind(1, std::string("kind")).Bind(2, static_cast<int64_t>(kind)).Run();
    }
    for (int i = 0; i < 6; ++i) {
        // `Statement` has no reset, and SQLite rejects new bindings on a statement that has been
        // stepped, so each row prepares its own.
        Statement row(database->db_, "INSERT INTO meta (key, value) VALUES (?1, ?2)");
        row.Bind(1, std::string(kMetaKeys[i])).Bind(2, values[i]).Run();
    }
    database->Execute("COMMIT");
    database->region_ = region;
    return database;
}

std::unique_ptr<Database> Database::Open(const std::string& path, bool writable, std::optional<VolumeKind> kind) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Fail(VX_FILE_NOT_FOUND, fmt::format("no voxel database at '{}'", path));
    }
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    std::unique_ptr<Database> database(new Database(path, OpenFile(path, flags), writable));
    if (writable) database->Execute("PRAGMA synchronous = FULL");
    // Checked before the overrides are dropped, so a file of the wrong format or kind is refused
    // without being changed.
    database->ReadMeta(kind);
    if (writable) database->DiscardOverrides();
    return database;
}

void Database::ReadMeta(std::optional<VolumeKind> kind) {
    // Slots 0-5 hold the corners in the order of `kMetaKeys`, slot 6 the format. Rows may come in
    // any order, and unknown keys are ignored.
    int64_t values[7] = {};
    bool found[7] = {};
    // Stands when the file has no "kind" row; that key is therefore not among those required
    // below.
    int64_t stored = static_cast<int64_t>(VolumeKind::Terrain);
    Statement read(db_, "SELECT key, value FROM meta");
    while (read.Step()) {
        const std::string key = read.Text(0);
        if (key == "kind") stored = read.Integer(1);
        if (key == "format") {
            values[6] = read.Integer(1);
            found[6] = true;
        }
        for (int i = 0; i < 6; ++i) {
            if (key == kMetaKeys[i]) {
                values[i] = read.Integer(1);
                found[i] = true;
            }
        }
    }
    for (bool present : found) {
        if (!present) Fail(VX_CORRUPT_DATA, fmt::format("'{}' lacks the voxel database's settings", path_));
    }
    if (values[6] != kFormatVersion) {
        Fail(VX_VERSION_MISMATCH, fmt::format("'{}' is of voxel database format {}", path_, values[6]));
    }
    if (kind && stored != static_cast<int64_t>(*kind)) {
        Fail(VX_INVALID_ARGUMENT,
             fmt::format("'{}' holds volume kind {}, not {}", path_, stored, static_cast<int64_t>(*kind)));
    }
    const auto coordinate = [&](int i) {
        // SQLite integers have 64 bits, so the range is checked before narrowing; a value such as
        // 2^31 would otherwise wrap to a negative corner.
        if (values[i] < INT32_MIN || values[i] > INT32_MAX) Fail(VX_CORRUPT_DATA, "a region corner out of range");
        return static_cast<int32_t>(values[i]);
    };
    region_ = {{coordinate(0), coordinate(1), coordinate(2)}, {coordinate(3), coordinate(4), coordinate(5)}};
    if (!region_.IsValid()) Fail(VX_CORRUPT_DATA, fmt::format("'{}' holds an inverted region", path_));
}

std::optional<Bytes> Database::ReadChunk(Int3 key, bool pending) const {
    // A chunk without an override falls through to the accepted table, and one in neither gives
    // `nullopt`.
    if (pending) {
        Statement read(db_, "SELECT data FROM override_chunks WHERE x = ?1 AND y = ?2 AND z = ?3");
        if (read.BindKey(key).Step()) return read.Blob(0);
    }
    Statement read(db_, "SELECT data FROM chunks WHERE x = ?1 AND y = ?2 AND z = ?3");
    if (read.BindKey(key).Step()) return read.Blob(0);
    return std::nullopt;
}

void Database::WriteOverride(Int3 key, ByteView data) {
    if (!writable_) Fail(VX_READ_ONLY, fmt::format("'{}' is open read-only", path_));
    // Replacing means that a second edit of the same chunk overwrites the first, leaving one
    // override per key.
    Statement write(db_, "INSERT OR REPLACE INTO override_chunks (x, y, z, data) VALUES (?1, ?2, ?3, ?4)");
    write.BindKey(key).Bind(4, data).Run();
}

void Database::Accept(const std::vector<std::pair<Int3, Bytes>>& edited) {
    if (!writable_) Fail(VX_READ_ONLY, fmt::format("cannot commit to the read-only voxel database '{}'", path_));
    // Takes the write lock at once, so a competing writer makes this fail before any row is
    // written. It stands outside the `try` because a failed BEGIN leaves nothing to roll back.
    Execute("BEGIN IMMEDIATE");
    try {
        for (const auto& [key, data] : edited) WriteOverride(key, data);
        // Moves overrides from earlier `WriteOverride` calls as well as those just written.
        Execute(
            "INSERT OR REPLACE INTO chunks (x, y, z, data) SELECT x, y, z, data FROM override_chunks;"
            "DELETE FROM override_chunks;");
        Execute("COMMIT");
    } catch (...) {
        // Calls SQLite directly because `Execute` could throw and replace the exception being
        // passed on.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::DiscardOverrides() {
    if (!writable_) return;
    Execute("DELETE FROM override_chunks");
}

std::vector<Int3> Database::StoredChunks() const {
    std::vector<Int3> keys;
    // UNION drops duplicates, so a chunk with both an accepted and a pending version is listed
    // once.
    Statement read(db_, "SELECT x, y, z FROM chunks UNION SELECT x, y, z FROM override_chunks");
    while (read.Step()) {
        keys.push_back({static_cast<int32_t>(read.Integer(0)), static_cast<int32_t>(read.Integer(1)),
                        static_cast<int32_t>(read.Integer(2))});
    }
    return keys;
}

std::string Database::CheckIntegrity() const {
    Statement check(db_, "PRAGMA integrity_check");
    std::string result;
    while (check.Step()) result += check.Text(0);
    return result;
}

}  // namespace qv::voxel
