// The rows of the front end's TV list pages: pal selection, the pies, the consumable packs, the next
// pet slot, parachutes, clothes and pals. Each row is composed anew in every layout pass from the
// store, the ranks, the statistics and the purchase feedback; the row nearest the selection line is
// the highlighted one and records what the purchase and equip operations act on.
#include <cmath>
#include <string>

#include "engine/core/Singleton.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Translator.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "game/core/GravlinGame.h"
#include "game/core/RankManager.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/screens/RulesStates.h"
#include "game/screens/TVLines.h"

namespace Gravlin
{
namespace
{
using TVLines::Line;
using Type = TVText_c::TextType;
constexpr float kPi = 3.14159265f;
// Must equal the price that the purchase code withdraws; the "$6,000" text in the pie row is
// written out separately.
constexpr int kPiePrice = 6000;

// Ownership is decided first, so an owned item counts as Owned even when its price or rank would
// now be out of reach.
enum class State
{
    Owned,
    Buyable,
    Locked,
};

Engine::InAppPurchases::Store& Shop()
{
    return Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
}

std::string Tr(char const* key)
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
}

// Channels are narrowed to eight bits, so values outside 0 to 255 would wrap. The resulting token
// goes in front of the text or icon it colours.
std::string Token(int r, int g, int b)
{
    return Engine::Debug::DebugDraw_c::RGBToToken(Stage::Color3B{
        static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
}

std::string Token(Stage::Color3B colour)
{
    return Engine::Debug::DebugDraw_c::RGBToToken(colour);
}

int RawRank()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->m_rankManager.GetRawRank() : 0;
}

int PiesAvailable()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->m_rankManager.GetNumPiesEarned() : 0;
}

// Without a game, or for a rank the manager does not know, the icon text is empty.
std::string RankIcon(int n)
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Rank const* const rank = game != nullptr ? game->m_rankManager.GetRank(n) : nullptr;
    return rank != nullptr ? rank->m_iconTag : std::string();
}

// Coins, rank and pies must all suffice for Buyable. The rank test allows one above the raw rank:
// at raw rank 4, an unlock rank of 5 passes and 6 is locked.
State StateOf(std::string const& id, int unlockRank, int pies)
{
    Engine::InAppPurchases::Store const& store = Shop();
    if (store.HaveIPurchasedStoreItem(id))
    {
        return State::Owned;
    }
    if (store.CanIAffordStoreItem(id) && unlockRank <= RawRank() + 1 && PiesAvailable() >= pies)
    {
        return State::Buyable;
    }
    return State::Locked;
}

std::string PriceToken(State state)
{
    switch (state)
    {
    case State::Owned:
        return Token(80, 80, 80);
    case State::Buyable:
        return Token(0, 255, 0);
    // Locked leaves the switch for the red token below, which also gives the function a return
    // value for any other number.
    case State::Locked:
        break;
    }
    return Token(255, 0, 0);
}

std::string LayerToken(State state)
{
    return state == State::Locked ? Token(80, 80, 80) : Token(255, 255, 255);
}

// Multiplying before dividing matters in integer arithmetic: 128 becomes 50, whereas 128 / 255
// first would give 0. A full channel of 255 dims to 100.
std::string ItemTint(StoreTint tint, State state)
{
    if (state == State::Locked)
    {
        return Token(tint.r * 100 / 255, tint.g * 100 / 255, tint.b * 100 / 255);
    }
    return Token(tint.r, tint.g, tint.b);
}

// Scales each channel to 5/16, so 255 becomes 79 and 160 becomes 50. The product is computed as
// int and cannot overflow the byte.
Stage::Color3B Darkened(Stage::Color3B skin)
{
    return Stage::Color3B{static_cast<std::uint8_t>((skin.r * 5) >> 4),
                          static_cast<std::uint8_t>((skin.g * 5) >> 4),
                          static_cast<std::uint8_t>((skin.b * 5) >> 4)};
}

// The cast carries over the bare number, so both enums must give a kind the same value or pals
// show the wrong colour.
Stage::Color3B Skin(Entity::DoggyType::Enum kind)
{
    return Entity::EntityDoggy_c::GetSkinColour(static_cast<Entity::EntityDoggy_c::Type::Enum>(kind));
}

