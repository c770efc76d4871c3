/*
 * Taps through a bar of pictures, a single picture slot and their items on a simulated screen, and
 * checks both the views and what the delegates hear. The recorders write delegate calls down as
 * text, so a test can compare their order and content at once. The fixture puts the bar under the
 * root controller, and its helpers go from the bar's button over a row of the action sheet to the
 * camera or the album. Between steps a test has to advance the manual clock, and it runs the main
 * loop where it waits for the album grid or a download.
 */
#include "PicturesTest.h"

#include "base/DataAdditions.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "pictures/IMImagesSelectBar.h"
#include "pictures/IMSimpleImageSelectView.h"
#include "pictures/PqIPCAssetsController.h"
#include "pictures/VzPhotoBrowser.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct BarRecorder : IMImagesSelectBarDelegate {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<IMUploadableImage>> finished;
    void IMImagesSelectBarAddImageBtnClick() override { events.push_back("add"); }
    void IMImagesSelectBarWillDeleteItemImage(IMImagesSelectBar& bar, const std::shared_ptr<IMUploadableImage>&) override {
        // The count is read from the bar during the call, so the text shows whether the picture
        // had already left the array when the host was told.
        events.push_back("deleted, left " + std::to_string(bar.imgArray().size()));
    }
    void IMImagesSelectBarDidFinishImages(IMImagesSelectBar&, const std::vector<std::shared_ptr<IMUploadableImage>>& images) override {
        // Holds the pictures of the latest call only; earlier ones can be seen just as counts in
        // the events.
        finished = images;
        events.push_back("finish " + std::to_string(images.size()));
    }
    void IMImagesSelectBarDidFailErr(IMImagesSelectBar&, const std::optional<std::string>& error) override {
        // A failure with an error text gives "fail " and the text, one without gives the bare
        // "fail"; the tests tell an error from a cancel by this.
        events.push_back(error ? "fail " + *error : "fail");
    }
};

struct SlotRecorder : IMSimpleImageSelectViewDelegate {
    std::vector<std::string> events;
    std::shared_ptr<ui::Image> last;
    void IMSimpleImageSelectViewSelimageCancel(IMSimpleImageSelectView&, std::shared_ptr<ui::Image> image, bool cancel) override {
        // Overwritten on each call, also with null, so a cancel after a pick leaves no picture
        // here.
        last = image;
        events.push_back(cancel ? "cancel" : "picked");
    }
    void IMImageSelectBarItemWillDelete(IMImageSelectBarItem&) override { events.push_back("delete"); }
};

// The width doubles as the tag, so record(2, 41) is a 41 x 30 picture with tag 41. In these tests
// source 2 is what a camera picture carries and source 1 what a fresh album pick carries.
std::shared_ptr<IMUploadableImage> record(int source, int w = 40) {
    auto r = std::make_shared<IMUploadableImage>();
    r->pictureSource = source;
    r->img = PicturesTest::quadrants(w, 30);
    r->tag = w;
    return r;
}

}  // namespace

class PostingBarTest : public PicturesTest {
protected:
    // Taps a row of the program's action sheet over the window.
    bool chooseRow(int row) {
        // Row 0 leads to the camera and row 1 to the album. Without a sheet the answer is false,
        // so the caller's assertion fails before an empty list is read; the last sheet found is
        // the one used.
        auto sheets = ui::drive::findAll<IMActionSheet>(*window);
        if (sheets.empty()) return false;
        bool ok = ui::drive::selectRow(*sheets.back()->tableView, {0, row});
        ui::drive::advance(1);
        return ok;
    }
    void SetUp() override {
        // Must come first: it makes the root that the bar is added to, and it resets IMMemMgr, so
        // a uid set earlier would not last.
        PicturesTest::SetUp();
        IMMemMgr::sharedInstance().uid.set(4242);
        bar = ui::make<IMImagesSelectBar>(ui::Rect{0, 100, 320, 111});
        bar->delegate = recorder;
        root->view()->addSubview(bar);
        ui::drive::settle();
    }
    // Takes a picture from tap to closed camera. A failed ASSERT leaves only this helper, not the
    // calling test, which then goes on.
    void takeCameraPicture() {
        // An empty bar shows its large picture button and hides the strip; once it holds pictures,
        // the add button in the strip takes over.
        ASSERT_TRUE(ui::drive::tap(bar->itemArray().empty() ? *bar->pictureButton : *bar->addImageBtn));
        ui::drive::advance(0.5);
        ASSERT_TRUE(chooseRow(0));
        ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
        ui::drive::advance(1);
    }
    // Opens the album picker from the bar and waits for its grid.
    void openAlbum() {
        ASSERT_TRUE(ui::drive::tap(bar->itemArray().empty() ? *bar->pictureButton : *bar->addImageBtn));
        ui::drive::advance(0.5);
        ASSERT_TRUE(chooseRow(1));
        // The picker gets its grid some time after it is opened, so the loop runs until both
        // exist; the clock step after it lets the presentation end.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return bar->albumPicker && bar->albumPicker->gridController(); }, 10));
        ui::drive::advance(1);
    }
    // gtest builds a new fixture object for each test, so the events start out empty.
    std::shared_ptr<BarRecorder> recorder = std::make_shared<BarRecorder>();
    std::shared_ptr<IMImagesSelectBar> bar;
};

