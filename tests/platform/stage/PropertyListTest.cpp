// Property lists: every value type through nested dicts and arrays, wrong-type requests, damaged
// and missing input, and nesting too deep to walk.
#include "platform/stage/PropertyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <string>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/support/ThreadClock.h"
#include "tests/support/TempDir.h"

namespace
{
using Stage::PlistType;
using Stage::PlistValue;
using Stage::PropertyList;

// Feeds XML text to the loader, from memory or through temporary files, and checks both the tree
// of values that comes back and the lines written to the log. The log is part of the result: a
// sound read or a missing key must leave no PLIST line, while a wrong type or damaged text must
// leave at least one. Where the log matters, a capture is opened ahead of the step being judged,
// because it gathers what is logged during its own lifetime. The closing tests load one file from
// two threads and compare load times for two sizes of dictionary.
PlistValue Parse(std::string const& xml)
{
    return PropertyList::LoadDictionaryFromMemory(xml.data(), xml.size());
}

// The layout matters to the checks that use it. "zeta" comes first and "alpha" last, so a sorted
// key list would differ from document order. The spaces inside "zeta" must be kept while those
// around 42 must not spoil the number, and "alpha" mixes three types so that asking it for strings
// has something to reject.
std::string const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>zeta</key><string> spaced text </string>
    <key>count</key><integer> 42 </integer>
    <key>negative</key><integer>-7</integer>
    <key>speed</key><real>2.75</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>when</key><date>2011-05-01T10:00:00Z</date>
    <key>blob</key><data>AAEC</data>
    <key>empty</key><string/>
    <key>bodies</key>
    <dict>
        <key>balloon</key>
        <dict>
            <key>fixtures</key>
            <array>
                <dict>
                    <key>polygons</key>
                    <array>
                        <array><string>{10,-20}</string><string>{ 3.5 , 4 }</string><string>{0,0}</string></array>
                    </array>
                </dict>
            </array>
        </dict>
    </dict>
    <key>alpha</key><array><integer>1</integer><real>2.5</real><string>three</string></array>
</dict>
</plist>
)";

TEST(PropertyList, ReadsEveryValueTypeThroughNesting)
{
    // Opened before the parse and read at the very end, so the zero count covers the load and
    // every typed read in between, the one past the end of an array included.
    TestSupport::LogCapture log;
    PlistValue const root = Parse(kSheet);
    ASSERT_TRUE(root.IsDictionary());
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"zeta", "count", "negative", "speed", "on", "off",
                                                     "when", "blob", "empty", "bodies", "alpha"}));
    EXPECT_EQ(root.StringForKey("zeta"), " spaced text ");
    EXPECT_EQ(root.IntForKey("count"), 42);
    EXPECT_EQ(root.IntegerForKey("negative"), -7);
    EXPECT_FLOAT_EQ(root.FloatForKey("speed"), 2.75f);
    EXPECT_FLOAT_EQ(root.FloatForKey("count"), 42.0f); // integer read as a float
    EXPECT_EQ(root.IntForKey("speed"), 2);             // real read as an integer, truncated
    // Each fallback is the opposite of the stored flag, so a look-up that missed the key and
    // returned its fallback would fail here.
    EXPECT_TRUE(root.BoolForKey("on", false));
    EXPECT_FALSE(root.BoolForKey("off", true));
    // Dates and data come back as their text: "AAEC" is not decoded into bytes.
    EXPECT_EQ(root.StringForKey("when"), "2011-05-01T10:00:00Z");
    EXPECT_EQ(root.StringForKey("blob"), "AAEC");
    // An empty element is a present value, so the result is "" and not the fallback "x".
    EXPECT_EQ(root.StringForKey("empty", "x"), "");

    PlistValue const& polygons = root.DictionaryForKey("bodies")
                                     .DictionaryForKey("balloon")
                                     .ArrayForKey("fixtures")
                                     .At(0)
                                     .ArrayForKey("polygons");
    ASSERT_EQ(polygons.Count(), 1u);
    // Points stay plain strings at this level; the blanks in "{ 3.5 , 4 }" survive, and whoever
    // reads the numbers has to cope with them.
    EXPECT_EQ(polygons.At(0).StringArray(), (std::vector<std::string>{"{10,-20}", "{ 3.5 , 4 }", "{0,0}"}));

    PlistValue const& alpha = root.ArrayForKey("alpha");
    ASSERT_EQ(alpha.Count(), 3u);
    EXPECT_EQ(alpha.At(0).GetType(), PlistType::Integer);
    EXPECT_EQ(alpha.At(1).GetType(), PlistType::Real);
    EXPECT_EQ(alpha.At(2).AsString(), "three");
    // Index 3 is one past the end of three items. It gives a None value, and the log check below
    // shows that this is silent too.
    EXPECT_TRUE(alpha.At(3).IsNone());
    EXPECT_EQ(log.Count("PLIST:"), 0);
}

