// Plain data stand-ins for the few component kinds the framework can address but the engine does
// not have (3-D and 2-D bodies, meshes, line and trail renderers, world text, materials). They
// hold state and simulate nothing, so a node that carries one behaves as its operations say and a
// node without one is simply left alone. Each has its own file; this one gathers them.
#pragma once

#include "game/framework/AudioPitch.h"
#include "game/framework/CameraTarget.h"
#include "game/framework/LineRenderer.h"
#include "game/framework/Material.h"
#include "game/framework/MeshCollider.h"
#include "game/framework/MeshFilter.h"
#include "game/framework/MeshRenderer.h"
#include "game/framework/RendererMaterial.h"
#include "game/framework/Rigidbody.h"
#include "game/framework/Rigidbody2D.h"
#include "game/framework/TextMesh.h"
#include "game/framework/TrailRenderer.h"
