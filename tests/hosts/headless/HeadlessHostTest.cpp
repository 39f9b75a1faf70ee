// The headless host's arguments (strict counts, --help, --trace, --verbose) and its frame trace: the
// generator-step counter reads without disturbing, the draw hash covers what was drawn and not where
// the pack lies, and the trace file's line format.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hosts/headless/FrameTrace.h"
#include "hosts/headless/HeadlessHost.h"
#include "platform/stage/Texture.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/support/TempDir.h"

namespace
{
// Gives the option parser an argument list as main would get it: the program name goes in front,
// and each string is passed as a writable char pointer. args is taken by value so that this copy
// can be changed and its characters outlive the call to ParseOptions. The parser's verdict is
// returned unchanged, with out and error as it left them.
bool Parse(std::vector<std::string> args, Headless::Options_s& out, std::string& error)
{
    // The name must go in before the pointers are taken. Inserting moves the strings, and a short
    // string keeps its characters inside the object, so a pointer taken earlier would no longer
    // point at its text.
    args.insert(args.begin(), "gravlin-headless");
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        // data() ends in a null character, so each entry reads as a C string. The array itself has
        // no closing null entry, which leaves argc as its bound.
        argv.push_back(arg.data());
    }
    return Headless::ParseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

// Runs a table of accepted and refused arguments first, then parses two accepted ones again to
// check the stored number as well as the verdict.
TEST(HeadlessOptionsTest, CountsAndTimesAreStrict)
{
    struct Case
    {
        std::vector<std::string> args;
        bool ok;
    };
    // The rows sit on the edges of the ranges. 9223372036854775808 is 2^63, one more than a signed
    // 64-bit number can hold, while its negative is the smallest such number and must pass. A sign
    // is refused for a frame count, but a minus is fine for a time. A leading plus or space is
    // refused for both, though the C number functions would skip them. The divisor takes whole
    // numbers from 1 to 4.
    Case const cases[] = {
        {{"--frames", "600"}, true},
        {{"--frames", " -1"}, false},
        {{"--frames", "-1"}, false},
        {{"--frames", "+5"}, false},
        {{"--frames", " 5"}, false},
        {{"--frames", "100000000000000000000000"}, false},
        {{"--time-of-day", "1000000000"}, true},
        {{"--time-of-day", "-5"}, true},
        {{"--time-of-day", " 5"}, false},
        {{"--time-of-day", "+5"}, false},
        {{"--time-of-day", "9223372036854775808"}, false},
        {{"--time-of-day", "-9223372036854775808"}, true},
        {{"--capture-frames", "every:+2"}, false},
        {{"--trace"}, false},
        {{"--surface-divisor", "1"}, true},
        {{"--surface-divisor", "4"}, true},
        {{"--surface-divisor", "0"}, false},
        {{"--surface-divisor", "5"}, false},
        {{"--surface-divisor", "0.5"}, false},
    };
    for (Case const& c : cases)
    {
        // Options and error are new for each row, so nothing set by an earlier row can affect a
        // later verdict.
        Headless::Options_s options;
        std::string error;
        // The message shows the first and last argument, which is the option and its value. For a
        // lone option such as --trace both are the same string.
        EXPECT_EQ(Parse(c.args, options, error), c.ok) << c.args.front() << " " << c.args.back();
    }
    Headless::Options_s options;
    std::string error;
    // The expected value assumes a signed 64-bit time_t, whose minimum is exactly this number.
    // Parsing the digits first and negating afterwards would overflow here.
    ASSERT_TRUE(Parse({"--time-of-day", "-9223372036854775808"}, options, error));
    EXPECT_EQ(options.timeOfDay, std::numeric_limits<std::time_t>::min());
    ASSERT_TRUE(Parse({"--surface-divisor", "2"}, options, error));
    EXPECT_EQ(options.surfaceDivisor, 2u);
}

TEST(HeadlessOptionsTest, FlagsAndTheTraceFile)
{
    Headless::Options_s options;
    std::string error;
    // The file name stands between two flags, which shows that --trace consumes exactly one
    // argument and that --verbose and --help consume none. Asking for help is a successful parse.
    ASSERT_TRUE(Parse({"--verbose", "--trace", "t.txt", "--help"}, options, error)) << error;
    EXPECT_TRUE(options.verbose);
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.trace, "t.txt");
    std::string const usage = Headless::Usage();
    // "--capture " carries a trailing space on purpose: without it the text of --capture-frames
    // would satisfy the search, and a missing --capture would go unnoticed.
    for (char const* option :
         {"--frames", "--time-of-day", "--assets", "--documents", "--script", "--demo", "--gles2",
          "--capture ", "--capture-frames", "--trace", "--fail-on", "--verbose", "--help"})
    {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.find("test game"), std::string::npos) << "the real game is the game";
}

