#pragma once

#include "hub/JobMsgBaseManager.h"
#include "hub/JobMsgProxy.h"

#include <cstdint>
#include <memory>
#include <string>

// What the assistant's sub-kinds report to the assistant manager.
class JobMsgBaseAssistantManagerDelegate {
public:
    virtual ~JobMsgBaseAssistantManagerDelegate() = default;
    virtual void loadDataComplete(const std::string& className, int64_t newCount) {}
    virtual void updateReadCount(int64_t count) {}
};

// Base of the assistant's six sub-kinds: each loads or receives its notices, stores them and
// reports how many new ones it brought.
class JobMsgBaseAssistantManager : public JobMsgBaseManager {
public:
    std::weak_ptr<JobMsgBaseAssistantManagerDelegate> delegate;
    std::shared_ptr<JobMsgProxy> jobMsgProxy;

    void completeLoadingWithClass(const std::string& className, int64_t count);
    std::shared_ptr<JobMsgProxy> proxy();
};

// Free resumes of the day: asks the server for their status.
class JobMsgFreeManager : public JobMsgBaseAssistantManager {
public:
    static constexpr const char* kClassName = "JobMsgFreeManager";
    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override { completeLoadingWithClass(kClassName, 0); }
};

// Small-job notices: the server's row, and newer pushes beside it.
class JobMsgSmallManager : public JobMsgBaseAssistantManager {
public:
    static constexpr const char* kClassName = "JobMsgSmallManager";
    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void analyzeNotification(const fd::XmlElement& root) override;
};

// System notices (their own table): counts the unread ones that arrive.
class JobMsgSystemManager : public JobMsgBaseAssistantManager {
public:
    static constexpr const char* kClassName = "JobMsgSystemManager";
    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override { completeLoadingWithClass(kClassName, 0); }
    void newSystemMessage();
    void newSystemMsg(const fd::Notification& notification);

private:
    bool observing_ = false;
};

// The service team's messages.
class JobMsgTeamManager : public JobMsgBaseAssistantManager {
public:
    static constexpr const char* kClassName = "JobMsgTeamManager";
    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
};

// Pushed notices that a posted job failed review.
class JobMsgJobModifyManager : public JobMsgBaseAssistantManager {
public:
    static constexpr const char* kClassName = "JobMsgJobModifyManager";
    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void analyzeNotification(const fd::XmlElement& root) override;
};

// Pushed notices about the review of the user's circle posts.
class JobCircleApproveManager : public JobMsgBaseAssistantManager {
public:
    static constexpr const char* kClassName = "JobCircleApproveManager";
    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void analyzeNotification(const fd::XmlElement& root) override;
};
