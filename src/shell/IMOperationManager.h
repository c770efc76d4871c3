#pragma once

#include "shell/IMOperationDeskAdvertisementView.h"
#include "shell/IMOperationWindow.h"
#include "storage/models/IMOperatinDM.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class IMPublicDatabaseManageObject;

namespace ui {
class ViewController;
}

// Told of what the operations do; every call is optional.
class IMOperationManagerDelegate {
public:
    virtual ~IMOperationManagerDelegate() = default;
    virtual void willJumpToActivityViewController(int from) {}
    virtual void closeActivityWindow() {}
    virtual void willShowActivityWindow() {}
    virtual void didShowActivityWindow() {}
};

// The service's operations (gift icon, pop-up, banner, settings entries, launch picture,
// circle header): fetched as XML from the web API, kept in the user state by kind under the
// industry key "4", shown by frequency, and opened through the page jumps. Main thread only.
class IMOperationManager : public IMOperationDeskTitleDelegate,
                           public IMOperationWindowDelegate,
                           public std::enable_shared_from_this<IMOperationManager> {
public:
    enum Kind : uint64_t {
        kTopLeft = 1, kPopWin = 2, kBanner = 3, kSetLottery = 4, kLaunch = 5, kSetShare = 6, kCircleList = 7
    };
    static constexpr const char* kIndustryKey = "4";
    static constexpr const char* kSettingCacheKey = "Job_Setting_Operation";
    static constexpr const char* kSettingSeparator = "{;}";
    static constexpr const char* kReloadListNotification = "MyTabBarReloadList";
    static constexpr const char* kConfigPath = "/misc/operatenew/getconfnewzp";
    static constexpr const char* kCirclePath = "/misc/operatenewzp/getoperatecircle";
    static constexpr int64_t kRetryLimit = 3;
    static constexpr double kOpenDelay = 0.1;

    static IMOperationManager& shareInstance();

    std::weak_ptr<IMOperationManagerDelegate> delegate;

    // ---- requests
    void loadLaunchOperate();
    void loadFirstOperate();
    void loadSettingOperate();
    void loadCircleOperate(std::function<void(std::shared_ptr<IMOperatinDM>, bool)> block);
    // The request address of a kind list ("launch", "top_left,popwin,banner", ...).
    static std::string requestURL(const std::string& path, const std::string& adtypes);
    // A reply document merged into the store (what a successful reply does before its step).
    void mergeReply(const std::string& xml);

    // ---- the store
    std::shared_ptr<IMOperatinDM> operationInfoWithType(uint64_t kind) const;
    bool storeIsEmpty() const;
    void goToOperationActivityVC(uint64_t kind);
    bool isFixShowTimeWithOperationDM(const IMOperatinDM& operation);
    bool updataLastShowTimeWithOperationDM(const IMOperatinDM& operation);
    // Yes/no text: after blanks, a sign and zeros, a digit 1 to 9 or Y, y, T, t.
    static bool yesNo(const std::optional<std::string>& text);
    static int64_t number(const std::optional<std::string>& text);

    // ---- pop-up: due when kind 2 is on and due by its interval; shown over the screen that asked
    bool isNeed();
    void showOperationWindow(const std::shared_ptr<ui::ViewController>& screen);
    void cancelOperationActivity() override;
    void joinOperationActivity() override;
    void loadOperationActivityFail() override { dialogShowLock = false; }
    bool willShowOperationActivity() override;
    void didShowOperationActivity() override;
    std::shared_ptr<IMOperationWindow> operationWindow() const { return operationWindow_; }

    // ---- desk
    void giftButtonAdded();
    void giftHander();
    void deskAdvertisementAdded();
    void joinOperationDeskTitle() override;
    void cancelOperationDeskTitle() override;
    std::shared_ptr<IMOperationDeskAdvertisementView> deskView() const { return deskView_; }
    // The message tab's root screen (the desk's first tab); tests may set another.
    std::function<std::shared_ptr<ui::ViewController>()> deskScreenProvider;

    // ---- launch picture (forwarded to the launch manager)
    void launchOperationLoaded();
    void launchOperationInit();
    void enterDesk();

    bool isButtonAdded = false, isDeskAdvertisementAdded = false, isLaunchInfoLoaded = false;
    bool dialogShowLock = false;
    // Desk-entry requests sent and not yet answered or given up (retries included).
    int64_t firstOperatePending = 0;
    int64_t loadLaunchOperateTime = 0, loadFirstOperateTime = 0, loadSettingOperateTime = 0;

    // The main thread's manager of the shared file, kept while it is the same file: the
    // operation requests and the launch picture read through it.
    std::shared_ptr<IMPublicDatabaseManageObject> publicDatabase();
    // The same for a read: nothing while the shared file has not been made, so a first start
    // makes no manager only to find it empty.
    std::shared_ptr<IMPublicDatabaseManageObject> publicDatabaseToRead();
    void resetForTesting();

private:
    enum class Request { Launch, First, Setting };
    IMOperationManager() = default;
    void send(Request request);
    void replied(Request request, const std::string& xml);
    void failed(Request request);
    std::shared_ptr<ui::ViewController> deskScreen() const;
    // Sets a desk-entry step's flag while the reply it needs is to come; true when nothing is
    // stored to act on now.
    bool awaitFirstReply(bool& flag) const;
    void p_addDeskAdvertisement(const std::shared_ptr<ui::ViewController>& screen, const IMOperatinDM& operation);

    std::shared_ptr<IMOperationDeskAdvertisementView> deskView_;
    // The shared database's manager the requests read the coordinate through, and the file it
    // was made for (device and inode).
    std::shared_ptr<IMPublicDatabaseManageObject> publicDatabase_;
    std::pair<uint64_t, uint64_t> publicDatabaseFile_{0, 0};
    std::shared_ptr<IMOperationWindow> operationWindow_;
    std::weak_ptr<ui::ViewController> dialogViewController_;
    bool isNeed_ = false;
    uint64_t generation_ = 0;
};
