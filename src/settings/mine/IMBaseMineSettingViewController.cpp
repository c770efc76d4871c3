/*
 * Fills a grouped table from optionItems, a vector of sections that hold shared row items.
 * loadView makes the table and names this screen its data source and delegate; viewDidLoad puts in
 * the default rows, shows them, and then asks the web API for the user's record, which is written
 * into the account row when it arrives. The cell, height and tap callbacks find their row through
 * itemAt, and the row's optionType decides which cell class shows it and what a tap does. Code
 * that changes optionItems or a row in it has to reload the table to make the change visible.
 */
#include "settings/mine/IMBaseMineSettingViewController.h"

#include "settings/industry/IMUserPositionViewController.h"
#include "settings/mine/IMMineSettingOptionItem.h"
#include "settings/mine/IMMineSettingOptionView.h"
#include "settings/mineinfo/IMMineInfoModel.h"
#include "settings/mineinfo/IMMineInfoProxy.h"
#include "settings/screen/IMSettingViewController.h"
#include "settings/seams/IMSettingHooks.h"
#include "settings/capital/IMCapitalViewController.h"

#include "base/ValueReading.h"
#include "net/report/IMReport.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Url.h"
#include "ui/Image.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMOperatinDM.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"
#include "ui/NavigationController.h"
#include "widgets/buttons/IMButtons.h"
#include "settings/SettingsBasics.h"

namespace {

constexpr const char* kArrow = "publish_arrowicon";

// Fills in the given item and returns the same pointer, so that calls can be nested inside the
// section list. The identifier is also the reuse key in cellForRowAtIndexPath, so rows that share
// one must use the same cell class.
std::shared_ptr<IMMineSettingOptionItem> typed(std::shared_ptr<IMMineSettingOptionItem> item, uint64_t type,
                                               const char* identifier, double height) {
    item->optionType = type;
    item->viewIdentifier = std::string(identifier);
    item->optionViewHeight = height;
    return item;
}

// The reply's "head" is a picture's address or a resource's name. A name the resources lack
// keeps the row's own picture: the name came from the server, not from this code, so its
// lookup is not one the screen check counts as missing.
bool showsHead(const std::string& head) {
    auto address = fd::Url::parse(head);
    // Parsing alone does not make it an address: a bare resource name has no host and goes on to
    // the resource lookup.
    if (address && address->host() && !address->host()->empty()) return true;
    auto picture = ui::Image::namedInData(head);
    // The lookup can give a placeholder picture instead of null, so both are ruled out before the
    // row's own picture is replaced.
    return picture && !picture->isPlaceholder();
}

}  // namespace

void IMBaseMineSettingViewController::loadView() {
    tableView_ = std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Grouped);
    tableView_->separatorColor = ColorAdditions::colorWithStringColorAlpha("#E2E2E4", 1);
    // shared_from_this needs a shared_ptr that already owns this screen, so this wiring cannot
    // move into the constructor.
    auto self = std::static_pointer_cast<IMBaseMineSettingViewController>(shared_from_this());
    tableView_->dataSource = self;
    tableView_->setDelegate(self);
    setView(tableView_);
}

void IMBaseMineSettingViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("我");
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    // The call is virtual, so a subclass's rows go in here. They are in place before the request
    // starts, which lets getMineInfoItem find the account row when the reply comes.
    optionItems = defaultMineSettingOptions();
    tableView_->reloadData();
    initMineInfoData();
}

void IMBaseMineSettingViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    IMReport::shareIntance().logWithDictionary("tjob_w_wtab_click", fd::Value());
    // didSelectRowAtIndexPath already clears the row it handles; this clears a selection still
    // left when the screen comes back.
    if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
}

// Each inner list is one section, so this gives three sections of one row. The account row's
// height of 80 fits the 60-high picture that IMMineInfoTableViewCell places at y 10, leaving 10
// below it. Without a user name the title is the bare label.
std::vector<IMBaseMineSettingViewController::Section> IMBaseMineSettingViewController::defaultMineSettingOptions() {
    const std::string account = "账号：" + IMMemMgr::sharedInstance().username.value_or("");
    return {
        {typed(createNormalOptionItemWithTitle(account, "company_logo", "", "", {}), kAccount, "IMMineInfo", 80)},
        {typed(createNormalOptionItemWithTitle("我的资金", "mineFundOptionIcon", "", kArrow, {}), kFunds,
               "IMMineSettingOptionView", 43)},
        {typed(createNormalOptionItemWithTitle("设置", "mineSettingOptionIcon", "", kArrow, {}), kSettings,
               "IMMineSettingOptionView", 43)},
    };
}

