/*
 * Drives the share panel with simulated taps and checks both ends: what reaches the ShareKit and
 * WeChatKit singletons, and what the panel's delegate and the alert report back. The fixture
 * resets those singletons and the picture cache, registers the channels and then builds the panel,
 * since shared state outlives a single test. A test opens the panel, taps a channel by its number
 * and then plays the answer itself, through finish() for ShareKit or a return URL for WeChat. The
 * clock is advanced by the panel's animation time after opening and tapping, so the checks see the
 * finished state.
 */
#include "WidgetTest.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "render/Renderer.h"
#include "services/ShareKit.h"
#include "services/WeChatKit.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "widgets/ImageDownloader.h"
#include "widgets/share/IMShareKitView.h"

#include <regex>

namespace {

// Keeps the calls in arrival order, so a test can check their number as well as their values.
struct Opener : IMShareKitViewDelegate {
    std::vector<int> willShare;
    std::vector<std::pair<int, int>> outcomes;
    void imShareKitViewWillShare(IMShareKitView&, int channel) override { willShare.push_back(channel); }
    void imShareKitViewDidShare(IMShareKitView&, int channel, int result) override {
        outcomes.emplace_back(channel, result);
    }
};

class ShareKitTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        IMShareKitView::resetForTesting();
        fd::ShareKit::shared().reset();
        fd::WeChatKit::shared().reset();
        ImageDownloader::shared().clearCache();
        // Has to follow the resets: the registration test compares the kit's list as a whole, so
        // it must hold just this one round.
        IMShareKitView::registerAll();
        panel = IMShareKitView::shareView();
        // With this on, an outcome also raises an alert; TipSettingStaysAndKickoutCloses switches
        // it off again through showIsShowCallbackTip.
        panel->hasCallbackTip = true;
        panel->shareContentWithInfo(
            {{"title", "招聘会"}, {"content", "本周六"}, {"url", "http://a.test/fair"}, {"imgUrl", nullptr}});
    }
    void TearDown() override {
        IMShareKitView::resetForTesting();
        WidgetTest::TearDown();
    }
    // Looks the item up by channel number, because its position in the panel follows another
    // order. The result is null when the panel has no such item.
    IMShareKitItem* item(int type) {
        for (auto* i : ui::drive::findAll<IMShareKitItem>(*panel))
            if (i->type == type) return i;
        return nullptr;
    }
    void open() {
        panel->show(opener);
        // The opening animation must be over before a test taps an item or reads its frame.
        ui::drive::advance(IMShareKitView::kDuration);
    }
    // A fatal assertion in here leaves this helper alone; the calling test goes on and fails at
    // its own checks.
    void tapChannel(int type) {
        ASSERT_TRUE(item(type));
        ASSERT_TRUE(ui::drive::tap(*item(type)->button));
        ui::drive::advance(IMShareKitView::kDuration);
    }
    // An empty string stands for "no alert is showing", which lets a test compare with "" to prove
    // that none came up.
    std::string alertMessage() {
        auto* alert = ui::drive::find<ui::AlertView>(*window);
        return alert && alert->isVisible() ? alert->message() : "";
    }
    std::shared_ptr<IMShareKitView> panel;
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
};

TEST_F(ShareKitTest, PanelLayoutFollowsThePlaceColumn) {
    open();
    EXPECT_EQ(panel->frame(), window->bounds());
    // The sheet is 310 high and stands on the window's foot, so its top is at 568 - 310 = 258.
    EXPECT_EQ(panel->shareContent->frame(), (ui::Rect{0, 568 - 310, 320, 310}));
    auto items = ui::drive::findAll<IMShareKitItem>(*panel);
    ASSERT_EQ(items.size(), 6u);
    // Channel numbers in the order they are displayed, three to a line: 3, 2, 4 above 6, 1, 0.
    const int order[] = {3, 2, 4, 6, 1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i]->type, order[i]);
        EXPECT_EQ(items[i]->frame(), (ui::Rect{0 + 10 + 100.0 * (i % 3), 110.0 * (i / 3) + 34, 100, 100}));
        EXPECT_EQ(items[i]->button->frame(), (ui::Rect{20, 10, 60, 60}));
        EXPECT_EQ(items[i]->textlabel->frame(), (ui::Rect{5, 75, 90, 20}));
    }
    // The button ends at 260 + 50 = 310, exactly the height of the sheet.
    EXPECT_EQ(panel->btnCancel->frame(), (ui::Rect{0, 260, 320, 50}));
    EXPECT_TRUE(ui::drive::findByText(*panel, "分享到"));
    EXPECT_TRUE(ui::drive::findByText(*panel, "朋友圈"));
    ui::Renderer::saveScreenshotIfRequested(*window, "share_panel");
    // An unknown type shows the fallback picture and no caption.
    auto odd = ui::make<IMShareKitItem>(ui::Rect{0, 0, 100, 100}, std::weak_ptr<IMShareKitItemDelegate>(), 9);
    EXPECT_EQ(odd->textlabel->text(), "");
}

