/*
 * Sends the resume search's requests through JobSearchResumeProxy to a local HTTP peer and checks
 * both the query that went out and what the callbacks were given. A reply queued with http.enqueue
 * is used for the next request on its path; otherwise the peer's own search service answers.
 * Callbacks arrive while searchRunUntil runs, so a test sends, waits on a SearchHeard and only
 * then looks at the result. The shared guest flag, IMMemMgr's bFreeLogin, decides the path of a
 * search and also which reply shapes are accepted. The last test passes found resumes on to
 * JobResumeDetailProxy.
 */
#include "SearchFixture.h"
#include "tests/support/Nowhere.h"
#include "net/ServiceHosts.h"

#include "peers/http/resumes/ResumeDetailService.h"
#include "resumes/detail/JobResumeDetailPushResumeDataModel.h"
#include "resumes/detail/JobResumeDetailProxy.h"

#include "resumes/search/JobRemainsModel.h"
#include "resumes/filters/JobSearchAgeModel.h"
#include "resumes/filters/JobSearchExperModel.h"
#include "resumes/search/JobSearchResumeProxy.h"

#include <algorithm>
#include <set>

namespace {

// Which of the two a search takes depends on bFreeLogin at the time it is sent.
constexpr const char* kSearchPath = "/doduzor/forwarding/searchlist";
constexpr const char* kGuestSearchPath = "/doduzor/forwardingnologin/searchlist";

// What one block heard.
template <class T>
struct SearchHeard {
    // Counted rather than flagged, so that a block called twice can be told from one called once.
    int calls = 0;
    // No list and an empty list are different answers: a failed request gives none, a search
    // without matches gives an empty one.
    std::optional<std::vector<T>> list;
    bool success = false;
    // The block keeps a pointer to this object, so the object must stay where it is until the
    // reply has come. Assigning {} to it clears it in place and is fine between requests; leaving
    // the scope with a request under way is not.
    std::function<void(std::optional<std::vector<T>>, bool)> block() {
        return [this](std::optional<std::vector<T>> l, bool ok) {
            ++calls;
            list = std::move(l);
            success = ok;
        };
    }
};
using SearchResumesHeard = SearchHeard<std::shared_ptr<JobResumeModel>>;

}  // namespace

class SearchRequestsTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        proxy = JobSearchResumeProxy::create();
    }
    // The defaults ask for the first 30 resumes of city 1 with no filter: age 0 and experience -1.
    // The user is 700 and the category 0 throughout.
    void searchFor(const std::string& keyword, SearchResumesHeard& heard, int64_t page = 1, int64_t localid = 1,
                   int64_t age = 0, int64_t exper = -1, int64_t size = 30) {
        proxy->obtainResumeListWithUidPageNumAgeCateIdCityZoonIdExperIdKeyWordPageSize(700, page, age, 0, localid, exper,
                                                                                       keyword, size, heard.block());
    }
    template <class T>
    bool heardOnce(const SearchHeard<T>& heard) {
        // Returns at the first call. A test that cares about a second one has to check calls
        // itself.
        return searchRunUntil([&] { return heard.calls > 0; });
    }
    std::shared_ptr<JobSearchResumeProxy> proxy;
};

