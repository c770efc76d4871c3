#pragma once

#include "foundation/NotificationCenter.h"
#include "storage/models/JobModels.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using CirclePosts = std::vector<std::shared_ptr<JobCircleModel>>;

// A sort id as the circle's pages pass it: the first page passes a text larger than any stored
// id (no upper bound), later pages the last post's id, bound as a number.
std::optional<int64_t> circleSortIdBound(const std::string& sortId);

// The feeds of my posts ("1": JobCircleMyList) and of all posts (JobCircleAllList). Switching the
// circle off ("MyCircleSwitchChanged" with the text "0" as its userInfo) empties both.
class JobDBCircleListProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kSwitchNotification = "MyCircleSwitchChanged";

    bool createTab();
    bool insert_DataWithType(const JobCircleModel* model, const std::string& type);
    CirclePosts get_DataWithSortIdWithType(const std::string& sortId, const std::string& type);
    bool delete_AllDataWithType(const std::string& type);
    bool delete_StateWithSortId(const std::string& stateId);
    void deleteAllListData(const fd::Notification& notification);

private:
    fd::ObserverToken switchObserver_;
};

// My praises and comments (JobCircleMyPraAndCom1; the older JobCircleMyPraAndCom is only read).
class JobDBMyPraAndComProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insert_Data(const jobCirclePraiseOrCommentModel* model);
    std::vector<std::shared_ptr<jobCirclePraiseOrCommentModel>> get_DataWithSortId(const std::string& sortId);
    bool delete_AllData();
    void updateOldData();
};

// Topics of my circle posts (JobHistoryTopicTable).
class JobDBTopicProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insert_Data(const JobTopicModel* model);
    std::vector<std::shared_ptr<JobTopicModel>> get_TopicData();
};

// The circle notices of the hub (JobMsgPrivateLetter).
class JobMsgPrivateLetterProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insert_Data(const JobCircleModel* model);
    CirclePosts get_AllData();
    bool delete_Data(const std::string& stateId);
    bool delete_AllData();
};
