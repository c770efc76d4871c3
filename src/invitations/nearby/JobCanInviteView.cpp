/*
 * Lays out the nearby talents page and switches it between a list state and an empty state. build
 * creates the parts once, with head strip and bottom bar hidden, and showListView or
 * showNoListView then resizes the table and shows what belongs to the state. The grab button is
 * replaced rather than updated, so its owner has to attach a handler to each new one. A tap on the
 * empty view posts a notification and puts up a radar, which stays until resetRadarView is called.
 */
#include "invitations/nearby/JobCanInviteView.h"

#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "invitations/InviteTexts.h"
#include "resumes/radar/JobPreferRadarLoadingView.h"
#include "hub/support/JobFreeLoginTipView.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"
#include "widgets/menu/IMPullDownMenu.h"
#include "widgets/placeholder/JobNoDataView.h"

namespace {

double screenWidth() { return ui::Screen::main().bounds().width(); }

}  // namespace

// Building is a second step because jobNoDataView calls shared_from_this, which works only once a
// shared pointer owns the view. Calling build from the constructor would break that.
std::shared_ptr<JobCanInviteView> JobCanInviteView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobCanInviteView>(frame);
    view->build();
    return view;
}

JobCanInviteView::JobCanInviteView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
}

// The logo is a subview of the window, not of this view, so it would stay on screen after the page
// has gone unless it is taken out here. After clearView the pointer is null and nothing is left to
// do.
JobCanInviteView::~JobCanInviteView() {
    FD_LOG("dealloc JobCanInviteView");
    if (parabolaView) {
        parabolaView->layer().removeAllAnimations();
        parabolaView->removeFromSuperview();
    }
}

void JobCanInviteView::build() {
    const double width = screenWidth();
    const double height = frame().height();
    addSubview(ui::make<ui::View>(ui::Rect(0, 0, 1, 1)));

    allChooseView = ui::make<ui::View>(ui::Rect(0, height - kBarHeight, width, kBarHeight));
    allChooseView->setBackgroundColor(ui::Color::whiteColor());
    allChooseView->setHidden(true);
    addSubview(allChooseView);
    selectedAllBtn = ui::Button::withType(ui::ButtonType::Custom);
    selectedAllBtn->setFrame(ui::Rect(0, 0, 49, 52));
    selectedAllBtn->setImage(ui::Image::named("job_icon_check"), ui::StateNormal);
    selectedAllBtn->setImage(ui::Image::named("job_icon_checked"), ui::StateSelected);
    allChooseView->addSubview(selectedAllBtn);
    const std::string allText = localized("job_grab_list_all");
    selectedAllBtn->setAccessibilityLabel(allText);
    const ui::Font captionFont = ui::Font::boldSystemFont(13);
    const double captionWidth = ui::measureText(allText, captionFont).width;
    checkAllLabel = ui::make<ui::Label>(ui::Rect(49 - 7.5, 0, captionWidth, kBarHeight));
    checkAllLabel->setFont(captionFont);
    checkAllLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    checkAllLabel->setText(allText);
    allChooseView->addSubview(checkAllLabel);
    // Made before the quota line because that line's width is measured up to the button's left
    // edge. On a screen 320 wide the button is 150 wide and starts at 320 - 150 - 15 = 155, so the
    // line ends at 140.
    creatSubmitButtonWithCount(30);
    const double lineX = checkAllLabel->frame().x() + captionWidth + 7.5;
    selecedNumRTLabel = ui::make<ui::Label>(ui::Rect(lineX, 0, submitButton->frame().x() - 15 - lineX, kBarHeight));
    selecedNumRTLabel->setFont(FontAdditions::im26pxFont());
    selecedNumRTLabel->setTextColor(ColorAdditions::imLightGrayColor());
    selecedNumRTLabel->setAttributedText(changeToAttributeString("0"));
    selecedNumRTLabel->setHidden(true);
    allChooseView->addSubview(selecedNumRTLabel);
    footLine = ui::make<ui::View>(ui::Rect(0, 0, width, 0.5));
    footLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    allChooseView->addSubview(footLine);

    listView = ui::make<ui::TableView>(ui::Rect(0, kHeadHeight, width, height - kBarHeight - kHeadHeight), ui::TableViewStyle::Plain);
    listView->setBackgroundColor(ui::Color::clear());
    listView->showsVerticalScrollIndicator = false;
    listView->setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, 1, 1)));
    addSubview(listView);

    // Called for its side effect of creating the empty view. The table must exist by now, since
    // its frame is taken over, and the head strip added later lies above it.
    jobNoDataView();

    headView = ui::make<ui::View>(ui::Rect(0, 0, width, kHeadHeight));
    headView->setBackgroundColor(ui::Color::whiteColor());
    headView->setHidden(true);
    auto headLine = ui::make<ui::View>(ui::Rect(0, kHeadHeight - 0.5, width, 0.5));
    headLine->setBackgroundColor(ColorAdditions::imSepLineColor());
    headView->addSubview(headLine);
    addSubview(headView);

    if (IMMemMgr::sharedInstance().bFreeLogin) addSubview(jobFreeLoginView().shared_from_this());

    auto logo = ui::Image::named("jobinvitetalent_animation_logo");
    parabolaView = ui::make<ui::ImageView>(logo);
    if (logo) parabolaView->setFrame(ui::Rect(0, 0, logo->size().width, logo->size().height));
    parabolaView->setAlpha(0);
    parabolaView->setUserInteractionEnabled(true);
    // In the window the logo can fly over the bars around the page. It waits there with alpha 0,
    // and without a window it simply has no superview.
    if (auto window = ui::Application::shared().window()) window->addSubview(parabolaView);
}

