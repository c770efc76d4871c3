/*
 * Checks the list of recommendations, from a stored or pushed card through its row to the chat a
 * tap opens, along with the parsing of a recommended post. Most cases put rows straight into the
 * database with store and then open the list, while one lets the messaging peer push a card into a
 * list that is already open. Chats are captured by the fixture, so a tap is judged by the
 * parameters recorded in opened_. Rows have to be stored before openList unless the test means
 * them to arrive later.
 */
#include "MessagesFixture.h"

#include "chat/model/IMChatInputParamModel.h"
#include "connection/push/IMNotifyManager.h"
#include "messages/recommend/IMRecommendMessage.h"
#include "messages/remind/IMRemindMsgTableViewCell.h"
#include "messages/seams/MessageSeams.h"
#include "storage/tables/misc/HouseRecommendProxy.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "wire/msg.pb.h"

namespace {

// A recommendation's card in the body form a chat message carries.
const std::string kCard =
    "<?xml version=\"1.0\"?>\n<msg n=\"\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
    "c=\"#000000\"/><bell type=\"21\"><content c=\"&#x9500;&#x552E;\"/></bell><text c=\"&#10;\"/></msg>\n";

}  // namespace

class RecommendTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        // Comes after the base SetUp, so no tap in these tests opens the real conversation screen.
        captureChats();
    }

    std::shared_ptr<IMRecommendMessage> openList() {
        auto list = ui::make<IMRecommendMessage>();
        ui::Application::shared().keyWindow()->setRootViewController(std::make_shared<ui::NavigationController>(list));
        // Asking for the view is what makes the screen build it; the wait that follows lets
        // loading finish. On a timeout the EXPECT marks a failure and the list is still returned.
        list->view();
        EXPECT_TRUE(waitFor([&] { return list->loaded(); }));
        return list;
    }

    // The time is stored as given, in seconds or milliseconds, so a test can choose the unit it
    // wants to try.
    void store(const std::string& from, const std::string& name, double time) {
        IMDBUserRecModelObject row;
        row.fromuid = from;
        row.showname = name;
        row.message = "销售";
        row.msgxml = kCard;
        row.time = time;
        ASSERT_TRUE(db()->userRecProxy->addUserRec(row));
    }

};

// The unread count belongs to the visitors' list, a separate screen, so opening this one has to
// leave the 4 as it was.
TEST_F(RecommendTest, OpeningLeavesTheVisitorsUnreadCountAlone) {
    IMMemMgr::sharedInstance().noReadRemindMsgCount.set(4);
    openList();
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadRemindMsgCount.get(), 4);
}

TEST_F(RecommendTest, EmptyListShowsTheBannerAndAnArrivingRecommendationReplacesIt) {
    startMessaging();
    IMNotifyManager::sharedInstance().resetForTesting();
    IMNotifyProxy::sharedInstance().resetForTesting();
    auto list = openList();
    EXPECT_EQ(list->tableView->tableHeaderView(), list->warnMsgView);
    // With no rows to delete, pressing the edit button must not put the table into editing mode.
    list->editButtonOnClicked();
    EXPECT_FALSE(list->tableView->isEditing());
    EXPECT_EQ(messaging_.countOf("user", "query"), 0u);  // no rows, no status query

    CMsgPBContent card;
    card.set_from_uid(600);
    card.set_to_uid(500);
    card.set_msg_id(900);
    card.set_time(1700000000);
    card.set_time32(1700000000);
    card.set_msg_type(1);
    card.set_from_source_type(2);
    card.set_msg_data(
        "<?xml version=\"1.0\"?>\n<msg n=\"Zhao\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" b=\"0\" i=\"0\" ul=\"0\" "
        "c=\"#000000\"/><bell type=\"21\"><content c=\"&#x4F1A;&#x8BA1;\"/></bell><text c=\"&#10;\"/></msg>\n");
    // The card comes from user 600 and is addressed to 500, the user the fixture logged in. The
    // list is already open, so the row has to appear without a second opening.
    messaging_.pushChat(card);
    ASSERT_TRUE(waitFor([&] { return list->cellDataArr().size() == 1; }));
    EXPECT_EQ(list->tableView->tableHeaderView(), nullptr);
    // The row can be there before the sender's online state is known. The barrier waits for that
    // reply, and the title checked below carries the online mark it brings.
    barrier();
    auto* cell = dynamic_cast<IMRemindMsgTableViewCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // The word at the end comes from the content element inside the card's bell; the words before
    // it are added by the row.
    EXPECT_EQ(cell->detailLab->text(), "您好，我正在找会计");
    EXPECT_EQ(cell->titleLab->text(), list->cellDataArr()[0]->showname.value_or("") + "(在线)");
}

