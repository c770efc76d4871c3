/*
 * Builds the option list of the recruiting tab and handles taps on four of its row kinds. The
 * option items are made from shared user state, the small-job record and the operation
 * configuration, and each item's viewIdentifier then decides which cell is created for it. Rows
 * with their own tap recognizer lead to handlers here, while other rows go through the base class.
 * Company state is read from IMMemMgr, where a createqy of 0 leads to the batch shop form instead
 * of the company editor. The two delegates at the end do similar pushes for setting option items.
 */
#include "company/mine/JobSettingViewController.h"

#include "company/message/JobMsgSettingViewController.h"
#include "company/mine/JobCompanySettingCell.h"
#include "company/operation/JobSettingOperationViewController.h"
#include "settings/actions/IMSettingSelectDelegates.h"
#include "settings/mine/IMMineSettingOptionItem.h"
#include "settings/mine/IMMineSettingOptionView.h"
#include "settings/seams/IMSettingHooks.h"

#include "net/report/IMReport.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "publishing/batch/JobBatchShopInfoViewController.h"
#include "publishing/fasthire/JobFastHireViewController.h"
#include "hub/assistant/JobSmallJobWebViewController.h"
#include "company/editor/JobCompanySettingViewController.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMOperatinDM.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kArrow = "publish_arrowicon";
constexpr const char* kReloadList = "MyTabBarReloadList";

// The type and identifier are set after creation because the shared factory takes only texts,
// icons and user info. The identifier matters most here, since both cell creation and row
// selection branch on it.
std::shared_ptr<IMMineSettingOptionItem> row(const char* title, const char* icon, uint64_t type,
                                             const char* identifier, std::any userInfo = {}) {
    auto item = IMBaseMineSettingViewController::createNormalOptionItemWithTitle(std::string(title), std::string(icon),
                                                                                 std::string(), std::string(kArrow),
                                                                                 std::move(userInfo));
    item->optionType = type;
    item->viewIdentifier = std::string(identifier);
    return item;
}

std::shared_ptr<ui::ViewController> companyEditor(const std::optional<std::string>& name) {
    return JobCompanySettingViewController::initWithCompanyName(name);
}

// Missing vip information and a stored value of 0 both give 0, so callers treat them alike as a
// user without a company.
int64_t createqy() {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    return vip ? vip->createqy : 0;
}

}  // namespace

JobSettingViewController::JobSettingViewController() : companyOption(std::make_shared<IMSettingOptionItem>()) {}

// The title and link are tested as well as the flag, so a flag of 1 with a title of "(null)" still
// leaves the share row out.
bool JobSettingViewController::sharePageShown() {
    const auto& user = IMMemMgr::sharedInstance();
    return user.jobSettingOperationFlag == 1 && JobCompanySettingCell::isUsableText(user.jobSettingOperationTitle) &&
           JobCompanySettingCell::isUsableText(user.jobSettingOperationUrl);
}

void JobSettingViewController::viewDidLoad() {
    IMBaseMineSettingViewController::viewDidLoad();
    // shared_from_this needs a controller already owned by a shared_ptr, which is why this happens
    // here and not in the constructor. The weak capture keeps the observer from prolonging the
    // controller's life.
    std::weak_ptr<JobSettingViewController> weak = std::static_pointer_cast<JobSettingViewController>(shared_from_this());
    reloadObserver_ = fd::NotificationCenter::defaultCenter().observe(kReloadList, nullptr, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->reloadTableView();
    });
}

// Each call schedules its own rebuild 0.1 s later. The controller may be gone by then, in which
// case the weak lock fails and nothing happens.
void JobSettingViewController::reloadTableView() {
    std::weak_ptr<JobSettingViewController> weak = std::static_pointer_cast<JobSettingViewController>(shared_from_this());
    fd::performAfterDelay(this, 0.1, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The new items must be in place before reloadData, otherwise the table would be redrawn
        // from the old list.
        self->setOptionItems(self->defaultMineSettingOptions());
        self->tableView()->reloadData();
    });
}

