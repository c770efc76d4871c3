/*
 * Exercises the list of address-book people on screen, in its two styles: importing them as cards,
 * or choosing them as recipients of a text. Ticks change the list's choice, which in turn drives
 * the import button or the number on the send button's badge. Import writes the cards, shows a
 * hint and later returns to the screen below. Sending asks a local peer for posts and opens either
 * the composer or the post picker. Select-all travels as a notification, so it reaches all lists
 * that are open.
 */
#include "CustomersPeerTest.h"

#include "customers/people/IMIconBtnView.h"
#include "customers/people/IMPeopleListViewController.h"
#include "foundation/NotificationCenter.h"
#include "posting/customers/IMUserMsgListViewCtr.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "widgets/badge/IMBadgeView.h"
#include "widgets/IMAlertView.h"

namespace {

// The row order comes from this list; the map below is unordered and only supplies the names.
const std::vector<std::string> kPeopleFivePhones = {"13800000001", "13800000002", "13800000003", "13800000004",
                                                    "13800000005"};
// The last name contains a colon on purpose: it must reach the row and the stored card whole.
const std::unordered_map<std::string, std::string> kPeopleFiveNames = {
    {"13800000001", "Alice"}, {"13800000002", "李四"},       {"13800000003", "张三"},
    {"13800000004", "王五"},  {"13800000005", "赵:六"}};

// Puts an opener under the list, so a test can see where the list returns to. The peer is started
// only by tests that send.
class PeopleListTest : public CustomersPeerTest {
protected:
    void SetUp() override {
        CustomersPeerTest::SetUp();
        opener = std::make_shared<IMBaseViewController>();
        navigation->pushViewController(opener, false);
        ui::drive::settle();
    }
    void TearDown() override {
        // Does nothing unless the test started the peer. It comes before the screens are released
        // and the base fixture goes, so requests in flight can still finish.
        stopPeer();
        list.reset();
        opener.reset();
        CustomersPeerTest::TearDown();
    }
    void open(std::shared_ptr<IMPeopleListViewController> made, unsigned style) {
        list = std::move(made);
        // The style is set before the push, so the list already knows which of its two forms it
        // has when it comes up.
        list->setStyle(style);
        navigation->pushViewController(list, false);
        ui::drive::settle();
    }
    ui::TableView& table() { return *list->mainTab.lock(); }
    IMPeopleListCell* cell(int row) { return dynamic_cast<IMPeopleListCell*>(table().cellForRowAtIndexPath({0, row})); }
    // Taps the box itself, while tapRow selects the row around it; both ways must have the same
    // effect. The cell is not checked, so the row has to exist.
    bool tickBox(int row) { return ui::drive::tap(*cell(row)->selectBtn); }
    bool tapRow(int row) { return ui::drive::selectRow(table(), {0, row}); }
    // Name and number of each card in table order, so one comparison covers content, count and the
    // order of storing.
    std::vector<std::pair<std::string, std::string>> storedCards() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& card : db->customerProxy->selectAllCustomerData())
            out.push_back({card->name.value_or(""), card->tel.value_or("")});
        return out;
    }
    // An empty string means that no hint is showing, which no expected text can match.
    std::string hintText() {
        auto* hint = IMUIUtility::hintView();
        return hint ? hint->detailsLabelText() : std::string();
    }
    // Reaches through the send button, so it is used here just with lists opened to choose
    // recipients.
    int64_t badge() { return list->sendMsgbtnView.lock()->iconView->selectCount(); }
    bool runUntil(const std::function<bool()>& condition) { return fd::RunLoop::main().runUntil(condition, 10); }

    std::shared_ptr<IMBaseViewController> opener;
    std::shared_ptr<IMPeopleListViewController> list;
};

