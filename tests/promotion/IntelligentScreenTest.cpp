/*
 * Runs the whole promotion screen against the local peer: it is pushed, loads its entry, and is
 * then worked through its form, state strip, coupon row and submit bar. These parts share the
 * screen's intelligentInfo record, so a choice or picture path written by the form is what a later
 * commit sends. The peer's entry and balance have to be set before open(), because the screen asks
 * for them while loading. A live campaign is created by a real commit through a separate proxy.
 * Delayed effects, such as closing after a commit, are reached by advancing the driver's clock.
 */
#include "tests/promotion/IntelligentFixture.h"

#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/intelligent/IMIntelligentFormView.h"
#include "promotion/intelligent/IMIntelligentStateView.h"
#include "promotion/intelligent/IMIntelligentSubmitView.h"
#include "promotion/intelligent/IMIntelligentViewController.h"

#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Switch.h"
#include "widgets/IMAlertView.h"
#include "widgets/neighbours/IMReCharge.h"
#include "tests/support/RechargeRecord.h"

#include <nlohmann/json.hpp>

// The screen's delegate: what it was told, in order.
struct IntelligentScreenListener : IMIntelligentDelegate {
    std::vector<std::string> events;
    void submitIntelligentSuccess() override { events.push_back("submitted"); }
    void changeIntelligentStateSuccess() override { events.push_back("switched"); }
};

class IntelligentScreenTest : public IntelligentTest {
protected:
    void SetUp() override {
        IntelligentTest::SetUp();
        // The orders are reached through a static accessor and would otherwise carry over from one
        // test to the next.
        recharge_record::orders().clear();
    }

    // The screen pushed and its entry loaded.
    std::shared_ptr<IMIntelligentViewController> open(const std::string& post = "123") {
        auto screen = IMIntelligentViewController::initWithPostIdWithTitle(post, "服务员 月薪5000");
        // The listener is attached before the push, so it is in place for whatever the screen
        // reports from its first load on.
        screen->delegate = listener;
        nav->pushViewController(screen, false);
        settle();
        // The second round lets work started by the first reply finish too. Tests with a live
        // campaign rely on it, since they read a strip already laid out for the balance.
        settle();
        return screen;
    }
    // A live campaign for the post, made through the peer's commit.
    void makeCampaign(const std::string& post, double budget = 50) {
        // This proxy and recorder are separate from the screen's, so creating the campaign leaves
        // no events in listener.
        auto proxy = std::make_shared<IMIntelligentProxy>();
        auto recorder = std::make_shared<IntelligentRecorder>();
        proxy->delegate = recorder;
        proxy->reqIntelligentInfo(post);
        settle();
        // A failed ASSERT leaves just this helper. The calling test would go on without a
        // campaign.
        ASSERT_TRUE(recorder->info);
        auto& info = *recorder->info;
        (*info.cateList)[0]->isUse = true;
        (*info.localList)[0]->isUse = true;
        info.defaultBudget = budget;
        info.picUrl = "/bidding/big/p.jpg";
        proxy->submitIntelligentInfoWithPostId(info, post);
        settle();
    }
    static std::string hintText() {
        auto* hint = IMUIUtility::hintView();
        return hint ? hint->detailsLabelText() : "<none>";
    }
    // A row of the open sheet chosen as a tap would: the form hears of it, the sheet goes.
    static void choose(IMIntelligentFormView& form, int index) {
        ASSERT_TRUE(form.actionSheet);
        // The local copy serves both calls, so dismissing the sheet does not depend on the form
        // still holding it after it has handled the choice.
        auto sheet = form.actionSheet;
        form.actionSheetClickedButtonAtIndex(*sheet, index);
        sheet->dismissWithClickedButtonIndexAnimated(index, false);
    }
    void shoot(const std::string& name) {
        ui::drive::settle();
        ui::Renderer::saveScreenshotIfRequested(*window, name);
    }

    std::shared_ptr<IntelligentScreenListener> listener = std::make_shared<IntelligentScreenListener>();
};

