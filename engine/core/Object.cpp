// The slot table behind Ref<T>: a freed slot's generation is bumped so old references go empty.
#include "engine/core/Object.h"

#include <vector>

namespace hc {
namespace {
struct Slot {
    uint32_t generation = 1;
    bool used = false;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out: it means "no object"
    std::vector<uint32_t> freeSlots;
    uint64_t nextId = 1;
    size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object(std::string name) : name_(std::move(name)) {
    Table& t = table();
    id_ = t.nextId++;
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = uint32_t(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].used = true;
    generation_ = t.slots[slot_].generation;
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[slot_];
    s.used = false;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(slot_);
    --t.live;
}

bool Object::IsAlive(uint32_t slot, uint32_t generation) {
    const Table& t = table();
    if (slot == 0 || slot >= t.slots.size()) return false;
    const Slot& s = t.slots[slot];
    return s.used && s.generation == generation;
}

size_t Object::LiveCount() {
    return table().live;
}

}  // namespace hc
