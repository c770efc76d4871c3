/*
 * Drives JobInviteTalentManage through its list, grab, navigation and animation calls, with local
 * HTTP peers answering for the publish host and the guest web API. A test queues a reply or leaves
 * the service to answer, calls the manager, then lets settle() or ui::drive::advance() carry the
 * result to a block or onto the screen. The quota travels apart from the block: it lands in the
 * shared IMMemMgr as jobGrabLeft and jobGrabTotal. Tests that navigate call showDesk() first,
 * because it sets the manager's currentViewController and the tab bar that IMLoginProxy hands out.
 */
#include "tests/publishing/PublishFixture.h"

#include "account/IMLoginProxy.h"
#include "chat/screen/IMChatViewController.h"
#include "foundation/Bundle.h"
#include "invitations/manage/JobInviteTalentManage.h"
#include "invitations/result/JobInvitiedResultViewController.h"
#include "peers/http/resumes/InviteGuestService.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "resumes/JobResumeDetailViewController.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "hub/support/JobLoginGate.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Layer.h"
#include "ui/ProgressHUD.h"
#include "ui/TabBarController.h"

namespace {
// Holds what the list block delivered. The calls counter tells a reply that came once from one
// that never came or came twice, which the other fields could not show.
struct ManagerListAnswer {
    int calls = 0;
    JobInviteTalentManage::Talents talents;
    std::string failure;
    bool success = false;
};

// Keeps the delegate calls in one list, so a test can check their order as well as their number.
struct ManagerWatcher : JobInviteTalentManageDelegate {
    std::vector<std::string> calls;
    void completeInviteTalent() override { calls.push_back("complete"); }
    void completeInviteTalentToRefresh() override { calls.push_back("refresh"); }
};

// A plain list reply of the publish host.
peer::HttpReply managerListReply(fd::Value result) {
    // resultcode 0 marks the reply as a success; the quota and the talents sit together under
    // result.
    return peer::HttpReply::json(fd::Value{{"resultcode", 0}, {"resultmsg", ""}, {"result", std::move(result)}}.dump());
}

// The ids differ from row to row (30000, 30001 and so on), while the other fields are the same, so
// only a row's index can decide whether it is marked.
fd::Value managerEntries(int count) {
    fd::Value data = fd::Value::array();
    for (int i = 0; i < count; ++i)
        data.push_back(fd::Value{{"ruserid", 30000 + i}, {"name", "求职者"}, {"sourcetype", "2"}, {"dis", "500"}});
    return data;
}

// The parse result is dereferenced unchecked, so the text passed in must be valid JSON.
std::shared_ptr<JobResumeModel> managerTalent(const char* json) {
    return JobResumeModel::initWithDictionary(*fd::parseJson(json));
}

// Joins both labels, so a caller need not know which one carries the text. With no hint on screen
// the result is empty.
std::string managerHintText() {
    auto* hint = IMUIUtility::hintView();
    return hint ? hint->labelText() + hint->detailsLabelText() : "";
}
}  // namespace

// Adds the invite services, a manager and an optional two-tab desk to the publishing fixture.
class InviteManagerTest : public PublishTest {
protected:
    // The base set-up runs first, since the services are installed on its http server and take its
    // base URL. The publish service is kept as a member because the grab test later asks it who
    // was invited; the guest service is a temporary that is gone after its install() statement.
    void SetUp() override {
        PublishTest::SetUp();
        invites = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        invites->install(http);
        peer::InviteGuestService().install(http);
        manager = JobInviteTalentManage::init();
    }
    // The tab provider captures this fixture and the login hook captures a test's local variable.
    // Both are shared state that outlives the test, so they are cleared here; left in place, a
    // later call would reach destroyed objects.
    void TearDown() override {
        IMLoginProxy::shareInstance().mainTabVC = nullptr;
        JobLoginGate::hook() = nullptr;
        PublishTest::TearDown();
    }
    // Sends one list request and waits for it. The block writes into a local by reference, so
    // settle() has to deliver the reply before the function returns. If no reply came, calls stays
    // 0 and success false.
    ManagerListAnswer load(const fd::Value& parameters = fd::Value::object()) {
        ManagerListAnswer answer;
        manager->reqJobInviteListWithParamReqBack(
            parameters, [&answer](const JobInviteTalentManage::Talents& talents, const std::string& failure, bool ok) {
                ++answer.calls;
                answer.talents = talents;
                answer.failure = failure;
                answer.success = ok;
            });
        settle();
        return answer;
    }
    // Tab 0 holds HOST's stack, tab 1 the invite tab's root; the desk as the app has it.
    void showDesk(std::shared_ptr<IMBaseViewController> host) {
        // The host must be in its navigation controller before the manager gets it as
        // currentViewController, as the pushes are later looked for on hostNav.
        hostNav = std::make_shared<IMNavigationController>(host);
        invite = std::make_shared<JobInviteTalentViewController>();
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({hostNav, std::make_shared<IMNavigationController>(invite)});
        window->setRootViewController(tabs);
        // A provider function, not a pointer: it reads the tabs member whenever it is called, so
        // it depends on this fixture being alive.
        IMLoginProxy::shareInstance().mainTabVC = [this] { return tabs; };
        manager->currentViewController = host;
        ui::drive::advance(0.1);
    }

