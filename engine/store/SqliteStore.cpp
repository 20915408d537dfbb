// The SQLite store: one table, statements prepared once, every write its own commit in WAL mode
// (synchronous=NORMAL keeps commits safe from a killed process, only a power cut can cost the
// last few). A file that will not open as ours is set aside for inspection, never deleted.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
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
struct DbConnection {
    DbPtr db;
    int code = SQLITE_OK;
    std::string error;
};

DbConnection Fail(sqlite3* db, int code, std::string error = {}) {
    if (error.empty()) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return DbConnection{nullptr, code, std::move(error)};
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              size_t(sqlite3_column_bytes(s, column)))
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
        db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')", -1, &raw,
        nullptr);
    StatementPtr s(raw);
    if (rc != SQLITE_OK) return rc;
    std::vector<Column> columns;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        columns.push_back({ColumnText(s.get(), 0), ColumnText(s.get(), 1),
                           sqlite3_column_int(s.get(), 2), sqlite3_column_int(s.get(), 3)});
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

DbConnection Connect(const fs::path& path) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
            DbConnection failed = Fail(db.get(), rc);
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    }
    persistWal = 0;
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    return DbConnection{std::move(db), SQLITE_OK, {}};
}

// A connection that only reads. A database in WAL mode needs its -shm file, which a read-only
// folder cannot hold; then the file is read as it stands (immutable), which is all a session
// that never writes needs.
DbConnection ConnectReadOnly(const fs::path& path) {
    DbConnection last;
    for (bool immutable : {false, true}) {
        const std::string uri = "file:" + path.string() + (immutable ? "?immutable=1" : "");
        sqlite3* raw = nullptr;
        int rc =
            sqlite3_open_v2(uri.c_str(), &raw,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        DbPtr db(raw);
        std::string answer;
        if (rc == SQLITE_OK) rc = QueryText(db.get(), "PRAGMA quick_check", answer);
        if (rc == SQLITE_OK && answer != "ok") {
            last = Fail(db.get(), SQLITE_CORRUPT, "integrity check: " + answer);
            continue;
        }
        bool empty = false;
        std::string error;
        if (rc == SQLITE_OK) rc = InspectSchema(db.get(), empty, error);
        if (rc == SQLITE_OK && empty) {
            last = Fail(db.get(), SQLITE_EMPTY, "it holds no settings table");
            break;
        }
        if (rc == SQLITE_OK) return DbConnection{std::move(db), SQLITE_OK, {}};
        last = Fail(db.get(), rc, error);
    }
    return last;
}

bool Writable(const fs::path& p) {
    return access(p.c_str(), W_OK) == 0;
}

// Conditions that pass by themselves: the file is fine, so it must not be set aside.
bool IsTransient(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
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
    for (int n = 2;
         Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-shm"));
         ++n) {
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
    return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Leaves a statement ready for its next use however the current one ends; an unreset SELECT
// would also hold a read transaction open and stop the WAL from being checkpointed.
class Rewind {
public:
    explicit Rewind(sqlite3_stmt* s) : s_(s) {}
    ~Rewind() {
        if (!s_) return;
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Rewind(const Rewind&) = delete;
    Rewind& operator=(const Rewind&) = delete;

private:
    sqlite3_stmt* s_;
};

std::string Quoted(std::string_view key) {
    return "'" + std::string(key) + "'";
}
}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& directory,
                                               OpenOptions options) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("Settings: cannot create " + directory.string() + ": " + ec.message());
        return nullptr;
    }
    const fs::path path = directory / kFileName;
    // A read-only file or folder is no sign of damage: read what is there and write nothing.
    if (options.readOnly || !Writable(directory) || (Exists(path) && !Writable(path))) {
        std::unique_ptr<SqliteStore> store(new SqliteStore());
        store->path_ = path;
        store->readOnly_ = true;
        std::string what = "is read-only";
        if (Exists(path)) {
            DbConnection c = ConnectReadOnly(path);
            if (c.db) {
                store->db_ = c.db.release();
                if (sqlite3_prepare_v3(
                        store->db_, "SELECT kind, value FROM settings WHERE key = ?1", -1,
                        SQLITE_PREPARE_PERSISTENT, &store->select_, nullptr) != SQLITE_OK)
                    what += " and cannot be read (" + std::string(sqlite3_errmsg(store->db_)) + ")";
            } else {
                what += " and cannot be read (" + c.error + ")";
            }
        }
        Log::Error("Settings: " + path.string() + " " + what +
                   "; this session's progress is kept in memory only");
        store->SetTrouble(Trouble::ReadOnly);
        return store;
    }
    DbConnection c = Connect(path);
    if (!c.db) {
        if (IsTransient(c.code) || !Exists(path)) {
            Log::Error("Settings: cannot open " + path.string() + ": " + c.error);
            return nullptr;
        }
        fs::path aside;
        std::string moveError;
        if (!MoveAside(path, aside, moveError)) {
            Log::Error("Settings: " + path.string() + " is unusable (" + c.error + ") and " +
                       moveError);
            return nullptr;
        }
        Log::Error("Settings: " + path.string() + " is unusable (" + c.error + "); moved it to " +
                   aside.string() + " and started a new one");
        c = Connect(path);
        if (!c.db) {
            Log::Error("Settings: cannot create a new database at " + path.string() + ": " +
                       c.error);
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
        if (sqlite3_prepare_v3(store->db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) !=
            SQLITE_OK) {
            Log::Error("Settings: cannot prepare a statement on " + path.string() + ": " +
                       sqlite3_errmsg(store->db_));
            return nullptr;
        }
    }
    return store;
}

SqliteStore::~SqliteStore() {
    if (!held_.empty() || heldDeleteAll_)
        Log::Error("Settings: " + std::to_string(HeldWrites()) +
                   " change(s) could not be saved to " + path_.string() + " this session");
    for (sqlite3_stmt* s : {select_, upsert_, delete_, deleteAll_}) sqlite3_finalize(s);
    if (db_ && sqlite3_close(db_) != SQLITE_OK) {
        Log::Warning("Settings: closing " + path_.string() + ": " + sqlite3_errmsg(db_));
    }
}

bool SqliteStore::Find(std::string_view key, int kind) {
    if (!select_) return false;
    int rc = BindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return kind == kAnyKind || sqlite3_column_int(select_, 0) == kind;
    if (rc != SQLITE_DONE)
        Log::Error("Settings: could not read " + Quoted(key) + " in " + path_.string() + ": " +
                   sqlite3_errmsg(db_));
    return false;
}

bool SqliteStore::Failed(int rc, std::string_view what, int callerErrno) {
    if (trouble() != Trouble::None) return false;  // said once, until saving works again
    Trouble t = Trouble::WriteFailed;
    std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // SQLite keeps the errno of the main file only; a failed write to the log leaves it in errno.
    int errnoValue = db_ ? sqlite3_system_errno(db_) : 0;
    if (errnoValue == 0) errnoValue = callerErrno;
    // A file size limit leaves the file no more room, just as a full disk or quota does.
    if ((rc & 0xff) == SQLITE_FULL || errnoValue == ENOSPC || errnoValue == EDQUOT ||
        errnoValue == EFBIG) {
        t = Trouble::DiskFull;
        why = "the disk is full (" + why + ")";
    } else if ((rc & 0xff) == SQLITE_READONLY || errnoValue == EROFS) {
        t = Trouble::ReadOnly;
        why = "the file is read-only (" + why + ")";
    }
    Log::Error("Settings: could not " + std::string(what) + " in " + path_.string() + ": " + why +
               "; changes are kept in memory and saved when writing works again");
    SetTrouble(t);
    return false;
}

void SqliteStore::Recovered() {
    if (trouble() == Trouble::None) return;
    Log::Info("Settings: saving to " + path_.string() + " works again");
    SetTrouble(Trouble::None);
}

// The `kind` column is the index of the value's type.
static_assert(std::variant_size_v<std::variant<int, float, std::string>> == 3 && kInt == 0 &&
              kFloat == 1 && kString == 2);

bool SqliteStore::Save(std::string_view key, const std::optional<Value>& value) {
    if (readOnly_ || !db_) return false;
    sqlite3_stmt* s = value ? upsert_ : delete_;
    Rewind rewind(s);
    int rc = BindText(s, 1, key);
    if (value) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, int(value->index()));
        if (rc == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&*value))
                rc = sqlite3_bind_int(s, 3, *i);
            else if (const float* f = std::get_if<float>(&*value))
                rc = sqlite3_bind_double(s, 3, double(*f));
            else
                rc = BindText(s, 3, std::get<std::string>(*value));
        }
    }
    errno = 0;
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    return Failed(rc, (value ? "save " : "delete ") + Quoted(key), errno);
}

