/*
 * Turns resume records into hub rows and answers taps, long presses and detail-page events on
 * them. Stored records come first through reqLocationResumeData, server ones later through
 * reqRemoteResumeData; both build rows on a background queue and hand them to JobMsgManager on the
 * main queue. Stored rows replace the kind's rows, while fetched ones are added with
 * sameResumeMessage as the test for duplicates. detailData links a tapped row to its detail page:
 * clickHandler sets it before the page opens, and the read and delete callbacks use it to find the
 * row again.
 */
#include "hub/JobMsgResumeManager.h"

#include "hub/chat/JobChatMgr.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "base/IMUtility.h"
#include "net/report/JobReport.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "hub/support/RecruitingBasics.h"

namespace {
// The table keeps one message per type and job seeker: a newer one replaces the row shown.
bool sameResumeMessage(const JobMsgItemModel& held, const JobMsgItemModel& added) {
    // The pointer form of any_cast gives null for another stored type instead of throwing, so rows
    // without a resume simply never match.
    const auto* a = std::any_cast<std::shared_ptr<JobResumeModel>>(&held.userData);
    const auto* b = std::any_cast<std::shared_ptr<JobResumeModel>>(&added.userData);
    if (!a || !b || !*a || !*b) return false;
    // These are optionals: two absent values compare equal, an absent and a present one do not.
    return (*a)->type == (*b)->type && (*a)->ruserid == (*b)->ruserid;
}

// Does nothing when the hub has no tab screen or the tab has no navigation controller. The bottom
// bar flag is set before the push so that it already holds when the screen goes on.
void pushOnTab(const std::shared_ptr<ui::ViewController>& screen) {
    auto tab = JobMsgManager::shareMsgManager().viewController();
    auto* nav = tab ? tab->navigationController() : nullptr;
    if (!nav || !screen) return;
    screen->hidesBottomBarWhenPushed = true;
    nav->pushViewController(screen, true);
}
}  // namespace

// The same kClassName goes into each row's dataClassName and into the add and replace calls, so
// the three must stay equal. The factory uses make_shared because initData calls shared_from_this.
void JobMsgResumeManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgResumeManager>(); });
}

std::shared_ptr<JobMsgProxy> JobMsgResumeManager::jobMsgProxy() {
    if (!proxy_) proxy_ = JobMsgProxy::create();
    return proxy_;
}

void JobMsgResumeManager::initData() {
    // A second initData call loads again but must not add a second observer, or one notice would
    // start the fetch twice.
    if (!observing_) {
        observing_ = true;
        std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
        observe("notification_new_resume", [weak](const fd::Notification&) {
            if (auto self = std::static_pointer_cast<JobMsgResumeManager>(weak.lock())) self->reqRemoteResumeData();
        });
    }
    reqLocationResumeData();
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    // The delay lets the stored rows be requested first. The weak pointer keeps the timer from
    // holding the manager alive.
    fd::dispatchMainAfter(0.5, [weak] {
        if (auto self = std::static_pointer_cast<JobMsgResumeManager>(weak.lock())) self->reqRemoteResumeData();
    });
}

void JobMsgResumeManager::reqLocationResumeData() {
    auto resumes = jobMsgProxy()->getResumeListFromDB();
    // createItemModel is static and works only on the list moved in here, so it needs no manager
    // and can run off the main thread.
    fd::dispatchGlobal(
        [resumes = std::move(resumes)] {
            auto rows = createItemModel(resumes);
            fd::dispatchMain([rows = std::move(rows)] {
                // No stored rows are passed as nullptr, not as an empty list. The pointer refers
                // to the lambda's own rows, which end with this block.
                JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, rows.empty() ? nullptr : &rows);
            });
        },
        fd::QueuePriority::Background);
}

void JobMsgResumeManager::reloadData() {
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, nullptr);
    reqRemoteResumeData();
}

void JobMsgResumeManager::reqRemoteResumeData() {
    // Start, notices, reloads and phone events all lead here; a call made while a request is
    // running is dropped, not queued.
    if (isLoading) return;
    isLoading = true;
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    jobMsgProxy()->getResumeListWithRespBlock([weak](const std::any& result, bool success) {
        auto self = std::static_pointer_cast<JobMsgResumeManager>(weak.lock());
        if (!self) return;
        // Must be cleared before the retry below, which would otherwise return at the isLoading
        // check.
        self->isLoading = false;
        if (!success) {
            // The first failure sets isReload and asks again at once. A failure with the flag set
            // ends here, so an unreachable server is not asked in a loop.
            if (self->isReload) return;
            self->isReload = true;
            self->reqRemoteResumeData();
            return;
        }
        // An empty result gives a null list, which means nothing new, and the rows shown stay as
        // they are.
        const auto* list = std::any_cast<JobResumeList>(&result);
        if (!list || list->empty()) return;
        fd::dispatchGlobal(
            [resumes = *list] {
                auto rows = createItemModel(resumes);
                fd::dispatchMain([rows = std::move(rows)] {
                    if (!rows.empty())
                        JobMsgManager::shareMsgManager().addDataWithClass(kClassName, rows, true, sameResumeMessage);
                });
            },
            fd::QueuePriority::Background);
    });
}

