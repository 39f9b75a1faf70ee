// Fuzz target: any bytes read as a particle system's configuration dictionary, a system made from it
// and stepped for a second. Dictionaries asking for more than 4096 particles are stepped at 4096 (the
// loader accepts up to a million; the cap keeps each run short).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/stage/Log.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const silenced = []
    {
        Stage::SetLogSink([](std::string_view) {});
        return true;
    }();
    (void)silenced;
    Stage::PlistValue config =
        Stage::PropertyList::LoadDictionaryFromMemory(reinterpret_cast<char const*>(data), size, "fuzz");
    if (config.IsDictionary() && config.Get("totalParticles").IsNumber() &&
        config.Get("totalParticles").AsReal() > 4096.0)
    {
        config.Set("totalParticles", Stage::PlistValue::MakeInteger(4096));
    }
    srand48(1);
    if (Stage::ParticleSystem* system = Stage::ParticleSystem::createWithDictionary(config))
    {
        for (int step = 0; step < 60; ++step)
        {
            system->update(1.0f / 60.0f);
        }
    }
    Stage::AutoreleasePool::Instance().Drain();
    return 0;
}
