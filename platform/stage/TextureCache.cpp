// The texture cache: a map from full path to texture behind one mutex, a worker thread that reads and
// decodes queued files, and the GL-thread dispatch that caches what the worker decoded and fires the
// callbacks in queue order. Reference counts of cached textures are touched only by the cache's callers.
#include "platform/stage/TextureCache.h"

#include <algorithm>

#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"

namespace Stage
{
// Hands out one shared texture per full path, loaded at once by AddImage or in the background by
// AddImageAsync. A background job moves from m_queued through the worker to m_completed, and
// DispatchCompleted then makes the texture and runs the callback on its own caller's thread.
// m_mutex guards the map, the job lists and the set of failed paths, but is let go while AddImage
// or the worker decodes, so InsertLocked settles the case of two loads of one file. The map owns
// one reference per texture, and the pointers handed out are borrowed.
TextureCache& TextureCache::Instance()
{
    static TextureCache instance;
    return instance;
}

TextureCache::~TextureCache()
{
    // The worker must be joined before the members it uses are destroyed. The shared placeholder
    // is not in the map, so it needs its own release below.
    Shutdown();
    if (m_placeholder != nullptr)
    {
        m_placeholder->Release();
        m_placeholder = nullptr;
    }
}

bool TextureCache::IsCompressedName(std::string const& name)
{
    static constexpr char kSuffix[] = ".pvr";
    // sizeof counts the terminating zero, hence the 1 taken off.
    static constexpr std::size_t kLength = sizeof(kSuffix) - 1;
    if (name.size() >= kLength && name.compare(name.size() - kLength, kLength, kSuffix) == 0)
    {
        return true;
    }
    // Also matches the suffix when exactly four more characters follow, whatever they are:
    // "stage.pvr.abc" has 13 characters, and ".pvr" is found at 13 - 8 = 5. The comparison is
    // case-sensitive.
    return name.size() >= kLength + 4 && name.compare(name.size() - kLength - 4, kLength, kSuffix) == 0;
}

// The caller must hold m_mutex, and the pointer returned is borrowed.
Texture* TextureCache::FindLocked(std::string const& fullPath) const
{
    auto const found = m_textures.find(fullPath);
    return found == m_textures.end() ? nullptr : found->second;
}

// The caller must hold m_mutex and gives up its reference to texture. It must go on with the
// returned pointer, since the one passed in may have been released.
Texture* TextureCache::InsertLocked(std::string const& fullPath, Texture* texture)
{
    auto const [slot, inserted] = m_textures.emplace(fullPath, texture);
    if (!inserted)
    {
        // Another thread cached the same file first; its texture wins and ours goes.
        texture->Release();
        return slot->second;
    }
    // Reached only for a new path, so each path is listed once and m_order matches the map's keys.
    m_order.push_back(fullPath);
    return texture;
}

Texture* TextureCache::PlaceholderLocked()
{
    if (m_placeholder == nullptr)
    {
        m_placeholder = Texture::CreatePlaceholder();
    }
    return m_placeholder;
}

// The cache owns this texture until its destructor; RemoveAll and Shutdown leave it alone.
Texture* TextureCache::Placeholder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return PlaceholderLocked();
}

Texture* TextureCache::AddImage(std::string const& name)
{
    if (name.empty())
    {
        Log("TEXTURE: AddImage with an empty name\n");
        return nullptr;
    }
    std::string const fullPath = FileUtils::Instance().FullPathForName(name);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The map is searched before the failed set, so a path that failed but was then given a
        // texture by AddPlaceholderImage returns that texture.
        if (Texture* cached = FindLocked(fullPath))
        {
            return cached;
        }
        if (m_failed.count(fullPath) != 0)
        {
            return nullptr; // logged when it failed
        }
    }
    // Decode outside the lock so the other thread's loads are not held up.
    ImageRGBA_s image;
    bool loaded = false;
    if (IsCompressedName(name))
    {
        Log("TEXTURE: compressed texture '%s' is not supported\n", name.c_str());
    }
    else
    {
        loaded = LoadImageFileRGBA(fullPath, image);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!loaded)
    {
        // Remembered so that later calls do not read the file or log again. RemoveTextureForName,
        // RemoveAll and ReloadAll forget it and allow another try.
        m_failed.insert(fullPath);
        return nullptr;
    }
    return InsertLocked(fullPath, Texture::Create(std::move(image), fullPath));
}

