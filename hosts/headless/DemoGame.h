#pragma once
// The headless host's demo game object: the test game's layers and loading screen, then a scene drawn
// from the demo sheet of the generated asset pack: animated sprites and a compound sprite on a
// world-space layer seen through a camera at one point per pixel, a particle burst every second, and
// lines of markup text in several colours and sizes. GL thread only.
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/TestGame.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
class CompoundSprite;
} // namespace Engine::AdvancedSprite

namespace Headless
{
class DemoGame_c : public TestGame_c
{
public:
    // The demo sheet and the burst's property list.
    void InitialiseBehindLoadingScreenThread(
        std::vector<std::string>& singleSpriteSheets, std::vector<std::string>& animatedSpriteSheets,
        std::vector<std::string>& textures, std::vector<std::string>& particleSystems,
        std::vector<std::string>& physicsShapes,
        std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>& fonts) override;
    // Builds the scene on the first tick after loading, then moves it, bursts and draws the text.
    void Tick(float dt) override;
    // Lets go of the scene's sprites: the engine's scene release deletes them right after.
    void ReleaseAll() override;
    // Centred on the world origin, at the distance that shows the play plane one point per pixel.
    std::shared_ptr<Engine::Camera::Camera_c> CreateGameCamera() override;

private:
    void BuildScene();
    void Burst();
    void DrawTextLines() const;

    std::vector<Engine::AdvancedSprite::AdvancedSprite_c*> m_sprites; // owned: one reference each
    Engine::AdvancedSprite::CompoundSprite* m_compound = nullptr; // owned; the engine's release deletes it
    bool m_built = false;
    float m_time = 0.0f;
    float m_nextBurst = 0.0f;
    int m_bursts = 0;
};

// Installs the hosts' game as the program's game factory: the demo game when demo, otherwise the real
// game, and reports the game services ready. The game object it makes lives until the process ends,
// as the program's does.
void InstallHostGame(bool demo);
} // namespace Headless
