/*
 * Keeps the hub's private letter rows in step with the stored letters. Stored letters are read on
 * a background queue and turned into rows on the main queue: initData adds them one by one,
 * reloadData hands them over as a whole list. A letter that arrives as XML is stored first and
 * then added the same way. Each row carries its letter in userData, and the click and delete paths
 * take it back from there. When the circle switch goes off, both the stored letters and the rows
 * are cleared.
 */
#include "hub/entries/JobMsgPrivateLetterManager.h"

#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"
#include "hub/entries/JobMsgCircleEnterManager.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "circle/detail/JobCircleDetailViewController.h"
#include "circle/manage/JobCircleManage.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/Value.h"
#include "foundation/XmlElement.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/JobModels.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

void JobMsgPrivateLetterManager::registerKind() {
    JobMsgManager::registerKindClass(kClassName, [] { return std::make_shared<JobMsgPrivateLetterManager>(); });
}

std::shared_ptr<JobPrivateDBManager> JobMsgPrivateLetterManager::dbManager() {
    if (!dbManager_) dbManager_ = JobPrivateDBManager::create();
    return dbManager_;
}

void JobMsgPrivateLetterManager::initData() {
    // The proxy is fetched before the dispatch, so the background block does not touch dbManager_,
    // which is created on first use without a lock.
    auto letters = dbManager()->jobMsgPrivateLetterProxy();
    // The blocks hold the manager weakly, so a queued read does not keep it alive; the pointer is
    // locked on the main queue, just before the rows are made.
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    fd::dispatchGlobal(
        [weak, letters] {
            auto stored = letters->get_AllData();
            if (stored.empty()) return;
            fd::dispatchMain([weak, stored = std::move(stored)] {
                auto self = std::static_pointer_cast<JobMsgPrivateLetterManager>(weak.lock());
                if (!self) return;
                for (const auto& letter : stored) self->creatCircleItemModel(letter);
            });
        },
        fd::QueuePriority::Background);
    // initData may run again to add rows, but the observer must be registered once, or each switch
    // change would be handled several times.
    if (observing_) return;
    observing_ = true;
    observe(JobMsgCircleEnterManager::kSwitchChanged, [weak](const fd::Notification& n) {
        if (auto self = std::static_pointer_cast<JobMsgPrivateLetterManager>(weak.lock()))
            self->jobCircleSwitchChanged(n.userInfo);
    });
}

void JobMsgPrivateLetterManager::reloadData() {
    auto letters = dbManager()->jobMsgPrivateLetterProxy();
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    fd::dispatchGlobal(
        [weak, letters] {
            auto stored = letters->get_AllData();
            // Unlike initData, an empty result is passed on too, so the row list handed over
            // always matches the table.
            fd::dispatchMain([weak, stored = std::move(stored)] {
                if (!weak.lock()) return;
                JobMsgRows rows;
                for (const auto& letter : stored)
                    if (letter) rows.push_back(rowOf(letter));
                JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, &rows);
            });
        },
        fd::QueuePriority::Background);
}

// Needs a letter that is not null: reloadData and creatCircleItemModel both check before they call
// it.
JobMsgRow JobMsgPrivateLetterManager::rowOf(const std::shared_ptr<JobCircleModel>& letter) {
    auto row = std::make_shared<JobMsgItemModel>();
    row->dataClassName = kClassName;
    row->dateType = 9;
    row->titleText = letter->name.value_or("");
    auto circle = JobCircleManage::getMyJobCircleData();
    // Without a circle or a usable circle name the first line stays unset. A circle named "A"
    // gives "来自A的私信".
    if (circle && JobResumeModel::isUsableText(circle->circlename)) row->firstText = "来自" + *circle->circlename + "的私信";
    row->secondText = JobResumeModel::isUsableText(letter->content) ? *letter->content : std::string(kPictureLine);
    // sortid is in milliseconds and the row's time in seconds. Dividing by a double keeps the
    // fraction: 1500 becomes 1.5.
    row->time = static_cast<double>(letter->sortid) / 1000.0;
    row->unreadCount = 0;
    row->showCount = false;
    // letterOf finds the letter again only if exactly this shared pointer type is stored here.
    row->userData = letter;
    return row;
}

