/*
 * Checks the files that hold stored replies and the HTTP client that reads and refreshes them. The
 * manual clock ages an entry, and the network status decides how much age is allowed. The client
 * tests then look at two results, what the caller is handed and what ends up in the store. Checks
 * made before the main loop runs show what the client answers inside the call itself.
 */
#include "NetTestSupport.h"

#include "net/IMDLFileManager.h"
#include "net/IMHTTPClient.h"
#include "net/NetworkReachabilityMonitor.h"
#include "foundation/Reachability.h"

#include <filesystem>

namespace {

class ReplyCacheTest : public NetTest {
protected:
    // A status change is reported through the main loop, so the loop has to run before other code
    // sees the new status.
    void setNetwork(fd::NetworkStatus status) {
        fd::Reachability::setNetworkStatus(status);
        fd::RunLoop::main().runUntilIdle();
    }
};

TEST_F(ReplyCacheTest, AgesAndValidityByNetwork) {
    const std::string address = "http://h.test/version.xml";
    EXPECT_FALSE(IMDLFileManager::isHasCacheFileAndCache(address, 0));
    ASSERT_TRUE(IMDLFileManager::wirteToFileWithUrlAndContent(address, "<v>1</v>"));
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl(address), "<v>1</v>");
    EXPECT_TRUE(std::filesystem::exists(home + "/Documents/CacheFile/" + IMDLFileManager::md5(address)));
    EXPECT_EQ(IMDLFileManager::md5(address).size(), 32u);
    // The 32 characters may contain no lower-case hex letter. The digest is also the file's name,
    // so a change of case would lose stored files on a case-sensitive disk.
    EXPECT_EQ(IMDLFileManager::md5(address).find_first_of("abcdef"), std::string::npos);

    struct Step {
        double age;
        fd::NetworkStatus network;
        bool valid;
    };
    // On Wi-Fi an age of exactly 3600 s is still valid and 3601 s is not. The same 3601 s is fine
    // on WWAN, and without a network even 9999999 s is accepted.
    const std::vector<Step> steps = {
        {3600, fd::NetworkStatus::ReachableViaWiFi, true},
        {3601, fd::NetworkStatus::ReachableViaWiFi, false},
        {3601, fd::NetworkStatus::ReachableViaWWAN, true},
        {9999999, fd::NetworkStatus::NotReachable, true},
    };
    double stored = clock->now();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.age);
        // Each age counts from the one store time, so the steps do not add up.
        clock->set(stored + step.age);
        setNetwork(step.network);
        EXPECT_EQ(IMDLFileManager::isCacheValidWith(address), step.valid);
        // A limit of 0 means no age limit: the file counts as present at every age in the table,
        // also where isCacheValidWith refuses it.
        EXPECT_TRUE(IMDLFileManager::isHasCacheFileAndCache(address, 0));
    }
    // A store time in the future is older than any limit.
    clock->set(stored - 10);
    // The age works out as -10 s, which a plain "not above 3600" comparison would let through.
    EXPECT_FALSE(IMDLFileManager::isHasCacheFileAndCache(address, 3600));
}

TEST_F(ReplyCacheTest, FilesPerUrlAndClearing) {
    // The three addresses differ only in the case of one letter or in the query, and each must get
    // its own file.
    IMDLFileManager::wirteToFileWithUrlAndContent("http://h.test/A?x=1", "upper");
    IMDLFileManager::wirteToFileWithUrlAndContent("http://h.test/a?x=1", "lower");
    IMDLFileManager::wirteToFileWithUrlAndContent("http://h.test/a?x=2", "other");
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl("http://h.test/A?x=1"), "upper");
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl("http://h.test/a?x=1"), "lower");
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl("http://h.test/a?x=2"), "other");
    EXPECT_TRUE(IMDLFileManager::clearAllLocFileCache());
    EXPECT_FALSE(std::filesystem::exists(IMDLFileManager::cacheFolder()));
    // Clearing removed the folder itself, and clearing again with no folder there still counts as
    // success.
    EXPECT_TRUE(IMDLFileManager::clearAllLocFileCache());
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl("http://h.test/a?x=1"), std::nullopt);
    // The write has to create the folder again after the clearing.
    EXPECT_TRUE(IMDLFileManager::wirteToFileWithUrlAndContent("http://h.test/a?x=1", "again"));
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl("http://h.test/a?x=1"), "again");
    // Bytes that are not UTF-8 read as nothing.
    IMDLFileManager::wirteToFileWithUrlAndContent("http://h.test/bin", std::string("\xff\xfe", 2));
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl("http://h.test/bin"), std::nullopt);
}

