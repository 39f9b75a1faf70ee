/*
 * Makes a uniquely named folder with mkdtemp and deletes it on destruction. When mkdtemp fails,
 * the path is /tmp itself, which the destructor must leave alone.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace TestSupport
{
TempDir::TempDir()
{
    char pattern[] = "/tmp/gravlin-test-XXXXXX";
    char* made = mkdtemp(pattern);
    m_path = made != nullptr ? made : "/tmp";
}

TempDir::~TempDir()
{
    if (m_path != "/tmp")
    {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

std::string TempDir::Write(std::string const& name, std::string_view bytes) const
{
    std::filesystem::path const full = std::filesystem::path(m_path) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}
} // namespace TestSupport
