// Drives the token-file reader over arbitrary bytes, both with and without UTF-8 decoding; the
// first input byte picks the mode so the corpus covers both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TokenFile.h"
#include "platform/stage/Log.h"

namespace
{
std::size_t g_total = 0;

void Consume(std::string const& key, std::string const& value)
{
    g_total += key.size() + value.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const silenced = (Stage::SetLogSink([](std::string_view) {}), true);
    (void)silenced;
    if (size == 0)
    {
        return 0;
    }
    Engine::General::FileUtils::ParseTokenFile reader("", &Consume, (data[0] & 1) != 0);
    reader.ParseBytes(std::vector<unsigned char>(data + 1, data + size));
    return 0;
}