TEST(PropertyList, MissingKeysGiveTheFallbackSilently)
{
    TestSupport::LogCapture log;
    PlistValue const root = Parse(kSheet);
    EXPECT_EQ(root.StringForKey("nope", "dflt"), "dflt");
    EXPECT_EQ(root.IntForKey("nope", 9), 9);
    EXPECT_FLOAT_EQ(root.FloatForKey("nope", 1.5f), 1.5f);
    EXPECT_TRUE(root.DictionaryForKey("nope").IsNone());
    EXPECT_FALSE(root.HasKey("nope"));
    EXPECT_EQ(log.Count("PLIST:"), 0);
}

TEST(PropertyList, WrongTypesGiveTheFallbackAndALogLine)
{
    // Parsed once, outside the per-case captures, so the lines counted for a case come from its
    // own request and not from the load.
    PlistValue const root = Parse(kSheet);
    struct Case
    {
        char const* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // case that needed a capture would not convert to it.
        bool (*check)(PlistValue const&);
    };
    // The fallbacks mostly differ from what a quiet conversion would give: "on" read as an int
    // must be 3, not 1. For "int as bool" 42 would also convert to true, so there the log line is
    // what proves the refusal. The mixed array keeps just "three", hence size 1.
    Case const cases[] = {
        {"string as int", [](PlistValue const& r) { return r.IntForKey("zeta", 5) == 5; }},
        {"string as float", [](PlistValue const& r) { return r.FloatForKey("zeta", 0.5f) == 0.5f; }},
        {"int as string", [](PlistValue const& r) { return r.StringForKey("count", "d") == "d"; }},
        {"bool as int", [](PlistValue const& r) { return r.IntForKey("on", 3) == 3; }},
        {"int as bool", [](PlistValue const& r) { return r.BoolForKey("count", true); }},
        {"array as dict", [](PlistValue const& r) { return r.DictionaryForKey("alpha").IsNone(); }},
        {"dict as array", [](PlistValue const& r) { return r.ArrayForKey("bodies").IsNone(); }},
        {"key of an array", [](PlistValue const& r) { return r.ArrayForKey("alpha").Get("x").IsNone(); }},
        {"strings of a dict",
         [](PlistValue const& r) { return r.DictionaryForKey("bodies").StringArray().empty(); }},
        {"mixed array as strings",
         [](PlistValue const& r) { return r.ArrayForKey("alpha").StringArray().size() == 1; }},
    };
    for (Case const& c : cases)
    {
        TestSupport::LogCapture log;
        EXPECT_TRUE(c.check(root)) << c.what;
        // A lower bound rather than an exact count, since one request can meet several bad values:
        // the mixed array holds an integer and a real that are both not strings.
        EXPECT_GE(log.Count("PLIST:"), 1) << c.what;
    }
}

TEST(PropertyList, DamagedInputGivesAnEmptyResultAndALogLine)
{
    struct Case
    {
        char const* what;
        std::string xml;
        // A fragment of the expected message. An empty result looks the same for every kind of
        // damage, so this text is what shows that the input failed for the intended reason.
        char const* logText;
    };
    Case const cases[] = {
        {"empty", "", "empty"},
        {"not xml", "just some words", "not well-formed"},
        {"unclosed", "<plist><dict><key>a</key><string>x</string></plist>", "not well-formed"},
        {"wrong root", "<level><dict/></level>", "root element is <level>"},
        {"plist without value", "<plist version=\"1.0\"></plist>", "holds no value"},
        {"array root", "<plist><array><string>a</string></array></plist>", "root value is not a dict"},
        {"unknown root value", "<plist><banana/></plist>", "unknown element"},
    };
    for (Case const& c : cases)
    {
        TestSupport::LogCapture log;
        PlistValue const root = Parse(c.xml);
        EXPECT_TRUE(root.IsNone()) << c.what;
        // Count must be callable on a None value and give 0, so a caller can loop over a failed
        // load without testing it first.
        EXPECT_EQ(root.Count(), 0u) << c.what;
        EXPECT_TRUE(log.Contains(c.logText)) << c.what;
    }
}