// Makes a row of height 43 and leaves optionType at 0, which equals kIndustry. Pass the result
// through typed, or set the type another way, before the row can be tapped.
std::shared_ptr<IMMineSettingOptionItem> IMBaseMineSettingViewController::createNormalOptionItemWithTitle(
    const std::optional<std::string>& title, const std::optional<std::string>& iconName,
    const std::optional<std::string>& detailText, const std::optional<std::string>& detailIconName, std::any userInfo) {
    auto item = std::make_shared<IMMineSettingOptionItem>();
    item->title = title;
    item->iconName = iconName;
    item->detailText = detailText;
    item->detailIconName = detailIconName;
    item->userInfo = std::move(userInfo);
    item->optionViewHeight = 43;
    return item;
}

// A subclass overrides this to supply its own cell. The account row does not come through here:
// cellForRowAtIndexPath makes that cell itself.
std::shared_ptr<ui::TableViewCell> IMBaseMineSettingViewController::createUITableViewCellWithOptionItem(
    const std::shared_ptr<IMMineSettingOptionItem>& item) {
    return std::make_shared<IMMineSettingOptionView>(ui::TableViewCellStyle::Value1, item->viewIdentifier.value_or(""));
}

void IMBaseMineSettingViewController::initMineInfoData() {
    auto self = std::static_pointer_cast<IMBaseMineSettingViewController>(shared_from_this());
    // The block holds self strongly, so the screen stays alive until the request releases the
    // block. The proxy itself can go at once, as its request callbacks capture the block and not
    // the proxy.
    std::make_shared<IMMineInfoProxy>()->IMGetMineInfoWithRespBlock(
        [self](const IMMineInfoProxy::Result& result, bool success) {
            if (!success || !result.info) return;
            const auto& info = *result.info;
            // The row is looked up when the reply arrives, not before the request, because
            // setOptionItems may have replaced the rows in between.
            if (auto row = self->getMineInfoItem()) {
                // The three fields are tested one by one, so a reply with a company but no name
                // changes the detail text and keeps the title set from the stored user name.
                if (settings::filled(info.name)) row->title = "账号：" + *info.name;
                if (settings::filled(info.company)) row->detailText = "公司名称：" + *info.company;
                if (settings::filled(info.head) && showsHead(*info.head)) row->iconName = info.head;
            }
            self->tableView_->reloadData();
        });
}

// Returns the first account row, or null when there is none. The item is shared with the table's
// data, so the caller's edits show after a reload.
std::shared_ptr<IMMineSettingOptionItem> IMBaseMineSettingViewController::getMineInfoItem() const {
    for (const auto& section : optionItems)
        for (const auto& item : section)
            if (item && item->optionType == kAccount) return item;
    return nullptr;
}

// Adds the operation row at most once. The flag is set last, so a call that finds the operation
// missing or switched off leaves the way open for a later one.
void IMBaseMineSettingViewController::p_loadOperationItem() {
    if (isOperationItem) return;
    auto operation = IMSettingHooks::shared().operation(4);
    if (!operation || operation->on != std::optional<std::string>("1")) return;
    if (optionItems.empty()) return;
    // The last section is the fallback, and the section with the funds row is preferred. With the
    // default rows the new item joins section 1, which then has two rows. The empty check above
    // must stay first, since back() on an empty vector is undefined.
    Section* target = &optionItems.back();
    for (auto& section : optionItems) {
        bool funds = false;
        // The funds row is recognised by its title, not its type, so a changed title in
        // defaultMineSettingOptions must be changed here too or the entry lands in the last
        // section.
        for (const auto& item : section) funds = funds || (item && item->title == std::optional<std::string>("我的资金"));
        if (funds) {
            target = &section;
            break;
        }
    }
    auto item = createNormalOptionItemWithTitle(fd::Bundle::main().localizedString("setting_operation", ""),
                                                "imSettingOperation", operation->texttip, kArrow, {});
    target->push_back(typed(item, kOperation, "IMMineSettingOptionView", 43));
    tableView_->reloadData();
    isOperationItem = true;
}