TEST_F(SearchRequestsTest, TheSearchSendsItsSevenValuesAndTheKeywordAsTypedOnBothPaths) {
    for (bool guest : {false, true}) {
        SCOPED_TRACE(guest ? "guest" : "logged in");
        // Leaves only this round's requests, so that sent[0] is not the one of the round before.
        http.clearRequests();
        IMMemMgr::sharedInstance().bFreeLogin = guest;
        SearchResumesHeard heard;
        // The space and the "&" are there to test the encoding. Page, age, district and experience
        // all differ from each other, so two swapped arguments would show.
        searchFor("销售 A&B", heard, 2, 1142, 3, 4, 30);
        ASSERT_TRUE(heardOnce(heard));
        EXPECT_TRUE(heard.success);
        auto sent = searchSent(guest ? kGuestSearchPath : kSearchPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(searchSent(guest ? kSearchPath : kGuestSearchPath).empty());
        EXPECT_EQ(sent[0].method, "GET");
        // The search's seven values (the client adds its common ones).
        std::map<std::string, std::string> values;
        // "A" and "B" are let through on purpose: if the "&" in the keyword split it, a parameter
        // "B" would turn up here and break the comparison below.
        for (const auto& [key, value] : sent[0].queryPairs())
            if (std::set<std::string>{"p", "age", "cateid", "localid", "exper", "keyword", "ps", "A", "B"}.count(key))
                values[key] = value;
        EXPECT_EQ(values, (std::map<std::string, std::string>{{"p", "2"},
                                                              {"age", "3"},
                                                              {"cateid", "0"},
                                                              {"localid", "1142"},
                                                              {"exper", "4"},
                                                              {"keyword", "销售 A&B"},
                                                              {"ps", "30"}}))
            << sent[0].query;
        // Encoded once: no "%25", and "&" starts no parameter of its own.
        EXPECT_EQ(sent[0].query.find("%25"), std::string::npos) << sent[0].query;
    }
}

TEST_F(SearchRequestsTest, PagesOfTheLocalPeerFollowTheFilters) {
    // The expected counts are asked of the peer, so they follow its data. More than 30 matches are
    // needed for a second page to have rows.
    const int all = search->matchCount("", 1, 0, -1);
    ASSERT_GT(all, 30);
    SearchResumesHeard first, second, filtered;
    searchFor("", first, 1, 1);
    ASSERT_TRUE(heardOnce(first));
    ASSERT_TRUE(first.success && first.list);
    EXPECT_EQ(first.list->size(), 30u);
    searchFor("", second, 2, 1, 0, -1, 30);
    ASSERT_TRUE(heardOnce(second));
    ASSERT_TRUE(second.list);
    // With 45 matches the second page would hold 15; with 60 or more it is full again.
    EXPECT_EQ(second.list->size(), size_t(std::min(30, all - 30)));
    // Different first rows show that the page number was obeyed and page 1 was not sent twice.
    EXPECT_NE(first.list->front()->resumeid, second.list->front()->resumeid);
    const auto& resume = *first.list->front();
    EXPECT_TRUE(JobResumeModel::isUsableText(resume.name));
    // rfind with position 0 can match only at the start, which makes this a test for the prefix. A
    // missing url becomes "" and fails.
    EXPECT_EQ(resume.url.value_or("").rfind("http://resumes.local/resume/", 0), 0u);
    EXPECT_GT(resume.servertime.value_or(0), 0);

    // District 1142, ages 26 to 30, 1 to 3 years, a hot word.
    searchFor("销售", filtered, 1, 1142, 2, 2);
    ASSERT_TRUE(heardOnce(filtered));
    ASSERT_TRUE(filtered.list);
    // The page size caps the list, so a larger count from the peer is cut to 30.
    EXPECT_EQ(int(filtered.list->size()), std::min(30, search->matchCount("销售", 1142, 2, 2)));
    for (const auto& r : *filtered.list) {
        // A resume without an age counts as 0 and fails here, so the filter cannot pass by leaving
        // ages out.
        EXPECT_GE(r->age.value_or(0), 26);
        EXPECT_LE(r->age.value_or(0), 30);
        EXPECT_EQ(r->experience.value_or(""), "1-3年");
        EXPECT_NE(r->applyposition.value_or("").find("销售"), std::string::npos);
    }
}

// The peer's job seekers are drawn in one order whichever compiler built it: the first of the
// Beijing results are the same people, with the same sex and schooling, in every build.
TEST_F(SearchRequestsTest, TheLocalPeersJobSeekersAreTheSameInEveryBuild) {
    SearchResumesHeard first;
    searchFor("", first, 1, 1);
    ASSERT_TRUE(heardOnce(first));
    // Five rows are read by index below, so a shorter list has to stop the test here.
    ASSERT_TRUE(first.list && first.list->size() >= 5u);
    std::vector<std::string> people;
    for (size_t i = 0; i < 5; ++i) {
        const auto& r = *first.list->at(i);
        people.push_back(r.name.value_or("") + "/" + r.sexStr.value_or("") + "/" + r.educational.value_or(""));
    }
    // Order, name, sex and schooling are compared together, so a change in any one of the draws
    // shows.
    EXPECT_EQ(people, (std::vector<std::string>{"杨静/女/中专", "周芳/女/中专", "杨勇/男/中专", "徐勇/男/高中", "徐娜/女/大专"}));
}

TEST_F(SearchRequestsTest, SearchReplyShapesByGuestFlag) {
    struct Case {
        bool guest;
        const char* inner;
        bool success;
        int rows;  // -1: no list
    };
    // Logged in, "result" must itself be an array. A guest's may also be an object holding the
    // array under "data" or "result". An empty array is a success with no rows, while a resultcode
    // other than 0 fails even with an array present.
    const Case cases[] = {
        {false, R"({"resultcode":0,"result":[]})", true, 0},
        {false, R"({"resultcode":0,"result":[{"name":"甲"},{"name":"乙"}]})", true, 2},
        {false, R"({"resultcode":0,"result":{"data":[{"name":"甲"}]}})", false, -1},
        {false, R"({"resultcode":0})", false, -1},
        {false, R"({"resultcode":3,"result":[]})", false, -1},
        {true, R"({"resultcode":0,"result":{"data":[{"name":"甲"},{"name":"乙"}]}})", true, 2},
        {true, R"({"resultcode":0,"result":{"result":[{"name":"甲"}]}})", true, 1},
        {true, R"({"resultcode":0,"result":[{"name":"甲"}]})", true, 1},
        {true, R"({"resultcode":0,"result":{"other":[]}})", false, -1},
        {true, R"({"resultcode":0,"result":"text"})", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        IMMemMgr::sharedInstance().bFreeLogin = c.guest;
        // Queued on the path the flag selects. On the other path the reply would be left unused
        // and the peer's own list would arrive instead.
        http.enqueue("GET", c.guest ? kGuestSearchPath : kSearchPath, searchTextReply(c.inner));
        SearchResumesHeard heard;
        searchFor("", heard);
        ASSERT_TRUE(heardOnce(heard));
        EXPECT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.success, c.success);
        // No list is mapped to -1, which keeps it apart from an empty list's 0.
        EXPECT_EQ(heard.list ? int(heard.list->size()) : -1, c.rows);
    }
}

TEST_F(SearchRequestsTest, TheGuestFlagIsReadAgainWhenThePageArrives) {
    IMMemMgr::sharedInstance().bFreeLogin = true;
    http.enqueue("GET", kGuestSearchPath, searchTextReply(R"({"resultcode":0,"result":{"data":[{"name":"甲"}]}})"));
    SearchResumesHeard heard;
    searchFor("", heard);
    // The request has already gone out on the guest path, so changing the flag from here on
    // affects only how its reply is read.
    ASSERT_TRUE(http.waitForRequests(1));
    // Logged in before the reply is handed over: the wrapped form is no longer taken.
    IMMemMgr::sharedInstance().bFreeLogin = false;
    ASSERT_TRUE(heardOnce(heard));
    // The table above accepts this same form for a guest, so the failure comes from the flag
    // alone.
    EXPECT_FALSE(heard.success);
    EXPECT_FALSE(heard.list);
}

TEST_F(SearchRequestsTest, FailuresGiveNothingForEveryRequest) {
    SearchResumesHeard resumes;
    SearchHeard<std::shared_ptr<JobRemainsModel>> remains;
    SearchHeard<std::shared_ptr<JobSearchExperModel>> expers;
    SearchHeard<std::shared_ptr<JobSearchAgeModel>> ages;
    SearchHeard<JobCountryZoonEntry> areas;
    SearchHeard<JobCityLetters> cities;
    auto sendAll = [&] {
        // Cleared in place, since the blocks made below point at these same objects.
        resumes = {}, remains = {}, expers = {}, ages = {}, areas = {}, cities = {};
        searchFor("", resumes);
        proxy->obtainRemains(remains.block());
        proxy->obtainExperList(expers.block());
        proxy->obtainAgeList(ages.block());
        proxy->obtainCountrySideZoonWithCid(areas.block(), "1");
        proxy->obtainCityListWithBlock(cities.block());
        // Waits for all six callbacks. One still open would write into the next round's results.
        return searchRunUntil([&] {
            return resumes.calls && remains.calls && expers.calls && ages.calls && areas.calls && cities.calls;
        });
    };
    // Failure means both that success is false and that no list was handed over, for each of the
    // six.
    auto failedAll = [&] {
        return !resumes.success && !resumes.list && !remains.success && !remains.list && !expers.success &&
               !expers.list && !ages.success && !ages.list && !areas.success && !areas.list && !cities.success &&
               !cities.list;
    };
    const char* paths[] = {"searchlist", "getremains", "wordexperlist", "agelist", "targetarea", "allcities"};
    // One reply for each layer that can fail: the inner result, the outer respCode, inner text
    // that is not JSON, an outer value that is not an object, and the HTTP status.
    const std::vector<peer::HttpReply> replies = {
        searchTextReply(R"({"resultcode":0})"),  // no "result", the quota too
        peer::HttpReply::json(R"({"respCode":-1,"errMsg":"忙"})"),
        peer::HttpReply::json(R"({"respCode":0,"respData":"not json"})"),
        peer::HttpReply::json("[]"),
        peer::HttpReply::json("{}", 500),
    };
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        // The six paths get the same reply, each queued once for the one request that follows.
        for (const char* path : paths) http.enqueue("GET", std::string("/doduzor/forwarding/") + path, replies[i]);
        ASSERT_TRUE(sendAll());
        EXPECT_TRUE(failedAll());
    }
    // The connection refused.
    ServiceHosts::shared().pointAllAt(kNowhere);
    // No reply of any kind comes back now, so the callbacks have to be driven by the connection
    // error.
    ASSERT_TRUE(sendAll());
    EXPECT_TRUE(failedAll());
}