TEST(PropertyList, BadEntriesAreSkippedAndTheRestIsKept)
{
    TestSupport::LogCapture log;
    // The parser has to get back in step after each fault. "orphan" comes with no key before it,
    // "lonely" is followed by another key instead of a value, and "last" is followed by the end of
    // the dict. None of these may shift a value onto the wrong key.
    PlistValue const root = Parse("<plist><dict>"
                                  "<string>orphan</string>"
                                  "<key>lonely</key>"
                                  "<key>n</key><integer>12abc</integer>"
                                  "<key>r</key><real>fast</real>"
                                  "<key>odd</key><banana/>"
                                  "<key>dup</key><integer>1</integer>"
                                  "<key>dup</key><integer>2</integer>"
                                  "<key>last</key>"
                                  "</dict></plist>");
    ASSERT_TRUE(root.IsDictionary());
    // "n" and "r" stay although their text is bad, "odd" goes because its element is unknown, and
    // "dup" is listed once.
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"n", "r", "dup"}));
    // The key exists with the value 0, so the fallback 5 is not used. A caller cannot tell bad
    // number text from a real 0 except by the log.
    EXPECT_EQ(root.IntForKey("n", 5), 0);
    EXPECT_FLOAT_EQ(root.FloatForKey("r", 5.0f), 0.0f);
    // The later of two equal keys wins: 1 is replaced by 2.
    EXPECT_EQ(root.IntForKey("dup"), 2);
    EXPECT_TRUE(log.Contains("without a key"));
    EXPECT_TRUE(log.Contains("key 'lonely' has no value"));
    EXPECT_TRUE(log.Contains("bad integer '12abc'"));
    EXPECT_TRUE(log.Contains("bad real 'fast'"));
    EXPECT_TRUE(log.Contains("unknown element <banana>"));
    EXPECT_TRUE(log.Contains("duplicate key 'dup'"));
    EXPECT_TRUE(log.Contains("key 'last' has no value"));
}

TEST(PropertyList, ExtremeNumbersConvertWithoutOverflow)
{
    TestSupport::LogCapture log;
    PlistValue const root =
        Parse("<plist><dict><key>big</key><real>1e300</real><key>nan</key><real>nan</real>"
              "<key>huge</key><integer>99999999999999999999</integer>"
              "<key>wide</key><integer>9000000000</integer></dict></plist>");
    // 1e300 is beyond both long long and float. Converting such a value directly is undefined
    // behaviour in C++, so each accessor has to clamp to the limit of its own type.
    EXPECT_EQ(root.IntegerForKey("big"), LLONG_MAX);
    EXPECT_EQ(root.IntForKey("big"), INT_MAX);
    EXPECT_FLOAT_EQ(root.FloatForKey("big"), FLT_MAX);
    // NaN has no nearest integer and reads as 0; the fallback 4 is not used because the key is
    // present and numeric.
    EXPECT_EQ(root.IntForKey("nan", 4), 0);
    EXPECT_EQ(root.IntegerForKey("huge", 4), 0); // out of range: logged, read as 0
    EXPECT_TRUE(log.Contains("bad integer"));
    // 9000000000 fits in 64 bits but not in a 32-bit int. It must clamp to the maximum, where
    // keeping the low 32 bits would give 410065408.
    EXPECT_EQ(root.IntForKey("wide"), INT_MAX);
}

TEST(PropertyList, DeepNestingIsCutOffWithoutCrashing)
{
    // One depth within the limit and one far beyond it: 50 levels must load completely and
    // quietly, 5000 must be refused.
    for (int const levels : {50, 5000})
    {
        std::string xml = "<plist>";
        for (int i = 0; i < levels; ++i)
        {
            xml += "<dict><key>k</key>";
        }
        xml += "<string>bottom</string>";
        for (int i = 0; i < levels; ++i)
        {
            xml += "</dict>";
        }
        xml += "</plist>";
        TestSupport::LogCapture log;
        PlistValue const root = Parse(xml);
        if (levels == 50)
        {
            // A pointer, because a reference could not be moved down a level on each turn. It
            // points into the tree owned by root, which must stay alive during the walk.
            PlistValue const* value = &root;
            for (int i = 0; i < levels; ++i)
            {
                value = &value->Get("k");
            }
            EXPECT_EQ(value->AsString(), "bottom");
            EXPECT_EQ(log.Count("PLIST:"), 0);
        }
        else
        {
            // Too deep a document gives no tree at all, rather than one cut off at the limit that
            // a caller might take for complete.
            EXPECT_TRUE(root.IsNone());
            EXPECT_TRUE(log.Contains("PLIST:"));
        }
    }
}

