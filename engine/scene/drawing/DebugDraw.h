#pragma once
// Immediate-mode drawing on named draw layers: shapes asked for during a frame's update are queued
// on the layer's draw node and drawn (then dropped) when the stage renders that layer; a request made
// while a draw node renders is drawn at once. Text is drawn the same way, one pooled glyph sprite per
// character in shared sprite batches, reused from frame to frame and swept at the end of each frame
// (DebugDraw_text*.cpp). Also holds the diagnostic display mode. GL thread only.
#include <box2d/box2d.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/scene/drawing/DebugDrawItems.h"
#include "platform/stage/Types.h"

namespace Stage
{
class BitmapLabel;
class Layer;
class SpriteBatch;
} // namespace Stage

namespace Engine
{
class LayerDesc;
}

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Engine::Debug
{

// The diagnostic view selector, 0 to 19 (defined with the frame tick).
extern int DEBUG_DISPLAY_MODE;
constexpr int kDebugDisplayModeCount = 20;
// The views' names for the debug menu, index = mode.
extern char const* const DEBUG_DISPLAY_MODE_NAMES[kDebugDisplayModeCount];

class DebugDraw_c
{
public:
    // A bitmap font: the point size it was made at, its ".fnt" descriptor and its page texture.
    struct FontDescription
    {
        float m_size = 0.0f;
        std::string m_fntFile;
        std::string m_textureFile;
    };

    // The look of one drawn text. A vertex z equal to kUseLayerVertexZ takes the layer's.
    struct TextStyle
    {
        using CharacterCallback =
            std::function<void(int index, float& x, float& y, float& scaleX, float& scaleY, float& rotation)>;
        TextStyle(); // the layer "DebugGraphicsSS" and the debug font

        FontDescription m_font;
        float m_size = 24.0f;
        float m_xScale = 1.0f;
        float m_yScale = 1.0f;
        float m_lowerCaseXScale = 1.0f; // extra factors for the letters a to z
        float m_lowerCaseYScale = 1.0f;
        Stage::Color4F m_colour{1.0f, 1.0f, 1.0f, 1.0f};
        int m_alignment = 3;          // column = value mod 3, row = value div 3; above 8: no offset
        LayerDesc* m_layer = nullptr; // borrowed: descriptions outlive every style
        int m_zOrder = 0;
        bool m_shadow = true;
        float m_shadowAlpha = 0.3f;
        float m_shadowOffsetX = -0.0026041667f; // in units of the narrower window side
        float m_shadowOffsetY = -0.0026041667f;
        float m_rotation = 0.0f;           // degrees, about the position
        float m_visibleHalfWidth = -1.0f;  // -1: no window; 0 draws nothing
        float m_visibleHalfHeight = -1.0f; // 0 draws nothing; no other effect
        Stage::Rect m_clipRect;            // points; zero: no clipping
        int m_scrollMode = 0;              // 0 none, 1 shift, 2 wrap-around ticker
        float m_scrollOffset = 0.0f;       // the largest float centres the text
        float m_spaceWidthFactor = 1.0f;
        float m_letterSpacingFactor = 1.0f;
        float m_vertexZ = 3.4028235e38f;
        Stage::BlendFunc m_blendFunc;
        CharacterCallback m_callback;

        // Every field but the colour, the clip rectangle, the vertex z, the font's size and page
        // texture, and the callback.
        bool operator==(TextStyle const& other) const;
        // Alignment, visible half-extents, ".fnt" path, shadow on, layer, scroll mode, size, lower-case
        // scales, space width, letter spacing, blend function and z order.
        bool IsEqualOtherThanSimpleThings(TextStyle const& other) const;
    };

    static constexpr char const* DefaultLayerName = "DebugGraphics";
    static constexpr float kUseLayerVertexZ = 3.4028235e38f;
    // Formatting buffer of every text request: longer output is cut at TextBufferSize - 1 characters.
    static constexpr std::size_t TextBufferSize = 2048;
    static constexpr std::size_t BatchCapacity = 700;

    // ---- layer and ratio ----
    static void SetDrawLayer(std::string const& name, float z);
    // The same at the layer's own vertex z (0, with one log line, for an undeclared layer).
    static void SetDrawLayer(std::string const& name);
    static std::string const& GetDrawLayerName() { return m_currentDrawLayerName; }
    static float GetDrawLayerZ() { return m_currentDrawLayerZ; }
    static void SetDebugDrawRatio(float ratio) { m_debugDrawRatio = ratio; }
    static float GetDebugDrawRatio() { return m_debugDrawRatio; }
    // Set by the draw nodes around their rendering.
    static void SetIsInSafePlaceToRender(bool safe) { m_isInSafePlaceToRender = safe; }
    static bool IsInSafePlaceToRender() { return m_isInSafePlaceToRender; }

    // ---- shapes: positions in the draw layer's coordinates, scaled by the ratio when drawn ----
    static void DrawLine(b2Vec2 const& from, b2Vec2 const& to, Stage::Color4F const& colour);
    static void DrawLine(b2Vec3 const& from, b2Vec3 const& to, Stage::Color4F const& colour);
    static void DrawPoint(b2Vec2 const& position, float value, Stage::Color4F const& colour);
    static void DrawCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour);
    static void DrawSolidCircle(b2Vec2 const& centre, float radius, b2Vec2 const& axis,
                                Stage::Color4F const& colour);
    static void DrawSolidCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour);
    static void DrawSolidSector(b2Vec2 const& centre, float radius, float direction, float width,
                                Stage::Color4F const& colour);
    static void DrawPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour);
    static void DrawSolidPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour);
    static void DrawRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                              Stage::Color4F const& colour);
    static void DrawSolidRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                                   Stage::Color4F const& colour);
    static void DrawAABB(b2AABB const& box, Stage::Color4F const& colour);
    static void DrawTransform(b2Transform const& transform);
    static void DrawSpline(b2Vec2 const* points, int count, Stage::Color4F const& colourFrom,
                           Stage::Color4F const& colourTo);
    static void DrawSpline(b2Vec2 const* points, int count, Stage::Color4F const& colour);

    // ---- batches and clipping ----
    // z key of a batch: zOrder + trunc(vertexZ) x 65536 + 0x3FFF7FFF, in 64 bits, clamped to int.
    static int GetZKey(int zOrder, float vertexZ);
    // The layer's depth for the sentinel (0 without a layer), else vertexZ.
    static float ResolveVertexZ(LayerDesc const* layer, float vertexZ);
    // The registry's batch of texture under key, or null. Borrowed.
    static Stage::SpriteBatch* FindBatch(std::string const& texturePath, BatchNodeKey const& key);
    // The same, made (capacity 700, the key's blend, added to the key's node at the z key) when missing;
    // null for a null node or a texture that does not load.
    static Stage::SpriteBatch* GetOrCreateBatch(std::string const& texturePath, BatchNodeKey const& key);
    // Clips the normal-blend batch of that texture on that layer and z key; rectangle in points.
    static void SetScissor(Stage::Rect const& rectangle, std::string const& texturePath, LayerDesc* layer,
                           int zOrder, float vertexZ);
    static void SetScissor(Stage::Rect const& rectangle, FontDescription const& font, LayerDesc* layer,
                           int zOrder, float vertexZ);
    static void RemoveScissor(std::string const& texturePath, Stage::Node* layerNode, int zKey,
                              float vertexZ);
    static void RemoveScissor(std::string const& texturePath, LayerDesc* layer, int zKey, float vertexZ);
    static void RemoveAllScissors();
    static std::size_t GetScissorCount();
    static std::size_t GetBatchCount();
    // Scene release: removes every draw node, and forgets the glyph pools, the text caches and the
    // batch registry, whose batches go with the scene's layer nodes.
    static void CleanUpLayerNodes();
    // The draw node of (name, z), or null. Borrowed.
    static DebugGraphicsDrawNode* GetDrawNode(std::string const& name, float z);

    // ---- text ----
    static void DrawText(b2Vec2 const& position, TextStyle const& style, char const* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void DrawText(float x, float y, TextStyle const& style, char const* format, ...)
        __attribute__((format(printf, 4, 5)));
    static void DrawText(float x, float y, char const* format, ...) __attribute__((format(printf, 3, 4)));
    static void DrawText(b2Vec2 const& position, char const* format, ...)
        __attribute__((format(printf, 2, 3)));
    // The whole text as one bitmap-font label, without markup.
    static void DrawLabel(b2Vec2 const& position, TextStyle const& style, char const* format, ...)
        __attribute__((format(printf, 3, 4)));
    // The font's one-character labels (every character of characters but '}'), made when missing.
    static std::map<char, Stage::BitmapLabel*> const& CacheFont(FontDescription const& font,
                                                                std::string const& characters);
    // Caches m_charactersToCache of the debug font; before each scene's loading screen.
    static void Initialise();
    static void RegisterIcon(std::string const& token, std::string const& spriteName, float framesPerSecond);
    // "{name}" or "name"; null when not registered.
    static AdvancedSprite::AdvancedSprite_c* GetSpriteFromIconToken(std::string const& token);
    // "#RRGGBB" in upper-case hexadecimal.
    static std::string RGBToToken(Stage::Color3B colour);
    static float GetLastTextClippingOffset() { return m_lastScrollShift; }
    // End of frame: advances the text clock, sweeps what was not drawn, counts the frame.
    static void ProcessStrings(float dt);

    // ---- text diagnostics ----
    static std::size_t GetGlyphSpriteCount();    // pooled sprites
    static std::size_t GetGlyphSpritesCreated(); // sprites ever created for glyphs and icons
    static std::size_t GetTextCacheEntryCount();
    static std::string const& GetLastFormattedText();

    static int m_labelCacheFrame;
    static std::string m_charactersToCache;
    static bool m_fontCacheIsSealed;

private:
    friend class DebugGraphicsDrawNode;
    static void Queue(DebugDrawItem* item); // takes ownership
    static void DrawTextV(b2Vec2 const& position, TextStyle const& style, char const* format, va_list args)
        __attribute__((format(printf, 3, 0)));
    static void DrawFormattedText(b2Vec2 const& position, TextStyle const& style, std::string const& text);
    // Scene release: drops the glyph pools, the text and label caches (their nodes go with the scene).
    static void ForgetTextSprites();

    static std::string m_currentDrawLayerName;
    static float m_currentDrawLayerZ;
    static float m_debugDrawRatio;
    static bool m_isInSafePlaceToRender;
    static std::map<DrawLayerKey_s, DebugGraphicsDrawNode*> m_itemNodes; // one reference each
    static std::unordered_map<std::string,
                              std::unordered_map<BatchNodeKey, Stage::SpriteBatch*, BatchNodeKeyHasher>>
        m_batchNodes; // borrowed: the layers' nodes own the batches
    static std::unordered_map<std::pair<std::string, BatchNodeKey>, Stage::Rect, StringBatchNodeKeyPairHasher>
        m_scissorRectangles;
    static float m_lastScrollShift;
    static int m_textClock; // seconds x 256
};

// The built-in font: 24 points, "Shared/Fonts/Arial@24.fnt", "Shared/Fonts/Arial@24_0.png".
extern DebugDraw_c::FontDescription const DebugFont;

} // namespace Engine::Debug
