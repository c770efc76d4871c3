/*
 * Fetches the operation settings as XML, merges them into one store in IMMemMgr keyed by kind
 * number, and lets the gift button, desk banner, pop-up and launch picture act on that store. A
 * step that runs before its data has come sets a flag, and the matching reply runs the step again.
 * Failed requests are sent again up to a limit, and the share settings fall back to a per-user
 * cache. Show times are kept per industry and kind, so that the banner and the pop-up respect
 * their interval.
 */
#include "shell/IMOperationManager.h"

#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "net/report/JobReport.h"
#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/XmlSaxParser.h"
#include "widgets/ImageDownloader.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMLaunchOperationManager.h"
#include "shell/IMTabBarController.h"
#include "shell/JobJumpPageMgr.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/misc/IMOperationTabPrxoy.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <sys/stat.h>

#include <cctype>

namespace {

// The position plus one is the kind number: "top_left" is 1, "banner" 3, "circle_list" 7. These
// numbers are keys in the store and in the show-time records, so new names belong at the end.
constexpr const char* kKindNames[] = {"top_left", "popwin", "banner", "set_lottery", "launch", "set_share",
                                      "circle_list"};
// Each name here needs a branch in fieldOf, because fromValue writes through the returned pointer
// without a null check.
constexpr const char* kFields[] = {"on", "interval", "pic", "url", "texttip", "version", "isclick", "showtime",
                                   "picurl"};

// The pointer leads into m itself and is valid only as long as m is; an unknown name gives
// nullptr.
std::optional<std::string>* fieldOf(IMOperatinDM& m, const std::string& name) {
    if (name == "on") return &m.on;
    if (name == "interval") return &m.interval;
    if (name == "pic") return &m.pic;
    if (name == "url") return &m.url;
    if (name == "texttip") return &m.texttip;
    if (name == "version") return &m.version;
    if (name == "isclick") return &m.isclick;
    if (name == "showtime") return &m.showtime;
    if (name == "picurl") return &m.picurl;
    return nullptr;
}

// Unset fields are left out, so a missing field and an empty one stay distinct after fromValue.
// The const_cast only serves to reuse fieldOf; nothing is written.
fd::Value toValue(const IMOperatinDM& m) {
    fd::Value v = {{"advertisementType", m.advertisementType}};
    for (const char* name : kFields)
        if (auto* f = fieldOf(const_cast<IMOperatinDM&>(m), name); f && *f)
            v[name] = **f;
    return v;
}

// Anything but an object gives a default model, and a member that is not a string leaves its field
// unset.
IMOperatinDM fromValue(const fd::Value& v) {
    IMOperatinDM m;
    if (!v.is_object())
        return m;
    m.advertisementType = v.value("advertisementType", uint64_t(0));
    for (const char* name : kFields)
        if (auto it = v.find(name); it != v.end() && it->is_string())
            *fieldOf(m, name) = it->get<std::string>();
    return m;
}

// Reads the reply: <activity><industry><advertisement type="..."><on>1</on>...</advertisement>.
class ReplyReader : public fd::XmlSaxDelegate {
public:
    fd::Value operationInfo = fd::Value::object();

