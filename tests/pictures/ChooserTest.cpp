/*
 * Follows pictures from the source sheet, through camera or album, into the chooser's grid and on
 * to its host. The fixture puts a chooser with a recording delegate on the root view, and choose()
 * opens the sheet and taps an entry by its text. Later tests open a thumbnail in the photo browser
 * to edit or delete it and check that grid, stored files, library and host agree. Others cover the
 * sheet's layout, the chooser's height and the file names made from the time. The clock is
 * advanced between steps so that animations finish before the next tap.
 */
#include "PicturesTest.h"

#include "foundation/NotificationCenter.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/TimeZone.h"
#include "photos/ImagePickerController.h"
#include "photos/PhotoLibrary.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/IMImageChooseView.h"
#include "pictures/PictureFiles.h"
#include "storage/files/IMLocalFileManager.h"
#include "widgets/IMUIUtility.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Keeps the added and updated items as well as the event names, so tests can look into the items
// and at the order of the calls.
struct HostRecorder : IMImageChooseViewDelegate {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<IMImageDragGridItem>> added, updated;
    void imageSelectViewControlViewSelectButtonOnTap(IMImageChooseView&) override { events.push_back("ask"); }
    void imageSelectViewAndAddItem(IMImageChooseView&, const std::shared_ptr<IMImageDragGridItem>& item) override {
        added.push_back(item);
        events.push_back("add");
    }
    // Notes how many thumbnails the grid still holds during the call, which reveals whether the
    // host is told before or after the view goes.
    void imageSelectViewAndRemoveItem(IMImageChooseView& chooser, const std::shared_ptr<IMDragGridItem>&) override {
        events.push_back("remove with " + std::to_string(chooser.imageListView()->itemViews().size()));
    }
    void imageSelectViewAndUpdateItem(IMImageChooseView&, const std::shared_ptr<IMImageDragGridItem>& item) override {
        updated.push_back(item);
        events.push_back("update");
    }
};

}  // namespace

class ChooserTest : public PicturesTest {
protected:
    // The base set-up comes first because it provides the root controller that the chooser is
    // added to. The final clock step completes the first layout.
    void SetUp() override {
        PicturesTest::SetUp();
        chooser = IMImageChooseView::make(ui::Rect{0, 64, 320, 90});
        chooser->delegate = host;
        chooser->setMaxImageCount(9);
        root->view()->addSubview(chooser);
        ui::drive::advance(0.5);
    }
    // Opens the source sheet from the empty-state button or the grid's add button, then taps a choice.
    void choose(const std::string& option) {
        // While the chooser is empty its control view covers the grid, so the grid's add button
        // can be tapped only once there is a picture.
        auto& button = chooser->currentImageCount == 0 ? *chooser->selectControlGroup()->selectButton
                                                       : *chooser->imageListView()->addButton();
        // A failed ASSERT in here leaves this helper only; the calling test carries on with its
        // next line.
        ASSERT_TRUE(ui::drive::tap(button));
        ui::drive::advance(0.5);
        auto* entry = ui::drive::findByText(*window, option);
        ASSERT_TRUE(entry) << option;
        ASSERT_TRUE(ui::drive::tap(*entry));
        ui::drive::advance(1);
    }
    // Throws when the index is out of range, and gives null when the item is not an image item.
    std::shared_ptr<IMImageDragGridItem> itemAt(size_t i) const {
        return std::dynamic_pointer_cast<IMImageDragGridItem>(chooser->imageListView()->itemViews().at(i)->itemData());
    }
    std::shared_ptr<HostRecorder> host = std::make_shared<HostRecorder>();
    std::shared_ptr<IMImageChooseView> chooser;
};

