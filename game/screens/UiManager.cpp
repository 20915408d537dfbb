/*
 * Shows and hides the popups and the loading overlay through references that may be empty, so a
 * scene without one of them turns the matching call into a no-op. Three events drive it: the first
 * hiding of a visible loading overlay leads to the tutorial, a start or return to the foreground
 * leads to the network test, and a back key closes one popup. The closable popups come from one
 * list that both the open test and the closing use, so a new dismissable popup has to be added
 * there to take part in either.
 */
#include "game/screens/UiManager.h"

#include "game/screens/PopupLevelSpecial.h"

#include <SDL2/SDL_events.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

void UiManager::OnCreate() {
    Singleton<UiManager>::OnCreate();
    // An object that did not become the singleton's instance stops here, so it never connects to
    // the key events and one key press cannot close two popups.
    if (instance.get() != this) return;
    Engine& engine = Engine::Current();
    isShowTutorial = IsFlagSet(engine.store().GetInt(StoredKeys::kIsShowTutorial, 0));
    // A test function assigned before creation is kept; the default fills only an empty one.
    if (!reachability) reachability = &UiManager::DeviceHasNetwork;
    keys_ = engine.Service<RenderService>().onEvent.Connect([this](const SDL_Event& e) {
        // Key repeats are ignored, so holding the key down closes one popup rather than the whole
        // stack.
        if (e.type == SDL_KEYDOWN && e.key.repeat == 0 &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            CloseTopmostPopup();
    });
}

void UiManager::OnStart() {
    CheckInternet();
}

void UiManager::OnApplicationPause(bool paused) {
    if (!paused) CheckInternet();
}

void UiManager::OnApplicationFocus(bool focused) {
    if (focused) CheckInternet();
}

void UiManager::ShowLoading() {
    if (SceneObject* o = loading.get()) o->SetActive(true);
}

void UiManager::HideLoading() {
    SceneObject* o = loading.get();
    // Hiding an overlay that was not showing does not count as the first time, so an early or
    // repeated call cannot bring up the tutorial too soon.
    const bool wasShown = o && o->activeSelf();
    if (o) o->SetActive(false);
    if (wasShown && !shownLoadingOnce_) {
        shownLoadingOnce_ = true;
        ShowTutorial();
    }
}

void UiManager::ShowPopupLoadFailed(LevelDataPtr data) {
    if (PopupLoadFailed* p = popupLoadFailed.get()) p->Show(std::move(data));
}

void UiManager::ShowPopupSettings() {
    if (PopupSettings* p = popupSettings.get()) p->Activate();
}

void UiManager::ShowPopupRate() {
    if (PopupRate* p = popupRate.get()) p->Activate();
}

void UiManager::ShowTutorial() {
    // The flag, true once the tutorial has been shown, is stored before the overlay opens, so
    // quitting while it is open still counts as shown.
    if (isShowTutorial) return;
    isShowTutorial = true;
    Engine::Current().store().SetInt(StoredKeys::kIsShowTutorial, 1);
    if (SceneObject* t = tutorial.get()) t->SetActive(true);
}

void UiManager::CheckInternet() {
    SceneObject* popup = popupCheckInternet.get();
    if (!popup) return;
    // An empty test function counts as online, so the popup stays away.
    const bool online = !reachability || reachability();
    popup->SetActive(!online);
}

bool UiManager::APopupIsOpen() const {
    for (SceneObject* p : ClosablePopups())
        if (p->activeInHierarchy()) return true;
    return false;
}

std::vector<SceneObject*> UiManager::ClosablePopups() const {
    std::vector<SceneObject*> out;
    if (PopupSettings* p = popupSettings.get()) out.push_back(&p->sceneObject());
    if (PopupRate* p = popupRate.get()) out.push_back(&p->sceneObject());
    if (SceneObject* p = popupCheckInternet.get()) out.push_back(p);
    if (SceneObject* p = tutorial.get()) out.push_back(p);
    if (PopupLevelSpecial* p = popupLevelSpecial.get()) out.push_back(&p->sceneObject());
    return out;
}

namespace {
// Whether `a` is drawn after `b`: later in a depth-first walk of the scene.
bool DrawnAfter(const SceneObject* a, const SceneObject* b) {
    std::vector<const SceneObject*> pa, pb;
    // Each path is built from the root down by inserting every parent at the front. For root/A/x
    // and root/B the paths part at index 1, and the sibling indices of A and B decide.
    for (const SceneObject* o = a; o; o = o->parent()) pa.insert(pa.begin(), o);
    for (const SceneObject* o = b; o; o = o->parent()) pb.insert(pb.begin(), o);
    size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == pa.size()) return false;  // a is an ancestor of b (or b itself)
    if (i == pb.size()) return true;   // b is an ancestor of a
    return pa[i]->SiblingIndex() > pb[i]->SiblingIndex();
}
}  // namespace

bool UiManager::CloseTopmostPopup() {
    SceneObject* top = nullptr;
    for (SceneObject* p : ClosablePopups())
        if (p->activeInHierarchy() && (!top || DrawnAfter(p, top))) top = p;
    // The load-failure popup is not in the closable list, so it is compared separately. When it
    // covers the topmost candidate the key does nothing, rather than closing something beneath it.
    if (PopupLoadFailed* p = popupLoadFailed.get();
        p && top && p->sceneObject().activeInHierarchy() && DrawnAfter(&p->sceneObject(), top))
        return false;  // the blocking popup is on top of it
    if (!top) return false;
    // The offer is tested before the general Node case, since a plain deactivation would skip
    // OnClosedPopup.
    if (auto* offer = top->GetComponent<PopupLevelSpecial>())
        offer->OnClosedPopup();  // closing the offer goes on as its Close button does
    else if (Node* n = top->GetComponent<Node>())
        n->Deactivate();
    else
        top->SetActive(false);
    return true;
}

bool UiManager::DeviceHasNetwork() {
    std::error_code ec;
    const std::filesystem::path root = "/sys/class/net";
    if (!std::filesystem::is_directory(root, ec)) return true;  // cannot tell: do not nag
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        if (entry.path().filename() == "lo") continue;
        // An interface whose state cannot be read is passed over. "unknown" counts as connected
        // because some drivers never report a definite state.
        std::ifstream state(entry.path() / "operstate");
        std::string word;
        if (state >> word && (word == "up" || word == "unknown")) return true;
    }
    return false;
}

}  // namespace hc::game
