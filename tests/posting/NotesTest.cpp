/*
 * Tests the note list proxy, the refresh check and the text message sender. Proxy calls answer
 * through a callback made by into(), which fills an Answer that the test waits on with runUntil.
 * The request is then read back from the peer to check its parameters. Queued replies stand in for
 * unusual server answers; without one the peer uses its own data. The sender test works on the
 * screen that presents the composer and sends nothing to the peer.
 */
#include "PostingTestSupport.h"

#include "posting/customers/IMSendPhoneNoteObject.h"
#include "posting/notes/IMNormalNoteListProxy.h"
#include "posting/notes/IMUserNoteModel.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/Window.h"

namespace {

// done is separate from ok because a failed call also answers, with ok false and an empty list.
struct Answer {
    bool done = false;
    IMNoteList list;
    bool ok = false;
};

// The callback holds a reference, so the Answer has to live until the reply is in; tests wait for
// done before it leaves scope. A second call on the same Answer fails the test, so each request
// needs a fresh one.
IMNormalNoteListProxy::Block into(Answer& answer) {
    return [&answer](const IMNoteList& list, bool ok) {
        EXPECT_FALSE(answer.done) << "answered twice";
        answer = {true, list, ok};
    };
}

// A missing key gives a marker text and not an empty string, so a parameter sent empty can be told
// from one not sent at all.
std::string query(const peer::HttpExchange& request, const std::string& key) {
    for (const auto& [name, value] : request.queryPairs())
        if (name == key) return value;
    return "<none>";
}

}  // namespace

using NotesTest = PostingTest;

TEST_F(NotesTest, ListsPagesWithTheTicketOnlyAsACookie) {
    IMMemMgr::sharedInstance().uid.set(42);
    IMMemMgr::sharedInstance().userPPU = "PPU=secret";
    auto proxy = std::make_shared<IMNormalNoteListProxy>();
    Answer answer;
    proxy->passUidStateCateIdPageNumPageSizeCallBack("42", "1,3,11,12", "", 1, "20", into(answer));
    ASSERT_TRUE(runUntil([&] { return answer.done; }));
    ASSERT_TRUE(answer.ok);
    ASSERT_EQ(answer.list.size(), 4u);
    auto& first = *answer.list[0].note;
    EXPECT_EQ(first.postid, 1001);
    EXPECT_EQ(first.cateID, 8);
    EXPECT_EQ(first.title, "招聘餐厅服务员 包吃住");
    EXPECT_EQ(first.visCount, 12);
    EXPECT_EQ(first.allVisitCount, 120u);
    ASSERT_TRUE(first.bizstate);
    EXPECT_EQ(first.bizstate->cpcStateStr, "使用中");
    EXPECT_EQ(first.bizstate->topStateStr, "未使用");
    // Only the length of the formatted time is checked, not its text.
    EXPECT_EQ(first.time.size(), 5u);
    EXPECT_TRUE(answer.list[3].note->vipPost);

    auto request = peer.requestsTo("/comm/getpostlist").at(0);
    EXPECT_EQ(query(request, "state"), "1,3,11,12");
    // An empty category is still sent as a parameter, with no value.
    EXPECT_EQ(query(request, "cateId"), "");
    EXPECT_EQ(query(request, "pageNum"), "1");
    EXPECT_EQ(query(request, "pageSize"), "20");
    EXPECT_EQ(query(request, "uid"), "42");
    // The ticket must not show up in the address; the next check finds it in the Cookie header.
    EXPECT_EQ(request.target.find("secret"), std::string::npos);
    EXPECT_NE(request.header("Cookie").find("secret"), std::string::npos);

    // A page past the end is a success with no entries, so ok has to be read along with the list
    // to tell it from a failure.
    Answer empty;
    proxy->passUidStateCateIdPageNumPageSizeCallBack("42", "1,3,11,12", "", 2, "20", into(empty));
    ASSERT_TRUE(runUntil([&] { return empty.done; }));
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.list.empty());
}

