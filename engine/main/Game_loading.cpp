// Main game layer: the loading phase. The GL thread builds the camera and the drawing layers, lets the
// game fill the asset lists and queues the textures; one loading thread waits for them, fills the
// particle, sprite-sheet and physics caches and waits for the loading screen. Shared with the thread:
// the atomics m_loaded (release/acquire), m_itemsLoaded, m_loadProgress and m_abortLoading.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/main/Game.h"
#include "engine/core/Map.h"
#include "engine/main/GameInterface.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/PhysicsDebugDraw.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "platform/stage/Keypad.h"
#include "platform/stage/TextureCache.h"

namespace Engine
{
// The asset lists of one loading phase: filled by the game, emptied by the phase.
std::vector<std::string> singleSpriteSheetsToLoad;
std::vector<std::string> animatedSpriteSheetsToLoad;
std::vector<std::string> texturesToLoad;
std::vector<std::string> particleSystemsToLoad;
std::vector<std::string> physicsToLoad;
// The pointers are borrowed. The loading thread reads this list only for weights; Initialise
// caches the fonts on the GL thread and then empties it, so the descriptions must still exist at
// the hand-off.
std::vector<Debug::DebugDraw_c::FontDescription const*> fontsToLoad;
// One reference each; released on the GL thread after the loading thread has been joined.
std::vector<TextureCacheEntry*> textureCacheEntries;

namespace
{
// 1.5 ms, slept between two polls and after each cached item, so the waiting loops do not spin.
constexpr auto kLoadingSleep = std::chrono::microseconds(1500);

void LoadingSleep()
{
    std::this_thread::sleep_for(kLoadingSleep);
}

// A missing file weighs 0, so it adds nothing to the progress total but still fills its place in
// the weight list.
unsigned int FileSize(std::string const& name)
{
    unsigned int size = 0;
    if (!General::FileUtils::FileExists(name, &size))
    {
        return 0;
    }
    return size;
}

// Queues one asynchronous texture load; the stage holds its own reference to the entry until the
// callback has run, so the entry outlives the load whatever happens to the list.
void QueueTexture(std::string const& entryName, std::string const& textureFile)
{
    // The creation reference belongs to textureCacheEntries and is given back in
    // ReleaseTextureCacheEntries; the lambda's RefPtr is a separate one.
    TextureCacheEntry* entry = new TextureCacheEntry(entryName);
    textureCacheEntries.push_back(entry);
    Stage::RefPtr<TextureCacheEntry> held(entry);
    Stage::TextureCache::Instance().AddImageAsync(textureFile, [held](Stage::Texture* texture)
                                                  { held->OnTextureLoad(texture); });
}
} // namespace

void TextureCacheEntry::OnTextureLoad(Stage::Texture* texture)
{
    // The layer is looked up when the callback runs, so a late load from a replaced scene would
    // otherwise raise the count of the next scene and let its wait end too early.
    if (m_cancelled)
    {
        return;
    }
    // A failure is only logged and falls through to the count, because the loading thread waits
    // until as many items have arrived as were queued.
    if (texture == nullptr || texture == Stage::TextureCache::Instance().Placeholder())
    {
        DebugPrintf("LOADING: texture for '%s' did not load; counted as arrived\n", m_name.c_str());
    }
    Game_c* live = Game_c::GetCurrentScene();
    if (live != nullptr)
    {
        live->m_itemsLoaded.fetch_add(1);
    }
}

void Game_c::PreLoadingScreenInitialise()
{
    m_loadProgress.store(0.0f);
    // Once m_loaded is seen, the first tick takes this from 1 to 0 and the next one does the
    // hand-off, so the loading screen is rendered with full progress before it goes.
    m_framesBeforeRelease = 1;
    m_rulesManager.SetOwner(m_specificGame);
    m_gameCamera.reset();
    if (m_specificGame != nullptr)
    {
        m_gameCamera = m_specificGame->CreateGameCamera();
    }
    LayerManager::Instance().CreateLayers(*this);
    Debug::DebugDraw_c::Initialise();
    LoadingScreenInit();
    DebugPrintf("Game_c::PreLoadingScreenInitialise "
                "=================================================================== OUT\n");
}

// Runs to its end before tick starts the loading thread, which is why the lists and the plain
// m_texturesQueued can be filled here without a lock.
void Game_c::LoadingScreenInit()
{
    if (m_specificGame == nullptr)
    {
        DebugPrintf("LOADING: no game object; nothing to load\n");
        return;
    }
    m_specificGame->LoadingScreenInit();
    m_loadingScreenShown = true;
    // The counters go back to zero before the first texture is queued; a later reset could wipe
    // out an arrival and leave the loading thread waiting.
    Game_c* live = GetCurrentScene();
    if (live != nullptr)
    {
        live->m_texturesQueued = 0;
        live->m_itemsLoaded.store(0);
    }
    m_specificGame->InitialiseBehindLoadingScreenThread(singleSpriteSheetsToLoad, animatedSpriteSheetsToLoad,
                                                        texturesToLoad, particleSystemsToLoad, physicsToLoad,
                                                        fontsToLoad);
    auto queueSheet = [this](std::string const& name, bool logIt)
    {
        if (logIt)
        {
            DebugPrintf("SetUpLoad : %s\n", name.c_str());
        }
        std::string const file =
            AdvancedSprite::AdvancedSprite_c::GetTextureInfoFromSpriteSheetName(name).m_textureFile;
        // A compressed texture is loaded at once and is not counted as queued. The loading thread
        // applies the same test when it builds its weights, and the two must agree or the progress
        // steps shift.
        if (Stage::TextureCache::IsCompressedName(file))
        {
            Stage::TextureCache::Instance().AddImage(file);
            return;
        }
        QueueTexture(name, file);
        ++m_texturesQueued;
    };
    for (std::string const& name : singleSpriteSheetsToLoad)
    {
        queueSheet(name, true);
    }
    for (std::string const& name : animatedSpriteSheetsToLoad)
    {
        queueSheet(name, true);
    }
    for (std::string const& name : texturesToLoad)
    {
        queueSheet(name, false);
    }
    for (Debug::DebugDraw_c::FontDescription const* font : fontsToLoad)
    {
        if (font == nullptr)
        {
            continue;
        }
        // A font has no sheet name, so its texture file serves as both the entry's name and the
        // file to load.
        QueueTexture(font->m_textureFile, font->m_textureFile);
        ++m_texturesQueued;
    }
}

// Works in two parts: it first lists a weight for each step in the order the steps will run, then
// runs them and moves the progress on. When aborted it skips the remaining items but still seals
// the caches, empties its lists and sets m_loaded.
int Game_c::InitialiseBehindLoadingScreen(void* unused)
{
    (void)unused;
    DebugPrintf("Game_c::InitialiseBehindLoadingScreen "
                "=================================================================== IN\n");
    using AdvancedSprite::AdvancedSprite_c;
    // File sizes in step order: queued textures, fonts, particle systems, then single and animated
    // sheets again for their caching. With one uncompressed sheet of 300 bytes and one particle
    // file of 100, the list is 300, 100, 300 and the total 700, so progress goes 0.43, 0.57, 1.0.
    std::vector<unsigned long> weights;
    auto sheetSize = [](std::string const& name)
    { return FileSize(AdvancedSprite_c::GetTextureInfoFromSpriteSheetName(name).m_textureFile); };
    auto addQueuedSheets = [&](std::vector<std::string> const& names)
    {
        for (std::string const& name : names)
        {
            std::string const file = AdvancedSprite_c::GetTextureInfoFromSpriteSheetName(name).m_textureFile;
            if (!Stage::TextureCache::IsCompressedName(file))
            {
                weights.push_back(FileSize(file));
            }
        }
    };
    addQueuedSheets(singleSpriteSheetsToLoad);
    addQueuedSheets(animatedSpriteSheetsToLoad);
    addQueuedSheets(texturesToLoad);
    // One step per queued font texture: a null entry was not queued, so it has no weight either
    // (otherwise every later step would read its neighbour's weight).
    for (Debug::DebugDraw_c::FontDescription const* font : fontsToLoad)
    {
        if (font == nullptr)
        {
            continue;
        }
        // The weight of a font step is the size of its fnt file, although the step itself waits
        // for the font's texture.
        unsigned int size = 0;
        if (!General::FileUtils::FileExists(font->m_fntFile, &size))
        {
            DebugPrintf("Missing File : %s\n", font->m_fntFile.c_str());
            size = 0;
        }
        weights.push_back(size);
    }
    for (std::string const& name : particleSystemsToLoad)
    {
        unsigned int size = 0;
        if (!General::FileUtils::FileExists(name, &size))
        {
            DebugPrintf("Missing File : %s\n", name.c_str());
            // A missing file still gets an entry of 0; leaving it out would move the weights of
            // all later steps by one.
            size = 0;
        }
        weights.push_back(size);
    }
    // Sheets are weighed a second time because caching them is a step of its own, after their
    // textures have arrived. Compressed sheets appear only here.
    for (std::string const& name : singleSpriteSheetsToLoad)
    {
        weights.push_back(sheetSize(name));
    }
    for (std::string const& name : animatedSpriteSheetsToLoad)
    {
        weights.push_back(sheetSize(name));
    }
    unsigned long total = 0;
    for (unsigned long weight : weights)
    {
        total += weight;
    }

    std::size_t i = 0;
    unsigned long done = 0;
    // Each finished step adds its weight; a total of 0 shows full progress at every step.
    auto advance = [&]()
    {
        // The index moves on even past the last weight, so an extra step leaves the sum unchanged
        // instead of reading outside the list.
        if (i < weights.size())
        {
            done += weights[i];
        }
        ++i;
        m_loadProgress.store(total == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total));
    };
    auto percent = [this]() { return static_cast<double>(m_loadProgress.load()) * 100.0; };
    auto aborted = [this]() { return m_abortLoading.load(std::memory_order_acquire); };

