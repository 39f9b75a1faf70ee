#include "platform/stage/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace Stage
{
namespace
{
// Serialises the sink calls across threads. Recursive, so that a sink may log or replace the sink
// on its own thread without waiting for itself.
std::recursive_mutex& SinkMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Shared, so that a sink replaced from inside its own call stays alive until that call returns.
std::shared_ptr<LogSink>& CurrentSink()
{
    static std::shared_ptr<LogSink> sink;
    return sink;
}

// Set while this thread runs the sink: a line the sink itself logs goes to standard error instead,
// so a logging sink neither deadlocks nor calls itself without end.
thread_local bool t_inSink = false;
// The level of the line this thread's sink call is delivering.
thread_local LogLevel t_lineLevel = LogLevel::Normal;

void WriteToStandardError(std::string const& line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
}
} // namespace

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    LogSink previous = CurrentSink() != nullptr ? *CurrentSink() : LogSink();
    CurrentSink() = sink ? std::make_shared<LogSink>(std::move(sink)) : nullptr;
    return previous;
}

namespace
{
void LogAtLevel(LogLevel level, char const* format, va_list args)
{
    if constexpr (!LogEnabled())
    {
        return;
    }
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int const length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
    {
        return;
    }
    std::string line;
    if (static_cast<size_t>(length) < sizeof small)
    {
        line.assign(small, static_cast<size_t>(length));
    }
    else
    {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }

    std::lock_guard<std::recursive_mutex> lock(SinkMutex());
    std::shared_ptr<LogSink> const sink = CurrentSink();
    if (sink == nullptr || t_inSink)
    {
        WriteToStandardError(line);
        return;
    }
    t_inSink = true;
    t_lineLevel = level;
    (*sink)(line);
    t_lineLevel = LogLevel::Normal;
    t_inSink = false;
}
} // namespace

void LogV(char const* format, va_list args)
{
    LogAtLevel(LogLevel::Normal, format, args);
}

void LogVerboseV(char const* format, va_list args)
{
    LogAtLevel(LogLevel::Verbose, format, args);
}

void LogVerbose(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    LogVerboseV(format, args);
    va_end(args);
}

LogLevel CurrentLineLevel()
{
    return t_lineLevel;
}

void Log(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    LogV(format, args);
    va_end(args);
}
} // namespace Stage
