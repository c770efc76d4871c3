/*
 * Runs the filter editor, the picture chooser and the downloading picture views against a local
 * HTTP peer that plays the picture server. The fixture starts the peer, points the upload address
 * at it and presents editors whose results go to a recorder. Replies are handled on the main run
 * loop, so tests turn that loop until a condition holds or a time limit passes. The upload
 * address, the downloader and the transport are shared objects, which is why downloads are drained
 * before the peer stops and changed settings are put back.
 */
#include "PicturesTest.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"
#include "photos/ImagePickerController.h"
#include "pictures/IMImageChooseView.h"
#include "pictures/IMImageEditWithFilterViewCotroller.h"
#include "pictures/neighbours/IMMyselfDynamicImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/ImageDownloader.h"

namespace {

// Keeps every photo handed back, so a test can tell no result from one, and one from two.
struct ResultRecorder : IMImageEditWithFilterViewCotrollerDelegate {
    std::vector<std::shared_ptr<MyPhoto>> results;
    void finishImageEditWith(const std::shared_ptr<MyPhoto>& photo) override { results.push_back(photo); }
};

// Both outcomes go into one list, which shows their order and that each load reports once.
struct LoadRecorder : IMImageDragGridItemViewLoadDelegate {
    std::vector<std::string> events;
    void imImageDragGridItemViewLoadComplete(IMImageDragGridItemView&) override { events.push_back("loaded"); }
    void imImageDragGridItemViewLoadFail(IMImageDragGridItemView&) override { events.push_back("failed"); }
};

}  // namespace

class FilterEditorTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        // The network state is set by hand, so the tests do not depend on what was reported
        // before.
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        ASSERT_GT(peer.start(), 0);
        // The peer's address is read only after its start has succeeded, and each test begins with
        // this upload address.
        ServiceHosts::shared().setPictureUploadUrl(peer.baseUrl() + "/upload");
    }
    void TearDown() override {
        // The order matters: close the screens, remove the views, wait for their downloads to end,
        // and only then stop the peer they talk to.
        root->dismissViewController(false);
        // Views that go cancel their downloads.
        auto views = root->view()->subviews();
        // The loop runs over a copy of the list, because removing a view changes the parent's own
        // list.
        for (auto& v : views) v->removeFromSuperview();
        // The copy would otherwise keep the removed views alive during the wait below.
        views.clear();
        // Waits at most five seconds. The result is not checked, so teardown goes on either way.
        fd::RunLoop::main().runUntil([] { return ImageDownloader::shared().pendingCount() == 0; }, 5);
        peer.stop();
        PicturesTest::TearDown();
    }
    // Wraps the picture in a new MyPhoto, presents the editor inside a navigation controller and
    // lets half a second pass so that its views can be laid out and tapped. The editor is also
    // kept in the fixture for the tests to use.
    std::shared_ptr<IMImageEditWithFilterViewCotroller> open(std::shared_ptr<ui::Image> picture) {
        auto photo = std::make_shared<MyPhoto>();
        photo->photo = std::move(picture);
        editor = ui::make<IMImageEditWithFilterViewCotroller>(photo, false);
        editor->delegate = recorder;
        root->presentViewController(ui::make<ui::NavigationController>(editor), false);
        ui::drive::advance(0.5);
        return editor;
    }
    peer::HttpPeer peer;
    std::shared_ptr<ResultRecorder> recorder = std::make_shared<ResultRecorder>();
    std::shared_ptr<IMImageEditWithFilterViewCotroller> editor;
};

