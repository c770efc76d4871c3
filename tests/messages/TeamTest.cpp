/*
 * Takes team messages from a server reply to the finished page. A test sets the reply text, a
 * query fetches it, the database table keeps or drops it, and the page joins the kept bodies after
 * cutting them to the allowed markup. The table's notification tells a kept reply from a dropped
 * one, so the query helper counts notifications. Opening the page also changes state: it marks the
 * messages read.
 */
#include "MessagesFixture.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "messages/html/HtmlSanitizer.h"
#include "messages/seams/MessageSeams.h"
#include "messages/system/IMBusinessSystemMsgManager.h"
#include "storage/tables/notices/IMDataBaseTesselTeamModelObject.h"
#include "messages/team/IMTesselTeamProxy.h"
#include "messages/team/IMTesselTeamViewController.h"
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"
#include "ui/Label.h"
#include "wire/statis.pb.h"
#include "widgets/web/IMWebView.h"

namespace {

// The checkdate is fixed, so datetime is the only time that differs between replies. The title
// travels as resultmsg.
std::string reply(int code, int64_t datetime, const std::string& type, const std::string& body,
                  const std::string& title = "标题") {
    fd::Value v{{"resultcode", code}, {"datetime", datetime}, {"type", type},
                {"message", body},    {"resultmsg", title},   {"checkdate", 1700000000}};
    return v.dump();
}

}  // namespace

class TeamTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        MessageSeams::shared().resetForTesting();
    }

    // Sends one team query answered with this text; true when a message was announced.
    bool query(const std::string& text) {
        messaging_.setTeamMessage(text);
        int announced = 0;
        auto token = fd::NotificationCenter::defaultCenter().observe(
            IMDataBaseTesselTeamTabProxy::kNotification, nullptr, [&](const fd::Notification&) { ++announced; });
        // Packets of earlier queries stay in the count: on a test's third query before is 2, and
        // the wait ends at 3.
        size_t before = messaging_.countOf("statis", "tessel");
        auto proxy = IMTesselTeamProxy::create();
        proxy->initTesselMsg();
        EXPECT_TRUE(messaging_.waitUntil([&] { return messaging_.countOf("statis", "tessel") > before; }));
        // The wait above only shows that the query went out. The announcement depends on the
        // answer, so announced is read after the barrier.
        barrier();
        return announced > 0;
    }

    int64_t stored() { return static_cast<int64_t>(db()->teamProxy->checkTesselTeamMsgs().size()); }
};

TEST_F(TeamTest, QuerySendsTypeOneAndTheIndustry) {
    startMessaging();
    // Must be set before the query, which carries it as industry_id.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    query(reply(0, 100, "a", "<p>x</p>"));
    auto packets = messaging_.packetsOf("statis", "tessel");
    ASSERT_EQ(packets.size(), 1u);
    CStatisTessQueryReq req;
    ASSERT_TRUE(req.ParseFromString(packets[0].envelope.protocol_content()));
    EXPECT_EQ(req.message_type(), 1u);
    EXPECT_EQ(req.industry_id(), 4u);
}

// Times are compared within one type: "a" holds 100, so 90 is dropped, while "b" is kept at 50. A
// resultcode of 3 is refused although 500 is newer, and a datetime of 0 is dropped although "c"
// has nothing stored. That leaves one message each for "a" and "b".
TEST_F(TeamTest, OnlyANewerMessageOfItsTypeIsKept) {
    startMessaging();
    EXPECT_TRUE(query(reply(0, 100, "a", "<p>first</p>")));
    EXPECT_FALSE(query(reply(0, 90, "a", "<p>older</p>")));
    EXPECT_TRUE(query(reply(0, 50, "b", "<p>other kind</p>")));
    EXPECT_FALSE(query(reply(3, 500, "a", "<p>refused</p>")));
    EXPECT_FALSE(query("not json"));
    EXPECT_FALSE(query(reply(0, 0, "c", "<p>no time</p>")));
    EXPECT_EQ(stored(), 2);
}

TEST_F(TeamTest, PageJoinsTheBodiesNewestFirstCutToTheAllowList) {
    startMessaging();
    // The times 10, 30, 20 arrive out of order, so the expected page b, c, a can come only from
    // sorting by datetime, not from arrival or type.
    query(reply(0, 10, "a", "<div class=\"databox\"><table><tr><td class=\"f30\">one</td></tr></table></div>"));
    query(reply(0, 30, "b", "<p class=\"date\" onclick=\"steal()\">three<script>steal()</script></p>"));
    query(reply(0, 20, "c", "<span class=\"yellow\">two</span><iframe src=\"http://x\"></iframe>"));
    auto proxy = IMTesselTeamProxy::create();
    std::string html = proxy->checkTesselTeamMsgs();
    EXPECT_EQ(html, proxy->htmlStart + "<p class=\"date\">three</p>" + "<span class=\"yellow\">two</span>" +
                        "<div class=\"databox\"><table><tr><td class=\"f30\">one</td></tr></table></div>" +
                        proxy->htmlEnd);
    // Reading the page marked every message read.
    EXPECT_EQ(db()->teamProxy->checkTesselNotReadCount(), 0);
}

