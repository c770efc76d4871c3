/*
 * Drives the message tab with its kinds registered and checks the rows they list. The fixture
 * serves the kinds from an HTTP peer, and a helper stores rows in the local databases, so a kind
 * can draw on either side. Each test stores data and registers kinds before showHub builds the
 * tab, then polls the hub and the screen's list until late replies have arrived. Kind registration
 * and the circle summary outlive a single test, so the fixture resets both. The tests cover the
 * first fill, full reloads, and rows whose fields are missing.
 */
#include "RecruitingFixture.h"

#include "circle/manage/JobCircleManage.h"
#include "foundation/NotificationCenter.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/messages/RecruitService.h"
#include "hub/assistant/JobMsgAssistantManager.h"
#include "hub/JobMsgChatManager.h"
#include "hub/JobMsgViewController.h"
#include "hub/entries/JobInterviewEnterManager.h"
#include "hub/entries/JobMsgCircleEnterManager.h"
#include "hub/entries/JobMsgCustomerManager.h"
#include "hub/entries/JobMsgGuestManager.h"
#include "hub/entries/JobMsgInviteManager.h"
#include "hub/entries/JobMsgPhoneManager.h"
#include "hub/entries/JobMsgPrivateLetterManager.h"
#include "hub/phone/JobPhoneCallTableViewCell.h"
#include "render/Renderer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/JobModels.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"
#include "ui/TabBarController.h"

namespace {
// Used both to install the circle's reply and to count how often it was requested, so the two uses
// cannot drift apart.
constexpr const char* kKindsCirclePath = "/tqjob/dynamic/getcircleentry";

// A complete company profile: no prompt over the list.
peer::RecruitService::Options completeProfile() {
    peer::RecruitService::Options options;
    options.companyPercent = 100;
    return options;
}

// Must name every kind these tests register: TearDown unregisters by this list, and the row and
// answer checks walk it. A kind left out would stay registered for later tests and escape the
// counts.
const char* const kAllKinds[] = {JobMsgResumeManager::kClassName,       JobMsgChatManager::kClassName,
                                 JobMsgAssistantManager::kClassName,    JobMsgInviteManager::kClassName,
                                 JobMsgPhoneManager::kClassName,        JobMsgCustomerManager::kClassName,
                                 JobMsgGuestManager::kClassName,        JobMsgCircleEnterManager::kClassName,
                                 JobMsgPrivateLetterManager::kClassName, JobInterviewEnterManager::kClassName};
}  // namespace

// The message tab with all ten kinds registered, each with what it lists: stored rows, the local
// web peer's demo data and the fast-hire answer.
class MessageTabKindsTest : public RecruitingTest {
protected:
    // The peers and the circle reply go onto http before serveFrom starts using it, and the ticket
    // is given once the server is up. Nothing is registered with the hub here; each test picks its
    // own kinds.
    void SetUp() override {
        RecruitingTest::SetUp();
        recruit.install(http);
        kindsFastHire.install(http);
        const fd::Value circle{{"circlename", "北京餐饮招聘圈"}, {"commentnum", "2"}, {"praisenum", "1"},
                               {"city", "北京"},              {"area", "朝阳"},     {"buss", "三里屯"},
                               {"name", "王老板"},            {"brief", "招服务员"}, {"time", "1765670400000"}};
        // respData is JSON text inside JSON, so the inner object is dumped to a string first and
        // the outer reply is dumped around it. Passing the inner object undumped would change the
        // shape of the reply.
        http.on("GET", kKindsCirclePath,
                peer::HttpReply::json(
                    fd::Value{{"respCode", 0},
                              {"respData", fd::Value{{"resultcode", 0}, {"result", circle}}.dump()}}
                        .dump()));
        ASSERT_TRUE(serveFrom(http));
        giveTicket();
        // A last request time of zero puts the previous request far outside the 300 s window, so
        // the circle entry asks the server in this test whatever an earlier test did.
        JobMemMgr::sharedInstance().circleEnterRequestTime = "0";
        JobCircleManage::deleteMyJobCircleData();
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        // A null class takes a kind out of the registry. The resume kind goes too, and the next
        // line puts it back, because the tests here count on it without registering it themselves.
        for (const char* kind : kAllKinds) JobMsgManager::registerKindClass(kind, nullptr);
        JobMsgResumeManager::registerKind();
        JobCircleManage::deleteMyJobCircleData();
        http.stop();
    }