// Takes one picture through the camera and follows it to the stored file: the item holds a path
// relative to the document folder, and the file is scaled to a height of 1136 pixels.
TEST_F(ChooserTest, CameraPictureIsStoredScreenHighUnderATimeStamp) {
    photos::CameraSimulator::setNextPicture(quadrants(1632, 1224));  // landscape
    choose("拍 照");
    auto picker = std::dynamic_pointer_cast<photos::ImagePickerController>(chooser->picker);
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing);
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    EXPECT_FALSE(root->presentedViewController()) << "the camera is dismissed";
    ASSERT_EQ(host->added.size(), 1u);
    auto item = host->added[0];
    // The chooser marks camera pictures with 3; those from the album and from the editor carry 6.
    EXPECT_EQ(item->imageSource, 3);
    std::smatch m;
    // Seventeen digits: eight for the date, six for the time of day and three for the
    // milliseconds.
    ASSERT_TRUE(std::regex_match(item->sourceUrl, m, std::regex("CameraPhotoDirectory/(\\d{17})")));
    // Compares the year alone, as the remaining digits depend on the moment of the call.
    EXPECT_EQ(m[1].str().substr(0, 4), PictureFiles::timeStampName().substr(0, 4)) << "the calendar year";
    auto stored = ui::Image::fromFile(IMLocalFileManager::imDocPath() + "/" + item->sourceUrl);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelHeight(), 1136);
    // Landscape must survive the scaling: 1632 x 1224 at a height of 1136 is about 1515 wide.
    EXPECT_GT(stored->pixelWidth(), stored->pixelHeight());
    EXPECT_EQ(host->events, (std::vector<std::string>{"ask", "add"}));
    EXPECT_TRUE(chooser->selectControlGroup()->isHidden());
}

// Three ways for the camera to add nothing: no camera, a folder that cannot be created, and a
// medium of the wrong type. They differ in what happens to the picker: never made, dismissed, or
// left open.
TEST_F(ChooserTest, CameraMissingOrFolderBlockedAddsNothing) {
    photos::CameraSimulator::setAvailable(false);
    choose("拍 照");
    EXPECT_FALSE(chooser->picker);
    EXPECT_FALSE(root->presentedViewController());

    photos::CameraSimulator::setAvailable(true);
    // A plain file takes the folder's name, so the folder cannot be made and the picture cannot be
    // stored. The temporary stream closes the file at the end of the statement.
    std::ofstream(IMLocalFileManager::imDocPath() + "/CameraPhotoDirectory") << "in the way";
    choose("拍 照");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    EXPECT_TRUE(host->added.empty());
    EXPECT_FALSE(root->presentedViewController()) << "the picker is still dismissed";

    // A medium that is no picture is ignored and the picker stays.
    fs::remove(IMLocalFileManager::imDocPath() + "/CameraPhotoDirectory");
    // The second argument is the media type the simulated camera reports; the chooser has to go by
    // it even though an image is supplied.
    photos::CameraSimulator::setNextPicture(quadrants(10, 10), "public.movie");
    choose("拍 照");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_TRUE(host->added.empty());
}

// Starts with two items, so nine allowed leave seven places for the album. The pictures are ticked
// out of order to show that they arrive in the order of ticking.
TEST_F(ChooserTest, AlbumOpensWithTheFreePlacesAndAddsInItsOrder) {
    for (int i = 1; i <= 4; ++i) addLibraryPicture("Saved Photos", "A" + std::to_string(i), quadrants(30, 20));
    auto two = std::vector<std::shared_ptr<IMDragGridItem>>{};
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_shared<IMImageDragGridItem>();
        two.push_back(item);
    }
    chooser->imageListView()->setItems(two);
    ui::drive::advance(0.5);
    choose("从相册选择");
    // The presented controller comes as a plain pointer that the root keeps alive. The empty
    // deleter wraps it for the cast without taking ownership, so `album` must not be used after
    // the dismissal.
    auto album = std::dynamic_pointer_cast<IMAlbumViewController>(std::shared_ptr<ui::ViewController>(
        root->presentedViewController(), [](ui::ViewController*) {}));
    ASSERT_TRUE(album);
    EXPECT_EQ(album->maxPhotoCount, 7u);
    ASSERT_EQ(album->viewControllers().size(), 2u);
    // The album opens with two screens on its stack, and the second is already the picture grid.
    auto grid = std::dynamic_pointer_cast<IMPhotoAlbumBrowserViewController>(album->viewControllers()[1]);
    auto list = grid->browserView()->photoList;
    // Rows count from zero, so 3, 0, 2 tick A4, A1 and A3, the order expected in `sources`.
    for (int index : {3, 0, 2}) {
        auto* cell = dynamic_cast<IMPhotoAlbumBrowserViewCell*>(list->cellForItemAtIndexPath({0, index}));
        ASSERT_TRUE(cell && ui::drive::tap(*cell->checkmarkView));
    }
    ASSERT_TRUE(ui::drive::tap(*grid->browserView()->completeButton));
    // The pictures arrive through the run loop after the button was tapped, so the test waits for
    // the third.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return host->added.size() == 3; }, 10));
    ui::drive::advance(1);
    EXPECT_FALSE(root->presentedViewController()) << "dismissed once, by the chooser";
    std::vector<std::string> sources;
    for (auto& item : host->added) {
        EXPECT_EQ(item->imageSource, 6);
        // The pointer form of any_cast gives null for another type instead of throwing, so this
        // checks that a library record is attached.
        EXPECT_TRUE(std::any_cast<std::shared_ptr<IMPhotoItem>>(&item->userData));
        sources.push_back(item->sourceUrl);
    }
    EXPECT_EQ(sources, (std::vector<std::string>{"PhotoAlbumBrowserDirectory/A4", "PhotoAlbumBrowserDirectory/A1",
                                                 "PhotoAlbumBrowserDirectory/A3"}));
    EXPECT_EQ(chooser->imageListView()->itemViews().size(), 5u);
    // Five pictures and the add button fill six cells. Four fit in a row, so there are two rows:
    // 90 + 78 = 168.
    EXPECT_EQ(chooser->frame().size.height, 168);
}

