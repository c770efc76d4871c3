/*
 * Tests the bridge by which a web page gives commands to the app: a page follows a link made of a
 * prefix and base64-encoded JSON, and the web view runs the command instead of loading the
 * address. Answers go back as scripts run in a frame; the helpers here parse those scripts as the
 * page would, so checks are made on session ids, words and decoded picture steps. A local peer
 * serves the page and records uploads and usage reports. The picture tests add a simulated photo
 * library and camera and follow a choice from the action sheet to the uploaded bytes. Two last
 * tests cover the progress bar and the look of the finished screen.
 */
#include "BridgeTestSupport.h"

#include "shell/state/IMVersionManager.h"
#include "net/report/IMReport.h"
#include "net/report/JobGzipUtility.h"
#include "net/WebPageFetcher.h"
#include "foundation/Base64.h"
#include "foundation/Bundle.h"
#include "foundation/ManualClock.h"
#include "render/Renderer.h"
#include "services/ShareKit.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/Button.h"
#include "ui/AlertView.h"
#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/IMPhotoAlbumBrowserViewCell.h"
#include "widgets/web/IMWebView2.h"
#include "widgets/web/WebAlbumPicker.h"
#include "tests/support/RechargeRecord.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Stands in for the screen that owns the web view. It records what it is asked and answers with
// `allow`, so a test can show both that ordinary addresses reach the host and that commands do
// not.
struct Host : IMWebView2Delegate {
    int closes = 0;
    std::vector<std::string> asked;
    bool allow = true;
    void viewControllerWillCloseFromJs() override { ++closes; }
    bool shouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebNavigationType) override {
        asked.push_back(url);
        return allow;
    }
};

// One answer as the page receives it.
struct Answer {
    int frameId;
    std::string sessionId;
    std::string word;    // 'success', 'fail', 'cancel'
    // Stays null for a plain word answer; `statuses` uses that to tell the two kinds apart.
    fd::Value picture;   // a picture step, decoded
    std::string rest;    // what followed the literal, as written
};

// Plays the page's onTesselMAppResponse: the first argument must be one string literal.
Answer readAnswer(const ui::WebView::FrameScript& script) {
    const std::string head = "onTesselMAppResponse(";
    Answer answer{script.frameId, "", "", nullptr, ""};
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot be used in
    // a function that returns one.
    EXPECT_EQ(script.script.rfind(head, 0), 0u) << script.script;
    std::string rest = script.script.substr(head.size());
    // The literal ends at the first unescaped double quote after the opening one.
    EXPECT_EQ(rest.at(0), '"');
    // The scan starts behind the opening quote and jumps two characters at a backslash, so an
    // escaped quote does not end the literal: in "a\"b" it passes over the middle quote and stops
    // at the last one.
    size_t end = 1;
    while (end < rest.size() && rest[end] != '"') end += rest[end] == '\\' ? 2 : 1;
    // Parsing the literal as JSON undoes its escapes and gives back the session id as the page
    // would read it.
    answer.sessionId = fd::Value::parse(rest.substr(0, end + 1)).get<std::string>();
    answer.rest = rest.substr(end + 1);
    // For ,'success'); the rest is 12 characters long. Dropping the comma in front and the two at
    // the end leaves the 9 characters of 'success' with its quotes.
    std::string arg = answer.rest.substr(1, answer.rest.size() - 3);  // between "," and ");"
    EXPECT_EQ(answer.rest.substr(answer.rest.size() - 2), ");");
    // Words come in single quotes; picture steps come as base64 of a JSON object in double quotes.
    // The first character decides which one to read.
    if (arg.front() == '\'') {
        answer.word = arg.substr(1, arg.size() - 2);
    } else {
        auto json = fd::base64DecodeToString(arg.substr(1, arg.size() - 2));
        EXPECT_TRUE(json);
        answer.picture = fd::Value::parse(*json);
    }
    return answer;
}

// Each test starts with a web view inside `screen`, showing a page served by the local peer. The
// recorded orders, the share panel and the list of allowed origins outlive a single test, so they
// are reset before the page loads.
class BridgeTest : public PeerWidgetTest {
protected:
    void SetUp() override {
        PeerWidgetTest::SetUp();
        IMWebView2::setAllowedOrigins(std::nullopt);
        IMShareKitView::resetForTesting();
        fd::ShareKit::shared().reset();
        recharge_record::orders().clear();
        web = IMWebView2::initWithViewController(screen);
        web->setFrame(screen->view()->bounds());
        web->imDelegate = host;
        screen->view()->addSubview(web);
        web->loadRequest(peer.baseUrl() + "/activity/spring.html");
        // Finishes the load by hand, so that commands come from a page that is already in place.
        web->finishLoad();
        origin = ui::WebView::originOf(peer.baseUrl());
    }
    void TearDown() override {
        IMShareKitView::resetForTesting();
        PeerWidgetTest::TearDown();
    }

    static std::string address(const fd::Value& command) {
        // The whole command, with name, arguments and session id, travels as one base64 text
        // behind the prefix.
        return std::string(IMWebView2::kCommandPrefix) + fd::base64Encode(command.dump());
    }
    // The page sends a command from a frame; true when the web view let the navigation load.
    bool send(const fd::Value& command, int frame = 0) {
        // For a command the expected result is false whether it runs, is refused or is unknown, so
        // tests must look at side effects to tell these apart.
        return web->followLink(address(command), ui::WebNavigationType::LinkClicked, frame);
    }
    std::vector<Answer> answers() {
        std::vector<Answer> all;
        // Scripts pile up for the whole test, even across page loads, so indexes count from the
        // first answer of the test.
        for (const auto& script : web->frameScripts()) all.push_back(readAnswer(script));
        return all;
    }
    std::vector<std::string> statuses() {
        std::vector<std::string> all;
        for (auto& a : answers())
            if (!a.picture.is_null()) all.push_back(a.picture["status"].get<std::string>());
        return all;
    }
    // Every event recorded in this test. Each may go out at once, and a line leaves the
    // reporter only once the peer has it: read the reporter first, then the peer.
    std::vector<std::string> reportLines() {
        auto lines = IMReport::shareIntance().pendingLines();
        for (const auto& request : peer.requestsTo(IMReport::kUploadPath)) {
            // A request body holds a compressed batch of events, one to a line.
            auto text = JobGzipUtility::decompressData(request.body);
            EXPECT_TRUE(text);
            std::istringstream in(text.value_or(""));
            for (std::string line; std::getline(in, line);)
                // A batch the peer has but whose answer is not yet in is still pending too.
                if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
        }
        return lines;
    }

    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<IMWebView2> web;
    std::string origin;
};

