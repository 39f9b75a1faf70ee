// gravlin-kill-runs-test: runs gravlin-headless on a scripted loop of paid runs (each run given coins
// by the script) on one documents folder, kills it with SIGKILL at a random point of the loop (after a
// random one of its "GAME:" lines, plus 0-1.5 ms; half the rounds right at a game over's fold), restarts
// it, and after every kill reads the game data the way the next start loads it (the main file, or its
// backup, or a whole temporary file of a later generation). The career's coins collected must equal the
// shop's deposits (nothing is bought), so a game over's fold and its deposit never reach the disk apart; the
// games played never go back; and each restart continues from the disk: its first fold counts one game and 10
// coins (the script's first run) more than the disk held. The last run ends by itself and must exit 0. Usage:
// gravlin-kill-runs-test HEADLESS ASSETS SCRIPT FOLDER ROUNDS SEED
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/tools/kill/TestChild.h"
#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/FileSystem.h"

namespace
{
struct Career_s
{
    bool read = false;
    long long games = 0;     // m_totalGamesPlayed
    long long collected = 0; // the career's TotalCoinsCollected
    long long deposited = 0; // the shop's m_money: every deposit
};

// The career as the next start loads it: the main file when it reads whole, else the backup, unless
// a whole temporary file of a later generation is there (a commit stopped before its rename), which the
// start takes; a fresh folder reads as all zero.
Career_s ReadCareer(std::string const& folder)
{
    Career_s career;
    bool anyFile = false;
    GameServices::ReadResult_s chosen;
    bool found = false;
    for (char const* name : {"/GameData.xml", "/GameData.xml.bak", "/GameData.xml.tmp"})
    {
        bool const temporary = std::string(name) == "/GameData.xml.tmp";
        if (found && !temporary)
        {
            continue;
        }
        std::string text;
        if (!GameServices::PosixFileSystem().ReadFile(folder + name, text, 1 << 22))
        {
            continue;
        }
        anyFile = anyFile || !temporary;
        GameServices::ReadResult_s read = GameServices::ReadGameData(text);
        if (read.m_status != GameServices::ReadResult_s::Ok ||
            (temporary && found && read.m_generation <= chosen.m_generation))
        {
            continue;
        }
        chosen = std::move(read);
        found = true;
    }
    if (!found)
    {
        career.read = !anyFile;
        return career;
    }
    auto number = [&chosen](char const* key)
    {
        auto const at = chosen.m_values.find(key);
        return at == chosen.m_values.end() ? 0LL : static_cast<long long>(at->second.m_number);
    };
    career.read = true;
    career.games = number("m_totalGamesPlayed");
    career.collected = number("m_totalDollarsCollected");
    career.deposited = number("m_money");
    return career;
}

using Headless::Child_s;

Child_s Start(std::string const& headless, std::string const& assets, std::string const& script,
              std::string const& folder)
{
    return Headless::StartChild({headless, "--frames", "8000", "--script", script, "--assets", assets,
                                 "--documents", folder, "--audio", "none", "--time-of-day", "1000000000"});
}

bool Check(Career_s const& career, long long previousGames, char const* when)
{
    if (career.read && career.collected == career.deposited && career.games >= previousGames)
    {
        return true;
    }
    std::printf(
        "kill runs test: %s: read %d, games %lld (before %lld), coins collected %lld, deposited %lld\n", when,
        career.read ? 1 : 0, career.games, previousGames, career.collected, career.deposited);
    return false;
}
// False, with a line, when LINE is a fold that does not continue from what the disk held.
bool ContinuesFromTheDisk(char const* line, long long games, long long collected)
{
    long long foldGames = 0;
    long long foldCoins = 0;
    if (std::sscanf(line, "GAME: run folded, games played %lld, coins collected %lld", &foldGames,
                    &foldCoins) != 2 ||
        (foldGames == games + 1 && foldCoins == collected + 10))
    {
        return true;
    }
    std::printf("kill runs test: a restart on %lld games and %lld coins logged: %s", games, collected, line);
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf(stderr, "usage: gravlin-kill-runs-test HEADLESS ASSETS SCRIPT FOLDER ROUNDS SEED\n");
        return 2;
    }
    std::string const headless = argv[1];
    std::string const assets = argv[2];
    std::string const script = argv[3];
    std::string const folder = argv[4];
    int const rounds = std::atoi(argv[5]);
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[6])));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    long long games = 0;     // on disk after the last kill
    long long collected = 0; // likewise
    int killsAtAFold = 0;    // killed at once on a "run folded" line: the fold is in the map, not the deposit
    for (int round = 0; round < rounds; ++round)
    {
        Child_s child = Start(headless, assets, script, folder);
        if (child.pid < 0 || child.log == nullptr)
        {
            std::printf("kill runs test: cannot start %s\n", headless.c_str());
            return 1;
        }
        // The loop logs 41 "GAME:" lines (the states and the ten folds); one round in two waits for
        // a fold and kills at once, the others kill a little after a random line.
        bool const atAFold = std::uniform_int_distribution<int>(0, 1)(random) == 0;
        int const target = std::uniform_int_distribution<int>(1, atAFold ? 10 : 41)(random);
        int const delayUs = atAFold ? 0 : std::uniform_int_distribution<int>(0, 1500)(random);
        int seen = 0;
        char line[512];
        bool firstFold = true;
        while (std::fgets(line, sizeof line, child.log) != nullptr)
        {
            std::string const text = line;
            if (firstFold && !ContinuesFromTheDisk(line, games, collected))
            {
                return 1;
            }
            firstFold = firstFold && text.find("GAME: run folded") == std::string::npos;
            bool const counted = atAFold ? text.find("GAME: run folded") != std::string::npos
                                         : text.find("GAME: ") != std::string::npos;
            if (counted && ++seen == target)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                break;
            }
        }
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        std::fclose(child.log);
        killsAtAFold += atAFold ? 1 : 0;
        Career_s const career = ReadCareer(folder);
        std::string const when = "after kill " + std::to_string(round + 1);
        if (!Check(career, games, when.c_str()))
        {
            return 1;
        }
        games = career.games;
        collected = career.collected;
    }
    // A last run that ends by itself continues from what the kills left.
    Child_s last = Start(headless, assets, script, folder);
    char line[512];
    bool firstFold = true;
    while (last.log != nullptr && std::fgets(line, sizeof line, last.log) != nullptr)
    {
        if (firstFold && !ContinuesFromTheDisk(line, games, collected))
        {
            return 1;
        }
        firstFold = firstFold && std::string(line).find("GAME: run folded") == std::string::npos;
    }
    int status = 0;
    waitpid(last.pid, &status, 0);
    Career_s const career = ReadCareer(folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Check(career, games + 10, "after the last run"))
    {
        std::printf("kill runs test: the last run failed (status %d)\n", status);
        return 1;
    }
    std::printf(
        "kill runs test ok: %d kills (%d at a fold), %lld games, %lld coins collected and deposited\n",
        rounds, killsAtAFold, career.games, career.collected);
    return 0;
}