TEST_F(NotesTest, RefreshAndDeleteReadTheirReplyInAnyShape) {
    auto proxy = std::make_shared<IMNormalNoteListProxy>();
    // The three queued replies carry the result as JSON text inside a string, as an object inside
    // an array, and not at all because of an error code.
    peer.enqueue("GET", "/comm/transimit/postrefresh",
                 peer::HttpReply::json(R"({"respCode":0,"respData":"{\"result\":\"error\",\"reason\":\"太频繁\"}"})"));
    peer.enqueue("GET", "/comm/transimit/postrefresh",
                 peer::HttpReply::json(R"({"respCode":0,"respData":[{"result":"succ","reason":"ok"}]})"));
    peer.enqueue("GET", "/comm/transimit/postrefresh", peer::HttpReply::json(R"({"respCode":3,"errMsg":"no"})"));
    std::vector<std::pair<std::string, bool>> results;
    for (int i = 0; i < 3; ++i) {
        Answer answer;
        proxy->reFreshNoteWithBlock(1002, into(answer));
        ASSERT_TRUE(runUntil([&] { return answer.done; }));
        // The conditional spans the whole concatenation: an empty list gives an empty string,
        // otherwise result and reason are joined by a slash.
        results.emplace_back(answer.list.empty() ? "" : answer.list[0].note->resultStr + "/" + answer.list[0].note->resonStr,
                             answer.ok);
    }
    // ok only says that the reply could be read. The first refresh was refused by the server and
    // still has ok true, so callers must look at resultStr as well.
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{{"error/太频繁", true}, {"succ/ok", true}, {"", false}}));
    EXPECT_EQ(query(peer.requestsTo("/comm/transimit/postrefresh").at(0), "tid"), "1002");

    Answer deleted;
    proxy->deleteNoteWithBlock(1001, into(deleted));
    ASSERT_TRUE(runUntil([&] { return deleted.done; }));
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(deleted.list.at(0).note->resultStr, "succ");
    Answer list;
    proxy->passUidStateCateIdPageNumPageSizeCallBack("", "1,3,11,12", "", 1, "20", into(list));
    ASSERT_TRUE(runUntil([&] { return list.done; }));
    // The peer keeps state: its four posts are down to three after post 1001 was deleted.
    EXPECT_EQ(list.list.size(), 3u);
}

TEST_F(NotesTest, ShortAddressWithoutShorturlIsAFailure) {
    auto proxy = std::make_shared<IMNormalNoteListProxy>();
    Answer good;
    // The peer shortens its own posts' pages, to an address of its own.
    proxy->getShortUrlWithUrlCallBack(url("/post/1001.html"), into(good));
    ASSERT_TRUE(runUntil([&] { return good.done; }));
    EXPECT_TRUE(good.ok);
    ASSERT_EQ(good.list.size(), 1u);
    // The short address comes in the entry's text and not in a note.
    EXPECT_EQ(*good.list[0].text, url("/s/1001"));
    EXPECT_EQ(query(peer.requestsTo("/comm/getshorturl").at(0), "url"), url("/post/1001.html"));

    peer.enqueue("GET", "/comm/getshorturl", peer::HttpReply::json(R"({"respCode":0,"respData":{"other":1}})"));
    Answer missing;
    // Without an address the request is still made, with an empty url parameter. The reply has
    // code 0 but lacks the expected field, which counts as a failure.
    proxy->getShortUrlWithUrlCallBack(std::nullopt, into(missing));
    ASSERT_TRUE(runUntil([&] { return missing.done; }));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.list.empty());
    EXPECT_EQ(query(peer.requestsTo("/comm/getshorturl").at(1), "url"), "");
}

TEST_F(NotesTest, RefreshCheckCodes) {
    IMPostOperate check;
    // A case without a reply uses the peer's own answer, and one without a usable id never reaches
    // the peer.
    struct Case {
        std::optional<std::string> postId;
        std::optional<peer::HttpReply> reply;
        int64_t code;
        std::string message;
    };
    // Covers the three sources of a code: -1 is given locally for a missing or empty id, the
    // server's own code is passed through (0 or 2), and -2 stands for a failed request. A failure
    // shows the server's errMsg if there is one, otherwise the general network text.
    std::vector<Case> cases = {
        {std::nullopt, std::nullopt, -1, "无效帖子id"},
        {"", std::nullopt, -1, "无效帖子id"},
        {"1001", std::nullopt, 0, "今日还可免费刷新1次，确定刷新吗？"},
        {"1001", peer::HttpReply::json(R"({"respCode":0,"respData":{"code":2,"msg":"余额不足"}})"), 2, "余额不足"},
        {"1001", peer::HttpReply::json(R"({"respCode":5,"errMsg":"帖子不存在"})"), -2, "帖子不存在"},
        // Code 0 without its dictionary: told as a failure, not left unanswered.
        {"1001", peer::HttpReply::json(R"({"respCode":0,"respData":"x"})"), -2, "网络错误，请重试"},
        {"1001", peer::HttpReply::text("down", "text/plain", 502), -2, "网络错误，请重试"},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        if (c.reply) peer.enqueue("GET", "/business/freerefreshcountandcash", *c.reply);
        std::optional<std::pair<int64_t, std::string>> answer;
        // The callback captures the loop's local answer by reference, so the pass waits for it
        // before moving on. The check inside catches a second answer.
        check.judgePostRefreshStateWithCallBack(c.postId, [&](int64_t code, const std::string& message) {
            EXPECT_FALSE(answer);
            answer = {code, message};
        });
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->first, c.code) << c.message;
        EXPECT_EQ(answer->second, c.message);
        // Two of the seven cases have no usable id, so five requests are expected.
        if (c.postId && !c.postId->empty()) ++sent;
    }
    auto requests = peer.requestsTo("/business/freerefreshcountandcash");
    EXPECT_EQ(requests.size(), sent);
    EXPECT_EQ(query(requests.at(0), "source"), "11");
    EXPECT_EQ(query(requests.at(0), "infoid"), "1001");
}

