/*
 * Follows logged events from the reporter through its table to the peer and back. The reporter
 * works on its own queue, so the tests use waitForQueue or settle before they read its state.
 * Uploaded bodies are inflated and split into lines, while storedLines and storedTimes look at the
 * table directly. An accepted upload removes its rows and may change the batch size and the timer
 * period; a failed one leaves the rows for later. The gzip helper is tested on its own at the end,
 * without a peer.
 */
#include "NetTestSupport.h"

#include "net/report/IMReport.h"
#include "net/report/IMReportTabProxy.h"
#include "net/report/JobGzipUtility.h"
#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"
#include "foundation/Device.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"

#include <zlib.h>

#include <random>
#include <sstream>

namespace {

std::string inflateZlib(const std::string& data) {
    // uncompress cannot enlarge its output, so the buffer allows for 20 times the input plus 1024
    // bytes. Text that packed tighter than that would also come back as "<not zlib>".
    std::string out(data.size() * 20 + 1024, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                   data.size()) != Z_OK)
        return "<not zlib>";
    // uncompress has replaced size with the real length, and the unused rest is cut off.
    out.resize(size);
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the very end adds no empty line, and empty text gives no lines, so the sizes
    // count events.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ReportTest : public NetTest {
protected:
    void SetUp() override {
        // The base class must set the home folder first, because the shared file is created below
        // it.
        NetTest::SetUp();
        IMReport::registerWithStorage();
        // An installed app: the shared file exists before the reporter starts.
        IMPublicDatabaseManageObject::create();
        IMReport::clearInstallLogForTesting();
    }

    std::vector<std::string> storedLines() {
        auto manager = IMPublicDatabaseManageObject::create();
        return std::dynamic_pointer_cast<IMReportTabProxy>(manager->logsProxy)->checkLogs();
    }

    std::vector<fd::Value> storedTimes() {
        auto manager = IMPublicDatabaseManageObject::create();
        std::vector<fd::Value> times;
        // Sorting by time lets a test compare the whole list exactly.
        auto rows = manager->logsProxy->executeQuery("SELECT logtime FROM imreportlog ORDER BY logtime");
        while (rows && rows->next()) times.push_back(rows->longLongIntForColumn("logtime"));
        return times;
    }

    // The batches that reached the peer, inflated into their lines.
    std::vector<std::vector<std::string>> batches() {
        // Counts each upload that arrived, also one the peer answered with an error. After one
        // failure the next batch is therefore at index 1.
        std::vector<std::vector<std::string>> all;
        for (const auto& request : peer.requestsTo(IMReport::kUploadPath)) all.push_back(linesOf(inflateZlib(request.body)));
        return all;
    }

    // Runs the main loop and the reporter's queue until the condition holds.
    bool settle(const std::shared_ptr<IMReport>& reporter, const std::function<bool()>& condition) {
        // Each pass first lets the reporter's queue finish, so the condition does not read
        // half-done work. The loop in between brings in the replies.
        return runUntil([&] {
            reporter->waitForQueue();
            return condition();
        });
    }
};

TEST_F(ReportTest, BatchLinesHeadersAndTuningFromTheReply) {
    IMMemMgr::sharedInstance().uid.set(42);
    IMMemMgr::sharedInstance().userSelectedIndustryId = 4;
    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json(R"({"internum":3,"intertime":300})"));
    auto reporter = IMReport::create();
    // The batch size is still 1 here, so a single event is uploaded at once. The null "skip" field
    // must be left out of the line.
    reporter->logWithDictionary("tjob_open", {{"from", "a&b=c"}, {"skip", nullptr}});
    ASSERT_TRUE(settle(reporter, [&] { return reporter->catchSize() == 3 && !reporter->isUploading(); }));
    EXPECT_EQ(reporter->catchTime(), 300);

    auto request = peer.requestsTo(IMReport::kUploadPath).at(0);
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded,binary/octet-stream");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    auto lines = batches().at(0);
    ASSERT_EQ(lines.size(), 1u);
    auto record = IMReport::p_revertFormatReportItem(lines[0]);
    std::vector<std::string> names;
    for (auto it = record.begin(); it != record.end(); ++it) names.push_back(it.key());
    // The fixed fields come first, in this order, and the event's own fields follow them.
    EXPECT_EQ(names, (std::vector<std::string>{"k", "t", "v", "uid", "model", "os", "fpv", "mac", "token", "industryid",
                                               "isvip", "from"}));
    // Values are encoded one by one: "a&b=c" stays one field.
    EXPECT_NE(lines[0].find("&from=a%26b%3Dc"), std::string::npos);
    // Decoding happens after the line is split at "&", so the encoded "&" and "=" return as part
    // of the value.
    EXPECT_EQ(record["from"], "a&b=c");
    EXPECT_EQ(lines[0].find("skip"), std::string::npos);
    EXPECT_EQ(record["k"], "tjob_open");
    EXPECT_EQ(record["t"], "jobios");
    EXPECT_EQ(record["uid"], "42");
    EXPECT_EQ(record["industryid"], "4");
    EXPECT_EQ(record["isvip"], "0");
    EXPECT_EQ(record["os"], fd::Device::current().systemName());
    // The token is the event's time in whole milliseconds, taken from the manual clock.
    EXPECT_EQ(record["token"], std::to_string(static_cast<int64_t>(clock->now() * 1000)));
    EXPECT_TRUE(storedLines().empty());

    // Now three lines make a batch; two are not enough.
    reporter->logWithDictionary("e1", nullptr);
    reporter->logWithDictionary("e2", nullptr);
    reporter->waitForQueue();
    runUntil([] { return false; }, 0.1);
    // Two lines are waiting against a batch size of 3, so the peer has still seen only the first
    // upload.
    EXPECT_EQ(peer.requestsTo(IMReport::kUploadPath).size(), 1u);
    clock->advance(0.001);
    // A field passed by the caller replaces the fixed one of the same name, so "k" reads "renamed"
    // instead of "e3".
    reporter->logWithDictionary("e3", {{"k", "renamed"}});
    ASSERT_TRUE(settle(reporter, [&] { return batches().size() == 2 && !reporter->isUploading(); }));
    auto second = batches().at(1);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(IMReport::p_revertFormatReportItem(second[2])["k"], "renamed");
    EXPECT_TRUE(storedLines().empty());
}

