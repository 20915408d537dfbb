// What the scene builders lay screens out with: the game's palette and type sizes, on-screen
// rectangles anchored to edges and corners of a 1080 × 1920 portrait canvas, cream cards, pill
// buttons bound to their handlers, emoji icons, and the popup frame (a card on a dim overlay with
// a close ✕).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/framework/Button.h"
#include "game/framework/Text.h"

namespace hc::game::kit {

namespace palette {
inline const Color kCream = Color::FromHex(0xFFF6E5);
inline const Color kInk = Color::FromHex(0x2B2D42);
inline const Color kTeal = Color::FromHex(0x1F7A8C);
inline const Color kCoral = Color::FromHex(0xFF6B5B);
inline const Color kSunshine = Color::FromHex(0xFFC94A);
inline const Color kLeaf = Color::FromHex(0x4CAF50);
inline const Color kGrey = Color::FromHex(0xB8BCC6);
inline const Color kWhite{1, 1, 1, 1};
inline const Color kDim{0, 0, 0, 0.55f};
}  // namespace palette

namespace type {
inline constexpr float kTitle = 72, kButton = 56, kCounter = 44, kBody = 40, kCaption = 32;
}

inline constexpr float kCornerRadius = 28;
inline constexpr float kMinTouch = 120;

// Anchor points by name: where on the parent an element sits; the pivot is the same point.
namespace at {
inline constexpr Vec2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kLeft{0, 0.5f},
    kRight{1, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kBottomLeft{0, 0}, kBottomRight{1, 0};
}  // namespace at

// Twemoji art by code point ("2699" for ⚙️); shared, loaded once; nullptr (logged) when absent.
std::shared_ptr<Sprite> Emoji(const std::string& code);

// An element anchored at `anchor` (pivot the same) at `position` from it, of `size`.
SceneObject* Rect(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                  Vec2 size);
// An element filling its parent.
SceneObject* Stretch(SceneObject* parent, const std::string& name);

// An overlay canvas scaled from the 1080 × 1920 reference by expanding.
SceneObject* OverlayCanvas(const std::string& name, int sortingOrder,
                           SceneObject* parent = nullptr);

// A flat rounded panel on `o`, with the soft shadow below when `shadow`.
ui::RoundedRect* Panel(SceneObject* o, Color color, float radius = kCornerRadius,
                       bool shadow = true);
// A full-size label over its parent.
ui::Label* Label(SceneObject* parent, const std::string& text, float size, ui::FontStyle style,
                 ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter,
                 Color color = palette::kInk);
// A framework text template ("{0}%") on a full-size label over its parent.
Text* TextField(SceneObject* parent, const std::string& templ, float size, ui::FontStyle style,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter,
                Color color = palette::kInk);
// An emoji image kept in proportion.
ui::Image* Icon(SceneObject* parent, const std::string& code, Vec2 anchor, Vec2 position,
                float size);

struct ButtonLook {
    Color fill = palette::kCoral;
    Color textColor = palette::kWhite;
    std::string text;
    std::string icon;  // emoji code drawn left of the text, or alone
    float fontSize = type::kButton;
    float radius = -1;  // -1: a pill
};
// A button's look from its fill, its text and an optional icon.
ButtonLook Look(Color fill, const std::string& text, const std::string& icon = "",
                Color textColor = palette::kWhite, float fontSize = type::kButton);
// A framework button with press scaling whose click calls `onClick` (bound as the editor would).
Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                   Vec2 size, const ButtonLook& look, std::function<void()> onClick);

// A popup: a full-screen dim overlay (which also keeps taps from the screens below) holding a
// cream card with its title, and a close ✕ at the card's top right when `close` is asked for
// (bind its click once the popup's component exists). The root is made inactive; returns it.
SceneObject* PopupFrame(SceneObject* parent, const std::string& name, Vec2 cardSize,
                        const std::string& title, SceneObject** card, Button** close = nullptr);

}  // namespace hc::game::kit
