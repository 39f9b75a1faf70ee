#pragma once
// The game's asset lists and text icons as data: the six lists every scene loads behind the loading
// screen (the same for every scene), the icon table registered at initialisation, and the bitmap
// fonts. Constant tables; reading them allocates nothing.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/drawing/DebugDraw.h"

namespace Gravlin
{
namespace GameFonts
{
// Point size, descriptor file, page texture. Minecraftia is declared but never loaded.
extern Engine::Debug::DebugDraw_c::FontDescription const Courier;
extern Engine::Debug::DebugDraw_c::FontDescription const CourierSubSet;
extern Engine::Debug::DebugDraw_c::FontDescription const SynchroLet;
extern Engine::Debug::DebugDraw_c::FontDescription const MarkerFelt;
extern Engine::Debug::DebugDraw_c::FontDescription const Minecraftia;
} // namespace GameFonts

namespace GameAssets
{
struct Icon_s
{
    char const* token;
    char const* frame;
    int value;
};

extern char const* const kSingleSpriteSheets[1];
extern char const* const kAnimatedSpriteSheets[34];
extern char const* const kTextures[2];
extern char const* const kPhysicsShapes[6];
// Particle list names without folder and extension: "Gravlin/Particles/" + name + ".plist".
extern char const* const kParticleNames[129];
extern Icon_s const kIcons[90];

// The frames the game object draws itself, beside the icons.
extern char const* const kSpeedoGaugeFrame;
extern char const* const kSpeedoDialFrame;
// Texture added to the cache at boot.
extern char const* const kLoadingDripTexture;

// Appends the six lists in their order of filling (sheets, animated sheets, textures, physics
// shapes, fonts, particle systems) to what the vectors already hold.
void AppendLoadingLists(std::vector<std::string>& singleSpriteSheets,
                        std::vector<std::string>& animatedSpriteSheets, std::vector<std::string>& textures,
                        std::vector<std::string>& particleSystems, std::vector<std::string>& physicsShapes,
                        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts);
} // namespace GameAssets
} // namespace Gravlin
