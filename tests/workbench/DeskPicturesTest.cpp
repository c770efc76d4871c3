/*
 * Drives the picture-sending screen through its buttons and checks what comes out: the cards on
 * screen, the files on disk, the rows in the database and the requests that a local HTTP server
 * receives. The fixture prepares a window, a home folder and the server for each test; open()
 * pushes the screen and takePhoto() sends a simulated camera picture through it. Uploads finish
 * while the main run loop runs, so a test waits with uploadsDone() before it checks a final
 * result, or holds the server's reply to look at the state in between.
 */
#include "workbench/deskpictures/IMDeskSendImageView.h"
#include "tests/support/QuietStop.h"
#include "workbench/deskpictures/IMSendImageViewCtr.h"

#include "base/DataAdditions.h"
#include "net/ServiceHosts.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"
#include "photos/PhotoLibrary.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/IMPhotoAlbumBrowserView.h"
#include "pictures/IMPhotoAlbumBrowserViewCell.h"
#include "pictures/IMPhotoAlbumBrowserViewController.h"
#include "pictures/VzPhotoBrowser.h"
#include "render/Renderer.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDeskSaveImageProxy.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Driver.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace deskfs = std::filesystem;

namespace {

// Reads the exact bytes, which the MD5 and length checks depend on. A file that cannot be opened
// gives an empty string, not an error.
std::string deskReadFile(const deskfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first three luminance quantizers of a baseline JPEG (zig-zag order).
std::vector<int> deskFirstQuantizers(const std::string& jpeg) {
    // FF DB opens a quantization table. Two length bytes and one byte with precision and table
    // number follow, so the values start at offset 5: FF DB 00 43 00 0D 09 0A gives 13, 9, 10.
    auto at = jpeg.find("\xFF\xDB");
    // The last byte read is at + 7, so the string must hold at least at + 8 bytes. An empty result
    // makes the caller's comparison fail.
    if (at == std::string::npos || at + 8 > jpeg.size()) return {};
    return {static_cast<unsigned char>(jpeg[at + 5]), static_cast<unsigned char>(jpeg[at + 6]),
            static_cast<unsigned char>(jpeg[at + 7])};
}

// Files are named by the MD5 of their content, so tests that send several pictures of one shape
// give each its own colour to get separate files.
std::shared_ptr<ui::Image> deskPicture(double width, double height, const ui::Color& colour) {
    return ui::Image::filled({width, height}, 1, colour);
}

}  // namespace

class DeskPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counts up across the tests of one process, so they get desk0, desk1 and so on as home
        // folders.
        static int counter = 0;
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        home_ = freshTestHome("workbench", "desk" + std::to_string(counter++));
        window = ui::drive::resetForTesting();
        // Read after the driver's reset. The cast gives null unless the current clock is a
        // ManualClock, which takePhoto and the tests need.
        clock_ = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        // This id comes back as sid=500 and did=500 in the upload address.
        IMMemMgr::sharedInstance().uid.set(500);
        photos::PhotoLibrary::shared().resetForTesting();
        photos::CameraSimulator::resetForTesting();
        photos::CameraSimulator::setAvailable(true);
        // A fatal failure here makes gtest skip the test body but still run TearDown.
        ASSERT_GT(http_.start(), 0);
        ServiceHosts::shared().setPictureUploadUrl(http_.baseUrl());
        // The default answer; a test that needs a failing or held upload registers another reply
        // for the same path.
        http_.on("POST", "/upload", peer::HttpReply::text("ok"));
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        // The views go first, then the loop runs until idle, so that queued work finishes while
        // the server and the home folder still exist.
        screen.reset();
        navigation.reset();
        window.reset();
        fd::RunLoop::main().runUntilIdle();
        stopPeerQuietly(http_);
        IMUIUtility::resetForTesting();
        photos::CameraSimulator::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        deskfs::remove_all(home_);
    }

    // Pushes a new screen and waits for its records.
    void open() {
        // On a second call the old screen is popped, so the new one has to build its cards from
        // the stored records. There is nothing to pop once a test has reset screen.
        if (screen) navigation->popViewController(false);
        screen = ui::make<IMSendImageViewCtr>();
        navigation->pushViewController(screen, false);
        ui::drive::settle();
        // The screen is ready once it shows either the empty view or a first card; waiting for
        // just one of them would time out in the other case.
        ASSERT_TRUE(fd::RunLoop::main().runUntil(
            [&] { return screen->view()->viewWithTag(IMSendImageViewCtr::kEmptyViewTag) || screen->cardAt(0); }, 10));
    }
    ui::Button& barButton(int tag) {
        auto* button = dynamic_cast<ui::Button*>(screen->bottomView.lock()->viewWithTag(tag));
        EXPECT_TRUE(button);
        return *button;
    }
    // "拍照", then the camera's shutter.
    void takePhoto(const std::shared_ptr<ui::Image>& picture) {
        photos::CameraSimulator::setNextPicture(picture);
        ASSERT_TRUE(ui::drive::tap(barButton(IMSendImageViewCtr::kCameraButtonTag)));
        ui::drive::advance(1);
        auto camera = screen->cameraPicker();
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->sourceType, photos::ImagePickerSourceType::Camera);
        EXPECT_FALSE(camera->allowsEditing);
        // Read directly before the shutter, because the upload address carries this time in
        // milliseconds.
        takenAt = clock_->now();
        camera->takePicture();
        ui::drive::advance(1);
    }
    bool uploadsDone(size_t count) {
        // The count is the total since the test began, not the number of new uploads, and must
        // match exactly: one request too many also ends in false. The loading view is up while an
        // upload runs, so its absence shows that the reply has been handled too.
        return fd::RunLoop::main().runUntil(
            [&] { return http_.requestsTo("/upload").size() == count && !IMUIUtility::loadingView(); }, 10);
    }
    std::string storedResult(const std::string& fileName) {
        // Queries the database, so the answer does not depend on what the screen shows. The result
        // is "none" without a row or when the query fails, "null" for a NULL column, and otherwise
        // the stored text: "1" for sent, "0" for failed.
        auto db = IMPrivateDatabaseManageObject::create();
        auto rs = db->deskImageProxy->executeQuery("SELECT sendres FROM DeskImageTable WHERE fileName = ?",
                                                   fd::Value::array({fileName}));
        if (!rs || !rs->next()) return "none";
        return rs->stringForColumn("sendres").value_or("null");
    }
    ui::ViewController* presented() const {
        // A picker may be presented by the screen or by the navigation controller around it, so
        // both are asked; null means nothing is open.
        if (auto* p = screen->presentedViewController()) return p;
        return navigation->presentedViewController();
    }
    deskfs::path folder() const { return home_ / "Documents" / "DeskSendImageDoc"; }

    deskfs::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<fd::ManualClock> clock_;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<IMSendImageViewCtr> screen;
    double takenAt = 0;
    peer::HttpPeer http_;
};

