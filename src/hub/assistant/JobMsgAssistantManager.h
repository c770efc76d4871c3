#pragma once

#include "hub/assistant/JobMsgBaseAssistantManager.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMDataSystemMsgModelObject;
class JobDBAssistantModel;

// What the assistant list tells the manager after a deletion.
class JobAssistantListDelegate {
public:
    virtual ~JobAssistantListDelegate() = default;
    virtual void deleteSystemData(const std::shared_ptr<IMDataSystemMsgModelObject>& row) {}
    virtual void deleteCircleStateData(const std::shared_ptr<JobDBAssistantModel>& row) {}
};

// The hub's "招聘小助手" row: six sub-kinds report their new notices; the manager sums them
// into the row's unread count (kept across restarts), shows the newer of the newest assistant
// notice and the newest system notice, routes pushes and opens the assistant list on a tap.
// Main thread only.
class JobMsgAssistantManager : public JobMsgBaseManager,
                               public JobMsgBaseAssistantManagerDelegate,
                               public JobAssistantListDelegate {
public:
    static constexpr const char* kClassName = "JobMsgAssistantManager";
    static constexpr const char* kCountKey = "Job_teamAndSystem_count";
    static constexpr const char* kTitle = "招聘小助手";
    static constexpr const char* kNoMessageLine = "如何获得最好的招聘效果？";
    // Makes the hub's class name resolve to this kind.
    static void registerKind();
    // The sub-kinds' class names, in the order they are made.
    static const std::vector<std::string>& subClassNames();

    std::string className() const override { return kClassName; }
    void initData() override;
    void reloadData() override;
    void analyzeNotification(const fd::XmlElement& root) override;
    void clickHandler(const JobMsgRow& row) override;

    void loadDataComplete(const std::string& className, int64_t newCount) override;
    void updateReadCount(int64_t count) override;
    void deleteSystemData(const std::shared_ptr<IMDataSystemMsgModelObject>& row) override;
    void deleteCircleStateData(const std::shared_ptr<JobDBAssistantModel>& row) override;

    JobMsgRow creatItemModel();
    JobMsgRow creatAssistantItemModel();
    JobMsgRow creatSystemItemModel();
    void showAssistantViewController();
    void updateUnreadNumberToDB();

    std::shared_ptr<JobMsgBaseAssistantManager> subManager(const std::string& name) const;

    std::map<std::string, std::shared_ptr<JobMsgBaseAssistantManager>> classDictionary;
    bool hasSubManagers = false;
    int64_t classNumber = 0;
    int64_t replaceNumber = 0;
    int64_t unreadCount = 0;
    std::shared_ptr<JobMsgProxy> jobMsgProxy;
    std::optional<double> systemItemDate;

private:
    JobMsgRow baseRow() const;
    void publish(const JobMsgRow& item);
};
