// The UI module: canvases (screen overlay and world space) scaled from a 1080 × 1920 portrait
// reference, images, rounded panels, labels, canvas groups, rect masks and pointer raycasts.
// This is the one header game code includes to build on-screen UI.
#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RoundedRect.h"
#include "engine/ui/Text.h"
