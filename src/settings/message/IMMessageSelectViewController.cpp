/*
 * Shows the message settings as a grouped table drawn from settingDataArray, where each inner list
 * is a section and each item a row. A switch change goes from the cell's target to the item, then
 * through the item's handler to a method of this screen, and from there to the proxy, which saves
 * it. The item keeps the current state, so a row that is scrolled away and back is drawn
 * correctly. initData must run before initTableView, which hands the table its data source.
 */
#include "settings/message/IMMessageSelectViewController.h"

#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TableViewCell.h"
#include "settings/SettingsBasics.h"

// The proxy must exist before initData, which asks it for the office assistant's state.
IMMessageSelectViewController::IMMessageSelectViewController()
    : messageSettingProxy(std::make_shared<IMMessageSettingProxy>()) {}

void IMMessageSelectViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(settings::localized("setting_message"));
    initData();
    initTableView();
}

// Builds the sections in the order in which they are shown. The handlers are made with
// shared_from_this, so this can't be called from the constructor.
void IMMessageSelectViewController::initData() {
    auto& mem = IMMemMgr::sharedInstance();
    // With no user record yet, a fresh one is put in the shared state, so the switches start from
    // its defaults.
    if (!mem.localUserData) mem.localUserData = std::make_shared<IMDataBaseLocalUserModelObject>();
    const auto& user = *mem.localUserData;
    using Self = IMMessageSelectViewController;
    // Without this, a second call would add every section again.
    settingDataArray.clear();
    // The system's permission can't be changed from here, so the row has no handler and shows a
    // text. The state is the one found when initData runs.
    settingDataArray.push_back({IMMessageSettingItem::make("后台消息通知", "请在iPhone的“设置”-“通知中心”中进行修改",
                                                           IMUtility::pushNotifyIsOpened(), nullptr, true)});
    // Sound and vibration share a section. Only the last row's subtitle is shown as the footer, so
    // the hint for both sits on the vibration row and the sound row has none.
    settingDataArray.push_back({IMMessageSettingItem::make(settings::localized("messageset_audio"), "",
                                                           user.isopensound, handler(&Self::audioSwitchChanged)),
                                IMMessageSettingItem::make(settings::localized("messageset_vibrate"),
                                                           "当应用在运行时，你可以设置是否需要声音或者震动提醒",
                                                           user.isopenvibrate, handler(&Self::vibrateSwitchChanged))});
    // This flag is kept per industry; the row shows the one for the industry selected now.
    settingDataArray.push_back({IMMessageSettingItem::make(
        "优选访客消息提醒", "收到优选访客后有声音/震动提醒", user.visterSoundIsOpenedWithIndystryId(mem.userSelectedIndustryId),
        handler(&Self::callerTrackOnChanged))});
    settingDataArray.push_back({IMMessageSettingItem::make(
        settings::localized("messageset_donotremind"), settings::localized("donotremind_hint"),
        user.donotDisturbtimeState(), handler(&Self::donotRemindSwitchChanged))});
    settingDataArray.push_back({IMMessageSettingItem::make("办公小助手", "开启后，每天定时提醒您办公",
                                                           messageSettingProxy->checkOfficeAssistantState(),
                                                           handler(&Self::officeAssisSwitchChanged))});
}

void IMMessageSelectViewController::initTableView() {
    const double w = settings::screenWidth();
    tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, ui::Screen::main().size().height - 64 - 20},
                                                ui::TableViewStyle::Grouped);
    tableView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    tableView->separatorColor = ColorAdditions::imSepLineColor();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, w, 15});
    footer->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    tableView->setTableFooterView(footer);
    auto self = std::static_pointer_cast<IMMessageSelectViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

// Like the four handlers after it, this only tells the proxy. The cell's target has already
// written the new state to the item.
void IMMessageSelectViewController::audioSwitchChanged(ui::Switch& sender) {
    messageSettingProxy->audioSwitchChanged(sender.isOn());
}
void IMMessageSelectViewController::vibrateSwitchChanged(ui::Switch& sender) {
    messageSettingProxy->vibrateSwitchChanged(sender.isOn());
}
void IMMessageSelectViewController::donotRemindSwitchChanged(ui::Switch& sender) {
    messageSettingProxy->donotRemindSwitchChanged(sender.isOn());
}
void IMMessageSelectViewController::callerTrackOnChanged(ui::Switch& sender) {
    messageSettingProxy->callerTrackOnChanged(sender.isOn());
}
void IMMessageSelectViewController::officeAssisSwitchChanged(ui::Switch& sender) {
    messageSettingProxy->officeAssistantChanged(sender.isOn());
}

void IMMessageSelectViewController::insertSectionByIndex(size_t index, Section items) {
    // An index equal to the count is valid and appends: with five sections, 5 adds a sixth and 6
    // is ignored.
    if (index > settingDataArray.size()) return;
    settingDataArray.insert(settingDataArray.begin() + static_cast<std::ptrdiff_t>(index), std::move(items));
    // The table may not exist yet; its first load then picks up the new section.
    if (tableView) tableView->reloadData();
}

void IMMessageSelectViewController::insertSectionByIndex(size_t index, std::shared_ptr<IMMessageSettingItem> item) {
    insertSectionByIndex(index, Section{std::move(item)});
}

