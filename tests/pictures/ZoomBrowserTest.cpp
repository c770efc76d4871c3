/*
 * Runs VzPhotoBrowser against a local HTTP peer and five thumbnails placed in the root view. Most
 * tests go through open(), which pairs each photo with a thumbnail, shows the browser and returns
 * while the opening growth may still be running. From there animation is moved on with
 * ui::drive::advance, while downloads are awaited by running the main run loop until a condition
 * holds. The downloader and the photo library are shared singletons, so what a test leaves pending
 * there can reach beyond it.
 */
#include "PicturesTest.h"

#include "net/HttpTransport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "photos/PhotoLibrary.h"
#include "pictures/VzPhotoBrowser.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"

namespace {

// Counts the close callbacks, so a test can tell closed once from not closed yet.
struct Removal : VzPhotoBrowserDelegate {
    int removed = 0;
    void removePhotoBrowser(VzPhotoBrowser&) override { ++removed; }
};

}  // namespace

class ZoomBrowserTest : public PicturesTest {
protected:
    // The base fixture goes first because the thumbnails are added to its root view. They start at
    // x = 10, 70, 130, 190 and 250, so the last one ends at 300, inside the 320-point width.
    void SetUp() override {
        PicturesTest::SetUp();
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        ASSERT_GT(peer.start(), 0);
        auto png = quadrants(800, 600)->pngData();
        // Building the string from iterators keeps the zero bytes of the PNG, which a C string
        // would cut short.
        peer.on("GET", "/big.png", peer::HttpReply::text(std::string(png.begin(), png.end()), "image/png"));
        for (int i = 0; i < 5; ++i) {
            auto thumb = ui::make<ui::ImageView>(ui::Rect{10 + 60.0 * i, 400, 50, 50});
            thumb->setImage(quadrants(40, 30));
            thumb->setClipsToBounds(true);
            root->view()->addSubview(thumb);
            thumbs.push_back(thumb);
        }
    }
    // Waits up to 5 s for pending downloads before the peer stops, as the shared downloader
    // outlives the test. The result of the wait is not checked, so running out of time is silent.
    // The base fixture is torn down last, in reverse of SetUp.
    void TearDown() override {
        fd::RunLoop::main().runUntil([] { return ImageDownloader::shared().pendingCount() == 0; }, 5);
        peer.stop();
        PicturesTest::TearDown();
    }
    // count may be at most 5, because thumbs[i] is read without a bounds check. The index is set
    // before the photos, and both before show().
    std::shared_ptr<VzPhotoBrowser> open(size_t count, size_t index, bool byUrl) {
        std::vector<std::shared_ptr<VzPhoto>> list;
        for (size_t i = 0; i < count; ++i) {
            auto photo = std::make_shared<VzPhoto>();
            if (byUrl) photo->url = peer.baseUrl() + "/big.png";
            else photo->image = quadrants(400, 300);
            photo->setSrcImageView(thumbs[i]);
            list.push_back(photo);
        }
        browser = ui::make<VzPhotoBrowser>();
        browser->delegate = removal;
        browser->setCurrentPhotoIndex(index);
        browser->setPhotos(list);
        browser->show();
        ui::drive::settle();
        return browser;
    }
    peer::HttpPeer peer;
    std::vector<std::shared_ptr<ui::ImageView>> thumbs;
    std::shared_ptr<Removal> removal = std::make_shared<Removal>();
    std::shared_ptr<VzPhotoBrowser> browser;
};

TEST_F(ZoomBrowserTest, GrowsOutOfTheThumbnailAndLoadsTheLargePicture) {
    open(5, 2, true);
    auto page = browser->pageAtIndex(2);
    ASSERT_TRUE(page);
    // Index 2 counts from 0, so the label reads 3.
    EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "3 / 5");
    // Mid-growth the picture is between the thumbnail and its fitted frame.
    ui::drive::advance(0.15);
    ui::Rect mid = page->imageView()->presentationFrame();
    EXPECT_GT(mid.size.width, 50);
    EXPECT_LT(mid.size.width, 320);
    ui::drive::advance(0.2);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return page->photo()->image != nullptr; }, 10));
    ui::drive::settle();
    // The 800 x 600 picture is scaled by 0.4 to the 320-point width, which makes it 240 high.
    // Centring it in 568 points gives y = 164.
    EXPECT_EQ(page->imageView()->frame(), (ui::Rect{0, std::floor((568 - 240) / 2.0), 320, 240}));
    EXPECT_TRUE(page->isScrollEnabled());
    EXPECT_EQ(browser->pageAtIndex(2)->photo()->image->pixelWidth(), 800);
}