// A page has four slots, and the add button takes one until eight pictures are in. One picture
// makes 2 slots and one page, four make 5 slots and two pages, seven fill both pages together with
// the button, and eight fill them without it.
TEST_F(PostingBarTest, StripSlotsAndPages) {
    EXPECT_FALSE(bar->pictureButtonView->isHidden());
    EXPECT_TRUE(bar->imgScrollView->isHidden());
    struct Case {
        int pictures, pages;
        bool addButton;
    };
    for (auto c : {Case{1, 1, true}, Case{4, 2, true}, Case{7, 2, true}, Case{8, 2, false}}) {
        std::vector<std::shared_ptr<IMUploadableImage>> list;
        for (int i = 0; i < c.pictures; ++i) list.push_back(record(2, 40 + i));
        bar->setImages(list);
        EXPECT_TRUE(bar->pictureButtonView->isHidden());
        EXPECT_EQ(bar->pageCtr->numberOfPages(), c.pages) << c.pictures;
        EXPECT_EQ(!bar->addImageBtn->isHidden(), c.addButton) << c.pictures;
        // Slot of the first picture: the add button, while shown, sits in slot 0 and pushes it to
        // slot 1, at x = 78 + 6 = 84; in a full bar it starts at 6.
        size_t f = c.addButton ? 1 : 0;
        EXPECT_EQ(bar->itemArray()[0]->frame().origin.x, (f % 4) * 78 + 6.0);
        // Item 6 comes after the add button and so is in slot 7: the second page starts at 320,
        // and column 3 adds 234 + 6, which makes 560.
        if (c.pictures == 7) EXPECT_EQ(bar->itemArray()[6]->frame().origin.x, 320 + 3 * 78 + 6.0) << "slot 7 on page two";
    }
    bar->setImages({});
    EXPECT_FALSE(bar->pictureButtonView->isHidden());
}

TEST_F(PostingBarTest, RestoredValueComesBackReversedWithAlbumPicturesAsRestored) {
    auto a = record(1, 41), b = record(2, 42), c = record(3, 43);
    c->imageUrl = "http://127.0.0.1:1/never.jpg";
    bar->setImages({a, b, c});
    ASSERT_EQ(bar->imgArray().size(), 3u);
    EXPECT_EQ(bar->imgArray()[0], c);
    EXPECT_EQ(bar->imgArray()[2], a);
    EXPECT_EQ(a->pictureSource, 4) << "a restored album picture";
    // The item tag goes with the source of its picture: 102 for the restored album picture, 100
    // for the camera picture, the same tag that a freshly taken one gets.
    EXPECT_EQ(bar->itemArray()[2]->tag(), 102);
    EXPECT_EQ(bar->itemArray()[1]->tag(), 100);
    // A restored album picture has no part in the current album selection, although it came in
    // with source 1.
    EXPECT_TRUE(bar->getCurrentImagesALS().empty());
    // Three items have indexes 0 to 2; index 3 is one past the end and is refused instead of being
    // read.
    EXPECT_FALSE(bar->changeItemStateWithIndexState(3, 0));
    EXPECT_TRUE(bar->changeItemStateWithIndexState(1, 0));
    EXPECT_EQ(bar->itemArray()[1]->upState(), 0);
}

