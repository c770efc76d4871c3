/*
 * Builds the buying screen once the offers arrive. sendStickyPostRequest asks the proxy, and
 * reqStickyPostSuccess turns the reply into up to three buying views, each created, placed hidden,
 * filled and wired to the delegate and host. segmentTitleArray keeps the segment order, while
 * segmentTitleDic finds the view for a title; place fills the two together. A segment tap comes
 * back as an index, goes through both and leaves one view visible. A reply without any kind of
 * offer ends in showEmpty instead.
 */
#include "promotion/top/IMStickyPostWithCreateViewController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostWithFree.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
std::string createText(const char* key) { return fd::Bundle::main().localizedString(key); }
}  // namespace

std::shared_ptr<IMStickyPostWithCreateViewController> IMStickyPostWithCreateViewController::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    return std::make_shared<IMStickyPostWithCreateViewController>(std::move(info));
}

IMStickyPostWithCreateViewController::IMStickyPostWithCreateViewController(std::shared_ptr<IMStickyPostReqInfo> info)
    : StickyPostContainer(std::move(info)) {}

// Only the title is known this early; the segments and views wait for reqStickyPostSuccess.
void IMStickyPostWithCreateViewController::buildStickyPostView() { setTitle(createText("business_stickypost_title")); }

void IMStickyPostWithCreateViewController::sendStickyPostRequest() {
    stickyPostProxy->reqStickyPostWithStickyPostReqInfo(*stickyPostReqInfo);
}

void IMStickyPostWithCreateViewController::reqStickyPostFail(const std::string&) { stickyPostRequestFailed(); }

// Puts a view below the header, hidden until its segment is chosen: on a screen 667 high it gets
// 667 - 64 - 50 = 553. The localized title doubles as the map key, so the kinds need different
// titles, or a later view would replace an earlier one in segmentTitleDic.
void IMStickyPostWithCreateViewController::place(const std::shared_ptr<IMStickyPostBase>& kind, const char* titleKey) {
    const auto screen = ui::Screen::main().size();
    kind->setFrame({0, kHeaderHeight, screen.width, screen.height - 64 - kHeaderHeight});
    kind->setHidden(true);
    view()->addSubview(kind);
    const std::string title = createText(titleKey);
    segmentTitleArray.push_back(title);
    segmentTitleDic[title] = kind;
}

void IMStickyPostWithCreateViewController::reqStickyPostSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {
    // Runs ahead of the early return, so a repeated or null reply still ends the request.
    stickyPostRequestDone();
    // The segments are built once for the screen's life.
    if (segmentControl || emptyLabel || !offers) return;
    segmentTitleArray.clear();
    segmentTitleDic.clear();
    auto self = std::static_pointer_cast<IMStickyPostWithCreateViewController>(shared_from_this());
    auto host = std::static_pointer_cast<IMBaseViewController>(self);

    if (offers->rtTop && !offers->rtTop->empty()) {
        immediatelyStickyPost = IMStickyPostWithNow::initWithStickyPostReqInfo(stickyPostReqInfo);
        place(immediatelyStickyPost, "business_stickypost_immediately_title");
        immediatelyStickyPost->setImmediatalyItems(*offers->rtTop);
        // The delegate is handed over once, here, so the controller's own has to be set before the
        // offers arrive.
        immediatelyStickyPost->delegate = delegate;
        immediatelyStickyPost->setViewController(host);
        immediatelyStickyPost->optionType = IMStickyPostOption::kNew;
    }
    if (offers->planTop && !offers->planTop->empty()) {
        planStickyPost = IMStickyPostWithPlan::initWithStickyPostReqInfo(stickyPostReqInfo);
        place(planStickyPost, "business_stickypost_plan_title");
        // Filling the plan view also sends its first price request, while the view is still
        // hidden.
        planStickyPost->setPlanItems(*offers->planTop);
        planStickyPost->delegate = delegate;
        planStickyPost->setViewController(host);
        planStickyPost->optionType = IMStickyPostOption::kNew;
    }
    // No optionType is set here, since the free view puts kNew in its request itself.
    if (offers->freeTop && !offers->freeTop->empty()) {
        freeStickyPost = IMStickyPostWithFree::initWithStickyPostReqInfo(stickyPostReqInfo);
        place(freeStickyPost, "business_stickypost_free_title");
        freeStickyPost->setFreeItems(*offers->freeTop);
        freeStickyPost->setViewController(host);
        freeStickyPost->delegate = delegate;
    }
    // Has to return before the segment code, because front() below needs at least one title.
    if (segmentTitleArray.empty()) {
        showEmpty();
        return;
    }

    const double S = ui::Screen::main().size().width;
    auto header = ui::make<ui::View>(ui::Rect{0, 0, S, kHeaderHeight});
    header->setBackgroundColor(ColorAdditions::imGrayBkgColor());
    segmentControl = IMSegmentController::initWithFrameSegmentTitle(
        {(S - kSegmentWidth) / 2, 10, kSegmentWidth, kSegmentHeight}, segmentTitleArray);
    segmentControl->setBackgroundColor(ColorAdditions::imYellowFontColor());
    // Shares ownership with self but points at the segmentCtrSelect base, which is the type the
    // control calls back.
    segmentControl->delegate = std::shared_ptr<segmentCtrSelect>(self, static_cast<segmentCtrSelect*>(this));
    header->addSubview(segmentControl);
    view()->addSubview(header);
    // The first kind placed is shown: immediate, else planned, else free.
    segmentTitleDic[segmentTitleArray.front()]->setHidden(false);
}

// Setting emptyLabel also marks the screen as built, so a later reply does not add segments over
// the line.
void IMStickyPostWithCreateViewController::showEmpty() {
    const double S = ui::Screen::main().size().width;
    emptyLabel = std::make_shared<ui::Label>(ui::Rect{10, 40, S - 20, 20});
    emptyLabel->setFont(FontAdditions::imNormalFont());
    emptyLabel->setTextColor(ColorAdditions::imGrayFontColor());
    emptyLabel->setTextAlignment(ui::TextAlignment::Center);
    emptyLabel->setText(createText("business_stickypost_create_empty"));
    view()->addSubview(emptyLabel);
}

// The index counts in segmentTitleArray, not in the map, which sorts by title. The range check
// comes first because operator[] on the map would insert a null view for an unknown title.
void IMStickyPostWithCreateViewController::segmentCtrSelectIndex(int index) {
    if (index < 0 || index >= static_cast<int>(segmentTitleArray.size())) return;
    auto shown = segmentTitleDic[segmentTitleArray[index]];
    for (auto& [title, kind] : segmentTitleDic) kind->setHidden(true);
    shown->setHidden(false);
}