// A folder exists as a path but cannot serve as a script. Run must report this with the result 2
// before it calls the launch function it was given.
TEST(HeadlessRunTest, AScriptThatIsAFolderIsRefusedBeforeAnythingRuns)
{
    TestSupport::TempDir dir;
    Headless::Options_s options;
    options.script = dir.Path();
    bool launched = false;
    // The callback records that it was called and returns true, so a launch would count as
    // successful and the flag would still give it away.
    EXPECT_EQ(Headless::Run(options,
                            [&launched](int, int)
                            {
                                launched = true;
                                return true;
                            }),
              2);
    EXPECT_FALSE(launched);
}

// Follows the shared 48-bit generator through known numbers of draws and compares the counter with
// them. The order matters, since each Take measures from the one before it.
TEST(RandomDrawCounterTest, CountsEveryDrawAndLeavesTheGeneratorAsItWas)
{
    srand48(12345);
    std::uint64_t const before = Headless::RandomDrawCounter::ReadState();
    EXPECT_EQ(Headless::RandomDrawCounter::ReadState(), before) << "reading does not move the state";
    // Draws the first number of this seed to learn what it is. That moves the generator on by one
    // step, so the same seed is set again below before the counter is made.
    long const expected = lrand48();
    srand48(12345);
    // Made after the seeding and before the next draw, because the counter measures from the state
    // it finds at this point.
    Headless::RandomDrawCounter counter;
    EXPECT_EQ(lrand48(), expected) << "the counter's reading left the sequence alone";
    // Take returns the steps since the previous Take, or since construction, and starts afresh.
    // One draw gives 1, and asking again with no draw between gives 0.
    EXPECT_EQ(counter.Take(), 1u);
    EXPECT_EQ(counter.Take(), 0u);
    // drand48 and lrand48 advance the same state by one step each, so 500 rounds of two calls make
    // 1000 draws.
    for (int i = 0; i < 500; ++i)
    {
        (void)drand48();
        (void)lrand48();
    }
    EXPECT_EQ(counter.Take(), 1000u);
    // The state was read right after seeding. Since the second seeding there has been 1 draw and
    // then 1000 more, so advancing that first state by 1001 steps must give the present one.
    EXPECT_EQ(Headless::RandomDrawCounter::ReadState(), Headless::RandomDrawCounter::Advance(before, 1001));
    // seed48 takes the 48-bit state as three 16-bit parts and replaces the current one, a jump
    // that did not come from drawing.
    unsigned short far[3] = {1, 2, 3};
    seed48(far); // another seed: no step count leads there
    // The counter reports kUnknown for the jump instead of a number, yet takes the new state as
    // its next starting point. That is why the following Take gives 0 and not kUnknown again.
    EXPECT_EQ(counter.Take(), Headless::RandomDrawCounter::kUnknown);
    EXPECT_EQ(counter.Take(), 0u);
}