TEST_F(SearchRequestsTest, DictionariesAndQuotaFromTheLocalPeer) {
    // In this order: free resumes, resumes remaining, balance. The balance is text and keeps its
    // trailing zero.
    search->setRemains(700, {3, 0, "12.50"});
    SearchHeard<std::shared_ptr<JobRemainsModel>> remains;
    SearchHeard<std::shared_ptr<JobSearchExperModel>> expers;
    SearchHeard<std::shared_ptr<JobSearchAgeModel>> ages;
    SearchHeard<JobCountryZoonEntry> areas;
    proxy->obtainRemains(remains.block());
    proxy->obtainExperList(expers.block());
    proxy->obtainAgeList(ages.block());
    proxy->obtainCountrySideZoonWithCid(areas.block(), "1");
    ASSERT_TRUE(searchRunUntil([&] { return remains.calls && expers.calls && ages.calls && areas.calls; }));

    // The quota is a single record, yet it arrives as a list of one, so the same kind of block
    // serves it.
    ASSERT_TRUE(remains.success && remains.list && remains.list->size() == 1);
    EXPECT_EQ(remains.list->front()->freeresume, 3);
    EXPECT_EQ(remains.list->front()->resumeremain, 0);
    EXPECT_EQ(remains.list->front()->balanceremain, "12.50");
    ASSERT_TRUE(expers.success && expers.list && expers.list->size() >= 2);
    EXPECT_EQ(expers.list->front()->expername, "不限");
    ASSERT_TRUE(ages.success && ages.list && ages.list->size() >= 2);
    EXPECT_EQ((*ages.list)[1]->agestring, "18-25岁");
    EXPECT_EQ((*ages.list)[1]->ageid, 1);
    ASSERT_TRUE(areas.success && areas.list && areas.list->size() >= 2);
    // Districts are keyed "name:id". The "不限:0" entry comes from the peer's reply: the district
    // test below gets none when the reply has none.
    EXPECT_EQ(areas.list->front().first, "不限:0");
    EXPECT_EQ((*areas.list)[1].first, "朝阳:1142");
    EXPECT_EQ((*areas.list)[1].second->districtname, "朝阳");
    EXPECT_EQ(searchSent("/doduzor/forwarding/targetarea").at(0).queryValue("cid"), "1");

    // The quota asks the normal path for guests too.
    IMMemMgr::sharedInstance().bFreeLogin = true;
    http.clearRequests();
    // Without this calls would still be 1 from the first quota request, and the wait below would
    // end at once.
    remains = {};
    proxy->obtainRemains(remains.block());
    ASSERT_TRUE(heardOnce(remains));
    EXPECT_EQ(searchSent("/doduzor/forwarding/getremains").size(), 1u);
}

