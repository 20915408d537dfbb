// The core module: objects, components, scenes, time, the engine and its frame loop.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