// One frame: a clear, a colour quad and one textured quad of a texture at path, shifted by dx.
std::uint64_t DrawOneFrame(std::string const& assetRoot, std::string const& path, float dx)
{
    // The tracing backend owns the null backend it wraps. The asset root is handed over so that a
    // texture's path can count in the hash without the part that depends on the pack's location.
    Headless::TracingBackend backend(std::make_unique<Stage::NullBackend>(), assetRoot);
    Stage::ImageRGBA_s image;
    image.width = 2;
    image.height = 2;
    // 2 by 2 pixels of 4 bytes each make 16 bytes.
    image.pixels.assign(16, 200);
    Stage::Texture* texture = Stage::Texture::Create(std::move(image), path);
    Stage::Quad quad;
    // Only this one coordinate depends on dx: 0 leaves it at 10, and 0.5 makes it 10.5. Two frames
    // with the same path and root therefore differ in a single vertex value.
    quad.topRight.x = 10.0f + dx;
    backend.BeginFrame(Stage::Size{100, 100}, Stage::Mat4{});
    backend.Clear(Stage::Color4F{0, 0, 0, 1});
    backend.DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {5, 5}}, 0.0f, Stage::Color4B{},
                           Stage::BlendFunc{});
    backend.DrawQuads(texture, Stage::Mat4{}, std::span<Stage::Quad const>(&quad, 1), Stage::BlendFunc{});
    backend.EndFrame();
    // The colour quad and the textured quad are the two draw calls; the clear is not counted.
    EXPECT_EQ(backend.DrawCallCount(), 2u) << "every call reaches the wrapped backend";
    // The texture is released after the frame has ended, when no draw needs it any more. The hash
    // is a plain number and stays readable afterwards.
    texture->Release();
    return backend.LastFrameHash();
}

TEST(TracingBackendTest, TheHashFollowsWhatIsDrawnNotWhereThePackLies)
{
    // The reference hash. The comparisons below change one thing at a time: nothing, the pack's
    // folder, the file name, then a vertex.
    std::uint64_t const a = DrawOneFrame("/one/", "/one/Shared/a.png", 0.0f);
    EXPECT_EQ(DrawOneFrame("/one/", "/one/Shared/a.png", 0.0f), a);
    // Root and path change together, so what remains below the root is Shared/a.png in both cases
    // and the hash must match.
    EXPECT_EQ(DrawOneFrame("/elsewhere/pack/", "/elsewhere/pack/Shared/a.png", 0.0f), a);
    EXPECT_NE(DrawOneFrame("/one/", "/one/Shared/b.png", 0.0f), a);
    EXPECT_NE(DrawOneFrame("/one/", "/one/Shared/a.png", 0.5f), a) << "a moved vertex changes the hash";
}

TEST(FrameTraceFileTest, OneLinePerFrameWithItsFields)
{
    TestSupport::TempDir dir;
    std::string const path = dir.Path() + "/trace.txt";
    Headless::FrameTraceFile trace;
    ASSERT_TRUE(trace.Open(path));
    // The arguments follow the order of the fields in the line: frame, hash, random draws, draw
    // calls, total draw calls, loading frames, events. The hash is written as 16 hex digits with
    // leading zeros, so 0xabc becomes 0000000000000abc.
    trace.Write(1, 0xabcull, 3, 5, 5, 1, 0);
    // kUnknown is written as a question mark, not as its number. The running total is passed in by
    // the caller: 5 from the first frame and 2 from this one make 7.
    trace.Write(2, 0x1ull, Headless::RandomDrawCounter::kUnknown, 2, 7, 1, 4);
    // The file is closed before it is read back, since buffered lines need not have reached the
    // disk until then. The result also tells whether closing succeeded.
    ASSERT_TRUE(trace.Close());
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(
        text.str(),
        "frame=1 draw_hash=0000000000000abc random_draws=3 draw_calls=5 total_draw_calls=5 loading_frames=1 "
        "events=0\n"
        "frame=2 draw_hash=0000000000000001 random_draws=? draw_calls=2 total_draw_calls=7 loading_frames=1 "
        "events=4\n");
    // Open does not create missing parent folders; it reports failure.
    EXPECT_FALSE(trace.Open(dir.Path() + "/no/such/folder/trace.txt"));
}
} // namespace

namespace
{
// One script line after a comment and a blank line, and whether it parses to a single event of the
// kind with the value, at line 3; a refused line names line 3.
struct LineRow
{
    char const* line;
    bool ok;
    // The expected values[0] of the event; it is not looked at when the line is refused.
    double value;
};

// Parses each row as a small script of its own and checks either the one event or the error. It
// suits lines whose whole result is a single number; tests with names or several numbers have
// their own loops.
void CheckLineTable(std::span<LineRow const> rows, Headless::ScriptEvent_s::Kind::Enum kind)
{
    for (LineRow const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        std::string const text = std::string("# a comment\n\n") + row.line + "\n";
        // A failed ASSERT leaves this helper, so the rows after it are not tried, and events[0] is
        // never read from an empty list.
        ASSERT_EQ(Headless::ParseScript(text, events, error), row.ok) << row.line;
        if (row.ok)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, kind);
            EXPECT_EQ(events[0].values[0], row.value);
            EXPECT_EQ(events[0].line, 3) << row.line;
        }
        else
        {
            // The space after the 3 keeps a number such as 30 from matching.
            EXPECT_NE(error.find("script line 3 "), std::string::npos) << error;
        }
    }
}
} // namespace

