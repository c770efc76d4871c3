/*
 * Exercises the proxy's entry, commit, state, upload and balance requests, and the parsing of the
 * entry reply, against a local HTTP peer. A test starts a request, calls settle() so that the
 * reply is delivered, then compares the strings gathered by the recorder with an expected list.
 * What went out is read back from the peer through lastSent or http.requestsTo. The record an
 * entry reply produces is edited in place and handed to the commit and state requests, so most
 * tests fetch it first. Events pile up in one shared recorder, which is why it is cleared before a
 * request whose events are compared.
 */
#include "tests/promotion/IntelligentFixture.h"

#include "net/URLRequest.h"

#include <nlohmann/json.hpp>

// One proxy reports to one recorder for the whole test, so both the events and the last record
// survive from one request to the next.
class IntelligentRequestsTest : public IntelligentTest {
protected:
    std::shared_ptr<IntelligentRecorder> recorder = std::make_shared<IntelligentRecorder>();
    // The lambda reads recorder, so recorder has to stay declared above proxy: members are
    // initialised in declaration order.
    std::shared_ptr<IMIntelligentProxy> proxy = [this] {
        auto p = std::make_shared<IMIntelligentProxy>();
        p->delegate = recorder;
        return p;
    }();

    // Requires exactly one "info" event for the request. The check is an EXPECT, so after a
    // mismatch the test carries on, and because info is not reset here the result may then be null
    // or the record of an earlier fetch.
    std::shared_ptr<IMIntelligentDataModel> fetch(const std::string& post) {
        recorder->events.clear();
        proxy->reqIntelligentInfo(post);
        settle();
        EXPECT_EQ(recorder->events, std::vector<std::string>{"info"});
        return recorder->info;
    }
};

TEST_F(IntelligentRequestsTest, TheRecordKeepsItsListsInOrderAndAnAbsentListStaysAbsent) {
    auto info = IMIntelligentDataModel::initWithDictionary(nlohmann::json::parse(R"({
        "subscribeId": 5, "defaultBid": 0.5, "advtDesc": "d",
        "cateList": [{"cateId": 30, "cateName": "b", "isUse": 1, "canUse": 1}, {"cateId": 12, "cateName": "a"}]})"));
    ASSERT_TRUE(info->cateList);
    ASSERT_EQ(info->cateList->size(), 2u);
    EXPECT_EQ(*(*info->cateList)[0]->cateId, 30);
    EXPECT_EQ(*(*info->cateList)[1]->cateName, "a");
    EXPECT_FALSE(info->localList);
    // Category 30 has isUse 1 while category 12 has no isUse at all. An absent flag counts as not
    // chosen, so the joined ids are "30" alone.
    EXPECT_EQ(info->chosenCateIds(), "30");
    EXPECT_EQ(*info->defaultBid, 0.5);
    EXPECT_FALSE(info->isCreate());
    // A value that is not a dictionary still gives a record, but one without fields. A missing
    // subscribeId makes it count as a new campaign.
    auto empty = IMIntelligentDataModel::initWithDictionary(fd::Value("text"));
    EXPECT_FALSE(empty->subscribeId);
    EXPECT_TRUE(empty->isCreate());
    EXPECT_EQ(empty->chosenLocalIds(), "");
}

TEST_F(IntelligentRequestsTest, TheEntryAsksWithLowerCaseInfoidAndBuildsTheRecord) {
    auto info = fetch("123");
    EXPECT_EQ(pick(lastSent(IMIntelligentProxy::kEntryPath), "infoid"), "123");
    ASSERT_TRUE(info && info->localList);
    EXPECT_EQ(info->localList->size(), 3u);
    // The fallback of -1 separates an id the peer really sent as 0 from one that is absent.
    EXPECT_EQ(info->subscribeId.value_or(-1), 0);
}

