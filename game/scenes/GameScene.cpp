/*
 * Builds the play scene in code: one overlay canvas with the loading cover, the popups and the
 * notice, then the level rig, the play screens, the home screen and the application manager.
 * BuildGameScene sets the order, and the UiManager on the canvas is the registry the parts share.
 * A typical popup builder makes a frame, adds the component that holds the behaviour, fills its
 * references and binds its buttons. The button handlers run later, so they hold a Ref and test it,
 * or look up an instance at the time of the press.
 */
#include "game/scenes/GameScene.h"

#include <tuple>

#include "engine/services/Services.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameInfo.h"
#include "game/framework/ProgressTransfer.h"
#include "game/level/LevelCreator.h"
#include "game/scenes/LevelRig.h"
#include "game/scenes/LoadingScene.h"
#include "game/scenes/Scenes.h"
#include "game/screens/HomeLayout.h"
#include "game/screens/HudLayout.h"
#include "game/screens/Notice.h"
#include "game/screens/PopupLevelSpecial.h"
#include "game/screens/PopupLoadFailed.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSettings.h"
#include "game/screens/SceneKit.h"
#include "game/screens/ToggleSetting.h"
#include "game/screens/UiManager.h"

namespace hc::game {

using namespace kit;

namespace {

// One settings row: its caption, a press area over the switch, and the toggle's two looks over
// the whole row. On: the row's icon and a green pill with its knob at the right and "ON". Off:
// the icon's off picture (or the icon faded under a no-sign, where emoji has none) and a grey
// pill with its knob at the left and "OFF", so a switched-off row reads as off at a glance.
ToggleSetting* SettingRow(SceneObject* card, float y, const char* icon, const char* offIcon,
                          const char* caption, std::function<void()> onClick) {
    SceneObject* row = Rect(card, caption, at::kTop, {0, y}, {820, 112});
    Panel(row, palette::kWhite, 36, false);
    Label(Rect(row, "Caption", at::kLeft, {150, 0}, {400, 100}), caption, type::kButton,
          ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    ButtonLook hit;
    hit.fill = Color(1, 1, 1, 0.001f);  // the press area; the looks below draw the switch
    // This area and the pill are both centred 150 from the row's right edge (40 + 220/2 and 55 +
    // 190/2), so a press counts up to 15 units beside the pill.
    MakeButton(row, "Switch", at::kRight, {-40, 0}, {220, kMinTouch}, hit, std::move(onClick));
    auto* toggle = row->AddComponent<ToggleSetting>();
    // Builds one look as a child that spans the row. Both looks lie over the switch made above, so
    // their pictures and panels have raycastTarget off; otherwise they would catch the presses
    // meant for the button.
    auto look = [&](const char* name, bool on) {
        SceneObject* l = Stretch(row, name);
        SceneObject* picture = Rect(l, "Icon", at::kLeft, {34, 0}, {90, 90});
        // An empty offIcon means there is no off picture. Its first character is read directly, so
        // the pointer must not be null.
        if (on || offIcon[0]) {
            Icon(picture, on ? icon : offIcon, at::kCenter, {0, 0}, 90)->raycastTarget = false;
        } else {
            ui::Image* faded = Icon(picture, icon, at::kCenter, {0, 0}, 90);
            faded->color = Color(1, 1, 1, 0.35f);
            faded->raycastTarget = false;
            Icon(picture, "1f6ab", at::kCenter, {0, 0}, 90)->raycastTarget = false;
        }
        SceneObject* pill = Rect(l, "Pill", at::kRight, {-55, 0}, {190, 96});
        Panel(pill, on ? palette::kLeaf : palette::kGrey, 48, false)->raycastTarget = false;
        // Knob and word swap sides with the state. When on, the knob covers 102 to 182 of the
        // pill's 190 units, which leaves the left part for the word.
        SceneObject* knob =
            Rect(pill, "Knob", on ? at::kRight : at::kLeft, {on ? -8.f : 8.f, 0}, {80, 80});
        Panel(knob, palette::kWhite, 40)->raycastTarget = false;
        SceneObject* word =
            Rect(pill, "Word", on ? at::kLeft : at::kRight, {on ? 14.f : -14.f, 0}, {90, 80});
        Label(word, on ? "ON" : "OFF", type::kCaption, ui::FontStyle::Bold,
              ui::TextAnchor::MiddleCenter, palette::kWhite);
        return l;
    };
    toggle->onNode = look("On", true);
    toggle->offNode = look("Off", false);
    // Comes after both nodes are assigned, so the toggle has its two looks when it is first set;
    // the row starts as on.
    toggle->SetEnable(true);
    return toggle;
}

// Hides the popup without destroying it, so the same object can be opened again. A null popup is
// ignored, which covers a Ref whose popup is gone.
void Close(Node* popup) {
    if (popup) popup->Deactivate();
}

}  // namespace

// Puts the Notice on a root that spans the canvas and stays active, with the banner as a hidden
// child 200 units below the top. The banner's panel takes no raycasts, so a message does not block
// presses on what lies under it.
Notice* BuildNotice(SceneObject* canvas) {
    SceneObject* root = Stretch(canvas, "Notice");
    auto* notice = root->AddComponent<Notice>();
    SceneObject* banner = Rect(root, "Banner", at::kTop, {0, -200}, {980, 140});
    Panel(banner, palette::kInk, kCornerRadius)->raycastTarget = false;
    notice->label = Label(Rect(banner, "Text", at::kCenter, {0, 0}, {920, 110}), "", type::kCaption,
                          ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kCream);
    notice->banner = Ref<SceneObject>(banner);
    banner->SetActive(false);
    return notice;
}

SceneObject* BuildLoadingOverlay(SceneObject* canvas) {
    SceneObject* root = Stretch(canvas, "Loading");
    // The root is hidden before its children are made, so the cover stays out of sight until a
    // caller turns it on.
    root->SetActive(false);
    Panel(root, palette::kTeal, 0, false);  // also takes the taps meant for the painting
    SceneObject* card = Rect(root, "Card", at::kCenter, {0, 80}, {620, 620});
    Panel(card, palette::kCream, 310);
    Icon(card, "1f5bc", at::kCenter, {-20, 30}, 330);
    Icon(card, "1f50d", at::kCenter, {140, -110}, 190);
    Label(Rect(root, "Caption", at::kCenter, {0, -340}, {900, 100}),
          "Unrolling the painting\xE2\x80\xA6", type::kTitle, ui::FontStyle::Bold,
          ui::TextAnchor::MiddleCenter, palette::kCream);
    SceneObject* percent = Rect(root, "Percent", at::kCenter, {0, -450}, {600, 90});
    auto* label = Label(percent, "0%", type::kCounter, ui::FontStyle::Bold,
                        ui::TextAnchor::MiddleCenter, palette::kSunshine);
    label->sceneObject().SetName("PercentText");
    return root;
}

// Lays the card out from the top in fixed steps, and from the bottom for the privacy and rate
// buttons. The two parts meet without overlap: the status line ends at 1368 + 60 = 1428, and the
// privacy row begins at 1800 − 230 − 130 = 1440. Those 12 units are all that is left, so another
// row needs a taller card or smaller steps.
PopupSettings* BuildPopupSettings(SceneObject* canvas) {
    SceneObject* card = nullptr;
    Button* close = nullptr;
    SceneObject* root = PopupFrame(canvas, "PopupSettings", {900, 1800}, "Settings", &card, &close);
    auto* popup = root->AddComponent<PopupSettings>();
    Ref<PopupSettings> self(popup);
    close->pointerClick.AddListener([self]() { Close(self.get()); });

    // The rows, one every kRowStep units down the card.
    constexpr float kRowStep = 120;
    // Rows are 112 high on a step of 120: they start at −150, −270 and −390, and the last ends at
    // −502, just above the heading at −508.
    popup->toggleSound = SettingRow(card, -150, "1f50a", "1f507", "Sound", [self]() {
        if (self) self->OnToggleSoundClicked();
    });
    popup->toggleMusic = SettingRow(card, -150 - kRowStep, "1f3b5", "", "Music", [self]() {
        if (self) self->OnToggleMusicClicked();
    });
    popup->toggleVibration =
        SettingRow(card, -150 - 2 * kRowStep, "1f4f3", "", "Vibration", [self]() {
            if (self) self->OnToggleVibrationClicked();
        });

    // Comfort: a heading, then rows like the sound rows.
    Label(Rect(card, "Comfort", at::kTop, {0, -508}, {820, 56}), "Comfort", type::kCaption,
          ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    constexpr float kComfortTop = -566;
    popup->toggleReducedMotion =
        SettingRow(card, kComfortTop, "1f40c", "", "Reduced motion", [self]() {
            if (self) self->OnToggleReducedMotionClicked();
        });
    popup->toggleLeftHanded =
        SettingRow(card, kComfortTop - kRowStep, "1f448", "", "Left-handed", [self]() {
            if (self) self->OnToggleLeftHandedClicked();
        });
    popup->toggleLargerText =
        SettingRow(card, kComfortTop - 2 * kRowStep, "1f520", "", "Larger text", [self]() {
            if (self) self->OnToggleLargerTextClicked();
        });
    popup->toggleSearchedHere =
        SettingRow(card, kComfortTop - 3 * kRowStep, "1f463", "", "Searched here", [self]() {
            if (self) self->OnToggleSearchedHereClicked();
        });
    popup->toggleShapeMarks =
        SettingRow(card, kComfortTop - 4 * kRowStep, "1f441", "", "Colour-blind", [self]() {
            if (self) self->OnToggleShapeMarksClicked();
        });

    // Carrying progress: one fixed file in the data folder, its path shown under the buttons.
    popup->transferFile = ProgressTransfer::DefaultFile(Engine::Current().store());
    popup->gameVersion = GameVersion();
    // Goes back through the loading scene, so the game does not play on with what this scene read
    // before the import.
    popup->onProgressImported = [] { Engine::Current().scenes().Load(kLoadingScene); };
    MakeButton(card, "Export progress", at::kTop, {-210, -1176}, {400, 120},
               Look(palette::kTeal, "Export progress", "", palette::kWhite, type::kBody), [self]() {
                   if (self) self->OnExportProgressClicked();
               });
    MakeButton(card, "Import progress", at::kTop, {210, -1176}, {400, 120},
               Look(palette::kTeal, "Import progress", "", palette::kWhite, type::kBody), [self]() {
                   if (self) self->OnImportProgressClicked();
               });
    // Each tuple carries a pointer to a member of the popup, through which the finished label is
    // stored. Both labels start empty, and bestFit lets a long file path shrink to the 820 by 60
    // box.
    for (auto [name, y, slot] : {std::tuple{"TransferFile", -1304.f, &popup->transferFileText},
                                 std::tuple{"TransferStatus", -1368.f, &popup->transferStatus}}) {
        ui::Label* l = Label(Rect(card, name, at::kTop, {0, y}, {820, 60}), "", type::kCaption,
                             ui::FontStyle::Regular);
        l->bestFit = true;
        *slot = l;
    }

    // Privacy: the services' dialog once consent is answered, else the two pages.
    SceneObject* privacy = Rect(card, "BtnSettingPrivacy", at::kBottom, {0, 230}, {820, 130});
    MakeButton(privacy, "Privacy Settings", at::kCenter, {0, 0}, {820, 130},
               Look(palette::kTeal, "Privacy Settings", "1f6e1", palette::kWhite, type::kBody),
               [self]() {
                   if (self) self->OnSetupPrivacyClicked();
               });
    // Lies in the same place as BtnSettingPrivacy, so the two are alternatives and the popup gets
    // a reference to each. Two buttons of 400 in a width of 820 leave a gap of 20.
    SceneObject* pages = Rect(card, "BtnPrivacyTermOfUse", at::kBottom, {0, 230}, {820, 130});
    MakeButton(pages, "Privacy Policy", at::kLeft, {0, 0}, {400, 130},
               Look(palette::kTeal, "Privacy Policy", "", palette::kWhite, type::kBody), [self]() {
                   if (self) self->OnPrivacyPolicyClicked();
               });
    MakeButton(pages, "Terms of Use", at::kRight, {0, 0}, {400, 130},
               Look(palette::kTeal, "Terms of Use", "", palette::kWhite, type::kBody), [self]() {
                   if (self) self->OnTermOfUseClicked();
               });
    popup->btnSettingPrivacy = privacy;
    popup->btnPrivacyTermOfUse = pages;

    // This handler needs nothing from the popup, so it captures nothing and looks up the registry
    // when pressed. It does not close the settings itself; the rating popup is built after them
    // and so is drawn above.
    MakeButton(card, "Rate", at::kBottom, {0, 60}, {820, 140},
               Look(palette::kSunshine, "Rate the game", "2b50", palette::kInk), []() {
                   if (UiManager* ui = UiManager::instance.get()) ui->ShowPopupRate();
               });
    return popup;
}

PopupLoadFailed* BuildPopupLoadFailed(SceneObject* canvas) {
    SceneObject* card = nullptr;
    // No close: leaving would strand the player behind the loading overlay.
    SceneObject* root = PopupFrame(canvas, "PopupLoadFailed", {900, 860}, "Oops!", &card);
    auto* popup = root->AddComponent<PopupLoadFailed>();
    Icon(card, "1f622", at::kTop, {0, -170}, 220);
    Label(Rect(card, "Message", at::kTop, {0, -420}, {780, 180}),
          "This painting could not be loaded.\nPlease try again.", type::kBody,
          ui::FontStyle::Regular);
    Ref<PopupLoadFailed> self(popup);
    MakeButton(card, "Retry", at::kBottom, {0, 70}, {600, 150}, Look(palette::kCoral, "Try again"),
               [self]() {
                   if (self) self->OnRetryButtonClicked();
               });
    return popup;
}

PopupRate* BuildPopupRate(SceneObject* canvas) {
    SceneObject* card = nullptr;
    Button* close = nullptr;
    SceneObject* root = PopupFrame(canvas, "PopupRate", {900, 900}, "Enjoying it?", &card, &close);
    auto* popup = root->AddComponent<PopupRate>();
    Ref<PopupRate> self(popup);
    close->pointerClick.AddListener([self]() { Close(self.get()); });
    // The stars sit at −300, −150, 0, 150 and 300; at 130 wide they leave gaps of 20. They are
    // pictures without handlers, so no number of stars is chosen here.
    for (int i = 0; i < 5; ++i)
        Icon(card, "2b50", at::kTop, {-300.f + 150.f * float(i), -230}, 130);
    Label(Rect(card, "Message", at::kTop, {0, -400}, {780, 180}),
          "A rating in the store helps other\nplayers find the game.", type::kBody,
          ui::FontStyle::Regular);
    MakeButton(card, "Rate", at::kBottom, {0, 70}, {600, 150}, Look(palette::kCoral, "Rate now"),
               [self]() {
                   if (self) self->OnButtonRateClicked();
               });
    return popup;
}

PopupLevelSpecial* BuildPopupLevelSpecial(SceneObject* canvas) {
    SceneObject* card = nullptr;
    Button* close = nullptr;
    SceneObject* root =
        PopupFrame(canvas, "PopupLevelSpecial", {900, 1120}, "Special level!", &card, &close);
    auto* popup = root->AddComponent<PopupLevelSpecial>();
    Ref<PopupLevelSpecial> self(popup);
    // Closing goes through OnClosedPopup and not through Close as in the settings and rating
    // popups, so the popup's own code decides what follows.
    close->pointerClick.AddListener([self]() {
        if (self) self->OnClosedPopup();
    });
    SceneObject* frame = Rect(card, "Picture", at::kTop, {0, -170}, {560, 500});
    Panel(frame, palette::kTeal, 40);
    Icon(frame, "1f420", at::kCenter, {-120, 90}, 150);
    Icon(frame, "1f419", at::kCenter, {110, -20}, 190);
    Icon(frame, "1f41a", at::kCenter, {-150, -140}, 110);
    Icon(frame, "1f93f", at::kTopRight, {-20, -20}, 110);
    Label(Rect(card, "Message", at::kTop, {0, -700}, {780, 160}),
          "Dive into the reef and find\nwhat hides at every depth.", type::kBody,
          ui::FontStyle::Regular);
    MakeButton(card, "Play", at::kBottom, {0, 70}, {600, 150},
               Look(palette::kCoral, "Dive in!", "1f93f"), [self]() {
                   if (self) self->OnButtonPlayClicked();
               });
    return popup;
}

// Has no popup class of its own: a bare Node is attached, and the close handler holds a Ref to the
// root object and switches it off directly.
SceneObject* BuildPopupCheckInternet(SceneObject* canvas) {
    SceneObject* card = nullptr;
    Button* close = nullptr;
    SceneObject* root =
        PopupFrame(canvas, "PopupCheckInternet", {900, 860}, "No connection", &card, &close);
    root->AddComponent<Node>();
    Ref<SceneObject> self(root);
    close->pointerClick.AddListener([self]() {
        if (self) self->SetActive(false);
    });
    Icon(card, "1f4f6", at::kTop, {0, -170}, 200);
    Label(Rect(card, "Message", at::kTop, {0, -410}, {780, 180}),
          "Some paintings come from the internet.\nPlease check your connection.", type::kBody,
          ui::FontStyle::Regular);
    MakeButton(card, "Retry", at::kBottom, {0, 70}, {600, 150}, Look(palette::kTeal, "Try again"),
               []() {
                   if (UiManager* ui = UiManager::instance.get()) ui->CheckInternet();
               });
    return root;
}

// No close button is requested from PopupFrame, so the play button is the way out that this
// builder provides.
SceneObject* BuildTutorialOverlay(SceneObject* canvas) {
    SceneObject* card = nullptr;
    SceneObject* root = PopupFrame(canvas, "Tutorial", {900, 1080}, "How to play", &card);
    root->AddComponent<Node>();
    struct Step {
        const char* icon;
        const char* text;
    } steps[] = {{"1f446", "Tap a hidden item to find it"},
                 {"1f90f", "Pinch, or turn the mouse wheel, to zoom"},
                 {"270b", "Drag with one finger to look around"}};
    // Rows start at −190, −380 and −570 and are 160 high, so the gaps are 30. The last ends at
    // −730, while the button's top edge is at −(1080 − 70 − 150) = −860, which leaves 130 units.
    // The text doubles as the row's object name.
    for (int i = 0; i < 3; ++i) {
        SceneObject* row =
            Rect(card, steps[i].text, at::kTop, {0, -190.f - 190.f * float(i)}, {820, 160});
        Panel(row, palette::kWhite, 36, false);
        Icon(row, steps[i].icon, at::kLeft, {30, 0}, 110);
        Label(Rect(row, "Text", at::kLeft, {170, 0}, {620, 140}), steps[i].text, type::kBody,
              ui::FontStyle::Regular, ui::TextAnchor::MiddleLeft);
    }
    Ref<SceneObject> self(root);
    MakeButton(card, "Play", at::kBottom, {0, 70}, {600, 150}, Look(palette::kCoral, "Let's play!"),
               [self]() {
                   if (self) self->SetActive(false);
               });
    return root;
}

// UiManager sits on the canvas object itself; BuildScreens relies on this when it takes the canvas
// from the registry's scene object.
UiManager* BuildScreenRegistry() {
    SceneObject* canvas = OverlayCanvas("Canvas UI", 100);
    return canvas->AddComponent<UiManager>();
}

void BuildScreens(UiManager& registry) {
    SceneObject* canvas = &registry.sceneObject();
    // Drawn in this order: the loading overlay under the popups, the blocking popup over them,
    // the notice banner on top.
    registry.loading = BuildLoadingOverlay(canvas);
    registry.tutorial = BuildTutorialOverlay(canvas);
    registry.popupSettings = BuildPopupSettings(canvas);
    registry.popupRate = BuildPopupRate(canvas);
    registry.popupCheckInternet = BuildPopupCheckInternet(canvas);
    registry.popupLevelSpecial = BuildPopupLevelSpecial(canvas);
    registry.popupLoadFailed = BuildPopupLoadFailed(canvas);
    // The returned Notice is dropped here; unlike the screens above, it gets no field in the
    // registry.
    BuildNotice(canvas);
}

ApplicationManager* BuildApplicationManager(LevelCreator& driver) {
    auto* app = CreateObject("ApplicationManager")->AddComponent<ApplicationManager>();
    // The callback looks the manager up when it runs instead of capturing app, so it does nothing
    // when there is no manager by then.
    driver.screens.requestReview = [] {
        if (ApplicationManager* a = ApplicationManager::instance.get()) a->AndroidRequestReview();
    };
    return app;
}

// The order follows what each step takes. The registry has to exist before BuildScreens fills it,
// and it is filled before the rig, the play screens and the home screen receive it. The driver
// comes from BuildLevelRig, so BuildPlayScreens and BuildApplicationManager, which both take it,
// can run only after that.
void BuildGameScene(Scene& /*scene*/) {
    BuildPersistentManagers();
    UiManager* registry = BuildScreenRegistry();
    BuildScreens(*registry);
    LevelCreator* driver = BuildLevelRig(*registry);
    BuildPlayScreens(*registry, *driver);
    BuildHome(*registry);
    BuildApplicationManager(*driver);
}

}  // namespace hc::game