// The pal line takes one kind digit 0..8; anything else is refused with its line number, and every
// event keeps the line it came from.
TEST(HeadlessScriptTest, ThePalLineTakesAKindFrom0To8AndKeepsItsLine)
{
    // "08" and "3.0" have an allowed value but are refused, so the text must be a single digit and
    // not merely a number that comes out in range.
    LineRow const rows[] = {
        {"5 pal 0", true, 0.0},   {"5 pal 8", true, 8.0},    {"5 pal 9", false, 0.0},
        {"5 pal -1", false, 0.0}, {"5 pal 08", false, 0.0},  {"5 pal 3.0", false, 0.0},
        {"5 pal", false, 0.0},    {"5 pal 3 4", false, 0.0}, {"5 pal x", false, 0.0},
    };
    CheckLineTable(rows, Headless::ScriptEvent_s::Kind::Pal);
}

// The coffin line answers the revive question with one of two words.
TEST(HeadlessScriptTest, TheCoffinLineTakesAcceptOrDecline)
{
    // The words are stored as numbers, accept as 1 and decline as 2. The script must still use the
    // word: "coffin 1" is refused, and so is "Accept" with a capital.
    LineRow const rows[] = {
        {"5 coffin accept", true, 1.0}, {"5 coffin decline", true, 2.0}, {"5 coffin", false, 0.0},
        {"5 coffin yes", false, 0.0},   {"5 coffin Accept", false, 0.0}, {"5 coffin decline x", false, 0.0},
        {"5 coffin 1", false, 0.0},
    };
    CheckLineTable(rows, Headless::ScriptEvent_s::Kind::Coffin);
}

// The entry and phase lines take one name each, kept as written: whether the catalogue has it is
// known only once the game has booted, so the line is refused when it is fed, not when it is read.
TEST(HeadlessScriptTest, TheEntryAndPhaseLinesTakeOneNameEach)
{
    using Kind = Headless::ScriptEvent_s::Kind;
    // These lines deliver text in the event's name field, so the shared table with its one number
    // does not fit.
    struct Row
    {
        char const* line;
        bool ok;
        Kind::Enum kind;
        char const* name;
    };
    // A lone "-" counts as a name. A second word is refused, so a name cannot contain a space.
    Row const rows[] = {
        {"5 entry MP_06", true, Kind::Entry, "MP_06"},
        {"5 entry F_WALL_OF_DEATH", true, Kind::Entry, "F_WALL_OF_DEATH"},
        {"5 entry NOT_IN_THE_CATALOGUE", true, Kind::Entry, "NOT_IN_THE_CATALOGUE"},
        {"5 phase GUNSHIP1", true, Kind::Phase, "GUNSHIP1"},
        {"5 phase -", true, Kind::Phase, "-"},
        {"5 entry", false, Kind::Entry, ""},
        {"5 phase", false, Kind::Phase, ""},
        {"5 entry MP_06 MP_07", false, Kind::Entry, ""},
        {"5 phase Start now", false, Kind::Phase, ""},
    };
    for (Row const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        EXPECT_EQ(Headless::ParseScript(std::string(row.line) + "\n", events, error), row.ok) << row.line;
        // The check above lets the test go on after a mismatch, so the size is tested before
        // events[0] is read.
        if (row.ok && events.size() == 1)
        {
            EXPECT_EQ(events[0].kind, row.kind) << row.line;
            EXPECT_EQ(events[0].name, row.name) << row.line;
            // The leading 5 of the line is the frame at which the event is due.
            EXPECT_EQ(events[0].frame, 5u) << row.line;
        }
        else if (!row.ok)
        {
            EXPECT_NE(error.find("script line 1"), std::string::npos) << row.line;
        }
    }
}

