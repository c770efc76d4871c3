#pragma once

// The tessel program run by a benchmark: its path, and a run with its standard output read back.
// A benchmark that includes this defines TESSEL_PROGRAM (this build's tessel).
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The program run: env TESSEL_BENCH_PROGRAM (another build, to compare) or this build's tessel.
inline const char* tesselProgram() {
    const char* other = std::getenv("TESSEL_BENCH_PROGRAM");
    return other && *other ? other : TESSEL_PROGRAM;
}

struct Spawned {
    pid_t pid = 0;
    int output = -1;  // the read end of its standard output; the caller closes it
};

// Spawns ARGS (the program first) with its standard output into a pipe and its errors into
// /dev/null; nothing (pid 0, no pipe) when it cannot start.
inline Spawned spawnWithOutput(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Spawned spawned;
    const int failed = posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed != 0) {
        ::close(pipeFds[0]);
        return {};
    }
    spawned.output = pipeFds[0];
    return spawned;
}

}  // namespace bench
