/*
 * Shows the result of publishing a position and leads on to sharing it, completing the company
 * profile or managing positions. The page is laid out once, in viewDidLoad, from
 * companyPercentFlag and infoMsg, so both must be set before the view loads; jobid is read later,
 * when sharing starts. Sharing keeps the page open and goes through the proxy to a share panel.
 * The other ways out dismiss the page first and open the next screen from the dismissal's
 * completion.
 */
#include "publishing/after/JobPubSucceedViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/support/PublishText.h"
#include "storage/models/JobPublishEntry.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/share/IMShareKitView.h"

#include <algorithm>

namespace {
constexpr double kGapBelowPicture = 15;
constexpr double kInfoHeight = 75;
constexpr double kAboveButtons = 100;
constexpr double kButtonsHeight = 80;
constexpr double kBottomGap = 10;
constexpr double kNavigationBarHeight = 64;
constexpr double kButtonHeight = 40;
constexpr double kButtonMargin = 15;
constexpr double kSecondButton = 50;

std::string succeedLocalized(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

std::shared_ptr<JobPubSucceedViewController> JobPubSucceedViewController::init() {
    // The proxy's delegate is handed over as a shared_ptr to the page, which doesn't exist yet
    // inside a constructor; hence this factory.
    auto page = std::make_shared<JobPubSucceedViewController>();
    page->jobPositionMgrProxy = JobPositionMgrProxy::init();
    page->jobPositionMgrProxy->setDelegate(page);
    return page;
}

void JobPubSucceedViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    if (auto* nav = navigationController()) nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(succeedLocalized("Job_publishComplete_title"));
    // The page keeps the handlers made from this pointer, so they hold it weakly to avoid a cycle.
    std::weak_ptr<JobPubSucceedViewController> weak = std::static_pointer_cast<JobPubSucceedViewController>(shared_from_this());
    initNavigationRightTextButtonAction(succeedLocalized("close"), [weak] {
        if (auto page = weak.lock()) page->backAction();
    });
    JobReport::jobPUReportWithDictionary("tjob_fb_fabcg_show",
                                         fd::Value{{"firm", companyPercentFlag}, {"from", JobPublishEntry::fromType()}});

    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();

    // The head: the picture and "发布成功！" beside it, centred together.
    auto picture = ui::Image::named("Job_publish_success");
    // The rest of the layout hangs on this size, so a missing picture still takes up 44 by 44.
    const ui::Size pictureSize = picture ? picture->size() : ui::Size(44, 44);
    iconView = std::make_shared<ui::ImageView>(picture);
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::systemFont(22));
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setText(kTitleText);
    const ui::Size titleSize = StringSizeAdditions::imSizeWithFont(kTitleText, ui::Font::systemFont(22));

    // What the fixed blocks leave over is split, 30 percent of it going above the picture. On a
    // screen 568 high with a 44 high picture, 568 - 64 - 324 leaves 180, so the picture starts at
    // 54 and the buttons at 54 + 44 + 15 + 75 + 100 = 288.
    const double free = screen.height() - kNavigationBarHeight -
                        (pictureSize.height + kGapBelowPicture + kInfoHeight + kAboveButtons + kButtonsHeight + kBottomGap);
    const double pictureTop = free * 0.3;
    buttonTop = pictureTop + pictureSize.height + kGapBelowPicture + kInfoHeight + kAboveButtons;

    // Picture, a gap of 10 and title are centred as one block: 44 + 10 + 110 makes 164, which on a
    // width of 320 starts at 78.
    const double headWidth = pictureSize.width + 10 + titleSize.width;
    const double headLeft = (width - headWidth) / 2;
    iconView->setFrame(ui::Rect(headLeft, pictureTop, pictureSize.width, pictureSize.height));
    // The title is centred on the picture's height: a 26 high title beside a 44 high picture sits
    // 9 lower.
    titleLabel->setFrame(ui::Rect(headLeft + pictureSize.width + 10,
                                  pictureTop + (pictureSize.height - titleSize.height) / 2, titleSize.width,
                                  titleSize.height));
    view()->addSubview(iconView);
    view()->addSubview(titleLabel);

    // The message under the head: the styled text given, else the one for the profile's state.
    infoLabel = std::make_shared<ui::Label>();
    infoLabel->setFont(FontAdditions::im32pxFont());
    infoLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    infoLabel->setNumberOfLines(3);
    infoLabel->setTextAlignment(ui::TextAlignment::Center);
    std::string plain;
    if (!infoMsg.empty()) {
        const auto styled = IMAttributeString::imAttributeStringWithString(infoMsg);
        infoLabel->setAttributedText(styled);
        // The measuring call below takes plain text, so the characters of the styled text are kept
        // for it.
        plain = styled.string();
    } else {
        plain = companyPercentFlag ? kShareText : kCompleteText;
        infoLabel->setText(plain);
    }
    // Measured within the full width and 75 of height, then capped at the width so that the
    // centred label can't start left of the screen.
    const double infoWidth =
        std::min(width, StringSizeAdditions::imSizeWithFontConstrainedToSize(plain, FontAdditions::im32pxFont(),
                                                                            ui::Size(width, kInfoHeight))
                            .width);
    infoLabel->setFrame(ui::Rect((width - infoWidth) / 2, pictureTop + pictureSize.height + kGapBelowPicture,
                                 infoWidth, kInfoHeight));
    view()->addSubview(infoLabel);