// The hazard line takes one of its names, exactly as written; anything else is refused when the
// script is read, with its line number.
TEST(HeadlessScriptTest, TheHazardLineTakesOneOfItsNames)
{
    using Headless::ScriptHazard;
    // The hazard is stored as a number, so the enumerators convert to double here. "biplane-"
    // shows that the start of a longer name is not enough, and the last row fails on its frame,
    // not on the hazard.
    LineRow const rows[] = {
        {"5 hazard mine", true, ScriptHazard::Mine},
        {"5 hazard missile", true, ScriptHazard::Missile},
        {"5 hazard biplane", true, ScriptHazard::Biplane},
        {"5 hazard boss", true, ScriptHazard::Boss},
        {"5 hazard biplane-ram", true, ScriptHazard::BiplaneRam},
        {"5 hazard biplane-love", true, ScriptHazard::BiplaneLove},
        {"5 hazard biplane-", false, 0.0},
        {"5 hazard Mine", false, 0.0},
        {"5 hazard bomb", false, 0.0},
        {"5 hazard 0", false, 0.0},
        {"5 hazard", false, 0.0},
        {"5 hazard mine boss", false, 0.0},
        {"x hazard mine", false, 0.0},
    };
    CheckLineTable(rows, Headless::ScriptEvent_s::Kind::Hazard);
}

// A pickup's hazard line names the kind and a view point, and the bundle an optional delay of 0 to 10 s;
// a missing or extra number, one that is not a number or lies far off the view is refused.
TEST(HeadlessScriptTest, ThePickupHazardLinesTakeAViewPointAndTheBundleADelay)
{
    using Headless::ScriptHazard;
    struct Row
    {
        char const* line;
        bool ok;
        double hazard;
        double x;
        double y;
        // Expected to be 0 when the line gives no delay.
        double delay;
    };
    // The nan rows matter because NaN compares false with every bound, so a check for "too small
    // or too large" would let it pass. 1e9 is a proper number but lies too far off the view.
    // Hazards without a view point, such as mine, refuse the extra numbers.
    Row const rows[] = {
        {"5 hazard coin 360 1280", true, ScriptHazard::Coin, 360.0, 1280.0, 0.0},
        {"5 hazard bullion -20.5 1300", true, ScriptHazard::Bullion, -20.5, 1300.0, 0.0},
        {"5 hazard plans 0 0", true, ScriptHazard::Plans, 0.0, 0.0, 0.0},
        {"5 hazard plans-at 100 900", true, ScriptHazard::PlansAt, 100.0, 900.0, 0.0},
        {"5 hazard crate 360 1280", true, ScriptHazard::Crate, 360.0, 1280.0, 0.0},
        {"5 hazard bundle 360 700", true, ScriptHazard::Bundle, 360.0, 700.0, 0.0},
        {"5 hazard bundle 360 700 0.25", true, ScriptHazard::Bundle, 360.0, 700.0, 0.25},
        {"5 hazard bundle 360 700 -1", false, 0, 0, 0, 0},
        {"5 hazard bundle 360 700 11", false, 0, 0, 0, 0},
        {"5 hazard bundle 360 700 x", false, 0, 0, 0, 0},
        {"5 hazard bundle 360 700 nan", false, 0, 0, 0, 0},
        {"5 hazard bundle 360 700 0.5 1", false, 0, 0, 0, 0},
        {"5 hazard coin", false, 0, 0, 0, 0},
        {"5 hazard coin 360", false, 0, 0, 0, 0},
        {"5 hazard coin 360 1280 gold", false, 0, 0, 0, 0},
        {"5 hazard coin 360 1e9", false, 0, 0, 0, 0},
        {"5 hazard coin nan 3", false, 0, 0, 0, 0},
        {"5 hazard crate 360 y", false, 0, 0, 0, 0},
        {"5 hazard mine 360 1280", false, 0, 0, 0, 0},
        {"5 hazard biplane-love 360 1280", false, 0, 0, 0, 0},
    };
    for (Row const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        // The row is passed without a newline, so a last line that lacks one must parse as well.
        ASSERT_EQ(Headless::ParseScript(row.line, events, error), row.ok) << row.line;
        if (row.ok)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, Headless::ScriptEvent_s::Kind::Hazard);
            // The slots are hazard, x, y and delay, in that order. Other hazards use the last
            // three differently.
            EXPECT_EQ(events[0].values[0], row.hazard) << row.line;
            EXPECT_EQ(events[0].values[1], row.x) << row.line;
            EXPECT_EQ(events[0].values[2], row.y) << row.line;
            EXPECT_EQ(events[0].values[3], row.delay) << row.line;
        }
        else
        {
            EXPECT_NE(error.find("script line 1 "), std::string::npos) << error;
        }
    }
}