// Errors are counted as well as texts, so a test can show that a failed refresh stayed silent.
struct XmlListener : IMXMLParserDelegate {
    std::vector<std::string> texts;
    int errors = 0;
    void loadXMLComplate(const std::string& xml) override { texts.push_back(xml); }
    void loadXMLError(const HttpError&) override { ++errors; }
};

TEST_F(ReplyCacheTest, JsonGetHitsExpiryAndRefetch) {
    // The two replies differ in "v", which tells afterwards which request a value came from.
    peer.enqueue("GET", "/tpl", peer::HttpReply::json("{\"v\":1}"));
    peer.enqueue("GET", "/tpl", peer::HttpReply::json("{\"v\":2}"));
    // The callback writes into the caller's vector by reference, so that vector must live until
    // the request ends. The client is local to this lambda, so the request must also finish
    // without the test holding on to it.
    auto fetch = [&](std::vector<fd::Value>& seen) {
        auto client = IMHTTPClient::initWithURL(url("/tpl"));
        client->isUseCache = true;
        client->isSaveCache = true;
        client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
            "GET", [&seen](auto&, const IMHTTPReply& reply, auto&) { seen.push_back(reply.json); }, nullptr);
    };
    // Nothing stored: fetched and stored.
    std::vector<fd::Value> first;
    fetch(first);
    ASSERT_TRUE(runUntil([&] { return !first.empty(); }));
    EXPECT_EQ(first[0], fd::Value({{"v", 1}}));
    // Both sides are compared as parsed JSON, so the stored text may be formatted differently. A
    // missing file turns into empty text and fails the comparison.
    EXPECT_EQ(fd::parseJson(IMDLFileManager::readFromFileWithUrl(url("/tpl")).value_or("")), fd::Value({{"v", 1}}));

    // Stored and valid: answered at once, nothing sent.
    std::vector<fd::Value> second;
    fetch(second);
    // The loop has not run since the fetch, so the stored reply was delivered inside the call.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], fd::Value({{"v", 1}}));
    // Gives an unwanted request 0.1 s to reach the peer before the count is checked.
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(peer.requestCount(), 1u);

    // Expired on Wi-Fi: the stored reply at once, then the store refreshed without a second call.
    clock->advance(3601);
    std::vector<fd::Value> third;
    fetch(third);
    ASSERT_EQ(third.size(), 1u);
    ASSERT_TRUE(peer.waitForRequests(2));
    // The refresh makes no callback, so the wait watches the store, where "v" changes from 1 to 2.
    ASSERT_TRUE(runUntil([&] {
        return fd::parseJson(IMDLFileManager::readFromFileWithUrl(url("/tpl")).value_or("")) == fd::Value({{"v", 2}});
    }));
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(third.size(), 1u);
}

