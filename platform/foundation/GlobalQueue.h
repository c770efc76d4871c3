#pragma once

#include "foundation/OperationQueue.h"

#include <functional>

namespace fd {

// The shared concurrent queues for work off the main thread, one per priority. Each runs up
// to one operation per hardware thread; a lower priority only means a pool of its own, so
// slow background work cannot hold up the others.
enum class QueuePriority { High, Default, Low, Background };

OperationQueue& globalQueue(QueuePriority priority = QueuePriority::Default);

void dispatchGlobal(std::function<void()> task, QueuePriority priority = QueuePriority::Default);

}  // namespace fd
