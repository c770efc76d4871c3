/*
 * Plays the coupon choice through the user interface: a tap on the row pushes the coupon screen,
 * which loads its list from the peer; ticking and confirming pops it, and the row then updates its
 * codes, total and text and tells its host. The tests share one host, one recorder and one row,
 * which makeRow() replaces when codes must be chosen beforehand. Taps that push, pop or send need
 * settle() before the result is read, and a hint has to run out before the next tap. Further tests
 * cover adding codes, a failing list and leaving during a request.
 */
#include "tests/promotion/PromotionFixture.h"

#include "foundation/Bundle.h"
#include "promotion/coupons/IMCouponAddView.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/coupons/IMCouponSelectView.h"
#include "promotion/coupons/IMCouponTableViewCell.h"
#include "promotion/coupons/IMCouponViewController.h"
#include "base/screen/IMTextField.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <future>
#include <set>

// What the coupon row told its host; `answer` is returned as the row's text when set.
struct CouponHostRecorder : IMCouponSelectViewDelegate {
    // `codes` and `totals` grow by one entry per call, so their size tells how often the row
    // reported; `count` holds the latest call only.
    std::vector<std::string> codes;
    std::vector<int64_t> totals;
    size_t count = 0;
    // Left empty, the row shows its own text; when set, the row's title becomes this text.
    std::optional<std::string> answer;
    std::optional<std::string> couponSelectedWithSelectedCodesWithTotleMoney(
        const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons, const std::string& joined,
        int64_t total) override {
        count = coupons.size();
        codes.push_back(joined);
        totals.push_back(total);
        return answer;
    }
};

class CouponScreenTest : public PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        host = showRoot();
        hostRecorder = std::make_shared<CouponHostRecorder>();
        auto req = std::make_shared<IMCouponReqDataModel>();
        req->postId = std::string("123");
        req->adSource = IMCouponReqDataModel::kAdSourceApp;
        req->couponType = IMCouponReqDataModel::kCouponTypeTopPlan;
        // Comes last because makeRow() uses `host` and `hostRecorder`.
        makeRow("", req);
    }
    // `req` is taken by value, so a caller may pass the current row's own request data: the copy
    // keeps it alive while that row is replaced. The old row leaves the view first, so the host
    // shows one row at a time.
    void makeRow(const std::string& codes, std::shared_ptr<IMCouponReqDataModel> req) {
        if (row) row->removeFromSuperview();
        row = IMCouponSelectView::initWithSelectCodeWithSelectDescWithReqCoupon(codes, "", std::move(req));
        row->setViewController(host);
        row->setDelegate(hostRecorder);
        row->setFrame(ui::Rect(0, 100, 320, 40));
        host->view()->addSubview(row);
    }
    // Taps the row and waits for the list; the coupon screen on top.
    std::shared_ptr<IMCouponViewController> openScreen() {
        // EXPECT is used since an ASSERT cannot return from a function with a result. The cast
        // gives null when another screen is on top, so callers assert the returned pointer before
        // using it.
        EXPECT_TRUE(ui::drive::tap(*row->coupontDescUIButton));
        settle(0.6);
        auto screen = std::dynamic_pointer_cast<IMCouponViewController>(rootNav->viewControllers().back());
        EXPECT_TRUE(screen);
        return screen;
    }
    // Lists the codes in screen order and marks a ticked coupon with a trailing "*", as in
    // "QV1050B*".
    static std::vector<std::string> listedCodes(const IMCouponViewController& screen) {
        std::vector<std::string> out;
        for (const auto& c : screen.couponList) out.push_back(c->couponCode.value_or("-") + (c->selected ? "*" : ""));
        return out;
    }
    // Selecting a row toggles its tick, so a second call unticks it. A failing ASSERT ends only
    // this helper; the test itself goes on.
    void tapRow(IMCouponViewController& screen, int index) {
        ASSERT_TRUE(ui::drive::selectRow(*screen.couponTableView, ui::IndexPath{0, index}));
    }
    void confirm(IMCouponViewController& screen) {
        ASSERT_TRUE(ui::drive::tap(*screen.couponSubmitButton));
        settle(0.6);
    }
    static std::string text(const char* key) { return fd::Bundle::main().localizedString(key); }
    // A hint may carry its text in either of two labels; the details label is read only when the
    // main one is empty.
    static std::string hintText() {
        auto* hint = IMUIUtility::hintView();
        if (!hint) return "<none>";
        return hint->labelText().empty() ? hint->detailsLabelText() : hint->labelText();
    }

    std::shared_ptr<IMBaseViewController> host;
    std::shared_ptr<CouponHostRecorder> hostRecorder;
    std::shared_ptr<IMCouponSelectView> row;
};