    // Outlives the requests of a test and remembers the invited user ids per employer.
    std::unique_ptr<peer::PublishInviteService> invites;
    std::shared_ptr<JobInviteTalentManage> manager;
    // The stack on which the tests look for pushed screens; like invite and tabs it is null until
    // showDesk() has run.
    std::shared_ptr<IMNavigationController> hostNav;
    std::shared_ptr<JobInviteTalentViewController> invite;
    std::shared_ptr<ui::TabBarController> tabs;
};

// The quota comes from the reply and the first min(left, 30) talents are marked.
TEST_F(InviteManagerTest, MarksTheFirstTalentsWithinTheQuota) {
    // The four cases cover each bound: the quota (3 of 10), the cap of 30 (quota 50, 35 rows), an
    // empty quota, and a list shorter than its quota (2 rows with 5 left).
    struct Case {
        int left, count, marked;
    } cases[] = {{3, 10, 3}, {50, 35, 30}, {0, 4, 0}, {5, 2, 2}};
    for (const auto& c : cases) {
        // Queued just before the load that takes it, so each round sees its own quota and rows.
        http.enqueue("GET", peer::PublishInviteService::kListPath,
                     managerListReply(fd::Value{{"totalnum", 60}, {"leftnum", c.left}, {"data", managerEntries(c.count)}}));
        const auto answer = load();
        ASSERT_TRUE(answer.success) << c.left;
        ASSERT_EQ(answer.talents.size(), size_t(c.count));
        int marked = 0;
        for (size_t i = 0; i < answer.talents.size(); ++i) {
            if (answer.talents[i]->isSelected) ++marked;
            // Checks the position too: the right number of marks on the wrong rows would pass a
            // bare count.
            EXPECT_EQ(answer.talents[i]->isSelected, int(i) < c.marked) << c.left << " row " << i;
        }
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabTotal, 60);
        EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, c.left);
    }
    // Entries that are no dictionary make no talent but keep their places: with 3 left only the
    // dictionary at index 1 lies below 3.
    auto entries = managerEntries(3);
    auto data = fd::Value::array({"skipped", entries[0], 7, entries[1], entries[2]});
    http.enqueue("GET", peer::PublishInviteService::kListPath,
                 managerListReply(fd::Value{{"totalnum", 60}, {"leftnum", 3}, {"data", data}}));
    const auto answer = load();
    // The three dictionaries stood at 1, 3 and 4 in the reply but sit at 0, 1 and 2 here. Marking
    // by position in this result would tick all three; marking by reply index ticks just the
    // first.
    ASSERT_EQ(answer.talents.size(), 3u);
    EXPECT_TRUE(answer.talents[0]->isSelected);
    EXPECT_FALSE(answer.talents[1]->isSelected);
    EXPECT_FALSE(answer.talents[2]->isSelected);
}

