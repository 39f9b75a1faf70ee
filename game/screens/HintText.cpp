// The main game's hints: building, ticking and drawing a hint, and the main-game state's list of
// them.
#include "game/screens/HintText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/core/StringUtils.h"
#include "engine/services/GameCenter.h"
#include "game/core/GameAssets.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/player/EntityGravlin.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
namespace
{
// The pulse phase is kept in degrees and needs this before sin(); the sway and shake phases of the
// lines are radians already.
constexpr float kDegreesToRadians = 0.017453292f;
}

GravlinRulesStateMainGame_c* GravlinRulesStateMainGame_c::m_thisPtr = nullptr;

using HintText = GravlinRulesStateMainGame_c::HintText;

HintText* HintText::AddText(b2Vec2 offset, std::string const& key, float rotation, float rotationSpeed,
                            float rotationAmplitude, float shakeSpeed, float shakeAmplitude)
{
    // The key is translated here, once. The line keeps the resulting string, so a later change of
    // language does not alter a hint already built.
    std::string const text =
        Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
    return AddRawText(offset, text, rotation, rotationSpeed, rotationAmplitude, shakeSpeed, shakeAmplitude);
}

HintText* HintText::AddRawText(b2Vec2 offset, std::string const& text, float rotation, float rotationSpeed,
                               float rotationAmplitude, float shakeSpeed, float shakeAmplitude)
{
    // The three phases keep their default of zero. As sin(0) is 0, a line starts at its plain
    // offset and rotation and eases into its sway and shake instead of jumping.
    TextPos line;
    line.m_offset = offset;
    line.m_text = text;
    line.m_rotation = rotation;
    line.m_rotationSpeed = rotationSpeed;
    line.m_rotationAmplitude = rotationAmplitude;
    line.m_shakeSpeed = shakeSpeed;
    line.m_shakeAmplitude = shakeAmplitude;
    m_lines.push_back(line);
    return this;
}

HintText::ArrowPos::ArrowPos(b2Vec2 offset, float angle, bool flipX, bool swayReversed)
    : m_offset(offset), m_angle(angle), m_swayReversed(swayReversed)
{
    // Without the layer both sprites stay null; the destructor and DrawArrows test for that, so
    // the arrow still exists but shows nothing.
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("UI");
    if (layer == nullptr)
    {
        DebugPrintf("HINTS: no \"UI\" layer; the arrow is not drawn\n");
        return;
    }
    // The shadow first, so that the arrow lies over it.
    for (auto [slot, colour] : {std::pair{&m_shadowSprite, Stage::Color3B{0, 0, 0}},
                                std::pair{&m_sprite, Stage::Color3B{5, 220, 220}}})
    {
        if (*slot != nullptr)
        {
            (*slot)->ScheduleForDeletion();
        }
        auto* sprite = new Engine::AdvancedSprite::AdvancedSprite_c(layer, "ARROW_00", 0, 0);
        sprite->setColor(colour);
        sprite->SetMirrorX(flipX);
        // Sprites stay on the layer between frames, unlike the text, which is issued anew each
        // tick. Starting transparent hides them until DrawArrows has placed them, which may be
        // much later for a tracked hint whose entity is still below the screen.
        sprite->setOpacity(0);
        *slot = sprite;
    }
}

HintText::ArrowPos::~ArrowPos()
{
    for (Engine::AdvancedSprite::AdvancedSprite_c* sprite : {m_sprite, m_shadowSprite})
    {
        if (sprite != nullptr)
        {
            sprite->ScheduleForDeletion();
        }
    }
}

HintText::~HintText()
{
    // Deleting an arrow schedules its two sprites for deletion. This is what takes the arrows off
    // the screen when a hint ends or is dropped before being shown.
    for (ArrowPos* arrow : m_arrows)
    {
        delete arrow;
    }
}

HintText* HintText::AddArrow(b2Vec2 offset, float angle, bool flipX, bool swayReversed)
{
    m_arrows.push_back(new ArrowPos(offset, angle, flipX, swayReversed));
    return this;
}

HintText* HintText::SetEntityToTrack(Engine::Entity::Entity_c& entity)
{
    // Two members are needed because the pointer turns null when the entity goes. Null with
    // m_tracking set means the entity is lost and Tick ends the hint; null without it means a hint
    // fixed to the screen.
    m_trackedEntity = &entity;
    m_tracking = true;
    return this;
}