    void parserDidStartElement(fd::XmlSaxParser&, const std::string& name,
                               const std::vector<fd::XmlAttribute>& attributes) override {
        // Drops the line breaks and indentation between tags, which would otherwise end up at the
        // front of the next field's text.
        text_.clear();
        if (name == "activity") {
            operationInfo = fd::Value::object();
        } else if (name == "industry") {
            industry_ = fd::Value::object();
            inIndustry_ = true;
        } else if (name == "advertisement") {
            // A fresh model for each advertisement, so that a field missing here does not keep the
            // value of the one before.
            current_ = IMOperatinDM();
            inAdvertisement_ = true;
            // Zero stands for an unknown or missing type; such an advertisement is still read
            // through but never filed.
            kind_ = 0;
            for (const auto& a : attributes)
                if (a.name == "type")
                    for (size_t i = 0; i < std::size(kKindNames); ++i)
                        if (a.value == kKindNames[i])
                            kind_ = i + 1;
            if (kind_ == 0)
                FD_LOG("Error Operation Type !!!");
        }
    }
    // The parser may deliver one text in several pieces, so they are joined until the end tag.
    // Every space is removed, inner ones too: "big sale" becomes "bigsale". Tabs and line breaks
    // stay.
    void parserFoundCharacters(fd::XmlSaxParser&, std::string_view characters) override {
        std::string piece;
        for (char c : characters)
            if (c != ' ')
                piece += c;
        text_ += piece;
    }
    void parserDidEndElement(fd::XmlSaxParser&, const std::string& name) override {
        if (name == "advertisement") {
            inAdvertisement_ = false;
            if (kind_ != 0 && inIndustry_) {
                current_.advertisementType = kind_;
                // A kind that occurs twice within an industry keeps the last advertisement.
                industry_[std::to_string(kind_)] = toValue(current_);
            }
        } else if (name == "industry") {
            inIndustry_ = false;
            // The kinds reach operationInfo only here, so a reply that breaks off before the
            // industry's end tag adds nothing. A second industry replaces the first.
            operationInfo[IMOperationManager::kIndustryKey] = industry_;
        } else if (inAdvertisement_) {
            // An element with no text sets its field to an empty string, not to unset.
            if (auto* field = fieldOf(current_, name))
                *field = text_;
            else
                FD_LOG("****实体不能接受属性%s****", name.c_str());
        }
        text_.clear();
    }

private:
    fd::Value industry_ = fd::Value::object();
    IMOperatinDM current_;
    uint64_t kind_ = 0;
    bool inIndustry_ = false, inAdvertisement_ = false;
    std::string text_;
};

// Gives nullptr while no user is logged in. The database object goes back through db so that the
// caller holds it for as long as it uses the proxy.
std::shared_ptr<IMDBKeyValueProxy> privateKeyValues(std::shared_ptr<IMPrivateDatabaseManageObject>& db) {
    if (!IMMemMgr::sharedInstance().uid.get())
        return nullptr;
    db = IMPrivateDatabaseManageObject::create();
    return db ? db->keyValueProxy : nullptr;
}

}  // namespace

IMOperationManager& IMOperationManager::shareInstance() {
    // Held by a shared_ptr because the manager passes itself as a delegate through
    // shared_from_this.
    static std::shared_ptr<IMOperationManager> manager(new IMOperationManager());
    return *manager;
}

