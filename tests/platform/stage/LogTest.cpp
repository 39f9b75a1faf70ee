// The log channel's sink: a sink that logs, or replaces the sink, from inside its own call neither
// deadlocks nor calls itself again; its own line goes to standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/stage/Log.h"
#include "tests/support/Patience.h"

namespace
{
// Runs body on a thread of its own and waits for it as long as the test's patience lasts. A body
// that deadlocks is left behind (detached) so the test can fail instead of hanging.
bool FinishesInTime(std::function<void()> body)
{
    std::packaged_task<void()> task(std::move(body));
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(TestSupport::kPatience) != std::future_status::ready)
    {
        runner.detach();
        return false;
    }
    runner.join();
    return true;
}

TEST(Log, ASinkMayLogAndReplaceTheSinkFromInsideItsOwnCall)
{
    struct Case_s
    {
        char const* title;
        bool replaces; // the sink also replaces itself while it runs
    };
    for (Case_s const c : {Case_s{"logs", false}, Case_s{"logs and replaces itself", true}})
    {
        SCOPED_TRACE(c.title);
        std::vector<std::string> lines; // written by the sink only, read after it has run
        Stage::LogSink const previous = Stage::SetLogSink(
            [&lines, replaces = c.replaces](std::string_view line)
            {
                lines.emplace_back(line);
                Stage::Log("SINK: saw a line of %zu bytes\n", line.size());
                if (replaces)
                {
                    Stage::SetLogSink([&lines](std::string_view later)
                                      { lines.emplace_back("later: ").append(later); });
                }
            });
        ASSERT_TRUE(FinishesInTime([] { Stage::Log("TEST: first\n"); })) << "the sink deadlocked";
        Stage::Log("TEST: second\n");
        Stage::SetLogSink(previous);
        std::vector<std::string> const expected =
            c.replaces ? std::vector<std::string>{"TEST: first\n", "later: TEST: second\n"}
                       : std::vector<std::string>{"TEST: first\n", "TEST: second\n"};
        EXPECT_EQ(lines, expected) << "the sink's own line does not reach the sink";
    }
}
} // namespace

namespace
{
// A sink reads each line's level while it receives it; outside a sink call the level is normal.
TEST(LogTest, TheSinkReadsEachLinesLevel)
{
    std::vector<std::pair<std::string, Stage::LogLevel>> received;
    Stage::LogSink const previous = Stage::SetLogSink(
        [&received](std::string_view line) { received.emplace_back(line, Stage::CurrentLineLevel()); });
    Stage::Log("TEST: normal %d\n", 1);
    Stage::LogVerbose("TEST: verbose %d\n", 2);
    Stage::Log("TEST: normal again\n");
    Stage::SetLogSink(previous);
    EXPECT_EQ(Stage::CurrentLineLevel(), Stage::LogLevel::Normal);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], std::make_pair(std::string("TEST: normal 1\n"), Stage::LogLevel::Normal));
    EXPECT_EQ(received[1], std::make_pair(std::string("TEST: verbose 2\n"), Stage::LogLevel::Verbose));
    EXPECT_EQ(received[2], std::make_pair(std::string("TEST: normal again\n"), Stage::LogLevel::Normal));
}
} // namespace