// A refused library shows a passing message but leaves the album open. The limit and cancel
// callbacks are then called on the chooser directly, without picking a picture.
TEST_F(ChooserTest, AlbumRefusalAndLimitShowTheirTexts) {
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Restricted);
    choose("从相册选择");
    auto* hud = ui::drive::findByText(*window, "无法访问本地相册!");
    ASSERT_TRUE(hud);
    EXPECT_TRUE(ui::drive::findByText(*window, "请到\"设置->隐私->照片\"更改访问权限"));
    // choose() has already let one second pass, less than the 1.2 s the message stays. Two more
    // take it past that.
    ui::drive::advance(2);
    EXPECT_FALSE(ui::drive::findByText(*window, "无法访问本地相册!")) << "gone after 1.2 s";
    auto album = dynamic_cast<IMAlbumViewController*>(root->presentedViewController());
    ASSERT_TRUE(album);
    chooser->arriveMaxPhotoCountLimit(*album);
    ASSERT_TRUE(IMUIUtility::hintView());
    EXPECT_TRUE(ui::drive::findByText(*window, "所选照片已经达到最大张数！"));
    chooser->photoBrowserSelectCancel(*album);
    ui::drive::advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

// Edits the second of two camera pictures. The grid must keep the view and swap its item, tell the
// host once, and attach the library record when the save is done.
TEST_F(ChooserTest, EditedPictureReplacesItsThumbnailInPlace) {
    photos::CameraSimulator::setNextPicture(quadrants(400, 300));
    for (int i = 0; i < 2; ++i) {
        choose("拍 照");
        ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
        ui::drive::advance(1);
    }
    ASSERT_EQ(host->added.size(), 2u);
    // View and item are both remembered: the view has to be the same afterwards, the item a new
    // one.
    auto secondView = chooser->imageListView()->itemViews()[1];
    auto before = itemAt(1);
    ASSERT_TRUE(ui::drive::tap(*secondView));
    ui::drive::advance(1);
    auto* nav = dynamic_cast<ui::NavigationController*>(root->presentedViewController());
    ASSERT_TRUE(nav);
    auto browser = std::dynamic_pointer_cast<PhotoBrowserViewController>(nav->viewControllers().front());
    ASSERT_TRUE(browser);
    // Tapping the second thumbnail must open the browser at that picture, not at the first.
    EXPECT_EQ(browser->pageLabel()->text(), "2 / 2");
    ASSERT_TRUE(ui::drive::tap(*browser->editPhotoButton()));
    ui::drive::advance(1);
    auto editor = std::dynamic_pointer_cast<EditPhotoViewController>(nav->viewControllers().back());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(ui::drive::tap(*editor->contentView()->rotateButton));
    ASSERT_TRUE(ui::drive::tap(*editor->contentView()->finishButton));
    // The thumbnail takes the written file at once, in its place.
    auto after = itemAt(1);
    ASSERT_NE(after, before);
    EXPECT_EQ(after->imageSource, 6);
    EXPECT_TRUE(std::regex_match(after->sourceUrl, std::regex("EditPhotoDirectory/\\d{17}")));
    EXPECT_EQ(chooser->imageListView()->itemViews()[1], secondView);
    EXPECT_EQ(host->updated.size(), 1u);
    // Saving to the library ends later than the swap; until then the item has a file but no
    // record.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return after->userData.has_value(); }, 5));
    auto record = std::any_cast<std::shared_ptr<IMPhotoItem>>(after->userData);
    EXPECT_EQ(record->photoUrl, after->sourceUrl);
    EXPECT_TRUE(fs::exists(fs::path(photos::PhotoLibrary::shared().root()) / "Albums" / "Qvmorvel" / (record->photoId + ".png")));
    auto shown = std::dynamic_pointer_cast<IMImageDragGridItemView>(secondView)->imageView()->image();
    ASSERT_TRUE(shown);
    // The camera file was 1136 high and about 1515 wide, so after the rotation 1136 is the width.
    EXPECT_EQ(shown->size().width, 1136) << "the turned picture: taller than wide now";
    EXPECT_GT(shown->size().height, shown->size().width);
}