TEST_F(PostingBarTest, CameraPictureScreenHighInTheUserCache) {
    photos::CameraSimulator::setNextPicture(quadrants(2448, 3264));
    takeCameraPicture();
    ASSERT_EQ(recorder->finished.size(), 1u);
    auto r = recorder->finished[0];
    EXPECT_EQ(r->pictureSource, 2);
    // The name is derived from the encoded bytes, so equal data leads to the same file name.
    EXPECT_EQ(r->imgName, DataAdditions::to_md5(r->imageData) + ".jpg");
    auto path = IMLocalFileManager::imFilePathWithName(r->imgName);
    ASSERT_TRUE(path && fs::exists(*path));
    ASSERT_TRUE(r->img);
    // The picture is brought down to a height of 1136, which is 568 points at scale 2, and the
    // width keeps the proportion: 2448 * 1136 / 3264 = 852.
    EXPECT_EQ(r->img->pixelWidth(), 852);
    EXPECT_EQ(r->img->pixelHeight(), 1136);
    EXPECT_EQ(bar->itemArray()[0]->tag(), 100);
    // The host hears of the tap on the button before there is a picture, and then once of the
    // result.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"add", "finish 1"}));
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PostingBarTest, UnwritableCameraPictureAddsNothingAndSaysSo) {
    // Creating the folder first makes sure that its parent directories exist, so that a plain file
    // can take its place below.
    IMLocalFileManager::imCreateCacheFilesRootPath();
    fs::path folder = IMLocalFileManager::imCacheFilesRootPath();
    fs::remove_all(folder);
    // A file under the folder's name makes writes below that path fail for every user, which
    // permission bits would not do for root.
    std::ofstream(folder.string()) << "in the way";
    takeCameraPicture();
    EXPECT_TRUE(bar->imgArray().empty());
    ASSERT_FALSE(recorder->events.empty());
    // The trailing space shows that an error text came along; a cancel would have left "fail"
    // alone.
    EXPECT_EQ(recorder->events.back().substr(0, 5), "fail ");
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PostingBarTest, AlbumMaximumLeavesOutPicturesTheUserPicked) {
    for (int i = 1; i <= 6; ++i) addLibraryPicture("Saved Photos", "B" + std::to_string(i), quadrants(50, 40));
    auto pick = [&](std::vector<size_t> indexes) {
        ASSERT_TRUE(ui::drive::tap(bar->itemArray().empty() ? *bar->pictureButton : *bar->addImageBtn));
        ui::drive::advance(0.5);
        ASSERT_TRUE(chooseRow(1));
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return bar->albumPicker && bar->albumPicker->gridController(); }, 10));
        ui::drive::advance(1);
        auto grid = bar->albumPicker->gridController();
        for (size_t i : indexes) ASSERT_TRUE(ui::drive::tap(*grid->assets()[i]));
        ui::drive::settle();
        ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
        ui::drive::advance(1);
    };
    pick({0, 1});
    // Adds source 2 pictures directly, in place of three trips through the camera.
    for (int i = 0; i < 3; ++i) bar->addImageIsByUserOperate(record(2, 60 + i), true);
    ASSERT_TRUE(ui::drive::tap(*bar->addImageBtn));
    ui::drive::advance(0.5);
    ASSERT_TRUE(chooseRow(1));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return bar->albumPicker && bar->albumPicker->gridController(); }, 10));
    ui::drive::advance(1);
    // Eight places less three camera pictures leave 5. The two album pictures are not taken off,
    // because they return to the picker as ticked items and count there.
    EXPECT_EQ(bar->albumPicker->maximumNumberOfPhotosToBeSelected, 5u);
    auto grid = bar->albumPicker->gridController();
    size_t preset = 0;
    for (auto& item : grid->assets()) preset += item->selected();
    EXPECT_EQ(preset, 2u);
    // These three join the two that are ticked already: 2 + 3 reaches the limit of 5 exactly, and
    // with the camera pictures the bar is full at 8.
    for (size_t i : {2, 3, 4}) ASSERT_TRUE(ui::drive::tap(*grid->assets()[i]));
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
    ui::drive::advance(1);
    size_t camera = 0, album = 0;
    // Source 2 counts as camera, whatever else as album.
    for (auto& r : bar->imgArray()) (r->pictureSource == 2 ? camera : album) += 1;
    EXPECT_EQ(camera, 3u);
    EXPECT_EQ(album, 5u);
    EXPECT_TRUE(bar->addImageBtn->isHidden());
}

