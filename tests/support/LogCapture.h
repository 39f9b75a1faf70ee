#pragma once
// Collects every log line written while it lives (tests read what DebugPrintf and the stage logged).
#include <mutex>
#include <string>
#include <vector>

#include "platform/stage/Log.h"

namespace TestSupport
{
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    std::vector<std::string> Lines() const;
    // Number of lines that contain text.
    int Count(std::string const& text) const;
    bool Contains(std::string const& text) const { return Count(text) > 0; }
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    Stage::LogSink m_previous;
};
} // namespace TestSupport