TEST_F(PeopleListTest, SelectAllThenImportStoresFiveCardsInListOrderAndReturns) {
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::Import);
    EXPECT_EQ(list->title(), "导入通讯录");
    ASSERT_EQ(table().numberOfRowsInSection(0), 5);
    EXPECT_EQ(cell(4)->nameLabel->text(), "赵:六");
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).height(), 45);
    // The table fills the height left by the 64-point bars and the 48-point strip at the bottom:
    // 456.
    EXPECT_EQ(table().frame(), (ui::Rect{0, 0, 320, 568 - 64 - 48}));
    auto import = list->importBtn.lock();
    EXPECT_FALSE(import->isEnabled());
    // Centred in the bottom strip: (320 - 60) / 2 = 130 across and (48 - 45) / 2 = 1.5 down.
    EXPECT_EQ(import->frame(), (ui::Rect{130, 1.5, 60, 45}));

    ASSERT_TRUE(tapText("全选"));
    EXPECT_TRUE(shows("取消全选"));
    EXPECT_TRUE(import->isEnabled());
    for (int row = 0; row < 5; ++row) EXPECT_TRUE(cell(row)->selectBtn->isSelected()) << row;
    ui::Renderer::saveScreenshotIfRequested(*window, "people-import-list");

    // Moves the clock between ticking and importing, so the timestamp below can tell the two
    // moments apart: 10:00 means the card was made at the tick.
    setTime(15, 30);
    ASSERT_TRUE(tapText("导入"));
    EXPECT_EQ(hintText(), "已成功导入5条客户名片！");
    EXPECT_EQ(storedCards(), (std::vector<std::pair<std::string, std::string>>{{"Alice", "13800000001"},
                                                                                {"李四", "13800000002"},
                                                                                {"张三", "13800000003"},
                                                                                {"王五", "13800000004"},
                                                                                {"赵:六", "13800000005"}}));
    auto card = db->customerProxy->selectCustomerDataBy(std::string("13800000002"))->front();
    EXPECT_EQ(card->source, "从通讯录添加名片");
    EXPECT_EQ(card->demand, "求购");
    EXPECT_EQ(card->timestamp, "2015-06-03 10:00") << "stamped when ticked";
    EXPECT_EQ(navigation->topViewController(), list.get()) << "the list stays while the hint shows";
    // The return is delayed so that the hint can be read; 2.5 seconds is long enough to pass it.
    ui::drive::advance(2.5);
    EXPECT_EQ(navigation->topViewController(), opener.get());
    ui::drive::advance(1);  // the pop's animation

    // Importing again adds further cards under the same numbers.
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic({"13800000001"}, kPeopleFiveNames),
         IMPeopleListViewController::Import);
    ASSERT_TRUE(tickBox(0));
    ASSERT_TRUE(tapText("导入"));
    // The phone number is not a unique key: the second import adds a card and does not replace the
    // first.
    EXPECT_EQ(db->customerProxy->selectCustomerDataBy(std::string("13800000001"))->size(), 2u);
}

TEST_F(PeopleListTest, UntickingTwoAfterSelectAllImportsTheOtherThree) {
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::Import);
    ASSERT_TRUE(tapText("全选"));
    ASSERT_TRUE(tickBox(1));
    ASSERT_TRUE(tapRow(3));  // a tap beside the box does the same
    EXPECT_FALSE(list->selectAll());
    EXPECT_FALSE(cell(1)->selectBtn->isSelected());
    EXPECT_FALSE(cell(3)->selectBtn->isSelected());
    // The caption keeps offering to unselect all while some ticks remain, although selectAll() is
    // already false.
    EXPECT_TRUE(shows("取消全选"));
    EXPECT_TRUE(list->importBtn.lock()->isEnabled());
    ASSERT_TRUE(tapText("导入"));
    EXPECT_EQ(hintText(), "已成功导入3条客户名片！");
    EXPECT_EQ(storedCards(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Alice", "13800000001"}, {"张三", "13800000003"}, {"赵:六", "13800000005"}}));
}

TEST_F(PeopleListTest, TicksAndUnselectAllDriveTheImportButton) {
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::Import);
    auto import = list->importBtn.lock();
    ASSERT_TRUE(tickBox(2));
    EXPECT_TRUE(import->isEnabled());
    ASSERT_TRUE(tickBox(2));
    // The button follows the number of ticks, so removing the last one disables it again.
    EXPECT_FALSE(import->isEnabled());
    ASSERT_TRUE(tickBox(4));
    ASSERT_TRUE(tickBox(0));
    // Two rows are already ticked when all are selected, so this also goes through a mixed state
    // before everything is cleared.
    ASSERT_TRUE(tapText("全选"));
    ASSERT_TRUE(tapText("取消全选"));
    EXPECT_TRUE(shows("全选"));
    EXPECT_FALSE(import->isEnabled());
    for (int row = 0; row < 5; ++row) EXPECT_FALSE(cell(row)->selectBtn->isSelected()) << row;
    EXPECT_TRUE(list->choice().peopleArr().empty());
    // Tick order decides the store order.
    ASSERT_TRUE(tickBox(4));
    ASSERT_TRUE(tickBox(0));
    ASSERT_TRUE(tapText("导入"));
    // Row 4 was ticked before row 0, so its card is stored first.
    EXPECT_EQ(storedCards(), (std::vector<std::pair<std::string, std::string>>{{"赵:六", "13800000005"},
                                                                                {"Alice", "13800000001"}}));
}

