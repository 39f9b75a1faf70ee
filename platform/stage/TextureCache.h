#pragma once
// The process-wide texture cache: textures by full path, loaded at once or on the cache's worker
// thread. Safe to call from the loading thread and the GL thread at once (one mutex, never held while a
// callback runs). Async callbacks run only inside DispatchCompleted(), which the GL thread calls per frame.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/stage/Texture.h"

namespace Stage
{
class TextureCache
{
public:
    // Receives the arrived texture, borrowed for the call (Retain it to keep it). Never null: a load
    // that failed hands over the placeholder texture, so a waiting loading screen always advances.
    using LoadedCallback = std::function<void(Texture* texture)>;

    static TextureCache& Instance();

    // True for names that end in ".pvr", or in ".pvr" and a four-character container suffix
    // (".pvr.ccz"). The stage decodes no compressed texture format, so the cache rejects them.
    static bool IsCompressedName(std::string const& name);

    // Loads the image now (or returns the cached texture of the same file). Borrowed pointer: the
    // cache keeps its own reference until the texture is removed. Null with a log line when the file
    // is missing, cannot be decoded, is too large or is a compressed texture. A file that failed is
    // remembered by its full path: later requests (here and async) return null or the placeholder at
    // once, without reading the disk or logging, until RemoveTextureForName, RemoveAll, Shutdown or
    // ReloadAll forgets the failure.
    Texture* AddImage(std::string const& name);

    // Caches under name, in place of an image that did not load, the placeholder pattern at the given
    // size (see Texture::CreatePlaceholder), so that regions cut for the missing image show the
    // pattern; later AddImage calls of the name return it. An image already cached under the name is
    // returned instead. Borrowed pointer, as AddImage's.
    Texture* AddPlaceholderImage(std::string const& name, int width, int height);

    // Queues a load on the worker thread. The callback fires inside a later DispatchCompleted(), in
    // the order the loads were queued, for every load: also a missing, corrupt or compressed file
    // (then with the placeholder, after one log line).
    void AddImageAsync(std::string const& name, LoadedCallback callback);

    // GL thread, once per frame: caches the loads the worker has finished and fires their callbacks
    // in queue order. Loads that finish while the callbacks run wait for the next call; a call from
    // inside a callback does nothing.
    void DispatchCompleted();

    // The cached texture for a name, or null. Borrowed.
    Texture* TextureForName(std::string const& name) const;

    // Drop the cache's reference; holders that retained the texture keep it alive.
    void RemoveTexture(Texture* texture);
    void RemoveTextureForName(std::string const& name);
    void RemoveAll();

    // GL thread, after a lost GL context or a change of the files: reads every cached texture again
    // from its file and bumps every generation (the placeholder's too). A file that no longer reads
    // keeps its old pixels; a placeholder cached for a missing file takes the file's pixels once it
    // reads. Remembered failures are forgotten, so their files are tried again on the next request.
    void ReloadAll();

    // Stops and joins the worker; loads still queued or undispatched are dropped without callback;
    // every cached texture is released. The cache may be used again afterwards (the worker restarts).
    void Shutdown();

    // The shared placeholder (2x2 magenta and black). Borrowed; never cached under a name.
    Texture* Placeholder();

    std::size_t CachedCount() const;
    // Whether the file of a name failed to load and is remembered.
    bool HasFailed(std::string const& name) const;
    std::size_t FailedCount() const;
    // Loads queued and not yet dispatched.
    std::size_t PendingCount() const;

private:
    struct Job_s
    {
        std::string fullPath;
        LoadedCallback callback;
        bool decoded = false; // the worker produced image
        bool failed = false;  // the file could not be used; the callback gets the placeholder
        ImageRGBA_s image;
    };

    TextureCache() = default;
    ~TextureCache();
    TextureCache(TextureCache const&) = delete;
    TextureCache& operator=(TextureCache const&) = delete;

    void WorkerLoop();
    // Under m_mutex: the cached texture for fullPath, or null.
    Texture* FindLocked(std::string const& fullPath) const;
    // Under m_mutex: stores texture (its one reference passes to the cache) unless the path is
    // already cached; returns the texture that is cached under the path afterwards.
    Texture* InsertLocked(std::string const& fullPath, Texture* texture);
    Texture* PlaceholderLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<std::string, Texture*> m_textures; // one reference owned per entry
    std::vector<std::string> m_order;                     // cached paths in insertion order
    std::unordered_set<std::string> m_failed;             // full paths that did not load
    std::deque<Job_s> m_queued;                           // waiting for the worker
    std::size_t m_inWorker = 0;                           // jobs the worker holds right now
    std::vector<Job_s> m_completed;                       // finished, waiting for DispatchCompleted
    std::thread m_worker;
    bool m_stopping = false;
    bool m_dispatching = false;       // GL thread only: DispatchCompleted is running
    Texture* m_placeholder = nullptr; // owned (one reference)
};
} // namespace Stage
