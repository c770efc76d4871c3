/*
 * Drives the template and category loaders against the test HTTP peer and checks what their
 * receivers are told. The loader tests share one path: script a reply on the peer, start a loader
 * with a receiver, pump with runUntil until answers arrive, then compare them with the requests
 * the peer recorded. Receivers append to a vector, so a missing answer, a null answer and a
 * repeated answer can be told apart. The processor test needs no peer and calls the base class
 * directly.
 */
#include "PostingTestSupport.h"

#include "net/HttpTransport.h"
#include "net/IMDLFileManager.h"
#include "net/ServiceHosts.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/server/TestCertificates.h"
#include "posting/templates/IMPubTemplateControlProxy.h"
#include "posting/templates/IMPubVersionControlProxy.h"
#include "posting/templates/IMPublishBaseProcessor.h"
#include "posting/templates/IMPublishCategoryModel.h"
#include "posting/templates/IMPublishTempletModel.h"

#include <filesystem>
#include <mutex>

namespace {

// A null templet is stored like any other, so the vector's size counts calls, failures included.
struct TemplateReceiver : IMPubTemplateControlProtocol {
    std::vector<std::shared_ptr<IMPublishTempletModel>> answers;
    void end(const std::shared_ptr<IMPublishTempletModel>& templet) override { answers.push_back(templet); }
};

// Keeps one inner list per call, so an empty list still counts as an answer and differs from no
// answer at all.
struct CategoryReceiver : IMPubVersionControlProtocol {
    std::vector<std::vector<std::shared_ptr<IMPublishCategoryModel>>> answers;
    void end(const std::vector<std::shared_ptr<IMPublishCategoryModel>>& list) override { answers.push_back(list); }
};

peer::HttpReply xmlReply(const std::string& body) { return peer::HttpReply::text(body, "text/xml"); }

}  // namespace

using TemplateLoaderTest = PostingTest;

TEST_F(TemplateLoaderTest, SameVersionIsDeliveredOnce) {
    auto receiver = std::make_shared<TemplateReceiver>();
    auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
    // The reply carries version "1", the same as the expected one, so the loader has no reason to
    // fetch again: one request, one answer.
    loader->startVersionSaveCache(url("/posting/templates/general.xml"), "1", false);
    loader.reset();  // the request keeps it alive
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 1; }));
    ASSERT_TRUE(receiver->answers[0]);
    EXPECT_EQ(receiver->answers[0]->version, "1");
    // runUntil stops at the first answer. Letting the requests settle gives an unwanted second
    // answer time to arrive before the size is checked again.
    ASSERT_TRUE(settleRequests());
    EXPECT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(peer.requestsTo("/posting/templates/general.xml").size(), 1u);
}

TEST_F(TemplateLoaderTest, OtherVersionIsFetchedOnceMore) {
    peer.on("GET", "/t.xml", xmlReply(peer::postingTemplateXml("7")));
    // The peer keeps replying with version 7, which matches neither "8" nor the empty string. Each
    // pass therefore goes: request, answer, mismatch, second request, second answer.
    for (std::string expected : {"8", ""}) {
        // Without this the second pass would also count the first pass's requests and see 4
        // instead of 2.
        peer.clearRequests();
        auto receiver = std::make_shared<TemplateReceiver>();
        auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
        loader->startVersionSaveCache(url("/t.xml"), expected, false);
        ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 2; }));
        // The second reply mismatches as well, so this wait shows that the loader gives up after
        // one more fetch instead of looping.
        ASSERT_TRUE(settleRequests());
        EXPECT_EQ(receiver->answers.size(), 2u) << expected;
        EXPECT_EQ(peer.requestsTo("/t.xml").size(), 2u) << expected;
    }
}

