/*
 * Drives the settings screen from settingOption, a list of sections of option items that the
 * constructor fills before any view exists. The table asks for counts, heights and cells by index
 * path, and a chosen row runs the action object its item owns. Two kinds of marks go to the
 * key-value store: one per new item, written when it is chosen, and one for the tab's dot, written
 * once the screen has appeared. Logging out goes from the footer button through an action sheet to
 * clearing the in-memory user state and dismissing the tab bar controller.
 */
#include "settings/screen/IMSettingViewController.h"

#include "settings/actions/IMSettingSelectDelegates.h"
#include "settings/options/rows/IMSettingTableViewCell.h"
#include "settings/seams/IMSettingHooks.h"

#include "account/IMLoginProxy.h"
#include "account/screens/IMLoginViewController.h"
#include "base/ValueReading.h"
#include "net/report/IMReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "foundation/Bundle.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "widgets/badge/TabBarDot.h"
#include "widgets/buttons/IMButtons.h"
#include "settings/SettingsBasics.h"

#include <algorithm>

namespace {

// The title is looked up by key, whereas the icon name is stored as given and resolved to an image
// when a cell shows the item.
std::shared_ptr<IMSettingOptionItem> optionItem(const char* titleKey, const char* icon,
                                                std::shared_ptr<IMSettingOptionItemDelegate> action, bool isNew) {
    auto item = std::make_shared<IMSettingOptionItem>();
    item->optionName = settings::localized(titleKey);
    item->imageUrl = std::string(icon);
    item->delegate = std::move(action);
    item->isNew = isNew;
    return item;
}

// Null when there is no manager or it has no key-value proxy; callers must test the result before
// use.
std::shared_ptr<IMDBKeyValueProxy> keyValues() {
    auto manager = IMPrivateDatabaseManageObject::create();
    return manager ? manager->keyValueProxy : nullptr;
}

}  // namespace

// Only the option data is built here. Wiring the table needs shared_from_this, which does not work
// during construction, so that waits for loadView.
IMSettingViewController::IMSettingViewController() { initSettingOption(); }

void IMSettingViewController::initSettingOption() {
    setTitle("设置");
    // Emptying the list first keeps a repeated call from doubling the sections.
    settingOption.clear();
    Section first{optionItem("setting_message", "imSettingRemind", std::make_shared<IMMessageSelectDelegate>(), true)};
    // Runs between the two pushes, so a row it appends to the section lands after the message row
    // and before the nimble one.
    if (IMMemMgr::sharedInstance().userSelectedIndustryId == 0) initRecommendAboutWithParent(first);
    first.push_back(optionItem("setting_nimble", "imSettingBriefnews", std::make_shared<IMNimbleSelectDelegate>(), false));
    settingOption.push_back(std::move(first));
    settingOption.push_back(
        {optionItem("setting_comment", "imSettingAppraisal", std::make_shared<IMiTunesCommentSelectDelegate>(), false),
         optionItem("setting_problem", "imSettingProblem", std::make_shared<IMProblemSelectDelegate>(), false),
         optionItem("setting_feedback", "imSettingFeedback", std::make_shared<IMFeedBackSelectDelegate>(), false),
         optionItem("setting_about", "imSettingAbout", std::make_shared<IMAboutSelectDelegate>(), false)});
    IMReport::shareIntance().logWithDictionary("tjob_w_changjwtrk_show", fd::Value());
}

void IMSettingViewController::loadView() {
    IMBaseViewController::loadView();
    // The table must come first, because createLogoutBtn installs its footer on it.
    createSettingOption();
    createLogoutBtn();
}

void IMSettingViewController::createSettingOption() {
    const auto screen = ui::Screen::main().bounds();
    optionTableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64),
                                                      ui::TableViewStyle::Grouped);
    optionTableView->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#EDEFF1", 1));
    optionTableView->separatorColor = ColorAdditions::imSepLineColor();
    auto self = std::static_pointer_cast<IMSettingViewController>(shared_from_this());
    optionTableView->dataSource = self;
    optionTableView->setDelegate(self);
    view()->addSubview(optionTableView);
}