std::vector<IMBaseMineSettingViewController::Section> JobSettingViewController::defaultMineSettingOptions() {
    // The profile item carries no title, icon or arrow because JobCompanySettingCell supplies its
    // own labels and logo.
    auto profile = createNormalOptionItemWithTitle(std::string(), std::nullopt, std::nullopt, std::nullopt, {});
    profile->optionType = kSettings;
    profile->viewIdentifier = std::string(kProfileCell);
    profile->optionViewHeight = 95;

    // The record is optional: if the manager or its assistant proxy can't be obtained, small stays
    // null and the micro-recruiting row is still listed, just without user info.
    std::shared_ptr<JobDBAssistantModel> small;
    if (auto manager = JobPrivateDBManager::create())
        if (auto assistant = manager->jobAssistantProxy()) small = assistant->get_SmallJobData(0);

    // The record travels inside std::any as a shared_ptr to JobDBAssistantModel, and
    // smallSettingonTapHandler casts back to exactly that type. Changing the stored type here
    // means changing the cast there, or the handler will find no model.
    Section middle{row("Zvell服务", "mineFastHireIcon", kSettings, kQuickPublishCell),
                   row("我的资金", "mineFundOptionIcon", kFunds, "IMMineSettingOptionView"),
                   row("我的微招聘", "job_setting_small", kSettings, kSmallCell,
                       small ? std::any(small) : std::any())};
    if (sharePageShown()) middle.push_back(row("分享", "job_setting_operation", kSettings, kOperationCell));
    auto operation = IMSettingHooks::shared().operation(4);
    // The comparison is with the text "1", so an absent value or any other text hides the row.
    if (operation && operation->on == std::optional<std::string>("1")) {
        auto entry = createNormalOptionItemWithTitle(fd::Bundle::main().localizedString("setting_operation", ""),
                                                     std::string("imSettingOperation"), operation->texttip,
                                                     std::string(kArrow), {});
        entry->optionType = kOperation;
        entry->viewIdentifier = std::string("IMMineSettingOptionView");
        middle.push_back(entry);
        // This is reported while the list is being built, so a rebuild that includes the row
        // reports it again.
        JobReport::jobPUReportWithDictionary("tjob_w_yunywrk_show", fd::Value());
    }
    // The profile has to remain the first row of the first section, because viewWillAppear looks
    // for its cell at {0, 0}.
    return {{profile}, std::move(middle), {row("设置", "mineSettingOptionIcon", kSettings, "IMMineSettingOptionView")}};
}

std::shared_ptr<ui::TableViewCell> JobSettingViewController::createUITableViewCellWithOptionItem(
    const std::shared_ptr<IMMineSettingOptionItem>& item) {
    const std::string identifier = item->viewIdentifier.value_or("");
    // The recognizer's action is kept with the cell, which the controller's table can hold. A
    // strong capture could therefore make a cycle that keeps the controller alive.
    std::weak_ptr<JobSettingViewController> weak = std::static_pointer_cast<JobSettingViewController>(shared_from_this());
    std::shared_ptr<IMMineSettingOptionView> cell;
    ui::GestureRecognizer::Action action;
    if (identifier == kProfileCell) {
        cell = std::make_shared<JobCompanySettingCell>(ui::TableViewCellStyle::Value1, identifier);
        action = [weak](ui::GestureRecognizer& tap) {
            auto self = weak.lock();
            if (auto* c = dynamic_cast<JobCompanySettingCell*>(tap.view()); self && c) self->companySettingOnTapHandler(*c);
        };
    } else if (identifier == kSmallCell || identifier == kOperationCell || identifier == kQuickPublishCell) {
        cell = std::make_shared<IMMineSettingOptionView>(ui::TableViewCellStyle::Value1, identifier);
        // One action serves three row kinds, so the identifier is captured by value. The item is
        // read from the tapped cell at tap time, which gives the item the cell holds then and not
        // the one it was created for.
        action = [weak, identifier](ui::GestureRecognizer& tap) {
            auto self = weak.lock();
            auto* c = dynamic_cast<IMMineSettingOptionView*>(tap.view());
            if (!self || !c) return;
            if (identifier == kSmallCell) self->smallSettingonTapHandler(c->optionItem());
            else if (identifier == kOperationCell) self->operationSettingonTapHandler();
            else self->JobQuickPublishOnTapHandler();
        };
    } else {
        // Funds, settings and operation rows end up here and get no recognizer, so they react
        // through table selection instead.
        return IMBaseMineSettingViewController::createUITableViewCellWithOptionItem(item);
    }
    cell->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(std::move(action)));
    return cell;
}

// The identifiers listed here must match those given a recognizer in
// createUITableViewCellWithOptionItem. One missing from this list would run its tap action and the
// base selection as well. A path without an item yields an empty identifier and goes to the base
// class.
void JobSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Rows with a tap action of their own are handled by it alone.
    auto item = itemAt(path);
    const std::string identifier = item ? item->viewIdentifier.value_or("") : "";
    if (identifier == kProfileCell || identifier == kSmallCell || identifier == kOperationCell ||
        identifier == kQuickPublishCell) {
        table.deselectRowAtIndexPath(path, true);
        return;
    }
    IMBaseMineSettingViewController::didSelectRowAtIndexPath(table, path);
}

