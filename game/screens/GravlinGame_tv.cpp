// The game object's side of the front end's TV: the three pet-slot buttons and their pictures, the
// figure of a pal thrown out of its slot, and the purchase-confirm and equip groups the TV hides when
// it changes page. The groups are made on first use; nothing shows the pet-slot group yet.
#include <string>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/core/Singleton.h"
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuItem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/core/GameAssets.h"
#include "game/core/GravlinGame.h"
#include "game/screens/GravlinGame_tv.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/pals/EntityDoggy.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{

namespace
{
char const* const kPlaceholders[3] = {"Dog.EmptySlot1", "Dog.EmptySlot2", "Dog.EmptySlot3"};
// Indexed by slot. The first entry is never looked up, because SetupPetSlotDecals asks about a
// purchase only from slot 1 on.
char const* const kSlotItems[3] = {"", "DogSlots.SecondSlot", "DogSlots.ThirdSlot"};

Engine::InAppPurchases::Store& Shop()
{
    return Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
}

// The frame registered for an icon token, with or without its braces; empty when none is.
std::string IconFrame(std::string token)
{
    // Braces come off only as a pair: "{PADLOCK}" and "PADLOCK" find the same icon, while
    // "{PADLOCK" is compared as it stands. The size test also keeps front() and back() off an
    // empty token.
    if (token.size() >= 2 && token.front() == '{' && token.back() == '}')
    {
        token = token.substr(1, token.size() - 2);
    }
    for (GameAssets::Icon_s const& icon : GameAssets::kIcons)
    {
        if (token == icon.token)
        {
            return icon.frame;
        }
    }
    return std::string();
}

bool IsPlaceholder(std::string const& id)
{
    return id == kPlaceholders[0] || id == kPlaceholders[1] || id == kPlaceholders[2];
}

// Reading the deck also changes it: ids beyond three are unequipped from the front of the shop's
// list. If the list holds A, B, C, D, then A goes and B, C, D stay. The list is fetched again
// after each removal, and the loop relies on every removal making it shorter.
std::vector<std::string> TrimmedDeck()
{
    std::vector<std::string> deck = Shop().GetEquippedItemsInGroup("Dogs");
    while (deck.size() > 3)
    {
        Shop().UnequipStoreItem(deck.front());
        deck = Shop().GetEquippedItemsInGroup("Dogs");
    }
    return deck;
}

Stage::Color3B SkinOf(StoreExtendedDogInfo const& info)
{
    return Entity::EntityDoggy_c::GetSkinColour(
        static_cast<Entity::EntityDoggy_c::Type::Enum>(info.m_palKind));
}

// A pal is two decals of one place and size, the bare body tinted with the skin colour and the
// pal's own icon untinted, so that they line up. On a window 1000 wide both are 212.5 by 170 with
// an offset of 20 in y. An unknown id adds nothing.
void AddPalDecals(Engine::Menu::MenuItem& button, std::string const& id)
{
    StoreExtendedDogInfo const* const info = GravlinGame_c::GetStoreExtendedDogInfo(id);
    if (info == nullptr)
    {
        return;
    }
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    b2Vec2 const size(1.25f * 0.17f * w, 0.17f * w);
    button.AddDecal(IconFrame("DOGGY.NAKED"), b2Vec2(0.0f, 0.02f * w), size, 10, -210, 0, SkinOf(*info));
    button.AddDecal(IconFrame(info->m_iconTag), b2Vec2(0.0f, 0.02f * w), size, 10, -210, 0,
                    Stage::Color3B{255, 255, 255});
}
} // namespace

GravlinGame_c::TVMenus_s& GravlinGame_c::TVMenus()
{
    // The record's constructor lays the buttons out from the window width at this moment, so the
    // first call fixes the layout for the record's life.
    if (!m_tvMenus)
    {
        m_tvMenus = std::make_shared<TVMenus_s>();
    }
    return *m_tvMenus;
}

