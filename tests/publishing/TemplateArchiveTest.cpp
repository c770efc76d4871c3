/*
 * Checks how the job template tables are filled from a versioned zip archive, using a local HTTP
 * peer in place of the template site. A check reads the version file, compares its version with
 * the stored one, fetches the archive if they differ, unpacks categorys.xml into the caches folder
 * and turns its elements into database rows. The tests change what the peer announces or serves,
 * run a check to its end through the main run loop, and then look at the rows, the stored version,
 * the cached files and the number of requests. Rows and version belong to the logged-in user, so
 * the uid must be set before either is touched.
 */
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "shell/state/ServiceAddresses.h"
#include "publishing/templates/JobTemplateCode.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/TemplateService.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Driver.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <map>
#include <thread>
#include <sstream>

namespace {

// Holds two hots and five items. One item has no name and one repeats id 2201 under another upper
// category, so a check leaves three item rows.
const char* const kTmplSmallTemplates = R"(<?xml version="1.0" encoding="utf-8"?>
<categorys>
  <hots><hot t="服务员" id="2101" c="餐饮"/><hot t="销售代表" id="2201" c="销售"/></hots>
  <group name="销售">
    <item t="销售代表" id="2201" c="销售"/>
    <item t="电话销售" id="2204" c="销售,客服"/>
    <item id="2299" c="销售"/>
    <item t="Java开发工程师" id="3702" c="IT/互联网"/>
    <item t="销售代表" id="2201" c="市场"/>
  </group>
</categorys>
)";

// Opened in binary so that the unpacked file is compared byte for byte; a file that cannot be
// opened reads as "".
std::string tmplReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A fresh home, user 700 logged in, and the template site on a local peer.
class TemplateArchiveTest : public ::testing::Test {
protected:
    // The order matters: the user is set before any storage is used, and the peer must be started
    // before its base URL is handed to the hosts and the template address. The static counter
    // gives each test a home folder of its own.
    void SetUp() override {
        static int counter = 0;
        home_ = freshTestHome("publishing-tmpl", std::to_string(counter++));
        ui::drive::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        IMMemMgr::sharedInstance().uid.set(700);
        ASSERT_GT(http_.start(), 0);
        ServiceHosts::shared().pointAllAt(http_.baseUrl());
        site_.install(http_);
        site_.setArchive(peer::TemplateService::zipArchive({{"categorys.xml", kTmplSmallTemplates}}));
        ServiceAddresses::shared().set(ServiceAddresses::kTemplateSite, http_.baseUrl());
        checker_ = JobPublishTemplateVersion::create();
        // Counts ends instead of setting a flag, so check() can wait for the next end however many
        // came before.
        checker_->onCheckEnded = [this] { ++ended_; };
    }

    void TearDown() override {
        // Requests still running need the peer and the home folder, so they are let finish before
        // both go away.
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; });
        http_.stop();
        IMMemMgr::sharedInstance().resetForTesting();
        std::filesystem::remove_all(home_);
    }

    // Runs one check to its end.
    ::testing::AssertionResult check() {
        // The count is taken before the start, so only a later end satisfies the wait. If another
        // check is already running, the new one is dropped and this waits for the running one's
        // end.
        const int before = ended_;
        checker_->checkTemplateVersion();
        if (!fd::RunLoop::main().runUntil([&] { return ended_ > before; }))
            return ::testing::AssertionFailure() << "the check did not end";
        return ::testing::AssertionSuccess();
    }

    // Reads the current user's rows of one type. A missing field becomes "", so a history row
    // without an upper category has a key ending in "|". Rows with equal name, id and upper
    // category would fall together in the map, so its size counts distinct keys.
    static std::map<std::string, std::string> rows(const std::string& type) {
        std::map<std::string, std::string> out;  // "name|id|upper" -> code
        for (const auto& m : JobPrivateDBManager::create()->jobPublishProxy()->get_DataWithIsDescOrderBy(type, false))
            out[m->typeName.value_or("") + "|" + m->typeId.value_or("") + "|" + m->upTypeName.value_or("")] =
                m->typeCode.value_or("");
        return out;
    }
    static std::optional<std::string> storedVersion() {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(
            std::string(JobPublishTemplateVersion::kVersionKey));
    }
    size_t archiveRequests() const { return http_.requestsTo(peer::TemplateService::kArchivePath).size(); }
    std::filesystem::path caches() const { return fd::AppFolders::shared().caches(); }

    std::filesystem::path home_;
    peer::HttpPeer http_;
    peer::TemplateService site_;
    std::shared_ptr<JobPublishTemplateVersion> checker_;
    int ended_ = 0;
};

}  // namespace

