// Persistent player settings: small typed key/value pairs (volumes, progress flags, the last
// profile) that must survive a crash. Game code talks to SettingsStore; the game owns one
// SqliteStore opened on DefaultDataDirectory(), tests and headless runs use MemoryStore.
// Every store is used from the main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/core/Signal.h"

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

    // Why writes do not reach the disk at the moment, if they do not. The values written still
    // read back for the rest of the session.
    enum class Trouble { None, DiskFull, ReadOnly, WriteFailed };
    Trouble trouble() const { return trouble_; }
    // True the first time it is asked once trouble has begun, and never again for this store:
    // whoever tells the player asks, so the player hears it once a session.
    bool TakeTroubleNews() { return std::exchange(news_, false); }
    // Raised when trouble begins (also when it begins again after writes had recovered).
    Signal<> troubleBegan;

protected:
    void SetTrouble(Trouble t) {
        const bool began = trouble_ == Trouble::None && t != Trouble::None;
        trouble_ = t;
        if (!began) return;
        if (!told_) news_ = told_ = true;
        troubleBegan.Raise();
    }

private:
    Trouble trouble_ = Trouble::None;
    bool news_ = false, told_ = false;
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

    // Stands in for a store on a failing disk: from now on every write keeps its value, as
    // SqliteStore does, and reports `trouble` (None: writing works again).
    void SimulateTrouble(Trouble trouble) { simulated_ = trouble; }

private:
    void Wrote() { SetTrouble(simulated_); }

    StoredValues values_;
    Trouble simulated_ = Trouble::None;
};

// Settings in `<directory>/settings.db`. Each Set/Delete is committed before it returns, so a
// killed process loses nothing. A write that fails (a full disk, a read-only file, a lock held
// by another program) keeps its value in memory, so reads show it and the session goes on as if
// it were saved; every later write first tries again to save what is held. The first failure is
// one error line and sets trouble(); saving again is one line more. What the database held
// before is never lost or replaced by a failing write.
class SqliteStore : public SettingsStore {
public:
    struct OpenOptions {
        // Read the database but never write it, as when the file or its folder is read-only.
        bool readOnly = false;
    };
    // Creates `directory` if needed. A database that cannot be opened or is damaged is renamed
    // to `settings.db.damaged-YYYYMMDD-HHMMSS` (its -wal/-shm files follow it), logged as an
    // error and replaced by an empty one. A read-only file or folder is found at once: the store
    // reads what is saved, keeps writes in memory, sets trouble() to ReadOnly with one line, and
    // moves nothing aside. Returns nullptr, with an error logged, when no usable database can be
    // had (directory not creatable, file locked by another process, fresh database refused);
    // the caller should then carry on with a MemoryStore.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& directory,
                                             OpenOptions options);
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& directory) {
        return Open(directory, OpenOptions{});
    }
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

    // Writes held in memory because they could not be saved yet.
    size_t HeldWrites() const { return held_.size() + (heldDeleteAll_ ? 1 : 0); }

private:
    using Value = std::variant<int, float, std::string>;
    SqliteStore() = default;
    // Steps `select_` for `key`; true when a row of `kind` (or any kind, if negative) is there.
    bool Find(std::string_view key, int kind);
    // Logs a failure of a whole-store operation (`what`) with SQLite's message.
    void Report(std::string_view what);
    // The held write of `key`, if any: a value, or nullopt inside for a held deletion.
    const std::optional<Value>* Held(std::string_view key) const;
    // Saves `value` (nullopt: deletes) for `key` now; false, with the trouble noted, on failure.
    bool Save(std::string_view key, const std::optional<Value>& value);
    bool SaveDeleteAll();
    // Tries the held writes again, oldest state first; true when nothing is held any more.
    bool SaveHeld();
    // Saves a write, or holds it when it cannot be saved (or older writes are still held).
    void Write(std::string_view key, std::optional<Value> value);
    bool Failed(int rc, std::string_view what, int callerErrno);
    void Recovered();

    std::map<std::string, std::optional<Value>, std::less<>> held_;
    bool heldDeleteAll_ = false;  // a DeleteAll not yet saved: the database's rows do not count
    bool readOnly_ = false;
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
