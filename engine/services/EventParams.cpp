// Event parameters; see EventParams.h.
#include "engine/services/EventParams.h"

namespace hc {

// Keeps parameters in a plain vector that is searched linearly, which preserves insertion order.
// The constructor and the `Add` overloads all go through `Put`, so duplicates in an initializer
// list are merged as well: a=1, b=2, a=3 ends as a=3, b=2.
EventParams::EventParams(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Put(e.key, e.value);
}

void EventParams::Put(std::string_view key, EventValue value) {
    for (Entry& e : entries_)
        if (e.key == key) {
            e.value = std::move(value);
            return;
        }
    entries_.push_back(Entry{std::string(key), std::move(value)});
}

EventParams& EventParams::Add(std::string_view key, std::string value) {
    Put(key, std::move(value));
    return *this;
}

EventParams& EventParams::Add(std::string_view key, int64_t value) {
    Put(key, value);
    return *this;
}

EventParams& EventParams::Add(std::string_view key, bool value) {
    Put(key, value);
    return *this;
}

const EventValue* EventParams::Find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return &e.value;
    // A pointer returned above can dangle once a later `Put` grows the vector.
    return nullptr;
}

}  // namespace hc