// Blanks are dropped, Latin letters keep their case, and the ü of 绿 is written as a plain u,
// giving "luhuagong".
TEST(TemplateCodeTest, NamesBecomePinyinWithoutTonesOrBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"销售代表", "xiaoshoudaibiao"}, {"销 售", "xiaoshou"},         {"绿化工", "luhuagong"},
        {"Java开发工程师", "Javakaifagongchengshi"}, {"UI Designer", "UIDesigner"}, {"", ""}};
    for (const auto& [name, code] : cases) EXPECT_EQ(jobTemplateTypeCode(name), code) << name;
    // The checker makes codes on background threads while screens make them on the main one.
    std::vector<std::thread> threads;
    // The threads only count mismatches, and the main thread asserts once after joining them, so
    // no expectation runs on a worker.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                for (const auto& [name, code] : cases)
                    if (jobTemplateTypeCode(name) != code) ++wrong;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(TemplateArchiveTest, ANewVersionFillsTheRowsWithCodesAndKeepsHistory) {
    // Added before the first check so that there is a history row for both updates to spare.
    ASSERT_TRUE(jobTemplateAddHistory("2201", "销售代表"));
    ASSERT_TRUE(check());

    EXPECT_EQ(storedVersion(), std::string(peer::TemplateService::kDefaultVersion));
    EXPECT_TRUE(std::filesystem::is_regular_file(caches() / "PublishTemplate.zip"));
    EXPECT_EQ(tmplReadAll(caches() / "categorys.xml"), kTmplSmallTemplates);
    // The element without a name is skipped; the repeated item keeps the last one's upper category.
    const std::map<std::string, std::string> items = {{"Java开发工程师|3702|IT/互联网", "Javakaifagongchengshi"},
                                                      {"电话销售|2204|销售,客服", "dianhuaxiaoshou"},
                                                      {"销售代表|2201|市场", "xiaoshoudaibiao"}};
    EXPECT_EQ(rows("item"), items);
    EXPECT_EQ(rows("hot").size(), 2u);
    EXPECT_EQ(rows("history"), (std::map<std::string, std::string>{{"销售代表|2201|", "xiaoshoudaibiao"}}));

    // The same version again fetches nothing and leaves the rows.
    ASSERT_TRUE(check());
    EXPECT_EQ(archiveRequests(), 1u);
    EXPECT_EQ(rows("item"), items);

    // A new version replaces hot and item rows; history stays.
    site_.setVersion("20270101");
    // The item sits directly under a root of another name, without a group, and is still read.
    // There are no hots in this file, so the old hot rows must disappear too.
    site_.setArchive(peer::TemplateService::zipArchive(
        {{"categorys.xml", R"(<c><item t="厨师" id="2103" c="餐饮"/></c>)"}}));
    ASSERT_TRUE(check());
    EXPECT_EQ(rows("item"), (std::map<std::string, std::string>{{"厨师|2103|餐饮", "chushi"}}));
    EXPECT_TRUE(rows("hot").empty());
    EXPECT_EQ(rows("history").size(), 1u);
}

TEST_F(TemplateArchiveTest, TheProjectsOwnArchiveServesTheSearch) {
    site_.setArchive(peer::TemplateService::zipArchive({{"categorys.xml", peer::TemplateService::bundledTemplates()}}));
    ASSERT_TRUE(check());
    const auto items = rows("item");
    EXPECT_GT(items.size(), 300u);
    // The lookup throws if the key is missing, which also fails the test.
    EXPECT_EQ(items.at("销售代表|2201|销售"), "xiaoshoudaibiao");
    EXPECT_FALSE(rows("hot").empty());
}