TEST_F(SearchRequestsTest, QuotaAndDistrictReplyForms) {
    struct Case {
        const char* inner;
        std::optional<int64_t> remain;
        std::optional<std::string> balance;
    };
    // The record may be in an array, stand alone, or be JSON text inside the JSON, and a number
    // may be written as text: "4" becomes 4. A result of 7 still succeeds, with a record whose
    // fields are unset.
    const Case cases[] = {
        {R"({"resultcode":0,"result":[{"resumeremain":5,"balanceremain":"8"}]})", 5, "8"},
        {R"({"resultcode":0,"result":{"resumeremain":"4"}})", 4, std::nullopt},
        {R"({"resultcode":0,"result":"{\"resumeremain\":2}"})", 2, std::nullopt},
        {R"({"resultcode":0,"result":7})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        http.enqueue("GET", "/doduzor/forwarding/getremains", searchTextReply(c.inner));
        SearchHeard<std::shared_ptr<JobRemainsModel>> heard;
        proxy->obtainRemains(heard.block());
        ASSERT_TRUE(heardOnce(heard));
        ASSERT_TRUE(heard.success && heard.list && heard.list->size() == 1);
        EXPECT_EQ(heard.list->front()->resumeremain, c.remain);
        EXPECT_EQ(heard.list->front()->balanceremain, c.balance);
        // None of the replies has this field, and it has to stay unset rather than turn into 0.
        EXPECT_FALSE(heard.list->front()->freeresume);
    }

    // Ids come as text or as a number, and 1150.0 has to become "1150" without a fraction. The "x"
    // is no object and is skipped without failing the rest.
    http.enqueue("GET", "/doduzor/forwarding/targetarea",
                 searchTextReply(R"({"resultcode":0,"result":[{"districtname":"海淀","districtid":"1143"},)"
                                 R"({"districtname":"通州","districtid":1150.0},"x"]})"));
    SearchHeard<JobCountryZoonEntry> areas;
    proxy->obtainCountrySideZoonWithCid(areas.block(), "1");
    ASSERT_TRUE(heardOnce(areas));
    ASSERT_TRUE(areas.list);
    std::vector<std::string> keys;
    for (const auto& [key, model] : *areas.list) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"海淀:1143", "通州:1150"}));
}

