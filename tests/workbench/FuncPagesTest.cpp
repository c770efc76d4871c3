/*
 * Drives the introduction pages through a simulated window: a list of pictures, a detail page with
 * a web view and an optional bottom button, and the screens that this button leads to. The page
 * tests push a controller onto the fixture's navigation stack, let the driver run, then read
 * frames, titles and the stack itself. An entry model carries picture, address, title and button
 * text from the list to the detail page. The page host has to be set before entries are made,
 * because their addresses start with it.
 */
#include "workbench/funcpages/IMFuncDetailViewController.h"
#include "workbench/funcpages/IMFuncListDataModel.h"
#include "workbench/funcpages/IMFuncListTableViewCell.h"
#include "workbench/funcpages/IMFuncListViewController.h"

#include "net/ServiceHosts.h"
#include "foundation/RunLoop.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/seams/MessageSeams.h"
#include "messages/team/IMTesselTeamViewController.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/web/IMWebView.h"

#include <gtest/gtest.h>

class FuncPagesTest : public ::testing::Test {
protected:
    // The screen size fixes the frames expected below: 568 points less 64 at the top leaves a page
    // 504 high. The stack starts with one plain controller, which counts in the stack sizes the
    // tests check.
    void SetUp() override {
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        ServiceHosts::shared().setFeaturePagesHost("http://intro.example.test");
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
    }
    // The fixture lets go of its screens before the shared state is reset. Resetting the seams
    // keeps a screen registered by one test from reaching the next.
    void TearDown() override {
        navigation.reset();
        window.reset();
        MessageSeams::shared().resetForTesting();
        fd::RunLoop::main().resetForTesting();
    }
    std::shared_ptr<IMFuncListViewController> openList() {
        auto list = IMFuncListViewController::init();
        navigation->pushViewController(list, false);
        ui::drive::settle();
        return list;
    }
    IMFuncDetailViewController* topDetail() { return dynamic_cast<IMFuncDetailViewController*>(navigation->topViewController()); }
    // The cast gives null for other kinds of controller, and the comparison adds 1 for each match.
    size_t detailsOnStack() {
        size_t n = 0;
        for (const auto& s : navigation->viewControllers()) n += dynamic_cast<IMFuncDetailViewController*>(s.get()) != nullptr;
        return n;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
};

// Each factory sets four texts at once, so a swapped picture or address shows up here. The screen
// class is named in the call because two null arguments give the compiler no type to deduce.
TEST_F(FuncPagesTest, FactoriesFixPictureAddressTitleAndButton) {
    struct Case {
        std::shared_ptr<IMFuncListDataModel> entry;
        const char *image, *url, *title, *button;
    } cases[] = {
        {IMFuncListDataModel::createVisitorFootprintDataWithTargetSelector<IMFuncListViewController>(nullptr, nullptr),
         "team_footprint", "http://intro.example.test/static/mogi/tessel3.html", "优选访客-功能介绍", "马上使用"},
        {IMFuncListDataModel::createSmartRecommendDataWithTargetSelector<IMFuncListViewController>(nullptr, nullptr),
         "team_recommend", "http://intro.example.test/static/mogi/tessel1.html", "智能推荐-功能介绍", "马上设置"},
        {IMFuncListDataModel::createRegistrationDataWithTargetSelector<IMFuncListViewController>(nullptr, nullptr),
         "team_registration", "http://intro.example.test/static/mogi/tessel2.html", "签到-功能介绍", "马上签到"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.entry->imageName, c.image);
        EXPECT_EQ(c.entry->detailUtl, c.url);
        EXPECT_EQ(c.entry->detailTitle, c.title);
        EXPECT_EQ(c.entry->linkBtnText, c.button);
        // The entry holds its receiver weakly, so a null target reads as expired.
        EXPECT_TRUE(c.entry->linkBtnTarget.expired());
    }
}

TEST_F(FuncPagesTest, ListRowsAreHalfTheWidthWithTheirPicture) {
    auto list = openList();
    EXPECT_EQ(list->title(), "功能介绍");
    ASSERT_EQ(list->funcDataArray.size(), 1u);
    auto& table = *list->tableView;
    EXPECT_EQ(table.frame(), (ui::Rect{0, 0, 320, 504}));
    EXPECT_EQ(table.separatorStyle, ui::TableViewSeparatorStyle::None);
    // Row height is half the table's width: 320 / 2 = 160.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 160);
    auto* cell = dynamic_cast<IMFuncListTableViewCell*>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ui::drive::settle();
    // The picture keeps 14 points free on both sides and 25 above it: 320 - 28 = 292 wide and 160
    // - 25 = 135 high, down to the row's lower edge.
    EXPECT_EQ(cell->imgView->frame(), (ui::Rect{14, 25, 292, 135}));
    EXPECT_TRUE(cell->imgView->image());
    EXPECT_TRUE(cell->maskView->isHidden());
    // The mask is the visible sign of a touch, so it has to follow the highlight both ways; a
    // reused row would otherwise stay dimmed.
    cell->setHighlighted(true);
    EXPECT_FALSE(cell->maskView->isHidden());
    cell->setHighlighted(false);
    EXPECT_TRUE(cell->maskView->isHidden());
    ui::Renderer::saveScreenshotIfRequested(*window, "function-list");
}

// Walks root, list, detail, reminder list, then a second detail, to show that the stack never ends
// up with two detail pages.
TEST_F(FuncPagesTest, FootprintPathKeepsOneDetailOnTheStack) {
    auto list = openList();
    ASSERT_TRUE(ui::drive::selectRow(*list->tableView, {0, 0}));
    // The selection pushes a page, so half a second of driver time passes before the top of the
    // stack is read.
    ui::drive::advance(0.5);
    auto* detail = topDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "优选访客-功能介绍");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    EXPECT_EQ(detail->webView->loads().back(), "http://intro.example.test/static/mogi/tessel3.html");
    const double H = 504;
    // The bar takes 50 of the 504 points, which leaves the web view 454; the two meet without a
    // gap or an overlap.
    EXPECT_EQ(detail->webView->frame(), (ui::Rect{0, 0, 320, H - 50}));
    ASSERT_TRUE(detail->bottomBar);
    EXPECT_EQ(detail->bottomBar->frame(), (ui::Rect{0, H - 50, 320, 50}));
    // The button is centred in the bar: (320 - 120) / 2 = 100 across and (50 - 35) / 2 = 7.5 down.
    EXPECT_EQ(detail->linkButton->frame(), (ui::Rect{100, 7.5, 120, 35}));
    ui::Renderer::saveScreenshotIfRequested(*window, "function-detail");