TEST_F(FilterEditorTest, FiltersApplyToTheReceivedPicture) {
    auto original = quadrants(300, 200);
    open(original);
    auto view = editor->imageEditView();
    ASSERT_EQ(view->previewViews.size(), 7u);
    EXPECT_EQ(editor->title(), "美颜");
    EXPECT_EQ(view->myPhotoView->frame(), (ui::Rect{0, 0, 320, 320}));
    EXPECT_EQ(view->filterView->frame(), (ui::Rect{0, 340, 320, 80}));
    // The parts stack with gaps of 20: the picture ends at 320, the strip runs from 340 to 420,
    // and the button from 440 to 480.
    EXPECT_EQ(view->saveButton->frame(), (ui::Rect{15, 440, 290, 40}));
    EXPECT_EQ(view->contentSize(), (ui::Size{0, 0})) << "544 fits in 568: no scrolling";

    // The previews sit in a scrolling strip, so the fifth is brought into view before the tap.
    // Further down the strip goes back to its start for the first two.
    view->filterView->scrollRectToVisible(view->previewViews[4]->frame(), false);
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*view->previewViews[4]));  // sepia
    auto sepia = view->myPhotoView->photo()->photo;
    ASSERT_NE(sepia, original);
    // Pixel (280, 190) of the 300 x 200 picture lies in the white bottom-right quarter. White has
    // equal channels, so red above blue can only come from the filter.
    auto c = *sepia->pixel(280, 190);  // white turns warm
    EXPECT_GT(c.r, c.b);
    view->filterView->setContentOffset({0, 0});
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*view->previewViews[0]));
    EXPECT_EQ(view->myPhotoView->photo()->photo, original) << "\"Original\" shows the received picture again";
    ASSERT_TRUE(ui::drive::tap(*view->previewViews[1]));
    auto vignette = view->myPhotoView->photo()->photo;
    // The corner pixel is red in the source, so the darkening is read from the red channel.
    EXPECT_LT(vignette->pixel(0, 0)->r, original->pixel(0, 0)->r) << "the edges darken";
    // Sepia was chosen earlier, yet the middle equals the received picture: a filter starts from
    // that picture and not from the last result.
    EXPECT_EQ(*vignette->pixel(150, 100), *original->pixel(150, 100)) << "the middle keeps its light";
}

TEST_F(FilterEditorTest, SmallScreenScrolls) {
    // The size is set before the editor opens, so its layout is made for 480 points. The same
    // content that needs no scrolling at 568 now gets a scroll height of 564.
    ui::Screen::main().setSize({320, 480});
    open(quadrants(100, 100));
    EXPECT_EQ(editor->imageEditView()->contentSize(), (ui::Size{320, 564}));
    // The screen is shared with other tests. A failed EXPECT does not end the test, so this line
    // is still reached after one.
    ui::Screen::main().setSize({320, 568});
}

TEST_F(FilterEditorTest, FinishUploadsOnceAndReturnsTheServerPath) {
    // Held until both taps are in, so the loading view is seen while the upload runs.
    auto reply = peer::HttpReply::text("abc.jpg", "text/plain");
    reply.hold = true;
    peer.on("POST", "/upload", reply);
    open(quadrants(1200, 900));
    auto button = editor->imageEditView()->saveButton;
    ASSERT_TRUE(ui::drive::tap(*button));
    EXPECT_TRUE(IMUIUtility::loadingView());
    // The loading view covers the button; a second "完成" all the same starts nothing.
    editor->imImageEditWithFilterViewDelegateSaveBtnOnClick();
    peer.releaseHeld();
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !recorder->results.empty(); }, 10));
    // The result is the folder sent in the Pic-Path header joined with the name in the reply:
    // "/userauth/pp/" + "abc.jpg".
    EXPECT_EQ(recorder->results[0]->photoUrl, "/userauth/pp/abc.jpg");
    EXPECT_FALSE(IMUIUtility::loadingView());
    auto requests = peer.requestsTo("/upload");
    ASSERT_EQ(requests.size(), 1u) << "a second tap starts no second upload";
    EXPECT_EQ(requests[0].header("Pic-Path"), "/userauth/pp/");
    // The request body is decoded as it came, so the picture has to be the whole body with no form
    // wrapping around it.
    auto sent = ui::Image::fromData(std::vector<uint8_t>(requests[0].body.begin(), requests[0].body.end()));
    ASSERT_TRUE(sent) << "JPEG bytes";
    // The source is 1200 pixels wide, so the upload may shrink the picture but not enlarge it.
    EXPECT_LE(sent->pixelWidth(), 1200);
    EXPECT_TRUE(root->presentedViewController()) << "the delegate closes the screen";
}