// Null records are skipped without counting towards kMaxRows. The store can return 250 records,
// newest first, so with 200 rows allowed the oldest 50 are left out.
JobMsgRows JobMsgResumeManager::createItemModel(const JobResumeList& resumes) {
    JobMsgRows rows;
    for (const auto& resume : resumes) {
        if (!resume) continue;
        rows.push_back(createRow(resume));
        if (rows.size() == kMaxRows) break;
    }
    return rows;
}

std::string JobMsgResumeManager::createTitle(const JobResumeModel& r) {
    // Without a name the title uses the first four digits of the user id: 123456 gives "求职者1234",
    // and a missing id gives "求职者0".
    if (!r.name) return "求职者" + recruiting::firstChars(std::to_string(r.ruserid.value_or(0)), 4);
    const std::string& name = *r.name;
    // Long visitor names are renamed: "访客123456" has 8 characters, its first 6 are "访客1234", and
    // cutting the prefix by its byte length leaves "求职者1234". "访客123" has 5 characters and stays.
    if (name.rfind("访客", 0) == 0 && recruiting::charCount(name) > 5)
        return "求职者" + recruiting::firstChars(name, 6).substr(std::string("访客").size());
    return name;
}

// sortid wins over the update text and is divided by 1000, so 1700000000000 becomes 1700000000.0.
// With neither, the row has no time and the cell leaves its label blank.
std::optional<double> JobMsgResumeManager::createUpdateTimeStr(const JobResumeModel& r) {
    if (r.sortid) return static_cast<double>(*r.sortid) / 1000.0;
    if (r.update) return IMUtility::NSStringDateToNSDateForDateFormatterStyle(*r.update, 0);
    return std::nullopt;
}

// Each known part adds its own trailing slash and the last one is popped, so "IT", sex 1, age 25
// and "3年" give "IT/男/25岁/3年". With no parts the text stays empty, hence the check before
// pop_back.
std::string JobMsgResumeManager::createUserInfoLab(const JobResumeModel& r) {
    std::string text;
    if (r.business && !r.business->empty()) text += *r.business + "/";
    if (r.sex) text += std::string(*r.sex != 0 ? "男" : "女") + "/";
    if (r.age) text += std::to_string(*r.age) + "岁/";
    if (r.experience && !r.experience->empty()) text += *r.experience + "/";
    if (!text.empty()) text.pop_back();
    return text;
}

// Only a resume with a nonzero id that is neither deleted nor read gets the mark. A missing isread
// counts as unread, a missing resumeid as no resume. The count is the fixed value -1, not a number
// of messages.
void JobMsgResumeManager::changeUnreadCountWithResumeModel(JobMsgItemModel& row, const JobResumeModel& r) {
    bool wanted = r.resumeid.value_or(0) != 0 && r.isdel.value_or(0) == 0 && r.isread.value_or(0) == 0;
    row.showCount = wanted;
    row.unreadCount = wanted ? -1 : 0;
}

JobMsgRow JobMsgResumeManager::createRow(const std::shared_ptr<JobResumeModel>& resume) {
    auto row = std::make_shared<JobMsgItemModel>();
    const auto& r = *resume;
    row->dataClassName = kClassName;
    row->dateType = 0;
    row->userData = resume;
    row->time = createUpdateTimeStr(r);
    row->titleText = createTitle(r);
    // A deleted resume gets no tag and no second line; without a tag the cell also hides its call
    // button.
    if (r.isdel.value_or(0) != 0) {
        row->firstText = "该求职者已关闭简历";
    } else {
        row->firstText = createUserInfoLab(r);
        std::string position = r.applyposition.value_or("");
        int64_t type = r.type.value_or(0);
        // Checked before the other types, so a free resume of type 1 or 2 is still tagged as a
        // gift. A type outside 1 to 3 that is not free gets no tag.
        if (r.isfree.value_or(0) != 0 || type == 3) {
            row->resumeTypeStr = "赠送简历";
            row->secondText = "应聘职位：" + position;
        } else if (type == 1) {
            row->resumeTypeStr = "下载简历";
            row->secondText = "求职意向：" + position;
        } else if (type == 2) {
            row->resumeTypeStr = "投递简历";
            row->secondText = "应聘职位：" + position;
        }
        // When the seeker's details are all missing, the position line moves up so the row doesn't
        // show a blank line above it. The emptied second text makes the cell use its two-line
        // layout.
        if (!JobResumeModel::isUsableText(row->firstText) && JobResumeModel::isUsableText(row->secondText)) {
            row->firstText = row->secondText;
            row->secondText = std::string();
        }
    }
    changeUnreadCountWithResumeModel(*row, r);
    return row;
}

