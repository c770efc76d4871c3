/*
 * Drives the message hub with three test kinds registered by name, so each test decides what every
 * kind answers. SetUp registers factories, the hub's initData calls them, and the kinds hand their
 * rows back through replaceDataWithClass for the hub to merge by time and publish to the screen's
 * listData. Publication may wait for the main loop or for the screen to appear, so the tests run
 * the loop before reading the list. The kinds map gives them the instances the hub built, to
 * change their rows or read what they recorded.
 */
#include "RecruitingFixture.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "foundation/XmlElement.h"
#include "hub/JobMsgViewController.h"
#include "render/Renderer.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <map>

namespace {
// A kind that answers the hub with the rows a test gives it and records what the hub sends.
struct TestKind : JobMsgBaseManager {
    explicit TestKind(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }
    void initData() override {
        ++starts;
        // Answering from inside the start means the hub already has all three answers when its own
        // initData returns, which is why replaceNumber can be checked right after it.
        if (answerOnStart) JobMsgManager::shareMsgManager().replaceDataWithClass(name_, &rows);
    }
    void analyzeNotification(const fd::XmlElement& root) override { notices.push_back(root.name()); }
    void clickHandler(const JobMsgRow& row) override { clicks.push_back(row); }
    void deleteData(const JobMsgRow& row) override { deleted.push_back(row); }
    void reloadUnread() override { ++unreadReloads; }
    // Answers every reload itself, from its start.
    void reloadData() override {
        // The flag goes up before the base class's reload runs, so a reload starts from a changed
        // kind whatever state the previous one left.
        isChange = true;
        JobMsgBaseManager::reloadData();
    }

    std::string name_;
    bool answerOnStart = true;
    JobMsgRows rows;
    int starts = 0, unreadReloads = 0;
    std::vector<std::string> notices;
    JobMsgRows clicks, deleted;
};

// The kind's name in dataClassName is what ties a row to its kind when it is tapped or deleted;
// time stays optional so that a row without one can be built.
JobMsgRow row(const std::string& kind, std::optional<double> time, const std::string& title) {
    auto r = std::make_shared<JobMsgItemModel>();
    r->dataClassName = kind;
    r->time = time;
    r->titleText = title;
    return r;
}

// These are the names SetUp registers and TearDown clears, so a kind added here takes part in
// every test and changes the counts of 3 they expect.
const char* kKinds[] = {"JobMsgResumeManager", "JobMsgAssistantManager", "JobMsgChatManager"};
}  // namespace

class HubTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        for (const char* name : kKinds) {
            std::string n = name;
            // The name is captured by value because the factory is called long after this loop
            // step has ended.
            JobMsgManager::registerKindClass(n, [this, n] {
                auto k = std::make_shared<TestKind>(n);
                // All three first rows have the time 100, so their order on the screen shows how
                // ties are settled; the title repeats the kind's name to make a row recognisable.
                k->rows = {row(n, 100, n)};
                k->rows[0]->dateType = n == "JobMsgChatManager" ? 3 : n == "JobMsgAssistantManager" ? 4 : 0;
                // A later start overwrites the entry, so the map holds the newest instance of each
                // kind.
                kinds[n] = k;
                return k;
            });
        }
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        // The factories capture this fixture, so they must not stay registered after it is gone.
        for (const char* name : kKinds) JobMsgManager::registerKindClass(name, nullptr);
        kinds.clear();
    }

    // The hub's screen in a tab bar on the window, appeared.
    std::shared_ptr<JobMsgViewController> showScreen() {
        auto screen = hub().viewController();
        auto nav = std::make_shared<ui::NavigationController>(screen);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({nav, std::make_shared<ui::ViewController>()});
        window->setRootViewController(tabs);
        // The screen appears during this advance, and the tests read listData directly after it.
        ui::drive::advance(0.1);
        return screen;
    }

    std::vector<std::string> titles(const JobMsgRows& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r->titleText.value_or(""));
        return out;
    }

    std::map<std::string, std::shared_ptr<TestKind>> kinds;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(HubTest, StartRegistersTheBuiltKindsAndEveryLaterAnswerPublishes) {
    hub().initData();
    // classNumber counts the kinds taking part and replaceNumber the answers of the current round;
    // when the two are equal the round is complete.
    EXPECT_EQ(hub().classNumber, 3);
    EXPECT_EQ(hub().replaceNumber, 3);
    EXPECT_EQ(kinds.size(), 3u);
    auto screen = showScreen();
    EXPECT_EQ(screen->listData.size(), 3u);

    kinds["JobMsgChatManager"]->rows = {row("JobMsgChatManager", 300, "chat"), row("JobMsgChatManager", 50, "old")};
    hub().replaceDataWithClass("JobMsgChatManager", &kinds["JobMsgChatManager"]->rows);
    fd::RunLoop::main().runUntilIdle();
    // Newest first: 300, then the two rows at 100 in the order of their kinds, then 50, so the
    // chat kind's two rows end up at opposite ends.
    EXPECT_EQ(titles(screen->listData),
              (std::vector<std::string>{"chat", "JobMsgResumeManager", "JobMsgAssistantManager", "old"}));

    // A full reload waits for every kind: classNumber - 1 answers publish nothing.
    for (auto& [n, k] : kinds) k->answerOnStart = false;
    // The kinds are silent now, so the count of answers starts again at 0 and the test gives the
    // three answers by hand.
    hub().reloadListData("");
    EXPECT_EQ(hub().replaceNumber, 0);
    kinds["JobMsgResumeManager"]->rows = {row("JobMsgResumeManager", 400, "new resume")};
    // Emptied by hand so that a publication before the third answer would show itself as rows.
    screen->listData.clear();
    hub().replaceDataWithClass("JobMsgResumeManager", &kinds["JobMsgResumeManager"]->rows);
    hub().replaceDataWithClass("JobMsgAssistantManager", nullptr);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screen->listData.empty());
    // The third answer completes the round although it brings no rows; the merged list is then
    // 400, 300, 100, 50.
    hub().replaceDataWithClass("JobMsgChatManager", nullptr);
    fd::RunLoop::main().runUntilIdle();
    // nil answers keep the kind's earlier rows
    EXPECT_EQ(titles(screen->listData),
              (std::vector<std::string>{"new resume", "chat", "JobMsgAssistantManager", "old"}));
}

