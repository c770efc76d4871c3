/*
 * Shows one album as a grid of tickable items and hands the chosen photos to the picker.
 * viewDidLoad builds the table and ends in loadItems, which makes an item for each asset and
 * restores earlier ticks; the table callbacks then place those same items in rows. The ticks live
 * in the items, so the badge, the limit check and the final list are all worked out from assets_.
 * The bottom bar is created at the first appearance, inside the picker's view. The picker is held
 * weakly and has to be locked before use.
 */
#include "pictures/PqIPCAssetsController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/DelayedCall.h"
#include "foundation/NotificationCenter.h"
#include "photos/PhotoLibrary.h"
#include "pictures/PqImagePickerController.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Screen.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

#include <algorithm>

namespace {

// Separate Asset objects count as the same photo when their URLs match, so a preset selection need
// not hold the very objects this group returns.
bool sameAsset(const photos::Asset& a, const photos::Asset& b) { return &a == &b || a.urls() == b.urls(); }

}  // namespace

PqIPCAssetsController::PqIPCAssetsController(std::weak_ptr<PqImagePickerController> picker,
                                             std::shared_ptr<photos::AssetsGroup> group, bool noAccess)
    : assetsGroup(std::move(group)), picker_(std::move(picker)), noAccess_(noAccess) {
    // Set before loadItems asks the group for its assets, so the grid is built from photos alone.
    if (assetsGroup) assetsGroup->setAssetsFilter(photos::AssetsFilter::Photos);
}

// Falls back to 4 when the picker, its delegate or the delegate's answer is missing. An answer
// below 1 becomes 1, because the row count divides by this value.
int PqIPCAssetsController::itemsPerRow() const {
    auto picker = picker_.lock();
    if (picker)
        if (auto d = picker->delegate.lock())
            if (auto n = d->pqImagePickerControllerNumberOfItemsPerRowForDeviceAndInterfaceOrientation(*picker, 1, 1))
                return std::max(1, *n);
    return 4;
}

// Shares the width left over among n + 1 gaps, counting both edges. Four items of, say, 75 points
// on a 320-point screen would give (320 - 300) / 5 = 4. The result is positive only while n items
// fit across the screen.
double PqIPCAssetsController::gap() const {
    int n = itemsPerRow();
    return (ui::Screen::main().size().width - n * PqIPCGridItem::kSide) / (n + 1);
}

void PqIPCAssetsController::viewDidLoad() {
    auto title = ui::make<ui::Label>();
    title->setFont(ui::Font::systemFont(17));
    title->setTextColor(ColorAdditions::colorWithStringColorAlpha("#ff662c", 1));
    title->setText("我的相册");
    title->sizeToFit();
    navigationItem().setTitleView(title);
    auto cancel = ui::Button::withType(ui::ButtonType::Custom);
    cancel->setFrame({0, 0, 52, 30});
    cancel->setTitle("取消");
    cancel->setTitleColor(ColorAdditions::colorWithHex(0xFF662C));
    cancel->titleLabel().setFont(ui::Font::systemFont(17));
    // Needs the controller to be owned by a shared_ptr already. The callbacks and the observer
    // below capture it weakly, so they do not keep the screen alive.
    std::weak_ptr<PqIPCAssetsController> weak = std::static_pointer_cast<PqIPCAssetsController>(shared_from_this());
    cancel->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->cancelAction(); }, ui::TouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(cancel));

    table_ = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    table_->separatorStyle = ui::TableViewSeparatorStyle::None;
    // Row selection is off because each grid item handles its own taps.
    table_->allowsSelection = false;
    table_->dataSource = weak;
    table_->setDelegate(weak.lock());
    view()->addSubview(table_);

    spinner_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner_->setFrame({144, ui::Screen::main().size().height / 2 - 36, 32, 32});
    spinner_->setHidesWhenStopped(true);
    // The spinner sits in the window, not in this screen's view; loadItems stops it, and
    // hidesWhenStopped then makes it disappear.
    if (auto window = ui::Application::shared().window()) window->addSubview(spinner_);
    spinner_->startAnimating();

    // A library change does not rebuild the grid: the navigation stack goes back to its root
    // instead.
    libraryChanged_ = fd::NotificationCenter::defaultCenter().observe(photos::PhotoLibrary::kChangedNotification, nullptr,
                                                                      [weak](const auto&) {
        auto self = weak.lock();
        if (self && self->navigationController()) self->navigationController()->popToRootViewController(true);
    });
    loadItems();
}

