/*
 * Drives the album picker by simulated taps over a photo library kept as files on disk, and checks
 * what the user sees and what the delegate is told. A test first arranges the library, because the
 * picker reads it while opening, then presents the picker, ticks photos in the grid and completes.
 * Completion is asynchronous: the ticked photos are written as files off the main thread and the
 * delegate hears of it through the main run loop, so tests wait there before reading the result.
 * Grid and preview work on one shared list of ticks, whose order is the order of the result.
 */
#include "PicturesTest.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "photos/PhotoLibrary.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/PictureFiles.h"
#include "storage/files/IMLocalFileManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Turns each delegate call into a short string, so that a test can compare the whole sequence of
// calls, including that nothing else was reported.
struct PickerRecorder : IMAlbumViewControllerDelegate {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<IMPhotoItem>> result;
    // Kept apart from the result, since a completion may carry no photos; an empty result alone
    // would not tell "finished with nothing" from "not finished yet".
    bool completed = false;
    void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string& message,
                                                       long code) override {
        events.push_back("fail " + message + " " + std::to_string(code));
    }
    void photoBrowserSelectCancel(IMAlbumViewController&) override { events.push_back("cancel"); }
    void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController&,
                                                     const std::vector<std::shared_ptr<IMPhotoItem>>& items) override {
        completed = true;
        result = items;
        events.push_back("complete " + std::to_string(items.size()));
    }
    void arriveMaxPhotoCountLimit(IMAlbumViewController&) override { events.push_back("limit"); }
    void photoBrowserBackClick(IMAlbumViewController&) override { events.push_back("back"); }
    void photoBrowserReView(IMAlbumViewController&) override { events.push_back("review"); }
};

}  // namespace

// The photo at index i of the first album is S(i+1), so tick(4) means S5; the expected ids below
// rest on this.
class AlbumPickerTest : public PicturesTest {
protected:
    // The base set-up runs first, so the library it prepares is there when the nine photos are
    // added. Each has its own width, 41 to 49, at a height of 30.
    void SetUp() override {
        PicturesTest::SetUp();
        for (int i = 1; i <= 9; ++i) addLibraryPicture("Saved Photos", "S" + std::to_string(i), quadrants(40 + i, 30));
    }
    // A max of 0 sets no limit. The clock is moved on after presenting, so that the picker and the
    // grid it pushes are in place when this returns.
    std::shared_ptr<IMAlbumViewController> open(size_t max) {
        picker = IMAlbumViewController::albumViewController();
        picker->maxPhotoCount = max;
        picker->albumViewControllerDelegate = recorder;
        root->presentViewController(picker, true);
        ui::drive::advance(1);
        return picker;
    }
    std::shared_ptr<IMPhotoAlbumBrowserViewController> grid() const {
        // The grid stands on the album list; a preview may be above it.
        auto& stack = picker->viewControllers();
        // A stack of one is the album list alone, as with an empty library, refused access or
        // after Back; there is then no grid and this gives null. Callers that go on to use the
        // grid need it open.
        return stack.size() > 1 ? std::dynamic_pointer_cast<IMPhotoAlbumBrowserViewController>(stack[1]) : nullptr;
    }
    // Taps the tick of the photo at `index` of the album.
    bool tick(size_t index) {
        // A list has cells only for what is on screen, so the photo is scrolled into view and the
        // layout settled before its cell is asked for. The result says that the tap landed, not
        // that the photo is now ticked: a tap refused by the limit still gives true.
        auto list = grid()->browserView()->photoList;
        ui::IndexPath path{0, static_cast<int>(index)};
        list->scrollRectToVisible(list->frameForItemAtIndexPath(path), false);
        ui::drive::settle();
        auto* cell = dynamic_cast<IMPhotoAlbumBrowserViewCell*>(list->cellForItemAtIndexPath(path));
        return cell && ui::drive::tap(*cell->checkmarkView);
    }
    std::vector<std::string> ids(const std::vector<std::shared_ptr<IMPhotoItem>>& items) const {
        std::vector<std::string> out;
        for (auto& i : items) out.push_back(i->photoId);
        return out;
    }
    std::shared_ptr<PickerRecorder> recorder = std::make_shared<PickerRecorder>();
    std::shared_ptr<IMAlbumViewController> picker;
};