TEST_F(DeskPicturesTest, EmptyScreenHasItsBarAndEmptyView) {
    open();
    EXPECT_EQ(screen->title(), "发图助手");
    EXPECT_TRUE(deskfs::is_directory(folder()));
    // 568 is the screen height from SetUp and 48 the height of the bar. The result is 456, where
    // the scroll view ends and the bar begins.
    const double area = 568 - 64 - 48;
    EXPECT_EQ(screen->scrollView.lock()->frame(), (ui::Rect{0, 0, 320, area}));
    auto bar = screen->bottomView.lock();
    EXPECT_EQ(bar->tag(), IMSendImageViewCtr::kBottomViewTag);
    EXPECT_EQ(bar->frame(), (ui::Rect{0, area, 320, 48}));
    auto& camera = barButton(IMSendImageViewCtr::kCameraButtonTag);
    auto& album = barButton(IMSendImageViewCtr::kAlbumButtonTag);
    EXPECT_EQ(camera.frame(), (ui::Rect{20, 0, 120, 48}));
    EXPECT_EQ(album.frame(), (ui::Rect{180, 0, 120, 48}));
    EXPECT_EQ(camera.currentTitle(), "拍照");
    EXPECT_EQ(album.currentTitle(), "相册");
    auto* empty = screen->view()->viewWithTag(IMSendImageViewCtr::kEmptyViewTag);
    ASSERT_TRUE(empty);
    auto* picture = ui::drive::find<ui::ImageView>(*empty);
    ASSERT_TRUE(picture && picture->image());
    // area / 4 is 114, so the picture spans 114 to 214 and the label starts right below it. Both
    // are centred: 26 + 268 + 26 and 15 + 290 + 15 make 320.
    EXPECT_EQ(picture->frame(), (ui::Rect{26, area / 4, 268, 100}));
    auto* label = ui::drive::find<ui::Label>(*empty);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), (ui::Rect{15, area / 4 + 100, 290, 80}));
    EXPECT_NE(label->text(), "send_image_tool_empty") << "the string table has the text";
    ui::Renderer::saveScreenshotIfRequested(*window, "desk-pictures-empty");

    // Cancelling the camera changes nothing.
    ASSERT_TRUE(ui::drive::tap(camera));
    ui::drive::advance(1);
    ASSERT_TRUE(screen->cameraPicker());
    screen->cameraPicker()->cancel();
    ui::drive::advance(1);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(screen->view()->viewWithTag(IMSendImageViewCtr::kEmptyViewTag));
    EXPECT_TRUE(deskfs::is_empty(folder()));

    // Without a camera "拍照" opens nothing.
    photos::CameraSimulator::setAvailable(false);
    ASSERT_TRUE(ui::drive::tap(camera));
    ui::drive::advance(1);
    EXPECT_FALSE(presented());
}