// Skips white space, one sign and leading zeros, then judges the next character alone. " +01"
// reaches '1' and is true, "yes" is true, "00" runs out of characters and is false, and "no" is
// false.
bool IMOperationManager::yesNo(const std::optional<std::string>& text) {
    if (!text)
        return false;
    size_t i = 0;
    const std::string& s = *text;
    while (i < s.size() && std::isspace((unsigned char)s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size())
        return false;
    const char c = s[i];
    return (c >= '1' && c <= '9') || c == 'Y' || c == 'y' || c == 'T' || c == 't';
}

// Takes the leading digits and ignores the rest: "12h" gives 12, while "abc" and an unset text
// give 0.
int64_t IMOperationManager::number(const std::optional<std::string>& text) {
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

// ---- requests

// Making a manager opens two connections and checks every table of the shared database, which
// cost each request at launch several milliseconds; one is kept while it is the same file.
std::shared_ptr<IMPublicDatabaseManageObject> IMOperationManager::publicDatabase() {
    struct stat info {};
    const std::string path = IMDataBaseManageObject::documentPath(IMDataBaseManageObject::kSharedFileName);
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // Device and inode identify the file itself, so a file deleted and created anew under the same
    // path also leads to a new manager.
    const std::pair<uint64_t, uint64_t> file{uint64_t(info.st_dev), uint64_t(info.st_ino)};
    if (!publicDatabase_ || !exists || file != publicDatabaseFile_) {
        publicDatabase_ = IMPublicDatabaseManageObject::create();
        // Asked again after create(), because the file may have come into being, or been replaced,
        // since the first stat.
        publicDatabaseFile_ = ::stat(path.c_str(), &info) == 0 ? std::pair<uint64_t, uint64_t>{uint64_t(info.st_dev), uint64_t(info.st_ino)}
                                                               : std::pair<uint64_t, uint64_t>{0, 0};
    }
    return publicDatabase_;
}

// With no shared file there is nothing to read, so the caller gets nullptr and no manager is made.
std::shared_ptr<IMPublicDatabaseManageObject> IMOperationManager::publicDatabaseToRead() {
    return IMDataBaseManageObject::sharedFileExists() ? publicDatabase() : nullptr;
}

std::string IMOperationManager::requestURL(const std::string& path, const std::string& adtypes) {
    std::string lat = "0", lon = "0";
    if (auto db = shareInstance().publicDatabaseToRead(); db && db->keyValueProxy) {
        auto coordinate = db->keyValueProxy->stringForKey(std::string(IMAppDelegate::kCoordinateKey));
        if (coordinate && !coordinate->empty()) {
            auto comma = coordinate->find(',');
            // Exactly one comma is accepted: "31.2,121.5" gives lat 31.2 and lon 121.5, while
            // "31.2" or "1,2,3" leaves both at "0".
            if (comma != std::string::npos && coordinate->find(',', comma + 1) == std::string::npos) {
                lat = coordinate->substr(0, comma);
                lon = coordinate->substr(comma + 1);
            }
        }
    }
    return ServiceHosts::shared().webApiHost() + path + "?os=ios&lat=" + lat + "&lon=" + lon + "&adtypes=" + adtypes;
}

void IMOperationManager::loadLaunchOperate() { send(Request::Launch); }
void IMOperationManager::loadFirstOperate() { send(Request::First); }
void IMOperationManager::loadSettingOperate() { send(Request::Setting); }

void IMOperationManager::send(Request request) {
    const char* types = request == Request::Launch ? "launch"
                        : request == Request::First ? "top_left,popwin,banner"
                                                    : "set_lottery,set_share";
    int64_t& counter = request == Request::Launch ? loadLaunchOperateTime
                       : request == Request::First ? loadFirstOperateTime
                                                   : loadSettingOperateTime;
    // Counts every send, retries included; failed compares this number with the retry limit.
    ++counter;
    // awaitFirstReply reads this count. Both replied and failed take one off, and a retry adds it
    // again here.
    if (request == Request::First)
        ++firstOperatePending;
    const std::string url = requestURL(kConfigPath, types);
    auto client = IMHTTPClient::initWithURLParametersDataType(url, fd::Value::object(), KdHTTPClient::kXML);
    // resetForTesting raises generation_, so an answer to a request sent before the reset no
    // longer matches and is dropped.
    const uint64_t generation = generation_;
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [request, generation](const auto&, const IMHTTPReply& reply, const std::any&) {
            auto& self = shareInstance();
            if (generation == self.generation_)
                self.replied(request, reply.data);
        },
        [request, generation](const auto&, const auto&, const std::any&) {
            auto& self = shareInstance();
            if (generation == self.generation_)
                self.failed(request);
        });
}

// Stands apart from send: it is neither counted nor retried. The block gets what the merged store
// holds, so a circle_list entry from an earlier reply also counts as success. On failure it gets
// nullptr and false.
void IMOperationManager::loadCircleOperate(std::function<void(std::shared_ptr<IMOperatinDM>, bool)> block) {
    auto client = IMHTTPClient::initWithURLParametersDataType(requestURL(kCirclePath, "circle_list"),
                                                             fd::Value::object(), KdHTTPClient::kXML);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const auto&, const IMHTTPReply& reply, const std::any&) {
            auto& self = shareInstance();
            self.mergeReply(reply.data);
            auto circle = self.operationInfoWithType(kCircleList);
            if (block) block(circle, circle != nullptr);
        },
        [block](const auto&, const auto&, const std::any&) {
            if (block) block(nullptr, false);
        });
}