TEST_F(AlbumPickerTest, OpensOnTheFirstAlbumScrolledToTheNewest) {
    addLibraryPicture("Albums/Empty", "unused", quadrants(4, 4));
    // Adding a picture and deleting it again leaves an album folder with nothing in it.
    fs::remove(fs::path(photos::PhotoLibrary::shared().root()) / "Albums" / "Empty" / "unused.png");
    fs::create_directories(fs::path(photos::PhotoLibrary::shared().root()) / "Albums" / "Clips");
    // The content is no real movie; the file is still counted as one item of its album.
    std::ofstream(fs::path(photos::PhotoLibrary::shared().root()) / "Albums" / "Clips" / "c1.mov") << "movie";
    // Twenty-one more beside the nine of the set-up make 30, enough for the grid to have to
    // scroll.
    for (int i = 10; i <= 30; ++i) addLibraryPicture("Saved Photos", "S" + std::to_string(i), quadrants(20, 20));
    open(0);
    ASSERT_EQ(picker->viewControllers().size(), 2u) << "list, then the first album's grid";
    auto list = picker->albumListViewController()->dataSource();
    ASSERT_EQ(list.size(), 2u) << "the empty album is left out, the one with a video is listed";
    EXPECT_EQ(list[0]->name, "相机胶卷") << "the phone's own album in the app's language";
    EXPECT_EQ(list[0]->count, 30u);
    EXPECT_EQ(list[1]->name, "Clips");
    EXPECT_EQ(list[1]->count, 1u);
    EXPECT_TRUE(picker->albumListViewController()->listView()->emptyLabel->isHidden());
    auto g = grid();
    EXPECT_EQ(g->browserView()->titleView->titleText(), "相机胶卷");
    EXPECT_EQ(g->assetsArray().size(), 30u);
    auto photoList = g->browserView()->photoList;
    // Four squares of 73.75 and five gaps of 5 make 320.
    EXPECT_EQ(photoList->frameForItemAtIndexPath({0, 0}), (ui::Rect{5, 5, 73.75, 73.75}));
    // The list's own selection, on the last of the 30 items, is a different thing from the ticks,
    // which stay empty.
    EXPECT_EQ(photoList->indexPathsForSelectedItems(), (std::vector<ui::IndexPath>{{0, 29}}));
    EXPECT_TRUE(g->selectedAssetsArray()->empty()) << "selecting the newest ticks nothing";
    EXPECT_GT(photoList->contentOffset().y, 0);
    // Nothing ticked: "完成" takes no taps, "预览" is off, the count is hidden and grey.
    auto view = g->browserView();
    EXPECT_FALSE(view->completeButton->isUserInteractionEnabled());
    EXPECT_FALSE(view->reviewButton->isEnabled());
    EXPECT_TRUE(view->completeButton->markLabel->isHidden());
}

TEST_F(AlbumPickerTest, TicksUpToTheLimitAndReturnFilesInTickOrder) {
    open(3);
    ASSERT_TRUE(tick(4));
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(tick(7));
    auto view = grid()->browserView();
    EXPECT_EQ(view->completeButton->markLabel->text(), "（3）");
    EXPECT_FALSE(view->completeButton->markLabel->isHidden());
    EXPECT_TRUE(view->reviewButton->isEnabled());
    EXPECT_EQ(view->completeButton->titleLabel->textColor(), view->completeButton->markLabel->textColor());
    ASSERT_TRUE(tick(8));
    // Only the fourth tick reports the limit; reaching it with the third is silent. The refused
    // photo is not added, so the count stays at 3.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"limit"}));
    EXPECT_EQ(grid()->selectedAssetsArray()->size(), 3u);
    // Unticking is always possible; ticking again moves a photo to the end.
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(tick(1));
    // Called directly: the files are written off the main thread, the report comes through the loop.
    grid()->completeButtonOnTap(*view);
    EXPECT_FALSE(view->loadingView->isHidden()) << "the overlay takes every touch while the files are written";
    // Gives up after 10 seconds and returns false, so a completion that never comes fails the test
    // instead of hanging it.
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    // Ticked as S5, S2, S8; unticking S2 leaves S5, S8, and ticking it again appends it.
    EXPECT_EQ(ids(recorder->result), (std::vector<std::string>{"S5", "S8", "S2"}));
    for (auto& item : recorder->result) {
        // The path is relative to the documents folder, which has to be put in front to open the
        // file.
        EXPECT_EQ(item->photoUrl, "PhotoAlbumBrowserDirectory/" + item->photoId);
        auto picture = ui::Image::fromFile(IMLocalFileManager::imDocPath() + "/" + item->photoUrl);
        ASSERT_TRUE(picture) << item->photoUrl;
    }
    EXPECT_TRUE(view->loadingView->isHidden());
}

