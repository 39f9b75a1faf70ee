#pragma once
// A fresh folder under /tmp for one test, removed with everything in it at the end.
#include <string>
#include <string_view>

namespace TestSupport
{
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    std::string const& Path() const { return m_path; }
    // Writes bytes to Path()/name (creating sub-folders) and returns the full path.
    std::string Write(std::string const& name, std::string_view bytes) const;

private:
    std::string m_path;
};
} // namespace TestSupport
