#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A program the test starts: its standard output can be read line by line with a time-out;
// it is ended (SIGTERM, then SIGKILL) when the object goes.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // `passFd` (when not -1) becomes descriptor 3 of the child. False when it cannot start.
    bool start(const std::vector<std::string>& args, bool readOutput, int passFd = -1,
               const std::string& errorFile = "");
    // The next line of output, or nullopt after `seconds` or at its end.
    std::optional<std::string> readLine(double seconds);
    // Waits up to `seconds` for the exit; its status code, or nullopt.
    std::optional<int> waitExit(double seconds);
    void stop();
    pid_t pid() const { return pid_; }

    // Runs a short command to its end; its output, and its exit code in `status`.
    static std::string run(const std::vector<std::string>& args, int& status);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::optional<int> exit_;
};
