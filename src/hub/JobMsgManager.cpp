/*
 * Keeps the running kinds and one list of rows per kind, and publishes those lists together to the
 * tab screen. A start builds the kinds by name, and each kind then hands its rows back through
 * replaceDataWithClass or addDataWithClass. An answer is published once enough kinds have
 * answered; if the screen is not showing, the change is only remembered until it appears. The
 * started flag gates the row storage, so answers that arrive after a clear are dropped. Taps,
 * deletions and notices go the other way, looked up by the kind's name.
 */
#include "hub/JobMsgManager.h"

#include "hub/assistant/JobMsgAssistantManager.h"
#include "hub/JobMsgChatManager.h"
#include "hub/JobMsgCommonManager.h"
#include "hub/JobMsgResumeManager.h"
#include "hub/JobMsgViewController.h"
#include "hub/entries/JobInterviewEnterManager.h"
#include "hub/entries/JobMsgCircleEnterManager.h"
#include "hub/entries/JobMsgCustomerManager.h"
#include "hub/entries/JobMsgGuestManager.h"
#include "hub/entries/JobMsgInviteManager.h"
#include "hub/entries/JobMsgPhoneManager.h"
#include "hub/entries/JobMsgPrivateLetterManager.h"

#include "foundation/MainQueue.h"
#include "foundation/MainSteps.h"
#include "foundation/Value.h"
#include "foundation/XmlDocument.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBarController.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {
// Both statics are built on first use, so a kind can be registered even while another file's
// static objects are still being initialised.
std::mutex& factoriesLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, JobMsgManager::KindFactory>& factories() {
    static std::map<std::string, JobMsgManager::KindFactory> f;
    return f;
}
}  // namespace

JobMsgManager& JobMsgManager::shareMsgManager() {
    static JobMsgManager* hub = new JobMsgManager();  // lives for the process
    return *hub;
}

// The factories go in before initData can run, because registerClass finds kinds only through that
// map. The handlers below capture the hub unguarded, which holds because it is never destroyed.
JobMsgManager::JobMsgManager() {
    JobMsgResumeManager::registerKind();
    JobMsgChatManager::registerKind();
    JobMsgAssistantManager::registerKind();
    JobMsgInviteManager::registerKind();
    JobMsgPhoneManager::registerKind();
    JobMsgCustomerManager::registerKind();
    JobMsgGuestManager::registerKind();
    JobMsgCircleEnterManager::registerKind();
    JobMsgPrivateLetterManager::registerKind();
    JobInterviewEnterManager::registerKind();
    auto& center = fd::NotificationCenter::defaultCenter();
    observers_.push_back(center.observe("notification_kickout_msg", nullptr, [this](const fd::Notification&) {
        managerClear();
    }));
    observers_.push_back(center.observe("TabBarControllerChanged", nullptr, [this](const fd::Notification& n) {
        // The index may come as a number or as text; atoi turns text without leading digits into
        // 0, the first tab. Other payloads are ignored.
        if (n.userInfo.is_number()) changedToTab(n.userInfo.get<int>());
        else if (n.userInfo.is_string()) changedToTab(std::atoi(n.userInfo.get<std::string>().c_str()));
    }));
    observers_.push_back(center.observe("notification_new_resume_bytype", nullptr, [this](const fd::Notification& n) {
        // The cast is unchecked: whoever posts this notice must pass an IMDataSystemMsgModelObject
        // or null. Null, or a row without msgData, is routed as empty text.
        const auto* row = static_cast<const IMDataSystemMsgModelObject*>(n.object);
        newNotificationByType(row && row->msgData ? *row->msgData : std::string());
    }));
}

// A name without a factory does no harm here: registerClass returns false for it and classNumber
// does not count it, so no publication waits for it.
const std::vector<std::string>& JobMsgManager::kindNames() {
    static const std::vector<std::string> names{
        "JobMsgResumeManager",   "JobMsgAssistantManager",   "JobMsgChatManager",          "JobMsgInviteManager",
        "JobMsgPhoneManager",    "JobMsgCustomerManager",    "JobMsgGuestManager",         "JobMsgGroupManager",
        "JobMsgCircleEnterManager", "JobMsgPrivateLetterManager", "JobInterviewEnterManager"};
    return names;
}