b2Vec2 HintText::GetDrawPoint() const
{
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    b2Vec2 p = m_position;
    Engine::Entity::Entity_c const* const tracked = m_trackedEntity.Get();
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    // With no camera or no entity, m_position is used alone, as if it were a screen point.
    if (m_tracking && tracked != nullptr && camera != nullptr)
    {
        p += camera->ConvertWorldToScreen(tracked->GetPosition());
    }
    // The limits hold the draw point, not the text's full width, so long lines can reach into the
    // margin. With w = 1000 and m_marginX = 0.2, x stays within 200..800. m_marginX must not
    // exceed 0.5, or the two limits cross and the right one wins.
    p.x = std::min(std::max(p.x, w * m_marginX), w * (1.0f - m_marginX));
    // The bottom margin is also a fraction of the width, not of the height. Even at its default of
    // 0 it keeps y from going below 0; there is no upper limit.
    p.y = std::max(p.y, w * m_marginBottom);
    return p;
}

bool HintText::Tick(float dt)
{
    // A tracked entity below the screen or hidden: the hint waits, neither counting down nor drawn.
    Engine::Entity::Entity_c const* const tracked = m_trackedEntity.Get();
    // This test comes before the countdown, so a hint made for an entity still below the screen
    // keeps its full lifetime until the player can see what it is about.
    if (m_tracking && tracked != nullptr && (tracked->IsOffBottomOfScreen() || !tracked->IsVisible()))
    {
        return true;
    }
    Engine::Game_c const* const scene = Engine::Game_c::GetCurrentScene();
    if (scene != nullptr && scene->m_paused)
    {
        // A zero step freezes the lifetime, fade, pulse, drift and sway together. The function
        // carries on rather than returning, because the text has to be issued again each frame to
        // stay visible during the pause.
        dt = 0.0f;
    }
    // The clamp makes the exact comparison with zero below valid: 0.01 s left and a step of 0.016
    // s gives 0, not -0.006.
    m_lifetime = std::max(m_lifetime - dt, 0.0f);
    if (m_lifetime == 0.0f)
    {
        m_fade.SetTarget(0.0f);
        // The test sits inside the expired branch so that it cannot end a hint that is still
        // fading in. On the first expired frame the fade is normally still high, so the hint lives
        // on while m_fade.Process below brings it down.
        if (std::fabs(m_fade.GetCurrent() - m_fade.GetTarget()) <= 0.001f)
        {
            return false;
        }
    }
    // At 240 degrees per second one pulse takes 1.5 s. The wrap at 360 keeps the phase small, and
    // s, the shared sine in -1..1, drives both text and arrows so that they beat together.
    m_pulsePhase = std::fmod(m_pulsePhase + 240.0f * dt, 360.0f);
    float const s = std::sin(m_pulsePhase * kDegreesToRadians);
    m_fade.Process(dt);
    if (m_drifting)
    {
        // The drift moves m_position itself, so it must run before GetDrawPoint for this frame to
        // use the new place.
        m_drift.Process(dt, m_position);
    }

    // Losing the entity ends the hint at once, without the fade-out that an expired lifetime gets.
    if (m_tracking && (tracked == nullptr || tracked->GetLifeState() != Engine::Entity::LifeState::Alive))
    {
        return false;
    }
    b2Vec2 const p = GetDrawPoint();
    // One style for every hint line, its font set once: a style made anew copies the font's paths.
    static Engine::Debug::DebugDraw_c::TextStyle style = []
    {
        Engine::Debug::DebugDraw_c::TextStyle made;
        made.m_font = GameFonts::Courier;
        return made;
    }();
    // The pulse runs from 0.97 to 1.03. With m_scale 0.8 and m_deviceScale 1.5 the size is 75 *
    // 0.8 * 1.5 = 90, so the text swings between 87.3 and 92.7.
    float const pulse = 1.0f + 0.03f * s;
    float const size = 75.0f * m_scale * m_deviceScale;
    // The style is shared by all hints, so any field that differs between hints or lines has to be
    // written again before drawing; otherwise the values of the hint ticked before would show
    // through.
    style.m_colour = Stage::Color4F{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, m_fade.GetCurrent()};
    style.m_alignment = 4;
    style.m_layer = Engine::LayerManager::Instance().GetLayer("UI");
    style.m_zOrder = -500;
    for (TextPos& line : m_lines)
    {
        line.m_rotationPhase += dt * line.m_rotationSpeed;
        line.m_shakePhaseX += dt * line.m_shakeSpeed;
        // The vertical phase runs 1.73 times as fast as the horizontal one. With equal speeds both
        // sines would match and the line would only slide along a diagonal.
        line.m_shakePhaseY += dt * line.m_shakeSpeed * 1.73f;
        style.m_rotation = line.m_rotation + std::sin(line.m_rotationPhase) * line.m_rotationAmplitude;
        // Line offsets are not multiplied by the hint's scales, unlike arrow offsets; the builders
        // put the device factor into them beforehand.
        b2Vec2 const at(p.x + line.m_offset.x + std::sin(line.m_shakePhaseX) * line.m_shakeAmplitude,
                        p.y + line.m_offset.y + std::sin(line.m_shakePhaseY) * line.m_shakeAmplitude);
        if (style.m_layer == nullptr)
        {
            continue;
        }
        // A line without markup is one label that the pulse only rescales; a line with colours or
        // pictures is laid out glyph by glyph at the pulsed size.
        if (line.m_text.find_first_of("#^{") == std::string::npos)
        {
            style.m_size = size;
            style.m_xScale = pulse;
            style.m_yScale = pulse;
            // The text goes through "%s" so that a percent sign in a translation is printed and
            // not read as a format.
            Engine::Debug::DebugDraw_c::DrawLabel(at, style, "%s", line.m_text.c_str());
        }
        else
        {
            style.m_size = pulse * size;
            // The pulse is already in the size here. The scales are set back to 1 because a plain
            // line drawn earlier leaves its pulse in the shared style, which would then be applied
            // twice.
            style.m_xScale = 1.0f;
            style.m_yScale = 1.0f;
            Engine::Debug::DebugDraw_c::DrawText(at, style, "%s", line.m_text.c_str());
        }
    }
    DrawArrows(p, s);
    return true;
}

