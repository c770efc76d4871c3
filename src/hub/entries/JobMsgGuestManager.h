#pragma once

#include "hub/JobMsgBaseManager.h"

#include <cstdint>
#include <string>

// The hub's row of the visitors of the employer's posts, from the user state's unread count
// and last reminder; a stored reminder rebuilds it, a tap opens the visitor list.
class JobMsgGuestManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobMsgGuestManager";
    static constexpr const char* kTitle = "优选访客";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void reloadUnread() override;
    void clickHandler(const JobMsgRow& row) override;

    void updateRemindCount(JobMsgItemModel& row);
    static void lastRemindMessage(JobMsgItemModel& row);

    // The unread visitor count last read from the user state.
    int64_t unreadCount = 0;
};