    DebugPrintf("Load Progress: 0%%\n");
    // Fixed for the whole phase: the GL thread finished queuing before this thread was started.
    std::size_t const queued = static_cast<std::size_t>(m_texturesQueued);
    while (i < queued && !aborted())
    {
        // Catches up with all arrivals since the last poll: with 5 queued, 3 arrived and i at 0,
        // it advances three times, sleeps and polls again. Weights are taken in queue order
        // whatever file arrived, so a single step is approximate but the sum after the last one is
        // exact.
        while (i < queued && static_cast<std::int32_t>(i) < m_itemsLoaded.load())
        {
            advance();
            DebugPrintf("Textures Load Progress: %.2f%%  %lu/%lu\n", percent(), done, total);
        }
        LoadingSleep();
    }

    for (std::string const& name : particleSystemsToLoad)
    {
        // The abort flag is tested between items, so a stop still waits for the item in progress.
        if (aborted())
        {
            break;
        }
        // Called for its effect of filling the cache; the returned system is not used here.
        Effects::EffectsParticleSystem::GetParticleSystem(name);
        m_itemsLoaded.fetch_add(1);
        advance();
        DebugPrintf("Partical Load Progress: %.2f%%  %lu/%lu\n", percent(), done, total);
        LoadingSleep();
    }