// Does not look at the failed set, as it reads no file. The pattern is cached under the path like
// a loaded image, which lets ReloadAll replace it if the file can be read later.
Texture* TextureCache::AddPlaceholderImage(std::string const& name, int width, int height)
{
    std::string const fullPath = FileUtils::Instance().FullPathForName(name);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Texture* cached = FindLocked(fullPath))
        {
            return cached;
        }
    }
    Texture* texture = Texture::CreatePlaceholder(width, height, fullPath);
    std::lock_guard<std::mutex> lock(m_mutex);
    return InsertLocked(fullPath, texture);
}

void TextureCache::AddImageAsync(std::string const& name, LoadedCallback callback)
{
    Job_s job;
    job.callback = std::move(callback);
    if (name.empty() || IsCompressedName(name))
    {
        Log("TEXTURE: async load of '%s' refused (%s); the placeholder arrives instead\n", name.c_str(),
            name.empty() ? "empty name" : "compressed textures are not supported");
        job.failed = true;
        job.fullPath = name;
    }
    else
    {
        job.fullPath = FileUtils::Instance().FullPathForName(name);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A job dropped here never gets its callback.
    if (m_stopping)
    {
        Log("TEXTURE: async load of '%s' dropped, the cache is shutting down\n", job.fullPath.c_str());
        return;
    }
    // The thread starts with the first job. Shutdown moves it out of m_worker, so a call after
    // that starts a new one.
    if (!m_worker.joinable())
    {
        m_worker = std::thread(&TextureCache::WorkerLoop, this);
    }
    // Refused jobs still pass through the queue so that callbacks keep queue order.
    m_queued.push_back(std::move(job));
    m_wake.notify_one();
}

void TextureCache::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        // The condition is tested again after each wake-up, so a spurious one does no harm.
        m_wake.wait(lock, [this] { return m_stopping || !m_queued.empty(); });
        if (m_stopping)
        {
            return;
        }
        Job_s job = std::move(m_queued.front());
        m_queued.pop_front();
        bool const knownFailure = !job.failed && m_failed.count(job.fullPath) != 0;
        job.failed = job.failed || knownFailure;
        // A failed job counts as cached only to skip the load; its failed flag still sends it to
        // the placeholder.
        bool const alreadyCached = job.failed || FindLocked(job.fullPath) != nullptr;
        // While it is loaded the job is in neither list, so PendingCount needs this to see it.
        m_inWorker = 1;
        lock.unlock();
        if (!alreadyCached)
        {
            // The job leaves with one of three outcomes: decoded with pixels, failed, or neither,
            // which means the texture was already cached.
            job.decoded = LoadImageFileRGBA(job.fullPath, job.image);
            job.failed = !job.decoded;
        }
        lock.lock();
        if (!alreadyCached && job.failed)
        {
            m_failed.insert(job.fullPath);
        }
        m_inWorker = 0;
        // Shutdown has already emptied m_completed, so the job is discarded and its callback does
        // not run.
        if (m_stopping)
        {
            return;
        }
        m_completed.push_back(std::move(job));
    }
}

void TextureCache::DispatchCompleted()
{
    if (m_dispatching)
    {
        // Called from inside a callback: the outer call keeps queue order, this one does nothing.
        return;
    }
    // This flag is not guarded by the mutex, so calls must come from a single thread.
    m_dispatching = true;
    std::vector<Job_s> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole batch lets callbacks run without the lock and call the cache
        // themselves. Jobs they queue wait for a later dispatch.
        finished.swap(m_completed);
    }
    for (Job_s& job : finished)
    {
        Texture* texture = nullptr;
        if (job.decoded)
        {
            Texture* fresh = Texture::Create(std::move(job.image), job.fullPath);
            std::lock_guard<std::mutex> lock(m_mutex);
            // Two queued jobs for one file can both be decoded, since the first is cached only
            // here. The second then gets the first one's texture, and its own is released.
            texture = InsertLocked(job.fullPath, fresh);
        }
        else if (!job.failed)
        {
            // The file was cached when the worker looked; it may have been removed since.
            {
                // This inner block lets go of the mutex before AddImage, which locks it again.
                // That load runs at once on the dispatching thread.
                std::lock_guard<std::mutex> lock(m_mutex);
                texture = FindLocked(job.fullPath);
            }
            if (texture == nullptr)
            {
                texture = AddImage(job.fullPath);
            }
        }
        if (texture == nullptr)
        {
            texture = Placeholder();
        }
        if (job.callback)
        {
            job.callback(texture);
        }
    }
    m_dispatching = false;
}

