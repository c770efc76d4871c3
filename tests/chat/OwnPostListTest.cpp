/*
 * Drives the list of the user's own posts against canned HTTP replies, once from the chat's
 * function panel and otherwise presented on its own. A test loads the list, checks a row, may pick
 * a discount, then taps send; the result arrives at a recording delegate or, from the chat, as
 * outgoing messages. The replies must be registered before the list is shown, because showing it
 * starts the request. The picker is shared between tests, so it is reset on both sides of each
 * one.
 */
#include "ChatScreenFixture.h"

#include "net/report/IMReport.h"
#include "chat/ownposts/IMUserMessageListController.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "widgets/checkbox/IMRadioButton.h"
#include "widgets/placeholder/IMWarnMsgView.h"

namespace {

// A post of the my-posts reply.
fd::Value post(int64_t id, int cate, const std::string& title) {
    return {{"postId", id}, {"cateId", cate}, {"cateName", "餐饮"}, {"title", title}, {"time", 1765670400000LL},
            {"state", 1}};
}

peer::HttpReply posts(const fd::Value& list) {
    return peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", list}}.dump());
}

// What the list hands back.
class Chosen : public IMUserMessageListControllerDelegate {
public:
    void userMessageListControllerModelDiscount(IMUserMessageListController&, const std::shared_ptr<IMUserNoteModel>& m,
                                                const std::optional<std::string>& discount) override {
        // A null model is recorded as id 0, which none of the posts here uses, so it cannot pass
        // for a real choice.
        picks.emplace_back(m ? m->postid : 0, discount);
    }
    std::vector<std::pair<int64_t, std::optional<std::string>>> picks;
};

}  // namespace

class OwnPostListTest : public ChatScreenTest {
protected:
    // The base fixture and the HTTP side come up first, since the reply is registered on http_. A
    // test can replace this default with another on() for the same path before it calls present().
    void SetUp() override {
        ChatScreenTest::SetUp();
        startHttp();
        IMPickerView::resetForTesting();
        http_.on("GET", "/comm/getpostlist",
                 posts(fd::Value::array({post(11, 8, "招聘餐厅服务员"), post(12, 13, "急招快递配送员"), post(13, 10, "写字楼保洁")})));
    }
    // The list is released before the base fixture tears down what it was running on.
    void TearDown() override {
        IMPickerView::resetForTesting();
        list.reset();
        ChatScreenTest::TearDown();
    }

    // The list presented over a plain screen, with its answer loaded and "发送" in place.
    void present() {
        root = ui::make<ui::ViewController>();
        window->setRootViewController(root);
        list = ui::make<IMUserMessageListController>();
        list->delegate = chosen;
        root->presentViewController(ui::make<ui::NavigationController>(list), false);
        ui::drive::settle();
        loaded();
    }
    // The loading hint shows from the request until its answer.
    void loaded() {
        // The wait covers the network answer, which does not depend on the test clock; the clock
        // is then moved on by hand before the screen is examined.
        ASSERT_TRUE(waitFor([&] { return !IMUIUtility::loadingView(); }));
        clock_->advance(0.2);
        ui::drive::settle();
    }

    // Gives null when the table has no cell of this type at that row, hence the ASSERT in
    // choose().
    IMUserMessageTableCell* row(int i) {
        return dynamic_cast<IMUserMessageTableCell*>(list->mainTab->cellForRowAtIndexPath({0, i}));
    }
    std::shared_ptr<ui::BarButtonItem> sendItem() { return list->navigationItem().rightBarButtonItem(); }
    bool sendEnabled() { return sendItem() && sendItem()->enabled; }
    // Goes through the button on screen instead of calling its handler, so a disabled send item is
    // put to the test as well.
    void tapSend() {
        auto* button = ui::drive::findByText(*window, "发送");
        ASSERT_TRUE(button);
        ui::drive::tap(*button);
        ui::drive::settle();
    }
    // Needs a checked post, as the discount button belongs to the row at selectedIndex. The
    // argument is a row of the picker, not the discount value: row 9 stands for the value 1.
    void choose(int discountRow) {
        ASSERT_TRUE(row(list->selectedIndex));
        row(list->selectedIndex)->discountBtnAction();
        auto picker = IMPickerView::pickerView();
        ASSERT_EQ(picker->arrTitle, IMUserMessageListController::discountRows());
        EXPECT_EQ(picker->titleLabel->text(), fd::Bundle::main().localizedString("picker_discount_title"));
        ASSERT_TRUE(ui::drive::selectRow(*picker->tabView, {0, discountRow}));
        picker->btnConfirmClicked();
        clock_->advance(0.3);
    }

    std::shared_ptr<Chosen> chosen = std::make_shared<Chosen>();
    std::shared_ptr<IMUserMessageListController> list;
};

