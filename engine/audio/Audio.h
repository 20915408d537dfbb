// The audio module: clips, sources on scene objects, the sound player service and its outputs.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlMixerBackend.h"
