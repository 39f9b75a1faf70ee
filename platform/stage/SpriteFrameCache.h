#pragma once
// The process-wide cache of sprite frames by name, filled from sprite sheets (a texture plus a property
// list of frame rectangles). Safe to call from the loading thread and the GL thread at once (one mutex);
// removing frames is for the GL thread, between frames, since lookups hand out borrowed pointers.
//
// A sheet's property list is a dictionary whose "frames" entry is a dictionary of frame name to frame:
//   "x", "y"                         integers, required: top-left of the frame in the texture, pixels,
//                                    origin at the image's top row
//   "width", "height"                integers > 0, required: the size the frame shows
//   "rotated"                        bool, default false: stored turned 90 degrees clockwise, covering
//                                    height x width texture pixels
//   "offsetX", "offsetY"             reals, default 0: trimmed image's offset from the untrimmed centre
//   "originalWidth", "originalHeight" integers, default width and height: the untrimmed size
// Numbers may be written as <integer> or <real>. A frame with a missing or non-number rect key, a
// non-positive size or a region outside the texture is skipped with one "SPRITE: ..." log line.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace Stage
{
class PlistValue;
class SpriteFrame;
class Texture;

class SpriteFrameCache
{
public:
    static SpriteFrameCache& Instance();

    // Adds every valid frame of sheet (a loaded property list) cut from texture, under sheetName; a
    // name already cached is replaced. Returns the number of frames added (0, with a log line, when the
    // list has no "frames" dictionary or texture is null).
    std::size_t AddSheet(PlistValue const& sheet, Texture* texture, std::string const& sheetName);
    // Reads the property list at plistPath (full path) and adds its frames; the sheet name is plistPath.
    std::size_t AddSheetFile(std::string const& plistPath, Texture* texture);
    // The same, with the texture loaded through the texture cache from texturePath.
    std::size_t AddSheetFile(std::string const& plistPath, std::string const& texturePath);
    // One frame (retained by the cache) under name, as part of sheetName. False for a null frame.
    bool AddFrame(std::string const& name, SpriteFrame* frame, std::string const& sheetName = std::string());

    // The frame cached under name, or null. Borrowed: valid until the frame is removed from the cache
    // (retain it to keep it).
    SpriteFrame* FrameByName(std::string const& name) const;
    bool HasSheet(std::string const& sheetName) const;
    std::size_t FrameCount() const;

    void RemoveSheet(std::string const& sheetName);
    void RemoveFrame(std::string const& name);
    void RemoveAll();

private:
    struct Entry_s
    {
        SpriteFrame* frame = nullptr; // owned (one reference)
        std::string sheetName;
    };

    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(SpriteFrameCache const&) = delete;
    SpriteFrameCache& operator=(SpriteFrameCache const&) = delete;

    mutable std::mutex m_mutex;
    std::map<std::string, Entry_s> m_frames; // by frame name
};
} // namespace Stage
