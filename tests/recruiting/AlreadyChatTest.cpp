/*
 * Opens the list of job seekers already greeted on a navigation stack and answers its request with
 * canned JSON from the local HTTP peer. The fixture keeps a plain controller at the bottom of the
 * stack, standing for the picture chat, so a test can see the list return to it. A test routes a
 * reply first, then calls openAlreadyChatted(), and then looks at the list's items, cells and
 * navigation. The cell's text builders are also tested directly on resumes parsed from JSON,
 * without a list.
 */
#include "PictureChatFixture.h"

#include "base/IMUtility.h"
#include "hub/chat/JobChatMgr.h"
#include "render/Renderer.h"
#include "hub/picturechat/JobAlreadyChatCell.h"
#include "hub/picturechat/JobAlreadyChatListViewController.h"
#include "ui/NavigationController.h"

namespace {

peer::HttpReply alreadyChatReply(const std::string& result) {
    return peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"","result":)" + result + "}");
}

}  // namespace

class AlreadyChatTest : public PictureChatTest {
protected:
    void SetUp() override {
        PictureChatTest::SetUp();
        picture = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(picture);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
    }
    void TearDown() override {
        list.reset();
        PictureChatTest::TearDown();
    }
    // The route for kAlreadyPath has to be set before this call, because pushing the list is what
    // sends the request. It waits for the request and then for its answer, and the last advance
    // lets the screen take up the reply before a test looks at it.
    void openAlreadyChatted() {
        list = JobAlreadyChatListViewController::create();
        list->hidesBottomBarWhenPushed = true;
        nav->pushViewController(list, false);
        ui::drive::advance(0.1);
        settle([&] { return !http.requestsTo(JobSeePictureChatProxy::kAlreadyPath).empty(); });
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.1);
    }
    std::shared_ptr<IMBaseViewController> picture;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<JobAlreadyChatListViewController> list;
};

