// The assets module: data assets by path (LoadJson, FieldReader, LoadRecords), the content
// catalogue, and the asynchronous content loader by address (InstantiateAsync).
#pragma once

#include "engine/assets/AssetPath.h"
#include "engine/assets/ContentCatalogue.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/DataAssets.h"
