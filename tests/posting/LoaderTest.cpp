#include "PostingTestSupport.h"

#include "foundation/Log.h"
#include "peers/http/PostingReplies.h"
#include "posting/templates/IMPubTemplateControlProxy.h"
#include "posting/templates/IMPubVersionControlProxy.h"
#include "posting/templates/IMPublishBaseProcessor.h"
#include "posting/templates/IMPublishCategoryModel.h"
#include "posting/templates/IMPublishTempletModel.h"

#include <mutex>

namespace {

struct TemplateReceiver : IMPubTemplateControlProtocol {
    std::vector<std::shared_ptr<IMPublishTempletModel>> answers;
    void end(const std::shared_ptr<IMPublishTempletModel>& templet) override { answers.push_back(templet); }
};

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
    loader->startVersionSaveCache(url("/posting/templates/general.xml"), "1", false);
    loader.reset();  // the request keeps it alive
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 1; }));
    ASSERT_TRUE(receiver->answers[0]);
    EXPECT_EQ(receiver->answers[0]->version, "1");
    fd::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(receiver->answers.size(), 1u);
    EXPECT_EQ(peer.requestsTo("/posting/templates/general.xml").size(), 1u);
}

TEST_F(TemplateLoaderTest, OtherVersionIsFetchedOnceMore) {
    peer.on("GET", "/t.xml", xmlReply(peer::postingTemplateXml("7")));
    for (std::string expected : {"8", ""}) {
        peer.clearRequests();
        auto receiver = std::make_shared<TemplateReceiver>();
        auto loader = IMPubTemplateControlProxy::initWithDelegate(receiver);
        loader->startVersionSaveCache(url("/t.xml"), expected, false);
        ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 2; }));
        fd::RunLoop::main().runUntil([] { return false; }, 0.3);
        EXPECT_EQ(receiver->answers.size(), 2u) << expected;
        EXPECT_EQ(peer.requestsTo("/t.xml").size(), 2u) << expected;
    }
}

TEST_F(TemplateLoaderTest, FailuresAnswerNothing) {
    peer.on("GET", "/bad.xml", peer::HttpReply::text("gone", "text/plain", 500));
    peer.on("GET", "/text.xml", xmlReply("<a>"));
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
    loader->startSaveCache(url("/posting/categories/category.xml"), false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 1; }));
    ASSERT_EQ(receiver->answers[0].size(), 2u);
    EXPECT_EQ(receiver->answers[0][0]->childCategory.size(), 2u);

    // A failed request reads the shipped "category.xml".
    peer.on("GET", "/other/category.xml", peer::HttpReply::text("no", "text/plain", 503));
    loader->startSaveCache(url("/other/category.xml"), false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 2; }));
    EXPECT_EQ(receiver->answers[1].size(), 2u);

    peer.on("GET", "/empty/category.xml", xmlReply("<c><x/></c>"));
    loader->startSaveCache(url("/empty/category.xml"), false);
    ASSERT_TRUE(runUntil([&] { return receiver->answers.size() == 3; }));
    EXPECT_TRUE(receiver->answers[2].empty());
}

TEST(Processor, LooksUpClassesByNameAndTheBaseLogs) {
    EXPECT_EQ(IMPublishBaseProcessor::processorNamed("", {}), nullptr);
    EXPECT_EQ(IMPublishBaseProcessor::processorNamed("NoSuchProcessor", {}), nullptr);
    auto base = IMPublishBaseProcessor::processorNamed("IMPublishBaseProcessor", std::string("extra"));
    ASSERT_TRUE(base);
    EXPECT_EQ(std::any_cast<std::string>(base->extdata), "extra");

    std::vector<std::string> lines;
    {
        LogCapture log;
        base->createCategroyViewEnd(nullptr);
        base->startBusinessProcessorWithControllerPData(nullptr, {});
        lines = log.lines();
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Base createCategroyViewEnd: --- 各业务线可根据实际情况可重载此方法"), std::string::npos);
    EXPECT_NE(lines[1].find("Base startBusinessProcessorWithController:pData: --- 各业务线需要分别重载此方法"),
              std::string::npos);
}
