/*
 * Marks itself complete from a main-queue block and then tells the hub; a manager released before
 * the block runs does nothing.
 */
#include "recruiting/hub/JobMsgCommonManager.h"

#include "recruiting/hub/JobMsgManager.h"

#include "foundation/MainQueue.h"

void JobMsgCommonManager::initData() {
    isComplete = false;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    fd::dispatchMain([weak] {
        auto self = std::static_pointer_cast<JobMsgCommonManager>(weak.lock());
        if (!self) return;
        self->isComplete = true;
        JobMsgManager::shareMsgManager().loadingBeforeDataComplete();
    });
}