TEST_F(ChooserTest, FailedLibrarySaveKeepsTheNewThumbnail) {
    photos::CameraSimulator::setNextPicture(quadrants(400, 300));
    choose("拍 照");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    // Switched on after the picture was added, so it is the save after editing that fails.
    photos::PhotoLibrary::shared().setFailWrites(true);
    auto view = chooser->imageListView()->itemViews()[0];
    ASSERT_TRUE(ui::drive::tap(*view));
    ui::drive::advance(1);
    auto* nav = dynamic_cast<ui::NavigationController*>(root->presentedViewController());
    auto browser = std::dynamic_pointer_cast<PhotoBrowserViewController>(nav->viewControllers().front());
    ASSERT_TRUE(ui::drive::tap(*browser->editPhotoButton()));
    ui::drive::advance(1);
    auto editor = std::dynamic_pointer_cast<EditPhotoViewController>(nav->viewControllers().back());
    ASSERT_TRUE(ui::drive::tap(*editor->contentView()->rotateButton));
    ASSERT_TRUE(ui::drive::tap(*editor->contentView()->finishButton));
    // Runs the waiting work, including the failing save, so the message is up before it is looked
    // for.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ui::drive::findByText(*window, "存储编辑后的图片到相册时出现错误！"));
    auto item = itemAt(0);
    EXPECT_TRUE(std::regex_match(item->sourceUrl, std::regex("EditPhotoDirectory/\\d{17}")));
    // The new file stays on show, but without a library entry there is no record to attach.
    EXPECT_FALSE(item->userData.has_value());
}

// Deleting in the browser must reach the host while the thumbnail still exists, and then return
// the chooser to its empty state.
TEST_F(ChooserTest, DeleteInTheBrowserTellsTheHostFirst) {
    photos::CameraSimulator::setNextPicture(quadrants(40, 30));
    choose("拍 照");
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ui::drive::advance(1);
    ASSERT_TRUE(ui::drive::tap(*chooser->imageListView()->itemViews()[0]));
    ui::drive::advance(1);
    auto* nav = dynamic_cast<ui::NavigationController*>(root->presentedViewController());
    auto browser = std::dynamic_pointer_cast<PhotoBrowserViewController>(nav->viewControllers().front());
    ASSERT_TRUE(ui::drive::tap(*browser->delPhotoBotton()));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(1);
    EXPECT_EQ(host->events.back(), "remove with 1") << "told before the thumbnail goes";
    EXPECT_TRUE(chooser->imageListView()->itemViews().empty());
    EXPECT_FALSE(chooser->selectControlGroup()->isHidden()) << "empty again: the control view is back";
    EXPECT_EQ(chooser->frame().size.height, 90);
}

