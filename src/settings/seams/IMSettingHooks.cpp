/*
 * Keeps one process-wide set of replaceable functions; an unset operation lookup answers null, and
 * a reset empties them all.
 */
#include "settings/seams/IMSettingHooks.h"

IMSettingHooks& IMSettingHooks::shared() {
    static IMSettingHooks hooks;
    return hooks;
}

std::shared_ptr<IMOperatinDM> IMSettingHooks::operation(uint64_t kind) const {
    return operationInfoWithType ? operationInfoWithType(kind) : nullptr;
}

void IMSettingHooks::resetForTesting() { *this = IMSettingHooks(); }
