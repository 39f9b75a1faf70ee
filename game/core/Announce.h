#pragma once
// Screen announcements. What exists now: CreateAnnounce queues the text with its place and scale,
// and ProcessOutstandingAnnouncements lets the queued ones go (they are counted, not drawn: the
// announcement effect is not built). The queue holds at most kMaxQueued. GL thread only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

namespace Gravlin::Effects::Announce
{
constexpr std::size_t kMaxQueued = 16;

void CreateAnnounce(std::string const& text, b2Vec2 const& position, float scale);
void ProcessOutstandingAnnouncements();
std::size_t GetOutstandingCount();
unsigned long long GetShownCount();
} // namespace Gravlin::Effects::Announce
