/*
 * Shows one free offer at a time and commits it without asking for a balance. setFreeItems puts
 * the first offer on show through p_updateDisplay, which also records it in selectItem; a pick
 * from the sheet takes the same path, so the labels and the offer to be sent stay in step. The
 * submit bar calls submitClickHander, which sends a request built from selectItem and the shared
 * request info. The proxy then answers with success, which ends the flow after a delay, or with
 * failure, which shows the message.
 */
#include "promotion/top/IMStickyPostWithFree.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/StickyPostFinish.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

namespace {

std::string freeText(const char* key) { return fd::Bundle::main().localizedString(key); }

// The string table's format with its "%@" slots filled in order.
std::string freeFormat(const char* key, const std::vector<std::string>& values) {
    // The search resumes behind each inserted value, so a "%@" inside a value is not taken for a
    // slot. "%@ h, %@ x" with "24" and "3" gives "24 h, 3 x"; the second search starts at 2.
    // Surplus values are dropped and surplus slots stay as they are.
    std::string text = freeText(key);
    size_t from = 0;
    for (const auto& value : values) {
        const auto at = text.find("%@", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// A value as "%@" prints it: missing "(null)", null "<null>".
std::string freeNumber(const std::optional<fd::Value>& value) {
    if (!value) return "(null)";
    if (value->is_null()) return "<null>";
    return ValueReading::description(*value);
}

}  // namespace

// initData is called here and not in the constructor because it uses shared_from_this, which needs
// a shared_ptr that already owns the view.
std::shared_ptr<IMStickyPostWithFree> IMStickyPostWithFree::initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info) {
    auto view = std::make_shared<IMStickyPostWithFree>(std::move(info));
    view->setBackgroundColor(ColorAdditions::imLightGrayBkgColor());
    view->initData();
    return view;
}

IMStickyPostWithFree::IMStickyPostWithFree(std::shared_ptr<IMStickyPostReqInfo> info) : IMStickyPostBase(std::move(info)) {}

void IMStickyPostWithFree::initData() {
    auto self = std::static_pointer_cast<IMStickyPostWithFree>(shared_from_this());
    std::weak_ptr<IMStickyPostWithFree> weak = self;
    const double S = ui::Screen::main().size().width;
    stickyPostProxy = std::make_shared<IMStickyPostProxy>();
    stickyPostProxy->delegate = std::shared_ptr<IMStickyPostProxyDelegate>(self, static_cast<IMStickyPostProxyDelegate*>(this));

    const ui::Color yellow = ColorAdditions::colorWithStringColorAlpha("#F0A422", 1);
    congratulateLabel = std::make_shared<ui::Label>(ui::Rect{10, 10, S - 20, 20});
    congratulateLabel->setFont(FontAdditions::imBigBoldFont());
    congratulateLabel->setTextColor(yellow);
    congratulateLabel->setTextAlignment(ui::TextAlignment::Center);
    congratulateLabel->setText(freeText("business_stickypost_create_free_congratulate"));

    // Each element hangs off the one above, so moving one shifts the rest: the labels start at 10,
    // 50 and 90, and the row at 130.
    freeTimesLabel = std::make_shared<ui::Label>(ui::Rect{10, congratulateLabel->frame().maxY() + 20, S - 20, 20});
    freeTimesLabel->setFont(FontAdditions::imBigBoldFont());
    freeTimesLabel->setTextColor(yellow);
    freeTimesLabel->setTextAlignment(ui::TextAlignment::Center);

    timeDescLabel = std::make_shared<ui::Label>(ui::Rect{10, freeTimesLabel->frame().maxY() + 20, S - 20, 20});
    timeDescLabel->setFont(FontAdditions::imNormalFont());
    timeDescLabel->setTextColor(ColorAdditions::imGrayFontColor());
    timeDescLabel->setTextAlignment(ui::TextAlignment::Center);

    freeDescView = IMDataItemLabelView::initWithSite({0, timeDescLabel->frame().maxY() + 20});
    // The view owns the row and the row owns this closure; a strong capture would be a cycle that
    // keeps the view from being released.
    freeDescView->tapHander = [weak] {
        if (auto s = weak.lock()) s->p_showItems();
    };

    freeSubmitView = IMStickyPostSubmitView::initWithFrameWithSubmitText(
        {0, freeDescView->frame().maxY() + 20, S, IMStickyPostSubmitView::kHeight},
        freeText("business_stickypost_create_free_submit"));
    freeSubmitView->setTipText(freeText("business_stickypost_create_free_tipdesc"));
    freeSubmitView->delegate = std::shared_ptr<IMStickyPostSubmitDelegate>(self, static_cast<IMStickyPostSubmitDelegate*>(this));

    addSubview(congratulateLabel);
    addSubview(freeTimesLabel);
    addSubview(timeDescLabel);
    addSubview(freeDescView);
    addSubview(freeSubmitView);
}

// The submit bar has its own weak link to the host, so it is set along with the base's. The bar is
// made in initData, which therefore has to come first.
void IMStickyPostWithFree::setViewController(const std::shared_ptr<IMBaseViewController>& host) {
    IMStickyPostBase::setViewController(host);
    freeSubmitView->viewController = host;
}

// An empty list is stored but leaves the labels and selectItem as they were.
void IMStickyPostWithFree::setFreeItems(std::vector<std::shared_ptr<IMStickyPostFreeDataModel>> items) {
    freeItems_ = std::move(items);
    if (!freeItems_.empty()) p_updateDisplay(freeItems_.front());
}

// The slots are filled in order, so the localized format has to name the hours before the count.
// The row and the sheet both use this text, so an offer reads the same in either.
std::string IMStickyPostWithFree::p_stringWithItemShow(const IMStickyPostFreeDataModel& offer) {
    return freeFormat("business_stickypost_create_free_projectdesc", {freeNumber(offer.hour), freeNumber(offer.num)});
}

// Takes a non-null offer and makes it the one that submitClickHander sends.
void IMStickyPostWithFree::p_updateDisplay(const std::shared_ptr<IMStickyPostFreeDataModel>& offer) {
    selectItem = offer;
    freeTimesLabel->setText(freeFormat("business_stickypost_create_free_freetimes", {freeNumber(offer->num)}));
    // posttime is in milliseconds and the formatter is given seconds: 1500 becomes 1.5. A missing
    // time counts as 0.
    const std::string when = DateAdditions::dateFormatString(offer->posttime.value_or(0) / 1000.0, "yyyy年MM月dd日 hh时mm分");
    timeDescLabel->setText(freeFormat("business_stickypost_create_free_timedesc", {when}));
    freeDescView->setDescText(p_stringWithItemShow(*offer));
}

void IMStickyPostWithFree::p_showItems() {
    if (freeItems_.size() < 2) return;
    std::vector<std::string> titles;
    // One title per offer in list order, so the index the sheet returns can be used directly on
    // freeItems_.
    for (const auto& offer : freeItems_) titles.push_back(p_stringWithItemShow(*offer));
    auto self = std::static_pointer_cast<IMStickyPostWithFree>(shared_from_this());
    auto sheet = std::make_shared<IMActionSheet>(
        std::nullopt, std::shared_ptr<IMActionSheetDelegate>(self, static_cast<IMActionSheetDelegate*>(this)),
        freeText("Cancel"), std::nullopt, titles);
    sheet->showInView(this);
}

void IMStickyPostWithFree::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    // An index outside the offers leaves the selection unchanged.
    if (index < 0 || index >= static_cast<int>(freeItems_.size())) return;
    p_updateDisplay(freeItems_[index]);
}

// The loading view goes up before the request and stays until the reply: a failure hides it at
// once, a success only after the delay.
void IMStickyPostWithFree::submitClickHander() {
    IMUIUtility::showLoading(freeText("Loading"));
    IMStickyPostReqDataModel request;
    request.postId = stickyPostReqInfo->postId;
    request.state = stickyPostReqInfo->stickyPostState;
    // Without a selected offer, setHour is left at its default. The hours are copied from the
    // offer as they came, so a missing value stays missing.
    if (selectItem) request.setHour = selectItem->hour;
    request.type = IMStickyPostCode::kFree;
    request.optionType = IMStickyPostOption::kNew;
    stickyPostProxy->submitStickyPost(request);
}

void IMStickyPostWithFree::submitStickyPostSuccess(const std::string& message) {
    // The wait keeps the view alive, so the loading view always comes down.
    auto self = std::static_pointer_cast<IMStickyPostWithFree>(shared_from_this());
    // The message is captured by value, since the reference may be gone by the time the call runs.
    fd::performAfterDelay(this, kSuccessDelay, [self, message] { self->p_submitStickyPostSuccess(message); });
}

void IMStickyPostWithFree::p_submitStickyPostSuccess(const std::string& message) {
    StickyPostFinish::finish(*this, message, IMStickyPostOption::kNew, IMStickyPostCode::kFree);
}

// The loading view comes down before the hint is shown. The selection is kept, so the same offer
// can be submitted again.
void IMStickyPostWithFree::submitStickyPostFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}
