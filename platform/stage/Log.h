#pragma once
// The stage's one log channel. Every layer's log lines end here; a sink installed by a host or a test
// receives each formatted line instead of standard error. Callable from any thread.
#include <cstdarg>
#include <functional>
#include <string_view>

namespace Stage
{
using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink; an empty sink restores standard error. Returns the previous sink. Sink calls
// are serialised; a sink may log (that line goes to standard error) or replace the sink.
LogSink SetLogSink(LogSink sink);

// True unless this is a shipping build, whose log calls print nothing.
constexpr bool LogEnabled()
{
#if defined(GRAVLIN_SILENT_LOG)
    return false;
#else
    return true;
#endif
}

// Normal lines are the ones a run always shows (errors, warnings, the hosts' reports); verbose lines
// are progress and state (loading steps, screens entered, the shop's items at each save) that a host
// shows only when asked. Every sink receives both; it reads the level with CurrentLineLevel.
enum class LogLevel
{
    Normal,
    Verbose,
};

void LogV(char const* format, va_list args);
void Log(char const* format, ...) __attribute__((format(printf, 1, 2)));
void LogVerboseV(char const* format, va_list args);
void LogVerbose(char const* format, ...) __attribute__((format(printf, 1, 2)));

// Inside a sink call: the level of the line the sink is receiving (Normal outside one).
LogLevel CurrentLineLevel();
} // namespace Stage