TEST_F(ZoomBrowserTest, OnePictureHasNoIndexAndAnImageNeedsNoDownload) {
    open(1, 0, false);
    EXPECT_FALSE(browser->toolbar()->indexLabel());
    ui::drive::advance(0.5);
    auto page = browser->pageAtIndex(0);
    // Holds both when no loading view was made and when one exists but is no longer in the view
    // tree.
    EXPECT_FALSE(page->loadingView() && page->loadingView()->superview());
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(ZoomBrowserTest, FailedDownloadShowsTheTextAndLocksThePage) {
    std::vector<std::shared_ptr<VzPhoto>> list;
    auto photo = std::make_shared<VzPhoto>();
    // No reply is registered for this path, so the download is expected to fail. The photo is
    // built by hand because open() can only point at /big.png.
    photo->url = peer.baseUrl() + "/gone.png";
    photo->setSrcImageView(thumbs[0]);
    list.push_back(photo);
    browser = ui::make<VzPhotoBrowser>();
    browser->setPhotos(list);
    browser->show();
    ui::drive::advance(0.5);
    auto page = browser->pageAtIndex(0);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return page->loadingView() && page->loadingView()->failureLabel(); }, 10));
    EXPECT_EQ(page->loadingView()->failureLabel()->text(), "网络不给力，图片下载失败");
    EXPECT_FALSE(page->isScrollEnabled());
    EXPECT_TRUE(browser->toolbar()->saveButton()->isEnabled()) << "the thumbnail can still be saved";
}

TEST_F(ZoomBrowserTest, DoubleTapZoomsAndSingleTapCloses) {
    open(2, 0, false);
    ui::drive::advance(0.5);
    auto page = browser->pageAtIndex(0);
    double fitted = page->zoomScale();
    // The middle of the 320 x 568 screen. The handlers are called directly, so gesture recognition
    // plays no part in this test.
    page->handleDoubleTap({160, 284});
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), VzPhotoView::kMaximumZoom);
    EXPECT_EQ(removal->removed, 0) << "a double tap does not close";
    page->handleDoubleTap({160, 284});
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), fitted);

    page->handleSingleTap();
    ui::drive::advance(0.19);
    EXPECT_EQ(removal->removed, 0);
    // Passes the 0.2 s mark (0.19 + 0.02 = 0.21) so that closing starts. The next step of 0.3 s
    // then covers the 0.25 s shrink.
    ui::drive::advance(0.02);
    ui::drive::advance(0.3);
    EXPECT_EQ(removal->removed, 1) << "closed 0.2 s after the tap, shrinking back over 0.25 s";
    EXPECT_FALSE(browser->view()->superview());
}

TEST_F(ZoomBrowserTest, SavingDisablesTheButtonForThatPicture) {
    open(2, 0, false);
    ui::drive::advance(0.5);
    auto save = browser->toolbar()->saveButton();
    ASSERT_TRUE(save->isEnabled());
    ASSERT_TRUE(ui::drive::tap(*save));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(browser->photos()[0]->save);
    EXPECT_TRUE(ui::drive::findByText(*window, "成功保存到相册"));
    // One page is 340 points wide, 20 more than the screen, so this offset lands on the second
    // picture. The same button object serves both pages and has to take up the state of the new
    // one.
    browser->photoScrollView()->setContentOffset({340, 0});
    ui::drive::settle();
    EXPECT_TRUE(save->isEnabled()) << "the second picture is not saved yet";
    ui::drive::advance(2);
    EXPECT_FALSE(ui::drive::findByText(*window, "成功保存到相册")) << "the HUD hides itself";

    // Permission is withdrawn only after the first save has succeeded. The refused save must leave
    // the second photo unmarked.
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Denied);
    ASSERT_TRUE(ui::drive::tap(*save));
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::drive::findByText(*window, "无法访问本地相册,保存失败!"));
    EXPECT_FALSE(browser->photos()[1]->save);
}

TEST_F(ZoomBrowserTest, LongPressOffersSavingAndKickOutCloses) {
    open(2, 0, false);
    ui::drive::advance(0.5);
    ASSERT_TRUE(ui::drive::longPress(*browser->photoScrollView(), 1.1));
    ASSERT_TRUE(ui::drive::tapAlertButton("保存到相册"));
    // The hint appears some time after the alert button is tapped, so the loop runs until there is
    // one. Its text differs from the one shown after saving with the toolbar button.
    fd::RunLoop::main().runUntil([&] { return IMUIUtility::hintView() != nullptr; }, 5);
    EXPECT_TRUE(ui::drive::findByText(*window, "保存成功"));
    EXPECT_TRUE(browser->photos()[0]->save);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(0.5);
    EXPECT_FALSE(browser->view()->superview());
}

TEST_F(ZoomBrowserTest, AGifAddressLoadsOnlyAfterTheGrowth) {
    // The reply is built by pngReply, so it is the address that ends in .gif, not the content that
    // is a GIF.
    peer.on("GET", "/anim.gif", pngReply(quadrants(80, 60)));
    auto photo = std::make_shared<VzPhoto>();
    photo->url = peer.baseUrl() + "/anim.gif";
    photo->setSrcImageView(thumbs[0]);
    browser = ui::make<VzPhotoBrowser>();
    browser->setCurrentPhotoIndex(0);
    browser->setPhotos({photo});
    browser->show();
    ui::drive::settle();
    EXPECT_EQ(ImageDownloader::shared().pendingCount(), 0u) << "nothing while the picture grows";
    EXPECT_TRUE(peer.requestsTo("/anim.gif").empty());
    ui::drive::advance(0.35);
    // The browser holds the same VzPhoto object as the test, so the loaded image shows up through
    // this pointer.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return photo->image != nullptr; }, 10));
    EXPECT_EQ(peer.requestsTo("/anim.gif").size(), 1u);
}