int Price(std::string const& id)
{
    Engine::InAppPurchases::StoreItem const* const item = Shop().FindStoreItem(id);
    return item != nullptr ? item->m_price : 0;
}

std::string Title(std::string const& id)
{
    Engine::InAppPurchases::StoreItem const* const item = Shop().FindStoreItem(id);
    return item != nullptr ? item->GetTitle() : std::string();
}
} // namespace

// What every row shares: its selection value, highlight, snap point and frame; then its own lines.
struct FrontendRow_s
{
    // Held by reference: the row writes highlight and snap data straight into the front end and
    // must not outlive it.
    GravlinRulesStateFrontend_c& fe;
    std::string id;
    // Selection value of the row; exactly 1 marks the highlighted one.
    float s = 0.0f;
    float iconScale = 1.0f;
    float titleScale = 1.0f;
    // Highlight replaces this colour on the selected row, so it has to run before the frame and
    // title are drawn.
    std::string titleColour = "#00B4B4";
    bool feedback = false;

    // The body compares id and not itemId, whose content has been moved away by then.
    FrontendRow_s(GravlinRulesStateFrontend_c& frontend, std::string itemId)
        : fe(frontend), id(std::move(itemId)), s(frontend.GetSelectionPercentage(0.0f))
    {
        feedback = fe.m_purchaseFeedbackActive && fe.m_purchaseFeedbackItem == id;
    }
    TVText_c& TV() { return fe.m_tvText; }
    // Each scale grows linearly with the selection: a = 0.3 and b = 1.3 give 1.3 at s = 0 and 1.6
    // at s = 1. The pulse adds half a sine wave, zero at both ends and 0.3 halfway, so the icon
    // neither jumps at the start nor at the end.
    void Scales(float a, float b, float c, float d, bool pulse)
    {
        iconScale = a * s + b;
        titleScale = c * s + d;
        if (pulse && feedback && fe.m_purchasePulseDuration > 0.0f)
        {
            iconScale += 0.3f * std::sin(kPi * fe.m_purchasePulseTime / fe.m_purchasePulseDuration);
        }
    }
    // Steps 3 to 5; a buyable row records itself for the purchase with its pies, an owned one that is
    // not equipped (parachutes, clothes, pals) for the equip.
    void Highlight(bool buyable, int pies, bool equippable, int frameDepth, bool recordItems = true)
    {
        // An exact comparison: a row at 0.99 is drawn nearly full size but records nothing.
        if (s == 1.0f)
        {
            titleColour = "#00FFFF";
            fe.m_hasHighlightedItem = true;
            fe.m_highlightedItem = id;
            // The id and its pies are written together, because the purchase reads both and a pie
            // price from another row would charge the wrong amount.
            if (recordItems && buyable)
            {
                float const w = TVLines::Width();
                fe.m_purchaseEffectPosition = TV().m_position + b2Vec2(-0.19f * w, 0.1f * w);
                GravlinRulesStateFrontend_c::m_validHighlightedItem = id;
                fe.m_highlightedItemPiesRequired = pies;
            }
            // An item already equipped is not offered again, so for it the equip id is left
            // untouched.
            if (recordItems && equippable && !Shop().HaveIEquippedStoreItem(id))
            {
                GravlinRulesStateFrontend_c::m_equippableHighlightedItem = id;
            }
        }
        SnapAndFrame(frameDepth);
    }
    void SnapAndFrame(int frameDepth)
    {
        // Points are gathered only in a recalculating pass; adding them in every pass would make
        // the list grow without end. The cursor still stands on this row, as End has not moved it
        // yet.
        if (TV().m_recalculating)
        {
            TV().m_snapPoints.push_back(TV().m_cursor.y);
        }
        Line(TV(), titleColour + "{SELECT.ALIGN}")
            .Offset(-0.18f, 0.0f)
            .Scale(3.0f)
            .Flicker()
            .Depth(frameDepth)
            .Stay()
            .Draw();
    }
    // A resting padlock uses the fixed offset. A moving one adds the flight offset from
    // AdvancePurchaseFeedback and makes one full turn: 0.25 of 0.5 seconds gives 180 degrees. The
    // duration test avoids a division by zero.
    void Padlock(bool moves)
    {
        Line line(TV(), "{PADLOCK}");
        float const w = TVLines::Width();
        b2Vec2 offset(-0.08f * w, 0.06f * w);
        float rotation = 0.0f;
        if (moves)
        {
            offset += fe.m_padlockOffset;
            rotation = fe.m_padlockSpinDuration > 0.0f
                           ? 360.0f * fe.m_padlockSpinTime / fe.m_padlockSpinDuration
                           : 0.0f;
        }
        line.OffsetPixels(offset).Scale(2.0f).Depth(-2).Alpha(1.0f).Rotation(rotation).Stay().Draw();
    }
    // Rank 0 or below means no rank is required, and an owned item no longer shows its
    // requirement.
    void RankLines(int rank, bool owned, bool flickerIcon)
    {
        if (owned || rank <= 0)
        {
            return;
        }
        Line icon(TV(), RankIcon(rank));
        icon.Offset(-0.28f, 0.06f).Scale(1.0f).Depth(-2).Stay();
        if (flickerIcon)
        {
            icon.Flicker();
        }
        icon.Draw();
        Line(TV(), "#FFFFFF" + std::to_string(rank))
            .Offset(-0.28f, 0.0f)
            .Scale(1.2f)
            .Depth(-2)
            .Flicker()
            .Stay()
            .Draw();
    }
    void TitleLine(std::string const& text)
    {
        Line(TV(), titleColour + text)
            .Offset(0.12f, 0.03f)
            .Scale(titleScale)
            .Depth(-1)
            .Flicker()
            .Stay()
            .Draw();
    }
    // The price must not be negative, since the cast to unsigned would turn it into a huge number.
    // For two pies the text ends in "+#FFFFFF{PIE.SMALL}{PIE.SMALL}", the white token ending the
    // price colour.
    void PriceLine(std::string const& token, int price, int pies)
    {
        std::string text =
            token + "$" + Engine::General::StringUtils::FormatAsNumber(static_cast<unsigned>(price));
        if (pies > 0)
        {
            text += "+#FFFFFF";
            for (int i = 0; i < pies; ++i)
            {
                text += "{PIE.SMALL}";
            }
        }
        Line(TV(), text).Offset(0.12f, -0.03f).Scale(1.2f).Depth(-4).Flicker().Stay().Draw();
    }
    // Has to be the last call of a row, because the earlier lines are placed relative to the
    // current cursor.
    void End() { TV().MoveToNextLine(Type::MEDIUM, 2.5f); }
};

