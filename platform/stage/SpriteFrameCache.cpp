// Sprite frames and the frame cache: frames cut from sheet property lists, validated against their
// texture, kept by name under one mutex.
#include "platform/stage/SpriteFrameCache.h"

#include <cmath>
#include <vector>

#include "platform/stage/Log.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/Texture.h"
#include "platform/stage/TextureCache.h"

namespace Stage
{
// Cuts named frames out of a texture as a property list describes and keeps them in one map under
// one mutex. The file overloads end in AddSheet, which has each entry checked against the
// texture's size and made into a frame before it takes the lock. A frame starts with one
// reference, which passes to the map, and holds a reference of its own on the texture. Replacing
// or removing an entry gives up the map's reference. Lookups add none, so a caller that keeps a
// frame past its removal must retain it first.
SpriteFrame* SpriteFrame::Create(Texture* texture, Rect const& rect, bool rotated, Vec2 offset,
                                 Size originalSize)
{
    if (texture == nullptr)
    {
        Log("SPRITE: a sprite frame needs a texture\n");
        return nullptr;
    }
    SpriteFrame* frame = new SpriteFrame();
    texture->Retain();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    // One bad side discards both: an original size of 0 x 80 for a 30 x 50 rect becomes 30 x 50,
    // not 30 x 80.
    bool const untrimmed = originalSize.width <= 0.0f || originalSize.height <= 0.0f;
    frame->m_originalSize = untrimmed ? rect.size : originalSize;
    return frame;
}

// Pairs with the Retain in Create, so a texture lives at least as long as the last frame cut from
// it, even after the texture cache has dropped it.
SpriteFrame::~SpriteFrame()
{
    if (m_texture != nullptr)
    {
        m_texture->Release();
    }
}

Rect SpriteFrame::TextureRegion() const
{
    if (!m_rotated)
    {
        return m_rect;
    }
    // Only the size is swapped; the origin stays the top-left corner of the stored pixels. A
    // rotated rect at (10, 20) of 30 x 50 covers 50 x 30 pixels from (10, 20).
    return Rect{m_rect.origin, Size{m_rect.size.height, m_rect.size.width}};
}

namespace
{
// A required number: false when missing or not an integer or real.
bool ReadNumber(PlistValue const& frame, char const* key, double& out)
{
    PlistValue const& value = frame.Get(key);
    if (!value.IsNumber())
    {
        // out keeps the value it had, so callers must test the result before using it.
        return false;
    }
    out = value.AsReal();
    return true;
}

// An optional number: fallback when missing, not a number or not finite (offsets and untrimmed sizes
// of any size are accepted; they only place the frame).
double OptionalNumber(PlistValue const& frame, char const* key, double fallback)
{
    // Despite the wording above, a magnitude beyond 1.0e6 also gives the fallback: an offsetX of
    // 2000000 is read as 0.
    PlistValue const& value = frame.Get(key);
    return value.IsNumber() && std::isfinite(value.AsReal()) && std::fabs(value.AsReal()) <= 1.0e6
               ? value.AsReal()
               : fallback;
}

// The frame described by one entry of "frames", or null with one log line naming what is wrong.
SpriteFrame* FrameFromEntry(PlistValue const& entry, Texture* texture, std::string const& name,
                            std::string const& sheetName)
{
    if (!entry.IsDictionary())
    {
        Log("SPRITE: frame '%s' of sheet '%s' is not a dictionary; skipped\n", name.c_str(),
            sheetName.c_str());
        return nullptr;
    }
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    if (!ReadNumber(entry, "x", x) || !ReadNumber(entry, "y", y) || !ReadNumber(entry, "width", width) ||
        !ReadNumber(entry, "height", height))
    {
        Log("SPRITE: frame '%s' of sheet '%s' lacks a number for x, y, width or height; skipped\n",
            name.c_str(), sheetName.c_str());
        return nullptr;
    }
    PlistValue const& rotatedValue = entry.Get("rotated");
    // Only a value of type Bool can turn rotation on; a missing key or another type means not
    // rotated.
    bool const rotated = rotatedValue.GetType() == PlistType::Bool && rotatedValue.AsBool();
    // The bounds are checked on the stored shape, not the shown one. A 30 x 50 frame at x = 90
    // fits a texture 128 pixels wide when upright (90 + 30 = 120), but not when rotated (90 + 50 =
    // 140).
    double const spanX = rotated ? height : width;
    double const spanY = rotated ? width : height;
    // Written as "not inside" so that NaN, which fails every comparison, is outside too.
    bool const inside = width > 0.0 && height > 0.0 && x >= 0.0 && y >= 0.0 &&
                        x + spanX <= texture->PixelsWide() && y + spanY <= texture->PixelsHigh();
    if (!inside)
    {
        Log("SPRITE: frame '%s' of sheet '%s' (%g, %g, %g x %g) lies outside its %d x %d texture; skipped\n",
            name.c_str(), sheetName.c_str(), x, y, width, height, texture->PixelsWide(),
            texture->PixelsHigh());
        return nullptr;
    }
    Rect const rect{Vec2{static_cast<float>(x), static_cast<float>(y)},
                    Size{static_cast<float>(width), static_cast<float>(height)}};
    Vec2 const offset{static_cast<float>(OptionalNumber(entry, "offsetX", 0.0)),
                      static_cast<float>(OptionalNumber(entry, "offsetY", 0.0))};
    // Each side falls back to the frame's own size separately, but a zero or negative number
    // passes through here and makes Create use the rect size for both.
    Size const original{static_cast<float>(OptionalNumber(entry, "originalWidth", width)),
                        static_cast<float>(OptionalNumber(entry, "originalHeight", height))};
    return SpriteFrame::Create(texture, rect, rotated, offset, original);
}
} // namespace

SpriteFrameCache& SpriteFrameCache::Instance()
{
    static SpriteFrameCache instance;
    return instance;
}

// Gives back the frames' references at exit.
SpriteFrameCache::~SpriteFrameCache()
{
    RemoveAll();
}

std::size_t SpriteFrameCache::AddSheet(PlistValue const& sheet, Texture* texture,
                                       std::string const& sheetName)
{
    if (texture == nullptr)
    {
        Log("SPRITE: sheet '%s' has no texture; no frames added\n", sheetName.c_str());
        return 0;
    }
    // Get is called only once the sheet is known to be a dictionary.
    PlistValue const& frames = sheet.IsDictionary() ? sheet.Get("frames") : PlistValue::Empty();
    if (!frames.IsDictionary())
    {
        Log("SPRITE: sheet '%s' has no \"frames\" dictionary; no frames added\n", sheetName.c_str());
        return 0;
    }
    // Built outside the lock; the frames join the cache in one step.
    std::vector<std::pair<std::string, SpriteFrame*>> made;
    made.reserve(frames.Count());
    std::vector<std::string> const& names = frames.Keys();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // Keys and At are read in step: index i must mean the same entry in both.
        SpriteFrame* frame = FrameFromEntry(frames.At(i), texture, names[i], sheetName);
        if (frame != nullptr)
        {
            made.emplace_back(names[i], frame);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [name, frame] : made)
    {
        // Indexing creates an entry with a null frame for a new name, which is how a new name is
        // told from a replaced one below.
        Entry_s& entry = m_frames[name];
        if (entry.frame != nullptr)
        {
            entry.frame->Release();
        }
        entry.frame = frame; // the creation reference passes to the cache
        entry.sheetName = sheetName;
    }
    // Replaced names count too: ten entries with two skipped return 8 even if all eight names were
    // cached before.
    return made.size();
}

std::size_t SpriteFrameCache::AddSheetFile(std::string const& plistPath, Texture* texture)
{
    PlistValue const sheet = PropertyList::LoadDictionaryFromFile(plistPath);
    if (sheet.IsNone())
    {
        Log("SPRITE: sheet '%s' could not be read; no frames added\n", plistPath.c_str());
        return 0;
    }
    // The path is the sheet's name from here on, so HasSheet and RemoveSheet need exactly the same
    // string.
    return AddSheet(sheet, texture, plistPath);
}

std::size_t SpriteFrameCache::AddSheetFile(std::string const& plistPath, std::string const& texturePath)
{
    // AddImage gives null, not a placeholder, for an image that does not load. The texture is
    // loaded before the list is read, so it stays in the texture cache even if the list then
    // fails.
    Texture* texture = TextureCache::Instance().AddImage(texturePath);
    if (texture == nullptr)
    {
        Log("SPRITE: texture '%s' of sheet '%s' missing; no frames added\n", texturePath.c_str(),
            plistPath.c_str());
        return 0;
    }
    return AddSheetFile(plistPath, texture);
}

bool SpriteFrameCache::AddFrame(std::string const& name, SpriteFrame* frame, std::string const& sheetName)
{
    if (frame == nullptr)
    {
        Log("SPRITE: null frame '%s' not cached\n", name.c_str());
        return false;
    }
    // Retained before the old frame is released, so that adding a frame again under its own name
    // cannot drop its last reference in between.
    frame->Retain();
    SpriteFrame* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry_s& entry = m_frames[name];
        old = entry.frame;
        entry.frame = frame;
        entry.sheetName = sheetName;
    }
    if (old != nullptr)
    {
        old->Release();
    }
    return true;
}

