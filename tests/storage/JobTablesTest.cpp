/*
 * Tests the job tables in a user's private database: drafts, publish templates, assistant notices,
 * resumes, phone records, circle feeds, topics, praises and private letters. The fixture logs in
 * user 4000 and creates one manager, whose accessors make a proxy and its tables on first use.
 * Tests insert models through a proxy and read them back to pin down what identifies a row, how
 * rows are sorted and how many are kept or returned. Time comes from the fixture's clock, which
 * tests move by hand when rows need different times.
 */
#include "StorageFixture.h"

#include "foundation/NotificationCenter.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/tables/job/JobCircleProxies.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/job/JobDBDraftsModel.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/job/JobDBResumeProxy.h"

#include <cfloat>

class JobTablesTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        login(4000);
        // Created after the login so that the tables go into the file of user 4000.
        jobs_ = JobPrivateDBManager::create();
    }
    std::shared_ptr<JobPrivateDBManager> jobs_;
};

TEST_F(JobTablesTest, ProxiesAndTablesComeOnFirstRead) {
    // Creating the manager alone leaves the file without tables; the accessor calls below bring
    // them in.
    EXPECT_TRUE(tablesOf("4000").empty());
    jobs_->jobResumeProxy();
    jobs_->jobAssistantProxy();
    jobs_->jobDraftsProxy();
    jobs_->jobPhoneProxy();
    jobs_->jobPublishProxy();
    jobs_->jobMyPraAndComProxy();
    jobs_->jobMsgPrivateLetterProxy();
    jobs_->jobCircleListPorxy();
    // Repeated reads must return the same proxy, not a new one for each call.
    EXPECT_EQ(jobs_->jobTopicProxy(), jobs_->jobTopicProxy());
    // Nine accessors give ten tables, because the circle list proxy has two: JobCircleMyList and
    // JobCircleAllList. The sets are compared for equality, so a new table has to be added here.
    EXPECT_EQ(tablesOf("4000"),
              (std::set<std::string>{"jobresume", "jobassistant", "jobdrafts", "jobphone", "jobpublishtemplate",
                                     "JobCircleMyPraAndCom1", "JobMsgPrivateLetter", "JobCircleMyList",
                                     "JobCircleAllList", "JobHistoryTopicTable"}));
}