// Kinds in the reply replace their stored entries and the others stay, because each request asks
// for only some of them. With "5" stored and a reply holding "1" and "3", the store ends up with
// all three.
void IMOperationManager::mergeReply(const std::string& xml) {
    FD_LOG("请求运营活动信息成功!");
    ReplyReader reader;
    fd::XmlSaxParser parser(xml);
    parser.parse(reader);  // what was filed before a fault is merged all the same
    auto& store = IMMemMgr::sharedInstance().operationInfos;
    fd::Value merged = fd::Value::object();
    if (store.is_object() && store.contains(kIndustryKey) && store[kIndustryKey].is_object())
        merged = store[kIndustryKey];
    if (reader.operationInfo.contains(kIndustryKey))
        for (const auto& [key, model] : reader.operationInfo[kIndustryKey].items()) {
            FD_LOG("key: %s", key.c_str());
            merged[key] = model;
        }
    // The industry key is written even if the reply held no advertisement, so after any successful
    // reply storeIsEmpty is false and waiting steps stop waiting.
    store = fd::Value::object();
    store[kIndustryKey] = merged;
    FD_LOG("运行活动配置信息解析完成！");
}

void IMOperationManager::replied(Request request, const std::string& xml) {
    // Must come before the steps below: they call awaitFirstReply, which would otherwise still
    // count this reply as outstanding.
    if (request == Request::First && firstOperatePending > 0)
        --firstOperatePending;
    mergeReply(xml);
    switch (request) {
    case Request::Launch:
        // launchOperationLoaded sets this flag when it finds the store empty, so true means that
        // the step is waiting.
        if (isLaunchInfoLoaded)
            launchOperationLoaded();
        break;
    case Request::First:
        if (isButtonAdded)
            giftButtonAdded();
        if (isDeskAdvertisementAdded)
            deskAdvertisementAdded();
        break;
    case Request::Setting: {
        // Read from the merged store, so an entry from an earlier reply is applied again when this
        // one brings none.
        if (auto share = operationInfoWithType(kSetShare)) {
            auto& mem = IMMemMgr::sharedInstance();
            mem.jobSettingOperationFlag = number(share->on);
            mem.jobSettingOperationTitle = share->texttip;
            mem.jobSettingOperationUrl = share->url;
            std::shared_ptr<IMPrivateDatabaseManageObject> db;
            if (auto values = privateKeyValues(db)) {
                // Switched off is stored as a bare "0"; otherwise on, texttip and url are joined
                // by the separator. failed accepts only three parts, so a stored "0" leaves the
                // settings in memory as they are.
                const std::string stored = share->on && *share->on == "0"
                                               ? "0"
                                               : share->on.value_or("") + kSettingSeparator +
                                                     share->texttip.value_or("") + kSettingSeparator +
                                                     share->url.value_or("");
                values->setValueForKey(stored, std::string(kSettingCacheKey));
            }
        }
        // Posted even when no share entry was found.
        fd::NotificationCenter::defaultCenter().post(kReloadListNotification);
        break;
    }
    }
}

void IMOperationManager::failed(Request request) {
    FD_LOG("请求运营活动信息失败!");
    if (request == Request::First && firstOperatePending > 0)
        --firstOperatePending;
    if (request == Request::Setting) {
        // The cached settings are applied on the first failure already, so they are in place while
        // the retries run.
        std::shared_ptr<IMPrivateDatabaseManageObject> db;
        if (auto values = privateKeyValues(db)) {
            auto stored = values->stringForKey(std::string(kSettingCacheKey));
            if (JobJumpPageMgr::isUsableText(stored)) {
                std::vector<std::string> parts;
                size_t start = 0;
                const std::string sep = kSettingSeparator;
                // Empty parts are kept, so an entry without a title still splits into three. A
                // separator inside the title would give four parts, and the entry would then be
                // ignored.
                for (;;) {
                    auto at = stored->find(sep, start);
                    parts.push_back(stored->substr(start, at == std::string::npos ? std::string::npos : at - start));
                    if (at == std::string::npos) break;
                    start = at + sep.size();
                }
                if (parts.size() == 3) {
                    auto& mem = IMMemMgr::sharedInstance();
                    mem.jobSettingOperationFlag = number(parts[0]);
                    mem.jobSettingOperationTitle = parts[1];
                    mem.jobSettingOperationUrl = parts[2];
                }
            }
        }
    }
    // The number includes the send that just failed: with a limit of 3 and a counter starting at
    // 0, there are four sends in all. A success does not set the counter back, so later calls of
    // the same kind share the allowance. The retry goes out at once, without a delay.
    const int64_t sent = request == Request::Launch ? loadLaunchOperateTime
                         : request == Request::First ? loadFirstOperateTime
                                                     : loadSettingOperateTime;
    if (sent <= kRetryLimit)
        send(request);
}

