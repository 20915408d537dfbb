// Persistent player settings: small typed key/value pairs (volumes, progress flags, the last
// profile) that must survive a crash. Game code talks to SettingsStore; the game owns one
// SqliteStore opened on DefaultDataDirectory(), tests and headless runs use MemoryStore.
// Every store is used from the main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace hc {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "settings values are 32-bit");

// One stored value with its type, and a whole store's worth of them by key.
using StoredValue = std::variant<int, float, std::string>;
using StoredValues = std::map<std::string, StoredValue, std::less<>>;

// Keys are case-sensitive and compared byte for byte. A key holds one value of one type:
// reading it as another type gives the default, and writing another type replaces it.
class SettingsStore {
public:
    SettingsStore() = default;
    virtual ~SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    virtual int GetInt(std::string_view key, int def = 0) = 0;
    virtual float GetFloat(std::string_view key, float def = 0) = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = "") = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Every key with its value, as a snapshot.
    virtual StoredValues All() = 0;
    // Replaces the whole store by `values` at once: afterwards it holds exactly them, or, when
    // false is returned (logged), exactly what it held before.
    virtual bool ReplaceAll(const StoredValues& values) = 0;
};

// Forgets everything when destroyed.
class MemoryStore : public SettingsStore {
public:
    int GetInt(std::string_view key, int def = 0) override;
    float GetFloat(std::string_view key, float def = 0) override;
    std::string GetString(std::string_view key, std::string_view def = "") override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    StoredValues All() override;
    bool ReplaceAll(const StoredValues& values) override;

private:
    StoredValues values_;
};

// Settings in `<directory>/settings.db`. Each Set/Delete is committed before it returns, so a
// killed process loses nothing. Reads go to the database, so they always show the last write
// that succeeded. A failed write is logged as an error and otherwise ignored: the game keeps
// running with the value it had.
class SqliteStore : public SettingsStore {
public:
    // Creates `directory` if needed. A database that cannot be opened or is damaged is renamed
    // to `settings.db.damaged-YYYYMMDD-HHMMSS` (its -wal/-shm files follow it), logged as an
    // error and replaced by an empty one. Returns nullptr, with an error logged, when no usable
    // database can be had (directory not creatable, file locked by another process, fresh
    // database refused); the caller should then carry on with a MemoryStore.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& directory);
    ~SqliteStore() override;

    int GetInt(std::string_view key, int def = 0) override;
    float GetFloat(std::string_view key, float def = 0) override;
    std::string GetString(std::string_view key, std::string_view def = "") override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    StoredValues All() override;
    bool ReplaceAll(const StoredValues& values) override;

    const std::filesystem::path& DatabasePath() const { return path_; }
    // Writes a consistent copy of the database to `target` (which must not exist yet); false
    // with `error` filled in when it cannot.
    bool CopyTo(const std::filesystem::path& target, std::string& error);

private:
    SqliteStore() = default;
    // Steps `select_` for `key`; true when a row of `kind` (or any kind, if negative) is there.
    bool Find(std::string_view key, int kind);
    // Steps a bound write statement, logging the failure (of `bindResult` or the step) as `what`.
    void Commit(sqlite3_stmt* statement, int bindResult, std::string_view what);
    void Report(std::string_view what);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

// Where the game keeps its saved data: `$XDG_DATA_HOME/hidden-canvas` when that variable holds
// an absolute path, else `$HOME/.local/share/hidden-canvas`.
std::filesystem::path DefaultDataDirectory();

}  // namespace hc
