#pragma once

#include "storage/models/JobModels.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class JobCircleGuideView;

// What outlives the circle's screens: the switch, the cached entry summary and the guide flag
// (standard user defaults), and the wipe of the user's praises and comments.
class JobCircleManage {
public:
    static constexpr const char* kSwitchKey = "Job_MyCircle_Switch";
    static constexpr const char* kDataKey = "Job_MyCircle_Datas";
    static constexpr const char* kListGuideKey = "showJobCircleListGuide2";

    static JobCircleManage& sharedInstance();

    static void setMyJobCircleSwitch(bool on);
    // "1", "0", or nothing when never set (read as off).
    static std::optional<std::string> getMyJobCircleSwitch();
    // A null summary stores nothing and keeps the old one.
    static void setMyJobCircleData(const JobMyCircleModel* summary);
    static void deleteMyJobCircleData();
    // Nothing for a missing, empty, "null" or "(null)" value; a summary with every field empty
    // for text that is not a JSON object.
    static std::shared_ptr<JobMyCircleModel> getMyJobCircleData();
    static void deleteAllPraiseAndCommentDatas();

    // Shows the list guide once per user: 1 is handed to the guide block for publishing, 0 for
    // the feed's title menu.
    void showCircleListGuideView2();
    // A null block is ignored.
    void clickGuideView(std::function<void(int)> block);

    // The guide shown last (tests look at it).
    std::weak_ptr<JobCircleGuideView> lastGuideView() const { return lastGuide_; }

private:
    JobCircleManage() = default;
    std::function<void(int)> clickGuideBlock_;
    std::weak_ptr<JobCircleGuideView> lastGuide_;
};
