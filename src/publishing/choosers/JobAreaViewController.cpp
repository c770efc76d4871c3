/*
 * Runs a two-column place picker whose one request method serves both levels. The first usable
 * answer fills the left list and settles on a district, whose id then replaces cityId, so the next
 * loadData call fetches that district's business areas for the right list. The flags
 * isNotFirstLoadData and isAreaFlag carry the current level between calls, so they have to be set
 * before the next request goes out. Location reports arrive separately by notification and fill
 * the bar above the lists. A tap on a business area or on the bar ends in finishWith, which hands
 * over an address and closes the chooser.
 */
#include "publishing/choosers/JobAreaViewController.h"

#include "base/ValueReading.h"
#include "net/location/IMPubAddressDataModelCoding.h"
#include "net/location/JobLocationMgr.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/popup/IMPopupView.h"

#include <algorithm>

namespace {

// The pointer form of any_cast gives null when userData is empty or holds another type, so a row
// without an area yields nullptr instead of an exception.
std::shared_ptr<IMPubAreaDataModel> areaOf(const std::shared_ptr<JobSimpleListCellModel>& entry) {
    if (!entry) return nullptr;
    auto area = std::any_cast<std::shared_ptr<IMPubAreaDataModel>>(&entry->userData);
    return area ? *area : nullptr;
}

int64_t areaIdOf(const std::shared_ptr<IMPubAreaDataModel>& area) { return area ? area->districtid.value_or(0) : 0; }

// Addresses keep their ids as text while areas carry numbers, so the text is turned into an
// int64_t before the two are compared. A missing id becomes 0, a value receiveAreas skips among
// the areas.
int64_t idOf(const std::optional<std::string>& text) { return text ? ValueReading::textLongLongValue(*text) : 0; }

// Looks for the key before reading it, so a report that lacks the field, or is no object at all,
// gives an empty Value.
fd::Value userInfoField(const fd::Value& info, const char* key) {
    return info.is_object() && info.contains(key) ? info.at(key) : fd::Value();
}

// The navigation area above the columns.
double navigationHeight() { return 64; }

}  // namespace

std::shared_ptr<JobAreaViewController> JobAreaViewController::initWithDataWithSelectedData(
    const Rows& data, std::shared_ptr<IMPubAddressDataModel> selected) {
    return std::make_shared<JobAreaViewController>(data, std::move(selected));
}

JobAreaViewController::JobAreaViewController(const Rows& data, std::shared_ptr<IMPubAddressDataModel> selected)
    : JobSimpleListViewController(data, std::move(selected)) {
    simpleListType = kListType;
}

// Hands the work-place screen a factory. The city is set before the chooser is returned because
// viewDidLoad starts loading, and an empty cityId would be replaced by "1" there.
void JobAreaViewController::installForWorkPlace() {
    IMPubChooseWorkPlaceViewController::installAreaChooser(
        [](const std::shared_ptr<IMPubAddressDataModel>& selected, const std::string& cityId) {
            auto chooser = initWithDataWithSelectedData({}, selected);
            chooser->setCityId(cityId);
            return std::static_pointer_cast<JobSimpleListViewController>(chooser);
        });
}

// An empty std::any and a held null pointer both come back as nullptr, which loadData uses to
// decide whether a blank address must be put in.
std::shared_ptr<IMPubAddressDataModel> JobAreaViewController::selectedAddress() const {
    auto held = std::any_cast<std::shared_ptr<IMPubAddressDataModel>>(&seletedListData);
    return held ? *held : nullptr;
}

void JobAreaViewController::viewDidLoad() {
    JobSimpleListViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("job_area_title"));
    std::weak_ptr<JobAreaViewController> weak = std::static_pointer_cast<JobAreaViewController>(shared_from_this());
    // The observer is registered before startLocation, so a report sent during that call is not
    // missed. The handler holds the controller weakly, because the controller owns the token and
    // should not be kept alive by its own subscription.
    locationToken_ = fd::NotificationCenter::defaultCenter().observe(
        JobLocationMgr::kNotificationName, nullptr, [weak](const fd::Notification& note) {
            if (auto self = weak.lock()) self->locationManager(note.userInfo);
        });
    JobLocationMgr::sharedInstance().startLocation();
    // This writes to locatedButton, so initChildren must have run by now.
    locatedDataUpdate("正在定位中，请稍候...");
    loadData();
}