TEST_F(CouponScreenTest, RowStartsWithTheNoCouponTextAtScreenWidth) {
    EXPECT_EQ(row->coupontDescUIButton->currentTitle(), text("business_intelligent_nousecoupon"));
    EXPECT_TRUE(row->quanImageView->isHidden());
    EXPECT_EQ(row->couponTotleMoney(), 0);
    // A new text keeps the origin and gives the row the screen's width and 40 points.
    row->setFrame(ui::Rect(0, 60, 10, 10));
    row->setSelectCouponDesc("两张券");
    EXPECT_EQ(row->frame(), ui::Rect(0, 60, 320, 40));
    EXPECT_FALSE(row->quanImageView->isHidden());
    const ui::Rect button = row->coupontDescUIButton->frame();
    EXPECT_EQ(row->quanImageView->frame(), ui::Rect(button.maxX() + 10, button.y(), 20, 20));
}

TEST_F(CouponScreenTest, TwoTickedCouponsAddUpAndTheRowTellsItsHost) {
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), text("business_coupon_title"));
    EXPECT_TRUE(rootNav->viewControllers().back()->hidesBottomBarWhenPushed);
    auto sent = lastSent(peer::CouponService::kListPath);
    EXPECT_EQ(pairValue(sent, "couponType"), "4");
    EXPECT_EQ(pairValue(sent, "infoId"), "123");
    EXPECT_EQ(listedCodes(*screen), (std::vector<std::string>{"QV500A", "QV1050B"}));
    // Nothing chosen before: confirm waits for a tick.
    EXPECT_FALSE(screen->couponSubmitButton->isEnabled());
    // Ticked, unticked and ticked again: with no earlier choice, the confirm button follows
    // whether anything is ticked.
    tapRow(*screen, 0);
    EXPECT_TRUE(screen->couponSubmitButton->isEnabled());
    tapRow(*screen, 0);
    EXPECT_FALSE(screen->couponSubmitButton->isEnabled());
    tapRow(*screen, 0);
    tapRow(*screen, 1);
    auto* cell = dynamic_cast<IMCouponTableViewCell*>(screen->couponTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    // The par value 1050 is 10.5 yuan, shown in the cell as whole yuan.
    EXPECT_EQ(cell->parValueLabel->text(), "10元");
    EXPECT_EQ(cell->couponCodeLabel->text(), text("business_coupon_cell_password") + "QV1050B");
    confirm(*screen);
    // Only the root screen is left, so confirming has popped the coupon screen.
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    EXPECT_EQ(row->couponTotleMoney(), 1550);
    EXPECT_EQ(row->selectCoupons.size(), 2u);
    // 500 and 1050 add up to 1550. The text drops the fraction of 15.5 yuan and says 15, while
    // couponTotleMoney() keeps the full amount.
    EXPECT_EQ(row->coupontDescUIButton->currentTitle(), "已使用2张优惠券，抵扣15元");
    EXPECT_FALSE(row->quanImageView->isHidden());
    // The order of the joined codes is left open. The host's copy is then compared with the row's
    // own, so the two must agree whichever order it is.
    EXPECT_TRUE(row->selectCouponCodes == "QV500A,QV1050B" || row->selectCouponCodes == "QV1050B,QV500A")
        << row->selectCouponCodes;
    ASSERT_EQ(hostRecorder->codes, std::vector<std::string>{row->selectCouponCodes});
    EXPECT_EQ(hostRecorder->totals, std::vector<int64_t>{1550});
    EXPECT_EQ(hostRecorder->count, 2u);
}

