#include "MessagesFixture.h"

#include "chat/model/IMChatBaseStaticModel.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "messages/seams/MessageSeams.h"
#include "messages/support/MarkDic.h"
#include "messages/recommend/IMRecommendMessage.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/system/IMSystemMsgViewController.h"
#include "messages/tab/IMMSGViewController.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "storage/sqlite/SqliteResultSet.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "wire/user.pb.h"

namespace {

using Row = IMMSGViewTableViewCellItemData;

CContactInfo contact(uint64_t uid, uint64_t from, uint64_t msgId, const std::string& body, const std::string& account) {
    CContactInfo c;
    c.set_uid(uid);
    c.set_fromuid(from);
    c.set_msgid(msgId);
    c.set_msgtimestamp(1700000000);
    c.set_msgcontent(body);
    c.set_account(account);
    return c;
}

}  // namespace

class MessageTabTest : public MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        captureChats();
    }
    void TearDown() override {
        tab_.reset();
        MessagesTest::TearDown();
    }

    // The tab as the messaging side's builder installs it: second of four tabs.
    std::shared_ptr<IMMSGViewController> install() {
        tab_ = IMMSGViewController::create();
        tabs_ = std::make_shared<ui::TabBarController>();
        std::vector<std::shared_ptr<ui::ViewController>> roots{
            std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()),
            nav_ = std::make_shared<ui::NavigationController>(tab_),
            std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>()),
            std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>())};
        tabs_->setViewControllers(roots);
        tabs_->setSelectedIndex(1);
        ui::Application::shared().keyWindow()->setRootViewController(tabs_);
        fd::RunLoop::main().runUntilIdle();
        return tab_;
    }

    std::vector<int32_t> kinds() const {
        std::vector<int32_t> k;
        for (const auto& r : tab_->listDatasArr) k.push_back(r->msgItemDataType);
        return k;
    }

    long countKind(int32_t kind) const {
        auto k = kinds();
        return std::count(k.begin(), k.end(), kind);
    }

    int64_t rows(const std::string& sql) {
        auto keep = db();
        auto rs = keep->msgLogProxy->executeQuery(sql, fd::Value::array());
        return rs && rs->next() ? rs->longLongIntForColumn("n") : -1;
    }

    std::vector<std::string> msgIds() {
        std::vector<std::string> ids;
        auto keep = db();
        auto rs = keep->msgLogProxy->executeQuery("SELECT msgid FROM cloudMsgLog ORDER BY CAST(msgid AS INTEGER)",
                                                  fd::Value::array());
        while (rs && rs->next()) ids.push_back(rs->stringForColumn("msgid").value_or(""));
        return ids;
    }

    void addContact(const std::string& uid, const std::string& body, int64_t unread = 0) {
        IMDBMsgLogObject m;
        m.uid = uid;
        m.msgid = "77" + uid;
        m.content = body;
        m.isrecrived = true;
        m.isreaded = unread == 0;
        m.msg_timestamp = 1700000000;
        ASSERT_TRUE(db()->msgLogProxy->addMsgLog(m));
        IMDataBaseContactObject c;
        c.uid = uid;
        c.account = "account" + uid;
        c.time_contacts = fd::clock().now();
        ASSERT_TRUE(db()->contactsProxy->addContactUser(c));
    }

    std::shared_ptr<IMMSGViewController> tab_;
    std::shared_ptr<ui::TabBarController> tabs_;
    std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(MessageTabTest, FreshUserSeesTheThreeFixedRowsInOrderAndNoDot) {
    startMessaging();
    install();
    ASSERT_EQ(kinds(), (std::vector<int32_t>{Row::Team, Row::System, Row::Visitors}));
    EXPECT_EQ(tab_->listDatasArr[0]->detail, fd::Bundle::main().localizedString("msg_list_tessel"));
    EXPECT_EQ(tab_->listDatasArr[1]->detail, fd::Bundle::main().localizedString("msg_list_system"));
    EXPECT_EQ(tab_->listDatasArr[2]->detail, fd::Bundle::main().localizedString("msg_list_remind"));
    for (const auto& r : tab_->listDatasArr) {
        EXPECT_FALSE(r->time);
        EXPECT_EQ(r->messageCount, 0);
    }
    ASSERT_TRUE(tab_->badgeDot());
    EXPECT_TRUE(tab_->badgeDot()->isHidden());
    // The dot stands over the second of four tabs.
    double w = tabs_->tabBar().bounds().width() / 4;
    EXPECT_DOUBLE_EQ(tab_->badgeDot()->frame().x(), w + w * 0.5 + 10);
    auto marks = fd::UserDefaults::standard().objectForKey("MarkDic");
    ASSERT_TRUE(marks);
    EXPECT_EQ((*marks)["IsChatMark"], "1");
}