// ---- the store

std::shared_ptr<IMOperatinDM> IMOperationManager::operationInfoWithType(uint64_t kind) const {
    const auto& store = IMMemMgr::sharedInstance().operationInfos;
    if (!store.is_object() || !store.contains(kIndustryKey))
        return nullptr;
    const auto& industry = store[kIndustryKey];
    auto it = industry.find(std::to_string(kind));
    if (it == industry.end())
        return nullptr;
    return std::make_shared<IMOperatinDM>(fromValue(*it));
}

// True only before the first merge or after the store was cleared; a store with an industry but no
// kinds does not count as empty.
bool IMOperationManager::storeIsEmpty() const {
    const auto& store = IMMemMgr::sharedInstance().operationInfos;
    return !store.is_object() || store.empty();
}

void IMOperationManager::goToOperationActivityVC(uint64_t kind) {
    if (kind == 0)
        return;
    // Looked up before the delay, so a reply that arrives meanwhile does not change what opens. It
    // may be null, in which case the jump is made without a url.
    auto operation = operationInfoWithType(kind);
    // Scheduled under this, which lets resetForTesting cancel a jump that is still waiting.
    fd::performAfterDelay(this, kOpenDelay, [operation] {
        auto& jumps = JobJumpPageMgr::sharedInstance();
        jumps.setCurrentViewController(nullptr);
        JobJumpPageModel model;
        if (operation)
            model.url = operation->url;
        model.operationDM = operation;
        jumps.jumpViewControllerMgrWithModle(model);
    });
}

namespace {

// The logged-in user's show-time records (none before a login).
std::shared_ptr<IMPrivateDatabaseManageObject> showTimeRecords() {
    if (!IMMemMgr::sharedInstance().uid.get())
        return nullptr;
    auto db = IMPrivateDatabaseManageObject::create();
    return db && db->operationProxy ? db : nullptr;
}

}  // namespace

// The interval is in hours: "24" means 86400 seconds since the last show. With no logged-in user,
// no database or no earlier record, the answer is true, and an unset interval counts as 0.
bool IMOperationManager::isFixShowTimeWithOperationDM(const IMOperatinDM& operation) {
    auto db = showTimeRecords();
    if (!db)
        return true;
    const double last = db->operationProxy->lastTimeWithIndustry(IMMemMgr::sharedInstance().userSelectedIndustryId,
                                                                 operation.advertisementType);
    if (last < 0)
        return true;
    return fd::clock().now() - last >= double(number(operation.interval)) * 3600;
}

// Returns false without a logged-in user, and nothing is recorded. The record uses the same
// industry and kind that isFixShowTimeWithOperationDM looks up.
bool IMOperationManager::updataLastShowTimeWithOperationDM(const IMOperatinDM& operation) {
    auto db = showTimeRecords();
    if (!db)
        return false;
    return db->operationProxy->insertOperationRecord(IMMemMgr::sharedInstance().userSelectedIndustryId,
                                                     operation.advertisementType, fd::clock().now());
}

// ---- desk

std::shared_ptr<ui::ViewController> IMOperationManager::deskScreen() const {
    // A provider, when set, replaces the walk through the app's tabs.
    if (deskScreenProvider)
        return deskScreenProvider();
    auto app = IMAppDelegate::imAppDelegate();
    auto tabs = app ? app->mainTabVC() : nullptr;
    if (!tabs || tabs->viewControllers().empty())
        return nullptr;
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs->viewControllers().front().get());
    if (!stack || stack->viewControllers().empty())
        return nullptr;
    // The front of the stack is its root screen, whatever has been pushed on top of it.
    return stack->viewControllers().front();
}

// A store holding only the launch kind says nothing yet about the desk's kinds, so while the
// desk-entry reply is out the step waits for it too, acting meanwhile on what is stored.
bool IMOperationManager::awaitFirstReply(bool& flag) const {
    // The flag and the result differ on purpose. With only the launch kind stored and the first
    // reply outstanding, the flag is set but false is returned: the caller acts now and runs again
    // when the reply comes.
    if (storeIsEmpty() || firstOperatePending > 0)
        flag = true;
    return storeIsEmpty();
}

