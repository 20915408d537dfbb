// Effects: particles, the screen fader and the loading screen.
#pragma once

#include "engine/fx/LoadingScreen.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/ScreenFader.h"