// An id without extended info adds nothing, neither snap point nor line. Otherwise the state is
// settled once and drives highlight, padlock, tint and price colour, so these cannot disagree
// within a row.
void GravlinRulesStateFrontend_c::AddClothesShopItem(std::string const& id)
{
    StoreExtendedClothesInfo const* const info = GravlinGame_c::GetStoreExtendedBexoClothesInfo(id);
    if (info == nullptr)
    {
        return;
    }
    State const state = StateOf(id, info->m_unlockRank, info->m_pies);
    FrontendRow_s row(*this, id);
    row.Scales(0.3f, 1.3f, 0.5f, 1.2f, true);
    row.Highlight(state == State::Buyable, info->m_pies, state == State::Owned, -4);
    row.RankLines(info->m_unlockRank, state == State::Owned, true);
    // Right after a purchase the state is already Owned; the feedback flag keeps the padlock drawn
    // so that it can fly off.
    if (state != State::Owned || row.feedback)
    {
        row.Padlock(row.feedback);
    }
    std::string const tint = ItemTint(info->m_tint, state);
    std::string const boots = info->m_bootsIconTag, chute = info->m_chuteIconTag, hat = info->m_hatIconTag,
                      jumper = info->m_jumperIconTag;
    // One part with its normal icon is enough to treat the item as a scarf, which is then shown
    // alone and half as large again. A full outfit needs all four parts to differ.
    bool const scarfOnly = boots == "{BEXO.CLOTHES.BOOTS.NORMAL}" || chute == "{BEXO.CLOTHES.CHUTE.NORMAL}" ||
                           hat == "{BEXO.CLOTHES.HAT.NORMAL}" || jumper == "{BEXO.CLOTHES.JUMPER.NORMAL}";
    if (scarfOnly)
    {
        Line(m_tvText, tint + info->m_scarfIconTag)
            .Offset(-0.18f, 0.0f)
            .Scale(1.5f * row.iconScale)
            .Rotation(45.0f)
            .Stay()
            .Draw();
    }
    else
    {
        Line(m_tvText, tint + info->m_scarfIconTag)
            .Offset(-0.15f, 0.05f)
            .Scale(row.iconScale)
            .Rotation(45.0f)
            .Stay()
            .Draw();
        std::string const layer = LayerToken(state);
        // Body and garments share offset and scale, so they line up as one figure; changing either
        // for a single tag would shift it off the body.
        for (std::string const& tag : {std::string("{BEXO.NAKED}"), boots, jumper, chute, hat})
        {
            Line(m_tvText, layer + tag).Offset(-0.18f, 0.0f).Scale(row.iconScale).Stay().Draw();
        }
    }
    row.TitleLine(Title(id));
    row.PriceLine(PriceToken(state), Price(id), info->m_pies);
    row.End();
}

