/*
 * Tests how the chat screen fills its message list: pages from the local table and the server,
 * messages pushed while the screen is open, and changes of the partner's state. Rows are stored
 * before open(), which shows the newest ten and asks the server for history. Later steps arrive in
 * two ways: through the messaging peer, which needs waitFor(), or by a notification posted
 * directly, whose effect is checked right after the post. ChatReceiveTest reuses the row helpers
 * of ChatHistoryTest.
 */
#include "ChatScreenFixture.h"

#include <algorithm>

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/TextFormat.h"

namespace {

constexpr int32_t kFirstStamp = 1699900000;

// Ids and stamps rise together: row 16 has id "1016" and stamp 1699901600. With 100 seconds
// between rows, no two of them share a second or a minute.
std::string idOf(int i) { return std::to_string(1000 + i); }
int32_t stampOf(int i) { return kFirstStamp + i * 100; }

// A chat message as the server pushes it to user 500. Its time, 1700000000, is later than every
// row storeRows() writes here (row 25 is at 1699902500), so an arrival belongs at the end of the
// list.
CMsgPBContent chat(int64_t from, uint64_t id, const std::string& xml) {
    CMsgPBContent m;
    m.set_from_uid(static_cast<uint64_t>(from));
    m.set_to_uid(500);
    m.set_msg_id(id);
    m.set_time(1700000000);
    m.set_time32(1700000000);
    m.set_msg_type(1);
    m.set_from_source_type(2);
    m.set_msg_data(xml);
    return m;
}

}  // namespace

// The row texts carry their number, so comparing shown() with rows() checks content, order and
// count in one step.
class ChatHistoryTest : public ChatScreenTest {
protected:
    // Rows 1..n of the partner, "row i", row 20 a local tip.
    void storeRows(int n) {
        // Even rows are received from the partner and odd ones are the user's own. Row 20 exists
        // only when n is 20 or more, so the smaller sets hold no tip.
        for (int i = 1; i <= n; ++i) storeRow(idOf(i), stampOf(i), "row " + std::to_string(i), i % 2 == 0, i == 20);
    }
    // Both ends count: rows(16, 25) gives ten texts.
    static std::vector<std::string> rows(int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back("row " + std::to_string(i));
        return out;
    }
    // The history request travels as protobuf bytes inside the packet's envelope, so it is decoded
    // a second time here.
    static CMsgGetOnlineNewReq request(const peer::ReceivedPacket& p) {
        CMsgGetOnlineNewReq r;
        r.ParseFromString(p.envelope.protocol_content());
        return r;
    }
};

