/*
 * Turns the server's answers about an invitation into the next thing the user sees. An alert ends
 * in nothing, in loading the publishing limits, or in the caller's own push without a job. Two
 * stored user values outlast a call: the count of free invitations and the choice to invite
 * without publishing. Result screens are only made here, so the caller has to show them.
 */
#include "resumes/search/jobs/JobInviteSteps.h"

#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "resumes/detail/JobResumeDetailPushResumeDataModel.h"
#include "resumes/search/jobs/JobInviteResultOpener.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/UserValues.h"
#include "widgets/IMUIUtility.h"

#include <cstdlib>

namespace {
std::string inviteText(const char* key) { return fd::Bundle::main().localizedString(key); }

void loadPublishing(int64_t fromType, const std::weak_ptr<ui::ViewController>& screen) {
    // The type is set first because the loading call receives only the screen. A screen that is
    // gone is passed on as null.
    JobPublishEntry::setFromType(fromType);
    JobPublishEntry::loadPublishLimitedData(screen.lock());
}
}  // namespace

void JobInviteSteps::showResultAlert(const JobResumeDetailPushResumeDataModel& result) {
    IMUIUtility::showOkAlertViewTitleMesageCallback(inviteText("Confirm"), result.title.value_or(""),
                                                    result.content.value_or(""), nullptr);
}

void JobInviteSteps::showDataCheckFailedAlert() {
    IMUIUtility::showOkAlertViewTitleMesageCallback(inviteText("Confirm"), "数据校验失败", inviteText("server_fail"),
                                                    nullptr);
}

void JobInviteSteps::showFailureAlert(const std::string& message) {
    IMUIUtility::showOkAlertViewTitleMesageCallback(inviteText("Confirm"), "", message, nullptr);
}

void JobInviteSteps::publishAlert(const std::string& title, const std::string& message, const std::string& yes,
                                  const std::string& no, std::weak_ptr<ui::ViewController> screen) {
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        yes, no, title, message, [screen](int index, const std::optional<std::string>&) {
            // Index 1 is the yes button; any other answer does nothing.
            if (index == 1) loadPublishing(12602, screen);
        });
}

void JobInviteSteps::inviteWithoutJob(const JobResumeDetailPushResumeDataModel& result,
                                      std::weak_ptr<ui::ViewController> screen, std::function<void()> pushWithoutJob) {
    // Any stored value counts, since its content is not read.
    if (storedUserValue(kInviteWithoutPublishKey)) {
        if (pushWithoutJob) pushWithoutJob();
        return;
    }
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "重新发布", "否，直接邀请", result.title.value_or(""), result.content.value_or(""),
        [screen, push = std::move(pushWithoutJob)](int index, const std::optional<std::string>&) {
            // Choosing to publish is not remembered, so the question comes up again next time.
            if (index == 1) {
                loadPublishing(12601, screen);
                return;
            }
            // From here on the early branch above runs and the alert is skipped.
            storeUserValue(kInviteWithoutPublishKey, "1");
            if (push) push();
        });
}

std::shared_ptr<IMBaseViewController> JobInviteSteps::storeCountAndMakeSucceedScreen(
    const JobResumeDetailPushResumeDataModel& result) {
    // An absent count leaves the stored one as it was, yet counts as 0 below.
    if (result.leftnum) storeUserValue(kFreeInviteKey, std::to_string(*result.leftnum));
    const int64_t left = result.leftnum.value_or(0);
    const auto count = static_cast<int32_t>(left);
    // Two seekers with 3 invitations left make the list screen; two seekers with 0 left, or 3 left
    // without seekers, make the sent screen.
    if (result.otherdatas.is_array() && !result.otherdatas.empty() && left > 0) {
        auto& list = JobInviteResultOpener::listMaker();
        return list ? list(result.otherdatas, count) : nullptr;
    }
    auto& sent = JobInviteResultOpener::sentMaker();
    return sent ? sent(count) : nullptr;
}

std::optional<std::string> JobInviteSteps::storedFreeInvites() { return storedUserValue(kFreeInviteKey); }

int64_t JobInviteSteps::countValue(const std::optional<std::string>& text) {
    if (!text) return 0;
    // Parsing stops at the first character that does not fit: "-2" gives -2, and a number too
    // large gives the largest long long.
    return std::strtoll(text->c_str(), nullptr, 10);
}
