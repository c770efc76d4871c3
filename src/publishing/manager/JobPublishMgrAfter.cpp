// After a successful publication: the automatic invitation and the success page.
#include "publishing/manager/JobPublishMgr.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "foundation/NotificationCenter.h"
#include "publishing/after/JobPubSucceedViewController.h"
#include "publishing/manager/JobAlreadyInviteOpener.h"
#include "publishing/support/PublishText.h"
#include "invitations/requests/JobInviteProxy.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "hub/support/UserValues.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"

#include <algorithm>
#include <cstdio>

namespace {
// With three candidates or fewer no invitation goes out and the run ends on the success page; four
// are enough to send.
constexpr int kInviteAtLeast = 4;
// Upper bound for the ticks set on a fresh list: 50 grabs left tick the first 30 candidates, 12
// left tick the first 12.
constexpr int64_t kPreselectedAtMost = 30;
constexpr int kManagerTab = 2;
constexpr const char* kGrabbedHint = "求职者已被其他招聘方抢到，下次请早点下手噢～";

// "%@" of a value: "(null)" for nothing, numbers in decimal, texts as they are.
std::string afterFormatted(const fd::Value& value) {
    if (value.is_null()) return "(null)";
    return ValueReading::description(value);
}

void afterPush(ui::NavigationController& nav, std::shared_ptr<ui::ViewController> screen) {
    nav.pushViewController(std::move(screen), true);
}

void afterPopToRoot(ui::NavigationController& nav) { nav.popToRootViewController(true); }

std::string afterText(const std::optional<std::string>& text) { return text.value_or(""); }

bool afterUsable(const std::optional<std::string>& text) { return text && isUsableText(fd::Value(*text)); }

// Each counter changes only when the reply carries it, so a reply with leftnum alone keeps the
// earlier total. `result` must be an object; both callers check that first.
void afterStoreQuota(const fd::Value& result) {
    auto& user = IMMemMgr::sharedInstance();
    if (result.contains("totalnum")) user.jobGrabTotal = ValueReading::longLongValue(result.at("totalnum"));
    if (result.contains("leftnum")) user.jobGrabLeft = ValueReading::longLongValue(result.at("leftnum"));
}

// One entry of the invitable list as a candidate (steps 1 to 7 of the normalisation).
std::shared_ptr<JobResumeModel> afterCandidate(const fd::Value& entry) {
    auto candidate = JobResumeModel::initWithDictionary(entry);
    // A distance sent as a number is the same distance.
    if (entry.is_object() && entry.contains("dis") && entry.at("dis").is_number())
        candidate->dis = ValueReading::description(entry.at("dis"));
    // uid is the key reqPreferResultSuccess matches by. ruserid wins over id, and values below 1
    // count as missing: ruserid 0 with id 42 gives uid "42". With neither, uid stays as the
    // dictionary filled it.
    if (candidate->ruserid.value_or(0) >= 1) candidate->uid = std::to_string(*candidate->ruserid);
    else if (candidate->id.value_or(0) >= 1) candidate->uid = std::to_string(*candidate->id);
    if (candidate->rid.value_or(0) > 0) candidate->resumeid = candidate->rid;
    if (afterUsable(candidate->cname)) candidate->applyposition = candidate->cname;
    if (afterUsable(candidate->exp)) candidate->experience = candidate->exp;
    if (afterUsable(candidate->edu)) candidate->educational = candidate->edu;
    // bus wins over pos. When only pos is usable it is copied into bus as well, so both fields
    // hold the same text and getDistanceStr finds it at its first test.
    if (afterUsable(candidate->bus)) candidate->business = candidate->bus;
    else if (afterUsable(candidate->pos)) candidate->business = candidate->bus = candidate->pos;
    if (afterUsable(candidate->isdate)) candidate->status = *candidate->isdate == "true" ? 3 : 0;
    return candidate;
}

// Shows the success page over the screen that started publishing (the run's own position).
void afterPresentSucceedPage(JobPublishMgr& manager, const std::string& message) {
    auto controller = manager.currentController.lock();
    if (!controller) return;
    manager.isPresenting = false;
    auto page = JobPubSucceedViewController::init();
    if (!message.empty()) {
        // With a message, the stored percentage decides over the manager's flag: "100" gives 1,
        // "80" gives 0, and only when nothing is stored does the flag count. The page then gets no
        // job id.
        const auto stored = storedUserValue("Job_CompanyInfo_per");
        page->companyPercentFlag = !stored ? manager.companyPercentFlag : *stored == "100" ? 1 : 0;
    } else {
        page->companyPercentFlag = manager.companyPercentFlag;
        page->jobid = manager.jobid;
    }
    page->infoMsg = message;
    auto* presenter = controller->navigationController() ? static_cast<ui::ViewController*>(controller->navigationController())
                                                         : controller.get();
    presenter->presentViewController(std::make_shared<IMNavigationController>(page), true);
}

}  // namespace