TEST_F(PostingBarTest, DeleteAndPreview) {
    std::vector<size_t> removed;
    bar->imgArrayRemovalObserver = [&](size_t i) { removed.push_back(i); };
    bar->setImages({record(2, 41), record(2, 42)});
    // The second item is deleted, so the observer must get index 1, the place the picture had
    // before it was removed.
    ASSERT_TRUE(ui::drive::tap(*bar->itemArray()[1]->delButton));
    EXPECT_EQ(removed, (std::vector<size_t>{1}));
    EXPECT_EQ(recorder->events.back(), "deleted, left 1") << "told after the removal";
    ASSERT_TRUE(ui::drive::tap(*bar->itemArray()[0]->btnImage));
    ui::drive::advance(0.5);
    // The browser is recognised by its toolbar; one toolbar in the window means that it was opened
    // once.
    auto browsers = ui::drive::findAll<VzPhotoToolbar>(*window);
    ASSERT_EQ(browsers.size(), 1u) << "the zoomable browser is over the window";
}

TEST_F(PostingBarTest, SlotPicksCancelsAndEmpties) {
    auto slot = ui::make<IMSimpleImageSelectView>(ui::Rect{20, 300, 100, 100});
    auto slots = std::make_shared<SlotRecorder>();
    slot->selectDelegate = slots;
    root->view()->addSubview(slot);
    ui::drive::settle();
    // In a slot of 100 x 100 the picture button keeps 10 free on each side, and the delete view of
    // 25 sits in the lower right corner, at 100 - 25 = 75.
    EXPECT_EQ(slot->btnImage->frame(), (ui::Rect{10, 10, 80, 80}));
    EXPECT_EQ(slot->delView->frame(), (ui::Rect{75, 75, 25, 25}));
    EXPECT_TRUE(slot->delView->isHidden());
    photos::CameraSimulator::setNextPicture(quadrants(80, 60));
    ASSERT_TRUE(ui::drive::tap(*slot->btnImage));
    ui::drive::advance(0.5);
    ASSERT_TRUE(ui::drive::tapAlertButton("拍照"));
    ui::drive::advance(1);
    // The alert's button and the camera's shutter bear the same words, so the alert gets time to
    // go before the text is looked up.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    EXPECT_EQ(slots->events, (std::vector<std::string>{"picked"}));
    ASSERT_TRUE(slots->last);
    EXPECT_EQ(slots->last->size(), (ui::Size{80, 60}));
    EXPECT_FALSE(slot->delView->isHidden());
    auto shown = slot->currImageView->image();

    // Cancelling keeps the picture and still tells the host.
    ASSERT_TRUE(ui::drive::tap(*slot->btnImage));
    ui::drive::advance(0.5);
    ASSERT_TRUE(ui::drive::tapAlertButton("从相册选择"));
    ui::drive::advance(1);
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "取消")));
    ui::drive::advance(1);
    EXPECT_EQ(slots->events.back(), "cancel");
    // The delegate gets no picture on a cancel, while the view goes on showing the very image
    // object it had before.
    EXPECT_FALSE(slots->last);
    EXPECT_EQ(slot->currImageView->image(), shown);

    ASSERT_TRUE(ui::drive::tap(*slot->delButton));
    EXPECT_EQ(slots->events.back(), "delete");
    EXPECT_TRUE(slot->delView->isHidden());
    // State 2 is the resting state, in which a finished load also ends.
    EXPECT_EQ(slot->upState(), 2);
}

