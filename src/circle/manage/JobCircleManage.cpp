/*
 * Keeps the circle switch and summary in the user defaults and shows the feed guide once per user.
 * Both values are stored as text, the summary as JSON, and each write is synchronized at once.
 * Taps on the guide's two active buttons close it and go on to the block set by clickGuideView,
 * with 1 for publishing and 0 for the title.
 */
#include "circle/manage/JobCircleManage.h"

#include "circle/guide/JobCircleGuideView.h"
#include "circle/support/CircleLayout.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobCircleProxies.h"

JobCircleManage& JobCircleManage::sharedInstance() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static JobCircleManage* instance = new JobCircleManage();
    return *instance;
}

void JobCircleManage::setMyJobCircleSwitch(bool on) {
    auto& defaults = fd::UserDefaults::standard();
    defaults.setString(kSwitchKey, on ? "1" : "0");
    defaults.synchronize();
}

// An empty result means that no text is stored for the switch, which is different from a stored
// "0".
std::optional<std::string> JobCircleManage::getMyJobCircleSwitch() {
    auto value = fd::UserDefaults::standard().objectForKey(kSwitchKey);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

void JobCircleManage::setMyJobCircleData(const JobMyCircleModel* summary) {
    if (!summary) return;
    auto dictionary = summary->modelToDictionary();
    if (!dictionary) return;
    auto& defaults = fd::UserDefaults::standard();
    defaults.setString(kDataKey, fd::toPrettyJson(*dictionary));
    defaults.synchronize();
}

void JobCircleManage::deleteMyJobCircleData() {
    auto& defaults = fd::UserDefaults::standard();
    defaults.removeObjectForKey(kDataKey);
    defaults.synchronize();
}

std::shared_ptr<JobMyCircleModel> JobCircleManage::getMyJobCircleData() {
    auto value = fd::UserDefaults::standard().objectForKey(kDataKey);
    if (!value || !isUsableCircleText(*value)) return nullptr;
    // Text that does not parse to an object still gives a model, built from an empty object.
    auto parsed = fd::parseJson(value->get<std::string>());
    return JobMyCircleModel::initWithDictionary(parsed && parsed->is_object() ? *parsed : fd::Value::object());
}

void JobCircleManage::deleteAllPraiseAndCommentDatas() {
    auto manager = JobPrivateDBManager::create();
    if (auto proxy = manager->jobMyPraAndComProxy()) proxy->delete_AllData();
}

void JobCircleManage::showCircleListGuideView2() {
    auto uid = IMMemMgr::sharedInstance().uid.get();
    // The uid is part of the key, so each user has a separate mark; without a uid the key ends in
    // "(null)".
    const std::string key = std::string(kListGuideKey) + (uid ? std::to_string(*uid) : "(null)");
    auto& defaults = fd::UserDefaults::standard();
    if (defaults.integerForKey(key) > 0) return;
    auto guide = std::make_shared<JobCircleGuideView>();
    guide->showGuideView2();
    // The guide holds these blocks, so a strong pointer in them would form a cycle.
    std::weak_ptr<JobCircleGuideView> weak = guide;
    guide->clickPublishState([weak](ui::Button*) {
        if (auto view = weak.lock()) view->hideGuideView2();
        // Looked up at the tap, so a block set after the guide opened is still used.
        if (auto block = sharedInstance().clickGuideBlock_) block(1);
    });
    guide->clickStateChanged([weak](ui::Button*) {
        if (auto view = weak.lock()) view->hideGuideView2();
        if (auto block = sharedInstance().clickGuideBlock_) block(0);
    });
    lastGuide_ = guide;
    defaults.setString(key, "1");
    defaults.synchronize();
}

void JobCircleManage::clickGuideView(std::function<void(int)> block) {
    if (block) clickGuideBlock_ = std::move(block);
}
