/*
 * Follows visitor reminders from the peer's push to the stored row, the list cell and the chat a
 * tap opens, and checks who gets the replies to user queries on the way. A push from a new visitor
 * leads to a query for the name, and the reminder is announced once that name is known. The
 * fixture counts the announcements, so tests wait on the count before they read storage or the
 * list. Other cases store a row directly and look at how the list, its header or the chat
 * parameters turn out.
 */
#include "MessagesFixture.h"

#include "base/DateAdditions.h"
#include "chat/model/IMChatInputParamModel.h"
#include "chat/screen/IMChatViewController.h"
#include "connection/push/IMNotifyManager.h"
#include "foundation/NotificationCenter.h"
#include "messages/remind/IMRemindMsgTableViewCell.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/rows/IMWarnMsgView.h"
#include "messages/rows/MessageRichText.h"
#include "messages/seams/MessageSeams.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "widgets/avatar/IMUserHeaderView.h"
#include "wire/web.pb.h"

namespace {

// Views are fixed at 2 and the visitor is not anonymous. The arguments go into the XML unescaped,
// so they must not contain markup of their own.
std::string visit(const std::string& path, const std::string& visits, const std::string& source = "") {
    return "<msg><path>" + path + "</path><visit>" + visits + "</visit><views>2</views>" + "<source>" + source +
           "</source><anonym>0</anonym></msg>";
}

// The time is expected in milliseconds, and the cast drops any fraction. The receiver is 500, the
// user logged in by the fixture.
CWebRemindContent remind(uint64_t from, double time, const std::string& data) {
    CWebRemindContent r;
    r.set_from_uid(from);
    r.set_to_uid(500);
    r.set_time(static_cast<uint64_t>(time));
    r.set_remind_type(1);
    r.set_remind_data(data);
    return r;
}

// Counts replies instead of keeping them, so a test can tell both that a reply arrived and that
// none went to the wrong listener.
struct Listener : IMSocketQueryUserProtocol {
    int heard = 0;
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel&) override { ++heard; }
};

}  // namespace

class ReminderTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        captureChats();
        IMNotifyManager::sharedInstance().resetForTesting();
        IMNotifyProxy::sharedInstance().resetForTesting();
        // The observer is registered after the resets, so the count starts from a clean state. Its
        // callback uses the fixture, which keeps the token as a member for its own lifetime.
        token_ = fd::NotificationCenter::defaultCenter().observe("notification_remindmsg", nullptr,
                                                                 [this](const fd::Notification&) { ++announced_; });
    }

    std::shared_ptr<IMRemindMsgViewController> openList() {
        auto list = ui::make<IMRemindMsgViewController>();
        // Kept in a member so the controller outlives this call; a second openList replaces both
        // it and the window's root.
        navigation_ = std::make_shared<ui::NavigationController>(list);
        ui::Application::shared().keyWindow()->setRootViewController(navigation_);
        list->view();
        EXPECT_TRUE(waitFor([&] { return list->loaded(); }));
        return list;
    }

    // Counts over the whole test, so the second push is awaited with 2, not with 1 again.
    int announced_ = 0;
    fd::ObserverToken token_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(ReminderTest, TwoVisitsOfOneVisitorMakeOneRowAndATapOpensTheChatWithBoth) {
    startMessaging();
    messaging_.setDisplayName(601, "王先生来自北京");
    // Reminder times are in milliseconds, so now - 1000 below is one second earlier.
    double now = fd::clock().now() * 1000;
    auto list = openList();
    EXPECT_EQ(list->tableView->tableHeaderView(), list->warnMsgView);
    EXPECT_EQ(list->topInfoLab->richText(), IMRemindMsgViewController::todayText(0));

    std::string a = visit("/job/1", "3", "2"), b = visit("/job/2", "5", "1");
    messaging_.pushRemind(remind(601, now - 1000, a));
    // The first visit has to be announced before the second is pushed; this fixes the order in
    // which the two are joined.
    ASSERT_TRUE(waitFor([&] { return announced_ == 1; }));
    messaging_.pushRemind(remind(601, now, b));
    ASSERT_TRUE(waitFor([&] { return announced_ == 2; }));
    barrier();

    ASSERT_EQ(list->remindDataArr.size(), 1u);
    const auto& row = *list->remindDataArr[0];
    // Both visits are kept in one row, oldest first, with "&,&" between them. The header counts
    // visitors and not visits, hence 1.
    EXPECT_EQ(row.remindData(), a + "&,&" + b);
    EXPECT_EQ(list->topInfoLab->richText(), "今日已收到<font color='#FA601C'>1</font>条优选访客信息");
    EXPECT_EQ(list->tableView->tableHeaderView(), nullptr);
    auto* cell = dynamic_cast<IMRemindMsgTableViewCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLab->text(), "王先生来自北京");
    // Path, source and visit count come from the latest visit, b: /job/2, "1" and 5. The 2 is the
    // views value that visit() writes.
    EXPECT_EQ(cell->detailLab->text(), "访问：/job/2");
    EXPECT_EQ(cell->visitViewsLab->richText(), "访问我<font color='#FA601C'>5</font>次,浏览同类<font color='#FA601C'>2</font>次");
    EXPECT_FALSE(cell->readImgView->isHidden());
    EXPECT_FALSE(cell->typeImageView->isHidden());  // source "1": the phone mark

    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_.back().uid, "601");
    EXPECT_EQ(opened_.back().account, "王先生来自北京");
    EXPECT_EQ(opened_.back().source, 3);
    // The joined data is split at the separator again, so the chat receives two entries in the
    // order they arrived.
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(opened_.back().dataObj), (std::vector<std::string>{a, b}));
    EXPECT_FALSE(hideRightBar_.back());
    auto stored = db()->remindMsgProxy->remindMsgFromList();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0]->state);
    // The tap marks the row as read and empties the visits waiting to be handed over, which is why
    // the second tap below passes no data.
    EXPECT_EQ(stored[0]->remindTmpData.value_or(""), "");

    // Tapped again: no footprints are left to show.
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    EXPECT_FALSE(opened_.back().dataObj.has_value());
}

