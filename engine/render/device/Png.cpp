// Screenshots: read-back pixels to PNG through SDL_image.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"
#include "engine/render/device/RenderDevice.h"

namespace hc::render {

// Turns premultiplied pixels back into straight alpha in a copy, wraps that copy in an SDL surface
// and saves it, returning false with a log line on failure.
bool WritePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < size_t(image.width) * image.height * 4) {
        Log::Error("png: nothing to write to " + path);
        return false;
    }
    // PNG stores straight alpha.
    std::vector<uint8_t> straight(image.rgba);
    for (size_t i = 0; i < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        // Opaque pixels are the same in both forms, and zero alpha would divide by zero.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: 64 at alpha 128 becomes 128.
        for (int c = 0; c < 3; ++c)
            straight[i + c] = uint8_t(std::min(255u, (straight[i + c] * 255u + a / 2) / a));
    }
    // The surface borrows the vector's memory, so the vector must outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        straight.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("png: ") + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Log::Error("png: cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace hc::render