    // Used only in the log, where sheets and physics files share one running number: with 2 single
    // sheets, 1 animated sheet and 1 physics file, the physics line reads 4/4.
    int const cacheCount = static_cast<int>(singleSpriteSheetsToLoad.size() +
                                            animatedSpriteSheetsToLoad.size() + physicsToLoad.size());
    int running = 0;
    auto cacheSheets = [&](std::vector<std::string> const& names, bool single)
    {
        for (std::string const& name : names)
        {
            if (aborted())
            {
                // Leaves only this call; the next call of cacheSheets meets the same flag at its
                // first name and returns as well.
                return;
            }
            DebugPrintf("%d/%d AdvancedSprite_c::CacheSpriteSheet %s\n", ++running, cacheCount, name.c_str());
            AdvancedSprite_c::CacheSpriteSheet(name, single);
            advance();
            DebugPrintf("Load Progress: %.2f%%  %lu/%lu\n", percent(), done, total);
            LoadingSleep();
        }
    };
    cacheSheets(singleSpriteSheetsToLoad, true);
    cacheSheets(animatedSpriteSheetsToLoad, false);
    AdvancedSprite_c::m_cacheIsSealed.store(true);
    // The names are cleared only now because the weights, the cache loops and cacheCount all read
    // them.
    texturesToLoad.clear();
    singleSpriteSheetsToLoad.clear();
    animatedSpriteSheetsToLoad.clear();