TEST_F(ShareKitTest, RegistrationKeepsItsOrderAndSettings) {
    // A reference to the shared settings, not a copy: the assignments further down change what
    // registerAll() reads.
    auto& keys = IMShareKitKeys::settings();
    // These lines check the shape of each value, not the value itself; regex_match demands that
    // the whole string fits the pattern.
    EXPECT_TRUE(std::regex_match(keys.weChatAppId, std::regex("wx[0-9a-f]{16}")));
    EXPECT_TRUE(std::regex_match(keys.shareKitAppKey, std::regex("[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(keys.sinaAppKey, std::regex("[0-9]{10}")));
    EXPECT_TRUE(std::regex_match(keys.sinaAppSecret, std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(std::regex_match(keys.qqAppId, std::regex("[0-9]{10}")));
    EXPECT_TRUE(std::regex_match(keys.qqAppSecret, std::regex("[0-9A-Za-z]{16}")));
    // The redirect address contains the app key, so the two settings have to be changed together.
    EXPECT_NE(keys.sinaRedirect.find("/apps/" + keys.sinaAppKey + "/privilege/oauth"), std::string::npos);
    EXPECT_EQ(fd::WeChatKit::shared().appId(), keys.weChatAppId);
    EXPECT_EQ(fd::WeChatKit::shared().appDescription(), "2.0");
    // Compared as a whole list, so a missing, repeated or reordered channel fails.
    EXPECT_EQ(fd::ShareKit::shared().registrations,
              (std::vector<std::string>{"app", "sina", "qq", "qzone", "tencentweibo", "sms"}));
    EXPECT_TRUE(fd::ShareKit::shared().singleSignOn());

    // A changed setting is what the next registration uses.
    std::string kept = keys.qqAppId;
    keys.qqAppId = "2000000001";
    fd::ShareKit::shared().reset();
    IMShareKitView::registerAll();
    EXPECT_EQ(fd::ShareKit::shared().keys(fd::ShareChannel::QQFriends).at("appId"), "2000000001");
    // The settings are shared, so the old value goes back for whatever runs next. A failed EXPECT
    // above still gets here, a failed ASSERT would not.
    keys.qqAppId = kept;
}

// The same content is worded differently per channel: SMS gets one joined line, QQ gets the parts
// in separate fields.
TEST_F(ShareKitTest, ShareKitTextsPerChannel) {
    open();
    tapChannel(6);
    // Choosing a channel also closes the panel, so it has to be shown again for the second share.
    EXPECT_EQ(panel->superview(), nullptr);
    open();  // opened again without a content change: the same content
    tapChannel(0);
    auto& shares = fd::ShareKit::shared().shares;
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].channel, fd::ShareChannel::SMS);
    // Built as title, ": ", content, a blank, the address and one more blank at the end; the
    // trailing blank is part of the expected text.
    EXPECT_EQ(shares[0].content.text, "招聘会: 本周六 http://a.test/fair ");
    EXPECT_EQ(shares[1].channel, fd::ShareChannel::QQFriends);
    EXPECT_EQ(shares[1].content.text, "本周六");
    EXPECT_EQ(shares[1].content.title, "招聘会");
    EXPECT_EQ(shares[1].content.description, "本周六");
    EXPECT_EQ(opener->willShare, (std::vector<int>{6, 0}));
}

TEST_F(ShareKitTest, ShareKitOutcomesAndTheirAlerts) {
    // Each case plays one ShareKit answer. The outcome is 0 for success, 1 for failure and 2 for
    // cancel, and nullopt means the delegate hears nothing. Code -103 is special: on channel 4 it
    // counts as a cancel, on channel 1 it is passed over, and neither shows an alert.
    struct Case {
        int channel;
        fd::ShareState state;
        int code;
        std::optional<int> outcome;
        std::string alert;
    } cases[] = {
        {0, fd::ShareState::Success, 0, 0, "分享成功"},
        {0, fd::ShareState::Cancel, 0, 2, ""},
        {0, fd::ShareState::Fail, 5, 1, "分享失败"},
        {4, fd::ShareState::Fail, -103, 2, ""},
        {1, fd::ShareState::Fail, -103, std::nullopt, ""},
    };
    for (auto& c : cases) {
        // Cleared per case, so the size check below counts this case's call alone.
        opener->outcomes.clear();
        open();
        tapChannel(c.channel);
        fd::ShareKit::shared().finish(c.state, c.code);
        if (c.outcome) {
            ASSERT_EQ(opener->outcomes.size(), 1u) << c.channel;
            EXPECT_EQ(opener->outcomes[0], std::make_pair(c.channel, *c.outcome));
        } else {
            EXPECT_TRUE(opener->outcomes.empty());
        }
        EXPECT_EQ(alertMessage(), c.alert) << c.channel << " " << c.code;
        if (!c.alert.empty()) {
            // An alert left open would be found by the next case; the cancel case right after the
            // success expects none.
            ui::drive::tapAlertButton("确定");
            ui::drive::advance(ui::AlertView::kDismissDuration);
        }
    }
}

TEST_F(ShareKitTest, KeysNeverReachTheLog) {
    std::vector<std::string> lines;
    bool wasEnabled = fd::Log::isEnabled();
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    // SetUp registered before the sink was in place, so registration is repeated here to catch the
    // lines it writes.
    fd::ShareKit::shared().reset();
    fd::WeChatKit::shared().reset();
    IMShareKitView::registerAll();
    // One channel of each kind: 3 goes out through WeChat, 4 through ShareKit.
    for (int channel : {3, 4}) {
        open();
        tapChannel(channel);
    }
    fd::ShareKit::shared().finish(fd::ShareState::Fail, 1);
    panel->handleOpenURL("wb" + IMShareKitKeys::settings().sinaAppKey + "://response");
    // The sink writes into the local vector, so it has to be taken out before this function
    // returns.
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(wasEnabled);
    // With nothing captured, the loop below would pass without checking a single line.
    EXPECT_FALSE(lines.empty());  // the share itself was logged
    auto& keys = IMShareKitKeys::settings();
    for (const auto& line : lines)
        for (const auto& secret : {keys.sinaAppSecret, keys.qqAppSecret, keys.shareKitAppKey})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(ShareKitTest, WeChatSharesAndAnswers) {
    auto& wx = fd::WeChatKit::shared();
    auto picture = ui::Image::filled({300, 200}, 1, ui::Color::green());
    // Handing over the picture itself means there is nothing to download, so the message is
    // already sent when the tap returns.
    panel->shareContentWithInfo({{"title", "招聘会"}, {"content", "本周六"}, {"url", "http://a.test/fair"}}, picture);
    open();
    tapChannel(3);
    ASSERT_EQ(wx.sent.size(), 1u);
    // Channel 3 becomes scene 1, and its title is the title and the content run together without a
    // separator. Channel 2, tested further down, sends the title alone.
    EXPECT_EQ(wx.sent[0].scene, 1);
    EXPECT_EQ(wx.sent[0].title, "招聘会本周六");
    EXPECT_EQ(wx.sent[0].webpageUrl, "http://a.test/fair");
    // Content with an address goes out as a link, where the picture travels as the thumbnail;
    // imageData is filled when there is no address.
    EXPECT_TRUE(wx.sent[0].imageData.empty());
    // Decoding the bytes proves that the thumbnail is a readable image and not merely non-empty.
    auto thumb = ui::Image::fromData({wx.sent[0].thumbnail.begin(), wx.sent[0].thumbnail.end()});
    ASSERT_TRUE(thumb);

    // The answer comes back through the URL hand-over; a cancel shows its alert.
    EXPECT_TRUE(panel->handleOpenURL(wx.returnURL(-2)));
    // Answer code -2 turns into result 2, reported under channel 3, the one that was tapped.
    EXPECT_EQ(opener->outcomes.back(), std::make_pair(3, 2));
    EXPECT_EQ(alertMessage(), "分享已取消");
    EXPECT_FALSE(panel->handleOpenURL("otherapp://x"));
    EXPECT_TRUE(panel->handleOpenURL("tencent" + IMShareKitKeys::settings().qqAppId + "://back"));
}

TEST_F(ShareKitTest, WeChatWaitsForThePictureAndSharesNothingWithoutIt) {
    auto& wx = fd::WeChatKit::shared();
    peer::HttpPeer peer;
    auto png = ui::Image::filled({50, 50}, 1, ui::Color::red())->pngData();
    // Held until the tap is done, so the share cannot find the picture already there.
    auto picture = peer::HttpReply::text(std::string(png.begin(), png.end()), "image/png");
    picture.hold = true;
    peer.on("GET", "/a.png", picture);
    peer.on("GET", "/gone.png", peer::HttpReply::text("", "text/plain", 404));
    ASSERT_GT(peer.start(), 0);
    // Runs the main loop until no download is pending; false means the limit of 10 was reached
    // first.
    auto waitForDownloads = [] {
        return fd::RunLoop::main().runUntil([] { return ImageDownloader::shared().pendingCount() == 0; }, 10);
    };
    panel->shareContentWithInfo({{"title", "t"}, {"content", "c"}, {"imgUrl", peer.baseUrl() + "/a.png"}});
    open();
    tapChannel(2);
    // Waits until the server has the request. Its reply is held, so the empty list checked next
    // shows that the share really waits for the picture.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return peer.requestsTo("/a.png").size() == 1; }, 10));
    EXPECT_TRUE(wx.sent.empty());
    peer.releaseHeld();
    ASSERT_TRUE(waitForDownloads());
    ASSERT_EQ(wx.sent.size(), 1u);
    EXPECT_EQ(wx.sent[0].title, "t");
    EXPECT_FALSE(wx.sent[0].imageData.empty());
    // The share that goes out late does not bring the panel back on screen.
    EXPECT_TRUE(ui::drive::findAll<IMShareKitItem>(*window).empty());

    panel->shareContentWithInfo({{"title", "t"}, {"content", "c"}, {"imgUrl", peer.baseUrl() + "/gone.png"}});
    open();
    tapChannel(2);
    ASSERT_TRUE(waitForDownloads());
    // Still the one message from the first half: the 404 sends nothing, tells the delegate nothing
    // and is not asked for again.
    EXPECT_EQ(wx.sent.size(), 1u);
    EXPECT_TRUE(opener->outcomes.empty());
    EXPECT_EQ(peer.requestsTo("/gone.png").size(), 1u);
}

TEST_F(ShareKitTest, WeChatTextMessages) {
    auto& wx = fd::WeChatKit::shared();
    // The first argument is the WeChat scene itself, not a channel number of the panel. An empty
    // text is sent all the same.
    panel->shareWeiXinTextContent(0, "来看看这个职位");
    panel->shareWeiXinTextContent(1, "");
    ASSERT_EQ(wx.sent.size(), 2u);
    EXPECT_TRUE(wx.sent[0].textOnly);
    EXPECT_EQ(wx.sent[0].scene, 0);
    EXPECT_EQ(wx.sent[0].text, "来看看这个职位");
    EXPECT_EQ(wx.sent[1].scene, 1);
    EXPECT_TRUE(wx.sent[1].text.empty());
    wx.installed = false;
    panel->shareWeiXinTextContent(0, "x");
    // Unchanged at 2, so a missing WeChat stops the message before it is handed over.
    EXPECT_EQ(wx.sent.size(), 2u);
}

TEST_F(ShareKitTest, MissingOrOldWeChatShowsWhy) {
    auto& wx = fd::WeChatKit::shared();
    wx.supported = false;
    open();
    tapChannel(2);
    EXPECT_EQ(alertMessage(), "您的微信版本过低，请先升级微信");
    // The first alert must be gone before the next check, which reads whichever alert it finds in
    // the window.
    ui::drive::tapAlertButton("确定");
    ui::drive::advance(ui::AlertView::kDismissDuration);
    // supported is still false here, so getting the "not installed" message shows that
    // installation is checked before the version.
    wx.installed = false;
    EXPECT_FALSE(panel->wxIsAvailable());
    EXPECT_EQ(alertMessage(), "您还没有安装微信，请先安装微信");
    EXPECT_TRUE(wx.sent.empty());
}

TEST_F(ShareKitTest, TipSettingStaysAndKickoutCloses) {
    panel->showIsShowCallbackTip(opener, false);
    ui::drive::advance(IMShareKitView::kDuration);
    ASSERT_TRUE(ui::drive::tap(*panel->btnCancel));
    ui::drive::advance(IMShareKitView::kDuration);
    EXPECT_EQ(panel->superview(), nullptr);
    // open() uses plain show(), which leaves the tip setting from the earlier call in force: the
    // delegate still hears the success, but no alert appears.
    open();
    tapChannel(0);
    fd::ShareKit::shared().finish(fd::ShareState::Success);
    EXPECT_EQ(opener->outcomes.back(), std::make_pair(0, 0));
    EXPECT_EQ(alertMessage(), "");

    open();
    // The close-all notification takes the panel down as the cancel button does.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(IMShareKitView::kDuration);
    EXPECT_EQ(panel->superview(), nullptr);
}
}  // namespace
