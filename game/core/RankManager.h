#pragma once
// The rank table. What exists now: the raw rank from the career count of secured plans, which no
// saved career holds yet, so it is 0 (the first rank) until the statistics and ranks are built.
namespace Gravlin
{
class RankManager
{
public:
    int GetRawRank() const { return 0; }
};
} // namespace Gravlin