TEST_F(ReminderTest, NewVisitorsNameReachesTheReminderEvenWhenAScreenTakesTheQueryDelegate) {
    startMessaging();
    messaging_.setDisplayName(602, "李女士来自上海");
    auto screen = std::make_shared<Listener>();
    messaging_.pushRemind(remind(602, fd::clock().now() * 1000, visit("/p", "1")));
    // The peer has the name query, so the reminder is now waiting for its reply. Changing the
    // delegate at this point tests that the reply does not depend on it.
    ASSERT_TRUE(waitFor([&] { return messaging_.countOf("user", "query") == 1; }));
    // A list reloads and registers itself before the name comes back.
    IMSocketManager::sharedInstance().queryUserDelegate = screen;
    ASSERT_TRUE(waitFor([&] { return announced_ == 1; }));
    EXPECT_EQ(db()->remindMsgProxy->remindMsgFromList()[0]->showName(), "李女士来自上海");
    // The reply belongs to whoever asked, so the screen hears nothing although it holds the
    // delegate slot.
    EXPECT_EQ(screen->heard, 0);
    EXPECT_EQ(IMNotifyProxy::sharedInstance().waitingReminders(), 0u);
}

TEST_F(ReminderTest, QueryRepliesGoToTheAskerAndUnmatchedOnesToTheDelegate) {
    startMessaging();
    auto asker = std::make_shared<Listener>();
    auto registered = std::make_shared<Listener>();
    auto& manager = IMSocketManager::sharedInstance();
    // The asker is passed along with the query. The delegate is registered before the loop runs,
    // so both could receive the reply and just one may.
    manager.reqOtherUserQueryStatus({7}, asker);
    manager.queryUserDelegate = registered;
    ASSERT_TRUE(waitFor([&] { return asker->heard == 1; }));
    EXPECT_EQ(registered->heard, 0);
    manager.reqOtherUserQueryStatus({8});
    ASSERT_TRUE(waitFor([&] { return registered->heard == 1; }));
    EXPECT_EQ(asker->heard, 1);
    // An asker that is gone hears nothing, and the delegate does not hear its reply either.
    {
        // The test's only reference ends with this block, before the loop has run to handle the
        // reply.
        auto gone = std::make_shared<Listener>();
        manager.reqOtherUserQueryStatus({9}, gone);
    }
    // While it runs, the barrier puts its own delegate in the slot, so the reply to its query does
    // not add to registered's count, which stays at 1 from user 8.
    barrier();
    EXPECT_EQ(registered->heard, 1);
    EXPECT_EQ(manager.waitingUserQueries(), 0u);
}