// Starts the invitation run: the list request fills the candidates, reqPreferListSuccess sends
// them, and a failed request ends in reqPreferListError. Without a living screen nothing is
// requested.
void JobPublishMgr::showPreferViewController(const fd::Value& jobId) {
    if (!currentController.lock()) return;
    const std::string text = afterFormatted(jobId);
    if (text.empty()) return;
    // Keeps the part before the first blank: "123 456" gives "123". A null id arrives as "(null)",
    // has no blank and is kept whole.
    const size_t blank = text.find(' ');
    jobid = blank == std::string::npos ? text : text.substr(0, blank);
    IMUIUtility::showLoading("");
    if (!jobInviteProxy) jobInviteProxy = JobInviteProxy::init();
    // Weak, because the manager owns the proxy: a strong capture kept by the request would tie the
    // two together.
    std::weak_ptr<JobPublishMgr> weak = weak_from_this();
    jobInviteProxy->reqJobInviteListWithParamReqBlock(
        fd::Value{{"v", "1"}, {"invitetype", "false"}}, [weak](const fd::Value& result, bool success) {
            auto manager = weak.lock();
            if (!manager) return;
            if (!success || !result.is_object())
                return manager->reqPreferListError(result.is_string() ? result.get<std::string>() : "");
            // Must precede the ticking below, which reads jobGrabLeft as this reply has just set
            // it.
            afterStoreQuota(result);
            std::vector<std::shared_ptr<JobResumeModel>> candidates;
            if (result.contains("data") && result.at("data").is_array())
                for (const auto& entry : result.at("data")) candidates.push_back(afterCandidate(entry));
            // A zero or negative quota ticks nobody, since index 0 is then not below it.
            const int64_t preselected = std::min(IMMemMgr::sharedInstance().jobGrabLeft, kPreselectedAtMost);
            for (size_t i = 0; i < candidates.size(); ++i) {
                candidates[i]->grab_distance = manager->getDistanceStr(candidates[i]);
                if (int64_t(i) < preselected) candidates[i]->isSelected = true;
            }
            manager->reqPreferListSuccess(candidates);
        });
}

// Text for the candidate's distance. With sourcetype 2 it is a length: "850" gives "850米", "1500"
// gives "1.5千米". For other sources a usable bus or pos is shown instead, and the raw dis is the
// last resort. A distance below 1 gives an empty text whatever the source.
std::string JobPublishMgr::getDistanceStr(const std::shared_ptr<JobResumeModel>& candidate) {
    if (!candidate) return "";
    const std::string dis = afterText(candidate->dis);
    const int64_t metres = ValueReading::textLongLongValue(dis);
    if (metres < 1) return "";
    if (ValueReading::textLongLongValue(afterText(candidate->sourcetype)) == 2) {
        if (metres < 1000) return dis + "米";
        char text[32];
        std::snprintf(text, sizeof text, "%.1f千米", double(metres) / 1000.0);
        return text;
    }
    if (afterUsable(candidate->bus)) return *candidate->bus;
    if (afterUsable(candidate->pos)) return *candidate->pos;
    return dis;
}

void JobPublishMgr::reqPreferListSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& candidates) {
    if (candidates.size() < size_t(kInviteAtLeast)) return reqPreferListError("");
    // Stored before the request, because the reply is matched against this list.
    preferListData = candidates;
    if (!jobInviteProxy) jobInviteProxy = JobInviteProxy::init();
    std::weak_ptr<JobPublishMgr> weak = weak_from_this();
    jobInviteProxy->reqJobInviteTalentWithParamReqBlock(candidates, [weak](const fd::Value& reply, bool success) {
        auto manager = weak.lock();
        if (!manager) return;
        IMUIUtility::hideLoading();
        if (!success || !reply.is_object()) return manager->reqPreferListError("");
        if (!reply.contains("resultcode") || ValueReading::longLongValue(reply.at("resultcode")) != 0)
            return manager->reqPreferResultError();
        const fd::Value result =
            reply.contains("result") && reply.at("result").is_object() ? reply.at("result") : fd::Value::object();
        afterStoreQuota(result);
        if (isUsableText(result.contains("touids") ? result.at("touids") : fd::Value()) &&
            !manager->preferListData.empty())
            return manager->reqPreferResultSuccess(manager->preferListData);
        JobReport::jobPUReportWithDictionary("tjob_newqrc_zaixian_quanqiang_fail", fd::Value());
        IMUIUtility::hideLoading();
        IMUIUtility::showFailedHintCompletionBlock(kGrabbedHint, nullptr);
    });
}

