#pragma once

#include <cstddef>

// Stand-in for the invitations' badge keeper until that feature lands: records the refreshes.
class JobInviteTalentManage {
public:
    static void refreshBadge();
    static size_t refreshCount();
};