// A second factory under the same name replaces the first. Kinds already running are unaffected,
// since the map is read only when a kind is built.
void JobMsgManager::registerKindClass(const std::string& name, KindFactory factory) {
    std::lock_guard<std::mutex> lock(factoriesLock());
    if (factory) factories()[name] = std::move(factory);
    else factories().erase(name);
}

bool JobMsgManager::isUsableName(const std::string& name) {
    if (name.empty() || name == "(null)") return false;
    std::string upper = name;
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // non-ASCII bytes can be. "null" and "Null" are both refused, but "(null)" only in exactly
    // that spelling.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}

void JobMsgManager::initData() {
    if (started_) {
        updateListData();
        return;
    }
    // Called for its side effect: updateListData publishes only when a screen exists.
    viewController();
    classes_.clear();
    data_.clear();
    // Must be set before the kinds start, since replaceDataWithClass stores nothing and
    // registerClass drops the new kind while it is false.
    started_ = true;
    initBeforeData();
    initListData();
}

void JobMsgManager::initBeforeData() {
    // The common manager survives managerClear, so a later start runs initData again on the same
    // object.
    if (!commonManager_) commonManager_ = std::make_shared<JobMsgCommonManager>();
    IMUIUtility::showLoading("加载中...");
    if (auto* loading = IMUIUtility::loadingView()) loading->setAccessibilityLabel(kFirstLoadLabel);
    commonManager_->initData();
}

void JobMsgManager::loadingBeforeDataComplete() { IMUIUtility::hideLoading(); }

void JobMsgManager::initListData() {
    // In a login's steps (fd::MainSteps) each kind starts in a step of its own; answers that come
    // between those steps are kept and published as if they came after the last.
    const uint64_t run = ++registrationRun_;
    registering_ = fd::MainSteps::inStep();
    for (const auto& name : kindNames())
        fd::MainSteps::then([this, run, name] {
            // Steps of an older run do nothing. If run 1 is cleared the counter becomes 2, and a
            // new start takes 3, so leftover steps that carry 1 no longer match.
            if (run == registrationRun_) registerClass(name);
        });
    fd::MainSteps::then([this, run] {
        if (run != registrationRun_) return;
        // Treats every started kind as having answered. With 10 kinds the count stands at 10, so
        // the next single answer makes 11 and is published at once.
        replaceNumber = classNumber;
        registering_ = false;
        if (answeredWhileRegistering_) {
            answeredWhileRegistering_ = false;
            updateListData();
        }
    });
}

// Returns the hub to its state before initData, but leaves isAppear, isChange, the common manager
// and the observers as they are. The next initData then builds new kinds and a new screen.
void JobMsgManager::managerClear() {
    viewController_.reset();
    auto classes = std::move(classes_);  // kinds end after the hub forgot them
    classes_.clear();
    data_.clear();
    started_ = false;
    ++registrationRun_;  // kinds still to start in steps are not started
    registering_ = answeredWhileRegistering_ = false;
    fullReload_ = false;
    reloadAnswers_.clear();
    classNumber = 0;
    replaceNumber = 0;
}

// Creates the screen on demand, also after a clear; existingViewController is the way to look
// without creating one.
std::shared_ptr<JobMsgViewController> JobMsgManager::viewController() {
    if (!viewController_) viewController_ = JobMsgViewController::create();
    return viewController_;
}

bool JobMsgManager::registerClass(const std::string& name) {
    if (!isUsableName(name)) return false;
    KindFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoriesLock());
        auto it = factories().find(name);
        if (it == factories().end()) return false;
        // The factory is copied so that it runs after the lock is released; a factory that
        // registered another kind under the lock would deadlock on this non-recursive mutex.
        factory = it->second;
    }
    auto manager = factory();
    if (!manager) return false;
    // During this call the kind is not in classes_ yet: rows it hands over are stored by name, but
    // a lookup of the kind still finds nothing.
    manager->initData();
    if (!started_) return false;  // cleared from inside its start
    classes_.emplace_back(name, manager);
    ++classNumber;
    return true;
}

std::shared_ptr<JobMsgBaseManager> JobMsgManager::managerNamedOrNull(const std::string& name) const {
    for (const auto& [n, m] : classes_)
        if (n == name) return m;
    return nullptr;
}

std::shared_ptr<JobMsgBaseManager> JobMsgManager::managerNamed(const std::string& name) const {
    return managerNamedOrNull(name);
}

