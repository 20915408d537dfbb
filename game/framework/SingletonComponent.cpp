/*
 * Reduces a runtime type name to the bare class name used for new singleton objects and error
 * texts.
 */
#include "game/framework/SingletonComponent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace hc::game {

std::string PlainClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must be released with std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments are cut first because they may contain "::" themselves: a::Box<b::Item>
    // becomes a::Box, then Box.
    if (const size_t lt = full.find('<'); lt != std::string::npos) full.resize(lt);
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace hc::game