// An option the program does not know is named as unknown wherever it stands, the last argument
// included; only a known option missing its value needs one.
TEST(HeadlessOptionsTest, AnUnknownOptionIsUnknownEvenLast)
{
    struct Case
    {
        std::vector<std::string> args;
        char const* error;
    };
    // An unknown last option would also lack a value, so the name has to be checked before the
    // value is asked for. In the second row --frames takes the 3, which leaves "extra" standing
    // where an option is expected.
    Case const cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--frames", "3", "extra"}, "unknown option extra"},
        {{"--bogus", "5"}, "unknown option --bogus"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--audio-wav"}, "option --audio-wav needs a value"},
        {{"--capture-audio"}, "option --capture-audio needs a value"},
    };
    for (Case const& c : cases)
    {
        Headless::Options_s options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, options, error)) << c.args.front();
        EXPECT_EQ(error, c.error);
    }
}

// A refused script line is shown escaped: control bytes, the terminal's escape and bytes past ASCII
// as \xNN, tab and carriage return by name, a backslash doubled; printable text as it stands.
TEST(HeadlessScriptTest, ARefusedLineIsShownEscaped)
{
    struct Case
    {
        // A std::string and not a C string, because one of the lines contains a null character
        // that would otherwise end it early.
        std::string line;
        char const* shown;
    };
    // The third row gives its length, 7, so that the text after the null character is kept: 5,
    // space, t, i, null, l, t. Doubling the backslash keeps a typed \n apart from an escape that
    // the program wrote itself.
    Case const cases[] = {
        {"5 jump", "5 jump"},
        {"5 \x1b[2Jtilt", "5 \\x1b[2Jtilt"},
        {std::string("5 ti\0lt", 7), "5 ti\\x00lt"},
        {"5 tilt\t1 2\r", "5 tilt\\t1 2\\r"},
        {"5 \\n caf\xc3\xa9 \x7f", "5 \\\\n caf\\xc3\\xa9 \\x7f"},
    };
    for (Case const& c : cases)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        EXPECT_FALSE(Headless::ParseScript(c.line + "\n", events, error)) << c.shown;
        // The whole message is compared, so the error ends with the escaped line and holds no raw
        // control byte.
        EXPECT_EQ(error, std::string("script line 1 not understood: ") + c.shown);
    }
}

// A mine formation's line takes the top row's view y, a whole count of 1 to 48 and an optional shift
// of 0 to 102 view pixels; anything else is refused.
TEST(HeadlessScriptTest, TheMineFormationLinesTakeARowACountAndAShift)
{
    using Headless::ScriptHazard;
    struct Row
    {
        char const* line;
        bool ok;
        double hazard;
        double y;
        double count;
        double shift;
    };
    // Both sides of each limit are tried: counts 1 and 48 pass while 0 and 49 fail, and shift 102
    // passes while 103 and -1 fail. The count must be whole, so 2.5 is refused although it is in
    // range. A shift that is left out is stored as 0.
    Row const rows[] = {
        {"5 hazard mines 1280 16", true, ScriptHazard::Mines, 1280.0, 16.0, 0.0},
        {"5 hazard heli-mines 1300 8 51", true, ScriptHazard::HeliMines, 1300.0, 8.0, 51.0},
        {"5 hazard mines 1280 48 102", true, ScriptHazard::Mines, 1280.0, 48.0, 102.0},
        {"5 hazard mines 1280 1", true, ScriptHazard::Mines, 1280.0, 1.0, 0.0},
        {"5 hazard mines 1280 0", false, 0, 0, 0, 0},
        {"5 hazard mines 1280 49", false, 0, 0, 0, 0},
        {"5 hazard mines 1280 2.5", false, 0, 0, 0, 0},
        {"5 hazard mines 1280 nan", false, 0, 0, 0, 0},
        {"5 hazard mines 1e9 8", false, 0, 0, 0, 0},
        {"5 hazard mines 1280", false, 0, 0, 0, 0},
        {"5 hazard mines 1280 8 -1", false, 0, 0, 0, 0},
        {"5 hazard mines 1280 8 103", false, 0, 0, 0, 0},
        {"5 hazard mines 1280 8 x", false, 0, 0, 0, 0},
        {"5 hazard heli-mines 1280 8 0 1", false, 0, 0, 0, 0},
    };
    for (Row const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        ASSERT_EQ(Headless::ParseScript(row.line, events, error), row.ok) << row.line;
        if (row.ok)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].values[0], row.hazard) << row.line;
            // Here slot 1 holds y, slot 2 the count and slot 3 the shift, whereas a pickup keeps x
            // and y in slots 1 and 2. Code reading the values must look at the hazard in slot 0
            // first.
            EXPECT_EQ(events[0].values[1], row.y) << row.line;
            EXPECT_EQ(events[0].values[2], row.count) << row.line;
            EXPECT_EQ(events[0].values[3], row.shift) << row.line;
        }
    }
}