TEST_F(OwnPostListTest, FunctionPanelFirstItemOpensTheOwnPostsAndTheChosenPostGoesOutAsACard) {
    startMessaging();
    http_.on("GET", "/misc/getpostinfo",
             peer::HttpReply::json(R"({"id":"13","t":"保洁","type":"1","c":"写字楼保洁"})"));
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    storeRow("1", 1699900000, "hi", false);
    open();
    auto& buttons = screen->chatToolView->functionView->buttons();
    ASSERT_FALSE(buttons.empty());
    screen->chatToolView->functionView->btnClickAction(*buttons[0]);
    ui::drive::settle();
    auto* navigation = dynamic_cast<ui::NavigationController*>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto* opened = dynamic_cast<IMUserMessageListController*>(navigation->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title(), fd::Bundle::main().localizedString("msg_job_list"));
    // The screen created this controller, so the test takes shared ownership of it. The fixture's
    // helpers work through list, and the object has to stay alive after it is dismissed.
    list = std::static_pointer_cast<IMUserMessageListController>(opened->shared_from_this());
    loaded();

    auto requests = http_.requestsTo("/comm/getpostlist");
    ASSERT_EQ(requests.size(), 1u);
    std::map<std::string, std::string> query;
    for (const auto& [k, v] : requests[0].queryPairs()) query[k] = v;
    EXPECT_EQ(query["state"], "1,3,11,12");
    EXPECT_EQ(query["cateId"], "");
    EXPECT_EQ(query["pageNum"], "0");
    EXPECT_EQ(query["pageSize"], "20");
    ASSERT_EQ(list->dataArr.size(), 3u);
    EXPECT_FALSE(sendEnabled());

    // The third post, "一折": a card of origin 1 and the discount text go into the conversation.
    ASSERT_TRUE(ui::drive::selectRow(*list->mainTab, {0, 2}));
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_TRUE(sendEnabled());
    choose(9);
    EXPECT_EQ(row(2)->disCountTitle, "中介费1折");
    auto& reporter = IMReport::shareIntance();
    // Waits for the reporter's queue before counting, and counts a line once however often the
    // name occurs in it. The reporter is shared, so the test compares with an earlier count
    // instead of expecting a total.
    auto sentInfo = [&] {
        reporter.waitForQueue();
        size_t n = 0;
        for (const auto& line : reporter.pendingLines()) n += line.find("job_chat_tool_send_job_info") != std::string::npos;
        return n;
    };
    size_t before = sentInfo();
    tapSend();
    EXPECT_EQ(sentInfo(), before + 1);
    clock_->advance(0.5);
    ui::drive::settle();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_TRUE(waitFor([&] { return sends().size() == 1 && shown().size() >= 2; }));
    // rfind with position 0 is a prefix test. The trailing "&" makes the id exactly 13, so 130
    // would not match.
    EXPECT_EQ(http_.requestsTo("/misc/getpostinfo").back().target.rfind("/misc/getpostinfo?postid=13&", 0), 0u);
    EXPECT_NE(sentMessage(sends()[0]).msg_data().find("k=\"1\""), std::string::npos);
    // The discount text is awaited separately from the card, and it carries the value 1, not the
    // picker row 9.
    ASSERT_TRUE(waitFor([&] { return shown().back() == "本帖中介费可优惠1"; }));
}

TEST_F(OwnPostListTest, TheDiscountBelongsToTheCheckedPostAndIsHandedOnAsItsValue) {
    struct Case {
        int pickerRow;  // -1: none chosen
        std::optional<std::string> handed;
        std::string title;
    };
    // Picker row 0 hands on "-1", and the later rows count down as 10 minus the row: row 1 gives
    // "9", row 9 gives "1" and row 10 gives "0", which is free. Never opening the picker hands on
    // no value at all, which differs from choosing "no discount".
    for (const Case& c : {Case{0, "-1", "无折扣"}, Case{10, "0", "免中介费"}, Case{9, "1", "中介费1折"},
                          Case{1, "9", "中介费9折"}, Case{-1, std::nullopt, "中介费折扣"}}) {
        SCOPED_TRACE(c.pickerRow);
        // The delegate is shared by all rounds of the loop, so earlier picks would spoil the count
        // of one.
        chosen->picks.clear();
        present();
        ASSERT_TRUE(ui::drive::selectRow(*list->mainTab, {0, 0}));
        if (c.pickerRow >= 0) choose(c.pickerRow);
        EXPECT_EQ(row(0)->disCountTitle, c.title);
        // currDiscount() is the picker row, or -1 for none; it becomes the handed value only on
        // sending.
        EXPECT_EQ(list->currDiscount(), c.pickerRow);
        tapSend();
        ASSERT_EQ(chosen->picks.size(), 1u);
        EXPECT_EQ(chosen->picks[0].first, 11);
        EXPECT_EQ(chosen->picks[0].second, c.handed);
        clock_->advance(0.5);
        EXPECT_FALSE(root->presentedViewController());
    }

    // "三折" on the first post, then the third post checked: the discount is gone.
    chosen->picks.clear();
    present();
    ASSERT_TRUE(ui::drive::selectRow(*list->mainTab, {0, 0}));
    choose(7);
    EXPECT_EQ(row(0)->disCountTitle, "中介费3折");
    // Checking another post resets the discount of the one left behind: its index returns to -1
    // and its button to the neutral title. The newly checked post does not inherit the choice, so
    // nullopt is handed on.
    ASSERT_TRUE(ui::drive::selectRow(*list->mainTab, {0, 2}));
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_FALSE(row(0)->checkBtn->selected());
    EXPECT_EQ(row(0)->disCountTitle, "中介费折扣");
    EXPECT_EQ(row(2)->disCountTitle, "中介费折扣");
    EXPECT_EQ(list->dataArr[0]->discountIndex, -1);
    tapSend();
    ASSERT_EQ(chosen->picks.size(), 1u);
    EXPECT_EQ(chosen->picks[0].first, 13);
    EXPECT_EQ(chosen->picks[0].second, std::nullopt);
}

