// The physics shape cache: bodies of convex polygons read from physics property-list files, kept in
// physics units per (scale x, scale y) pair and added to bodies, optionally mirrored. Filled by the
// loading thread, read and extended by the GL thread after the hand-off; no lock.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/PropertyList.h"

namespace Engine::Physics
{

// Owns its entries through raw pointers: an entry is deleted when a later body of the same name
// replaces it, and the rest go in ReleaseCache.
std::unordered_map<std::string, World_c::CacheEntry*> World_c::m_dictionaryCache{10};

namespace
{
using Polygon = World_c::CacheEntry::OnePolygon;

// The key of the list filled from the file; lists for other scales are derived from this one on
// first use.
std::pair<float, float> const kUnitScale{1.0f, 1.0f};

// A new cached polygon from vertices in physics units, or null (logged) when the library would
// refuse them.
Polygon* MakePolygon(std::vector<b2Vec2> vertices, std::string const& bodyName)
{
    // The polygon must stay at one heap address, since its fixture definition points at its own
    // shape. That is why the lists hold pointers and not values.
    auto* polygon = new Polygon();
    // The vertices are kept as they were read or scaled, before welding and hull, so scaled and
    // mirrored versions start from the full outline.
    polygon->m_vertices = std::move(vertices);
    if (!World_c::SetPolygonChecked(polygon->m_shape, polygon->m_vertices.data(),
                                    static_cast<int>(polygon->m_vertices.size())))
    {
        DebugPrintf("PHYSICS CACHE: body \"%s\": polygon of %d vertices is not a convex shape of 3..%d "
                    "corners; skipped\n",
                    bodyName.c_str(), static_cast<int>(polygon->m_vertices.size()), b2_maxPolygonVertices);
        delete polygon;
        return nullptr;
    }
    b2FixtureDef& def = polygon->m_fixtureDef;
    def.shape = &polygon->m_shape;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    def.density = 0.0f;
    def.isSensor = false;
    return polygon;
}
} // namespace

// Pairs with swapped factors, such as (2, 1) and (1, 2), share a hash; the map's key comparison
// tells them apart.
std::size_t World_c::CacheEntry::FloatFloatPairHasher::operator()(std::pair<float, float> const& p) const
{
    return std::hash<float>()(p.first) ^ std::hash<float>()(p.second);
}

// Frees the polygons of every scale. Fixtures already made from them are unaffected, because the
// library clones the shape in CreateFixture.
World_c::CacheEntry::~CacheEntry()
{
    for (auto& scaled : m_polygons)
    {
        for (OnePolygon* polygon : scaled.second)
        {
            delete polygon;
        }
    }
}

// Reads text such as "{12.5, -40}" by splitting at braces, blanks and commas, giving 12.5 and -40.
// Tokens after the second number are ignored. On failure the output is left untouched.
bool World_c::ParseVertex(std::string const& text, b2Vec2& out)
{
    // strtok_r writes into the text it splits, so it works on a copy; text beyond 31 characters is
    // cut off.
    char buffer[32];
    std::size_t const length = std::min<std::size_t>(text.size(), 31);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    float values[2] = {0.0f, 0.0f};
    int found = 0;
    char* save = nullptr;
    for (char* token = strtok_r(buffer, "{} \t,", &save); token != nullptr && found < 2;
         token = strtok_r(nullptr, "{} \t,", &save))
    {
        char* end = nullptr;
        float const value = std::strtof(token, &end);
        // Refuses a token with no number, with trailing characters as in "12px", or with an
        // infinite or NaN value.
        if (end == token || *end != '\0' || !std::isfinite(value))
        {
            return false;
        }
        values[found++] = value;
    }
    if (found < 2)
    {
        return false;
    }
    out.Set(values[0], values[1]);
    return true;
}

// Welds close points, wraps a hull around the rest, tests edges and area, and only then calls Set.
// The shape is unchanged when this returns false. Corners inside the hull are dropped, so a
// concave outline is accepted as its convex hull.
bool World_c::SetPolygonChecked(b2PolygonShape& shape, b2Vec2 const* vertices, int count)
{
    // This limit also keeps the fixed-size arrays below from overflowing.
    if (vertices == nullptr || count < 3 || count > b2_maxPolygonVertices)
    {
        return false;
    }
    // The same welding and hull the library computes, checked here because it aborts where these fail.
    b2Vec2 points[b2_maxPolygonVertices];
    int unique = 0;
    // Squared, to match b2DistanceSquared: a point nearer than half the linear slop to one already
    // kept is dropped.
    float const weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int i = 0; i < count; ++i)
    {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y))
        {
            return false;
        }
        bool keep = true;
        for (int j = 0; j < unique; ++j)
        {
            if (b2DistanceSquared(vertices[i], points[j]) < weld)
            {
                keep = false;
                break;
            }
        }
        if (keep)
        {
            points[unique++] = vertices[i];
        }
    }
    if (unique < 3)
    {
        return false;
    }
    // Starts at the rightmost point, the lower one on a tie, because that point is sure to be a
    // hull corner.
    int first = 0;
    for (int i = 1; i < unique; ++i)
    {
        float const x = points[i].x;
        if (x > points[first].x || (x == points[first].x && points[i].y < points[first].y))
        {
            first = i;
        }
    }
    int hull[b2_maxPolygonVertices];
    int hullCount = 0;
    int current = first;
    while (true)
    {
        // Rounding could keep the walk from returning to its start; this ends it before the hull
        // array overflows.
        if (hullCount >= b2_maxPolygonVertices)
        {
            return false;
        }
        hull[hullCount] = current;
        int next = 0;
        for (int j = 1; j < unique; ++j)
        {
            // With the candidate equal to the current corner, r is a zero vector and cannot give a
            // direction, so the next point is taken unconditionally.
            if (next == current)
            {
                next = j;
                continue;
            }
            b2Vec2 const r = points[next] - points[hull[hullCount]];
            b2Vec2 const v = points[j] - points[hull[hullCount]];
            float const c = b2Cross(r, v);
            // A negative cross product means j lies clockwise of the candidate, so the hull comes
            // out counter-clockwise. For the square (0,0), (1,0), (1,1), (0,1) the walk starts at
            // (1,0); r = (-1,0) and v = (0,1) give -1, so (1,1) replaces (0,0). On a tie the
            // farther point wins, which drops points in the middle of an edge.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
            {
                next = j;
            }
        }
        ++hullCount;
        current = next;
        if (next == first)
        {
            break;
        }
    }
    if (hullCount < 3)
    {
        return false;
    }
    b2Vec2 ordered[b2_maxPolygonVertices];
    for (int i = 0; i < hullCount; ++i)
    {
        ordered[i] = points[hull[i]];
    }
    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        b2Vec2 const edge = ordered[(i + 1) % hullCount] - ordered[i];
        if (edge.LengthSquared() <= b2_epsilon * b2_epsilon)
        {
            return false;
        }
        // Sums a fan of triangles from the first corner; a unit square gives 0.5 + 0.5 = 1.
        if (i >= 1 && i + 1 < hullCount)
        {
            area += 0.5f * b2Cross(ordered[i] - ordered[0], ordered[i + 1] - ordered[0]);
        }
    }
    // Written as a negation so that a NaN area is refused too.
    if (!(area > b2_epsilon))
    {
        return false;
    }
    shape.Set(ordered, hullCount);
    // Replaces the skin radius set by the shape's constructor; clones made by CreateFixture carry
    // it along.
    shape.m_radius = 0.01f;
    return true;
}