TEST_F(ReminderTest, HeaderAndDatesFollowTheIndustryAndTheDay) {
    // Chosen before the list is opened, because the header's height and second line depend on it:
    // 65 for industry 2 and 50 for industry 1.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 2;
    auto list = openList();
    EXPECT_DOUBLE_EQ(list->headerBar->frame().height(), 65);
    EXPECT_NE(list->topInfoSubLab->richText().find("PC个人中心"), std::string::npos);
    IMMemMgr::sharedInstance().userSelectedIndustryId = 1;
    auto other = openList();
    EXPECT_DOUBLE_EQ(other->headerBar->frame().height(), 50);
    EXPECT_EQ(other->topInfoSubLab->richText(), "系统为您从全部点击中优选出了意向客户");
    // 8 * 3600 + 30 * 60 is 30600 seconds after the start of the current day. A time of today
    // reads as hours and minutes, and the same instant given in milliseconds or seconds has to
    // give the same text.
    double today830 = DateAdditions::dateWithYMD(fd::clock().now()) + 8 * 3600 + 30 * 60;
    EXPECT_EQ(IMRemindMsgViewController::returnDateWithTime(today830 * 1000), "08:30");
    EXPECT_EQ(IMRemindMsgViewController::returnDateWithTime(today830), "08:30");
}

TEST_F(ReminderTest, PeerValuesShowLiterallyInTheVisitCounts) {
    IMDataRemindMsgModelObject row;
    row.fromUid = 603;
    row.datetime = fd::clock().now() * 1000;
    row.setShowName(std::string("<b>x</b>"));
    // CDATA makes the font tag plain text for the XML parser, so it reaches the label as a value
    // and must not act as markup there.
    row.setRemindData(std::string("<msg><visit><![CDATA[<font color='#00FF00' size=30>9</font>]]></visit></msg>"));
    ASSERT_TRUE(db()->remindMsgProxy->insertRemindNotifyList(row));
    auto list = openList();
    auto* cell = dynamic_cast<IMRemindMsgTableViewCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // Styling the label's text and taking the plain string gives what the user reads: the peer's
    // tag stays visible, while the label's own tags are gone. The row has no views element, which
    // shows as 0.
    EXPECT_EQ(MessageRichText::styled(cell->visitViewsLab->richText()).string(),
              "访问我<font color='#00FF00' size=30>9</font>次,浏览同类0次");
    // No source was sent, so the phone mark stays hidden.
    EXPECT_TRUE(cell->typeImageView->isHidden());
}

TEST_F(ReminderTest, IndustryFourHidesTheChatsRightButton) {
    // Industry 4 alone differs from the earlier tap test in what matters here: the chat is asked
    // to hide its right button, while source stays 3.
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    IMDataRemindMsgModelObject row;
    row.fromUid = 604;
    row.datetime = fd::clock().now() * 1000;
    row.setShowName(std::string("访客访客访客访客"));
    row.setRemindData(std::string("<msg><visit>1</visit></msg>"));
    ASSERT_TRUE(db()->remindMsgProxy->insertRemindNotifyList(row));
    auto list = openList();
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(hideRightBar_.back());
    EXPECT_EQ(opened_.back().source, 3);
}

TEST_F(ReminderTest, TheConversationScreenTakesTheParametersAsItsContact) {
    // Replaces the recorder that SetUp installed, so the seam below returns the real chat screen
    // and opened_ is not used.
    MessageSeams::shared().useConversationScreen();
    IMDataRemindMsgModelObject row;
    row.fromUid = 605;
    row.setShowName(std::string("访客访客访客访客"));
    // The waiting visits are set directly and the row is never stored; chatParams works from the
    // object alone and splits this into x and y.
    row.remindTmpData = std::string("x&,&y");
    auto screen = MessageSeams::shared().chatScreen(IMRemindMsgViewController::chatParams(row), true);
    auto chat = std::dynamic_pointer_cast<IMChatViewController>(screen);
    ASSERT_TRUE(chat);
    ASSERT_TRUE(chat->contactObj);
    EXPECT_EQ(chat->contactObj->uid, "605");
    EXPECT_EQ(chat->contactObj->source, 3);
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(chat->contactObj->dataObj), (std::vector<std::string>{"x", "y"}));
    // Comes from the second argument given to the seam, not from an industry, as none is chosen in
    // this test.
    EXPECT_TRUE(chat->rightBarHidden);
}