    // Fills the tables for the chat, phone, customer and letter kinds. It has to run before
    // showHub for the first load to find the rows. Contact, message and recommendation times are
    // in seconds, while the sortid values of looks and letters are in milliseconds.
    void storeEveryKindsData() {
        auto db = IMPrivateDatabaseManageObject::create();
        IMDataBaseContactObject person;
        person.uid = std::string("20000001");
        person.account = std::string("李娜");
        person.subTitle = std::string("服务员{;}1");
        person.time_contacts = 1765670000;
        ASSERT_TRUE(db->contactsProxy->addContactUser(person));
        IMDBMsgLogObject said;
        said.uid = std::string("20000001");
        said.msgid = "1765670000";
        said.content = std::string(R"(<msg><text c="您好，我想应聘服务员"/></msg>)");
        said.isrecrived = true;
        said.msg_timestamp = 1765670000;
        ASSERT_TRUE(db->msgLogProxy->addMsgLog(said));

        // isread 0 makes this an unread look, the sort the phone row counts.
        auto look = resumeFromJson(R"({"ruserid":20000001,"type":5,"isread":0,"sortid":1765670300000})");
        JobPrivateDBManager::create()->jobPhoneProxy()->insert_JobResume(look.get());

        IMDBUserRecModelObject rec;
        rec.fromuid = std::string("600");
        rec.showname = std::string("张三");
        rec.message = std::string("厨师");
        rec.time = 1765670200;
        rec.msgxml = std::string(R"(<msg><text c="您好"/></msg>)");
        db->userRecProxy->addUserRec(rec);

        // The circle summary a start before stored, which the letters name.
        JobMyCircleModel summary;
        // The same name as in the circle reply from SetUp, so the letter's text comes out the same
        // whether the stored summary or the served circle is read.
        summary.circlename = std::string("北京餐饮招聘圈");
        JobCircleManage::setMyJobCircleData(&summary);
        JobCircleModel letter;
        letter.sortid = 1765669900000;
        letter.stateid = "9001";
        letter.name = "赵老板";
        letter.content = std::string("周末一起办招聘会吗？");
        JobPrivateDBManager::create()->jobMsgPrivateLetterProxy()->insert_Data(&letter);
    }