TEST_F(CouponScreenTest, PreselectedCodesTickOnlyListedCouponsAndCanBeCleared) {
    // GONE9 is not in the list the peer returns. It gets no tick, and after confirming it is gone
    // from the row's codes as well.
    makeRow("QV1050B,GONE9", row->reqCouponDateModel);
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(listedCodes(*screen), (std::vector<std::string>{"QV500A", "QV1050B*"}));
    EXPECT_EQ(screen->couponTableView->indexPathsForSelectedRows(), (std::vector<ui::IndexPath>{ui::IndexPath{0, 1}}));
    // An earlier choice enables the confirm button without any tap.
    EXPECT_TRUE(screen->couponSubmitButton->isEnabled());
    confirm(*screen);
    EXPECT_EQ(row->selectCouponCodes, "QV1050B");
    EXPECT_EQ(row->couponTotleMoney(), 1050);

    // Reopened with that choice, everything unticked and confirmed: no coupon at all.
    screen = openScreen();
    ASSERT_TRUE(screen);
    tapRow(*screen, 1);
    // Unlike on a first opening, the button stays enabled with nothing ticked; otherwise an
    // earlier choice could not be cleared.
    EXPECT_TRUE(screen->couponSubmitButton->isEnabled());
    confirm(*screen);
    EXPECT_TRUE(row->selectCoupons.empty());
    EXPECT_EQ(row->selectCouponCodes, "");
    EXPECT_EQ(row->couponTotleMoney(), 0);
    EXPECT_EQ(row->coupontDescUIButton->currentTitle(), text("business_intelligent_nousecoupon"));
    EXPECT_TRUE(row->quanImageView->isHidden());
    // Clearing is reported to the host too, with an empty text as the codes.
    EXPECT_EQ(hostRecorder->codes, (std::vector<std::string>{"QV1050B", ""}));
}

TEST_F(CouponScreenTest, HostTextReplacesTheRowsOwnAndBackLeavesTheRowAlone) {
    hostRecorder->answer = std::string("抵扣10元");
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    tapRow(*screen, 1);
    confirm(*screen);
    EXPECT_EQ(row->coupontDescUIButton->currentTitle(), "抵扣10元");

    screen = openScreen();
    ASSERT_TRUE(screen);
    tapRow(*screen, 0);
    // Leaves without confirming: the new tick on the first coupon is dropped, the row keeps
    // QV1050B, and the host has still heard of one choice only.
    screen->backAction();
    settle(0.6);
    EXPECT_EQ(row->selectCouponCodes, "QV1050B");
    EXPECT_EQ(hostRecorder->codes.size(), 1u);
}

TEST_F(CouponScreenTest, AddingCodes) {
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    // A reference into the screen's own view, so it is good only as long as `screen` is held.
    auto& add = *screen->couponAddView;
    // An empty code sends nothing.
    ASSERT_TRUE(ui::drive::tap(*add.submitButton));
    settle();
    EXPECT_EQ(hintText(), "请输入优惠卷密码！");
    EXPECT_TRUE(requestsTo(peer::CouponService::kAddPath).empty());
    settle(IMUIUtility::kHintDuration + 0.5);  // the hint holds the window's touches

    // A code the list already holds: the repeat hint, no second row.
    ui::drive::type(*add.passwordTextField, "QV500A");
    ASSERT_TRUE(ui::drive::tap(*add.submitButton));
    settle();
    EXPECT_EQ(hintText(), text("business_coupon_add_recur"));
    EXPECT_EQ(listedCodes(*screen), (std::vector<std::string>{"QV500A", "QV1050B"}));
    // The repeated code did go through a request, so the loading view has to be gone as well, not
    // just replaced by the hint.
    EXPECT_FALSE(IMUIUtility::loadingView());
    settle(IMUIUtility::kHintDuration + 0.5);

    // A new code goes on top, ticked, and confirm takes it.
    add.passwordTextField->setText("");
    // The field was emptied first, so it holds exactly this code whatever the last attempt left in
    // it.
    ui::drive::type(*add.passwordTextField, "NEW2000");
    ASSERT_TRUE(ui::drive::tap(*add.submitButton));
    settle();
    EXPECT_EQ(listedCodes(*screen), (std::vector<std::string>{"NEW2000*", "QV500A", "QV1050B"}));
    EXPECT_EQ(pairValue(lastSent(peer::CouponService::kAddPath), "couponCode"), "NEW2000");
    EXPECT_TRUE(screen->couponSubmitButton->isEnabled());

    // A refused code: the server's message.
    add.passwordTextField->setText("");
    ui::drive::type(*add.passwordTextField, "NOSUCH");
    ASSERT_TRUE(ui::drive::tap(*add.submitButton));
    settle();
    EXPECT_EQ(hintText(), "优惠券不存在");
    settle(IMUIUtility::kHintDuration + 0.5);
    // The refusal has not touched the tick on NEW2000, so confirming yields that code alone, worth
    // 2000.
    confirm(*screen);
    EXPECT_EQ(row->selectCouponCodes, "NEW2000");
    EXPECT_EQ(row->couponTotleMoney(), 2000);
}

