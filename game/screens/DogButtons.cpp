// The main game's pal buttons and dog whistle. A pal button is a round button per attached pal whose
// ability has a button, in a row at the bottom corner (the right one, the left with SouthPaw): grey
// and small while the ability recharges (with its countdown), swelling to the pal's colour with three
// rings when it is ready; the pal reads the button's centre and radius from its own record to take
// taps on it. The whistle panel sits in the other corner while the hero has fewer pals than his deck:
// touching it (or the pad's "DOG_WHISTLE") opens a column of the deck's whistleable pals, and
// letting go on one (or waiting 1 s on a pad choice) sends that pal's cage at once. Three whistles a
// run, 5 s apart. While the panel is shown, touches on it never open the canopy ("DogWhistle"); the
// region is gone whenever the panel is not shown and after the run. GL thread only.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/services/Analytics.h"
#include "game/audio/SoundList.h"
#include "game/core/GameAssets.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/HintText.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
// Both factors are set again by the constructor: 1 and 1 on a tablet, 1.5 and 2/3 otherwise. The
// first widens the touch radii. Their product is 1 on either device, so the rings, which use both,
// grow to the same 2.5 times the button's size.
float GravlinRulesStateMainGame_c::s_buttonLayoutK1 = 1.5f;
float GravlinRulesStateMainGame_c::s_buttonLayoutK2 = 2.0f / 3.0f;

namespace
{
using Sprite = Engine::AdvancedSprite::AdvancedSprite_c;
using Doggy = Entity::EntityDoggy_c;
using PalKind = Doggy::Type::Enum;

Stage::Color3B const kIdleGrey{180, 180, 180};
Stage::Color3B const kWhistleOrange{195, 140, 60};

bool IsTablet()
{
    return Engine::Game_c::m_device == Engine::Game_c::DEVICE_FAMILY::TABLET;
}

// The layout uses this width as its unit on both axes: heights such as 0.1 * w are fractions of
// the width too, so the buttons keep their proportions whatever the window's height.
float Width()
{
    return Stage::SceneRunner::Instance().GetWinSize().width;
}

// Takes the pointer by reference and nulls it, so a second call on the same sprite does nothing.
// This lets the destructors and the panel's clean-up run over sprites that were never made.
void Delete(Sprite*& sprite)
{
    if (sprite != nullptr)
    {
        sprite->ScheduleForDeletion();
        sprite = nullptr;
    }
}

// Returns null when the layer is missing or the frame is empty, so each user of the result must
// allow for null. The caller keeps the sprite until it passes it to Delete.
Sprite* MakeSprite(char const* layerName, std::string const& frame, int z, float scale, Stage::Color3B colour,
                   std::uint8_t opacity, int localZ = 0)
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    if (layer == nullptr || frame.empty())
    {
        DebugPrintf("PALBUTTONS: no layer \"%s\" or no frame; \"%s\" is not drawn\n", layerName,
                    frame.c_str());
        return nullptr;
    }
    auto* sprite = new Sprite(layer, frame, z, localZ);
    sprite->setScale(scale);
    sprite->setColor(colour);
    sprite->setOpacity(opacity);
    return sprite;
}

// The frame of a text icon ("{NAME}" or "NAME"); empty when the icon is not in the game's table.
char const* IconFrame(char const* token)
{
    // A null token is read as an empty name. The size test must come first, as front and back may
    // not be called on an empty view. "{WHISTLE}" has 9 characters, so substr(1, 7) leaves
    // "WHISTLE".
    std::string_view name(token != nullptr ? token : "");
    if (name.size() >= 2 && name.front() == '{' && name.back() == '}')
    {
        name = name.substr(1, name.size() - 2);
    }
    for (GameAssets::Icon_s const& icon : GameAssets::kIcons)
    {
        if (icon.token != nullptr && name == icon.token)
        {
            return icon.frame;
        }
    }
    // An empty frame rather than null: MakeSprite tests for it, logs the gap and draws nothing.
    return "";
}

// Accepts a null sprite, and leaves the position alone when it has not changed, so a button at
// rest causes no setPosition call each frame.
void Place(Sprite* sprite, b2Vec2 at)
{
    if (sprite != nullptr)
    {
        Stage::Vec2 const was = sprite->getPosition();
        if (was.x != at.x || was.y != at.y)
        {
            sprite->setPosition(at.x, at.y);
        }
    }
}

// Resets what ProcessDogButton writes each frame for a live button. The radius of -1 cannot be
// mistaken for a real one, which is a positive share of the window width.
void ClearButtonRecord(Doggy& pal)
{
    pal.m_buttonCentre = b2Vec2(0.0f, 0.0f);
    pal.m_buttonRadius = -1.0f;
    pal.m_buttonData = 0;
}

// The clamp matters because readiness swells to 1.5: the button's size follows it past 1, while
// its colour must stop at the pal's full colour instead of running beyond it.
Stage::Color3B Blend(float r, Stage::Color3B to)
{
    float const t = std::min(std::max(r, 0.0f), 1.0f);
    return Engine::Maths::LerpColourRange3B(t, kIdleGrey, to);
}

