/*
 * Reruns the calling test in a child process, filtered to that test alone, and reports a failed
 * child as a failure of the parent's test. The child's standard output and error come back through
 * one pipe, shown only on failure.
 */
#include "tests/support/OwnProcess.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport
{
namespace
{
// Reads until every write end of the pipe is closed; a read interrupted by a signal is tried
// again, and any other error ends with the text so far.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;)
    {
        ssize_t const got = read(fd, buffer, sizeof buffer);
        if (got > 0)
        {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        else if (got == 0 || errno != EINTR)
        {
            return text;
        }
    }
}
} // namespace

bool InAProcessOfItsOwn()
{
    testing::UnitTest const& unit = *testing::UnitTest::GetInstance();
    // Ends the recursion: the child's filter leaves one test to run, so there the body goes on.
    if (unit.test_to_run_count() == 1)
    {
        return true;
    }
    testing::TestInfo const& test = *unit.current_test_info();
    std::string const filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    std::string program = "/proc/self/exe";
    std::vector<char*> arguments = {program.data(), const_cast<char*>(filter.c_str()), nullptr};

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        ADD_FAILURE() << "no pipe to run " << filter << " in a process of its own";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = -1;
    int const spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy must be closed before reading, or ReadAll would never see the end of the
    // output.
    close(pipeFds[1]);
    // Drained before waitpid, since a child blocked on a full pipe would never exit.
    std::string const output = spawned == 0 ? ReadAll(pipeFds[0]) : std::string();
    close(pipeFds[0]);
    if (spawned != 0)
    {
        ADD_FAILURE() << "could not start " << filter << " in a process of its own (error " << spawned << ")";
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    bool const passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!passed)
    {
        ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                      << " failed in a process of its own (status " << status << "):\n"
                      << output;
    }
    // False after a pass too, because the body has already run in the child.
    return false;
}
} // namespace TestSupport
