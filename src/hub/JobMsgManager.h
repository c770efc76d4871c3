#pragma once

#include "hub/JobMsgBaseManager.h"
#include "hub/JobMsgItemModel.h"

#include "foundation/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class JobMsgViewController;
class JobMsgCommonManager;

// The message tab's hub: registers the kind managers, merges their rows newest first and
// hands them to the tab screen; routes taps, long presses, deletions and pushed notices by
// type to the kind that owns them. Main thread, except the kinds' answers from their workers.
class JobMsgManager {
public:
    using KindFactory = std::function<std::shared_ptr<JobMsgBaseManager>()>;
    // The accessibility label of the loading view shown while the hub's first load runs.
    static constexpr const char* kFirstLoadLabel = "hub_first_load";

    static JobMsgManager& shareMsgManager();

    // The class names of the kinds, in registration order.
    static const std::vector<std::string>& kindNames();
    // Makes a class name resolve to a kind (the kinds built register here); nullptr removes it.
    static void registerKindClass(const std::string& name, KindFactory factory);

    bool isAppear = false;
    bool isChange = false;
    bool isChangeName = false;
    int64_t classNumber = 0;
    int64_t replaceNumber = 0;

    void initData();
    void initBeforeData();
    void loadingBeforeDataComplete();
    void initListData();
    void managerClear();
    bool started() const { return started_; }

    std::shared_ptr<JobMsgViewController> viewController();
    std::shared_ptr<JobMsgViewController> existingViewController() const { return viewController_; }
    std::shared_ptr<JobMsgCommonManager> commonManager() const { return commonManager_; }
    void setCommonManager(std::shared_ptr<JobMsgCommonManager> manager) { commonManager_ = std::move(manager); }

    bool registerClass(const std::string& name);
    std::shared_ptr<JobMsgBaseManager> managerNamed(const std::string& name) const;
    // The kind's rows; empty when it has none.
    JobMsgRows rowsOf(const std::string& name) const;

    // Row operations of the kinds.
    bool replaceDataWithClass(const std::string& name, const JobMsgRows* rows);
    // Whether an added row stands for a row the kind already has (which it then replaces).
    using SameRow = std::function<bool(const JobMsgItemModel& held, const JobMsgItemModel& added)>;
    // Appends ROWS to the kind's rows; with SAME, a held row that an added row stands for goes
    // first, from the screen too.
    bool addDataWithClass(const std::string& name, const JobMsgRows& rows, bool isSort, const SameRow& same = {});
    bool updateUnreadWithClass(const std::string& name, int64_t count);
    bool updateDataWithIndex(int64_t index, bool isMove);
    // Deletion goes by the row itself: its index is a screen position, unset for a row never
    // laid out and stale after a re-sort.
    bool deleteDataWithIndex(int64_t index, const JobMsgRow& row);
    bool deleteData(const JobMsgRow& row);
    void updateListData();
    // Reloads one kind, or all with an empty or unusable name (the next publication waits for
    // every kind's answer).
    void reloadListData(const std::string& name);
    void reloadDataWithClass(const std::string& name);
    // Since the last full reload: a kind's answers, and the kinds that have not answered yet.
    int64_t answersSinceFullReload(const std::string& name) const;
    int64_t kindsAwaited() const;

    // Screen events.
    void itemClickHandler(const JobMsgRow& row);
    void longPressAction(const JobMsgRow& row);
    void viewWillAppear();
    void setIsAppear(bool appear);
    void changedToTab(int index);
    void newNotificationByType(const std::string& msgData);

    // The rows as the next publication hands them over: every kind's rows, merged.
    JobMsgRows mergedRows() const;

private:
    JobMsgManager();
    static bool isUsableName(const std::string& name);
    JobMsgRows* entryOf(const std::string& name);
    std::shared_ptr<JobMsgBaseManager> managerNamedOrNull(const std::string& name) const;

    bool started_ = false;
    // Kinds starting in steps: the run of steps (a clear ends it), and answers kept meanwhile.
    uint64_t registrationRun_ = 0;
    bool registering_ = false;
    bool answeredWhileRegistering_ = false;
    bool fullReload_ = false;
    std::map<std::string, int64_t> reloadAnswers_;
    std::shared_ptr<JobMsgViewController> viewController_;
    std::vector<std::pair<std::string, std::shared_ptr<JobMsgBaseManager>>> classes_;
    std::vector<std::pair<std::string, JobMsgRows>> data_;
    std::shared_ptr<JobMsgCommonManager> commonManager_;
    std::vector<fd::ObserverToken> observers_;
};