// The style of the countdowns and the whistle count, its font set once (a style made anew copies
// the font's paths): Courier, 60 (90 on phones), centred; valid until the next call.
Engine::Debug::DebugDraw_c::TextStyle& CountStyle(Stage::Color4F colour, float xScale)
{
    static Engine::Debug::DebugDraw_c::TextStyle style = []
    {
        Engine::Debug::DebugDraw_c::TextStyle made;
        made.m_font = GameFonts::Courier;
        made.m_alignment = 4;
        return made;
    }();
    style.m_size = 60.0f * (IsTablet() ? 1.0f : 1.5f);
    style.m_colour = colour;
    style.m_xScale = xScale;
    return style;
}

float Distance(b2Vec2 a, b2Vec2 b)
{
    return (a - b).Length();
}
} // namespace

// The device family must be known before this runs, since the sizes are chosen here once. Phone
// sizes are 1.5 times the tablet's (0.85 to 1.275), and the idle size is 0.65 of the full one
// (0.85 * 0.65 = 0.5525). The two layout factors are static, so they are written for the whole
// class.
GravlinRulesStateMainGame_c::GravlinRulesStateMainGame_c() : RulesState_i("MainGame")
{
    bool const tablet = IsTablet();
    m_buttonScale = tablet ? 0.85f : 1.275f;
    m_buttonScaleIdle = tablet ? 0.5525f : 0.82875f;
    s_buttonLayoutK1 = tablet ? 1.0f : 1.5f;
    s_buttonLayoutK2 = tablet ? 1.0f : 2.0f / 3.0f;
}

// The button owns its six sprites, so erasing it from the list also takes it off the screen. It
// does not touch the pal's record; whoever erases a button must clear that first.
GravlinRulesStateMainGame_c::DogButton::~DogButton()
{
    for (Sprite** sprite : {&m_baseSprite, &m_rimSprite, &m_iconSprite, &m_ringSprites[0], &m_ringSprites[1],
                            &m_ringSprites[2]})
    {
        Delete(*sprite);
    }
}

// Schedules both sprites for deletion, so deleting a menu entry is enough to remove its body and
// outfit from the screen.
GravlinRulesStateMainGame_c::WhistleDogButton::~WhistleDogButton()
{
    Delete(m_bodySprite);
    Delete(m_outfitSprite);
}

// ---- the run's start and end ----

void GravlinRulesStateMainGame_c::CreateWhistlePanel(GravlinGame_c& game)
{
    // Clears whatever an earlier run left before the counters are set, so no sprite, pal record or
    // canopy region is carried over.
    DeleteWhistleAndDogButtons();
    m_whistlesLeft = 3;
    m_whistleSelection = -1;
    m_whistlePadMode = false;
    m_whistlePadIdle = 0.0f;
    m_whistleCooldown = 0.0f;
    m_whistleMenuOpen = false;
    // The spring's target doubles as the panel's shown flag, 0 for hidden and 1 for shown, and the
    // other methods compare it exactly. It stays 0 until the ring has been made.
    m_whistlePanel = Engine::Maths::Spring_c(0.0f, 0.0f, 6.0f);
    m_whistleDeck = Entity::EntityGravlin_c::GetPetsInPetDeck();
    bool const firstTrainingRun =
        game.m_rankManager.GetRawRank() <= 0 && game.m_options.m_data.TrainingEnabled;
    if (m_whistleDeck.empty() || firstTrainingRun)
    {
        // Leaving here keeps the ring null. ProcessDogWhistle takes a null ring as "no whistle
        // this run", even when the deck itself has pals in it.
        return;
    }
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    // Made with opacity 0 because it has no position yet. ProcessDogWhistle places it and sets the
    // opacity to 255 on each frame.
    m_whistleRing = MakeSprite("UI", "JOYSTICK", 0, m_buttonScale * n, kWhistleOrange, 0);
    m_whistleIcon = MakeSprite("UI", IconFrame("WHISTLE"), 1, m_buttonScale * m_buttonScale * n,
                               Stage::Color3B{255, 255, 255}, 191);
    if (m_whistleIcon != nullptr)
    {
        m_whistleIcon->SetFps(0.0f);
    }
    if (m_whistleRing == nullptr)
    {
        Delete(m_whistleIcon); // no panel without its ring
        return;
    }
    m_whistlePanel.SetTarget(1.0f);
}

void GravlinRulesStateMainGame_c::DeleteWhistleAndDogButtons()
{
    Delete(m_whistleRing);
    Delete(m_whistleIcon);
    // The pals' records are cleared while the buttons still exist, because the buttons hold the
    // link to their pals. After the clear below, a pal would keep the centre and radius of a
    // button that is gone.
    for (DogButton& button : m_dogButtons)
    {
        if (Doggy* pal = button.m_pal.Get())
        {
            ClearButtonRecord(*pal);
        }
    }
    m_dogButtons.clear();
    for (WhistleDogButton*& button : m_whistleDogButtons)
    {
        delete button;
        button = nullptr;
    }
    m_whistleSelection = -1;
    m_whistlePadMode = false;
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        // The region has to go with the panel, or touches in that corner would still be kept from
        // opening the canopy.
        game->RemoveParachuteIgnoreRegion(kWhistleRegion);
    }
}

// ---- pal buttons ----

int GravlinRulesStateMainGame_c::LowestFreeSlot(std::list<DogButton> const& buttons)
{
    // Counts up until no button holds the number, so a gap is filled before the row grows: slots 0
    // and 2 in use give 1. It ends after at most one more try than there are buttons.
    int slot = 0;
    while (
        std::any_of(buttons.begin(), buttons.end(), [slot](DogButton const& b) { return b.m_slot == slot; }))
    {
        ++slot;
    }
    return slot;
}