bool SqliteStore::SaveDeleteAll() {
    if (readOnly_ || !db_) return false;
    Rewind rewind(deleteAll_);
    errno = 0;
    const int rc = sqlite3_step(deleteAll_);
    return rc == SQLITE_DONE || Failed(rc, "delete all settings", errno);
}

bool SqliteStore::SaveHeld() {
    if (heldDeleteAll_) {
        if (!SaveDeleteAll()) return false;
        heldDeleteAll_ = false;
    }
    while (!held_.empty()) {
        auto it = held_.begin();
        if (!Save(it->first, it->second)) return false;
        held_.erase(it);
    }
    return true;
}

void SqliteStore::Write(std::string_view key, std::optional<Value> value) {
    // Held writes go first, so a later save never lands under an older held one.
    if (SaveHeld() && Save(key, value)) {
        Recovered();
        return;
    }
    auto it = held_.find(key);
    if (it == held_.end())
        held_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

const std::optional<SqliteStore::Value>* SqliteStore::Held(std::string_view key) const {
    auto it = held_.find(key);
    if (it != held_.end()) return &it->second;
    // After a held DeleteAll, what the database holds is gone as far as reads go.
    static const std::optional<Value> kDeleted;
    return heldDeleteAll_ ? &kDeleted : nullptr;
}

int SqliteStore::GetInt(std::string_view key, int def) {
    if (auto* h = Held(key))
        return *h && std::holds_alternative<int>(**h) ? std::get<int>(**h) : def;
    Rewind rewind(select_);
    if (!Find(key, kInt) || sqlite3_column_type(select_, 1) != SQLITE_INTEGER) return def;
    const sqlite3_int64 v = sqlite3_column_int64(select_, 1);
    return v < INT_MIN || v > INT_MAX ? def : int(v);
}

float SqliteStore::GetFloat(std::string_view key, float def) {
    if (auto* h = Held(key))
        return *h && std::holds_alternative<float>(**h) ? std::get<float>(**h) : def;
    Rewind rewind(select_);
    if (!Find(key, kFloat)) return def;
    switch (sqlite3_column_type(select_, 1)) {
        // SQLite stores a NaN as NULL, and nothing else of ours is ever NULL.
        case SQLITE_NULL:
            return std::nanf("");
        case SQLITE_FLOAT:
        case SQLITE_INTEGER:
            return float(sqlite3_column_double(select_, 1));
        default:
            return def;
    }
}

std::string SqliteStore::GetString(std::string_view key, std::string_view def) {
    if (auto* h = Held(key))
        return *h && std::holds_alternative<std::string>(**h) ? std::get<std::string>(**h)
                                                              : std::string(def);
    Rewind rewind(select_);
    if (!Find(key, kString) || sqlite3_column_type(select_, 1) != SQLITE_TEXT)
        return std::string(def);
    return ColumnText(select_, 1);
}

void SqliteStore::SetInt(std::string_view key, int value) {
    Write(key, Value(value));
}
void SqliteStore::SetFloat(std::string_view key, float value) {
    Write(key, Value(value));
}
void SqliteStore::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::string(value)));
}