void JobAreaViewController::initChildren() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const double half = screen.width() / 2;
    // On a screen of 320 by 568 each column is 160 wide and 568 - 43 - 64 = 461 high.
    const double height = screen.height() - kBarHeight - navigationHeight();
    auto self = std::static_pointer_cast<JobAreaViewController>(shared_from_this());

    locatedButton = ui::make<ui::Button>(ui::ButtonType::Custom);
    locatedButton->setFrame(ui::Rect(0, 0, screen.width(), kBarHeight));
    locatedButton->setBackgroundColor(ui::Color::whiteColor());
    locatedButton->setTitleColor(ColorAdditions::imDarkGrayColor());
    locatedButton->setTitleColor(ColorAdditions::imLightGrayColor(), ui::StateHighlighted);
    locatedButton->titleLabel().setFont(FontAdditions::imNormalFont());
    locatedButton->setImage(ui::Image::named("publish_localization_ico"));
    locatedButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The controller owns the button, so a strong capture in the button's handler would form an
    // ownership cycle.
    std::weak_ptr<JobAreaViewController> weak = self;
    locatedButton->addTarget(this, [weak](ui::Control&) {
        if (auto s = weak.lock()) s->locatedButtonClicked();
    }, ui::TouchUpInside);
    // The half-point line starts at 42.5 and so ends exactly at the bar's lower edge, 43.
    auto line = ui::make<ui::View>(ui::Rect(0, kBarHeight - 0.5, screen.width(), 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    locatedButton->addSubview(line);
    view()->addSubview(locatedButton);

    // The base call comes before the resizing because listView is dereferenced right after it.
    JobSimpleListViewController::initChildren();
    listView->setFrame(ui::Rect(0, kBarHeight, half, height));
    listView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());

    bussinessListView = ui::make<ui::TableView>(ui::Rect(half, kBarHeight, half, height), ui::TableViewStyle::Plain);
    // These aliasing pointers share the controller's own reference count while pointing at its
    // interface part, so no second owner of the same object is created.
    bussinessListView->dataSource =
        std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    bussinessListView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    bussinessListView->separatorStyle = ui::TableViewSeparatorStyle::None;
    bussinessListView->setTableFooterView(ui::make<ui::View>());
    view()->addSubview(bussinessListView);
}

void JobAreaViewController::locatedDataUpdate(const std::string& text) {
    const std::string title = "当前位置：" + text;
    locatedButton->setTitle(title);
    // On a 320-point screen the title is measured within 305 points; one that measures 150 gives
    // the icon a left inset of 165.
    const double width = ui::Screen::main().bounds().width();
    // The icon sits just after the title.
    const double fitting = StringSizeAdditions::imSizeWithFontConstrainedToSize(title, FontAdditions::imNormalFont(),
                                                                                ui::Size(width - 15, kBarHeight))
                               .width;
    locatedButton->setImageEdgeInsets(ui::EdgeInsets{0, fitting + 15, 0, 0});
}

// Requests whatever level cityId names at the moment: the city at first, later a district id
// written there by receiveAreas or chooseDistrict. An answer that arrives after the chooser is
// gone is dropped through the weak pointer.
void JobAreaViewController::loadData() {
    if (!personalizedProxy) personalizedProxy = std::make_shared<IMPubPersonalizedProxy>();
    if (cityId.empty()) cityId = "1";
    if (!selectedAddress()) seletedListData = std::make_shared<IMPubAddressDataModel>();
    IMUIUtility::showLoading("");
    std::weak_ptr<JobAreaViewController> weak = std::static_pointer_cast<JobAreaViewController>(shared_from_this());
    personalizedProxy->obtainAreaListByCidRespBlock(
        cityId, [weak](const std::vector<std::shared_ptr<IMPubAreaDataModel>>& areas, bool success) {
            if (auto self = weak.lock()) self->receiveAreas(areas, success);
        });
}