void JobMsgPrivateLetterManager::creatCircleItemModel(const std::shared_ptr<JobCircleModel>& letter) {
    if (letter) addData(rowOf(letter));
}

void JobMsgPrivateLetterManager::addData(const JobMsgRow& row) {
    JobMsgRows rows;
    if (row) rows.push_back(row);
    JobMsgManager::shareMsgManager().addDataWithClass(kClassName, rows, true);
}

void JobMsgPrivateLetterManager::analyzeNotification(const fd::XmlElement& root) {
    auto letter = std::make_shared<JobCircleModel>();
    letter->content = getXmlElementStringValue(root, "content");
    letter->sortid = ValueReading::textLongLongValue(getXmlElementStringValue(root, "sortid"));
    letter->name = getXmlElementStringValue(root, "name");
    letter->stateid = getXmlElementStringValue(root, "stateid");
    letter->userid = getXmlElementStringValue(root, "uid");
    // Stored before it is shown, so that a later reloadData can read the letter back from the
    // table.
    dbManager()->jobMsgPrivateLetterProxy()->insert_Data(letter.get());
    creatCircleItemModel(letter);
}

namespace {
std::shared_ptr<JobCircleModel> letterOf(const JobMsgRow& row) {
    if (!row) return nullptr;
    // The pointer form of any_cast gives null for an empty or differently typed userData instead
    // of throwing, so such a row yields no letter.
    const auto* letter = std::any_cast<std::shared_ptr<JobCircleModel>>(&row->userData);
    return letter ? *letter : nullptr;
}
}  // namespace

void JobMsgPrivateLetterManager::clickHandler(const JobMsgRow& row) {
    JobReport::jobPUReportWithDictionary("tjob_sx_sixrk_click", fd::Value());
    auto letter = letterOf(row);
    // The builder captures letter by reference, so it has to run before clickHandler returns.
    pushOverHub([&letter] {
        auto detail = JobCircleDetailViewController::init();
        detail->model = letter;
        if (letter && letter->stateid) detail->stateid = *letter->stateid;
        detail->fromType = JobCircleDetailViewController::kFromPrivateLetter;
        return detail;
    });
    // The post screen is opened even for a null row; only the unread marks below need one.
    if (!row) return;
    row->showCount = false;
    row->unreadCount = 0;
    JobMsgManager::shareMsgManager().updateDataWithIndex(row->indexRow, false);
}

void JobMsgPrivateLetterManager::deleteData(const JobMsgRow& row) {
    // Deletes the stored letter by its stateid and leaves the hub's row alone; the long press
    // handler removes that itself.
    auto letter = letterOf(row);
    if (letter) dbManager()->jobMsgPrivateLetterProxy()->delete_Data(letter->stateid.value_or(""));
}

void JobMsgPrivateLetterManager::longPressActionWithItemData(const JobMsgRow& row) {
    std::weak_ptr<JobMsgBaseManager> weak = shared_from_this();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", "", "您确定删除这条私信吗？", [weak, row](int index, std::optional<std::string>) {
            auto self = std::static_pointer_cast<JobMsgPrivateLetterManager>(weak.lock());
            // Button index 1 confirms the deletion; another index, or a manager that went away
            // while the question was open, changes nothing.
            if (!self || index != 1 || !row) return;
            self->deleteData(row);
            JobMsgManager::shareMsgManager().deleteDataWithIndex(row->indexRow, row);
        });
}

void JobMsgPrivateLetterManager::jobCircleSwitchChanged(const fd::Value& state) {
    // Switching on needs no work here; only switching off clears the table and then the rows.
    if (ValueReading::boolValue(state)) return;
    dbManager()->jobMsgPrivateLetterProxy()->delete_AllData();
    JobMsgRows none;
    JobMsgManager::shareMsgManager().replaceDataWithClass(kClassName, &none);
}