TEST_F(IntelligentRequestsTest, ACommitSendsTheRecordAndCreatesThenEditsTheCampaign) {
    auto info = fetch("123");
    (*info->cateList)[0]->isUse = true;
    (*info->cateList)[1]->isUse = true;
    (*info->localList)[1]->isUse = true;
    // The values are widened from float, and the request must carry their short form: "0.5" for
    // the bid and "50" for the budget, without trailing zeros.
    info->defaultBid = double(0.5f);
    info->defaultBudget = double(50.0f);
    info->picUrl = "/bidding/big/abc.jpg";
    recorder->events.clear();
    proxy->submitIntelligentInfoWithPostId(*info, "123");
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"submit ok 智能推广已开启"});
    auto sent = lastSent(IMIntelligentProxy::kCommitPath);
    // The record has subscribeId 0, so opType is "1", a creation. The two categories marked above
    // become "12,30" in list order, and the second area alone becomes "2".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"userId", "700"}, {"infoId", "123"}, {"buget", "50"}, {"bid", "0.5"}, {"picUrl", "/bidding/big/abc.jpg"},
        {"campaignId", "0"}, {"subscribeId", "0"}, {"creativeId", "0"}, {"couponCodes", ""},
        {"cateIds", "12,30"}, {"localIds", "2"}, {"imei", ""}, {"opType", "1"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(pick(sent, key), value) << key;

    // The campaign now exists: a later entry shows it and a commit edits it.
    auto again = fetch("123");
    // With 0 as the fallback, an absent id fails this check just as a zero one does.
    EXPECT_NE(again->subscribeId.value_or(0), 0);
    EXPECT_EQ(again->chosenCateIds(), "12,30");
    // Widening 0.3f to double gives about 0.3000000119, so the "0.3" expected below holds only if
    // the bid is written with fewer digits than a double can show.
    again->defaultBid = double(0.3f);
    recorder->events.clear();
    proxy->submitIntelligentInfoWithPostId(*again, "123");
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"submit ok 智能推广已修改"});
    EXPECT_EQ(pick(lastSent(IMIntelligentProxy::kCommitPath), "opType"), "2");
    EXPECT_EQ(pick(lastSent(IMIntelligentProxy::kCommitPath), "bid"), "0.3");
}

TEST_F(IntelligentRequestsTest, RefusalsCarryTheServersMessageAndTransportFailuresTheSystemText) {
    auto info = fetch("123");
    recorder->events.clear();
    proxy->submitIntelligentInfoWithPostId(*info, "123");  // nothing chosen: "cateIds" ""
    settle();
    EXPECT_EQ(pick(lastSent(IMIntelligentProxy::kCommitPath), "cateIds"), "");
    EXPECT_EQ(recorder->events, std::vector<std::string>{"submit fail 请选择类别和城市"});

    // This reply takes the place of the peer's normal entry answer. Status 500 makes the request
    // fail, so the event carries the fixed system text and nothing from the body.
    http.on("GET", IMIntelligentProxy::kEntryPath, peer::HttpReply::text("<html>", "text/html", 500));
    recorder->events.clear();
    proxy->reqIntelligentInfo("123");
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"info fail 系统错误，请稍后重试"});
    // A reply without "respCode" is a success.
    http.on("POST", IMIntelligentProxy::kStatePath, peer::HttpReply::json(R"({"errMsg":"ok"})"));
    recorder->events.clear();
    proxy->submitIntelligentStateWithPostId(*info, "123");
    settle();
    // The first "ok" belongs to the recorder's event name, and the second is the errMsg of the
    // reply passed through.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"state ok ok"});
}

TEST_F(IntelligentRequestsTest, TheSwitchSendsTheWantedStateAndShowsInTheEntry) {
    // Post "9" has no campaign yet. The commit below creates one, because a state change needs a
    // subscribeId to name.
    auto info = fetch("9");
    (*info->cateList)[0]->isUse = true;
    (*info->localList)[0]->isUse = true;
    info->picUrl = "/bidding/big/p.jpg";
    proxy->submitIntelligentInfoWithPostId(*info, "9");
    settle();
    auto live = fetch("9");
    EXPECT_EQ(live->advtState.value_or(-1), 0);
    // The request takes the wanted state from the record, so it is set before sending: 0 is a
    // running campaign and 1 a paused one.
    live->advtState = 1;
    recorder->events.clear();
    proxy->submitIntelligentStateWithPostId(*live, "9");
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"state ok 推广已暂停"});
    auto sent = lastSent(IMIntelligentProxy::kStatePath);
    EXPECT_EQ(pick(sent, "infoId"), "9");
    EXPECT_EQ(pick(sent, "state"), "1");
    EXPECT_EQ(pick(sent, "subscribeId"), std::to_string(*live->subscribeId));
    EXPECT_EQ(pick(sent, "imei"), "");
    // A new fetch reads the state from the peer, which shows that the change was stored there and
    // not just in the local record.
    EXPECT_EQ(fetch("9")->advtState.value_or(-1), 1);
}

