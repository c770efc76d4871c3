/*
 * Builds and drives the strip that shows a campaign's state and switches it on or off. All rows
 * are created hidden, and setIntelligentInfo shows those that fit a new or an existing campaign
 * and sets the height. Switching writes the new state into the shared record before sending it,
 * and revertSwitch can take that back. For an existing campaign, and again after a top-up, the
 * balance is requested through the proxy; setNobalance then shows or hides the top-up row.
 */
#include "promotion/intelligent/IMIntelligentStateView.h"

#include "promotion/intelligent/IMIntelligentDataModel.h"
#include "promotion/intelligent/IMIntelligentProxy.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/checkbox/IMCheckBox.h"

namespace {

constexpr double kStateLeft = 10, kSwitchWidth = 51, kRechargeWidth = 80;

std::string stateText(const char* key) { return fd::Bundle::main().localizedString(key); }

// Labels start hidden, so nothing shows until a record or the balance flag reveals them.
std::shared_ptr<ui::Label> stateLabel(const ui::Rect& frame, const ui::Font& font, ui::Color color, int lines = 1) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setHidden(true);
    return label;
}

}  // namespace

std::shared_ptr<IMIntelligentStateView> IMIntelligentStateView::init(double width) {
    // build() has to wait until the object has a shared owner, because it calls sharedSelf() for
    // its handlers.
    auto strip = ui::make<IMIntelligentStateView>(ui::Rect(0, 0, width, kNewHeight));
    strip->build();
    return strip;
}

void IMIntelligentStateView::build() {
    setBackgroundColor(ColorAdditions::imWhiteColor());
    const double width = bounds().size.width;
    const ui::Color grey = ColorAdditions::imGrayFontColor(), normal = ColorAdditions::imNmlFontColor();
    advtDescLabel = stateLabel(ui::Rect(kStateLeft, 0, width - 2 * kStateLeft, 40), FontAdditions::imNormalFont(), grey);
    advtDescLabel->setText(stateText("business_intelligent_advtdesc"));
    // Three margins and the switch are taken off: at a width of 320 the text is 239 wide and spans
    // 10 to 249, and the switch spans 259 to 310, which leaves 10 on each side of it.
    titleLabel = stateLabel(ui::Rect(kStateLeft, 5, width - 3 * kStateLeft - kSwitchWidth, 26),
                            FontAdditions::imNormalFont(), normal);
    // Tall enough for both lines of the campaign text.
    intelligentDescLabel = stateLabel(ui::Rect(kStateLeft, 31, width - 3 * kStateLeft - kSwitchWidth, 46),
                                      FontAdditions::imSmallLevelOneFont(), grey, 2);
    intelligentSwitch = ui::make<ui::Switch>(ui::Point(width - kStateLeft - kSwitchWidth, 24));
    intelligentSwitch->onTintColor = ColorAdditions::imYellowFontColor();
    intelligentSwitch->setHidden(true);
    // The strip owns the controls and they own their handlers, so a strong pointer in a handler
    // would form a cycle and the strip would never be freed.
    std::weak_ptr<IMIntelligentStateView> weak = std::static_pointer_cast<IMIntelligentStateView>(sharedSelf());
    intelligentSwitch->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->changeState();
    }, ui::ValueChanged);
    const std::string noBalance = stateText("business_intelligent_nobalancedesc");
    // The text is measured so that the link can begin right where it ends: a text 100 wide spans
    // 10 to 110, and the link starts at 110.
    const double noBalanceWidth = IMCheckBox::measureTextSizeWithTextAndFont(noBalance, FontAdditions::imSmallFont()).width;
    intelligentBlanceLabel = stateLabel(ui::Rect(kStateLeft, 78, noBalanceWidth, 20), FontAdditions::imSmallFont(), grey);
    intelligentBlanceLabel->setText(noBalance);
    intelligentRechargeLabel = stateLabel(ui::Rect(kStateLeft + noBalanceWidth, 78, kRechargeWidth, 20),
                                          FontAdditions::imSmallFont(), ColorAdditions::imQvBlueColor());
    intelligentRechargeLabel->setText(stateText("business_intelligent_nobalancejump"));
    intelligentRechargeLabel->setUserInteractionEnabled(true);
    intelligentRechargeLabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->goToRecharge();
    }));
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{advtDescLabel, titleLabel, intelligentDescLabel,
                                                                 intelligentSwitch, intelligentBlanceLabel,
                                                                 intelligentRechargeLabel})
        addSubview(v);
}