TEST_F(PeopleListTest, SelectAllReachesEveryOpenList) {
    // The lower list has its own two people; select-all on the upper one must fill it with those,
    // not with the five from above.
    auto below = IMPeopleListViewController::initWithPeopleListArrayPeopleListDic({"1", "2"}, {{"1", "A"}, {"2", "B"}});
    open(below, IMPeopleListViewController::Import);
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::Import);
    ASSERT_TRUE(tapText("全选"));
    EXPECT_TRUE(below->selectAll());
    EXPECT_EQ(below->choice().peopleArr().size(), 2u);
    // Posting the notification again must leave five, not ten.
    fd::NotificationCenter::defaultCenter().post(IMPeopleListViewController::kImportAllPeople);
    EXPECT_EQ(list->choice().peopleArr().size(), 5u) << "filled anew, not doubled";

    // A list that has gone stops listening.
    std::weak_ptr<IMPeopleListViewController> gone = list;
    // The list is held by the navigation stack and by the fixture, and both have to let go before
    // it can expire.
    navigation->popViewController(false);
    list.reset();
    ui::drive::settle();
    EXPECT_TRUE(gone.expired());
    fd::NotificationCenter::defaultCenter().post(IMPeopleListViewController::kImportAllPeople);
    // The post after the upper list has gone must still be harmless to the lower one, which is
    // refilled with its two people.
    EXPECT_EQ(below->choice().peopleArr().size(), 2u);
}

TEST_F(PeopleListTest, ImportHintCountsStoredAndFailedCards) {
    ASSERT_TRUE(db->customerProxy->createTab());
    ASSERT_TRUE(db->customerProxy->db()->open());
    // Makes the database refuse one number, so the import is partly successful. The table has to
    // be created before a trigger can be set on it.
    ASSERT_TRUE(db->customerProxy->db()->executeStatements(
        "CREATE TRIGGER people_refuse_three BEFORE INSERT ON customers WHEN NEW.tel = '13800000003' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::Import);
    ASSERT_TRUE(tapText("全选"));
    ASSERT_TRUE(tapText("导入"));
    EXPECT_EQ(hintText(), "已成功导入4条客户名片，1条导入失败！");
    EXPECT_EQ(storedCards().size(), 4u);
    ui::drive::advance(2.5);
    // A partial failure closes the list just as a full success does.
    EXPECT_EQ(navigation->topViewController(), opener.get());
}

TEST_F(PeopleListTest, EmptyHandOverDisablesImportAndAsksToChooseBeforeSending) {
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic({}, {}), IMPeopleListViewController::Import);
    EXPECT_EQ(table().numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list->selectAllBtn.lock()->isEnabled());
    EXPECT_FALSE(list->importBtn.lock()->isEnabled());
    // The disabled button cannot be tapped, so the action is called directly to reach its own
    // check for an empty choice.
    list->importPeople();
    EXPECT_EQ(hintText(), "必须选择一个客户");
    EXPECT_EQ(navigation->topViewController(), list.get());
    // Lets the hint run out before the next list is opened.
    ui::drive::advance(2.5);

    open(IMPeopleListViewController::initWithPeopleListDic({}), IMPeopleListViewController::ChooseRecipients);
    EXPECT_EQ(list->title(), "选择联系人");
    EXPECT_EQ(badge(), 0);
    ASSERT_TRUE(tapText("群发短信"));
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_EQ(IMUIUtility::currentAlert()->title(), text("contract_alert_please_choose"));
    EXPECT_TRUE(ui::drive::tapAlertButton(text("contract_alert_confirm")));
    // The alert stops the sending before a message object is made.
    EXPECT_FALSE(list->sendMsgObj);
}

TEST_F(PeopleListTest, BadgeCountsTicksAndSitsOnTheCorner) {
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::ChooseRecipients);
    auto send = list->sendMsgbtnView.lock();
    // Centred in the 48-point strip: (320 - 130) / 2 = 95 across and (48 - 35) / 2 = 6.5 down.
    EXPECT_EQ(send->frame(), (ui::Rect{95, 6.5, 130, 35}));
    // The 20-point badge is centred on the right edge, 130 - 10 = 120, and rises 5 points above
    // the top.
    EXPECT_EQ(send->iconView->frame(), (ui::Rect{120, -5, 20, 20}));
    EXPECT_EQ(send->msgBtn->frame(), (ui::Rect{0, 0, 130, 35}));
    ASSERT_TRUE(tickBox(0));
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(tickBox(4));
    // Ticks by the box and by the row count alike.
    EXPECT_EQ(badge(), 3);
    ASSERT_TRUE(tickBox(2));
    EXPECT_EQ(badge(), 2);
    ui::Renderer::saveScreenshotIfRequested(*window, "people-choose-list");
    ASSERT_TRUE(tickBox(0));
    ASSERT_TRUE(tickBox(4));
    EXPECT_EQ(badge(), 0);
    send->setFrame(ui::Rect(0, 0, 200, 40));
    // The badge moves with the new width, 200 - 10 = 190, so its place is worked out again when
    // the frame changes.
    EXPECT_EQ(send->iconView->frame(), (ui::Rect{190, -5, 20, 20}));
}

