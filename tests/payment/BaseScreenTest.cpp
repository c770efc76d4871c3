/*
 * Presents the payment flow's base screen in a navigation stack and checks its bar, how it closes
 * the flow and the alerts it raises, then tries the picture and message helpers on their own. The
 * shared payment service ties the parts together: the fixture registers a host there, the screen
 * takes a custom bar picture or back button from it, and the host hears when the flow has gone.
 * Dismissals and fades take time, so tests advance the driver before they read the outcome.
 */
#include "foundation/Value.h"
#include "payment/alert/PayQvAlertView.h"
#include "payment/screens/BaseViewController.h"
#include "payment/service/PayQv.h"
#include "payment/service/PayQvDelegate.h"
#include "payment/tools/PayQvTools.h"
#include "render/Renderer.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>

using payqv::BaseViewController;
using payqv::PayQv;
using payqv::PayQvAlertView;
using payqv::PayQvTools;

namespace {

// Keeps one entry per report, so tests can tell a single close from a repeated one. Of the result
// it records only whether there was one.
class BaseScreenHost : public payqv::PayQvDelegate {
public:
    struct Report {
        bool hadResult;
        bool userClosed;
    };
    std::vector<Report> reports;
    void payQvViewDidDisappear(const std::optional<payqv::PayQvResult>& result, bool isUserClosed) override {
        reports.push_back({result.has_value(), isUserClosed});
    }
};

// Overrides the screen's continue hook with a counter, so a tap on the gift alert's continue
// button can be seen without starting a recharge.
class BaseScreenProbe : public BaseViewController {
public:
    int continued = 0;
    void continueRechargeSignInfo() override { ++continued; }
};

class BaseScreenTest : public ::testing::Test {
protected:
    // The service is shared by the whole process, so it is reset before this test's host is
    // registered.
    void SetUp() override {
        window = ui::drive::resetForTesting();
        PayQv::payQvDefaultService().reset();
        host = std::make_shared<BaseScreenHost>();
        PayQv::payQvDefaultService().setDelegate(host);
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        ui::drive::settle();
    }
    // The service outlives the fixture. A bar picture or back button left on it could turn up in a
    // later test that expects the defaults.
    void TearDown() override {
        PayQv::payQvDefaultService().reset();
        PayQv::payQvDefaultService().setNavigationBarBgImage(nullptr);
        PayQv::payQvDefaultService().setNavigationBarBackButton(nullptr);
        fd::setClock(nullptr);
    }
    // Every call builds a new screen and stack. Tests that customise the bar set the service
    // first, so that the screen finds the values when it loads.
    void present() {
        screen = std::make_shared<BaseScreenProbe>();
        nav = std::make_shared<ui::NavigationController>(screen);
        root->presentViewController(nav, false);
        ui::drive::advance(0.5);
    }
    // Takes the last alert found, or null when the window holds none.
    PayQvAlertView* shownAlert() {
        auto all = ui::drive::findAll<PayQvAlertView>(*window);
        return all.empty() ? nullptr : all.back();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<BaseScreenHost> host;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<BaseScreenProbe> screen;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(BaseScreenTest, DefaultBarBackgroundAndBackButton) {
    present();
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgba(241 / 255.0, 241 / 255.0, 241 / 255.0));
    auto& bar = nav->navigationBar();
    ASSERT_TRUE(bar.backgroundImage());
    // A single pixel is enough for a plain colour, as the bar can stretch it to any size.
    EXPECT_EQ(bar.backgroundImage()->size(), ui::Size(1, 1));
    auto pixel = bar.backgroundImage()->pixel(0, 0);
    ASSERT_TRUE(pixel);
    // Channels run from 0 to 1, so they are scaled to 0 to 255 first; the tolerance of 0.5 allows
    // for rounding to whole steps.
    EXPECT_NEAR(pixel->r * 255, 35, 0.5);
    EXPECT_NEAR(pixel->g * 255, 39, 0.5);
    EXPECT_NEAR(pixel->b * 255, 54, 0.5);
    EXPECT_FALSE(bar.isTranslucent());
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());

