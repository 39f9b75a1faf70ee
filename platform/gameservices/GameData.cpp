// The game-data map's values and value objects; the file side is in GameData_file.cpp.
#include "platform/gameservices/GameData.h"

#include <algorithm>

#include "platform/stage/Log.h"

namespace GameServices
{
namespace
{
// Gives out typed handles onto one map of values. A handle holds a reference to the map, its key
// and, for a number, the accessor; the values stay in m_values, under the map's mutex. A handle is
// made on the first fetch of a key, once CheckFetch has found no clash with an earlier fetch.
// Reads go through Find, which treats a value of another kind as never set, and writes go through
// Write, which also marks the key for the next commit. The mutex is not recursive, so these
// helpers take no lock and rely on the caller's.
char const* KindName(Shape::Enum shape, Accessor::Enum accessor)
{
    switch (shape)
    {
    case Shape::String:
        return "string";
    case Shape::StringSet:
        return "string set";
    case Shape::Number:
        break;
    }
    switch (accessor)
    {
    case Accessor::Highest:
        return "number (highest)";
    case Accessor::Lowest:
        return "number (lowest)";
    default:
        return "number (latest)";
    }
}
} // namespace

SyncedNumber_c::SyncedNumber_c(GameData_c& data, std::string key, Accessor::Enum accessor)
    : m_data(data), m_key(std::move(key)), m_accessor(accessor)
{
}

int32_t SyncedNumber_c::AsInt() const
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    Value_s const* value = m_data.Find(m_key, Shape::Number, m_accessor);
    // A stored 0 and a missing value look alike here; IsSet tells them apart.
    return value != nullptr ? value->m_number : 0;
}

bool SyncedNumber_c::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    return m_data.Find(m_key, Shape::Number, m_accessor) != nullptr;
}

// Stores the number as given and marks the key even when the number is unchanged. The accessor
// only names the kind here; it does not compare the old number with the new.
void SyncedNumber_c::Set(int32_t number)
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    m_data.Write(m_key, Shape::Number, m_accessor).m_number = number;
}

SyncedString_c::SyncedString_c(GameData_c& data, std::string key) : m_data(data), m_key(std::move(key)) {}

// Returns a copy, because another thread may change the stored text as soon as the lock is gone.
std::string SyncedString_c::Value() const
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    Value_s const* value = m_data.Find(m_key, Shape::String, Accessor::None);
    return value != nullptr ? value->m_text : std::string();
}

bool SyncedString_c::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    return m_data.Find(m_key, Shape::String, Accessor::None) != nullptr;
}

void SyncedString_c::Set(std::string_view text)
{
    // Cut and logged before the lock is taken, so that logging holds up no other thread.
    std::string_view const cut = CutText(text, Limits::MaxTextBytes);
    if (cut.size() != text.size())
    {
        Stage::Log("GAME DATA: string %s cut from %zu bytes to 64 kB\n", m_key.c_str(), text.size());
    }
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    m_data.Write(m_key, Shape::String, Accessor::None).m_text.assign(cut);
}

SyncedStringSet_c::SyncedStringSet_c(GameData_c& data, std::string key) : m_data(data), m_key(std::move(key))
{
}

void SyncedStringSet_c::Add(std::string_view member)
{
    // Cut first, so that the search below compares the form that is stored; adding the same
    // over-long member twice then finds it the second time.
    std::string_view const cut = CutText(member, Limits::MaxTextBytes);
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    Value_s const* current = m_data.Find(m_key, Shape::StringSet, Accessor::None);
    // A member already present leaves the key unmarked, so repeated adds cause no commit. This
    // also comes before the size test, so that a full set does not log a refusal for a member it
    // holds.
    if (current != nullptr &&
        std::find(current->m_members.begin(), current->m_members.end(), cut) != current->m_members.end())
    {
        return;
    }
    if (current != nullptr && current->m_members.size() >= Limits::MaxSetMembers)
    {
        // A string_view need not end in a null, hence the explicit length, capped at 200 bytes to
        // keep the line short.
        Stage::Log("GAME DATA: set %s is full (4096 members), %.*s not added\n", m_key.c_str(),
                   static_cast<int>(std::min<size_t>(cut.size(), 200)), cut.data());
        return;
    }
    if (cut.size() != member.size())
    {
        Stage::Log("GAME DATA: member of set %s cut from %zu bytes to 64 kB\n", m_key.c_str(), member.size());
    }
    // Write creates the set when the key has none yet. Appending keeps the members in the order
    // they were added.
    m_data.Write(m_key, Shape::StringSet, Accessor::None).m_members.emplace_back(cut);
}

bool SyncedStringSet_c::Contains(std::string_view member) const
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    Value_s const* value = m_data.Find(m_key, Shape::StringSet, Accessor::None);
    return value != nullptr &&
           std::find(value->m_members.begin(), value->m_members.end(), member) != value->m_members.end();
}

std::vector<std::string> SyncedStringSet_c::Values() const
{
    std::lock_guard<std::mutex> lock(m_data.m_mutex);
    Value_s const* value = m_data.Find(m_key, Shape::StringSet, Accessor::None);
    return value != nullptr ? value->m_members : std::vector<std::string>();
}

// The path and m_readOnce are built from m_folder, as the parameter has been moved from, so
// m_folder must stay declared before them. A map in memory only has no file to read and counts as
// read from the start.
GameData_c::GameData_c(std::string folder, FileSystem_i* fileSystem)
    : m_folder(std::move(folder)), m_mainPath(m_folder + "/GameData.xml"),
      m_fs(fileSystem != nullptr ? *fileSystem : PosixFileSystem()), m_readOnce(m_folder.empty())
{
}

