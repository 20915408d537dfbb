/*
 * Builds interface objects in code, from bare rectangles up to whole buttons and popup frames. The
 * larger helpers are made of the smaller ones: a button is a rectangle with a panel, an optional
 * icon and an optional caption, and a popup frame is a stretched root holding a card, a title and
 * perhaps a button. Each helper attaches what it makes to the given parent and returns a plain
 * pointer for further setup. The emoji cache is the only state kept between calls.
 */
#include "game/screens/SceneKit.h"

#include <map>
#include "engine/core/BuildPaths.h"
#include "game/screens/MirrorLayout.h"

namespace hc::game::kit {

// Sprites stay in the cache until the program ends. A null result is cached too, so a missing
// picture is looked for once and not at every use.
std::shared_ptr<Sprite> Emoji(const std::string& code) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    auto it = cache.find(code);
    if (it != cache.end()) return it->second;
    auto sprite = Sprite::FromFile(std::string(hc::ArtDir()) + "/@twemoji/svg/" + code + ".svg");
    cache[code] = sprite;
    return sprite;
}

// One point serves as both anchors and as the pivot, so the position is the distance between
// matching points. With kTopRight and {-28, -28}, the element's top right corner lies 28 units in
// from the parent's.
SceneObject* Rect(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                  Vec2 size) {
    SceneObject* o = CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->pivot = anchor;
    rt->SetAnchoredPosition(position);
    rt->sizeDelta = size;
    return o;
}

SceneObject* Stretch(SceneObject* parent, const std::string& name) {
    SceneObject* o = CreateObject(name, parent);
    o->AddComponent<RectTransform>()->StretchToParent();
    return o;
}

SceneObject* OverlayCanvas(const std::string& name, int sortingOrder, SceneObject* parent) {
    SceneObject* o = CreateObject(name, parent);
    o->AddComponent<RectTransform>();
    o->AddComponent<ui::CanvasScaler>();
    o->AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    return o;
}

ui::RoundedRect* Panel(SceneObject* o, Color color, float radius, bool shadow) {
    auto* p = o->AddComponent<ui::RoundedRect>();
    p->color = color;
    p->cornerRadius = radius;
    if (shadow) {
        p->shadowColor = Color(0, 0, 0, 0.2f);
        p->shadowOffset = {0, -8};
        p->shadowSoftness = 20;
    }
    return p;
}

ui::Label* Label(SceneObject* parent, const std::string& text, float size, ui::FontStyle style,
                 ui::TextAnchor alignment, Color color) {
    SceneObject* o = Stretch(parent, "Label");
    auto* l = o->AddComponent<ui::Label>();
    l->text = text;
    l->fontSize = size;
    l->style = style;
    l->font = style == ui::FontStyle::Bold ? ui::FontFamily::Comfortaa : ui::FontFamily::Quicksand;
    l->alignment = alignment;
    l->color = color;
    l->bestFit = true;
    // Text that does not fit may shrink to 0.6 of its size: a 72 title goes down to 43.2.
    l->minFontSize = size * 0.6f;
    return l;
}

Text* TextField(SceneObject* parent, const std::string& templ, float size, ui::FontStyle style,
                ui::TextAnchor alignment, Color color) {
    ui::Label* l = Label(parent, templ, size, style, alignment, color);
    Text* t = l->sceneObject().AddComponent<Text>();
    t->parameter = templ;
    return t;
}

ui::Image* Icon(SceneObject* parent, const std::string& code, Vec2 anchor, Vec2 position,
                float size) {
    SceneObject* o = Rect(parent, "Icon " + code, anchor, position, {size, size});
    auto* img = o->AddComponent<ui::Image>();
    img->sprite = Emoji(code);
    img->preserveAspect = true;
    // The icon lies over its button and must not take the press meant for it.
    img->raycastTarget = false;
    return img;
}

