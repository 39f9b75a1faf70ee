// The front end's attract loop and its jump: the title zeppelin hovering with the title and the
// instruction cards while craft cross behind it, and the jump that blows the hatch, brings the hero
// and hands over to the run.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/MasterMixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsFade.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "engine/scene/sprites/SpriteFactory.h"
#include "game/audio/AudioDive.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/CameraGravlin.h"
#include "game/core/Clouds.h"
#include "game/core/GameAssets.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/craft/EntitySceneryCraft.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
// Shared by all instances of the state, so it outlives any one visit. The first OnEnter fades up
// from black and leaves the tune alone; later ones switch to the menu tune instead.
bool GravlinRulesStateFrontend_c::s_firstEntry = true;

namespace
{
using Sprite = Engine::AdvancedSprite::AdvancedSprite_c;
using Particles = Engine::Effects::EffectsParticleSystem;

constexpr float kBaseHeight = 500.0f; // the zeppelin's height over the world origin in the attract loop
// In seconds, like the two beats below. Both beats must lie before this end: the jump clock is
// capped here and a beat fires only when the clock passes it, so a beat at or after 2.5 would not
// fire.
constexpr float kJumpDuration = 2.5f;
// The progress fraction in Tick spells this moment out as a plain 1.0, so the two have to change
// together.
constexpr float kExplodeAt = 1.0f;
constexpr float kHeroAt = 1.5f;
// The card text in DrawCardsAndPrompt writes the same 5, 220, 220 as fractions of 255; change both
// to keep arrows and text matched.
constexpr Stage::Color3B kCyan{5, 220, 220};
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Stage::Size Window()
{
    return Stage::SceneRunner::Instance().GetWinSize();
}

// Null when there is no current camera or it is of another type, so callers test the result before
// use.
Camera::CameraGravlin_c* GameCamera()
{
    return dynamic_cast<Camera::CameraGravlin_c*>(Engine::Game_c::GetCurrentCamera());
}

b2Vec2 WorldToScreen(b2Vec2 const& world)
{
    Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera();
    // Without a camera the world point is passed through unchanged, so callers still get a usable
    // number, but in world units.
    return camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
}

void Move(Sprite& sprite, b2Vec2 const& to)
{
    sprite.setPosition(to.x, to.y);
}

// Schedules the slot's sprite for deletion and clears the slot.
void Drop(Sprite*& slot)
{
    // The slot is taken by reference, so the caller's own field becomes null. A second Drop on it
    // does nothing, and the per-frame code that tests for null skips the part from then on.
    if (slot != nullptr)
    {
        slot->ScheduleForDeletion();
        slot = nullptr;
    }
}

// A new sprite of the animation on the named layer at depth z, replacing (and scheduling for
// deletion) what the slot held. Never null: a missing frame is the sprite code's to show.
Sprite* Replace(Sprite*& slot, char const* animation, char const* layer, int z, b2Vec2 const& position,
                Stage::Color3B colour, float scale)
{
    Drop(slot);
    Engine::AdvancedSprite::SpriteDescription_c const description(animation);
    Engine::AdvancedSprite::SpriteInstanceDescription_c instance;
    instance.SetLayer(layer);
    instance.m_zOrder = z;
    instance.m_position = position;
    instance.m_colour = colour;
    instance.m_opacity = 255;
    instance.m_scaleX = scale;
    instance.m_scaleY = scale;
    slot = Engine::AdvancedSprite::SpriteFactory_c::Instance().CreateSprite(description, instance);
    return slot;
}

// A particle effect from the list on the layer at depth z, placed at the world point and handed to
// the scene's effects manager; null without a scene or layer.
Particles* StartEffect(char const* layer, char const* list, int z, b2Vec2 const& world)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const desc = Engine::LayerManager::Instance().GetLayer(layer);
    // Both are checked before anything is allocated, so the early return leaves nothing behind.
    if (scene == nullptr || desc == nullptr)
    {
        DebugPrintf("FRONTEND: no scene or no layer %s for %s\n", layer, list);
        return nullptr;
    }
    auto* system = new Particles(desc, z, Engine::AdvancedSprite::kUseLayerVertexZ);
    system->LoadFromPlist(list); // a list that does not load is logged by the loader
    system->SetPositionInWorldSpace(world);
    // The manager is given the effect here; the returned pointer is for moving or stopping it, and
    // callers do not delete it.
    scene->m_effectsManager.AddEffect(system);
    return system;
}

// Lowers the bus's offset of this frame by dB, the result kept within -96..0 dB.
void Duck(std::int32_t bus, float dB)
{
    if (Engine::AD::Bus_c* target = Engine::AD::MasterMixer_c::Instance().GetBus(bus))
    {
        float const now = target->GetFrameOffsetdB();
        // The mixer call adds to the offset, so the clamped target is turned back into a
        // difference. With an offset of -50 and dB of 96, the target -146 is clamped to -96, the
        // amount added is -46, and the bus ends at -96.
        target->AddFrameOffsetdB(std::clamp(now - dB, -96.0f, 0.0f) - now);
    }
}

Engine::LayerDesc* Layer(char const* name)
{
    return Engine::LayerManager::Instance().GetLayer(name);
}

std::string Tr(std::string const& key)
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
}

