/*
 * Builds a screen with a web view above a bar of two buttons, and fills the web view with the HTML
 * its proxy returns. loadView makes the views and viewDidLoad then calls showData, so the web view
 * exists before anything is loaded into it. Empty HTML puts a label over the web view instead. The
 * feedback and left buttons push screens by name through push(), while the right one shows a hint.
 */
#include "messages/team/IMTesselTeamViewController.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "messages/seams/MessageSeams.h"
#include "messages/team/IMTesselTeamProxy.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

namespace {
std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }
// Height left out for bars when views are placed: on a screen 640 high the web view gets 640 - 64
// - 40 = 536, and the bottom bar starts at y = 536.
constexpr double kBars = 64;
}  // namespace

void IMTesselTeamViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle(text("tesselteam_title"));
    ui::Rect screen = ui::Screen::main().bounds();
    double w = screen.width(), h = screen.height();
    // The controller owns the buttons that hold these handlers, so a strong capture would keep it
    // alive in a cycle. A shared_ptr must already own the controller when loadView runs.
    std::weak_ptr<IMTesselTeamViewController> weak =
        std::static_pointer_cast<IMTesselTeamViewController>(shared_from_this());
    initNavigationRightTextButtonAction(text("setting_feedback"), [weak] {
        if (auto s = weak.lock()) s->goToFeedBack();
    });
    teamWebView = IMWebView::initWithFrame(ui::Rect(0, 0, w, h - kBars - 40));
    teamWebView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    view()->addSubview(teamWebView);

    bottomBar = ui::make<ui::View>(ui::Rect(0, h - kBars - 40, w, 40));
    bottomBar->setBackgroundColor(ui::Color::whiteColor());
    leftButton = ButtonAdditions::imButtonWithWhiteColor();
    leftButton->setTitle("功能介绍");
    leftButton->layer().setCornerRadius(0);
    leftButton->setFrame(ui::Rect(0, 0, w / 2 - 1, 40));
    leftButton->addTarget(this, [weak](ui::Control&) { if (auto s = weak.lock()) s->leftBtnClicked(); },
                          ui::TouchUpInside);
    rightButton = ButtonAdditions::imButtonWithWhiteColor();
    rightButton->setTitle("活动有礼");
    rightButton->layer().setCornerRadius(0);
    rightButton->setFrame(ui::Rect(w / 2, 0, w / 2, 40));
    rightButton->addTarget(this, [weak](ui::Control&) { if (auto s = weak.lock()) s->rightBtnClicked(); },
                           ui::TouchUpInside);
    bottomBar->addSubview(leftButton);
    bottomBar->addSubview(rightButton);
    auto top = ui::make<ui::View>(ui::Rect(0, 0, w, 0.5));
    top->setBackgroundColor(ColorAdditions::imSepLineColor());
    // Starting at 40 / 4 = 10 with a height of 20 centres the line in the 40-high bar. Both lines
    // are added after the buttons so that they are drawn over them.
    auto middle = ui::make<ui::View>(ui::Rect(w / 2, 40 / 4.0, 0.5, 20));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    bottomBar->addSubview(top);
    bottomBar->addSubview(middle);
    view()->addSubview(bottomBar);
}

void IMTesselTeamViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    showData();
}

void IMTesselTeamViewController::showData() {
    teamProxy = IMTesselTeamProxy::create();
    std::string html = teamProxy->checkTesselTeamMsgs();
    if (html.empty()) {
        showNoData();
        return;
    }
    teamWebView->loadHTMLString(html, "");
}

void IMTesselTeamViewController::showNoData() {
    ui::Rect screen = ui::Screen::main().bounds();
    double w = screen.width(), h = screen.height();
    noDataLabel = ui::make<ui::Label>(ui::Rect(20, (h - kBars - 40) / 2, w - 40, 40));
    noDataLabel->setText(text("team_nodata"));
    noDataLabel->setTextAlignment(ui::TextAlignment::Center);
    noDataLabel->setFont(FontAdditions::imNormalFont());
    noDataLabel->setTextColor(ColorAdditions::imGrayFontColor());
    noDataLabel->setNumberOfLines(2);
    view()->addSubview(noDataLabel);
}

// Does nothing when no screen is made for the name or when this controller is in no navigation
// stack. The bottom-bar flag is set before the push so that it is in place when the transition
// starts.
void IMTesselTeamViewController::push(const char* screenName) {
    auto next = MessageSeams::shared().makeScreen(screenName);
    if (!next || !navigationController()) return;
    next->hidesBottomBarWhenPushed = true;
    navigationController()->pushViewController(next, true);
}

void IMTesselTeamViewController::goToFeedBack() { push("IMFeedBackViewController"); }

void IMTesselTeamViewController::leftBtnClicked() { push("IMFuncListViewController"); }

void IMTesselTeamViewController::rightBtnClicked() {
    IMUIUtility::showInformationHintCompletionBlock(kNoActivity, nullptr);
}