TEST_F(IntelligentScreenTest, TheChecksRefuseBadPricesAndBudgetsAndResetTheFields) {
    // The record's limits are as wide as they can usefully be here, so the refusals below come
    // from the general checks and not from minBid or maxBudget. The picture path is present
    // because a missing picture would refuse the valid rows as well.
    adverts.setNewEntry(R"({"subscribeId":0,"defaultBid":0.5,"defaultBudget":50,"minBid":0.01,"maxBid":9999.99,
        "minBudget":0.01,"maxBudget":99999,"picUrl":"/bidding/big/p.jpg"})");
    auto screen = open();
    auto& form = *screen->formView;
    auto& bar = *screen->submitView;
    // The last two members are what the fields show after the check, which can put defaults back.
    struct Case {
        std::string price, budget, message, priceAfter, budgetAfter;
    };
    const std::string validPrice = "请输入正确的点击单价";
    // The price must lie strictly between 0.01 and 9999.99: both ends are refused, 0.02 and
    // 9999.98 pass. A bad price goes back to the default 0.5 and leaves the budget alone, and a
    // bad budget goes back to 50 and leaves the price. A price above the budget, 3 against 2,
    // resets both, while equal values pass. " 1e1 " reads as 10 and its text is kept.
    const std::vector<Case> cases = {
        {"0.01", "50", validPrice, "0.5", "50"},
        {"9999.99", "99999", validPrice, "0.5", "99999"},
        {"abc", "50", validPrice, "0.5", "50"},
        {"", "50", validPrice, "0.5", "50"},
        {"0.02", "50", "", "0.02", "50"},
        {"9999.98", "9999.98", "", "9999.98", "9999.98"},
        {" 1e1 ", "20", "", " 1e1 ", "20"},
        {"0.5", "0.5", "", "0.5", "0.5"},
        {"3", "2", "点击单价不能高于每日预算", "0.5", "50"},
        {"3", "x", "请输入正确的每日预算", "3", "50"},
    };
    for (const auto& c : cases) {
        form.setOnePrice(c.price);
        form.setDayBudget(c.budget);
        // Accepted rows expect an empty message, so the text of the previous refusal must not
        // linger.
        bar.errorMsg.clear();
        // The check itself resets refused fields, so the fields are read only after this call.
        EXPECT_EQ(bar.isValidFormData(), c.message.empty()) << c.price << " " << c.budget;
        EXPECT_EQ(bar.errorMsg, c.message) << c.price << " " << c.budget;
        EXPECT_EQ(form.onePrice(), c.priceAfter) << c.price;
        EXPECT_EQ(form.dayBudget(), c.budgetAfter) << c.price;
    }
}

TEST_F(IntelligentScreenTest, TheLimitsOfTheRecordBoundPriceAndBudgetAndThePictureIsAskedFor) {
    auto screen = open();  // minBid 0.2, maxBid 99, minBudget 30, maxBudget 9999, no picture
    auto& form = *screen->formView;
    auto& bar = *screen->submitView;
    struct Case {
        std::string price, budget, message;
    };
    // The rows show the order of the checks. A price of 0.2 equals the minimum and passes, which
    // lets the budget be judged; a budget of 30 also equals its minimum, and then the missing
    // picture is reported. The price of 100 comes with a budget of 500 so that it breaks the price
    // limit and not the price-over-budget rule.
    const std::vector<Case> cases = {
        {"0.1", "50", "点击单价不能低于0.2元"},
        {"100", "500", "点击单价不能高于99元"},
        {"0.2", "29", "每日预算不能低于30元"},
        {"0.2", "9999.5", "每日预算不能高于9999元"},
        {"0.2", "30", "请上传推广图片"},
    };
    for (const auto& c : cases) {
        form.setOnePrice(c.price);
        form.setDayBudget(c.budget);
        EXPECT_FALSE(bar.isValidFormData());
        EXPECT_EQ(bar.errorMsg, c.message) << c.price << " " << c.budget;
    }
    // With price and budget both acceptable, the picture is the one thing left to refuse. A
    // running upload gives its own message instead of the request for a picture.
    form.imageLoading = true;
    form.setOnePrice("0.2");
    form.setDayBudget("30");
    EXPECT_FALSE(bar.isValidFormData());
    EXPECT_EQ(bar.errorMsg, "图片正在上传，请稍候");
    // The button shows the failure hint and sends nothing.
    bar.submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    EXPECT_EQ(hintText(), "图片正在上传，请稍候");
    EXPECT_TRUE(http.requestsTo(IMIntelligentProxy::kCommitPath).empty());
}

