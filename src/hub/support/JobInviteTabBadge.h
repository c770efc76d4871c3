#pragma once

// The dot over the invite tab on the desk's tab bar. It lives below the invitations so the
// message hub can refresh it; `JobInviteTalentManage::refreshBadge` is this.
class JobInviteTabBadge {
public:
    static constexpr int kDotTag = 1000;
    // Shows the dot (made once, over the second item) while the user state holds unread nearby
    // or picture-chat talents; hides it otherwise.
    static void refresh();
};
