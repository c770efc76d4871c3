/*
 * Measures how long tasks run, in wall and processor time, and keeps the longest stretches sorted.
 * open_ is a stack with the running task on top: taskBegins() pushes and taskEnds() pops. Around a
 * nested loop pass, passBegins() closes the outer task's stretch and passEnds() starts a new one,
 * so the nested tasks' time is not counted twice. The begin and end calls must therefore pair up.
 */
#include "foundation/TaskTimes.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <time.h>

namespace fd {

namespace {

// The demangled name without template arguments, which say little and run long.
std::string readableName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name)
        return type.name();
    std::string text;
    // Counts the open angle brackets; text is copied only at depth zero, so "A<B<int>>::run()"
    // becomes "A::run()". A '>' with no open bracket, as in "operator->", is kept.
    int depth = 0;
    for (const char* c = name.get(); *c; ++c) {
        if (*c == '<')
            ++depth;
        else if (*c == '>' && depth > 0)
            --depth;
        else if (depth == 0)
            text += *c;
    }
    return text;
}

// The calling thread's processor time.
double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

}  // namespace

void TaskTimes::start()
{
    on_ = true;
    open_.clear();
    kept_.clear();
}

void TaskTimes::stop()
{
    on_ = false;
    open_.clear();
}

void TaskTimes::taskBegins(const std::type_info& what)
{
    // Keeping the pointer is enough, since type_info objects live until the program ends. The
    // readable text is built only in longest().
    open_.push_back({Clock::now(), threadCpuMs(), &what, {}});
}

void TaskTimes::taskEnds()
{
    if (open_.empty())
        return;  // started inside a task
    keep(open_.back(), Clock::now());
    open_.pop_back();
}

void TaskTimes::nameRunningTask(std::string_view kind, std::string_view what)
{
    if (open_.empty())
        return;
    // Replaces an earlier name of the same task. Stretches already kept hold their own copy and do
    // not change.
    std::string& name = open_.back().name;
    name.assign(kind);
    name += ' ';
    name += what;
}

void TaskTimes::passBegins()
{
    // The task stays on the stack; only its stretch so far is recorded.
    if (!open_.empty())
        keep(open_.back(), Clock::now());
}

void TaskTimes::passEnds()
{
    if (!open_.empty()) {
        open_.back().since = Clock::now();
        open_.back().cpuSince = threadCpuMs();
    }
}

void TaskTimes::keep(const Open& open, Clock::time_point now)
{
    const double ms = std::chrono::duration<double, std::milli>(now - open.since).count();
    // A full list turns away anything not longer than its shortest entry, before the processor
    // clock is read.
    if (kept_.size() == kKept && ms <= kept_.back().ms)
        return;
    auto at = kept_.begin();
    // Goes after entries of equal length, so the earlier one ranks first. With 9, 7, 5, 3 and 2
    // kept, a 4 lands before the 3 and the 2 drops off.
    while (at != kept_.end() && at->ms >= ms)
        ++at;
    kept_.insert(at, {ms, threadCpuMs() - open.cpuSince, open.what, open.name});
    if (kept_.size() > kKept)
        kept_.pop_back();
}

std::vector<TaskTimes::Entry> TaskTimes::longest() const
{
    std::vector<Entry> entries;
    for (const Kept& kept : kept_)
        entries.push_back({kept.ms, kept.cpuMs, kept.name.empty() ? readableName(*kept.what) : kept.name + " in " + readableName(*kept.what)});
    return entries;
}

std::string TaskTimes::describe(const std::vector<Entry>& entries)
{
    if (entries.empty())
        return "no task ran";
    std::string text;
    for (const Entry& entry : entries) {
        char ms[48];
        std::snprintf(ms, sizeof ms, "%.1f ms (cpu %.1f) ", entry.ms, entry.cpuMs);
        text += (text.empty() ? "" : "; ") + std::string(ms) + entry.what;
    }
    return text;
}

}  // namespace fd
