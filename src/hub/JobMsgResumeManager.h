#pragma once

#include "hub/JobMsgBaseManager.h"
#include "hub/JobMsgProxy.h"
#include "resumes/JobResumeDetailViewController.h"

#include <memory>
#include <string>

class JobChatMgr;

// The hub's kind of resume messages: one row per stored resume, refreshed from the server at
// start, on a resume notice and on every reload.
class JobMsgResumeManager : public JobMsgBaseManager, public JobResumeDetailDelegate {
public:
    static constexpr const char* kClassName = "JobMsgResumeManager";
    static constexpr size_t kMaxRows = 200;
    // Makes the hub's class name resolve to this kind.
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    // Answers a full reload at once (the rows stay); new resumes are appended when they come.
    void reloadData() override;
    void analyzeNotification(const fd::XmlElement&) override { reqRemoteResumeData(); }
    void clickHandler(const JobMsgRow& row) override;
    void longPressActionWithItemData(const JobMsgRow& row) override;
    void deleteData(const JobMsgRow& row) override;

    void reqLocationResumeData();
    void reqRemoteResumeData();
    static JobMsgRows createItemModel(const JobResumeList& resumes);
    static JobMsgRow createRow(const std::shared_ptr<JobResumeModel>& resume);
    static std::optional<double> createUpdateTimeStr(const JobResumeModel& resume);
    static std::string createUserInfoLab(const JobResumeModel& resume);
    static std::string createTitle(const JobResumeModel& resume);
    static void changeUnreadCountWithResumeModel(JobMsgItemModel& row, const JobResumeModel& resume);

    void jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>& resume) override;
    void jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) override;
    void jobResumeHasPhone(const std::shared_ptr<JobResumeModel>&) override { reqRemoteResumeData(); }

    std::shared_ptr<JobMsgProxy> jobMsgProxy();
    bool isReload = false;
    JobMsgRow detailData;
    // Opens chats with seekers from rows without a resume page.
    std::shared_ptr<JobChatMgr> jobChat;

private:
    std::shared_ptr<JobMsgProxy> proxy_;
    bool observing_ = false;
};
