// Buying and equipping the highlighted TV row, the purchase feedback, and the pet deck: the equipped
// "Dogs" items in equip order, entry i in pet slot i, rewritten when pals or slots are added.
//
// A purchase changes the store and the statistics only when it can be paid for in full: coins by the
// store's own test, pies before anything is spent. The gold sound, the particles and the feedback
// follow only a purchase that changed something, so a refused one never looks like a success.
#include <string>
#include <vector>

#include "engine/core/Singleton.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/core/RankManager.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/RulesStates.h"
#include "game/screens/TVLines.h"

namespace Gravlin
{
namespace
{
// The rows code has its own constant of the same value and a literal price text; all of them must
// change together, or the pie row promises a purchase that is refused here.
constexpr int kPiePrice = 6000;
constexpr int kPieCashIn = 3000;
constexpr int kMaxDeck = 3;
// Entry i stands for an unfilled slot i. Placeholders are equipped like pals, so a pal behind an
// empty slot keeps its index in the equip order.
char const* const kPlaceholders[kMaxDeck] = {"Dog.EmptySlot1", "Dog.EmptySlot2", "Dog.EmptySlot3"};

Engine::InAppPurchases::Store& Shop()
{
    return Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
}

GravlinGameStatistics_c* Statistics()
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->m_statistics : nullptr;
}

void SaveStatistics()
{
    if (GravlinGameStatistics_c* statistics = Statistics())
    {
        statistics->Save();
    }
}

// Without a game or statistics object the store is still written, by its own Save.
void SecureSaveStore()
{
    if (GravlinGameStatistics_c* statistics = Statistics())
    {
        statistics->SecureSaveStore();
    }
    else
    {
        Shop().Save();
    }
}

bool IsPlaceholder(std::string const& id)
{
    return id == kPlaceholders[0] || id == kPlaceholders[1] || id == kPlaceholders[2];
}

// An empty string is the padding that OpenDeck adds; a placeholder is an empty slot already known
// to the store. Both may be overwritten by a pal.
bool IsFree(std::string const& id)
{
    return id.empty() || IsPlaceholder(id);
}

// The group test keeps out ids of other goods, such as a highlighted parachute, and the IsFree
// test keeps out placeholders even if the store counts them as owned.
bool IsOwnedPal(std::string const& id)
{
    Engine::InAppPurchases::StoreItem const* const item = Shop().FindStoreItem(id);
    return item != nullptr && item->m_group == "Dogs" && !IsFree(id) && Shop().HaveIPurchasedStoreItem(id);
}

std::vector<std::string> Deck()
{
    return Shop().GetEquippedItemsInGroup("Dogs");
}

// Unequips the oldest entries while the deck holds more than three.
std::vector<std::string> TrimmedDeck()
{
    std::vector<std::string> deck = Deck();
    // The list is read again after each removal, so the loop ends only when the store itself
    // reports three entries or fewer. Equip order makes the front entry the oldest.
    while (deck.size() > static_cast<std::size_t>(kMaxDeck))
    {
        Shop().UnequipStoreItem(deck.front());
        deck = Deck();
    }
    return deck;
}

// The third slot is tested first and counts alone as three. With neither item owned, one slot is
// usable.
int UsableSlots()
{
    Engine::InAppPurchases::Store const& store = Shop();
    if (store.HaveIPurchasedStoreItem("DogSlots.ThirdSlot"))
    {
        return 3;
    }
    return store.HaveIPurchasedStoreItem("DogSlots.SecondSlot") ? 2 : 1;
}

// Steps 2 and 3 of every rewrite: the working copy padded to the usable slots, the store's deck emptied.
void OpenDeck(std::vector<std::string>& deck)
{
    // Padding only lengthens the copy: one pal with three usable slots gives the pal and two empty
    // strings. A deck longer than the usable slots is left as it is.
    while (deck.size() < static_cast<std::size_t>(UsableSlots()))
    {
        deck.emplace_back();
    }
    // Everything has to come out first because the store keeps equip order; the copy remembers the
    // order while the store's deck is empty.
    for (std::string const& entry : deck)
    {
        if (!entry.empty())
        {
            Shop().UnequipStoreItem(entry);
        }
    }
}

// Step 5: the working copy equipped in order; an entry already equipped or not owned stays out.
void CloseDeck(std::vector<std::string> const& deck)
{
    // Skipped empty strings leave no gap in the store, so a later pal would move down one slot.
    // Callers therefore put placeholders into unfilled positions beforehand.
    for (std::string const& entry : deck)
    {
        if (!entry.empty())
        {
            Shop().EquipStoreItem(entry);
        }
    }
}

void RedrawDeck()
{
    SecureSaveStore();
    if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
    {
        game->SetupPetSlotDecals();
    }
}

// Scene and layer are checked before anything is allocated. The new system goes to the scene's
// effects manager whether or not its list loaded, since a stopped system also needs a tick to be
// removed.
void MenuParticles(char const* list, b2Vec2 const& at, int depth)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("Menu");
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* const system =
        new Engine::Effects::EffectsParticleSystem(layer, depth, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (system->LoadFromPlist(list))
    {
        system->SetPosition(at);
    }
    else
    {
        system->stopSystem(); // its first effect tick takes it off the layer
    }
    scene->m_effectsManager.AddEffect(system);
}
} // namespace