TEST_F(HubTest, RowsWithoutTimeGoLastAndEqualTimesKeepMergeOrder) {
    hub().initData();
    auto screen = showScreen();
    JobMsgRows rows{row("JobMsgResumeManager", std::nullopt, "none"), row("JobMsgResumeManager", 36000, "10:00"),
                    row("JobMsgResumeManager", 43200, "12:00"), row("JobMsgResumeManager", 36000, "10:00 b")};
    hub().replaceDataWithClass("JobMsgResumeManager", &rows);
    fd::RunLoop::main().runUntilIdle();
    // Expected order: 43200, the two rows at 36000, the other kinds' rows at 100, and last the row
    // without a time.
    auto shown = titles(screen->listData);
    EXPECT_EQ(shown[0], "12:00");
    EXPECT_EQ(shown.back(), "none");
    // Only the first of the tied rows is looked up; the second must be its direct neighbour, as it
    // was in the answer.
    auto ten = std::find(shown.begin(), shown.end(), "10:00");
    EXPECT_EQ(*(ten + 1), "10:00 b");
}

TEST_F(HubTest, PublicationWaitsForTheScreenAndAddedRowsStandOnTop) {
    hub().initData();
    JobMsgRows late{row("JobMsgChatManager", 999, "late")};
    // No screen shows the list yet, so the hub only notes the change in isChange; the appearance
    // in showScreen publishes the rows and clears the flag.
    hub().replaceDataWithClass("JobMsgChatManager", &late);
    EXPECT_TRUE(hub().isChange);
    auto screen = showScreen();
    EXPECT_FALSE(hub().isChange);
    EXPECT_EQ(titles(screen->listData).front(), "late");
    for (auto& [n, k] : kinds) EXPECT_GE(k->unreadReloads, 1);

    // A time of 1 is older than every other row, so only being added unsorted can put this one on
    // top.
    JobMsgRows old{row("JobMsgResumeManager", 1, "older but added")};
    EXPECT_TRUE(hub().addDataWithClass("JobMsgResumeManager", old, false));
    EXPECT_EQ(titles(screen->listData).front(), "older but added");
    // Adding with sorting puts the whole list back in order, the earlier unsorted row included:
    // 999 leads, and 2 and 1 close the list.
    EXPECT_TRUE(hub().addDataWithClass("JobMsgResumeManager", JobMsgRows{row("JobMsgResumeManager", 2, "sorted")}, true));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(titles(screen->listData).front(), "late");
    EXPECT_EQ(titles(screen->listData).back(), "older but added");
    EXPECT_FALSE(hub().addDataWithClass("JobMsgResumeManager", {}, true));
}

TEST_F(HubTest, UnreadCountsLightTheTabDot) {
    hub().initData();
    auto screen = showScreen();
    ASSERT_NE(screen->badgeDot(), nullptr);
    EXPECT_TRUE(screen->badgeDot()->isHidden());
    // A count of -1 is still unread: the row shows its mark and the tab's dot lights. Only 0 takes
    // both away.
    EXPECT_TRUE(hub().updateUnreadWithClass("JobMsgChatManager", -1));
    auto first = hub().rowsOf("JobMsgChatManager").front();
    EXPECT_TRUE(first->showCount);
    EXPECT_FALSE(screen->badgeDot()->isHidden());
    EXPECT_TRUE(hub().updateUnreadWithClass("JobMsgChatManager", 0));
    EXPECT_FALSE(first->showCount);
    EXPECT_TRUE(screen->badgeDot()->isHidden());
    EXPECT_FALSE(hub().updateUnreadWithClass("JobMsgPhoneManager", 3));
    // An index equal to the size is the first one outside the list and is refused.
    EXPECT_FALSE(screen->updateListDataWithIndex(static_cast<int64_t>(screen->listData.size()), false));
}

