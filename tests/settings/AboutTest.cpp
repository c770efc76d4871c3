/*
 * Drives the about, agreement and help screens with simulated taps and navigation, then checks
 * their layout, uploads and page loads. The fixture starts an HTTP peer, points the service hosts
 * at it and puts a navigation controller in the window; tests push a screen, advance time and look
 * at the result. Requests must be finished before the peer stops, so teardown waits for them.
 */
#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "render/Renderer.h"
#include "settings/about/IMAboutViewController.h"
#include "settings/about/IMCommonProblemViewController.h"
#include "settings/about/IMNegotiateViewController.h"
#include "shell/state/IMVersionManager.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "widgets/web/IMWebView.h"

#include "tests/settings/SettingsFixture.h"

#include <fstream>

// The about, agreement and help screens over a base screen, the web API on the local peer.
class AboutTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // A failure here leaves SetUp, and the test body is then skipped, so no test runs without
        // its peer. The base address is asked for only once the peer has started.
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        nav = std::make_shared<ui::NavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        auto& reporter = IMReport::shareIntance();
        // Lets queued reports, uploads and other requests finish, up to the limit given. Stopping
        // the peer earlier would cut them off and let their failures run into the next test.
        fd::RunLoop::main().runUntil([&] {
            reporter.waitForQueue();
            return !reporter.isUploading() && HttpTransport::shared().runningCount() == 0;
        }, 10);
        http.stop();
        SettingsTest::TearDown();
    }
    // Hands back the same pointer with its type kept, so callers can reach the screen's own
    // members. The half second lets the screen appear before it is checked.
    template <class T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen) {
        nav->pushViewController(screen, false);
        ui::drive::advance(0.5);
        return screen;
    }
    // Without a hint on screen this is empty text, so a comparison fails cleanly instead of
    // reading through null.
    std::string hint() { return IMUIUtility::hintView() ? IMUIUtility::hintView()->detailsLabelText() : ""; }

    peer::HttpPeer http;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(AboutTest, VersionTextJoinsBuildAndShortVersion) {
    // A bundle of version 3.2.1, short version 3.2.
    const std::string original = fd::Bundle::main().resourcesPath();
    const auto folder = std::filesystem::temp_directory_path() / ("tessel-about-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.json") << R"({"CFBundleVersion": "3.2.1", "CFBundleShortVersionString": "3.2"})";
    fd::Bundle::main().setResourcesPath(folder.string());
    // Called after each change of the resources path, so the version manager takes up the bundle
    // now in place: the test's here, the original one below for later tests.
    IMVersionManager::shareInstance().checkNativeVersion();
    const std::string text = IMAboutViewController::versionText();
    fd::Bundle::main().setResourcesPath(original);
    IMVersionManager::shareInstance().checkNativeVersion();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(text, "V3.2.1-3.2");
}

// Positions come from divisions such as a third of the width, so exact equality would be too
// strict.
static void aboutExpectNear(const ui::Rect& a, const ui::Rect& b) {
    EXPECT_NEAR(a.x(), b.x(), 0.01);
    EXPECT_NEAR(a.y(), b.y(), 0.01);
    EXPECT_NEAR(a.width(), b.width(), 0.01);
    EXPECT_NEAR(a.height(), b.height(), 0.01);
}

TEST_F(AboutTest, LayoutAndTheAgreement) {
    auto about = push(std::make_shared<IMAboutViewController>());
    const double w = ui::Screen::main().bounds().width();
    const double h = ui::Screen::main().size().height;
    EXPECT_EQ(about->title(), "关于我们");
    // For a width of 320 the logo is 106.67 square at y 30, and the image below it starts at 30 +
    // 106.67 + 30 = 166.67 with a height of 53.33.
    aboutExpectNear(about->logoImage->frame(), ui::Rect(w / 3, 30, w / 3, w / 3));
    aboutExpectNear(about->logoLabelImage->frame(), ui::Rect(w / 3, 30 + w / 3 + 30, w / 3, w / 6));
    EXPECT_EQ(about->promptLabel->text(), IMAboutViewController::versionText());
    EXPECT_NEAR(about->promptLabel->frame().y(), about->logoLabelImage->frame().maxY(), 0.01);
    EXPECT_NEAR(about->promptLabel->frame().midX(), w / 2, 0.5);
    const auto bottom = about->rightLabel->frame();
    // With a height of 480 the label ends at 480 - 64 - 15 = 401; the link starts 35 above the
    // label's top.
    EXPECT_NEAR(bottom.maxY(), h - 64 - 15, 0.01);
    EXPECT_NEAR(about->treatyLink->frame().y(), bottom.y() - 35, 0.01);
    EXPECT_EQ(about->treatyLink->title(ui::StateNormal), "用户协议");
    ui::Renderer::saveScreenshotIfRequested(*window, "settings_about");

    ASSERT_TRUE(ui::drive::tap(*about->treatyLink));
    ui::drive::advance(1);
    // The cast is also the check of what was pushed: another screen on top gives null, and the
    // ASSERT stops before it is used.
    auto agreement = std::dynamic_pointer_cast<IMNegotiateViewController>(nav->viewControllers().back());
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->title(), "用户协议");
    // The text is longer than the screen: the page scrolls.
    const auto& scroll = *agreement->negotiateScrollView;
    EXPECT_EQ(agreement->negotiateLabel->frame().x(), 10);
    // The page height follows the laid-out text plus 20, so a longer text scrolls further.
    EXPECT_EQ(scroll.contentSize().height, agreement->negotiateLabel->frame().height() + 20);
    EXPECT_GT(agreement->negotiateLabel->frame().height(), 0);
}

