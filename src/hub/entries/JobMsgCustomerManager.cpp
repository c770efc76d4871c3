#include "hub/entries/JobMsgCustomerManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "messages/recommend/IMRecommendMessage.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "ui/NavigationController.h"

namespace {
std::shared_ptr<IMDBUserRecTableProxy> recommendations() { return IMPrivateDatabaseManageObject::create()->userRecProxy; }
}  // namespace

void JobMsgCustomerManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgCustomerManager>(); });
}

std::string JobMsgCustomerManager::handleRecoomandName(const std::string& name) {
    return name.rfind("访客", 0) == 0 ? name : "访客" + name;
}

JobMsgRow JobMsgCustomerManager::buildRow() {
    auto table = recommendations();
    if (!table || table->returnNumTotalCount() == 0) return nullptr;
    auto newest = table->lastMessageInfo();
    if (!newest) return nullptr;
    auto row = std::make_shared<JobMsgItemModel>();
    row->dataClassName = kClassName;
    row->dateType = 7;
    row->titleText = kTitle;
    row->iconName = "job_jingxuan_iocn";
    row->firstText = handleRecoomandName(newest->showname.value_or("")) + "正在找" + newest->message.value_or("");
    row->time = newest->time;
    row->userData = newest;
    const int64_t n = table->noReadMeeesageNum();
    const bool unread = n >= 1 && !table->checkUserRecIsRead();
    row->showCount = unread;
    row->unreadCount = unread ? n : 0;
    return row;
}

void JobMsgCustomerManager::initData() {
    initDataOn("IMNotifyUserRecMsgDidReceived");
    JobMsgRows rows;
    if (auto row = buildRow()) rows.push_back(row);
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, &rows);
}

void JobMsgCustomerManager::reloadData() {
    isChange = true;
    JobMsgBaseManager::reloadData();
}

void JobMsgCustomerManager::reloadUnread() {
    auto table = recommendations();
    if (!table) return;
    const int64_t n = table->noReadMeeesageNum();
    if (n > 0 && !table->checkUserRecIsRead()) JobMsgManager::shareMsgManager().updateUnreadWithClass(kClassName, n);
}

void JobMsgCustomerManager::clickHandler(const JobMsgRow&) {
    if (auto table = recommendations()) table->upDateUserRecIsRead(true);
    pushOverHub([] {
        auto list = ui::make<IMRecommendMessage>();
        list->setTitle(kTitle);
        return list;
    });
}
