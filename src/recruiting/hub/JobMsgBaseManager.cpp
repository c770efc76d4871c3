/*
 * Gives the message hub's kind managers their shared reload, XML reading and notification
 * subscriptions.
 */
#include "recruiting/hub/JobMsgBaseManager.h"

#include "recruiting/hub/JobMsgManager.h"

#include "foundation/Log.h"
#include "foundation/XmlElement.h"

JobMsgBaseManager::~JobMsgBaseManager() { FD_LOG("%s", "kind manager released"); }

void JobMsgBaseManager::reloadData() {
    // Unless isChange is set, the hub first gets nullptr for this class. The flag is cleared after
    // initData, which can therefore still read it.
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
