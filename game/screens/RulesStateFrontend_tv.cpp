// The front end's TV: its set-up at the entry, the tips ticker, the page switch and the eleven pages
// laid out from the top in every frame, the tap zones and the news and statistics lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Singleton.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/core/StoreCatalogue.h"
#include "game/core/RankManager.h"
#include "game/core/Store.h"
#include "game/screens/RulesStates.h"
#include "game/screens/TVLines.h"

namespace Gravlin
{
using Frontend = GravlinRulesStateFrontend_c;
using TVLines::Line;
using Type = TVText_c::TextType;

// Draws the front end's TV and keeps the state its pages share. InitialiseTV registers the object
// in m_thisPtr and hands DrawTVText to the text widget as its callback; the static page calls
// reach the live object through that pointer and return without effect while it is null.
// ChangeTVState picks the page, and ClearTVState drops what the old page left behind. DrawTVText
// first clears the frame's highlight members, then lays out the current page, and last uses the
// highlight for the selection frame, the ticker and the buy prompt, so that order must hold.
GravlinRulesStateFrontend_c* GravlinRulesStateFrontend_c::m_thisPtr = nullptr;
// Static, so the chosen page outlives the object that draws it.
Frontend::TVMenuStates::Enum GravlinRulesStateFrontend_c::m_tvMenuState = Frontend::TVMenuStates::TV_SCREEN;
// Emptied at the start of DrawTVText; it has to be filled again while the rows are laid out, or
// the buy prompt stays off in that frame.
std::string GravlinRulesStateFrontend_c::m_validHighlightedItem;
std::string GravlinRulesStateFrontend_c::m_equippableHighlightedItem;
std::string GravlinRulesStateFrontend_c::m_optionsText;
// Seconds the options text has been on the ticker. DrawTVText counts it up to
// m_optionsTextTimeInFrontend, and ClearTVState sets it back to 0.
float GravlinRulesStateFrontend_c::m_optionsTextTimer = 0.0f;
float GravlinRulesStateFrontend_c::m_optionsTextTimeInFrontend = 5.0f;
float GravlinRulesStateFrontend_c::m_optionsTextTimeInGame = 1.0f;
std::vector<Frontend::TVTip> GravlinRulesStateFrontend_c::m_tips;
// -1 means that no tips are loaded yet, the number of tips asks for a shuffle, and 0 means that
// the tape is built.
int GravlinRulesStateFrontend_c::m_currentTipIndex = -1;
// The language m_tips was loaded in; when the translator's current one differs, the tips are
// loaded again.
std::string GravlinRulesStateFrontend_c::m_currentLanguage;
// Kept between calls, because several pages ask for the tape in every frame and it is joined only
// after a shuffle.
std::string GravlinRulesStateFrontend_c::m_tickerTapeTipText;

namespace
{
// The keys run from Tips.Tip1 to Tips.Tip10, so raising this needs translations for the added
// keys.
constexpr int kTipCount = 10;

Engine::Localisation::Translator& Translator()
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
}

std::string Tr(std::string const& key)
{
    return Translator().LookUp(key);
}

Engine::InAppPurchases::Store& Shop()
{
    return Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
}

// Null without a game object and also when the game has no statistics, so callers test the result
// before they use it.
GravlinGameStatistics_c* Statistics()
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->m_statistics : nullptr;
}

std::string Number(unsigned n)
{
    return Engine::General::StringUtils::FormatAsNumber(n);
}

// Gives the colour token that goes in front of an icon tag, in the place where other lines carry a
// literal such as #00B4B4.
std::string Tint(StoreTint tint)
{
    return Engine::Debug::DebugDraw_c::RGBToToken(Stage::Color3B{tint.r, tint.g, tint.b});
}

// Returns a copy, so the result stays valid after the local list is gone. With nothing equipped in
// the group the fallback id is used, so the outfit page still has an item to look up.
std::string FirstEquipped(char const* group, char const* fallback)
{
    std::vector<std::string> const equipped = Shop().GetEquippedItemsInGroup(group);
    return equipped.empty() ? std::string(fallback) : equipped.front();
}
} // namespace

GravlinRulesStateFrontend_c::~GravlinRulesStateFrontend_c()
{
    ResetSelectedDogBodySprites();
    ReleaseSprites();
    // Another front end may have registered itself in the meantime; clearing the pointer without
    // this test would cut that one off from the static calls.
    if (m_thisPtr == this)
    {
        m_thisPtr = nullptr;
    }
}

// Has to run before the page calls can work, since ChangeTVState, TurnOffTVText and ClearTVState
// return at once while m_thisPtr is null. The callback captures this, so it must not be called
// after the object is gone.
void GravlinRulesStateFrontend_c::InitialiseTV()
{
    m_thisPtr = this;
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    // The vertical shift is taken from the width, not the height: a window of 1024 by 768 puts the
    // TV at x = 409.6 and y = 384 + 82.9 = 466.9.
    m_tvText.Initialise(b2Vec2(0.4f * window.width, 0.5f * window.height + 0.081f * window.width), 0.945f,
                        [this](float dt) { DrawTVText(dt); });
    m_tvText.m_autoScrollAllowed = false;
    m_tvText.SetTickerText(GetTipTickerTapeText());
}