// Each talent's derived fields: chat partner, resume, position, area, date state and distance.
TEST_F(InviteManagerTest, DerivesTheTalentsFields) {
    fd::Value data = fd::Value::array();
    // A row of fallbacks: ruserid 0 gives way to id 77, and the text "(null)" in bus counts as
    // missing, so pos fills both business and bus. With isdate "true" the status becomes 3, and
    // 1500 metres turn into 1.5 kilometres.
    data.push_back(fd::Value{{"ruserid", 0}, {"id", 77}, {"rid", 9}, {"cname", "厨师"}, {"exp", "3年"}, {"edu", "大专"},
                             {"bus", "(null)"}, {"pos", "服务员"}, {"isdate", "true"}, {"dis", "1500"}, {"sourcetype", "2"}});
    // A nonzero ruserid wins over id, so the uid is 88 and not 77. For sourcetype 1 the area takes
    // the place of the distance, which is why dis 300 does not show.
    data.push_back(fd::Value{{"ruserid", 88}, {"id", 77}, {"cname", "NULL"}, {"bus", "朝阳"}, {"isdate", "no"},
                             {"dis", "300"}, {"sourcetype", "1"}});
    // Here isdate can't be read as yes or no, so the status 2 from the reply has to survive. A
    // distance of 0 gives an empty text, not "0米".
    data.push_back(fd::Value{{"ruserid", 89}, {"isdate", "(null)"}, {"status", 2}, {"dis", "0"}, {"sourcetype", "2"}});
    http.enqueue("GET", peer::PublishInviteService::kListPath,
                 managerListReply(fd::Value{{"totalnum", 30}, {"leftnum", 30}, {"data", data}}));
    const auto answer = load();
    ASSERT_EQ(answer.talents.size(), 3u);
    const auto& first = *answer.talents[0];
    EXPECT_EQ(first.uid, "77");
    EXPECT_EQ(first.resumeid, 9);
    EXPECT_EQ(first.applyposition, "厨师");
    EXPECT_EQ(first.experience, "3年");
    EXPECT_EQ(first.educational, "大专");
    EXPECT_EQ(first.business, "服务员");
    EXPECT_EQ(first.bus, "服务员");
    EXPECT_EQ(first.status, 3);
    EXPECT_EQ(first.grab_distance, "1.5千米");
    const auto& second = *answer.talents[1];
    EXPECT_EQ(second.uid, "88");
    EXPECT_EQ(second.business, "朝阳");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.grab_distance, "朝阳");
    EXPECT_EQ(answer.talents[2]->status, 2) << "an unusable isdate leaves the status as sent";
    EXPECT_EQ(answer.talents[2]->grab_distance, "");
}

// A guest's list comes from the web API; a zero quota becomes 90, a given one stays.
TEST_F(InviteManagerTest, GuestQuota) {
    // The flag sends the list request to the guest path. No reply is queued for the first load, so
    // the guest service answers by itself, and the 90 asserted below is what the manager puts in
    // place of a zero quota.
    IMMemMgr::sharedInstance().bFreeLogin = true;
    auto answer = load();
    ASSERT_TRUE(answer.success);
    EXPECT_FALSE(answer.talents.empty());
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 90);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabTotal, 90);
    EXPECT_EQ(requestsTo(peer::InviteGuestService::kGuestListPath).size(), 1u);

    // The guest reply is wrapped twice: respData is a string holding JSON text, and inside it
    // result contains a further result with the quota and the rows. Leaving out a layer would make
    // the list unreadable.
    const fd::Value inner{{"result", {{"totalnum", 20}, {"leftnum", 5}, {"data", managerEntries(8)}}}};
    http.enqueue("GET", peer::InviteGuestService::kGuestListPath,
                 peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respMsg", ""},
                                                 {"respData", fd::Value{{"resultcode", 0}, {"result", inner}}.dump()}}
                                           .dump()));
    answer = load();
    ASSERT_TRUE(answer.success);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 5);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabTotal, 20);
    // Five left out of eight rows marks indexes 0 to 4, so the edge lies between rows 4 and 5.
    EXPECT_TRUE(answer.talents[4]->isSelected);
    EXPECT_FALSE(answer.talents[5]->isSelected);
}

// Every failed load reaches the caller once, with the one failure text; nothing without a block.
TEST_F(InviteManagerTest, FailedLoadsGiveTheFailureText) {
    auto dropped = peer::HttpReply::json("{}");
    dropped.dropConnection = true;
    // Three ways to fail: no reply at all, a result that is an array where a dictionary belongs,
    // and an error code. The last brings its own message, yet the caller still gets kLoadFailure
    // and not the server's text.
    for (const auto& reply : {dropped, peer::HttpReply::json(R"({"resultcode":0,"result":["x"]})"),
                              peer::HttpReply::json(R"({"resultcode":-1,"resultmsg":"服务器忙"})")}) {
        http.enqueue("GET", peer::PublishInviteService::kListPath, reply);
        const auto answer = load();
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.success);
        EXPECT_EQ(answer.failure, JobInviteTalentManage::kLoadFailure);
        EXPECT_TRUE(answer.talents.empty());
    }
    // A null block is allowed. The request still goes out, which makes the count below three
    // failed loads plus this one.
    manager->reqJobInviteListWithParamReqBack(fd::Value::object(), nullptr);
    settle();
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kListPath).size(), 4u);
}