TEST_F(ReportTest, TimerUploadsAfterAQuietPeriod) {
    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json(R"({"internum":20,"intertime":300})"));
    auto reporter = IMReport::create();
    reporter->logWithDictionary("first", nullptr);
    // Waits until the reply has raised the batch size to 20; before that, the next event would be
    // sent straight away.
    ASSERT_TRUE(settle(reporter, [&] { return reporter->catchSize() == 20 && !reporter->isUploading(); }));
    reporter->logWithDictionary("a", nullptr);
    reporter->waitForQueue();
    clock->advance(200);
    reporter->logWithDictionary("b", nullptr);  // restarts the period
    reporter->waitForQueue();
    // This is 499 s after "a" but only 299 s after "b", so nothing may be sent yet. One more
    // second completes the 300 s.
    clock->advance(299);
    reporter->waitForQueue();
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(batches().size(), 1u);
    clock->advance(1);
    ASSERT_TRUE(settle(reporter, [&] { return batches().size() == 2 && !reporter->isUploading(); }));
    EXPECT_EQ(batches().at(1).size(), 2u);

    // Zero and negative tuning leave the settings as they were.
    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json(R"({"internum":0,"intertime":-5})"));
    reporter->submitLog();
    // submitLog sends without waiting for 20 lines, and adds a "submit_log" line of its own.
    ASSERT_TRUE(settle(reporter, [&] { return batches().size() == 3 && !reporter->isUploading(); }));
    EXPECT_EQ(reporter->catchSize(), 20);
    EXPECT_EQ(reporter->catchTime(), 300);
    EXPECT_EQ(IMReport::p_revertFormatReportItem(batches().at(2).at(0))["k"], "submit_log");

    // Values past int, or below a second, are ignored rather than narrowed.
    const char* outOfRange[] = {R"({"internum":4294967297,"intertime":2147483648})",
                                R"({"internum":"4294967297","intertime":"2147483648"})",
                                R"({"internum":1e300,"intertime":1e300})",
                                R"({"internum":0.5,"intertime":0.5})",
                                R"({"internum":"x","intertime":true})"};
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, which looks like a proper batch
    // size. 2147483648 is one above the largest int, and 0.5 would be cut to 0.
    for (const char* reply : outOfRange) {
        SCOPED_TRACE(reply);
        // Taken before the upload, so the wait below ends on exactly one more batch.
        const size_t before = batches().size();
        peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json(reply));
        reporter->submitLog();
        ASSERT_TRUE(settle(reporter, [&] { return batches().size() == before + 1 && !reporter->isUploading(); }));
        EXPECT_EQ(reporter->catchSize(), 20);
        EXPECT_EQ(reporter->catchTime(), 300);
    }
    // A number written as text is accepted, and so is 2147483647, the largest int.
    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json(R"({"internum":"7","intertime":2147483647})"));
    reporter->submitLog();
    ASSERT_TRUE(settle(reporter, [&] { return reporter->catchTime() == 2147483647 && !reporter->isUploading(); }));
    EXPECT_EQ(reporter->catchSize(), 7);
}