    auto* back = dynamic_cast<ui::Button*>(screen->backButtonView());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().size, ui::Size(10, 25));
    ASSERT_TRUE(back->image(ui::StateNormal));
    EXPECT_EQ(back->image(ui::StateNormal)->size(), ui::Size(10, 25));
    // The same picture serves both states, so pressing the button does not swap its image.
    EXPECT_EQ(back->image(ui::StateHighlighted), back->image(ui::StateNormal));
    // Compares addresses: the bar item must hold the very button that backButtonView() returns, or
    // taps on one would miss the other.
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->customView.get(), back);
    ui::Renderer::saveScreenshotIfRequested(*window, "payment-base-screen");
}

TEST_F(BaseScreenTest, TheHostsBarPictureAndBackButtonWin) {
    auto picture = ui::Image::filled({1, 1}, 1, ui::Color::rgba(248 / 255.0, 249 / 255.0, 250 / 255.0));
    auto button = ui::make<ui::Button>();
    button->setFrame({0, 0, 50, 30});
    button->setTitle("Back");
    PayQv::payQvDefaultService().setNavigationBarBgImage(picture);
    PayQv::payQvDefaultService().setNavigationBarBackButton(button);
    present();
    // Compares pointers, so the host's own picture has to be used, not one that merely looks like
    // it.
    EXPECT_EQ(nav->navigationBar().backgroundImage(), picture);
    EXPECT_EQ(screen->backButtonView(), button.get());
    // Both screens of the stack hold the shared button: one tap, one close, one report.
    auto second = std::make_shared<BaseScreenProbe>();
    nav->pushViewController(second, false);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*button));
    ui::drive::advance(0.5);
    ASSERT_EQ(host->reports.size(), 1u);
    // A close through the host's own button counts as a user close, just like one through the
    // default button.
    EXPECT_TRUE(host->reports[0].userClosed);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(BaseScreenTest, BackClosesTheWholeFlowAndReportsAUserCloseOnceGone) {
    present();
    // A second screen pushed on the flow closes it all as well.
    auto second = std::make_shared<BaseScreenProbe>();
    nav->pushViewController(second, false);
    ui::drive::settle();
    // Taps the pushed screen's button, not the first one's: back leaves the whole flow here
    // instead of popping one screen.
    ASSERT_TRUE(ui::drive::tap(*second->backButtonView()));
    EXPECT_TRUE(host->reports.empty());  // not before the dismissal has ended
    ui::drive::advance(0.5);
    ASSERT_EQ(host->reports.size(), 1u);
    // No payment took place, so the host gets an empty result along with the user-closed flag.
    EXPECT_FALSE(host->reports[0].hadResult);
    EXPECT_TRUE(host->reports[0].userClosed);
    EXPECT_FALSE(root->presentedViewController());
}

// Type 0 gets the payment wording and 1 the recharge wording; 7 shows that a type other than these
// two also falls to the recharge wording.
TEST_F(BaseScreenTest, AgentAlertWordingByTypeAndItsCloseEndsTheFlow) {
    struct Case {
        int type;
        const char* title;
        const char* message;
    } cases[] = {{0, "支付提示信息", "您好，请您选择推广余额进行付款，或者联系以下代理商进行充值！"},
                 {1, "充值提示信息", "对不起，您不能使用在线充值，请联系以下代理商完成充值！"},
                 {7, "充值提示信息", "对不起，您不能使用在线充值，请联系以下代理商完成充值！"}};
    present();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        screen->showProxyAlertType(fd::Value{{"proxyname", "代理"}}, c.type);
        // Long enough for the alert's fade, which AlertCardTest finds complete after 0.35 s.
        ui::drive::advance(0.4);
        PayQvAlertView* alert = shownAlert();
        ASSERT_EQ(alert, screen->alertView.get());
        // The alert sits in the navigation controller's view, not the screen's, so it covers the
        // navigation bar too.
        EXPECT_EQ(alert->superview(), nav->view().get());
        EXPECT_EQ(alert->frame(), nav->view()->bounds());
        EXPECT_TRUE(ui::drive::findByText(*alert, c.title));
        EXPECT_TRUE(ui::drive::findByText(*alert, c.message));
        EXPECT_TRUE(ui::drive::findByText(*alert, "代理"));
        // Called directly, cancel only takes the alert away. The flow stays open and nothing is
        // reported, which lets the loop reuse the same screen for the next case.
        screen->cancelPayQvAlertView();
        ui::drive::advance(0.4);
        // The pointer is still good here because screen->alertView goes on holding the alert after
        // it leaves the window.
        EXPECT_FALSE(alert->superview());
        EXPECT_TRUE(host->reports.empty());
    }
    screen->showProxyAlertType(fd::Value::object(), 0);
    ui::drive::advance(0.4);
    // Unlike cancel in the loop above, the close button ends the whole flow, so this is the step
    // that produces the one report.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByAccessibilityLabel(*window, PayQvAlertView::kCloseLabel)));
    ui::drive::advance(0.5);
    ASSERT_EQ(host->reports.size(), 1u);
    EXPECT_FALSE(host->reports[0].hadResult);
    EXPECT_TRUE(host->reports[0].userClosed);
}

