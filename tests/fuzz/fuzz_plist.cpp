// Fuzz target: any bytes read as a property list from memory, then every value walked through every
// accessor. The reader must neither crash nor overflow on damaged or hostile input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stage/Log.h"
#include "platform/stage/PropertyList.h"

namespace
{
std::size_t Walk(Stage::PlistValue const& value, int depth)
{
    std::size_t seen = 1;
    (void)value.AsInteger();
    (void)value.AsInt();
    (void)value.AsFloat();
    (void)value.AsBool();
    seen += value.AsString().size();
    if (value.IsDictionary())
    {
        for (std::string const& key : value.Keys())
        {
            seen += Walk(value.Get(key), depth + 1);
            (void)value.FloatForKey(key, 1.0f);
            (void)value.StringForKey(key);
        }
    }
    else if (value.IsArray())
    {
        seen += value.StringArray().size();
        for (std::size_t i = 0; i <= value.Count(); ++i) // one past the end on purpose
        {
            seen += Walk(value.At(i), depth + 1);
        }
    }
    return seen;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const silenced = []
    {
        Stage::SetLogSink([](std::string_view) {});
        return true;
    }();
    (void)silenced;
    Stage::PlistValue const root =
        Stage::PropertyList::LoadRootFromMemory(reinterpret_cast<char const*>(data), size, "fuzz");
    (void)Walk(root, 0);
    Stage::PlistValue const dict =
        Stage::PropertyList::LoadDictionaryFromMemory(reinterpret_cast<char const*>(data), size, "fuzz");
    (void)Walk(dict, 0);
    return 0;
}