// The touch the front end reads: the first unclaimed slot tapped this frame, else the first
// unclaimed slot that started; -1 for none.
int FrontendTouch()
{
    Engine::Controller::Controller_c const& controller = Engine::Controller::Controller_c::Instance();
    // Two passes, so a tap in a high slot wins over a touch that merely started in a lower one.
    // Nothing is claimed here; Tick claims the slot once it has accepted the touch as a jump.
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        if (controller.m_singleTap[slot] && !controller.m_touchClaimed[slot])
        {
            return slot;
        }
    }
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        if (controller.m_touchStarted[slot] && !controller.m_touchClaimed[slot])
        {
            return slot;
        }
    }
    return -1;
}
} // namespace

void GravlinRulesStateFrontend_c::OnEnter(Engine::SpecificGame_i& owner)
{
    DebugPrintfVerbose("GAME: rules state %s\n", GetName().c_str());
    // An unchecked cast: this state may only be run by a GravlinGame_c.
    auto& game = static_cast<GravlinGame_c&>(owner);
    Stage::Size const window = Window();
    float const w = window.width;
    float const h = window.height;
    // Read once for the whole setup. An automatic jump gets no menu handle, title or arrows, and a
    // short delay before it starts.
    bool const autoJump = game.m_autoJump;

    // The music starts again paused and in step. (The game over keeps no once-per-death flag, so
    // there is nothing of it to clear here.)
    AD::AudioTune_c::Instance().PreStartTune();
    // Runs before the drone and propeller loops are started further down, so it cannot cut them
    // off.
    Engine::AD::SoundBuffer_c::StopAndFlushAll();
    m_thisPtr = this;
    if (s_firstEntry)
    {
        Engine::Effects::EffectsFade::FadeUp(1.0f, 0.0f, Stage::Color3B(0, 0, 0), nullptr, nullptr);
        s_firstEntry = false;
    }
    else
    {
        AD::AudioTune_c::Instance().SetTune(AD::AudioTune_c::TUNES::MENU, 1.0f);
    }

    // The run's counters go back to zero on entry, but its clock and stopped flag are set later,
    // in Tick, at the moment of the explosion.
    game.m_distance = 0.0f;
    game.m_shownDistance = 0.0f;
    game.m_previousShownDistance = 0.0f;
    game.m_points = 0;
    game.m_coins = 0;
    game.m_bullion = 0;
    game.m_plansCarried = 0;
    game.m_plansCollected = 0;
    game.m_plansSecured = 0;
    game.RequestFriendBestDistances();

    InitialiseTV(); // dark until a page is shown
    GravlinGame_c::SetOptionsMenuHandleVisible(!autoJump);

    AD::Speak_c::Instance().Reset();
    AD::AudioDive_c::Instance().Reset();
    AD::AudioWind_c& wind = AD::AudioWind_c::Instance();
    wind.m_silenced = false;
    wind.m_strength = 0.0f;
    // Snapped down to -96 here; Tick then sets a target of -0.26 every frame, so the wind starts
    // from the bottom on each visit.
    wind.m_level.Snap(-96.0f);
    // The handles are kept in members because OnExit needs them to stop the two loops.
    AD::SoundList_c::SFX_RUZOV_ZEPPELIN_DRONE.Play(-16.0f, 0.0f, 1.0f, m_droneSound);
    AD::SoundList_c::SFX_RUZOV_ZEPPELIN_PROPS.Play(-16.0f, 0.0f, 1.0f, m_propsSound);

    // Tick counts this down and stops it at exactly zero, which is what its equality test for the
    // automatic jump relies on.
    m_autoJumpDelay = autoJump ? 0.1f : 0.0f;

    // Title and cards take turns: the title from 0 to 7 s, the cards from 7 to 14 s, and so on.
    m_titleFader.Setup(0.5f, 0.5f);
    // The four times add up to a 14 s turn. The card fader gets the same pulse but starts 7 s
    // later, half a turn behind, which is what keeps title and cards from showing together.
    m_titleFader.AddPulse(1.0f, 5.0f, 1.0f, 7.0f);
    m_titleFader.StartFadeUp();
    m_cardFader.Setup(0.5f, 0.5f);
    m_cardFader.AddPulse(1.0f, 5.0f, 1.0f, 7.0f);
    m_cardFader.AddStartDelay(7.0f);
    m_cardFader.StartFadeUp();

    m_heroAlpha = 0.0f;
    m_cloudScroll = 0.0f;
    // Matches neither card index, so DrawCardsAndPrompt cannot move on to the next card before the
    // first has been seen.
    m_lastCardShown = -1;
    m_cardIndex = 0;
    m_exploded = false;
    m_explodedThisFrame = false;
    m_heroCreated = false;
    if (Camera::CameraGravlin_c* camera = GameCamera())
    {
        camera->SetStateWaiting();
    }
    m_isJumping = false;
    m_jumpDuration = kJumpDuration;
    m_jumpTime = 0.0f;
    m_bobPhaseA = 0.0f;
    m_bobPhaseB = 0.0f;

    if (autoJump)
    {
        // The empty slot also acts as a switch: Tick calls DrawCardsAndPrompt only while there is
        // a title sprite, so an automatic jump shows no cards or prompt.
        Drop(m_titleSprite);
    }
    else
    {
        m_titlePosition = b2Vec2(0.5f * w, 0.7f * h);
        Replace(m_titleSprite, "PARACHUTE_BEXO_TM", "UI", -2, m_titlePosition, Stage::Color3B(255, 255, 255),
                0.65f);
    }

    // Engine C and its propeller go before the body on its layer, so the body covers them.
    m_zeppelinScale = 5.5f;
    m_zeppelinPosition = b2Vec2(0.0f, 0.0f);
    m_zeppelinRotation = 5.0f;
    Stage::Color3B const white(255, 255, 255);
    // Only a starting place for the parts and exhausts; LayoutZeppelin puts them where they belong
    // on each Tick.
    b2Vec2 const origin(0.0f, 0.0f);
    Replace(m_engineSprites[2], "ZEPP_ENGINE_00", "RururZeppelinLayer", 0, origin, white, m_zeppelinScale);
    Replace(m_propSprites[2], "ZEPPELIN_PROP_01", "RururZeppelinLayer", 0, origin, white, m_zeppelinScale);
    Replace(m_bodySprite, "ZEPP_BODY_00", "RururZeppelinLayer", 0, origin, white, m_zeppelinScale);
    Replace(m_hatchSprite, "HATCH_00", "RururZeppelinLayer", 0, origin, white, m_zeppelinScale);
    Replace(m_engineSprites[0], "ZEPP_ENGINE_00", "FrontendZeppelinEngineLayer", 0, origin, white,
            m_zeppelinScale);
    Replace(m_engineSprites[1], "ZEPP_ENGINE_00", "FrontendZeppelinEngineLayer", 0, origin, white,
            m_zeppelinScale);
    Replace(m_propSprites[0], "ZEPPELIN_PROP_01", "FrontendZeppelinEngineLayer", 0, origin, white,
            m_zeppelinScale);
    Replace(m_propSprites[1], "ZEPPELIN_PROP_01", "FrontendZeppelinEngineLayer", 0, origin, white,
            m_zeppelinScale);

    for (auto& exhaust : m_exhausts)
    {
        exhaust =
            StartEffect("FrontendZeppelinEffectsLayerSS", "Gravlin/Particles/BLACK_EXHAUST.plist", 0, origin);
    }

    // Zero timers make the initial calls below return five craft each and leave the timers at
    // zero, so the first Tick already sends one more in from the left and only then arms the
    // timers.
    m_zeppelinSpawnTimer = 0.0f;
    m_fokkerSpawnTimer = 0.0f;
    for (auto& spark : m_sparks)
    {
        spark = nullptr;
    }
    m_cardsAlpha = 1.0f;
    // The craft are built with m_zeppelinRotation, so this has to follow the line that sets it.
    SpawnZeppelins(true, 0.0f);
    SpawnFokkers(true, 0.0f);

    if (!autoJump)
    {
        Stage::Color3B const black(0, 0, 0);
        // The arrows come in pairs, cyan then black. DrawCardsAndPrompt sets the black one 2 units
        // right and down at 0.3 of the opacity, as a shadow, and relies on this order of slots.
        Replace(m_arrowSprites[0], "ARROW_00", "UI", 0, origin, kCyan, 1.0f);
        Replace(m_arrowSprites[1], "ARROW_00", "UI", 0, origin, black, 1.0f);
        Replace(m_arrowSprites[2], "ARROW_00", "UI", 0, origin, kCyan, 1.0f);
        Replace(m_arrowSprites[3], "ARROW_00", "UI", 0, origin, black, 1.0f);
        // The second pair is mirrored to face the first. Replace always returns a sprite, so there
        // is no null test.
        m_arrowSprites[2]->SetMirrorX(true);
        m_arrowSprites[3]->SetMirrorX(true);
    }

    if (game.m_cloudManager != nullptr)
    {
        game.m_cloudManager->SetWeather(
            static_cast<Clouds::WeatherTypes::Enum>(PhaseManager_c::WEATHER_STARTING_TYPE), 4.0f);
    }
    game.ShowSpeedo(false);
    m_flipSound.reset();
    m_cardFaderAlpha = 0.0f;
}

