// String helpers of the engine layer; see StringUtils.h.
#include "engine/core/StringUtils.h"

#include <cmath>
#include <cstdio>

namespace Engine::General::StringUtils
{
namespace
{
// Both trims match against this set one character at a time; a form feed or a non-breaking space
// is not in it and stays in the text.
constexpr char kBlanks[] = " \t\n\r";
// Largest magnitude whose hour count still fits a long long with room to spare.
constexpr double kMaxSeconds = 9.0e18;
} // namespace

std::string FormatAsTime(float seconds)
{
    double total = static_cast<double>(seconds);
    if (!std::isfinite(total))
    {
        total = 0.0;
    }
    // The clamp has to come before the cast below, because converting a double outside the range
    // of long long is undefined.
    total = std::fmax(-kMaxSeconds, std::fmin(kMaxSeconds, total));
    // Each unit is cut from what the larger one left over: 3725.9 gives 1 hour with 125.9 s left,
    // then 2 minutes with 5.9 s left, then 5 seconds.
    long long const hours = static_cast<long long>(total / 3600.0);
    double const afterHours = total - static_cast<double>(hours) * 3600.0;
    int const minutes = static_cast<int>(afterHours / 60.0);
    int const secs = static_cast<int>(afterHours - minutes * 60.0);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%lld:%02d:%02d", hours, minutes, secs);
    return buffer;
}

std::string FormatAsNumber(unsigned int n)
{
    unsigned int const millions = n / 1000000u;
    // Only this group and the units are reduced modulo 1000. For 1005007 the groups are 1, 5 and
    // 7, and the %03u padding below turns the last two into 005 and 007; the leading group is
    // printed unpadded.
    unsigned int const thousands = (n / 1000u) % 1000u;
    unsigned int const units = n % 1000u;
    char buffer[32];
    if (millions > 0)
    {
        std::snprintf(buffer, sizeof buffer, "%u,%03u,%03u", millions, thousands, units);
    }
    else if (thousands > 0)
    {
        std::snprintf(buffer, sizeof buffer, "%u,%03u", thousands, units);
    }
    else
    {
        std::snprintf(buffer, sizeof buffer, "%u", units);
    }
    return buffer;
}

std::string TrimLeft(std::string const& text)
{
    std::size_t const first = text.find_first_not_of(kBlanks);
    // Text made only of blanks must be caught here, since substr with npos as its start throws.
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(std::string const& text)
{
    std::size_t const last = text.find_last_not_of(kBlanks);
    // The index of the last character kept becomes a length by adding 1.
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(std::string const& text)
{
    return TrimRight(TrimLeft(text));
}

bool HasEnding(std::string const& text, std::string const& ending)
{
    // The size test goes first: with a longer ending the unsigned subtraction would wrap and
    // compare would throw. An empty ending always matches.
    return ending.size() <= text.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void Split(std::vector<std::string>& out, std::string const& text, std::string const& separator)
{
    // An empty separator is found at every position without moving start on, so the loop below
    // would never finish.
    if (separator.empty())
    {
        out.push_back(text);
        return;
    }
    std::size_t start = 0;
    std::size_t found = text.find(separator, start);
    while (found != std::string::npos)
    {
        // Adjacent separators give an empty piece: "a,,b" split at "," appends "a", "" and "b".
        // Pieces already in out are kept.
        out.push_back(text.substr(start, found - start));
        start = found + separator.size();
        found = text.find(separator, start);
    }
    out.push_back(text.substr(start));
}
} // namespace Engine::General::StringUtils
