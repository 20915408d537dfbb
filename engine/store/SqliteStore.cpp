// The SQLite store: one table, statements prepared once, every write its own commit in WAL mode
// (synchronous=NORMAL keeps commits safe from a killed process, only a power cut can cost the
// last few). A file that will not open as ours is set aside for inspection, never deleted.
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace hc {
namespace {
namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
constexpr int kSchemaVersion = 1;
// Only another running copy of the game can hold the write lock and its commits take
// microseconds; waiting longer than this would just freeze a frame.
constexpr int kBusyTimeoutMs = 250;

// Stored in the `kind` column so a value keeps the type it was written with even if SQLite
// would happily convert it.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2, kAnyKind = -1 };

// `value` has no declared type, so SQLite keeps each value in the storage class it was bound as.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
    "PRAGMA user_version = 1;"
    "COMMIT;";

struct Column {
    std::string name, type;
    int notNull, primaryKey;
    bool operator==(const Column&) const = default;
};
const std::vector<Column> kExpectedColumns = {
    {"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// A connection ready for use, or why there is none.
struct Connection {
    DbPtr db;
    int code = SQLITE_OK;
    std::string error;
};

Connection Fail(sqlite3* db, int code, std::string error = {}) {
    if (error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return Connection{nullptr, code, std::move(error)};
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, column)))
                : std::string();
}

// Runs a statement that yields at most one interesting text cell (a pragma's answer).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        out = ColumnText(s.get(), 0);
        // quick_check reports every problem as its own row; the first is enough to go on.
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLITE_OK when the file holds our table or nothing at all (then `empty` is set). Only reads,
// so a file that turns out not to be ours is set aside exactly as it was found.
int InspectSchema(sqlite3* db, bool& empty, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')", -1, &raw, nullptr);
    StatementPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    std::vector<Column> columns;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        columns.push_back({ColumnText(s.get(), 0), ColumnText(s.get(), 1), sqlite3_column_int(s.get(), 2),
                           sqlite3_column_int(s.get(), 3)});
    }
    if (rc != SQLITE_DONE) return rc;
    empty = false;
    if (columns == kExpectedColumns) return SQLITE_OK;
    if (!columns.empty()) {
        error = "its settings table has an unexpected layout";
        return SQLITE_CORRUPT;
    }
    std::string objects;
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return rc;
    if (objects != "0") {
        error = "it holds other tables but no settings";
        return SQLITE_CORRUPT;
    }
    empty = true;
    return SQLITE_OK;
}

Connection Connect(const fs::path& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return Fail(db.get(), rc);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Closing a connection normally deletes the -wal file; while we do not yet know whether
    // this file is healthy, keep it, since it may hold the last commits of a damaged one.
    int persistWal = 1;
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

    // SQLite reads lazily, so a file of garbage only shows itself here.
    std::string answer;
    rc = QueryText(db.get(), "PRAGMA quick_check", answer);
    if (rc != SQLITE_OK) return Fail(db.get(), rc);
    if (answer != "ok") return Fail(db.get(), SQLITE_CORRUPT, "integrity check: " + answer);
    bool empty = false;
    std::string error;
    rc = InspectSchema(db.get(), empty, error);
    if (rc != SQLITE_OK) return Fail(db.get(), rc, error);

    rc = QueryText(db.get(), "PRAGMA journal_mode = WAL", answer);
    if (rc != SQLITE_OK) return Fail(db.get(), rc);
    if (answer != "wal") {
        // Some network file systems cannot share the WAL index; the rollback journal is slower
        // per write but just as safe, so keep going.
        Log::Warning("Settings: " + path.string() + " stays in journal mode '" + answer + "'");
    }
    rc = sqlite3_exec(db.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db.get(), rc);
    if (empty) {
        static_assert(kSchemaVersion == 1, "update kCreateSchema's user_version");
        rc = sqlite3_exec(db.get(), kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Connection failed = Fail(db.get(), rc);
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    }
    persistWal = 0;
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return Connection{std::move(db), SQLITE_OK, {}};
}

// Conditions that pass by themselves: the file is fine, so it must not be set aside.
bool IsTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path WithSuffix(fs::path p, std::string_view suffix) {
    p += suffix;
    return p;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the database out of the way. Its -wal/-shm keep their suffixes on the new name so the
// set-aside copy still opens with its last commits.
bool MoveAside(const fs::path& path, fs::path& aside, std::string& error) {
    const fs::path base = WithSuffix(path, ".damaged-" + Timestamp());
    aside = base;
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-shm")); ++n) {
        aside = WithSuffix(base, "-" + std::to_string(n));
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = "could not rename " + path.string() + " to " + aside.string() + ": " + ec.message();
        return false;
    }
    for (std::string_view suffix : {"-wal", "-shm"}) {
        const fs::path companion = WithSuffix(path, suffix);
        if (!Exists(companion)) continue;
        fs::rename(companion, WithSuffix(aside, suffix), ec);
        // A stale log left beside the new database would be replayed into it.
        if (ec && !fs::remove(companion, ec)) {
            error = "could not move or remove " + companion.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// SQLITE_STATIC is safe because every use clears its bindings before the caller's data goes.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would store as NULL.
    return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves a statement ready for its next use however the current one ends; an unreset SELECT
// would also hold a read transaction open and stop the WAL from being checkpointed.
class Rewind {
public:
    explicit Rewind(sqlite3_stmt* s) : s_(s) {}
    ~Rewind() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

private:
    sqlite3_stmt* s_;
};

std::string Quoted(std::string_view key) { return "'" + std::string(key) + "'"; }
}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& directory) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("Settings: cannot create " + directory.string() + ": " + ec.message());
        return nullptr;
    }
    const fs::path path = directory / kFileName;
    Connection c = Connect(path);
    if (!c.db) {
        if (IsTransient(c.code) || !Exists(path)) {
            Log::Error("Settings: cannot open " + path.string() + ": " + c.error);
            return nullptr;
        }
        fs::path aside;
        std::string moveError;
        if (!MoveAside(path, aside, moveError)) {
            Log::Error("Settings: " + path.string() + " is unusable (" + c.error + ") and " + moveError);
            return nullptr;
        }
        Log::Error("Settings: " + path.string() + " is unusable (" + c.error + "); moved it to " + aside.string() +
                   " and started a new one");
        c = Connect(path);
        if (!c.db) {
            Log::Error("Settings: cannot create a new database at " + path.string() + ": " + c.error);
            return nullptr;
        }
    }

    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->path_ = path;
    store->db_ = c.db.release();
    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&store->select_, "SELECT kind, value FROM settings WHERE key = ?1"},
        {&store->upsert_,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&store->delete_, "DELETE FROM settings WHERE key = ?1"},
        {&store->deleteAll_, "DELETE FROM settings"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(store->db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) {
            Log::Error("Settings: cannot prepare a statement on " + path.string() + ": " + sqlite3_errmsg(store->db_));
            return nullptr;
        }
    }
    return store;
}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* s : {select_, upsert_, delete_, deleteAll_}) sqlite3_finalize(s);
    if (db_ && sqlite3_close(db_) != SQLITE_OK) {
        Log::Warning("Settings: closing " + path_.string() + ": " + sqlite3_errmsg(db_));
    }
}

