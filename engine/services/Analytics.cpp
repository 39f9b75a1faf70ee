// Analytics events: no service on this platform, so every event is dropped.
#include "engine/services/Analytics.h"

namespace Engine::Analytics
{
void LogEvent(std::string const& name)
{
    (void)name;
}

void LogTimedEventStart(std::string const& name)
{
    (void)name;
}

void LogTimedEventEnd(std::string const& name)
{
    (void)name;
}
} // namespace Engine::Analytics