TEST_F(CouponScreenTest, ListFailureOffersARetry) {
    coupons->setFailure(true);
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->couponList.empty());
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_FALSE(IMUIUtility::loadingView());
    // The service must work again before the retry is tapped. The retry fills the same screen, and
    // the path has then seen two requests.
    coupons->setFailure(false);
    ASSERT_TRUE(ui::drive::tapAlertButton("重试"));
    settle();
    EXPECT_EQ(listedCodes(*screen), (std::vector<std::string>{"QV500A", "QV1050B"}));
    EXPECT_EQ(requestsTo(peer::CouponService::kListPath).size(), 2u);
}

// Leaving while the list or an added code is on its way takes the loading view down; the
// late reply changes nothing.
TEST_F(CouponScreenTest, LeavingWhileARequestRunsTakesTheLoadingViewDown) {
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    // The peer holds both replies until the screen has gone.
    struct Gate {
        // A promise can be set only once, a second set_value() throws, hence the `done` flag. The
        // destructor releases as well, so waiting handlers go on even when an ASSERT ends the test
        // early.
        std::promise<void> promise;
        ~Gate() { release(); }
        void release() {
            if (!done) promise.set_value();
            done = true;
        }
        bool done = false;
    } gate;
    std::shared_future<void> open = gate.promise.get_future().share();
    // Installed after openScreen(), so the first list was answered normally. Each handler holds
    // its own copy of the shared future, which stays valid even after this function's locals are
    // gone.
    for (const char* path : {peer::CouponService::kAddPath, peer::CouponService::kListPath})
        http.onHandler("POST", path, [open](const peer::HttpExchange&) {
            open.wait();
            return peer::HttpReply::json(R"({"respCode":0,"respData":[]})");
        });
    ui::drive::type(*screen->couponAddView->passwordTextField, "NEW2000");
    ASSERT_TRUE(ui::drive::tap(*screen->couponAddView->submitButton));
    // Shows that the loading view was up at all; without it the check after the pop would prove
    // nothing.
    ASSERT_TRUE(IMUIUtility::loadingView());
    rootNav->popViewController(false);
    // Drops the test's own reference, so that nothing here keeps the popped screen alive.
    screen.reset();
    EXPECT_FALSE(IMUIUtility::loadingView());

    // The list request of a screen that goes at once.
    auto req = std::make_shared<IMCouponReqDataModel>();
    req->postId = std::string("123");
    auto quick = IMCouponViewController::initWithCouponReq(req);
    ui::drive::advance(0.2);  // a push asked during the pop would be dropped
    rootNav->pushViewController(quick, false);
    // Called for its effect, not its result: asking for the view makes the screen load, and the
    // loading view is expected at once.
    quick->view();
    ASSERT_TRUE(IMUIUtility::loadingView());
    rootNav->setIgnoreNO();  // the push has shown its screen: the pop goes through
    rootNav->popViewController(false);
    quick.reset();
    // The gate is still closed, so it is the leaving and not a reply that took the loading view
    // down.
    EXPECT_FALSE(IMUIUtility::loadingView());
    // Only now do the held replies come in, after both screens have been left; they must not bring
    // the loading view back.
    gate.release();
    settle();
    EXPECT_FALSE(IMUIUtility::loadingView());
    EXPECT_EQ(requestsTo(peer::CouponService::kAddPath).size(), 1u);
}

TEST_F(CouponScreenTest, Screenshot) {
    // Starts with one code chosen, so the picture shows a ticked coupon.
    makeRow("QV500A", row->reqCouponDateModel);
    auto screen = openScreen();
    ASSERT_TRUE(screen);
    ui::drive::settle();
    auto image = ui::Renderer::render(*window);
    // An image has to come out on every run, whether or not a screenshot file is asked for.
    ASSERT_TRUE(image);
    ui::Renderer::saveScreenshotIfRequested(*window, "promotion_coupon_screen");
    confirm(*screen);
    ui::drive::settle();
    ui::Renderer::saveScreenshotIfRequested(*window, "promotion_coupon_row");
}
