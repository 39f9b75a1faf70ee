// Real processes on one folder: a child killed with SIGKILL at random moments while it commits, and
// two children counting and buying at once.
#include "platform/gameservices/GameData.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/platform/gameservices/GameDataFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace GameServices;

namespace
{
constexpr int KeyCount = 140;

std::string Key(int i)
{
    return "m_statistic" + std::to_string(i);
}

// The child: loads and says "L", then commits snapshots whose every number and the text hold one
// generation, telling the parent "S n" before and "D n" after each commit.
[[noreturn]] void CommitForever(std::string const& folder, int reportFd)
{
    GameData_c data(folder);
    data.Load();
    int32_t generation = data.GetLatestNumber(Key(0))->AsInt();
    (void)!write(reportFd, "L\n", 2);
    for (;;)
    {
        ++generation;
        for (int i = 0; i < KeyCount; ++i)
        {
            data.GetLatestNumber(Key(i))->Set(generation);
        }
        data.GetString("m_equippedItems")->Set("generation " + std::to_string(generation));
        char line[32];
        int length = std::snprintf(line, sizeof line, "S %d\n", generation);
        (void)!write(reportFd, line, static_cast<size_t>(length));
        if (!data.Commit())
        {
            _exit(3);
        }
        length = std::snprintf(line, sizeof line, "D %d\n", generation);
        (void)!write(reportFd, line, static_cast<size_t>(length));
    }
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    {
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// The generation of a loaded snapshot, or -1 when its values disagree (a mix of two snapshots).
int32_t WholeGeneration(GameData_c& data)
{
    int32_t const generation = data.GetLatestNumber(Key(0))->AsInt();
    for (int i = 1; i < KeyCount; ++i)
    {
        if (data.GetLatestNumber(Key(i))->AsInt() != generation)
        {
            return -1;
        }
    }
    std::string const text = data.GetString("m_equippedItems")->Value();
    if (generation != 0 && text != "generation " + std::to_string(generation))
    {
        return -1;
    }
    return generation;
}
} // namespace

TEST(GameDataProcesses, AChildKilledAtRandomMomentsNeverLeavesAMix)
{
    TestSupport::TempDir dir;
    TestSupport::LogCapture log; // "backup read" lines are expected; "damaged" ones never
    std::mt19937 random(19);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int32_t previous = 0;
    int committedRounds = 0;
    for (int round = 0; round < 1000; ++round)
    {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t const child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeFds[0]);
            CommitForever(dir.Path(), pipeFds[1]);
        }
        close(pipeFds[1]);
        // Most rounds wait for the child's load, so that the kill falls among its commits whatever a
        // fork costs here (much more under the sanitizers); one in eight kills it at once, in its load,
        // and one in eight waits for its first finished commit, so that rounds that committed
        // something come however slowly a loaded machine runs the child.
        std::string reports;
        unsigned const mode = random() % 8;
        if (mode != 0)
        {
            char ready[2];
            ASSERT_EQ(read(pipeFds[0], ready, 2), 2);
            reports.assign(ready, 2);
        }
        if (mode == 1)
        {
            char c = 0;
            while (reports.find("\nD ") == std::string::npos && read(pipeFds[0], &c, 1) == 1)
            {
                reports += c;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        reports += ReadAll(pipeFds[0]);
        close(pipeFds[0]);

        int32_t started = previous;
        int32_t done = previous;
        for (size_t at = 0; at < reports.size();)
        {
            size_t const end = reports.find('\n', at);
            if (end == std::string::npos)
            {
                break;
            }
            if (reports[at] != 'L')
            {
                int32_t const number = std::stoi(reports.substr(at + 2, end - at - 2));
                (reports[at] == 'S' ? started : done) = number;
            }
            at = end + 1;
        }
        GameData_c data(dir.Path());
        data.Load();
        int32_t const loaded = WholeGeneration(data);
        ASSERT_TRUE(loaded == done || loaded == started)
            << "round " << round << ": loaded " << loaded << ", last done " << done << ", last started "
            << started;
        committedRounds += loaded != previous ? 1 : 0;
        previous = loaded;
    }
    std::printf("1000 kills; %d rounds committed something; last generation %d\n", committedRounds, previous);
    EXPECT_EQ(log.Count("damaged"), 0);
    EXPECT_GT(committedRounds, 100); // one round in ten at least kills a child that committed
    for (auto const& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
}

// Two processes count in one number and buy into one set at the same time: no purchase is lost and
// the count ends at least at either's own last value.
TEST(GameDataProcesses, TwoProcessesOnOneFolderCountAndBuy)
{
    TestSupport::TempDir dir;
    constexpr int Rounds = 150;
    pid_t children[2];
    int pipes[2][2];
    for (int who = 0; who < 2; ++who)
    {
        ASSERT_EQ(pipe(pipes[who]), 0);
        children[who] = fork();
        ASSERT_GE(children[who], 0);
        if (children[who] == 0)
        {
            close(pipes[who][0]);
            GameData_c data(dir.Path());
            data.Load();
            SyncedNumber_c* count = data.GetHighestNumber("m_totalGamesPlayed");
            SyncedNumber_c* own = data.GetHighestNumber("m_count" + std::to_string(who));
            SyncedStringSet_c* purchased = data.GetStringSet("m_purchasedItems");
            for (int i = 1; i <= Rounds; ++i)
            {
                count->Set(count->AsInt() + 1);
                own->Set(i);
                purchased->Add("Item." + std::to_string(who) + "." + std::to_string(i));
                while (!data.Commit(4))
                {
                    // the other holds the lock: this frame's commit waits for the next frame
                }
            }
            char line[32];
            int const length = std::snprintf(line, sizeof line, "%d\n", count->AsInt());
            (void)!write(pipes[who][1], line, static_cast<size_t>(length));
            _exit(0);
        }
        close(pipes[who][1]);
    }
    int32_t lastCounts[2] = {0, 0};
    for (int who = 0; who < 2; ++who)
    {
        int status = 0;
        waitpid(children[who], &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        lastCounts[who] = std::stoi(ReadAll(pipes[who][0]));
        close(pipes[who][0]);
    }
    GameData_c data(dir.Path());
    data.Load();
    EXPECT_GE(data.GetHighestNumber("m_totalGamesPlayed")->AsInt(), std::max(lastCounts[0], lastCounts[1]));
    EXPECT_GE(data.GetHighestNumber("m_totalGamesPlayed")->AsInt(), Rounds);
    EXPECT_EQ(data.GetHighestNumber("m_count0")->AsInt(), Rounds);
    EXPECT_EQ(data.GetHighestNumber("m_count1")->AsInt(), Rounds);
    std::vector<std::string> const items = data.GetStringSet("m_purchasedItems")->Values();
    EXPECT_EQ(items.size(), 2u * Rounds);
    for (int who = 0; who < 2; ++who)
    {
        for (int i = 1; i <= Rounds; ++i)
        {
            std::string const id = "Item." + std::to_string(who) + "." + std::to_string(i);
            EXPECT_NE(std::find(items.begin(), items.end(), id), items.end()) << id;
        }
    }
}