TEST_F(AboutTest, SeventhTapOnTheLogoShakesItAndUploadsTheRecords) {
    auto about = push(std::make_shared<IMAboutViewController>());
    // Six taps, a pause of a second, then six more make twelve without an upload, so the pause
    // starts the count again. The tap after them is the seventh of its run and sets off both the
    // shake and the upload.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ui::drive::tap(*about->logoImage));
        ui::drive::advance(0.1);
    }
    EXPECT_FALSE(about->logoImage->layer().animationForKey("shakeAnimation"));
    ui::drive::advance(1);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ui::drive::tap(*about->logoImage));
        ui::drive::advance(0.1);
    }
    EXPECT_EQ(http.requestsTo(IMReport::kUploadPath).size(), 0u);
    ASSERT_TRUE(ui::drive::tap(*about->logoImage));
    EXPECT_TRUE(about->logoImage->layer().animationForKey("shakeAnimation"));
    // The upload is a real request to the peer, so the loop runs until it arrives rather than for
    // a fixed time.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !http.requestsTo(IMReport::kUploadPath).empty(); }, 10));
    ui::drive::advance(1);
    EXPECT_FALSE(about->logoImage->layer().animationForKey("shakeAnimation"));
}

TEST_F(AboutTest, HelpPageTakesTheTicketOnlyWhenThereIsOne) {
    struct Case {
        std::optional<std::string> ppu;
        std::optional<std::string> cookie;
    };
    const std::string ticket = "PPU=\"UID=700&TK=t1\";";
    // No ticket and an empty ticket must both send no cookie; a real ticket is passed on
    // unchanged.
    for (const auto& c : {Case{std::nullopt, std::nullopt}, Case{std::string(), std::nullopt}, Case{ticket, ticket}}) {
        IMMemMgr::sharedInstance().userPPU = c.ppu;
        auto help = push(std::make_shared<IMCommonProblemViewController>());
        EXPECT_EQ(help->title(), "常见问题");
        ASSERT_EQ(help->webView->loads().size(), 1u);
        EXPECT_EQ(help->pageURL(), http.baseUrl() + "/mobile/static/cjwtxq.html");
        // A prefix test, so the loaded address may carry more after the page's own.
        EXPECT_EQ(help->webView->loads()[0].rfind(help->pageURL(), 0), 0u);
        EXPECT_EQ(help->requestCookie(), c.cookie);
        const auto& headers = help->webView->loadHeaders()[0];
        // Turns a missing header into nullopt, so one comparison catches both a wrong cookie and
        // one that should not be there.
        EXPECT_EQ(headers.count("Cookie") ? std::optional<std::string>(headers.at("Cookie")) : std::nullopt, c.cookie);
        nav->popViewController(false);
        ui::drive::advance(0.5);
    }
}

TEST_F(AboutTest, HelpPageShowsLoadingAndFailure) {
    auto help = push(std::make_shared<IMCommonProblemViewController>());
    EXPECT_TRUE(IMUIUtility::loadingView());
    help->webView->finishLoad();
    ui::drive::advance(0.5);
    // Either no loading view or a hidden one counts as gone.
    EXPECT_FALSE(IMUIUtility::loadingView() && !IMUIUtility::loadingView()->isHidden());

    nav->popViewController(false);
    ui::drive::advance(0.5);
    help = push(std::make_shared<IMCommonProblemViewController>());
    help->webView->failLoad(-1009, "offline");
    ui::drive::advance(0.1);
    // The hint is the page's own message, not the "offline" text of the error.
    EXPECT_EQ(hint(), "加载失败");
    EXPECT_FALSE(IMUIUtility::loadingView() && !IMUIUtility::loadingView()->isHidden());
}