TEST_F(PostingBarTest, ItemStates) {
    auto item = ui::make<IMImageSelectBarItem>(ui::Rect{0, 0, 72, 72});
    EXPECT_TRUE(item->triImageView->isHidden());
    EXPECT_TRUE(item->flagImageView->isHidden());
    EXPECT_TRUE(item->upProgressView->isHidden());
    EXPECT_FALSE(item->delView->isHidden());
    // State 3 is a load under way and state 1 a failed one. Going straight from 3 to 1 has to stop
    // the spinner as well as bring up the failure marks.
    item->setUpState(3);
    EXPECT_TRUE(item->upProgressView->isAnimating());
    item->setUpState(1);
    EXPECT_FALSE(item->upProgressView->isAnimating());
    EXPECT_TRUE(item->upProgressView->isHidden());
    EXPECT_FALSE(item->triImageView->isHidden());
    EXPECT_FALSE(item->flagImageView->isHidden());
    // A find result of 0 means that the name starts with this text; what follows it is left open.
    EXPECT_EQ(item->flagImageView->image()->name().find("OvUpFail"), 0u);
}

TEST_F(PostingBarTest, KickOutClosesTheOpenCameraAtOnce) {
    ASSERT_TRUE(ui::drive::tap(*bar->pictureButton));
    ui::drive::advance(0.5);
    ASSERT_TRUE(chooseRow(0));
    ASSERT_TRUE(root->presentedViewController());
    // The clock is not advanced before the next check, so an animated dismissal would still show
    // the camera and fail.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    EXPECT_FALSE(root->presentedViewController()) << "without animation";
    EXPECT_TRUE(recorder->events.size() == 1 && recorder->events[0] == "add") << "the host hears nothing more";

    // A camera that is already gone leaves another screen alone.
    takeCameraPicture();
    // The other screen hangs on the same root that presented the camera, so a bar that simply
    // dismissed whatever the root presents would close it here.
    auto other = ui::make<ui::ViewController>();
    root->presentViewController(other, false);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(1);
    EXPECT_EQ(root->presentedViewController(), other.get());
}

TEST_F(PostingBarTest, AlbumDoneWithNothingTickedDropsTheUsersAlbumPictures) {
    for (int i = 1; i <= 3; ++i) addLibraryPicture("Saved Photos", "C" + std::to_string(i), quadrants(50, 40));
    openAlbum();
    auto grid = bar->albumPicker->gridController();
    for (size_t i : {0, 2}) ASSERT_TRUE(ui::drive::tap(*grid->assets()[i]));
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
    ui::drive::advance(1);
    ASSERT_EQ(bar->imgArray().size(), 2u);
    // This source 2 picture is the control: the second visit to the album must drop the two picks
    // and leave it alone.
    auto kept = record(2, 44);
    bar->addImageIsByUserOperate(kept, true);

    openAlbum();
    grid = bar->albumPicker->gridController();
    // Only ticked items are tapped, since a tap on another one would tick it; both earlier picks
    // come up ticked.
    for (auto& item : grid->assets())
        if (item->selected()) ASSERT_TRUE(ui::drive::tap(*item));
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
    ui::drive::advance(1);
    ASSERT_EQ(bar->imgArray().size(), 1u) << "only the camera picture stays";
    EXPECT_EQ(bar->imgArray()[0], kept);
    EXPECT_EQ(bar->itemArray().size(), 1u);
    EXPECT_EQ(bar->itemArray()[0]->frame().origin.x, 78 + 6.0) << "laid out again, after the add button";
    // The number counts what the album handed over, not what the bar holds, which is still one
    // picture.
    EXPECT_EQ(recorder->events.back(), "finish 0");
    EXPECT_FALSE(root->presentedViewController());
}

