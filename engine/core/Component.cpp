/*
 * Handles a component's enabled state, its routines and its readable type name. SetEnabled stores
 * the flag at once, but runs a hook only when the component is created, not destroyed and on an
 * active object. Routines go to the current engine's scheduler with this component as owner, so
 * they can be stopped together.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/RoutineScheduler.h"

namespace hc {

Component::Component() : Object("") {}

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !created_ || destroyed_ || !owner_->activeInHierarchy()) return;
    // enabledCalled_ keeps the hooks paired. It changes before the hook runs, so an OnEnable that
    // calls SetEnabled(false) gets its OnDisable at once.
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) {
        Log::Warning("A routine cannot start on " + TypeName() + " of '" +
                     (owner_ ? owner_->name() : std::string("?")) + "': its object is not active");
        return {};
    }
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (handle.id()) Engine::Current().routines().Stop(handle.id());
}

void Component::StopAllRoutines() {
    // Does nothing on a thread without an engine, where Current() would abort.
    if (Engine* e = Engine::CurrentOrNull()) e->routines().StopAllOf(*this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = full.rfind("::");
    // Keeps what follows the last "::", so "hc::Transform" becomes "Transform".
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace hc