TEST_F(OwnPostListTest, NoPostsShowTheBannerAndSendStaysOff) {
    http_.on("GET", "/comm/getpostlist", posts(fd::Value::array()));
    present();
    auto* banner = dynamic_cast<IMWarnMsgView*>(list->mainTab->tableHeaderView().get());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->titleStr, IMUserMessageListController::kEmptyText);
    EXPECT_TRUE(banner->img);
    EXPECT_EQ(list->mainTab->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(sendItem());
    EXPECT_FALSE(sendEnabled());
    // The button is still on screen while disabled; tapping it must neither reach the delegate nor
    // close the list.
    tapSend();
    EXPECT_TRUE(chosen->picks.empty());
    EXPECT_TRUE(root->presentedViewController());
    // A discount with nothing checked changes nothing.
    list->IMPickerViewSelect(*IMPickerView::pickerView(), 3);
    EXPECT_EQ(list->currDiscount(), -1);
}

TEST_F(OwnPostListTest, AFailedLoadShowsTheRetryViewWhoseTapLoadsAgain) {
    // The queued failure is used up by the first request, so the retry gets the three posts
    // registered in SetUp.
    http_.enqueue("GET", "/comm/getpostlist", peer::HttpReply::text("down", "text/plain", 500));
    present();
    ASSERT_TRUE(list->retryView());
    // After a failed first load there is no table yet, only the retry view.
    EXPECT_FALSE(list->mainTab);
    ui::drive::tap(*list->retryView());
    loaded();
    EXPECT_EQ(http_.requestsTo("/comm/getpostlist").size(), 2u);
    // The list keeps its retry view after a successful load and only takes it out of the view
    // tree.
    EXPECT_FALSE(list->retryView()->superview());
    EXPECT_EQ(list->dataArr.size(), 3u);
    EXPECT_FALSE(list->mainTab->tableHeaderView());
}

TEST_F(OwnPostListTest, PullToRefreshTurnsSendOffAndAnAnswerWithPostsClearsTheCheck) {
    present();
    ASSERT_TRUE(ui::drive::selectRow(*list->mainTab, {0, 1}));
    EXPECT_TRUE(sendEnabled());
    auto hold = posts(fd::Value::array({post(21, 8, "新帖")}));
    // Holding the reply back keeps the refresh under way, so the loading hint and the disabled
    // send item can be checked before the answer arrives.
    hold.hold = true;
    http_.on("GET", "/comm/getpostlist", hold);
    list->hyloRefreshTableHeaderDidTriggerRefresh(*list->refreshHeaderView);
    EXPECT_TRUE(IMUIUtility::loadingView());
    EXPECT_FALSE(sendEnabled());
    // The first load was request one, so the refresh is request two. It has to have arrived before
    // the held reply is released.
    ASSERT_TRUE(http_.waitForRequests(2));
    http_.releaseHeld();
    loaded();
    ASSERT_EQ(list->dataArr.size(), 1u);
    // Row 1 was checked, but the new answer has only row 0; a kept index would point past the end
    // of the data.
    EXPECT_EQ(list->selectedIndex, -1);
    EXPECT_FALSE(row(0)->checkBtn->selected());
    EXPECT_FALSE(sendEnabled());
    tapSend();
    EXPECT_TRUE(chosen->picks.empty());
}

TEST_F(OwnPostListTest, CancelClosesAndHandsNothingOn) {
    present();
    ASSERT_TRUE(ui::drive::selectRow(*list->mainTab, {0, 0}));
    auto* cancel = ui::drive::findByText(*window, "取消");
    ASSERT_TRUE(cancel);
    ui::drive::tap(*cancel);
    clock_->advance(0.5);
    ui::drive::settle();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(chosen->picks.empty());
}