    // The buttons.
    const ui::Rect first(kButtonMargin, buttonTop, width - 2 * kButtonMargin, kButtonHeight);
    const ui::Rect second(kButtonMargin, buttonTop + kSecondButton, width - 2 * kButtonMargin, kButtonHeight);
    // Turns a member function into a tap handler that does nothing once the page is gone.
    auto onTap = [weak](void (JobPubSucceedViewController::*action)()) {
        return [weak, action](ui::Control&) {
            if (auto page = weak.lock()) ((*page).*action)();
        };
    };
    // With a complete profile and a message of its own the page offers management alone: that
    // button takes the yellow style, stays in the lower place, and searchButton remains null. In
    // the other cases the yellow button above shares or completes the profile, and management gets
    // the white bordered style.
    if (companyPercentFlag && !infoMsg.empty()) {
        mgrButton = ButtonAdditions::imButtonWithYellowColor();
        mgrButton->setFrame(second);
    } else {
        searchButton = ButtonAdditions::imButtonWithYellowColor();
        searchButton->setFrame(first);
        searchButton->setTitle(companyPercentFlag ? kShareButton : kCompleteButton);
        searchButton->addTarget(this, onTap(&JobPubSucceedViewController::searchBtnClicked), ui::TouchUpInside);
        view()->addSubview(searchButton);
        mgrButton = ButtonAdditions::imWhiteBorderBtn();
        mgrButton->setTitleColor(ColorAdditions::imYellowFontColor());
        mgrButton->setFrame(second);
    }
    mgrButton->setTitle(kManageButton);
    mgrButton->addTarget(this, onTap(&JobPubSucceedViewController::mgrBtnClicked), ui::TouchUpInside);
    view()->addSubview(mgrButton);
}

void JobPubSucceedViewController::backAction() { dismissThen(true, nullptr); }

void JobPubSucceedViewController::searchBtnClicked() {
    // Only the value 1 leads to sharing, which leaves the page open; other values close it and go
    // to the company settings.
    if (companyPercentFlag == 1) {
        JobReport::jobPUReportWithDictionary("tjob_fbcg_wzp_share", fd::Value());
        sharePosion();
        return;
    }
    JobReport::jobPUReportWithDictionary("tjob_fb_fbcg_wanszl_show", fd::Value());
    // Closed without animation, with the next screen opened on completion. The callback captures
    // nothing of the page, so it doesn't need the page to be alive by then.
    dismissThen(false, [] { JobPublishMgr::sharePublishManager().showCompanySettingViewController(); });
}

void JobPubSucceedViewController::mgrBtnClicked() {
    JobReport::jobPUReportWithDictionary("tjob_fb_fbcg_guanlzw_show", fd::Value());
    dismissThen(false, [] { JobPublishMgr::sharePublishManager().showJobManagerViewController(); });
}

void JobPubSucceedViewController::sharePosion() {
    IMUIUtility::showLoading("");
    std::weak_ptr<JobPubSucceedViewController> weak = std::static_pointer_cast<JobPubSucceedViewController>(shared_from_this());
    // The loading view is hidden before the page is looked up, so it goes away even when the page
    // was closed during the request.
    jobPositionMgrProxy->reqShareInfoReqBlock(jobid, [weak](const fd::Value& reply, bool success) {
        IMUIUtility::hideLoading();
        if (!weak.lock()) return;
        if (!success || !reply.is_object()) {
            IMUIUtility::showFailedHintCompletionBlock("请求异常", nullptr);
            return;
        }
        // A missing errorCode counts as success, as does 0; another value ends in the failure
        // hint.
        if (reply.contains("errorCode") && ValueReading::longLongValue(reply.at("errorCode")) != 0) {
            IMUIUtility::showFailedHintCompletionBlock("分享失败", nullptr);
            return;
        }
        fd::Value content = fd::Value::object();
        // Renames the reply's fields to the ones the share panel is given, such as desc to content
        // and picUrl to imgUrl. A field that is missing or not usable text is left out, not passed
        // on empty.
        for (const auto& [to, from] : {std::pair{"title", "title"}, std::pair{"content", "desc"},
                                       std::pair{"url", "shareUrl"}, std::pair{"imgUrl", "picUrl"}}) {
            if (reply.contains(from) && isUsableText(reply.at(from))) content[to] = reply.at(from);
        }
        auto panel = IMShareKitView::shareView();
        panel->shareContentWithInfo(content);
        panel->show();
    });
}

void JobPubSucceedViewController::dismissThen(bool animated, std::function<void()> then) {
    auto* nav = navigationController();
    // Inside a navigation controller that controller is dismissed, taking the page with it; a page
    // without one dismisses itself.
    ui::ViewController* target = nav ? static_cast<ui::ViewController*>(nav) : this;
    target->dismissViewController(animated, std::move(then));
}
