#pragma once

#include "widgets/IMBaseViewController.h"

#include <memory>
#include <string>
#include <vector>

// Stand-in for the invite tab's screen of invitations, until that is built: titled "人才", it
// records the segments chosen and keeps the day's count of its appearances under
// "Job_CommentShow_Time" ("yyyyMMdd,count"), which the message tab's rating prompt reads.
class JobInviteTalentViewController : public IMBaseViewController {
public:
    static constexpr const char* kShowTimeKey = "Job_CommentShow_Time";

    std::string typeName() const override { return "JobInviteTalentViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // 0 "批量抢", 1 "看图聊", 2 "搜简历".
    void chooseSegment(int index);
    // Lets the assistant list's free-resume card choose the segment of the invite tab's root.
    static void takeSegmentChoices();
    void saveShowTime();

    std::vector<int> chosenSegments;
};
