#pragma once
// The tile-map service and its in-game editor. This game builds its worlds from phases, so both are
// inert services: the engine still creates and calls them at fixed points of the frame and of scene
// loading, and every call returns at once. The editor is never on. GL thread only.
#include <list>
#include <map>
#include <string>

#include "engine/core/Singleton.h"

namespace Engine
{
class Game_c;

class Map : public Templates::Singleton_c<Map>
{
public:
    // A placed node of the map; nothing creates one here.
    class MapNode
    {
    public:
        std::string m_name;
    };

    // A paintable tile kind; nothing creates one here.
    class Brush
    {
    public:
        // Every brush may be painted on every layer.
        bool IsAllowedInThisLayer(int layer) const;
        int m_id = 0;
    };

    Map() = default;
    ~Map(); // deletes the nodes and brushes it owns
    Map(Map const&) = delete;
    Map& operator=(Map const&) = delete;

    // Loads nothing and succeeds: the world comes from phases.
    bool LoadMap(std::string const& path);
    bool LoadTileset(std::string const& path); // true, loads nothing
    bool SaveMap(std::string const& path);     // true, writes nothing
    void ReleaseAll();                         // nothing to release

    Brush* GetBrushById(int id);                   // null: there are no brushes
    Brush* GetBrushByIndex(int index);             // null
    MapNode* FindMapNode(std::string const& name); // null: there are no nodes
    // A background sprite node for the sprite name on the layer; 0 (none) here.
    int AddBackgroundSprite(std::string const& spriteName, int layer);

    bool IsEmpty() const;

private:
    std::string m_mapPath;
    std::string m_tilesetPath;
    std::list<MapNode*> m_mapNodes;  // owned; stays empty
    std::map<int, Brush*> m_brushes; // owned; stays empty
};

class MapEditor : public Templates::Singleton_c<MapEditor>
{
public:
    // An undoable editor step; nothing creates one here.
    class Action
    {
    public:
        int m_kind = 0;
    };

    MapEditor() = default;
    MapEditor(MapEditor const&) = delete;
    MapEditor& operator=(MapEditor const&) = delete;

    void Init(Game_c* layer); // nothing to set up
    void Tick(float dt);      // every frame; nothing to do
    void Draw();              // every frame; nothing to draw
    // Stays off, so the debug keys always run.
    void ToggleEditorOn();
    bool IsEditorOn() const { return m_editorOn; }

private:
    bool m_editorOn = false;
};
} // namespace Engine
