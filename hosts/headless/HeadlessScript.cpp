// The headless host's input script: one event per line, a frame number, a command and its numbers.
// Pure text handling, no program state, so the fuzz tree builds it alone.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <utility>

#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/MenuScript.h"

namespace Headless
{
char const* const ScriptHazard::m_names[ScriptHazard::Count] = {"mine",
                                                                "missile",
                                                                "biplane",
                                                                "boss",
                                                                "coin",
                                                                "bullion",
                                                                "plans",
                                                                "plans-at",
                                                                "bundle",
                                                                "crate",
                                                                "biplane-ram",
                                                                "biplane-love",
                                                                "mines",
                                                                "heli-mines",
                                                                "balloon",
                                                                "zeppelin",
                                                                "zeppelin-props",
                                                                "gunship",
                                                                "gunship-pal",
                                                                "pirate",
                                                                "pirate-props",
                                                                "bomber",
                                                                "bomber-sidewinders",
                                                                "flak",
                                                                "pal-bomb"};

namespace
{
// A frame number: decimal digits only, within 64 bits.
bool ParseFrame(std::string const& text, std::uint64_t& out)
{
    char const* const end = text.data() + text.size();
    auto const result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc{} && result.ptr == end;
}
// A finite number no further from 0 than the limit.
bool Within(double value, double limit)
{
    return value >= -limit && value <= limit;
}

// A script line as a terminal can show it: printable ASCII as it stands, a backslash doubled, tab and
// carriage return as \t and \r, every other byte (control bytes, escapes, UTF-8) as \xNN.
std::string Escaped(std::string const& line)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size());
    for (char const c : line)
    {
        unsigned char const byte = static_cast<unsigned char>(c);
        if (c == '\\')
        {
            out += "\\\\";
        }
        else if (c == '\t')
        {
            out += "\\t";
        }
        else if (c == '\r')
        {
            out += "\\r";
        }
        else if (byte < 0x20 || byte > 0x7e)
        {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
        else
        {
            out += c;
        }
    }
    return out;
}
} // namespace