TEST_F(MessageTabTest, ThreeTimeOutsMakeExactlyThreeRequests) {
    startMessaging();
    messaging_.silenceNext("user", "last_contacts", 10);
    install();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(waitFor([&] { return messaging_.countOf("user", "last_contacts") >= static_cast<size_t>(std::min(i + 1, 3)); }));
        clock_->advance(6);  // past the 5-second time-out, whichever check notices it
    }
    auto sent = messaging_.packetsOf("user", "last_contacts");
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& p : sent) {
        CUserLastContactsReq req;
        ASSERT_TRUE(req.ParseFromString(p.envelope.protocol_content()));
        EXPECT_EQ(req.pagenum(), 1u);
        EXPECT_EQ(req.pagesize(), 100u);
    }
    tab_->reqUserLastContactsInfo();
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(messaging_.waitUntil([&] { return messaging_.countOf("user", "last_contacts") > 3; }, 0.2));
}

TEST_F(MessageTabTest, StoringAReplyNumbersThePartsAndNeverWritesAMessageTwice) {
    startMessaging();
    const std::string three = R"(<msg n="1"><text c="hi"/><capimg s="A"/><capimg s="B"/></msg>)";
    messaging_.setLastContacts({contact(601, 601, 1000, three, ""), contact(1234567890, 500, 2000,
                                                                             R"(<msg n="1"><text c="mine"/></msg>)", "")});
    int kvo = 0;
    auto token = fd::NotificationCenter::defaultCenter().observe("notification_desk_kvoupdate", nullptr,
                                                                 [&](const fd::Notification&) { ++kvo; });
    install();
    ASSERT_TRUE(waitFor([&] { return kvo == 1; }));
    EXPECT_EQ(msgIds(), (std::vector<std::string>{"1000", "1001", "1003", "2000"}));
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM cloudMsgLog WHERE uid = '601' AND isrecrived = 1 AND isreaded = 1"), 3);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM cloudMsgLog WHERE uid = '1234567890' AND isrecrived = 0"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM contacts WHERE uid = '601' AND account = '访客601'"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM contacts WHERE uid = '1234567890' AND account = '访客34567890'"), 1);
    EXPECT_FALSE(IMMemMgr::sharedInstance().bSavingContactsInSubThread);
    EXPECT_EQ(countKind(Row::Contact), 2);

    // The same reply again: contacts refreshed and the list rebuilt, no message row written.
    clock_->advance(60);
    tab_->imMSGViewControllerProxyDelegateGetUserLastContactsInfo([&] {
        CUserLastContactsResp body;
        *body.add_contactinfos() = contact(601, 601, 1000, three, "");
        IMCUserLastContactsResp resp(0, 0);
        resp.createFromCUserLastContactsResp(body);
        return resp;
    }());
    ASSERT_TRUE(waitFor([&] { return kvo == 2; }));
    EXPECT_EQ(msgIds().size(), 4u);
}

TEST_F(MessageTabTest, MarksDecideTheVisitorAndSystemCounts) {
    install();
    fd::UserDefaults::standard().setObject("MarkDic", fd::Value{{"IsRemindMark", "0"}, {"IsSystemMark", "0"},
                                                              {"IsTessTeamMark", "1"}, {"IsChatMark", "1"}});
    IMMemMgr::sharedInstance().noReadSystemMsgCount.set(5);
    IMMemMgr::sharedInstance().noReadRemindMsgCount.set(2);
    tab_->reloadTableView();
    EXPECT_EQ(tab_->systemMessageDataItem->messageCount, 0);
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadSystemMsgCount.get(), 0);
    IMMemMgr::sharedInstance().noReadRemindMsgCount.set(2);
    fd::NotificationCenter::defaultCenter().post("notification_remindmsg", nullptr);
    EXPECT_EQ(MarkDic::value("IsRemindMark"), 1);
    EXPECT_EQ(tab_->guestDataItem->messageCount, 2);
    EXPECT_FALSE(tab_->badgeDot()->isHidden());
}