bool SqliteStore::HasKey(std::string_view key) {
    if (auto* h = Held(key)) return h->has_value();
    Rewind rewind(select_);
    return Find(key, kAnyKind);
}

void SqliteStore::DeleteKey(std::string_view key) {
    Write(key, std::nullopt);
}

void SqliteStore::DeleteAll() {
    held_.clear();
    heldDeleteAll_ = true;
    if (SaveHeld()) Recovered();
}

void SqliteStore::Report(std::string_view what) {
    Log::Error("Settings: could not " + std::string(what) + " in " + path_.string() + ": " +
               (db_ ? sqlite3_errmsg(db_) : "the database is not open"));
}

StoredValues SqliteStore::All() {
    StoredValues values;
    if (!db_) return values;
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
                if (type == SQLITE_INTEGER && v >= INT_MIN && v <= INT_MAX)
                    values.emplace(std::move(key), int(v));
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
            default:
                break;  // a row no reader of ours would see
        }
    }
    if (rc != SQLITE_DONE) Report("list the settings");
    // Writes not saved yet are what the store holds: they read back like the saved ones.
    if (heldDeleteAll_) values.clear();
    for (const auto& [key, value] : held_) {
        if (value)
            values.insert_or_assign(key, *value);
        else if (auto it = values.find(key); it != values.end())
            values.erase(it);
    }
    return values;
}

bool SqliteStore::ReplaceAll(const StoredValues& values) {
    if (readOnly_ || !db_) {
        Log::Error("Settings: cannot replace the settings in " + path_.string() +
                   ": the database is read-only");
        return false;
    }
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
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("commit the new settings");
    // The new values replace whatever was waiting to be saved.
    held_.clear();
    heldDeleteAll_ = false;
    Recovered();
    return true;
}

bool SqliteStore::CopyTo(const std::filesystem::path& target, std::string& error) {
    if (!db_) {
        error = "the database is not open";
        return false;
    }
    if (Exists(target)) {
        error = target.string() + " already exists";
        return false;
    }
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr copy(raw);
    if (rc != SQLITE_OK) {
        error = "cannot create " + target.string() + ": " +
                (copy ? sqlite3_errmsg(copy.get()) : sqlite3_errstr(rc));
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