// Follows one conversation of 25 rows through three rounds: ten rows shown at opening, ten more
// after the first reply, the last five after scrolling up, and then a trigger that finds nothing.
TEST_F(ChatHistoryTest, PagesFromTheTableAndTheServer) {
    startMessaging();
    storeRows(25);
    tipAlreadyShown();
    // Only the first history request goes unanswered, so the test can check it and send its own
    // reply. This has to be set before open(), which sends that request.
    messaging_.silenceNext("msg", "get_online_msg_new", 1);
    // Taken before open() for comparison with the request; the manual clock stands still in
    // between.
    uint32_t now = static_cast<uint32_t>(fd::clock().now());
    open();
    EXPECT_EQ(shown(), rows(16, 25));
    EXPECT_TRUE(screen->bHasMore);
    EXPECT_TRUE(screen->mTableView->tableHeaderView());
    // Kept to show later that the same header object stays in place while pages are added.
    const auto header = screen->mTableView->tableHeaderView();

    ASSERT_TRUE(waitFor([&] { return historyRequests().size() == 1; }));
    CMsgGetOnlineNewReq first = request(historyRequests()[0]);
    EXPECT_EQ(first.to_uid(), 600u);
    EXPECT_EQ(first.msg_count(), 10u);
    // The first request starts from the present time, not from the oldest row shown; the later one
    // starts from a row.
    EXPECT_EQ(first.start_time_stamp(), now);
    // The request names the rows the screen already has as "stamp_id", for example
    // "1699901600_1016" for row 16. Row 20 is a local tip and is left out, so ten rows give nine
    // keys.
    std::vector<std::string> keys(first.msg_time_msg_id().begin(), first.msg_time_msg_id().end());
    std::vector<std::string> expected;
    for (int i = 16; i <= 25; ++i)
        if (i != 20) expected.push_back(fd::stringWithFormat("%d_%s", stampOf(i), idOf(i).c_str()));
    EXPECT_EQ(keys, expected);

    // The first reply holds messages: the server's pictures-and-text message is split, a
    // message of the user's own is kept under the partner, a stranger's is not stored; then
    // rows 6 to 15 go in front and the table shows the bottom.
    CMsgGetOnlineNewResp reply;
    // The three replies are stamped just after row 18, inside the range already shown. They are
    // stored, but the page put in front holds only rows older than row 16, so none of them appears
    // in shown() below.
    auto* mixed = reply.add_msg_data();
    mixed->set_from_uid(600);
    mixed->set_msg_id(5000);
    mixed->set_time_stamp(stampOf(18) + 1);
    mixed->set_msg_content(R"(<msg n="w"><text c="look"/><capimg s="0123456789ABCDEF0123456789ABCDEF" w="287" h="480"/>)"
                           R"(<capimg s="FEDCBA9876543210FEDCBA9876543210" w="287" h="480"/></msg>)");
    auto* mine = reply.add_msg_data();
    mine->set_from_uid(500);
    mine->set_msg_id(6000);
    mine->set_time_stamp(stampOf(18) + 2);
    mine->set_msg_content(IMUIMessageModel::createTextMsgXml("mine"));
    auto* stranger = reply.add_msg_data();
    stranger->set_from_uid(777);
    stranger->set_msg_id(7000);
    stranger->set_time_stamp(stampOf(18) + 3);
    stranger->set_msg_content(IMUIMessageModel::createTextMsgXml("not here"));
    replyTo(historyRequests()[0], reply.SerializeAsString());
    // Ten rows were shown and a page adds ten, so 20 marks the end of the first round.
    ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() == 20; }));
    EXPECT_EQ(screen->mTableView->tableHeaderView(), header);  // the spinner shown stays
    EXPECT_EQ(shown(), [] { auto r = rows(6, 15); auto t = rows(16, 25); r.insert(r.end(), t.begin(), t.end()); return r; }());
    // One message with a text and two pictures becomes three rows. The text keeps id 5000 and the
    // pictures get 5001 and 5003, so the ids are not consecutive.
    for (const char* id : {"5000", "5001", "5003"})
        EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = ? AND uid = '600' AND isrecrived = 1",
                            fd::Value::array({id})), 1) << id;
    // Sent by 500, yet filed under uid 600, because uid names the conversation; isrecrived = 0
    // marks it as the user's own.
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = '6000' AND uid = '600' AND isrecrived = 0"), 1);
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE msgid = '7000'"), 0);
    EXPECT_FALSE(screen->bFirstGetRemoteMsg);
    auto table = screen->mTableView;
    // The largest offset is the content height minus the visible height, which is the bottom of
    // the list.
    EXPECT_NEAR(table->contentOffset().y, table->contentSize().height - table->frame().size.height, 1.0);

    // Scrolling to the top asks the server for the next page, from the oldest shown row.
    double before = table->contentOffset().y;
    (void)before;
    // Moving the offset to the top is itself the trigger. bHasMore drops at once, before the run
    // loop has handled any answer.
    table->setContentOffset(ui::Point{0, 0});
    EXPECT_FALSE(screen->bHasMore);
    // No reply is sent by hand here: the silence covered one request, so the peer answers this one
    // itself.
    ASSERT_TRUE(waitFor([&] { return historyRequests().size() == 2 && screen->allMessagesFrame.size() == 25; }));
    CMsgGetOnlineNewReq second = request(historyRequests()[1]);
    EXPECT_EQ(second.start_time_stamp(), static_cast<uint32_t>(stampOf(6)));
    EXPECT_EQ(second.msg_time_msg_id_size(), 6);  // rows 1 to 5 and row 6 of the same second
    EXPECT_EQ(shown(), rows(1, 25));
    // The row in view stays in place: the offset grew by the inserted rows' heights.
    double inserted = 0;
    // The new rows are entries 0 to 4. The offset was 0 when they went in, so their summed heights
    // are the whole new offset.
    for (int i = 0; i < 5; ++i) inserted += screen->allMessagesFrame[static_cast<size_t>(i)]->cellHeight();
    EXPECT_NEAR(table->contentOffset().y, inserted, 1.0);

    // The next trigger finds nothing and takes the header away.
    table->setContentOffset(ui::Point{0, 0});
    // All 25 rows are shown by now, so the table has nothing older to give either.
    ASSERT_TRUE(waitFor([&] { return historyRequests().size() == 3 && !table->tableHeaderView(); }));
    EXPECT_FALSE(screen->bHasMore);
}

