/*
 * Hands work to the main run loop: posted as a task, delayed through a one-shot timer, or posted
 * and waited for.
 */
#include "foundation/MainQueue.h"

#include "foundation/RunLoop.h"
#include "foundation/Timer.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace fd {

void dispatchMain(std::function<void()> task)
{
    RunLoop::main().post(std::move(task));
}

void dispatchMainAfter(double delay, std::function<void()> task)
{
    if (!task)
        return;
    Timer::scheduled(delay, false, [task = std::move(task)](Timer&) { task(); }, TimerMode::Common);
}

void dispatchMainSync(const std::function<void()>& task)
{
    if (!task)
        return;
    auto& loop = RunLoop::main();
    // Waiting here would block the very thread that has to run the task.
    if (loop.isMainThread()) {
        task();
        return;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared ownership matters because the waiter may see done and return before the main thread
    // has finished notifying.
    auto done = std::make_shared<Done>();
    // The caller waits, so the task may be borrowed by reference.
    loop.post([done, &task] {
        // Signalling from a destructor wakes the waiter even when the task leaves by an exception.
        struct Signal {
            Done& d;
            ~Signal()
            {
                {
                    std::lock_guard lock(d.mutex);
                    d.done = true;
                }
                d.cv.notify_all();
            }
        } signal{*done};
        task();
    });
    std::unique_lock lock(done->mutex);
    done->cv.wait(lock, [&] { return done->done; });
}

}  // namespace fd
