/*
 * Drives a start of the hub against a local HTTP peer and checks what the start stores, requests
 * and puts on screen. The fixture points the service hosts at the peer, swaps recording hooks in,
 * and gives the hub a new common manager; a test then sets the account with vip() and its routes,
 * calls start(), and runs the main loop until the awaited request or stored value turns up.
 * Results are read from the user's key-value store, the publishing drafts, the recorded calls and
 * the view tree. The last test leaves the start aside and exercises the held user values directly.
 */
#include "RecruitingFixture.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"
#include "hub/JobMsgCommonManager.h"
#include "hub/JobMsgCompanyView.h"
#include "hub/JobMsgHooks.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "company/entries/JobCompanyTypeEntry.h"
#include "hub/JobMsgViewController.h"
#include "hub/support/UserValues.h"
#include "publishing/jobdata/JobPubJobInfoProxy.h"
#include "storage/models/JobPublishEntry.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "tests/support/company/JobCompanySettingStandIn.h"
#include "tests/support/company/JobCompanyTypeStandIn.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <thread>

namespace {
// The reply on this route feeds three stored keys: Job_InfoCount_Flag, Job_CompanyInfo_per and
// Job_FreeInvite_number.
constexpr const char* kFlagsPath = "/doduzor/forwarding/loadflags";
constexpr const char* kLatestPath = JobPubJobInfoProxy::kJobInfoPath;

// Wraps RESULT in two envelopes. respData is a string that itself holds JSON, so the receiver has
// to parse twice: for {"companyper":40} it holds the text of an object with resultcode 0 and that
// result.
peer::HttpReply flags(const std::string& result) {
    fd::Value inner = fd::Value::object();
    inner["resultcode"] = 0;
    inner["result"] = fd::Value::parse(result);
    fd::Value outer = fd::Value::object();
    outer["respCode"] = 0;
    outer["respData"] = inner.dump();
    return peer::HttpReply::json(outer.dump());
}

// The latest vacancy's reply: RESULT under a resultcode of CODE.
peer::HttpReply latest(const std::string& result, int code = 0) {
    // CODE goes into the inner envelope only. respCode stays 0 below, so a failure made here can
    // be told by resultcode alone.
    fd::Value inner = fd::Value::object();
    inner["resultcode"] = code;
    inner["result"] = fd::Value::parse(result);
    fd::Value outer = fd::Value::object();
    outer["respCode"] = 0;
    outer["respData"] = inner.dump();
    return peer::HttpReply::json(outer.dump());
}
}  // namespace

