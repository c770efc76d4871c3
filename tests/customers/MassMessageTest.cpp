/*
 * Covers sending one text to many customers, against a local HTTP peer. The sender first asks the
 * service for the user's posts. If there are some, it pushes a picker for choosing one; if there
 * are none or the request fails, it opens the message composer with an empty text. The tests check
 * the numbers carried along, the request's parameters and what happens when the calling screen
 * closes early. The last test looks only at the layout of a list of additions.
 */
#include "CardTestSupport.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "customers/card/IMCRMAddPeopleViewController.h"
#include "customers/messages/IMSendGlobleMsgAddtionViewCtr.h"
#include "customers/messages/IMSendMsgAddtionCell.h"
#include "customers/messages/IMUserMsgMgrObject.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/HttpPeer.h"
#include "posting/customers/IMUserMsgListViewCtr.h"
#include "render/Renderer.h"
#include "ui/Label.h"
#include "ui/MessageComposeViewController.h"

// Adds a running peer and a calling screen to the customers fixture. Every service host points at
// the peer, so it must be started before its address is handed out.
class MassMessageTest : public CustomersTest {
protected:
    void SetUp() override {
        CustomersTest::SetUp();
        peer::installDefaultReplies(peer);
        ASSERT_GT(peer.start(), 0);
        ServiceHosts::shared().pointAllAt(peer.baseUrl());
        ui::MessageComposeViewController::setCanSendText(true);
        caller = std::make_shared<IMBaseViewController>();
        navigation->pushViewController(caller, false);
        ui::drive::settle();
    }
    void TearDown() override {
        // Held replies are released first, since a request waiting for one would keep the count
        // above zero. The transport gets up to five seconds to finish before the peer stops, and
        // the base fixture is torn down last.
        peer.releaseHeld();
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
        peer.stop();
        caller.reset();
        CustomersTest::TearDown();
    }
    bool runUntil(const std::function<bool()>& condition) { return fd::RunLoop::main().runUntil(condition, 10); }
    // Null while nothing is presented, or when something other than a composer is, so tests can
    // poll it as a condition.
    ui::MessageComposeViewController* composer() {
        return caller ? dynamic_cast<ui::MessageComposeViewController*>(caller->presentedViewController()) : nullptr;
    }
    void noPosts() { peer.on("GET", "/comm/getpostlist", peer::HttpReply::json(R"({"respCode":0,"respData":[]})")); }

    peer::HttpPeer peer;
    std::shared_ptr<IMBaseViewController> caller;
};

TEST_F(MassMessageTest, UserWithPostsGetsThePostPickerForAllNumbers) {
    auto sender = std::make_shared<IMUserMsgMgrObject>();
    sender->sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(caller, {"111", "222"}, false);
    // The loading view is up as soon as the call returns, before any answer has come.
    EXPECT_TRUE(IMUIUtility::loadingView());
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<IMUserMsgListViewCtr*>(navigation->topViewController()) != nullptr; }));
    auto* picker = dynamic_cast<IMUserMsgListViewCtr*>(navigation->topViewController());
    EXPECT_EQ(picker->phoneNumberArray, (std::vector<std::string>{"111", "222"}));
    EXPECT_TRUE(picker->hidesBottomBarWhenPushed);
    // The picker hides the bottom bar, but the caller ends with the false passed as the last
    // argument.
    EXPECT_FALSE(caller->hidesBottomBarWhenPushed) << "the caller's flag ends as given";
    // Throws if no request was made, which ends the test here instead of reading a missing entry.
    const auto asked = peer.requestsTo("/comm/getpostlist").at(0);
    EXPECT_EQ(asked.queryValue("state"), "1,3,11,12");
    EXPECT_EQ(asked.queryValue("cateId"), "");
    EXPECT_EQ(asked.queryValue("pageNum"), "1");
    EXPECT_EQ(asked.queryValue("pageSize"), "20");
    EXPECT_EQ(composer(), nullptr);
}