// Uses table_ and spinner_, so it must run after viewDidLoad has made them. Without a group or a
// picker the list stays empty and one of the alerts follows.
void PqIPCAssetsController::loadItems() {
    assets_.clear();
    auto picker = picker_.lock();
    if (assetsGroup && picker) {
        auto weak = std::static_pointer_cast<PqIPCAssetsController>(shared_from_this());
        for (auto& asset : assetsGroup->assets()) {
            // cancelAction sets this flag, which ends the loop before another item is made.
            if (finished_) break;
            auto item = ui::make<PqIPCGridItem>(picker, asset, weak);
            for (auto& preset : picker->selection)
                if (preset && sameAsset(*preset, *asset)) {
                    item->setSelected(true);
                    break;
                }
            // The item holds the recognizer and the recognizer holds this lambda, so a strong
            // pointer here would form a cycle and the item would never be freed.
            std::weak_ptr<PqIPCGridItem> weakItem = item;
            auto tap = std::make_shared<ui::TapGestureRecognizer>();
            tap->addAction([weakItem](ui::GestureRecognizer& g) {
                auto it = weakItem.lock();
                if (it && g.state() == ui::GestureState::Ended) it->setSelected(!it->selected());
            });
            item->addGestureRecognizer(tap);
            item->setAccessibilityLabel(asset->assetId());
            assets_.push_back(item);
        }
    }
    table_->reloadData();
    // During the first load the badge does not exist yet and this call does nothing; viewDidAppear
    // repeats it once the badge is there.
    setSelectedNumber(static_cast<unsigned>(std::count_if(assets_.begin(), assets_.end(), [](auto& i) { return i->selected(); })));
    spinner_->stopAnimating();
    int rows = numberOfRowsInSection(*table_, 0);
    // Opens the grid at its last row. The check keeps an empty album from asking for row -1.
    if (rows > 0) table_->scrollToRowAtIndexPath({0, rows - 1}, ui::TableViewScrollPosition::Bottom, false);
    // Tested first, so a user without access gets this message and not the one about an empty
    // album.
    if (noAccess_) showAlert("您禁止了访问相册，请进入系统“设置>隐私>照片”，允许访问", "知道了", kNoAccessTag);
    else if (assets_.empty()) showAlert("您的相册没有照片", "去拍一张", kEmptyAlbumTag);
}

void PqIPCAssetsController::showAlert(const std::string& message, const std::string& button, int tag) {
    alert_ = ui::make<ui::AlertView>("", message, std::static_pointer_cast<PqIPCAssetsController>(shared_from_this()),
                                     button, std::vector<std::string>{});
    // The tag is how didDismissWithButtonIndex tells the two messages apart.
    alert_->setTag(tag);
    alert_->show();
}

// The button index is ignored, as each of these alerts has a single button. Refused access closes
// the picker, while an empty album leads to the camera.
void PqIPCAssetsController::didDismissWithButtonIndex(ui::AlertView& alert, int) {
    if (alert.tag() == kNoAccessTag) cancelAction();
    else if (alert.tag() == kEmptyAlbumTag)
        if (auto picker = picker_.lock()) picker->goPublishCamera();
}

int PqIPCAssetsController::numberOfRowsInSection(ui::TableView&, int) {
    if (picker_.expired()) return 0;
    int n = itemsPerRow();
    // Rounds up, so a partly filled last row counts: 9 items at 4 per row give (9 + 3) / 4 = 3.
    return (static_cast<int>(assets_.size()) + n - 1) / n;
}