// The card goes with the time it was sent, in seconds whether the row keeps seconds or milliseconds.
TEST_F(RecommendTest, FirstTapHandsTheCardAndLaterTapsDoNot) {
    store("601", "张三", 1700000000123.0);
    auto list = openList();
    ASSERT_EQ(list->cellDataArr().size(), 1u);
    // The first tap marks the row as read, which the last check finds in storage as markread 1.
    // The second tap meets a read row and so opens the chat without a card.
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    list->didSelectRowAtIndexPath(*list->tableView, {0, 0});
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].uid, "601");
    EXPECT_EQ(opened_[0].account, "张三");
    EXPECT_EQ(opened_[0].source, 5);
    // The pointer form of any_cast gives null on a missing or different type instead of throwing,
    // so the ASSERT can report it.
    const auto* card = std::any_cast<IMChatInputDataObjUserRec>(&opened_[0].dataObj);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->msgxml, kCard);
    // Stored as 1700000000123 milliseconds and divided by 1000, the fraction being kept.
    EXPECT_DOUBLE_EQ(card->time, 1700000000.123);
    EXPECT_FALSE(opened_[1].dataObj.has_value());
    EXPECT_EQ((*db()->userRecProxy->userRecArr())[0]->markread, 1);
}

TEST_F(RecommendTest, DatesReadSecondsAndMillisecondsAlike) {
    EXPECT_EQ(IMRecommendMessage::returnDateWithTime(1500000000), IMRecommendMessage::returnDateWithTime(1500000000000.0));
    // The instant is 02:40 UTC, so a date formatted in a local zone three or more hours behind UTC
    // would read one day earlier.
    EXPECT_EQ(IMRecommendMessage::returnDateWithTime(1500000000), "07-14");
}

TEST_F(RecommendTest, DeletingTheLastRowLeavesAnEmptyTableWithoutTheBanner) {
    store("601", "张三", 1700000000);
    auto list = openList();
    // Calls the table's delete handler directly, as a swipe or the edit mode would end up doing.
    list->commitEditingStyleForRowAtIndexPath(*list->tableView, ui::TableViewCellEditingStyle::Delete, {0, 0});
    EXPECT_TRUE(list->cellDataArr().empty());
    // An empty list has the banner when it is opened that way, but not when its last row is
    // deleted while it is open.
    EXPECT_EQ(list->tableView->tableHeaderView(), nullptr);
    // A missing result counts as empty here, so both forms of "no rows" pass.
    EXPECT_FALSE(db()->userRecProxy->userRecArr().value_or(IMRecommendMessage::Rows{}).size());
}

TEST_F(RecommendTest, RecommendedPostReadsTheFirstElementOfEachNameAndMakesItsTitle) {
    auto post = HouseRecommendShowModel::fromeXMLToObject(
        "<post><regionName>R</regionName><localName>A</localName><xiaoqu>C</xiaoqu><houseType>T</houseType>"
        "<regionName>second</regionName><uid>9</uid></post>");
    // regionName occurs twice in the post and the first one wins, so the value is R and not the
    // later one.
    EXPECT_EQ(post->field("regionName"), "R");
    EXPECT_FALSE(post->field("price"));
    EXPECT_EQ(post->field("uid"), "9");
    // The XML has no price, so it is added by hand to fill every place in the title: region, local
    // name and xiaoqu joined by hyphens, then price and house type after spaces.
    post->fields["price"] = "P";
    EXPECT_EQ(post->msgTitle(), "R-A-C P T");
    // Broken XML still yields an object that can be asked for fields; it just has none.
    EXPECT_FALSE(HouseRecommendShowModel::fromeXMLToObject("<broken")->field("uid"));
}