TEST_F(TemplateArchiveTest, BadArchivesWriteNothingAndKeepTheRows) {
    ASSERT_TRUE(check());
    const auto before = rows("item");
    // The blanks alone fill the limit, and the seven characters of the tags take the entry over
    // it.
    const std::string oversize = std::string("<c>") + std::string(JobPublishTemplateVersion::kMaxTemplateBytes, ' ') + "</c>";
    struct Case {
        const char* what;
        std::string archive;
    };
    const Case cases[] = {
        {"an entry climbing out and a name in other letters",
         peer::TemplateService::zipArchive({{"../x", "<c><item t=\"x\"/></c>"}, {"categorys.XML", "<c/>"}})},
        {"a categorys.xml over the limit", peer::TemplateService::zipArchive({{"categorys.xml", oversize}})},
        {"no zip at all", "this is not an archive"},
        {"an archive over its limit", std::string(JobPublishTemplateVersion::kMaxArchiveBytes + 1, 'z')},
    };
    int version = 1;
    for (const auto& c : cases) {
        // The file unpacked earlier is removed, because an archive that yields none makes the
        // checker read the old one again, and the existence check below would find it.
        std::filesystem::remove(caches() / "categorys.xml");
        // Each case announces a new version, v1 to v4, since an already stored version would not
        // fetch the archive. The counter has moved on by the time of the comparison, hence the
        // minus one.
        site_.setVersion("v" + std::to_string(version++));
        site_.setArchive(c.archive);
        ASSERT_TRUE(check()) << c.what;
        // The version is stored even when its archive gave nothing usable.
        EXPECT_EQ(storedVersion(), "v" + std::to_string(version - 1)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(caches() / "categorys.xml")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(caches().parent_path() / "x")) << c.what;
        EXPECT_EQ(rows("item"), before) << c.what;
        // Only the downloaded archive may remain here, so a partly unpacked or temporary file
        // fails the case.
        for (const auto& entry : std::filesystem::directory_iterator(caches()))
            EXPECT_TRUE(entry.path().filename() == "PublishTemplate.zip") << c.what << ": " << entry.path();
    }
}

TEST_F(TemplateArchiveTest, AnArchiveWithoutTheFileReadsTheEarlierOneAgain) {
    ASSERT_TRUE(check());
    // With the table emptied, the three rows expected below can only come from reading the
    // categorys.xml left by the first check.
    JobPrivateDBManager::create()->jobPublishProxy()->delete_AllData();
    site_.setVersion("20270101");
    site_.setArchive(peer::TemplateService::zipArchive({{"readme.txt", "nothing here"}}));
    ASSERT_TRUE(check());
    EXPECT_EQ(rows("item").size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(caches() / "readme.txt"));
}

TEST_F(TemplateArchiveTest, VersionFilesWithoutAddressOrVersion) {
    ASSERT_TRUE(check());
    ASSERT_EQ(archiveRequests(), 1u);
    // No url: the version is stored and nothing is fetched (not the address an earlier file
    // gave), then or when it is announced again.
    site_.setVersionFile("<r><ver>7</ver></r>");
    ASSERT_TRUE(check());
    EXPECT_EQ(storedVersion(), "7");
    site_.setVersionFile("");
    // Announces the version that is already stored, so the archive count must stay at the one
    // request of the first check.
    site_.setVersion("7");
    ASSERT_TRUE(check());
    EXPECT_EQ(archiveRequests(), 1u);
    // No ver, or no XML: nothing changes.
    for (const char* file : {"<r><url>http://127.0.0.1:1/a.zip</url></r>", "<r><ver>8</ver>"}) {
        // The first file has an address but no version; the second has a version but its root
        // element is not closed, so the 8 in it must not be stored.
        site_.setVersionFile(file);
        ASSERT_TRUE(check()) << file;
        EXPECT_EQ(storedVersion(), "7") << file;
    }
    // The archive's address must be a web address.
    JobPrivateDBManager::create()->jobPublishProxy()->delete_AllData();
    // Points at the valid archive the first check downloaded, so following the address would fill
    // the emptied table. The version is stored all the same.
    site_.setVersionFile("<r><ver>9</ver><url>file://" + (caches() / "PublishTemplate.zip").string() + "</url></r>");
    ASSERT_TRUE(check());
    EXPECT_EQ(storedVersion(), "9");
    EXPECT_TRUE(rows("item").empty());
}

TEST_F(TemplateArchiveTest, ACheckStartedDuringAnotherIsDropped) {
    // Started without waiting, so it is still running when check() starts another. One version
    // request and one end show that the second start was dropped, not queued.
    checker_->checkTemplateVersion();
    ASSERT_TRUE(check());
    EXPECT_EQ(http_.requestsTo(peer::TemplateService::kVersionPath).size(), 1u);
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(checker_->isChecking());
    // Once the running check has ended, a new one is accepted and asks for the version again.
    ASSERT_TRUE(check());
    EXPECT_EQ(http_.requestsTo(peer::TemplateService::kVersionPath).size(), 2u);
}

TEST_F(TemplateArchiveTest, AnotherUserFetchesTheArchiveForHisOwnTable) {
    ASSERT_TRUE(check());
    // Both users see the same announced version, yet the archive is fetched a second time: what
    // user 700 stored does not count for user 701.
    IMMemMgr::sharedInstance().uid.set(701);
    EXPECT_TRUE(rows("item").empty());
    ASSERT_TRUE(check());
    EXPECT_EQ(archiveRequests(), 2u);
    EXPECT_EQ(rows("item").size(), 3u);
}