void GravlinRulesStateFrontend_c::AdvancePurchaseFeedback(float dt)
{
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!m_purchaseFeedbackActive || !(dt > 0.0f))
    {
        return;
    }
    // Clamping lets both clocks land exactly on their durations, which keeps the row's pulse and
    // spin fractions at 1 or below and makes the end test below succeed.
    m_purchasePulseTime = std::min(m_purchasePulseTime + dt, m_purchasePulseDuration);
    m_padlockSpinTime = std::min(m_padlockSpinTime + dt, m_padlockSpinDuration);
    float flight = dt;
    // Only the part of the step beyond the delay moves the padlock. With 0.15 left, a step of 0.1
    // gives no flight and leaves 0.05; the next 0.1 gives 0.05 of flight. The flight must be
    // worked out before the delay is reduced.
    if (m_padlockDelay > 0.0f)
    {
        flight = std::max(0.0f, dt - m_padlockDelay);
        m_padlockDelay = std::max(0.0f, m_padlockDelay - dt);
    }
    if (flight > 0.0f)
    {
        // The position advances with the velocity from before this step, and only then does the
        // velocity change; swapping the lines would alter the path.
        m_padlockOffset += flight * m_padlockVelocity;
        m_padlockVelocity += flight * m_padlockAcceleration;
    }
    if (m_purchasePulseTime >= m_purchasePulseDuration && m_padlockSpinTime >= m_padlockSpinDuration)
    {
        m_purchaseFeedbackActive = false;
    }
}