bool SqliteStore::Find(std::string_view key, int kind) {
    int rc = BindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return kind == kAnyKind || sqlite3_column_int(select_, 0) == kind;
    if (rc != SQLITE_DONE) Report("read " + Quoted(key));
    return false;
}

void SqliteStore::Commit(sqlite3_stmt* statement, int bindResult, std::string_view what) {
    int rc = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    if (rc != SQLITE_DONE) Report(what);
}

void SqliteStore::Report(std::string_view what) {
    Log::Error("Settings: could not " + std::string(what) + " in " + path_.string() + ": " + sqlite3_errmsg(db_));
}

int SqliteStore::GetInt(std::string_view key, int def) {
    Rewind rewind(select_);
    if (!Find(key, kInt) || sqlite3_column_type(select_, 1) != SQLITE_INTEGER) return def;
    const sqlite3_int64 v = sqlite3_column_int64(select_, 1);
    return v < INT_MIN || v > INT_MAX ? def : int(v);
}

float SqliteStore::GetFloat(std::string_view key, float def) {
    Rewind rewind(select_);
    if (!Find(key, kFloat)) return def;
    switch (sqlite3_column_type(select_, 1)) {
        // SQLite stores a NaN as NULL, and nothing else of ours is ever NULL.
        case SQLITE_NULL: return std::nanf("");
        case SQLITE_FLOAT:
        case SQLITE_INTEGER: return float(sqlite3_column_double(select_, 1));
        default: return def;
    }
}