TEST_F(DeskPicturesTest, CameraPictureIsScaledStoredRecordedAndUploaded) {
    // The stored height follows from the fixed width of 1080: 1080 * 2000 / 3000 = 720 and 1080 *
    // 480 / 640 = 810. The second picture is narrower than 1080, so it covers enlarging.
    struct Case {
        double width, height, storedHeight;
    } cases[] = {{3000, 2000, 720}, {640, 480, 810}};
    open();
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        peer::HttpReply held = peer::HttpReply::text("ok");
        // The server keeps its reply until releaseHeld(), so the checks before that call see the
        // state during the upload.
        held.hold = true;
        http_.on("POST", "/upload", held);
        clock_->advance(60);
        takePhoto(deskPicture(c.width, c.height, ui::Color::rgba(0.2, 0.5 + 0.2 * static_cast<double>(sent), 0.8)));
        EXPECT_FALSE(screen->view()->viewWithTag(IMSendImageViewCtr::kEmptyViewTag));
        ++sent;

        // One picture file, named by the MD5 of its bytes, 1080 wide, JPEG quality 0.6.
        ASSERT_TRUE(http_.waitForRequests(sent));
        auto* card = screen->cardAt(0);
        ASSERT_TRUE(card);
        const std::string name = card->imageName;
        ASSERT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{32}\\.jpg"))) << name;
        const std::string md5 = name.substr(0, 32);
        const std::string bytes = deskReadFile(folder() / name);
        EXPECT_EQ(DataAdditions::to_md5(bytes), md5);
        auto stored = ui::Image::fromFile((folder() / name).string());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->size(), (ui::Size{1080, c.storedHeight}));
        // Quality 60 scales the base values 16, 11 and 12 to 80 percent: 12.8, 8.8 and 9.6 round
        // to 13, 9 and 10.
        EXPECT_EQ(deskFirstQuantizers(bytes), (std::vector<int>{13, 9, 10})) << "libjpeg's quality 60";

        // Recorded as sent before the upload ends; the card shows the success mark meanwhile.
        EXPECT_EQ(storedResult(name), "1");
        EXPECT_TRUE(card->sendResult());
        EXPECT_TRUE(IMUIUtility::loadingView());
        auto request = http_.requestsTo("/upload").back();
        const std::string expected = "/upload?sid=500&did=500&dtp=1&tm=" +
                                     std::to_string(static_cast<int64_t>(takenAt * 1000)) + "&md5=" + md5 +
                                     "&name=" + name + "&len=" + std::to_string(bytes.size());
        EXPECT_EQ(request.target, expected);
        EXPECT_EQ(request.body, bytes);
        http_.releaseHeld();
        ASSERT_TRUE(uploadsDone(sent));
        EXPECT_EQ(storedResult(name), "1");
        EXPECT_TRUE(screen->cardAt(0)->sendResult());
    }
    // Newest on top; the older card has the connector.
    EXPECT_EQ(screen->imageArray.size(), 2u);
    auto* older = screen->cardAt(1);
    ASSERT_TRUE(older);
    // Cards are 130 high with gaps of 20: 20 + 130 + 20 = 170 for the second card, and 170 + 130 =
    // 300 for the content height.
    EXPECT_EQ(screen->cardAt(0)->frame(), (ui::Rect{20, 20, 280, 130}));
    EXPECT_EQ(older->frame(), (ui::Rect{20, 170, 280, 130}));
    EXPECT_EQ(screen->scrollView.lock()->contentSize(), (ui::Size{320, 300}));
    // Previews are 100 high and keep the stored shape: 1080 x 810 gives a width of 133.3, 1080 x
    // 720 gives 150.
    EXPECT_EQ(screen->cardAt(0)->imageView->frame(), (ui::Rect{17, 8, 100 * 1080 / 810.0, 100}));
    EXPECT_EQ(older->imageView->frame(), (ui::Rect{17, 8, 150, 100}));
    EXPECT_EQ(older->sendResultBtn->frame(), (ui::Rect{80, 108, 20, 20}));
    size_t files = std::distance(deskfs::directory_iterator(folder()), deskfs::directory_iterator());
    EXPECT_EQ(files, 2u);
}

