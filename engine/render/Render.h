// The render module: cameras, world renderers, sprites, the draw context and the render service
// that owns the device and runs the pass. This is the header game code includes to draw.
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/ClipRect.h"
#include "engine/render/DrawContext.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileCache.h"
#include "engine/render/VectorRenderer.h"
#include "engine/render/device/RenderDevice.h"
