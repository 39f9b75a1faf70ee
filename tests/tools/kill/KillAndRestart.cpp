// gravlin-kill-test: runs gravlin-headless with --save-every 1 on one documents folder, kills it with
// SIGKILL at a random frame of its save loop (seeded), restarts it, and after every kill loads both
// save files: the options and the game data must each read whole (the main file, or its backup when
// the kill fell between a save's two renames), hold the last saved round or the one being saved, and
// nothing may ever be moved aside as damaged. The last run ends normally and must exit 0.
// Usage: gravlin-kill-test HEADLESS ASSETS FOLDER ROUNDS SEED
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "game/core/GameOptions.h"
#include "hosts/headless/HeadlessHost.h"
#include "tests/tools/kill/TestChild.h"
#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/FileSystem.h"

namespace
{
bool ReadWhole(std::string const& path, std::string& text)
{
    return GameServices::PosixFileSystem().ReadFile(path, text, 1 << 20);
}

// The round the folder's game data holds, or -1 when neither the file nor its backup reads.
long long GameDataRound(std::string const& folder)
{
    for (char const* name : {"/GameData.xml", "/GameData.xml.bak"})
    {
        std::string text;
        if (!ReadWhole(folder + name, text))
        {
            continue;
        }
        GameServices::ReadResult_s const read = GameServices::ReadGameData(text);
        if (read.m_status != GameServices::ReadResult_s::Ok)
        {
            return -1;
        }
        auto const found = read.m_values.find(Headless::kSaveRoundKey);
        return found == read.m_values.end() ? 0 : found->second.m_number;
    }
    return -1; // both lost
}

// The options' ControlStyle, or -1 when neither the file nor its backup reads as options.
int OptionsControlStyle(std::string const& folder)
{
    for (char const* name : {"/Options.xml", "/Options.xml.bak"})
    {
        std::string text;
        if (!ReadWhole(folder + name, text))
        {
            continue;
        }
        Gravlin::GravlinGameOptionsData data;
        data.Reset();
        data.ControlStyle = -1;
        return Gravlin::ReadOptionsText(text, data) ? data.ControlStyle : -1;
    }
    return -1; // both lost (the game writes the file at its first start)
}

bool AnythingMovedAside(std::string const& folder)
{
    for (auto const& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// The child's save rounds as it reports them: "save round N" before both files are written, "saved
// round N" once both are on disk.
struct Progress_s
{
    long long started = 0;
    long long saved = 0;

    // True for a "saved" line.
    bool Take(char const* line)
    {
        long long n = 0;
        if (std::sscanf(line, "headless: save round %lld", &n) == 1)
        {
            started = n;
        }
        else if (std::sscanf(line, "headless: saved round %lld", &n) == 1)
        {
            saved = n;
            return true;
        }
        return false;
    }
};

using Headless::Child_s;

Child_s Start(std::string const& headless, std::string const& assets, std::string const& folder,
              char const* frames)
{
    return Headless::StartChild({headless, "--frames", frames, "--save-every", "1", "--assets", assets,
                                 "--documents", folder, "--audio", "none", "--time-of-day", "1000000000"});
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: gravlin-kill-test HEADLESS ASSETS FOLDER ROUNDS SEED\n");
        return 2;
    }
    std::string const headless = argv[1];
    std::string const assets = argv[2];
    std::string const folder = argv[3];
    int const rounds = std::atoi(argv[4]);
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[5])));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    long long lastSaved = 0;  // the last round the child reported on disk
    int killsDuringASave = 0; // killed between a round's "save" and "saved" lines
    int backupsOnly = 0;      // a file found only as its backup (killed between a save's renames)
    for (int round = 0; round < rounds; ++round)
    {
        Child_s child = Start(headless, assets, folder, "100000");
        if (child.pid < 0 || child.log == nullptr)
        {
            std::printf("kill test: cannot start %s\n", headless.c_str());
            return 1;
        }
        // Kill after a random number of this run's saves (1..40), 0-2 ms into the next one.
        int const target = std::uniform_int_distribution<int>(1, 40)(random);
        int const delayUs = std::uniform_int_distribution<int>(0, 2000)(random);
        Progress_s progress{lastSaved, lastSaved};
        int savesThisRun = 0;
        char line[512];
        while (std::fgets(line, sizeof line, child.log) != nullptr)
        {
            if (progress.Take(line) && ++savesThisRun == target)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                break;
            }
        }
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        while (std::fgets(line, sizeof line, child.log) != nullptr)
        {
            progress.Take(line); // what it wrote before it died
        }
        lastSaved = progress.saved;
        killsDuringASave += progress.started != progress.saved ? 1 : 0;
        backupsOnly += std::filesystem::exists(folder + "/GameData.xml") ? 0 : 1;
        backupsOnly += std::filesystem::exists(folder + "/Options.xml") ? 0 : 1;
        long long const started = progress.started;
        std::fclose(child.log);

        long long const data = GameDataRound(folder);
        int const style = OptionsControlStyle(folder);
        // Each run counts its rounds from 1 again: what is on disk is this run's last saved round or
        // the one it had started (or, before its first save, the previous run's).
        bool const dataOk = data == lastSaved || data == started;
        bool const styleOk = style == lastSaved % 3 || style == started % 3;
        if (!dataOk || !styleOk || AnythingMovedAside(folder))
        {
            std::printf("kill test: round %d: game data %lld (saved %lld, started %lld), options style %d, "
                        "moved aside %d\n",
                        round, data, lastSaved, started, style, AnythingMovedAside(folder) ? 1 : 0);
            return 1;
        }
    }
    // A last run that ends by itself loads what the kills left and must not find anything damaged.
    Child_s last = Start(headless, assets, folder, "30");
    char line[512];
    int damaged = 0;
    while (last.log != nullptr && std::fgets(line, sizeof line, last.log) != nullptr)
    {
        std::string const text = line;
        if (text.find("damaged") != std::string::npos || text.find("not saved") != std::string::npos)
        {
            std::printf("kill test: last run logged: %s", line);
            ++damaged;
        }
    }
    int status = 0;
    waitpid(last.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || damaged != 0 || AnythingMovedAside(folder))
    {
        std::printf("kill test: the last run failed (status %d, %d damaged lines)\n", status, damaged);
        return 1;
    }
    std::printf(
        "kill test ok: %d kills (%d during a save, %d files found only as their backup), last round on "
        "disk %lld\n",
        rounds, killsDuringASave, backupsOnly, GameDataRound(folder));
    return 0;
}
