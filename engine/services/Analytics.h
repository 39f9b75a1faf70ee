#pragma once
// Analytics events by name ("UseCoffin", "CollectPet:" + pal name). No analytics service exists on
// this platform, so the events go nowhere. Any thread.
#include <string>

namespace Engine::Analytics
{
void LogEvent(std::string const& name);
void LogTimedEventStart(std::string const& name);
void LogTimedEventEnd(std::string const& name);
} // namespace Engine::Analytics