void HintText::DrawArrows(b2Vec2 p, float s)
{
    float const f = m_scale * m_deviceScale;
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    // The bob is sideways and has the same sign for all arrows of a hint. It is multiplied by f
    // again with the offset below.
    float const bob = 4.0f * s * n;
    float const fade = m_fade.GetCurrent();
    // At full fade and the default m_arrowAlpha of 0.5 this gives 255 * 0.85 * 0.5, cut to 108.
    // The shadow gets three tenths of that, 32.
    auto const arrowOpacity = static_cast<std::uint8_t>(fade * 255.0f * 0.85f * m_arrowAlpha);
    auto const shadowOpacity = static_cast<std::uint8_t>(fade * 255.0f * 0.3f * 0.85f * m_arrowAlpha);
    for (ArrowPos* arrow : m_arrows)
    {
        // Reversing the sway lets a mirrored pair swing symmetrically: at s = 1, two arrows at 180
        // stand at 184 and 176.
        float const rotation = arrow->m_angle + (arrow->m_swayReversed ? -4.0f : 4.0f) * s;
        struct Part
        {
            Engine::AdvancedSprite::AdvancedSprite_c* sprite;
            Stage::Vec2 at;
            std::uint8_t opacity;
        };
        // The shadow lies 2 units right of and, with y up, 2 units below its arrow, before scaling
        // by f. It shares the bob, rotation and stretch, so the two move as one.
        Part const parts[2] = {
            {arrow->m_shadowSprite,
             Stage::Vec2{p.x + (arrow->m_offset.x + bob + 2.0f) * f, p.y + (arrow->m_offset.y - 2.0f) * f},
             shadowOpacity},
            {arrow->m_sprite, Stage::Vec2{p.x + (arrow->m_offset.x + bob) * f, p.y + arrow->m_offset.y * f},
             arrowOpacity},
        };
        for (Part const& part : parts)
        {
            if (part.sprite == nullptr)
            {
                continue;
            }
            Stage::Vec2 const was = part.sprite->getPosition();
            if (was.x != part.at.x || was.y != part.at.y)
            {
                part.sprite->setPosition(part.at);
            }
            part.sprite->setRotation(rotation);
            // The stretch is uneven, 0.95 to 1.05 across and 0.9 to 1.1 along the height, so the
            // arrow changes shape slightly as it beats.
            part.sprite->setScaleX((1.0f + 0.05f * s) * n * f);
            part.sprite->setScaleY((1.0f + 0.1f * s) * n * f);
            part.sprite->setOpacity(part.opacity);
        }
    }
}

