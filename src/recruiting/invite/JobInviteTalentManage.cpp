/*
 * Counts badge refreshes in one atomic counter shared by the whole process.
 */
#include "recruiting/invite/JobInviteTalentManage.h"

#include <atomic>

namespace {
std::atomic<size_t> refreshes{0};
}

void JobInviteTalentManage::refreshBadge() { ++refreshes; }

size_t JobInviteTalentManage::refreshCount() { return refreshes; }