ButtonLook Look(Color fill, const std::string& text, const std::string& icon, Color textColor,
                float fontSize) {
    ButtonLook l;
    l.fill = fill;
    l.text = text;
    l.icon = icon;
    l.textColor = textColor;
    l.fontSize = fontSize;
    return l;
}

Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                   Vec2 size, const ButtonLook& look, std::function<void()> onClick) {
    SceneObject* o = Rect(parent, name, anchor, position, size);
    // A negative radius means half the height, which makes the ends round: 60 for a button 120
    // high.
    Panel(o, look.fill, look.radius < 0 ? size.y / 2 : look.radius);
    const bool iconOnly = look.text.empty() && !look.icon.empty();
    // Height normally sets the icon's size, and the width limit keeps it inside narrow buttons. At
    // 120 by 120 an icon alone is 74.4, as the width would allow 84; at 400 by 120 with text it is
    // 67.2.
    const float iconSize = std::min(size.y * (iconOnly ? 0.62f : 0.56f), size.x * 0.7f);
    if (!look.icon.empty()) {
        if (iconOnly)
            Icon(o, look.icon, at::kCenter, {0, 0}, iconSize);
        else
            Icon(o, look.icon, at::kLeft, {size.y * 0.3f, 0}, iconSize);
    }
    if (!look.text.empty()) {
        SceneObject* area = Stretch(o, "Caption");
        // Beside the icon, a small gap clear of its right edge, and clear of the pill's round end.
        if (!look.icon.empty()) {
            // For a button 120 high with a 67.2 icon, the caption starts at 36 + 67.2 + 7.2 =
            // 110.4 from the left and ends 24 before the right edge.
            area->GetComponent<RectTransform>()->SetOffsetMin(
                {size.y * 0.3f + iconSize + size.y * 0.06f, 0});
            area->GetComponent<RectTransform>()->SetOffsetMax({-size.y * 0.2f, 0});
        }
        // A caption too long for its button gives way a little rather than break a word.
        ui::Label* caption = Label(area, look.text, look.fontSize, ui::FontStyle::Bold,
                                   ui::TextAnchor::MiddleCenter, look.textColor);
        caption->bestFit = true;
        // Replaces the 0.6 limit set by Label: a caption of 56 shrinks no further than 39.2.
        caption->minFontSize = look.fontSize * 0.7f;
    }
    Button* b = o->AddComponent<Button>();
    b->buttonScale.onPointerDown = {0.92, 0.08};
    b->buttonScale.onPointerUp = {1.0, 0.12};
    // An empty handler adds no listener, so a caller can pass nullptr and bind the click later, as
    // PopupFrame does.
    if (onClick) b->pointerClick.AddListener(std::move(onClick));
    return b;
}

SceneObject* PopupFrame(SceneObject* parent, const std::string& name, Vec2 cardSize,
                        const std::string& title, SceneObject** card, Button** close) {
    SceneObject* root = Stretch(parent, name);
    // Whoever opens the popup has to activate this root.
    root->SetActive(false);
    auto* dim = root->AddComponent<ui::RoundedRect>();
    dim->color = palette::kDim;
    dim->cornerRadius = 0;  // raycast target: the screens below get no taps while it shows
    SceneObject* c = Rect(root, "Card", at::kCenter, {0, 0}, cardSize);
    Panel(c, palette::kCream, 48);
    // Being centred and 260 narrower than the card, the title leaves 130 units on each side, the
    // same for either corner the close button may take. The card must therefore be wider than 260.
    SceneObject* titleArea = Rect(c, "Title", at::kTop, {0, -40}, {cardSize.x - 260, 110});
    Label(titleArea, title, type::kTitle, ui::FontStyle::Bold);
    if (close) {
        ButtonLook look;
        look.fill = palette::kInk.WithAlpha(0.08f);
        look.textColor = palette::kInk;
        look.text = "\xC3\x97";  // ×
        look.fontSize = 80;
        *close = MakeButton(c, "Close", at::kTopRight, {-28, -28}, {kMinTouch, kMinTouch}, look,
                            nullptr);
        // Left-handed, the close button is in the card's top left corner.
        SceneObject& x = (*close)->sceneObject();
        x.AddComponent<MirrorLayout>()->Add(x.GetComponent<RectTransform>());
    }
    if (card) *card = c;
    return root;
}

}  // namespace hc::game::kit