// The peer, hooks and entries set up here last for the whole test, while some tests cycle only the
// RecruitingTest part between their rows.
class CommonManagerTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        ASSERT_GT(http.start(), 0);
        // The peer has to be started first, because its base URL is what the hosts are pointed at.
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        JobPublishEntry::resetForTesting();
        JobCompanyTypeStandIn::install();
        JobCompanySettingStandIn::install();
        auto& hooks = JobMsgHooks::shared();
        hooks.resetForTesting();
        // This hook reads operationDue when it is called, so a test may still change the flag
        // after SetUp. The hooks capture the fixture, which is why TearDown resets them before the
        // fixture goes away.
        hooks.operationIsNeed = [this] {
            calls.push_back("isNeed");
            return operationDue;
        };
        hooks.loadSettingOperate = [this] { calls.push_back("loadSettingOperate"); };
        hooks.showOperationWindow = [this](const std::shared_ptr<ui::ViewController>&) { calls.push_back("showOperationWindow"); };
        // A common manager of its own for every test (it outlives the hub's clear).
        hub().setCommonManager(std::make_shared<JobMsgCommonManager>());
        // By default nothing is due at a start: the account has posted, has a company and has a
        // trade (3, not 0), and operationDue is false. The default flags report 100 percent, so
        // the company prompt stays away too.
        vip(1, 1, 3);
        http.on("GET", kFlagsPath, flags(R"({"infocount":2,"companyper":100,"invitenum":5})"));
    }
    void TearDown() override {
        JobMsgHooks::shared().resetForTesting();
        JobPublishEntry::resetForTesting();
        JobCompanyTypeEntry::uninstallForTesting();
        JobCompanySettingEntry::uninstallForTesting();
        RecruitingTest::TearDown();
        // Stopped last, so the peer is still there while the base fixture is torn down.
        http.stop();
    }

    // Replaces the whole model, so it has to run before start() for the choice of first-run screen
    // to see it. The company name is the one the settings screen is later expected to receive.
    void vip(int64_t hasPost, int64_t createqy, int64_t selectindustry) {
        auto model = std::make_shared<IMZPVipInfoModel>();
        model->companyname = "京味餐饮有限公司";
        model->hasPost = hasPost;
        model->createqy = createqy;
        model->selectindustry = selectindustry;
        IMMemMgr::sharedInstance().zpVipInfo = model;
    }
    // Goes through create() on each call, so it reads the file of whichever user is current. A key
    // that was never written gives nullopt, which the tests use to tell "not stored" from an empty
    // value.
    std::optional<std::string> stored(const char* key) {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(std::string(key));
    }
    void store(const char* key, const std::string& value) {
        // The proxy takes the value first and the key second, the reverse of this helper's own
        // order.
        IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(value, std::string(key));
    }
    std::shared_ptr<JobMsgCommonManager> common() { return hub().commonManager(); }

    // The hub's screen in a tab bar on the window (appeared when `appear`), then a start.
    std::shared_ptr<JobMsgViewController> start(bool appear = true) {
        auto screen = hub().viewController();
        // Held in the fixture because with `appear` false nothing else keeps the tab bar until the
        // test puts it on the window.
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<ui::NavigationController>(screen),
                                  std::make_shared<ui::ViewController>()});
        if (appear) {
            window->setRootViewController(tabs);
            // Lets the appearance finish before the start, so that the start finds the tab on
            // screen.
            ui::drive::advance(0.1);
        }
        // Only queues the steps. The caller has to run the main loop before looking for their
        // effects.
        hub().initData();
        return screen;
    }
    // Waits for a successful flags reply, with or without invitenum, and then lets the screen come
    // to rest. A failed reply stores no invite number and so never meets the condition; the
    // failure case therefore has a wait of its own.
    void settle() {
        fd::RunLoop::main().runUntil([&] { return http.requestsTo(kFlagsPath).size() >= 1 && !flagsPending(); });
        ui::drive::advance(0.5);
    }
    // The missing key is the sign of a reply still to come. This works for the first reply of a
    // user only, since the key stays once it is written.
    bool flagsPending() { return !stored("Job_FreeInvite_number"); }

    peer::HttpPeer http;
    std::shared_ptr<ui::TabBarController> tabs;
    std::vector<std::string> calls;
    bool operationDue = false;
};

