// The HUD's quest button: opens the quest board, carries the ready mark while some quest of
// today can be claimed, and is where found quest items fly to.
#pragma once

#include "engine/core/Math.h"
#include "game/framework/SingletonComponent.h"

namespace hc::game {

class LevelCreator;

class DailyQuestBtn : public SingletonComponent<DailyQuestBtn> {
public:
    Ref<SceneObject> notifyIcon;
    // The play scene's driver, whose camera turns the button's place into a painting point;
    // handed over by the play screens' builder.
    Ref<LevelCreator> levelCreator;

    // Shows the mark exactly when some quest of today is at or past its target and unclaimed.
    void ChangStatusNotify();
    void HandleClick();
    // The button's place as a point of the painting's world, for the star of a found quest item.
    Vec3 WorldPosition() const;

protected:
    void OnStart() override;
    void OnEnable() override;
};

}  // namespace hc::game