Texture* TextureCache::TextureForName(std::string const& name) const
{
    std::string const fullPath = FileUtils::Instance().FullPathForName(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindLocked(fullPath);
}

void TextureCache::RemoveTexture(Texture* texture)
{
    if (texture == nullptr)
    {
        return;
    }
    Texture* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The argument is only compared, not dereferenced, so a pointer the cache does not hold is
        // ignored.
        auto const found = std::find_if(m_textures.begin(), m_textures.end(),
                                        [texture](auto const& entry) { return entry.second == texture; });
        if (found == m_textures.end())
        {
            return;
        }
        // Must come before the map erase, because found->first is the path being removed.
        m_order.erase(std::remove(m_order.begin(), m_order.end(), found->first), m_order.end());
        removed = found->second;
        m_textures.erase(found);
    }
    removed->Release();
}

void TextureCache::RemoveTextureForName(std::string const& name)
{
    std::string const fullPath = FileUtils::Instance().FullPathForName(name);
    Texture* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Done even when nothing is cached, so this is also the way to let a single failed file be
        // tried again.
        m_failed.erase(fullPath);
        auto const found = m_textures.find(fullPath);
        if (found == m_textures.end())
        {
            return;
        }
        m_order.erase(std::remove(m_order.begin(), m_order.end(), fullPath), m_order.end());
        removed = found->second;
        m_textures.erase(found);
    }
    removed->Release();
}

void TextureCache::RemoveAll()
{
    std::vector<Texture*> removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::string const& path : m_order)
        {
            // Indexing adds no entry here, as every path in m_order is also in the map.
            removed.push_back(m_textures[path]);
        }
        m_textures.clear();
        m_order.clear();
        m_failed.clear();
    }
    // Released outside the lock: a texture's destruction may reach code that calls the cache.
    for (Texture* texture : removed)
    {
        texture->Release();
    }
}

// Texture objects stay in place and only their pixels change, so pointers held by frames remain
// valid.
void TextureCache::ReloadAll()
{
    // Held throughout: the reload is rare (a re-created GL context) and must not race a removal.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failed.clear();
    int failures = 0;
    for (std::string const& path : m_order)
    {
        Texture* texture = m_textures[path];
        ImageRGBA_s image;
        std::vector<unsigned char> bytes;
        // A placeholder stands for a file that did not load: its absence again is no news.
        bool const read = texture->IsPlaceholder() ? FileUtils::Instance().ReadWholeFile(path, bytes) &&
                                                         DecodeImageRGBA(bytes, path, image)
                                                   : LoadImageFileRGBA(path, image);
        if (read)
        {
            texture->ReplaceImage(std::move(image));
        }
        else
        {
            // The old pixels still have to be uploaded to the new context.
            texture->Invalidate();
            failures += texture->IsPlaceholder() ? 0 : 1;
        }
    }
    if (m_placeholder != nullptr)
    {
        m_placeholder->Invalidate();
    }
    if (failures > 0)
    {
        Log("TEXTURE: ReloadAll kept the old pixels of %d texture(s) that no longer read\n", failures);
    }
}

void TextureCache::Shutdown()
{
    std::thread worker;
    std::deque<Job_s> droppedQueued;
    std::vector<Job_s> droppedCompleted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        m_stopping = true;
        droppedQueued.swap(m_queued);
        droppedCompleted.swap(m_completed);
        worker = std::move(m_worker);
    }
    m_wake.notify_all();
    if (worker.joinable())
    {
        // Joined without the mutex, which the worker needs in order to finish. A file being
        // decoded is completed first, so this can block for that long.
        worker.join();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared once the worker is gone, so the cache can be used again.
        m_stopping = false;
    }
    RemoveAll();
}

std::size_t TextureCache::CachedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_textures.size();
}

bool TextureCache::HasFailed(std::string const& name) const
{
    std::string const fullPath = FileUtils::Instance().FullPathForName(name);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed.count(fullPath) != 0;
}

std::size_t TextureCache::FailedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed.size();
}

std::size_t TextureCache::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Jobs already taken by a running DispatchCompleted are not counted, so a callback may see 0
    // while others of its batch are still to run.
    return m_queued.size() + m_inWorker + m_completed.size();
}
} // namespace Stage