// Below 1000 the distance shows in metres, from 1000 on in kilometres with one decimal. With
// sourcetype 1 the order is bus, then pos, then the bare dis without a unit, and the word "null"
// counts as missing. A dis that is no number gives an empty text.
TEST_F(InviteManagerTest, DistanceTexts) {
    struct Case {
        const char* json;
        const char* text;
    } cases[] = {
        {R"({"sourcetype":"2","dis":"999"})", "999米"},
        {R"({"sourcetype":"2","dis":"1000"})", "1.0千米"},
        {R"({"sourcetype":"2","dis":"2500"})", "2.5千米"},
        {R"({"sourcetype":"2","dis":"0"})", ""},
        {R"({"sourcetype":"1","dis":"300","bus":"朝阳"})", "朝阳"},
        {R"({"sourcetype":"1","dis":"300","bus":"null","pos":"望京"})", "望京"},
        {R"({"sourcetype":"1","dis":"300"})", "300"},
        {R"({"dis":"abc"})", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JobInviteTalentManage::getDistanceStr(*managerTalent(c.json)), c.text) << c.json;
}

// 0 nothing marked, 1 fewer than can be, 2 all that can be; a negative quota becomes 0.
TEST_F(InviteManagerTest, SelectAllState) {
    // The most that can be marked is the smaller of quota and rows shown: with 30 left and 4 rows,
    // 4 marks are already state 2 and 3 are state 1. A quota of -2 is stored back as 0 and gives
    // state 0 even with 3 marked; a count of -1 acts like nothing marked.
    struct Case {
        int64_t left;
        int count, shown, state;
        int64_t leftAfter;
    } cases[] = {{5, 0, 10, 0, 5}, {5, 3, 10, 1, 5}, {5, 5, 10, 2, 5}, {30, 4, 4, 2, 30},
                 {30, 3, 4, 1, 30}, {-2, 3, 10, 0, 0}, {5, -1, 10, 0, 5}};
    for (const auto& c : cases) {
        IMMemMgr::sharedInstance().jobGrabLeft = c.left;
        JobInviteTalentManage::Talents shown;
        for (int i = 0; i < c.shown; ++i) shown.push_back(std::make_shared<JobResumeModel>());
        EXPECT_EQ(manager->updateSelectedAllButtonWithCountArray(c.count, shown), c.state) << c.left << "/" << c.count;
        EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, c.leftAfter);
    }
}

// A member's grab goes out and the reply comes back whole; a guest is asked to log in instead.
TEST_F(InviteManagerTest, GrabbingAndTheGuestsLogin) {
    const auto talent = managerTalent(R"({"ruserid":20000301,"uid":"20000301","jid":"5001","rid":7,"dis":"850","sourcetype":"2"})");
    fd::Value reply;
    bool ok = false;
    int calls = 0;
    // One block serves all three grabs, so calls is a running total: 1, then 2, then still 2 for
    // the guest.
    auto block = [&](const fd::Value& value, bool success) {
        ++calls;
        reply = value;
        ok = success;
    };
    manager->reqInviteTalentWithDataReqBack({talent}, block);
    settle();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply.at("resultcode"), 0);
    // Asks the service itself, which proves that the talent's id arrived and not merely that a
    // success came back.
    EXPECT_EQ(invites->invited(kDemoUid), (std::vector<std::string>{"20000301"}));

    auto dropped = peer::HttpReply::json("{}");
    dropped.dropConnection = true;
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, dropped);
    manager->reqInviteTalentWithDataReqBack({talent}, block);
    settle();
    ASSERT_EQ(calls, 2);
    EXPECT_FALSE(ok);
    // On failure the value handed over is the failure text itself, a string, where a success hands
    // over the whole reply object. A caller must look at the flag before reading keys.
    EXPECT_EQ(reply, fd::Value(JobInviteTalentManage::kLoadFailure));

    int asked = 0;
    // Returning true tells the manager that the login gate has taken over, so it stops before
    // sending. The count goes up only for calls that ask for the login.
    JobLoginGate::hook() = [&asked](bool ask) {
        asked += ask ? 1 : 0;
        return true;
    };
    // A loading view is put up first; without it the null check below would pass even if the
    // manager left one standing.
    IMUIUtility::showLoading("");
    manager->reqInviteTalentWithDataReqBack({talent}, block);
    settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(calls, 2) << "the block is not called";
    EXPECT_EQ(IMUIUtility::loadingView(), nullptr);
    EXPECT_EQ(requestsTo(peer::PublishInviteService::kInvitePath).size(), 2u);
}