TEST_F(DeskPicturesTest, FailedUploadStaysFailedAfterReopening) {
    http_.on("POST", "/upload", peer::HttpReply::text("", "text/plain", 500));
    open();
    takePhoto(deskPicture(300, 200, ui::Color::rgba(0.9, 0.1, 0.1)));
    ASSERT_TRUE(uploadsDone(1));
    const std::string first = screen->cardAt(0)->imageName;
    // A picture is recorded as sent while its upload runs, so the failure has to change both the
    // card and the row.
    EXPECT_FALSE(screen->cardAt(0)->sendResult());
    EXPECT_EQ(storedResult(first), "0");

    // Leaving while the upload runs still records its failure.
    peer::HttpReply held = peer::HttpReply::text("", "text/plain", 500);
    held.hold = true;
    http_.on("POST", "/upload", held);
    clock_->advance(5);
    takePhoto(deskPicture(300, 200, ui::Color::rgba(0.1, 0.1, 0.9)));
    ASSERT_TRUE(http_.waitForRequests(2));
    // Read now, because the screen is gone by the time the row is checked.
    const std::string second = screen->cardAt(0)->imageName;
    navigation->popViewController(false);
    ui::drive::settle();
    // Drops the test's own reference too, so the failure must be recorded without the test keeping
    // the screen alive. uploadsDone and storedResult do not use screen.
    screen.reset();
    http_.releaseHeld();
    ASSERT_TRUE(uploadsDone(2));
    EXPECT_EQ(storedResult(second), "0");

    open();
    ASSERT_EQ(screen->imageArray.size(), 2u);
    EXPECT_EQ(screen->cardAt(0)->imageName, second);
    EXPECT_EQ(screen->cardAt(1)->imageName, first);
    EXPECT_FALSE(screen->cardAt(0)->sendResult());
    EXPECT_FALSE(screen->cardAt(1)->sendResult());
    EXPECT_EQ(screen->cardAt(1)->sendResultBtn->currentImage(), ui::Image::named(IMDeskSendImageView::kFailureImage));
}