TEST_F(MessageTabTest, ContactRowsShowEmoticonNamesAndATapClearsTheirCount) {
    install();
    const auto& emoticons = IMChatBaseStaticModel::shareInstance().getExpressImagesDic();
    ASSERT_FALSE(emoticons.empty());
    const auto& [key, name] = *emoticons.begin();
    addContact("601", R"(<msg n="1"><face n=")" + key + R"("/></msg>)", 1);
    addContact("602", R"(<msg n="1"><text c="你好"/></msg>)");
    tab_->reloadTableView();
    auto row = std::find_if(tab_->listDatasArr.begin(), tab_->listDatasArr.end(),
                            [](const auto& r) { return r->msgItemDataType == Row::Contact && std::any_cast<std::string>(r->userInfo) == "601"; });
    ASSERT_NE(row, tab_->listDatasArr.end());
    EXPECT_EQ((*row)->detail, "[" + name + "]");
    EXPECT_EQ((*row)->messageCount, 1);
    // Contacts with a message of today stand above the fixed rows without one.
    EXPECT_EQ(tab_->listDatasArr[0]->msgItemDataType, Row::Contact);
    IMMemMgr::sharedInstance().noReadedCount.set(3);
    int index = static_cast<int>(row - tab_->listDatasArr.begin());
    tab_->didSelectRowAtIndexPath(*tab_->tableView, {0, index});
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].uid, "601");
    EXPECT_EQ(opened_[0].account, "account601");
    EXPECT_EQ(opened_[0].source, 0);
    EXPECT_EQ((*row)->messageCount, 0);
    EXPECT_EQ(IMMemMgr::sharedInstance().noReadedCount.get(), 0);
    EXPECT_TRUE(tab_->badgeDot()->isHidden());
}

TEST_F(MessageTabTest, SwipeDeletesAtOnceAndLongPressAsksFirst) {
    install();
    addContact("601", R"(<msg n="1"><text c="a"/></msg>)");
    addContact("602", R"(<msg n="1"><text c="b"/></msg>)");
    tab_->reloadTableView();
    auto indexOf = [&](const std::string& uid) {
        for (size_t i = 0; i < tab_->listDatasArr.size(); ++i)
            if (tab_->listDatasArr[i]->msgItemDataType == Row::Contact && std::any_cast<std::string>(tab_->listDatasArr[i]->userInfo) == uid)
                return static_cast<int>(i);
        return -1;
    };
    tab_->commitEditingStyleForRowAtIndexPath(*tab_->tableView, ui::TableViewCellEditingStyle::Delete, {0, indexOf("601")});
    EXPECT_EQ(indexOf("601"), -1);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM cloudMsgLog WHERE uid = '601'"), 0);
    tab_->deleteDataWithModel(tab_->listDatasArr[static_cast<size_t>(indexOf("602"))], true);
    EXPECT_NE(indexOf("602"), -1);
    ASSERT_TRUE(IMUIUtility::currentAlert());
    EXPECT_FALSE(tab_->canEditRowAtIndexPath(*tab_->tableView, {0, indexOf("602") == 0 ? 1 : 0}) &&
                 tab_->listDatasArr[indexOf("602") == 0 ? 1 : 0]->msgItemDataType != Row::Contact);
}

TEST_F(MessageTabTest, RecommendationRowComesAndGoesWithTheTable) {
    install();
    EXPECT_EQ(countKind(Row::Recommendations), 0);
    IMDBUserRecModelObject rec;
    rec.fromuid = "601";
    rec.showname = "张三";
    rec.message = "会计";
    rec.msgxml = "<msg/>";
    rec.time = 1700000000000.0;  // a message time in milliseconds
    ASSERT_TRUE(db()->userRecProxy->addUserRec(rec));
    tab_->reloadTableView();
    ASSERT_EQ(countKind(Row::Recommendations), 1);
    EXPECT_EQ(tab_->userRecommand->detail, "访客张三正在找会计");
    EXPECT_EQ(tab_->userRecommand->time, 1700000000.0);
    tab_->deleteDataWithModel(tab_->userRecommand, false);
    EXPECT_EQ(countKind(Row::Recommendations), 0);
    EXPECT_EQ(db()->userRecProxy->returnNumTotalCount(), 0);
}

