// The compass button: free and recharging. Shown, it recharges for 25 s (00:24 at once, usable
// 24 s later); pressed when usable, the level view points at the first item still to be found
// and a counter runs 19 s down; when it runs out, or any item is found, the pointer hides and the
// button recharges for a minute. Both timers are routines of the button, so they stop when the
// HUD hides it; showing it again starts a new 25-s recharge.
//
// Choices where the game's rules leave room:
//  - a recharge started while another runs replaces it (two would count down twice as fast);
//  - shown again in a level where nothing is pointed at (another level was chosen while the
//    pointer showed), the button forgets that it was pointing.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/framework/SingletonComponent.h"

namespace hc::game {

class BtnCompass : public SingletonComponent<BtnCompass> {
public:
    static constexpr int TimeCooldownDef = 25;
    static constexpr int TimeCooldownDef2 = 60;
    static constexpr int CountdownTimeDef = 20;

    Ref<ui::Graphic> img;
    // Drawn over `img` and tinted with it.
    Ref<ui::Graphic> icon;
    Color colorInactive{1, 1, 1, 0.65f};
    Color colorActive{1, 1, 1, 1};
    Ref<SceneObject> boxDesc;
    Ref<ui::Label> textDesc;
    Ref<SceneObject> countdownBox;
    Ref<ui::Label> countdownText;

    int currentCooldown = 0;
    bool onCompassActive = false;
    RoutineHandle countdownCor;
    int countdownVal = 0;

    void HandleClick();
    void StartCooldown(int time);
    // The recharge time as MM:SS (minutes without a leading 0 from 10:00 on).
    static std::string CooldownText(int seconds);

protected:
    void OnEnable() override;

private:
    Routine Cooldown(int time);
    Routine CountdownProcess();
    void Tint(Color c);
    void UpdateTextDesc();
    RoutineHandle cooldownCor_;
};

}  // namespace hc::game
