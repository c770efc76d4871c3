/*
 * Opens an album picker over the root controller and checks its ticks, its selection limit, its
 * alerts and the layout of its grid. The picker reports through a fail block and a finish block,
 * which open() ties to fields of the fixture, where a test reads the outcome. A test that opens a
 * second picker first dismisses the one before, because the same root presents both.
 */
#include "PicturesTest.h"

#include "foundation/RunLoop.h"
#include "photos/PhotoLibrary.h"
#include "pictures/PqIPCAssetsController.h"
#include "pictures/PqImagePickerController.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Answers the picker's question about single selection. An empty value gives no preference; with 1
// the tick moves to the picture tapped last.
struct Behaviour : PqImagePickerControllerDelegate {
    std::optional<int> behaviour;
    std::optional<int> selectionBehaviorInSingleSelectionModeForPqImagePickerController(PqImagePickerController&) override {
        return behaviour;
    }
};

// Takes the last alert found as the front one and gives null without any, so it also serves to
// check that no alert is up.
ui::AlertView* frontAlert(ui::View& root) {
    auto all = ui::drive::findAll<ui::AlertView>(root);
    return all.empty() ? nullptr : all.back();
}

}  // namespace

class PqPickerTest : public PicturesTest {
protected:
    // Does not clear the result fields, so a test that opens twice resets what it wants to check
    // again. The blocks capture the fixture and must not run after it is gone.
    std::shared_ptr<PqImagePickerController> open(uint64_t max, std::vector<std::shared_ptr<photos::Asset>> presets = {},
                                                  std::shared_ptr<Behaviour> delegate = nullptr) {
        picker = ui::make<PqImagePickerController>(
            delegate, [this](const std::optional<std::string>& e) { failed = true, error = e; },
            [this](const std::vector<std::shared_ptr<photos::Asset>>& a) { finished = a, didFinish = true; }, max, true,
            std::vector<std::any>{}, false);
        // Set before the picker is presented, so that the grid finds the presets when it loads.
        picker->selection = std::move(presets);
        root->presentViewController(picker, false);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return picker->gridController() != nullptr; }, 10));
        ui::drive::advance(1);
        return picker;
    }
    // The result says that the touch landed, not that the picture got ticked: a tap refused by the
    // limit returns true as well.
    bool tap(size_t index) {
        auto grid = picker->gridController();
        auto& item = *grid->assets().at(index);
        // Four pictures make a row, so index 8 is in row 2; the row has to be on screen before it
        // can be touched.
        grid->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(index / 4)}, ui::TableViewScrollPosition::Middle, false);
        ui::drive::settle();
        bool ok = ui::drive::tap(item);
        ui::drive::settle();
        return ok;
    }
    void dismissAlert(const std::string& button) {
        ASSERT_TRUE(ui::drive::tapAlertButton(button));
        ui::drive::advance(0.5);
    }
    size_t ticked() const {
        size_t n = 0;
        for (auto& item : picker->gridController()->assets()) n += item->selected();
        return n;
    }
    // File times rise with the numbers, so grid index 0 is Q1 and index 8 is Q9.
    void addPhotos(int count) {
        for (int i = 1; i <= count; ++i) addLibraryPicture("Saved Photos", "Q" + std::to_string(i), quadrants(30, 30));
    }
    std::shared_ptr<PqImagePickerController> picker;
    bool failed = false, didFinish = false;
    std::optional<std::string> error;
    std::vector<std::shared_ptr<photos::Asset>> finished;
};

TEST_F(PqPickerTest, PresetsCountAgainstTheMaximum) {
    addPhotos(9);
    auto group = photos::AssetsGroup("x", photos::GroupSavedPhotos, photos::PhotoLibrary::shared().root() + "/Saved Photos");
    auto all = group.assets();
    // Different objects, equal URLs: still found.
    auto preset1 = std::make_shared<photos::Asset>(all[1]->assetId(), photos::AssetType::Photo, all[1]->path());
    // Presets Q2 and Q7 take two of the five places; the taps on 0, 2 and 3 fill the rest, and
    // index 8 would be the sixth.
    open(5, {preset1, all[6]});
    auto grid = picker->gridController();
    EXPECT_EQ(ticked(), 2u);
    EXPECT_EQ(grid->badgeLabel()->text(), "2");
    EXPECT_FALSE(grid->badgeLabel()->isHidden());
    for (size_t i : {0, 2, 3}) ASSERT_TRUE(tap(i));
    EXPECT_EQ(ticked(), 5u);
    EXPECT_FALSE(frontAlert(*window));
    ASSERT_TRUE(tap(8));
    auto* alert = frontAlert(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "图片已达上限");
    EXPECT_EQ(ticked(), 5u);
    dismissAlert("确定");
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
    ASSERT_TRUE(didFinish);
    std::vector<std::string> ids;
    // The result follows the album and not the order of ticking: Q2 was set before Q1 was tapped,
    // yet comes after it.
    for (auto& a : finished) ids.push_back(a->assetId());
    EXPECT_EQ(ids, (std::vector<std::string>{"Q1", "Q2", "Q3", "Q4", "Q7"})) << "album order";
    // The count belongs to the class and not to one picker, so a rest left here would be carried
    // into the next one.
    EXPECT_EQ(PqImagePickerController::sharedSelectionCount(), 0u);
}

