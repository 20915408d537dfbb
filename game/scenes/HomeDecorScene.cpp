#include "game/scenes/HomeDecorScene.h"

#include <string>

#include "game/app/ApplicationManager.h"
#include "game/framework/LocalStorage.h"
#include "game/level/LevelManager.h"
#include "game/scenes/LoadingScene.h"
#include "game/screens/SceneKit.h"
#include "game/screens/BtnPlay.h"

namespace hc::game {

using namespace kit;

SceneObject* BuildRoomBackdrop() {
    SceneObject* canvas = OverlayCanvas("Canvas Room", 0);
    // Wall over the upper two thirds, a wooden floor under it, a skirting line between.
    SceneObject* wall = Stretch(canvas, "Wall");
    Panel(wall, Color::FromHex(0xF7E1C0), 0, false)->raycastTarget = false;
    SceneObject* floor = CreateObject("Floor", canvas);
    auto* frt = floor->AddComponent<RectTransform>();
    frt->SetAnchors({0, 0}, {1, 0.36f});
    frt->sizeDelta = {0, 0};
    Panel(floor, Color::FromHex(0xC98B5A), 0, false)->raycastTarget = false;
    SceneObject* skirting = CreateObject("Skirting", canvas);
    auto* srt = skirting->AddComponent<RectTransform>();
    srt->SetAnchors({0, 0.36f}, {1, 0.36f});
    srt->sizeDelta = {0, 24};
    Panel(skirting, Color::FromHex(0xFFF6E5), 0, false)->raycastTarget = false;
    // A rug, the furniture and the ornaments.
    SceneObject* rug = Rect(canvas, "Rug", {0.5f, 0.3f}, {0, 0}, {700, 150});
    Panel(rug, palette::kTeal.WithAlpha(0.8f), 100, false)->raycastTarget = false;
    Icon(canvas, "1fa9f", {0.3f, 0.68f}, {0, 0}, 330);   // window
    Icon(canvas, "1f5bc", {0.74f, 0.7f}, {0, 0}, 230);   // picture
    Icon(canvas, "1f6cb", {0.5f, 0.4f}, {0, 0}, 480);    // sofa
    Icon(canvas, "1fab4", {0.13f, 0.42f}, {0, 0}, 260);  // plant

    // Coin balance at the top.
    SceneObject* coins = Rect(canvas, "Coins", at::kTop, {0, -70}, {420, 120});
    Panel(coins, palette::kCream, 60);
    Icon(coins, "1fa99", at::kLeft, {22, 0}, 86);
    Text* amount = TextField(Rect(coins, "Amount", at::kRight, {-30, 0}, {270, 100}), "{0}",
                             type::kButton, ui::FontStyle::Bold, ui::TextAnchor::MiddleRight);
    amount->SetData(std::vector<int>{LocalStorage::GetInt(LocalStorageKey::RoomDecorCoin)});
    return canvas;
}

BtnPlay* BuildBtnPlay(SceneObject* canvas) {
    SceneObject* bar = Rect(canvas, "Play Bar", at::kBottom, {0, 90}, {760, 300});
    const LevelDataPtr current = LevelManager::GetCurrentLevelData();
    const std::string caption = current ? "Level " + current->name : "Play";
    SceneObject* tag = Rect(bar, "Level", at::kTop, {0, 0}, {360, 90});
    Panel(tag, palette::kInk.WithAlpha(0.75f), 45, false);
    Label(tag, caption, type::kCounter, ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter,
          palette::kCream);
    ButtonLook look;
    look.text = "Play";
    look.icon = "1f50d";
    look.fontSize = 72;
    BtnPlay* play = nullptr;
    Button* button = MakeButton(bar, "BtnPlay", at::kBottom, {0, 0}, {620, 180}, look, nullptr);
    play = button->sceneObject().AddComponent<BtnPlay>();
    Ref<BtnPlay> self(play);
    button->pointerClick.AddListener([self]() {
        if (self) self->HandleClick();
    });
    return play;
}

void BuildHomeDecorScene(Scene& /*scene*/) {
    BuildPersistentManagers();
    CreateObject("ApplicationManager")->AddComponent<ApplicationManager>();
    BuildPlainCamera("Main Camera", Color::FromHex(0xF7E1C0));
    SceneObject* canvas = BuildRoomBackdrop();
    BuildBtnPlay(canvas);
}

}  // namespace hc::game
