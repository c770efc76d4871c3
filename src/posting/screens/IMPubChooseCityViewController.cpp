/*
 * Shows a sectioned city list under a locating bar and passes the chosen city to the delegate.
 * viewDidLoad builds both views and starts cityList->load; its callback reloads the table and
 * builds the strip of section keys at the right. Sections follow cityList->keys, and each key
 * finds its rows in cityList->cities. Picks from the list and from the bar both go to the
 * delegate, and the screen then closes unless noAutoPop is set.
 */
#include "posting/screens/IMPubChooseCityViewController.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

namespace {

// Rejects text that is empty or the printed form of a null value, which would otherwise pass as an
// id.
bool usableText(const std::string& text) {
    return !text.empty() && text != "NULL" && text != "null" && text != "(null)";
}

}  // namespace

void IMPubChooseCityViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("全部城市");
    ui::Rect screen = ui::Screen::main().bounds();
    auto self = std::static_pointer_cast<IMPubChooseCityViewController>(shared_from_this());
    locateView = IMLocateCityView::initWithCityNameCityId(ui::Rect(0, 0, screen.width(), 44), locatedCityName,
                                                         locatedCityId);
    locateView->delegate = self;
    view()->addSubview(locateView);

    // Made before the load starts, since its callback reloads this table and buildIndex reads its
    // frame.
    tableView = ui::make<ui::TableView>(ui::Rect(0, 44, screen.width(), screen.height() - 108), ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::whiteColor());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);

    IMUIUtility::showLoading("");
    std::weak_ptr<IMPubChooseCityViewController> weak = self;
    cityList->load([weak](bool) {
        // Runs before the weak check, so the loading hint also ends when the screen was closed
        // meanwhile.
        IMUIUtility::hideLoading();
        auto screen = weak.lock();
        if (!screen) return;
        screen->tableView->reloadData();
        screen->buildIndex();
    });
}

void IMPubChooseCityViewController::buildIndex() {
    // A rebuild drops the old strip first; otherwise two would overlap.
    if (indexView) indexView->removeFromSuperview();
    const auto& keys = cityList->keys;
    if (keys.empty()) return;
    ui::Rect table = tableView->frame();
    // Each letter gets at most 16, less when the keys would not fit. With a table 460 high at y
    // 44, 26 keys give 16 each, a strip of 416 starting at y 66; 30 keys give about 15.3 and fill
    // the height.
    double rowHeight = std::min(16.0, table.height() / keys.size());
    indexView = ui::make<ui::View>(ui::Rect(table.maxX() - 20, table.y() + (table.height() - rowHeight * keys.size()) / 2,
                                            20, rowHeight * keys.size()));
    std::weak_ptr<IMPubChooseCityViewController> weak =
        std::static_pointer_cast<IMPubChooseCityViewController>(shared_from_this());
    for (size_t i = 0; i < keys.size(); ++i) {
        auto letter = ui::make<ui::Button>();
        letter->setFrame(ui::Rect(0, rowHeight * i, 20, rowHeight));
        letter->setTitle(keys[i]);
        letter->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateNormal);
        letter->titleLabel().setFont(ui::Font::boldSystemFont(11));
        // Captures the section number by value and the screen weakly, as the button outlives the
        // loop and belongs to the screen's own views.
        letter->addTarget(this, [weak, i](ui::Control&) {
            if (auto screen = weak.lock()) screen->sectionForSectionIndexTitle(i);
        }, ui::TouchUpInside);
        indexView->addSubview(letter);
    }
    view()->addSubview(indexView);
}

void IMPubChooseCityViewController::sectionForSectionIndexTitle(size_t index) {
    // A section without rows has no row 0 to scroll to.
    if (index >= cityList->keys.size() || tableView->numberOfRowsInSection(static_cast<int>(index)) == 0) return;
    tableView->scrollToRowAtIndexPath({static_cast<int>(index), 0}, ui::TableViewScrollPosition::Top, false);
}

int IMPubChooseCityViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(cityList->keys.size());
}

int IMPubChooseCityViewController::numberOfRowsInSection(ui::TableView&, int section) {
    const auto& keys = cityList->keys;
    if (section < 0 || static_cast<size_t>(section) >= keys.size()) return 0;
    // Every key must have an entry in cities, as at() throws for a missing one.
    return static_cast<int>(cityList->cities.at(keys[section]).size());
}

std::shared_ptr<ui::TableViewCell> IMPubChooseCityViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(ui::Color::clear());
    const auto& city = cityList->cities.at(cityList->keys.at(path.section)).at(path.row);
    cell->textLabel().setText(city->cityname.value_or(""));
    cell->textLabel().setTextColor(ColorAdditions::imDarkGrayColor());
    cell->textLabel().setFont(ui::Font::systemFont(18));
    return cell;
}

std::shared_ptr<ui::View> IMPubChooseCityViewController::viewForHeaderInSection(ui::TableView&, int section) {
    double width = ui::Screen::main().bounds().width();
    auto header = ui::make<ui::View>(ui::Rect(0, 0, width, 20));
    header->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto label = ui::make<ui::Label>(ui::Rect(13, 0, 250, 20));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ColorAdditions::imDarkGrayColor());
    label->setFont(ui::Font::systemFont(12));
    label->setText(cityList->keys.at(static_cast<size_t>(section)));
    header->addSubview(label);
    return header;
}

void IMPubChooseCityViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const auto& city = cityList->cities.at(cityList->keys.at(path.section)).at(path.row);
    // Missing values become empty strings; an empty id is then dropped in passCityIdCityName.
    passCityIdCityName(city->cityid.value_or(""), city->cityname.value_or(""));
    if (!noAutoPop) close();
}

void IMPubChooseCityViewController::passCityIdCityName(const std::string& cityId, const std::string& cityName) {
    if (!usableText(cityId)) return;
    if (auto receiver = delegate.lock()) receiver->selectCityWithIdCityName(cityId, cityName);
}

// The bar gives the name first and the delegate takes the id first, so the two strings, both of
// the same type, swap places here.
void IMPubChooseCityViewController::chooseLocatedCityCityId(const std::string& cityName, const std::string& cityId) {
    if (auto receiver = delegate.lock()) receiver->selectCityWithIdCityName(cityId, cityName);
    if (!noAutoPop) close();
}

// The popup is tried first, as the screen may be shown in one; the navigation stack is popped only
// without a popup, and with neither nothing happens.
void IMPubChooseCityViewController::close() {
    if (auto popup = IMPopupView::imPopupView(*this)) {
        popup->dissmisPopupViewWithAnimated(true);
    } else if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