TEST_F(FilterEditorTest, FailedUploadShowsTheHintAndCloses) {
    // Status 500 makes this a failure although the reply has a body that could be taken for a file
    // name.
    peer.on("POST", "/upload", peer::HttpReply::text("no", "text/plain", 500));
    open(quadrants(100, 100));
    ASSERT_TRUE(ui::drive::tap(*editor->imageEditView()->saveButton));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return IMUIUtility::hintView() != nullptr; }, 10));
    ui::drive::advance(1);
    EXPECT_TRUE(recorder->results.empty());
    // After a failure the editor closes itself. After a success it stays until its delegate closes
    // it.
    EXPECT_FALSE(root->presentedViewController());
}

// Follows one picture through the whole chain: the chooser opens the picker, a tap on a library
// picture opens the filter editor, and the uploaded result comes back to the chooser as a grid
// item.
TEST_F(FilterEditorTest, SinglePictureChooserAddsTheUploadedPicture) {
    peer.on("POST", "/upload", peer::HttpReply::text("x1.jpg", "text/plain"));
    addLibraryPicture("Saved Photos", "P1", quadrants(60, 40));
    auto chooser = IMImageChooseView::make(ui::Rect{0, 64, 320, 90});
    chooser->imageChooseViewType = 1;
    root->view()->addSubview(chooser);
    ui::drive::advance(0.5);
    chooser->localPhoto();
    ui::drive::advance(1);
    ASSERT_TRUE(chooser->picker);
    // The name given to the library picture is also the accessibility label of its cell, which is
    // how the test finds it.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByAccessibilityLabel(*window, "P1")));
    ui::drive::advance(1);
    // The editor is pushed onto the picker's own navigation stack, so it is looked up there.
    // Dismissing the picker then takes the editor with it.
    auto filter = std::dynamic_pointer_cast<IMImageEditWithFilterViewCotroller>(chooser->picker->viewControllers().back());
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->editPhoto->photo->size(), (ui::Size{60, 40})) << "the picture as taken, not the crop";
    // No network for the thumbnail's own download after the upload.
    ASSERT_TRUE(ui::drive::tap(*filter->imageEditView()->saveButton));
    // The upload has no recorder here. A new item in the chooser's list is the sign that it has
    // finished.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !chooser->imageListView()->itemViews().empty(); }, 10));
    auto item = std::dynamic_pointer_cast<IMImageDragGridItem>(chooser->imageListView()->itemViews()[0]->itemData());
    EXPECT_EQ(item->imageSource, 1);
    EXPECT_EQ(item->sourceUrl, "/userauth/pp/x1.jpg");
    ui::drive::advance(1);
    EXPECT_FALSE(root->presentedViewController()) << "the picker with the editor is dismissed";
}

TEST_F(FilterEditorTest, AddressThumbnailsTellTheirLoadDelegate) {
    auto png = quadrants(20, 20)->pngData();
    // The string is built from a pair of iterators because PNG data contains zero bytes, at which
    // a C string would end.
    peer.on("GET", "/p.png", peer::HttpReply::text(std::string(png.begin(), png.end()), "image/png"));
    auto loads = std::make_shared<LoadRecorder>();
    // The peer has a reply for the first path only, so the second download fails.
    for (std::string path : {"/p.png", "/missing.png"}) {
        auto view = ui::make<IMImageDragGridItemView>(ui::Rect{0, 0, 70, 70});
        // The delegate is set before the item, since setting the item is what starts the load.
        view->loadDelegate = loads;
        root->view()->addSubview(view);
        auto item = std::make_shared<IMImageDragGridItem>();
        item->imageSource = 7;
        item->photo = std::make_shared<MyPhoto>();
        item->photo->photoUrl = peer.baseUrl() + path;
        view->setItemData(item);
        // The list is not cleared between rounds, so one event is expected after the first path
        // and two after the second.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return loads->events.size() == (path == "/p.png" ? 1u : 2u); }, 10));
        EXPECT_EQ(view->imageView()->image() != nullptr, path == "/p.png");
        // Checked for both paths: the spinner has to stop after a failure too.
        EXPECT_TRUE(view->activityIndicatorView()->isHidden());
    }
    EXPECT_EQ(loads->events, (std::vector<std::string>{"loaded", "failed"}));
}

