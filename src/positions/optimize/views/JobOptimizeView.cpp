/*
 * Adds a centred row of items and a link to the base banner. Each item is created on first use and
 * held in its own slot, while its presence in the row's subviews alone decides whether it is
 * shown. Numbers and texts can therefore be set before an item is shown and survive hiding. Taps
 * on the link go to optimizeDelegate, separately from the base button's delegate.
 */
#include "positions/optimize/views/JobOptimizeView.h"

#include "positions/optimize/views/JobCustomOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeTitleItemView.h"
#include "ui/GestureRecognizer.h"
#include "widgets/layout/HBox.h"
#include "widgets/layout/LayoutElement.h"

#include <algorithm>

std::shared_ptr<JobOptimizeView> JobOptimizeView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobOptimizeView>(frame);
    view->build();
    return view;
}

void JobOptimizeView::build() {
    // The base creates the title and button first, so the row and the link are added after them.
    JobBaseOptimizeView::build();
    itemViewBox_ = ui::make<HBox>();
    itemViewBox_->setBackgroundColor(ui::Color::clear());
    itemViewBox_->setGap(20);
    itemViewBox_->setMeasureSizes(true);
    LayoutElement::setHorizontalCenter(*itemViewBox_, 0);
    LayoutElement::setTop(*itemViewBox_, 40);
    LayoutElement::setIncludeInLayout(*itemViewBox_, true);
    addSubview(itemViewBox_);

    customOptimizeButton_ = JobCustomOptimizeButton::initWithFrame(ui::Rect());
    // Setting the text also gives the link its size, which replaces the empty frame it was created
    // with.
    customOptimizeButton_->setLabelText("定制优化");
    customOptimizeButton_->setHidden(true);
    LayoutElement::setBottom(*customOptimizeButton_, 0);
    LayoutElement::setHorizontalCenter(*customOptimizeButton_, 0);
    LayoutElement::setIncludeInLayout(*customOptimizeButton_, true);
    // Weak for the same reason as in the base: the link's recognizer is owned by a child of this
    // view.
    std::weak_ptr<JobOptimizeView> weak = std::static_pointer_cast<JobOptimizeView>(shared_from_this());
    customOptimizeButton_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->customOptimizeTapped();
    }));
    addSubview(customOptimizeButton_);
}

// Returns the item in the slot, making it if the slot is empty. The title and count are applied
// only at creation, so later calls do not overwrite a number that was set meanwhile. A null text
// is skipped.
std::shared_ptr<JobOptimizeTitleItemView> JobOptimizeView::item(std::shared_ptr<JobOptimizeTitleItemView>& slot,
                                                                const char* title, const char* count) {
    if (!slot) {
        slot = JobOptimizeTitleItemView::initWithFrame(ui::Rect());
        if (title) slot->setTitleText(title);
        if (count) slot->setCountText(count);
        LayoutElement::setIncludeInLayout(*slot, true);
    }
    return slot;
}

std::shared_ptr<JobOptimizeTitleItemView> JobOptimizeView::postItemView() { return item(postItem_, "刷新职位", "0"); }
std::shared_ptr<JobOptimizeTitleItemView> JobOptimizeView::settingItemView() { return item(settingItem_, "设置精品", "0"); }
std::shared_ptr<JobOptimizeTitleItemView> JobOptimizeView::boutiqueItemView() { return item(boutiqueItem_, "精品延长", "0"); }
// The message item starts without texts; setMessageText() and setMessageNum() fill its title and
// count.
std::shared_ptr<JobOptimizeTitleItemView> JobOptimizeView::messageItemView() { return item(messageItem_, nullptr, nullptr); }

// Searches the row's children by pointer. An item not yet made counts as not shown, so the show
// getters never create one.
bool JobOptimizeView::inBox(const std::shared_ptr<JobOptimizeTitleItemView>& item) const {
    if (!item) return false;
    const auto& children = itemViewBox_->subviews();
    return std::find(children.begin(), children.end(), item) != children.end();
}

void JobOptimizeView::showItem(const std::shared_ptr<JobOptimizeTitleItemView>& item, bool show) {
    // Nothing happens when the item is already in the wanted state, so a repeated show keeps its
    // place in the row.
    if (show == inBox(item)) return;
    // A newly shown item goes to the end. With post and setting shown, hiding post and showing it
    // again gives setting, post.
    if (show) itemViewBox_->addSubview(item);
    else item->removeFromSuperview();
    itemViewBox_->setNeedsLayout();
    // The row's width changes with its items, so the banner must centre it again as well as the
    // row arranging its children.
    setNeedsLayout();
}

// Updates the count even while the item is hidden; it does not show the item. The setting and
// boutique setters work the same way.
void JobOptimizeView::setPostNumber(int32_t n) {
    postNumber_ = n;
    postItemView()->setCountText(std::to_string(n));
}
bool JobOptimizeView::showPostItem() const { return inBox(postItem_); }
// The item is made here even when show is false, since the accessor runs before showItem()
// compares the states.
void JobOptimizeView::setShowPostItem(bool show) { showItem(postItemView(), show); }

void JobOptimizeView::setSettingNumber(int32_t n) {
    settingNumber_ = n;
    settingItemView()->setCountText(std::to_string(n));
}
bool JobOptimizeView::showSettingItem() const { return inBox(settingItem_); }
void JobOptimizeView::setShowSettingItem(bool show) { showItem(settingItemView(), show); }

void JobOptimizeView::setBoutiqueNumber(int32_t n) {
    boutiqueNumber_ = n;
    boutiqueItemView()->setCountText(std::to_string(n));
}
bool JobOptimizeView::showBoutiqueItem() const { return inBox(boutiqueItem_); }
void JobOptimizeView::setShowBoutiqueItem(bool show) { showItem(boutiqueItemView(), show); }

bool JobOptimizeView::showMessage() const { return inBox(messageItem_); }
void JobOptimizeView::setShowMessage(bool show) { showItem(messageItemView(), show); }

void JobOptimizeView::setMessageText(const std::string& text) {
    messageText_ = text;
    messageItemView()->setTitleText(text);
}

void JobOptimizeView::setMessageNum(const std::string& text) {
    messageNum_ = text;
    messageItemView()->setCountText(text);
}

bool JobOptimizeView::showCustomOptimizeButton() const { return !customOptimizeButton_->isHidden(); }
void JobOptimizeView::setShowCustomOptimizeButton(bool show) { customOptimizeButton_->setHidden(!show); }

// Does nothing if the delegate has gone or was never set.
void JobOptimizeView::customOptimizeTapped() {
    if (auto d = optimizeDelegate.lock()) d->customOptimizeButtonOnTouchWithOptimizeView(*this);
}
