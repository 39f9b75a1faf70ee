// gravlin-stop-test: stops gravlin-headless with SIGINT and then SIGTERM in the middle of a run and
// checks what a stop must leave: without --documents, no temporary folder; with --documents, the
// options changed only in memory (a script's stick line) on disk. A normal end of a run must write
// that option too. The program must end by the signal it was sent. A second program started on the
// folder of a running one must say so and save nothing there.
// Usage: gravlin-stop-test HEADLESS ASSETS FOLDER
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/tools/kill/TestChild.h"

namespace
{
std::string ReadText(std::string const& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program until it says it starts its frames, waits delayMs, sends the signal, and returns
// the wait status (-1 when it could not be started or never said so); frames is what the program
// said it had run when the signal stopped it (-1 when it did not say).
int RunAndStop(std::vector<std::string> const& args, int signal, int delayMs, long long& frames)
{
    frames = -1;
    Headless::Child_s const child = Headless::StartChild(args);
    if (child.pid < 0)
    {
        return -1;
    }
    bool started = false;
    char line[4096];
    while (std::fgets(line, sizeof line, child.log) != nullptr)
    {
        if (std::strstr(line, "headless: start frames=") != nullptr)
        {
            started = true;
            break;
        }
    }
    if (started)
    {
        usleep(static_cast<useconds_t>(delayMs) * 1000);
        kill(child.pid, signal);
    }
    else
    {
        kill(child.pid, SIGKILL);
    }
    while (std::fgets(line, sizeof line, child.log) != nullptr)
    {
        int stoppedBy = 0;
        long long ran = 0;
        if (std::sscanf(line, "headless: stopped by signal %d after %lld frames", &stoppedBy, &ran) == 2)
        {
            frames = ran;
        }
    }
    std::fclose(child.log);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return started ? status : -1;
}

// RunAndStop with a longer wait each time until the signal falls among the frames (a loaded or
// sanitized machine may take seconds to launch).
int RunAndStopInFrames(std::vector<std::string> const& args, int signal)
{
    int status = -1;
    for (int delayMs : {300, 1500, 5000, 20000})
    {
        long long frames = -1;
        status = RunAndStop(args, signal, delayMs, frames);
        if (status == -1 || frames >= 1)
        {
            return status;
        }
    }
    return status;
}

bool Fail(char const* what)
{
    std::fprintf(stderr, "stop test: %s\n", what);
    return false;
}

bool StopsCleanly(std::string const& headless, std::string const& assets, std::string const& folder,
                  int signal)
{
    std::string const name = signal == SIGINT ? "sigint" : "sigterm";
    std::string const temporary = folder + "/tmp-" + name;
    std::string const documents = folder + "/documents-" + name;
    std::filesystem::remove_all(temporary);
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(temporary);
    std::filesystem::create_directories(documents);
    std::string const script = folder + "/stick.script";
    std::ofstream(script) << "0 stick 1\n";

    // Without --documents: the temporary folder goes with the run.
    setenv("TMPDIR", temporary.c_str(), 1);
    long long frames = -1; // any moment will do: the folder is there before the launch
    int status =
        RunAndStop({headless, "--assets", assets, "--verbose", "--frames", "1000000", "--audio", "none"},
                   signal, 300, frames);
    unsetenv("TMPDIR");
    if (status == -1)
    {
        return Fail("the run without --documents never reached its frames");
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != signal)
    {
        return Fail("the run without --documents did not end by its signal");
    }
    if (!std::filesystem::is_empty(temporary))
    {
        return Fail("the temporary documents folder was left behind");
    }

    // With --documents: the option the script changed is on disk after the stop.
    status = RunAndStopInFrames({headless, "--assets", assets, "--verbose", "--frames", "1000000", "--audio",
                                 "none", "--documents", documents, "--script", script},
                                signal);
    if (status == -1 || !WIFSIGNALED(status) || WTERMSIG(status) != signal)
    {
        return Fail("the run with --documents did not end by its signal");
    }
    if (ReadText(documents + "/Options.xml").find("<UseVirtualJoystick>1</UseVirtualJoystick>") ==
        std::string::npos)
    {
        return Fail("the stick option was not written at the stop");
    }
    std::printf("stopped by signal %d: no folder left, the option written\n", signal);
    return true;
}

// A run that ends by itself writes the option changed only in memory too.
bool ANormalEndWritesTheOption(std::string const& headless, std::string const& assets,
                               std::string const& folder)
{
    std::string const documents = folder + "/documents-normal";
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(documents);
    std::string const script = folder + "/stick.script";
    std::ofstream(script) << "0 stick 1\n";
    std::string const command = "'" + headless + "' --assets '" + assets +
                                "' --frames 30 --audio none --documents '" + documents + "' --script '" +
                                script + "' > /dev/null";
    if (std::system(command.c_str()) != 0)
    {
        return Fail("the normal run failed");
    }
    if (ReadText(documents + "/Options.xml").find("<UseVirtualJoystick>1</UseVirtualJoystick>") ==
        std::string::npos)
    {
        return Fail("the stick option was not written at the normal end");
    }
    return true;
}

// A second program on a folder that another one is using says so and saves nothing there: the stick
// option its script turns on never reaches the options file.
bool ASecondProgramSavesNothing(std::string const& headless, std::string const& assets,
                                std::string const& folder)
{
    std::string const documents = folder + "/documents-shared";
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(documents);
    std::string const script = folder + "/stick.script";
    std::ofstream(script) << "0 stick 1\n";
    Headless::Child_s const first =
        Headless::StartChild({headless, "--assets", assets, "--verbose", "--frames", "1000000", "--audio",
                              "none", "--documents", documents});
    if (first.pid < 0)
    {
        return Fail("the first program did not start");
    }
    char line[4096];
    bool started = false;
    while (!started && std::fgets(line, sizeof line, first.log) != nullptr)
    {
        started = std::strstr(line, "headless: start frames=") != nullptr;
    }
    std::string const log = folder + "/second.log";
    std::string const command = "'" + headless + "' --assets '" + assets +
                                "' --frames 30 --audio none --documents '" + documents + "' --script '" +
                                script + "' > '" + log + "' 2>&1";
    int const second = started ? std::system(command.c_str()) : -1;
    kill(first.pid, SIGTERM);
    while (std::fgets(line, sizeof line, first.log) != nullptr)
    {
    }
    std::fclose(first.log);
    int status = 0;
    waitpid(first.pid, &status, 0);
    if (second != 0)
    {
        return Fail("the second program did not run to its end");
    }
    if (ReadText(log).find("another program uses " + documents + ": this one reads it and saves nothing") ==
        std::string::npos)
    {
        return Fail("the second program did not say that it saves nothing");
    }
    if (ReadText(documents + "/Options.xml").find("<UseVirtualJoystick>1</UseVirtualJoystick>") !=
        std::string::npos)
    {
        return Fail("the second program saved its option into the first one's folder");
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: gravlin-stop-test HEADLESS ASSETS FOLDER\n");
        return 2;
    }
    std::string const folder = argv[3];
    std::filesystem::create_directories(folder);
    bool const ok = ANormalEndWritesTheOption(argv[1], argv[2], folder) &&
                    ASecondProgramSavesNothing(argv[1], argv[2], folder) &&
                    StopsCleanly(argv[1], argv[2], folder, SIGINT) &&
                    StopsCleanly(argv[1], argv[2], folder, SIGTERM);
    if (!ok)
    {
        return 1;
    }
    std::printf("stop test ok: both signals\n");
    return 0;
}
