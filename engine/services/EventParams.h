// Parameters of an analytics event: keys in the order they were added, each with a text,
// integer or bool value. Keys are kept byte for byte (a trailing blank is part of the key).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hc {

using EventValue = std::variant<std::string, int64_t, bool>;

class EventParams {
public:
    struct Entry {
        std::string key;
        EventValue value;
    };

    EventParams() = default;
    EventParams(std::initializer_list<Entry> entries);

    // Adding a key that is already there replaces its value and keeps its place.
    EventParams& Add(std::string_view key, std::string value);
    EventParams& Add(std::string_view key, const char* value) {
        return Add(key, std::string(value));
    }
    EventParams& Add(std::string_view key, std::string_view value) {
        return Add(key, std::string(value));
    }
    EventParams& Add(std::string_view key, int64_t value);
    EventParams& Add(std::string_view key, int value) { return Add(key, int64_t(value)); }
    EventParams& Add(std::string_view key, bool value);

    // nullptr when the key is absent.
    const EventValue* Find(std::string_view key) const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    void Put(std::string_view key, EventValue value);
    std::vector<Entry> entries_;
};

}  // namespace hc