// In a section of two rows, 0 to 2 are valid and 2 appends. The caller has to reload the table for
// the row to appear.
void IMMessageSelectViewController::insertItemByIndex(size_t row, size_t section,
                                                      std::shared_ptr<IMMessageSettingItem> item) {
    if (section >= settingDataArray.size() || row > settingDataArray[section].size()) return;
    auto& rows = settingDataArray[section];
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), std::move(item));
}

// A row added at the end of a section therefore also replaces its footer text. A missing or empty
// section, or a null last item, gives empty text.
std::string IMMessageSelectViewController::footerTextForSection(size_t section) const {
    if (section >= settingDataArray.size() || settingDataArray[section].empty()) return {};
    const auto& last = settingDataArray[section].back();
    return last ? last->subTitle : std::string();
}

int IMMessageSelectViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(settingDataArray.size());
}

int IMMessageSelectViewController::numberOfRowsInSection(ui::TableView&, int section) {
    // The index is signed, so a negative one is refused before the cast to an unsigned type.
    if (section < 0 || static_cast<size_t>(section) >= settingDataArray.size()) return 0;
    return static_cast<int>(settingDataArray[section].size());
}

std::shared_ptr<ui::TableViewCell> IMMessageSelectViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("DefaultTableViewCell");
    const double w = settings::screenWidth();
    // A new cell gets both a switch and a state label at the same spot, of which a filled row
    // shows one. The tags let later calls find them again in a reused cell.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "DefaultTableViewCell");
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->textLabel().setFont(FontAdditions::imNormalFont());
        cell->textLabel().setTextColor(ColorAdditions::imNmlFontColor());
        auto toggle = std::make_shared<ui::Switch>(ui::Point{w - 65, 10});
        toggle->setTag(kSwitchTag);
        cell->contentView().addSubview(toggle);
        auto state = std::make_shared<ui::Label>();
        state->setFrame({w - 65, 10, 55, 30});
        state->setTag(kStateLabelTag);
        state->setFont(FontAdditions::imNormalFont());
        state->setTextColor(ColorAdditions::imGrayFontColor());
        state->setTextAlignment(ui::TextAlignment::Center);
        cell->contentView().addSubview(state);
    }
    std::shared_ptr<IMMessageSettingItem> item;
    // An index outside the data leaves the item null, and the cell is returned with an empty
    // title.
    if (path.section < static_cast<int>(settingDataArray.size()) && path.row < static_cast<int>(settingDataArray[path.section].size()))
        item = settingDataArray[path.section][path.row];
    auto* toggle = dynamic_cast<ui::Switch*>(cell->contentView().viewWithTag(kSwitchTag));
    auto* state = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kStateLabelTag));
    cell->textLabel().setText(item ? item->title : "");
    if (!item || !toggle || !state) return cell;
    toggle->setAccessibilityLabel(item->title);
    // A reused switch calls only the handler of the row it shows now.
    toggle->removeTarget(this, ui::ValueChanged);
    // Both branches set both hidden flags, because a reused cell may last have shown the other
    // kind of row.
    if (item->hideSwitchView) {
        toggle->setHidden(true);
        state->setHidden(false);
        state->setText(item->switchOn ? "已开启" : "已关闭");
    } else {
        state->setHidden(true);
        toggle->setHidden(false);
        // Set while no handler of this screen is attached, so filling a cell can't be taken for a
        // change by the user.
        toggle->setOn(item->switchOn);
        // The switch keeps this closure, so a strong pointer would hold on to an item already
        // removed from settingDataArray. When the item is gone, a change does nothing.
        std::weak_ptr<IMMessageSettingItem> weakItem = item;
        toggle->addTarget(this, [weakItem](ui::Control& sender) {
            auto row = weakItem.lock();
            if (!row) return;
            auto& control = static_cast<ui::Switch&>(sender);
            // The item is updated before its handler runs, so a reload started by the handler
            // would already draw the new state.
            row->switchOn = control.isOn();
            if (row->switchChangedMethod) row->switchChangedMethod(control);
        }, ui::ValueChanged);
    }
    return cell;
}

// Without a view, the header is just the gap of 15 set by heightForHeaderInSection.
std::shared_ptr<ui::View> IMMessageSelectViewController::viewForHeaderInSection(ui::TableView&, int) { return nullptr; }

// Returns a clear view even for a section without text. Its height of 20 matches
// heightForFooterInSection, and the two must change together.
std::shared_ptr<ui::View> IMMessageSelectViewController::viewForFooterInSection(ui::TableView&, int section) {
    const double w = settings::screenWidth();
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, w, 20});
    footer->setBackgroundColor(ui::Color::clear());
    const std::string text = footerTextForSection(static_cast<size_t>(section));
    if (!text.empty()) {
        auto label = std::make_shared<ui::Label>();
        label->setFrame({10, 0, w - 20, 20});
        label->setFont(FontAdditions::imSmallFont());
        label->setTextColor(ColorAdditions::imGrayFontColor());
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setText(text);
        footer->addSubview(label);
    }
    return footer;
}

// A tap on a row changes nothing; settings change only through the switch.
void IMMessageSelectViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
}