// Works on the instance in m_thisPtr. Pies and packs are booked by hand, other goods go through
// the store's own purchase; each path sets changed only on success, and that flag alone starts the
// feedback. The deck is updated last.
void GravlinRulesStateFrontend_c::PurchaseHighlightedItem(bool unused, bool showEffect)
{
    (void)unused;
    GravlinRulesStateFrontend_c* const self = m_thisPtr;
    if (self == nullptr)
    {
        return;
    }
    // A copy, so the id stays the same through the purchase, the feedback and the deck update even
    // if the highlight changes.
    std::string const id = m_validHighlightedItem;
    Engine::InAppPurchases::Store& store = Shop();
    GravlinGameStatistics_c* const statistics = Statistics();
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    bool changed = false;
    std::string group;

    if (id == "CashInPie")
    {
        // A pie is left while more were earned than used: 5 earned and 4 used allows one cash-in,
        // 5 and 5 none. The pie is spent by raising the used count, never by lowering the earned
        // one.
        if (statistics != nullptr &&
            statistics->m_data.m_totalEverPiesEarned > statistics->m_data.m_totalEverPiesUsed)
        {
            statistics->m_data.m_totalEverPiesUsed += 1;
            store.DepositMoney(kPieCashIn);
            statistics->StoreDepositedDollars(kPieCashIn);
            statistics->Save();
            statistics->SecureSaveStore();
            changed = true;
        }
    }
    else if (id == "PurchasePie")
    {
        // A balance of exactly 6000 passes and 5999 does not. The statistics are checked before
        // the withdrawal, because without them the coins would go and no pie could be recorded.
        if (statistics != nullptr && store.GetBalance() > kPiePrice - 1)
        {
            store.WithdrawMoney(kPiePrice);
            statistics->m_data.m_totalEverPiesEarned += 1;
            statistics->Save();
            statistics->SecureSaveStore();
            changed = true;
        }
    }
    else
    {
        Engine::InAppPurchases::StoreItem const* const item = store.FindStoreItem(id);
        if (item == nullptr)
        {
            return; // only ids a row validated are passed
        }
        // Set before the outcome is known, so the deck step at the end also runs after a refused
        // purchase. AddDogToFreeSlot then turns away a pal that is not owned.
        group = item->m_group;
        int const price = item->m_price;
        if (group == "Dogs")
        {
            AD::SoundList_c::SFX_DOG_WHINE_SHOP.Play(0.0f, self->m_dogWhineAtNormalPitch ? 1.0f : 1.5f);
        }
        else if (group == "DogSlots")
        {
            self->m_buyPromptReady = false;
            self->m_buyPromptTimer = 0.0f;
        }
        // Packs bypass PurchaseStoreItem: the coins are withdrawn and a running total grows, so
        // the same pack can be bought again.
        if (group == "DogWhistles" || group == "Coffins")
        {
            // A stale highlight or two calls in one frame must not take the balance below zero.
            StoreExtendedConsumableInfo const* const pack = GravlinGame_c::GetStoreExtendedConsumableInfo(id);
            if (pack != nullptr && statistics != nullptr && store.CanIAffordStoreItem(id))
            {
                store.WithdrawMoney(price);
                // The reference selects which total grows; a pack with a count of 5 takes a total
                // of 10 to 15.
                std::uint32_t& stock = group == "DogWhistles"
                                           ? statistics->m_data.m_totalEverDogWhistlesEarned
                                           : statistics->m_data.m_totalEverCoffinsEarned;
                stock += static_cast<std::uint32_t>(pack->m_count);
                statistics->Save();
                changed = true;
            }
        }
        else
        {
            // The pie price was recorded by the highlighted row together with the id. Without a
            // game there are no pies, so only goods that need none can pass.
            int const required = self->m_highlightedItemPiesRequired;
            int const available = game != nullptr ? game->m_rankManager.GetNumPiesEarned() : 0;
            // The pies are spent only once the store took the coins: a refused purchase keeps them.
            if (available >= required && store.PurchaseStoreItem(id))
            {
                if (statistics != nullptr && required > 0)
                {
                    statistics->m_data.m_totalEverPiesUsed += static_cast<std::uint32_t>(required);
                }
                SaveStatistics();
                SecureSaveStore();
                // These are worn as soon as they are bought. Equipping changes the store after the
                // save above, hence the second one.
                if (group == "BexoParachutes" || group == "BexoClothes")
                {
                    store.EquipStoreItem(id);
                    SecureSaveStore();
                }
                changed = true;
            }
        }
    }

    if (changed)
    {
        if (showEffect)
        {
            MenuParticles("Gravlin/Particles/BULLION_COLLECT.plist", self->m_purchaseEffectPosition, -99);
        }
        AD::SoundList_c::SFX_COLLECT_GOLD.Play();
        // Speeds are fractions of the TV width, so the flight looks the same at any size. After
        // the 0.15 delay, the vertical speed falls from 0.5w to zero in about 0.14 seconds and
        // then reverses; the feedback ends after 0.35 seconds of flight.
        float const w = TVLines::Width();
        self->m_lastPurchasedItem = id;
        self->m_purchaseFeedbackActive = true;
        self->m_purchaseFeedbackItem = id;
        self->m_purchasePulseTime = 0.0f;
        self->m_purchasePulseDuration = 0.5f;
        self->m_padlockSpinTime = 0.0f;
        self->m_padlockSpinDuration = 0.5f;
        self->m_padlockOffset = b2Vec2(0.0f, 0.0f);
        self->m_padlockDelay = 0.15f;
        self->m_padlockVelocity = b2Vec2(0.5f * w, 0.5f * w);
        self->m_padlockAcceleration = b2Vec2(0.0f, -3.5f * w);
        ++self->m_purchaseCelebrations;
    }
    if (group == "Dogs")
    {
        self->AddDogToFreeSlot(id);
    }
    else if (group == "DogSlots")
    {
        self->FillAllDogSlots();
    }
}