TEST_F(ReplyCacheTest, XmlStoredReplyValidAndStale) {
    // Stored at the current manual time, so the entry has age 0 for the first fetch.
    IMDLFileManager::wirteToFileWithUrlAndContent(url("/cat.xml"), "<old></old>");
    auto fetch = [&](const std::shared_ptr<XmlListener>& listener) {
        auto client = IMHTTPClient::initWithURLParametersDataType(url("/cat.xml"), nullptr, 2);
        client->isUseCache = true;
        client->isSaveCache = true;
        client->imXMLParserDelegate = listener;
        // Both blocks are null, so the delegate is the only way the reply comes back.
        client->imHTTPRequestOperationWithHTTPMethodSuccessFailure("GET", nullptr, nullptr);
    };
    auto valid = std::make_shared<XmlListener>();
    fetch(valid);
    ASSERT_EQ(valid->texts, std::vector<std::string>{"<old></old>"});
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(peer.requestCount(), 0u);

    clock->advance(3601);
    peer.enqueue("GET", "/cat.xml", peer::HttpReply::text("<new>1</new>", "text/xml"));
    auto stale = std::make_shared<XmlListener>();
    fetch(stale);
    ASSERT_EQ(stale->texts, std::vector<std::string>{"<old></old>"});
    ASSERT_TRUE(runUntil([&] { return IMDLFileManager::readFromFileWithUrl(url("/cat.xml")) == "<new>1</new>"; }));
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(stale->texts.size(), 1u);

    // A failed refresh does not reach the delegate either.
    clock->advance(3601);
    // The refresh above renewed the entry's age, so the clock had to pass the limit a second time
    // to make it stale.
    peer.enqueue("GET", "/cat.xml", peer::HttpReply::text("down", "text/plain", 500));
    auto failing = std::make_shared<XmlListener>();
    fetch(failing);
    ASSERT_TRUE(peer.waitForRequests(2));
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(failing->texts, std::vector<std::string>{"<new>1</new>"});
    EXPECT_EQ(failing->errors, 0);
}

TEST_F(ReplyCacheTest, SavingAloneStillDeliversTheReply) {
    IMDLFileManager::wirteToFileWithUrlAndContent(url("/s"), "{\"stored\":1}");
    clock->advance(3601);
    peer.on("GET", "/s", peer::HttpReply::json("{\"fresh\":1}"));
    auto client = IMHTTPClient::initWithURL(url("/s"));
    // With isUseCache left off, the stored reply must not be handed out even though it exists; the
    // fresh one is delivered once and replaces it.
    client->isSaveCache = true;
    std::vector<fd::Value> seen;
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET", [&seen](auto&, const IMHTTPReply& reply, auto&) { seen.push_back(reply.json); }, nullptr);
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<fd::Value>{fd::Value({{"fresh", 1}})});
    EXPECT_EQ(fd::parseJson(IMDLFileManager::readFromFileWithUrl(url("/s")).value_or("")), fd::Value({{"fresh", 1}}));
}

TEST_F(ReplyCacheTest, PostNeverTouchesTheCache) {
    // The entry is new and both cache flags are set below, so only the method can be the reason
    // the cache is left alone.
    IMDLFileManager::wirteToFileWithUrlAndContent(url("/p"), "{\"stored\":1}");
    peer.on("POST", "/p", peer::HttpReply::json("{\"fresh\":1}"));
    auto client = IMHTTPClient::initWithURL(url("/p"));
    client->isUseCache = true;
    client->isSaveCache = true;
    std::vector<fd::Value> seen;
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST", [&seen](auto&, const IMHTTPReply& reply, auto&) { seen.push_back(reply.json); }, nullptr);
    // A stored answer would have arrived inside the call, so an empty list here shows that the
    // cache was not read.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<fd::Value>{fd::Value({{"fresh", 1}})});
    // The fresh reply was delivered but not written over the stored one.
    EXPECT_EQ(IMDLFileManager::readFromFileWithUrl(url("/p")), "{\"stored\":1}");
}

TEST_F(ReplyCacheTest, NetworkStatusStartsUnknown) {
    // Drops the status reported during SetUp. It stays "Unknown" until the loop has run and the
    // monitor has reported again.
    NetworkReachabilityMonitor::shared().resetForTesting();
    EXPECT_EQ(KdHTTPClient::imNetworkReachabilityStatusString(), "Unknown");
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(KdHTTPClient::imNetworkReachabilityStatusString(), "Reachable via WiFi");
    setNetwork(fd::NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(KdHTTPClient::imNetworkReachabilityStatusString(), "Reachable via WWAN");
    setNetwork(fd::NetworkStatus::NotReachable);
    EXPECT_EQ(KdHTTPClient::imNetworkReachabilityStatusString(), "Not Reachable");
    setNetwork(fd::NetworkStatus::ReachableViaWiFi);
}

}  // namespace