void IMOperationManager::giftButtonAdded() {
    // Frees the pop-up lock even when the button itself has to wait, so showOperationWindow can
    // show a window again.
    dialogShowLock = false;
    if (awaitFirstReply(isButtonAdded))
        return;
    auto gift = operationInfoWithType(kTopLeft);
    auto screen = deskScreen();
    if (!gift || !yesNo(gift->on) || !screen)
        return;
    JobReport::jobPUReportWithDictionary("tjob_xxl_yunywicon_show", fd::Value());
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setImage(ui::Image::named("gift_icon"));
    button->setAccessibilityLabel("gift_icon");
    if (gift->pic && !gift->pic->empty()) {
        // The download may outlast the button; a weak pointer lets the button go, and gift_icon
        // stays if no picture arrives.
        std::weak_ptr<ui::View> weak = button;
        ImageDownloader::shared().load(*gift->pic, nullptr, [weak](std::shared_ptr<ui::Image> image) {
            auto b = std::static_pointer_cast<ui::Button>(weak.lock());
            if (b && image)
                b->setImage(image);
        });
    }
    button->setFrame(ui::Rect{0, 0, 32, 30});
    button->setImageEdgeInsets(ui::EdgeInsets{0, -7, 0, 7});
    button->addTarget(this, [](ui::Control&) { shareInstance().giftHander(); }, ui::TouchUpInside);
    screen->navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

void IMOperationManager::giftHander() {
    JobReport::jobPUReportWithDictionary("tjob_xxl_yunywicon_click", fd::Value());
    // The delegate hears of the jump before it is scheduled; 2 stands for the gift button here,
    // and 1 for the pop-up in joinOperationActivity.
    if (auto d = delegate.lock())
        d->willJumpToActivityViewController(2);
    goToOperationActivityVC(kTopLeft);
}

namespace {

// Searches depth first, the view itself before its children, and returns the first table it meets.
std::shared_ptr<ui::TableView> firstTableView(const std::shared_ptr<ui::View>& view) {
    if (!view)
        return nullptr;
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(view))
        return table;
    for (const auto& child : view->subviews())
        if (auto table = firstTableView(child))
            return table;
    return nullptr;
}

}  // namespace

void IMOperationManager::deskAdvertisementAdded() {
    if (awaitFirstReply(isDeskAdvertisementAdded))
        return;
    auto banner = operationInfoWithType(kBanner);
    // The show time is written when the banner is closed, so a banner that was never closed
    // remains due.
    if (!banner || !yesNo(banner->on) || !isFixShowTimeWithOperationDM(*banner))
        return;
    if (auto screen = deskScreen())
        p_addDeskAdvertisement(screen, *banner);
}

void IMOperationManager::p_addDeskAdvertisement(const std::shared_ptr<ui::ViewController>& screen,
                                                const IMOperatinDM& operation) {
    JobReport::jobPUReportWithDictionary("tjob_xxl_xiaoxlbanner_show", fd::Value());
    auto table = firstTableView(screen->view());
    if (!table)
        return;
    // One banner per list: a later reply for the same list does not stack a second one.
    if (deskView_ && deskView_->deskTableView.lock() == table)
        return;
    // Until the picture arrives and the table takes the view as its header, this member is what
    // keeps it alive, because the download callback holds it only weakly.
    deskView_ = IMOperationDeskAdvertisementView::initWithTableView(table);
    deskView_->delegate = std::static_pointer_cast<IMOperationDeskTitleDelegate>(shared_from_this());
    deskView_->showViewWithOperationDM(operation);
}

void IMOperationManager::joinOperationDeskTitle() {
    goToOperationActivityVC(kBanner);
}

void IMOperationManager::cancelOperationDeskTitle() {
    // The record needs the model inside the view, so it is written before the reset. The view
    // outlives the reset because p_closeHander holds itself.
    if (deskView_)
        updataLastShowTimeWithOperationDM(deskView_->daOperationDM);
    deskView_.reset();
}

// ---- pop-up