// Fourteen rows are stored: two old, three in one second, nine new. The ten shown at opening are
// the nine new ones and just one of the three, so the page edge cuts through a second. The next
// page must bring the other two without repeating the one already shown.
TEST_F(ChatHistoryTest, RowsOfTheOldestShownSecondThatAreNotShownComeAfterTheOlderRows) {
    startMessaging();
    tipAlreadyShown();
    storeRow("1", kFirstStamp, "old 1", true);
    storeRow("2", kFirstStamp + 10, "old 2", true);
    for (const char* id : {"31", "32", "33"}) storeRow(id, kFirstStamp + 20, std::string("same ") + id, true);
    for (int i = 1; i <= 9; ++i) storeRow(std::to_string(100 + i), kFirstStamp + 30 + i, "new", true);
    open();
    ASSERT_EQ(screen->allMessagesFrame.size(), 10u);
    // Which of the three is shown is left open, so it is noted here and not assumed.
    std::string shownSame = shown().front();
    // Cleared by hand so that addMoreMsgArr() runs as an ordinary later page, without waiting for
    // the first server answer.
    screen->bFirstGetRemoteMsg = false;
    screen->addMoreMsgArr();
    auto all = shown();
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all[0], "old 1");
    EXPECT_EQ(all[1], "old 2");
    std::vector<std::string> same(all.begin() + 2, all.begin() + 5);
    // The order among rows of equal stamp is not fixed, so the three are sorted before comparing.
    std::sort(same.begin(), same.end());
    EXPECT_EQ(same, (std::vector<std::string>{"same 31", "same 32", "same 33"}));
    // The shown row keeps its place: the two missing ones go in before it, at positions 2 and 3.
    EXPECT_EQ(all[4], shownSame);
}

// Nine rows are fewer than a page of ten, so there is nothing more to load and no header.
TEST_F(ChatHistoryTest, NineRowsHaveNoHeaderAndAFirstTimeOutAddsNothing) {
    startMessaging();
    storeRows(9);
    messaging_.silenceNext("msg", "get_online_msg_new", 1);
    open();
    EXPECT_FALSE(screen->mTableView->tableHeaderView());
    ASSERT_TRUE(waitFor([&] { return historyRequests().size() == 1; }));
    // Row 20 is not among these nine, so each row gives a key.
    EXPECT_EQ(request(historyRequests()[0]).msg_time_msg_id_size(), 9);
    // Six seconds on the manual clock take the unanswered request past its time limit; the idle
    // run then handles the time-out.
    clock_->advance(6.0);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(screen->bFirstGetRemoteMsg);
    EXPECT_EQ(shown(), rows(1, 9));
}

// The stamps fall at second 40, second 41 and, 61 seconds after the first, second 41 of the next
// minute. A row gets a time line when its time text differs from that of the row before, and the
// first row has one too.
TEST_F(ChatHistoryTest, TimeLinesPerMinute) {
    startMessaging();
    storeRow("1", kFirstStamp, "a", true);
    storeRow("2", kFirstStamp + 1, "b", true);
    storeRow("3", kFirstStamp + 61, "c", true);
    open();
    ASSERT_EQ(screen->allMessagesFrame.size(), 3u);
    std::vector<bool> lines;
    for (auto& e : screen->allMessagesFrame) lines.push_back(e->showTime);
    // kFirstStamp is on a whole minute plus 40 s: a and b share it, c is a minute later.
    EXPECT_EQ(lines, (std::vector<bool>{true, screen->allMessagesFrame[0]->message()->time !=
                                                      screen->allMessagesFrame[1]->message()->time,
                                        true}));
    EXPECT_FALSE(lines[1]);
}

class ChatReceiveTest : public ChatHistoryTest {};

