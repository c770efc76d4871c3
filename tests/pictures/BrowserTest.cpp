/*
 * Shows a photo browser inside a navigation controller presented from the root controller and
 * drives it with simulated taps, scroll offsets and clock steps. A fixture builds the browser with
 * generated pictures, and a recorder set as its delegate turns callbacks into strings, so that the
 * kind, index and order of reports can be compared in one go. The tests follow paging, zooming,
 * deletion and editing, closing by notification, and loading over HTTP from a local peer. Animated
 * steps need the clock advanced before their result is read.
 */
#include "PicturesTest.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "pictures/PhotoBrowserViewController.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

namespace {

// Writes a callback as a verb and an index, such as "remove 2", so comparing the whole vector also
// catches reports that are extra, missing or out of order.
struct BrowserRecorder : PhotoBrowserViewControllerDelegate {
    std::vector<std::string> events;
    void photoEditBrowserRemovePhotoAndIndex(const std::shared_ptr<MyPhoto>&, size_t i) override {
        events.push_back("remove " + std::to_string(i));
    }
    void photoEditBrowserUpdatePhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t i) override {
        events.push_back("update " + std::to_string(i));
    }
    void photoEditBrowserEditPhotosAndIndexAndTarget(const std::shared_ptr<MyPhoto>&, size_t i,
                                                     PhotoBrowserViewController&) override {
        events.push_back("edit " + std::to_string(i));
    }
};

}  // namespace

class BrowserTest : public PicturesTest {
protected:
    // Presents a browser holding `count` generated pictures, starting at the zero-based `index`.
    // The index, flags and delegate are set before presentation, and settle() runs before the
    // caller looks at any views.
    std::shared_ptr<PhotoBrowserViewController> open(size_t count, size_t index, bool hideEdit = false,
                                                     bool hideDel = false) {
        browser = ui::make<PhotoBrowserViewController>();
        std::vector<std::shared_ptr<MyPhoto>> list;
        for (size_t i = 0; i < count; ++i) {
            auto p = std::make_shared<MyPhoto>();
            // The widths run 400, 410, 420 and so on, which tells the pictures apart by size. The
            // first is 400 x 300, the size that the zoom and rotation tests calculate with.
            p->photo = quadrants(400 + 10 * static_cast<int>(i), 300);
            list.push_back(p);
        }
        browser->setPhotos(list);
        browser->setCurrentPhotoIndex(index);
        browser->hideEditBtn = hideEdit;
        browser->hideDelBtn = hideDel;
        browser->photoBrowserViewControllerDelegate = recorder;
        nav = ui::make<ui::NavigationController>(browser);
        root->presentViewController(nav, false);
        settle();
        return browser;
    }
    // Shared by repeated calls of open() within one test, so events from an earlier browser would
    // still be in the list.
    std::shared_ptr<BrowserRecorder> recorder = std::make_shared<BrowserRecorder>();
    std::shared_ptr<PhotoBrowserViewController> browser;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(BrowserTest, OnePictureBuildsOnePage) {
    open(1, 0);
    EXPECT_EQ(browser->pageLabel()->text(), "1 / 1");
    // Laying out again must reuse the page that is there; a page added per call would show up in
    // both counts below.
    for (int i = 0; i < 3; ++i) browser->showPhotos();
    EXPECT_EQ(browser->visiblePhotoViews().size(), 1u);
    EXPECT_EQ(browser->photoScrollView()->subviews().size(), 1u);
}

TEST_F(BrowserTest, PagingKeepsTwoRecycledAndWritesTheLabel) {
    open(5, 1);
    EXPECT_EQ(browser->pageLabel()->text(), "2 / 5");
    EXPECT_TRUE(browser->isShowingPhotoViewAtIndex(1));
    // A page takes 340 points: 320 of picture plus 10 on either side. Five pages make 1700.
    EXPECT_EQ(browser->photoScrollView()->contentSize(), (ui::Size{340 * 5, 0}));
    // Half-way between pages shows both neighbours.
    browser->photoScrollView()->setContentOffset({340 * 1.5, 0});
    // The offset is 510. Page 1 covers 340 to 680 and page 2 covers 680 to 1020, so a screen-wide
    // window starting there touches both.
    EXPECT_TRUE(browser->isShowingPhotoViewAtIndex(1));
    EXPECT_TRUE(browser->isShowingPhotoViewAtIndex(2));
    // Jumps between distant pages push the pages left behind into the recycling pool, which has to
    // stay at two or fewer. The last stop, index 3, is what the label shows as 4.
    for (double x : {340.0 * 4, 0.0, 340.0 * 3}) browser->photoScrollView()->setContentOffset({x, 0});
    EXPECT_LE(browser->recycledCount(), 2u);
    EXPECT_EQ(browser->pageLabel()->text(), "4 / 5");
    auto page = browser->pageAtIndex(3);
    ASSERT_TRUE(page);
    // The page starts 10 points into its 340-point slot: 3 * 340 + 10 = 1030.
    EXPECT_EQ(page->frame(), (ui::Rect{3 * 340 + 10, 0, 320, 568}));
}

TEST_F(BrowserTest, ZoomStaysWithinItsLimits) {
    open(1, 0);
    auto page = browser->pageAtIndex(0);
    ASSERT_TRUE(page);
    // 400 x 300 in 320 x (568 - 115): fitted at 0.8.
    EXPECT_DOUBLE_EQ(page->minimumZoomScale(), 0.8);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.8);
    EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 3.0);
    // At 0.8 the picture is 240 high. Half of the spare 213 is 106.5, floored to 106, and with the
    // 65 above it y becomes 171, so the picture ends at 411.
    EXPECT_EQ(page->imageView()->frame(), (ui::Rect{0, 65 + std::floor((453 - 240) / 2.0f), 320, 240}));
    ui::Rect fitted = page->imageView()->frame();

    // A double tap below the picture does nothing.
    page->handleDoubleTap({160, 560});
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.8);
    // On the picture it zooms to the maximum, never beyond; again it returns to the fit.
    page->handleDoubleTap({160, fitted.origin.y + 100});
    // The zoom is animated, so its final scale can be read after the clock has moved past it.
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 3.0);
    EXPECT_EQ(page->imageView()->frame().size, (ui::Size{1200, 900}));
    // Filling the screen with a 10-point rectangle would take a factor of 32 or more; the scale
    // has to stop at 3.0.
    page->zoomToRect({0, 0, 10, 10}, false);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 3.0);
    page->handleDoubleTap({160, 200});
    ui::drive::advance(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.8);
    EXPECT_EQ(page->imageView()->frame(), fitted);
    // The lower limit holds for a scale set directly too: 0.1 is raised to the fitted 0.8.
    page->setZoomScale(0.1, false);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 0.8);
}