void IMIntelligentStateView::setHeight(double height) {
    ui::Rect f = frame();
    f.size.height = height;
    setFrame(f);
}

// Only the text is set here; the label stays hidden until a record of an existing campaign
// arrives.
void IMIntelligentStateView::setPostTitle(const std::string& title) {
    postTitle_ = title;
    titleLabel->setText(title);
}

void IMIntelligentStateView::setIntelligentInfo(std::shared_ptr<IMIntelligentDataModel> info) {
    // The base stores the record first, since intelligentInfo() is read on the next line.
    IMIntelligentBaseView::setIntelligentInfo(std::move(info));
    const auto& record = intelligentInfo();
    // A null record leaves the rows and the height as they were.
    if (!record) return;
    if (record->isCreate()) {
        advtDescLabel->setText(record->advtDesc.value_or(""));
        advtDescLabel->setHidden(false);
        setHeight(kNewHeight);
        return;
    }
    titleLabel->setHidden(false);
    intelligentDescLabel->setText(record->advtDesc.value_or(""));
    intelligentDescLabel->setHidden(false);
    intelligentSwitch->setHidden(false);
    // State 0 means on, and a record without a state is shown as on too.
    intelligentSwitch->setOn(record->advtState.value_or(0) == 0, true);
    setHeight(kLiveHeight);
    IMUIUtility::showLoading(stateText("Loading"));
    // The proxy has to be set before the record, or the balance is not requested here.
    if (intelligentProxy) intelligentProxy->reqUserBalance();
}

void IMIntelligentStateView::setNobalance(bool flag) {
    nobalance_ = flag;
    intelligentBlanceLabel->setHidden(!flag);
    intelligentRechargeLabel->setHidden(!flag);
    // The top-up row spans 78 to 98, so it needs the height of 100 and would stick out of the live
    // height of 80.
    setHeight(flag ? kNoBalanceHeight : kLiveHeight);
}

void IMIntelligentStateView::changeState() {
    const auto& record = intelligentInfo();
    if (!record) return;
    IMUIUtility::showLoading(stateText("Loading"));
    // The old state must be saved before it is overwritten, as revertSwitch relies on it.
    // Switching off a running campaign saves 0, stores 1 and sends "1"; a revert stores 0 again
    // and turns the switch back on.
    tempAdvtState = static_cast<int32_t>(record->advtState.value_or(0));
    record->advtState = intelligentSwitch->isOn() ? 0 : 1;
    if (intelligentProxy) intelligentProxy->submitIntelligentStateWithPostId(*record, postId);
}

// Undoes the last changeState only. A state that was missing before comes back as 0, not as
// missing.
void IMIntelligentStateView::revertSwitch() {
    const auto& record = intelligentInfo();
    if (!record) return;
    record->advtState = tempAdvtState;
    intelligentSwitch->setOn(tempAdvtState == 0, true);
}

void IMIntelligentStateView::goToRecharge() {
    const auto& record = intelligentInfo();
    if (!record) return;
    auto host = viewController.lock();
    // Held in a member so that the top-up object outlives this call and can report back to its
    // delegate.
    imReCharge = IMReCharge::initWithViewController(host);
    imReCharge->setDelegate(std::static_pointer_cast<IMIntelligentStateView>(sharedSelf()));
    // The suggested amount is three daily budgets: a budget of 50 gives 150, and a missing one
    // gives 0.
    const float amount = 3 * static_cast<float>(record->defaultBudget.value_or(0));
    imReCharge->imTesselReChargeWithMoneyWithMeridWithDesc(kRechargeName, amount, "", kRechargeName);
}

// A finished payment does not hide the link by itself; the balance is requested anew, and the row
// changes only through setNobalance.
void IMIntelligentStateView::reChargeSuccessCallBack() {
    IMUIUtility::showLoading(stateText("Loading"));
    if (intelligentProxy) intelligentProxy->reqUserBalance();
}