void GravlinRulesStateFrontend_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    auto& game = static_cast<GravlinGame_c&>(owner);
    Stage::Size const window = Window();
    float const w = window.width;

    // The auto-open hook: the menu handle never reports fully visible in this game, so it waits.
    if (game.m_autoOpenFrontendMenu && GravlinGame_c::IsFrontendMenuHandleFullyVisible())
    {
        game.m_autoOpenFrontendMenu = false;
    }

    // The offsets belong to a single frame, so the ducking is applied again on every Tick.
    Duck(9, 96.0f);
    Duck(8, 96.0f);
    Duck(2, 12.0f);
    AD::AudioWind_c& wind = AD::AudioWind_c::Instance();
    wind.m_level.SetTarget(-0.26f);
    wind.Tick(dt);

    m_titleFader.Tick(dt);
    m_cardFader.Tick(dt);
    m_tvText.Tick(dt); // the TV's drag and zones claim their touches before the jump reads one

    // Phases in radians: the height swings once in about 4.2 s and the sideways drift once in
    // about 5.7 s. The unequal rates keep the hover from tracing the same short path over and
    // over.
    m_bobPhaseA += 1.5f * dt;
    m_bobPhaseB += 1.1f * dt;
    // Already multiplied by dt, so this is the distance for this frame, not a speed.
    float cloudSpeed = 100.0f * dt;
    float baseHeight = kBaseHeight;
    // Lowered before the jump logic may raise it, so LayoutZeppelin later in the same Tick sees it
    // set for one frame only and starts one burst of sparks.
    m_explodedThisFrame = false;

    if (!m_isJumping)
    {
        // Spawning happens only while waiting. Once the jump starts no new craft are made, and
        // those already there are sped up through SetCraftFallShare.
        SpawnZeppelins(false, dt);
        SpawnFokkers(false, dt);
        m_autoJumpDelay = std::max(0.0f, m_autoJumpDelay - dt);
        int const touch = FrontendTouch();
        bool jump = false;
        // A touch is ignored while the options menu is showing. It also holds back the automatic
        // jump for that frame, since the other branch asks for no touch at all.
        if (touch >= 0 && !GravlinGame_c::IsOptionsMenuVisible())
        {
            b2Vec2 const d =
                Engine::Controller::Controller_c::Instance().m_screenPosition[touch] - GetJumpTarget();
            // Both points are in screen units. On a window 400 wide the touch must land within 120
            // of a target 120 below the zeppelin's centre, so the circle reaches just up to that
            // centre.
            if (d.Length() < 0.3f * w)
            {
                Engine::Controller::Controller_c::Instance().m_touchClaimed[touch] = true;
                jump = true;
            }
        }
        else if (touch < 0 && game.m_autoJump && m_autoJumpDelay == 0.0f)
        {
            jump = true;
        }
        if (jump)
        {
            // Cleared so that one request gives one jump; otherwise the next visit to the front
            // end would jump by itself again.
            game.m_autoJump = false;
            m_jumpDuration = kJumpDuration;
            m_jumpTime = 0.0f;
            m_isJumping = true;
            // The hand-over to the run waits for this fade to reach zero as well as for the jump
            // clock.
            m_titleFader.StartFadeDown();
            m_cardFader.StartFadeDown();
            GravlinGame_c::SetOptionsMenuHandleVisible(false);
            game.Recalibrate(); // the way the device is held now is the rest
            AD::Speak_c& speak = AD::Speak_c::Instance();
            // Emptied first so the two lines below are not queued behind older talk.
            speak.ClearConversation();
            speak.PushConversation(AD::Speak_c::WHO::RUZOV, AD::SoundList_c::SPEECH_RUZOV_COME_BACK_HERE);
            speak.PushConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_BEGIN, 2.0f);
        }
    }
    else
    {
        // Each beat fires when the clock goes from at or before it to beyond it, so it fires once
        // whatever the frame rate. From 0.98 with a step of 0.033 the clock reaches 1.013 and the
        // explosion starts; on the next frame 1.013 is already past. One long step from 0.9 to 1.6
        // fires both beats, in order.
        float const t0 = m_jumpTime;
        // Gone within half a second, well before the explosion at 1 s.
        m_cardsAlpha = std::max(0.0f, m_cardsAlpha - 2.0f * dt);
        // Capped, so the clock comes to rest on exactly the duration; the equality test for the
        // hand-over depends on it, and so does the fraction staying at or below 1.
        m_jumpTime = std::min(t0 + dt, m_jumpDuration);
        if (t0 <= kExplodeAt && kExplodeAt < m_jumpTime)
        {
            StartExplosion();
            // Stays set for the rest of the jump and switches on the flight phase below, while the
            // per-frame flag marks only this moment.
            m_exploded = true;
            m_explodedThisFrame = true;
            game.m_time = 0.0f; // the run's clock and distance start
            game.m_stopped = false;
            AD::SoundList_c::SFX_BEXO_LOOPED_FLIP.Play(-2.0f, 0.0f, 1.0f, m_flipSound);
        }
        if (t0 <= kHeroAt && kHeroAt < m_jumpTime)
        {
            CreateHero(game);
        }
        if (m_heroCreated)
        {
            // Full after half a second, so a hero made at about 1.5 s is solid by about 2 s, ahead
            // of the end at 2.5 s.
            m_heroAlpha = std::min(1.0f, m_heroAlpha + 2.0f * dt);
            Entity::EntityGravlin_c* const hero = game.GetGravlin();
            Engine::AdvancedSprite::CompoundSprite* const sprite =
                hero != nullptr ? hero->GetCompoundSprite() : nullptr;
            if (sprite != nullptr)
            {
                // The canopy and the scarf keep their own tints through the fade from black.
                auto tintOf = [](Engine::AdvancedSprite::CompoundSpriteLayer* layer, Stage::Color3B& colour)
                {
                    Sprite* const s = layer != nullptr ? layer->GetSprite() : nullptr;
                    if (s != nullptr)
                    {
                        colour = s->GetColour();
                    }
                    return s;
                };
                Stage::Color3B canopy(255, 255, 255);
                Stage::Color3B scarf(255, 255, 255);
                // Both tints must be read before SetColour overwrites them, and are put back after
                // it. A missing layer or sprite gives null and is skipped.
                Sprite* const canopySprite = tintOf(hero->m_parachuteLayer, canopy);
                Sprite* const scarfSprite = tintOf(hero->m_scarfLayer, scarf);
                // Colour and opacity share one value, so he comes out of black and out of
                // transparency together; a share of 0.5 gives 127 for both.
                auto const a = static_cast<std::uint8_t>(m_heroAlpha * 255.0f);
                sprite->SetColour(Stage::Color3B(a, a, a));
                sprite->SetOpacity(a);
                if (canopySprite != nullptr)
                {
                    canopySprite->setColor(canopy);
                }
                if (scarfSprite != nullptr)
                {
                    scarfSprite->setColor(scarf);
                }
            }
        }
        if (m_exploded)
        {
            // Runs from 0 at the explosion to 1 at the end: at 1.75 s it is 0.75 / 1.5 = 0.5. It
            // drives the sound, clouds, fall speed, craft and zeppelin height, so they all move in
            // step.
            float const f = (m_jumpTime - 1.0f) / (m_jumpDuration - 1.0f);
            float const share = std::clamp(f, 0.0f, 1.0f);
            if (m_flipSound != nullptr && m_flipSound->IsPlaying())
            {
                m_flipSound->SetVolumedB(-15.0f * share);
            }
            // Over the 1.5 s of flight the tilt goes from 5 to about -2.5 degrees and the scale
            // from 5.5 to about 4.3, so the zeppelin shrinks as it is left behind.
            m_zeppelinRotation -= 5.0f * dt;
            m_zeppelinScale -= 0.8f * dt;
            // The clouds' sideways movement dies away to nothing as the fraction reaches 1.
            cloudSpeed *= 1.0f - f;
            // Both must hold: the clock at its end and the title fully gone. Until then the state
            // stays, and tilt and scale keep changing.
            if (m_titleFader.GetAlpha() == 0.0f && m_jumpTime == m_jumpDuration)
            {
                if (m_flipSound != nullptr)
                {
                    m_flipSound->StopSound(true);
                    m_flipSound.reset();
                }
                RequestRulesState("MainGame");
            }
            // Ramps up to the physics state's initial speed, so the fall has reached that figure
            // when the run takes over.
            game.m_fallSpeed = f * Entity::EntityStateGravlinPhysicsBased_c::m_initialSpeed;
            SetCraftFallShare(f);
            // The zeppelin climbs from 500 to 3500, which makes the hero seem to drop away from
            // it.
            baseHeight = kBaseHeight + 3000.0f * f;
        }
    }

    // Has to come after the jump logic, which sets the height, tilt, scale and explosion flags
    // that the layout reads.
    LayoutZeppelin(dt, baseHeight);

    // Shifted by half a span so that the wrap keeps the value from -256 up to but not including
    // 256: 250 plus 10 becomes 516, wraps to 4 and ends as -252.
    m_cloudScroll = std::fmod(m_cloudScroll + cloudSpeed + 256.0f, 512.0f);
    // fmod keeps the sign of its first argument, so a negative remainder has to be lifted back
    // into range.
    if (m_cloudScroll < 0.0f)
    {
        m_cloudScroll += 512.0f;
    }
    m_cloudScroll -= 256.0f; // the clouds have no sideways scroll of their own to take it yet

    if (m_titleSprite != nullptr)
    {
        DrawCardsAndPrompt();
    }

    RodivUvede_c::Instance().DoRandomFrontendSpeech(dt);
    if (game.m_statistics != nullptr)
    {
        game.m_statistics->CheckShopAchievements();
    }
}

