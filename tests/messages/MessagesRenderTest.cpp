/*
 * Fills the local database with a sample of each notice kind and two conversations, then walks
 * through the screens as a user would and renders them. The data goes in through the table proxies
 * before the message tab is created, so the tab reads it from storage. Each step taps a row by its
 * visible text, checks the type of the screen on top and draws the window. The steps depend on
 * each other: the navigation stack has to be back at the tab before the next of its rows can be
 * tapped.
 */
#include "MessagesFixture.h"

#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/system/IMSystemMsgViewController.h"
#include "messages/system/IMSystemWebViewController.h"
#include "messages/tab/IMMSGViewController.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataBaseTesselTeamModelObject.h"
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

// Draws the message tab with every kind of row, then the screens its rows open
// (TESSEL_SCREENSHOT_DIR keeps the pictures).
class MessagesRenderTest : public MessagesTest {
protected:
    // Stores one team notice, three system notices, one visitor reminder, one recommendation and
    // two contacts with a message each. The test expects six rows from this, which fits one row
    // per notice kind (four) plus one per contact (two), so a change here can change that number.
    void fill() {
        auto d = db();
        double now = fd::clock().now();
        IMDataBaseTesselTeamModelObject team;
        team.datetime = 10;
        team.type = "a";
        team.message = "<p>hi</p>";
        team.title = "新功能：职位置顶上线";
        team.state = 1;
        team.checkdate = static_cast<int64_t>(now - 7200);
        d->teamProxy->insertTesselTeamMsg(&team);
        // Ids run from 100 to 102 and the times go back by 0, 3 and 6 days, which gives the list
        // both a notice of today and older ones. The first has another type than the rest.
        for (int i = 0; i < 3; ++i) {
            IMDataSystemMsgModelObject s;
            s.msgId = 100 + i;
            s.msgType = i == 0 ? 2 : 1;
            s.time = now - 86400.0 * (i * 3);
            s.msgData = "<msg><title>系统通知 " + std::to_string(i + 1) + "：您的职位已通过审核</title><body>正文</body></msg>";
            d->systemMsgProxy->insertSystemNotifyList(s);
        }
        IMDataRemindMsgModelObject r;
        r.fromUid = 601;
        // This table is given milliseconds, unlike the others filled here, which get seconds: ten
        // minutes ago is (now - 600) * 1000.
        r.datetime = (now - 600) * 1000;
        r.setShowName(std::string("王先生来自北京"));
        r.setRemindData(std::string("<msg><title>销售经理</title><visit>3</visit><views>5</views><path>/job/1</path>"
                                    "<source>2</source></msg>"));
        d->remindMsgProxy->insertRemindNotifyList(r);
        IMDBUserRecModelObject rec;
        rec.fromuid = "602";
        rec.showname = "张三";
        rec.message = "会计";
        rec.msgxml = "<msg/>";
        // 30 hours back, so this row falls before today whatever the hour is now.
        rec.time = now - 3600 * 30;
        d->userRecProxy->addUserRec(rec);
        // The message and its contact share a uid, 700 or 701, which is what ties the two tables
        // together. The contact times are 60 seconds ago and five days and 60 seconds ago.
        for (int i = 0; i < 2; ++i) {
            IMDBMsgLogObject m;
            m.uid = std::to_string(700 + i);
            m.msgid = std::to_string(900 + i);
            m.content = i == 0 ? R"(<msg n="1"><text c="您好，请问职位还招人吗？"/></msg>)" : R"(<msg n="1"><text c="好的"/></msg>)";
            m.isrecrived = true;
            // The first message is unread and the second read, so the picture covers both states.
            m.isreaded = i == 1;
            d->msgLogProxy->addMsgLog(m);
            IMDataBaseContactObject c;
            c.uid = m.uid;
            c.account = i == 0 ? "李女士" : "赵先生";
            c.time_contacts = now - 60 - i * 86400 * 5;
            d->contactsProxy->addContactUser(c);
        }
        // Set by hand and independent of the single reminder stored above: the picture gets an
        // unread count of 2.
        IMMemMgr::sharedInstance().noReadRemindMsgCount.set(2);
    }