TEST_F(SearchRequestsTest, CitiesAreFiledUnderTheLettersAToZ) {
    // A city is filed under the first letter of its "py", in either case: "Shanghai" goes to S.
    // "3d" and the empty one start with no letter and are left out.
    http.enqueue("GET", "/doduzor/forwarding/allcities",
                 searchTextReply(R"({"resultcode":0,"result":[{"cityid":"1","py":"beijing","cityname":"北京"},)"
                                 R"({"cityid":"2","py":"Shanghai","cityname":"上海"},)"
                                 R"({"cityid":"9","py":"3d","cityname":"三地"},)"
                                 R"({"cityid":"8","py":"","cityname":"无拼音"},)"
                                 R"({"cityid":"3","py":"baoding","cityname":"保定"}]})"));
    SearchHeard<JobCityLetters> heard;
    proxy->obtainCityListWithBlock(heard.block());
    ASSERT_TRUE(heardOnce(heard));
    ASSERT_TRUE(heard.success && heard.list && heard.list->size() == 1);
    const JobCityLetters& letters = heard.list->front();
    // A letter without cities still has its entry, so at("B") can be used for any of A to Z.
    ASSERT_EQ(letters.size(), 26u);
    std::vector<std::string> b, s;
    for (const auto& [name, city] : letters.at("B")) b.push_back(name);
    for (const auto& [name, city] : letters.at("S")) s.push_back(name + ":" + city->cityid.value_or(""));
    // Within a letter the reply's order is kept; sorting by "py" would put baoding before beijing.
    EXPECT_EQ(b, (std::vector<std::string>{"北京", "保定"}));
    EXPECT_EQ(s, (std::vector<std::string>{"上海:2"}));
    // Three of the five cities sent: the two without a letter are not filed anywhere else.
    size_t total = 0;
    for (const auto& [letter, list] : letters) total += list.size();
    EXPECT_EQ(total, 3u);

    // The local peer's list, on the guest path for a guest.
    IMMemMgr::sharedInstance().bFreeLogin = true;
    heard = {};
    proxy->obtainCityListWithBlock(heard.block());
    ASSERT_TRUE(heardOnce(heard));
    ASSERT_TRUE(heard.success && heard.list);
    EXPECT_FALSE(heard.list->front().at("B").empty());
    EXPECT_EQ(searchSent("/doduzor/forwardingnologin/allcities").size(), 1u);
}