TEST_F(JobTablesTest, DraftsComeBackIntactAndUpdateInPlace) {
    auto drafts = jobs_->jobDraftsProxy();
    // The title contains the marks that separate keys and values in the older draft form, so it
    // comes back whole only if they are not treated as separators. The number eduid returns as the
    // text 5, while type stays a number.
    fd::Value draft{{"type", 1}, {"jobtype", "cook"}, {"title", "Chef {:} wanted {;} now"}, {"eduid", 5}};
    ASSERT_TRUE(drafts->insert_DraftsData(draft));
    auto rows = drafts->getDataWithType(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["title"], "Chef {:} wanted {;} now");
    EXPECT_EQ(rows[0]["eduid"], "5");
    EXPECT_EQ(rows[0]["type"], 1);
    EXPECT_EQ(rows[0]["jobtype"], "cook");
    EXPECT_EQ(rows[0]["updatetime"], 1'700'000'000);
    EXPECT_TRUE(drafts->getDataWithType(0).empty());

    // Moves the clock so that the new updatetime differs from the one in the row. The edited
    // dictionary still carries the old time, by which the update finds its row before storing
    // 1'700'000'050.
    clock_->setTimeOnly(1'700'000'050);
    auto edited = rows[0];
    edited["title"] = "Chef";
    ASSERT_TRUE(drafts->update_DraftsData(edited));
    rows = drafts->getDataWithType(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["title"], "Chef");
    EXPECT_EQ(rows[0]["updatetime"], 1'700'000'050);

    // A dictionary whose row is gone is stored anew; another type's row of the same time is untouched.
    fd::Value company{{"type", 0}, {"jobtype", ""}, {"updatetime", 1'700'000'050}, {"phone", "1"}};
    // Type and updatetime identify a draft together. This one has the chef draft's time but type
    // 0, so no row matches and a new one is added.
    ASSERT_TRUE(drafts->update_DraftsData(company));
    EXPECT_EQ(drafts->getDataWithType(0).size(), 1u);
    EXPECT_EQ(drafts->getDataWithType(1)[0]["title"], "Chef");
    EXPECT_EQ(drafts->getDataCountWithType(1), 1);
    ASSERT_TRUE(drafts->deleteDataWithType(1));
    EXPECT_TRUE(drafts->getDataWithType(1).empty());
}

TEST_F(JobTablesTest, DraftsOfTheOlderFormStillRead) {
    // Pairs are split at {;} and each key from its value at {:}. The last piece has no {:}, so it
    // is dropped rather than stored with an empty value.
    auto decoded = JobDBDraftsProxy::decodeContent("title{:}Chef{;}salid{:}3{;}gone");
    EXPECT_EQ(decoded["title"], "Chef");
    EXPECT_EQ(decoded["salid"], "3");
    EXPECT_FALSE(decoded.contains("gone"));
}

TEST_F(JobTablesTest, PublishTemplateKeepsHistory) {
    auto publish = jobs_->jobPublishProxy();
    for (auto [name, type] : {std::pair{"a", "hot"}, {"b", "item"}, {"c", "history"}, {"d", "history"}}) {
        JobNormalPublishModel m;
        m.typeName = name;
        m.typeId = name;
        m.type = type;
        ASSERT_TRUE(publish->insert_TemplateData(&m));
        // One second between inserts gives the rows distinct times, without which the order of c
        // and d would be open.
        clock_->setTimeOnly(fd::clock().now() + 1);
    }
    // True asks for the newest first, so d comes before c. The type used for filtering is not
    // filled in on the returned models.
    auto history = publish->get_DataWithIsDescOrderBy("history", true);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(*history[0]->typeName, "d");
    EXPECT_FALSE(history[0]->type);
    // Clears the hot rows but leaves both history rows, whatever the method's name suggests.
    ASSERT_TRUE(publish->delete_AllData());
    EXPECT_TRUE(publish->get_DataWithIsDescOrderBy("hot", false).empty());
    EXPECT_EQ(publish->get_DataWithIsDescOrderBy("history", false).size(), 2u);
}

TEST_F(JobTablesTest, AssistantNotices) {
    auto assistant = jobs_->jobAssistantProxy();
    // Builds a notice from a server-style dictionary, then sets type and reserve1 directly. Times
    // are in milliseconds.
    auto add = [&](int64_t type, int64_t id, int64_t ms, OptString reserve = std::nullopt) {
        auto m = JobDBAssistantModel::initWithWFRespDic(
            fd::Value{{"msgTitle", "t"}, {"msgTimestamp", ms}, {"msgId", id}, {"count", 3}});
        m.type = type;
        m.reserve1 = reserve;
        ASSERT_TRUE(assistant->insert_AssistantData(&m));
    };
    const int64_t now = 1'700'000'000'000;
    add(5, 1, now - 10);
    add(5, 2, now - 20, std::string("2"));
    add(4, 1, now - 30);
    add(4, 0, now - 40);
    add(6, 77, now - 50);
    // Type and id form the key: (5,1) is replaced while (4,1) stays, so six inserts leave five
    // rows.
    add(5, 1, now - 5);  // replaces the first
    auto all = assistant->get_AllData();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->msgTimestamp, now - 5);
    EXPECT_EQ(assistant->get_LastData()->msgTimestamp, now - 5);

    // Sets reserve1 to 1 on the type 5 notice that had none and leaves an existing 2 alone.
    ASSERT_TRUE(assistant->update_jobNoPass_show());
    for (const auto& m : assistant->get_AllData()) {
        if (m->type == 5 && m->msgId == 1) EXPECT_EQ(*m->reserve1, "1");
        if (m->type == 5 && m->msgId == 2) EXPECT_EQ(*m->reserve1, "2");  // a tapped notice stays tapped
    }
    // Id 1 exists under types 4 and 5. The expected time, now - 30, belongs to the type 4 row, so
    // the lookup does not go by id alone.
    EXPECT_EQ(assistant->get_SmallJobData(1)->msgTimestamp, now - 30);
    EXPECT_EQ(assistant->get_SmallJobData(7), nullptr);
    // The id may be a number or text. Both calls succeed, yet five rows become four, so success
    // does not mean that a row was removed.
    ASSERT_TRUE(assistant->deleteFreeResumeData(fd::Value(1)));  // type 5 id 1 stays
    ASSERT_TRUE(assistant->deleteFreeResumeData(fd::Value("77")));
    EXPECT_EQ(assistant->get_AllData().size(), 4u);
}

TEST_F(JobTablesTest, FreeResumeNoticeLivesForItsDay) {
    auto assistant = jobs_->jobAssistantProxy();
    // 1700000000 is 06:13 on 15 Nov in China; midnight is 22233 s earlier.
    const int64_t midnight = 1'700'000'000 - (6 * 3600 + 13 * 60 + 20);
    struct Case {
        int64_t issuedSeconds;
        // The limit is inclusive: a notice issued exactly at midnight belongs to the day, one
        // issued a minute earlier does not.
        bool kept;
    } cases[] = {{midnight, true}, {midnight - 60, false}};
    for (const auto& c : cases) {
        JobDBAssistantModel m;
        m.type = 2;
        m.msgId = 0;
        m.msgTimestamp = c.issuedSeconds * 1000;
        ASSERT_TRUE(assistant->insert_AssistantData(&m));
        // The read also deletes an expired notice, so it has to come before the row count below.
        EXPECT_EQ(assistant->get_FreeResumeData() != nullptr, c.kept);
        EXPECT_EQ(assistant->get_AllData().size(), c.kept ? 1u : 0u);
        // Removes the notice kept by the first case, so the second starts with an empty table.
        assistant->deleteFreeResumeData();
    }
}

TEST_F(JobTablesTest, ResumesAreCappedAtTwoHundredFifty) {
    auto resumes = jobs_->jobResumeProxy();
    for (int i = 1; i <= 260; ++i) {
        JobResumeModel m;
        // Spreads the rows over types 0 to 3. Type 4 is left for the call record below.
        m.type = i % 4;
        m.ruserid = i;
        m.sortid = i;
        m.name = "n" + std::to_string(i);
        ASSERT_TRUE(resumes->insert_JobResume(&m));
    }
    // This record has the highest sortid, 1000, but type 4, so neither the last resume nor the
    // full list shows it.
    JobResumeModel call;
    call.type = 4;
    call.ruserid = 1;
    call.sortid = 1000;
    ASSERT_TRUE(resumes->insert_JobResume(&call));
    EXPECT_EQ(resumes->get_LastResume()->sortid, 260);
    auto all = resumes->get_AllResume();
    ASSERT_EQ(all.size(), 250u);
    // Sortids 260 down to 11 make up the 250 rows.
    EXPECT_EQ(*all.back()->sortid, 11);
    EXPECT_EQ(resumes->get_AllResume().size(), 250u);  // the ten oldest are gone

    // Same type and ruserid as a stored row (257 % 4 is 1), so that row is replaced, and sortid
    // 999 moves it to the front.
    JobResumeModel again;
    again.type = 1;
    again.ruserid = 260 - 3;  // ruserid 257 has type 1
    again.sortid = 999;
    again.name = "second version";
    ASSERT_TRUE(resumes->insert_JobResume(&again));
    EXPECT_EQ(*resumes->get_LastResume()->name, "second version");

    // Only ruserid is set, which is enough to delete the row; 260 is then the highest sortid
    // again.
    JobResumeModel byUser;
    byUser.ruserid = 257;
    resumes->delete_resume(byUser);
    EXPECT_EQ(resumes->get_LastResume()->sortid, 260);
}

TEST_F(JobTablesTest, PhoneRecordsAreStoredOnce) {
    auto phones = jobs_->jobPhoneProxy();
    EXPECT_EQ(phones->phone_resume().count, 0);
    EXPECT_FALSE(phones->phone_resume().sortId);
    JobResumeModel m;
    m.type = 4;
    m.ruserid = 8;
    m.sortid = 5;
    ASSERT_TRUE(phones->insert_JobResume(&m));
    // Marks the first record as read before the second arrives, so the summary below counts two
    // records but one unread.
    ASSERT_TRUE(phones->update_phone_resume());
    // A new sortid does not make a new record: ruserid 8 is already stored, so the insert returns
    // false.
    m.sortid = 9;
    EXPECT_FALSE(phones->insert_JobResume(&m));
    m.ruserid = 9;
    ASSERT_TRUE(phones->insert_JobResume(&m));
    auto summary = phones->phone_resume();
    EXPECT_EQ(summary.count, 2);
    EXPECT_EQ(summary.noReadCount, 1);
    EXPECT_EQ(*summary.sortId, 9);
    ASSERT_TRUE(phones->update_phone_resume());
    EXPECT_EQ(phones->phone_resume().noReadCount, 0);
}

TEST_F(JobTablesTest, CircleFeedsPageByNumber) {
    auto feeds = jobs_->jobCircleListPorxy();
    for (int i = 1; i <= 45; ++i) {
        JobCircleModel post;
        post.stateid = "s" + std::to_string(i);
        post.sortid = 1'000'000'000'000LL + i;
        // The stateid inside the JSON differs from the model's own, which shows that reading keeps
        // s45 and still takes ismine from the JSON.
        post.jsonStr = "{\"stateid\":\"x\",\"ismine\":\"1\"}";
        ASSERT_TRUE(feeds->insert_DataWithType(&post, "2"));
        if (i <= 3) ASSERT_TRUE(feeds->insert_DataWithType(&post, "1"));
    }
    // FLT_MAX written as text is above any sortid used here, so it asks for the newest page. Pages
    // hold 20 rows and start strictly below the given sortid: s45 to s26, s25 to s6, then s5 to
    // s1.
    auto page1 = feeds->get_DataWithSortIdWithType(std::to_string(FLT_MAX), "2");
    ASSERT_EQ(page1.size(), 20u);
    EXPECT_EQ(*page1[0]->stateid, "s45");
    EXPECT_EQ(*page1[0]->ismine, "1");
    auto page2 = feeds->get_DataWithSortIdWithType(std::to_string(page1.back()->sortid), "2");
    EXPECT_EQ(*page2[0]->stateid, "s25");
    auto page3 = feeds->get_DataWithSortIdWithType(std::to_string(page2.back()->sortid), "2");
    EXPECT_EQ(page3.size(), 5u);
    // A position that is not a plain number gives no rows.
    EXPECT_TRUE(feeds->get_DataWithSortIdWithType("1 or 1=1", "2").empty());

    ASSERT_TRUE(feeds->delete_StateWithSortId("s3"));
    EXPECT_EQ(feeds->get_DataWithSortIdWithType(std::to_string(FLT_MAX), "1").size(), 2u);
    // An unknown type counts as success, with nothing to delete.
    EXPECT_TRUE(feeds->delete_AllDataWithType("7"));
    // The value 1 leaves the feeds alone, while 0 empties both. The checks follow directly, so the
    // proxy has to react during the post.
    fd::NotificationCenter::defaultCenter().post(JobDBCircleListProxy::kSwitchNotification, nullptr, "1");
    EXPECT_EQ(feeds->get_DataWithSortIdWithType(std::to_string(FLT_MAX), "1").size(), 2u);
    fd::NotificationCenter::defaultCenter().post(JobDBCircleListProxy::kSwitchNotification, nullptr, "0");
    EXPECT_TRUE(feeds->get_DataWithSortIdWithType(std::to_string(FLT_MAX), "1").empty());
    EXPECT_TRUE(feeds->get_DataWithSortIdWithType(std::to_string(FLT_MAX), "2").empty());
}

TEST_F(JobTablesTest, TopicsPraisesAndNotices) {
    auto topics = jobs_->jobTopicProxy();
    for (const char* id : {"10", "9", "100", "8"}) {
        JobTopicModel t;
        t.topicnid = id;
        t.topicname = std::string("topic") + id;
        ASSERT_TRUE(topics->insert_Data(&t));
    }
    // The name identifies a topic, so this replaces topic 8 under the new id 1.
    JobTopicModel renamed;
    renamed.topicnid = "1";
    renamed.topicname = "topic8";
    ASSERT_TRUE(topics->insert_Data(&renamed));
    // Ids are sorted as text, descending, and three are returned: 9, 100, 10. Sorted as numbers,
    // 100 would come first.
    auto top = topics->get_TopicData();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(*top[0]->topicnid, "9");
    EXPECT_EQ(*top[1]->topicnid, "100");

    auto praises = jobs_->jobMyPraAndComProxy();
    jobCirclePraiseOrCommentModel p;
    p.name = "n";
    p.sortid = 1'700'000'000'000;
    p.headimage = "h.png";
    ASSERT_TRUE(praises->insert_Data(&p));
    EXPECT_TRUE(praises->get_DataWithSortId(std::to_string(FLT_MAX)).empty());  // still reading the older table
    // Switches reads to the table that the insert above has already written to, so the row appears
    // without a second insert.
    fd::UserDefaults::standard().setString("IsOldTableExist", "2");
    auto rows = praises->get_DataWithSortId(std::to_string(FLT_MAX));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(*rows[0]->headimage, "h.png");
    EXPECT_TRUE(rows[0]->timeStr);

    auto letters = jobs_->jobMsgPrivateLetterProxy();
    for (int i = 0; i < 105; ++i) {
        JobCircleModel n;
        n.stateid = std::to_string(i);
        n.sortid = i;
        ASSERT_TRUE(letters->insert_Data(&n));
    }
    // Of 105 letters the 100 with the highest sortid come back, 104 first.
    auto all = letters->get_AllData();
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(*all[0]->stateid, "104");
    ASSERT_TRUE(letters->delete_Data("104"));
    EXPECT_EQ(*letters->get_AllData()[0]->stateid, "103");
}

TEST_F(JobTablesTest, DraftModelTakesTheCompanyFromTheMembership) {
    auto& mem = IMMemMgr::sharedInstance();
    // The membership has to be in the user state before the model is built, because the dictionary
    // below names no company.
    mem.zpVipInfo = std::make_shared<IMZPVipInfoModel>();
    mem.zpVipInfo->companyname = "Acme";
    // Several keys change name on the way in: title becomes jobname, contactperson contact, salid
    // salaryid, and displocalids the number circleid.
    auto model = JobDBDraftsModel::initWithDictionary(
        fd::Value{{"title", "Chef"}, {"contactperson", "Li"}, {"salid", "3"}, {"displocalids", "12"}, {"edu", "x"}});
    EXPECT_EQ(*model->companyname, "Acme");
    EXPECT_EQ(*model->jobname, "Chef");
    EXPECT_EQ(*model->contact, "Li");
    EXPECT_EQ(*model->salaryid, "3");
    EXPECT_EQ(*model->circleid, 12);
    EXPECT_EQ(*model->edu, "x");
}
