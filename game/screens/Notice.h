// A short banner near the top of the screen, cream text on ink, that tells the player something
// did not work ("Couldn't open the browser: <address>"). It goes after a few seconds or at the
// next touch. It shows the platform bridge's failures to open an address by itself.
#pragma once

#include <string>

#include "engine/core/Signal.h"
#include "engine/ui/Label.h"
#include "game/framework/Node.h"

namespace hc::game {

class Notice : public Node {
public:
    static constexpr float kSeconds = 4;  // real seconds it stays up
    static constexpr const char* kOpenFailedPrefix = "Couldn't open the browser: ";

    Ref<SceneObject> banner;
    Ref<ui::Label> label;

    void Show(const std::string& text);
    void Hide();
    bool IsShown() const;
    std::string text() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    Connection openFailed_, fingerDown_;
    float left_ = 0;
    bool touchedSinceShown_ = false;
};

}  // namespace hc::game