    // "马上使用": the list pushes the reminder list.
    ASSERT_TRUE(ui::drive::tap(*detail->linkButton));
    ui::drive::advance(0.5);
    ASSERT_TRUE(dynamic_cast<IMRemindMsgViewController*>(navigation->topViewController()));
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed);

    // A new detail without a receiver: the older one leaves the stack, its button goes back.
    auto second = ui::make<IMFuncDetailViewController>();
    // With no receiver the button has nobody to call, which selects the going-back behaviour
    // checked below.
    second->setDataModel(IMFuncListDataModel::createVisitorFootprintDataWithTargetSelector<IMFuncListViewController>(nullptr, nullptr));
    navigation->pushViewController(second, false);
    ui::drive::settle();
    EXPECT_EQ(detailsOnStack(), 1u);
    // Four remain: root, list, reminder list and the new detail. The first detail was taken out
    // from beneath the reminder list.
    EXPECT_EQ(navigation->viewControllers().size(), 4u);
    ASSERT_TRUE(ui::drive::tap(*second->linkButton));
    ui::drive::advance(0.5);
    EXPECT_TRUE(dynamic_cast<IMRemindMsgViewController*>(navigation->topViewController()));
    navigation->popViewController(false);
    ui::drive::settle();
    // One pop from the reminder list lands on the list itself, which confirms that no old detail
    // page was left between them.
    EXPECT_EQ(navigation->topViewController(), list.get());
}

// The button text decides whether there is a bar. With it left empty no bar is made, its height
// counts as 0 and the web view gets all 504 points.
TEST_F(FuncPagesTest, EntryWithoutButtonTextHasNoBar) {
    auto entry = std::make_shared<IMFuncListDataModel>();
    entry->detailTitle = "说明";
    entry->detailUtl = IMFuncListDataModel::pageAddress("/static/mogi/tessel2.html");
    auto detail = ui::make<IMFuncDetailViewController>();
    detail->setDataModel(entry);
    navigation->pushViewController(detail, false);
    ui::drive::settle();
    EXPECT_FALSE(detail->bottomBar);
    EXPECT_EQ(detail->bottomHeight, 0);
    EXPECT_EQ(detail->webView->frame().height(), 504);
}

TEST_F(FuncPagesTest, GiftEventsListIsTitledAndEmpty) {
    auto gifts = std::make_shared<IMGiftEventsListViewController>();
    navigation->pushViewController(gifts, false);
    ui::drive::settle();
    EXPECT_EQ(gifts->title(), "活动有礼");
    EXPECT_TRUE(gifts->funcDataArray.empty());
    EXPECT_EQ(gifts->tableView->numberOfRowsInSection(0), 0);
}

// The team page asks for the list by a registered name, so the name has to be registered before
// the button's handler runs. The cast makes the lambda return the base controller type.
TEST_F(FuncPagesTest, TeamPageOpensTheListThroughItsSeam) {
    MessageSeams::shared().registerScreen("IMFuncListViewController",
                                          [] { return std::static_pointer_cast<ui::ViewController>(IMFuncListViewController::init()); });
    auto team = ui::make<IMTesselTeamViewController>();
    navigation->pushViewController(team, false);
    ui::drive::settle();
    team->leftBtnClicked();
    ui::drive::advance(0.5);
    EXPECT_TRUE(dynamic_cast<IMFuncListViewController*>(navigation->topViewController()));
}
