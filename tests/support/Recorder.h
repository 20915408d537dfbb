// A component that writes every hook it receives into a shared list, for order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace hc::testing {

// Entries have the form "tag.hook", for example "a.update". Recorders that share one list leave a
// single sequence in it, so the order between objects can be compared as well as the order within
// one.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    // Optional actions run from inside the matching hook; one left empty is skipped.
    std::function<void()> onUpdate, onCreate, onEnable, onDisable, onDestroy;

protected:
    void OnCreate() override { Note("create", onCreate); }
    void OnEnable() override { Note("enable", onEnable); }
    void OnStart() override { Note("start", {}); }
    void OnUpdate() override { Note("update", onUpdate); }
    void OnLateUpdate() override { Note("late", {}); }
    void OnDisable() override { Note("disable", onDisable); }
    void OnDestroy() override { Note("destroy", onDestroy); }
    void OnApplicationPause(bool p) override { Note(p ? "pause" : "resume", {}); }
    void OnApplicationFocus(bool f) override { Note(f ? "focus" : "blur", {}); }

private:
    // The entry is added before the action runs, so hooks that the action sets off in other
    // recorders appear after it in the list.
    void Note(const char* hook, const std::function<void()>& f) {
        log_.push_back(tag_ + "." + hook);
        if (f) f();
    }
    // Held by reference, so the list must outlive the component, whose destroy hook still writes
    // to it.
    std::vector<std::string>& log_;
    std::string tag_;
};

}  // namespace hc::testing