TEST_F(BridgeTest, VersionParameterFollowsTheAddress) {
    std::string version = IMVersionManager::shareInstance().nativeVersion();
    // The version is joined with "?" when the address has no question mark and with "&" when it
    // has one. The whole address is searched, fragment included, which is why "#frag?" gets an
    // "&".
    struct Case { std::string url, loaded; } cases[] = {
        {"http://a.test/p", "http://a.test/p?tesselMAppVersion=" + version},
        {"http://a.test/p?x=1", "http://a.test/p?x=1&tesselMAppVersion=" + version},
        {"http://a.test/p#frag?", "http://a.test/p#frag?&tesselMAppVersion=" + version},
    };
    for (auto& c : cases) {
        web->loadRequest(c.url);
        EXPECT_EQ(web->loads().back(), c.loaded);
    }
}

TEST_F(BridgeTest, AddressesThatAreNoCommandLoadAndUnknownCommandsAreSwallowed) {
    std::string prefix = IMWebView2::kCommandPrefix;
    // Each entry fails at a later step: text that is not base64, base64 that is not JSON, JSON
    // that is not an object, an object without "cmd", and an address without the prefix. All of
    // them are treated as ordinary navigation and shown to the host.
    std::string notCommands[] = {prefix + "%%%notbase64", prefix + fd::base64Encode("not json"),
                                 prefix + fd::base64Encode("[1,2]"), address({{"args", {1}}}),
                                 "http://other.test/page"};
    for (auto& url : notCommands) {
        EXPECT_TRUE(web->followLink(url)) << url;
        EXPECT_EQ(host->asked.back(), url);
    }
    // For ordinary addresses the host has the last word: its refusal stops the load.
    host->allow = false;
    EXPECT_FALSE(web->followLink("http://other.test/refused"));
    size_t asked = host->asked.size();
    EXPECT_FALSE(send({{"cmd", "tq_unknown"}, {"sessionId", "s"}}));
    // The unknown command has a session id, yet it is neither passed to the host nor answered.
    EXPECT_EQ(host->asked.size(), asked);
    EXPECT_TRUE(web->frameScripts().empty());
}

TEST_F(BridgeTest, RegisteredHandlersRunAndAnswerTheFrameThatAsked) {
    std::vector<fd::Value> calls;
    web->registerJsHanderWithCallBack("openJob", [&](const fd::Value& args) { calls.push_back(args); });
    int frame = web->addFrame(peer.baseUrl() + "/activity/inner.html");

    // The handler gets the "args" value unchanged, with its mix of text and number; a command
    // without "args" hands it null.
    EXPECT_FALSE(send({{"cmd", "openJob"}, {"args", {"42", 7}}, {"sessionId", "s1"}}));
    EXPECT_FALSE(send({{"cmd", "openJob"}, {"sessionId", "s2"}}, frame));
    EXPECT_FALSE(send({{"cmd", "openJob"}, {"args", {1}}}));  // no sessionId: runs, no answer
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (fd::Value{"42", 7}));
    EXPECT_TRUE(calls[1].is_null());
    auto all = answers();
    // Three calls but two answers, since the last command gave no session id to answer to.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].frameId, 0);
    EXPECT_EQ(all[0].sessionId, "s1");
    EXPECT_EQ(all[0].word, "success");
    // The second answer runs in the inner frame that asked, not in the main frame.
    EXPECT_EQ(all[1].frameId, frame);
    EXPECT_EQ(all[1].sessionId, "s2");

    // A handler under a built-in name is never reached.
    int finishHandler = 0;
    web->registerJsHanderWithCallBack("tq_reportLog", [&](const fd::Value&) { ++finishHandler; });
    send({{"cmd", "tq_reportLog"}, {"args", {"e"}}});
    EXPECT_EQ(finishHandler, 0);
}

