#include "WidgetTest.h"

#include "net/HttpTransport.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "ui/ApplicationHost.h"
#include "widgets/ImageDownloader.h"

#include <filesystem>
#include <fstream>

namespace {

class ImageDownloaderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ImageDownloader::shared().clearCache();
        ImageDownloader::shared().setMemoryLimit(ImageDownloader::kDefaultMemoryLimit);
        // The memory layer on its own; the disk case turns the disk layer on.
        ImageDownloader::shared().setDiskCacheEnabled(false);
        png = ui::Image::filled({30, 20}, 1, ui::Color::blue())->pngData();
        picture = peer::HttpReply::text(std::string(png.begin(), png.end()), "image/png");
        for (const char* path : {"/a.png", "/b.png", "/c.png"}) peer.on("GET", path, picture);
        peer.on("GET", "/gone.png", peer::HttpReply::text("", "text/plain", 404));
        ASSERT_GT(peer.start(), 0);
    }
    void TearDown() override {
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
        peer.stop();
        ImageDownloader::shared().clearCache();
        ImageDownloader::shared().setMemoryLimit(ImageDownloader::kDefaultMemoryLimit);
        ImageDownloader::shared().setDiskCacheEnabled(true);
        ImageDownloader::shared().clearDiskCache();
        WidgetTest::TearDown();
    }
    // Loads and waits; the picture or nullptr, and whether the answer came inside the call.
    std::pair<std::shared_ptr<ui::Image>, bool> load(const std::string& path) {
        bool done = false, atOnce = false;
        std::shared_ptr<ui::Image> got;
        ImageDownloader::shared().load(peer.baseUrl() + path, {}, [&](std::shared_ptr<ui::Image> image) {
            got = image;
            done = true;
        });
        atOnce = done;
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return done; }, 10)) << path;
        return {got, atOnce};
    }
    bool cached(const std::string& path) { return bool(ImageDownloader::shared().cachedImage(peer.baseUrl() + path)); }
    size_t asked(const std::string& path) { return peer.requestsTo(path).size(); }
    peer::HttpPeer peer;
    std::vector<uint8_t> png;
    peer::HttpReply picture;
};

TEST_F(ImageDownloaderTest, CachesPicturesAndTriesAFailedAddressAgain) {
    auto [first, firstAtOnce] = load("/a.png");
    ASSERT_TRUE(first);
    EXPECT_FALSE(firstAtOnce);
    EXPECT_EQ(first->pixelWidth(), 30);
    auto [again, againAtOnce] = load("/a.png");
    EXPECT_EQ(again, first);
    EXPECT_TRUE(againAtOnce) << "from memory, inside the call";
    EXPECT_EQ(peer.requestsTo("/a.png").size(), 1u);

    EXPECT_FALSE(load("/gone.png").first);
    peer.on("GET", "/gone.png", picture);
    EXPECT_TRUE(load("/gone.png").first) << "a failed address is asked for again";
    EXPECT_EQ(peer.requestsTo("/gone.png").size(), 2u);
}

// A picture whose surface cannot be made (here a JPEG claiming 40,000 pixels a side) answers no
// picture, so the view keeps its placeholder, and is not kept.
TEST_F(ImageDownloaderTest, APictureThatCannotBeDecodedAnswersNone) {
    std::vector<uint8_t> jpeg = *ui::Image::filled({8, 8}, 1, ui::Color::red())->jpegData(0.9);
    bool patched = false;
    for (size_t i = 2; i + 9 < jpeg.size() && !patched; ++i) {
        if (jpeg[i] != 0xff || jpeg[i + 1] != 0xc0) continue;
        jpeg[i + 5] = jpeg[i + 7] = 40000 >> 8;
        jpeg[i + 6] = jpeg[i + 8] = 40000 & 0xff;
        patched = true;
    }
    ASSERT_TRUE(patched);
    peer.on("GET", "/huge.jpg", peer::HttpReply::text(std::string(jpeg.begin(), jpeg.end()), "image/jpeg"));
    EXPECT_FALSE(load("/huge.jpg").first);
    EXPECT_FALSE(ImageDownloader::shared().cachedImage(peer.baseUrl() + "/huge.jpg"));
    EXPECT_FALSE(load("/huge.jpg").first);
    EXPECT_EQ(peer.requestsTo("/huge.jpg").size(), 2u);
}

