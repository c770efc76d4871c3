/*
 * Builds and runs a sheet that slides up from the bottom of the screen, leaving row looks and
 * delegate calls to the subclass's virtual methods. Showing it rebuilds the controls, parks the
 * panel below the screen edge and animates it up. Because the destructive row comes first, a table
 * row number is also its button index and goes straight to the subclass hooks. A row tap and the
 * cancel button end in the same dismissal, which reports the click, then the coming dismissal,
 * then the finished one. The kickout path skips those reports.
 */
#include "widgets/sheet/ActionSheetBase.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "ui/Label.h"
#include "widgets/overlay/OverlaySupport.h"

#include <cmath>

namespace {
// Counted in the space reserved under the table and again in the cancel button's position, so both
// must use this one value.
constexpr double kCancelGap = 8;
}

ActionSheetBase::ActionSheetBase(const std::optional<std::string>& title, const std::optional<std::string>& cancel,
                                 const std::optional<std::string>& destructive,
                                 const std::vector<std::string>& others, Look look)
    : title_(title), destructive_(destructive), cancel_(cancel), look_(std::move(look)) {
    for (const auto& o : others) others_.push_back({o, std::nullopt});
    // The callback captures the raw this pointer; the token is held in a member, so the
    // subscription is tied to the sheet and not to this constructor call.
    kickout_ = OverlaySupport::observeDialogClose([this] { notifyUserKickout(); });
}

ActionSheetBase::~ActionSheetBase() = default;

// The result is a position among the other buttons. With a destructive button the button index is
// one higher: the first item appended to an empty list returns 0 but is reported to the delegate
// as 1.
int ActionSheetBase::appendItem(Item item) {
    others_.push_back(std::move(item));
    return static_cast<int>(others_.size()) - 1;
}

std::optional<std::string> ActionSheetBase::itemTitle(int otherIndex) const {
    if (otherIndex < 0 || otherIndex >= static_cast<int>(others_.size())) return std::nullopt;
    return others_[otherIndex].title;
}

int ActionSheetBase::numberOfDesAndOtherButtons() const {
    return static_cast<int>(others_.size()) + (destructive_ ? 1 : 0);
}

int ActionSheetBase::numberOfButtons() const { return numberOfDesAndOtherButtons() + (cancel_ ? 1 : 0); }

// Relies on cancel being the last index: one destructive, two others and cancel make 4 buttons, so
// cancel is 3. Without a cancel button the result is -1.
int ActionSheetBase::cancelButtonIndex() const { return cancel_ ? numberOfButtons() - 1 : -1; }

// The index counts only the other buttons, without the destructive one. With others A, B, C and
// index 1, B leaves the rows and becomes the last button index, while C moves up to B's place. An
// untitled record is erased from the rows as well.
void ActionSheetBase::setCancelButtonIndex(int index) {
    if (cancel_ || index < 0 || index >= static_cast<int>(others_.size())) return;
    cancel_ = others_[index].title;  // a record without a title leaves no cancel button
    others_.erase(others_.begin() + index);
}

// Undoes the index layout step by step. With a destructive button, others A and B, and cancel,
// index 2 drops to 1 and gives B, while index 3 drops to 2, equal to the number of others, and
// gives cancel. An item stored without a title also yields nullopt.
std::optional<std::string> ActionSheetBase::buttonTitleAtIndex(int index) const {
    if (index < 0) return std::nullopt;
    if (destructive_) {
        if (index == 0) return destructive_;
        --index;
    }
    if (index < static_cast<int>(others_.size())) return others_[index].title;
    if (index == static_cast<int>(others_.size()) && cancel_) return cancel_;
    return std::nullopt;
}