TEST_F(BridgeTest, CommandsFromForeignDocumentsAreIgnored) {
    int handled = 0;
    web->registerJsHanderWithCallBack("openJob", [&](const fd::Value&) { ++handled; });
    std::string http = peer.baseUrl();
    // Swaps the scheme by dropping the four letters of "http": the host and port stay the same, so
    // only the scheme makes this page foreign.
    std::string https = "https" + http.substr(4);
    // One command for each effect checked below: closing the screen, paying, sharing, choosing a
    // picture, logging an event and running a handler.
    std::vector<fd::Value> commands = {
        {{"cmd", "tq_finishView"}},
        {{"cmd", "tq_pay"}, {"args", {1, 0, 30}}, {"sessionId", "p"}},
        {{"cmd", "tq_share"}, {"args", {"t", "c", "", "http://x.test"}}, {"sessionId", "s"}},
        {{"cmd", "tq_selectAndUploadPicture"}, {"args", {3}}, {"sessionId", "i"}},
        {{"cmd", "tq_reportLog"}, {"args", {"evil_event"}}},
        {{"cmd", "openJob"}, {"sessionId", "h"}},
    };
    // A foreign frame inside the allowed page, and the main frame showing a foreign page or
    // the allowed host under another scheme.
    int foreignFrame = web->addFrame("https://ads.evil.test/banner.html");
    for (auto& command : commands) EXPECT_FALSE(send(command, foreignFrame)) << command.dump();
    for (const std::string& page : {std::string("http://evil.test/page"), https + "/activity/spring.html"}) {
        web->loadRequest(page);
        // Sent from the main frame, which now shows the foreign page itself.
        for (auto& command : commands) EXPECT_FALSE(send(command)) << page << command.dump();
    }
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(host->closes, 0);
    // Two controllers are the starting stack, so the finish command popped nothing.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(recharge_record::orders().empty());
    EXPECT_EQ(IMShareKitView::shareView()->superview(), nullptr);
    EXPECT_EQ(web->actionSheet(), nullptr);
    EXPECT_TRUE(web->frameScripts().empty());
    // Other events may well have been recorded, so only the name sent by the foreign page is
    // looked for.
    for (auto& line : reportLines()) EXPECT_EQ(line.find("evil_event"), std::string::npos);

    // The origins are a setting: once the foreign host is allowed, its frame is heard.
    web->loadRequest(http + "/activity/spring.html");
    // The frame is added anew because the main page was loaded again after the first one was made.
    foreignFrame = web->addFrame("https://ads.evil.test/banner.html");
    IMWebView2::setAllowedOrigins(std::vector<std::string>{"https://ads.evil.test"});
    send({{"cmd", "openJob"}}, foreignFrame);
    EXPECT_EQ(handled, 1);
    // The list is static and shared by all web views, so it goes back to its default here.
    IMWebView2::setAllowedOrigins(std::nullopt);
}

TEST_F(BridgeTest, CommandsAimedAtAForeignFrameAreIgnored) {
    int handled = 0;
    web->registerJsHanderWithCallBack("openJob", [&](const fd::Value&) { ++handled; });
    int foreignFrame = web->addFrame("https://ads.evil.test/banner.html");
    // The allowed page targets the foreign frame: the answer would land in a foreign document.
    ui::WebNavigation aimed{address({{"cmd", "openJob"}, {"sessionId", "s"}}), ui::WebNavigationType::LinkClicked,
                            foreignFrame, origin};
    // The navigation is built by hand because `send` names a single frame, while here the asking
    // origin and the target frame must differ. An allowed sender is not enough: the target has to
    // be allowed too.
    EXPECT_FALSE(web->shouldStartNavigation(*web, aimed));
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(web->frameScripts().empty());
}

TEST_F(BridgeTest, HostSeesOrdinaryNavigationsWithTheirFrame) {
    struct FrameHost : IMWebView2Delegate {
        std::vector<int> frames;
        // Overrides the form of the callback that receives the whole navigation, since the one
        // taking only an address cannot tell which frame asked.
        bool shouldStartNavigation(ui::WebView&, const ui::WebNavigation& n) override {
            frames.push_back(n.frameId);
            return false;
        }
    };
    auto frameHost = std::make_shared<FrameHost>();
    web->imDelegate = frameHost;
    int frame = web->addFrame(peer.baseUrl() + "/activity/inner.html");
    EXPECT_FALSE(web->followLink("http://other.test/page", ui::WebNavigationType::LinkClicked, frame));
    EXPECT_EQ(frameHost->frames, std::vector<int>{frame});
}

TEST_F(BridgeTest, HostileSessionIdStaysInsideItsLiteral) {
    web->registerJsHanderWithCallBack("openJob", [](const fd::Value&) {});
    // Gathers the characters that could end a string or a script early: both quotes, a backslash,
    // a newline, a closing script tag and U+2028, written as its three UTF-8 bytes, which older
    // JavaScript treats as a line end inside a literal.
    std::string hostile = "x');alert(document.cookie);//\"\\\n\xE2\x80\xA8</script>";
    send({{"cmd", "openJob"}, {"sessionId", hostile}});
    ASSERT_EQ(web->frameScripts().size(), 1u);
    const std::string& script = web->frameScripts()[0].script;
    EXPECT_EQ(script.find('\n'), std::string::npos);
    EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
    auto answer = readAnswer(web->frameScripts()[0]);
    // Escaping must lose nothing: the page has to read back exactly the id it sent, or it could
    // not match the answer to its request.
    EXPECT_EQ(answer.sessionId, hostile);
    // Compares everything behind the literal, so any part of the id that had slipped out would
    // show up here.
    EXPECT_EQ(answer.rest, ",'success');");

    // An over-long sessionId is refused whole.
    int runs = 0;
    web->registerJsHanderWithCallBack("count", [&](const fd::Value&) { ++runs; });
    // 257 characters are one too many and 256 are still accepted. A refused command does not even
    // run its handler.
    EXPECT_FALSE(send({{"cmd", "count"}, {"sessionId", std::string(257, 'a')}}));
    EXPECT_EQ(runs, 0);
    send({{"cmd", "count"}, {"sessionId", std::string(256, 'a')}});
    EXPECT_EQ(runs, 1);
    // The limit counts characters, not bytes.
    std::string wide;
    // This character takes three bytes in UTF-8, so 256 of them make 768 bytes; a limit counted in
    // bytes would refuse them.
    for (int i = 0; i < 256; ++i) wide += "职";
    send({{"cmd", "count"}, {"sessionId", wide}});
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(send({{"cmd", "count"}, {"sessionId", wide + "职"}}));
    EXPECT_EQ(runs, 2);
}

TEST_F(BridgeTest, FinishViewTellsTheHostAndPopsTheScreen) {
    EXPECT_FALSE(send({{"cmd", "tq_finishView"}, {"sessionId", "f"}}));
    EXPECT_EQ(host->closes, 1);
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The command had a session id, but closing the screen sends no answer.
    EXPECT_TRUE(web->frameScripts().empty());
}

