// World renderers: the fade of the canvas groups above one.
#include "engine/render/Renderer.h"

#include "engine/render/RenderService.h"
#include "engine/ui/CanvasGroup.h"

namespace hc {

float Renderer::groupAlpha() const {
    const uint64_t pass = RenderService::CurrentPass();
    if (pass != 0 && passAlphaPass_ == pass) return passAlpha_;
    return ui::GroupAlpha(sceneObject());
}

}  // namespace hc