// The start-up steps leave the caller at once and run, in order, on the main queue.
TEST_F(CommonManagerTest, StartReturnsBeforeAnyRequestAndRunsItsStepsInOrderOnTheMainQueue) {
    vip(0, 0, 0);
    // Requests of earlier tests may still be finishing on the transport.
    const size_t running = HttpTransport::shared().runningCount();
    start();
    EXPECT_EQ(common()->showType, JobMsgCommonManager::kNone);
    EXPECT_FALSE(common()->isComplete);
    // Nothing has left yet: no request handed to the transport, no step.
    EXPECT_EQ(HttpTransport::shared().runningCount(), running);
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(JobPublishEntry::calls().empty());
    EXPECT_FALSE(stored("Job_Message_FirstLogin"));
    // The loading view is the one effect that is visible at once; the steps themselves still wait
    // in the queue.
    ASSERT_NE(IMUIUtility::loadingView(), nullptr);

    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> sentFrom;
    // Takes the place of the fixture's hook to note the thread as well, and to look at the
    // requests at the very moment this step runs.
    JobMsgHooks::shared().loadSettingOperate = [&] {
        calls.push_back("loadSettingOperate");
        sentFrom.push_back(std::this_thread::get_id());
        // The message parameters were asked before (step 4), the draft's request comes after (step 9).
        EXPECT_TRUE(http.requestsTo(kLatestPath).empty());
        // At most one request more than before the start may be running here, which leaves room
        // for the message parameters and nothing else.
        EXPECT_LE(HttpTransport::shared().runningCount(), running + 1);
    };
    fd::RunLoop::main().runUntil([&] { return !JobPublishEntry::calls().empty(); });
    // The message parameters' request left within the step, on this thread.
    EXPECT_EQ(HttpTransport::shared().runningCount() + http.requestsTo(kFlagsPath).size() >= 1, true);
    EXPECT_EQ(sentFrom, std::vector<std::thread::id>{mainThread});
    // A new account: batch publishing was chosen, so no pop-up was asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"loadSettingOperate"}));
    fd::RunLoop::main().runUntil([&] { return !http.requestsTo(kLatestPath).empty(); });
    ASSERT_EQ(http.requestsTo(kLatestPath).size(), 1u);
    // The query names no infoid, since the latest vacancy is wanted and not a particular one.
    EXPECT_EQ(http.requestsTo(kLatestPath)[0].query.find("infoid"), std::string::npos);
    EXPECT_EQ(stored("Job_Message_FirstLogin"), "1");
    EXPECT_TRUE(common()->isComplete);
    settle();
    ASSERT_EQ(http.requestsTo(kFlagsPath).size(), 1u);
    // The tab was on screen: the hop showed batch publishing over it and ended the loading view.
    EXPECT_EQ(JobPublishEntry::calls(),
              (std::vector<std::string>{"publishTemplateVersion", "showBatchPublishViewController"}));
    EXPECT_EQ(JobPublishEntry::lastScreen().lock(), hub().viewController());
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(common()->showType, JobMsgCommonManager::kShown);
    // This key is a flag and not the count: infocount 2 is stored as "1", and the next tests show
    // that 0 leaves the key unwritten. The two values below are stored as they were reported.
    EXPECT_EQ(stored("Job_InfoCount_Flag"), "1");
    EXPECT_EQ(stored("Job_CompanyInfo_per"), "100");
    EXPECT_EQ(stored("Job_FreeInvite_number"), "5");
}