void GravlinRulesStateFrontend_c::AddParachuteShopItem(std::string const& id)
{
    StoreExtendedParachuteInfo const* const info = GravlinGame_c::GetStoreExtendedBexoParachuteInfo(id);
    if (info == nullptr)
    {
        return;
    }
    State const state = StateOf(id, info->m_unlockRank, info->m_pies);
    FrontendRow_s row(*this, id);
    row.Scales(0.3f, 1.5f, 0.5f, 1.2f, true);
    // Only a buyable parachute is recorded for purchase and only an owned one for equipping, so a
    // locked one can be highlighted without either action picking it up.
    row.Highlight(state == State::Buyable, info->m_pies, state == State::Owned, -4);
    row.RankLines(info->m_unlockRank, state == State::Owned, false);
    if (state != State::Owned || row.feedback)
    {
        row.Padlock(row.feedback);
    }
    Line(m_tvText, ItemTint(info->m_tint, state) + info->m_iconTag)
        .Offset(-0.18f, -0.06f)
        .Scale(row.iconScale)
        .Depth(m_parachuteIconDepth)
        .Stay()
        .Draw();
    row.TitleLine(Title(id));
    row.PriceLine(PriceToken(state), Price(id), info->m_pies);
    row.End();
    // Gives the next parachute icon a different depth from this one. A row skipped for lack of
    // info does not use up a value.
    ++m_parachuteIconDepth;
}

void GravlinRulesStateFrontend_c::AddDogShopItem(std::string const& id)
{
    StoreExtendedDogInfo const* const info = GravlinGame_c::GetStoreExtendedDogInfo(id);
    if (info == nullptr)
    {
        return;
    }
    State const state = StateOf(id, info->m_unlockRank, info->m_pies);
    FrontendRow_s row(*this, id);
    row.Scales(0.3f, 1.2f, 0.5f, 1.2f, true);
    row.Highlight(state == State::Buyable, info->m_pies, state == State::Owned, -5);
    // The body takes the skin colour of the pal's kind, darkened while locked. The pal's own icon
    // follows further down at the same offset and scale, so the two overlap as one picture.
    Stage::Color3B const skin = Skin(info->m_palKind);
    Line(m_tvText, Token(state == State::Locked ? Darkened(skin) : skin) + "{DOGGY.NAKED}")
        .Offset(-0.18f, 0.02f)
        .Scale(row.iconScale)
        .Stay()
        .Draw();
    row.RankLines(info->m_unlockRank, state == State::Owned, false);
    if (state != State::Owned || row.feedback)
    {
        row.Padlock(row.feedback);
    }
    Line(m_tvText, LayerToken(state) + info->m_iconTag)
        .Offset(-0.18f, 0.02f)
        .Scale(row.iconScale)
        .Stay()
        .Draw();
    row.TitleLine(Title(id));
    row.PriceLine(PriceToken(state), Price(id), info->m_pies);
    row.End();
}