TEST_F(ImageDownloaderTest, ReportsProgressAndACancelledLoadNeverAnswers) {
    int64_t received = 0, expected = 0;
    bool done = false;
    ImageDownloader::shared().load(
        peer.baseUrl() + "/a.png", [&](int64_t r, int64_t e) { received = r, expected = e; },
        [&](std::shared_ptr<ui::Image>) { done = true; });
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return done; }, 10));
    EXPECT_EQ(received, int64_t(png.size()));
    EXPECT_EQ(expected, int64_t(png.size()));

    auto held = picture;
    held.hold = true;
    peer.on("GET", "/slow.png", held);
    bool answered = false;
    auto token = ImageDownloader::shared().load(peer.baseUrl() + "/slow.png", {},
                                                [&](std::shared_ptr<ui::Image>) { answered = true; });
    ASSERT_NE(token, 0u);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !peer.requestsTo("/slow.png").empty(); }, 10));
    ImageDownloader::shared().cancel(token);
    EXPECT_EQ(ImageDownloader::shared().pendingCount(), 0u);
    peer.releaseHeld();
    // A later load through the same loop comes back after anything the cancelled one could.
    peer.on("GET", "/later.png", picture);
    EXPECT_TRUE(load("/later.png").first);
    ui::drive::settle();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(ImageDownloader::shared().cachedImage(peer.baseUrl() + "/slow.png"));
}

// Decoded pictures are kept up to a number of bytes; the least recently used go first, and a
// picture larger than the whole allowance is handed over without being kept.
TEST_F(ImageDownloaderTest, MemoryKeepsTheMostRecentlyUsedPicturesWithinItsBytes) {
    auto& downloader = ImageDownloader::shared();
    const size_t one = 30 * 20 * 4;  // one decoded picture
    downloader.setMemoryLimit(2 * one + one / 2);
    ASSERT_TRUE(load("/a.png").first);
    ASSERT_TRUE(load("/b.png").first);
    EXPECT_EQ(downloader.memoryCost(), 2 * one);
    EXPECT_TRUE(load("/a.png").second) << "a from memory, now the most recent";
    ASSERT_TRUE(load("/c.png").first);
    EXPECT_TRUE(cached("/a.png"));
    EXPECT_FALSE(cached("/b.png")) << "the least recently used made room";
    EXPECT_TRUE(cached("/c.png"));
    EXPECT_EQ(downloader.memoryCost(), 2 * one);
    EXPECT_FALSE(load("/b.png").second);
    EXPECT_EQ(asked("/b.png"), 2u);
    EXPECT_FALSE(cached("/a.png")) << "a was the oldest once c was used";

    // A lower allowance lets go at once; one below a single picture keeps nothing.
    downloader.setMemoryLimit(one);
    EXPECT_EQ(downloader.memoryCost(), one);
    EXPECT_TRUE(cached("/b.png"));
    downloader.setMemoryLimit(one - 1);
    EXPECT_EQ(downloader.memoryCost(), 0u);
    auto [big, atOnce] = load("/a.png");
    EXPECT_TRUE(big) << "still handed over";
    EXPECT_FALSE(atOnce);
    EXPECT_FALSE(cached("/a.png"));
    EXPECT_EQ(downloader.memoryCost(), 0u);
}

// The platform's memory warning empties the memory cache; pictures are fetched again after it.
TEST_F(ImageDownloaderTest, MemoryWarningEmptiesTheCache) {
    std::string error;
    ASSERT_TRUE(ui::ApplicationHost::shared().launch({}, error)) << error;
    ASSERT_TRUE(load("/a.png").first);
    ASSERT_TRUE(load("/b.png").first);
    ASSERT_TRUE(ui::ApplicationHost::shared().receiveMemoryWarning(error)) << error;
    EXPECT_FALSE(cached("/a.png"));
    EXPECT_FALSE(cached("/b.png"));
    EXPECT_EQ(ImageDownloader::shared().memoryCost(), 0u);
    EXPECT_FALSE(load("/a.png").second);
    EXPECT_EQ(asked("/a.png"), 2u);
    EXPECT_TRUE(cached("/a.png"));
}

// Memory, then disk, then the network: a picture dropped from memory comes back from its file
// without asking again; a file that no longer decodes is removed and the picture fetched anew.
TEST_F(ImageDownloaderTest, TheDiskKeepsWhatMemoryDropped) {
    auto& downloader = ImageDownloader::shared();
    downloader.setDiskCacheEnabled(true);
    downloader.clearDiskCache();
    ASSERT_TRUE(load("/a.png").first);
    const std::string path = downloader.diskPath(peer.baseUrl() + "/a.png");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));

    downloader.clearCache();
    EXPECT_FALSE(cached("/a.png"));
    auto [fromDisk, atOnce] = load("/a.png");
    ASSERT_TRUE(fromDisk);
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(fromDisk->pixelWidth(), 30);
    EXPECT_EQ(asked("/a.png"), 1u);
    EXPECT_TRUE(cached("/a.png")) << "back in memory";

    downloader.clearCache();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture";
    EXPECT_FALSE(downloader.imageFromCache(peer.baseUrl() + "/a.png"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(load("/a.png").first);
    EXPECT_EQ(asked("/a.png"), 2u);

    EXPECT_FALSE(load("/gone.png").first);
    EXPECT_FALSE(std::filesystem::exists(downloader.diskPath(peer.baseUrl() + "/gone.png"))) << "failures are not kept";
}

}  // namespace