JobNoDataView& JobCanInviteView::jobNoDataView() {
    if (jobNoDataView_) return *jobNoDataView_;
    jobNoDataView_ = ui::make<JobNoDataView>(listView ? listView->frame() : bounds());
    jobNoDataView_->setHidden(true);
    jobNoDataView_->delegate = std::static_pointer_cast<JobCanInviteView>(shared_from_this());
    addSubview(jobNoDataView_);
    return *jobNoDataView_;
}

// The show event is reported only when the tip is created, so later calls don't count it again.
// The caller has to add the tip to a view, as build does for a guest.
JobFreeLoginTipView& JobCanInviteView::jobFreeLoginView() {
    if (jobFreeLoginView_) return *jobFreeLoginView_;
    JobReport::jobPUReportWithDictionary("tjob_fjqzz_plq_fcts1_show", fd::Value());
    jobFreeLoginView_ = JobFreeLoginTipView::initWithFrame(ui::Rect(0, 0, screenWidth(), 40));
    jobFreeLoginView_->setType(0);
    jobFreeLoginView_->showViewWithTextKeyWithFont(kGuestTipText, std::string("登录"), std::nullopt);
    return *jobFreeLoginView_;
}

void JobCanInviteView::showListView() {
    // Leaves room for both bars: with a view 455 high the table gets 455 - 49 - 44 = 362 points,
    // starting at 44.
    if (listView) listView->setFrame(ui::Rect(0, kHeadHeight, screenWidth(), frame().height() - kBarHeight - kHeadHeight));
    if (jobNoDataView_) jobNoDataView_->setHidden(true);
    if (headView) headView->setHidden(false);
    if (allChooseView) allChooseView->setHidden(false);
    if (submitButton) submitButton->setHidden(listView && listView->isHidden());
}

void JobCanInviteView::showNoListView() {
    // The table is stretched first because the empty view copies its frame two lines further down.
    // In the other order it would cover just the area between the bars.
    if (listView) listView->setFrame(ui::Rect(0, 0, screenWidth(), frame().height()));
    auto& empty = jobNoDataView();
    if (listView) empty.setFrame(listView->frame());
    empty.showNoDataViewWithStrTextBtnTargetSelector(kEmptyText, std::nullopt, nullptr);
    empty.setHidden(false);
    if (headView) headView->setHidden(true);
    if (allChooseView) allChooseView->setHidden(true);
}

void JobCanInviteView::creatSubmitButtonWithCount(int32_t count) {
    if (!allChooseView) return;
    if (submitButton) submitButton->removeFromSuperview();
    // A new button carries no targets and the old one leaves the bar with its handlers, so whoever
    // calls this must add the tap handler again. A count of 0 gives the grey button that ignores
    // touches, 1 the yellow one.
    submitButton = count < 1 ? ButtonAdditions::imButtonWithGrayColor() : ButtonAdditions::imButtonWithYellowColor();
    submitButton->setUserInteractionEnabled(count > 0);
    const double width = screenWidth() * 150 / 320;
    submitButton->setFrame(ui::Rect(screenWidth() - width - 15, 7.5, width, 35));
    submitButton->titleLabel().setFont(ui::Font::systemFont(13));
    submitButton->setHidden(listView && listView->isHidden());
    submitButton->setTitle(localized("job_grab_list_submit"), ui::StateNormal);
    submitButton->setTitleColor(ui::Color::whiteColor(), ui::StateNormal);
    allChooseView->addSubview(submitButton);
}

ui::AttributedString JobCanInviteView::changeToAttributeString(const std::string& text) {
    return IMAttributeString::imAttributeStringWithString(fillFormat(localized("job_grab_list_alertselected"), text));
}

void JobCanInviteView::resetRadarView() {
    if (!radarLoadingView) return;
    radarLoadingView->hideRadarLoadingView(true);
    radarLoadingView.reset();
}

void JobCanInviteView::reloadData() {
    fd::NotificationCenter::defaultCenter().post(kReloadNotification, nullptr);
    // A radar from an earlier tap is hidden before the pointer is overwritten, or nobody could
    // reach it to take it away.
    if (radarLoadingView) radarLoadingView->hideRadarLoadingView(true);
    radarLoadingView = JobPreferRadarLoadingView::initWithFrame(bounds());
    addSubview(radarLoadingView);
    radarLoadingView->showRadarLoadingViewWithNearPeople(0);
}

// Only this object's references are dropped for most parts, while the empty view and the logo also
// leave their superviews. The show methods check these pointers for null, but jobNoDataView would
// create a new empty view, sized to the bounds once the table is gone.
void JobCanInviteView::clearView() {
    if (jobNoDataView_) jobNoDataView_->removeFromSuperview();
    jobNoDataView_.reset();
    sortMenu.reset();
    footLine.reset();
    listView.reset();
    if (parabolaView) {
        parabolaView->layer().removeAllAnimations();
        parabolaView->removeFromSuperview();
        parabolaView.reset();
    }
    jobFreeLoginView_.reset();
}
