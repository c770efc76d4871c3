/*
 * Shows a strip of title buttons over a paged scroll view, one page per view controller. Only the
 * selected page and its neighbours are in the scroll view at a time; each change of selection
 * rebuilds that small window and resets the offset to the selected page. Taps, swipes and
 * setSelectedIndex all end in a new selectedIndex_, which must be written before the window is
 * rebuilt, because the rebuild reads it. The strip's coloured bar follows the finger during a
 * swipe and is animated after a tap.
 */
#include "widgets/segment/IMSegmentView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Screen.h"
#include "widgets/popup/IMPopupView.h"

namespace {
// Only the addresses of these two serve as keys; their values are not read.
const char kItemKey = 0;  // "imSegmentViewPorpertItemKey"
const char kViewKey = 0;  // "imSegmentViewPorpertViewKey"
constexpr double kStrip = 44;
}  // namespace

std::shared_ptr<IMSegmentItem> IMSegmentView::segmentItem(const ui::ViewController& vc) {
    return std::static_pointer_cast<IMSegmentItem>(vc.associatedObject(&kItemKey));
}

void IMSegmentView::setSegmentItem(ui::ViewController& vc, std::shared_ptr<IMSegmentItem> item) {
    vc.setAssociatedObject(&kItemKey, std::move(item));
}

// The stored box holds a plain pointer, so a controller does not keep its segment view alive, and
// the result may be used only while that view exists. Null means the controller was never given to
// one.
IMSegmentView* IMSegmentView::imSegmentView(const ui::ViewController& vc) {
    auto slot = std::static_pointer_cast<IMSegmentView*>(vc.associatedObject(&kViewKey));
    return slot ? *slot : nullptr;
}

IMSegmentView::IMSegmentView(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::whiteColor()); }

void IMSegmentView::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
    viewControllers_ = std::move(controllers);
    for (auto& vc : viewControllers_) vc->setAssociatedObject(&kViewKey, std::make_shared<IMSegmentView*>(this));
    // A strip of another length is rebuilt on this layout, before a tap can reach it.
    setNeedsLayout();
    // An index that still fits is kept. Otherwise the last page is selected: index 4 with a new
    // list of two becomes 1, and an empty list gives 0.
    if (selectedIndex_ < viewControllers_.size() || selectedIndex_ == 0) return;
    size_t last = viewControllers_.empty() ? 0 : viewControllers_.size() - 1;
    // The old strip is still in place here, so its buttons and bar are corrected at their old
    // width until the layout rebuilds it.
    if (auto* b = buttonAt(selectedIndex_)) b->setSelected(false);
    if (auto* b = buttonAt(last)) b->setSelected(true);
    selectedIndex_ = last;
    if (bottomSelectedView_) {
        ui::Rect bar = bottomSelectedView_->frame();
        bottomSelectedView_->setFrame(ui::Rect(last * bar.width(), bar.y(), bar.width(), bar.height()));
    }
}

// Finds a button by its tag and returns null before the strip is built or when no button has that
// index, so callers test the result.
ui::Button* IMSegmentView::buttonAt(size_t index) const {
    return titleView_ ? dynamic_cast<ui::Button*>(titleView_->viewWithTag(kButtonTagBase + static_cast<int>(index)))
                      : nullptr;
}

// Unlike a tap, this does not tell the delegate. It also works before the first layout: the index
// is kept, and the strip is later built with that button selected.
void IMSegmentView::setSelectedIndex(size_t index) {
    if (index == selectedIndex_ || index >= viewControllers_.size()) return;
    if (auto* b = buttonAt(selectedIndex_)) b->setSelected(false);
    if (auto* b = buttonAt(index)) b->setSelected(true);
    transformViewControllerFormIndexToIndex(selectedIndex_, index);
}

void IMSegmentView::layoutSubviews() {
    initSegmentBtns();
    initContentView();
}

void IMSegmentView::createTitleView() {
    // Taking out the old strip takes its buttons, separators and bar with it.
    if (titleView_) titleView_->removeFromSuperview();
    titleView_ = ui::make<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), kStrip));
    titleView_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(titleView_);
}