std::string SqliteStore::GetString(std::string_view key, std::string_view def) {
    Rewind rewind(select_);
    if (!Find(key, kString) || sqlite3_column_type(select_, 1) != SQLITE_TEXT) return std::string(def);
    return ColumnText(select_, 1);
}

void SqliteStore::SetInt(std::string_view key, int value) {
    Rewind rewind(upsert_);
    int rc = BindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kInt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, value);
    Commit(upsert_, rc, "save " + Quoted(key));
}

void SqliteStore::SetFloat(std::string_view key, float value) {
    Rewind rewind(upsert_);
    int rc = BindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kFloat);
    if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert_, 3, double(value));
    Commit(upsert_, rc, "save " + Quoted(key));
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
    Rewind rewind(upsert_);
    int rc = BindText(upsert_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, kString);
    if (rc == SQLITE_OK) rc = BindText(upsert_, 3, value);
    Commit(upsert_, rc, "save " + Quoted(key));
}

bool SqliteStore::HasKey(std::string_view key) {
    Rewind rewind(select_);
    return Find(key, kAnyKind);
}

void SqliteStore::DeleteKey(std::string_view key) {
    Rewind rewind(delete_);
    Commit(delete_, BindText(delete_, 1, key), "delete " + Quoted(key));
}

void SqliteStore::DeleteAll() {
    Rewind rewind(deleteAll_);
    Commit(deleteAll_, SQLITE_OK, "delete all settings");
}

StoredValues SqliteStore::All() {
    StoredValues values;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &raw, nullptr);
    StatementPtr s(raw);
    if (rc != SQLITE_OK) {
        Report("list the settings");
        return values;
    }
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string key = ColumnText(s.get(), 0);
        const int type = sqlite3_column_type(s.get(), 2);
        switch (sqlite3_column_int(s.get(), 1)) {
            case kInt: {
                const sqlite3_int64 v = sqlite3_column_int64(s.get(), 2);
                if (type == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX) values.emplace(std::move(key), int(v));
                break;
            }
            case kFloat:
                if (type == SQLITE_NULL)
                    values.emplace(std::move(key), std::nanf(""));
                else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
                    values.emplace(std::move(key), float(sqlite3_column_double(s.get(), 2)));
                break;
            case kString:
                if (type == SQLITE_TEXT) values.emplace(std::move(key), ColumnText(s.get(), 2));
                break;
            default: break;  // a row no reader of ours would see
        }
    }
    if (rc != SQLITE_DONE) Report("list the settings");
    return values;
}

bool SqliteStore::ReplaceAll(const StoredValues& values) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Report("start replacing the settings");
        return false;
    }
    auto fail = [this](std::string_view what) {
        Report(what);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    {
        Rewind rewind(deleteAll_);
        if (sqlite3_step(deleteAll_) != SQLITE_DONE) return fail("clear the settings");
    }
    for (const auto& [key, value] : values) {
        Rewind rewind(upsert_);
        int rc = BindText(upsert_, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, int(value.index()));
        if (rc == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&value))
                rc = sqlite3_bind_int(upsert_, 3, *i);
            else if (const float* f = std::get_if<float>(&value))
                rc = sqlite3_bind_double(upsert_, 3, double(*f));
            else
                rc = BindText(upsert_, 3, std::get<std::string>(value));
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) return fail("save " + Quoted(key));
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit the new settings");
    return true;
}

bool SqliteStore::CopyTo(const std::filesystem::path& target, std::string& error) {
    if (Exists(target)) {
        error = target.string() + " already exists";
        return false;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr copy(raw);
    if (rc != SQLITE_OK) {
        error = "cannot create " + target.string() + ": " + (copy ? sqlite3_errmsg(copy.get()) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", db_, "main");
    if (!backup) {
        error = "cannot copy to " + target.string() + ": " + sqlite3_errmsg(copy.get());
        return false;
    }
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        error = "copying to " + target.string() + " failed: " + sqlite3_errstr(rc);
        return false;
    }
    return true;
}

}  // namespace hc
