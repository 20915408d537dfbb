// The input module: fingers from touch, mouse and simulation, and the gesture kit built on
// them — tap and multi-tap detector, finger selector with selectables and hit areas, pinch
// measures, camera drag, pan-limit plane and constraints, global finger events, and scripted
// input. The one header game code includes to use them.
#pragma once

#include "engine/core/Signal.h"
#include "engine/input/CameraDrag.h"
#include "engine/input/Constraints.h"
#include "engine/input/Finger.h"
#include "engine/input/FingerSelector.h"
#include "engine/input/GestureSettings.h"
#include "engine/input/InputService.h"
#include "engine/input/Script.h"
#include "engine/input/Selectable.h"
#include "engine/input/TapDetector.h"
#include "engine/input/ViewCamera.h"