namespace {
// Keeps the results in arrival order, so a test can wait for the first and then look at it.
struct SearchJobListHeard : JobResumeDetailProxyDelegate {
    std::vector<std::shared_ptr<JobResumeDetailPushResumeDataModel>> results;
    void reqGetJobListByResumeResult(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& r) override {
        results.push_back(r);
    }
};
}  // namespace

// A person's first search is a hot word: none of its first rows is one of the resumes whose job
// list fails or refuses, each is offered the jobs.
TEST_F(SearchRequestsTest, TheHotWordsFirstRowsAreEachOfferedTheJobs) {
    peer::ResumeDetailService details;
    // The detail service joins the same HTTP peer, so the ids found by the search are the ones it
    // is asked about.
    details.install(http);
    auto jobLists = JobResumeDetailProxy::init();
    auto heard = std::make_shared<SearchJobListHeard>();
    jobLists->setDelegate(heard);
    for (const char* word : {"销售", "服务员", "快递员"}) {
        SCOPED_TRACE(word);
        SearchResumesHeard rows;
        searchFor(word, rows, 1, 1);
        ASSERT_TRUE(heardOnce(rows));
        ASSERT_TRUE(rows.success && rows.list);
        // Ten rows are read by index below, so a shorter list must stop the test first.
        ASSERT_GE(rows.list->size(), 10u);
        for (size_t i = 0; i < 10; ++i) {
            const auto& resume = *(*rows.list)[i];
            SCOPED_TRACE(resume.resumeid.value_or(0));
            // The wait below ends at the first result, which must not be the previous resume's.
            heard->results.clear();
            jobLists->reqGetJobListByResume(resume);
            ASSERT_TRUE(searchRunUntil([&] { return !heard->results.empty(); }));
            EXPECT_EQ(heard->results.front()->code, 5);
            const auto& jobs = heard->results.front()->jobs;
            // size() also counts the members of a JSON object, so anything but an array is taken
            // as 0.
            EXPECT_EQ(jobs.is_array() ? jobs.size() : 0u, 3u);
        }
    }
}