// Packs have no owned state, so affordability alone decides the colours and the padlock is always
// shown. Missing info costs only the icon; the row itself still appears.
void GravlinRulesStateFrontend_c::AddPurchaseConsumable(std::string const& id)
{
    StoreExtendedConsumableInfo const* const info = GravlinGame_c::GetStoreExtendedConsumableInfo(id);
    bool const affordable = Shop().CanIAffordStoreItem(id);
    FrontendRow_s row(*this, id);
    row.Scales(0.3f, 1.5f, 0.5f, 1.2f, true);
    // Passing 0 pies also overwrites the pie requirement an earlier highlighted row may have left.
    row.Highlight(affordable, 0, false, -4);
    row.Padlock(row.feedback);
    Line(m_tvText, (affordable ? Token(255, 255, 255) : Token(100, 100, 100)) +
                       (info != nullptr ? info->m_iconTag : ""))
        .Offset(-0.18f, 0.0f)
        .Scale(row.iconScale)
        .Stay()
        .Draw();
    row.TitleLine(Title(id));
    row.PriceLine(affordable ? Token(0, 255, 0) : Token(255, 0, 0), Price(id), 0);
    row.End();
}

// Offers the second slot first and the third only once the second is owned. With both owned the id
// stays empty and the row shows the "not available" text without a price.
void GravlinRulesStateFrontend_c::AddPurchaseDogSlot()
{
    Engine::InAppPurchases::Store const& store = Shop();
    std::string id;
    if (!store.HaveIPurchasedStoreItem("DogSlots.SecondSlot"))
    {
        id = "DogSlots.SecondSlot";
    }
    else if (!store.HaveIPurchasedStoreItem("DogSlots.ThirdSlot"))
    {
        id = "DogSlots.ThirdSlot";
    }
    bool const slotLeft = !id.empty();
    bool const affordable = slotLeft && store.CanIAffordStoreItem(id);
    FrontendRow_s row(*this, id);
    bool const slotFeedback = m_purchaseFeedbackActive && (m_purchaseFeedbackItem == "DogSlots.SecondSlot" ||
                                                           m_purchaseFeedbackItem == "DogSlots.ThirdSlot");
    // The purchase moves the row on to the next slot, so its id no longer matches the item just
    // bought: after buying the second slot the row is for the third. Testing both slot ids keeps
    // the pulse and padlock flight going.
    row.feedback = slotFeedback;
    row.Scales(0.3f, 1.4f, 0.5f, 1.2f, true);
    row.Highlight(affordable, 0, false, -5);
    // The second condition lets the padlock finish its flight after the last slot is bought, when
    // nothing is left to sell.
    if (slotLeft || slotFeedback)
    {
        row.Padlock(slotFeedback);
    }
    std::string const token = slotLeft ? Token(255, 255, 255) : Token(80, 80, 80);
    Line(m_tvText, token + "{PET.DECK.SLOT}").Offset(-0.18f, 0.0f).Scale(row.iconScale).Stay().Draw();
    Line(m_tvText, token + "{PET.DECK.SLOT.RIM}").Offset(-0.18f, 0.0f).Scale(row.iconScale).Stay().Draw();
    if (slotLeft)
    {
        row.TitleLine(Title(id));
        row.PriceLine(affordable ? Token(0, 255, 0) : Token(255, 0, 0), Price(id), 0);
    }
    else
    {
        Line(m_tvText, "#FF0000" + Tr("Shop.NotAvailable"))
            .Offset(0.12f, 0.03f)
            .Scale(row.titleScale)
            .Depth(-1)
            .Flicker()
            .Stay()
            .Draw();
    }
    row.End();
}