    // Runs the loop until idle first, so that pending work is done before the window is drawn. The
    // picture is written on request, but the rendering and its width check happen in each run.
    void shoot(const std::string& name) {
        auto window = ui::Application::shared().keyWindow();
        fd::RunLoop::main().runUntilIdle();
        ui::Renderer::saveScreenshotIfRequested(*window, name);
        auto image = ui::Renderer::render(*window);
        EXPECT_GT(image->pixelWidth(), 0);
    }
};

TEST_F(MessagesRenderTest, MessageTabSystemListAndNoticePage) {
    // The peer has to be connected first, because the barriers below wait for its replies.
    startMessaging();
    fill();
    auto tab = IMMSGViewController::create();
    auto tabs = std::make_shared<ui::TabBarController>();
    auto nav = std::make_shared<ui::NavigationController>(tab);
    // The message tab sits second of four, the others being plain screens, so the tab bar is drawn
    // with several entries and index 1 has to be selected.
    tabs->setViewControllers({std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()), nav,
                              std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()),
                              std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>())});
    tabs->setSelectedIndex(1);
    ui::Application::shared().keyWindow()->setRootViewController(tabs);
    fd::RunLoop::main().runUntilIdle();
    barrier();
    // An ASSERT, as the taps below make no sense without the rows.
    ASSERT_EQ(tab->listDatasArr.size(), 6u);
    // Storage recounted the unread notices when the tab read them; a large count shows "99+".
    IMMemMgr::sharedInstance().noReadSystemMsgCount.set(120);
    tab->reloadTableView();
    barrier();  // the contacts' online states
    shoot("message_tab");

    // Onwards as a person goes: tap a row, look, come back.
    auto tapText = [&](const std::string& text) {
        // The text may be found in several views, so the loop tries the visible ones in turn and
        // stops at the first whose row accepts the tap. A label is followed up through its
        // superviews to the enclosing cell; text outside a cell ends in null and is passed over.
        for (ui::View* v : ui::drive::findAllByText(*ui::Application::shared().keyWindow(), text))
            if (ui::drive::isVisible(*v)) {
                ui::View* cell = v;  // labels take no touches: the finger lands on their row
                while (cell && !dynamic_cast<ui::TableViewCell*>(cell)) cell = cell->superview();
                // A screen underneath may show the same text; only the top one takes the tap.
                if (!cell || !ui::drive::tap(*cell)) continue;
                ui::drive::advance(1);  // the push slides in
                ui::drive::settle();
                return;
            }
        // Reached when no candidate took the tap. It records a failure without ending the test;
        // the screen check after the call is what stops it.
        ADD_FAILURE() << "no row on top shows " << text;
    };
    tapText("系统消息");
    ASSERT_EQ(nav->viewControllers().back()->typeName(), "IMSystemMsgViewController");
    shoot("system_list");

    // This is the title fill builds for i = 0, where the number shown is i + 1; the two have to
    // change together.
    tapText("系统通知 1：您的职位已通过审核");
    ASSERT_EQ(nav->viewControllers().back()->typeName(), "IMSystemWebViewController");
    shoot("notice_page");

    // Two screens are on the stack above the tab by now. Popping without animation and settling
    // puts the tab on top again, which tapText needs to reach its rows.
    nav->popToRootViewController(false);
    ui::drive::settle();
    tapText("功能介绍");
    ASSERT_EQ(nav->viewControllers().back()->typeName(), "IMTesselTeamViewController");
    shoot("team_page");

    nav->popToRootViewController(false);
    ui::drive::settle();
    tapText("优选访客");
    // Gives null if another screen is on top, so the ASSERT below covers the type check made by
    // name for the other screens.
    auto visitors = std::dynamic_pointer_cast<IMRemindMsgViewController>(nav->viewControllers().back());
    ASSERT_TRUE(visitors);
    // Loading ends first and the barrier comes second, so replies to queries sent while loading
    // are handled before the picture is taken.
    ASSERT_TRUE(waitFor([&] { return visitors->loaded(); }));
    barrier();
    shoot("visitor_list");
}