// Builds the tape once per language and then returns the stored text. The first call, or a changed
// language, loads the tips and sets the index to their count; that value sends the same call on
// into the shuffle, which sets the index to 0, so later calls go straight to the return.
std::string GravlinRulesStateFrontend_c::GetTipTickerTapeText()
{
    std::string const language = Translator().GetCurrentLanguage();
    if (m_currentTipIndex == -1 || language != m_currentLanguage)
    {
        m_currentLanguage = language;
        m_tips.clear();
        for (int i = 1; i <= kTipCount; ++i)
        {
            m_tips.push_back(TVTip{Tr("Tips.Tip" + std::to_string(i))});
        }
        m_currentTipIndex = kTipCount;
    }
    if (m_currentTipIndex == static_cast<int>(m_tips.size()))
    {
        // A Fisher-Yates shuffle run upwards: each tip from the second on swaps with one at a
        // random place from 0 up to its own. At i = 3, j is lrand48() modulo 4, so 0 to 3. lrand48
        // gives no negative values, which keeps j in range.
        for (std::size_t i = 1; i < m_tips.size(); ++i)
        {
            std::size_t const j = static_cast<std::size_t>(lrand48()) % (i + 1);
            std::swap(m_tips[i], m_tips[j]);
        }
        m_currentTipIndex = 0;
        // The old tape has to go first, or a reload in another language would be appended to it.
        m_tickerTapeTipText.clear();
        for (TVTip const& tip : m_tips)
        {
            // The spaces follow the last tip too, so there is still a gap if the tape starts over.
            m_tickerTapeTipText += tip.m_text + std::string(15, ' ');
        }
    }
    return m_tickerTapeTipText;
}

// Switches the page under a burst of static. ClearTVState comes last, so the menus, touch,
// sprites, highlight and scissors of the old page are not carried into the new one. Without a
// registered front end even the page stays as it was.
void GravlinRulesStateFrontend_c::ChangeTVState(TVMenuStates::Enum page, float staticDelay)
{
    if (m_thisPtr == nullptr)
    {
        return;
    }
    m_tvMenuState = page;
    // Only a TV that is not active is faded up; one that is already on just gets the static.
    if (!m_thisPtr->m_tvText.m_active)
    {
        m_thisPtr->m_tvText.StartFadeUp();
    }
    m_thisPtr->m_tvText.SetStatic(0.25f, 0.25f, staticDelay);
    ClearTVState();
}

// Leaves m_tvMenuState alone, so the last page is still the chosen one when the TV is next faded
// up, unless ChangeTVState picks another.
void GravlinRulesStateFrontend_c::TurnOffTVText()
{
    if (m_thisPtr == nullptr)
    {
        return;
    }
    m_thisPtr->m_tvText.StartFadeDown();
    m_thisPtr->m_tvText.SetStatic(0.25f, 0.25f, 0.0f);
    ClearTVState();
}

// Puts the shared state back to that of a fresh page. A menu is hidden only if this object noted
// it as shown, and the note is cleared even when there is no game object to hide it.
void GravlinRulesStateFrontend_c::ClearTVState()
{
    Frontend* const self = m_thisPtr;
    if (self == nullptr)
    {
        return;
    }
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (self->m_confirmMenuShown)
    {
        if (game != nullptr)
        {
            game->ShowConfirmMenu(false, false);
        }
        self->m_confirmMenuShown = false;
    }
    if (self->m_equipMenuShown)
    {
        if (game != nullptr)
        {
            game->ShowEquipMenu(false);
        }
        self->m_equipMenuShown = false;
    }
    self->m_buyPromptReady = false;
    self->m_buyPromptTimer = 0.0f;
    // While a slot is held, ProcessOneShotZone takes no new press, and the next page may have no
    // zone of that name to release it, so the touch has to be let go here.
    self->m_oneShotZoneTouch = -1;
    self->ResetSelectedDogBodySprites();
    self->m_highlightedItem.clear();
    m_optionsText.clear();
    m_optionsTextTimer = 0.0f;
    // The manual page sets its scissor again in every frame it is drawn; removing it here keeps
    // that clip from staying on for the next page.
    Engine::Debug::DebugDraw_c::RemoveAllScissors();
}

// The sprites are scheduled for deletion rather than deleted on the spot. Their slots become null,
// so a second call, or a later position update, does not touch them again.
void GravlinRulesStateFrontend_c::ResetSelectedDogBodySprites()
{
    // The loop variable is a reference to the pointer; with a copy the old address would stay in
    // the array.
    for (Engine::AdvancedSprite::AdvancedSprite_c*& sprite : m_selectedDogBodySprites)
    {
        if (sprite != nullptr)
        {
            sprite->ScheduleForDeletion();
            sprite = nullptr;
        }
    }
    m_selectedDogBodyShown = false;
    m_selectedDogType = -1;
}

void GravlinRulesStateFrontend_c::SetSelectedDogBodySpritesPosition(b2Vec2 const& p)
{
    for (Engine::AdvancedSprite::AdvancedSprite_c* sprite : m_selectedDogBodySprites)
    {
        // Skips empty slots and sprites that are already in place, so a picture that stands still
        // costs no setPosition call.
        if (sprite != nullptr && (sprite->getPosition().x != p.x || sprite->getPosition().y != p.y))
        {
            sprite->setPosition(Stage::Vec2{p.x, p.y});
        }
    }
}