// The pointer reaches into data_ and is valid only until an entry is added there or the hub is
// cleared, so use it at once and do not keep it.
JobMsgRows* JobMsgManager::entryOf(const std::string& name) {
    for (auto& [n, rows] : data_)
        if (n == name) return &rows;
    return nullptr;
}

JobMsgRows JobMsgManager::rowsOf(const std::string& name) const {
    for (const auto& [n, rows] : data_)
        if (n == name) return rows;
    return {};
}

// Null rows mean an answer without data: it is counted, but the kind's earlier rows stay. An empty
// list is stored and so removes them.
bool JobMsgManager::replaceDataWithClass(const std::string& name, const JobMsgRows* rows) {
    ++replaceNumber;
    // Counted by name because the total cannot tell a repeat from another kind's first answer:
    // with kinds A, B and C, answers from A, A and B make replaceNumber 3 while C is still
    // awaited.
    if (fullReload_) ++reloadAnswers_[name];
    bool stored = false;
    if (!name.empty() && rows && started_) {
        if (auto* entry = entryOf(name)) *entry = *rows;
        else data_.emplace_back(name, *rows);
        stored = true;
    }
    if (registering_) {
        answeredWhileRegistering_ = true;
        return stored;
    }
    // A kind may answer again before another has answered at all (the phone kind, reloaded by
    // the resume reply): the first publication also waits for every kind.
    if (replaceNumber >= classNumber && kindsAwaited() == 0) updateListData();
    return stored;
}

bool JobMsgManager::addDataWithClass(const std::string& name, const JobMsgRows& rows, bool isSort, const SameRow& same) {
    if (name.empty() || rows.empty() || !started_) return false;
    auto* entry = entryOf(name);
    if (!entry) entry = &data_.emplace_back(name, JobMsgRows()).second;
    if (same) {
        // Added rows are compared only with held ones, so two added rows that match each other
        // both stay.
        auto replaced = [&](const JobMsgRow& held) {
            return held && std::any_of(rows.begin(), rows.end(), [&](const JobMsgRow& added) {
                       return added && same(*held, *added);
                   });
        };
        JobMsgRows kept;
        for (const auto& held : *entry) {
            // Without isSort the screen is edited row by row and must be told of each removal;
            // with isSort the whole list is published again below.
            if (!replaced(held)) kept.push_back(held);
            else if (!isSort && viewController_) viewController_->deleteListData(held);
        }
        *entry = std::move(kept);
    }
    entry->insert(entry->end(), rows.begin(), rows.end());
    if (isSort) updateListData();
    else if (viewController_) viewController_->addListDataWithArray(rows);
    return true;
}

// The count goes on the kind's first row only. A negative count also sets showCount, and the icon
// view draws it as a dot.
bool JobMsgManager::updateUnreadWithClass(const std::string& name, int64_t count) {
    auto* entry = entryOf(name);
    if (!entry || entry->empty()) return false;
    const auto& first = entry->front();
    first->unreadCount = count;
    first->showCount = count != 0;
    if (viewController_) viewController_->updateListDataWithIndex(first->indexRow, false);
    return true;
}

bool JobMsgManager::updateDataWithIndex(int64_t index, bool isMove) {
    if (!viewController_) return false;
    return viewController_->updateListDataWithIndex(index, isMove);
}

bool JobMsgManager::deleteDataWithIndex(int64_t, const JobMsgRow& row) {
    if (!deleteData(row)) return false;
    if (viewController_) viewController_->deleteListData(row);
    return true;
}

bool JobMsgManager::deleteData(const JobMsgRow& row) {
    if (!started_ || !row) return false;
    auto* entry = entryOf(row->dataClassName);
    if (!entry || entry->empty()) return false;
    // Compares pointers, not contents, so a row that a newer answer has replaced is not found. The
    // kind is still told to delete it. The erase comes first, so a kind that calls back sees the
    // shortened list.
    auto it = std::find_if(entry->begin(), entry->end(), [&](const JobMsgRow& r) { return r == row; });
    if (it != entry->end()) entry->erase(it);
    auto manager = managerNamedOrNull(row->dataClassName);
    if (!manager) return false;
    manager->deleteData(row);
    return true;
}