TEST_F(BridgeTest, PayReadsItsArgumentsLeniently) {
    // The first argument sets the amount mode: 1 takes the given sum as fixed, 2 lets it be
    // edited, 3 drops it for -1 and allows editing, and 9 acts like 1. The second picks the
    // recharge type: 0 gives 10, 1 gives 11, 5 gives 12. Numbers may arrive as text. A merchant id
    // counts only when there are exactly four arguments, so the fifth case has none.
    struct Case {
        fd::Value args;
        int type;
        float money;
        bool edit;
        std::optional<std::string> merchant;
    } cases[] = {
        {{1, 0, 30}, 10, 30, false, std::nullopt},
        {{"2", "1", "12.5", "m-77"}, 11, 12.5f, true, "m-77"},
        {{3, 5, 99}, 12, -1, true, std::nullopt},
        {{9, 0, 8}, 10, 8, false, std::nullopt},
        {{1, 1, 20, "m", "extra"}, 11, 20, false, std::nullopt},
    };
    for (auto& c : cases) {
        recharge_record::orders().clear();
        send({{"cmd", "tq_pay"}, {"args", c.args}, {"sessionId", "p"}});
        ASSERT_EQ(recharge_record::orders().size(), 1u) << c.args.dump();
        auto& order = recharge_record::orders()[0];
        EXPECT_EQ(order.productName, "Tessel充值");
        EXPECT_EQ(order.desc, "Tessel网页调用充值");
        EXPECT_EQ(order.rechargeType, c.type) << c.args.dump();
        EXPECT_FLOAT_EQ(order.money, c.money) << c.args.dump();
        EXPECT_EQ(order.edit, c.edit) << c.args.dump();
        EXPECT_EQ(order.merchantId, c.merchant) << c.args.dump();
        ASSERT_TRUE(web->imReCharge);
        // The recharge screen is closed and given time to go, so that the next case starts without
        // one already open.
        web->imReCharge->closeRechargeScreen(true);
        ui::drive::advance(0.5);
    }
    recharge_record::orders().clear();
    // Two arguments are too few: no order is made, and the page is told nothing.
    send({{"cmd", "tq_pay"}, {"args", {1, 0}}});
    EXPECT_TRUE(recharge_record::orders().empty());
    EXPECT_TRUE(web->frameScripts().empty());
    // In-app payment switched off: only the alert.
    IMMemMgr::sharedInstance().bCloseQvPay = true;
    send({{"cmd", "tq_pay"}, {"args", {1, 0, 30}}});
    EXPECT_TRUE(recharge_record::orders().empty());
    EXPECT_TRUE(ui::drive::findByText(*window, IMReCharge::kPaymentClosedText));
    // The closed-payment text appears without a recharge screen being presented.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(BridgeTest, ReportLogBuildsItsFieldsFromPairs) {
    // After the event name, arguments are read two at a time as key and value. Numbers are written
    // as text, so k2 becomes "5", and a last key without a partner is left out.
    send({{"cmd", "tq_reportLog"}, {"args", {"ev_pairs", "k1", "v1", "k2", 5, "dangling"}}});
    send({{"cmd", "tq_reportLog"}, {"args", {"ev_key_only", "k"}}});
    send({{"cmd", "tq_reportLog"}, {"args", {"ev_alone"}}});
    // Without a name there is nothing to record, whether the list is empty or absent.
    send({{"cmd", "tq_reportLog"}, {"args", fd::Value::array()}});
    send({{"cmd", "tq_reportLog"}});
    auto lines = reportLines();
    auto find = [&](const std::string& name) -> std::string {
        // The name must be followed by "&", or the line must begin with it, because fields can
        // stand in a different order. An empty result means that no line matched.
        for (auto& line : lines)
            if (line.find("k=" + name + "&") != std::string::npos || line.find("k=" + name) == 0) return line;
        return "";
    };
    std::string pairs = find("ev_pairs");
    ASSERT_FALSE(pairs.empty());
    EXPECT_NE(pairs.find("k1=v1"), std::string::npos);
    EXPECT_NE(pairs.find("k2=5"), std::string::npos);
    EXPECT_EQ(pairs.find("dangling"), std::string::npos);
    EXPECT_FALSE(find("ev_key_only").empty());
    EXPECT_FALSE(find("ev_alone").empty());
    // Three named events give three lines; the two commands without a name add none.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("k=ev_") != std::string::npos; }), 3);
}