// Acts on the id that a highlighted row recorded as owned but not equipped. Parachutes and clothes
// are equipped directly, while a pal needs a place in the deck.
void GravlinRulesStateFrontend_c::EquipHighlightedItem()
{
    GravlinRulesStateFrontend_c* const self = m_thisPtr;
    if (self == nullptr)
    {
        return;
    }
    std::string const id = m_equippableHighlightedItem;
    Engine::InAppPurchases::StoreItem const* const item = Shop().FindStoreItem(id);
    if (item == nullptr)
    {
        return;
    }
    if (item->m_group == "BexoParachutes" || item->m_group == "BexoClothes")
    {
        Shop().EquipStoreItem(id);
        SecureSaveStore();
    }
    else if (item->m_group == "Dogs")
    {
        self->AddDogToFreeSlot(id);
    }
}

// Keeps seated pals where they are and fills free slots with owned pals in catalogue order. With
// three slots, A seated and only A and B owned, the deck becomes A, B, Dog.EmptySlot3.
void GravlinRulesStateFrontend_c::FillAllDogSlots()
{
    std::vector<std::string> deck = Deck();
    std::vector<std::string> candidates;
    for (Engine::InAppPurchases::StoreItem const& item : Shop().GetGroupItems("Dogs"))
    {
        if (!IsFree(item.m_id) && Shop().HaveIPurchasedStoreItem(item.m_id))
        {
            candidates.push_back(item.m_id);
        }
    }
    OpenDeck(deck);
    for (std::string const& entry : deck)
    {
        // Pals already seated leave the candidate list, otherwise one could be given a second
        // slot.
        std::erase(candidates, entry);
    }
    for (std::size_t i = 0; i < deck.size(); ++i)
    {
        if (!IsFree(deck[i]))
        {
            continue;
        }
        if (!candidates.empty())
        {
            deck[i] = candidates.front();
            candidates.erase(candidates.begin());
        }
        else if (deck[i].empty() && i < static_cast<std::size_t>(kMaxDeck))
        {
            deck[i] = kPlaceholders[i];
        }
    }
    CloseDeck(deck);
    // Called for its effect on the store; the returned list is not needed.
    TrimmedDeck();
    RedrawDeck();
}

// Takes the first free slot. If the deck is full and does not hold the pal, the oldest entry gives
// way: A, B, C plus D becomes D, B, C.
void GravlinRulesStateFrontend_c::AddDogToFreeSlot(std::string const& id)
{
    // Only an owned pal can sit in the deck: seating another would unequip a pal for nothing.
    if (!IsOwnedPal(id))
    {
        return;
    }
    std::vector<std::string> deck = TrimmedDeck();
    std::size_t const n = static_cast<std::size_t>(UsableSlots());
    if (deck.size() == n && !deck.empty())
    {
        bool anyFree = false;
        bool holdsId = false;
        for (std::string const& entry : deck)
        {
            anyFree = anyFree || IsFree(entry);
            holdsId = holdsId || entry == id;
        }
        if (!anyFree && !holdsId)
        {
            // The outgoing pal must be unequipped here, because OpenDeck only unequips what is in
            // the copy, and the next line removes it from there.
            Shop().UnequipStoreItem(deck.front());
            deck.front() = id;
            OpenDeck(deck);
            CloseDeck(deck);
            RedrawDeck();
            return;
        }
    }
    OpenDeck(deck);
    bool seated = false;
    for (std::size_t i = 0; i < deck.size(); ++i)
    {
        // The flag limits the pal to one slot; later empty positions get placeholders. A with two
        // empty slots plus B gives A, B, Dog.EmptySlot3.
        if (!seated && IsFree(deck[i]))
        {
            deck[i] = id;
            seated = true;
        }
        else if (deck[i].empty() && i < static_cast<std::size_t>(kMaxDeck))
        {
            deck[i] = kPlaceholders[i];
        }
    }
    CloseDeck(deck);
    RedrawDeck();
}