// Which first-run screen a start shows, and that each shows once per user.
TEST_F(CommonManagerTest, FirstRunScreensAreOfferedOncePerUser) {
    struct Case {
        const char* name;
        int64_t hasPost, createqy, selectindustry;
        bool operationDue;
        int64_t showType;
    };
    // The first three rows all have the pop-up due, which fixes the order of precedence: 0, 0, 0
    // gives batch publishing although a pop-up waits, a company with trade 0 gives the company
    // type screen, and only with trade 5 does the pop-up get its turn.
    const Case cases[] = {
        {"new account", 0, 0, 0, true, JobMsgCommonManager::kBatchPublish},
        {"company without trade", 1, 1, 0, true, JobMsgCommonManager::kCompanyType},
        {"company with trade, pop-up due", 1, 1, 5, true, JobMsgCommonManager::kOperationWindow},
        {"nothing due", 1, 1, 5, false, JobMsgCommonManager::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The calls name the base class, so the peer and the hooks stay while the user's stored
        // values start empty. Without this, the once-per-user marks of one row would hide the
        // screen of the next.
        RecruitingTest::TearDown();
        RecruitingTest::SetUp();
        hub().setCommonManager(std::make_shared<JobMsgCommonManager>());
        JobPublishEntry::resetForTesting();
        calls.clear();
        vip(c.hasPost, c.createqy, c.selectindustry);
        operationDue = c.operationDue;
        // Starting off screen separates the choice from the showing: showType keeps the chosen
        // value until the tab appears, and only then turns to kShown.
        auto screen = start(false);
        fd::RunLoop::main().runUntilIdle();
        EXPECT_EQ(common()->showType, c.showType);
        // Not on screen: the loading view waits for the tab's appearance.
        EXPECT_NE(IMUIUtility::loadingView(), nullptr);
        // The appearance alone has to bring up the chosen screen and end the loading view; no
        // second start is made.
        window->setRootViewController(tabs);
        ui::drive::advance(0.5);
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
        EXPECT_EQ(common()->showType, JobMsgCommonManager::kShown);
        const auto& publish = JobPublishEntry::calls();
        const bool batch = std::find(publish.begin(), publish.end(), "showBatchPublishViewController") != publish.end();
        EXPECT_EQ(batch, c.showType == JobMsgCommonManager::kBatchPublish);
        // The company type screen comes wrapped in a navigation controller, so the cast both
        // detects it and gives access to its first controller.
        auto* presented = dynamic_cast<ui::NavigationController*>(screen->presentedViewController());
        EXPECT_EQ(presented != nullptr, c.showType == JobMsgCommonManager::kCompanyType);
        if (presented)
            EXPECT_EQ(presented->viewControllers().front()->typeName(), "JobCompanyTypeViewController");
        const bool popUp = std::find(calls.begin(), calls.end(), "showOperationWindow") != calls.end();
        EXPECT_EQ(popUp, c.showType == JobMsgCommonManager::kOperationWindow);

        // The next start of the same user offers neither screen again.
        if (presented) screen->dismissViewController(false);
        ui::drive::advance(0.5);
        // Ends the session but keeps the user's stored values, so the start below is a second one
        // for the same user.
        hub().managerClear();
        JobPublishEntry::resetForTesting();
        calls.clear();
        // The pop-up follows the hook's answer, so false keeps it out and leaves just the two
        // once-per-user screens to check.
        operationDue = false;
        start();
        fd::RunLoop::main().runUntilIdle();
        ui::drive::advance(0.5);
        // The template version is asked for at this start too; what must be absent is the call
        // that shows batch publishing.
        EXPECT_EQ(JobPublishEntry::calls(), std::vector<std::string>{"publishTemplateVersion"});
        EXPECT_EQ(hub().viewController()->presentedViewController(), nullptr);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "showOperationWindow"), 0);
        EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    }
}