    peer::HttpPeer http;
    peer::RecruitService recruit{completeProfile()};
    // Must stay declared before kindsFastHire: members are initialised in declaration order, and
    // kindsFastHire is constructed from this one.
    peer::PublishService kindsPublish;
    peer::FastHireService kindsFastHire{kindsPublish};
    // Empty until showHub fills it in.
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(MessageTabKindsTest, EveryKindHasItsRowOnTheTab) {
    storeEveryKindsData();
    JobMsgAssistantManager::registerKind();
    JobMsgChatManager::registerKind();
    JobMsgInviteManager::registerKind();
    JobMsgPhoneManager::registerKind();
    JobMsgCustomerManager::registerKind();
    JobMsgGuestManager::registerKind();
    JobMsgCircleEnterManager::registerKind();
    JobMsgPrivateLetterManager::registerKind();
    JobInterviewEnterManager::registerKind();
    // 700 is the uid the candidate belongs to. It has to be set before showHub, since the
    // interview kind's request goes out once the tab is up.
    kindsFastHire.setInterviewCandidate(
        700, {{"name", "张伟"}, {"age", 25}, {"sex", 1}, {"jname", "厨师"}, {"exp", "3-5年"}, {"update", "1765670400000"}});
    auto screen = showHub(tabs);
    // Nine kinds registered above plus the resume kind, which was registered before the test
    // began.
    EXPECT_EQ(hub().classNumber, 10);
    ASSERT_TRUE(fd::RunLoop::main().runUntil(
        [&] { return !http.requestsTo(peer::FastHireService::kInterviewEntryPath).empty(); }, 10));
    fd::NotificationCenter::defaultCenter().post("IMNotifyUserMsgDidReceived");
    // A visit arrives.
    auto visit = std::make_shared<IMDataRemindMsgModelObject>();
    // The visit is completed and stored together with its count before the notification is posted,
    // so whoever handles the post finds both in place.
    visit->fromUid = 601;
    visit->setShowName(std::string("王先生的小店"));
    visit->setRemindData(std::string("<msg><title>招聘服务员</title></msg>"));
    visit->datetime = 1765670100000;
    IMMemMgr::sharedInstance().lastRemindMsgObj.set(visit);
    IMMemMgr::sharedInstance().noReadRemindMsgCount.set(2);
    fd::NotificationCenter::defaultCenter().post("notification_remindmsg");

    // The invitations keep counters only; every other kind shows at least one row.
    auto shownKinds = [&] {
        // Adds one for a kind with rows, however many it has. The wait below needs 9 of the 10
        // kinds and at least 11 list entries, so nine kinds with a single row each would not be
        // enough.
        size_t n = 0;
        for (const char* kind : kAllKinds) n += hub().rowsOf(kind).empty() ? 0 : 1;
        return n;
    };
    // The resume kind asks the server half a second in.
    const bool all = settleUntil([&] { return shownKinds() == 9 && screen->listData.size() >= 11; }, ui::drive::advance, 10);
    // Names the kinds without rows for the failure message. The invitation kind appears there even
    // when all is well, since it has no rows by design; any other name is the one to look into.
    std::string missing;
    for (const char* kind : kAllKinds)
        if (hub().rowsOf(kind).empty()) missing += std::string(kind) + " ";
    ASSERT_TRUE(all) << missing << screen->listData.size();
    ui::drive::advance(0.5);
    ASSERT_FALSE(hub().rowsOf(JobMsgPrivateLetterManager::kClassName).empty());
    EXPECT_EQ(hub().rowsOf(JobMsgPrivateLetterManager::kClassName).front()->firstText, "来自北京餐饮招聘圈的私信");
    EXPECT_TRUE(hub().rowsOf(JobMsgInviteManager::kClassName).empty());
    // Each text gets its own wait, and the list is read afresh at each poll, so a row may still
    // arrive or move while the loop runs. The match is on part of a title, so surrounding text
    // does not matter.
    for (const char* text : {"招聘小助手", "李娜", "北京餐饮招聘圈", "看过我电话的求职者", "精选求职者", "赵老板", "优选访客"})
        EXPECT_TRUE(fd::RunLoop::main().runUntil(
            [&] {
                for (const auto& row : screen->listData)
                    if (row->titleText.value_or("").find(text) != std::string::npos) return true;
                return false;
            },
            5))
            << text;
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-message-tab-kinds");
    // The rest of the list.
    auto& list = *screen->listView;
    // Scrolls so that the last row meets the lower edge. With content 900 high in bounds of 600
    // the offset is 300; with content of 400 the difference is -200 and max keeps it at 0.
    list.setContentOffset(ui::Point(0, std::max(0.0, list.contentSize().height - list.bounds().height())), false);
    ui::drive::advance(0.2);
    ui::Renderer::saveScreenshotIfRequested(*window, "recruiting-message-tab-kinds-end");
}

// A full reload with the ten real kinds: each kind answers once, and nothing publishes before the
// last kind answered; no kind's rows come twice. Twice: with the circle entry asking the server and
// with its proxy declining (asked less than 300 s before).
TEST_F(MessageTabKindsTest, AFullReloadPublishesOnTheTenthAnswerWithEveryRowOnce) {
    storeEveryKindsData();
    // The braced list works because all the registerKind functions share one pointer type.
    // Together with the resume kind they give the ten checked below.
    for (auto registerKind : {&JobMsgAssistantManager::registerKind, &JobMsgChatManager::registerKind,
                              &JobMsgInviteManager::registerKind, &JobMsgPhoneManager::registerKind,
                              &JobMsgCustomerManager::registerKind, &JobMsgGuestManager::registerKind,
                              &JobMsgCircleEnterManager::registerKind, &JobMsgPrivateLetterManager::registerKind,
                              &JobInterviewEnterManager::registerKind})
        registerKind();
    kindsFastHire.setInterviewCandidate(
        700, {{"name", "张伟"}, {"age", 25}, {"sex", 1}, {"jname", "厨师"}, {"exp", "3-5年"}, {"update", "1765670400000"}});
    auto screen = showHub(tabs);
    ASSERT_EQ(hub().classNumber, 10);
    // A snapshot of the row count per kind, kinds with none included, so two snapshots compare
    // equal only when no kind gained or lost rows.
    auto rowCounts = [&] {
        std::map<std::string, size_t> counts;
        for (const char* kind : kAllKinds) counts[kind] = hub().rowsOf(kind).size();
        return counts;
    };
    // These four kinds must have rows before the snapshot is taken. The extra second and the idle
    // run after it let remaining replies land, otherwise a late row would look like a change
    // caused by the reload.
    auto started = [&] {
        return !hub().rowsOf(JobMsgPrivateLetterManager::kClassName).empty() &&
               !hub().rowsOf(JobMsgCircleEnterManager::kClassName).empty() &&
               !hub().rowsOf(JobInterviewEnterManager::kClassName).empty() &&
               !hub().rowsOf(JobMsgResumeManager::kClassName).empty();
    };
    ASSERT_TRUE(settleUntil(started, ui::drive::advance, 5));
    ui::drive::advance(1);
    fd::RunLoop::main().runUntilIdle();
    const auto before = rowCounts();
    EXPECT_EQ(before.at(JobMsgPrivateLetterManager::kClassName), 1u);

    // The order matters. The first round resets the request time and makes the entry ask; the
    // second leaves the time alone, so that recent request makes the proxy decline. Swapped, the
    // declining round would depend on what start-up did.
    for (bool circleAsks : {true, false}) {
        SCOPED_TRACE(circleAsks ? "the circle entry asks" : "the circle entry's proxy declines");
        if (circleAsks) JobMemMgr::sharedInstance().circleEnterRequestTime = "0";
        // Taken before the reload, so the check below measures this round alone: n becomes n + 1
        // when the entry asks and stays n when it declines.
        const size_t circleAsked = http.requestsTo(kKindsCirclePath).size();
        // Emptied by hand so that a non-empty list can only mean that this reload has published.
        screen->listData.clear();
        hub().reloadListData("");
        bool publishedEarly = false;
        // Condition and probe in one: at each poll it also notes whether the list was filled while
        // kinds were still awaited. Waiting for the end state alone would miss a list published
        // after, say, the seventh answer.
        auto tenth = [&] {
            if (hub().kindsAwaited() > 0 && !screen->listData.empty()) publishedEarly = true;
            return hub().kindsAwaited() == 0 && !screen->listData.empty();
        };
        ASSERT_TRUE(settleUntil(tenth, ui::drive::advance, 5)) << hub().replaceNumber;
        EXPECT_FALSE(publishedEarly);
        EXPECT_EQ(http.requestsTo(kKindsCirclePath).size(), circleAsked + (circleAsks ? 1 : 0));
        // A lower bound, because a repeated answer from the phone kind can push the number past
        // ten.
        EXPECT_GE(hub().replaceNumber, 10);
        // Every late answer has come: each kind answered once (the phone kind once more for each
        // resume reply with phone looks, which reloads it), no row was added twice.
        ui::drive::advance(1);
        ASSERT_TRUE(requestsAnswered());
        // Compared as std::string, since comparing two const char* values would compare addresses
        // and not names.
        for (const char* kind : kAllKinds)
            if (std::string(kind) != JobMsgPhoneManager::kClassName)
                EXPECT_EQ(hub().answersSinceFullReload(kind), 1) << kind;
        EXPECT_GE(hub().answersSinceFullReload(JobMsgPhoneManager::kClassName), 1);
        // Catches lost rows as well as doubled ones: the letter kind, for instance, must still
        // have exactly 1.
        EXPECT_EQ(rowCounts(), before);
    }
}

// What the server or a stored row leaves out shows as empty, never as "(null)": the circle entry
// without its circle's name, a letter without its sender, a recommendation without the visitor's
// name and wish, a phone viewer without name, trade, age and position.
TEST_F(MessageTabKindsTest, FieldsLeftOutShowAsEmpty) {
    // Takes the place of the full circle installed in SetUp; the result now holds just a comment
    // count and a time, without a circlename.
    http.on("GET", kKindsCirclePath,
            peer::HttpReply::json(
                fd::Value{{"respCode", 0},
                          {"respData", fd::Value{{"resultcode", 0},
                                                 {"result", fd::Value{{"commentnum", "1"}, {"time", "1765670400000"}}}}
                                           .dump()}}
                    .dump()));
    auto db = IMPrivateDatabaseManageObject::create();
    // Written as SQL so that the name and wish columns are not mentioned at all, which is how a
    // row with those fields left out looks in the table. The array values bind to the question
    // marks in order.
    ASSERT_TRUE(db->userRecProxy->excuteUpdateSql("INSERT INTO userrecommend (fromuid, time, msgxml) VALUES (?, ?, ?)",
                                                  fd::Value::array({"600", 1765670200, "<msg/>"})));
    JobCircleModel letter;
    letter.sortid = 1765669900000;
    letter.stateid = "9002";
    letter.content = std::string("周末一起办招聘会吗？");
    ASSERT_TRUE(JobPrivateDBManager::create()->jobMsgPrivateLetterProxy()->insert_Data(&letter));
    JobMsgCircleEnterManager::registerKind();
    JobMsgPrivateLetterManager::registerKind();
    JobMsgCustomerManager::registerKind();
    auto screen = showHub(tabs);
    // Waits for the circle entry's own row as well as the three list entries, because the checks
    // below call front(), which must not be used on an empty collection.
    auto shown = [&] { return screen->listData.size() == 3 && !hub().rowsOf(JobMsgCircleEnterManager::kClassName).empty(); };
    ASSERT_TRUE(settleUntil(shown, ui::drive::advance, 10)) << screen->listData.size();

    EXPECT_EQ(hub().rowsOf(JobMsgCircleEnterManager::kClassName).front()->titleText, "");
    EXPECT_EQ(hub().rowsOf(JobMsgPrivateLetterManager::kClassName).front()->titleText, "");
    // The text is 访客, the name, 正在找 and the wish joined together. With name and wish both empty,
    // just the two fixed parts remain.
    EXPECT_EQ(hub().rowsOf(JobMsgCustomerManager::kClassName).front()->firstText, "访客正在找");
    // The phone viewer is checked on a cell built directly, since the phone kind is not registered
    // in this test. Its data holds nothing but the type and the sort time.
    auto cell = JobBaseResumeCell::create<JobPhoneCallTableViewCell>("cell_identifier");
    cell->initData(fd::Value{{"type", 4}, {"sortid", 1765670400000}});
    for (const auto& text : {cell->cellData->titleText, cell->cellData->firstText, cell->cellData->secondText})
        EXPECT_EQ(text.value_or("").find("(null)"), std::string::npos) << text.value_or("");
    EXPECT_EQ(cell->cellData->titleText, "");
    // Repeats the check for all three texts of every listed row, including those not compared
    // exactly above.
    for (const auto& row : screen->listData)
        for (const auto& text : {row->titleText, row->firstText, row->secondText})
            EXPECT_EQ(text.value_or("").find("(null)"), std::string::npos) << text.value_or("");
}