TEST_F(TemplateLoaderTest, FailuresAnswerNothing) {
    peer.on("GET", "/bad.xml", peer::HttpReply::text("gone", "text/plain", 500));
    peer.on("GET", "/text.xml", xmlReply("<a>"));
    // One path fails by its status 500, the other by an unclosed element in its body. Both have to
    // reach the receiver as a null templet, so a waiting caller is told of the failure.
    for (const char* path : {"/bad.xml", "/text.xml"}) {
        auto receiver = std::make_shared<TemplateReceiver>();
        auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
        loader->startVersionSaveCache(url(path), "1", false);
        ASSERT_TRUE(runUntil([&] { return !receiver->answers.empty(); })) << path;
        EXPECT_EQ(receiver->answers[0], nullptr) << path;
    }
}

using CategoryLoaderTest = PostingTest;

TEST_F(CategoryLoaderTest, ServerListThenShippedFallback) {
    auto receiver = std::make_shared<CategoryReceiver>();
    auto loader = IMPubVersionControlProxy::initWithDelegate(receiver);
    // One loader and one receiver serve all three loads, so the answers pile up: index 0 is the
    // server list, 1 the fallback, 2 the empty list.
    loader->startSaveCache(url("/posting/categories/category.xml"), false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 1; }));
    ASSERT_EQ(receiver->answers[0].size(), 2u);
    EXPECT_EQ(receiver->answers[0][0]->childCategory.size(), 2u);

    // A failed request reads the shipped "category.xml".
    peer.on("GET", "/other/category.xml", peer::HttpReply::text("no", "text/plain", 503));
    loader->startSaveCache(url("/other/category.xml"), false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 2; }));
    // The 503 body holds no categories, so these two can't have come from that reply.
    EXPECT_EQ(receiver->answers[1].size(), 2u);

    // A well-formed reply without categories is not a failure: the receiver gets an empty list,
    // not the two shipped categories.
    peer.on("GET", "/empty/category.xml", xmlReply("<c><x/></c>"));
    loader->startSaveCache(url("/empty/category.xml"), false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 3; }));
    EXPECT_TRUE(receiver->answers[2].empty());
}

TEST(Processor, LooksUpClassesByNameAndTheBaseLogs) {
    // An empty or unknown name gives null and not a base instance, so callers have to check the
    // result.
    EXPECT_EQ(IMPublishBaseProcessor::processorNamed("", {}), nullptr);
    EXPECT_EQ(IMPublishBaseProcessor::processorNamed("NoSuchProcessor", {}), nullptr);
    // any_cast matches the exact held type and throws otherwise, so the extra data is built as a
    // std::string and not passed as a bare literal.
    auto base = IMPublishBaseProcessor::processorNamed("IMPublishBaseProcessor", std::string("extra"));
    ASSERT_TRUE(base);
    EXPECT_EQ(std::any_cast<std::string>(base->extdata), "extra");

    // Declared outside the block so that the copied lines outlive the capture, which ends with the
    // inner scope.
    std::vector<std::string> lines;
    {
        LogCapture log;
        base->createCategroyViewEnd(nullptr);
        base->startBusinessProcessorWithControllerPData(nullptr, {});
        lines = log.lines();
    }
    // Two calls, two lines: each base method logs exactly once, even when handed null arguments.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Base createCategroyViewEnd: --- 各业务线可根据实际情况可重载此方法"), std::string::npos);
    EXPECT_NE(lines[1].find("Base startBusinessProcessorWithController:pData: --- 各业务线需要分别重载此方法"),
              std::string::npos);
}