// Tells how near a row is to the selection frame, from 0 to 1. The full 1 holds within half the
// range, and from there the value falls in a straight line. With a range of 0.1 of the width, a
// distance of 0.05 gives 1, 0.075 gives t = 0.25 and so 0.5, and 0.1 gives 0.
float GravlinRulesStateFrontend_c::GetSelectionPercentage(float yOffset)
{
    b2Vec2 const c = m_tvText.GetCurrentScreenRelativePosition();
    // Measured against the frame offset that DrawTVText sets at the start of the frame, so the
    // result has a meaning only while a page is being laid out.
    float const d = std::fabs(m_selectionFrameOffset.y - (yOffset + c.y));
    float const range = 0.1f * TVLines::Width();
    // A distance of exactly the range counts as outside, so t is above 0 from here on.
    if (d >= range)
    {
        return 0.0f;
    }
    float const t = (range - d) / range;
    return t > 0.5f ? 1.0f : 2.0f * t;
}

// Reports a tap when the finger is lifted inside the zone it went down in. A press is followed
// over several calls: one stores the slot and the name, later ones wait for the release, and the
// release frees the slot whether it was inside or not. leftHalf may be null and is written only
// when true is returned.
bool GravlinRulesStateFrontend_c::ProcessOneShotZone(std::string const& name, b2Vec2 const& centre,
                                                     float halfWidth, float halfHeight, bool* leftHalf)
{
    auto& controller = Engine::Controller::Controller_c::Instance();
    auto const inside = [&](b2Vec2 p)
    { return std::fabs(p.x - centre.x) < halfWidth && std::fabs(p.y - centre.y) < halfHeight; };
    // The name picks out the zone that owns the press, since a page calls this for several zones
    // in turn. The range test guards the array accesses below.
    if (m_oneShotZoneName == name && m_oneShotZoneTouch >= 0 &&
        m_oneShotZoneTouch < Engine::Controller::Controller_c::kSlotCount)
    {
        if (!controller.m_touchEnded[m_oneShotZoneTouch])
        {
            return false;
        }
        // Read before the slot is set to -1, which could not serve as an index.
        b2Vec2 const at = controller.m_screenPosition[m_oneShotZoneTouch];
        m_oneShotZoneTouch = -1;
        m_oneShotZoneName.clear();
        if (!inside(at))
        {
            return false;
        }
        if (leftHalf != nullptr)
        {
            *leftHalf = at.x < centre.x;
        }
        return true;
    }
    // Another zone holds the press, so this one may not begin its own until that one is released.
    if (m_oneShotZoneTouch != -1)
    {
        return false;
    }
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        // A tap has to start on a touch that went down in this frame, so a finger dragged into the
        // zone does nothing. A touch that is already claimed is passed over as well.
        if (!controller.m_touchStarted[slot] || controller.m_touchClaimed[slot])
        {
            continue;
        }
        if (inside(controller.m_screenPosition[slot]))
        {
            m_oneShotZoneTouch = slot;
            // Claiming the touch keeps the zones tested after this one from starting on it too.
            controller.m_touchClaimed[slot] = true;
            m_oneShotZoneName = name;
        }
        // The search ends at the first unclaimed new touch, whether it hit the zone or not.
        break;
    }
    return false;
}

// Writes one news line. The key of a single line break gives an empty line for spacing, while an
// empty key, or one whose translation is empty, writes nothing. The counts on the news page are
// therefore upper limits, and an entry with an empty text leaves no gap.
void GravlinRulesStateFrontend_c::AddNewsItem(std::string const& key, bool heading)
{
    bool const blank = key.empty() || key == "\n";
    std::string const text = blank ? std::string() : Tr(key);
    if (key != "\n" && text.empty())
    {
        return;
    }
    Line(m_tvText, std::string(heading ? "#96C800" : "#00B4B4") + text).Scale(0.9f).Flicker().Draw();
}

// One row in two halves: the name at -0.3 and the value at 0.3 are both drawn with Stay, so they
// share a line, and the move at the end goes on by the same 0.85 as the text scale.
void GravlinRulesStateFrontend_c::AddStatisticItem(std::string const& name, unsigned value)
{
    Line(m_tvText, "#00B4B4" + Translator().LookUp("Statistics." + name, Translator().GetCurrentLanguage()))
        .Offset(-0.3f, 0.0f)
        .Align(3)
        .Scale(0.85f)
        .Stay()
        .Flicker()
        .Draw();
    Line(m_tvText, "#96C800" + Number(value))
        .Offset(0.3f, 0.0f)
        .Align(5)
        .Scale(0.85f)
        .Stay()
        .Flicker()
        .Draw();
    m_tvText.MoveToNextLine(Type::SMALL, 0.85f);
}

// The same row as in AddStatisticItem, with the value written as a time. A float holds whole
// seconds exactly up to 16777216, about 194 days; above that, single seconds can be rounded.
void GravlinRulesStateFrontend_c::AddStatisticTimeItem(std::string const& name, unsigned seconds)
{
    Line(m_tvText, "#00B4B4" + Translator().LookUp("Statistics." + name, Translator().GetCurrentLanguage()))
        .Offset(-0.3f, 0.0f)
        .Align(3)
        .Scale(0.85f)
        .Stay()
        .Flicker()
        .Draw();
    Line(m_tvText, "#96C800" + Engine::General::StringUtils::FormatAsTime(static_cast<float>(seconds)))
        .Offset(0.3f, 0.0f)
        .Align(5)
        .Scale(0.85f)
        .Stay()
        .Flicker()
        .Draw();
    m_tvText.MoveToNextLine(Type::SMALL, 0.85f);
}

