#pragma once

// What the invite tab shows on the desk's tab bar (invitations; only the badge is built).
class JobInviteTalentManage {
public:
    static constexpr int kDotTag = 1000;
    // Shows the red dot over the invite tab while the user state holds unread grabbed or
    // picture-chat talents, hides it otherwise; made on first need.
    static void refreshBadge();
};
