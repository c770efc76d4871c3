#include "foundation/GlobalQueue.h"

namespace fd {

OperationQueue& globalQueue(QueuePriority priority)
{
    // Never destroyed: destruction would wait for work still running at exit.
    static OperationQueue* queues[4] = {new OperationQueue, new OperationQueue, new OperationQueue,
                                        new OperationQueue};
    const auto index = static_cast<int>(priority);
    return *queues[index >= 0 && index < 4 ? index : 1];
}

void dispatchGlobal(std::function<void()> task, QueuePriority priority)
{
    globalQueue(priority).addOperation(std::move(task));
}

}  // namespace fd
