/*
 * Checks the progress bar on top of a web view by firing load events and stepping the clock. In
 * the first test the web view drives the bar itself; in the second a screen is the delegate and
 * passes the events on. The bar does not exist until the first load starts.
 */
#include "WidgetTest.h"

#include "widgets/web/IMWebView.h"

namespace {
using ProgressWebViewTest = WidgetTest;

TEST_F(ProgressWebViewTest, BarCreepsHoldsAtNineTenthsAndRestartsOnEachStart) {
    auto web = IMWebView::initWithFrame({0, 0, 320, 500});
    window->addSubview(web);
    web->finishLoad();  // a finish before any start shows nothing
    EXPECT_EQ(web->progressBar().bar(), nullptr);
    web->loadRequest("http://a.test/slow");
    auto* bar = web->progressBar().bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 64, 2}));
    ui::drive::advance(5);
    // 288 is nine tenths of 320. The bar waits there with its timer stopped until the load ends.
    EXPECT_DOUBLE_EQ(bar->frame().width(), 288);
    EXPECT_FALSE(web->progressBar().isTicking());
    // A second start begins again from a tenth, with one timer.
    web->followLink("http://a.test/next");
    EXPECT_DOUBLE_EQ(bar->frame().width(), 64);
    ui::drive::advance(0.5);
    // One step of 32 points in half a second, from 64 to 96; a timer left over from the first load
    // would have pushed it further.
    EXPECT_DOUBLE_EQ(bar->frame().width(), 96);
    web->finishLoad();
    EXPECT_DOUBLE_EQ(bar->frame().width(), 320);
    ui::drive::advance(0.5);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ProgressWebViewTest, AScreenTakingTheEventsDrivesTheBar) {
    struct Screen : ui::WebViewDelegate {
        // Held weakly, so the screen does not keep the web view alive; the handlers lock it
        // unchecked and need it to exist.
        std::weak_ptr<IMWebView> web;
        int fails = 0;
        void webViewDidStartLoad(ui::WebView& w) override { web.lock()->imWebViewDidStartLoad(w); }
        void didFailLoadWithError(ui::WebView& w, int c, const std::string& m) override {
            ++fails;
            web.lock()->imWebViewDidFailLoadWithError(w, c, m);
        }
    };
    auto web = IMWebView::initWithFrame({0, 0, 320, 500});
    auto screen = std::make_shared<Screen>();
    screen->web = web;
    web->delegate = screen;
    web->loadRequest("http://a.test/broken");
    ASSERT_TRUE(web->progressBar().bar());
    EXPECT_FALSE(web->progressBar().bar()->isHidden());
    web->failLoad(-1009, "offline");
    EXPECT_EQ(screen->fails, 1);
    // A failure hides the bar at once, without the run to full width that a finished load shows.
    EXPECT_TRUE(web->progressBar().bar()->isHidden());
    EXPECT_FALSE(web->progressBar().isTicking());
}
}  // namespace
