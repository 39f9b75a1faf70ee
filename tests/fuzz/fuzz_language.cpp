// Loads the input bytes as a language file through the translator, looks keys up, and runs the
// test-language reversal over the input as one text (which must keep its length).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"

namespace
{
// A private folder for the one language file every run rewrites.
std::string const& LanguageFolder()
{
    static std::string const folder = []
    {
        char pattern[] = "/tmp/fuzz_language_XXXXXX";
        char const* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const ready = []
    {
        Stage::SetLogSink([](std::string_view) {});
        Stage::FileUtils::Instance().SetAssetRoot(LanguageFolder());
        return true;
    }();
    (void)ready;

    std::string const path = LanguageFolder() + "/Fuzz.txt";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    auto& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    translator.LoadLanguageFile("Fuzz", "Fuzz.txt");
    std::string const probe(reinterpret_cast<char const*>(data), size < 16 ? size : 16);
    translator.LookUp(probe);
    translator.LookUp(probe, "English");

    // The test language's token-preserving reversal, on a fresh translator so nothing accumulates.
    Engine::Localisation::Translator local;
    local.AddEntry("Fuzz.Text", std::string(reinterpret_cast<char const*>(data), size));
    local.CreateGibberish();
    if (local.LookUp("Fuzz.Text").size() != size)
    {
        __builtin_trap();
    }
    return 0;
}