// The first round cancels the alert and must change nothing. The second confirms, and the browser
// falls back to the picture before the deleted last one.
TEST_F(BrowserTest, DeleteAsksFirstAndMovesBack) {
    open(3, 2);
    ASSERT_TRUE(ui::drive::tap(*browser->delPhotoBotton()));
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    ui::drive::advance(0.5);
    EXPECT_EQ(browser->photos().size(), 3u);
    // Taken before the deletion, so the check at the end compares the object itself and not merely
    // a position.
    auto second = browser->photos()[1];
    ASSERT_TRUE(ui::drive::tap(*browser->delPhotoBotton()));
    ASSERT_TRUE(IMUIUtility::currentAlert());
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    // The index is the one the picture had before it was removed. The single entry also shows that
    // the cancelled round reported nothing.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"remove 2"}));
    EXPECT_EQ(browser->photos().size(), 2u);
    EXPECT_EQ(browser->pageLabel()->text(), "2 / 2");
    ASSERT_TRUE(browser->pageAtIndex(1));
    EXPECT_EQ(browser->pageAtIndex(1)->photo(), second);
}

// With no neighbour to move to, the browser reports the removal and the presentation ends.
TEST_F(BrowserTest, DeletingTheOnlyPictureClosesWithoutAnimation) {
    open(1, 0);
    ASSERT_TRUE(ui::drive::tap(*browser->delPhotoBotton()));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"remove 0"}));
    EXPECT_FALSE(root->presentedViewController()) << "closed at once";
}