TEST_F(TemplateLoaderTest, MarkupCharactersInRulesSurviveTheTrip) {
    // The rule's attributes use XML entities because a raw "<" or "&" is not allowed there.
    peer.on("GET", "/amp.xml", xmlReply(R"(<templet version="1"><item type="IMPubCtrlTextField">)"
                                        R"(<reg key="^[^&lt;&amp;']+$" value="不能有&lt;、&amp;或'"/></item></templet>)"));
    auto receiver = std::make_shared<TemplateReceiver>();
    auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
    loader->startVersionSaveCache(url("/amp.xml"), "1", false);
    ASSERT_TRUE(runUntil([&] { return !receiver->answers.empty(); }));
    ASSERT_TRUE(receiver->answers[0]);
    ASSERT_EQ(receiver->answers[0]->item.size(), 1u);
    ASSERT_EQ(receiver->answers[0]->item[0]->reg.size(), 1u);
    // The entities are decoded exactly once: "&lt;" becomes "<" and "&amp;" becomes "&", which
    // leaves a usable pattern and message.
    EXPECT_EQ(receiver->answers[0]->item[0]->reg[0]->key, "^[^<&']+$");
    EXPECT_EQ(receiver->answers[0]->item[0]->reg[0]->value, "不能有<、&或'");
}

TEST_F(TemplateLoaderTest, TicketGoesOnlyToTheServiceHostsAndNeverIntoTheCacheKey) {
    // The word after the equals sign is a marker; the checks below search the request target, the
    // Cookie header and the cache file names for it.
    IMMemMgr::sharedInstance().userPPU = "PPU=secret";
    struct Case {
        const char* path;
        std::string webApi;  // the service's host as configured
        bool cookie;
    };
    // The same peer serves both paths. Only the configured host differs: in the first case the
    // peer is a foreign host and gets no cookie, in the second it is the service itself.
    const Case cases[] = {{"/foreign/general.xml", "http://api.example", false},
                          {"/service/general.xml", peer.baseUrl(), true}};
    for (const auto& c : cases) {
        peer.on("GET", c.path, xmlReply(peer::postingTemplateXml("1")));
        ServiceHosts::shared().pointAllAt(c.webApi);  // every host of the ticket's scope
        auto receiver = std::make_shared<TemplateReceiver>();
        auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
        loader->startVersionSaveCache(url(c.path), "1", true);
        ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 1; })) << c.path;
        auto request = peer.requestsTo(c.path).at(0);
        EXPECT_EQ(request.target.find("secret"), std::string::npos) << c.path;
        // Compares two booleans, so a cookie that is wrongly present fails just as one that is
        // wrongly absent.
        EXPECT_EQ(request.header("Cookie").find("secret") != std::string::npos, c.cookie) << c.path;
        // The reply is kept under the bare address.
        EXPECT_TRUE(std::filesystem::exists(IMDLFileManager::cacheFolder() + "/" + IMDLFileManager::md5(url(c.path))))
            << c.path;
    }
    // Runs after both cases and looks at file names only, not at contents.
    for (const auto& entry : std::filesystem::directory_iterator(IMDLFileManager::cacheFolder()))
        EXPECT_EQ(entry.path().string().find("secret"), std::string::npos);
}

TEST_F(TemplateLoaderTest, HttpsTemplatesStayOnHttps) {
    auto certs = peer::TestCertificates::create(home + "/tls");
    ASSERT_TRUE(certs);
    peer::HttpPeer::Options options;
    options.tls = true;
    options.certFile = certs->certFile;
    options.keyFile = certs->keyFile;
    // A second peer with its own certificate, separate from the fixture's peer; the address below
    // is therefore built from secure.baseUrl() and not with url().
    peer::HttpPeer secure(options);
    ASSERT_GT(secure.start(), 0);
    secure.on("GET", "/t/general.xml", xmlReply(peer::postingTemplateXml("1")));
    // The transport is shared by the whole process, so the earlier CA file is remembered here and
    // put back at the end.
    std::string previous = HttpTransport::shared().caFile();
    HttpTransport::shared().setCAFile(certs->caFile);

    auto receiver = std::make_shared<TemplateReceiver>();
    auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    ASSERT_EQ(secure.baseUrl().rfind("https://", 0), 0u);
    loader->startVersionSaveCache(secure.baseUrl() + "/t/general.xml", "1", false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 1; }));
    EXPECT_TRUE(receiver->answers[0]);
    // The request was recorded by the TLS peer, so the address was not rewritten to plain HTTP on
    // the way.
    EXPECT_EQ(secure.requestsTo("/t/general.xml").size(), 1u);

    HttpTransport::shared().setCAFile(previous);
    secure.stop();
}
