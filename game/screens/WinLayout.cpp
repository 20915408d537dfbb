/*
 * Builds the object trees of the win screen and of a story level's start and ending, and wires
 * their buttons to the components that act on them. The win screen has a fixed layout and fills in
 * the references that Win later shows, hides and updates. The story screens take positions, sizes,
 * art and labels from the level's content through shared helpers for pictures, buttons and texts.
 * Parts that belong to a later moment are built at once but switched off, and click handlers hold
 * a Ref that they test before calling.
 */
#include "game/screens/WinLayout.h"

#include <algorithm>

#include "engine/assets/ContentLoader.h"
#include "game/screens/BtnNextLevel.h"
#include "game/screens/BtnPlayNow.h"
#include "game/screens/BtnStoryLevel.h"
#include "game/screens/Emoji.h"
#include "game/screens/EndStoryLevelManager.h"
#include "game/screens/FillCanvas.h"
#include "game/screens/SceneKit.h"
#include "game/screens/Win.h"

namespace hc::game {

using namespace kit;

namespace {

constexpr float kFaceSize = 600;  // shown at 0.2 (120 units) and 0.35 (210 units)
// The story start panel's card, and the least width of its Play button (a wide one).
constexpr Vec2 kStoryCardSize{960, 1580};
constexpr float kWideButtonWidth = 720;

// The face is made full size at the row's centre and hidden; Win scales it down in OnWin and gives
// it its x position in Reveal.
game::Emoji* Face(SceneObject* parent, const char* name, const char* code, Win* win) {
    SceneObject* o = Rect(parent, name, at::kCenter, {0, 0}, {kFaceSize, kFaceSize});
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = kit::Emoji(code);
    img->preserveAspect = true;
    auto* face = o->AddComponent<game::Emoji>();
    face->winScreen = win;
    o->SetActive(false);
    return face;
}

}  // namespace

Win* BuildWinScreen(SceneObject* canvas) {
    SceneObject* root = Stretch(canvas, "Win");
    // The root is switched off before its contents are added, so the whole screen is put together
    // hidden until OnWin activates it.
    root->SetActive(false);
    auto* dim = root->AddComponent<ui::RoundedRect>();
    dim->color = palette::kDim;
    dim->cornerRadius = 0;
    auto* win = root->AddComponent<Win>();
    Ref<Win> self(win);

    Label(Rect(root, "Title", at::kTop, {0, -110}, {1000, 120}), "Painting complete!", 88,
          ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, palette::kWhite);
    SceneObject* frame = Rect(root, "Frame", at::kTop, {0, -260}, {760, 760});
    Panel(frame, palette::kCream, 48);
    // The 700-unit picture inside the 760-unit frame leaves a cream border of 30 on each side.
    SceneObject* picture = Rect(frame, "LevelImage", at::kCenter, {0, 0}, {700, 700});
    auto* image = picture->AddComponent<ui::Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    win->levelImage = image;
    SceneObject* label = Rect(frame, "LevelText", at::kBottom, {0, 20}, {500, 70});
    win->levelText = TextField(label, "Level {0}", type::kBody, ui::FontStyle::Bold);

    // The faces, at −150, 0 and 150 of their row.
    SceneObject* faces = Rect(root, "Faces", at::kCenter, {0, -140}, {600, 240});
    win->sadEmoji = Face(faces, "Sad", "1f622", win);
    win->smileEmoji = Face(faces, "Smile", "1f60a", win);
    win->loveEmoji = Face(faces, "Love", "1f60d", win);

    SceneObject* box = Rect(root, "RewardBox", at::kCenter, {0, -390}, {620, 190});
    Panel(box, palette::kCream, 48);
    Icon(box, "1f381", at::kLeft, {30, 0}, 130);
    Icon(box, "1fa99", at::kLeft, {200, 0}, 90);
    // Reveal overwrites this text with Win::CoinRewardTxt, so a changed reward has to be changed
    // there.
    win->rewardTxt = Label(Rect(box, "RewardTxt", at::kLeft, {300, 0}, {290, 120}), "50.000", 80,
                           ui::FontStyle::Bold, ui::TextAnchor::MiddleLeft);
    box->SetActive(false);
    win->rewardBox = box;

    ButtonLook next;
    next.fill = palette::kCoral;
    next.text = "Next";
    next.fontSize = 64;
    win->buttonNext =
        MakeButton(root, "ButtonNext", at::kBottom, {0, 220}, {720, 170}, next, [self]() {
            if (self) self->OnNextLevelButtonClicked();
        });
    // Both buttons start hidden. Reveal activates Next, while OnWin only hides the
    // level-collection button again.
    win->buttonNext->Deactivate();
    ButtonLook levels;
    levels.fill = palette::kTeal;
    levels.text = "Levels";
    levels.icon = "1f5c2";
    win->buttonLevelCollection = MakeButton(root, "ButtonLevelCollection", at::kBottom, {0, 60},
                                            {460, 130}, levels, [self]() {
                                                if (self) self->OnLevelsButtonClicked();
                                            });
    win->buttonLevelCollection->Deactivate();
    return win;
}

namespace {

// Returns null both for an empty reference, which is taken as "no picture" and passes silently,
// and for one that does not resolve, which is logged. The image is then left without a sprite and
// the rest of the screen is still built.
std::shared_ptr<Sprite> StoryArt(const std::string& ref) {
    if (ref.empty()) return nullptr;
    Engine& engine = Engine::Current();
    const auto locator =
        content::ArtLocator::ForContent(engine.Service<ContentLoader>().catalogue().root());
    std::optional<std::filesystem::path> path = locator.Resolve(ref);
    if (!path) {
        Log::Error("Story screen: no art at \"" + ref + "\"");
        return nullptr;
    }
    return Sprite::FromFile(*path);
}

// The box is a square with sides of `piece.size`; art of another shape keeps its proportions
// inside it. The picture takes no pointer hits, so it cannot block a button that it overlaps.
SceneObject* Picture(SceneObject* parent, const char* name, const content::ScreenPiece& piece) {
    SceneObject* o = Rect(parent, name, at::kCenter, piece.position, {piece.size, piece.size});
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = StoryArt(piece.art);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return o;
}

// Here `piece.size` is only the width, as the height is fixed at 140. The scene object is returned
// rather than the button, so that callers can switch it on and off or add components to it.
SceneObject* StoryButton(SceneObject* parent, const char* name, const content::ScreenPiece& piece,
                         Color fill, std::function<void()> onClick) {
    ButtonLook look;
    look.fill = fill;
    look.text = piece.label;
    return &MakeButton(parent, name, at::kCenter, piece.position, {piece.size, 140}, look,
                       std::move(onClick))
                ->sceneObject();
}

// The box is fixed at 900 by 300, so longer texts are fitted by a smaller font, down to size 28.
SceneObject* StoryText(SceneObject* parent, const char* name, const std::string& text, float y) {
    SceneObject* o = Rect(parent, name, at::kCenter, {0, y}, {900, 300});
    ui::Label* l = Label(o, text, type::kBody, ui::FontStyle::Regular);
    l->bestFit = true;
    l->minFontSize = 28;
    return o;
}

// A story screen's root: it covers the level's canvas (a screen overlay while it shows).
void CoverScreen(SceneObject& o) {
    // The level's object may come without a RectTransform, so one is added before FillCanvas does
    // its fitting.
    if (!o.GetComponent<RectTransform>()) o.AddComponent<RectTransform>();
    o.AddComponent<FillCanvas>()->Fit();
}

}  // namespace

// The frame, picture, text and button are children of `startUI` rather than of the card, so the
// content's positions count from the centre of the screen. They are added after the card so that
// they are drawn over it.
void BuildStoryStart(SceneObject& startUI, const content::StartScreen& screen) {
    CoverScreen(startUI);
    // The dim also keeps the painting's touches (taps, drags, pinches) until Play.
    auto* dim = startUI.AddComponent<ui::RoundedRect>();
    dim->color = palette::kDim;
    dim->cornerRadius = 0;
    SceneObject* card =
        Rect(&startUI, "Card", at::kCenter, {0, 0}, {kStoryCardSize.x, kStoryCardSize.y});
    Panel(card, palette::kCream, 48);
    Label(Rect(card, "Title", at::kTop, {0, -50}, {880, 120}), screen.title, type::kTitle,
          ui::FontStyle::Bold)
        ->bestFit = true;
    const content::ScreenPiece& pic = screen.picture;
    // The frame is 60 larger than the picture, which shows as a white border of 30 on each side.
    SceneObject* frame =
        Rect(&startUI, "PictureFrame", at::kCenter, pic.position, {pic.size + 60, pic.size + 60});
    Panel(frame, palette::kWhite, 48, false)->raycastTarget = false;
    Picture(&startUI, "Picture", pic);
    // The text is centred between the frame's lower edge (half the picture plus the border of 30)
    // and the button's upper edge (half of its height of 170). With a picture of 600 at y 250 and
    // the button at -600, those edges are -80 and -515, so the text sits at -297.5. A change to
    // the border or the button height has to be made here too.
    const float textY =
        (pic.position.y - pic.size * 0.5f - 30 + screen.btnPlay.position.y + 85) * 0.5f;
    StoryText(&startUI, "Text", screen.text, textY);

    ButtonLook look;
    look.fill = palette::kCoral;
    look.text = screen.btnPlay.label.empty() ? "Play" : screen.btnPlay.label;
    look.fontSize = 64;
    // The content can widen the button but not narrow it below the minimum: 500 becomes 720, and
    // 800 stays 800.
    const float width = std::max(screen.btnPlay.size, kWideButtonWidth);
    // No handler is passed yet, because BtnPlayNow sits on the button's own object and can only be
    // added once that exists.
    Button* play = MakeButton(&startUI, "BtnPlayNow", at::kCenter, screen.btnPlay.position,
                              {width, 170}, look, nullptr);
    auto* playNow = play->sceneObject().AddComponent<BtnPlayNow>();
    Ref<BtnPlayNow> ref(playNow);
    play->pointerClick.AddListener([ref]() {
        if (ref) ref->HandleClick();
    });
}

// The ending starts with the first picture, the short text, Skip and Next active. The second
// picture, the smoke, the full text and its button are built switched off and handed to the two
// components that run the ending.
void BuildStoryEnding(SceneObject& endUI, const content::EndScreen& screen) {
    CoverScreen(endUI);
    Panel(&endUI, palette::kCream, 0, false);
    SceneObject* card = Rect(&endUI, "Card", at::kCenter, {0, 20}, {980, 1700});
    Panel(card, palette::kWhite, 60);
    Label(Rect(card, "Title", at::kTop, {0, -60}, {860, 110}), "The end of the story", type::kTitle,
          ui::FontStyle::Bold);

    auto* pictures = endUI.AddComponent<EndStoryLevelManager>();
    pictures->ani1 = Picture(&endUI, "Ani1", screen.picture1);
    pictures->ani2 = Picture(&endUI, "Ani2", screen.picture2);
    pictures->aniSmoke = Picture(&endUI, "AniSmoke", screen.smoke);
    pictures->ani2->SetActive(false);
    pictures->aniSmoke->SetActive(false);

    auto* story = endUI.AddComponent<BtnStoryLevel>();
    story->timePlayText = screen.timePlayText;
    // Both texts occupy the same place, so only one of them may be active at a time.
    story->text = StoryText(&endUI, "Text", screen.text, -180);
    story->textFull = StoryText(&endUI, "TextFull", screen.textFull, -180);
    story->textFull->SetActive(false);
    Ref<BtnStoryLevel> storyRef(story);
    story->btnSkip = StoryButton(&endUI, "BtnSkip", screen.btnSkip, palette::kTeal, [storyRef]() {
        if (storyRef) storyRef->HandleClickBtnSkip();
    });
    // Once the whole text shows, its button moves on like Next.
    auto onNext = [](SceneObject* button) {
        auto* next = button->AddComponent<BtnNextLevel>();
        Ref<BtnNextLevel> ref(next);
        // The listener is attached after the button is made, for the same reason as on the start
        // panel; this is why both callers pass a null handler.
        if (auto* b = button->GetComponent<Button>())
            b->pointerClick.AddListener([ref]() {
                if (ref) ref->HandleClick();
            });
    };
    story->btnActive = StoryButton(&endUI, "BtnActive", screen.btnActive, palette::kTeal, nullptr);
    onNext(story->btnActive.get());
    story->btnActive->SetActive(false);
    // Unlike the other two buttons, this one is not handed to BtnStoryLevel, and it is active from
    // the start.
    onNext(StoryButton(&endUI, "BtnNext", screen.btnNext, palette::kCoral, nullptr));
}

}  // namespace hc::game
