#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class IMBaseViewController;
class JobResumeDetailPushResumeDataModel;
namespace ui {
class ViewController;
}

// What the resume search list and the detail's job list bar do alike with the server's answers
// about inviting a job seeker: the alerts, the publishing entries and the result screens.
class JobInviteSteps {
public:
    static constexpr const char* kFreeInviteKey = "Job_FreeInvite_number";
    static constexpr const char* kInviteWithoutPublishKey = "Job_Detail_FreeInvite_NOFlag";

    // The one-button alert ("Confirm") with the result's title and content (empty when absent).
    static void showResultAlert(const JobResumeDetailPushResumeDataModel& result);
    // Code 5 without jobs.
    static void showDataCheckFailedAlert();
    static void showFailureAlert(const std::string& message);
    // Yes: the publishing manager, from type 12602, loads the publishing limits for the screen.
    static void publishAlert(const std::string& title, const std::string& message, const std::string& yes,
                             const std::string& no, std::weak_ptr<ui::ViewController> screen);
    // Code 6: once the employer chose to invite without publishing, `pushWithoutJob` runs at once;
    // otherwise asks: "重新发布" (from type 12601, the publishing limits for the screen) or
    // "否，直接邀请" (remembered, then `pushWithoutJob`).
    static void inviteWithoutJob(const JobResumeDetailPushResumeDataModel& result,
                                 std::weak_ptr<ui::ViewController> screen, std::function<void()> pushWithoutJob);
    // Stores the free invitations left (when the result carries them) and makes the result
    // screen: the list one when further job seekers come with invitations left, else the single
    // (none while its maker is unset).
    static std::shared_ptr<IMBaseViewController> storeCountAndMakeSucceedScreen(
        const JobResumeDetailPushResumeDataModel& result);
    // The stored count of free invitations; nullopt when none is stored.
    static std::optional<std::string> storedFreeInvites();
    // The integer value of a text, as a count ("3", " 3", "3a" → 3; none or other → 0).
    static int64_t countValue(const std::optional<std::string>& text);
};