void JobSettingViewController::viewWillAppear(bool animated) {
    auto& user = IMMemMgr::sharedInstance();
    // creatQY remembers the last value seen, starting at 0. When createqy goes from 0 to 1, for
    // example, the company name is copied once and later appearances skip the copy until the value
    // changes again.
    if (createqy() != creatQY) {
        companyOption->optionName = user.zpVipInfo ? user.zpVipInfo->companyname : std::nullopt;
        creatQY = createqy();
    }
    if (user.companyChangedFlag && tableView()) {
        // The flag is lowered as it is consumed, so one company change does not refresh the row on
        // every later appearance.
        user.companyChangedFlag = false;
        if (auto* cell = dynamic_cast<JobCompanySettingCell*>(tableView()->cellForRowAtIndexPath({0, 0})))
            cell->updateCompanyPer();
    }
    IMBaseMineSettingViewController::viewWillAppear(animated);
}

// The bottom-bar flag is raised on this controller only around the push and lowered straight
// after, so it does not stay set for later pushes or for the tab itself. Without a navigation
// controller the screen is simply dropped.
void JobSettingViewController::push(std::shared_ptr<ui::ViewController> screen) {
    hidesBottomBarWhenPushed = true;
    if (auto* stack = navigationController()) stack->pushViewController(std::move(screen), true);
    hidesBottomBarWhenPushed = false;
}

void JobSettingViewController::companySettingOnTapHandler(JobCompanySettingCell& cell) {
    JobReport::jobPUReportWithDictionary("tjob_w_gongszl_click", fd::Value());
    if (createqy() == 0) push(std::make_shared<JobBatchShopInfoViewController>());
    else push(companyEditor(cell.compnayName));
}

void JobSettingViewController::smallSettingonTapHandler(const std::shared_ptr<IMMineSettingOptionItem>& item) {
    JobReport::jobPUReportWithDictionary("tjob_weizp_entry_click", fd::Value());
    auto screen = std::make_shared<JobSmallJobWebViewController>();
    std::shared_ptr<JobDBAssistantModel> model;
    // The pointer form of any_cast returns null for a different type instead of throwing, so a row
    // with no record or an unexpected one opens the screen with a null model.
    if (item && item->userInfo.has_value()) {
        if (auto* held = std::any_cast<std::shared_ptr<JobDBAssistantModel>>(&item->userInfo)) model = *held;
    }
    screen->setDbModel(model);
    push(screen);
}

void JobSettingViewController::operationSettingonTapHandler() {
    JobReport::jobPUReportWithDictionary("tjob_w_fenx_click", fd::Value());
    const auto url = IMMemMgr::sharedInstance().jobSettingOperationUrl;
    // rfind with position 0 is a prefix test, so "tjob:" must open the link. Such a link goes to
    // the jump hook and never pushes the share page, even when no hook is set.
    if (url && url->rfind("tjob:", 0) == 0) {
        if (auto& jump = IMSettingHooks::shared().jumpPage) jump(nullptr, url, nullptr);
        return;
    }
    push(std::make_shared<JobSettingOperationViewController>());
}

void JobSettingViewController::JobQuickPublishOnTapHandler() {
    JobReport::jobPUReportWithDictionary("tjob_zvwd_rk_click", fd::Value());
    auto screen = std::make_shared<JobFastHireViewController>();
    // Here the flag is set on the new screen and not on this controller, so nothing has to be
    // reset after the push.
    screen->hidesBottomBarWhenPushed = true;
    if (auto* stack = navigationController()) stack->pushViewController(screen, true);
}

// Makes the same choice as companySettingOnTapHandler, but takes the name from the option item and
// pushes from the controller passed in. The log entry is written even when that controller is
// null.
void JobCompanySelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                                                     const std::shared_ptr<ui::ViewController>& controller) {
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    // isvip is a loosely typed value, so it is read only if it is a number; missing information or
    // text counts as 0, and 2.0 becomes 2.
    const int64_t isvip = vip && vip->isvip.is_number() ? int64_t(vip->isvip.get<double>()) : 0;
    IMReport::shareIntance().logWithDictionary("-" + std::to_string(isvip), fd::Value());
    if (!controller) return;
    std::shared_ptr<ui::ViewController> screen;
    if (createqy() != 0) screen = companyEditor(item ? item->optionName : std::nullopt);
    else screen = std::make_shared<JobBatchShopInfoViewController>();
    controller->hidesBottomBarWhenPushed = true;
    if (auto* stack = controller->navigationController()) stack->pushViewController(screen, true);
    controller->hidesBottomBarWhenPushed = false;
}

// The item has no influence on the screen opened, and the push itself is left to imSettingPush.
void JobMessageSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                     const std::shared_ptr<ui::ViewController>& controller) {
    imSettingPush(controller, std::make_shared<JobMsgSettingViewController>(), true);
}