TEST_F(BridgeTest, ShareOpensThePanelAndAnswersItsOutcome) {
    // A share takes exactly four arguments: title, text, picture address and link. With three or
    // five the panel stays closed.
    EXPECT_FALSE(send({{"cmd", "tq_share"}, {"args", {"t", "c", "img"}}, {"sessionId", "s0"}}));
    EXPECT_FALSE(send({{"cmd", "tq_share"}, {"args", {"t", "c", "img", "u", "x"}}, {"sessionId", "s0"}}));
    auto panel = IMShareKitView::shareView();
    EXPECT_EQ(panel->superview(), nullptr);

    send({{"cmd", "tq_share"}, {"args", {"春季招聘", "好工作", nullptr, "http://a.test/job"}}, {"sessionId", "s1"}});
    ASSERT_NE(panel->superview(), nullptr);
    EXPECT_EQ(panel->dicActivity["title"], "春季招聘");
    EXPECT_EQ(panel->dicActivity["url"], "http://a.test/job");
    // The panel slides in, so its buttons are tapped only after the animation time has passed.
    ui::drive::advance(IMShareKitView::kDuration);
    auto* caption = ui::drive::findByText(*window, "QQ好友");
    ASSERT_TRUE(caption);
    // The caption is only text; the item around it holds the button that reacts to a tap.
    ASSERT_TRUE(ui::drive::tap(*static_cast<IMShareKitItem*>(caption->superview())->button));
    ui::drive::advance(IMShareKitView::kDuration);
    ASSERT_EQ(fd::ShareKit::shared().shares.size(), 1u);
    EXPECT_EQ(fd::ShareKit::shared().shares[0].content.text, "好工作");
    // A null picture address counts as missing: the app's logo goes instead.
    EXPECT_TRUE(fd::ShareKit::shared().shares[0].content.imageUrl.empty());
    // With no address given, the picture goes along as image bytes instead.
    EXPECT_FALSE(fd::ShareKit::shared().shares[0].content.imagePNG.empty());

    // A later command does not take the share's answer away.
    send({{"cmd", "tq_reportLog"}, {"args", {"ev"}}, {"sessionId", "r"}});
    // The outcome arrives here, after another command with its own session id "r". The answer must
    // still carry "s1", so the share has to remember its own session.
    fd::ShareKit::shared().finish(fd::ShareState::Success);
    ui::drive::tapAlertButton("确定");
    auto all = answers();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].sessionId, "s1");
    EXPECT_EQ(all[0].word, "success");

    // An outcome that arrives after the page has gone is delivered to no one.
    send({{"cmd", "tq_share"}, {"args", {"t", "c", "", "http://a.test/job"}}, {"sessionId", "s2"}});
    ui::drive::advance(IMShareKitView::kDuration);
    ASSERT_TRUE(ui::drive::tap(*static_cast<IMShareKitItem*>(ui::drive::findByText(*window, "QQ好友")->superview())->button));
    // The page that asked is replaced while the share is still open. The one script counted below
    // is the earlier answer to "s1".
    web->loadRequest(peer.baseUrl() + "/activity/other.html");
    fd::ShareKit::shared().finish(fd::ShareState::Cancel);
    EXPECT_EQ(web->frameScripts().size(), 1u);
}

TEST_F(BridgeTest, MalformedShareLeavesTheOpenShareItsAnswer) {
    send({{"cmd", "tq_share"}, {"args", {"t", "c", "", "http://a.test/job"}}, {"sessionId", "s1"}});
    ui::drive::advance(IMShareKitView::kDuration);
    // Only three arguments, so this share is refused. It must not take over the open panel's
    // session: the cancel that follows belongs to "s1", and "s2" gets nothing.
    send({{"cmd", "tq_share"}, {"args", {"t", "c", "img"}}, {"sessionId", "s2"}});
    ASSERT_TRUE(ui::drive::tap(*static_cast<IMShareKitItem*>(ui::drive::findByText(*window, "QQ好友")->superview())->button));
    ui::drive::advance(IMShareKitView::kDuration);
    fd::ShareKit::shared().finish(fd::ShareState::Cancel);
    auto all = answers();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].sessionId, "s1");
    EXPECT_EQ(all[0].word, "cancel");
}

// Commands that never answer (usage events, pay, unknown names) and handlers, which answer at
// once, take no place among the pending answers: however many come, an open share keeps its.
TEST_F(BridgeTest, CommandsThatNeverAnswerLeaveTheOpenShareItsAnswer) {
    int handled = 0;
    web->registerJsHanderWithCallBack("openJob", [&](const fd::Value&) { ++handled; });
    // The pay command has too few arguments on purpose, so a hundred of them open no recharge
    // screen over the share panel.
    const fd::Value floods[] = {
        {{"cmd", "tq_reportLog"}, {"args", {"ev_flood"}}},
        {{"cmd", "tq_pay"}, {"args", {1}}},
        {{"cmd", "tq_unknown"}},
        {{"cmd", "openJob"}, {"args", {1}}},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.dump());
        // A name of its own for each round, so an answer left over from an earlier round cannot
        // pass for this one.
        std::string session = "share-" + flood["cmd"].get<std::string>();
        send({{"cmd", "tq_share"}, {"args", {"t", "c", "", "http://a.test/job"}}, {"sessionId", session}});
        ui::drive::advance(IMShareKitView::kDuration);
        auto* caption = ui::drive::findByText(*window, "QQ好友");
        ASSERT_TRUE(caption);
        ASSERT_TRUE(ui::drive::tap(*static_cast<IMShareKitItem*>(caption->superview())->button));
        ui::drive::advance(IMShareKitView::kDuration);
        // Taken before the flood, because scripts from earlier rounds are still in the list.
        size_t before = web->frameScripts().size();
        for (int i = 0; i < 100; ++i) {
            fd::Value command = flood;
            // Each flood command carries a session id, so it would claim a place among the pending
            // answers if its kind could.
            command["sessionId"] = "flood-" + std::to_string(i);
            send(command);
        }
        fd::ShareKit::shared().finish(fd::ShareState::Success);
        ui::drive::tapAlertButton("确定");
        auto all = answers();
        bool answersAtOnce = flood["cmd"] == "openJob";
        // The handler's round adds 100 answers and the share's one, 101 in all; the other rounds
        // add only the share's.
        ASSERT_EQ(all.size(), before + (answersAtOnce ? 100 : 0) + 1);
        if (answersAtOnce) EXPECT_EQ(all[before + 99].sessionId, "flood-99");
        EXPECT_EQ(all.back().sessionId, session);
        EXPECT_EQ(all.back().word, "success");
    }
    // Only one of the four floods names the handler, hence 100 calls and not 400.
    EXPECT_EQ(handled, 100);
}