TEST_F(IntelligentScreenTest, ANewCampaignIsCommittedAndTheScreenClosesTwoSecondsLater) {
    auto screen = open();
    // A new campaign has a strip of 40 with the description in place of the switch, and the
    // balance is not asked for.
    EXPECT_EQ(screen->stateView->frame().size.height, 40);
    EXPECT_FALSE(screen->stateView->advtDescLabel->isHidden());
    EXPECT_TRUE(screen->stateView->intelligentSwitch->isHidden());
    EXPECT_TRUE(http.requestsTo(IMIntelligentProxy::kBalancePath).empty());
    EXPECT_EQ(screen->submitView->submitButton->currentTitle(), "开始推广");
    // Two categories in create mode: the record's category 12 is the first one, chosen.
    auto& form = *screen->formView;
    EXPECT_TRUE(form.cateFirst->selected());
    EXPECT_FALSE(form.cateSecond->selected());
    EXPECT_FALSE(form.cateFirst->isHidden());
    // Three areas: summary mode, nothing chosen yet.
    EXPECT_FALSE(form.localMoreDescButton->isHidden());
    EXPECT_TRUE(form.localFirst->isHidden());
    form.moreLocalLabelClickHander();
    ASSERT_TRUE(form.actionSheet);
    EXPECT_EQ(form.canUseLocals.size(), 2u);  // 广州 may not be chosen
    // The two areas on offer take rows 0 and 1, so the cancel row is 2.
    EXPECT_EQ(form.actionSheet->cancelButtonIndex(), 2);
    choose(form, 2);  // Cancel
    EXPECT_TRUE(form.localFirst->isHidden());
    form.moreLocalLabelClickHander();
    choose(form, 1);  // 上海
    // A choice from the sheet ends summary mode: the two offered areas move to the two buttons,
    // and the chosen one is selected.
    EXPECT_TRUE(form.localMoreDescButton->isHidden());
    EXPECT_FALSE(form.localFirst->selected());
    EXPECT_TRUE(form.localSecond->selected());
    EXPECT_EQ(screen->intelligentInfo->chosenLocalIds(), "2");
    // The second category instead of the first.
    ASSERT_TRUE(ui::drive::tap(*form.cateSecond));
    EXPECT_EQ(screen->intelligentInfo->chosenCateIds(), "30");

    // The upload callback is called directly, which supplies the picture path the submit check
    // needs without a real upload.
    screen->uploadIntelligentImageSuccess("/bidding/big/abc.jpg");
    shoot("promotion_intelligent_create");
    // Both values are inside the record's limits, 0.2 to 99 for the price and 30 to 9999 for the
    // budget, so the button really sends the commit.
    form.setOnePrice("0.5");
    form.setDayBudget("40");
    screen->submitView->submitButton->sendActionsForControlEvents(ui::TouchUpInside);
    settle();
    auto sent = lastSent(IMIntelligentProxy::kCommitPath);
    EXPECT_EQ(pick(sent, "opType"), "1");
    EXPECT_EQ(pick(sent, "cateIds"), "30");
    EXPECT_EQ(pick(sent, "localIds"), "2");
    EXPECT_EQ(pick(sent, "buget"), "40");
    EXPECT_EQ(pick(sent, "picUrl"), "/bidding/big/abc.jpg");
    EXPECT_EQ(pick(sent, "couponCodes"), "");
    // The loading view stays for 2 s, then the server's text, the delegate and the pop.
    ui::drive::advance(1.5);
    EXPECT_NE(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(nav->viewControllers().back(), screen);
    // 1.5 s and 0.6 s make 2.1 s, just past the delay of 2 s. The checks before this step show
    // that nothing closes early.
    ui::drive::advance(0.6);
    EXPECT_EQ(hintText(), "智能推广已开启");
    EXPECT_EQ(listener->events, std::vector<std::string>{"submitted"});
    ui::drive::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(IntelligentScreenTest, ALiveCampaignShowsItsSwitchAndTheTopUpWhileTheBalanceIsUsedUp) {
    makeCampaign("123", 50);
    // With no balance the strip is 100 high and includes the recharge link; any positive balance,
    // here 0.5, hides the link and leaves 80.
    for (const auto& [balance, height] : std::vector<std::pair<double, double>>{{0, 100}, {0.5, 80}}) {
        adverts.setBalance(balance);
        auto screen = open();
        auto& strip = *screen->stateView;
        EXPECT_TRUE(strip.advtDescLabel->isHidden());
        EXPECT_FALSE(strip.intelligentSwitch->isHidden());
        EXPECT_TRUE(strip.intelligentSwitch->isOn());
        EXPECT_EQ(strip.titleLabel->text(), "服务员 月薪5000");
        // The peer's campaign text takes both lines of its label, uncut.
        EXPECT_FALSE(strip.intelligentDescLabel->isTruncated());
        EXPECT_EQ(strip.frame().size.height, height) << balance;
        EXPECT_EQ(strip.intelligentRechargeLabel->isHidden(), balance > 0);
        // The form hangs 10 below the strip, so it has to move whenever the height of the strip
        // changes.
        EXPECT_EQ(screen->formView->frame().origin.y, height + 10);
        EXPECT_EQ(screen->submitView->submitButton->currentTitle(), "修改推广");
        if (balance == 0) {
            shoot("promotion_intelligent_nobalance");
            ASSERT_TRUE(ui::drive::tap(*strip.intelligentRechargeLabel));
            ui::drive::advance(0.5);
            ASSERT_EQ(recharge_record::orders().size(), 1u);
            const auto& order = recharge_record::orders()[0];
            EXPECT_EQ(order.productName, "智能充值");
            EXPECT_EQ(order.desc, "智能充值");
            EXPECT_EQ(order.rechargeType, 12);
            EXPECT_FLOAT_EQ(order.money, 150);
            EXPECT_FALSE(order.edit);
            // The order carries an empty merchant id, not an absent one; the fallback text would
            // reveal the difference.
            EXPECT_EQ(order.merchantId.value_or("<none>"), "");
            // A paid top-up asks for the balance again, which hides the link.
            adverts.setBalance(30);
            // The count is taken before closing, so the check for one more proves that a paid
            // top-up triggers exactly one new balance request.
            const size_t asked = http.requestsTo(IMIntelligentProxy::kBalancePath).size();
            strip.imReCharge->closeRechargeScreen(true);
            ui::drive::advance(0.5); // the recharge screen's dismissal
            settle();
            EXPECT_EQ(http.requestsTo(IMIntelligentProxy::kBalancePath).size(), asked + 1);
            EXPECT_EQ(strip.frame().size.height, 80);
        }
        // Returning to the root lets the second round open a new screen with its own balance.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(IntelligentScreenTest, ARefusedSwitchGoesBackAndAnAcceptedOneTellsTheDelegate) {
    makeCampaign("123");
    adverts.setBalance(5);
    auto screen = open();
    auto& strip = *screen->stateView;
    // From here the peer answers changes with this message until the refusal is cleared with an
    // empty text.
    adverts.setRefusal("暂不能修改");
    strip.intelligentSwitch->setOn(false);
    // The event is sent by hand after setOn, so the screen reacts as it would to a flip by the
    // user.
    strip.intelligentSwitch->sendActionsForControlEvents(ui::ValueChanged);
    settle();
    // The wanted state 1 goes out although the record keeps 0. After the refusal the switch
    // returns to on, which matches that untouched record.
    EXPECT_EQ(pick(lastSent(IMIntelligentProxy::kStatePath), "state"), "1");
    EXPECT_EQ(hintText(), "暂不能修改");
    EXPECT_TRUE(strip.intelligentSwitch->isOn());
    EXPECT_EQ(screen->intelligentInfo->advtState.value_or(-1), 0);
    EXPECT_TRUE(listener->events.empty());

    adverts.setRefusal("");
    strip.intelligentSwitch->setOn(false);
    strip.intelligentSwitch->sendActionsForControlEvents(ui::ValueChanged);
    settle();
    EXPECT_EQ(listener->events, std::vector<std::string>{"switched"});
    // The stored entry is read straight from the peer, so this does not rest on what the screen
    // believes.
    EXPECT_EQ(nlohmann::json::parse(adverts.entry(kIntelligentUid, "123"))["advtState"], 1);
}

TEST_F(IntelligentScreenTest, AFailedEntryOffersARetryThatBuildsTheScreenOnce) {
    adverts.setNewEntry(R"({"subscribeId":0,"couponFlag":0})");
    http.on("GET", IMIntelligentProxy::kEntryPath, peer::HttpReply::text("down", "text/plain", 500));
    auto screen = open();
    EXPECT_FALSE(screen->intelligentInfo);
    // Installing the peer's handlers again replaces the failing reply, so the retry gets the entry
    // set at the top.
    adverts.install(http);
    screen->requestRetryWithUserData(fd::Value());
    settle();
    ASSERT_TRUE(screen->intelligentInfo);
    // Strip 40, gap 10, form 324 and gap 10 put the bar at 384. The bar's 40 and a margin of 30
    // make the content 454 high. Views laid out twice would break these sums.
    EXPECT_EQ(screen->submitView->frame().origin.y, 40 + 10 + 324 + 10);
    EXPECT_EQ(screen->intelligentUIScrollView->contentSize().height, 40 + 10 + 324 + 10 + 40 + 30);
}

TEST_F(IntelligentScreenTest, TheCouponRowSitsBetweenFormAndBarAndItsCodesAreCommitted) {
    adverts.setNewEntry(R"({"subscribeId":0,"advtDesc":"智能推广按点击付费","couponFlag":1,"couponCodes":"C0","couponDesc":"已选1张","cateId":12,
        "localId":1,"defaultBid":0.5,"defaultBudget":50,"minBid":0.2,"maxBid":99,"minBudget":30,"maxBudget":9999,
        "cateList":[{"cateId":12,"cateName":"餐饮","canUse":1},{"cateId":30,"cateName":"服务员","canUse":1}],
        "localList":[{"localId":1,"localName":"北京","canUse":1},{"localId":2,"localName":"上海","canUse":1}]})");
    auto screen = open();
    ASSERT_TRUE(screen->couponSelectView);
    // The request for the coupon list takes category and area from the entry's own cateId and
    // localId, and the post id from the one the screen was opened with.
    const auto& request = *screen->couponSelectView->reqCouponDateModel;
    EXPECT_EQ(request.cateId.value_or(0), 12);
    EXPECT_EQ(request.localId.value_or(0), 1);
    EXPECT_EQ(request.postId.value_or(""), "123");
    EXPECT_EQ(request.adSource, 2);
    EXPECT_EQ(request.couponType, 2);
    EXPECT_EQ(screen->couponSelectView->selectCouponCodes, "C0");
    const double rowY = 40 + 10 + 324 + 10;
    EXPECT_EQ(screen->couponSelectView->frame().origin.y, rowY);
    // The row's height is read from the view, so this checks the stacking and the gap of 10
    // without fixing how tall the row is.
    EXPECT_EQ(screen->submitView->frame().origin.y, rowY + screen->couponSelectView->frame().size.height + 10);
    // The selection callback replaces the "C0" that came with the entry, and the commit must send
    // the new codes.
    screen->couponSelectedWithSelectedCodesWithTotleMoney({}, "C1,C2", 1500);
    screen->uploadIntelligentImageSuccess("/bidding/big/abc.jpg");
    shoot("promotion_intelligent_coupons");
    screen->submitView->submitIntelligentInfo();
    settle();
    EXPECT_EQ(pick(lastSent(IMIntelligentProxy::kCommitPath), "couponCodes"), "C1,C2");
    // The screen closes 2 s after an accepted commit; advancing 3 s lets that happen inside this
    // test.
    ui::drive::advance(3);
}

TEST_F(IntelligentScreenTest, WithoutCouponsTheBarSitsUnderTheForm) {
    adverts.setNewEntry(R"({"subscribeId":0,"couponFlag":0})");
    auto screen = open();
    EXPECT_FALSE(screen->couponSelectView);
    EXPECT_EQ(screen->submitView->frame().origin.y, 40 + 10 + 324 + 10);
}

TEST_F(IntelligentScreenTest, TheFormsListsAndPictureFollowTheRecord) {
    // The four categories cover each combination of canUse and isUse, so the test can tell what
    // the summary counts from what the sheet offers.
    adverts.setNewEntry(R"({"subscribeId":8,"advtState":0,"picUrl":"/bidding/big/x.jpg",
        "cateList":[{"cateId":1,"cateName":"甲","canUse":1,"isUse":1},{"cateId":2,"cateName":"乙","canUse":0,"isUse":1},
                    {"cateId":3,"cateName":"丙","canUse":1,"isUse":0},{"cateId":4,"cateName":"丁","canUse":0,"isUse":0}],
        "localList":[{"localId":1,"localName":"北京","canUse":1,"isUse":0}]})");
    auto screen = open();
    auto& form = *screen->formView;
    // The summary counts the categories in use, 甲 and 乙, although 乙 can no longer be chosen, and
    // it names the first of them.
    EXPECT_EQ(form.cateMoreDescButton->currentTitle(), "甲等2个类别");
    EXPECT_TRUE(form.localFirst->isHidden());  // one area: nothing shown
    EXPECT_TRUE(form.localMoreDescButton->isHidden());
    // The sheet offers 甲 and 丙; choosing 丙 leaves 乙 (not offered) as it was.
    form.moreCateLabelClickHander();
    EXPECT_EQ(form.canUseCates.size(), 2u);
    // The index refers to the offered rows and not to the record's list: row 1 is 丙, which is
    // element 2 of cateList.
    choose(form, 1);
    auto& list = *screen->intelligentInfo->cateList;
    EXPECT_FALSE(*list[0]->isUse);
    EXPECT_TRUE(*list[1]->isUse);
    EXPECT_TRUE(*list[2]->isUse);
    EXPECT_EQ(form.cateSecond->labelText().value_or(""), "丙");
    EXPECT_TRUE(form.cateSecond->selected());
    // Tapping the other button moves the choice from 丙 back to 甲 in the record.
    ASSERT_TRUE(ui::drive::tap(*form.cateFirst));
    EXPECT_TRUE(*list[0]->isUse);
    EXPECT_FALSE(*list[2]->isUse);
    // A one-entry sheet fills the first button only; its empty second clears the entry.
    form.moreLocalLabelClickHander();
    // One area takes row 0, so the cancel row is 1.
    EXPECT_EQ(form.actionSheet->cancelButtonIndex(), 1);
    choose(form, 0);
    EXPECT_TRUE(form.localFirst->selected());
    EXPECT_FALSE(form.localSecond->labelText());
    // The second button has no entry behind it, yet tapping it still takes the choice away from
    // the first, which leaves no area in use.
    ASSERT_TRUE(ui::drive::tap(*form.localSecond));
    EXPECT_FALSE(*(*screen->intelligentInfo->localList)[0]->isUse);
    // The picture comes from "/tiny/"; removing it empties the path; a cancelled pick uploads nothing.
    EXPECT_EQ(IMIntelligentFormView::tinyPath("/bidding/big/x.jpg"), "/bidding/tiny/x.jpg");
    EXPECT_EQ(IMIntelligentFormView::tinyPath("/bidding/small/x.jpg"), "/bidding/tiny/x.jpg");
    EXPECT_EQ(screen->intelligentInfo->picUrl.value_or(""), "/bidding/big/x.jpg");
    form.IMSimpleImageSelectViewSelimageCancel(*form.selImageView, nullptr, true);
    EXPECT_EQ(screen->intelligentInfo->picUrl.value_or(""), "/bidding/big/x.jpg");
    form.IMImageSelectBarItemWillDelete(*form.selImageView);
    EXPECT_EQ(screen->intelligentInfo->picUrl.value_or("<none>"), "");
}

TEST_F(IntelligentScreenTest, APickedPictureIsUploadedAndItsPathCommittedAFailedOneIsAskedForAgain) {
    auto screen = open();
    auto& form = *screen->formView;
    auto picture = ui::Image::filled({40, 30}, 1, ui::Color::rgba(0.8, 0.4, 0.2));
    http.on("POST", "/", peer::HttpReply::text("abc.jpg"));
    form.IMSimpleImageSelectViewSelimageCancel(*form.selImageView, picture, false);
    EXPECT_TRUE(form.imageLoading);
    // Picking a picture empties the path at once, before any reply, so an older picture cannot be
    // committed while the new one is on its way.
    EXPECT_EQ(screen->intelligentInfo->picUrl.value_or("<none>"), "");
    EXPECT_FALSE(screen->submitView->isValidFormData());
    EXPECT_EQ(screen->submitView->errorMsg, "图片正在上传，请稍候");
    settle();
    EXPECT_FALSE(form.imageLoading);
    EXPECT_EQ(screen->intelligentInfo->picUrl.value_or(""), "/bidding/big/abc.jpg");
    auto sent = http.requestsTo("/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Pic-Path"), "/bidding/big/");
    EXPECT_EQ(sent[0].body.substr(0, 2), std::string("\xFF\xD8", 2));  // JPEG

    // The first picture was stored successfully. This second pick fails, and the check asks for a
    // picture again instead of falling back to the earlier path.
    http.on("POST", "/", peer::HttpReply::text("busy", "text/plain", 500));
    form.IMSimpleImageSelectViewSelimageCancel(*form.selImageView, picture, false);
    settle();
    EXPECT_FALSE(form.imageLoading);
    EXPECT_EQ(hintText(), "图片上传失败，请重试");
    EXPECT_FALSE(screen->submitView->isValidFormData());
    EXPECT_EQ(screen->submitView->errorMsg, "请上传推广图片");
}