SpriteFrame* SpriteFrameCache::FrameByName(std::string const& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const found = m_frames.find(name);
    return found == m_frames.end() ? nullptr : found->second.frame;
}

bool SpriteFrameCache::HasSheet(std::string const& sheetName) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sheets have no index of their own, so this scans the frames. A sheet is found only while at
    // least one name still belongs to it; once later sheets have replaced all its names it counts
    // as absent.
    for (auto const& [name, entry] : m_frames)
    {
        if (entry.sheetName == sheetName)
        {
            return true;
        }
    }
    return false;
}

std::size_t SpriteFrameCache::FrameCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.size();
}

void SpriteFrameCache::RemoveSheet(std::string const& sheetName)
{
    std::vector<SpriteFrame*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_frames.begin(); it != m_frames.end();)
        {
            // A name that another sheet has since taken over carries that sheet's name and stays.
            if (it->second.sheetName == sheetName)
            {
                dropped.push_back(it->second.frame);
                it = m_frames.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    // Released outside the lock: a frame's last release frees its texture reference.
    for (SpriteFrame* frame : dropped)
    {
        frame->Release();
    }
}

void SpriteFrameCache::RemoveFrame(std::string const& name)
{
    SpriteFrame* dropped = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto const found = m_frames.find(name);
        if (found == m_frames.end())
        {
            return;
        }
        dropped = found->second.frame;
        m_frames.erase(found);
    }
    dropped->Release();
}

void SpriteFrameCache::RemoveAll()
{
    std::map<std::string, Entry_s> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the cache in one short step, and the releases then run without the
        // lock.
        dropped.swap(m_frames);
    }
    for (auto& [name, entry] : dropped)
    {
        entry.frame->Release();
    }
}
} // namespace Stage