void World_c::CachePhysics(std::string const& fileName)
{
    std::string const path = Stage::FileUtils::Instance().FullPathForName(fileName);
    CachePhysicsFromDictionary(Stage::PropertyList::LoadDictionaryFromFile(path), fileName);
}

void World_c::CachePhysicsFromDictionary(Stage::PlistValue const& root, std::string const& fileName)
{
    Stage::PlistValue const& bodies = root.DictionaryForKey("bodies");
    if (!bodies.IsDictionary())
    {
        DebugPrintf("PHYSICS CACHE: \"%s\" has no bodies; nothing cached\n", fileName.c_str());
        return;
    }
    for (std::size_t b = 0; b < bodies.Count(); ++b)
    {
        std::string const& name = bodies.Keys()[b];
        // Only the first fixture of a body is read.
        Stage::PlistValue const& polygons =
            bodies.At(b).ArrayForKey("fixtures").At(0).ArrayForKey("polygons");
        // The entry is cached even if no polygon survives: the name then counts as known, but
        // adding it creates no fixtures.
        auto* entry = new CacheEntry();
        std::vector<CacheEntry::OnePolygon*>& list = entry->m_polygons[kUnitScale];
        list.reserve(polygons.Count());
        for (std::size_t p = 0; p < polygons.Count(); ++p)
        {
            Stage::PlistValue const& corners = polygons.At(p);
            std::vector<b2Vec2> vertices;
            vertices.reserve(corners.Count());
            bool readable = corners.IsArray();
            // Every vertex read raises the radius, also in a polygon that is then skipped; a string
            // that does not hold two numbers contributes nothing.
            for (std::size_t v = 0; corners.IsArray() && v < corners.Count(); ++v)
            {
                b2Vec2 pixel;
                if (corners.At(v).GetType() == Stage::PlistType::String &&
                    ParseVertex(corners.At(v).AsString(), pixel))
                {
                    vertices.emplace_back(pixel.x / PixelsPerUnit, pixel.y / PixelsPerUnit);
                    // The radius stays in pixels, unlike the vertices, and is measured from the
                    // body's origin: a vertex at (3, 4) gives 5.
                    entry->m_radius =
                        std::max(entry->m_radius, std::sqrt(pixel.x * pixel.x + pixel.y * pixel.y));
                }
                else
                {
                    readable = false;
                }
            }
            // One unreadable vertex drops the whole polygon, since the remaining corners would
            // form a different shape; the body's other polygons are still read.
            if (!readable)
            {
                DebugPrintf(
                    "PHYSICS CACHE: body \"%s\": polygon %d has a vertex that is not \"{x, y}\"; skipped\n",
                    name.c_str(), static_cast<int>(p));
                continue;
            }
            if (CacheEntry::OnePolygon* polygon = MakePolygon(std::move(vertices), name))
            {
                list.push_back(polygon);
            }
        }
        auto const existing = m_dictionaryCache.find(name);
        if (existing != m_dictionaryCache.end())
        {
            delete existing->second; // a later file's body of the same name replaces it
            existing->second = entry;
        }
        else
        {
            m_dictionaryCache.emplace(name, entry);
        }
    }
}