TEST_F(BrowserTest, HiddenButtonsAndTheHostsEditor) {
    open(2, 0, true, true);
    // Hiding both buttons leaves out the whole bar, while the way back stays.
    EXPECT_FALSE(browser->bottomBar());
    EXPECT_FALSE(browser->editPhotoButton());
    EXPECT_TRUE(browser->backButton());
    // Ends the first presentation before open() presents a second browser from the same root.
    root->dismissViewController(false);
    settle();

    open(2, 1);
    // With this flag the tap is handed to the delegate. Without it the browser pushes its own edit
    // screen, as the next test shows.
    browser->usePTEditor = true;
    ASSERT_TRUE(ui::drive::tap(*browser->editPhotoButton()));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"edit 1"}));
}

TEST_F(BrowserTest, EditScreenFinishReplacesThePage) {
    open(2, 0);
    ASSERT_TRUE(ui::drive::tap(*browser->editPhotoButton()));
    ui::drive::advance(0.5);
    // The edit screen is pushed on the browser's own navigation stack, so it is the last
    // controller there.
    auto editor = std::dynamic_pointer_cast<EditPhotoViewController>(nav->viewControllers().back());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(ui::drive::tap(*editor->contentView()->rotateButton));
    ASSERT_TRUE(ui::drive::tap(*editor->contentView()->finishButton));
    ui::drive::advance(0.5);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"update 0"}));
    // One rotation swaps the sides of the 400 x 300 picture. The page must then show the very
    // image the list now holds.
    EXPECT_EQ(browser->photos()[0]->photo->size(), (ui::Size{300, 400}));
    EXPECT_EQ(browser->pageAtIndex(0)->imageView()->image(), browser->photos()[0]->photo);
}

TEST_F(BrowserTest, KickOutClosesTheBrowser) {
    open(2, 0);
    // No button is tapped here: the notification alone has to end the presentation.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    settle();
    EXPECT_FALSE(root->presentedViewController());
}

// Runs through a picture that loads and one that fails. The browser is built by hand, since open()
// would supply finished images. While loading, the ring shows and editing is off; either outcome
// must hide the ring and enable the buttons.
TEST_F(BrowserTest, PictureByAddressShowsTheRingThenThePicture) {
    peer::HttpPeer peer;
    auto cases = servePictureAndFailure(peer);
    ASSERT_GT(peer.start(), 0);
    for (auto& c : cases) {
        // Sets the replies up again so that they are held, which keeps the loading state in place
        // long enough to check it.
        servePictureAndFailure(peer, true);
        // Counted before the browser opens, so the wait below needs a new request and is not met
        // by an earlier one.
        const size_t asked = peer.requestsTo(c.path).size();
        auto photo = std::make_shared<MyPhoto>();
        photo->photoUrl = peer.baseUrl() + c.path;
        browser = ui::make<PhotoBrowserViewController>();
        browser->setPhotos({photo});
        browser->setCurrentPhotoIndex(0);
        nav = ui::make<ui::NavigationController>(browser);
        root->presentViewController(nav, false);
        settle();
        auto page = browser->pageAtIndex(0);
        ASSERT_TRUE(page);
        auto ring = page->loadingView();
        EXPECT_FALSE(ring->isHidden()) << c.path;
        EXPECT_EQ(ring->frame().size, (ui::Size{50, 50}));
        EXPECT_FALSE(browser->editPhotoButton()->isEnabled()) << "no editing while it loads";
        // A reply is held only once its request has arrived, so the release waits for it.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return peer.requestsTo(c.path).size() > asked; }, 10));
        peer.releaseHeld();
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return ring->isHidden(); }, 10)) << c.path;
        // After a failure the photo still has no image, yet the ring is gone and both buttons
        // work.
        EXPECT_EQ(bool(photo->photo), c.loads) << c.path;
        if (c.loads) EXPECT_DOUBLE_EQ(ring->progress(), 1.0);
        EXPECT_TRUE(browser->editPhotoButton()->isEnabled()) << c.path;
        EXPECT_TRUE(browser->delPhotoBotton()->isEnabled()) << c.path;
        root->dismissViewController(false);
        settle();
    }
}