// Dereferences title_ unchecked, so it may be called only when a title is set; initControl tests
// that first.
std::shared_ptr<ui::View> ActionSheetBase::makeTitleHeader(double width) const {
    double h = look_.rowHeight;
    auto header = ui::make<ui::View>(ui::Rect(0, 0, width, h));
    auto label = ui::make<ui::Label>(ui::Rect(15, 0, width - 30, h));
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(FontAdditions::im26pxFont());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText(*title_);
    header->addSubview(label);
    auto line = ui::make<ui::View>(ui::Rect(10, h - 0.5, width - 20, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    header->addSubview(line);
    return header;
}

void ActionSheetBase::initControl() {
    ui::Rect screen = OverlaySupport::screenBounds();
    double W = screen.width(), H = screen.height();
    setFrame(screen);
    setUserInteractionEnabled(true);
    // Walks a copy of the list because removing a view changes the original. Clearing first lets
    // the same sheet be shown again without stacking a second set of controls.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(subviews())) s->removeFromSuperview();

    bkgBtn = ui::make<ui::Button>();
    bkgBtn->setFrame(ui::Rect(0, 0, W, H));
    bkgBtn->setBackgroundColor(OverlaySupport::dimColor(0.4));
    bkgBtn->addTarget(this, [this](ui::Control&) { bkgButtonClicked(); }, ui::TouchUpInside);
    addSubview(bkgBtn);

    actionBtnPanel = ui::make<ui::View>();
    actionBtnPanel->setBackgroundColor(ui::Color::clear());
    addSubview(actionBtnPanel);

    double c = 0;
    // Drops a button left from an earlier showing, since the code below tests this pointer to
    // decide whether to place one.
    cancelBtn.reset();
    if (cancel_) {
        cancelBtn = ui::make<ui::Button>();
        cancelBtn->setBackgroundColor(ui::Color::whiteColor());
        cancelBtn->setTitle(*cancel_);
        cancelBtn->setTitleColor(look_.cancelColor);
        cancelBtn->titleLabel().setFont(look_.cancelFont);
        cancelBtn->setBackgroundImage(ImageAdditions::imageFromColor(ui::Color::whiteColor()));
        cancelBtn->setBackgroundImage(
            ImageAdditions::imageFromColor(ColorAdditions::colorWithStringColorAlpha("#e1e1e1", 1)),
            ui::StateHighlighted);
        cancelBtn->addTarget(this, [this](ui::Control&) { cancelButtonClicked(); }, ui::TouchUpInside);
        c = look_.cancelHeight + kCancelGap;
    }

    // An empty title counts as none, so it gets neither a header nor a row's worth of height.
    bool hasTitle = title_ && !title_->empty();
    int n = numberOfDesAndOtherButtons() + (hasTitle ? 1 : 0);
    double wanted = n * look_.rowHeight;
    // Keeps at least 20 points of the cover visible above the panel. With H 667, 45-point rows and
    // a 45-point cancel button, c is 53 and the limit 594: 13 rows need 585 and fit, while 14 need
    // 630, so the table is cut to 594 and bounces.
    double limit = H - c - 20;
    double t = wanted;
    bool bounce = false;
    if (wanted > limit) {
        t = std::trunc(limit);
        bounce = true;
    }

    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, W, t), ui::TableViewStyle::Plain);
    tableView->rowHeight = look_.rowHeight;
    tableView->setBounces(bounce);
    tableView->separatorStyle = ui::TableViewSeparatorStyle::SingleLine;
    tableView->separatorColor = ColorAdditions::imSepLineColor();
    tableView->separatorInset = ui::EdgeInsets{0, 10, 0, 10};
    tableView->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#f9f9f9", 1));
    auto self = std::static_pointer_cast<ActionSheetBase>(sharedSelf());
    // These pointers share ownership with the sheet but point at its data source and delegate base
    // parts, so the sheet must itself be held by a shared_ptr.
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(self, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, static_cast<ui::TableViewDelegate*>(this)));
    if (hasTitle) tableView->setTableHeaderView(makeTitleHeader(W));
    tableView->setContentSize(ui::Size{W, wanted});

    actionBtnPanel->setFrame(ui::Rect(0, H - c - t, W, t + c));
    actionBtnPanel->addSubview(tableView);
    if (cancelBtn) {
        // Coordinates are relative to the panel: the gap starts where the table ends, and the
        // button's bottom meets the panel's bottom at t + c.
        cancelBtn->setFrame(ui::Rect(0, t + kCancelGap, W, look_.cancelHeight));
        actionBtnPanel->addSubview(cancelBtn);
    }
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> ActionSheetBase::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = makeCell();
    configureCell(*cell, path.row);
    return cell;
}

void ActionSheetBase::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // The click is told before the dismissal starts, so the delegate hears of the choice while the
    // sheet is still on screen.
    tellClicked(path.row);
    dismissWithClickedButtonIndexAnimated(path.row, true);
}

void ActionSheetBase::showInView(ui::View*) {
    initControl();
    double H = OverlaySupport::screenBounds().height();
    ui::Rect panel = actionBtnPanel->frame();
    // initControl has put the panel at its final place; it is moved just below the screen here so
    // that the animation has a way to travel.
    actionBtnPanel->setFrame(ui::Rect(0, H, panel.width(), panel.height()));
    bkgBtn->setAlpha(0);
    OverlaySupport::addToApplicationWindow(sharedSelf());
    ui::View::animate(0.2, [&] {
        actionBtnPanel->setFrame(ui::Rect(0, H - panel.height(), panel.width(), panel.height()));
        bkgBtn->setAlpha(1);
        bkgBtn->setBackgroundColor(OverlaySupport::dimColor(0.4));
    });
}

void ActionSheetBase::dismissWithClickedButtonIndexAnimated(int index, bool animated) {
    tellWillDismiss(index);
    auto self = std::static_pointer_cast<ActionSheetBase>(sharedSelf());
    if (!animated) {
        removeFromSuperview();
        tellDidDismiss(index);
        return;
    }
    double H = OverlaySupport::screenBounds().height();
    ui::View::animate(
        0.2,
        [&] {
            ui::Rect p = actionBtnPanel ? actionBtnPanel->frame() : ui::Rect();
            if (actionBtnPanel) actionBtnPanel->setFrame(ui::Rect(0, H, p.width(), p.height()));
            if (bkgBtn) bkgBtn->setAlpha(0);
        },
        [self, index](bool) {
            self->removeFromSuperview();
            self->tellDidDismiss(index);
        });
}

void ActionSheetBase::notifyUserKickout() { removeFromSuperview(); }

void ActionSheetBase::cancelButtonClicked() {
    int index = cancelButtonIndex();
    tellClicked(index);
    dismissWithClickedButtonIndexAnimated(index, true);
}

void ActionSheetBase::bkgButtonClicked() {
    // Without a cancel button a tap on the cover does nothing, so the sheet then closes only
    // through a row or by code.
    if (cancel_) cancelButtonClicked();
}
