/*
 * Gives the kinds of message rows their shared handling: reporting rows to the hub, reloading on
 * notifications, opening screens and clearing red points. A subclass supplies className, under
 * which its rows are replaced in the hub, and can override initData, which reloadData and the
 * observers from initDataOn call.
 */
#include "hub/JobMsgBaseManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"

#include "foundation/Log.h"
#include "foundation/XmlElement.h"
#include "ui/NavigationController.h"

#include <algorithm>

JobMsgBaseManager::~JobMsgBaseManager() { FD_LOG("%s", "kind manager released"); }

// isChange is cleared after initData, so it holds for a single reload and initData still sees it.
void JobMsgBaseManager::reloadData() {
    if (!isChange) JobMsgManager::shareMsgManager().replaceDataWithClass(className(), nullptr);
    initData();
    isChange = false;
}

std::string JobMsgBaseManager::getXmlElementStringValue(const fd::XmlElement& element, const std::string& name) {
    const fd::XmlElement* child = element.firstChild(name);
    return child ? child->text() : std::string();
}

void JobMsgBaseManager::observe(const std::string& name, fd::NotificationCenter::Callback callback) {
    observers_.push_back(fd::NotificationCenter::defaultCenter().observe(name, nullptr, std::move(callback)));
}

void JobMsgBaseManager::initDataOn(const std::string& name) {
    if (std::find(initDataOn_.begin(), initDataOn_.end(), name) != initDataOn_.end()) return;
    initDataOn_.push_back(name);
    // Needs a shared_ptr owner, so it cannot be called from a constructor; the weak pointer keeps
    // the callback from holding the manager.
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    observe(name, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->initData();
    });
}

void JobMsgBaseManager::replaceData(const JobMsgRow& row) {
    if (!row) {
        JobMsgManager::shareMsgManager().replaceDataWithClass(className(), nullptr);
        return;
    }
    JobMsgRows rows{row};
    // rows is a local, so the pointer is good only during this call.
    JobMsgManager::shareMsgManager().replaceDataWithClass(className(), &rows);
}

void JobMsgBaseManager::pushOverHub(const std::function<std::shared_ptr<ui::ViewController>()>& make) {
    auto tab = JobMsgManager::shareMsgManager().viewController();
    auto* nav = tab ? tab->navigationController() : nullptr;
    if (!nav) return;
    auto screen = make();
    screen->hidesBottomBarWhenPushed = true;
    nav->pushViewController(screen, true);
}

void JobMsgBaseManager::clearRedPoint(const JobMsgRow& row) {
    if (!row) return;
    // A count of -1 becomes 0 with the count hidden; a count of 3 is left, but the row is still
    // updated.
    if (row->unreadCount == 0 || row->unreadCount == -1) {
        row->showCount = false;
        row->unreadCount = 0;
    }
    JobMsgManager::shareMsgManager().updateDataWithIndex(row->indexRow, false);
}