bool IMOperationManager::isNeed() {
    auto popup = operationInfoWithType(kPopWin);
    isNeed_ = popup && yesNo(popup->on) && isFixShowTimeWithOperationDM(*popup);
    return isNeed_;
}

void IMOperationManager::showOperationWindow(const std::shared_ptr<ui::ViewController>& screen) {
    JobReport::jobPUReportWithDictionary("tjob_yytc_yunytc_show", fd::Value());
    // Remembered before the checks, because willShowOperationActivity compares it with the screen
    // then visible.
    dialogViewController_ = screen;
    if (dialogShowLock || !isNeed())
        return;
    // Blocks a second window until willShowOperationActivity or giftButtonAdded frees the lock.
    dialogShowLock = true;
    // isNeed has just found this kind in the store, so the pointer is not null here.
    operationWindow_ = IMOperationWindow::initWithOperationDMWithDelegate(
        *operationInfoWithType(kPopWin), std::static_pointer_cast<IMOperationWindowDelegate>(shared_from_this()));
    operationWindow_->showOperationWindow();
}

bool IMOperationManager::willShowOperationActivity() {
    if (IMLaunchOperationManager::shareInstance().isLaunchVisible())
        return false;
    // Freed before the screen check, so a window refused because the user has moved on does not
    // block the next one. While the launch picture is visible, the return above leaves the lock as
    // it is.
    dialogShowLock = false;
    auto app = IMAppDelegate::imAppDelegate();
    auto tabs = app ? app->mainTabVC() : nullptr;
    auto* stack = tabs ? dynamic_cast<ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
    auto asking = dialogViewController_.lock();
    // The window may appear only if the screen that asked for it is still the visible one in the
    // selected tab.
    if (!stack || !asking || stack->visibleViewController() != asking.get())
        return false;
    // The interval starts when the window is about to show, unlike the banner's, which starts on
    // closing. cancelOperationActivity therefore records nothing.
    if (operationWindow_)
        updataLastShowTimeWithOperationDM(operationWindow_->operationDM);
    if (auto d = delegate.lock())
        d->willShowActivityWindow();
    return true;
}

void IMOperationManager::didShowOperationActivity() {
    if (auto d = delegate.lock())
        d->didShowActivityWindow();
}

void IMOperationManager::joinOperationActivity() {
    JobReport::jobPUReportWithDictionary("tjob_yytc_yunytc_click", fd::Value());
    if (auto d = delegate.lock())
        d->willJumpToActivityViewController(1);
    // Works from the store and not from the window, so the window can be released right after.
    goToOperationActivityVC(kPopWin);
    operationWindow_.reset();
}

void IMOperationManager::cancelOperationActivity() {
    if (auto d = delegate.lock())
        d->closeActivityWindow();
    operationWindow_.reset();
}

// ---- launch picture

void IMOperationManager::launchOperationLoaded() {
    // With nothing stored yet, the flag makes the launch reply call this method again. Once there
    // is a store, a missing launch kind is passed on as nullptr.
    if (storeIsEmpty()) {
        isLaunchInfoLoaded = true;
        return;
    }
    IMLaunchOperationManager::shareInstance().launchOperationLoaded(operationInfoWithType(kLaunch));
}

void IMOperationManager::launchOperationInit() {
    IMLaunchOperationManager::shareInstance().launchOperationInit();
}

void IMOperationManager::enterDesk() {
    IMLaunchOperationManager::shareInstance().deskShow();
}

// Stops delayed jumps, makes outstanding replies stale and returns flags and counters to their
// starting values. The store in IMMemMgr is not touched, so a test that needs it empty has to
// clear it separately.
void IMOperationManager::resetForTesting() {
    fd::cancelPreviousPerformRequests(this);
    ++generation_;
    delegate.reset();
    deskView_.reset();
    publicDatabase_.reset();
    if (operationWindow_)
        operationWindow_->removeFromSuperview();
    operationWindow_.reset();
    dialogViewController_.reset();
    deskScreenProvider = nullptr;
    isButtonAdded = isDeskAdvertisementAdded = isLaunchInfoLoaded = dialogShowLock = false;
    firstOperatePending = 0;
    loadLaunchOperateTime = loadFirstOperateTime = loadSettingOperateTime = 0;
}