// Joins the lists in the order in which the kinds first stored rows, without sorting. The row
// objects are shared with data_, not copied.
JobMsgRows JobMsgManager::mergedRows() const {
    JobMsgRows all;
    for (const auto& [n, rows] : data_) all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

void JobMsgManager::updateListData() {
    if (isAppear && viewController_ && started_) {
        isChange = false;
        auto rows = mergedRows();
        // Held weakly so that a publication still queued does not keep a cleared screen alive; if
        // it is gone, the rows are dropped.
        std::weak_ptr<JobMsgViewController> screen = viewController_;
        fd::dispatchMain([screen, rows = std::move(rows)] {
            if (auto s = screen.lock()) s->reloadData(rows);
        });
    } else {
        isChange = true;
    }
}

void JobMsgManager::reloadListData(const std::string& name) {
    if (isUsableName(name)) {
        reloadDataWithClass(name);
        return;
    }
    // The counters are reset before any kind is asked, because a kind may answer from inside
    // reloadData.
    replaceNumber = 0;
    fullReload_ = true;
    reloadAnswers_.clear();
    // A copy, so that the loop and the kinds in it stay valid if one of them clears the hub.
    auto classes = classes_;
    for (const auto& [n, m] : classes) m->reloadData();
}

int64_t JobMsgManager::answersSinceFullReload(const std::string& name) const {
    auto it = reloadAnswers_.find(name);
    return it == reloadAnswers_.end() ? 0 : it->second;
}

// Zero until a full reload has been asked for, so on the first start replaceNumber alone decides
// when to publish.
int64_t JobMsgManager::kindsAwaited() const {
    if (!fullReload_) return 0;
    int64_t awaited = 0;
    for (const auto& [n, m] : classes_) awaited += answersSinceFullReload(n) == 0 ? 1 : 0;
    return awaited;
}

void JobMsgManager::reloadDataWithClass(const std::string& name) {
    if (auto m = managerNamedOrNull(name)) m->reloadData();
}

void JobMsgManager::itemClickHandler(const JobMsgRow& row) {
    if (!row) return;
    if (auto m = managerNamedOrNull(row->dataClassName)) m->clickHandler(row);
}

void JobMsgManager::longPressAction(const JobMsgRow& row) {
    if (!row) return;
    if (auto m = managerNamedOrNull(row->dataClassName)) m->longPressActionWithItemData(row);
}

void JobMsgManager::viewWillAppear() {
    auto classes = classes_;
    for (const auto& [n, m] : classes) m->viewWillAppear();
}

void JobMsgManager::setIsAppear(bool appear) {
    auto classes = classes_;
    // Runs before isAppear changes: when the tab is appearing, updates the kinds trigger here only
    // set isChange, and the last line publishes them together.
    for (const auto& [n, m] : classes) m->reloadUnread();
    if (appear && commonManager_) commonManager_->reloadData();
    isAppear = appear;
    if (isChange) updateListData();
}

void JobMsgManager::changedToTab(int index) {
    if (!viewController_) return;
    if (auto* tabs = viewController_->tabBarController()) tabs->setSelectedIndex(index);
}

// Text that does not parse gives an empty type and goes to the assistant kind with an empty root,
// as does a type not listed here. Types match exactly: "zpstates" reaches two kinds,
// "zpstatesgood" only the circle entry. A kind that is not running misses the notice.
void JobMsgManager::newNotificationByType(const std::string& msgData) {
    auto doc = fd::XmlDocument::parse(msgData);
    fd::XmlElement root = doc ? doc->root() : fd::XmlElement();
    std::string type = doc ? JobMsgBaseManager::getXmlElementStringValue(root, "dataType") : std::string();
    std::vector<std::string> kinds;
    if (type == "zpdownload") kinds = {"JobMsgResumeManager"};
    else if (type == "zptalents") kinds = {"JobMsgInviteManager"};
    else if (type == "zpstates") kinds = {"JobMsgPrivateLetterManager", "JobMsgCircleEnterManager"};
    else if (type == "zpstatescomment" || type == "zpstatesgood" || type == "zpstatesbad") kinds = {"JobMsgCircleEnterManager"};
    else if (type == "zpquickrecruit") kinds = {"JobInterviewEnterManager"};
    else kinds = {"JobMsgAssistantManager"};
    for (const auto& k : kinds)
        if (auto m = managerNamedOrNull(k)) m->analyzeNotification(root);
}