TEST_F(TeamTest, PageStartCarriesTheStyleRulesInOrder) {
    const std::string& start = IMTesselTeamProxy::pageStart();
    EXPECT_EQ(start.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"", 0), 0u);
    // Order matters in CSS: of two class rules that set the same property on one element, the
    // later one wins.
    size_t body = start.find("body{"), f30 = start.find(".f30{"), databox = start.find(".databox{"),
           date = start.find(".date{");
    EXPECT_LT(body, f30);
    EXPECT_LT(f30, databox);
    EXPECT_LT(databox, date);
    EXPECT_EQ(start.substr(start.size() - 6), "<body>");
}

TEST_F(TeamTest, PageWithoutMessagesShowsTheNoDataLabelAndTheBar) {
    auto page = ui::make<IMTesselTeamViewController>();
    page->view();
    ASSERT_TRUE(page->noDataLabel);
    EXPECT_EQ(page->noDataLabel->text(), fd::Bundle::main().localizedString("team_nodata"));
    EXPECT_TRUE(page->teamWebView->htmlLoads().empty());
    EXPECT_TRUE(page->bottomBar->superview());
    page->rightBtnClicked();
    EXPECT_EQ(hintText(), IMTesselTeamViewController::kNoActivity);
}

// A refused address or style costs the element only that attribute, and an unknown tag goes while
// its text stays; a script goes with its content. A style is dropped when its value can load a
// picture, whether by url(), image() or a form of image-set(), while plain colours and sizes pass.
TEST_F(TeamTest, SanitizerDropsActiveContentAndUnsafeAddresses) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"<b>bold</b> &amp; <i>it</i>", "<b>bold</b> &amp; <i>it</i>"},
        {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
        {"<a href=\"tjob:resume\">x</a>", "<a href=\"tjob:resume\">x</a>"},
        {"<img src=\"data:image/png;base64,AA\" onerror=\"x()\">", "<img>"},
        {"<img src=\"https://pic.example/a.png\">", "<img src=\"https://pic.example/a.png\">"},
        {"<div style=\"background:url(http://x)\">y</div>", "<div>y</div>"},
        {"<div style=\"background-image:image-set('http://x/a.png' 1x)\">y</div>", "<div>y</div>"},
        {"<div style=\"background-image:-webkit-image-set('http://x/a.png' 1x)\">y</div>", "<div>y</div>"},
        {"<div style=\"background:image('http://x/a.png')\">y</div>", "<div>y</div>"},
        {"<div style=\"color:red;font-size:14px\">y</div>", "<div style=\"color:red;font-size:14px\">y</div>"},
        {"<custom>kept text</custom>", "kept text"},
        {"</div><script>x()</script>after", "after"},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlSanitizer::sanitize(c.in), c.out) << c.in;
}

TEST_F(TeamTest, LoginSuccessQueriesAndOpeningThePageMarksEverythingRead) {
    startMessaging();
    // Set before loginSuccess(), which sends the query itself.
    messaging_.setTeamMessage(reply(0, 100, "a", "<p class=\"f30\">news</p>", "新功能"));
    IMBusinessSystemMsgManager manager;
    manager.loginSuccess();
    ASSERT_TRUE(manager.teamProxy);
    // The page reads the table when its view is built, so the message has to be stored before the
    // page opens.
    ASSERT_TRUE(waitFor([&] { return db()->teamProxy->checkTesselNotReadCount() == 1; }));
    auto page = ui::make<IMTesselTeamViewController>();
    page->view();
    ASSERT_EQ(page->teamWebView->htmlLoads().size(), 1u);
    EXPECT_NE(page->teamWebView->htmlLoads()[0].find("<p class=\"f30\">news</p>"), std::string::npos);
    EXPECT_FALSE(page->noDataLabel);
    EXPECT_EQ(db()->teamProxy->checkTesselNotReadCount(), 0);
    // Reading marks the message but does not delete it, so it is still found as the last one.
    auto last = db()->teamProxy->checkTesselLastMsg();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->title, "新功能");
}