void GravlinRulesStateMainGame_c::ProcessDogButtons(float dt)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    // Without a hero the list is empty, so each button loses its pal in the first pass below and
    // then slides away, with no special case for the end of a run.
    Entity::EntityGravlin_c::PetList const pets =
        hero != nullptr ? hero->GetAttachedPets() : Entity::EntityGravlin_c::PetList{};
    // Buttons are matched by kind, not by pal, so two attached pals of one kind share a button and
    // the first active one in the list gets it.
    auto activePalOfKind = [&pets](PalKind kind) -> Doggy*
    {
        for (Doggy* pal : pets)
        {
            if (pal->GetDoggyType() == kind && pal->IsButtonActive())
            {
                return pal;
            }
        }
        return nullptr;
    };

    // 1. Each button finds its pal again; a button whose pal went lets the pal's record go.
    for (DogButton& button : m_dogButtons)
    {
        Doggy* const pal = activePalOfKind(button.m_kind);
        if (pal == nullptr && !button.m_pal.IsNull())
        {
            // This must happen before the button's link is replaced with null just below, while
            // the old pal can still be reached.
            ClearButtonRecord(*button.m_pal.Get());
        }
        if (pal != button.m_pal.Get())
        {
            button.m_pal = pal;
        }
    }

    // 2. A new button for every active pal without one: the lowest free slot, rising into place.
    float const w = Width();
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    for (Doggy* pal : pets)
    {
        if (!pal->IsButtonActive())
        {
            continue;
        }
        PalKind const kind = pal->GetDoggyType();
        // A button that is still sliding away counts too. If a pal of its kind becomes active
        // again, the first pass gives it that button, which slides back up, and no second one is
        // made.
        bool const hasButton = std::any_of(m_dogButtons.begin(), m_dogButtons.end(),
                                           [kind](DogButton const& b) { return b.m_kind == kind; });
        if (hasButton)
        {
            continue;
        }
        // Found before the new button joins the list, as its own unset slot would otherwise take
        // part in the search.
        int const slot = LowestFreeSlot(m_dogButtons);
        DogButton& button = m_dogButtons.emplace_back();
        button.m_slot = slot;
        button.m_pal = pal;
        button.m_kind = kind;
        // The fraction is measured from the corner's edge and turned into a position later. Slot 0
        // on a tablet gives 0.1 + 0.85 * 0.145 = 0.223 of the width and slot 1 gives 0.347; on a
        // phone slot 0 gives 0.285.
        button.m_xFraction = 0.1f + m_buttonScale * 0.145f * static_cast<float>(slot + 1);
        button.m_yFraction = 0.1f;
        // The resting height is 0.1 of the width, so an offset of -0.2 starts the button at -0.1,
        // below the window's edge, and it rises from there.
        button.m_slide.Snap(b2Vec2(0.0f, -0.2f * w));
        button.m_slide.SetTarget(b2Vec2(0.0f, 0.0f));
        Stage::Color3B const colour = Doggy::GetButtonColour(kind);
        button.m_baseSprite = MakeSprite("UI", "JOYSTICK", 0, m_buttonScale * n, colour, 255);
        if (kind == PalKind::Pirate || kind == PalKind::Pilot)
        {
            // The Pilot's rim starts invisible because it depends on the hero's other pals, which
            // ProcessDogButton checks each frame.
            button.m_rimSprite = MakeSprite("UI", "PIRATE_RIM_00", 0, m_buttonScale * n, colour,
                                            kind == PalKind::Pilot ? 0 : 255);
        }
        button.m_iconSprite =
            MakeSprite("UI", Doggy::GetButtonTextureName(kind), 1, m_buttonScale * m_buttonScale * n,
                       Stage::Color3B{255, 255, 255}, 255);
        for (Sprite*& ring : button.m_ringSprites)
        {
            ring = MakeSprite("UI", "JOYSTICK_RIM", 0, m_buttonScale * n, colour, 0);
        }
        if (game != nullptr && game->IsTrainingEnabled() && !m_hintShown[8])
        {
            // Set before the hint is built, so a second pal button, even one made in this same
            // loop, does not bring the hint up again.
            m_hintShown[8] = true;
            auto* hint = new HintText();
            hint->m_position = b2Vec2(0.45f * w, 0.15f * w);
            hint->m_scale = 0.8f;
            hint->AddArrow(b2Vec2(0.28f * w, -0.05f * w), 180.0f, true, false)
                ->AddArrow(b2Vec2(0.33f * w, 0.05f * w), 90.0f, false, true)
                ->AddText(b2Vec2(0.0f, 0.08f * w), "MainGame.Hint.DogButton1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
                ->AddText(b2Vec2(0.0f, 0.03f * w), "MainGame.Hint.DogButton2", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            AddHintText(hint);
        }
    }

    // 3. Every button in order; those that have slid away go.
    int index = 0;
    for (DogButton& button : m_dogButtons)
    {
        // The index is passed by reference and moved on only by buttons with a live pal, so a
        // button that is sliding away uses no number.
        ProcessDogButton(dt, button, index);
    }
    // ProcessDogButton marks a finished button with the kind None instead of erasing it, since the
    // loop above is still walking the list. Removing it here runs its destructor, which deletes
    // the sprites.
    m_dogButtons.remove_if([](DogButton const& b) { return b.m_kind == PalKind::None; });
}

// Handles one button for one frame. A button without a pal, or whose pal is leaving, only sinks
// and returns early. Otherwise the pal's cooldown drives a readiness value, and size, colour,
// rings and the record the pal reads all follow from that.
void GravlinRulesStateMainGame_c::ProcessDogButton(float dt, DogButton& button, int& index)
{
    float const w = Width();
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    Doggy* const pal = button.m_pal.Get();
    auto placeAll = [&button](b2Vec2 at)
    {
        for (Sprite* sprite : {button.m_baseSprite, button.m_iconSprite, button.m_rimSprite,
                               button.m_ringSprites[0], button.m_ringSprites[1], button.m_ringSprites[2]})
        {
            Place(sprite, at);
        }
    };

    if (pal == nullptr || pal->m_leaveOwner)
    {
        // The button slides down out of sight, then goes.
        if (button.m_baseSprite != nullptr)
        {
            button.m_slide.SetTarget(b2Vec2(0.0f, -0.2f * w));
            button.m_slide.Process(dt);
            // The x and y are those of the last frame in which the pal was live, so the button
            // sinks straight down from where it stood.
            placeAll(b2Vec2(button.m_x, button.m_y) + button.m_slide.GetCurrent());
            if (button.m_slide.IsNearTarget(0.001f))
            {
                button.m_kind = PalKind::None;
            }
        }
        else
        {
            button.m_kind = PalKind::None; // nothing on screen to slide away
        }
        if (pal != nullptr)
        {
            // A leaving pal still exists while its button sinks. Clearing the record on each of
            // these frames keeps it from taking taps on a button that is going away.
            ClearButtonRecord(*pal);
        }
        for (Sprite* ring : button.m_ringSprites)
        {
            if (ring != nullptr)
            {
                // The ring animation below is not reached for this button, so a ring caught in
                // mid-flight would otherwise stay visible all the way down.
                ring->setOpacity(0);
            }
        }
        return;
    }

    float const c = pal->m_coolDown;
    bool const charging = c > 0.0f;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;

    // 1. Opacities.
    std::uint8_t const baseOpacity = 153;
    bool pilotRimShown = true;
    if (button.m_kind == PalKind::Pilot)
    {
        pilotRimShown = false;
        if (hero != nullptr)
        {
            for (Doggy* other : hero->GetPets())
            {
                // The Pilot's rim shows only while the hero also has a Scientist. For other kinds
                // the flag stays true, so their rim depends on the cooldown alone.
                pilotRimShown = pilotRimShown || other->GetDoggyType() == PalKind::Scientist;
            }
        }
    }

    // 2. Readiness: 0 while charging; on becoming ready it swells to 1.5 with the rings, then settles at 1.
    float const target = button.m_ready.GetTarget();
    // The spring's target also records the stage: 0 charging, 1.5 swelling, 1 settled. The exact
    // comparisons hold because the targets set here are just these values. Since the swell starts
    // only from 0, the rings play once per recharge and not on each ready frame.
    if (charging)
    {
        button.m_ready.SetTarget(0.0f);
    }
    else if (target == 0.0f)
    {
        button.m_ready.SetTarget(1.5f);
        for (int i = 0; i < 3; ++i)
        {
            button.m_ringTime[i] = 0.0f;
            // The rings start 0.3 s apart and last 0.5 s each, at 0, 0.3 and 0.6 s, so the last
            // one ends about 1.1 s after the first began.
            button.m_ringDelay[i] = 0.3f * static_cast<float>(i);
            button.m_ringDuration[i] = 0.5f;
        }
    }
    else if (target == 1.5f)
    {
        if (std::fabs(button.m_ready.GetCurrent() - 1.5f) <= 0.001f)
        {
            button.m_ready.SetTarget(1.0f);
        }
    }
    else
    {
        button.m_ready.SetTarget(1.0f);
    }
    button.m_ready.Process(dt);
    float const r = button.m_ready.GetCurrent();

    // 3. Size and colour.
    float const s = m_buttonScaleIdle + r * (m_buttonScale - m_buttonScaleIdle);
    // Size follows readiness without a limit, while the colour is clamped. On a tablet the scale
    // is 0.5525 at 0, 0.85 at 1 and 0.99875 at the 1.5 peak, where the colour is still just the
    // pal's own.
    Stage::Color3B const colour = Blend(r, Doggy::GetButtonColour(button.m_kind));

    // 4. Place.
    bool const southPaw = game != nullptr && game->m_options.m_data.SouthPaw;
    button.m_y = button.m_yFraction * w;
    button.m_x = southPaw ? button.m_xFraction * w : (1.0f - button.m_xFraction) * w;
    button.m_slide.SetTarget(b2Vec2(0.0f, 0.0f));
    button.m_slide.Process(dt);
    b2Vec2 const centre = b2Vec2(button.m_x, button.m_y) + button.m_slide.GetCurrent();
    Place(button.m_baseSprite, centre);
    Place(button.m_iconSprite, centre);

    // 5. Base, icon and rim.
    if (button.m_baseSprite != nullptr)
    {
        button.m_baseSprite->setOpacity(baseOpacity);
        button.m_baseSprite->setScale(s * n);
        button.m_baseSprite->setColor(colour);
    }
    if (button.m_iconSprite != nullptr)
    {
        // The icon is hidden while charging because the countdown is drawn at the same centre.
        button.m_iconSprite->setOpacity(charging ? 0 : 153);
        button.m_iconSprite->setScale((button.m_kind == PalKind::Spy ? 1.04f : 1.3f) * s * n);
    }
    if (button.m_rimSprite != nullptr)
    {
        Place(button.m_rimSprite, centre);
        button.m_rimSprite->setScale(1.5f * s * n);
        button.m_rimSprite->setColor(colour);
        button.m_rimSprite->setOpacity(charging || !pilotRimShown ? 0 : 153);
    }

    // 6. The pal's record, by which it takes taps on its button.
    pal->m_buttonCentre = centre;
    // The touch radius does not follow the drawn size, so a small, charging button is as easy to
    // hit as a swollen one: 0.08 of the width on a tablet and 0.12 on a phone.
    pal->m_buttonRadius = 0.08f * w * s_buttonLayoutK1;
    pal->m_buttonData = index;
    // Only buttons with a live pal get this far, so the numbers in the pals' records run from 0
    // without gaps, in list order.
    ++index;

    // 7. The countdown, its width flipping as each second turns.
    if (charging)
    {
        float const f = c - std::floor(c);
        // The digits are narrowest just as the number changes, which hides the switch. With 2.9 s
        // left the fraction is 0.9 and the width 0.4; at 2.5 it is 1, and at 2.1 it is 0.4 again.
        float xScale = f < 0.25f ? 4.0f * f : (f > 0.75f ? 4.0f * (1.0f - f) : 1.0f);
        // Keeps the text from being drawn with a width of exactly 0 when the cooldown is a whole
        // number of seconds.
        xScale = std::max(xScale, 0.01f);
        Engine::Debug::DebugDraw_c::DrawText(
            centre,
            CountStyle(Stage::Color4F{180.0f / 255.0f, 180.0f / 255.0f, 180.0f / 255.0f, 0.6f}, xScale), "%d",
            static_cast<int>(c) + 1);
    }

    // 8. The rings leave the button one after another.
    for (int i = 0; i < 3; ++i)
    {
        Sprite* const ring = button.m_ringSprites[i];
        float alpha = 0.0f;
        float ringScale = 1.0f;
        // A duration of 0 means the ring has finished, which also keeps the division below from
        // dividing by zero. The delays run only while readiness is at least 1, so no ring leaves
        // before the button has reached full size.
        if (button.m_ringDuration[i] > 0.0f && r >= 1.0f)
        {
            button.m_ringDelay[i] -= dt;
            if (button.m_ringDelay[i] <= 0.0f)
            {
                button.m_ringTime[i] = std::min(button.m_ringTime[i] + dt, button.m_ringDuration[i]);
                float const u = button.m_ringTime[i] / button.m_ringDuration[i];
                // The ring holds 0.6 for the first half of its life and then fades in a straight
                // line: at u = 0.75 it is 0.3, which gives an opacity of 45 out of 255.
                alpha = u <= 0.5f ? 0.6f : 0.6f * (1.0f - u) / 0.5f;
                // Grows from the button's own size to 2.5 times that, because the two layout
                // factors multiply to 1. At u = 0.5 the ring stands at 1.75.
                ringScale = 1.0f + u * (2.5f * s_buttonLayoutK1 * s_buttonLayoutK2 - 1.0f);
                if (u >= 1.0f)
                {
                    button.m_ringTime[i] = 0.0f;
                    button.m_ringDuration[i] = 0.0f;
                    alpha = 0.0f;
                }
            }
        }
        if (ring != nullptr)
        {
            Place(ring, centre);
            ring->setOpacity(static_cast<std::uint8_t>(static_cast<float>(baseOpacity) * alpha));
            ring->setScale(s * n * ringScale);
        }
    }
}

// ---- the dog whistle ----

bool GravlinRulesStateMainGame_c::IsDogAvailableForWhistle(std::string const& itemName)
{
    // With the panel hidden no pal counts as available, so ProcessDogWhistle removes the menu's
    // buttons without a separate rule for that.
    if (m_whistlePanel.GetTarget() == 0.0f)
    {
        return false;
    }
    StoreExtendedDogInfo const* const info = GravlinGame_c::GetStoreExtendedDogInfo(itemName);
    if (info == nullptr)
    {
        return false; // an item that is no pal cannot be whistled for
    }
    auto const kind = static_cast<PalKind>(info->m_palKind);
    // This kind has been called but its cage is still to come. Together with the two searches
    // below, for a pal of the kind and for its cage balloon, it stops one pal from being called
    // twice.
    if (PhaseManager_c::Instance().m_palOverride == static_cast<int>(kind))
    {
        return false;
    }
    if (Doggy::Registry::FindFirst([kind](Doggy& pal) { return pal.GetDoggyType() == kind; }) != nullptr)
    {
        return false;
    }
    int const cage = info->m_cageBalloonKind;
    return Entity::EntityBarrageBalloon_c::Registry::FindFirst(
               [cage](Entity::EntityBarrageBalloon_c& balloon)
               { return static_cast<int>(balloon.m_type) == cage; }) == nullptr;
}

// Creates nothing itself. It sets the pal balloon's countdown to 0 and leaves the kind, and the
// hero's x when there is a hero, in the PhaseManager, then uses up one whistle and starts the 5 s
// wait.
void GravlinRulesStateMainGame_c::WhistleForDog(PalKind kind)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    PhaseManager_c& phases = PhaseManager_c::Instance();
    phases.m_palBalloonTimer = 0.0f;
    if (game != nullptr && game->GetGravlin() != nullptr)
    {
        phases.m_palBalloonX = game->GetGravlin()->GetPosition().x;
    }
    phases.m_palOverride = static_cast<int>(kind);
    m_whistlesLeft -= 1;
    m_whistleCooldown = 5.0f;
    AD::SoundList_c::SFX_DOG_WHISTLE.Play();
    if (game != nullptr)
    {
        game->RemoveParachuteIgnoreRegion(kWhistleRegion);
    }
    Engine::Analytics::LogEvent(std::string("WhistleForDog:") + Doggy::GetDogTypeEnumString(kind));
}