TEST_F(PeopleListTest, NoPostsOpenTheComposerForTheTickedNumbersElseThePicker) {
    startPeer();
    // Queued for one request only: the first lookup finds no posts, and the second falls back to
    // the default reply.
    peer.enqueue("GET", "/comm/getpostlist", peer::HttpReply::json(R"({"respCode":0,"respData":[]})"));
    open(IMPeopleListViewController::initWithPeopleListArrayPeopleListDic(kPeopleFivePhones, kPeopleFiveNames),
         IMPeopleListViewController::ChooseRecipients);
    ASSERT_TRUE(tickBox(3));
    ASSERT_TRUE(tickBox(1));
    ASSERT_TRUE(tapText("群发短信"));
    ASSERT_TRUE(runUntil([&] { return list->presentedViewController() != nullptr; }));
    auto* composer = dynamic_cast<ui::MessageComposeViewController*>(list->presentedViewController());
    ASSERT_TRUE(composer);
    auto recipients = composer->recipients;
    // Sorted before comparing, so the test fixes who receives the text but not in which order.
    std::sort(recipients.begin(), recipients.end());
    EXPECT_EQ(recipients, (std::vector<std::string>{"13800000002", "13800000004"}));
    EXPECT_EQ(composer->body, "");
    composer->finishWithResult(ui::MessageComposeResult::Sent);
    ui::drive::advance(0.5);
    // Closing the composer leaves the list and its ticks in place, which is why the second sending
    // below has the same numbers.
    EXPECT_FALSE(list->presentedViewController());

    // The default list has posts: the picker is pushed over the list, which stays below it.
    ASSERT_TRUE(tapText("群发短信"));
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<IMUserMsgListViewCtr*>(navigation->topViewController()) != nullptr; }));
    auto* picker = dynamic_cast<IMUserMsgListViewCtr*>(navigation->topViewController());
    auto numbers = picker->phoneNumberArray;
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"13800000002", "13800000004"}));
    EXPECT_TRUE(list->hidesBottomBarWhenPushed);
    // Root, opener, list and picker.
    EXPECT_EQ(navigation->viewControllers().size(), 4u);
}

TEST_F(PeopleListTest, CardMapGivesOneRowPerNumber) {
    // Here the rows come from a map alone, with no list to give their order.
    open(IMPeopleListViewController::initWithPeopleListDic({{"1", "甲"}, {"2", "乙"}, {"3", "丙"}}),
         IMPeopleListViewController::ChooseRecipients);
    ASSERT_EQ(table().numberOfRowsInSection(0), 3);
    std::vector<std::string> names;
    for (int row = 0; row < 3; ++row) names.push_back(cell(row)->nameLabel->text());
    // The map promises no order, so the names are sorted by their bytes before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"丙", "乙", "甲"}));
    // Box and label are both centred on the cell's middle, so half their heights, 15 and 20, are
    // taken off it.
    const double middle = cell(0)->contentView().bounds().height() / 2;
    EXPECT_EQ(cell(0)->selectBtn->frame(), (ui::Rect{5, middle - 15, 30, 30}));
    EXPECT_EQ(cell(0)->nameLabel->frame(), (ui::Rect{50, middle - 20, 160, 40}));
}

}  // namespace
