/*
 * Drives single controls by touch or by direct calls and checks their state, the events they send
 * and where they lay out their parts. The controls that take touches are first added to the
 * fixture's window. The web view loads nothing by itself here: a load stays open until the test
 * finishes or fails it, and a recording delegate keeps the order of events. Calls to other
 * applications end in the shared UrlOpener, whose record outlives a test and is therefore cleared
 * first.
 */
#include "UiTest.h"

#include "foundation/UrlOpener.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/WebView.h"

using namespace ui;

using ControlTest = UiTest;

TEST_F(ControlTest, SwitchSliderAndPageControlSendValueChanged) {
    auto sw = make<Switch>(Point{10, 10});
    auto slider = make<Slider>(Rect(10, 60, 200, 30));
    slider->minimumValue = 0, slider->maximumValue = 100;
    auto pages = make<PageControl>(Rect(10, 100, 200, 37));
    pages->setNumberOfPages(3);
    // The list type is spelled out because the three pointers have different types and only their
    // common base lets them share one loop.
    for (View* v : std::initializer_list<View*>{sw.get(), slider.get(), pages.get()}) window->addSubview(v->sharedSelf());
    int changes = 0;
    for (Control* c : std::initializer_list<Control*>{sw.get(), slider.get(), pages.get()})
        c->addTarget(this, [&](Control&) { ++changes; }, ValueChanged);
    drive::tap(*sw);
    EXPECT_TRUE(sw->isOn());
    drive::tap(*sw);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 2);
    // The middle of a 200-point slider running from 0 to 100 gives 50; dragging 50 points further
    // adds a quarter of the range, which gives 75.
    drive::tap(*slider);
    EXPECT_NEAR(slider->value(), 50, 0.5);
    drive::drag(*slider, {50, 0});
    EXPECT_NEAR(slider->value(), 75, 0.5);
    // The slider's tap and drag sent changes of their own, so the count starts afresh for the
    // pages.
    changes = 0;
    // The control spans x 10 to 210, so its halves meet at 110: 200 steps forward and 20 steps
    // back.
    drive::tapAt({200, 118});  // right half
    EXPECT_EQ(pages->currentPage(), 1);
    drive::tapAt({20, 118});
    drive::tapAt({20, 118});  // already on the first page
    EXPECT_EQ(pages->currentPage(), 0);
    // Three taps give two changes, 0 to 1 and 1 to 0; the tap on the first page moves nothing and
    // sends nothing.
    EXPECT_EQ(changes, 2);
    pages->hidesForSinglePage = true;
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
}

TEST_F(ControlTest, SpinnerShowsOnlyWhileTurning) {
    auto spinner = make<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    EXPECT_EQ(spinner->frame().size, (Size{20, 20}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // The flag acts at once, even on a spinner that has already stopped and hidden.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

namespace {
// Writes every callback into one list, so the order across different callbacks can be compared; a
// URL containing "blocked" is refused.
struct Page : WebViewDelegate {
    std::vector<std::string> events;
    bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType) override {
        events.push_back("ask " + url);
        return url.find("blocked") == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
    void didFailLoadWithError(WebView&, int code, const std::string&) override { events.push_back("fail " + std::to_string(code)); }
};
}  // namespace

TEST_F(ControlTest, WebViewRecordsLoadsAndLetsTheTestPlayThePage) {
    fd::UrlOpener::shared().clear();
    auto web = make<WebView>(Rect(0, 64, 320, 504));
    auto page = std::make_shared<Page>();
    web->delegate = page;
    EXPECT_TRUE(web->loadRequest("https://example.test/a"));
    EXPECT_TRUE(web->isLoading());
    web->finishLoad();
    // A refused request leaves only its "ask" in the events, with no start after it.
    EXPECT_FALSE(web->loadRequest("https://example.test/blocked"));
    EXPECT_TRUE(web->followLink("https://example.test/b"));
    web->failLoad(-1009, "offline");
    EXPECT_EQ(page->events, (std::vector<std::string>{"ask https://example.test/a", "start", "finish",
                                                      "ask https://example.test/blocked", "ask https://example.test/b",
                                                      "start", "fail -1009"}));
    // A followed link and a refused request are not counted among the loads, though the delegate
    // was asked about both.
    EXPECT_EQ(web->loads(), (std::vector<std::string>{"https://example.test/a"}));
    EXPECT_TRUE(web->goBack());
    EXPECT_EQ(web->currentURL(), "https://example.test/a");
    // Plays the page's script engine: the test decides what each script returns, and the view
    // records the scripts it was given.
    web->scriptAnswer = [](const std::string& s) { return s == "document.title" ? "标题" : ""; };
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "标题");
    EXPECT_EQ(web->scripts().size(), 1u);
    EXPECT_TRUE(web->loadRequest("tel:4008000000"));
    EXPECT_EQ(fd::UrlOpener::shared().opened(), (std::vector<std::string>{"tel:4008000000"}));
    EXPECT_EQ(web->currentURL(), "https://example.test/a");  // a call does not navigate
}

// A title or image inset shrinks the box the part is aligned in: aligned to an edge, the part moves
// by that edge's inset; centred, by half the difference of the two opposite insets.
TEST_F(ControlTest, ButtonInsetsMoveAPartByItsAlignment) {
    struct Case {
        const char* name;
        ContentHorizontalAlignment across;
        EdgeInsets image, title;
        Point imageMoved, titleMoved;
    };
    // Insets run top, left, bottom, right. Centred with left -15 moves (-15 - 0) / 2 = -7.5; the
    // pair -7 and 7 moves (-7 - 7) / 2 = -7. Left-aligned with left -10 moves the full -10, while
    // top 2 still moves 1, since the height stays centred. Right-aligned, a left inset of 4 moves
    // nothing.
    const Case cases[] = {
        {"centred back button", ContentHorizontalAlignment::Center, {0, -15, 0, 0}, {3, 0, 0, 0}, {-7.5, 0}, {0, 1.5}},
        {"centred, paired", ContentHorizontalAlignment::Center, {0, -7, 0, 7}, {0, 10, 0, -10}, {-7, 0}, {10, 0}},
        {"left-aligned", ContentHorizontalAlignment::Left, {2, -10, 0, 0}, {2, -5, 0, 0}, {-10, 1}, {-5, 1}},
        {"right-aligned", ContentHorizontalAlignment::Right, {0, 0, 0, 10}, {0, 4, 0, 0}, {-10, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        auto button = Button::withType(ButtonType::Custom);
        button->setFrame({0, 0, 100, 30});
        button->setTitle("返回");
        button->setImage(Image::filled({10, 20}, 1, Color::black()));
        button->setContentHorizontalAlignment(c.across);
        window->addSubview(button);
        button->layoutIfNeeded();
        // Copies taken after a first layout with no insets; the second layout is measured against
        // them, so the font's real title width does not matter.
        const Rect image = button->imageView().frame(), title = button->titleLabel().frame();
        button->setImageEdgeInsets(c.image);
        button->setTitleEdgeInsets(c.title);
        button->layoutIfNeeded();
        const Point imageAt = button->imageView().frame().origin, titleAt = button->titleLabel().frame().origin;
        EXPECT_EQ(imageAt, Point(image.x() + c.imageMoved.x, image.y() + c.imageMoved.y)) << c.name;
        EXPECT_EQ(titleAt, Point(title.x() + c.titleMoved.x, title.y() + c.titleMoved.y)) << c.name;
        button->removeFromSuperview();
    }
}
