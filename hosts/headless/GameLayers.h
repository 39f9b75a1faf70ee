#pragma once
// The drawing layers of the hosts' test game and the layer tests: the game's own table.
#include "game/core/GameLayers.h"

namespace Headless
{
using Gravlin::AddGameLayers;
using Gravlin::kGameLayers;
using Gravlin::LayerRow_s;
} // namespace Headless
