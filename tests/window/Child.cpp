/*
 * Forks and execs a program, then follows it through a pipe and waitpid under time limits. start()
 * leaves the parent with the pid and the pipe's read end; readLine() drains that pipe through
 * buffer_, and waitExit() reaps the process once and keeps its code in exit_. stop() relies on
 * both the pid and that code.
 */
#include "Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

[[noreturn]] void exec(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails; _exit skips the exit handlers and stdio buffers inherited
    // from the test process.
    _exit(127);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

Child::~Child() { stop(); }

bool Child::start(const std::vector<std::string>& args, bool readOutput, int passFd, const std::string& errorFile) {
    int pipeFds[2] = {-1, -1};
    if (readOutput && pipe(pipeFds) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        if (readOutput) dup2(pipeFds[1], STDOUT_FILENO);
        if (passFd >= 0) dup2(passFd, 3);
        if (!errorFile.empty()) {
            int e = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (e >= 0) dup2(e, STDERR_FILENO);
        }
        // The test's own signal mask must not reach the child.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        exec(args);
    }
    if (readOutput) {
        // While the parent holds a write end, read() cannot report the end of output.
        close(pipeFds[1]);
        out_ = pipeFds[0];
    }
    return true;
}

std::optional<std::string> Child::readLine(double seconds) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Buffered lines go first, so they still come out after the pipe closes or with no time
        // left.
        if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        double left = seconds - secondsSince(start);
        if (out_ < 0 || left <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        // Rounds up: 0.0004 s left waits 1 ms instead of spinning on 0.
        if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            close(out_);
            out_ = -1;
            continue;
        }
        buffer_.append(buf, size_t(n));
    }
}

std::optional<int> Child::waitExit(double seconds) {
    if (exit_ || pid_ <= 0) return exit_;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Death by SIGKILL (9) gives 128 + 9 = 137.
            exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exit_;
        }
        // Tested after waitpid, so a limit of 0 still checks once.
        if (secondsSince(start) >= seconds) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Child::stop() {
    // A reaped pid may belong to another process, so it gets no signal.
    if (pid_ > 0 && !exit_) {
        kill(pid_, SIGTERM);
        if (!waitExit(5)) {
            kill(pid_, SIGKILL);
            waitExit(5);
        }
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
}

std::string Child::run(const std::vector<std::string>& args, int& status) {
    Child c;
    status = -1;
    if (!c.start(args, true)) return "";
    std::string all;
    while (auto line = c.readLine(30)) all += *line + "\n";
    // Output after the last newline never becomes a line and stays in buffer_.
    all += c.buffer_;
    status = c.waitExit(30).value_or(-1);
    return all;
}