TEST_F(MassMessageTest, NoPostsOrAFailedListOpenTheComposerWithAnEmptyText) {
    // An empty list, a refusal in the reply's body and a plain-text server error take the same way
    // out, so a failed lookup does not stop the user from writing.
    struct Case {
        const char* name;
        peer::HttpReply reply;
    } cases[] = {{"no posts", peer::HttpReply::json(R"({"respCode":0,"respData":[]})")},
                 {"refused", peer::HttpReply::json(R"({"respCode":1,"errMsg":"x"})")},
                 {"server error", peer::HttpReply::text("oops", "text/plain", 500)}};
    for (auto& c : cases) {
        peer.enqueue("GET", "/comm/getpostlist", c.reply);
        auto sender = std::make_shared<IMUserMsgMgrObject>();
        sender->sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(caller, {"111", "222"}, true);
        ASSERT_TRUE(runUntil([&] { return composer() != nullptr; })) << c.name;
        ui::drive::advance(0.5);
        EXPECT_EQ(composer()->recipients, (std::vector<std::string>{"111", "222"})) << c.name;
        EXPECT_EQ(composer()->body, "") << c.name;
        // The sender holds its message object while the composer is open.
        EXPECT_TRUE(sender->sendMsgObj) << c.name;
        EXPECT_EQ(navigation->topViewController(), caller.get()) << c.name;
        // The composer has to be dismissed in each round; left up, it would satisfy the next
        // round's wait before the new reply arrived.
        composer()->finishWithResult(ui::MessageComposeResult::Cancelled);
        ui::drive::advance(0.5);
    }
}

TEST_F(MassMessageTest, ACallerClosedBeforeTheAnswerGetsNothing) {
    noPosts();
    auto sender = std::make_shared<IMUserMsgMgrObject>();
    // The screen is held by the navigation stack and by the fixture. Both are released below, and
    // the expired pointer proves that the waiting request does not keep it alive.
    std::weak_ptr<IMBaseViewController> gone = caller;
    sender->sendUserListShortMessageWithViewCtrWithUserPhoneNumberBackForhiddenTabBar(caller, {"111"}, true);
    navigation->popViewController(false);
    caller.reset();
    ui::drive::settle();
    ASSERT_TRUE(gone.expired());
    // The loading view disappearing is the sign that the answer has been dealt with, so the checks
    // after it are not merely early.
    ASSERT_TRUE(runUntil([&] { return !IMUIUtility::loadingView(); }));
    EXPECT_FALSE(sender->sendMsgObj);
    // Just the root is left: no picker was pushed on behalf of the closed caller.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(MassMessageTest, CardDetailSendsToTheCardsNumber) {
    noPosts();
    IMDataBaseCustomerModelObject row;
    row.tel = std::string("13800000000");
    row.name = std::string("王先生");
    row.source = std::string("手动添加名片");
    row.demand = std::string("求购");
    ASSERT_TRUE(db->customerProxy->insertCustomerData(&row));
    // The card is built from the row as read back, not from the local object that was inserted.
    auto stored = db->customerProxy->selectCustomerDataBy(row.tel)->front();
    auto card = IMCRMAddPeopleViewController::cardForRecord(stored, IMCRMAddPeopleViewController::Detail);
    navigation->pushViewController(card, false);
    ui::drive::settle();
    ASSERT_TRUE(tapText(text("send_message_btn")));
    ASSERT_TRUE(runUntil([&] { return card->presentedViewController() != nullptr; }));
    auto* compose = dynamic_cast<ui::MessageComposeViewController*>(card->presentedViewController());
    ASSERT_TRUE(compose);
    EXPECT_EQ(compose->recipients, (std::vector<std::string>{"13800000000"}));
    // The card keeps the sending object itself, as the sender does in the tests above.
    EXPECT_TRUE(card->sendMsgObj);
}

TEST_F(MassMessageTest, AdditionListShowsItsHeadingAndRows) {
    // Runs once with two rows and once with none; the heading band must be there in both cases.
    for (const auto& rows : {std::vector<std::string>{"第一条", "第二条"}, std::vector<std::string>{}}) {
        auto list = IMSendGlobleMsgAddtionViewCtr::initWithCustomTitleResourceArrSourceString("群发", rows, "已选择的客户");
        navigation->pushViewController(list, false);
        ui::drive::settle();
        EXPECT_EQ(list->title(), "群发");
        auto band = list->aboveV.lock();
        ASSERT_TRUE(band);
        EXPECT_EQ(band->frame().height(), 40);
        EXPECT_TRUE(ui::drive::findByText(*band, "已选择的客户"));
        auto table = list->mainTab.lock();
        EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(rows.size()));
        // What remains of the screen after the 64-point bars and a further 48 points: 456.
        EXPECT_EQ(table->frame().height(), 568 - 64 - 48);
        for (size_t i = 0; i < rows.size(); ++i) {
            auto* cell = dynamic_cast<IMSendMsgAddtionCell*>(table->cellForRowAtIndexPath({0, static_cast<int>(i)}));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel->text(), rows[i]);
            EXPECT_EQ(cell->textLabel->frame(), (ui::Rect{10, 5, 160, 40}));
            EXPECT_EQ(table->rectForRowAtIndexPath({0, static_cast<int>(i)}).height(), 60);
        }
        navigation->popViewController(false);
        ui::drive::settle();
    }
}