    for (std::string const& name : physicsToLoad)
    {
        if (aborted())
        {
            break;
        }
        DebugPrintf("%d/%d Physics::World_c::CachePhysics %s\n", ++running, cacheCount, name.c_str());
        // Physics files have no weight and do not advance the progress, which the last sheet has
        // normally brought to full already.
        Physics::World_c::CachePhysics(name);
        LoadingSleep();
    }
    Physics::World_c::m_physicsCacheIsSealed.store(true);
    physicsToLoad.clear();

    // Needed when nothing advanced the progress, for instance with empty lists. It comes before
    // the wait so that the loading screen can show full progress while it finishes.
    m_loadProgress.store(1.0f);
    // The entries are released by the GL thread after the join: the stage may still hold them.
    // Without a game object there is no loading screen to wait for.
    while (!aborted() && m_specificGame != nullptr && !m_specificGame->LoadingScreenHasFinished())
    {
        LoadingSleep();
    }
    particleSystemsToLoad.clear();
    Effects::EffectsParticleSystem::m_cacheIsSealed.store(true);
    DebugPrintf("Game_c::InitialiseBehindLoadingScreen "
                "=================================================================== OUT\n");
    // The thread's last act; this layer stays live until the thread has been joined.
    m_loaded.store(true, std::memory_order_release);
    return 0;
}

void Game_c::ReleaseTextureCacheEntries()
{
    for (TextureCacheEntry*& entry : textureCacheEntries)
    {
        if (entry != nullptr)
        {
            // Cancel must come before Release: the stage may keep the entry alive and still run
            // its callback, which then does nothing, while after Release this pointer may no
            // longer be used.
            entry->Cancel();
            entry->Release();
            entry = nullptr;
        }
    }
    textureCacheEntries.clear();
}

// Used both for the normal hand-off and for stopping a load early. A thread that was never started
// or is already joined is not joinable, so repeated calls do nothing.
void Game_c::JoinLoadingThread()
{
    if (!m_loadingThread.joinable())
    {
        return;
    }
    // Must be read before the join: an aborted thread sets m_loaded too, so afterwards the two
    // cases would look the same.
    bool const abort = !m_loaded.load(std::memory_order_acquire);
    if (abort)
    {
        // Must be set before the join. Texture callbacks run on this same GL thread, so while it
        // is blocked none can arrive, and a thread still waiting for textures would never end.
        m_abortLoading.store(true, std::memory_order_release);
        DebugPrintf("LOADING: scene '%s' released while loading; loading stopped\n", m_sceneName.c_str());
    }
    m_loadingThread.join();
    ReleaseTextureCacheEntries();
    if (abort)
    {
        // What the stopped phase left in the lists (its fonts above all, which only the hand-off
        // takes) belongs to no scene: the next scene's lists start empty.
        ClearAssetLists();
    }
}

