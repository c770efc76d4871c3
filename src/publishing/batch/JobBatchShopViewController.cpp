/*
 * Builds the scrolling grid of shop types and turns a tap into the next step of the flow. Titles,
 * images and type ids sit in three separate lists joined only by position: viewDidLoad stores the
 * position as the item's tag, and itemClickHandler uses that tag to look up the id. Touch handlers
 * tint an item while it is pressed and clear it however the touch ends inside or outside. The same
 * usage event is sent on load and on a tap, where the added "industry" tells them apart.
 */
#include "publishing/batch/JobBatchShopViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "publishing/batch/JobBatchJobsViewController.h"
#include "publishing/batch/JobBatchShopInfoViewController.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kShopFrom = "103";
constexpr const char* kShopShowEvent = "tjob_plfb_xuanzhy_show";
constexpr const char* kShopHint = "只需三步，快速招到人〜";

// Has to keep the order of titleKeys() and typeIds(), since an item's picture is found by position
// alone. The list is built on the first call and shared afterwards.
const std::vector<std::string>& shopImageNames() {
    static const std::vector<std::string> names = {
        "Job_type_catering", "Job_type_supermarket", "Job_type_beauty",  "Job_type_rummery",
        "Job_type_bar",      "Job_type_ktv",         "Job_type_housekeeper", "Job_type_webshop",
        "Job_type_gym",      "Job_type_express",     "Job_type_other"};
    return names;
}

// A 640 x 960 pixel screen: too short for the grid, so it scrolls.
bool shopShortScreen() {
    // Size in points times scale gives pixels: 320 x 480 at scale 2 is 640 x 960 and matches,
    // while the same screen reported as 480 x 320 does not.
    const auto& screen = ui::Screen::main();
    const ui::Size size = screen.size();
    return size.width * screen.scale() == 640 && size.height * screen.scale() == 960;
}

}  // namespace

// The order is that of the display, not of the numbers: position 6 is "8", position 8 is "7" and
// position 10 is "0". Moving an entry means moving its title key and image name too, or a tap
// opens another type than the one shown.
const std::vector<std::string>& JobBatchShopViewController::typeIds() {
    static const std::vector<std::string> ids = {"1", "2", "3", "4", "5", "6", "8", "9", "7", "10", "0"};
    return ids;
}

const std::vector<std::string>& JobBatchShopViewController::titleKeys() {
    static const std::vector<std::string> keys = {
        "company_type_catering", "company_type_supermarket", "company_type_beauty",  "company_type_rummery",
        "company_type_bar",      "company_type_ktv",         "company_type_housekeeper", "company_type_webshop",
        "company_type_building", "company_type_express",     "company_type_other"};
    return keys;
}

void JobBatchShopViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto& bundle = fd::Bundle::main();
    setTitle(bundle.localizedString("company_type"));
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads. It
    // yields the base type, hence the cast to the class whose handler is passed.
    initNavigationRightTextButtonActionTarget(
        bundle.localizedString("Cancel"), &JobBatchShopViewController::rightClickHandler,
        std::static_pointer_cast<JobBatchShopViewController>(shared_from_this()));

    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    scrollView = ui::make<ui::ScrollView>(view()->bounds());
    scrollView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(scrollView);

    auto band = ui::make<ui::View>(ui::Rect(0, 0, width, kBandHeight));
    auto step = ui::make<ui::ImageView>(ui::Image::named("job_batch_1"));
    const ui::Size stepSize = step->frame().size;
    step->setFrame(ui::Rect((width - stepSize.width) / 2, (kBandHeight - stepSize.height) / 2, stepSize.width,
                            stepSize.height));
    band->addSubview(step);
    scrollView->addSubview(band);
    auto line = ui::make<ui::View>(ui::Rect(0, kBandHeight, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    scrollView->addSubview(line);

    titleListData.clear();
    for (const auto& key : titleKeys()) titleListData.push_back(bundle.localizedString(key));
    imgNameListData = shopImageNames();
    // Three columns share the width less one point: a width of 320 gives items about 106.33 wide
    // and 98.33 high.
    itemWidth = static_cast<float>((width - 1) / 3);
    itemHeight = itemWidth - 8;
    items.clear();
    // The loop reads both lists with one index, so the grid is left out when their lengths differ.
    // The id list is not compared here; itemClickHandler checks its range instead.
    if (titleListData.size() == imgNameListData.size()) {
        for (itemNum = 0; itemNum < titleListData.size(); ++itemNum) {
            // itemNum is a float field, and the column and row need integer arithmetic: % takes no
            // float, and / must drop the fraction. After the loop the field holds the number of
            // items.
            const int i = static_cast<int>(itemNum);
            // At a width of 320, item 4 is in column 1 and row 1: x is 1.5 + 106.33 = 107.83 and y
            // is 98.33 + 43 + 15 = 156.33. The 2 points taken off each item's size leave the gaps
            // between neighbours.
            const double x = (i % 3 > 0 ? 1.5 : 1) + (i % 3) * itemWidth;
            const double y = (i / 3) * itemHeight + kBandHeight + kGap;
            auto item = ui::make<ui::Control>(ui::Rect(x, y, itemWidth - 2, itemHeight - 2));
            item->setTag(i);
            auto image = ui::make<ui::ImageView>(ui::Image::named(imgNameListData[i]));
            const ui::Size imageSize = image->frame().size;
            // The extra 1 centres the image in the item's real width, which is itemWidth - 2.
            image->setFrame(ui::Rect((itemWidth - imageSize.width) / 2 - 1, 15, imageSize.width, imageSize.height));
            item->addSubview(image);
            auto label = ui::make<ui::Label>();
            label->setFont(FontAdditions::im26pxFont());
            label->setTextColor(ColorAdditions::imDarkGrayColor());
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setText(titleListData[i]);
            // Sizing to the text is done only for the height; the next frame restores the full
            // item width so that centring has an effect.
            label->sizeToFit();
            label->setFrame(ui::Rect(0, 84, itemWidth - 2, label->frame().height()));
            item->addSubview(label);
            item->addTarget(this, [this](ui::Control& c) { itemClickDownHandler(c); }, ui::TouchDown);
            item->addTarget(this, [this](ui::Control& c) { itemClickOutHandler(c); }, ui::TouchDragOutside);
            item->addTarget(this, [this](ui::Control& c) { itemClickOutHandler(c); }, ui::TouchUpOutside);
            item->addTarget(this, [this](ui::Control& c) { itemClickHandler(c); }, ui::TouchUpInside);
            scrollView->addSubview(item);
            items.push_back(item);
        }
    }

    const double barHeight = 64;
    // The hint's bottom lies 10 points above the end of the screen's content.
    double contentBottom = 0;
    if (shopShortScreen()) {
        // At 320 points wide this is (98.33 + 15) * 4 + 43 + 30 = 526.33. The 64 added to the
        // frame is taken off again below, so contentBottom equals this value and the hint starts
        // at 496.33, under the fourth row.
        const double grid = (itemHeight + kGap) * 4 + kBandHeight + 30;
        scrollView->setFrame(ui::Rect(0, 0, width, grid + 64));
        scrollView->setContentSize(ui::Size(width, grid + 200));
        scrollView->setScrollEnabled(true);
        contentBottom = scrollView->frame().height() - barHeight;
    } else {
        // The screen below the bar: on the phone the view runs under the bar and the scroll view is the
        // screen's size, its content starting below the bar; here the view starts below it, so the
        // scroll view is the height under the bar and its content ends at its bottom.
        scrollView->setFrame(ui::Rect(0, 0, width, screen.height() - barHeight));
        // Content and frame have the same size, so nothing is left to scroll. With a screen height
        // of 667 both are 603 high and the hint spans 573 to 593.
        scrollView->setContentSize(ui::Size(width, screen.height() - barHeight));
        scrollView->setScrollEnabled(false);
        contentBottom = scrollView->frame().height();
    }
    auto hint = ui::make<ui::Label>(ui::Rect(0, contentBottom - 20 - 10, width, 20));
    hint->setFont(FontAdditions::im26pxFont());
    hint->setTextColor(ColorAdditions::imLightGrayColor());
    hint->setTextAlignment(ui::TextAlignment::Center);
    hint->setText(kShopHint);
    scrollView->addSubview(hint);

    JobReport::jobPUReportWithDictionary(kShopShowEvent, fd::Value{{"from", kShopFrom}});
}

// Closes the whole flow, not just this step. Without a navigation controller the screen dismisses
// itself; otherwise the presenter of the navigation controller is asked first, and the navigation
// controller itself only when it has none.
void JobBatchShopViewController::rightClickHandler() {
    auto* navigation = navigationController();
    if (!navigation) return dismissViewController(true);
    if (auto* presenter = navigation->presentingViewController()) presenter->dismissViewController(true);
    else navigation->dismissViewController(true);
}

void JobBatchShopViewController::itemClickDownHandler(ui::Control& item) {
    item.setBackgroundColor(ColorAdditions::imCellSelectedColor());
}

void JobBatchShopViewController::itemClickOutHandler(ui::Control& item) {
    item.setBackgroundColor(ui::Color::clear());
}

void JobBatchShopViewController::itemClickHandler(ui::Control& item) {
    item.setBackgroundColor(ui::Color::clear());
    // A negative tag becomes a huge unsigned number, so the single upper bound check rejects it
    // too.
    const auto index = static_cast<size_t>(item.tag());
    if (index >= typeIds().size()) return;
    const std::string& typeId = typeIds()[index];
    // Sent before the navigation check, so the choice is reported even if no screen can be pushed.
    // Tag 8, for example, reports industry "7".
    JobReport::jobPUReportWithDictionary(kShopShowEvent, fd::Value{{"industry", typeId}, {"from", kShopFrom}});
    auto* navigation = navigationController();
    if (!navigation) return;
    if (typeId == "1") {
        auto form = JobBatchShopInfoViewController::init();
        // Must be set before the push, so that the form already knows its mode when its view
        // loads.
        form->setFromType(2);
        navigation->pushViewController(form, true);
        return;
    }
    navigation->pushViewController(JobBatchJobsViewController::initWithTypeId(typeId), true);
}