TEST_F(AlbumPickerTest, TicksChangedDuringTheWritingDoNotDisturbIt) {
    open(0);
    ASSERT_TRUE(tick(1));
    ASSERT_TRUE(tick(3));
    grid()->completeButtonOnTap(*grid()->browserView());
    // As the preview's tick could, while the files are written.
    grid()->selectedAssetsArray()->clear();
    // Puts S6 in place of both ticked photos before the main loop has run again.
    grid()->selectedAssetsArray()->push_back(grid()->assetsArray()[5]);
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    // Still the two photos ticked when "完成" was tapped, so the writing must work on its own copy
    // of the ticks and not on the shared list.
    EXPECT_EQ(ids(recorder->result), (std::vector<std::string>{"S2", "S4"}));
}

TEST_F(AlbumPickerTest, UnwritableFolderLeavesPhotosOut) {
    open(0);
    ASSERT_TRUE(tick(0));
    // A file where the folder should be: nothing can be written there.
    std::ofstream(IMLocalFileManager::imDocPath() + "/PhotoAlbumBrowserDirectory") << "in the way";
    ASSERT_TRUE(ui::drive::tap(*grid()->browserView()->completeButton));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    EXPECT_TRUE(recorder->result.empty()) << "still reported, with nothing in it";
}

// A library whose albums hold nothing: the list says so under its title bar, and no grid opens.
TEST_F(AlbumPickerTest, AnEmptyLibrarySaysSo) {
    // Removes the nine photos of the set-up too; it has to happen before the picker opens and
    // reads the library.
    fs::remove_all(photos::PhotoLibrary::shared().root());
    open(0);
    EXPECT_EQ(picker->viewControllers().size(), 1u) << "no grid";
    auto view = picker->albumListViewController()->listView();
    EXPECT_FALSE(view->emptyLabel->isHidden());
    EXPECT_EQ(view->emptyLabel->text(), "您的相册没有照片");
    EXPECT_GE(view->emptyLabel->frame().y(), view->titleView->frame().maxY());
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(AlbumPickerTest, RefusedAccessReportsEachEnumeration) {
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Denied);
    open(0);
    // Opening enumerates the library three times, and each refusal is reported by itself, not
    // merged into one.
    EXPECT_EQ(recorder->events, (std::vector<std::string>(3, "fail 用户已经拒绝访问！ -3311")));
    EXPECT_EQ(picker->viewControllers().size(), 1u) << "no grid";
    ASSERT_TRUE(ui::drive::tap(*picker->albumListViewController()->listView()->rightButton));
    EXPECT_EQ(recorder->events.back(), "cancel");
}

TEST_F(AlbumPickerTest, BackDiscardsTicksAndAnotherAlbumStartsEmpty) {
    addLibraryPicture("Albums/Trips", "T1", quadrants(30, 30));
    open(0);
    ASSERT_TRUE(tick(2));
    ASSERT_TRUE(ui::drive::tap(*grid()->browserView()->leftButton));
    ui::drive::advance(1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"back"}));
    ASSERT_EQ(picker->viewControllers().size(), 1u);
    auto table = picker->albumListViewController()->tableView();
    // Row 0 is the phone's own album, so row 1 is "Trips".
    ASSERT_TRUE(ui::drive::selectRow(*table, {0, 1}));
    ui::drive::advance(1);
    ASSERT_EQ(picker->viewControllers().size(), 2u);
    EXPECT_EQ(grid()->browserView()->titleView->titleText(), "Trips");
    EXPECT_TRUE(grid()->selectedAssetsArray()->empty());
    ASSERT_TRUE(tick(0));
    ASSERT_TRUE(ui::drive::tap(*grid()->browserView()->completeButton));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    // S3, ticked before going back, must not turn up here.
    EXPECT_EQ(ids(recorder->result), (std::vector<std::string>{"T1"}));
}