// Adds a fresh photo library and camera and registers the app's album screen as the picker for web
// pages. The helpers walk the same way as a user: sheet, picker, photos, done.
class PictureBridgeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        photos::PhotoLibrary::shared().resetForTesting();
        photos::CameraSimulator::resetForTesting();
        IMAlbumViewController::installForWebPages();
    }
    void choose(const std::string& button, int max, const std::string& session = "pic") {
        // `max` is the page's limit on the number of pictures, and the session id is what every
        // later step is answered to.
        send({{"cmd", "tq_selectAndUploadPicture"}, {"args", {max}}, {"sessionId", session}});
        ASSERT_TRUE(web->actionSheet());
        ui::drive::advance(0.2);
        auto* sheet = web->actionSheet();
        // The cancel button lies outside the table of choices, so it is recognised by its title
        // and tapped directly.
        if (button == sheet->buttonTitleAtIndex(sheet->cancelButtonIndex())) {
            ASSERT_TRUE(ui::drive::tap(*sheet->cancelBtn));
        } else {
            int row = button == "拍照" ? 0 : 1;
            // Any text other than "拍照" leads to row 1; this check catches a misspelt choice.
            EXPECT_EQ(sheet->buttonTitleAtIndex(row), button);
            ASSERT_TRUE(ui::drive::selectRow(*sheet->tableView, {0, row})) << button;
        }
        // Leaves time for the sheet to close and for the chosen picker to come up.
        ui::drive::advance(1);
    }
    template <class T>
    std::shared_ptr<T> presented() {
        // Null stands both for nothing presented and for a controller of another type, so the
        // callers check the result before using it.
        auto* shown = screen->presentedViewController();
        return shown ? std::dynamic_pointer_cast<T>(shown->shared_from_this()) : nullptr;
    }
    // A picture in the phone's saved photos, newer than the ones added before.
    void addLibraryPicture(const std::string& name, ui::Size size = {40, 30}) {
        auto dir = std::filesystem::path(photos::PhotoLibrary::shared().root()) / photos::PhotoLibrary::kSavedPhotosName;
        std::filesystem::create_directories(dir);
        auto file = dir / (name + ".png");
        auto png = ui::Image::filled(size, 1, ui::Color::blue())->pngData();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Files written in quick succession could share a timestamp, so each gets its own, one
        // second after the last. The clock is static and starts an hour back, which keeps the
        // order across tests and the times in the past.
        static auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        stamp += std::chrono::seconds(1);
        std::filesystem::last_write_time(file, stamp);
    }
    std::shared_ptr<IMPhotoAlbumBrowserViewController> grid(IMAlbumViewController& album) {
        auto& stack = album.viewControllers();
        // The album list is at the bottom of the stack and the photo grid above it; with only the
        // list there, the result is null.
        return stack.size() > 1 ? std::dynamic_pointer_cast<IMPhotoAlbumBrowserViewController>(stack[1]) : nullptr;
    }
    bool tick(IMAlbumViewController& album, int index) {
        auto list = grid(album)->browserView()->photoList;
        // A grid has cells only for photos in view, so the photo is scrolled in and laid out
        // before its cell is asked for.
        list->scrollRectToVisible(list->frameForItemAtIndexPath({0, index}), false);
        ui::drive::settle();
        auto* cell = dynamic_cast<IMPhotoAlbumBrowserViewCell*>(list->cellForItemAtIndexPath({0, index}));
        return cell && ui::drive::tap(*cell->checkmarkView);
    }
    // Opens the album picker from the page, ticks the photos and finishes.
    void pickFromAlbum(int max, const std::vector<int>& ticks) {
        choose("从相册选择", max);
        auto album = presented<IMAlbumViewController>();
        ASSERT_TRUE(album);
        for (int i : ticks) ASSERT_TRUE(tick(*album, i)) << i;
        ASSERT_TRUE(ui::drive::tap(*grid(*album)->browserView()->completeButton));
    }
    void pickFromLibrary(int max) {
        choose("从相册选择", max);
        auto picker = presented<photos::ImagePickerController>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->sourceType, photos::ImagePickerSourceType::PhotoLibrary);
        // The photo is found by its file name, so the test must have added a picture called "wide"
        // first.
        auto* shot = ui::drive::findByAccessibilityLabel(*picker->view(), "wide");
        ASSERT_TRUE(shot);
        ASSERT_TRUE(ui::drive::tap(*shot));
    }
};

TEST_F(PictureBridgeTest, AlbumPicturesUploadOneByOneWithProgress) {
    addLibraryPicture("a");
    addLibraryPicture("b");
    pickFromAlbum(3, {0, 1});
    // The uploads are real requests to the peer, so the test waits for the answers rather than for
    // simulated time. Two pictures give four steps: one for the selection, one for each picture
    // and one for the end.
    ASSERT_TRUE(runUntil([&] { return statuses().size() >= 4; }));
    ui::drive::advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"selectComplete", "uploadProgress", "uploadProgress",
                                                    "uploadComplete"}));
    auto all = answers();
    // The index tells the page which of its chosen pictures a step belongs to; it counts from 0.
    EXPECT_EQ(all[1].picture["result"]["index"], 0);
    EXPECT_TRUE(all[1].picture["result"]["url"].is_string());
    EXPECT_EQ(all[2].picture["result"]["index"], 1);
    EXPECT_EQ(all[3].picture["result"], "上传完成");
    auto uploads = peer.requestsTo("/");
    ASSERT_EQ(uploads.size(), 2u);
    std::ifstream first(IMLocalFileManager::imDocPath() + "/PhotoAlbumBrowserDirectory/a", std::ios::binary);
    // The bytes sent must equal the file written for picture "a", so the upload goes out
    // unchanged.
    EXPECT_EQ(uploads[0].body, std::string(std::istreambuf_iterator<char>(first), {}));
    EXPECT_EQ(uploads[0].header("Pic-Path"), "/userauth/pp/");
}