// The company-profile prompt follows the reported percentage and closes at 100 %.
TEST_F(CommonManagerTest, CompanyPromptShowsBelowOneHundredPercentAndClosesAtIt) {
    struct Case {
        const char* result;
        bool shown;
        const char* stored;
    };
    // The number 87 is below 100, so the prompt shows. The text "100" is accepted like a number
    // and keeps it away. A missing companyper is stored as "-1", which also counts as below 100
    // and shows the prompt.
    const Case cases[] = {
        {R"({"infocount":0,"companyper":87,"invitenum":3})", true, "87"},
        {R"({"infocount":0,"companyper":"100","invitenum":3})", false, "100"},
        {R"({"infocount":0,"invitenum":3})", true, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        RecruitingTest::TearDown();
        RecruitingTest::SetUp();
        hub().setCommonManager(std::make_shared<JobMsgCommonManager>());
        // Removes the fixture's route, which reports 100. The recorded requests go as well,
        // because settle() would otherwise count one from the previous row.
        http.clearRoutes();
        http.clearRequests();
        http.on("GET", kFlagsPath, flags(c.result));
        auto screen = start();
        settle();
        EXPECT_EQ(stored("Job_CompanyInfo_per"), c.stored);
        EXPECT_EQ(stored("Job_InfoCount_Flag"), std::nullopt);
        auto prompt = common()->jobMsgCompanyView();
        // One comparison covers both outcomes: the prompt is either a direct child of the hub's
        // view or not there.
        EXPECT_EQ(prompt->superview() == screen->view().get(), c.shown);
        // The 87% in this text is fixed wording and not the reported companyper: the row that
        // stores "-1" expects the same text.
        if (c.shown) EXPECT_NE(ui::drive::findByText(*window, "完善企业资料，求职者关注度提升87%"), nullptr);
    }
    // Saved at 99 %: the prompt stays; at 100 % it closes.
    auto prompt = common()->jobMsgCompanyView();
    // Relies on the last row above having left its prompt on screen.
    ASSERT_NE(prompt->superview(), nullptr);
    store("Job_CompanyInfo_per", "99");
    // The value has to be stored before the post. The result is checked without running the loop,
    // so the prompt must react within the post itself.
    fd::NotificationCenter::defaultCenter().post("MyCircleSwitchChanged");
    EXPECT_NE(prompt->superview(), nullptr);
    store("Job_CompanyInfo_per", "100");
    fd::NotificationCenter::defaultCenter().post("MyCircleSwitchChanged");
    EXPECT_EQ(prompt->superview(), nullptr);

    // A failed request changes nothing.
    RecruitingTest::TearDown();
    RecruitingTest::SetUp();
    hub().setCommonManager(std::make_shared<JobMsgCommonManager>());
    http.clearRoutes();
    http.clearRequests();
    // The outer respCode reports success and only the inner resultcode fails, so looking at the
    // outer code alone would miss it.
    http.on("GET", kFlagsPath, peer::HttpReply::json(R"({"respCode":0,"respData":"{\"resultcode\":-1}"})"));
    // 55 would call for a prompt if the stored value were enough. That none appears below shows
    // that it takes a successful reply.
    store("Job_CompanyInfo_per", "55");
    start();
    fd::RunLoop::main().runUntil([&] { return http.requestsTo(kFlagsPath).size() == 1; });
    ui::drive::advance(0.5);
    EXPECT_EQ(stored("Job_CompanyInfo_per"), "55");
    EXPECT_EQ(stored("Job_FreeInvite_number"), std::nullopt);
    EXPECT_EQ(common()->jobMsgCompanyView()->superview(), nullptr);
}

TEST_F(CommonManagerTest, LookButtonOpensTheCompanySettings) {
    http.clearRoutes();
    // 40 is below 100, so the prompt appears; the fixture's own reply of 100 would leave no button
    // to tap.
    http.on("GET", kFlagsPath, flags(R"({"companyper":40})"));
    auto screen = start();
    settle();
    auto prompt = common()->jobMsgCompanyView();
    ASSERT_NE(prompt->superview(), nullptr);
    ASSERT_TRUE(ui::drive::tap(*prompt->lookButton));
    ui::drive::advance(0.5);
    EXPECT_EQ(prompt->superview(), nullptr);
    auto* navigation = screen->navigationController();
    // The hub's screen and the settings pushed over it.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto settings = std::dynamic_pointer_cast<JobCompanySettingScreen>(navigation->viewControllers().back());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(navigation->viewControllers().back()->typeName(), "JobCompanySettingViewController");
    EXPECT_EQ(settings->companyName, "京味餐饮有限公司");
    EXPECT_TRUE(navigation->viewControllers().back()->hidesBottomBarWhenPushed);
    // The close button only takes the prompt away.
    navigation->popViewController(false);
    ui::drive::advance(0.5);
    // The look button has already taken the prompt away, so the same view is put back by hand to
    // try its other button.
    screen->view()->addSubview(prompt);
    ASSERT_TRUE(ui::drive::tap(*prompt->closeButton));
    EXPECT_EQ(prompt->superview(), nullptr);
    // Still the hub's screen alone: closing must not push the settings.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The latest published vacancy becomes the normal publishing draft.
TEST_F(CommonManagerTest, LatestVacancyIsKeptAsTheDraft) {
    auto drafts = JobPrivateDBManager::create()->jobDraftsProxy();
    // Clears the hub so the start runs afresh, and the recorded requests so the wait sees this
    // start's own. The ASSERT in here leaves only the lambda; the test itself goes on after a
    // failure.
    auto answerStart = [&](const char* reply) {
        hub().managerClear();
        http.clearRequests();
        http.on("GET", kLatestPath, latest(reply));
        start();
        fd::RunLoop::main().runUntil([&] { return !http.requestsTo(kLatestPath).empty(); });
        ASSERT_TRUE(requestsAnswered());
    };
    // No draft yet: the reply is stored as a new one, its welfare items joined by ", ".
    answerStart(R"({"jobname":"服务员","welfarestring":"包吃|包住|五险","contactperson":""})");
    // This local hides the fixture's stored() for the rest of the test. Type 0 is the normal
    // publishing draft.
    auto stored = drafts->getDataWithType(0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["welfarestring"], "包吃, 包住, 五险");
    EXPECT_EQ(stored[0]["jobname"], "服务员");

    // The draft's contact person fills a reply without one; the draft is replaced, not added to.
    store("Job_Message_Batch", "1");
    // Begins with a copy of the stored row, so that only the contact person changes and the other
    // columns stay as they were.
    drafts->update_DraftsData([&] {
        auto d = stored[0];
        d["contactperson"] = "王经理";
        return d;
    }());
    // The text "null" counts as no contact person, just like a missing one, so 王经理 has to survive
    // while the job name changes to 厨师.
    answerStart(R"({"jobname":"厨师","contactperson":"null"})");
    stored = drafts->getDataWithType(0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["jobname"], "厨师");
    EXPECT_EQ(stored[0]["contactperson"], "王经理");
    // A reply with its own contact person keeps it.
    answerStart(R"({"jobname":"保安","contactperson":"李主管"})");
    stored = drafts->getDataWithType(0);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["contactperson"], "李主管");
    // A failure, or a reply that is no dictionary, leaves the draft.
    hub().managerClear();
    http.clearRequests();
    // The vacancy is well formed and only its resultcode of 1 is wrong, so a stored 收银员 would mean
    // that the code was ignored.
    http.on("GET", kLatestPath, latest(R"({"jobname":"收银员"})", 1));
    start();
    fd::RunLoop::main().runUntil([&] { return !http.requestsTo(kLatestPath).empty(); });
    ASSERT_TRUE(requestsAnswered());
    start();
    hub().managerClear();
    http.clearRequests();
    // The opposite case: the code is 0, but the result is an array.
    http.on("GET", kLatestPath, latest(R"(["收银员"])"));
    start();
    fd::RunLoop::main().runUntil([&] { return !http.requestsTo(kLatestPath).empty(); });
    ASSERT_TRUE(requestsAnswered());
    stored = drafts->getDataWithType(0);
    ASSERT_EQ(stored.size(), 1u);
    // One check serves both bad replies: 保安 came with the last good one, and either bad reply
    // would have replaced it if stored.
    EXPECT_EQ(stored[0]["jobname"], "保安");
}

// While the start's values are held, they are the file of the user of the moment: written and
// read back through the one manager, another user's values in that user's file, and the holds
// nest, each giving back what was held before it.
TEST_F(CommonManagerTest, HeldUserValuesGoToTheFileOfTheUserOfTheMoment) {
    auto& uid = IMMemMgr::sharedInstance().uid;
    {
        UserValuesHeld held;
        storeUserValue("Job_Message_FirstLogin", "700's");
        EXPECT_EQ(storedUserValue("Job_Message_FirstLogin"), "700's");
        uid.set(701);
        // The hold is still the one opened under 700, yet 701 does not see its value: the lookup
        // follows the current uid and not the user at the time the hold began.
        EXPECT_EQ(storedUserValue("Job_Message_FirstLogin"), std::nullopt);
        {
            UserValuesHeld inner;
            storeUserValue("Job_Message_FirstLogin", "701's");
            EXPECT_EQ(storedUserValue("Job_Message_FirstLogin"), "701's");
        }
        // The inner hold has ended, and the outer one still reads what was written for 701.
        EXPECT_EQ(storedUserValue("Job_Message_FirstLogin"), "701's");
        uid.set(700);
        EXPECT_EQ(storedUserValue("Job_Message_FirstLogin"), "700's");
    }
    // With no hold left, the values are read back through the ordinary database object, which
    // proves that they reached each user's own file.
    EXPECT_EQ(stored("Job_Message_FirstLogin"), "700's");
    uid.set(701);
    EXPECT_EQ(stored("Job_Message_FirstLogin"), "701's");
    // Returns to the fixture's user, so that the teardown works with the uid it began with.
    uid.set(700);
}