// Searches the industry table for the id the user selected. The first entry with that id decides,
// even if its name is missing or no string; then, as with no match, the text is empty.
std::string IMBaseMineSettingViewController::getUserTypeDetailText() {
    const int64_t industry = IMMemMgr::sharedInstance().userSelectedIndustryId;
    for (const auto& entry : IMDataBaseUseInfoTabProxy::getIndustryData()) {
        if (!entry.is_object() || !entry.contains("IndustryId")) continue;
        if (ValueReading::longLongValue(entry.at("IndustryId")) != industry) continue;
        return entry.contains("IndustryName") && entry.at("IndustryName").is_string()
                   ? entry.at("IndustryName").get<std::string>()
                   : std::string();
    }
    return std::string();
}

// The one bounds check for rows: a negative or too large section or row gives null, and callers
// must test for it.
std::shared_ptr<IMMineSettingOptionItem> IMBaseMineSettingViewController::itemAt(ui::IndexPath path) const {
    if (path.section < 0 || size_t(path.section) >= optionItems.size()) return nullptr;
    const auto& rows = optionItems[size_t(path.section)];
    return path.row >= 0 && size_t(path.row) < rows.size() ? rows[size_t(path.row)] : nullptr;
}

int IMBaseMineSettingViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section >= 0 && size_t(section) < optionItems.size() ? int(optionItems[size_t(section)].size()) : 0;
}

std::shared_ptr<ui::TableViewCell> IMBaseMineSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                           ui::IndexPath path) {
    auto item = itemAt(path);
    // A path without an item still gets a plain cell, so the table is never handed null.
    if (!item) return std::make_shared<ui::TableViewCell>();
    const std::string identifier = item->viewIdentifier.value_or("");
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        if (item->optionType == kAccount)
            cell = std::make_shared<IMMineInfoTableViewCell>(ui::TableViewCellStyle::Default, identifier);
        else
            cell = createUITableViewCellWithOptionItem(item);
    }
    // A subclass may return another cell class from createUITableViewCellWithOptionItem. Such a
    // cell matches neither cast and gets no item here.
    if (auto* info = dynamic_cast<IMMineInfoTableViewCell*>(cell.get())) info->setOptionItem(item);
    else if (auto* option = dynamic_cast<IMMineSettingOptionView*>(cell.get())) option->setOptionItem(item);
    return cell ? cell : std::make_shared<ui::TableViewCell>();
}

std::optional<double> IMBaseMineSettingViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    auto item = itemAt(path);
    return item ? item->optionViewHeight : 0.0;
}

std::shared_ptr<ui::View> IMBaseMineSettingViewController::viewForHeaderInSection(ui::TableView&, int) {
    return ui::make<IMUITableViewSectionHeaderView>(ui::Rect());
}

std::shared_ptr<ui::View> IMBaseMineSettingViewController::viewForFooterInSection(ui::TableView&, int) {
    return ui::make<IMUITableViewSectionFooterView>(ui::Rect());
}

void IMBaseMineSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    auto item = itemAt(path);
    if (!item) return;
    auto self = shared_from_this();
    // The operation entry is finished here and returns early, so didSelectItem is not called for
    // it. The operation is read again at the tap, and the jump hook gets an empty address if it
    // has gone.
    if (item->optionType == kOperation) {
        JobReport::jobPUReportWithDictionary("tjob_w_yunywrk_click", fd::Value());
        auto operation = IMSettingHooks::shared().operation(4);
        if (auto& jump = IMSettingHooks::shared().jumpPage)
            jump(self, operation ? operation->url : std::nullopt, operation);
        return;
    }
    // Types without a screen of their own, such as kAccount, leave this null: nothing is pushed
    // and the tap goes straight to didSelectItem.
    std::shared_ptr<ui::ViewController> screen;
    if (item->optionType == kIndustry) screen = std::make_shared<IMUserPositionViewController>();
    else if (item->optionType == kFunds) screen = std::make_shared<IMCapitalViewController>();
    else if (item->optionType == kSettings) screen = std::make_shared<IMSettingViewController>();
    if (screen) {
        // Set before the push, because the navigation controller reads it while pushing.
        screen->hidesBottomBarWhenPushed = true;
        if (auto* stack = navigationController()) stack->pushViewController(screen, true);
    }
    didSelectItem(item, self);
}