TEST_F(PictureBridgeTest, FailedPictureReportsItsIndexInAStringMessage) {
    addLibraryPicture("a");
    // The peer answers the upload with a server error, while choosing the picture still works.
    peer.on("POST", "/", peer::HttpReply::text("", "text/plain", 500));
    pickFromAlbum(2, {0});
    ASSERT_TRUE(runUntil([&] { return statuses().size() >= 3; }));
    auto all = answers();
    EXPECT_EQ(all[1].picture["status"], "uploadFail");
    ASSERT_TRUE(all[1].picture["msg"].is_string());
    // Here "msg" is JSON written into a string, so it has to be parsed a second time before its
    // index can be compared.
    EXPECT_EQ(fd::Value::parse(all[1].picture["msg"].get<std::string>()),
              (fd::Value{{"index", 0}, {"url", "上传失败"}}));
    // A failed picture does not stop the sequence: the closing step is still sent.
    EXPECT_EQ(all[2].picture["status"], "uploadComplete");
}

TEST_F(PictureBridgeTest, BusinessPictureGoesAsOneMultipartPost) {
    addLibraryPicture("wide", {200, 100});
    // This type sends the picture as a form part to another path and reports the server's reply in
    // the closing step, with no progress steps between.
    web->uploadImageType = 2;
    pickFromLibrary(1);
    ASSERT_TRUE(runUntil([&] { return statuses().size() >= 2; }));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"selectComplete", "uploadComplete"}));
    auto result = answers()[1].picture["result"];
    EXPECT_EQ(result["code"], 0);
    EXPECT_TRUE(result["data"].is_object());
    auto posts = peer.requestsTo(IMWebView2::kUploadPath);
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_EQ(posts[0].parts.size(), 1u);
    EXPECT_EQ(posts[0].parts[0].name, "fileImage");
    EXPECT_EQ(posts[0].parts[0].fileName, "tesselUpload");
    EXPECT_EQ(posts[0].parts[0].contentType, "image/jpeg");
    auto sent = ui::Image::fromData({posts[0].parts[0].content.begin(), posts[0].parts[0].content.end()});
    ASSERT_TRUE(sent);
    // Size times scale gives pixels. The 200 by 100 picture is brought to a width of 1080, and the
    // height follows: 100 * 1080 / 200 = 540.
    EXPECT_EQ(sent->size().width * sent->scale(), 1080);
    EXPECT_EQ(sent->size().height * sent->scale(), 540);
}

TEST_F(PictureBridgeTest, BusinessUploadRepliesBecomeValidAnswers) {
    addLibraryPicture("wide", {200, 100});
    web->uploadImageType = 2;
    // The id is 2^53 + 1, which a double cannot hold: it would turn into 9007199254740992. The
    // quote and backslash in the tip test the escaping in the same answer.
    fd::Value data = {{"id", 9007199254740993ull}, {"tip", "quote \" and \\"}};
    fd::Value complete = {{"status", "uploadComplete"}, {"result", {{"code", "0"}, {"data", data}}}};
    fd::Value refused = {{"status", "uploadFail"}, {"msg", "图片\"太大\""}};
    // The reply "oops" is not JSON and has no message to pass on, so the page gets a general one.
    fd::Value broken = {{"status", "uploadFail"}, {"msg", "服务器异常，请稍后重试!"}};
    struct Case {
        peer::HttpReply reply;
        fd::Value expected;
    } cases[] = {
        {peer::HttpReply::json(R"({"code":"0","data":{"id":9007199254740993,"tip":"quote \" and \\"}})"), complete},
        {peer::HttpReply::json(R"({"code":1,"msg":"图片\"太大\""})"), refused},
        {peer::HttpReply::text("oops", "text/plain", 500), broken},
    };
    for (auto& c : cases) {
        peer.on("POST", IMWebView2::kUploadPath, c.reply);
        size_t before = web->frameScripts().size();
        pickFromLibrary(1);
        // Each round adds two scripts: the one for the selection and the one with the outcome.
        ASSERT_TRUE(runUntil([&] { return web->frameScripts().size() >= before + 2; }));
        EXPECT_EQ(answers().back().picture, c.expected);
        ui::drive::advance(3);
    }
    // The large id comes through as written.
    auto last = web->frameScripts()[1].script;
    // Cuts the base64 out of the raw script: it starts two characters after the comma and ends
    // before the last three, the quote, bracket and semicolon. The digits are then looked for as
    // text, so number parsing in the test cannot hide a change.
    auto json = *fd::base64DecodeToString(last.substr(last.find(",\"") + 2, last.size() - last.find(",\"") - 5));
    EXPECT_NE(json.find("9007199254740993"), std::string::npos);
}

