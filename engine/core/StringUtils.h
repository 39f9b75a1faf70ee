#pragma once
// String helpers of the engine layer: times and counts as the player reads them, trimming of
// blanks (spaces, tabs, line feeds, carriage returns), endings and splitting. Pure functions.
#include <string>
#include <vector>

namespace Engine::General::StringUtils
{
/// Whole hours, then minutes and seconds of the rest as two digits each, joined by ":", every unit
/// truncated towards zero: 3725.9 gives "1:02:05". A non-finite time is 0; hours are capped at
/// what a 64-bit count holds.
std::string FormatAsTime(float seconds);

/// n with "," between groups of three digits; everything above the thousands is one group:
/// 1005007 gives "1,005,007", 1234567890 gives "1234,567,890".
std::string FormatAsNumber(unsigned int n);

std::string TrimLeft(std::string const& text);
std::string TrimRight(std::string const& text);
std::string Trim(std::string const& text);

/// Whether text ends with ending (false when ending is longer).
bool HasEnding(std::string const& text, std::string const& ending);

/// Appends to out the pieces of text between separators, empty pieces and the piece after the last
/// separator included; an empty separator gives text as the single piece.
void Split(std::vector<std::string>& out, std::string const& text, std::string const& separator);
} // namespace Engine::General::StringUtils