TEST_F(HubTest, TapsDeletionsAndNoticesReachTheirKind) {
    hub().initData();
    auto screen = showScreen();
    ASSERT_EQ(screen->listData.size(), 3u);
    ui::drive::advance(0.1);
    ASSERT_TRUE(ui::drive::selectRow(*screen->listView, {0, 0}));
    auto tapped = screen->listData[0];
    ASSERT_EQ(kinds[tapped->dataClassName]->clicks.size(), 1u);

    // The shared pointer keeps the row alive after the list drops it, so the same row can be
    // offered for deletion a second time below.
    auto victim = screen->listData[1];
    std::string kind = victim->dataClassName;
    screen->deleteDataWithModel(victim);
    EXPECT_EQ(kinds[kind]->deleted.size(), 1u);
    EXPECT_TRUE(hub().rowsOf(kind).empty());
    EXPECT_EQ(screen->listData.size(), 2u);
    // The row that stood at index 2 moves up and is renumbered, so indexRow goes on matching its
    // place in the list.
    EXPECT_EQ(screen->listData[1]->indexRow, 1);
    EXPECT_FALSE(hub().deleteData(victim));

    struct Notice {
        const char* body;
        std::string kind;
    };
    auto post = [](const std::string& body) {
        IMDataSystemMsgModelObject msg;
        msg.msgData = body;
        fd::NotificationCenter::defaultCenter().post("notification_new_resume_bytype", &msg);
    };
    post("<msg><tid>004</tid><dataType>zpdownload</dataType></msg>");
    post("<msg><dataType>zpsomething</dataType></msg>");
    post("<msg><tid>004</tid></msg>");
    post("not xml");
    post("<msg><dataType>zpstatesgood</dataType></msg>");
    // Four of the five posts reach a kind: one the resume kind, three the assistant, none the
    // chat. A test kind records the name of the root element, hence "msg".
    EXPECT_EQ(kinds["JobMsgResumeManager"]->notices, (std::vector<std::string>{"msg"}));
    EXPECT_EQ(kinds["JobMsgAssistantManager"]->notices.size(), 3u);
    EXPECT_TRUE(kinds["JobMsgChatManager"]->notices.empty());
}

TEST_F(HubTest, KickOutClearsAndANewStartBuildsAgain) {
    hub().initData();
    auto first = hub().viewController();
    // Holding the old kind and the old screen keeps their addresses taken, so the comparisons
    // after the second start can't be fooled by a new object in the same place.
    auto oldChat = kinds["JobMsgChatManager"];
    fd::NotificationCenter::defaultCenter().post("notification_kickout_msg");
    EXPECT_FALSE(hub().started());
    EXPECT_EQ(hub().classNumber, 0);
    EXPECT_EQ(hub().existingViewController(), nullptr);
    // A kind from before the kick-out may still answer late; the stopped hub refuses its rows.
    EXPECT_FALSE(hub().replaceDataWithClass("JobMsgChatManager", &oldChat->rows));
    EXPECT_FALSE(hub().addDataWithClass("JobMsgChatManager", oldChat->rows, true));
    auto common = hub().commonManager();
    hub().initData();
    EXPECT_EQ(hub().classNumber, 3);
    EXPECT_NE(hub().viewController(), first);
    EXPECT_NE(kinds["JobMsgChatManager"], oldChat);
    EXPECT_EQ(hub().commonManager(), common);
    EXPECT_FALSE(hub().registerClass("null"));
    EXPECT_FALSE(hub().registerClass("JobMsgGroupManager"));
    EXPECT_FALSE(hub().registerClass(""));
}

TEST_F(HubTest, TabScreenDrawsItsRows) {
    hub().initData();
    auto screen = showScreen();
    auto resume = row("JobMsgResumeManager", fd::clock().now(), "张三");
    resume->firstText = "应聘职位：服务员";
    resume->resumeTypeStr = "投递简历";
    resume->unreadCount = 2;
    resume->iconName = "im_msg_resume_icon";
    // Three days of 86400 seconds back on the test clock, which puts this row below the resume
    // row.
    auto chat = row("JobMsgChatManager", fd::clock().now() - 86400 * 3, "李四");
    chat->firstText = "你好";
    chat->dateType = 3;
    JobMsgRows resumes{resume}, chats{chat};
    // The assistant's row from the start is not replaced; with its dateType 4 it covers the
    // refusing side of the swipe check below.
    hub().replaceDataWithClass("JobMsgResumeManager", &resumes);
    hub().replaceDataWithClass("JobMsgChatManager", &chats);
    ui::drive::advance(0.1);
    for (const char* text : {"张三", "应聘职位：服务员", "投递简历", "李四", "你好", "2"})
        EXPECT_NE(ui::drive::findByText(*window, text), nullptr) << text;
    EXPECT_FALSE(screen->badgeDot()->isHidden());
    // Resume, chat and private-letter rows can be swiped away.
    for (size_t i = 0; i < screen->listData.size(); ++i) {
        auto kind = screen->listData[i]->dateType;
        EXPECT_EQ(screen->canEditRowAtIndexPath(*screen->listView, {0, static_cast<int>(i)}), kind == 0 || kind == 3)
            << kind;
    }
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-message-tab");
}