TEST_F(DeskPicturesTest, TwentyFiveSentShowTheTwentyNewestAndTheBrowserOpensOnTheTapped) {
    open();
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) {
        clock_->advance(1);
        // i * 9 runs from 0 to 216, so the 25 colours differ and both changing channels stay
        // between 0 and 1.
        takePhoto(deskPicture(60, 40, ui::Color::rgba(i * 9 / 255.0, 0.5, 1 - i * 9 / 255.0)));
        ASSERT_TRUE(uploadsDone(static_cast<size_t>(i) + 1));
        names.push_back(screen->cardAt(0)->imageName);
    }
    // The newest send fails: its card alone shows the failure mark.
    http_.on("POST", "/upload", peer::HttpReply::text("", "text/plain", 500));
    clock_->advance(1);
    takePhoto(deskPicture(45, 30, ui::Color::rgba(0.3, 0.3, 0.3)));
    ASSERT_TRUE(uploadsDone(26));
    names.push_back(screen->cardAt(0)->imageName);
    ui::Renderer::saveScreenshotIfRequested(*window, "desk-pictures");

    open();
    ASSERT_EQ(screen->imageArray.size(), 20u);
    // names is oldest first and holds 26 entries, so card 0 is names[25] and card 19 is names[6];
    // the six oldest are not shown.
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(screen->cardAt(i)->imageName, names[25 - i]) << i;
    EXPECT_FALSE(screen->cardAt(0)->sendResult());
    EXPECT_TRUE(screen->cardAt(1)->sendResult());
    EXPECT_FALSE(screen->cardAt(20));

    ASSERT_TRUE(ui::drive::tap(*screen->cardAt(2)->imageBtn));
    ui::drive::advance(1);
    auto browser = screen->photoBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    ASSERT_EQ(browser->photos().size(), 20u);
    EXPECT_TRUE(browser->photos()[2]->image);
    EXPECT_EQ(browser->photos()[2]->srcImageView(), screen->cardAt(2)->imageView);
    EXPECT_TRUE(browser->toolbar());
}

TEST_F(DeskPicturesTest, AlbumPictureIsMovedIntoThePictureFolder) {
    auto library = deskfs::path(photos::PhotoLibrary::shared().root()) / "Saved Photos";
    deskfs::create_directories(library);
    for (const char* id : {"A1", "A2"}) {
        auto png = deskPicture(40, 30, ui::Color::rgba(0.1, 0.7, 0.3))->pngData();
        std::ofstream(library / (std::string(id) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    open();
    ASSERT_TRUE(ui::drive::tap(barButton(IMSendImageViewCtr::kAlbumButtonTag)));
    ui::drive::advance(1);
    auto* album = dynamic_cast<IMAlbumViewController*>(presented());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->maxPhotoCount, 1u);
    ASSERT_EQ(album->viewControllers().size(), 2u);
    auto grid = std::dynamic_pointer_cast<IMPhotoAlbumBrowserViewController>(album->viewControllers()[1]);
    ASSERT_TRUE(grid);
    auto list = grid->browserView()->photoList;
    // Taps the tick mark of one cell; false means that the cell is not there or the tap failed.
    auto tick = [&](int index) {
        auto* cell = dynamic_cast<IMPhotoAlbumBrowserViewCell*>(list->cellForItemAtIndexPath({0, index}));
        return cell && ui::drive::tap(*cell->checkmarkView);
    };
    ASSERT_TRUE(tick(0));
    // The tap itself works, but one picture is already chosen and maxPhotoCount is 1, so the hint
    // appears.
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(IMUIUtility::hintView());
    EXPECT_EQ(IMUIUtility::hintView()->labelText() + IMUIUtility::hintView()->detailsLabelText(), "每次最多选择一张图片");
    grid->completeButtonOnTap(*grid->browserView());
    // One request in all, although two cells were tapped.
    ASSERT_TRUE(uploadsDone(1));
    ui::drive::advance(1);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(screen->view()->viewWithTag(IMSendImageViewCtr::kEmptyViewTag));
    auto* card = screen->cardAt(0);
    ASSERT_TRUE(card);
    const std::string bytes = deskReadFile(folder() / card->imageName);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(card->imageName, DataAdditions::to_md5(bytes) + ".jpg");
    EXPECT_TRUE(deskfs::is_empty(deskfs::path(IMLocalFileManager::imDocPath()) / "PhotoAlbumBrowserDirectory"))
        << "moved, not copied";
    EXPECT_EQ(storedResult(card->imageName), "1");

    // A library that cannot be read: the failure hint.
    IMUIUtility::resetForTesting();
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Denied);
    ASSERT_TRUE(ui::drive::tap(barButton(IMSendImageViewCtr::kAlbumButtonTag)));
    ui::drive::advance(1);
    ASSERT_TRUE(IMUIUtility::hintView());
    EXPECT_EQ(IMUIUtility::hintView()->labelText() + IMUIUtility::hintView()->detailsLabelText(), "访问相册失败");
}