TEST_F(ReportTest, FailedUploadKeepsRowsAndARestartSendsThem) {
    peer.enqueue("POST", IMReport::kUploadPath, peer::HttpReply::text("down", "text/plain", 500));
    {
        // The reporter lives only inside this block, so its memory is gone before the next one is
        // created and only the table carries the line over.
        auto reporter = IMReport::create();
        reporter->logWithDictionary("kept", nullptr);
        ASSERT_TRUE(settle(reporter, [&] {
            return peer.requestsTo(IMReport::kUploadPath).size() == 1 && !reporter->isUploading();
        }));
        // After the failure the line is back in memory as well as in the table.
        EXPECT_EQ(reporter->catchLogArray().size(), 1u);
    }
    ASSERT_EQ(storedLines().size(), 1u);

    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::text("not json"));
    auto restarted = IMReport::create();
    // Nothing has been logged or waited for, so the stored line was loaded while the reporter was
    // being created.
    EXPECT_EQ(restarted->catchLogArray().size(), 1u);
    clock->advance(0.001);
    restarted->logWithDictionary("after", nullptr);
    // The first of the two batches is the failed upload, so the repeated one is at index 1.
    ASSERT_TRUE(settle(restarted, [&] { return batches().size() == 2 && !restarted->isUploading(); }));
    auto lines = batches().at(1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(IMReport::p_revertFormatReportItem(lines[0])["k"], "kept");
    EXPECT_EQ(IMReport::p_revertFormatReportItem(lines[1])["k"], "after");
    // A reply that is not JSON still counts: the batch leaves the table, the settings stay.
    EXPECT_TRUE(storedLines().empty());
    EXPECT_EQ(restarted->catchSize(), 1);
}

TEST_F(ReportTest, SameMillisecondEventsAndExactBatchDeletion) {
    peer::HttpReply failed = peer::HttpReply::text("down", "text/plain", 500);
    // Holding the failing reply keeps the upload open while two more events are logged behind it.
    failed.hold = true;
    peer.enqueue("POST", IMReport::kUploadPath, failed);
    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
    auto reporter = IMReport::create();
    int64_t now = static_cast<int64_t>(clock->now() * 1000);
    reporter->logWithDictionary("older", nullptr);             // uploads, held, then fails
    ASSERT_TRUE(runUntil([&] { return peer.requestCount() == 1; }));
    reporter->logWithDictionary("same-ms", nullptr);           // waits behind the upload
    reporter->logWithDictionary("caller-time", {{"token", now + 50}});
    reporter->waitForQueue();
    // The second event falls in the same millisecond and moves on to now + 1, while a token given
    // by the caller sets the time itself. Distinct times let rows be told apart when a batch is
    // deleted.
    EXPECT_EQ(storedTimes(), (std::vector<fd::Value>{now, now + 1, now + 50}));
    peer.releaseHeld();
    // The failed line joins the two that were waiting, which makes three, and they are not sent
    // again by themselves.
    ASSERT_TRUE(settle(reporter, [&] { return !reporter->isUploading() && reporter->catchLogArray().size() == 3; }));

    // The next batch holds the newer lines first and the failed one last; all of them go.
    reporter->submitLog();
    ASSERT_TRUE(settle(reporter, [&] { return batches().size() == 2 && !reporter->isUploading(); }));
    auto lines = batches().at(1);
    // Three waiting lines and the one from submitLog make four. The failed line sits behind the
    // two that came in during its upload, and "submit_log" is added after it.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(IMReport::p_revertFormatReportItem(lines[2])["k"], "older");
    EXPECT_EQ(IMReport::p_revertFormatReportItem(lines[3])["k"], "submit_log");
    EXPECT_TRUE(storedTimes().empty());
}

TEST_F(ReportTest, FirstInstallIsReportedOnce) {
    // A fresh home: no shared file anywhere yet.
    fd::AppFolders::shared().setHome(tempFolder("fresh-install"));
    // The defaults were loaded for the home that SetUp chose, so they are read again for the new
    // one.
    fd::UserDefaults::standard().reload();
    peer.on("POST", IMReport::kUploadPath, peer::HttpReply::json("{}"));
    // No event is logged here; creating the reporter in an empty home is enough to send the
    // install line.
    auto first = IMReport::create();
    ASSERT_TRUE(settle(first, [&] { return batches().size() == 1 && !first->isUploading(); }));
    auto record = IMReport::p_revertFormatReportItem(batches().at(0).at(0));
    EXPECT_EQ(record["k"], "tjob_installed");
    EXPECT_EQ(record["fromid"], "99");

    // The home now has what the first reporter left there, so a second one must neither queue nor
    // send another install line.
    auto second = IMReport::create();
    second->waitForQueue();
    runUntil([] { return false; }, 0.1);
    EXPECT_TRUE(second->catchLogArray().empty());
    EXPECT_EQ(batches().size(), 1u);
}

TEST(GzipUtility, RoundTripsAndSizesItsBuffer) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Random bytes hardly shrink, so the packed form is about as long as the input and tests the
    // buffer size in a way that repetitive text cannot.
    std::string noise(70000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    for (const std::string& input : {std::string("a"), std::string("hello hello hello"), noise}) {
        auto packed = JobGzipUtility::compressData(input);
        ASSERT_TRUE(packed) << input.size();
        // 0x1f is the first byte of a gzip header, which tells this format from a zlib stream.
        EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x1f);
        EXPECT_EQ(JobGzipUtility::decompressData(*packed), input);
    }
    // Empty input gives no value instead of an empty stream, and text that was never compressed
    // gives no value when unpacked.
    EXPECT_FALSE(JobGzipUtility::compressData(""));
    EXPECT_FALSE(JobGzipUtility::decompressData("not compressed at all"));
    // zlib streams inflate too.
    EXPECT_EQ(JobGzipUtility::decompressData(*IMReport::p_compress("zlib text")), "zlib text");
}

}  // namespace
