/*
 * Tests loading a picture from an address into an image view, with a local HTTP peer serving two
 * pictures and one 404. Each call shows the placeholder first, and settled() then runs the main
 * loop until no download is pending. The image cache is shared, so it is cleared before and after
 * each test to make the pictures really come from the peer.
 */
#include "chat/support/ChatImageLoading.h"

#include "net/HttpTransport.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "ui/Driver.h"
#include "widgets/ImageDownloader.h"

#include <gtest/gtest.h>

class ChatImageLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::drive::resetForTesting();
        ImageDownloader::shared().clearCache();
        auto png = ui::Image::filled({30, 20}, 1, ui::Color::blue())->pngData();
        for (const char* path : {"/first.png", "/second.png"})
            peer.on("GET", path, peer::HttpReply::text(std::string(png.begin(), png.end()), "image/png"));
        peer.on("GET", "/gone.png", peer::HttpReply::text("", "text/plain", 404));
        ASSERT_GT(peer.start(), 0);
    }
    void TearDown() override {
        // Lets running requests end while the peer can still answer them.
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
        peer.stop();
        ImageDownloader::shared().clearCache();
    }
    bool settled() {
        return fd::RunLoop::main().runUntil([] { return ImageDownloader::shared().pendingCount() == 0; }, 10);
    }
    peer::HttpPeer peer;
};

TEST_F(ChatImageLoadingTest, PlaceholderStaysOnFailureAndTheLastAddressWins) {
    auto placeholder = ui::Image::filled({4, 4}, 1, ui::Color::red());
    auto view = std::make_shared<ui::ImageView>();

    ChatImageLoading::setImageWithURL(view, peer.baseUrl() + "/gone.png", placeholder);
    // Compares the image objects, not their pixels, so an equal copy would not pass.
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(settled());
    EXPECT_EQ(view->image(), placeholder);

    // A reused view asks for a second address before the first arrives: only the second shows.
    ChatImageLoading::setImageWithURL(view, peer.baseUrl() + "/first.png", placeholder);
    ChatImageLoading::setImageWithURL(view, peer.baseUrl() + "/second.png", placeholder);
    ASSERT_TRUE(settled());
    fd::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(view->image());
    EXPECT_NE(view->image(), placeholder);
    // Both addresses serve the same bytes, so pixels could not tell which one won; the cached
    // object of the second address can.
    EXPECT_EQ(view->image(), ImageDownloader::shared().cachedImage(peer.baseUrl() + "/second.png"));

    // An empty address leaves the placeholder.
    ChatImageLoading::setImageWithURL(view, "", placeholder);
    EXPECT_EQ(view->image(), placeholder);
}