namespace
{
// The credit line and the names under the support heading: the roles of those who made the game.
char const* const kCreditLine = "Design, code, art and sound";
// The size has to match the list. A number above the count of names would leave null pointers at
// the end, and the credits loop appends each entry to a std::string, which must not be given null.
char const* const kCreditNames[26] = {
    "The lead designer",  "The game programmer", "The engine programmer", "The tools programmer",
    "The lead artist",    "The sprite artist",   "The background artist", "The animator",
    "The composer",       "The sound designer",  "The voice of the boy",  "The voice of the villain",
    "The voices of pals", "The producer",        "The test lead",         "The testers",
    "The translators",    "The writer",          "The community team",    "The porting team",
    "The build engineer", "The studio manager",  "The office cat",        "Our families",
    "Our friends",        "Everyone who jumped",
};
} // namespace

// The layout works with a cursor that moves down the page, so the order of the calls is the order
// on the screen; lines drawn with Stay leave the cursor where it is. A page's case also sets
// listPage, shopPage, frameIcon and frameDepth, and the code after the switch acts on them.
void GravlinRulesStateFrontend_c::DrawTVText(float dt)
{
    float const w = TVLines::Width();
    TVText_c& tv = m_tvText;
    // The highlight is worked out anew in every frame; without this reset a row that has scrolled
    // out of the frame would stay selected.
    m_hasHighlightedItem = false;
    // In pixels: a width of 400 gives (-72, 40). GetSelectionPercentage, the snapping and the
    // drawn frame use this one value, so they stay in step when it is changed.
    m_selectionFrameOffset = b2Vec2(-0.18f * w, 0.1f * w);
    m_highlightedItem.clear();
    m_validHighlightedItem.clear();
    m_equippableHighlightedItem.clear();
    // Old snap points have to go before the rows of this pass are laid out, or they would remain
    // beside the new ones.
    if (tv.m_recalculating)
    {
        tv.m_snapPoints.clear();
    }
    AdvancePurchaseFeedback(dt);
    // Dropped for every page and set again only in the shop part at the end, so the other pages
    // never show a buy prompt.
    m_buyPromptReady = false;

    bool listPage = false;
    bool shopPage = false;
    char const* frameIcon = "{SELECT.SHOP}";
    int frameDepth = -1;
    switch (m_tvMenuState)
    {
    case TVMenuStates::TV_SCREEN:
    case TVMenuStates::TV_OPTIONS:
        // The one difference between these two pages: an options text takes the place of the tips.
        // Once it is cleared, the next frame goes back to the tips.
        if (m_tvMenuState == TVMenuStates::TV_OPTIONS && !m_optionsText.empty())
        {
            // The cap makes the timer stop exactly on the limit, so the quotient below reaches
            // 1.0: at 4.99 s a step of 0.02 s gives 5.0 and not 5.01.
            m_optionsTextTimer = std::min(m_optionsTextTimer + dt, m_optionsTextTimeInFrontend);
            std::string const text = "#FFFFFF" + Tr(m_optionsText) + "    ";
            tv.SetTickerText(text + text);
            if (m_optionsTextTimer / m_optionsTextTimeInFrontend >= 1.0f)
            {
                m_optionsText.clear();
                m_optionsTextTimer = 0.0f;
            }
        }
        else
        {
            tv.SetTickerText(GetTipTickerTapeText());
        }
        tv.MoveToNextLine(Type::LARGE, 1.4f);
        Line(tv, "{TV.SCREEN.IMAGE}").Type(Type::MEDIUM).Stay().Scale(1.5f).Flicker().Draw();
        break;

    case TVMenuStates::TV_OUTFIT:
    {
        tv.SetTickerText(GetTipTickerTapeText());
        b2Vec2 const p = tv.m_position;
        bool left = false;
        struct Zone_s
        {
            char const* name;
            char const* group;
            b2Vec2 centre;
            b2Vec2 half;
        };
        // Centres and half sizes are fractions of the TV's width, so the zones scale with the
        // picture. Vertically the first spans -0.19 to 0.01 and the second 0.01 to 0.25; as the
        // hit test compares strictly, they meet there without overlapping.
        Zone_s const zones[2] = {
            {"BexoOutfit", "BexoClothes", b2Vec2(p.x + 0.1f * w, p.y - 0.09f * w),
             b2Vec2(0.14f * w, 0.1f * w)},
            {"BexoParachute", "BexoParachutes", b2Vec2(p.x + 0.1f * w, p.y + 0.13f * w),
             b2Vec2(0.2f * w, 0.12f * w)},
        };
        for (Zone_s const& zone : zones)
        {
            // left has a meaning only after a true result. The left half of a zone steps back
            // through the group, the right half steps forward.
            if (ProcessOneShotZone(zone.name, zone.centre, zone.half.x, zone.half.y, &left))
            {
                if (left)
                {
                    Shop().EquipPreviousItemInGroup(zone.group);
                }
                else
                {
                    Shop().EquipNextItemInGroup(zone.group);
                }
                AD::SoundList_c::SFX_UI_SWITCH_UP.Play(-14.0f);
                if (GravlinGameStatistics_c* statistics = Statistics())
                {
                    // Saved right after the change, so the new choice does not wait for some later
                    // save.
                    statistics->SecureSaveStore();
                }
            }
        }
        GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
        // The page counts ranks from 1 while the raw rank is one lower, so raw rank 7 is shown as
        // 8. Without a game object it shows rank 1 with no icon and no name.
        int const n = game != nullptr ? game->m_rankManager.GetRawRank() + 1 : 1;
        Rank const* const rank = game != nullptr ? game->m_rankManager.GetRank(n) : nullptr;
        tv.MoveToNextLine(Type::SMALL, 0.5f);
        Line(tv, rank != nullptr ? rank->m_iconTag : std::string())
            .Type(Type::MEDIUM)
            .Offset(-0.22f, 0.0f)
            .Scale(1.14f)
            .Stay()
            .Draw();
        Line(tv, "#00B4B4" + (rank != nullptr ? Tr(rank->m_nameKey) : std::string()))
            .Type(Type::MEDIUM)
            .Offset(0.08f, 0.06f)
            .Scale(0.78f)
            .Space(0.85f)
            .Stay()
            .Flicker()
            .Draw();
        Line(tv, "#00B4B4( " + Tr("TV.Rank") + " " + std::to_string(n) + " )")
            .Type(Type::MEDIUM)
            .Offset(0.08f, 0.01f)
            .Scale(0.65f)
            .Space(0.85f)
            .Stay()
            .Flicker()
            .Draw();
        tv.MoveToNextLine(Type::MEDIUM, 0.9f);
        tv.MoveToNextLine(Type::SMALL, 1.0f);

        std::string const parachute = FirstEquipped("BexoParachutes", "BexoParachute.NormalChute");
        std::string const clothes = FirstEquipped("BexoClothes", "BexoClothes.Normal");
        StoreExtendedParachuteInfo const* const chute =
            GravlinGame_c::GetStoreExtendedBexoParachuteInfo(parachute);
        StoreExtendedClothesInfo const* const outfit =
            GravlinGame_c::GetStoreExtendedBexoClothesInfo(clothes);
        // An item without extended info loses its picture only; the tap icons below are drawn
        // either way.
        if (chute != nullptr)
        {
            Line(tv, Tint(chute->m_tint) + chute->m_iconTag)
                .Type(Type::MEDIUM)
                .Offset(0.1f, -0.05f)
                .Depth(-5)
                .Stay()
                .Draw();
        }
        Line(tv, "#00B4B4{SELECT.TAP}").Type(Type::MEDIUM).Offset(0.22f, 0.01f).Stay().Flicker().Draw();
        // The same icon turned by 180 degrees marks the left half of the zone, which steps
        // backwards.
        Line(tv, "#00B4B4{SELECT.TAP}")
            .Type(Type::MEDIUM)
            .Offset(-0.02f, 0.01f)
            .Rotation(180.0f)
            .Stay()
            .Flicker()
            .Draw();
        if (outfit != nullptr)
        {
            Line(tv, Tint(outfit->m_tint) + outfit->m_scarfIconTag)
                .Offset(0.155f, -0.17f)
                .Rotation(45.0f)
                .Scale(1.8f)
                .Stay()
                .Draw();
            // The five tags share one place and one scale, so together they form a single figure,
            // from the bare body to the hat.
            for (char const* tag : {"{BEXO.NAKED}", outfit->m_bootsIconTag, outfit->m_jumperIconTag,
                                    outfit->m_chuteIconTag, outfit->m_hatIconTag})
            {
                Line(tv, tag).Offset(0.105f, -0.23f).Scale(1.2f).Stay().Draw();
            }
        }
        Line(tv, "#00B4B4{SELECT.TAP}").Offset(0.175f, -0.23f).Scale(1.2f).Stay().Flicker().Draw();
        Line(tv, "#00B4B4{SELECT.TAP}")
            .Offset(0.035f, -0.23f)
            .Scale(1.2f)
            .Rotation(180.0f)
            .Stay()
            .Flicker()
            .Draw();
        tv.MoveToNextLine(Type::SMALL, 0.0f);

        GravlinGameStatisticsData const empty;
        // Refers to the live figures or to the empty set without copying either. empty is declared
        // in the same scope, so the reference stays valid to the end of the page.
        GravlinGameStatisticsData const& data = Statistics() != nullptr ? Statistics()->m_data : empty;
        auto const icon = [&tv](char const* tag, float scale)
        { Line(tv, tag).Offset(-0.23f, 0.0f).Scale(scale).Stay().Draw(); };
        auto const count = [&tv](unsigned v)
        { Line(tv, "#00B4B4" + Number(v)).Offset(-0.16f, 0.0f).Align(3).Flicker().Draw(); };
        icon("{PLAN}", 1.4f);
        count(data.TotalSecretPlansSecured);
        tv.MoveToNextLine(Type::SMALL, 0.8f);
        icon("{PIE}", 1.4f);
        count(static_cast<unsigned>(game != nullptr ? game->m_rankManager.GetNumPiesEarned() : 0));
        tv.MoveToNextLine(Type::SMALL, 0.8f);
        // The moves of 0.2 and -0.2 cancel out: they shift the whistle icon against its count and
        // leave the spacing of the rows as it is.
        tv.MoveToNextLine(Type::SMALL, 0.2f);
        icon("{WHISTLE}", 1.26f);
        tv.MoveToNextLine(Type::SMALL, -0.2f);
        // Shows what is left, so 12 earned and 5 used give 7.
        count(data.m_totalEverDogWhistlesEarned - data.m_totalEverDogWhistlesUsed);
        tv.MoveToNextLine(Type::SMALL, 0.8f);
        icon("{COFFIN}", 1.4f);
        count(data.m_totalEverCoffinsEarned - data.m_totalEverCoffinsUsed);
        tv.MoveToNextLine(Type::SMALL, 0.1f);
        int const plansLeft = game != nullptr ? game->m_rankManager.GetNumPlansLeftForNextRank() : 0;
        // With 3 plans missing at shown rank 4, the line reads 3, the plan icon, the translated
        // words and 5.
        Line(tv, "#00B4B4" + std::to_string(plansLeft) + "#FFFFFF {PLAN} #00B4B4" + Tr("TV.ToRank") + " " +
                     std::to_string(n + 1))
            .Type(Type::MEDIUM)
            .Offset(0.0f, -0.01f)
            .Scale(0.65f)
            .Space(0.85f)
            .Stay()
            .Flicker()
            .Draw();
        break;
    }

    case TVMenuStates::TV_PALS:
        tv.MoveToNextLine(Type::LARGE, 1.0f);
        // Dog.Normal can be chosen here but is not in the list of the shop page. This is a list
        // page without the shop part, so it gets the frame and the snapping but neither the item
        // ticker nor the buy prompt.
        for (char const* id : {"Dog.Normal", "Dog.CoinMagnet", "Dog.Biker", "Dog.Pirate", "Dog.Girl",
                               "Dog.Pilot", "Dog.Spy", "Dog.Scientist", "Dog.Wizard"})
        {
            AddDogPetSelection(id);
        }
        listPage = true;
        frameIcon = "{SELECT.STATIC}";
        frameDepth = -1;
        break;

    case TVMenuStates::TV_STATISTICS:
    {
        tv.SetTickerText(GetTipTickerTapeText());
        Line(tv, "#00B4B4" + Tr("Statistics.AllTimeLITE")).Type(Type::MEDIUM).Flicker().Draw();
        GravlinGameStatisticsData const empty;
        GravlinGameStatisticsData const& data = Statistics() != nullptr ? Statistics()->m_data : empty;
        AddStatisticItem("Points", data.TotalPoints);
        AddStatisticTimeItem("TimePlayed", data.TotalTimePlayed);
        AddStatisticItem("Distance", data.TotalDistanceFallen);
        AddStatisticItem("GamesPlayed", data.TotalGamesPlayed);
        AddStatisticItem("Dollars", data.TotalCoinsCollected);
        AddStatisticItem("Bullion", data.TotalBullionCollected);
        break;
    }

    case TVMenuStates::TV_CLOTHES_SHOP:
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        for (char const* id :
             {"BexoClothes.GranKnit", "BexoClothes.BarkCity", "BexoClothes.Polka", "BexoClothes.Trooper",
              "BexoClothes.Plinks", "BexoClothes.Spiv", "BexoClothes.Who", "BexoClothes.SchoolTie",
              "BexoClothes.Pirate", "BexoClothes.Sausages", "BexoClothes.Snake"})
        {
            AddClothesShopItem(id);
        }
        // Asks for both parts after the switch: the frame and snapping of a list, and the ticker
        // and buy prompt of a shop.
        listPage = shopPage = true;
        frameDepth = -1;
        break;

    case TVMenuStates::TV_PALS_SHOP:
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        AddPurchaseDogSlot();
        for (char const* id : {"Dog.CoinMagnet", "Dog.Biker", "Dog.Pirate", "Dog.Girl", "Dog.Pilot",
                               "Dog.Spy", "Dog.Scientist", "Dog.Wizard"})
        {
            AddDogShopItem(id);
        }
        listPage = shopPage = true;
        frameDepth = -1;
        break;

    case TVMenuStates::TV_PARACHUTE_SHOP:
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        // Set again before the first row in every frame, so no value from the frame before reaches
        // the rows.
        m_parachuteIconDepth = -98;
        for (char const* id : {"BexoParachute.Quog", "BexoParachute.DogStandard", "BexoParachute.Banana",
                               "BexoParachute.DogGirl", "BexoParachute.Gumby", "BexoParachute.Brolly",
                               "BexoParachute.Pilot", "BexoParachute.Spangle", "BexoParachute.Balloons",
                               "BexoParachute.Pig", "BexoParachute.Spy", "BexoParachute.Golden"})
        {
            AddParachuteShopItem(id);
        }
        listPage = shopPage = true;
        frameDepth = -2;
        break;

    case TVMenuStates::TV_CONSUMABLES:
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.0f);
        // The two pie rows are not looked up in the store by an id, which is why the ticker code
        // below handles CashInPie and PurchasePie on their own.
        AddCashInPieSlot();
        AddPurchasePieSlot();
        for (char const* id : {"DogWhistles.DogWhistles+10", "DogWhistles.DogWhistles+30",
                               "Coffins.Coffins+5", "Coffins.Coffins+20"})
        {
            AddPurchaseConsumable(id);
        }
        listPage = shopPage = true;
        frameDepth = 12;
        break;

    case TVMenuStates::TV_NEWS:
    {
        tv.SetTickerText(GetTipTickerTapeText());
        tv.MoveToNextLine(Type::SMALL, 1.0f);
        Line(tv, "#338C4F" + Tr("News.Title")).Type(Type::MEDIUM).Scale(0.7f).Flicker().Draw();
        // Writes an empty line and then the entries 1 to last, the first of them as a heading. For
        // 03 and 13 the keys run from News.Entry.03.01 to News.Entry.03.13; the format pads the
        // number to two digits.
        auto const block = [this](char const* year, int last)
        {
            AddNewsItem("\n", false);
            char key[32];
            for (int i = 1; i <= last; ++i)
            {
                std::snprintf(key, sizeof key, "News.Entry.%s.%02d", year, i);
                AddNewsItem(key, i == 1);
            }
        };
        // An entry added to a block stays out of sight until the count passed here is raised.
        block("03", 13);
        block("02", 21);
        block("01", 3);
        AddNewsItem("\n", false);
        for (int i = 1; i <= 6; ++i)
        {
            char key[32];
            std::snprintf(key, sizeof key, "News.End.%02d", i);
            AddNewsItem(key, false);
        }
        tv.MoveToNextLine(Type::MEDIUM, 0.5f);
        Line(tv, "#00B4B4+ + +").Type(Type::MEDIUM).Flicker().Draw();
        GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
        // A raw rank above 6 is a shown rank of 8 or more, which matches the icon and the number
        // in the other branch. The rank and the bought parachute are both needed, so a change to
        // this condition has to be made in that hint as well.
        bool const credits = game != nullptr && game->m_rankManager.GetRawRank() > 6 &&
                             Shop().HaveIPurchasedStoreItem("BexoParachute.Quog");
        auto const heading = [&tv](char const* key)
        { Line(tv, "#338C4F" + Tr(key)).Type(Type::MEDIUM).Scale(0.7f).Flicker().Draw(); };
        if (credits)
        {
            heading("Credits.GameConstruction");
            heading("Credits.Team");
            Line(tv, std::string("#00B4B4") + kCreditLine).Flicker().Draw();
            tv.MoveToNextLine(Type::SMALL, 1.0f);
            heading("Credits.SupportAndThanks");
            for (char const* name : kCreditNames)
            {
                Line(tv, std::string("#00B4B4") + name).Flicker().Draw();
            }
            tv.MoveToNextLine(Type::SMALL, 1.0f);
        }
        else
        {
            tv.MoveToNextLine(Type::SMALL, 1.0f);
            Line(tv, "#FFFFFF{PARACHUTE.QUOG}")
                .Type(Type::MEDIUM)
                .Offset(-0.15f, 0.0f)
                .Depth(-5)
                .Scale(0.7f)
                .Stay()
                .Flicker()
                .Draw();
            Line(tv, "#00B4B4+").Type(Type::MEDIUM).Scale(0.7f).Stay().Flicker().Draw();
            Rank const* const eight = game != nullptr ? game->m_rankManager.GetRank(8) : nullptr;
            Line(tv, "#FFFFFF" + (eight != nullptr ? eight->m_iconTag : std::string()))
                .Type(Type::MEDIUM)
                .Offset(0.15f, 0.0f)
                .Depth(-5)
                .Scale(0.7f)
                .Stay()
                .Flicker()
                .Draw();
            // The colour token ends after its six digits, so the last 8 is the text that is
            // printed.
            Line(tv, "#00B4B48").Type(Type::MEDIUM).Offset(0.15f, 0.0f).Scale(0.7f).Stay().Flicker().Draw();
            tv.MoveToNextLine(Type::SMALL, 2.0f);
            Line(tv, "#00B4B4" + Tr("Credits.UnlocksCredits"))
                .Type(Type::MEDIUM)
                .Scale(0.7f)
                .Flicker()
                .Draw();
        }
        break;
    }

    case TVMenuStates::TV_MANUAL:
    {
        tv.SetTickerText(GetTipTickerTapeText());
        Engine::LayerDesc* const menu = Engine::LayerManager::Instance().GetLayer("Menu");
        Engine::AdvancedSprite::AdvancedSprite_c* const picture =
            Engine::Debug::DebugDraw_c::GetSpriteFromIconToken("INSTRUCTIONS.FREEFALL.IPAD");
        // Without the picture or the menu layer the page is drawn unclipped. Otherwise the clip is
        // a square centred on the TV: a width of 400 gives a side of 320, starting 160 before the
        // centre on both axes.
        if (picture != nullptr && menu != nullptr)
        {
            float const side = 0.8f * w;
            Stage::Rect clip;
            clip.origin = Stage::Vec2{tv.m_position.x - 0.5f * side, tv.m_position.y - 0.5f * side};
            clip.size = Stage::Size{side, side};
            Engine::Debug::DebugDraw_c::SetScissor(clip, picture->GetTextureFile(), menu, -4,
                                                   Engine::Debug::DebugDraw_c::kUseLayerVertexZ);
        }
        auto const heading = [&tv](char const* key)
        { Line(tv, "#00B4B4" + Tr(key)).Type(Type::MEDIUM).Scale(0.8f).Flicker().Draw(); };
        // The text of the steps is set at 0.17 and the pictures at -0.08, so that the two stand
        // beside each other in separate columns.
        auto const step = [&tv](std::string const& text)
        { Line(tv, "#00FF00" + text).Offset(0.17f, 0.0f).Flicker().Draw(); };
        auto const picture_line = [&tv](char const* icon, float rotation)
        { Line(tv, icon).Type(Type::MEDIUM).Offset(-0.08f, 0.0f).Rotation(rotation).Draw(); };
        auto const divider = [&tv] { Line(tv, "#00B4B4+ + +").Type(Type::MEDIUM).Flicker().Draw(); };
        tv.MoveToNextLine(Type::MEDIUM, 0.5f);
        heading("Manual.ToFreefall");
        step(Tr("Manual.Tilt"));
        Line(tv, "#00FF00+").Offset(0.17f, 0.0f).Flicker().Draw();
        step(Tr("Manual.Rotate"));
        picture_line("{INSTRUCTIONS.FREEFALL.IPAD}", 20.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.5f);
        divider();
        heading("Manual.DeployChute");
        step(Tr("Manual.Hold"));
        step(Tr("Manual.Anywhere"));
        tv.MoveToNextLine(Type::MEDIUM, 0.5f);
        picture_line("{INSTRUCTIONS.CHUTE.IPAD}", 0.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.8f);
        divider();
        heading("Manual.BoostDive");
        step(Tr("Manual.Quick"));
        step(Tr("Manual.Flick"));
        tv.MoveToNextLine(Type::MEDIUM, 0.5f);
        picture_line("{INSTRUCTIONS.FASTFALL.IPAD}", 0.0f);
        tv.MoveToNextLine(Type::MEDIUM, 1.8f);
        divider();
        tv.MoveToNextLine(Type::MEDIUM, 0.5f);
        for (char const* key : {"Manual.VirtualJoystick1", "Manual.VirtualJoystick2",
                                "Manual.VirtualJoystick3", "Manual.VirtualJoystick4"})
        {
            Line(tv, "#00FF00" + Tr(key)).Flicker().Draw();
        }
        tv.MoveToNextLine(Type::MEDIUM, 1.8f);
        break;
    }
    }

    // Comes after the rows, because the colour of the frame depends on whether one of them was
    // highlighted in this frame.
    if (listPage)
    {
        tv.MoveToNextLine(Type::LARGE, 1.0f);
        tv.m_snapRange = 0.2f * w;
        // The same height at which the frame is drawn, so that a snapped row comes to rest inside
        // it.
        tv.m_snapOffset = m_selectionFrameOffset.y;
        Line(tv, std::string(m_hasHighlightedItem ? "#00FFFF" : "#00B4B4") + frameIcon)
            .Centre()
            .OffsetPixels(m_selectionFrameOffset)
            .Scale(3.0f)
            .Depth(frameDepth)
            .Stay()
            .Flicker()
            .Draw();
    }
    if (shopPage)
    {
        // A row must be in the frame, it must be one that can be bought, and it must not be the
        // item bought last, so the prompt does not come straight back after a purchase.
        m_buyPromptReady = m_hasHighlightedItem && !m_validHighlightedItem.empty() &&
                           m_validHighlightedItem != m_lastPurchasedItem;
        // Stays empty when nothing is highlighted or the store does not know the item, which also
        // takes the text of the row before off the ticker.
        std::string ticker;
        if (!m_highlightedItem.empty())
        {
            if (m_tvMenuState == TVMenuStates::TV_CONSUMABLES && m_highlightedItem == "CashInPie")
            {
                std::string const text = Tr("CashInPie.Description") + "   ";
                ticker = text + text;
            }
            else if (m_tvMenuState == TVMenuStates::TV_CONSUMABLES && m_highlightedItem == "PurchasePie")
            {
                std::string const text = Tr("Pies.Pie+1.Description") + "   ";
                ticker = text + text;
            }
            else if (Engine::InAppPurchases::StoreItem const* item = Shop().FindStoreItem(m_highlightedItem))
            {
                ticker = item->GetDescription() + "   ";
            }
        }
        tv.SetTickerText(ticker);
    }

    // The buy prompt: set only once a buyable row has stayed highlighted for 0.5 s without a drag.
    if (m_buyPromptReady)
    {
        // Holds the prompt back while the wait runs. With frames of 0.25 s, the first two bring
        // the timer to 0.5 and the third lets the prompt through. A drag sets the timer back to 0
        // during the wait, but no longer once it is over.
        if (m_buyPromptTimer < 0.5f)
        {
            m_buyPromptReady = false;
            if (tv.m_dragTouch == -1)
            {
                m_buyPromptTimer += dt;
            }
            else
            {
                m_buyPromptTimer = 0.0f;
            }
        }
    }
    else
    {
        // A frame without a buyable row in place starts the wait over.
        m_buyPromptTimer = 0.0f;
    }
}
} // namespace Gravlin