// A talent with a resume opens the grab-type detail; one open to a chat a first chat with the
// greeting card; any other the hint.
TEST_F(InviteManagerTest, OpeningATalent) {
    auto host = std::make_shared<IMBaseViewController>();
    showDesk(host);
    manager->resumeItemClick(managerTalent(R"({"ruserid":501,"uid":"501","rid":9,"name":"王芳"})"));
    settle();
    auto* detail = dynamic_cast<JobResumeDetailViewController*>(hostNav->topViewController());
    ASSERT_TRUE(detail);
    // Kept on the pushed screen itself, so that the tab bar goes away while the detail is on top.
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
    // The cast gives the address of the manager's delegate base, which is what the detail's weak
    // pointer yields.
    EXPECT_EQ(detail->delegate.lock().get(), static_cast<JobResumeDetailDelegate*>(manager.get()));
    // Back to the host, or the next case could not show that its click pushed nothing.
    hostNav->popToRootViewController(false);
    settle();

    manager->resumeItemClick(managerTalent(R"({"ruserid":502,"uid":"502","name":"李强","isdate":"false"})"));
    settle(0.1);
    EXPECT_EQ(hostNav->topViewController(), host.get());
    // Checked first because a missing hint reads as an empty text, and an empty localized string
    // would then match it.
    EXPECT_FALSE(managerHintText().empty());
    EXPECT_EQ(managerHintText(), fd::Bundle::main().localizedString("job_show_resume_fail"));

    manager->resumeItemClick(
        managerTalent(R"({"ruserid":503,"uid":"503","name":"张丽","isdate":"true","cname":"收银员","bus":"国贸"})"));
    settle();
    auto* chat = dynamic_cast<IMChatViewController*>(hostNav->topViewController());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(chat->contactObj);
    EXPECT_EQ(chat->contactObj->uid, "503");
    EXPECT_EQ(chat->contactObj->source, 7);
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // card fails the assertion below.
    const auto* card = std::any_cast<IMChatInputDataObjGrab>(&chat->contactObj->dataObj);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->applyposition, "收银员");
    // rfind with start 0 is a prefix test; the closing words after it are checked in
    // GreetingCards.
    EXPECT_EQ(card->grabInfoMsg->rfind("Ta在国贸，正在找收银员工作。", 0), 0u) << *card->grabInfoMsg;
    EXPECT_TRUE(host->hidesBottomBarWhenPushed);
}

// Form A names the talent whole and lists the facts; form B (no resume, 7 or more units) cuts
// the name to 7 UTF-16 units, never inside a character.
TEST_F(InviteManagerTest, GreetingCards) {
    const std::string closing = "2分钟内只有您能联系Ta，抓住这个机会说点什么吧，提高Ta的求职意向，免得被其他招聘方抢走哦";
    const std::string nameFormat = fd::Bundle::main().localizedString("job_grab_chat_name");
    // Puts the name where the format has "%@". The format must contain it: otherwise find() gives
    // npos and replace() throws.
    auto named = [&](const std::string& name) {
        std::string text = nameFormat;
        text.replace(text.find("%@"), 2, name);
        return text;
    };
    // Case 1 has a resume, so its eight-character name stays whole. Case 2 has no resume but just
    // 3 units, so it lists facts too and drops the "null" education. Case 3 is cut from 8 units to
    // 7. The emoji takes two units: after six characters it would fill units 7 and 8, so the cut
    // falls back to six; after five it fills 6 and 7 and stays.
    struct Case {
        const char* json;
        const char* name;
        const char* info;
    } cases[] = {
        {R"({"rid":5,"name":"王小明同学你好啊","sexStr":"男","educational":"本科","experience":"3年","business":"朝阳","applyposition":"厨师"})",
         "王小明同学你好啊", "Ta在朝阳，男/本科/3年，正在找厨师工作。"},
        {R"({"name":"王小明","educational":"null","experience":"1年"})", "王小明", "1年，"},
        {R"({"name":"一二三四五六七八","grab_distance":"1.5千米","applyposition":"店长"})", "一二三四五六七",
         "Ta（1.5千米）。正在找店长工作。"},
        {R"({"name":"一二三四五六😀八"})", "一二三四五六", "Ta"},
        {R"({"name":"一二三四五😀八"})", "一二三四五😀", "Ta"},
    };
    for (const auto& c : cases) {
        const auto card = JobInviteTalentManage::grabCard(*managerTalent(c.json));
        EXPECT_EQ(card.grabNameMsg, named(c.name)) << c.json;
        EXPECT_EQ(card.grabInfoMsg, std::string(c.info) + closing) << c.json;
    }
}

