/*
 * Loads the lettered city lists, shows them as table sections and hands the chosen city to the
 * delegate. viewDidLoad sets up the bar and the table, then asks the proxy; receiveCities fills
 * cities and keys, reloads the table and draws the letter column. From then on keys turns a
 * section number into a letter and cities turns that letter into its rows. Table rows and the
 * located-city bar both end in passCityIdCityName followed by close.
 */
#include "positions/citychooser/JobCityListViewCtr.h"

#include "base/screen/ColorAdditions.h"
#include "resumes/search/JobSearchResumeProxy.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <cctype>

namespace {

// An empty id, "(null)" and "null" in any letter case count as no id. The unsigned char parameter
// keeps toupper defined for bytes above 127.
bool validCityId(const std::string& id) {
    std::string upper = id;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return !id.empty() && id != "(null)" && upper != "NULL";
}

ui::Color sectionColor() { return ui::Color::rgba(237 / 255.0, 238 / 255.0, 227 / 255.0); }

}  // namespace

void JobCityListViewCtr::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("选择城市");
    addAboveView();
    addTableView();
    // Last, because receiveCities needs the table to reload and to place the index.
    initCityData();
}

void JobCityListViewCtr::addAboveView() {
    const double width = ui::Screen::main().bounds().width();
    locateView = IMLocateCityView::initWithCityNameCityId(ui::Rect(0, 0, width, 44), "", "");
    // shared_from_this needs the screen to be owned by a shared_ptr already, so these steps belong
    // in viewDidLoad and not in a constructor.
    locateView->delegate = std::static_pointer_cast<JobCityListViewCtr>(shared_from_this());
    view()->addSubview(locateView);
}

void JobCityListViewCtr::addTableView() {
    const ui::Rect screen = ui::Screen::main().bounds();
    auto self = std::static_pointer_cast<JobCityListViewCtr>(shared_from_this());
    tableView = ui::make<ui::TableView>(ui::Rect(0, 65, screen.width(), screen.height() - 65 - 64),
                                        ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->showsVerticalScrollIndicator = true;
    tableView->showsHorizontalScrollIndicator = true;
    // These pointers share ownership with self but point at the base class the table wants.
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(tableView);
}

void JobCityListViewCtr::initCityData() {
    IMUIUtility::showLoading("正在获取中...");
    // Held in a member, so the proxy lives on after this method returns.
    cityProxy = JobSearchResumeProxy::create();
    std::weak_ptr<JobCityListViewCtr> weak = std::static_pointer_cast<JobCityListViewCtr>(shared_from_this());
    cityProxy->obtainCityListWithBlock([weak](std::optional<std::vector<JobCityLetters>> list, bool success) {
        if (auto self = weak.lock()) self->receiveCities(list, success);
    });
}

void JobCityListViewCtr::receiveCities(const std::optional<std::vector<JobCityLetters>>& list, bool success) {
    IMUIUtility::hideLoading();
    // A missing list, a failed request and an empty list all end in the same hint, and the table
    // keeps what it had.
    if (!list || !success || list->empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kFailText, nullptr);
        return;
    }
    // Only the first element of the list is used.
    cityDic = list->front();
    keys.clear();
    cities = cityDic;
    // Section n is keys[n]. keys and cities must change together and before reloadData, since the
    // table's callbacks read both.
    for (const auto& [letter, bucket] : cities) keys.push_back(letter);
    std::sort(keys.begin(), keys.end());
    tableView->reloadData();
    buildIndex();
}

// The toolkit's table has no index of its own: a column of letter buttons, as the posting's
// city chooser draws it.
void JobCityListViewCtr::buildIndex() {
    // A repeated load replaces the old column instead of stacking a second one over it.
    if (indexView) indexView->removeFromSuperview();
    if (keys.empty()) return;
    const ui::Rect table = tableView->frame();
    // Rows are 16 points high at most and shrink until all letters fit. With 26 letters, a
    // 439-point table gives 16 and a column of 416, centred with 11.5 above; a 351-point table
    // gives 13.5 and fills the height.
    const double rowHeight = std::min(16.0, table.height() / static_cast<double>(keys.size()));
    const double height = rowHeight * static_cast<double>(keys.size());
    indexView = ui::make<ui::View>(ui::Rect(table.maxX() - 20, table.y() + (table.height() - height) / 2, 20, height));
    std::weak_ptr<JobCityListViewCtr> weak = std::static_pointer_cast<JobCityListViewCtr>(shared_from_this());
    for (size_t i = 0; i < keys.size(); ++i) {
        auto letter = ui::make<ui::Button>();
        letter->setFrame(ui::Rect(0, rowHeight * static_cast<double>(i), 20, rowHeight));
        letter->setTitle(keys[i]);
        letter->setTitleColor(ColorAdditions::imDarkGrayColor(), ui::StateNormal);
        letter->titleLabel().setFont(ui::Font::boldSystemFont(11));
        // The button carries its position in keys, which is also the section number. The weak
        // pointer avoids a cycle through the screen's own views.
        letter->addTarget(this, [weak, i](ui::Control&) {
            if (auto screen = weak.lock()) screen->sectionForSectionIndexTitle(i);
        }, ui::TouchUpInside);
        indexView->addSubview(letter);
    }
    view()->addSubview(indexView);
}

