// Fuzz target: any bytes read as a headless input script. The parser must accept or refuse each line
// without crashing, and every accepted event must be one of the script's kinds, in frame order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessHost.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::vector<Headless::ScriptEvent_s> events;
    std::string error;
    if (Headless::ParseScript(text, events, error))
    {
        for (std::size_t i = 1; i < events.size(); ++i)
        {
            if (events[i].frame < events[i - 1].frame)
            {
                __builtin_trap();
            }
        }
    }
    else if (error.empty())
    {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
