// A list of calls bound when a screen is put together (a button's click calling the screen's
// handler); invoking it makes the calls in the order they were added. It is a signal that holds
// its own connections, so the calls live as long as the list or until RemoveAllListeners; changes
// made by a call while the list is invoked follow the signal's rule (engine/core/Signal.h).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Signal.h"

namespace hc::game {

class EventList {
public:
    void AddListener(std::function<void()> call) {
        if (call) connections_.push_back(calls_.Connect(std::move(call)));
    }
    void RemoveAllListeners() {
        calls_.DisconnectAll();
        connections_.clear();
    }
    size_t Count() const { return calls_.Count(); }
    void Invoke() const { calls_.Raise(); }

private:
    Signal<> calls_;
    std::vector<Connection> connections_;
};

}  // namespace hc::game