b2Vec2 GravlinRulesStateFrontend_c::GetJumpTarget() const
{
    // Tick reads this before LayoutZeppelin runs, so it follows the position the zeppelin was
    // given on the previous frame. Screen y grows upwards, which is why the subtraction puts the
    // target below it.
    b2Vec2 target = WorldToScreen(m_zeppelinPosition);
    target.y -= 0.3f * Window().width;
    return target;
}

void GravlinRulesStateFrontend_c::CreateHero(GravlinGame_c& game)
{
    auto* hero = new Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f)); // the entity registry owns him
    game.SetGravlin(hero);
    Stage::Size const window = Window();
    // Built in screen terms, half the width and the free-fall start share of the height, then
    // converted so that he appears at the same spot on any window. Without a camera the screen
    // figures are used as they are.
    b2Vec2 place(0.5f * window.width,
                 window.height * Entity::EntityStateGravlinPhysicsBased_c::m_freefallPlaySpaceStartSS);
    if (Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera())
    {
        place = camera->ConvertScreenToWorld(place);
    }
    hero->SetPosition(place);
    hero->SetStateWaiting();
    hero->SetVisible(true);
    hero->SetAnimationFastFallSnap();
    hero->SetAnimationFastFallToFreefall(false);
    // Lets Tick begin the fade-in, which it does later in this same frame.
    m_heroCreated = true;
}