TEST_F(PqPickerTest, SingleSelectionRefusesOrMoves) {
    addPhotos(3);
    open(1);
    ASSERT_TRUE(tap(0));
    ASSERT_TRUE(tap(1));
    // Without a delegate the second tap is refused with an alert, and the first picture keeps its
    // tick.
    ASSERT_TRUE(frontAlert(*window));
    dismissAlert("确定");
    EXPECT_TRUE(picker->gridController()->assets()[0]->selected());
    root->dismissViewController(false);
    ui::drive::settle();

    auto behaviour = std::make_shared<Behaviour>();
    behaviour->behaviour = 1;
    open(1, {}, behaviour);
    ASSERT_TRUE(tap(0));
    ASSERT_TRUE(tap(2));
    EXPECT_FALSE(frontAlert(*window));
    EXPECT_FALSE(picker->gridController()->assets()[0]->selected());
    EXPECT_TRUE(picker->gridController()->assets()[2]->selected());
}

TEST_F(PqPickerTest, RowsBadgeAndEmptyDone) {
    addPhotos(9);
    open(9);
    auto grid = picker->gridController();
    auto table = grid->tableView();
    // Nine pictures at four to a row need 3 rows, the last with one picture.
    EXPECT_EQ(grid->numberOfRowsInSection(*table, 0), 3);
    EXPECT_EQ(grid->heightForRowAtIndexPath(*table, {0, 0}), 79.0);
    EXPECT_EQ(grid->assets()[8]->frame(), (ui::Rect{4, 4, 75, 75})) << "alone in the last row";
    // Index 5 is column 1 of its row: 4 + 75 + 4 = 83. The y of 4 counts from the top of the row,
    // not of the table.
    EXPECT_EQ(grid->assets()[5]->frame().origin, (ui::Point{83, 4}));
    // 43 + 28 = 71, which leaves 4 to the right and lower edges of the 75-point item.
    EXPECT_EQ(grid->assets()[0]->checkmarkImageView->frame(), (ui::Rect{43, 43, 28, 28}));
    ASSERT_TRUE(tap(4));
    EXPECT_FALSE(grid->badgeLabel()->isHidden());
    EXPECT_FALSE(grid->assets()[4]->selectionView->isHidden());
    ASSERT_TRUE(tap(4));
    EXPECT_TRUE(grid->badgeLabel()->isHidden());
    // Done with nothing ticked is a finish with an empty list, not a failure.
    ASSERT_TRUE(ui::drive::tap(*grid->doneButton()));
    EXPECT_TRUE(didFinish);
    EXPECT_TRUE(finished.empty());
}

TEST_F(PqPickerTest, RefusedAccessAndEmptyAlbumEndInTheFailBlock) {
    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Denied);
    open(3);
    auto* alert = frontAlert(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您禁止了访问相册，请进入系统“设置>隐私>照片”，允许访问");
    EXPECT_TRUE(picker->gridController()->assets().empty());
    dismissAlert("知道了");
    EXPECT_TRUE(failed);
    // Refused access ends like a cancel, with no error value.
    EXPECT_FALSE(error);
    root->dismissViewController(false);
    ui::drive::settle();

    photos::PhotoLibrary::shared().setAuthorization(photos::Authorization::Authorized);
    // The folder exists but holds nothing, so access is granted and the album is empty.
    fs::create_directories(fs::path(photos::PhotoLibrary::shared().root()) / "Saved Photos");
    failed = false;
    open(3);
    alert = frontAlert(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "您的相册没有照片");
    dismissAlert("去拍一张");
    EXPECT_TRUE(failed) << "no camera hook: it closes like a cancel";
    EXPECT_FALSE(fs::exists(fs::path(photos::PhotoLibrary::shared().root()) / "Saved Photos" / "x"));
    size_t files = 0;
    for (auto& e : fs::directory_iterator(fs::path(photos::PhotoLibrary::shared().root()) / "Saved Photos")) (void)e, ++files;
    EXPECT_EQ(files, 0u) << "the empty picture written on first use is stored nowhere";
}

TEST_F(PqPickerTest, TableLeavesRoomForTheBarByScreen) {
    addPhotos(2);
    struct Case {
        ui::Size size;
        // Heights expected for the table: 568 at scale 2 gives up 60 to the bar, the other three
        // cases 80, for instance 667 - 80 = 587.
        double scale, height;
    } cases[] = {{{320, 568}, 2, 508}, {{320, 480}, 2, 400}, {{375, 667}, 2, 587}, {{320, 568}, 1, 488}};
    for (auto& c : cases) {
        ui::Screen::main().setSize(c.size);
        ui::Screen::main().setScale(c.scale);
        open(9);
        EXPECT_EQ(picker->gridController()->tableView()->frame().size,
                  (ui::Size{c.size.width, c.height})) << c.size.height << " at " << c.scale;
        root->dismissViewController(false);
        ui::drive::settle();
    }
    // The screen object is shared, so the size and scale are put back for the tests that follow.
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
}