void IMSettingViewController::createLogoutBtn() {
    const double width = ui::Screen::main().bounds().width();
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, width, 100));
    footer->setBackgroundColor(ui::Color::clear());
    logoutBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    logoutBtn->setFrame(ui::Rect(0, 10, width, 43));
    logoutBtn->setBackgroundImage(ImageAdditions::imageFromColor(ui::Color::whiteColor()));
    logoutBtn->setBackgroundImage(ImageAdditions::imageFromColor(ColorAdditions::imCellSelectedColor()),
                                  ui::StateHighlighted);
    logoutBtn->setTitle("退出登录");
    logoutBtn->setTitleColor(ColorAdditions::imDarkGrayColor());
    logoutBtn->titleLabel().setFont(FontAdditions::im32pxFont());
    // Half-point lines along the top and bottom edges: 42.5 + 0.5 reaches the button's height of
    // 43.
    for (double y : {0.0, 42.5}) {
        auto line = ui::make<ui::View>(ui::Rect(0, y, width, 0.5));
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        logoutBtn->addSubview(line);
    }
    footer->addSubview(logoutBtn);
    armLogout();
    optionTableView->setTableFooterView(footer);
}

// Connects the logout button's tap. The old target is removed first, so arming twice still gives
// one call per tap. The closure holds the controller weakly, since the controller owns the button
// that stores it.
void IMSettingViewController::armLogout() {
    std::weak_ptr<IMSettingViewController> weak = std::static_pointer_cast<IMSettingViewController>(shared_from_this());
    logoutBtn->removeTarget(this);
    logoutBtn->addTarget(
        this,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->logoutBtnClick();
        },
        ui::TouchUpInside);
}

void IMSettingViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#EDEFF1", 1));
}

void IMSettingViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    // Rows are laid out again on every return to this screen, which is when a row chosen earlier
    // finds its seen-mark stored and loses its red point.
    optionTableView->reloadData();
}

void IMSettingViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    // A missing value also differs from "1", so the first appearance writes the mark and later
    // ones skip the write. It has to precede refreshBadge, which reads the same key.
    if (auto values = keyValues(); values && values->stringForKey(kBadgeShowedKey) != std::optional<std::string>("1"))
        values->setValueForKey("1", kBadgeShowedKey);
    refreshBadge();
}

void IMSettingViewController::didReceiveMemoryWarning() { setTitle(settings::localized("set_title")); }

// Shows or hides the dot on the tab this screen belongs to. Without a store, or with no value
// under the key, the dot shows; a stored "1" hides it. Outside a tab bar controller nothing
// happens.
void IMSettingViewController::refreshBadge() {
    auto* tabs = tabBarController();
    if (!tabs || tabs->viewControllers().empty()) return;
    auto values = keyValues();
    auto showed = values ? values->stringForKey(kBadgeShowedKey) : std::nullopt;
    const bool hidden = showed && ValueReading::textBoolValue(*showed);
    const auto& all = tabs->viewControllers();
    const ui::ViewController* stack = navigationController();
    // The tab is found by comparing pointers with this screen's navigation controller; if that is
    // the third entry, the index passed on is 2.
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& vc) { return vc.get() == stack; });
    TabBarDot::show(tabs->tabBar(), kTabBadgeTag, size_t(it - all.begin()), !hidden);
}

// Fills the item's remark with the name of the industry the user has selected. The industry list
// is loaded when the cached one is missing or empty and reused afterwards. A null item still
// updates the remembered id and that cache.
void IMSettingViewController::setIndustryOption(const std::shared_ptr<IMSettingOptionItem>& item) {
    markUserIndustryId = IMMemMgr::sharedInstance().userSelectedIndustryId;
    if (!industryArray.is_array() || industryArray.empty()) industryArray = IMDataBaseUseInfoTabProxy::getIndustryData();
    if (!item) return;
    // Cleared before the search, so an id with no match, or a match without a text name, leaves no
    // remark from an earlier selection.
    item->remarks.reset();
    for (const auto& entry : industryArray) {
        if (!entry.is_object() || !entry.contains("IndustryId")) continue;
        if (ValueReading::longLongValue(entry.at("IndustryId")) != markUserIndustryId) continue;
        if (entry.contains("IndustryName") && entry.at("IndustryName").is_string())
            item->remarks = entry.at("IndustryName").get<std::string>();
        break;
    }
}