void GravlinRulesStateFrontend_c::LayoutZeppelin(float dt, float baseHeight)
{
    // Offsets are for scale 1 and no tilt. Engines and hatch are measured from the body,
    // propellers from their own engine, both exhausts from the first engine and the sparks from
    // the hatch mount.
    static b2Vec2 const kEngineA(250.0f, -20.0f);
    static b2Vec2 const kEngineB(-300.0f, -10.0f);
    static b2Vec2 const kEngineC(-150.0f, 180.0f);
    static b2Vec2 const kPropeller(100.0f, 0.0f);
    static b2Vec2 const kExhausts[2] = {b2Vec2(-105.0f, -40.0f), b2Vec2(-80.0f, -60.0f)};
    static b2Vec2 const kHatch(10.0f, -128.0f);
    static b2Vec2 const kSparks[4] = {b2Vec2(80.0f, -50.0f), b2Vec2(-70.0f, -40.0f), b2Vec2(80.0f, 25.0f),
                                      b2Vec2(-80.0f, 30.0f)};

    // Drifts up to 70 to either side of the middle and 100 above and below the base height.
    m_zeppelinPosition = b2Vec2(70.0f * std::sin(m_bobPhaseB), baseHeight + 100.0f * std::sin(m_bobPhaseA));
    float const s = m_zeppelinScale;
    float const rotation = m_zeppelinRotation;
    b2Vec2 const p = m_zeppelinPosition;
    // Turns an offset with the zeppelin, scales it and adds it to its parent's point. At scale 5.5
    // and no tilt the propeller's 100 becomes 550 to the right of its engine. The angle is negated
    // because sprites turn the opposite way to RotateInDegrees; without that the parts would come
    // away from a tilted body.
    auto at = [s, rotation](b2Vec2 const& from, b2Vec2 const& offset)
    { return from + s * Engine::Maths::RotateInDegrees(offset, -rotation); };

    if (m_bodySprite != nullptr)
    {
        Stage::Vec2 const now = m_bodySprite->getPosition();
        if (now.x != p.x || now.y != p.y)
        {
            Move(*m_bodySprite, p);
        }
        m_bodySprite->setRotation(rotation);
        m_bodySprite->setScale(s);
    }
    // Worked out even if an engine sprite is missing, since the propellers and exhausts hang from
    // these points.
    b2Vec2 const engines[3] = {at(p, kEngineA), at(p, kEngineB), at(p, kEngineC)};
    for (int i = 0; i < 3; ++i)
    {
        if (Sprite* engine = m_engineSprites[i])
        {
            engine->setRotation(rotation);
            engine->setScale(s);
            Move(*engine, engines[i]);
        }
        if (Sprite* propeller = m_propSprites[i])
        {
            propeller->setRotation(rotation);
            propeller->setScale(s);
            Move(*propeller, at(engines[i], kPropeller));
        }
    }
    b2Vec2 const hatch = at(p, kHatch);
    if (m_hatchSprite != nullptr)
    {
        // While attached, the mount point is stored every frame, so the flight starts from where
        // the hatch last was. Its scale is left as created, because the zeppelin's scale does not
        // change before the explosion.
        if (!m_exploded)
        {
            m_hatchSprite->setRotation(rotation);
            m_hatchPosition = hatch;
        }
        else
        {
            // Blown off: it flies away to the left, spinning and growing.
            m_hatchPosition += b2Vec2(-2000.0f * dt, -500.0f * dt);
            // One full turn a second; with the growth below, the scale goes from 5.5 to about 8.5
            // over the 1.5 s flight.
            m_hatchSprite->setRotation(m_hatchSprite->getRotation() - 360.0f * dt);
            m_hatchSprite->setScale(m_hatchSprite->getScaleX() + 2.0f * dt);
        }
        Move(*m_hatchSprite, m_hatchPosition);
    }
    for (int i = 0; i < 2; ++i)
    {
        if (Particles* exhaust = m_exhausts[i].Get())
        {
            exhaust->SetPositionInWorldSpace(at(engines[0], kExhausts[i]));
        }
    }
    if (m_explodedThisFrame)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Placed around the mount on the body, not around the hatch, which has already begun
            // to fly off.
            m_sparks[i] = StartEffect("FrontendZeppelinEffectsLayerSS",
                                      "Gravlin/Particles/SPARK_EXPLOSION.plist", 0, at(hatch, kSparks[i]));
        }
    }
}