GameData_c::~GameData_c()
{
    // No lock is taken: no other thread may still use the map while it is being destroyed.
    ReleaseClaimLocked();
}

// The pointer leads into m_values and is good only while the caller keeps the mutex.
Value_s const* GameData_c::Find(std::string const& key, Shape::Enum shape, Accessor::Enum accessor) const
{
    auto const found = m_values.find(key);
    if (found == m_values.end() || found->second.m_shape != shape || found->second.m_accessor != accessor)
    {
        return nullptr;
    }
    return &found->second;
}

Value_s& GameData_c::Write(std::string const& key, Shape::Enum shape, Accessor::Enum accessor)
{
    Value_s& value = m_values[key];
    if (value.m_shape != shape || value.m_accessor != accessor)
    {
        // Replaces the whole value, so that nothing of the old kind stays behind: a string key
        // rewritten as a number loses its text.
        value = Value_s{};
        value.m_shape = shape;
        value.m_accessor = accessor;
    }
    // Marked before the caller has stored anything through the reference, so the caller must hold
    // the mutex until its assignment is done.
    m_dirty.insert(key);
    return value;
}

// Looks for a handle of any kind under the key. The out values mean something only when the result
// is true.
bool GameData_c::FetchedAs(std::string const& key, Shape::Enum& shape, Accessor::Enum& accessor) const
{
    if (auto const number = m_numbers.find(key); number != m_numbers.end())
    {
        shape = Shape::Number;
        accessor = number->second->GetAccessor();
        return true;
    }
    accessor = Accessor::None;
    if (m_strings.count(key) != 0)
    {
        shape = Shape::String;
        return true;
    }
    if (m_sets.count(key) != 0)
    {
        shape = Shape::StringSet;
        return true;
    }
    return false;
}

// A handle already given out wins over a new request, which is refused. A stored value does not:
// the kind the game asks for wins, and the stored value goes.
bool GameData_c::CheckFetch(std::string const& key, Shape::Enum shape, Accessor::Enum accessor)
{
    Shape::Enum fetchedShape = Shape::Number;
    Accessor::Enum fetchedAccessor = Accessor::None;
    if (FetchedAs(key, fetchedShape, fetchedAccessor))
    {
        Stage::Log("GAME DATA: key %s is a %s, not fetched as a %s\n", key.c_str(),
                   KindName(fetchedShape, fetchedAccessor), KindName(shape, accessor));
        return false;
    }
    auto const stored = m_values.find(key);
    if (stored != m_values.end() &&
        (stored->second.m_shape != shape || stored->second.m_accessor != accessor))
    {
        Stage::Log("GAME DATA: stored %s %s dropped: fetched as a %s\n",
                   KindName(stored->second.m_shape, stored->second.m_accessor), key.c_str(),
                   KindName(shape, accessor));
        m_values.erase(stored);
        // The erase marks no key in m_dirty, so this flag is what makes HasPending report the
        // change.
        m_needsWrite = true;
    }
    return true;
}

SyncedNumber_c* GameData_c::GetNumber(std::string const& key, Accessor::Enum accessor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A key fetched with another accessor falls through to CheckFetch, which logs and refuses.
    // After a fetch as Highest, one as Lowest gives null and the first handle stays valid.
    if (auto const found = m_numbers.find(key);
        found != m_numbers.end() && found->second->m_accessor == accessor)
    {
        return found->second.get();
    }
    // An accessor out of range is refused before CheckFetch runs, so a bad call cannot drop a
    // stored value.
    if (accessor < Accessor::Highest || accessor > Accessor::Latest ||
        !CheckFetch(key, Shape::Number, accessor))
    {
        return nullptr;
    }
    auto& slot = m_numbers[key];
    // Plain new, because make_unique cannot reach the private constructor. CheckFetch found no
    // handle for this key, so reset never destroys one the game still holds.
    slot.reset(new SyncedNumber_c(*this, key, accessor));
    return slot.get();
}

// Shared by strings and sets, which have no accessor to compare: a hit in their own map is the
// right handle, and a key held by another map is caught by CheckFetch. It takes the mutex itself,
// so callers must not hold it.
template <typename Object>
Object* GameData_c::FetchText(std::map<std::string, std::unique_ptr<Object>, std::less<>>& objects,
                              std::string const& key, Shape::Enum shape)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto const found = objects.find(key); found != objects.end())
    {
        return found->second.get();
    }
    if (!CheckFetch(key, shape, Accessor::None))
    {
        return nullptr;
    }
    auto& slot = objects[key];
    slot.reset(new Object(*this, key));
    return slot.get();
}

SyncedString_c* GameData_c::GetString(std::string const& key)
{
    return FetchText(m_strings, key, Shape::String);
}

SyncedStringSet_c* GameData_c::GetStringSet(std::string const& key)
{
    return FetchText(m_sets, key, Shape::StringSet);
}

bool GameData_c::HasPending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both are needed: a value dropped by CheckFetch leaves no marked key but still has to reach
    // the file.
    return !m_dirty.empty() || m_needsWrite;
}

void GameData_c::SetOutsideDataHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outsideHandler = std::move(handler);
}

// Copies the whole map under one lock, so the values belong to the same moment; later writes do
// not show in the copy.
Snapshot_t GameData_c::Values() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

uint64_t GameData_c::Generation() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generation;
}

bool GameData_c::IsReadOnly() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readOnly;
}

bool GameData_c::IsShared() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shared;
}
} // namespace GameServices