TEST_F(PictureBridgeTest, CancelsAndRefusalsAnswerCancelSelect) {
    // Three pictures, so that the limit of two used below can be exceeded.
    for (const char* name : {"a", "b", "c"}) addLibraryPicture(name);
    // Cancelling the sheet sends nothing.
    choose(fd::Bundle::main().localizedString("Cancel"), 3);
    EXPECT_TRUE(web->frameScripts().empty());
    // No camera: a hint and cancelSelect, nothing presented.
    photos::CameraSimulator::setAvailable(false);
    // The choice is still offered on the sheet; the missing camera is noticed only after it has
    // been tapped.
    choose("拍照", 3);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(statuses(), std::vector<std::string>{"cancelSelect"});
    ui::drive::advance(3);
    // Camera picker cancelled.
    photos::CameraSimulator::setAvailable(true);
    choose("拍照", 3);
    auto camera = presented<photos::ImagePickerController>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType, photos::ImagePickerSourceType::Camera);
    camera->cancel();
    ui::drive::advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Statuses add up through the whole test, so each step checks that exactly one more has
    // arrived.
    EXPECT_EQ(statuses().size(), 2u);
    // Album: over the limit keeps it open with a hint naming the limit; its cancel closes it.
    choose("从相册选择", 2);
    auto album = presented<IMAlbumViewController>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->maxPhotoCount, 2u);
    // The third tap lands on its check mark as well, but goes over the limit and brings up the
    // hint checked next.
    for (int i : {0, 1, 2}) ASSERT_TRUE(tick(*album, i));
    EXPECT_TRUE(ui::drive::findByText(*window, "每次最多只能选择2张图片"));
    EXPECT_EQ(screen->presentedViewController(), album.get());
    ui::drive::advance(3);
    ASSERT_TRUE(ui::drive::tap(*grid(*album)->browserView()->rightButton));
    ui::drive::advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(statuses().size(), 3u);
    // Refused access: a hint, the picker closes, one answer for all its albums.
    ui::drive::advance(3);
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Denied);
    choose("从相册选择", 2);
    EXPECT_TRUE(ui::drive::findByText(*window, "访问相册失败"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(statuses().size(), 4u);
    // Nothing chosen could be written: selectComplete and nothing more.
    ui::drive::advance(3);
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Authorized);
    // A plain file takes the name of the directory that the pictures are written to, so saving a
    // chosen photo must fail.
    std::ofstream(IMLocalFileManager::imDocPath() + "/PhotoAlbumBrowserDirectory") << "in the way";
    pickFromAlbum(2, {0});
    ASSERT_TRUE(runUntil([&] { return statuses().size() >= 5; }));
    ui::drive::advance(1);
    EXPECT_EQ(statuses(), (std::vector<std::string>{"cancelSelect", "cancelSelect", "cancelSelect", "cancelSelect",
                                                    "selectComplete"}));
    // Holds for the whole test: none of these paths, not even the last with its finished
    // selection, may send a request to the peer.
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(PictureBridgeTest, WithoutAnAlbumPickerTheAlbumChoiceCancels) {
    // The picker is registered globally, so it is put back at the end. With none installed, the
    // page gets the same answer as for a cancel and is not left waiting.
    WebAlbumPicker::install(nullptr);
    choose("从相册选择", 3);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(statuses(), std::vector<std::string>{"cancelSelect"});
    IMAlbumViewController::installForWebPages();
}

TEST_F(BridgeTest, ProgressBarCreepsFillsAndGoes) {
    web->setFrame({0, 0, 300, 400});
    web->loadRequest("http://a.test/slow");
    // The view is 300 wide, so each tenth is 30 points: the starting tenth plus one tick makes 60,
    // and the next tick makes 90. Ticks stop at nine tenths, 270, because only the end of the load
    // may fill the bar.
    auto* bar = web->progressBar().bar();
    ASSERT_TRUE(bar);
    // A tenth, and the first tick at once.
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 60, 3}));
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(bar->frame().width(), 90);
    ui::drive::advance(4);
    EXPECT_DOUBLE_EQ(bar->frame().width(), 270);
    EXPECT_FALSE(web->progressBar().isTicking());
    web->finishLoad();
    EXPECT_DOUBLE_EQ(bar->frame().width(), 300);
    // The full bar stays in view for a moment before it hides; a failed load, further down, hides
    // it at once.
    EXPECT_FALSE(bar->isHidden());
    ui::drive::advance(0.5);
    EXPECT_TRUE(bar->isHidden());
    web->loadRequest("http://a.test/broken");
    EXPECT_FALSE(bar->isHidden());
    web->failLoad(-1, "down");
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(web->progressBar().isTicking());
}

// The screen as a person sees it: the bar with its title and back button over the page's own
// heading, text and link, the progress bar gone once the page has loaded; the link is tappable.
TEST_F(BridgeTest, RendersTheWebPageScreen) {
    peer.on("GET", "/activity/spring.html",
            peer::HttpReply::text("<html><head><title>春季</title></head><body><h2>春季招聘季</h2>"
                                  "<p>活动期间发布职位，送7天置顶推广。</p><p><a href=\"/activity/rules.html\">活动规则</a></p>"
                                  "</body></html>",
                                  "text/html; charset=utf-8"));
    // The loader is shared by all web views. It is removed right after the wait and before the
    // first ASSERT, so that a failure cannot leave it behind for other tests.
    ui::WebView::setPageLoader(std::make_shared<WebPageFetcher>());
    screen->setTitle("活动有礼");
    web->loadRequest(peer.baseUrl() + "/activity/spring.html");
    const bool loaded = runUntil([&] { return !web->isLoading(); });
    ui::WebView::setPageLoader(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(web->lastLoadEnd()->failed);
    ui::drive::advance(1);
    auto visible = [&](const std::string& text) {
        ui::View* found = ui::drive::findByText(*window, text);
        // A text can exist in the view tree and still be hidden or covered, so being found is not
        // enough.
        return found && ui::drive::isVisible(*found);
    };
    for (const char* text : {"活动有礼", "返回", "春季招聘季", "活动期间发布职位，送7天置顶推广。", "活动规则"})
        EXPECT_TRUE(visible(text)) << text << "\n" << ui::drive::dump(*window);
    // Searches inside the web view only, so that a text elsewhere on the screen cannot be taken
    // for the page's heading.
    ui::View* page = ui::drive::findByText(*web, "春季招聘季");
    ASSERT_TRUE(page) << ui::drive::dump(*window);
    const ui::Rect heading = ui::drive::frameInWindow(*page), bar = ui::drive::frameInWindow(nav->navigationBar());
    EXPECT_GE(heading.y(), bar.y() + bar.height()) << "the page starts under the bar";
    ASSERT_TRUE(web->progressBar().bar());
    EXPECT_TRUE(web->progressBar().bar()->isHidden());
    ui::Renderer::saveScreenshotIfRequested(*window, "web_page_screen");
    // The link is a control of the page: a tap asks the screen about its address.
    host->asked.clear();
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*web, "活动规则")));
    // The link is written relative to the host, and the screen is asked about the full address
    // made from the page's own.
    EXPECT_EQ(host->asked, std::vector<std::string>{peer.baseUrl() + "/activity/rules.html"});
}
}  // namespace