// ---- the main-game state's hints ----

GravlinRulesStateMainGame_c::~GravlinRulesStateMainGame_c()
{
    for (HintText* hint : m_hintTexts)
    {
        delete hint;
    }
    m_hintTexts.clear();
    for (WhistleDogButton*& button : m_whistleDogButtons)
    {
        delete button;
        button = nullptr;
    }
    // If another state has put itself here in the meantime, its pointer must survive the end of
    // this one.
    if (m_thisPtr == this)
    {
        m_thisPtr = nullptr;
    }
}

// Ownership passes in every case, and the hint may be deleted before this returns. A caller must
// finish building it first and not touch it afterwards.
void GravlinRulesStateMainGame_c::AddHintText(HintText* hint)
{
    if (hint == nullptr)
    {
        return;
    }
    if (m_thisPtr == nullptr)
    {
        DebugPrintf("HINTS: no main game is live; the hint is dropped\n");
        delete hint;
        return;
    }
    // The state line of a hint shown: its first line as the player reads it (at most 80 characters).
    DebugPrintfVerbose("HINTS: shown \"%.80s\"\n",
                       hint->m_lines.empty() ? "" : hint->m_lines.front().m_text.c_str());
    m_thisPtr->m_hintTexts.push_back(hint);
}

// This rearms the triggers for a new run. Hints already in the list are left to run out.
void GravlinRulesStateMainGame_c::ResetRunHints()
{
    m_tiltHintShown = false;
    m_unpauseHintShown = false;
    m_unpauseHintDelay = 5.0f;
    for (bool& shown : m_hintShown)
    {
        shown = false;
    }
    // Distance hints need more than 50 feet between them, so starting from 0 also keeps the first
    // 50 feet of a run free of them.
    m_lastDistanceHintFeet = 0.0f;
    m_gunHintDisplayedThisGame = false;
    m_gunshipTrainingDisplayedThisGame = false;
    m_lostDogHintDisplayedThisGame = false;
}

namespace
{
bool IsTablet()
{
    return Engine::Game_c::m_device == Engine::Game_c::DEVICE_FAMILY::TABLET;
}

// A hint that follows the entity: two arrows at angle 180 mirrored about it, then the lines.
struct TrackedRow
{
    float deviceScale;
    float baseY;          // fraction of w
    float ax, ay;         // fractions of w
    char const* lines[2]; // keys; the second may be null
    float lineY[2];       // in line steps (d times the device factor)
};

void AddTrackedHint(Engine::Entity::Entity_c& entity, TrackedRow const& row, float w)
{
    float const d = 0.05f * w;
    auto* hint = new HintText();
    hint->SetEntityToTrack(entity);
    hint->m_scale = 0.8f;
    hint->m_deviceScale = row.deviceScale;
    hint->m_marginX = 0.2f;
    hint->m_position = b2Vec2(0.0f, row.baseY * w);
    // DrawArrows multiplies these offsets by both scales: with ax = 0.2, w = 1000 and a device
    // factor of 1.5, the arrows stand 200 * 0.8 * 1.5 = 240 pixels to either side.
    hint->AddArrow(b2Vec2(row.ax * w, row.ay * w), 180.0f, false, false)
        ->AddArrow(b2Vec2(-row.ax * w, row.ay * w), 180.0f, true, true);
    for (int i = 0; i < 2; ++i)
    {
        if (row.lines[i] != nullptr)
        {
            hint->AddText(b2Vec2(0.0f, row.lineY[i] * row.deviceScale * d), row.lines[i], 0.0f, 0.0f, 0.0f,
                          0.0f, 0.0f);
        }
    }
    GravlinRulesStateMainGame_c::AddHintText(hint);
}

// The hint returned has no owner yet; each caller must pass it to AddHintText.
HintText* NewScreenHint(b2Vec2 at, float scale, float deviceScale)
{
    auto* hint = new HintText();
    hint->m_position = at;
    hint->m_scale = scale;
    hint->m_deviceScale = deviceScale;
    return hint;
}

// The first balloon of the kind, or of any pal cage kind (kind -1).
Entity::EntityBarrageBalloon_c* FirstBalloon(int kind)
{
    return Entity::EntityBarrageBalloon_c::Registry::FindFirst(
        [kind](Entity::EntityBarrageBalloon_c& balloon)
        { return kind < 0 ? balloon.IsAPalsBalloon() : static_cast<int>(balloon.m_type) == kind; });
}
} // namespace

