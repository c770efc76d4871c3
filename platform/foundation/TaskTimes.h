#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace fd {

// The longest stretches the main run loop spent in one task (a posted task, a timer's or a
// descriptor's callback), with what the task was. A task that runs the loop itself (a nested
// run) is counted as the stretches between its passes, since a timer waits only for those.
// Main thread only; off until start().
class TaskTimes {
public:
    static constexpr size_t kKept = 5;

    struct Entry {
        double ms = 0;
        // The main thread's processor time in it: on a busy machine the rest is waiting for a core.
        double cpuMs = 0;
        // The name the task gave itself, if any, then the callable's type ("reply /x in
        // Owner::method()::lambda"): a lambda is named by the function that made it.
        std::string what;
    };

    void start();
    void stop();
    bool isOn() const { return on_; }

    void taskBegins(const std::type_info& what);
    void taskEnds();
    // Names the task running now ("reply /path"), kept with its type.
    void nameRunningTask(std::string_view kind, std::string_view what);
    // A pass of the loop begins or ends inside a task (a nested run).
    void passBegins();
    void passEnds();

    // The longest kept, longest first.
    std::vector<Entry> longest() const;
    // "37.2 ms (cpu 30.1) Owner::method()::lambda; 20.1 ms (cpu 19.8) ..." or "no task ran".
    static std::string describe(const std::vector<Entry>& entries);

private:
    using Clock = std::chrono::steady_clock;
    struct Open {
        Clock::time_point since;
        double cpuSince;
        const std::type_info* what;
        std::string name;
    };
    struct Kept {
        double ms;
        double cpuMs;
        const std::type_info* what;
        std::string name;
    };
    void keep(const Open& open, Clock::time_point now);

    bool on_ = false;
    std::vector<Open> open_;
    std::vector<Kept> kept_;  // longest first, at most kKept
};

}  // namespace fd
