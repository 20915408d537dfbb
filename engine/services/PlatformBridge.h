// The bridge to the operating system: opening an address (a store page, a web page) with the
// system's opener, and the extras the game was launched with (a notification's payload on a
// phone; `--intent KEY=VALUE` on the desktop).
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Signal.h"

namespace hc {

class LaunchIntent {
public:
    void SetExtras(std::map<std::string, std::string> extras) { extras_ = std::move(extras); }
    // nullopt when the game was not launched with that key.
    std::optional<std::string> GetStringExtra(std::string_view key) const;
    bool HasExtra(std::string_view key) const { return extras_.count(std::string(key)) != 0; }
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::map<std::string, std::string> extras_;
};

class PlatformBridge final : public EngineService {
public:
    static constexpr const char* kDefaultOpener = "xdg-open";

    explicit PlatformBridge(Engine&) {}
    ~PlatformBridge() override;

    // The program that opens addresses: a name looked up on PATH, or a path.
    void SetOpener(std::string opener) { opener_ = std::move(opener); }
    const std::string& opener() const { return opener_; }

    // Starts the opener with the address as its one argument, without a shell and without
    // waiting for it. Refuses (false, logged) addresses whose scheme is not http, https or
    // market, and those with control characters; false too when the opener cannot be started.
    bool OpenAddress(std::string_view address);
    // An address that was not opened because the opener could not be started or finished with a
    // failure (no opener installed, no browser behind it), so the game can tell the player.
    Signal<const std::string&> onOpenFailed;

    // Why `address` would be refused, or nullopt when it would be opened.
    static std::optional<std::string> AddressProblem(std::string_view address);

    // Openers started and not yet finished.
    size_t RunningOpeners() const { return children_.size(); }
    // Waits up to `seconds` for the running openers; true when all have finished.
    bool WaitForOpeners(double seconds);

    LaunchIntent& intent() { return intent_; }
    const LaunchIntent& intent() const { return intent_; }

    void OnPhase(FramePhase phase) override;

private:
    struct Child {
        pid_t pid;
        std::string address;
    };
    void Reap();

    std::string opener_ = kDefaultOpener;
    std::vector<Child> children_;
    LaunchIntent intent_;
};

}  // namespace hc