// Sorts an answer into the left or right list. A failed or empty answer takes down the loading
// sign and leaves rows, indexes and flags as they were.
void JobAreaViewController::receiveAreas(const std::vector<std::shared_ptr<IMPubAreaDataModel>>& areas, bool success) {
    IMUIUtility::hideLoading();
    if (!success || areas.empty()) return;
    auto selected = selectedAddress();
    const int64_t selectedArea = selected ? idOf(selected->areaId) : 0;
    const int64_t selectedBuss = selected ? idOf(selected->bussId) : 0;
    bool matched = false;
    // Reset for each usable answer, so a right list without a match scrolls to its first row.
    bussIndex = 0;
    Rows entries;
    for (const auto& area : areas) {
        const int64_t id = areaIdOf(area);
        // Dropping id 0 also keeps an address without ids from matching, since idOf gives 0 for
        // those.
        if (!area || id == 0) continue;
        auto entry = std::make_shared<JobSimpleListCellModel>();
        entry->title = area->districtname.value_or("");
        entry->userData = area;
        // This is the position among the kept rows, not in areas: with ids 0, 5 and 7, district 7
        // gets number 1.
        const long number = static_cast<long>(entries.size());
        if (!isAreaFlag) {
            if (id == selectedArea) {
                entry->isSelected = true;
                if (!areaSelectedData) areaSelectedData = std::make_shared<IMPubAddressDataModel>();
                areaSelectedData->areaId = std::to_string(id);
                areaSelectedData->areaName = area->districtname;
                // From here on cityId names a district, so the next loadData asks one level
                // further down.
                cityId = std::to_string(id);
                isAreaFlag = true;
                areaIndex = number;
                matched = true;
            }
        } else if (id == selectedBuss) {
            entry->isSelected = true;
            bussIndex = number;
        }
        entries.push_back(entry);
    }

    // The flag is raised before the nested loadData, so that the next answer is taken as business
    // areas and not as districts.
    if (!isNotFirstLoadData) {
        isNotFirstLoadData = true;
        // Districts that all have id 0 leave nothing to choose: no district, no business areas.
        if (!matched && !entries.empty()) {
            entries.front()->isSelected = true;
            auto first = areaOf(entries.front());
            cityId = std::to_string(areaIdOf(first));
            isAreaFlag = true;
            areaIndex = 0;
            if (!areaSelectedData) areaSelectedData = std::make_shared<IMPubAddressDataModel>();
            areaSelectedData->areaId = cityId;
            areaSelectedData->areaName = first->districtname;
        }
        listData = entries;
        listView->reloadData();
        if (auto popup = IMPopupView::imPopupView(*this)) popup->popupViewWithContentHeightTitle(0, title());
        // isAreaFlag is still false when all entries were dropped, and then no second request is
        // made.
        if (isAreaFlag) loadData();
        return;
    }

    // Later answers replace the right list and leave the districts in listData alone.
    bussinessListData = entries;
    if (bussinessListData.empty() && areaIndex >= 0 && areaIndex < static_cast<long>(listData.size())) {
        // A district without business areas of its own offers itself.
        const auto& district = listData[static_cast<size_t>(areaIndex)];
        auto entry = std::make_shared<JobSimpleListCellModel>();
        entry->title = district->title;
        entry->userData = district->userData;
        // The comparison is with the address the chooser was opened with, not with the district
        // tapped since.
        entry->isSelected = areaIdOf(areaOf(district)) == selectedArea;
        bussinessListData.push_back(entry);
    }
    bussinessListView->reloadData();
    if (bussIndex >= 0 && bussIndex < static_cast<long>(bussinessListData.size()))
        bussinessListView->scrollToRowAtIndexPath(ui::IndexPath{0, static_cast<int>(bussIndex)},
                                                  ui::TableViewScrollPosition::Top, true);
}

// One data source serves both tables, told apart by address. Whatever is not the right table
// counts as the left, which also holds while bussinessListView is still null.
int JobAreaViewController::numberOfRowsInSection(ui::TableView& table, int) {
    return static_cast<int>(&table == bussinessListView.get() ? bussinessListData.size() : listData.size());
}

std::shared_ptr<ui::TableViewCell> JobAreaViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath path) {
    const bool business = &table == bussinessListView.get();
    const Rows& rows = business ? bussinessListData : listData;
    auto cell = std::dynamic_pointer_cast<JobBaseSelectCell>(table.dequeueReusableCellWithIdentifier(cellIndentifier()));
    if (!cell) cell = JobBaseSelectCell::cellClassNamed(cellIndentifier(), cellIndentifier());
    if (!cell) cell = std::make_shared<JobBaseSelectCell>(cellIndentifier());
    const auto entry = path.row >= 0 && path.row < static_cast<int>(rows.size()) ? rows[path.row] : nullptr;
    cell->setCellData(entry);
    const bool chosen = entry && entry->isSelected;
    // Cells are reused, so the colour is written for both states; otherwise a recycled cell would
    // keep the orange of a chosen row.
    cell->titleLabel->setTextColor(chosen ? ColorAdditions::imQvOrangeColor() : ColorAdditions::imDarkGrayColor());
    if (!business) {
        const ui::Color background = chosen ? ui::Color::whiteColor() : ColorAdditions::imLightBkgColor();
        cell->setBackgroundColor(background);
        cell->contentView().setBackgroundColor(background);
    }
    return cell;
}

void JobAreaViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (&table == bussinessListView.get())
        chooseBusinessArea(path.row);
    else
        chooseDistrict(path.row);
}

// Moves the mark to the tapped district, records it in areaSelectedData and loads its business
// areas.
void JobAreaViewController::chooseDistrict(long row) {
    if (row < 0 || row >= static_cast<long>(listData.size())) return;
    // The old mark is cleared before the new one is set. In the reverse order, tapping the current
    // district again would leave it unmarked.
    if (areaIndex >= 0 && areaIndex < static_cast<long>(listData.size()))
        listData[static_cast<size_t>(areaIndex)]->isSelected = false;
    const auto& entry = listData[static_cast<size_t>(row)];
    entry->isSelected = true;
    areaIndex = row;
    auto area = areaOf(entry);
    if (!areaSelectedData) areaSelectedData = std::make_shared<IMPubAddressDataModel>();
    areaSelectedData->areaId = std::to_string(areaIdOf(area));
    areaSelectedData->areaName = area ? area->districtname : std::nullopt;
    listView->reloadData();
    cityId = *areaSelectedData->areaId;
    loadData();
}

// Completes areaSelectedData, which already holds the district from receiveAreas or
// chooseDistrict, and finishes. When district 5 is offered as its own business area, areaId and
// bussId both become "5".
void JobAreaViewController::chooseBusinessArea(long row) {
    if (row < 0 || row >= static_cast<long>(bussinessListData.size())) return;
    auto area = areaOf(bussinessListData[static_cast<size_t>(row)]);
    if (!areaSelectedData) areaSelectedData = std::make_shared<IMPubAddressDataModel>();
    areaSelectedData->bussId = std::to_string(areaIdOf(area));
    areaSelectedData->bussName = area ? area->districtname : std::nullopt;
    areaSelectedData->curCoordinate = {area ? area->latitude.value_or(0) : 0, area ? area->longitude.value_or(0) : 0};
    finishWith(areaSelectedData);
}

// Turns a report into the bar's text and, on success, into the address a tap on the bar returns.
// Other status values change nothing.
void JobAreaViewController::locationManager(const fd::Value& userInfo) {
    const int64_t status = ValueReading::longLongValue(userInfoField(userInfo, "status"));
    if (status == JobLocationMgr::kFailed) {
        locatedDataUpdate("定位失败，请稍后重试！");
    } else if (status == JobLocationMgr::kFinished || status == JobLocationMgr::kCityAnswered) {
        locationAddressModel = IMPubAddressDataModelCoding::initWithDictionary(userInfo);
        // The coordinate is read from the report's own fields and replaces whatever the decoded
        // model holds there.
        locationAddressModel->curCoordinate = {ValueReading::doubleValue(userInfoField(userInfo, "latitude")),
                                               ValueReading::doubleValue(userInfoField(userInfo, "longitude"))};
        locatedDataUpdate(locationAddressModel->areaName.value_or("(null)") + "-" +
                          locationAddressModel->bussName.value_or("(null)"));
    }
}

void JobAreaViewController::locatedButtonClicked() {
    // Until a place has been located there is nothing to hand over, so the tap is ignored.
    if (!locationAddressModel) return;
    finishWith(locationAddressModel);
}

// The receiver is told before the chooser closes, and is skipped if it no longer exists. Inside a
// pop-up the pop-up is dismissed; otherwise the screen is popped from its navigation stack.
void JobAreaViewController::finishWith(const std::shared_ptr<IMPubAddressDataModel>& place) {
    if (auto receiver = jobSimpleListDelegate.lock()) receiver->selectedFinishWithType(place, kListType);
    if (auto popup = IMPopupView::imPopupView(*this))
        popup->dissmisPopupViewWithAnimated(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}