std::optional<double> PqIPCAssetsController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    // One gap above the items plus the items themselves, matching the y position used in
    // cellForRowAtIndexPath; the gap below comes from the next row.
    return gap() + PqIPCGridItem::kSide;
}

std::shared_ptr<ui::TableViewCell> PqIPCAssetsController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // A copy of the list, so removing views does not disturb the loop. Only grid items are taken
    // out, and other subviews of a reused cell stay.
    auto shown = cell->contentView().subviews();
    for (auto& sub : shown)
        if (std::dynamic_pointer_cast<PqIPCGridItem>(sub)) sub->removeFromSuperview();
    int n = itemsPerRow();
    double g = gap();
    // Row 2 at 4 per row starts at item 8 and stops before item 12, or earlier at the end of the
    // list.
    size_t first = static_cast<size_t>(path.row) * n;
    for (size_t i = first; i < std::min(assets_.size(), first + n); ++i) {
        auto& item = assets_[i];
        // The item may still sit in another cell that showed this row before, so it is detached
        // before being placed here.
        item->removeFromSuperview();
        item->setFrame({g + (i - first) * (PqIPCGridItem::kSide + g), g, PqIPCGridItem::kSide, PqIPCGridItem::kSide});
        cell->contentView().addSubview(item);
    }
    return cell;
}

// Decides whether an item may be ticked. In single selection with behaviour 1 the new tick
// replaces the others; in every other case the picker's maximum applies, and reaching it shows an
// alert. Without a picker nothing can be ticked.
bool PqIPCAssetsController::pqGridItemCanSelect(PqIPCGridItem& candidate) {
    auto picker = picker_.lock();
    if (!picker) return false;
    int behaviour = 0;
    if (auto d = picker->delegate.lock())
        behaviour = d->selectionBehaviorInSingleSelectionModeForPqImagePickerController(*picker).value_or(0);
    if (picker->selectionMode() == 0 && behaviour == 1) {
        for (auto& item : assets_)
            if (item.get() != &candidate && item->selected()) item->setSelected(false);
        return true;
    }
    auto ticked = static_cast<uint64_t>(std::count_if(assets_.begin(), assets_.end(), [](auto& i) { return i->selected(); }));
    // Strictly less, because the candidate is not ticked yet: with a maximum of 9, a count of 8
    // still allows one more and 9 does not.
    if (ticked < picker->maximumNumberOfPhotosToBeSelected) return true;
    // Has no delegate, so closing it does not reach didDismissWithButtonIndex.
    alert_ = ui::make<ui::AlertView>("图片已达上限", "", std::weak_ptr<ui::AlertViewDelegate>{}, "确定", std::vector<std::string>{});
    alert_->show();
    return false;
}

void PqIPCAssetsController::pqGridItemDidChangeNumberOfSelections(PqIPCGridItem&, unsigned) {
    // Counts again from the items and ignores the number passed in, so the badge agrees with what
    // selectedAssets returns.
    setSelectedNumber(static_cast<unsigned>(std::count_if(assets_.begin(), assets_.end(), [](auto& i) { return i->selected(); })));
}

// The result follows the order of the grid, not the order in which the photos were ticked.
std::vector<std::shared_ptr<photos::Asset>> PqIPCAssetsController::selectedAssets() const {
    std::vector<std::shared_ptr<photos::Asset>> out;
    for (auto& item : assets_)
        if (item->selected()) out.push_back(item->asset);
    return out;
}

void PqIPCAssetsController::viewWillAppear(bool) { PqImagePickerController::resetSharedSelectionCount(); }