void IMSegmentView::initSegmentBtns() {
    // The count alone decides on a rebuild, so repeated layouts leave the buttons and the bar as
    // they are.
    if (curBtnCount_ == viewControllers_.size()) return;
    createTitleView();
    double sw = ui::Screen::main().bounds().width();
    // Buttons share the screen width equally: four on a 320 point screen are 80 wide, and the
    // third starts at 160.
    double c = viewControllers_.empty() ? sw : sw / static_cast<double>(viewControllers_.size());
    curBtnCount_ = 0;
    for (size_t i = 0; i < viewControllers_.size(); ++i) {
        auto b = ui::make<ui::Button>();
        b->titleLabel().setFont(FontAdditions::im32pxFont());
        auto item = segmentItem(*viewControllers_[i]);
        b->setTitle(item ? item->title : "");
        b->setTitleColor(ColorAdditions::imMidLightGrayColor());
        b->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
        b->setTitleColor(ColorAdditions::imQvOrangeColor(), ui::StateSelected);
        b->setTag(kButtonTagBase + static_cast<int>(i));
        b->addTarget(this, [this](ui::Control& sender) { segBtnClicked(static_cast<ui::Button&>(sender)); },
                     ui::TouchUpInside);
        b->setSelected(i == selectedIndex_);
        b->setFrame(ui::Rect(c * i, 0, c, kStrip));
        titleView_->addSubview(b);
        ++curBtnCount_;
        if (i >= 1) {
            auto sep = ui::make<ui::View>(ui::Rect(c * i, 11, 0.5, 22));
            sep->setBackgroundColor(ColorAdditions::imSepLineColor());
            titleView_->addSubview(sep);
        }
    }
    auto line = ui::make<ui::View>(ui::Rect(0, 43.5, sw, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    titleView_->addSubview(line);
    bottomSelectedView_ = ui::make<ui::View>(ui::Rect(c * selectedIndex_, 42, c, 2));
    bottomSelectedView_->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    // Added last so that it is drawn over the grey line, whose bottom edge it shares at 44.
    titleView_->addSubview(bottomSelectedView_);
}

// The scrollable width stops at three pages however many controllers there are: two give 2 * W,
// five give 3 * W.
double IMSegmentView::pagesWidth() const {
    double W = frame().width();
    size_t n = viewControllers_.size();
    return n < 3 ? n * W : 3 * W;
}

// Rebuilds the window of pages around selectedIndex_. With five controllers, index 0 puts pages 0
// and 1 in the first two slots, index 2 puts 1, 2 and 3 in all three, and index 4 puts 3 and 4 in
// the last two. Keeping a middle page in the middle slot leaves room to swipe either way.
void IMSegmentView::initContentView() {
    double W = frame().width(), H = frame().height();
    if (!contentScrollView_) {
        contentScrollView_ = ui::make<ui::ScrollView>(ui::Rect(0, kStrip, W, H - kStrip));
        contentScrollView_->setPagingEnabled(true);
        contentScrollView_->setContentSize({3 * W, H - kStrip});
        contentScrollView_->setBackgroundColor(ui::Color::whiteColor());
        contentScrollView_->setBounces(false);
        auto self = std::static_pointer_cast<IMSegmentView>(sharedSelf());
        contentScrollView_->delegate = std::shared_ptr<ui::ScrollViewDelegate>(self, static_cast<ui::ScrollViewDelegate*>(this));
        addSubview(contentScrollView_);
    }
    auto& area = *contentScrollView_;
    // Walks a copy, because removing a view changes the list being read.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(area.subviews())) s->removeFromSuperview();
    size_t n = viewControllers_.size();
    size_t s = selectedIndex_;
    area.setContentSize({pagesWidth(), H - kStrip});
    double w = area.frame().width(), h = area.frame().height();
    auto place = [&](size_t child, double x) {
        if (child >= n) return;
        auto v = viewControllers_[child]->view();
        v->setFrame(ui::Rect(x, 0, w, h));
        layoutContentSubviews(*v);
        area.addSubview(v);
    };
    if (n <= 2) {
        place(0, 0);
        if (n == 2) place(1, w);
    } else if (s == 0) {
        place(0, 0);
        place(1, w);
    } else if (s == n - 1) {
        place(s, 2 * w);
        place(s - 1, w);
    } else {
        place(s - 1, 0);
        place(s, w);
        place(s + 1, 2 * w);
    }
    // This resting offset must equal base in scrollViewDidScroll: 0 for the first page, the last
    // slot for the last page, one page width otherwise. A mismatch would read as a swipe.
    double x = 0;
    if (s == 0) x = 0;
    else if (n > 0 && s == n - 1) x = area.contentSize().width - W;
    else x = W;
    area.setContentOffset({x, 0});
}

void IMSegmentView::layoutContentSubviews(ui::View& view) { IMPopupView::layoutContentSubviews(view); }

void IMSegmentView::segBtnClicked(ui::Button& button) {
    size_t index = static_cast<size_t>(button.tag() - kButtonTagBase);
    // A tap on the current button is dropped here, so the delegate hears only of real changes.
    if (index == selectedIndex_ || index >= viewControllers_.size()) return;
    if (auto* b = buttonAt(selectedIndex_)) b->setSelected(false);
    button.setSelected(true);
    transformViewControllerFormIndexToIndex(selectedIndex_, index);
    if (auto d = delegate.lock()) d->segmentViewDidSelectViewController(*this, *viewControllers_[index]);
}

// The pages jump to the new selection at once; only the bar slides, to the target index times its
// width.
void IMSegmentView::transformViewControllerFormIndexToIndex(size_t, size_t to) {
    ui::Rect bar = bottomSelectedView_ ? bottomSelectedView_->frame() : ui::Rect();
    // Set before the rebuild, because a scroll report caused by the new offset would otherwise put
    // the bar at its target and leave nothing to animate.
    bIsAnimating_ = true;
    selectedIndex_ = to;
    initContentView();
    if (!bottomSelectedView_) {
        // With no bar there is no animation whose completion could clear the flag.
        bIsAnimating_ = false;
        return;
    }
    std::weak_ptr<ui::View> weak = sharedSelf();
    ui::View::animate(
        0.2, [&] { bottomSelectedView_->setFrame(ui::Rect(to * bar.width(), bar.y(), bar.width(), bar.height())); },
        [weak](bool) {
            if (auto self = weak.lock()) static_cast<IMSegmentView&>(*self).bIsAnimating_ = false;
        });
}

void IMSegmentView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    size_t n = viewControllers_.size();
    // Also keeps n - 1 below from wrapping around.
    if (n == 0) return;
    size_t s = selectedIndex_;
    double W = frame().width();
    double pageW = scrollView.frame().width();
    double base = s == 0 ? 0 : s == n - 1 ? pagesWidth() - W : pageW;
    // Distance from the selected page's resting place, negative towards the previous page.
    double d = scrollView.contentOffset().x - base;
    if (!bIsAnimating_ && bottomSelectedView_) {
        ui::Rect bar = bottomSelectedView_->frame();
        // With bars of 80, pages of 320 and index 1, a drag of 160 gives 40 + 80 = 120, halfway
        // between the second and third buttons.
        bottomSelectedView_->setFrame(
            ui::Rect(bar.width() * (d / pageW) + s * bar.width(), bar.y(), bar.width(), bar.height()));
    }
    auto switchTo = [&](size_t next) {
        if (auto* b = buttonAt(selectedIndex_)) b->setSelected(false);
        // Changed before the rebuild, so that the reset offset measures as zero distance and does
        // not switch again.
        selectedIndex_ = next;
        if (auto* b = buttonAt(selectedIndex_)) b->setSelected(true);
        initContentView();
        if (auto dl = delegate.lock()) dl->segmentViewDidSelectViewController(*this, *viewControllers_[selectedIndex_]);
    };
    // A switch needs a full page of travel. At index 1 of five, an offset of 640 is 320 past the
    // base, so index 2 is selected and the offset returns to 320 with the same page in view.
    if (d >= pageW) switchTo(std::min(s + 1, n - 1));
    else if (d <= -pageW) switchTo(s > 0 ? s - 1 : 0);
}
