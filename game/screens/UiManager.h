// The play scene's registry of screens and popups: any part of the game reaches the loading
// overlay, the popups (and, as they arrive, the HUD, the win screen, the home screen and the
// level collection) through its single instance. Showing is activating, hiding is deactivating.
//
// Left open by the game's rules, chosen here:
//  - the one-time tutorial overlay shows the first time the loading overlay goes away, that is
//    when the first painting of the installation is ready;
//  - connectivity is tested when the play scene starts and whenever the application comes back
//    to the foreground;
//  - the rating popup is offered from a button of the settings popup.
// Escape (or a phone's back key) closes the topmost closable popup.
#pragma once

#include <functional>
#include <vector>

#include "engine/render/RenderService.h"
#include "game/framework/Singleton.h"
#include "game/level/LevelData.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSettings.h"

namespace hc::game {

class Home;
class Game;
class Win;
class LevelCollection;
class PopupLevelSpecial;

class UiManager : public Singleton<UiManager> {
public:
    // Screens a scene may lack; each reads empty when its scene builds none.
    Ref<Home> home;
    Ref<Game> game;
    Ref<Win> win;
    Ref<LevelCollection> levelCollection;
    Ref<PopupLevelSpecial> popupLevelSpecial;

    Ref<SceneObject> loading;
    Ref<SceneObject> popupCheckInternet;
    Ref<PopupLoadFailed> popupLoadFailed;
    Ref<PopupSettings> popupSettings;
    Ref<PopupRate> popupRate;
    Ref<SceneObject> tutorial;
    bool isShowTutorial = false;
    bool isLoad = false;

    // Whether the device can reach a network; the default asks the operating system.
    std::function<bool()> reachability;

    void ShowLoading();
    void HideLoading();
    void ShowPopupLoadFailed(LevelDataPtr data);
    void ShowPopupSettings();
    void ShowPopupRate();
    void ShowTutorial();
    void CheckInternet();

    // Closes the topmost open popup that the player may dismiss; false when there was none.
    // The load-failure popup is not one of them: it leaves only by retrying.
    bool CloseTopmostPopup();
    // Whether one of the popups (the tutorial overlay among them) is open.
    bool APopupIsOpen() const;

    // Any network interface other than loopback is up.
    static bool DeviceHasNetwork();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

private:
    std::vector<SceneObject*> ClosablePopups() const;
    Connection keys_;
    bool shownLoadingOnce_ = false;
};

}  // namespace hc::game