TEST_F(IntelligentRequestsTest, TheUploadSendsEightHeadersInOrderAndReportsTheStoredPath) {
    auto request = IMIntelligentProxy::uploadRequest("JPEG");
    ASSERT_TRUE(request);
    std::vector<std::string> names;
    // Other headers are skipped, but the order of the remaining ones is kept, so the comparison
    // covers order as well as values.
    for (const auto& [name, value] : request->headers.all())
        if (name.rfind("Pic-", 0) == 0 || name == "File-Extensions") names.push_back(name + ": " + value);
    EXPECT_EQ(names, (std::vector<std::string>{"Pic-Flash: 1", "Pic-Path: /bidding/big/", "Pic-Size: 640*0",
                                               "Pic-Bulk: 0", "Pic-dpi: 0", "Pic-Cut: 0*0*0*0",
                                               "Pic-IsAddWaterPic: true", "File-Extensions: jpg"}));
    EXPECT_EQ(request->valueForHTTPHeaderField("Content-Type").value_or(""), "application/octet-stream");

    // The reply body is a bare file name that gets appended to the upload folder. "abc.jpg" gives
    // "/bidding/big/abc.jpg", and an empty body still counts as a success and gives the folder
    // alone.
    for (const auto& [body, path] : std::vector<std::pair<std::string, std::string>>{
             {"abc.jpg", "/bidding/big/abc.jpg"}, {"", "/bidding/big/"}}) {
        http.on("POST", "/", peer::HttpReply::text(body));
        recorder->events.clear();
        proxy->uploadIntelligentImage("JPEG");
        settle();
        EXPECT_EQ(recorder->events, std::vector<std::string>{"upload " + path});
    }
    auto sent = http.requestsTo("/");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().body, "JPEG");
    EXPECT_EQ(sent.back().header("Pic-IsAddWaterPic"), "true");

    http.on("POST", "/", peer::HttpReply::text("busy", "text/plain", 500));
    recorder->events.clear();
    proxy->uploadIntelligentImage("JPEG");
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"upload fail 图片上传失败，请重试"});
}

TEST_F(IntelligentRequestsTest, TheBalanceAsksForBothKindsAndARepliesAfterTheDelegateIsGoneAreDropped) {
    adverts.setBalance(12.5);
    proxy->reqUserBalance();
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"balance 12.5"});
    auto sent = http.requestsTo(IMIntelligentProxy::kBalancePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("type"), "1,2");

    recorder->events.clear();
    proxy->reqUserBalance();
    // The delegate goes away between the request and its reply. The fixture still owns the
    // recorder, so a report that slipped through would show up in its events.
    proxy->delegate.reset();
    settle();
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(IntelligentRequestsTest, AnotherUsersIdIsRefusedByThePeer) {
    auto info = fetch("123");
    // The request now carries user 701 with a ticket for 700, and the peer refuses the mismatch.
    IMMemMgr::sharedInstance().uid.set(701);  // the ticket still names 700
    recorder->events.clear();
    proxy->submitIntelligentInfoWithPostId(*info, "123");
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"submit fail 请先登录"});
}

// Only a transport failure or a body that is not JSON is a failure: an empty body or a value
// other than a dictionary has no respCode, which reads as success.
TEST_F(IntelligentRequestsTest, RepliesWithoutRespCodeSucceedAndUnreadableOnesFail) {
    auto info = fetch("123");
    // An event is its name, a space and errMsg. Where the reply has no message the expected text
    // therefore ends in a space, as in "state ok ".
    const std::pair<const char*, const char*> cases[] = {
        {"", "state ok "},          {"[]", "state ok "},        {"\"text\"", "state ok "},
        {"5", "state ok "},         {R"({"errMsg":"好"})", "state ok 好"},
        {"<html>", "state fail 系统错误，请稍后重试"},
    };
    for (const auto& [body, event] : cases) {
        http.on("POST", IMIntelligentProxy::kStatePath, peer::HttpReply::json(body));
        recorder->events.clear();
        proxy->submitIntelligentStateWithPostId(*info, "123");
        settle();
        EXPECT_EQ(recorder->events, std::vector<std::string>{event}) << body;
    }
    // An empty entry reply gives a record with nothing in it.
    http.on("GET", IMIntelligentProxy::kEntryPath, peer::HttpReply::json(""));
    // fetch also expects the single "info" event, so the empty reply must travel the success path
    // and not the failure one.
    auto empty = fetch("124");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->subscribeId);
    EXPECT_FALSE(empty->cateList);
}
