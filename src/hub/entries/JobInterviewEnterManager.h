#pragma once

#include "hub/JobMsgBaseManager.h"

#include <memory>
#include <string>

class JobFastRecruitProxy;
class JobResumeModel;

// The hub's way to the fast-hire interview candidates: one row with the latest candidate,
// marked new by a candidate notice.
class JobInterviewEnterManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobInterviewEnterManager";
    static constexpr const char* kTitle = "Zvell-面试候选人";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override { requestData(); }
    // The fast-hire answer is the kind's one answer to a full reload.
    void reloadData() override { requestData(); }
    void analyzeNotification(const fd::XmlElement& root) override;
    void clickHandler(const JobMsgRow& row) override;

    void requestData();
    void creatInterviewItemModel(const std::shared_ptr<JobResumeModel>& candidate, bool showRedPoint);
    // The one row, made on first use and refilled by every answer and notice.
    JobMsgRow interviewModel();

    // Name, age and sex joined by "/"; the position applied for and the experience.
    static std::string personLine(const JobResumeModel& candidate);
    static std::string jobLine(const JobResumeModel& candidate);

    std::shared_ptr<JobFastRecruitProxy> jobQuickRecruitProxy;

private:
    JobMsgRow interviewModel_;
};
