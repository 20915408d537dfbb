// The outside-services module: the publisher services and their local implementation, haptics,
// and the platform bridge.
#pragma once

#include "engine/services/EventParams.h"
#include "engine/services/Haptics.h"
#include "engine/services/LocalPublisherServices.h"
#include "engine/services/PlatformBridge.h"
#include "engine/services/PublisherServices.h"
