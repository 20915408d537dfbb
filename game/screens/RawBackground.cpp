#include "game/screens/RawBackground.h"

#include "engine/render/RenderService.h"

namespace hc::game {

void RawBackground::OnEnable() {
    Node::OnEnable();
    RenderService& render = Engine::Current().Service<RenderService>();
    Fit({float(render.pixelWidth()), float(render.pixelHeight())});
}

void RawBackground::Fit(Vec2 screen) {
    uvRect = {0, 0, 1, 1};
    if (screen.x > 0 && screen.y > 0) {
        const float s = screen.x / screen.y;
        const float d = defaultWidth / defaultHeight;
        if (s < d) {
            const float e = (defaultHeight / screen.y * screen.x) / defaultWidth;
            uvRect = {(1 - e) / 2, 0, e, 1};
        } else if (s > d) {
            const float f = (defaultWidth / screen.x * screen.y) / defaultHeight;
            uvRect = {0, (1 - f) / 2, 1, f};
        }
    }
    // The image shows its whole picture, so the crop is made by letting the picture overflow the
    // element by the cropped part, centred; the screen's edge cuts it.
    if (auto* img = rawImage.get()) {
        if (auto* rt = img->sceneObject().GetComponent<RectTransform>()) {
            rt->SetAnchors({0, 0}, {1, 1});
            rt->pivot = {0.5f, 0.5f};
            rt->SetAnchoredPosition({0, 0});
            const Rect parent = rt->parentRect() ? rt->parentRect()->rect() : Rect{0, 0, 0, 0};
            const float w = parent.width / uvRect.width, h = parent.height / uvRect.height;
            rt->sizeDelta = {w - parent.width, h - parent.height};
        }
    }
}

}  // namespace hc::game
