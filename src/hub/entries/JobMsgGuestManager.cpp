#include "hub/entries/JobMsgGuestManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "foundation/Bundle.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "ui/NavigationController.h"

void JobMsgGuestManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgGuestManager>(); });
}

void JobMsgGuestManager::updateRemindCount(JobMsgItemModel& row) {
    auto& user = IMMemMgr::sharedInstance();
    unreadCount = user.noReadRemindMsgCount.get();
    if (unreadCount > 0) {
        row.showCount = true;
        row.unreadCount = unreadCount;
    } else {
        row.showCount = false;
        row.unreadCount = 0;
        user.noReadRemindMsgCount.set(0);
    }
}

void JobMsgGuestManager::lastRemindMessage(JobMsgItemModel& row) {
    auto last = IMMemMgr::sharedInstance().lastRemindMsgObj.get();
    if (last && !last->remindData().empty()) {
        const std::string& data = last->remindData();
        const std::string separator = "&,&";
        size_t at = data.rfind(separator);
        const std::string body = at == std::string::npos ? data : data.substr(at + separator.size());
        IMMsgXMLModel xml;
        xml.parseRemindXMLWithStr(body);
        const std::string title = JobResumeModel::isUsableText(xml.titleXML) ? *xml.titleXML : std::string();
        row.firstText = last->showName() + "访问了" + title;
        row.time = last->datetime / 1000.0;
    } else {
        row.firstText = fd::Bundle::main().localizedString("msg_list_remind");
        row.time.reset();
    }
}

void JobMsgGuestManager::initData() {
    initDataOn("notification_remindmsg");
    auto row = std::make_shared<JobMsgItemModel>();
    row->dataClassName = kClassName;
    row->dateType = 5;
    row->titleText = kTitle;
    row->iconName = "msgViewTableViewCell_footprints";
    row->showCount = true;
    updateRemindCount(*row);
    lastRemindMessage(*row);
    JobMsgRows rows{row};
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, &rows);
}

void JobMsgGuestManager::reloadData() {
    if (unreadCount != IMMemMgr::sharedInstance().noReadRemindMsgCount.get()) {
        initData();
        return;
    }
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, nullptr);
}

void JobMsgGuestManager::reloadUnread() {
    unreadCount = IMMemMgr::sharedInstance().noReadRemindMsgCount.get();
    JobMsgManager::shareMsgManager().updateUnreadWithClass(kClassName, unreadCount);
}

void JobMsgGuestManager::clickHandler(const JobMsgRow&) {
    pushOverHub([] { return ui::make<IMRemindMsgViewController>(); });
}