// The album picker lightens the status bar; whether it finishes or is cancelled, the bar puts the
// default style back.
TEST_F(PostingBarTest, TheStatusBarGoesBackToTheDefaultAfterTheAlbum) {
    auto& app = ui::Application::shared();
    addLibraryPicture("Saved Photos", "S1", quadrants(50, 40));
    // The application object is shared by the whole process, so the test sets its own starting
    // style.
    app.setStatusBarStyle(ui::StatusBarStyle::Default);
    openAlbum();
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent);
    ASSERT_TRUE(ui::drive::tap(*bar->albumPicker->gridController()->doneButton()));
    ui::drive::advance(1);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default) << "after the album finished";

    openAlbum();
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent);
    bar->albumPicker->didCancelPickingAssets();
    ui::drive::advance(1);
    // A cancel reaches the host as a failure without an error text.
    EXPECT_EQ(recorder->events.back(), "fail");
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default) << "after the album was cancelled";
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PostingBarTest, ItemLoadsByAddressAndADeleteStopsTheLoad) {
    peer::HttpPeer peer;
    auto cases = servePictureAndFailure(peer);
    auto held = pngReply(quadrants(80, 60));
    // The peer keeps this reply back until releaseHeld(), which leaves time to delete in the
    // middle of the load.
    held.hold = true;
    peer.on("GET", "/slow.png", held);
    ASSERT_GT(peer.start(), 0);
    for (auto& c : cases) {
        auto item = ui::make<IMImageSelectBarItem>(ui::Rect{0, 0, 72, 72});
        // Hidden beforehand, so that its return after the load is a result of the load and not the
        // initial state.
        item->hiddenDelBtn(true);
        item->prepareImageWithUrl(peer.baseUrl() + c.path);
        EXPECT_EQ(item->upState(), 3) << c.path;
        EXPECT_TRUE(item->upProgressView->isAnimating());
        // Both outcomes end in state 2; only the picture tells success from failure.
        ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return item->upState() == 2; }, 10)) << c.path;
        EXPECT_FALSE(item->delView->isHidden()) << c.path;
        EXPECT_FALSE(item->upProgressView->isAnimating());
        auto shown = item->currImageView->image();
        ASSERT_TRUE(shown);
        // Compares two truths: the served picture is 80 wide, and after the 404 the width must be
        // something else.
        EXPECT_EQ(shown->pixelWidth() == 80, c.loads) << "a failure keeps the placeholder: " << c.path;
    }
    // A delete while the picture loads cancels it: the answer that comes later changes nothing.
    auto item = ui::make<IMImageSelectBarItem>(ui::Rect{0, 0, 72, 72});
    // This item goes into the window because its button gets tapped; the ones above are only
    // watched.
    root->view()->addSubview(item);
    item->prepareImageWithUrl(peer.baseUrl() + "/slow.png");
    // Waits until the request has reached the peer, so the delete meets a load that is really
    // under way.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return !peer.requestsTo("/slow.png").empty(); }, 10));
    ASSERT_TRUE(ui::drive::tap(*item->delButton));
    peer.releaseHeld();
    // A later load through the same loop comes back after anything the cancelled one could.
    auto later = ui::make<IMImageSelectBarItem>(ui::Rect{0, 0, 72, 72});
    peer.on("GET", "/later.png", pngReply(quadrants(10, 10)));
    later->prepareImageWithUrl(peer.baseUrl() + "/later.png");
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return later->upState() == 2; }, 10));
    ui::drive::settle();
    // The delete leaves the state at 3; had the late answer got through, it would be 2 as in the
    // cases above.
    EXPECT_EQ(item->upState(), 3);
    EXPECT_EQ(ImageDownloader::shared().pendingCount(), 0u);
    peer.stop();
}

TEST_F(PostingBarTest, RestoredAlbumPicturesCountButStayThroughAPick) {
    for (int i = 1; i <= 3; ++i) addLibraryPicture("Saved Photos", "R" + std::to_string(i), quadrants(50, 40));
    auto a = record(1, 41), b = record(1, 42);
    // setImages turns source 1 into 4, which sets restored pictures apart from the picks that an
    // album visit may replace.
    bar->setImages({a, b});
    openAlbum();
    // Restored pictures cannot be ticked in the picker, so they use up places of the bar: 8 - 2 =
    // 6.
    EXPECT_EQ(bar->albumPicker->maximumNumberOfPhotosToBeSelected, 6u);
    auto grid = bar->albumPicker->gridController();
    for (auto& item : grid->assets()) EXPECT_FALSE(item->selected()) << "restored pictures are not preset";
    ASSERT_TRUE(ui::drive::tap(*grid->assets()[1]));
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
    ui::drive::advance(1);
    ASSERT_EQ(bar->imgArray().size(), 3u);
    // The new pick goes to the front, ahead of the restored two.
    EXPECT_EQ(bar->imgArray()[0]->pictureSource, 1);
    EXPECT_EQ(bar->imgArray()[1], b) << "a restored value comes back reversed";
    EXPECT_EQ(bar->imgArray()[2], a);
}