void GravlinRulesStateFrontend_c::AddPurchasePieSlot()
{
    // The same test as in PurchaseHighlightedItem, so a green price and an accepted purchase go
    // together: 6000 coins are enough, 5999 are not.
    bool const affordable = Shop().GetBalance() > kPiePrice - 1;
    FrontendRow_s row(*this, "PurchasePie");
    row.Scales(0.3f, 1.4f, 0.3f, 1.1f, true);
    row.Highlight(affordable, 0, false, -5);
    Line(m_tvText, "{PIE}").Offset(-0.18f, 0.0f).Scale(row.iconScale).Stay().Draw();
    row.TitleLine(Tr("Pies.Pie+1.Title"));
    Line(m_tvText, (affordable ? Token(0, 255, 0) : Token(255, 0, 0)) + "$6,000")
        .Offset(0.12f, -0.03f)
        .Scale(1.2f)
        .Flicker()
        .Stay()
        .Draw();
    row.End();
}

void GravlinRulesStateFrontend_c::AddCashInPieSlot()
{
    int const n = PiesAvailable();
    FrontendRow_s row(*this, "CashInPie");
    row.Scales(0.3f, 1.5f, 0.3f, 1.1f, false);
    // Set here even with no pie to cash in, since Highlight records the position only for a row
    // that can be acted on.
    if (row.s == 1.0f)
    {
        float const w = TVLines::Width();
        m_purchaseEffectPosition = m_tvText.m_position + b2Vec2(-0.19f * w, 0.1f * w);
    }
    row.Highlight(n > 0, 0, false, -5);
    Line(m_tvText, "{SILVER.COIN}").Offset(-0.18f, 0.0f).Scale(row.iconScale).Depth(-10).Stay().Draw();
    Line(m_tvText, row.titleColour + "$3,000")
        .Offset(-0.18f, 0.0f)
        .Scale(0.7f * row.titleScale)
        .Flicker()
        .Stay()
        .Draw();
    // The count doubles as the state: two pies give a green "(2)", none a red "(0)".
    Line(m_tvText, "{PIE} " + (n > 0 ? Token(0, 255, 0) : Token(255, 0, 0)) + "(" + std::to_string(n) + ")")
        .Offset(0.12f, 0.03f)
        .Scale(row.titleScale)
        .Depth(-1)
        .Space(0.4f)
        .Flicker()
        .Stay()
        .Draw();
    row.End();
}

// For choosing a pal and not for buying one: the padlock is fixed, colours are always the dark
// ones and no price is drawn.
void GravlinRulesStateFrontend_c::AddDogPetSelection(std::string const& id)
{
    StoreExtendedDogInfo const* const info = GravlinGame_c::GetStoreExtendedDogInfo(id);
    if (info == nullptr)
    {
        return;
    }
    FrontendRow_s row(*this, id);
    row.Scales(0.3f, 1.2f, 0.5f, 1.2f, false);
    Line(m_tvText, "{PADLOCK}").Offset(-0.28f, 0.02f).Scale(2.0f).Depth(-2).Alpha(1.0f).Stay().Draw();
    // With recordItems false the row still becomes the highlighted item, but the purchase and
    // equip ids are left alone.
    row.Highlight(false, 0, false, -5, false);
    // The pal's picture is left out of the selected row while a touch is held and the zone name is
    // this pal's id. AddDogToSlot clears that name, after which the picture is drawn again.
    bool const hidden = row.s == 1.0f && m_oneShotZoneTouch != -1 && m_oneShotZoneName == id;
    if (!hidden)
    {
        Line(m_tvText, Token(Darkened(Skin(info->m_palKind))) + "{DOGGY.NAKED}")
            .Offset(-0.18f, 0.02f)
            .Scale(row.iconScale)
            .Stay()
            .Draw();
        Line(m_tvText, Token(80, 80, 80) + info->m_iconTag)
            .Offset(-0.18f, 0.02f)
            .Scale(row.iconScale)
            .Stay()
            .Draw();
    }
    Line(m_tvText, row.titleColour + Title(id))
        .Offset(0.12f, 0.0f)
        .Scale(row.titleScale)
        .Depth(-2)
        .Flicker()
        .Stay()
        .Draw();
    row.End();
}
} // namespace Gravlin