void PqIPCAssetsController::viewDidAppear(bool) {
    auto picker = picker_.lock();
    if (!picker) return;
    double h = ui::Screen::main().size().height;
    auto host = picker->view();
    // This method runs at each appearance, so the check keeps a second bar from being added on top
    // of the first.
    if (!barBackground_) {
        auto background = ui::make<ui::ImageView>(ui::Rect{0, h - 60, 320, 60});
        background->setImage(ImageAdditions::vertorImageWithNameWithTopWithLeftWithBottomWithRight("OvPAtabBg.png", 3, 3, 3, 3));
        barBackground_ = background;
        doneButton_ = ui::Button::withType(ui::ButtonType::Custom);
        doneButton_->setFrame({90, h - 50, 140, 40});
        doneButton_->setTitle("完成");
        doneButton_->setTitle("完成", ui::StateSelected);
        doneButton_->setBackgroundImage(ui::Image::named("OvLoginBg.png"));
        doneButton_->setBackgroundImage(ui::Image::named("OvLoginBgPressed.png"), ui::StateSelected);
        std::weak_ptr<PqIPCAssetsController> weak = std::static_pointer_cast<PqIPCAssetsController>(shared_from_this());
        doneButton_->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->doneAction(); }, ui::TouchUpInside);
        badgeImage_ = ui::make<ui::ImageView>();
        badgeLabel_ = ui::make<ui::Label>();
        badgeLabel_->setTextColor(ui::Color::whiteColor());
        badgeLabel_->setTextAlignment(ui::TextAlignment::Center);
        badgeLabel_->setFont(ui::Font::systemFont(12));
        badgeLabel_->setBackgroundColor(ui::Color::clear());
        // Added back to front: the badge label must come after its image, which has the same frame
        // and would otherwise cover the number.
        for (auto v : std::vector<std::shared_ptr<ui::View>>{barBackground_, doneButton_, badgeImage_, badgeLabel_}) host->addSubview(v);
    }
    setSelectedNumber(static_cast<unsigned>(selectedAssets().size()));
    std::weak_ptr<PqIPCAssetsController> weak = std::static_pointer_cast<PqIPCAssetsController>(shared_from_this());
    // The table's height is set half a second after each appearance, and the weak pointer covers a
    // screen that has gone by then. A 320 x 568 screen at scale 2 has 640 x 1136 pixels and leaves
    // the table 568 - 60 = 508 points; one 480 points high leaves 400.
    fd::performAfterDelay(this, 0.5, [weak, h] {
        auto self = weak.lock();
        if (!self) return;
        // Only the phone whose screen is 640 x 1136 pixels leaves 60 points for the bar; every
        // other screen leaves 80.
        auto& screen = ui::Screen::main();
        bool tall = screen.size().width * screen.scale() == 640 && screen.size().height * screen.scale() == 1136;
        ui::Rect f = self->table_->frame();
        self->table_->setFrame({f.origin.x, f.origin.y, screen.size().width, h - (tall ? 60 : 80)});
    });
}

// Callable at any time: before the bar exists it returns at once. A count of zero hides the badge
// instead of showing "0".
void PqIPCAssetsController::setSelectedNumber(unsigned count) {
    if (!badgeLabel_) return;
    double h = ui::Screen::main().size().height;
    badgeImage_->setHidden(count == 0);
    badgeLabel_->setHidden(count == 0);
    if (count == 0) return;
    badgeImage_->setImage(ImageAdditions::vertorImageWithNameWithTopWithLeftWithBottomWithRight("msgBGforUC.png", 8, 8, 8, 8));
    badgeImage_->setFrame({220, h - 60, 20, 20});
    badgeLabel_->setFrame({220, h - 60, 20, 20});
    badgeLabel_->setText(std::to_string(count));
}

void PqIPCAssetsController::doneAction() {
    // Called even when nothing is ticked, so the picker must accept an empty list.
    if (auto picker = picker_.lock()) picker->didFinishPickingAssets(selectedAssets());
}

void PqIPCAssetsController::cancelAction() {
    // Set before the picker is told, so a loadItems loop still running stops at its next asset.
    finished_ = true;
    if (auto picker = picker_.lock()) picker->didCancelPickingAssets();
}

void PqIPCAssetsController::selectAllAction() {
    // Covers all loaded items, including those whose rows are not on screen. The badge is not
    // refreshed here but through pqGridItemDidChangeNumberOfSelections.
    for (auto& item : assets_) item->setSelected(true);
}

void PqIPCAssetsController::deselectAllAction() {
    for (auto& item : assets_) item->setSelected(false);
}