bool ParseScript(std::string const& text, std::vector<ScriptEvent_s>& out, std::string& error)
{
    using Kind = ScriptEvent_s::Kind;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#')
        {
            continue;
        }
        ScriptEvent_s event;
        std::string command;
        std::string rest;
        bool ok = ParseFrame(first, event.frame) && static_cast<bool>(words >> command);
        if (ok && command == "tilt")
        {
            event.kind = Kind::Tilt;
            ok = static_cast<bool>(words >> event.values[0] >> event.values[1] >> event.values[2]);
        }
        else if (ok && command == "weather")
        {
            event.kind = Kind::Weather;
            ok = static_cast<bool>(words >> event.values[0] >> event.values[1]);
        }
        else if (ok && command == "coins")
        {
            // What a test gives the run: a whole count a run's coins can hold.
            event.kind = Kind::Coins;
            long long coins = -1;
            ok = static_cast<bool>(words >> coins) && coins >= 0 && coins <= 2147483647;
            event.values[0] = static_cast<double>(coins);
        }
        else if (ok && command == "stick")
        {
            event.kind = Kind::Stick;
            std::string onOff;
            ok = static_cast<bool>(words >> onOff) && (onOff == "0" || onOff == "1");
            event.values[0] = onOff == "1" ? 1.0 : 0.0;
        }
        else if (ok && command == "energy")
        {
            // A test's blow or cure for the hero: a finite change no larger than a whole life ten times.
            event.kind = Kind::Energy;
            ok = static_cast<bool>(words >> event.values[0]) && event.values[0] >= -1000.0 &&
                 event.values[0] <= 1000.0;
        }
        else if (ok && command == "pal")
        {
            // A pal freed from a cage as the cage balloon frees one: a whole kind number 0..8.
            event.kind = Kind::Pal;
            std::string kind;
            ok = static_cast<bool>(words >> kind) && kind.size() == 1 && kind[0] >= '0' && kind[0] <= '8';
            event.values[0] = ok ? static_cast<double>(kind[0] - '0') : 0.0;
        }
        else if (ok && command == "hazard")
        {
            // A least hazard placed below the falling hero, by its name.
            event.kind = Kind::Hazard;
            std::string name;
            ok = static_cast<bool>(words >> name);
            auto const found =
                std::find(std::begin(ScriptHazard::m_names), std::end(ScriptHazard::m_names), name);
            ok = ok && found != std::end(ScriptHazard::m_names);
            int const hazard = ok ? static_cast<int>(found - std::begin(ScriptHazard::m_names)) : 0;
            event.values[0] = static_cast<double>(hazard);
            if (ok && ScriptHazard::IsPickup(hazard))
            {
                // A view point near the view (the spawners start things below its bottom edge).
                ok = static_cast<bool>(words >> event.values[1] >> event.values[2]) &&
                     Within(event.values[1], 1e5) && Within(event.values[2], 1e5);
                std::string delay;
                if (ok && hazard == ScriptHazard::Bundle && (words >> delay))
                {
                    char* end = nullptr;
                    event.values[3] = std::strtod(delay.c_str(), &end);
                    ok = *end == '\0' && event.values[3] >= 0.0 && event.values[3] <= 10.0;
                }
            }
            if (ok && hazard == ScriptHazard::Balloon)
            {
                // A kind 0..15 and a view point near the view.
                ok = static_cast<bool>(words >> event.values[3] >> event.values[1] >> event.values[2]) &&
                     event.values[3] >= 0.0 && event.values[3] <= 15.0 &&
                     event.values[3] == static_cast<double>(static_cast<int>(event.values[3])) &&
                     Within(event.values[1], 1e5) && Within(event.values[2], 1e5);
            }
            if (ok && ScriptHazard::IsMineFormation(hazard))
            {
                // The top row's view y and the count of mines.
                ok = static_cast<bool>(words >> event.values[1] >> event.values[2]) &&
                     Within(event.values[1], 1e5) && event.values[2] >= 1.0 && event.values[2] <= 48.0 &&
                     event.values[2] == static_cast<double>(static_cast<int>(event.values[2]));
                std::string shift;
                if (ok && (words >> shift))
                {
                    char* end = nullptr;
                    event.values[3] = std::strtod(shift.c_str(), &end);
                    ok = *end == '\0' && event.values[3] >= 0.0 && event.values[3] <= 102.0;
                }
            }
        }
        else if (ok && (command == "tv" || command == "language" || command == "deposit"))
        {
            // The front end's TV: a page or -1 (off), a language index, coins for the shop.
            event.kind = command == "tv" ? Kind::Tv : command == "language" ? Kind::Language : Kind::Deposit;
            int value = 0;
            ok = static_cast<bool>(words >> value);
            int const low = command == "tv" ? -1 : command == "language" ? 0 : 1;
            int const high = command == "tv" ? 10 : command == "language" ? 2 : 2147483647;
            ok = ok && value >= low && value <= high;
            event.values[0] = static_cast<double>(value);
        }
        else if (ok && command == "buy")
        {
            event.kind = Kind::Buy;
        }
        else if (ok && command == "coffin")
        {
            // The answer a finger gives the coffin question once it is on screen.
            event.kind = Kind::Coffin;
            std::string answer;
            ok = static_cast<bool>(words >> answer) && (answer == "accept" || answer == "decline");
            event.values[0] = answer == "accept" ? 1.0 : 2.0;
        }
        else if (ok && command == "menu")
        {
            // A menu button a finger presses once its group is on screen.
            event.kind = Kind::Menu;
            std::string button;
            ok = static_cast<bool>(words >> button) && MenuButtonIndex(button) >= 0;
            event.values[0] = ok ? static_cast<double>(MenuButtonIndex(button)) : 0.0;
        }
        else if (ok && (command == "entry" || command == "phase"))
        {
            // A catalogue name, looked up when the line is fed (the catalogue is made at boot).
            event.kind = command == "entry" ? Kind::Entry : Kind::Phase;
            ok = static_cast<bool>(words >> event.name);
        }
        else if (ok)
        {
            static constexpr std::pair<char const*, Kind::Enum> kTouchKinds[] = {
                {"touch-began", Kind::TouchBegan},
                {"touch-moved", Kind::TouchMoved},
                {"touch-ended", Kind::TouchEnded},
                {"touch-cancelled", Kind::TouchCancelled},
            };
            auto found = std::find_if(std::begin(kTouchKinds), std::end(kTouchKinds),
                                      [&command](auto const& k) { return command == k.first; });
            ok = found != std::end(kTouchKinds);
            if (ok)
            {
                event.kind = found->second;
                ok = static_cast<bool>(words >> event.touchId >> event.values[0] >> event.values[1]);
            }
        }
        if (ok && (words >> rest))
        {
            ok = false; // trailing words
        }
        if (!ok)
        {
            error = "script line " + std::to_string(lineNumber) + " not understood: " + Escaped(line);
            return false;
        }
        event.line = lineNumber;
        out.push_back(event);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](ScriptEvent_s const& a, ScriptEvent_s const& b) { return a.frame < b.frame; });
    return true;
}
} // namespace Headless
