/*
 * Packs printf-style arguments into a va_list for the stage's normal or verbose log; when logging
 * is disabled at compile time, both functions return before touching them.
 */
#include "engine/core/DebugPrintf.h"

#include "platform/stage/Log.h"

void DebugPrintf(char const* format, ...)
{
    if constexpr (!Stage::LogEnabled())
    {
        return;
    }
    va_list args;
    va_start(args, format);
    Stage::LogV(format, args);
    va_end(args);
}

void DebugPrintfVerbose(char const* format, ...)
{
    if constexpr (!Stage::LogEnabled())
    {
        return;
    }
    va_list args;
    va_start(args, format);
    Stage::LogVerboseV(format, args);
    va_end(args);
}