void JobMsgResumeManager::clickHandler(const JobMsgRow& row) {
    // Forget the previous row first: a tap that opens no detail page must not leave later
    // callbacks pointing at an old one.
    detailData.reset();
    if (!row) return;
    const auto* held = std::any_cast<std::shared_ptr<JobResumeModel>>(&row->userData);
    if (!held || !*held) return;
    auto resume = *held;
    // A nonzero resumeid opens the detail page; without one there is no page to show and the tap
    // goes on to a chat. Deleted records open neither.
    if (resume->resumeid.value_or(0) != 0) {
        if (resume->isdel.value_or(0) != 0) return;
        int64_t type = resume->type.value_or(0);
        if (type == 3) JobReport::jobPUReportWithDictionary("tjob_xxl_weittd_click", fd::Value());
        else if (type == 2) JobReport::jobPUReportWithDictionary("tjob_xxl_yingpjl_click", fd::Value());
        detailData = row;
        auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
        detail->delegate = std::static_pointer_cast<JobMsgResumeManager>(shared_from_this());
        detail->setReportFromType(100);
        pushOnTab(detail);
        return;
    }
    if (resume->isdel.value_or(0) != 0) return;
    std::string seeker = resume->uid ? *resume->uid : std::to_string(resume->ruserid.value_or(0));
    // The seeker id is text, so it is compared as a number; text that doesn't start with one reads
    // as 0.
    if (std::atoll(seeker.c_str()) == IMMemMgr::sharedInstance().uid_64()) {
        IMUIUtility::showFailedHintCompletionBlock("聊天对象不能是自己", nullptr);
        return;
    }
    IMChatInputParamModel params;
    params.uid = seeker;
    params.account = resume->name;
    params.source = 4;
    params.dataObj = resume->focusjob ? *resume->focusjob : resume->applyposition.value_or("");
    auto tab = JobMsgManager::shareMsgManager().viewController();
    if (!tab) return;
    if (!jobChat) jobChat = JobChatMgr::create();
    // The flag is raised only around the call that shows the chat and lowered again afterwards,
    // since the tab screen outlives it.
    tab->hidesBottomBarWhenPushed = true;
    jobChat->showChatViewWithDataWithResume(*tab, params, resume);
    tab->hidesBottomBarWhenPushed = false;
}

void JobMsgResumeManager::longPressActionWithItemData(const JobMsgRow& row) {
    if (!row) return;
    // The alert's block keeps the row alive until it is answered. indexRow is read at that moment,
    // so it is the row's index then, not at the press. Only button index 1 deletes.
    JobMsgRow held = row;
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback("确定", "取消", "", "您确定删除这条简历信息吗？",
                                                                [held](int index, std::optional<std::string>) {
                                                                    if (index == 1)
                                                                        JobMsgManager::shareMsgManager().deleteDataWithIndex(
                                                                            held->indexRow, held);
                                                                });
}

void JobMsgResumeManager::deleteData(const JobMsgRow& row) {
    if (!row) return;
    const auto* held = std::any_cast<std::shared_ptr<JobResumeModel>>(&row->userData);
    if (held && *held) jobMsgProxy()->deleteResume(**held);
}

void JobMsgResumeManager::jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) {
    if (!resume) return;
    // Saved before the detailData checks, so the new state is stored even when no row is being
    // followed.
    if (auto jobs = JobPrivateDBManager::create()) jobs->jobResumeProxy()->insert_JobResume(resume.get());
    if (!detailData) return;
    const auto* held = std::any_cast<std::shared_ptr<JobResumeModel>>(&detailData->userData);
    // The page may report another resume than the one tapped; only a matching resumeid may change
    // the followed row.
    if (!held || !*held || (*held)->resumeid.value_or(0) != resume->resumeid.value_or(0)) return;
    changeUnreadCountWithResumeModel(*detailData, *resume);
    JobMsgManager::shareMsgManager().updateDataWithIndex(detailData->indexRow, false);
}

void JobMsgResumeManager::jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) {
    if (!resume || !detailData) return;
    const auto* held = std::any_cast<std::shared_ptr<JobResumeModel>>(&detailData->userData);
    if (!held || !*held || (*held)->resumeid.value_or(0) != resume->resumeid.value_or(0)) return;
    JobMsgManager::shareMsgManager().deleteDataWithIndex(detailData->indexRow, detailData);
}
