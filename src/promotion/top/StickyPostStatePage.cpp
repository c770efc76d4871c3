/*
 * Lays out the controls common to the placement state pages, fills in the placement from the state
 * record, and sends the cancel request once the user has confirmed. The layout helpers hand back a
 * bottom edge or a view, so that a page can stack the next row under it. The title and page rows
 * must be built before a record is set, because setting it writes straight into their labels. Both
 * the change row and the cancel button reach the page through weak pointers.
 */
#include "promotion/top/StickyPostStatePage.h"

#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Bundle.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostProxy.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostStateDataModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string statePageText(const char* key) { return fd::Bundle::main().localizedString(key); }
double statePageWidth() { return ui::Screen::main().size().width; }
}  // namespace

StickyPostStatePage::StickyPostStatePage(std::shared_ptr<IMStickyPostReqInfo> info) : IMStickyPostBase(std::move(info)) {
    setBackgroundColor(ColorAdditions::imLightGrayBkgColor());
    // One caption is measured and its width serves for each row, so the value columns line up
    // whatever the other captions say.
    captionWidth_ = StringSizeAdditions::imSizeWithFont(statePageText("business_stickypost_state_pagedesc"),
                                                        FontAdditions::imNormalFont())
                        .width;
}

// The value starts 10 after the caption and ends 10 short of the screen edge: with a screen of 320
// and captions 60 wide it starts at 80, is 230 wide and ends at 310.
std::shared_ptr<ui::Label> StickyPostStatePage::addRow(double y, const char* captionKey, std::shared_ptr<ui::Label>& caption) {
    const double S = statePageWidth(), D = captionWidth_;
    caption = std::make_shared<ui::Label>(ui::Rect{10, y, D, 20});
    caption->setFont(FontAdditions::imNormalFont());
    caption->setTextColor(ColorAdditions::imGrayFontColor());
    caption->setText(statePageText(captionKey));
    addSubview(caption);
    auto value = std::make_shared<ui::Label>(ui::Rect{caption->frame().maxX() + 10, y, S - 30 - D, 20});
    value->setFont(FontAdditions::imSmallLevelOneFont());
    value->setTextColor(ColorAdditions::imNmlFontColor());
    addSubview(value);
    return value;
}

// With the title at 10 to 30, the page row starts at 40 and the returned bottom is 60.
double StickyPostStatePage::addTitleAndPageRows() {
    const double S = statePageWidth();
    postTitleLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, S - 20, 20});
    postTitleLabel->setFont(FontAdditions::imNormalFont());
    postTitleLabel->setTextColor(ColorAdditions::imNmlFontColor());
    postTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    postTitleLabel->setText(stickyPostReqInfo ? stickyPostReqInfo->postTitle : "");
    addSubview(postTitleLabel);

    pageValueLabel = addRow(postTitleLabel->frame().maxY() + 10, "business_stickypost_state_pagedesc", pageDescLabel);
    pageValueLabel->setTextColor(ColorAdditions::imYellowFontColor());
    pageSuffixLabel = std::make_shared<ui::Label>(ui::Rect{pageValueLabel->frame().x(), pageValueLabel->frame().y(), 40, 20});
    pageSuffixLabel->setFont(FontAdditions::imSmallLevelOneFont());
    pageSuffixLabel->setTextColor(ColorAdditions::imNmlFontColor());
    pageSuffixLabel->setText(statePageText("business_stickypost_state_pagesuffix"));
    // Its place depends on the width of the value before it, so it stays hidden until
    // setStickyPostStateDM has measured that text.
    pageSuffixLabel->setHidden(true);
    addSubview(pageSuffixLabel);
    return pageValueLabel->frame().maxY();
}

std::shared_ptr<IMDataItemLabelView> StickyPostStatePage::addChangeRowAndCancel(double y, const char* nameKey) {
    const double S = statePageWidth();
    auto row = IMDataItemLabelView::initWithSite({0, y + 20});
    row->setDescText(statePageText(nameKey));
    // Needs a page already owned by a shared_ptr, so this can't run from the constructor. The page
    // holds the row and the button as subviews; strong captures in their handlers would keep the
    // page alive in a cycle.
    std::weak_ptr<StickyPostStatePage> weak = std::static_pointer_cast<StickyPostStatePage>(shared_from_this());
    row->tapHander = [weak] {
        if (auto page = weak.lock()) page->openChangeScreen();
    };
    addSubview(row);

    cancelStickyPostButton = ButtonAdditions::imButtonWithRedColor();
    cancelStickyPostButton->setFrame({10, row->frame().maxY() + 50, S - 20, 40});
    cancelStickyPostButton->setTitle(statePageText("business_stickypost_state_canceldesc"));
    cancelStickyPostButton->addTarget(this, [weak](ui::Control&) {
        if (auto page = weak.lock()) page->cancelStickyPostHander();
    }, ui::TouchUpInside);
    addSubview(cancelStickyPostButton);
    return row;
}

// A null record or a missing cateDesc gives an empty text of width 0. The value label shrinks to
// its text and the suffix follows 10 behind it: a value at 80 and 48 wide puts the suffix at 138.
// The left edge is kept, so a later record can be set the same way.
void StickyPostStatePage::setStickyPostStateDM(std::shared_ptr<IMStickyPostStateDataModel> state) {
    stickyPostStateDM = std::move(state);
    const std::string cateDesc = stickyPostStateDM ? stickyPostStateDM->cateDesc.value_or("") : "";
    pageValueLabel->setText(cateDesc);
    const double width = StringSizeAdditions::imSizeWithFont(cateDesc, pageValueLabel->font()).width;
    ui::Rect frame = pageValueLabel->frame();
    frame.size.width = width;
    pageValueLabel->setFrame(frame);
    pageSuffixLabel->setFrame({frame.x() + width + 10, frame.y(), 40, 20});
    pageSuffixLabel->setHidden(false);
}

void StickyPostStatePage::cancelStickyPostHander() {
    std::weak_ptr<StickyPostStatePage> weak = std::static_pointer_cast<StickyPostStatePage>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        statePageText("business_stickypost_tip_yes"), statePageText("business_stickypost_tip_no"), "", cancelQuestion(),
        [weak](int index, std::optional<std::string>) {
            auto page = weak.lock();
            // Index 1 is the answer that goes ahead; with another answer, or once the page is
            // gone, nothing is sent.
            if (!page || index != 1) return;
            // Without the state screen's proxy no outcome would ever hide the loading view.
            auto proxy = page->stickyPostProxy();
            if (!proxy) return;
            IMUIUtility::showLoading("");
            proxy->cancelStickyPostWithStickyPostReqInfo(*page->stickyPostReqInfo);
        });
}

void StickyPostStatePage::pushChangeScreen(const std::shared_ptr<IMStickyPostBaseViewController>& screen) {
    // The change screen reports to the same delegate as this page. It is set before the push, so
    // it is in place when the screen appears.
    screen->delegate = delegate;
    auto host = viewController();
    if (!host) return;
    host->hidesBottomBarWhenPushed = true;
    if (auto* nav = host->navigationController()) nav->pushViewController(screen, true);
}