// Common end of the failures: hides the loading view and shows the success page, since the job
// itself is published. A presented screen is first dismissed without animation and the page
// follows in the completion, so that the two presentations do not overlap.
void JobPublishMgr::reqPreferListError(const std::string&) {
    IMUIUtility::hideLoading();
    auto controller = currentController.lock();
    if (!isPresenting || !controller || !controller->navigationController()) return afterPresentSucceedPage(*this, "");
    std::weak_ptr<JobPublishMgr> weak = weak_from_this();
    controller->navigationController()->dismissViewController(false, [weak] {
        if (auto manager = weak.lock()) afterPresentSucceedPage(*manager, "");
    });
}

void JobPublishMgr::reqPreferResultError() { reqPreferListError(""); }

// Marks each matched candidate in preferListData as pushed and hands separate copies to the
// invited list, or shows the success page when nobody matched.
void JobPublishMgr::reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& candidates) {
    std::vector<std::shared_ptr<JobResumeModel>> invited;
    for (const auto& candidate : candidates) {
        // An entry without uid is skipped, otherwise two missing uids would compare equal and
        // match strangers.
        if (!candidate || !candidate->uid) continue;
        auto match = std::find_if(preferListData.begin(), preferListData.end(), [&](const auto& offered) {
            return offered && offered->uid == candidate->uid;
        });
        if (match == preferListData.end()) continue;
        (*match)->ispush = 1;
        // A copy, so resetting ispush for the next screen leaves the 1 just set in preferListData.
        auto copy = (*match)->copy();
        copy->ispush = 0;
        invited.push_back(copy);
    }
    IMUIUtility::hideLoading();
    if (!invited.empty()) fd::NotificationCenter::defaultCenter().post("notification_new_nearbyinvite");
    auto controller = currentController.lock();
    std::weak_ptr<JobPublishMgr> weak = weak_from_this();
    // Captures the list by value, because it may run after this method has returned, when the
    // dismissal ends.
    auto next = [weak, invited] {
        auto manager = weak.lock();
        if (!manager) return;
        manager->isPresenting = false;
        if (invited.empty()) afterPresentSucceedPage(*manager, "");
        else manager->showInvateTalentViewContrller(invited);
    };
    if (isPresenting && controller && controller->navigationController())
        controller->navigationController()->dismissViewController(false, next);
    else next();
}

// Pushes the screen of invited candidates. The show event goes out first, before the navigation
// controller is looked for; codes other than 101, 102 and 103 report nothing. The quick form sets
// 102 before it starts the run.
void JobPublishMgr::showInvateTalentViewContrller(const std::vector<std::shared_ptr<JobResumeModel>>& invited) {
    const int64_t from = fromType();
    const char* event = from == 101   ? "tjob_fbcg_putfbdfjqzz_show"
                        : from == 102 ? "tjob_fbcg_jijfbdfjqzz_show"
                        : from == 103 ? "tjob_fbcg_pilfbdfjqzz_show"
                                      : nullptr;
    if (event) JobReport::jobPUReportWithDictionary(event, fd::Value());
    auto controller = currentController.lock();
    auto* nav = controller ? controller->navigationController() : nullptr;
    if (!nav) return;
    auto& maker = JobAlreadyInviteOpener::maker();
    auto list = maker ? maker(invited, from) : nullptr;
    if (!list) return;
    list->hidesBottomBarWhenPushed = true;
    afterPush(*nav, list);
}

void JobPublishMgr::showPublishSucceedView() { showPublishSucceedView(""); }

void JobPublishMgr::showPublishSucceedView(const std::string& message) {
    // A run that starts here has no position of its own: the last run's must not be shared.
    jobid.clear();
    afterPresentSucceedPage(*this, message);
}

// Switches to the manager tab, then pops the publishing screen's own stack to its root; a stack
// that holds only its root is left alone.
void JobPublishMgr::showJobManagerViewController() {
    auto controller = currentController.lock();
    if (!controller) return;
    if (auto* tabs = controller->tabBarController()) tabs->setSelectedIndex(kManagerTab);
    if (auto* nav = controller->navigationController(); nav && nav->viewControllers().size() > 1)
        afterPopToRoot(*nav);
}

void JobPublishMgr::showCompanySettingViewController() {
    auto controller = currentController.lock();
    if (!controller) return;
    auto* nav = controller->navigationController();
    if (!nav) return;
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    auto editor = JobCompanySettingEntry::make(vip ? vip->companyname : std::nullopt);
    if (!editor) return;
    // Set for the push and taken back when the stack is at most two deep, meaning the screen is
    // the root and needs its bar again on return. Deeper in, with three or more screens, the flag
    // stays.
    controller->hidesBottomBarWhenPushed = true;
    afterPush(*nav, editor);
    if (nav->viewControllers().size() <= 2) controller->hidesBottomBarWhenPushed = false;
}
