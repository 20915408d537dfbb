// A short banner near the top of the screen, cream text on ink, that tells the player something
// did not work ("Couldn't open the browser: <address>"). It goes after a few seconds or at the
// next touch. It shows by itself the platform bridge's failures to open an address, and, once a
// session, that the settings store cannot save progress.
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
    static constexpr const char* kDiskFull = "Progress can't be saved: the disk is full";
    static constexpr const char* kReadOnly =
        "Progress can't be saved: the save folder is read-only";
    static constexpr const char* kSaveFailed = "Progress can't be saved";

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
    void TellSaveTrouble();

    Connection openFailed_, fingerDown_, saveTrouble_;
    float left_ = 0;
    bool touchedSinceShown_ = false;
};

}  // namespace hc::game