// The id is taken by value, so clearing m_oneShotZoneName first cannot empty it even if a caller
// passes that very string.
void GravlinRulesStateFrontend_c::AddDogToSlot(std::string id, int slot)
{
    m_oneShotZoneName.clear();
    // A pal that is not owned cannot be equipped: the slot's pal would be thrown out for nothing.
    if (!IsOwnedPal(id))
    {
        return;
    }
    std::vector<std::string> deck = TrimmedDeck();
    OpenDeck(deck);
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    for (std::size_t i = 0; i < deck.size(); ++i)
    {
        if (static_cast<int>(i) == slot)
        {
            // The pal being replaced is ejected while its id is still in the entry; the assignment
            // below overwrites it.
            if (!IsFree(deck[i]) && game != nullptr)
            {
                game->EjectDogFromSlot(slot, deck[i]);
            }
            deck[i] = id;
        }
        else if (deck[i] == id)
        {
            if (game != nullptr)
            {
                game->EjectDogFromSlot(static_cast<int>(i), id);
            }
            deck[i] = i < static_cast<std::size_t>(kMaxDeck) ? kPlaceholders[i] : "";
        }
        else if (deck[i].empty() && i < static_cast<std::size_t>(kMaxDeck))
        {
            deck[i] = kPlaceholders[i];
        }
    }
    CloseDeck(deck);
    // Read back from the store, so the combination test below works on what was really equipped.
    deck = TrimmedDeck();
    RedrawDeck();

    // Slots 0, 1 and 2 put the burst at -0.3, -0.1 and 0.1 of the TV width from the text position.
    float const w = TVLines::Width();
    b2Vec2 const tv = m_tvText.m_position;
    MenuParticles("Gravlin/Particles/TOUCH_SCREEN.plist",
                  b2Vec2(tv.x - 0.3f * w + 0.2f * w * static_cast<float>(slot), tv.y - 0.47f * w), 9);
    std::vector<Entity::DoggyType::Enum> kinds;
    for (std::string const& entry : deck)
    {
        StoreExtendedDogInfo const* const info = GravlinGame_c::GetStoreExtendedDogInfo(entry);
        // One kind is added per deck entry, None included, so that index i still means slot i in
        // the result of GetCombos.
        kinds.push_back(entry.find("Dog.EmptySlot") != std::string::npos || info == nullptr
                            ? Entity::DoggyType::None
                            : info->m_palKind);
    }
    std::vector<bool> const combos = GravlinGame_c::GetCombos(kinds);
    for (std::size_t i = 0; i < combos.size() && i < deck.size(); ++i)
    {
        if (combos[i] && game != nullptr)
        {
            MenuParticles("Gravlin/Particles/COMBO_SLOT.plist", game->GetPetSlotPosition(static_cast<int>(i)),
                          9);
            AD::SoundList_c::SFX_DOG_COMBINE.Play(-3.0f);
        }
    }
}

void GravlinRulesStateFrontend_c::AddDogToCurrentSlot(int slot)
{
    if (!m_validHighlightedItem.empty())
    {
        AddDogToSlot(m_validHighlightedItem, slot);
    }
}
} // namespace Gravlin