// "More talents" chooses the invite tab's resume search and takes the host back to its root.
TEST_F(InviteManagerTest, SearchMoreTalent) {
    auto host = std::make_shared<IMBaseViewController>();
    showDesk(host);
    // Puts a second screen on the host's stack, without which the return to the root could not be
    // seen.
    hostNav->pushViewController(std::make_shared<IMBaseViewController>(), false);
    ui::drive::advance(0.1);
    manager->searchMoreTalent();
    settle();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(invite->fromType, JobInviteTalentViewController::kResumeSearchSegment);
    EXPECT_EQ(hostNav->viewControllers().size(), 1u);
}

// The result screen goes up 0.5 s later with its title; its end reaches the delegate.
TEST_F(InviteManagerTest, GrabResultScreen) {
    auto host = std::make_shared<IMBaseViewController>();
    showDesk(host);
    auto watcher = std::make_shared<ManagerWatcher>();
    manager->delegate = watcher;
    manager->pushToResultWithArray({managerTalent(R"({"name":"王芳"})"), managerTalent(R"({"name":"李强"})")});
    // Stops at 0.45 s, short of the delay; the next step reaches 0.55 s, when the result screen
    // has to be up.
    ui::drive::advance(0.45);
    EXPECT_EQ(hostNav->topViewController(), host.get());
    ui::drive::advance(0.1);
    auto* result = dynamic_cast<JobInvitiedResultViewController*>(hostNav->topViewController());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title(), fd::Bundle::main().localizedString("job_invite_talent_title"));
    EXPECT_TRUE(host->hidesBottomBarWhenPushed);
    // Nobody touches the screen here: within these 3 s it ends by itself, the delegate hears
    // "complete" before "refresh", and the host is on top again.
    ui::drive::advance(3.0);
    EXPECT_EQ(watcher->calls, (std::vector<std::string>{"complete", "refresh"}));
    EXPECT_EQ(hostNav->topViewController(), host.get());
}

// The flight ends with the image gone and the page enabled again; the pulse leaves nothing.
TEST_F(InviteManagerTest, GrabAnimations) {
    auto page = ui::make<ui::View>(ui::Rect(0, 0, 320, 480));
    auto image = ui::make<ui::View>(ui::Rect(10, 100, 40, 40));
    page->addSubview(image);
    // The page is disabled by the caller, not by the manager, which has to switch it on again when
    // the flight ends. The checks at 0.9 s and 1.1 s put that moment between them.
    page->setUserInteractionEnabled(false);
    manager->parabolaAnimationWithView(image);
    EXPECT_TRUE(image->layer().animationForKey(JobInviteTalentManage::kFlightKey));
    ui::drive::advance(0.9);
    EXPECT_FALSE(page->isUserInteractionEnabled());
    ui::drive::advance(0.2);
    EXPECT_TRUE(page->isUserInteractionEnabled());
    // The image stays in the page but is fully transparent, with no animation left on its layer.
    EXPECT_DOUBLE_EQ(image->alpha(), 0);
    EXPECT_TRUE(image->layer().animationKeys().empty());

    auto button = ui::make<ui::View>(ui::Rect(0, 0, 60, 30));
    manager->transformScaleWithView(button);
    ASSERT_TRUE(button->layer().animationForKey(JobInviteTalentManage::kScaleKey));
    // Two rounds take 1.2 s, so the pulse still runs at 1.1 s and is gone at 1.3 s.
    ui::drive::advance(1.1);
    EXPECT_FALSE(button->layer().animationKeys().empty()) << "two rounds of 0.6 s";
    ui::drive::advance(0.2);
    EXPECT_TRUE(button->layer().animationKeys().empty());
}