TEST_F(ChooserTest, OptionSheetGeometryAndDismissal) {
    auto sheet = ui::make<IMImageChooseOptionView>();
    struct Sheet : IMImageChooseOptionViewDelegate {
        std::vector<std::string> taps;
        void chooseOptionViewCancelButtonOnTap(IMImageChooseOptionView&) override { taps.push_back("cancel"); }
        void chooseOptionViewPhotoButtonOnTap(IMImageChooseOptionView&) override { taps.push_back("photo"); }
    };
    auto recorder = std::make_shared<Sheet>();
    sheet->delegate = recorder;
    sheet->showView();
    ui::drive::advance(0.5);
    EXPECT_EQ(sheet->frame(), window->bounds());
    // On the 568-point window the cancel button ends at 558, 10 above the edge. The photo button
    // ends 8 above it, at 505, and the camera button half a point above that, at 459.5.
    EXPECT_EQ(ui::drive::frameInWindow(*sheet->cancelButton), (ui::Rect{10, 513, 300, 45}));
    EXPECT_EQ(ui::drive::frameInWindow(*sheet->photoButton), (ui::Rect{10, 460, 300, 45}));
    EXPECT_EQ(ui::drive::frameInWindow(*sheet->cameraButton), (ui::Rect{10, 414.5, 300, 45}));
    // The point lies above the topmost button, which starts at 414.5. A tap outside the buttons
    // counts as cancel.
    ASSERT_TRUE(ui::drive::tapAt({160, 200}));
    ui::drive::advance(0.5);
    EXPECT_EQ(recorder->taps, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(sheet->superview());

    auto second = ui::make<IMImageChooseOptionView>();
    second->delegate = recorder;
    second->showView();
    ui::drive::advance(0.5);
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(0.5);
    EXPECT_FALSE(second->superview());
    // Both sheets share the recorder, so the single entry is the cancel from the first.
    EXPECT_EQ(recorder->taps.size(), 1u) << "a kick-out tells nobody";
}

// The height depends on the cells in use: the pictures plus the add button while it shows, four to
// a row, 90 for the first row and 78 for each further one. Eight of nine give 8 + 1 = 9 cells,
// three rows and 246; eight of eight lose the button and need two rows, 168. A limit of 0 means
// none, so twelve pictures and the button fill four rows, 324.
TEST_F(ChooserTest, HeightAndAddButtonFollowTheCount) {
    struct Case {
        size_t max, count;
        double height;
        bool addButton;
    } cases[] = {{9, 0, 90, true},  {9, 1, 90, true},   {9, 3, 90, true},   {9, 4, 168, true}, {9, 7, 168, true},
                 {9, 8, 246, true}, {9, 9, 246, false}, {8, 8, 168, false}, {8, 7, 168, true}, {0, 12, 324, true}};
    for (auto& c : cases) {
        // The limit goes first, because the grid cuts a list it is given down to its limit. One
        // chooser serves the whole table, so the last case has to get past the limit of 8 left by
        // the one before.
        chooser->setMaxImageCount(c.max);
        std::vector<std::shared_ptr<IMDragGridItem>> items;
        for (size_t i = 0; i < c.count; ++i) items.push_back(std::make_shared<IMImageDragGridItem>());
        chooser->imageListView()->setItems(items);
        ui::drive::advance(0.5);
        std::string name = std::to_string(c.count) + " of " + std::to_string(c.max);
        EXPECT_EQ(chooser->frame().size.height, c.height) << name;
        EXPECT_EQ(chooser->currentImageCount, long(c.count)) << name;
        auto add = chooser->imageListView()->addButton();
        // A button that does not exist and one that is hidden both count as no button; the first
        // half guards against the null.
        EXPECT_EQ(add && !add->isHidden(), c.addButton) << name;
        EXPECT_EQ(!chooser->selectControlGroup()->isHidden(), c.count == 0) << name;
    }
}

TEST(PictureFilesTest, TimeStampNamesUseTheCalendarYear) {
    // Fixes the zone, so the expected names do not depend on the machine running the test.
    fd::TimeZone::setDevice(fd::TimeZone::utc());
    // Days whose week-based year is another one.
    struct Case {
        double time;
        std::string name;
    } cases[] = {{1735560000.123, "20241230120000123"}, {1672574400.5, "20230101120000500"}};
    for (auto& c : cases) {
        fd::ManualClock::install(c.time);
        EXPECT_EQ(PictureFiles::timeStampName(), c.name);
    }
    // The zone is a process-wide setting, so the override is taken back for the tests that follow.
    fd::TimeZone::setDevice(std::nullopt);
}