// Runs the whistle for one frame in a fixed order: show or hide the panel, find which pals can be
// called, read the input, then move the menu's buttons and pick one. The order matters, as pad
// input needs the number of available pals, and a choice needs both the pointer and the buttons'
// places.
void GravlinRulesStateMainGame_c::ProcessDogWhistle(float dt)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return;
    }
    if (m_whistleDeck.empty() || m_whistleRing == nullptr)
    {
        game->RemoveParachuteIgnoreRegion(kWhistleRegion);
        return;
    }
    float const w = Width();
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    bool const southPaw = game->m_options.m_data.SouthPaw;
    Entity::EntityGravlin_c* const hero = game->GetGravlin();
    bool const heroAlive = hero != nullptr && hero->GetLifeState() == Engine::Entity::LifeState::Alive;
    int const deckSize = static_cast<int>(m_whistleDeck.size());

    // 1. and 2. The cooldown, and whether the panel is shown.
    m_whistleCooldown = std::max(m_whistleCooldown - dt, 0.0f);
    // The life test comes first because it also covers a null hero, whose pals are counted further
    // on in the same condition.
    bool const wanted = heroAlive && PhaseManager_c::Instance().ShouldSpecialsSpawn() &&
                        hero->GetPets().size() < deckSize && m_whistlesLeft != 0;
    if (m_whistlePanel.GetTarget() != 0.0f)
    {
        if (!wanted)
        {
            m_whistlePanel.SetTarget(0.0f);
            m_whistleSelection = -1;
            m_whistlePadMode = false;
        }
    }
    else if (wanted && m_whistleCooldown == 0.0f && m_whistlesLeft > 0)
    {
        // The cooldown holds back only a hidden panel. One that is already up stays up after a
        // whistle, turns grey and takes no touch until the 5 s are over.
        m_whistlePanel.SetTarget(1.0f);
    }
    // Read from the target, not from the current height, so the panel counts as shown, and can be
    // touched, while it is still rising.
    bool const shown = m_whistlePanel.GetTarget() == 1.0f;
    if (!shown)
    {
        // A hidden panel keeps no touches from the canopy.
        game->RemoveParachuteIgnoreRegion(kWhistleRegion);
    }

    // 3. SouthPaw switched: the menu closes and its buttons go.
    if (southPaw != m_lastSouthPaw)
    {
        for (WhistleDogButton*& button : m_whistleDogButtons)
        {
            delete button;
            button = nullptr;
        }
        m_whistleSelection = -1;
        m_whistlePadMode = false;
    }

    // 4. and 5. The panel rises or sinks (it holds still at 1 while the menu's buttons are out).
    bool const anyButton = std::any_of(std::begin(m_whistleDogButtons), std::end(m_whistleDogButtons),
                                       [](WhistleDogButton const* b) { return b != nullptr; });
    // The exact test against 1 keeps the panel in place when its target has gone to 0 but menu
    // buttons remain. It sinks only once the last of them has been deleted.
    if (!(anyButton && m_whistlePanel.GetCurrent() == 1.0f))
    {
        m_whistlePanel.Process(dt);
    }
    float const panel = m_whistlePanel.GetCurrent();
    float const x0 = southPaw ? 0.9f * w : 0.1f * w;
    // At 0 the panel sits at -0.1 of the width, out of sight below the edge; at 1 it rests at
    // +0.1.
    float const y = 0.1f * w - 0.2f * w * (1.0f - panel);
    float const panelScale = m_buttonScale * n * (m_whistleSelection != -1 ? 0.9f : 1.0f);
    Place(m_whistleRing, b2Vec2(x0, y));
    Place(m_whistleIcon, b2Vec2(x0, y));
    m_whistleRing->setScale(panelScale);
    m_whistleRing->setOpacity(255);
    if (m_whistleIcon != nullptr)
    {
        m_whistleIcon->setScale(panelScale);
    }
    if (!shown)
    {
        m_whistleRing->setColor(kWhistleOrange);
    }
    else if (m_whistleCooldown > 0.0f)
    {
        m_whistleRing->setColor(kIdleGrey);
    }
    else
    {
        m_whistleRing->setColor(kWhistleOrange);
        // The count is drawn only when a whistle can be used, and its alpha is the panel's height,
        // so it fades in as the panel rises.
        Engine::Debug::DebugDraw_c::DrawText(
            b2Vec2(x0, y - 0.05f * w),
            CountStyle(Stage::Color4F{240.0f / 255.0f, 200.0f / 255.0f, 140.0f / 255.0f, panel}, 1.0f), "%d",
            m_whistlesLeft);
    }

    // 6. The menu's column.
    float const y1 = 0.125f * w;
    float const dx = southPaw ? -0.09f * w : 0.09f * w;
    float const step = 0.14f * w;
    b2Vec2 const home(x0, y1);
    // Places are counted from 1, as place 0 would be level with the start of the column. With
    // SouthPaw off, place 1 is at x 0.19 and y 0.265 of the width, and each further place is 0.14
    // higher.
    auto column = [&](int k) { return b2Vec2(x0 + dx, y1 + step * static_cast<float>(k)); };

    bool whistleable[Doggy::kNumTypes] = {};
    int whistleableCount = 0;
    for (int j = 0; j < deckSize && j < Doggy::kNumTypes; ++j)
    {
        // Worked out before the input is read, because the pad needs the count to know when it has
        // stepped past the last pal, and the menu loop below uses the same answers.
        whistleable[j] = IsDogAvailableForWhistle(m_whistleDeck[static_cast<std::size_t>(j)]);
        whistleableCount += whistleable[j] ? 1 : 0;
    }

    // 7. The pointer and the commit. A commit without a pointer chooses nothing.
    Engine::Controller::Controller_c& input = Engine::Controller::Controller_c::Instance();
    Engine::Game_c const* const scene = Engine::Game_c::GetCurrentScene();
    bool const paused = scene != nullptr && scene->m_paused;
    b2Vec2 pointer(0.0f, 0.0f);
    bool havePointer = false;
    bool commit = false;
    auto closeMenu = [this]
    {
        m_whistleSelection = -1;
        m_whistlePadMode = false;
    };
    if (m_whistlesLeft > 0 && hero != nullptr && !paused)
    {
        // The touch area is centred on the panel's resting place, not on its height in this frame,
        // so it does not move while the panel rises.
        b2Vec2 const ring(x0, 0.1f * w);
        float const radius = 0.08f * w * s_buttonLayoutK1;
        // The selection has two meanings besides -1 for a closed menu: in pad mode it is a place
        // in the column, counted from 1, and otherwise it is the slot of the touch that opened the
        // menu. m_whistlePadMode must therefore change together with it.
        if (m_whistleSelection == -1)
        {
            if (shown)
            {
                game->AddParachuteIgnoreRegion(kWhistleRegion, ring, radius);
                if (m_whistleCooldown == 0.0f)
                {
                    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
                    {
                        if (input.m_touchDown[slot] && !input.m_touchClaimed[slot] &&
                            Distance(input.m_screenPosition[slot], ring) < radius)
                        {
                            m_whistleSelection = slot;
                            m_whistlePadMode = false;
                            // Claiming the touch marks it as taken, and the test above skips
                            // touches that were claimed already, so one finger does not serve two
                            // controls.
                            input.m_touchClaimed[slot] = true;
                            break;
                        }
                    }
                    // Read after the touches, so if both come in the same frame the pad's choice
                    // replaces the touch slot.
                    if (ControlEvents::ReadBool("DOG_WHISTLE"))
                    {
                        m_whistleSelection = 1;
                        m_whistlePadIdle = 0.0f;
                        m_whistlePadMode = true;
                    }
                }
            }
        }
        else if (!shown)
        {
            // The panel was taken away while the menu was open. It closes without a commit, so
            // nothing is sent.
            closeMenu();
        }
        else if (m_whistlePadMode)
        {
            pointer = column(m_whistleSelection);
            havePointer = true;
            if (std::fabs(m_whistlePanel.GetCurrent() - m_whistlePanel.GetTarget()) <= 0.001f)
            {
                // The 1 s wait counts only once the panel has finished rising, which gives the
                // player the full time to see the choice.
                m_whistlePadIdle += dt;
            }
            if (ControlEvents::ReadBool("DOG_WHISTLE"))
            {
                m_whistlePadIdle = 0.0f;
                m_whistleSelection += 1;
                // With two pals available, the first press opens the menu on place 1, the second
                // moves to 2, and the third gives 3, which is past the end.
                if (m_whistleSelection > whistleableCount)
                {
                    // Pressed past the last pal: the menu closes on no choice at all.
                    closeMenu();
                    commit = true;
                    havePointer = false;
                }
                else
                {
                    pointer = column(m_whistleSelection);
                }
            }
            else if (m_whistlePadIdle >= 1.0f)
            {
                closeMenu();
                commit = true;
            }
        }
        else
        {
            int const slot = m_whistleSelection;
            pointer = input.m_screenPosition[slot];
            havePointer = true;
            // Either sign ends the choice, so a touch that is no longer down closes the menu even
            // if its end was not seen in this frame. The pointer was read just before and serves
            // for the commit.
            if (input.m_touchEnded[slot] || !input.m_touchDown[slot])
            {
                closeMenu();
                commit = true;
            }
        }
    }
    // Taken after the input, so in the frame of a commit the menu already counts as closed and its
    // buttons start back to the panel.
    bool const menuOpen = m_whistleSelection != -1;

    // 8. The menu's buttons, in deck order; the nearest settled one to the pointer is chosen.
    WhistleDogButton* chosen = nullptr;
    PalKind chosenKind = PalKind::None;
    float chosenDistance = step;
    int position = 1;
    bool closedSound = false;
    for (int j = 0; j < deckSize && j < Doggy::kNumTypes; ++j)
    {
        StoreExtendedDogInfo const* const info =
            GravlinGame_c::GetStoreExtendedDogInfo(m_whistleDeck[static_cast<std::size_t>(j)]);
        // The kind indexes the button array below, so an item that is no pal or has a value out of
        // range must be skipped here.
        if (info == nullptr || !Doggy::IsValidType(info->m_palKind))
        {
            continue;
        }
        auto const kind = static_cast<PalKind>(info->m_palKind);
        WhistleDogButton*& b = m_whistleDogButtons[kind];
        if (whistleable[j] && menuOpen && hero != nullptr)
        {
            if (b == nullptr)
            {
                AD::SoundList_c::SFX_UI_DOG_SELECT.Play();
                m_whistleMenuOpen = true;
                b = new WhistleDogButton();
                // The body and the outfit share a z order, with the outfit one local step above so
                // that it covers the body. Both start invisible, and the drawing step below fades
                // them in by distance.
                b->m_bodySprite = MakeSprite("Menu", IconFrame("DOGGY.NAKED"), j - 5, 0.4f * n,
                                             Doggy::GetSkinColour(kind), 0);
                b->m_outfitSprite = MakeSprite("Menu", IconFrame(info->m_iconTag), j - 5, 0.4f * n,
                                               Stage::Color3B{255, 255, 255}, 0, 1);
                b->m_drawOrder = j - 5;
                b->m_slide.Snap(home);
                b->m_highlight = Engine::Maths::Spring_c(0.0f, 0.0f, 7.0f);
            }
            // The place advances only for pals that can be called, so the column has no gaps and
            // its numbering matches the pad's selection.
            b->m_slide.SetTarget(column(position));
            ++position;
        }
        if (b == nullptr)
        {
            continue;
        }
        // Each button's highlight is dropped first and only the chosen one is raised after the
        // loop, so the highlight moves along with the pointer.
        b->m_highlight.SetTarget(0.0f);
        if (!whistleable[j])
        {
            // A pal that can no longer be called keeps its button until it has settled at its
            // target, so one in motion finishes its slide before it is deleted.
            if (b->m_slide.IsNearTarget(0.001f))
            {
                delete b;
                b = nullptr;
                continue;
            }
        }
        else if ((menuOpen || commit) && havePointer)
        {
            b2Vec2 const at = b->m_slide.GetCurrent();
            // The distance is also measured from the same height on the panel's side of the
            // column, so a finger moving straight up from the panel picks pals as well as one that
            // moves across to them.
            float distance = std::min(Distance(pointer, at), Distance(pointer, at - b2Vec2(dx, 0.0f)));
            if (j == 0 && Distance(pointer, b2Vec2(x0, y)) < step)
            {
                distance = 0.0f; // letting go on the panel itself takes the deck's first pal
            }
            // A button that is still moving cannot be chosen, so the choice does not jump while
            // the menu unfolds. The first deck place is exempt, which lets a quick tap on the
            // panel work before the slide has ended.
            bool const settled = b->m_slide.IsNearTarget(0.001f) || j == 0;
            // The comparison is strict, so at equal distances the earlier pal in the deck keeps
            // the choice. A pointer a full step or more away from every button chooses nothing.
            if (distance < step && settled && (chosen == nullptr || distance < chosenDistance))
            {
                chosen = b;
                chosenKind = kind;
                chosenDistance = distance;
            }
        }
        if (!menuOpen)
        {
            if (m_whistleMenuOpen)
            {
                // Cleared by the first button found when the menu closes, so the closing sound
                // plays once and not once per button.
                m_whistleMenuOpen = false;
                closedSound = true;
            }
            b->m_slide.SetTarget(home);
        }
    }
    if (closedSound)
    {
        AD::SoundList_c::SFX_UI_DOG_SELECT.Play();
    }

    // 9. The choice.
    if (chosen != nullptr)
    {
        chosen->m_highlight.SetTarget(1.0f);
        if (commit)
        {
            // Called after the loop, when the nearest button is known, so a commit sends one pal
            // and uses one whistle at most.
            WhistleForDog(chosenKind);
        }
    }

    // 10. Drawing: fading in as they leave the panel, larger when highlighted.
    for (WhistleDogButton* b : m_whistleDogButtons)
    {
        if (b == nullptr)
        {
            continue;
        }
        b->m_slide.Process(dt);
        b2Vec2 const at = b->m_slide.GetCurrent();
        // The second point lies beside the panel at the column's foot, so a button moving sideways
        // stays faint and gains opacity mainly with height.
        float const d = std::min(Distance(at, home), Distance(at, b2Vec2(x0 + dx, y1)));
        float base = d >= step ? 255.0f : 255.0f * d / step;
        // Without a highlight a button reaches only half opacity: a settled one shows 127, and a
        // fully highlighted one 255.
        base *= 0.5f + 0.5f * b->m_highlight.GetCurrent();
        auto const opacity = static_cast<std::uint8_t>(std::min(std::max(base, 0.0f), 255.0f));
        int const z = b->m_highlight.GetTarget() == 1.0f ? 1 : 0;
        b->m_highlight.Process(dt);
        // The clamp keeps the scale between 0.4 and 0.7 even if the highlight spring swings past
        // its ends.
        float const scale = std::min(std::max(0.4f + 0.3f * b->m_highlight.GetCurrent(), 0.4f), 0.7f) * n;
        for (Sprite* sprite : {b->m_bodySprite, b->m_outfitSprite})
        {
            if (sprite == nullptr)
            {
                continue;
            }
            Place(sprite, at);
            sprite->setOpacity(opacity);
            if (b->m_drawOrder != z)
            {
                sprite->SetZOrder(z, sprite == b->m_outfitSprite ? 1 : 0, Sprite::blendFunc_Normal);
            }
            sprite->setScale(scale);
        }
        // Stored only after both sprites are done. If it were set inside the loop, the outfit
        // would see the new order as already applied and keep its old one.
        b->m_drawOrder = z;
    }
}
} // namespace Gravlin