// The lists are shared by all scenes and the game appends to them, so leftovers would be loaded
// again by the next scene. Call it only while no loading thread runs, since there is no lock.
void Game_c::ClearAssetLists()
{
    singleSpriteSheetsToLoad.clear();
    animatedSpriteSheetsToLoad.clear();
    texturesToLoad.clear();
    particleSystemsToLoad.clear();
    physicsToLoad.clear();
    fontsToLoad.clear();
}

void Game_c::LoadingScreenRender(float dt)
{
    if (m_specificGame != nullptr)
    {
        m_specificGame->LoadingScreenRender(dt, m_loadProgress.load());
    }
}

void Game_c::LoadingScreenRelease()
{
    if (!m_loadingScreenShown)
    {
        return;
    }
    // Cleared before the game is called, so a nested call returns at once and the game is told
    // only once per shown screen.
    m_loadingScreenShown = false;
    if (m_specificGame != nullptr)
    {
        m_specificGame->LoadingScreenRelease();
    }
}

// Called by tick after the loading thread is joined and the loading screen released. Fonts, input
// and physics hooks are set up first, then the map is loaded, and the game's own Initialise comes
// last so that it finds all of them ready.
void Game_c::Initialise()
{
    DebugPrintf(
        "Game_c::Initialise =================================================================== IN\n");
    // Null entries are left out so that the running number in the log ends at the total.
    int const fontCount = static_cast<int>(std::count_if(fontsToLoad.begin(), fontsToLoad.end(),
                                                         [](auto const* font) { return font != nullptr; }));
    int running = 0;
    for (Debug::DebugDraw_c::FontDescription const* font : fontsToLoad)
    {
        if (font == nullptr)
        {
            continue;
        }
        DebugPrintf("%d/%d Debug::DebugDraw_c::CacheFont %s\n", ++running, fontCount,
                    font->m_textureFile.c_str());
        Debug::DebugDraw_c::CacheFont(*font, Debug::DebugDraw_c::m_charactersToCache);
    }
    fontsToLoad.clear();
    Debug::DebugDraw_c::m_fontCacheIsSealed = true;

    SetTouchInput(true);
    SetTiltInput(true);
    SetKeyInput(true);
    Stage::TextInputDispatcher::Instance().Attach(this);

    Physics::World_c& world = Physics::World_c::Instance();
    // This layer owns the debug drawer, the listener and the filter, while the world is only
    // handed pointers; ReleaseAll therefore detaches each one from the world before deleting it.
    m_physicsDebugDraw = new Physics::DebugDraw_c(32.0f);
    world.SetDebugDraw(m_physicsDebugDraw);
    // 31 is 1 + 2 + 4 + 8 + 16, so the five lowest flag bits are on; tick still draws only in
    // display mode 13.
    m_physicsDebugDraw->SetFlags(31);
    m_contactListener = new Physics::ContactListener();
    world.SetContactListener(m_contactListener);
    m_contactFilter = new Physics::ContactFilter();
    world.SetContactFilter(m_contactFilter);

    std::string const gameName = m_specificGame != nullptr ? m_specificGame->GetGameName() : std::string();
    // For a game named Foo and a scene named Level1 the path is Foo/Maps/Level1.xml.
    Map::Instance().LoadMap(gameName + "/Maps/" + m_sceneName + ".xml");
    MapEditor::Instance().Init(this);

    if (m_specificGame != nullptr)
    {
        m_specificGame->Initialise();
    }
    // Opens the gate in tick for the game's Tick and the rules manager. Both checks come after
    // this call in the same tick, so they first run in the hand-off frame itself.
    m_initialised = true;
    DebugPrintf(
        "Game_c::Initialise =================================================================== OUT\n");
}
} // namespace Engine
