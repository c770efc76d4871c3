/*
 * Shows a confirmation block with the count of free invitations left, and leads back down the
 * navigation stack. The count has to be set before the page loads, since viewDidLoad picks the
 * texts from it and does not look again. Both ways out, the bar's "完成" and the yellow button, go
 * through popBackTo, which finds its target by type name and is also called by the list screen.
 */
#include "invitations/result/JobInviteSucceedViewController.h"

#include "invitations/result/InviteResultLayout.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Value.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {
constexpr const char* kTitle = "邀请成功！";
}  // namespace

void JobInviteSucceedViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    JobReport::jobPUReportWithDictionary("tjob_jlmy_yqcgy_show", fd::Value{{"jobs", "0"}});
    setTitle("邀请成功");
    // Comes after the base class's viewDidLoad, so that whatever it put in these places is
    // removed. The header's empty addBackButton serves the same end.
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setBackBarButtonItem(nullptr);
    navigationItem().setHidesBackButton(true);
    // The bar button and the invite button belong to this screen, so their handlers hold it weakly
    // to avoid an ownership cycle.
    std::weak_ptr<JobInviteSucceedViewController> weak =
        std::static_pointer_cast<JobInviteSucceedViewController>(shared_from_this());
    initNavigationRightTextButtonAction("完成", [weak] {
        if (auto page = weak.lock()) page->complete();
    });

    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    // Centres the 290-point block on the screen, then lifts it by the top bar's height and 20
    // points more.
    topView = ui::make<ui::View>(ui::Rect(0, (screen.height() - kTopViewHeight) * 0.5 - kTopBarHeight - 20, width,
                                          kTopViewHeight));
    topView->setBackgroundColor(std::nullopt);
    view()->addSubview(topView);

    const ui::Font titleFont = ui::Font::systemFont(22);
    const double titleWidth = StringSizeAdditions::imSizeWithFont(kTitle, titleFont).width;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(titleFont);
    titleLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#1b1b1b", 1));
    titleLabel->setText(kTitle);
    titleLabel->setFrame(ui::Rect(width / 2 + 10 - titleWidth / 2, 45, titleWidth, 25));
    topView->addSubview(titleLabel);

    iconView = std::make_shared<ui::ImageView>(ui::Image::named("job_freeinvited_succeed_icon"));
    // The icon ends 5 points before the title. Starting 6 points higher puts both on one middle
    // line: 39 + 37 / 2 and 45 + 25 / 2 are both 57.5.
    iconView->setFrame(ui::Rect(titleLabel->frame().x() - 5 - 37, 45 - 6, 37, 37));
    topView->addSubview(iconView);

    textLabel = ui::make<ui::Label>();
    textLabel->setFont(ui::Font::systemFont(14));
    textLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#808080", 1));
    textLabel->setTextAlignment(ui::TextAlignment::Center);
    textLabel->setNumberOfLines(0);
    // With 3 left the text shows a coloured 3; at 0 or below it says that today's free invitations
    // are used up.
    const std::string markup =
        remainCount >= 1 ? "请等待Ta的来电或者消息\n今日还可免费邀请 <font color='#FF7700'>" + std::to_string(remainCount) +
                               "</font> 位求职者"
                         : std::string("请等待求职者的来电或者消息\n今日免费邀请次数已满");
    textLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(markup));
    textLabel->setFrame(ui::Rect(0, 45 + 25 + 25, width, 50));
    topView->addSubview(textLabel);

    inviteBtn = ButtonAdditions::imButtonWithYellowColor();
    inviteBtn->setFrame(ui::Rect(20, 240, width - 40, 44));
    inviteBtn->setTitle(remainCount != 0 ? "继续去邀请" : "查找更多人才");
    inviteBtn->addTarget(this, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->inviteBtnClicked();
    }, ui::TouchUpInside);
    topView->addSubview(inviteBtn);
}

void JobInviteSucceedViewController::popBackTo(ui::ViewController& from, const std::string& className,
                                               size_t fallback) {
    // A screen outside a navigation stack has nowhere to go back to, so the call does nothing.
    auto* nav = from.navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    // Searches from the root up, so of two screens with the same type name the lower one wins and
    // all above it are popped. In a stack of root, search, detail and this screen,
    // "JobSearchViewController" stops at index 1. The match relies on each target's typeName
    // returning exactly this string.
    for (const auto& screen : stack)
        if (screen && screen->typeName() == className) {
            nav->popToViewController(screen.get(), true);
            return;
        }
    // A fallback beyond the stack is ignored, and the current screen stays.
    if (fallback < stack.size()) nav->popToViewController(stack[fallback].get(), true);
}

void JobInviteSucceedViewController::inviteBtnClicked() { popBackTo(*this, "JobSearchViewController", 0); }

// Index 1 is the screen just above the root, used when the stack holds no resume detail.
void JobInviteSucceedViewController::complete() { popBackTo(*this, "JobResumeDetailViewController", 1); }