TEST_F(AlbumPickerTest, PreviewSharesTheTicks) {
    open(2);
    ASSERT_TRUE(tick(0));
    // A tap on the fifth photo opens the preview there.
    auto list = grid()->browserView()->photoList;
    // The grid opens scrolled towards the newest photo; from the top, the fifth is sure to have a
    // cell. The tap goes to the cell itself, as one on its tick would only tick it.
    list->setContentOffset({0, 0});
    ui::drive::settle();
    auto* fifth = list->cellForItemAtIndexPath({0, 4});
    ASSERT_TRUE(fifth);
    ASSERT_TRUE(ui::drive::tap(*fifth));
    ui::drive::advance(1);
    auto preview = std::dynamic_pointer_cast<IMPhotoPreViewController>(picker->viewControllers().back());
    ASSERT_TRUE(preview);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"review"}));
    EXPECT_EQ(preview->pageLabel()->text(), "5 / 9");
    // The count stands in front of the translucent top bar, not dimmed under it.
    const auto& parts = preview->view()->subviews();
    const auto at = [&](const ui::View* v) {
        // Later subviews are drawn over earlier ones, so a greater position means further in
        // front.
        return std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.get() == v; });
    };
    EXPECT_GT(at(preview->pageLabel().get()), at(preview->topView.get()));
    EXPECT_FALSE(preview->selectedBox->selected());
    ASSERT_TRUE(ui::drive::tap(*preview->selectedBox));
    EXPECT_EQ(grid()->selectedAssetsArray()->size(), 2u);
    EXPECT_TRUE(grid()->assetsArray()[4]->selected()) << "the grid's item follows";
    // The next page's photo cannot be ticked: the limit of 2 is reached.
    preview->photoScrollView()->setContentOffset({340 * 5, 0});
    ui::drive::settle();
    EXPECT_EQ(preview->pageLabel()->text(), "6 / 9");
    ASSERT_TRUE(ui::drive::tap(*preview->selectedBox));
    EXPECT_FALSE(preview->selectedBox->selected());
    EXPECT_EQ(recorder->events.back(), "limit");
    // Unticking the fifth in the preview unticks it in the grid; Back updates the count.
    preview->photoScrollView()->setContentOffset({340 * 4, 0});
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tap(*preview->selectedBox));
    EXPECT_FALSE(grid()->assetsArray()[4]->selected());
    ASSERT_TRUE(ui::drive::tap(*preview->leftButton));
    ui::drive::advance(1);
    // S5 was ticked and unticked in the preview, which leaves only S1.
    EXPECT_EQ(grid()->browserView()->mark(), 1);

    // "预览" shows the ticked photos only; "完成" there finishes the picker.
    ASSERT_TRUE(tick(6));
    ASSERT_TRUE(ui::drive::tap(*grid()->browserView()->reviewButton));
    ui::drive::advance(1);
    preview = std::dynamic_pointer_cast<IMPhotoPreViewController>(picker->viewControllers().back());
    ASSERT_TRUE(preview);
    // S1 and S7, not the album's nine, so the page label counts to 2.
    EXPECT_EQ(preview->photos().size(), 2u);
    EXPECT_EQ(preview->pageLabel()->text(), "1 / 2");
    ASSERT_TRUE(ui::drive::tap(*preview->completeButton()));
    ASSERT_TRUE(fd::RunLoop::main().runUntil([&] { return recorder->completed; }, 10));
    EXPECT_EQ(ids(recorder->result), (std::vector<std::string>{"S1", "S7"}));
}

TEST_F(AlbumPickerTest, KickOutClosesThePickerSilently) {
    open(0);
    ASSERT_TRUE(tick(0));
    // Stands for the session being ended elsewhere: the picker listens for this notification and
    // dismisses itself.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(1);
    EXPECT_FALSE(root->presentedViewController());
    // Neither "cancel" nor "complete" is reported, although a photo was ticked.
    EXPECT_TRUE(recorder->events.empty());
}
