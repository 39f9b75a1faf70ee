#include "platform/stage/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Stage
{
namespace
{
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& CurrentSink()
{
    static LogSink sink;
    return sink;
}
} // namespace

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void LogV(char const* format, va_list args)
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

    std::lock_guard<std::mutex> lock(SinkMutex());
    if (CurrentSink())
    {
        CurrentSink()(line);
    }
    else
    {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

void Log(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    LogV(format, args);
    va_end(args);
}
} // namespace Stage
