#include "game/scenes/LoadingScene.h"

#include "engine/services/Services.h"
#include "engine/ui/PointerEvents.h"
#include "game/services/Init.h"
#include "game/services/NotificationsManager.h"
#include "game/app/LoadingSceneManager.h"
#include "game/services/SoundCollection.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/screens/SceneKit.h"

namespace hc::game {

using namespace kit;

Camera* BuildPlainCamera(const char* name, Color background) {
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition({0, 0, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->tag = kMainCameraTag;
    cam->orthographicSize = 960;
    cam->backgroundColor = background;
    return cam;
}

SoundManager* BuildSoundManager() {
    SceneObject* root = CreateObject("SoundManager");
    root->SetActive(false);
    auto* collection = root->AddComponent<SoundCollection>();
    // The four players sit on the manager's own object, ahead of it, so they are ready when the
    // manager starts the lobby music in its creation hook.
    auto player = [&]() {
        AudioSource* s = root->AddComponent<AudioSource>();
        s->SetLoop(true);
        return s;
    };
    AudioSource* lobby = player();
    AudioSource* select = player();
    AudioSource* bg1 = player();
    AudioSource* bg2 = player();
    auto* sound = root->AddComponent<SoundManager>();
    sound->soundCollection = collection;
    sound->lobbyAudioSource = lobby;
    sound->selectLevelAudioSource = select;
    sound->bg1AudioSource = bg1;
    sound->bg2AudioSource = bg2;
    root->SetActive(true);
    return sound;
}

void BuildPersistentManagers() {
    Engine& engine = Engine::Current();
    // Fingers from the mouse and touches, and the pointer events of the on-screen controls.
    engine.Service<ui::PointerEventSystem>();
    CreateObject("Init")->AddComponent<Init>();
    if (!SoundManager::instance) BuildSoundManager();
    if (!VibrationManager::instance)
        CreateObject("VibrationManager")->AddComponent<VibrationManager>();
    if (!NotificationsManager::instance)
        CreateObject("NotificationsManager")->AddComponent<NotificationsManager>();
}

LoadingSceneManager* BuildLoadingScreen() {
    SceneObject* canvas = OverlayCanvas("Loading Canvas", 0);
    canvas->SetActive(false);
    SceneObject* bg = Stretch(canvas, "Background");
    Panel(bg, palette::kTeal, 0, false);

    // The title card in the upper middle.
    SceneObject* card = Rect(canvas, "Title Card", at::kCenter, {0, 260}, {860, 760});
    Panel(card, palette::kCream, 64);
    Icon(card, "1f5bc", at::kTop, {-40, -70}, 380);
    Icon(card, "1f50d", at::kTop, {170, -300}, 200);
    Label(Rect(card, "Title", at::kBottom, {0, 150}, {780, 130}), "Hidden Canvas", 104,
          ui::FontStyle::Bold);
    Label(Rect(card, "Tagline", at::kBottom, {0, 60}, {780, 80}), "Find what the painting hides",
          type::kBody, ui::FontStyle::Regular, ui::TextAnchor::MiddleCenter,
          palette::kInk.WithAlpha(0.7f));

    // Progress: a cream track with a sunshine fill and the percentage under it.
    SceneObject* track = Rect(canvas, "Progress", at::kBottom, {0, 420}, {760, 56});
    Panel(track, palette::kCream.WithAlpha(0.35f), 28, false);
    SceneObject* fillObj = Stretch(track, "Fill");
    ui::RoundedRect* fill = Panel(fillObj, palette::kSunshine, 28, false);
    fill->fillAmount = 0;
    Text* percent = TextField(Rect(canvas, "Percent", at::kBottom, {0, 300}, {760, 90}),
                              "Loading\xE2\x80\xA6 {0}%", type::kCounter, ui::FontStyle::Bold,
                              ui::TextAnchor::MiddleCenter, palette::kCream);
    percent->SetData(std::vector<int>{0});

    SceneObject* faderObj = CreateObject("Fader");
    auto* fader = faderObj->AddComponent<ScreenFader>();
    fader->color = palette::kInk;
    fader->SetAlpha(1);  // the art fades in from dark

    auto* manager = canvas->AddComponent<LoadingSceneManager>();
    manager->fader = fader;
    manager->progressBar = fill;
    manager->percentText = percent;
    canvas->SetActive(true);
    return manager;
}

void BuildLoadingScene(Scene& /*scene*/) {
    BuildPersistentManagers();
    BuildPlainCamera("Main Camera", palette::kTeal);
    BuildLoadingScreen();
}

}  // namespace hc::game