void GravlinRulesStateMainGame_c::ProcessTrainingHints(GravlinGame_c& game, float dt)
{
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    float const h = Stage::SceneRunner::Instance().GetWinSize().height;
    float const f = IsTablet() ? 1.0f : 1.5f;
    float const g = IsTablet() ? 1.0f : 1.2f;
    float const d = 0.05f * w;

    // The entity hints, in this order, each once a run.
    struct EntityHint
    {
        // An index into m_hintShown, independent of the row's place in the table. Indices 4 and 5
        // are used by the pursuit and blades hints further down.
        int flag;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        Engine::Entity::Entity_c* (*find)();
        TrackedRow row;
    };
    EntityHint const table[] = {
        {2,
         []
         { return static_cast<Engine::Entity::Entity_c*>(Entity::EntitySecretPlans_c::Registry::First()); },
         {f, 0.2f, 0.2f, -0.15f, {"MainGame.Hint.Plans1", nullptr}, {-1.0f, 0.0f}}},
        {3,
         [] { return static_cast<Engine::Entity::Entity_c*>(Entity::EntityBullion_c::Registry::First()); },
         {f, 0.2f, 0.2f, -0.15f, {"MainGame.Hint.Bullion1", "MainGame.Hint.Bullion2"}, {0.0f, -1.0f}}},
        {0,
         []
         {
             return static_cast<Engine::Entity::Entity_c*>(
                 FirstBalloon(Entity::EntityBarrageBalloon_c::Type::Bouncy));
         },
         {f, 0.35f, 0.2f, -0.05f, {"MainGame.Hint.Avoid", "MainGame.Hint.These"}, {1.0f, 0.0f}}},
        {1,
         [] { return static_cast<Engine::Entity::Entity_c*>(Entity::EntityMine_c::Registry::First()); },
         {f, 0.2f, 0.2f, -0.15f, {"MainGame.Hint.Definitely", "MainGame.Hint.AvoidThese"}, {0.0f, -1.0f}}},
        {6,
         [] { return static_cast<Engine::Entity::Entity_c*>(FirstBalloon(-1)); },
         {f, 0.3f, 0.2f, -0.05f, {"MainGame.Hint.PalsCan", "MainGame.Hint.Help"}, {0.0f, -1.0f}}},
        {7,
         []
         {
             return static_cast<Engine::Entity::Entity_c*>(
                 FirstBalloon(Entity::EntityBarrageBalloon_c::Type::Health));
         },
         {g, 0.35f, 0.3f, -0.05f, {"MainGame.Hint.GetInHere", "MainGame.Hint.ForHealth"}, {0.0f, -1.0f}}},
    };
    for (EntityHint const& entry : table)
    {
        if (m_hintShown[entry.flag])
        {
            continue;
        }
        // While no such entity exists the flag stays clear and the search is repeated on the next
        // call. Several rows can fire in the same call.
        if (Engine::Entity::Entity_c* entity = entry.find())
        {
            m_hintShown[entry.flag] = true;
            AddTrackedHint(*entity, entry.row, w);
        }
    }

    // How to steer, once a run.
    if (!m_tiltHintShown)
    {
        m_tiltHintShown = true;
        HintText* hint = NewScreenHint(b2Vec2(0.5f * w, 0.1f * w), 0.8f, g);
        GravlinGameOptionsData const& options = game.m_options.m_data;
        if (options.UseVirtualJoystick)
        {
            hint->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.HowToTiltVJ1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
                ->AddText(b2Vec2(0.0f, -g * d), "MainGame.Hint.HowToTiltVJ2", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            if (options.SouthPaw)
            {
                hint->AddArrow(b2Vec2(0.45f * w, 0.0f), 90.0f, true, false);
            }
            else
            {
                hint->AddArrow(b2Vec2(-0.45f * w, 0.0f), -90.0f, false, true);
            }
            AddHintText(hint);
        }
        else
        {
            hint->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.HowToTilt1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
                ->AddText(b2Vec2(0.0f, -g * d), "MainGame.Hint.HowToTilt2", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            AddHintText(hint);
            // A separate hint because m_scale applies to a whole hint and the picture is drawn
            // larger than the text.
            HintText* device = NewScreenHint(b2Vec2(0.5f * w, 0.1f * w), 1.5f, g);
            // The markup characters send this line down the glyph-by-glyph path in Tick. A speed
            // of 3 radians per second and an amplitude of 15 rock it 15 degrees each way about
            // every 2.1 s.
            device->AddRawText(b2Vec2(0.0f, 0.25f * w), "#FFFFFF{INSTRUCTIONS.FREEFALL.IPAD}", 0.0f, 3.0f,
                               15.0f, 0.0f, 0.0f);
            AddHintText(device);
        }
    }

    // How to unpause, 5 s after the tilt hint; the delay runs while paused too.
    if (!m_unpauseHintShown)
    {
        m_unpauseHintDelay -= dt;
        if (m_unpauseHintDelay <= 0.0f)
        {
            m_unpauseHintDelay = 0.0f;
            m_unpauseHintShown = true;
            // The height is measured down from the top edge in fractions of the width: with w =
            // 1000 and h = 1500 the point is (700, 1350) on a tablet and (600, 1250) elsewhere.
            b2Vec2 const at = IsTablet() ? b2Vec2(0.7f * w, h - 0.15f * w) : b2Vec2(0.6f * w, h - 0.25f * w);
            HintText* hint = NewScreenHint(at, 0.8f, g);
            hint->AddArrow(b2Vec2(0.2f * w, 0.08f * w), 0.0f, false, false)
                ->AddArrow(b2Vec2(0.28f * w, 0.0f), 90.0f, true, true)
                ->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.UnpauseTo", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
                ->AddText(b2Vec2(0.0f, -g * d), "MainGame.Hint.ReCentreBexo", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            AddHintText(hint);
        }
    }

    // The pursuit begins.
    RodivUvede_c const& pursuit = RodivUvede_c::Instance();
    if (!m_hintShown[4] && pursuit.m_disabled == 0.0f && pursuit.m_rururMoveDelay <= 0.0f)
    {
        m_hintShown[4] = true;
        HintText* hint = NewScreenHint(b2Vec2(0.4f * w, 0.5f * h + 0.15f * w), 0.8f, g);
        hint->AddArrow(b2Vec2(-0.3f * w, 0.1f * w), 0.0f, true, false)
            ->AddArrow(b2Vec2(-0.3f * w, -0.15f * w), 180.0f, false, false)
            ->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.RururIsOnHisWay", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
            ->AddText(b2Vec2(0.0f, -g * d), "MainGame.Hint.SpeedUpToEscape", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        AddHintText(hint);
    }

    // The bully's blades: tracked, without margins, its own arrows.
    if (!m_hintShown[5])
    {
        if (Entity::EntityRodivUvede_c* bully = Entity::EntityRodivUvede_c::Registry::First())
        {
            m_hintShown[5] = true;
            auto* hint = new HintText();
            hint->SetEntityToTrack(*bully);
            hint->m_scale = 0.8f;
            hint->m_deviceScale = g;
            hint->m_position = b2Vec2(0.0f, 0.1f * w);
            hint->AddArrow(b2Vec2(0.335f * w, 0.0f), 180.0f, true, false)
                ->AddArrow(b2Vec2(-0.35f * w, 0.0f), 180.0f, false, false)
                ->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.RururBlades", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            AddHintText(hint);
        }
    }
}

void GravlinRulesStateMainGame_c::ProcessDistanceHints(GravlinGame_c& game)
{
    Entity::EntityGravlin_c const* const hero = game.GetGravlin();
    if (hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return;
    }
    float const feet = game.m_shownDistance * GravlinGame_c::kFeetPerMetre;
    float const previous = game.m_previousShownDistance * GravlinGame_c::kFeetPerMetre;
    // The negated form also returns when the difference is not a number.
    if (!(std::fabs(m_lastDistanceHintFeet - feet) > 50.0f))
    {
        return;
    }
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    float const f = IsTablet() ? 1.0f : 1.5f;
    float const d = 0.05f * w;
    // A drifting hint that starts below the screen and rises with the fall.
    auto rising = [&](b2Vec2 arrow, char const* key, std::string const& second, unsigned distance)
    {
        HintText* hint = NewScreenHint(b2Vec2(0.78f * w, -0.2f * w), 0.8f, f);
        hint->m_drifting = true;
        hint->AddArrow(arrow, 180.0f, true, true)
            ->AddText(b2Vec2(0.0f, 0.0f), key, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        // An empty second line stands for the player's own best, whose second line is a translated
        // key; a friend's name is used raw instead.
        if (second.empty())
        {
            hint->AddText(b2Vec2(0.0f, -f * d), "MainGame.Hint.BestDistance2", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        else
        {
            hint->AddRawText(b2Vec2(0.0f, -f * d), second, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        hint->AddRawText(b2Vec2(0.0f, -2.0f * f * d),
                         Engine::General::StringUtils::FormatAsNumber(distance) + "ft", 0.0f, 0.0f, 0.0f,
                         0.0f, 0.0f);
        AddHintText(hint);
        // Recording the distance here, for both kinds of hint, starts the next 50-foot gap.
        m_lastDistanceHintFeet = feet;
    };
    unsigned const best =
        game.m_statistics != nullptr ? game.m_statistics->m_data.FurthestDistanceFallen : 0u;
    auto const bestFeet = static_cast<float>(best);
    // The mark must lie between the two distances, with equality allowed on one side. For a best
    // of 1000, going from 990 to 1000 does not fire, but 1000 to 1010 does, so a mark hit exactly
    // counts once.
    if (best > 0 && previous <= bestFeet && bestFeet < feet)
    {
        rising(b2Vec2(0.21f * w, -0.07f * w), "MainGame.Hint.BestDistance1", std::string(), best);
        return;
    }
    Engine::Network::GameCenter const& services = Engine::Network::GameCenter::Instance();
    for (Engine::Network::LeaderboardEntry const& entry : game.m_friendBestDistances)
    {
        auto const distance = static_cast<float>(entry.m_score);
        // The local player's own entry is passed over, since the best distance above already
        // covers it.
        if (entry.m_score > 0 && previous <= distance && distance < feet &&
            entry.m_playerId != services.GetLocalPlayerId())
        {
            // Scores are wider than unsigned. Without the cap 4294967296 would wrap round and be
            // shown as 0.
            unsigned const shown =
                entry.m_score >= 4294967295LL ? 4294967295u : static_cast<unsigned>(entry.m_score);
            rising(b2Vec2(0.21f * w, -0.15f * w), "MainGame.Hint.BeatFriend",
                   "#FFFFFF" + services.GetPlayerDisplayName(entry.m_playerId) + "!", shown);
            return;
        }
    }
}

void GravlinRulesStateMainGame_c::ProcessRunHints(GravlinGame_c& game, float dt)
{
    if (game.IsTrainingEnabled())
    {
        ProcessTrainingHints(game, dt);
    }
    else
    {
        ProcessDistanceHints(game);
    }
}

void GravlinRulesStateMainGame_c::ProcessHintText(float dt)
{
    // New hints are made before the walk below, so they get their first tick in the same call.
    // Without a game none are made, but those in the list still run.
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        ProcessRunHints(*game, dt);
    }
    // A hint's tick may hand over a new hint (appended): walk by index and keep the survivors in
    // their order.
    std::size_t kept = 0;
    // The size is read again on each pass to include hints appended meanwhile. An append can move
    // the vector's storage, which would invalidate iterators.
    for (std::size_t i = 0; i < m_hintTexts.size(); ++i)
    {
        HintText* const hint = m_hintTexts[i];
        if (hint->Tick(dt))
        {
            // The write index cannot pass the read index, so no unread hint is overwritten. With
            // A, B, C and B finished, A stays at 0, C moves to 1 and the list is cut to 2.
            m_hintTexts[kept++] = hint;
        }
        else
        {
            delete hint;
        }
    }
    // This drops the leftover slots at the end, which hold pointers that were moved forward or
    // deleted.
    m_hintTexts.resize(kept);
}
} // namespace Gravlin
