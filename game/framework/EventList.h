// A list of calls bound when a screen is put together (a button's click calling the screen's
// handler); invoking it makes the calls in the order they were added.
#pragma once

#include <functional>
#include <vector>

namespace hc::game {

class EventList {
public:
    void AddListener(std::function<void()> call) {
        if (call) calls_.push_back(std::move(call));
    }
    void RemoveAllListeners() { calls_.clear(); }
    size_t Count() const { return calls_.size(); }
    // Works on the list as it was when the invoke began, so a call may rebind the list.
    void Invoke() const {
        const std::vector<std::function<void()>> calls = calls_;
        for (const auto& call : calls) call();
    }

private:
    std::vector<std::function<void()>> calls_;
};

}  // namespace hc::game