void GravlinRulesStateFrontend_c::DrawCardsAndPrompt()
{
    Stage::Size const window = Window();
    float const w = window.width;
    float const h = window.height;
    float const n = Engine::GameBase_c::m_deviceScaleNarrowest;

    m_titleSprite->setOpacity(static_cast<std::uint8_t>(m_titleFader.GetAlpha() * 255.0f));
    // Moves 4 degrees per call and does not use dt, so one pulse takes 90 calls.
    m_pulsePhase = std::fmod(m_pulsePhase + 4.0f, 360.0f);
    float const pulse = std::sin(m_pulsePhase * kDegToRad);
    // The width swings by 5 per cent and the height by 10, so the arrows stretch slightly as they
    // pulse.
    float const arrowScaleX = (1.0f + 0.05f * pulse) * n;
    float const arrowScaleY = (1.0f + 0.1f * pulse) * n;

    // The stored fader value is still the one from the previous call; it is refreshed just below,
    // after both alphas have been taken.
    float const cardAlpha = m_cardsAlpha * m_cardFaderAlpha * 0.85f;
    float const iconAlpha = m_cardsAlpha * m_cardFaderAlpha;
    m_cardFaderAlpha = m_cardFader.GetAlpha();

    Engine::Debug::DebugDraw_c::TextStyle style;
    style.m_font = GameFonts::Courier;
    style.m_size = 75.0f;
    style.m_colour = Stage::Color4F{5.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, cardAlpha};
    style.m_alignment = 4;
    style.m_layer = Layer("UI");
    style.m_zOrder = -500;
    Engine::Debug::DebugDraw_c::TextStyle icon = style;
    icon.m_size = 95.0f;
    icon.m_colour = Stage::Color4F{1.0f, 1.0f, 1.0f, iconAlpha};
    auto text =
        [](b2Vec2 const& at, Engine::Debug::DebugDraw_c::TextStyle const& with, std::string const& line)
    { Engine::Debug::DebugDraw_c::DrawText(at, with, "%s", line.c_str()); };
    // Lines are placed by fractions of the width from the middle of the height, so the card keeps
    // its proportions on tall and squat windows. At 400 by 800 the top line sits at 400 + 200 =
    // 600.
    float const middle = 0.5f * h;
    if (m_cardIndex == 0)
    {
        text(b2Vec2(0.5f * w, middle + 0.5f * w), style, Tr("Frontend.UI.HoldAtComfortable"));
        text(b2Vec2(0.6f * w, middle + 0.44f * w), style, Tr("Frontend.UI.Angle"));
        text(b2Vec2(0.5f * w, middle + 0.1f * w), style, Tr("Frontend.UI.Then"));
        bool const tablet = Engine::Game_c::m_device == Engine::Game_c::DEVICE_FAMILY::TABLET;
        text(b2Vec2(0.35f * w, middle + 0.28f * w), icon,
             tablet ? "{FRONTEND.UI.HOLD.IPAD}" : "{FRONTEND.UI.HOLD.IPHONE}");
    }
    else
    {
        text(b2Vec2(0.5f * w, middle + 0.5f * w), style, Tr("Frontend.UI.HeadphonesHint1"));
        text(b2Vec2(0.5f * w, middle + 0.43f * w), style, Tr("Frontend.UI.HeadphonesHint2"));
        text(b2Vec2(0.5f * w, middle + 0.36f * w), style, Tr("Frontend.UI.HeadphonesHint3"));
        text(b2Vec2(0.5f * w, middle + 0.22f * w), icon, "{FRONTEND.UI.HEADPHONES}");
    }
    // The card changes only while it cannot be seen, and once per fade. With card 0 visible the
    // last shown is 0; at zero alpha the index becomes 1, no longer equal to the last shown, so it
    // holds until card 1 has itself appeared.
    if (m_cardFader.GetAlpha() != 0.0f)
    {
        m_lastCardShown = m_cardIndex;
    }
    else if (m_lastCardShown == m_cardIndex)
    {
        m_cardIndex = (m_cardIndex + 1) % 2;
    }

    Engine::Debug::DebugDraw_c::TextStyle prompt = style;
    prompt.m_size = 75.0f * (1.0f + 0.03f * pulse);
    // Leaves out the card fader, so the prompt stays up while title and cards take turns and goes
    // only with the jump.
    prompt.m_colour.a = m_cardsAlpha * 0.85f;
    text(b2Vec2(0.5f * w, 0.28f * h), prompt, Tr("Frontend.UI.Jump"));

    // The pulse is added on the left and subtracted on the right, so the two sides move towards
    // each other and apart again together.
    float const left = 0.37f * w + 4.0f * pulse * n;
    float const right = 0.67f * w - 4.0f * pulse * n;
    float const y = 0.28f * h + 15.0f;
    float const opacity = m_cardsAlpha * 255.0f * 0.85f;
    struct Arrow_s
    {
        b2Vec2 at;
        float rotation;
        float opacity;
    };
    // In the same order as m_arrowSprites. At full alpha the cyan arrows get an opacity of 216 and
    // the black ones 65.
    Arrow_s const arrows[4] = {{b2Vec2(left, y), 4.0f * pulse, opacity},
                               {b2Vec2(left + 2.0f, 0.28f * h + 13.0f), 4.0f * pulse, 0.3f * opacity},
                               {b2Vec2(right, y), -4.0f * pulse, opacity},
                               {b2Vec2(right + 2.0f, 0.28f * h + 13.0f), -4.0f * pulse, 0.3f * opacity}};
    for (int i = 0; i < 4; ++i)
    {
        if (Sprite* arrow = m_arrowSprites[i])
        {
            Move(*arrow, arrows[i].at);
            arrow->setRotation(arrows[i].rotation);
            arrow->setScaleX(arrowScaleX);
            arrow->setScaleY(arrowScaleY);
            arrow->setOpacity(static_cast<std::uint8_t>(arrows[i].opacity));
        }
    }
}