void JobCityListViewCtr::sectionForSectionIndexTitle(size_t index) {
    // A letter without cities has no row 0 to scroll to, so the tap does nothing.
    if (index >= keys.size() || numberOfRowsInSection(*tableView, static_cast<int>(index)) == 0) return;
    tableView->scrollToRowAtIndexPath({static_cast<int>(index), 0}, ui::TableViewScrollPosition::Top, false);
}

// Returns null for a section outside keys, which callers must check. The pointer leads into
// cities, so it should not be kept past the next receiveCities.
const std::vector<JobCityZoonEntry>* JobCityListViewCtr::bucketAt(int section) const {
    if (section < 0 || static_cast<size_t>(section) >= keys.size()) return nullptr;
    auto found = cities.find(keys[static_cast<size_t>(section)]);
    return found == cities.end() ? nullptr : &found->second;
}

int JobCityListViewCtr::numberOfRowsInSection(ui::TableView&, int section) {
    const auto* bucket = bucketAt(section);
    return bucket ? static_cast<int>(bucket->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> JobCityListViewCtr::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->setBackgroundColor(ui::Color::clear());
    cell->contentView().setBackgroundColor(ui::Color::clear());
    const auto* bucket = bucketAt(path.section);
    const bool inside = bucket && path.row >= 0 && static_cast<size_t>(path.row) < bucket->size();
    // Set on every pass, even to "", because a reused cell still holds the text of its former row.
    cell->textLabel().setText(inside ? (*bucket)[static_cast<size_t>(path.row)].first : "");
    cell->textLabel().setTextColor(ui::Color::black());
    cell->textLabel().setFont(ui::Font::systemFont(18));
    return cell;
}

std::shared_ptr<ui::View> JobCityListViewCtr::viewForHeaderInSection(ui::TableView&, int section) {
    const double width = ui::Screen::main().bounds().width();
    auto header = ui::make<ui::View>(ui::Rect(0, 0, width, 20));
    header->setBackgroundColor(sectionColor());
    auto label = ui::make<ui::Label>(ui::Rect(13, 0, width - 70, 20));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::black());
    label->setFont(ui::Font::systemFont(12));
    if (section >= 0 && static_cast<size_t>(section) < keys.size()) label->setText(keys[static_cast<size_t>(section)]);
    header->addSubview(label);
    return header;
}

void JobCityListViewCtr::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const auto* bucket = bucketAt(path.section);
    // A path outside the data leaves the chooser open.
    if (!bucket || path.row < 0 || static_cast<size_t>(path.row) >= bucket->size()) return;
    const auto& [name, model] = (*bucket)[static_cast<size_t>(path.row)];
    // A city without a model or id passes "", which passCityIdCityName refuses, so the screen
    // closes with the delegate untold.
    passCityIdCityName(model ? model->cityid.value_or("") : "", name);
    close();
}

void JobCityListViewCtr::chooseLocatedCityCityId(const std::string& cityName, const std::string& cityId) {
    // The order of the two strings is reversed here: the bar gives name then id, the next method
    // takes id then name. Both have the same type, so the compiler would not notice a swap.
    passCityIdCityName(cityId, cityName);
    close();
}

void JobCityListViewCtr::passCityIdCityName(const std::string& cityId, const std::string& cityName) {
    if (!validCityId(cityId)) return;
    if (auto receiver = delegate.lock()) receiver->selectCityWithIdCityName(cityId, cityName);
}

void JobCityListViewCtr::close() {
    // Does nothing when the screen is not inside a navigation controller.
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
