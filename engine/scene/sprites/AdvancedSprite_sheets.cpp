// Sheets of the animated sprite: finding a sheet's files, caching its frames and cutting them into
// animations, and starting animations on a sprite. The caches are filled on the loading thread while
// the GL thread leaves them alone, so they carry no lock.
#include "engine/scene/sprites/AdvancedSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/TextureCache.h"

namespace Engine::AdvancedSprite
{

namespace
{

char const* const kRule = "===================================================================\n";

void BuildExtensionConfig(std::vector<ExtensionConfig>& rows)
{
    float const contentScale = Stage::SceneRunner::Instance().GetContentScaleFactor();
    if (GameBase_c::m_useHiDefTextures)
    {
        rows.push_back(ExtensionConfig{"@2x.png", "@2x.plist", contentScale, "", 0.0f, "", ""});
    }
    rows.push_back(ExtensionConfig{".png", ".plist", contentScale, "@2x.plist", 2.0f * contentScale, "", ""});
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The short name without its trailing digits, or false when it has no trailing digit or no other
// character.
bool StemOf(std::string const& shortName, std::string& stem)
{
    // Walks back over the trailing digits: "run12" stops at 3 and gives "run", while "run" and
    // "12" both fail. A name such as "run1.png" ends in a letter, so it has no stem either.
    std::size_t end = shortName.size();
    while (end > 0 && IsDigit(shortName[end - 1]))
    {
        --end;
    }
    if (end == shortName.size() || end == 0)
    {
        return false;
    }
    stem = shortName.substr(0, end);
    return true;
}

} // namespace

// The list owns one reference to each non-null frame, taken by Retain in CacheSpriteSheet. As
// lists are handed out by shared pointer, the frames are released when the last holder, cache or
// sprite, lets go.
FrameList_c::~FrameList_c()
{
    for (Stage::SpriteFrame* frame : m_frames)
    {
        if (frame != nullptr)
        {
            frame->Release();
        }
    }
}

TextureInfo AdvancedSprite_c::GetTextureInfoFromSpriteSheetName(std::string const& sheetName)
{
    return FindTextureInfo(sheetName);
}

// Looks in the found records, then in the known misses, and only then at the files. Callers
// recognise a miss by an empty m_textureFile, so the result needs no null check.
TextureInfo const& AdvancedSprite_c::FindTextureInfo(std::string const& sheetName)
{
    static TextureInfo const s_none{}; // the record of a sheet found nowhere
    if (m_extensionConfig.empty())
    {
        // Built only while the table is empty, so a later change to the hi-def flag or the content
        // scale does not alter existing rows.
        BuildExtensionConfig(m_extensionConfig);
    }
    auto const cached = m_spriteSheetNameToTextureInfo.find(sheetName);
    if (cached != m_spriteSheetNameToTextureInfo.end())
    {
        return cached->second;
    }
    if (m_missingSheets.count(sheetName) != 0)
    {
        return s_none; // logged when it was first missed
    }
    Stage::FileUtils const& files = Stage::FileUtils::Instance();
    for (ExtensionConfig const& row : m_extensionConfig)
    {
        std::string base = sheetName;
        if (!row.m_search.empty())
        {
            std::size_t const at = base.find(row.m_search);
            if (at != std::string::npos)
            {
                base.replace(at, row.m_search.size(), row.m_replace);
            }
        }
        unsigned int size = 0;
        // Only the texture decides whether a row matches. A missing plist is recorded in
        // m_hasPList and does not send the search on to the next row.
        if (!General::FileUtils::FileExists(base + row.m_textureSuffix, &size))
        {
            continue;
        }
        TextureInfo info;
        info.m_spriteSheetName = sheetName;
        info.m_textureFile = files.FullPathForName(base + row.m_textureSuffix);
        info.m_plistFile = files.FullPathForName(base + row.m_plistSuffix);
        info.m_textureScale = row.m_scale;
        if (!row.m_altPlistSuffix.empty() &&
            General::FileUtils::FileExists(base + row.m_altPlistSuffix, nullptr))
        {
            info.m_textureScale = row.m_altScale;
        }
        info.m_textureFileSize = size;
        info.m_hasPList = General::FileUtils::FileExists(base + row.m_plistSuffix, nullptr);
        TextureInfo& kept = m_spriteSheetNameToTextureInfo[sheetName];
        kept = info;
        return kept;
    }
    DebugPrintf("%s", kRule);
    DebugPrintf("Unable to find texture: '%s'\n", sheetName.c_str());
    DebugPrintf("%s", kRule);
    // Remembering the miss spares later calls the file search and the log. A texture that appears
    // afterwards is not noticed while its name stays in this set.
    m_missingSheets.insert(sheetName);
    return s_none;
}

// Fills two caches that startAnimation relies on: the frame list, keyed by plist path, and the
// animation records, keyed by sheet name. A record is a first index and a count into the list.
// With single set, every frame becomes an animation of its own.
FrameListPtr AdvancedSprite_c::CacheSpriteSheet(std::string const& sheetName, bool single)
{
    TextureInfo const& info = FindTextureInfo(sheetName);
    if (info.m_textureFile.empty())
    {
        return std::make_shared<FrameList_c>(); // found nowhere (logged): an empty sheet, nothing cached
    }
    auto const cached = m_animationFramesCache.find(info.m_plistFile);
    if (cached != m_animationFramesCache.end())
    {
        // The sheet stays cut as the first load left it; single has no effect on a cached sheet.
        return cached->second;
    }
    auto list = std::make_shared<FrameList_c>();
    PListCache_s& animations = m_animationPListCache[sheetName];
    if (!info.m_hasPList)
    {
        // Without a plist there is nothing to cut: the sheet gets one record of one frame, and its
        // frame list stays empty.
        animations.m_animations[""] = PListInfo{0, 1};
    }
    else
    {
        // Must come before the loop, which fetches each frame by name from this cache.
        Stage::SpriteFrameCache::Instance().AddSheetFile(info.m_plistFile, info.m_textureFile);
        Stage::PlistValue const root = Stage::PropertyList::LoadDictionaryFromFile(info.m_plistFile);
        std::vector<std::string> keys = root.DictionaryForKey("frames").Keys();
        // Sorting makes the numbered frames of one animation neighbours, which the single pass
        // below depends on. In byte order "run10" comes before "run2", so numbers need leading
        // zeros to play in sequence.
        std::sort(keys.begin(), keys.end()); // std::string compares bytes as unsigned: byte order
        std::string openName;
        int openFirst = 0;
        int openCount = 0;
        bool hadStem = false;
        std::string previousStem;
        // Stores the open run under the short name of its first frame, not under the stem. Sorted
        // keys "jump", "run01", "run02" give "jump" {0, 1} and "run01" {1, 2}. If two sheets share
        // an animation name, the reverse lookup keeps the one cut last.
        auto close = [&]()
        {
            // The count is still 0 when the first key arrives, and also at the end if the plist
            // has no frames; nothing is stored then.
            if (openCount > 0)
            {
                animations.m_animations[openName] = PListInfo{openFirst, openCount};
                m_animationSpriteSheetReverseLookup[openName] = sheetName;
            }
        };
        for (std::size_t n = 0; n < keys.size(); ++n)
        {
            Stage::SpriteFrame* frame = Stage::SpriteFrameCache::Instance().FrameByName(keys[n]);
            if (frame != nullptr)
            {
                frame->Retain();
            }
            list->m_frames.push_back(frame); // a skipped (invalid) frame keeps its index, shows nothing
            std::size_t const slash = keys[n].rfind('/');
            std::string const shortName = slash == std::string::npos ? keys[n] : keys[n].substr(slash + 1);
            std::string stem;
            bool const hasStem = !single && StemOf(shortName, stem);
            // Both flags are needed because names without a stem all leave it empty; comparing
            // stems alone would join unrelated frames into one animation.
            if (hadStem && hasStem && stem == previousStem)
            {
                ++openCount;
            }
            else
            {
                close();
                openName = shortName;
                openFirst = static_cast<int>(n);
                openCount = 1;
            }
            hadStem = hasStem;
            previousStem = stem;
        }
        // No later key follows the last run to close it.
        close();
    }
    m_animationFramesCache[info.m_plistFile] = list;
    return list;
}

// Knows only animations of sheets already cut from a plist by CacheSpriteSheet; any other name
// gives an empty string.
std::string AdvancedSprite_c::GetSpriteSheetNameFromObjectName(std::string const& animation)
{
    auto const found = m_animationSpriteSheetReverseLookup.find(animation);
    return found != m_animationSpriteSheetReverseLookup.end() ? found->second : std::string();
}

void AdvancedSprite_c::addFrames(std::string const& sheetName)
{
    m_frames = CacheSpriteSheet(sheetName, false);
    // No list index equals -1, so the next ShowCurrentFrame cannot mistake an index from the
    // previous sheet for the current one.
    m_shownFrame = -1;
    if (m_frames != nullptr && !m_frames->m_frames.empty() && m_frames->m_frames[0] != nullptr)
    {
        ShowFrame(m_frames->m_frames[0]);
        m_shownFrame = 0;
    }
}

void AdvancedSprite_c::InitialiseSpriteSheet(std::string const& sheetName, std::string const& animation,
                                             float vertexZ, int zOrder, int localZ, Stage::BlendFunc blend,
                                             Stage::ShaderProgram* program)
{
    TextureInfo const& info = FindTextureInfo(sheetName);
    addFrames(sheetName);
    SetOpacityTintsColour(false);
    SetBlend(blend);
    m_blend = blend;
    m_spriteSheetName = sheetName;
    m_textureFile = info.m_textureFile;
    // A sheet found nowhere has scale 0; 1 keeps the scale setters and getters meaningful.
    m_textureScale = info.m_textureScale != 0.0f ? info.m_textureScale : 1.0f;
    m_animationName = animation;
    if (animation.empty() && !info.m_textureFile.empty())
    {
        // With no animation named, the sprite is set up from the sheet's texture itself, after
        // addFrames has possibly shown frame 0.
        Stage::Texture* texture = Stage::TextureCache::Instance().AddImage(info.m_textureFile);
        if (texture != nullptr)
        {
            Setup(texture);
        }
    }
    if (m_layer != nullptr)
    {
        AddToBatchNode(m_layer, vertexZ, zOrder, localZ, blend, program);
    }
    // Read last, since the steps above can change the frame or texture shown.
    m_rememberedRect = GetRegion();
}

void AdvancedSprite_c::startAnimation(std::string const& sheetName, std::string const& animation,
                                      int maxLoops, float fps, PlayType::Enum playType,
                                      PlayDirection::Enum direction, float pause)
{
    if (sheetName != m_spriteSheetName)
    {
        RemoveFromBatchNode();
        // The sprite's present depth, order, blend and program are passed back in, so changing
        // sheets keeps them.
        InitialiseSpriteSheet(sheetName, animation, getVertexZ(), m_zOrderValue, m_localZ, m_blend,
                              m_program);
    }
    PListInfo const* record = nullptr;
    auto const sheet = m_animationPListCache.find(sheetName);
    if (sheet != m_animationPListCache.end())
    {
        auto const found = sheet->second.m_animations.find(animation);
        if (found != sheet->second.m_animations.end())
        {
            record = &found->second;
        }
    }
    // Set before the outcome is known: after a failed lookup it holds the requested name, while
    // the playback fields keep their earlier values.
    m_animationName = animation;
    if (record == nullptr && m_missingSheets.count(sheetName) != 0)
    {
        return; // the sheet itself is missing, which was logged once
    }
    if (record == nullptr)
    {
        DebugPrintf("%s", kRule);
        DebugPrintf("Unable to find texture: '%s' in spritesheet: '%s'\n", animation.c_str(),
                    sheetName.c_str());
        DebugPrintf("%s", kRule);
        return;
    }
    // Points into m_animationPListCache, so that entry has to outlive its use here.
    m_currentAnimation = record;
    startAnimation(*record, maxLoops, fps, playType, direction, pause);
}

void AdvancedSprite_c::startAnimation(std::string const& animation, int maxLoops, float fps,
                                      PlayType::Enum playType, PlayDirection::Enum direction, float pause)
{
    std::string const sheet = GetSpriteSheetNameFromObjectName(animation);
    if (sheet.empty())
    {
        // A name with no known sheet is taken as a sheet name itself, which lets a plain picture
        // be started by its file name.
        startAnimation(animation, std::string(), maxLoops, fps, playType, direction, pause);
    }
    else
    {
        startAnimation(sheet, animation, maxLoops, fps, playType, direction, pause);
    }
}

void AdvancedSprite_c::startAnimation(PListInfo const& record, int maxLoops, float fps,
                                      PlayType::Enum playType, PlayDirection::Enum direction, float pause)
{
    (void)pause; // starting resets the loop pause; SetLoopPause sets it
    m_playing = true;
    m_firstFrameIndex = record.m_first;
    m_maxLoops = maxLoops;
    m_direction = direction;
    m_playType = playType;
    // Inclusive: a record {4, 3} covers list indices 4 to 6.
    m_lastFrameIndex = record.m_first + record.m_count - 1;
    m_frameCount = record.m_count;
    // A rate of -1 means keep the current one.
    if (fps != -1.0f)
    {
        m_fps = fps;
    }
    // Backwards play starts just below the count, so that truncation picks the last frame: with 3
    // frames and a small epsilon, 2.99 or so becomes 2.
    m_framePosition =
        direction == PlayDirection::Backwards ? static_cast<float>(record.m_count) - m_frameEpsilon : 0.0f;
    m_loopPause = 0.0f;
    m_pauseRemaining = 0.0f;
    m_loopsDone = 0;
    if (m_frames != nullptr && static_cast<int>(m_frames->m_frames.size()) > record.m_count)
    {
        ShowCurrentFrame();
    }
    // A single frame never advances, so it needs no place in the tick set.
    if (record.m_count > 1 && m_autoTick != 0)
    {
        EnterTickSet(m_autoTickList, this);
    }
}

// Plays forwards from the start even if the animation was started backwards; frame range, rate and
// loop limit are kept.
void AdvancedSprite_c::RestartAnimation()
{
    m_framePosition = 0.0f;
    m_playing = true;
    m_direction = PlayDirection::Forwards;
    m_loopsDone = 0;
    ShowCurrentFrame();
}

// The frame counts from the animation's first frame, not from the start of the sheet. It must lie
// between 0 and m_frameCount - 1 to stay inside the animation, because the lookup checks only
// against the whole list.
void AdvancedSprite_c::snapToFrame(int frame)
{
    m_framePosition = static_cast<float>(frame);
    ShowCurrentFrame();
}

void AdvancedSprite_c::SetToRandomFrame()
{
    if (m_frameCount > 0)
    {
        snapToFrame(Maths::RandomIntegerRangeExclusive(0, m_frameCount, -1));
    }
}

bool AdvancedSprite_c::IsOnFirstFrame() const
{
    if (m_frameCount < 2)
    {
        return true;
    }
    float const count = static_cast<float>(m_frameCount);
    // First means first in playing order: with 4 frames, a position of 3 or more when backwards,
    // below 1 when forwards. IsOnLastFrame swaps the two tests.
    return m_direction == PlayDirection::Backwards ? m_framePosition >= count - 1.0f : m_framePosition < 1.0f;
}

bool AdvancedSprite_c::IsOnLastFrame() const
{
    if (m_frameCount < 2)
    {
        return true;
    }
    float const count = static_cast<float>(m_frameCount);
    return m_direction == PlayDirection::Backwards ? m_framePosition < 1.0f : m_framePosition >= count - 1.0f;
}

Stage::SpriteFrame* AdvancedSprite_c::GetCurrentDisplayFrame() const
{
    if (m_frames == nullptr || m_frames->m_frames.empty())
    {
        return nullptr;
    }
    int frame = static_cast<int>(m_framePosition);
    if (m_frameSkip != 0.0f)
    {
        // Rounds towards zero to a multiple of the skip: skip 2 at position 5.3 gives frame 4.
        frame = static_cast<int>(m_frameSkip * std::trunc(m_framePosition / m_frameSkip));
    }
    long const index = static_cast<long>(m_firstFrameIndex) + frame;
    if (index < 0 || index >= static_cast<long>(m_frames->m_frames.size()))
    {
        return nullptr;
    }
    return m_frames->m_frames[static_cast<std::size_t>(index)];
}

void AdvancedSprite_c::ShowCurrentFrame()
{
    Stage::SpriteFrame* frame = GetCurrentDisplayFrame();
    if (frame == nullptr)
    {
        // With no frame to show, the previous picture stays up and m_shownFrame is unchanged.
        return;
    }
    int frameInList = m_firstFrameIndex + static_cast<int>(m_framePosition);
    if (m_frameSkip != 0.0f)
    {
        frameInList =
            m_firstFrameIndex + static_cast<int>(m_frameSkip * std::trunc(m_framePosition / m_frameSkip));
    }
    // The index alone is not enough, since the sprite may be showing another frame than the one
    // recorded; both must match before the update is skipped.
    if (frameInList == m_shownFrame && GetShownFrame() == frame)
    {
        return;
    }
    ShowFrame(frame);
    m_shownFrame = frameInList;
}

} // namespace Engine::AdvancedSprite
