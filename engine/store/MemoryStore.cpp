// The in-memory store: one map of typed values, the reference behaviour SqliteStore matches.
#include "engine/store/SettingsStore.h"

namespace hc {
namespace {
// Keeps settings in values_, a map whose entries remember their type. Getters use Lookup, which
// gives null both for a missing key and for a value of another type, so either case returns the
// caller's default: after SetInt, GetFloat on that key gives def. Setters use Store, which
// replaces the old value together with its type, then call Wrote once the map has changed.
template <class T, class Map>
const T* Lookup(const Map& values, std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class Map, class T>
void Store(Map& values, std::string_view key, T&& value) {
    auto it = values.find(key);
    if (it == values.end()) {
        // Only a new key is copied into a string; overwriting reuses the stored one.
        values.emplace(std::string(key), std::forward<T>(value));
    } else {
        it->second = std::forward<T>(value);
    }
}
}  // namespace

int MemoryStore::GetInt(std::string_view key, int def) {
    const int* v = Lookup<int>(values_, key);
    return v ? *v : def;
}

float MemoryStore::GetFloat(std::string_view key, float def) {
    const float* v = Lookup<float>(values_, key);
    return v ? *v : def;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view def) {
    const std::string* v = Lookup<std::string>(values_, key);
    return v ? *v : std::string(def);
}

void MemoryStore::SetInt(std::string_view key, int value) {
    Store(values_, key, value);
    Wrote();
}
void MemoryStore::SetFloat(std::string_view key, float value) {
    Store(values_, key, value);
    Wrote();
}
void MemoryStore::SetString(std::string_view key, std::string_view value) {
    // The view is turned into an owned string, the type GetString looks up.
    Store(values_, key, std::string(value));
    Wrote();
}

bool MemoryStore::HasKey(std::string_view key) {
    return values_.find(key) != values_.end();
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Called even when the key was absent.
    Wrote();
}

void MemoryStore::DeleteAll() {
    values_.clear();
    Wrote();
}

StoredValues MemoryStore::All() {
    return values_;
}

bool MemoryStore::ReplaceAll(const StoredValues& values) {
    values_ = values;
    return true;
}

}  // namespace hc
