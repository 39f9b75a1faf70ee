/*
 * Swaps in a log sink that appends each line to a list under a mutex, which the readers take too.
 * The destructor puts the earlier sink back, so nested captures must end in reverse order.
 */
#include "tests/support/LogCapture.h"

namespace TestSupport
{
LogCapture::LogCapture()
{
    m_previous = Stage::SetLogSink(
        [this](std::string_view line)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line);
        });
}

LogCapture::~LogCapture()
{
    Stage::SetLogSink(std::move(m_previous));
}

std::vector<std::string> LogCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

int LogCapture::Count(std::string const& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (auto const& line : m_lines)
    {
        // A line counts once, however often text occurs in it.
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
} // namespace TestSupport