TEST_F(AlreadyChatTest, RowsReadNameSexPlaceAgeEducationPositionAndSalary) {
    struct Case {
        const char* record;
        const char *top, *middle, *bottom;
    };
    // Missing parts leave no separator behind: without a place the middle line is "25岁/本科", and
    // with an age of -1 it is "望京/本科". The texts "NULL" and "(null)" count as missing too. Sex may
    // come as a number or a string, and without it the seeker reads as "女".
    const Case cases[] = {
        {R"({"name":"王小燕","sex":0,"bus":"望京","age":25,"educational":"本科","cname":"服务员","idsal":"3000-5000元"})",
         "王小燕    女", "望京/25岁/本科", "服务员/3000-5000元"},
        {R"({"name":"张伟","sex":1,"age":25,"educational":"本科","cname":"厨师","idsal":"NULL"})", "张伟    男", "25岁/本科",
         "厨师"},
        {R"({"name":"李强","bus":"望京","age":-1,"educational":"本科","cname":"送餐员"})", "李强    女", "望京/本科", "送餐员"},
        {R"x({"name":"赵敏","sex":"1","bus":"(null)"})x", "赵敏    男", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto resume = resumeFromJson(c.record);
        EXPECT_EQ(JobAlreadyChatCell::topText(*resume), c.top);
        EXPECT_EQ(JobAlreadyChatCell::middleText(*resume), c.middle);
        EXPECT_EQ(JobAlreadyChatCell::bottomText(*resume), c.bottom);
    }
    // The text is thrown away here; what matters is that after the call the resume itself no
    // longer holds an age of -1.
    auto aged = resumeFromJson(R"({"age":-1})");
    JobAlreadyChatCell::middleText(*aged);
    EXPECT_FALSE(aged->age);

    // The clock gives seconds while sortid holds milliseconds, hence the factor of 1000.
    const double now = fd::currentClock()->now();
    auto today = resumeFromJson("{}");
    today->sortid = static_cast<int64_t>(now * 1000);
    EXPECT_EQ(JobAlreadyChatCell::timeText(*today), IMUtility::formatDateOrTime(now));
    EXPECT_EQ(JobAlreadyChatCell::timeText(*today).size(), 5u);  // HH:mm
    EXPECT_EQ(JobAlreadyChatCell::timeText(*today)[2], ':');
    auto older = resumeFromJson(R"({"sortid":1577934000000})");  // 2020-01-02, China time
    EXPECT_EQ(JobAlreadyChatCell::timeText(*older), "2020-01-02");
}

TEST_F(AlreadyChatTest, TheGreetedSeekersAreListedAndARowOpensTheirConversation) {
    // The first uid is a string and the second a number, and both have to be read. The second
    // record also lacks place, education and sortid, so a sparse record must still give a row.
    http.on("GET", JobSeePictureChatProxy::kAlreadyPath,
            alreadyChatReply(R"([{"uid":"20000101","name":"王小燕","sex":0,"bus":"望京","age":23,"educational":"高中","cname":"服务员","sortid":1577934000000},)"
                             R"({"uid":20000102,"name":"张伟","sex":1,"age":28,"cname":"厨师"}])"));
    openAlreadyChatted();
    EXPECT_EQ(list->title(), "已聊");
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 2);
    auto* cell = dynamic_cast<JobAlreadyChatCell*>(list->tableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->topLabel->text(), "王小燕    女");
    EXPECT_EQ(cell->midLabel->text(), "望京/23岁/高中");
    EXPECT_EQ(cell->timeLabel->text(), "2020-01-02");
    EXPECT_EQ(cell->tagButton->title(ui::StateNormal), "职位推荐");
    EXPECT_EQ(PictureChatTest::recordedUsageEvents("tjob_fjqzz_ktl_yl_click").size(), 1u);
    ui::Renderer::saveScreenshotIfRequested(*window, "picture-chat-already-chatted");

    // Row 1 is 张伟, whose numeric uid must reach the chat as the string "20000102", with his name
    // as the account.
    ASSERT_TRUE(ui::drive::selectRow(*list->tableView, {0, 1}));
    ui::drive::advance(0.5);
    ASSERT_TRUE(list->jobChat && list->jobChat->chat);
    EXPECT_EQ(nav->topViewController(), list->jobChat->chat.get());
    const auto& params = *list->jobChat->chat->contactObj;
    EXPECT_EQ(params.uid, "20000102");
    EXPECT_EQ(params.account, "张伟");
    EXPECT_EQ(params.source, 0);
    EXPECT_FALSE(params.dataObj.has_value());
}

TEST_F(AlreadyChatTest, AnEmptyListLeadsBackToThePictureChatAndAFailureStaysQuiet) {
    http.on("GET", JobSeePictureChatProxy::kAlreadyPath, alreadyChatReply("[]"));
    openAlreadyChatted();
    EXPECT_TRUE(list->items.empty());
    auto& empty = list->jobNoDataView();
    EXPECT_EQ(empty.superview(), list->tableView.get());
    EXPECT_FALSE(empty.isHidden());
    EXPECT_EQ(empty.textLab().text(), "还没有聊过的求职者噢，快去看图聊中打招呼吧~");
    ASSERT_TRUE(empty.hasButton());
    EXPECT_EQ(empty.button().title(ui::StateNormal), "看图聊");
    ASSERT_TRUE(ui::drive::tap(empty.button()));
    ui::drive::advance(0.5);
    EXPECT_EQ(nav->topViewController(), picture.get());

    // Dropping the routes removes the empty-list reply, so the second opening meets resultcode 3.
    // Unlike an empty result, a failure shows neither the no-data view nor a hint, and the loading
    // view still has to go.
    http.clearRoutes();
    http.on("GET", JobSeePictureChatProxy::kAlreadyPath, peer::HttpReply::json(R"({"resultcode":3,"resultmsg":"稍后再试"})"));
    openAlreadyChatted();
    EXPECT_TRUE(list->items.empty());
    EXPECT_FALSE(IMUIUtility::loadingView() && IMUIUtility::loadingView()->superview());
    EXPECT_FALSE(list->jobNoDataView().superview());
    EXPECT_FALSE(IMUIUtility::hintView() && IMUIUtility::hintView()->superview());
}
