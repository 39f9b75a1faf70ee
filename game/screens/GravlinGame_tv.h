#pragma once
// The menus the game object keeps for the front end's TV: the three pet-slot buttons in their group,
// the purchase-confirm group with its caption item, and the equip group. Made on first use by
// GravlinGame_c::TVMenus(); the buttons' decals are removed when the record goes. GL thread only.
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuItem.h"
#include "game/core/GravlinGame.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
struct GravlinGame_c::TVMenus_s
{
    TVMenus_s()
        : petSlots("PetSlots", b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, Engine::Menu::MenuGroup::RenderType::None),
          confirm("PurchaseConfirm", b2Vec2(0.0f, 0.0f), 0.0f, 0.0f,
                  Engine::Menu::MenuGroup::RenderType::None),
          equip("PurchaseEquip", b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, Engine::Menu::MenuGroup::RenderType::None)
    {
        float const w = Stage::SceneRunner::Instance().GetWinSize().width;
        // The buttons sit in a row under the TV, the width of a pal picture each.
        petSlots.m_position = b2Vec2(0.1f * w, 0.3f * w);
        for (int i = 0; i < 3; ++i)
        {
            Engine::Menu::MenuItem::MenuItemParams params;
            params.m_position = b2Vec2(0.2f * w * static_cast<float>(i), 0.0f);
            params.m_width = 0.2f * w;
            params.m_height = 0.2f * w;
            petSlotItems[i] = petSlots.AddMenuItem(Engine::Menu::MenuItem(params), i);
        }
        Engine::Menu::MenuItem::MenuItemParams caption;
        caption.m_position = b2Vec2(0.3f * w, 0.8f * w);
        caption.m_width = 0.4f * w;
        caption.m_height = 0.1f * w;
        Engine::Menu::MenuItem prototype(caption);
        prototype.m_texts.emplace_back();
        confirmCaption = confirm.AddMenuItem(prototype, 0);
    }
    ~TVMenus_s()
    {
        for (Engine::Menu::MenuItem* item : petSlotItems)
        {
            item->RemoveAllDecals();
        }
    }
    TVMenus_s(TVMenus_s const&) = delete;
    TVMenus_s& operator=(TVMenus_s const&) = delete;

    Engine::Menu::MenuGroup petSlots;
    Engine::Menu::MenuGroup confirm;
    Engine::Menu::MenuGroup equip;
    Engine::Menu::MenuItem* petSlotItems[3] = {nullptr, nullptr, nullptr}; // owned by petSlots
    Engine::Menu::MenuItem* confirmCaption = nullptr;                      // owned by confirm
};
} // namespace Gravlin
