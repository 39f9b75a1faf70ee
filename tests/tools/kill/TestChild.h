// The kill tests' child: a program started with its standard error on a pipe the test reads line by
// line, so that it can kill the child at a chosen line. Test programs only.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace Headless
{
struct Child_s
{
    pid_t pid = -1;
    FILE* log = nullptr; // the child's standard error; the caller closes it
};

// Starts ARGS (the program first); a pid of -1 when no pipe or process could be made.
inline Child_s StartChild(std::vector<std::string> const& args)
{
    int pipes[2];
    if (pipe(pipes) != 0)
    {
        return {};
    }
    std::vector<char*> argv;
    for (std::string const& arg : args)
    {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t const pid = fork();
    if (pid == 0)
    {
        dup2(pipes[1], STDERR_FILENO);
        close(pipes[0]);
        close(pipes[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipes[1]);
    if (pid < 0)
    {
        close(pipes[0]);
        return {};
    }
    return {pid, fdopen(pipes[0], "r")};
}
} // namespace Headless
