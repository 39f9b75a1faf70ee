/*
 * Compiles a line-based sound table into two generated C++ include files and a list of tones for
 * the sound names. ParseSoundBank cuts the text into lines, Tokens and ParseLine turn a line into
 * an entry, and two later passes resolve same= references and lay the names out in one table,
 * where an entry is a start index and a count. The declarations, definitions and tones are all
 * derived from that finished bank. Both include files must come from the same bank, because the
 * second defines the members whose types and names the first declares.
 */
#include "tools/assetgen/SoundBank.h"

#include "tools/assetgen/Manifest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace AssetGen
{
namespace
{
std::string LineError(int line, std::string const& message)
{
    return "line " + std::to_string(line) + ": " + message;
}

// Whitespace-separated tokens; a token may hold a "double-quoted" part with spaces in it.
bool Tokens(std::string_view text, std::vector<std::string>& out, std::string& error)
{
    // Quotes are dropped and may open inside a token, so names="a b|c" becomes the single token
    // names=a b|c. There is no escape for a quote, and a '#' after the first token is ordinary
    // text.
    std::string token;
    bool quoted = false;
    bool any = false;
    for (char c : text)
    {
        if (c == '"')
        {
            quoted = !quoted;
            // Marks the token as begun even if nothing stands between the quotes, so "" is kept as
            // an empty field and the fields after it don't shift.
            any = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t'))
        {
            if (any)
            {
                out.push_back(token);
            }
            token.clear();
            any = false;
            continue;
        }
        token += c;
        any = true;
    }
    if (quoted)
    {
        error = "unterminated quote";
        return false;
    }
    if (any)
    {
        out.push_back(token);
    }
    return true;
}

bool Flag(std::string const& text, bool& value)
{
    if (text != "0" && text != "1")
    {
        return false;
    }
    value = text == "1";
    return true;
}

// "D", "D+N", "D-N" or a number.
bool Volume(std::string const& text, BankEntry_s& entry)
{
    if (!text.empty() && text[0] == 'D')
    {
        entry.fromDefault = true;
        entry.volume = 0.0;
        // The minus sign stays in the text handed to ParseDecimal and the plus sign is skipped, so
        // "D-2.5" stores -2.5 and "D+2.5" stores 2.5. With fromDefault set, volume is an offset
        // from the default, not a level.
        return text.size() == 1 || ((text[1] == '+' || text[1] == '-') &&
                                    ParseDecimal(text.substr(text[1] == '+' ? 2 : 1), entry.volume));
    }
    return ParseDecimal(text, entry.volume);
}

// "PATH{A..B}REST", "PATH{A,B,...}REST" or "P1|P2|...".
bool ExpandNames(std::string const& pattern, std::vector<std::string>& names)
{
    std::size_t const open = pattern.find('{');
    if (open == std::string::npos)
    {
        // Alternatives are split on '|' just in patterns without braces. With braces a '|' stays
        // in the head or tail as part of the name.
        for (std::string const& part : SplitOn(pattern, '|'))
        {
            names.push_back(part);
        }
        return !names.empty();
    }
    std::size_t const close = pattern.find('}', open);
    // One pair of braces is the limit; a second '{' is refused rather than expanded into
    // combinations.
    if (close == std::string::npos || pattern.find('{', open + 1) != std::string::npos)
    {
        return false;
    }
    std::string const head = pattern.substr(0, open);
    std::string const tail = pattern.substr(close + 1);
    std::string const inner = pattern.substr(open + 1, close - open - 1);
    std::size_t const dots = inner.find("..");
    if (dots != std::string::npos)
    {
        int first = 0;
        int last = 0;
        // Both ends are included, so "hit{1..3}" gives three names, and a range may give at most
        // 1000. The numbers are written again from their values, without any zero padding.
        if (!ParseWholeNumber(inner.substr(0, dots), first) ||
            !ParseWholeNumber(inner.substr(dots + 2), last) || last < first || last - first > 999)
        {
            return false;
        }
        for (int i = first; i <= last; ++i)
        {
            names.push_back(head + std::to_string(i) + tail);
        }
        return true;
    }
    for (std::string const& part : SplitOn(inner, ','))
    {
        int n = 0;
        if (!ParseWholeNumber(part, n))
        {
            return false;
        }
        names.push_back(head + std::to_string(n) + tail);
    }
    return !names.empty();
}

bool ParseLine(std::vector<std::string> const& t, BankEntry_s& e, std::string& error)
{
    // Nine fixed fields and at least one of names= or same= make ten. The test also keeps the
    // indexes 0 to 8 below within range.
    if (t.size() < 10)
    {
        error = "too few fields";
        return false;
    }
    // The ranges matter beyond this check: the numbers are written into generated casts to enum
    // types, and TypeName puts the last four values side by side as single digits.
    if (!ParseWholeNumber(t[0], e.bus) || e.bus < 0 || e.bus > 19 || !Flag(t[1], e.shuffle) ||
        !Flag(t[2], e.handle) || !ParseWholeNumber(t[3], e.variation) || e.variation < 0 || e.variation > 1 ||
        !ParseWholeNumber(t[4], e.playback) || e.playback < 0 || e.playback > 1)
    {
        error = "bad template arguments";
        return false;
    }
    e.member = t[5];
    if (e.member.empty() || !(std::isupper(static_cast<unsigned char>(e.member[0]))))
    {
        error = "bad member name \"" + e.member + "\"";
        return false;
    }
    if (t[6] != "A" && t[6] != "B" && t[6] != "C")
    {
        error = "form must be A, B or C";
        return false;
    }
    e.form = t[6][0];
    if (!ParseWholeNumber(t[7], e.count) || e.count < 1 || !Volume(t[8], e))
    {
        error = "bad count or volume";
        return false;
    }
    // The optional fields start after the volume, or four places later for form C, whose range
    // numbers have no key and must come directly after it.
    std::size_t next = 9;
    if (e.form == 'C')
    {
        for (int i = 0; i < 4; ++i, ++next)
        {
            if (next >= t.size() || !ParseDecimal(t[next], e.range[i]))
            {
                error = "form C needs four range numbers";
                return false;
            }
        }
    }
    std::set<std::string> seen;
    for (; next < t.size(); ++next)
    {
        std::size_t const eq = t[next].find('=');
        std::string const key = t[next].substr(0, eq);
        std::string const value = eq == std::string::npos ? std::string() : t[next].substr(eq + 1);
        // insert reports a key that was already there, so a second seconds= is an error instead of
        // overriding the first. The cut is at the first '=', so a value may contain more of them.
        if (eq == std::string::npos || !seen.insert(key).second)
        {
            error = "bad or repeated field \"" + t[next] + "\"";
            return false;
        }
        bool ok = true;
        if (key == "names")
        {
            ok = ExpandNames(value, e.names);
            // The raw value is examined as well as the resulting names, so "a||b" or a trailing
            // '|' is refused whether or not SplitOn returns the empty piece. A name ending in '/'
            // has a folder but no file.
            bool const emptyPart = value.empty() || value.front() == '|' || value.back() == '|' ||
                                   value.find("||") != std::string::npos;
            for (std::string const& name : e.names)
            {
                if (emptyPart || name.empty() || name.back() == '/')
                {
                    error = "an empty name in \"" + t[next] + "\"";
                    return false;
                }
            }
        }
        else if (key == "same")
        {
            e.same = value;
        }
        else if (key == "seconds")
        {
            ok = ParseDecimal(value, e.seconds) && e.seconds > 0.0 && e.seconds <= 60.0;
            e.secondsGiven = true;
        }
        else if (key == "hz")
        {
            ok = ParseDecimal(value, e.frequency) && e.frequency >= 20.0 && e.frequency <= 8000.0;
        }
        else
        {
            ok = false;
        }
        if (!ok)
        {
            error = "bad field \"" + t[next] + "\"";
            return false;
        }
    }
    // The two counts are 0 or 1, so they are equal when both keys are given and also when neither
    // is.
    if (seen.count("names") == seen.count("same"))
    {
        error = "give names= or same=, one of them";
        return false;
    }
    // For same= the names aren't known yet; ParseSoundBank compares the two counts once the whole
    // table is read.
    if (seen.count("names") != 0 && static_cast<int>(e.names.size()) != e.count)
    {
        error =
            "the names give " + std::to_string(e.names.size()) + ", the count is " + std::to_string(e.count);
        return false;
    }
    return true;
}

std::string Number(double value)
{
    char text[32];
    // Nine significant digits are enough to bring a float back exactly.
    std::snprintf(text, sizeof text, "%.9g", value);
    std::string out = text;
    // "1f" is not a valid C++ literal, so a whole number gets ".0": 1 becomes 1.0f, 0.25 becomes
    // 0.25f, and a form with an exponent such as 1e+20 is left alone.
    if (out.find_first_of(".e") == std::string::npos)
    {
        out += ".0";
    }
    return out + "f";
}

std::string Quoted(std::string const& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string TypeName(BankEntry_s const& e)
{
    // The five values are exactly the template arguments, so equal names mean equal types. Bus 3
    // with shuffle on, handle off, variation 0 and playback 1 gives Entry_3_1001_t.
    return "Entry_" + std::to_string(e.bus) + "_" + (e.shuffle ? "1" : "0") + (e.handle ? "1" : "0") +
           std::to_string(e.variation) + std::to_string(e.playback) + "_t";
}

std::string VolumeExpr(BankEntry_s const& e)
{
    if (!e.fromDefault)
    {
        return Number(e.volume);
    }
    if (e.volume == 0.0)
    {
        return "SPEECH_DEFAULT_VOLUME";
    }
    // The sign becomes the operator and the magnitude follows it: an offset of -2.5 is written as
    // SPEECH_DEFAULT_VOLUME - 2.5f.
    return "SPEECH_DEFAULT_VOLUME " + std::string(e.volume < 0.0 ? "- " : "+ ") +
           Number(e.volume < 0.0 ? -e.volume : e.volume);
}

bool WriteIfChanged(std::string const& path, std::string const& text, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream old;
    old << in.rdbuf();
    // A file that already holds this text isn't touched and keeps its modification time, so a
    // build that goes by timestamps has nothing to redo. Reading through rdbuf() leaves the state
    // of the stream alone, so it still tells here whether the file could be opened.
    if (in && old.str() == text)
    {
        return true;
    }
    // Closed before the same path is opened for writing, since an open reader can block that on
    // some platforms.
    in.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

constexpr char kGeneratedBanner[] =
    "// Generated by assetgen --bank from assets/soundbank.txt; edit the table, not this file.\n";
} // namespace

bool ParseSoundBank(std::string_view text, Bank_s& bank, std::string& error)
{
    bank = Bank_s{};
    std::map<std::string, std::size_t> byMember;
    int number = 0;
    std::size_t start = 0;
    // The bound includes text.size(), so text that ends in a newline gives one more, empty line,
    // which is skipped. After the last line start becomes size + 1 and the loop ends.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the messages give line numbers as
        // an editor shows them.
        ++number;
        if (!raw.empty() && raw.back() == '\r')
        {
            raw.remove_suffix(1);
        }
        std::size_t const first = raw.find_first_not_of(" \t");
        if (first == std::string_view::npos || raw[first] == '#')
        {
            continue;
        }
        std::vector<std::string> tokens;
        BankEntry_s entry;
        entry.line = number;
        if (!Tokens(raw, tokens, error) || !ParseLine(tokens, entry, error))
        {
            error = LineError(number, error);
            return false;
        }
        // The map stores an index because push_back may move the entries. It must be taken before
        // the entry is added, when size() is still the index the entry will get.
        if (!byMember.emplace(entry.member, bank.entries.size()).second)
        {
            error = LineError(number, entry.member + " is given twice");
            return false;
        }
        bank.entries.push_back(std::move(entry));
    }
    // Shared slices: the names of the member named, placed where the first of the two stands.
    for (BankEntry_s& e : bank.entries)
    {
        if (e.same.empty())
        {
            continue;
        }
        auto found = byMember.find(e.same);
        // This pass runs after all lines are read, so same= may name a later member. The target
        // must own its names, which rules out chains, loops and a member naming itself.
        if (found == byMember.end() || !bank.entries[found->second].same.empty())
        {
            error = LineError(e.line, "same=" + e.same + " names no member with names of its own");
            return false;
        }
        BankEntry_s const& owner = bank.entries[found->second];
        if (owner.count != e.count)
        {
            error = LineError(e.line, "the count differs from " + e.same + "'s");
            return false;
        }
        // The copy lets the next pass insert the names from whichever of the sharing entries comes
        // first.
        e.names = owner.names;
    }
    std::map<std::string, int> placed; // member owning a slice -> its first name
    for (BankEntry_s& e : bank.entries)
    {
        // Sharing entries look up the same key. If A has same=B and stands before B with 3 names,
        // A places them at index 0, B finds that slice and gets 0 too, and the table grows by 3,
        // not 6.
        std::string const& owner = e.same.empty() ? e.member : e.same;
        auto found = placed.find(owner);
        if (found != placed.end())
        {
            e.firstName = found->second;
            continue;
        }
        e.firstName = static_cast<int>(bank.nameTable.size());
        placed.emplace(owner, e.firstName);
        bank.nameTable.insert(bank.nameTable.end(), e.names.begin(), e.names.end());
    }
    if (bank.entries.empty())
    {
        error = "the table has no entries";
        return false;
    }
    return true;
}

std::string BankDeclarations(Bank_s const& bank)
{
    std::string out = kGeneratedBanner;
    std::set<std::string> types;
    for (BankEntry_s const& e : bank.entries)
    {
        // An alias is written the first time its type turns up, and ahead of all members, which
        // are declared with these names further down. The size of the set becomes
        // kInstantiationCount.
        if (types.insert(TypeName(e)).second)
        {
            out += "using " + TypeName(e) +
                   " = Engine::AD::SoundEntry_c<static_cast<Engine::AD::BUS::Enum>(" + std::to_string(e.bus) +
                   "), " + (e.shuffle ? "true" : "false") + ", " + (e.handle ? "true" : "false") +
                   ", static_cast<Engine::AD::VARIATION::Enum>(" + std::to_string(e.variation) +
                   "), static_cast<Engine::AD::PLAYBACK::Enum>(" + std::to_string(e.playback) + ")>;\n";
        }
    }
    out += "static constexpr int kEntryCount = " + std::to_string(bank.entries.size()) + ";\n";
    out += "static constexpr int kNameCount = " + std::to_string(bank.nameTable.size()) + ";\n";
    out += "static constexpr int kInstantiationCount = " + std::to_string(types.size()) + ";\n";
    for (BankEntry_s const& e : bank.entries)
    {
        out += "static " + TypeName(e) + " " + e.member + ";\n";
    }
    return out;
}

std::string BankDefinitions(Bank_s const& bank)
{
    std::string out = kGeneratedBanner;
    out += "char const* SoundList_c::s_names[" + std::to_string(bank.nameTable.size()) + "] = {\n";
    for (std::string const& name : bank.nameTable)
    {
        out += "    " + Quoted(name) + ",\n";
    }
    out += "};\n\n";
    for (BankEntry_s const& e : bank.entries)
    {
        // Names are reached as an offset into the shared array: an entry with firstName 4 and
        // count 3 is constructed with s_names + 4, 3 and its volume, so the order of the table
        // must match the indexes ParseSoundBank gave out.
        out += "SoundList_c::" + TypeName(e) + " SoundList_c::" + e.member + "(s_names + " +
               std::to_string(e.firstName) + ", " + std::to_string(e.count) + ", " + VolumeExpr(e);
        // The form decides the arguments after the volume: A adds none, B adds a fixed 1.0f and C
        // its four range numbers in the order of the table.
        if (e.form == 'B')
        {
            out += ", 1.0f";
        }
        else if (e.form == 'C')
        {
            for (double r : e.range)
            {
                out += ", " + Number(r);
            }
        }
        out += ");\n";
    }
    out += "\nSoundList_c::EntryInfo_s const SoundList_c::kEntries[" + std::to_string(bank.entries.size()) +
           "] = {\n";
    for (BankEntry_s const& e : bank.entries)
    {
        // The volume at the end is the raw number from the table. For an entry based on the
        // default it is just the offset, and the true or false before it tells which of the two it
        // is.
        out += "    {" + Quoted(e.member) + ", &" + e.member + ", " + std::to_string(e.bus) + ", " +
               (e.shuffle ? "true" : "false") + ", " + (e.handle ? "true" : "false") + ", " +
               std::to_string(e.variation) + ", " + std::to_string(e.playback) + ", '" + e.form + "', " +
               std::to_string(e.count) + ", " + std::to_string(e.firstName) + ", " +
               (e.fromDefault ? "true" : "false") + ", " + Number(e.volume) + "},\n";
    }
    out += "};\n";
    return out;
}

bool WriteBankSources(std::string const& tablePath, std::string const& outDir, std::string& error)
{
    std::ifstream in(tablePath, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + tablePath;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Bank_s bank;
    // Parsing comes before the output folder is created or a file is opened, so a faulty table
    // leaves the earlier generated files as they were.
    if (!ParseSoundBank(text.str(), bank, error))
    {
        error = tablePath + ": " + error;
        return false;
    }
    std::error_code ec;
    // The error code is not examined: it keeps the call from throwing, and a folder that couldn't
    // be made shows up as a failed write below.
    std::filesystem::create_directories(outDir, ec);
    return WriteIfChanged(outDir + "/SoundListMembers.inc", BankDeclarations(bank), error) &&
           WriteIfChanged(outDir + "/SoundListDefinitions.inc", BankDefinitions(bank), error);
}

std::vector<BankTone_s> BankTones(Bank_s const& bank)
{
    std::vector<BankTone_s> tones;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < bank.entries.size(); ++i)
    {
        BankEntry_s const& e = bank.entries[i];
        if (!e.same.empty())
        {
            continue; // the entry that gives the names gives their tones
        }
        // Without hz= the pitch follows from the position in the table: entry 3 starts at 330, and
        // entry 53 does too because the step repeats after 50. Entries with same= count as
        // positions, so inserting a row shifts the default pitches after it.
        double const base = e.frequency > 0.0 ? e.frequency : 300.0 + 10.0 * static_cast<double>(i % 50);
        for (std::size_t k = 0; k < e.names.size(); ++k)
        {
            // A name used by several entries gets one tone, with the length and pitch of the first
            // entry that lists it. k still advances past such a name, so the others in the entry
            // keep their 40 step spacing: 330, 370, 410.
            if (seen.insert(e.names[k]).second)
            {
                tones.push_back({e.names[k], e.seconds, base + 40.0 * static_cast<double>(k), e.secondsGiven,
                                 e.frequency > 0.0, e.playback == 1});
            }
        }
    }
    return tones;
}
} // namespace AssetGen