// While the user reads further up, arrivals must not move the list; they are counted on a button
// instead. The count shows as a number up to 9 and as "..." from the tenth.
TEST_F(ChatReceiveTest, ArrivalsWhileScrolledUpCountOnTheButton) {
    startMessaging();
    storeRows(12);
    tipAlreadyShown();
    open();
    screen->bHasMore = false;  // no paging while reading
    // Far enough from the bottom for the screen to treat the user as reading older rows.
    screen->mTableView->setContentOffset(ui::Point{0, 60});
    ASSERT_TRUE(screen->newMsgBtn->isHidden());
    size_t before = screen->allMessagesFrame.size();

    // Another partner's message changes nothing here.
    messaging_.pushChat(chat(601, 8000, IMUIMessageModel::createTextMsgXml("elsewhere")));
    // Waits until the other partner's message is stored; otherwise the unchanged list could just
    // mean it had not arrived yet.
    ASSERT_TRUE(waitFor([&] { return storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE uid = '601'") == 1; }));
    // Finishes the pending stores, so the checks below come after the work this message causes.
    IMNotifyProxy::sharedInstance().finishStoresForTesting();
    EXPECT_EQ(screen->allMessagesFrame.size(), before);
    EXPECT_TRUE(screen->newMsgBtn->isHidden());

    std::vector<std::string> titles;
    for (int i = 1; i <= 10; ++i) {
        messaging_.pushChat(chat(600, 9000 + static_cast<uint64_t>(i), IMUIMessageModel::createTextMsgXml("n")));
        // Waiting after each push pairs every title with exactly one arrival: titles[0] is the
        // text after the first.
        ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() == before + static_cast<size_t>(i); }));
        titles.push_back(screen->newMsgBtn->title(ui::StateNormal));
    }
    EXPECT_EQ(titles[0], "1");
    EXPECT_EQ(titles[1], "2");
    EXPECT_EQ(titles[2], "3");
    EXPECT_EQ(titles[8], "9");
    EXPECT_EQ(titles[9], "...");
    EXPECT_EQ(screen->newMsgBtn->contentVerticalAlignment(), ui::ContentVerticalAlignment::Top);
    EXPECT_FALSE(screen->newMsgBtn->isHidden());
    // Arrivals in the open conversation are marked read even though the user has not scrolled down
    // to them.
    EXPECT_EQ(storedInt("SELECT COUNT(*) FROM cloudMsgLog WHERE uid = '600' AND isreaded = 0 AND isrecrived = 1"), 0);

    // A tap resets the count, hides the button and goes to the bottom, which the last part of the
    // test needs as its start.
    screen->newMsgBtn->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(screen->newMsgBtn->isHidden());
    EXPECT_EQ(screen->nNewMsgCount, 0);
    auto table = screen->mTableView;
    EXPECT_NEAR(table->contentOffset().y, table->contentSize().height - table->frame().size.height, 1.0);

    // At the bottom an arrival scrolls to itself and the button stays hidden.
    messaging_.pushChat(chat(600, 9100, IMUIMessageModel::createTextMsgXml("last")));
    ASSERT_TRUE(waitFor([&] { return shown().back() == "last"; }));
    EXPECT_TRUE(screen->newMsgBtn->isHidden());
}

TEST_F(ChatReceiveTest, OwnMessageArrivingWhileScrolledUpIsNotCounted) {
    startMessaging();
    storeRows(12);
    tipAlreadyShown();
    open();
    screen->bHasMore = false;
    screen->mTableView->setContentOffset(ui::Point{0, 60});
    // Stored and posted by hand, since it stands for a message the same user sent elsewhere. The
    // object is a local, which is enough because the post is handled before it returns.
    IMDBMsgLogObject own = storeRow("9200", stampOf(13), "from my other phone", false);
    fd::NotificationCenter::defaultCenter().post(kIMNotifyUserMsgDidReceived, &own);
    EXPECT_EQ(shown().back(), "from my other phone");
    EXPECT_EQ(screen->nNewMsgCount, 0);
    EXPECT_TRUE(screen->newMsgBtn->isHidden());
}

TEST_F(ChatReceiveTest, SplitMessagesAndTheNoDiscountText) {
    startMessaging();
    storeRows(2);
    open();
    messaging_.pushChat(chat(600, 700, R"(<msg n="w"><text c="look"/><capimg s="0123456789ABCDEF0123456789ABCDEF" w="287" h="480"/>)"
                                       R"(<capimg s="FEDCBA9876543210FEDCBA9876543210" w="287" h="480"/></msg>)"));
    // Two stored rows plus the text and two pictures make five.
    ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() == 5; }));
    std::vector<std::string> ids;
    for (size_t i = 2; i < 5; ++i) ids.push_back(screen->allMessagesFrame[i]->message()->msgId);
    EXPECT_EQ(ids, (std::vector<std::string>{"700", "701", "703"}));
    EXPECT_EQ(screen->allMessagesFrame[2]->message()->contentType, 1);
    // The split gives each part its own kind: 1 for the text row, 3 for a picture row.
    EXPECT_EQ(screen->allMessagesFrame[3]->message()->contentType, 3);

    messaging_.pushChat(chat(600, 800, R"(<msg n="w"><text c="card"/><bell type="1"><content tid="9" co="0"/></bell></msg>)"));
    // This message adds two rows, going from five to seven: the card itself (kind 8) and, after
    // it, the local text about no discount.
    ASSERT_TRUE(waitFor([&] { return screen->allMessagesFrame.size() == 7; }));
    EXPECT_EQ(screen->allMessagesFrame[5]->message()->contentType, 8);
    EXPECT_EQ(shown().back(), fd::Bundle::main().localizedString("chat_usermessage_nodiscount"));
}