TEST_F(MessageTabTest, DrivenTapsOpenEachListAndLongPressAsksBeforeDeleting) {
    install();
    addContact("601", R"(<msg n="1"><text c="a"/></msg>)");
    tab_->reloadTableView();
    auto window = ui::Application::shared().keyWindow();
    auto* nav = nav_.get();
    struct Case {
        std::string text;
        std::string screen;
    } cases[] = {{"系统消息", "IMSystemMsgViewController"},
                 {"功能介绍", "IMTesselTeamViewController"},
                 {"优选访客", "IMRemindMsgViewController"}};
    // The first visible view showing the text (a hidden rich detail label may show it too).
    auto visible = [&](const std::string& text) -> ui::View* {
        for (ui::View* v : ui::drive::findAllByText(*window, text))
            if (ui::drive::isVisible(*v)) return v;
        return nullptr;
    };
    for (const auto& c : cases) {
        auto row = std::find_if(tab_->listDatasArr.begin(), tab_->listDatasArr.end(),
                                [&](const auto& r) { return r->title == c.text; });
        ASSERT_NE(row, tab_->listDatasArr.end());
        ASSERT_TRUE(ui::drive::selectRow(*tab_->tableView, {0, static_cast<int>(row - tab_->listDatasArr.begin())}));
        ui::drive::settle();
        EXPECT_EQ(nav->viewControllers().back()->typeName(), c.screen);
        nav->popToRootViewController(false);
        ui::drive::settle();
    }
    ui::View* contactTitle = visible("account601（在线）");
    if (!contactTitle) contactTitle = visible("account601（离线）");
    ASSERT_TRUE(contactTitle);
    ASSERT_TRUE(ui::drive::longPress(*contactTitle, 1.0));
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(1);  // the answer comes once the alert has gone
    EXPECT_EQ(countKind(Row::Contact), 1);
    // The fixed rows refuse.
    ASSERT_TRUE(ui::drive::longPress(*visible("系统消息"), 1.0));
    EXPECT_EQ(hintText(), "系统模块不能删除");
}

TEST_F(MessageTabTest, ConfirmingTheQuestionDeletesTheContact) {
    install();
    addContact("601", R"(<msg n="1"><text c="a"/></msg>)");
    tab_->reloadTableView();
    auto row = *std::find_if(tab_->listDatasArr.begin(), tab_->listDatasArr.end(),
                             [](const auto& r) { return r->msgItemDataType == Row::Contact; });
    tab_->deleteDataWithModel(row, true);
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(1);
    EXPECT_EQ(countKind(Row::Contact), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM contacts WHERE uid = '601'"), 0);
}

TEST_F(MessageTabTest, ScreensOpenedFromTheListsKeepTheTabBarHidden) {
    IMDataSystemMsgModelObject notice;
    notice.msgId = 5;
    notice.msgType = 1;
    notice.time = fd::clock().now();
    notice.msgData = "<msg><title>t</title><body>b</body></msg>";
    ASSERT_TRUE(db()->systemMsgProxy->insertSystemNotifyList(notice));
    IMDataRemindMsgModelObject visitor;
    visitor.fromUid = 601;
    visitor.datetime = fd::clock().now() * 1000;
    visitor.setShowName(std::string("v"));
    visitor.setRemindData(std::string("<msg><title>x</title></msg>"));
    ASSERT_TRUE(db()->remindMsgProxy->insertRemindNotifyList(visitor));
    IMDBUserRecModelObject rec;
    rec.fromuid = "602";
    rec.showname = "r";
    rec.msgxml = "<msg/>";
    rec.time = fd::clock().now();
    ASSERT_TRUE(db()->userRecProxy->addUserRec(rec));
    install();
    tab_->reloadTableView();
    auto open = [&](int32_t kind) {
        nav_->popToRootViewController(false);
        ui::drive::settle();
        auto row = std::find_if(tab_->listDatasArr.begin(), tab_->listDatasArr.end(),
                                [&](const auto& r) { return r->msgItemDataType == kind; });
        EXPECT_NE(row, tab_->listDatasArr.end());
        EXPECT_TRUE(ui::drive::selectRow(*tab_->tableView, {0, static_cast<int>(row - tab_->listDatasArr.begin())}));
        ui::drive::settle();
        EXPECT_TRUE(tabs_->tabBar().isHidden());
        return nav_->viewControllers().back();
    };
    auto deeper = [&](ui::TableView& table) {
        size_t before = nav_->viewControllers().size();
        ASSERT_TRUE(ui::drive::selectRow(table, {0, 0}));
        ui::drive::settle();
        ASSERT_EQ(nav_->viewControllers().size(), before + 1);
        EXPECT_TRUE(tabs_->tabBar().isHidden());
    };
    auto system = std::dynamic_pointer_cast<IMSystemMsgViewController>(open(Row::System));
    ASSERT_TRUE(system);
    deeper(*system->tableView);
    auto visitors = std::dynamic_pointer_cast<IMRemindMsgViewController>(open(Row::Visitors));
    ASSERT_TRUE(visitors);
    ASSERT_TRUE(waitFor([&] { return visitors->loaded(); }));
    deeper(*visitors->tableView);
    auto recommended = std::dynamic_pointer_cast<IMRecommendMessage>(open(Row::Recommendations));
    ASSERT_TRUE(recommended);
    ASSERT_TRUE(waitFor([&] { return recommended->loaded(); }));
    deeper(*recommended->tableView);
}
