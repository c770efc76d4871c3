#include "hub/entries/JobMsgPhoneManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"
#include "hub/phone/JobPhoneCallViewController.h"

#include "foundation/Device.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/JobModels.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "ui/NavigationController.h"

#include <cstdlib>

namespace {
JobMessagePhoneModel phoneSummary() { return JobPrivateDBManager::create()->jobPhoneProxy()->phone_resume(); }
}  // namespace

void JobMsgPhoneManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgPhoneManager>(); });
}

JobMsgRow JobMsgPhoneManager::buildRow() {
    const auto summary = phoneSummary();
    if (summary.count == 0) return nullptr;
    auto row = std::make_shared<JobMsgItemModel>();
    row->dataClassName = kClassName;
    row->dateType = 6;
    row->titleText = kTitle;
    row->iconName = "job_msg_phone_icon";
    if (summary.sortId) row->time = static_cast<double>(*summary.sortId) / 1000.0;
    row->firstText = kNoNewLine;
    row->unreadCount = 0;
    row->showCount = false;
    if (summary.noReadCount > 0) {
        const std::string n = std::to_string(summary.noReadCount);
        const bool styled = std::strtod(fd::Device::current().systemVersion().c_str(), nullptr) >= 7.0;
        row->firstText = styled ? "新增 <font color='#FF7700'>" + n + "</font> 位求职者查看了您的电话"
                                : "新增" + n + "位求职者查看了您的电话";
        row->unreadCount = summary.noReadCount;
        row->showCount = true;
    }
    return row;
}

void JobMsgPhoneManager::initData() { replaceData(buildRow()); }

void JobMsgPhoneManager::reloadData() {
    isChange = true;
    JobMsgBaseManager::reloadData();
}

void JobMsgPhoneManager::reloadUnread() {
    JobMsgManager::shareMsgManager().updateUnreadWithClass(kClassName, phoneSummary().noReadCount);
}

void JobMsgPhoneManager::clickHandler(const JobMsgRow& row) {
    pushOverHub([] { return ui::make<JobPhoneCallViewController>(); });
    JobPrivateDBManager::create()->jobPhoneProxy()->update_phone_resume();
    if (!row) return;
    row->unreadCount = 0;
    row->showCount = false;
    row->firstText = kNoNewLine;
    JobMsgManager::shareMsgManager().updateDataWithIndex(row->indexRow, false);
}