// The bounds check shared by the height, cell and selection callbacks: an index outside the list
// gives null. Negative values are ruled out before the cast to size_t, which would turn them into
// huge numbers.
std::shared_ptr<IMSettingOptionItem> IMSettingViewController::itemAt(ui::IndexPath path) const {
    if (path.section < 0 || size_t(path.section) >= settingOption.size()) return nullptr;
    const auto& rows = settingOption[size_t(path.section)];
    return path.row >= 0 && size_t(path.row) < rows.size() ? rows[size_t(path.row)] : nullptr;
}

int IMSettingViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section >= 0 && size_t(section) < settingOption.size() ? int(settingOption[size_t(section)].size()) : 0;
}

std::optional<double> IMSettingViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto item = itemAt(path);
    return item && item->isCustomCell ? double(item->customCellHeight) : 43.0;
}

std::shared_ptr<ui::TableViewCell> IMSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   ui::IndexPath path) {
    auto item = itemAt(path);
    // A custom class that makes something other than a table cell falls through to the standard
    // row, so the table still gets a cell.
    if (item && item->isCustomCell && item->customCellClass) {
        if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(item->customCellClass.make())) return cell;
    }
    // A null result covers both an empty reuse queue and a cell of another type; either way a new
    // cell is made.
    auto cell = std::dynamic_pointer_cast<IMSettingTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<IMSettingTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    if (item) cell->initSettingCellData(item);
    return cell;
}

std::shared_ptr<ui::View> IMSettingViewController::viewForHeaderInSection(ui::TableView&, int) {
    return ui::make<IMUITableViewSectionHeaderView>(ui::Rect());
}

std::shared_ptr<ui::View> IMSettingViewController::viewForFooterInSection(ui::TableView&, int) {
    return ui::make<IMUITableViewSectionFooterView>(ui::Rect());
}

void IMSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto item = itemAt(path);
    if (!item) return;
    if (item->isNew) {
        // Stored before the action runs, so the mark is in place by the time this screen reappears
        // and reloads. The item's isNew flag stays set here; the cell clears it at its next
        // layout.
        if (auto values = keyValues()) values->setValueForKey("1", item->seenMarkKey());
    }
    if (item->delegate) item->delegate->settingOptionItemSelectWithController(item, shared_from_this());
}

void IMSettingViewController::logoutBtnClick() {
    // Disarmed while the question is open, so a second tap cannot put up another sheet;
    // actionSheetClickedButtonAtIndex arms it again if the user declines.
    logoutBtn->removeTarget(this);
    auto self = std::static_pointer_cast<IMSettingViewController>(shared_from_this());
    logoutSheet_ = std::make_shared<IMActionSheet>(std::string("是否确定退出登录"), self, std::string("取消"),
                                                   std::nullopt, std::vector<std::string>{"退出登录"});
    logoutSheet_->showInView(view().get());
}

void IMSettingViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    logoutSheet_.reset();
    // Index 0 is the confirming "退出登录" button; any other index counts as declining and makes the
    // button work again. After confirming it stays disarmed.
    if (index != 0) {
        armLogout();
        return;
    }
    // Looked up before the logout and used last, when the user's state has already been reset;
    // null if the screen is not inside a tab bar controller.
    auto* tabs = tabBarController();
    IMLoginProxy::shareInstance().userLogout();
    auto& user = IMMemMgr::sharedInstance();
    user.uid.set(std::nullopt);
    // Both the hook and the screen it returns may be absent, and the rest of the logout goes on
    // without them.
    if (auto& hook = IMSettingHooks::shared().loginViewController) {
        if (auto login = hook()) {
            login->hasAutoLogin = false;
            login->bEnteredDesktop = false;
        }
    }
    user.searchKeyword = std::string();
    JobMemMgr::sharedInstance().circleEnterRequestTime = std::string("0");
    if (tabs) tabs->dismissViewController(true);
}