// Returns the cached pixel radius times the larger scale factor, so 50 at scale (2, 1) gives 100,
// or 0 when the call is refused.
float World_c::AddFixtureFromPropertyList(b2Body* body, std::string const& name, float scaleX, float scaleY,
                                          bool flipX, bool flipY)
{
    auto const found = m_dictionaryCache.find(name);
    if (found == m_dictionaryCache.end() || body == nullptr)
    {
        DebugPrintf("PHYSICS CACHE: no cached body \"%s\" (or no physics body to add it to)\n", name.c_str());
        return 0.0f;
    }
    // CreateFixture needs an unlocked world. For the engine's own world the test is wider and also
    // refuses while IsInStep holds.
    if (body->GetWorld()->IsLocked() || (body->GetWorld() == &Instance().GetWorld() && Instance().IsInStep()))
    {
        DebugPrintf("PHYSICS CACHE: \"%s\" cannot be added inside the physics step\n", name.c_str());
        return 0.0f;
    }
    CacheEntry& entry = *found->second;
    std::pair<float, float> const scale{scaleX, scaleY};
    auto scaled = entry.m_polygons.find(scale);
    // Found by exact float match; a miss builds the scaled list once from the unit polygons.
    if (scaled == entry.m_polygons.end())
    {
        std::vector<CacheEntry::OnePolygon*> const& unit = entry.m_polygons[kUnitScale];
        if (!unit.empty())
        {
            std::vector<CacheEntry::OnePolygon*> copies;
            copies.reserve(unit.size());
            for (CacheEntry::OnePolygon const* polygon : unit)
            {
                std::vector<b2Vec2> vertices = polygon->m_vertices;
                for (b2Vec2& v : vertices)
                {
                    v.Set(v.x * scaleX, v.y * scaleY);
                }
                // Scaling can shrink a polygon until it fails the checks. The shortened list is
                // cached all the same, so the failure is not retried or logged again.
                if (CacheEntry::OnePolygon* copy = MakePolygon(std::move(vertices), name))
                {
                    copies.push_back(copy);
                }
            }
            scaled = entry.m_polygons.emplace(scale, std::move(copies)).first;
        }
    }
    if (scaled != entry.m_polygons.end())
    {
        for (CacheEntry::OnePolygon const* polygon : scaled->second)
        {
            if (!flipX && !flipY)
            {
                body->CreateFixture(&polygon->m_fixtureDef);
                continue;
            }
            // Mirrored polygons are not cached but rebuilt on each call; the local shape suffices
            // because CreateFixture clones it.
            std::vector<b2Vec2> vertices = FlipVertices(polygon->m_vertices, flipX, flipY);
            b2PolygonShape shape;
            if (!SetPolygonChecked(shape, vertices.data(), static_cast<int>(vertices.size())))
            {
                continue; // the unflipped polygon passed, so a mirror of it cannot fail
            }
            b2FixtureDef def;
            def.shape = &shape;
            // Keep these values equal to those in MakePolygon, or mirrored bodies would behave
            // differently from unmirrored ones.
            def.friction = 0.2f;
            def.restitution = 0.0f;
            def.density = 0.0f;
            def.isSensor = false;
            body->CreateFixture(&def);
        }
    }
    return entry.m_radius * std::max(scaleX, scaleY);
}

// Flipping x turns the counter-clockwise triangle (0,0), (2,0), (0,1) into the clockwise (0,0),
// (-2,0), (0,1); reversed, it is counter-clockwise again. Flipping both axes is a half turn and
// keeps the winding.
std::vector<b2Vec2> World_c::FlipVertices(std::vector<b2Vec2> const& vertices, bool flipX, bool flipY)
{
    std::vector<b2Vec2> out = vertices;
    for (b2Vec2& v : out)
    {
        if (flipX)
        {
            v.x = -v.x;
        }
        if (flipY)
        {
            v.y = -v.y;
        }
    }
    // One mirror turns the winding round; reversing the order turns it back to counter-clockwise.
    if (flipX != flipY)
    {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

bool World_c::IsObjectInPhysicsCache(std::string const& name)
{
    return m_dictionaryCache.count(name) != 0;
}

// Bodies already built keep their fixtures, but names must be cached again before further use.
void World_c::ReleaseCache()
{
    for (auto& named : m_dictionaryCache)
    {
        delete named.second;
    }
    m_dictionaryCache.clear();
}

} // namespace Engine::Physics