// Draws the slots afresh from the shop's state, so it has to run again after a purchase or a
// change of deck. The old decals go first, or each call would pile new ones on top.
void GravlinGame_c::SetupPetSlotDecals()
{
    TVMenus_s& menus = TVMenus();
    for (Engine::Menu::MenuItem* button : menus.petSlotItems)
    {
        button->RemoveAllDecals();
    }
    std::vector<std::string> const deck = TrimmedDeck();
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    for (std::size_t slot = 0; slot < 3; ++slot)
    {
        Engine::Menu::MenuItem& button = *menus.petSlotItems[slot];
        // The first slot is never locked. A locked slot shows the padlock even when the deck holds
        // a pal at that index; the pal stays equipped.
        if (slot > 0 && !Shop().HaveIPurchasedStoreItem(kSlotItems[slot]))
        {
            button.AddDecal(IconFrame("PADLOCK"), b2Vec2(0.0f, 0.0f), b2Vec2(0.1f * w, 0.1f * w), 10, -210,
                            30, Stage::Color3B{255, 255, 255});
            continue;
        }
        // Deck index and slot number are the same: two equipped pals fill slots 0 and 1, and slot
        // 2 stays bare.
        if (deck.size() > slot && !IsPlaceholder(deck[slot]))
        {
            AddPalDecals(button, deck[slot]);
        }
    }
}

void GravlinGame_c::EjectDogFromSlot(int slot, std::string id)
{
    // Called for its trimming alone; the returned list is dropped, and this happens even for a
    // slot number refused below.
    TrimmedDeck();
    if (slot < 0 || slot >= 3)
    {
        return;
    }
    b2Vec2 const p = GetPetSlotPosition(slot);
    Engine::InAppPurchases::StoreItem const* const item = Shop().FindStoreItem(id);
    StoreExtendedDogInfo const* const info = GetStoreExtendedDogInfo(id);
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("Menu");
    // The lookups are all checked before the figure is made, so a refused call creates nothing.
    if (item == nullptr || item->m_group != "Dogs" || info == nullptr || layer == nullptr)
    {
        return;
    }
    // The entity registry owns the figure; it removes itself once it has left the screen.
    auto* const figure = new Engine::Entity::EntitySimplePhysics_c(*layer, IconFrame("DOGGY.NAKED"), 0);
    if (Engine::AdvancedSprite::CompoundSprite* sprite = figure->GetCompoundSprite();
        sprite != nullptr && !sprite->GetLayers().empty())
    {
        // Tinted before the icon layer is added, while the front layer is still the body.
        sprite->GetLayers().front()->SetColour(SkinOf(*info));
    }
    figure->AddSpriteLayer(IconFrame(info->m_iconTag), 0);
    figure->SetPosition(p);
    float const scale = 0.6f * Engine::GameBase_c::m_deviceScaleNarrowest;
    figure->SetScale(scale, scale);
    figure->m_velocity = b2Vec2(300.0f, 0.0f);
    figure->m_acceleration = b2Vec2(0.0f, -4000.0f);
    figure->m_angularVelocity = 20.0f;
}

b2Vec2 GravlinGame_c::GetPetSlotPosition(int slot)
{
    if (slot < 0 || slot >= 3)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    return TVMenus().petSlotItems[slot]->GetPosition();
}

void GravlinGame_c::ShowConfirmMenu(bool show, bool unused)
{
    (void)unused;
    TVMenus_s& menus = TVMenus();
    if (!show)
    {
        menus.confirm.HideMenu();
        return;
    }
    Engine::Menu::MenuItem& caption = *menus.confirmCaption;
    // The constructor gives the caption one text; this covers a caption whose texts were cleared
    // since, as front() needs one.
    if (caption.m_texts.empty())
    {
        caption.m_texts.emplace_back();
    }
    caption.m_texts.front().m_text = "Menu.Buy";
    caption.m_texts.front().m_localise = true;
    caption.m_colour = Stage::Color3B{230, 215, 115};
    menus.confirm.ShowMenu(0.0f);
}

void GravlinGame_c::ShowEquipMenu(bool show)
{
    TVMenus_s& menus = TVMenus();
    if (show)
    {
        menus.equip.ShowMenu(0.0f);
    }
    else
    {
        menus.equip.HideMenu();
    }
}

// Asking creates the menus if they don't exist yet, and so do the three queries below.
bool GravlinGame_c::IsConfirmMenuFullyHidden()
{
    return TVMenus().confirm.IsFullyHidden();
}

bool GravlinGame_c::IsConfirmMenuFullyShown()
{
    return TVMenus().confirm.IsFullyShown();
}

bool GravlinGame_c::IsEquipMenuFullyHidden()
{
    return TVMenus().equip.IsFullyHidden();
}

bool GravlinGame_c::IsEquipMenuFullyShown()
{
    return TVMenus().equip.IsFullyShown();
}
} // namespace Gravlin
