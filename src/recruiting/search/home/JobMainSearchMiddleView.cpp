/*
 * Builds the search box of the home screen and passes its events on: the city button asks the home
 * to switch to the city list, and the search button or the keyboard's return key hands it the
 * keyword. The home answers through setTitleForZoonBtn or stopIndicatorViewRun, which end the
 * spinner. The city title sets zoonWidth_, and layoutSubviews derives the keyword field's place
 * from that, so a new title moves both.
 */
#include "recruiting/search/home/JobMainSearchMiddleView.h"

#include "recruiting/search/home/JobMainSearchViewController.h"
#include "recruiting/search/home/JobSearchHistoryManager.h"

#include "base/net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMTextFieldAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Value.h"

#include <algorithm>

namespace {
constexpr double kHomeBoxTop = 20, kHomeBoxHeight = 36, kHomeMargin = 10;
}

std::shared_ptr<JobMainSearchMiddleView> JobMainSearchMiddleView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobMainSearchMiddleView>(frame);
    // The overlay\'s tap, in this panel\'s own looks.
    view->setUpBlack();
    view->setAlpha(1);
    view->setBackgroundColor(ColorAdditions::imLightBkgColor());
    // Shared by both button handlers and given to the text field as well. The view owns these
    // controls, so a strong pointer in them would keep it alive for good.
    std::weak_ptr<JobMainSearchMiddleView> weak =
        std::static_pointer_cast<JobMainSearchMiddleView>(view->shared_from_this());

    view->zoonBtn = ui::make<ui::Button>();
    view->zoonBtn->setBackgroundColor(ColorAdditions::imWhiteColor());
    view->zoonBtn->titleLabel().setFont(FontAdditions::im30pxFont());
    view->zoonBtn->setTitleColor(ColorAdditions::imDarkGrayColor());
    view->zoonBtn->layer().setBorderWidth(0.5);
    view->zoonBtn->layer().setBorderColor(ColorAdditions::imSepLineColor());
    view->zoonBtn->layer().setCornerRadius(4);
    view->zoonBtn->addTarget(view.get(), [weak](ui::Control&) {
        auto self = weak.lock();
        // Both the view and the home may be gone by the time of the tap; if either is, nothing
        // happens.
        if (auto home = self ? self->mainSearchViewCtr.lock() : nullptr) home->switchToZoonList();
    }, ui::TouchUpInside);
    view->addSubview(view->zoonBtn);

    view->indicatorView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    view->indicatorView->setHidesWhenStopped(true);
    view->zoonBtn->addSubview(view->indicatorView);
    // The spinner runs from creation, as the button has no title yet. It stops only when a city or
    // the failure text is set.
    view->indicatorView->startAnimating();

    view->searchTf = IMTextFieldAdditions::imRoundBorderSearchView(weak);
    view->searchTf->setPlaceholder(kPlaceholder);
    view->searchTf->setReturnKeyType(ui::ReturnKeyType::Search);
    view->addSubview(view->searchTf);

    view->searchBtn = ui::make<ui::Button>();
    view->searchBtn->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    view->searchBtn->setTitle("搜索");
    view->searchBtn->setTitleColor(ColorAdditions::imWhiteColor());
    view->searchBtn->titleLabel().setFont(FontAdditions::im32pxFont());
    view->searchBtn->layer().setCornerRadius(4);
    view->searchBtn->addTarget(view.get(), [weak](ui::Control&) {
        if (auto self = weak.lock()) self->searchBtnClicked();
    }, ui::TouchUpInside);
    view->addSubview(view->searchBtn);
    view->layoutSubviews();
    return view;
}

// Places everything from zoonWidth_ and the current bounds. At a width of 320 with the starting
// button width of 60, the field begins at 10 + 60 + 8 = 78 and is 320 - 78 - 10 = 232 wide, and
// the search button spans from 72 to 112 below it.
void JobMainSearchMiddleView::layoutSubviews() {
    const double width = bounds().width();
    zoonBtn->setFrame(ui::Rect(kHomeMargin, kHomeBoxTop, zoonWidth_, kHomeBoxHeight));
    // These are coordinates inside the city button, the spinner's superview: at a width of 60 the
    // 20-point spinner sits at (20, 8), its centre.
    indicatorView->setFrame(ui::Rect((zoonWidth_ - 20) / 2, (kHomeBoxHeight - 20) / 2, 20, 20));
    const double fieldLeft = kHomeMargin + zoonWidth_ + 8;
    // Held at zero so that a view narrower than the city button and its margins gives no negative
    // width.
    searchTf->setFrame(ui::Rect(fieldLeft, kHomeBoxTop, std::max(0.0, width - fieldLeft - kHomeMargin), kHomeBoxHeight));
    searchBtn->setFrame(ui::Rect(kHomeMargin, kHomeBoxTop + kHomeBoxHeight + 16, width - 2 * kHomeMargin, 40));
}

void JobMainSearchMiddleView::setTitleForZoonBtn(const std::string& title) {
    indicatorView->stopAnimating();
    zoonBtn->setTitle(title);
    const double fitted = StringSizeAdditions::imSizeWithFont(title, zoonBtn->titleLabel().font()).width + 20;
    // Keeps the button between 60 and half the view, so a long city name can't squeeze out the
    // keyword field. At a width of 320, a text 28 wide gives 48 and is raised to 60, one of 90
    // gives 110, and one of 200 gives 220 and is cut to 160. The view must be at least 120 wide by
    // now, as std::clamp needs its lower bound not to exceed the upper.
    zoonWidth_ = std::clamp(fitted, 60.0, bounds().width() / 2);
    layoutSubviews();
}

// Goes the same way as a city name, so the failure text also stops the spinner and gets a fitting
// button width.
void JobMainSearchMiddleView::stopIndicatorViewRun() { setTitleForZoonBtn(kLocateFailed); }

void JobMainSearchMiddleView::searchBtnClicked() {
    JobReport::jobPUReportWithDictionary("tjob_jlss_sousjlan_click", fd::Value());
    // An unusable text is turned into an empty one and still sent on; what an empty search means
    // is left to the home.
    const std::string text = JobSearchHistoryManager::isUsableText(searchTf->text()) ? searchTf->text() : "";
    if (auto home = mainSearchViewCtr.lock()) home->clickSearchWithString(text);
}

// The return key takes the same path as the button, report included, so both ways of searching
// stay alike.
bool JobMainSearchMiddleView::textFieldShouldReturn(ui::TextField&) {
    searchBtnClicked();
    return true;
}
