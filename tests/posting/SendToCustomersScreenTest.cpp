/*
 * Drives the screen that sends one of the user's posts to a list of phone numbers by text message.
 * Opening it loads the post list from the peer; tapping a row asks for a short address and then
 * presents the message composer with the text and the recipients. Tests that need other answers
 * set them on the peer before calling open(), because the first page is requested as the screen
 * opens. One test checks a table cell on its own.
 */
#include "PostingTestSupport.h"

#include "posting/customers/IMUserMessageTableCell.h"
#include "posting/customers/IMUserMsgListViewCtr.h"
#include "ui/Application.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

class SendToCustomersScreenTest : public PostingTest {
protected:
    // Pushes the screen above an empty root, as it would sit in the app's stack. The two numbers
    // given here are the recipients expected in the composer later.
    std::shared_ptr<IMUserMsgListViewCtr> open() {
        auto screen = IMUserMsgListViewCtr::initWithPhoneNumberArray({"13800000000", "13900000000"});
        auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::Application::shared().keyWindow()->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        ui::drive::settle();
        return screen;
    }
    // Gives null both when nothing is presented and when the presented screen is of another kind.
    // Tests call it afresh each time, since finishing the message dismisses the composer.
    ui::MessageComposeViewController* composer(ui::ViewController& screen) {
        return dynamic_cast<ui::MessageComposeViewController*>(screen.presentedViewController());
    }
};

}  // namespace

TEST_F(SendToCustomersScreenTest, TappedPostGoesOutWithItsShortAddress) {
    peer.on("GET", "/comm/getshorturl", peer::HttpReply::json(R"({"respCode":0,"respData":{"shorturl":"http://t.cn/abc"}})"));
    auto screen = open();
    // This test replaces only the short address answer, so the four posts come from the default
    // replies installed in SetUp.
    ASSERT_TRUE(runUntil([&] { return screen->modelListArray.size() == 4; }));
    EXPECT_EQ(peer.requestsTo("/comm/getpostlist").at(0).query.find("pageSize=35") != std::string::npos, true);
    ui::drive::selectRow(*screen->mainTabView, {0, 1});
    ASSERT_TRUE(runUntil([&] { return composer(*screen) != nullptr; }));
    ui::drive::advance(0.5);  // shown before the person finishes
    // The body is a fixed lead-in, the title of the tapped post, a space and the short address.
    EXPECT_EQ(composer(*screen)->body, "我为您推荐:急招快递配送员 http://t.cn/abc");
    EXPECT_EQ(composer(*screen)->recipients, (std::vector<std::string>{"13800000000", "13900000000"}));
    composer(*screen)->finishWithResult(ui::MessageComposeResult::Sent);
    ui::drive::advance(0.5);
    EXPECT_EQ(composer(*screen), nullptr);

    auto* button = ui::drive::findByText(*screen->view(), "直接发送短信");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(ui::drive::tap(*button));
    ui::drive::advance(0.5);
    ASSERT_NE(composer(*screen), nullptr);
    // The direct button needs no post, so the body must be empty and carry nothing over from the
    // message sent before.
    EXPECT_EQ(composer(*screen)->body, "");
}

TEST_F(SendToCustomersScreenTest, ShortAddressFailureOpensNoComposer) {
    // The response code reports success but the address is missing, and the screen must treat that
    // as a failure too.
    peer.on("GET", "/comm/getshorturl", peer::HttpReply::json(R"({"respCode":0,"respData":{}})"));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->modelListArray.size() == 4; }));
    ui::drive::selectRow(*screen->mainTabView, {0, 0});
    // Waiting for the message first means the answer has been handled by the time the composer is
    // checked; without the wait, null would prove nothing.
    ASSERT_TRUE(runUntil([&] {
        return ui::drive::findByText(*ui::Application::shared().keyWindow(), "发送失败，请重试") != nullptr;
    }));
    EXPECT_EQ(composer(*screen), nullptr);
}

TEST_F(SendToCustomersScreenTest, EmptyFirstPageShowsTheEmptyView) {
    peer.on("GET", "/comm/getpostlist", peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->emptyView != nullptr; }));
    EXPECT_NE(ui::drive::findByText(*screen->view(), "抱歉！没有找到您已发布的信息，建议您发布信息哦~"), nullptr);
}

TEST_F(SendToCustomersScreenTest, DiscountButtonOnlyForAgencyPosts) {
    auto cell = IMUserMessageTableCell::initWithStyleReuseIdentifier("c");
    // One cell serves all three categories, as a table would reuse it, so each round must begin
    // with the button hidden again.
    for (int category : {8, 10, 13}) {
        auto note = std::make_shared<IMUserNoteModel>();
        note->cateID = category;
        note->cateName = "餐饮";
        cell->setUserNote(note);
        EXPECT_EQ(cell->cateNameLb->text(), "[餐饮]");
        EXPECT_TRUE(cell->discountBtn->isHidden());
        cell->checkBtn->setSelected(true);
        // Ticking the row reveals the button for 8 and 10, while 13 keeps it hidden. Showing is
        // checked at once, but hiding only after a second has been advanced.
        EXPECT_EQ(cell->discountBtn->isHidden(), category == 13) << category;
        ui::drive::advance(1);
        cell->checkBtn->setSelected(false);
        ui::drive::advance(1);
        EXPECT_TRUE(cell->discountBtn->isHidden()) << category;
    }
    cell->setDisCountTitle("九折");
    EXPECT_EQ(cell->discoutLab->text(), "九折");
}

TEST_F(SendToCustomersScreenTest, FullPageOfThirtyFiveLoadsMoreUntilAnEmptyPage) {
    fd::Value posts = fd::Value::array();
    // The screen asks for 35 posts a page, so 35 results make a full page and there may be more to
    // load.
    for (int i = 1; i <= 35; ++i) posts.push_back({{"postId", i}, {"title", "帖子" + std::to_string(i)}});
    // Queued answers are served in order: the full page goes to the first request and the empty
    // one to the second.
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(fd::toJson({{"respCode", 0}, {"respData", posts}})));
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    auto screen = open();
    ASSERT_TRUE(runUntil([&] { return screen->modelListArray.size() == 35; }));
    // Holds the page to ask for next, so it already reads 2 after the first page; the second
    // request below carries pageNum=2.
    EXPECT_EQ(screen->pageNum, 2);
    ASSERT_TRUE(screen->moreLoadFooterView && screen->moreLoadFooterView->superview());

    // Calls the footer's callback directly in place of dragging the table to its end.
    screen->hyloRefreshTableFooterDidTriggerRefresh(*screen->moreLoadFooterView);
    ASSERT_TRUE(runUntil([&] { return peer.requestsTo("/comm/getpostlist").size() == 2; }));
    // The request is counted before its answer is handled, so the footer's removal is the sign
    // that the empty page has been processed.
    ASSERT_TRUE(runUntil([&] { return !(screen->moreLoadFooterView && screen->moreLoadFooterView->superview()); }));
    EXPECT_NE(peer.requestsTo("/comm/getpostlist")[1].query.find("pageNum=2"), std::string::npos);
    // An empty later page ends the loading but must keep the posts already shown, and the empty
    // view is reserved for an empty first page.
    EXPECT_EQ(screen->modelListArray.size(), 35u);
    EXPECT_EQ(screen->emptyView, nullptr);
}
