/*
 * Places an explanatory label in the larger free band beside the highlight's window. The static
 * entry forwards to the registered component, which finds or makes the label under the overlay and
 * computes its box from the overlay's panel sizes. Those sizes are zeros while no highlight shows,
 * so the highlight has to be shown before its text.
 */
#include "game/overlay/HighlightUIText.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "game/overlay/HighlightUI.h"

namespace hc::game {

void HighlightUIText::OnCreate() {
    instance = Ref<HighlightUIText>(this);
}

void HighlightUIText::OnDestroy() {
    // A newer component may have taken the slot, so only the current holder clears it.
    if (instance.get() == this) instance = {};
}

void HighlightUIText::Show(const std::string& txt) {
    if (HighlightUIText* t = instance.get()) t->DoShow(txt);
}

// Compares bands centred on the window. With panels top 300, bottom 1500, left and right 400 on
// 1000 × 2000, a side gives 400 × 800 = 320000 and the bottom 1500 × 1000 = 1500000, so the text
// goes below, centred at y = -(2000 - 1500) / 2 = -250. Equal areas choose top or bottom.
HighlightUIText::Placement HighlightUIText::Place(const Padding& p, Vec2 screen) {
    const float t = p.top, r = p.right, l = p.left, b = p.bottom;
    const float W = screen.x, H = screen.y;
    const float sideArea = std::max(l, r) * (2 * std::min(t, b) + H - t - b);
    const float bandArea = std::max(t, b) * (2 * std::min(l, r) + W - l - r);
    Placement out;
    if (sideArea > bandArea) {
        const bool leftBand = l >= r;
        out.position = {leftBand ? -(W - l) / 2 : (W - r) / 2, (b - t) / 2};
        out.size = {std::max(l, r), std::min(t, b) + H - t - b};
        out.alignment = leftBand ? ui::TextAnchor::MiddleRight : ui::TextAnchor::MiddleLeft;
    } else {
        const bool topBand = t >= b;
        out.position = {(l - r) / 2, topBand ? (H - t) / 2 : -(H - b) / 2};
        out.size = {std::min(l, r) + W - l - r, std::max(t, b)};
        out.alignment = topBand ? ui::TextAnchor::LowerCenter : ui::TextAnchor::UpperCenter;
    }
    return out;
}

void HighlightUIText::DoShow(const std::string& txt) {
    HighlightUI* overlay = HighlightUI::Instance();
    if (!overlay) return;
    SceneObject& root = overlay->sceneObject();
    SceneObject* text = root.FindChild(kTextName);
    if (!text) {
        text = CreateObject(kTextName, &root);
        text->AddComponent<RectTransform>();
        auto* label = text->AddComponent<ui::Label>();
        // The template is read only when the label is made; later changes to it do not reach an
        // existing label.
        if (const ui::Label* from = textTemplate.get()) {
            label->color = from->color;
            label->font = from->font;
            label->style = from->style;
            label->fontSize = from->fontSize;
            label->wordWrap = from->wordWrap;
            label->lineSpacing = from->lineSpacing;
            label->bestFit = from->bestFit;
            label->minFontSize = from->minFontSize;
        }
        label->raycastTarget = false;
    }
    text->SetActive(true);
    auto* label = text->GetComponent<ui::Label>();
    if (!label) label = text->AddComponent<ui::Label>();
    label->text = txt;
    const Placement at = Place(overlay->padding(), HighlightUI::ScreenPixels());
    auto* rt = text->GetComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->pivot = {0.5f, 0.5f};
    rt->SetAnchoredPosition(at.position);
    rt->sizeDelta = at.size;
    label->alignment = at.alignment;
}

}  // namespace hc::game