void GravlinRulesStateFrontend_c::StartExplosion()
{
    Camera::CameraGravlin_c::Shake(Camera::SHAKE::HUGE);
    AD::SoundList_c::SFX_LEAVE_ZEPPELIN.Play();
    // Changed at the explosion, not at the hand-over, so the free-fall music is already set when
    // the run begins.
    AD::AudioTune_c::Instance().SetTune(AD::AudioTune_c::TUNES::FREEFALL, 1.0f);
    // A fixed world point, independent of where the hovering zeppelin happens to be.
    b2Vec2 const at(0.0f, 100.0f);
    StartEffect("CoinLayerSS", "Gravlin/Particles/COIN_EXPLODE.plist", 4, at);
    StartEffect("FrontendZeppelinEffectsLayerSS", "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist", 1, at);
}

void GravlinRulesStateFrontend_c::OnExit(Engine::SpecificGame_i& owner)
{
    (void)owner;
    // Goes through pointers to the members, so that reset empties the handles themselves and not
    // copies.
    for (Engine::AD::SourceHandle* loop : {&m_droneSound, &m_propsSound})
    {
        if (*loop != nullptr)
        {
            (*loop)->StopSound(true);
            loop->reset();
        }
    }
    ReleaseSprites();
    for (auto& exhaust : m_exhausts)
    {
        if (Particles* system = exhaust.Get())
        {
            // Only stopped, not deleted, because the effects were handed to the scene's manager in
            // StartEffect.
            system->stopSystem();
        }
    }
    AD::AudioTune_c::Instance().SetMasterVolumedB(AD::AudioTune_c::DEFAULT_VOLUME);
}

void GravlinRulesStateFrontend_c::ReleaseSprites()
{
    // Gives up every sprite that OnEnter made through Replace. The slots end up null, so a
    // repeated call does nothing.
    Drop(m_bodySprite);
    for (int i = 0; i < 3; ++i)
    {
        Drop(m_engineSprites[i]);
        Drop(m_propSprites[i]);
    }
    Drop(m_hatchSprite);
    for (Sprite*& arrow : m_arrowSprites)
    {
        Drop(arrow);
    }
    Drop(m_titleSprite);
}

GravlinRulesStateFrontend_c::TVTip& GravlinRulesStateFrontend_c::GetRandomTip()
{
    (void)GetTipTickerTapeText(); // reshuffles a used-up deck
    // Relies on the call above having left the index within the deck. The index then moves on, so
    // the next call gives the following tip. The caller receives a reference to the stored tip,
    // not a copy.
    TVTip& tip = m_tips[static_cast<std::size_t>(m_currentTipIndex)];
    ++m_currentTipIndex;
    return tip;
}

