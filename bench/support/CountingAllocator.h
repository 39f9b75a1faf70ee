#pragma once
// A counting allocator for the benchmarks that check a steady frame allocates nothing: linking
// CountingAllocator.cpp into a benchmark replaces the global operator new and delete with ones that
// count every allocation of the process (operator new only: C's malloc is not counted).
#include <cstdint>

namespace BenchSupport
{
// Allocations through operator new since the program started.
std::uint64_t AllocationCount();
} // namespace BenchSupport