TEST_F(ChatReceiveTest, PartnerStateAndTheOfflineTip) {
    startMessaging();
    storeRows(3);
    open("600", 5);
    IMSelectUserInfoRespModel offline(200000, 0);
    IMUserQueryResultsModel entry;
    entry.uid = 600;
    // The entry keeps its default status, which the screen takes as offline.
    offline.user_results.push_back(entry);
    fd::NotificationCenter::defaultCenter().post(kIMNotifyUserQueryStatusRet, &offline);
    EXPECT_FALSE(screen->onlineImageView->isHighlighted());
    EXPECT_EQ(shown().back(), fd::Bundle::main().localizedString("chat_tip_user_offline"));
    fd::NotificationCenter::defaultCenter().post(kIMNotifyUserQueryStatusRet, &offline);
    // Three rows and one tip; the second, equal reply finds the tip already given.
    EXPECT_EQ(screen->allMessagesFrame.size(), 4u);  // no second tip line
}

TEST_F(ChatReceiveTest, OfflineInAnEmptyConversationAndAReplyForSomeoneElseAddNothing) {
    startMessaging();
    open();
    IMSelectUserInfoRespModel reply(200000, 0);
    IMUserQueryResultsModel other;
    other.uid = 601;
    // The same status lights the online image when it comes for 600, so an unchanged image shows
    // that the uid was compared.
    other.statusNew = 6;
    reply.user_results.push_back(other);
    // Measured right before the synchronous post: the screen's own query may have been answered.
    bool highlighted = screen->onlineImageView->isHighlighted();
    double tips = screen->tipsHeight;
    fd::NotificationCenter::defaultCenter().post(kIMNotifyUserQueryStatusRet, &reply);
    EXPECT_EQ(screen->onlineImageView->isHighlighted(), highlighted);
    EXPECT_EQ(screen->tipsHeight, tips);
    IMUserQueryResultsModel offline;
    offline.uid = 600;
    // The list is replaced, so this reply speaks only of 600. With no rows in the conversation the
    // offline tip is left out, unlike in the test above with three rows.
    reply.user_results = {offline};
    fd::NotificationCenter::defaultCenter().post(kIMNotifyUserQueryStatusRet, &reply);
    EXPECT_TRUE(screen->allMessagesFrame.empty());
}

TEST_F(ChatReceiveTest, WebOnlineTipBarAndTheOfflineReload) {
    startMessaging();
    storeRows(14);
    tipAlreadyShown();
    open();
    IMSelectUserInfoRespModel web(200000, 0);
    IMUserQueryResultsModel entry;
    entry.uid = 600;
    entry.statusNew = 6;  // on the web client
    web.user_results.push_back(entry);
    // Measured before the tip bar appears. The bar moves the table down by 25 and shortens it by
    // 25, so its lower edge stays where it was.
    double tableHeight = screen->mTableView->frame().size.height;
    fd::NotificationCenter::defaultCenter().post(kIMNotifyUserQueryStatusRet, &web);
    EXPECT_TRUE(screen->onlineImageView->isHighlighted());
    EXPECT_EQ(screen->tipsHeight, 25);
    EXPECT_EQ(screen->mTableView->frame().origin.y, 25);
    EXPECT_EQ(screen->mTableView->frame().size.height, tableHeight - 25);
    EXPECT_EQ(screen->userRecTipLab->text(), fd::Bundle::main().localizedString("chat_tip_webim"));
    EXPECT_EQ(screen->userRecTipLab->frame().size.height, 25);

    // Reading old pages, then the offline fetch ends: back to the ten newest, at the bottom.
    screen->addMoreMsgArr();
    // Ten rows at opening plus the remaining four.
    EXPECT_EQ(screen->allMessagesFrame.size(), 14u);
    // The reload drops the older page: of 14 rows only 5 to 14 remain.
    fd::NotificationCenter::defaultCenter().post("notification_new_offlinemsg");
    EXPECT_EQ(shown(), rows(5, 14));
    auto table = screen->mTableView;
    EXPECT_NEAR(table->contentOffset().y, table->contentSize().height - table->frame().size.height, 1.0);
}
