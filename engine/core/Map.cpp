// The inert tile-map service and editor: every call returns at once with its neutral result.
#include "engine/core/Map.h"

namespace Engine
{
bool Map::Brush::IsAllowedInThisLayer(int layer) const
{
    (void)layer;
    return true;
}

// The containers hold raw pointers, so their own destructors would free only the list and map
// entries, not the objects.
Map::~Map()
{
    for (MapNode* node : m_mapNodes)
    {
        delete node;
    }
    for (auto& [id, brush] : m_brushes)
    {
        delete brush;
    }
}

// The path is not stored, so IsEmpty still reports true after a successful load.
bool Map::LoadMap(std::string const& path)
{
    (void)path;
    return true;
}

bool Map::LoadTileset(std::string const& path)
{
    (void)path;
    return true;
}

bool Map::SaveMap(std::string const& path)
{
    (void)path;
    return true;
}

void Map::ReleaseAll() {}

// The lookups return null for every argument, so a caller must test the result before using it.
Map::Brush* Map::GetBrushById(int id)
{
    (void)id;
    return nullptr;
}

Map::Brush* Map::GetBrushByIndex(int index)
{
    (void)index;
    return nullptr;
}

Map::MapNode* Map::FindMapNode(std::string const& name)
{
    (void)name;
    return nullptr;
}

int Map::AddBackgroundSprite(std::string const& spriteName, int layer)
{
    (void)spriteName;
    (void)layer;
    return 0;
}

bool Map::IsEmpty() const
{
    return m_mapPath.empty() && m_tilesetPath.empty() && m_mapNodes.empty() && m_brushes.empty();
}

// The layer pointer is not kept, so the editor places no demand on the layer's lifetime.
void MapEditor::Init(Game_c* layer)
{
    (void)layer;
}

void MapEditor::Tick(float dt)
{
    (void)dt;
}

void MapEditor::Draw() {}

void MapEditor::ToggleEditorOn() {}
} // namespace Engine
