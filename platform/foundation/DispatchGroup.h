#pragma once

#include "foundation/GlobalQueue.h"

#include <functional>
#include <memory>

namespace fd {

// Joins several pieces of work: enter() before each, leave() when it is done; notify callbacks
// run once the count is back at zero (at once when it already is). A copy shares the group.
// More leave() than enter() calls are ignored rather than taken below zero.
class DispatchGroup {
public:
    DispatchGroup();

    void enter();
    void leave();

    // Runs task on a global queue inside the group.
    void async(std::function<void()> task, QueuePriority priority = QueuePriority::Default);

    // Called on the main run loop / on a global queue when the group empties.
    void notifyMain(std::function<void()> callback);
    void notify(std::function<void()> callback, QueuePriority priority = QueuePriority::Default);

    // Blocks until the group is empty; false when realTimeoutSeconds pass first (negative =
    // no limit). Never call it on the main thread while the work needs the main loop.
    bool wait(double realTimeoutSeconds = -1) const;

    int count() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace fd
