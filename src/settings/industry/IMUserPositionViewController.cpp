/*
 * Lists the industries read from the local database and lets the user pick another one. The
 * current choice is not kept here but in IMMemMgr's userSelectedIndustryId, which is read again
 * whenever a cell is filled. A tap leads from didSelectRowAtIndexPath through a confirmation to
 * switchIndustry, which writes the new id and reloads the table so that the check mark moves.
 */
#include "settings/industry/IMUserPositionViewController.h"

#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/IMUIUtility.h"
#include "settings/SettingsBasics.h"

namespace {

// Gives -1 for an entry that is not an object or has no id, so callers needn't check the entry's
// shape first.
int64_t industryIdOf(const fd::Value& entry) {
    if (!entry.is_object() || !entry.contains("IndustryId")) return -1;
    return ValueReading::longLongValue(entry["IndustryId"]);
}

}  // namespace

void IMUserPositionViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(settings::localized("setting_user"));
    // The data is loaded before the table exists, so the table's first questions already find the
    // rows.
    initData();
    initTableView();
}

void IMUserPositionViewController::initData() { industryArray = IMDataBaseUseInfoTabProxy::getIndustryData(); }

void IMUserPositionViewController::initTableView() {
    const double w = ui::Screen::main().bounds().width();
    tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, ui::Screen::main().size().height - 64 - 20},
                                                ui::TableViewStyle::Plain);
    tableView->setBounces(false);
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, 0, 0});
    footer->setBackgroundColor(ui::Color::clear());
    tableView->setTableFooterView(footer);
    auto self = std::static_pointer_cast<IMUserPositionViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

// Anything but an array counts as zero rows. The cell and selection methods use this count as
// their upper bound before they index industryArray.
int IMUserPositionViewController::numberOfRowsInSection(ui::TableView&, int) {
    return industryArray.is_array() ? static_cast<int>(industryArray.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> IMUserPositionViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("DefaultTableViewCell");
    // Fonts and colours are the same for each row and are set once per cell. Text and check mark
    // depend on the row and must be set on every call, or a reused cell would show those of its
    // former row.
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "DefaultTableViewCell");
        cell->textLabel().setFont(FontAdditions::imNormalFont());
        cell->textLabel().setTextColor(ColorAdditions::imNmlFontColor());
        cell->setTintColor(ColorAdditions::imQvGreenColor());
    }
    // A row past the end becomes a null value, which gives an empty text and the id -1.
    const fd::Value entry = path.row < numberOfRowsInSection(table, 0) ? industryArray[path.row] : fd::Value();
    cell->textLabel().setText(entry.is_object() && entry.contains("IndustryName") ? ValueReading::description(entry["IndustryName"]) : "");
    cell->accessoryType = industryIdOf(entry) == IMMemMgr::sharedInstance().userSelectedIndustryId
                              ? ui::TableViewCellAccessoryType::Checkmark
                              : ui::TableViewCellAccessoryType::None;
    return cell;
}

void IMUserPositionViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row >= numberOfRowsInSection(table, 0)) return;
    const int64_t chosen = industryIdOf(industryArray[path.row]);
    // A tap on the industry already in use ends here without a question.
    if (chosen == IMMemMgr::sharedInstance().userSelectedIndustryId) return;
    // The alert can outlive the screen, so it holds the screen weakly. The id is captured by
    // value, so the answer applies to the row that was tapped.
    std::weak_ptr<IMUserPositionViewController> weak =
        std::static_pointer_cast<IMUserPositionViewController>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        settings::localized("Confirm"), settings::localized("Cancel"), "", settings::localized("switch_industry_hint"),
        [weak, chosen](int index, std::optional<std::string>) {
            if (auto self = weak.lock()) self->switchIndustry(chosen, index);
        });
}

// Any index but 1 leaves the choice as it is. With 2 selected and 5 tapped, index 1 stores 5, and
// the reload moves the mark from the row with id 2 to the one with id 5.
void IMUserPositionViewController::switchIndustry(int64_t industryId, int buttonIndex) {
    if (buttonIndex != 1) return;
    // The desk has nothing to switch in this edition; the user state carries the choice.
    IMMemMgr::sharedInstance().userSelectedIndustryId = industryId;
    if (tableView) tableView->reloadData();
}