// A balloon's line takes a whole kind of 0 to 15 (the coffin, 16, comes from the run's end only) and
// a view point; anything else is refused.
TEST(HeadlessScriptTest, TheBalloonLineTakesAKindAndAViewPoint)
{
    using Headless::ScriptHazard;
    struct Row
    {
        char const* line;
        bool ok;
        double kind;
        double x;
        double y;
    };
    // Kinds 0 and 15 are the ends of the range and 16 is the first one refused. Unlike the bundle,
    // the balloon has no optional number, so a fourth one is an error.
    Row const rows[] = {
        {"5 hazard balloon 0 360 1400", true, 0.0, 360.0, 1400.0},
        {"5 hazard balloon 15 100 1300", true, 15.0, 100.0, 1300.0},
        {"5 hazard balloon 16 360 1400", false, 0, 0, 0},
        {"5 hazard balloon -1 360 1400", false, 0, 0, 0},
        {"5 hazard balloon 2.5 360 1400", false, 0, 0, 0},
        {"5 hazard balloon nan 360 1400", false, 0, 0, 0},
        {"5 hazard balloon 3 1e9 1400", false, 0, 0, 0},
        {"5 hazard balloon 3 360", false, 0, 0, 0},
        {"5 hazard balloon 3 360 1400 1", false, 0, 0, 0},
    };
    for (Row const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        ASSERT_EQ(Headless::ParseScript(row.line, events, error), row.ok) << row.line;
        if (row.ok)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].values[0], static_cast<double>(ScriptHazard::Balloon)) << row.line;
            // The kind comes first in the line but is stored last: "balloon 15 100 1300" gives 100
            // in slot 1, 1300 in slot 2 and 15 in slot 3. This keeps the view point in the same
            // slots as for the pickups.
            EXPECT_EQ(events[0].values[3], row.kind) << row.line;
            EXPECT_EQ(events[0].values[1], row.x) << row.line;
            EXPECT_EQ(events[0].values[2], row.y) << row.line;
        }
    }
}

// The boss craft's lines take their name alone; a trailing word is refused.
TEST(HeadlessScriptTest, TheBossCraftLinesTakeTheirNameAlone)
{
    using Headless::ScriptHazard;
    struct Row
    {
        char const* line;
        bool ok;
        double hazard;
    };
    // "pirates" is refused although it begins with a known name, so the whole word must match. The
    // forms ending in -props and -pal are names of their own with their own hazard numbers.
    Row const rows[] = {
        {"5 hazard zeppelin", true, ScriptHazard::Zeppelin},
        {"5 hazard zeppelin-props", true, ScriptHazard::ZeppelinProps},
        {"5 hazard gunship", true, ScriptHazard::Gunship},
        {"5 hazard gunship-pal", true, ScriptHazard::GunshipPal},
        {"5 hazard pirate", true, ScriptHazard::Pirate},
        {"5 hazard pirate-props", true, ScriptHazard::PirateProps},
        {"5 hazard zeppelin 1", false, 0},
        {"5 hazard pirates", false, 0},
    };
    for (Row const& row : rows)
    {
        std::vector<Headless::ScriptEvent_s> events;
        std::string error;
        ASSERT_EQ(Headless::ParseScript(row.line, events, error), row.ok) << row.line;
        if (row.ok)
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].values[0], row.hazard) << row.line;
        }
    }
}