// ---- the background craft ----

namespace
{
// The timer logic the two spawners share: the count of craft to make now and whether they come
// from the left edge (else scattered).
int SpawnCount(float& timer, bool initial, float dt, float rearmMin, float rearmMax, bool& fromEdge)
{
    fromEdge = false;
    // Time still left: a timer of 10 with a step of 0.016 drops to 9.984 and nothing is made. The
    // initial call asks for five craft whichever way this goes.
    if (timer - dt > 0.0f)
    {
        timer -= dt;
        return initial ? 5 : 0;
    }
    timer = 0.0f;
    // Returns with the timer still at zero, so the next ordinary call falls through, sends one
    // craft from the edge and arms the timer.
    if (initial)
    {
        return 5;
    }
    timer = Engine::Maths::RandomFloatRange(rearmMin, rearmMax);
    fromEdge = true;
    return 1;
}
} // namespace

void GravlinRulesStateFrontend_c::SpawnZeppelins(bool initial, float dt)
{
    // Devices reporting less than 512 get no background zeppelins, and their timer is left
    // untouched.
    if (Engine::GameBase_c::m_deviceBaseMemory < 512)
    {
        return;
    }
    bool fromEdge = false;
    int const count = SpawnCount(m_zeppelinSpawnTimer, initial, dt, 10.0f, 14.0f, fromEdge);
    Engine::LayerDesc* const layer = Layer("BackgroundLayer");
    // A missing layer makes no craft, but the timer has already been armed again, so that turn is
    // simply lost.
    for (int i = 0; i < count && layer != nullptr; ++i)
    {
        float const scale = Engine::Maths::RandomFloatRange(3.0f, 5.0f);
        float const speed = Engine::Maths::RandomFloatRange(250.0f, 500.0f);
        // Ties depth to size: scale 3 gives -700 and scale 5 gives -500, so bigger craft are drawn
        // in front of smaller ones.
        int const depth = static_cast<int>(-(100.0f * (10.0f - scale)));
        auto* zeppelin = new Entity::EntityZeppelin_c(*layer, speed, m_zeppelinRotation, scale, depth, false);
        b2Vec2 at;
        if (fromEdge)
        {
            at = b2Vec2(-4000.0f, Engine::Maths::RandomFloatRange(-2000.0f, 2000.0f));
        }
        else
        {
            at.x = Engine::Maths::RandomFloatRange(-2000.0f, 2000.0f);
            at.y = Engine::Maths::RandomFloatRange(-2000.0f, 2000.0f);
        }
        zeppelin->SetPosition(at);
    }
}

void GravlinRulesStateFrontend_c::SpawnFokkers(bool initial, float dt)
{
    bool fromEdge = false;
    int const count = SpawnCount(m_fokkerSpawnTimer, initial, dt, 5.0f, 8.0f, fromEdge);
    for (int i = 0; i < count; ++i)
    {
        // At most one plane of a batch flies near, because the draw is made for the first one
        // only. A near plane goes on the layer in front of play and is both bigger and faster.
        bool const nearOne = i == 0 && Engine::Maths::RandomIntegerRangeExclusive(0, 5, -1) == 0;
        Engine::LayerDesc* const layer = Layer(nearOne ? "InFrontOfPlayLayer" : "BackgroundLayer");
        if (layer == nullptr)
        {
            return;
        }
        float const scale = nearOne ? Engine::Maths::RandomFloatRange(6.0f, 7.5f)
                                    : Engine::Maths::RandomFloatRange(2.5f, 3.0f);
        float const speed = nearOne ? Engine::Maths::RandomFloatRange(1000.0f, 1500.0f)
                                    : Engine::Maths::RandomFloatRange(250.0f, 500.0f);
        auto* plane = new Entity::EntityFrontendFokker_c(*layer, speed, m_zeppelinRotation, scale, 200);
        b2Vec2 at;
        if (!fromEdge)
        {
            at.x = Engine::Maths::RandomFloatRange(-2000.0f, 2000.0f);
            at.y = Engine::Maths::RandomFloatRange(-2000.0f, 2000.0f);
        }
        else
        {
            // Edge planes enter above or below at random, at least 1000 from the middle height; a
            // near one enters at exactly 1500.
            float const side = Engine::Maths::RandomSgn();
            at = b2Vec2(-2500.0f,
                        side * (nearOne ? 1500.0f : Engine::Maths::RandomFloatRange(1000.0f, 2000.0f)));
        }
        plane->SetPosition(at);
    }
}

void GravlinRulesStateFrontend_c::SetCraftFallShare(float f)
{
    // Runs from 1 at the explosion to 3 at the end of the jump, with 2 halfway, so the background
    // craft fall away faster as the hero's own speed builds up.
    float const share = 1.0f + 2.0f * std::clamp(f, 0.0f, 1.0f);
    // The spawners keep no pointers, so the craft are reached through their registries. Those no
    // longer alive are passed over.
    Entity::EntityFrontendFokker_c::Registry::ForEach(
        [share](Entity::EntityFrontendFokker_c& plane)
        {
            if (plane.GetLifeState() == Engine::Entity::LifeState::Alive)
            {
                plane.m_fallSpeedMultiplier = share;
            }
        });
    Entity::EntityZeppelin_c::Registry::ForEach(
        [share](Entity::EntityZeppelin_c& zeppelin)
        {
            if (zeppelin.GetLifeState() == Engine::Entity::LifeState::Alive)
            {
                zeppelin.m_fallFactor = share;
            }
        });
}
} // namespace Gravlin