TEST(PropertyList, LoadsFromAFileAndReportsAMissingOne)
{
    TestSupport::TempDir dir;
    std::string const path = dir.Write("Particles/smoke.plist", kSheet);
    PlistValue const root = PropertyList::LoadDictionaryFromFile(path);
    EXPECT_EQ(root.IntForKey("count"), 42);

    // Opened after the good load, so the lines checked below belong to the absent file.
    TestSupport::LogCapture log;
    EXPECT_TRUE(PropertyList::LoadDictionaryFromFile(dir.Path() + "/absent.plist").IsNone());
    EXPECT_TRUE(log.Contains("PLIST: cannot read"));
    // The message must name the file, or the log would not show which of many sheets is absent.
    EXPECT_TRUE(log.Contains("absent.plist"));
}

TEST(PropertyList, TwoThreadsLoadAtOnce)
{
    TestSupport::TempDir dir;
    std::string const path = dir.Write("sheet.plist", kSheet);
    // One slot per thread, so neither writes where the other does, and the checks wait until both
    // are done.
    int counts[2] = {0, 0};
    auto load = [&path](int* count)
    {
        for (int i = 0; i < 100; ++i)
        {
            *count += PropertyList::LoadDictionaryFromFile(path).IntForKey("count") == 42 ? 1 : 0;
        }
    };
    std::thread other(load, &counts[0]);
    load(&counts[1]);
    // The join must come before the counts are read, and before path and counts go out of scope,
    // since the other thread uses both. Destroying a thread that is still joinable would also end
    // the process.
    other.join();
    EXPECT_EQ(counts[0], 100);
    EXPECT_EQ(counts[1], 100);
}
} // namespace

namespace
{
// A dictionary of n keys (a frame list, a shape list) is read in time linear in n: four times the keys
// take well under ten times as long (a quadratic read takes sixteen). Later
// duplicates still win, and every key is still found.
TEST(PropertyListTest, ABigDictionaryLoadsInLinearTimeAndFindsEveryKey)
{
    auto const document = [](int keys)
    {
        std::string xml = "<plist><dict>";
        for (int i = 0; i < keys; ++i)
        {
            // 7919 shares no factor with 20000 or 80000, so the remainders visit each number below
            // keys exactly once, in scattered order: for 20000 they run 0, 7919, 15838, 3757. The
            // product stays below 634 million for the larger size, within an int.
            xml += "<key>k" + std::to_string((i * 7919) % keys) + "</key><integer>" + std::to_string(i) +
                   "</integer>";
        }
        // "k0" was already written with the value 0 by the first turn of the loop, so this is the
        // one duplicate, placed as far from the original as it can be.
        return xml + "<key>k0</key><integer>-1</integer></dict></plist>";
    };
    std::string const smallXml = document(20000);
    std::string const bigXml = document(80000);
    auto const load = [](std::string const& xml, int keys)
    {
        TestSupport::LogCapture log; // the duplicate's line
        double const start = TestSupport::ThreadCpuSeconds();
        Stage::PlistValue const root = Stage::PropertyList::LoadDictionaryFromMemory(xml.data(), xml.size());
        // The clock is read before any check, so the look-ups below do not count as load time.
        double const seconds = TestSupport::ThreadCpuSeconds() - start;
        // The duplicate replaces a value and adds no entry, so the count equals the number of
        // distinct keys.
        EXPECT_EQ(root.Count(), static_cast<std::size_t>(keys));
        EXPECT_EQ(root.IntegerForKey("k0"), -1);
        for (int probe : {1, keys / 2, keys - 1})
        {
            EXPECT_TRUE(root.HasKey("k" + std::to_string(probe))) << probe;
        }
        EXPECT_EQ(log.Count("duplicate key 'k0'"), 1);
        return seconds;
    };
    // The sizes take turns and the quickest of five counts, so a busy machine's caches slow both alike.
    double small = 1e9;
    double big = 1e9;
    for (int round = 0; round < 5; ++round)
    {
        small = std::min(small, load(smallXml, 20000));
        big = std::min(big, load(bigXml, 80000));
    }
    EXPECT_LT(big / small, 10.0) << small << " s for 20000 keys, " << big << " s for 80000";
}
} // namespace
