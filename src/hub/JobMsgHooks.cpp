#include "hub/JobMsgHooks.h"

JobMsgHooks& JobMsgHooks::shared() {
    static JobMsgHooks hooks;
    return hooks;
}

void JobMsgHooks::resetForTesting() {
    operationIsNeed = nullptr;
    loadSettingOperate = nullptr;
    showOperationWindow = nullptr;
}