TEST_F(BaseScreenTest, GiftAlertContinuesOrCancelsAndANewAlertReplacesTheHeldOne) {
    present();
    screen->showGiftMoneyAlertGiftMoney("100.00", "20");
    ui::drive::advance(0.4);
    // A shared copy keeps the first alert alive after the screen replaces it, so the later
    // comparison cannot be fooled by a reused address.
    auto first = screen->alertView;
    ASSERT_TRUE(first);
    EXPECT_TRUE(ui::drive::findByText(*first, "优惠赠送信息"));
    EXPECT_TRUE(ui::drive::findByText(*first, "100.00"));
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByAccessibilityLabel(*window, PayQvAlertView::kContinueLabel)));
    // The hook has run as soon as the tap returns, before the alert has faded out.
    EXPECT_EQ(screen->continued, 1);
    ui::drive::advance(0.4);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(screen->alertView, first);  // kept until the next one

    screen->showGiftMoneyAlertGiftMoney("5", "1");
    ui::drive::advance(0.4);
    EXPECT_NE(screen->alertView, first);
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByAccessibilityLabel(*window, PayQvAlertView::kCancelLabel)));
    ui::drive::advance(0.4);
    // Still 1 from the first alert: cancelling does not continue the recharge, and neither answer
    // closes the flow or reports to the host.
    EXPECT_EQ(screen->continued, 1);
    EXPECT_TRUE(ui::drive::findAll<PayQvAlertView>(*window).empty());
    EXPECT_TRUE(host->reports.empty());
}

TEST_F(BaseScreenTest, ToolsPicturesAndPlainAlert) {
    EXPECT_EQ(PayQvTools::getImageFromBundle("no_such_picture"), nullptr);
    // Recorded with every named picture the resources lack, where the picture checks read them.
    const auto& missed = ui::Image::missedNames();
    // The missed name is recorded with its bundle prefix, not as the bare name that was passed in.
    EXPECT_NE(std::find(missed.begin(), missed.end(), "PayQv.bundle/no_such_picture"), missed.end());
    // A name that climbs out of the bundle gives null.
    EXPECT_EQ(PayQvTools::getImageFromBundle("../images/back"), nullptr);
    EXPECT_EQ(PayQvTools::getImageFromBundle(""), nullptr);
    auto card = PayQvTools::getImageFromBundle("alert_bg");
    ASSERT_TRUE(card);
    // The same size as the alert's cards, so the picture fills a card without scaling.
    EXPECT_EQ(card->size(), ui::Size(280, 233));
    // Insets of 10 keep the edges fixed and leave the middle to stretch: for this 280 by 233
    // picture, 260 by 213.
    EXPECT_EQ(PayQvTools::resizableImage(card)->capInsets(), (ui::EdgeInsets{10, 10, 10, 10}));
    EXPECT_EQ(PayQvTools::resizableImage(nullptr), nullptr);

    auto red = PayQvTools::createImageWithColor(ui::Color::rgba(1, 0, 0));
    EXPECT_EQ(red->size(), ui::Size(1, 1));

    auto box = ui::make<ui::View>(ui::Rect(0, 0, 30, 20));
    box->setBackgroundColor(ui::Color::rgba(0, 0, 1));
    // The box belongs to no window, so a view can be drawn to a picture without being on screen.
    auto drawn = PayQvTools::imageFromView(*box);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size(), ui::Size(30, 20));
    EXPECT_NEAR(drawn->pixel(5, 5)->b, 1, 0.01);

    PayQvTools::showAlertViewMessage("", "订单信息不完整");
    auto alerts = ui::AlertView::visibleAlerts();
    // Counts every visible alert, so it relies on the fixture's reset having left none behind.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "");
    EXPECT_EQ(alerts[0]->message(), "订单信息不完整");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "好的");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
}

}  // namespace