TEST_F(FilterEditorTest, HttpsUploadGoesOnlyToATrustedServer) {
    auto certs = peer::TestCertificates::create(home + "/tls");
    ASSERT_TRUE(certs);
    peer::HttpPeer secure(certs->tlsOptions());
    ASSERT_GT(secure.start(), 0);
    secure.on("POST", "/upload", peer::HttpReply::text("s.jpg", "text/plain"));
    // Replaces the address from SetUp for this test. The next SetUp sets its own again, so it is
    // not restored here.
    ServiceHosts::shared().setPictureUploadUrl(secure.baseUrl() + "/upload");
    // The authority file belongs to the shared transport, so the old value is kept and put back at
    // the end.
    std::string previous = HttpTransport::shared().caFile();
    struct Case {
        std::string authority;
        bool uploads;
    } cases[] = {{"", false}, {certs->caFile, true}};
    // Both rounds use the same server and picture. Only the authority file differs, so a different
    // outcome must come from the certificate check.
    for (auto& c : cases) {
        HttpTransport::shared().setCAFile(c.authority);
        recorder->results.clear();
        open(quadrants(100, 100));
        ASSERT_TRUE(ui::drive::tap(*editor->imageEditView()->saveButton));
        // The loading view goes away on success and on refusal, so one condition serves both
        // rounds.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !IMUIUtility::loadingView(); }, 10)) << c.authority;
        ui::drive::advance(1);
        EXPECT_EQ(recorder->results.size(), c.uploads ? 1u : 0u) << c.authority;
        if (c.uploads) EXPECT_EQ(recorder->results[0]->photoUrl, "/userauth/pp/s.jpg");
        EXPECT_EQ(bool(root->presentedViewController()), c.uploads) << "a refused server closes the screen";
        // After a success the editor is still presented, so it is closed here before the next
        // round opens another.
        root->dismissViewController(false);
        ui::drive::advance(1);
    }
    // The server counts one request over both rounds: the refused connection ended before a
    // picture was sent.
    EXPECT_EQ(secure.requestsTo("/upload").size(), 1u);
    HttpTransport::shared().setCAFile(previous);
    secure.stop();
}

TEST_F(FilterEditorTest, PhotoViewShowsTheRingWhileItDownloads) {
    for (auto& c : servePictureAndFailure(peer)) {
        servePictureAndFailure(peer, true);
        // Compared against below instead of zero, so requests made to this path earlier do not
        // count as the new one.
        const size_t asked = peer.requestsTo(c.path).size();
        auto view = ui::make<IMMyselfDynamicImageView>(ui::Rect{0, 0, 320, 320});
        root->view()->addSubview(view);
        auto record = std::make_shared<MyPhoto>();
        record->photoUrl = peer.baseUrl() + c.path;
        view->setPhoto(record);
        ui::drive::settle();
        auto ring = view->loadingView();
        EXPECT_FALSE(ring->isHidden()) << c.path;
        EXPECT_EQ(ring->center(), (ui::Point{160, 160}));
        // A reply is held only once its request has arrived, so the release waits for it.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return peer.requestsTo(c.path).size() > asked; }, 10));
        peer.releaseHeld();
        // The ring hides after a failure as well, so this wait ends for both kinds of case.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return ring->isHidden(); }, 10)) << c.path;
        // The downloaded picture is stored in the record itself, which stays without one when the
        // download fails.
        EXPECT_EQ(bool(record->photo), c.loads) << c.path;
        if (c.loads) EXPECT_DOUBLE_EQ(ring->progress(), 1.0);
        // The downloaded picture is fitted into the view; a failed one leaves no frame.
        const ui::Rect shown = view->imageView()->frame();
        if (c.loads) EXPECT_TRUE(shown.width() == 320 || shown.height() == 320) << c.path;
        else EXPECT_EQ(shown.width() * shown.height(), 0) << c.path;
        view->removeFromSuperview();
    }
}