TEST_F(NotesTest, CountsAndPrice) {
    // The price call below gets no uid as an argument; the "7" it sends as rs matches the one set
    // here.
    IMMemMgr::sharedInstance().uid.set(7);
    auto proxy = std::make_shared<IMNormalNoteListProxy>();
    // The three requests run at the same time, so each has its own Answer and the wait covers them
    // all.
    Answer visits, messages, price;
    proxy->obtainYesterdayVisitCountWithUidStartTimeBlock("7", 1000, into(visits));
    proxy->obtainNewMsgCountWithUidBlock("7", into(messages));
    proxy->obtainFreshTimesForFreeWithInfoIdCallBack(1003, into(price));
    ASSERT_TRUE(runUntil([&] { return visits.done && messages.done && price.done; }));
    EXPECT_EQ(visits.list.at(0).note->yesterdayVisitCount, 37);
    EXPECT_EQ(messages.list.at(0).note->newMsgCount, 3);
    // The price arrives in the entry's dictionary as text, not as a note field.
    EXPECT_EQ(price.list.at(0).dictionary, (fd::Value{{"price", "2"}}));
    // The call was given a start of 1000, and the end sent with it is 5000 later.
    EXPECT_EQ(query(peer.requestsTo("/misc/allpostvisitcount").at(0), "endtime"), "6000");
    auto priceRequest = peer.requestsTo("/comm/transimit/refreshprice").at(0);
    EXPECT_EQ(query(priceRequest, "rs"), "7");
    EXPECT_EQ(query(priceRequest, "tid"), "1003");
}

using SendToCustomersTest = PostingTest;

TEST_F(SendToCustomersTest, ComposerGetsNumbersAndRecommendation) {
    auto screen = std::make_shared<ui::ViewController>();
    ui::Application::shared().keyWindow()->setRootViewController(screen);
    auto sender = std::make_shared<IMSendPhoneNoteObject>();
    std::string text = IMSendPhoneNoteObject::recommendationText("急招快递配送员", "http://t.cn/x");
    EXPECT_EQ(text, "我为您推荐:急招快递配送员 http://t.cn/x");
    sender->sendMsgWithPhoneNumArrMsgContentPushViewCtr({"13800000000", "13900000000"}, text, *screen);
    ui::drive::settle();
    // The cast gives null both when nothing is presented and when it is some other screen, so the
    // assertion below covers both.
    auto* composer = dynamic_cast<ui::MessageComposeViewController*>(screen->presentedViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->recipients, (std::vector<std::string>{"13800000000", "13900000000"}));
    EXPECT_EQ(composer->body, text);
    // Cancelling has to close the composer too; otherwise the screen would stay covered.
    composer->finishWithResult(ui::MessageComposeResult::Cancelled);
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // This switch is static and would affect later tests, so it is turned back on straight after
    // the call. The refusal therefore has to be decided inside the call and not while the
    // interface settles.
    ui::MessageComposeViewController::setCanSendText(false);
    auto refused = std::make_shared<IMSendPhoneNoteObject>();
    refused->sendMsgWithPhoneNumArrMsgContentPushViewCtr({"13800000000"}, "", *screen);
    ui::MessageComposeViewController::setCanSendText(true);
    ui::drive::settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // A refusal presents no composer, but the person is told why in a message on the window.
    EXPECT_FALSE(ui::drive::findAllByText(*ui::Application::shared().keyWindow(), "无Sim卡或您的设备不支持发送短信").empty());
}
