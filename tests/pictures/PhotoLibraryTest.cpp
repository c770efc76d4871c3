/*
 * Tests the folder-backed photo library, the picture operations and the camera and library picker.
 * Library calls answer later through the main run loop, so each test makes the call, turns the
 * loop until it is idle and then reads what the callbacks stored. Library contents are real files
 * under the library's root, which lets tests add pictures and check what was written. One test
 * runs in a child process, because it needs a process where the picture module has not been
 * loaded.
 */
#include "PicturesTest.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "photos/ImagePickerController.h"
#include "photos/ImageProcessing.h"
#include "photos/PhotoLibrary.h"
#include "tests/support/TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;
using photos::PhotoLibrary;

namespace {

// What one enumeration delivered. A finished run sets ended, a refused one sets error, so the two
// outcomes can be told apart.
struct Enumeration {
    std::vector<std::shared_ptr<photos::AssetsGroup>> groups;
    bool ended = false;
    std::optional<photos::LibraryError> error;
};

// The callbacks write to the local e by reference, so the loop is run until idle before e is
// returned. A null group is the mark for the end of the list and is not stored.
Enumeration enumerate(int type) {
    Enumeration e;
    PhotoLibrary::shared().enumerateGroupsWithTypes(
        type, [&](std::shared_ptr<photos::AssetsGroup> g) { g ? e.groups.push_back(g) : void(e.ended = true); },
        [&](const photos::LibraryError& err) { e.error = err; });
    EXPECT_TRUE(e.groups.empty() && !e.ended) << "answers never arrive inside the call";
    fd::RunLoop::main().runUntilIdle();
    return e;
}

}  // namespace

class PhotoLibraryTest : public PicturesTest {};

TEST_F(PhotoLibraryTest, GroupsByTypeWithStableIdsAndOrder) {
    // B-2 is added before A-1, so sorting by name would give the opposite of the order expected
    // below.
    addLibraryPicture("Saved Photos", "B-2", quadrants(40, 30));
    addLibraryPicture("Saved Photos", "A-1", quadrants(40, 30));
    addLibraryPicture("Albums/Trips", "weird name!", quadrants(20, 20));
    fs::create_directories(fs::path(PhotoLibrary::shared().root()) / "Photo Stream");

    auto saved = enumerate(photos::GroupSavedPhotos);
    ASSERT_TRUE(saved.ended);
    // The pictures in the album must not show up here: the type passed in selects the groups.
    ASSERT_EQ(saved.groups.size(), 1u);
    auto assets = saved.groups[0]->assets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0]->assetId(), "B-2") << "oldest first";
    EXPECT_EQ(assets[1]->assetURL(), "assets-library://asset/asset.PNG?id=A-1&ext=PNG");
    // The id survives the way into the address and back out again.
    EXPECT_EQ(photos::assetIdFromURL(assets[1]->assetURL()), "A-1");

    auto albums = enumerate(photos::GroupAlbum);
    ASSERT_EQ(albums.groups.size(), 1u);
    EXPECT_EQ(albums.groups[0]->name(), "Trips");
    auto odd = albums.groups[0]->assets().at(0);
    EXPECT_TRUE(photos::isSafeAssetName(odd->assetId())) << "an unsafe file name is hashed: " << odd->assetId();
    // A second enumeration must give the same id, or an address kept from an earlier one would no
    // longer find its picture.
    EXPECT_EQ(enumerate(photos::GroupAlbum).groups[0]->assets()[0]->assetId(), odd->assetId()) << "stable";

    // The folder was made without pictures, and it still counts as a group.
    EXPECT_EQ(enumerate(photos::GroupPhotoStream).groups.size(), 1u);
    // The source is 40 x 30, so the thumbnail is a fixed square and does not keep the picture's
    // shape.
    EXPECT_EQ(assets[0]->thumbnail()->size(), (ui::Size{75, 75}));
}

TEST_F(PhotoLibraryTest, RefusedAccessReportsItsCode) {
    for (auto [auth, code] : {std::pair{photos::Authorization::Denied, -3311}, {photos::Authorization::Restricted, -3312}}) {
        PhotoLibrary::shared().setAuthorization(auth);
        auto e = enumerate(photos::GroupSavedPhotos);
        ASSERT_TRUE(e.error);
        EXPECT_EQ(e.error->code, code);
        // A refusal replaces the end mark. A caller waiting only for the null group would wait
        // forever.
        EXPECT_FALSE(e.ended);
    }
}

TEST_F(PhotoLibraryTest, SavingWritesIntoSavedPhotosAndAlbumsButNotEmptyPictures) {
    int changes = 0;
    // The counter runs through the whole test. The token is held in a local so that the
    // observation lasts as long.
    auto token = fd::NotificationCenter::defaultCenter().observe(PhotoLibrary::kChangedNotification, nullptr,
                                                                 [&](const auto&) { ++changes; });
    std::optional<std::string> url;
    bool answered = false;
    // A picture of size zero is answered with neither an address nor an error, so a caller has to
    // check the address itself.
    PhotoLibrary::shared().writeImageToSavedPhotosAlbum(ui::Image::filled({0, 0}, 1, ui::Color::black()),
                                                        [&](auto u, auto err) {
                                                            answered = true;
                                                            url = u;
                                                            EXPECT_FALSE(err);
                                                        });
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(url);
    EXPECT_FALSE(fs::exists(fs::path(PhotoLibrary::shared().root()) / "Saved Photos")) << "an empty picture is stored nowhere";

    PhotoLibrary::shared().writeImageToSavedPhotosAlbum(quadrants(8, 8), [&](auto u, auto) { url = u; });
    fd::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(url);
    auto asset = PhotoLibrary::shared().assetForURL(*url);
    ASSERT_TRUE(asset);
    // Starts out filled, so finding it empty afterwards proves that the callback ran and reported
    // no error.
    std::optional<photos::LibraryError> albumError{photos::LibraryError{}};
    PhotoLibrary::shared().addAssetURLToAlbum(*url, "Qvmorvel", [&](auto err) { albumError = err; });
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(albumError);
    // The album gets a file of its own, named after the asset's id.
    EXPECT_TRUE(fs::exists(fs::path(PhotoLibrary::shared().root()) / "Albums" / "Qvmorvel" /
                           (asset->assetId() + ".png")));
    // Two changes for two stores, the saved picture and its album entry. The empty picture
    // announced nothing.
    EXPECT_EQ(changes, 2);

    // These names are empty, contain a separator or point to a parent folder, so none of them
    // names a single folder inside Albums.
    for (std::string bad : {"../x", "", "a/b", ".."}) {
        // Cleared in each round, so that an error from the round before cannot pass for a new one.
        albumError.reset();
        PhotoLibrary::shared().addAssetURLToAlbum(*url, bad, [&](auto err) { albumError = err; });
        fd::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(albumError) << bad;
    }
}

TEST_F(PhotoLibraryTest, ProcessingTurnsPixellatesAndBlendsADisc) {
    auto picture = quadrants(40, 20);
    auto turned = photos::ImageProcessing::rotateQuarterClockwise(*picture);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelWidth(), 20);
    EXPECT_EQ(turned->pixelHeight(), 40);
    // Clockwise: the bottom-left blue comes to the top-left, the top-left red to the top-right.
    EXPECT_TRUE(sameColour(*turned, 2, 2, ui::Color::rgba(0, 0, 1)));
    EXPECT_TRUE(sameColour(*turned, 18, 2, ui::Color::rgba(1, 0, 0)));

    auto cells = photos::ImageProcessing::pixellate(*quadrants(12, 12), 8);
    ASSERT_TRUE(cells);
    // The cell covers pixels 0 to 7 while the colours meet at 6: 36 red, 12 green, 12 blue and 4
    // white of 64. Red is (36 + 4) / 64 = 0.625, green and blue are (12 + 4) / 64 = 0.25 each.
    EXPECT_TRUE(sameColour(*cells, 0, 0, ui::Color::rgba(0.625, 0.25, 0.25), 0.03)) << "a cell spanning colours averages them";

    auto plain = ui::Image::filled({40, 40}, 1, ui::Color::black());
    auto white = ui::Image::filled({40, 40}, 1, ui::Color::whiteColor());
    // White is laid over black around (20, 20). The pixel at (20, 30) is 10 away, beyond both 5
    // and 6, so it has to stay black.
    auto disc = photos::ImageProcessing::blendDisc(*white, *plain, {20, 20}, 5, 6);
    EXPECT_TRUE(sameColour(*disc, 20, 20, ui::Color::whiteColor()));
    EXPECT_TRUE(sameColour(*disc, 20, 30, ui::Color::black()));
    EXPECT_TRUE(sameColour(*disc, 2, 2, ui::Color::black()));

    auto sepia = photos::ImageProcessing::applyEffect(*white, "CISepiaTone");
    auto mono = photos::ImageProcessing::applyEffect(*quadrants(10, 10), "CIPhotoEffectMono");
    ASSERT_TRUE(sepia && mono);
    auto s = *sepia->pixel(5, 5);
    EXPECT_GT(s.r, s.b) << "sepia warms white";
    auto m = *mono->pixel(1, 1);
    // The pixel was pure red before, so three equal channels show that the colour is gone.
    EXPECT_NEAR(m.r, m.g, 0.01);
    EXPECT_NEAR(m.g, m.b, 0.01);
    auto vignette = photos::ImageProcessing::applyEffect(*white, "CIVignetteEffect");
    EXPECT_TRUE(sameColour(*vignette, 20, 20, ui::Color::whiteColor())) << "the middle keeps its light";
    EXPECT_LT(vignette->pixel(0, 0)->r, 0.3) << "the corners darken";
    // An unknown effect name gives no picture at all, not an unchanged copy.
    EXPECT_FALSE(photos::ImageProcessing::applyEffect(*white, "CINoSuchFilter"));
}

// In a child process of its own, which has not opened the picture module yet.
TEST_F(PhotoLibraryTest, WithoutThePictureModuleProcessingGivesNothingAndSaysWhy) {
    // In this style the child starts the test program again and does not continue a copy of the
    // parent, so nothing the parent has loaded is there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process id keeps the folders of parent and child apart, since the child runs this line
    // too.
    const TestFolder emptyFolder("tessel_pictures_no_modules_" + std::to_string(::getpid()));
    const std::string empty = emptyFolder.string();
    // The changed environment stays inside the child. The parent sees just its exit code, which is
    // 0 when both checks held, and its error output, which must mention the pictures module.
    EXPECT_EXIT(
        {
            ::setenv("TESSEL_MODULES", empty.c_str(), 1);
            auto picture = quadrants(40, 20);
            const bool none = !photos::ImageProcessing::rotateQuarterClockwise(*picture) &&
                              !photos::ImageProcessing::applyEffect(*picture, "CISepiaTone");
            const bool said = photos::ImageProcessing::unavailableReason().find("tessel_pictures.so") != std::string::npos;
            // _Exit skips the removal of the child's own folders (it ran the test from its start).
            std::error_code ec;
            if (!keepTestFiles()) {
                std::filesystem::remove_all(home, ec);
                std::filesystem::remove_all(empty, ec);
            }
            std::_Exit(none && said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "pictures module");
}

TEST_F(PhotoLibraryTest, CameraAndLibraryPickerHandBackPictures) {
    struct Recorder : photos::ImagePickerControllerDelegate {
        std::vector<photos::MediaInfo> picked;
        int cancels = 0;
        void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&,
                                                                const photos::MediaInfo& info) override {
            picked.push_back(info);
        }
        // The comma expression counts the cancel and then returns true.
        bool imagePickerControllerDidCancel(photos::ImagePickerController&) override { return ++cancels, true; }
    };
    photos::CameraSimulator::setAvailable(false);
    EXPECT_FALSE(photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera));
    photos::CameraSimulator::setAvailable(true);
    // The simulated camera is given its picture before the picker opens.
    photos::CameraSimulator::setNextPicture(quadrants(60, 40));

    auto recorder = std::make_shared<Recorder>();
    auto picker = ui::make<photos::ImagePickerController>();
    picker->sourceType = photos::ImagePickerSourceType::Camera;
    picker->allowsEditing = true;
    picker->delegate = recorder;
    root->presentViewController(picker, false);
    settle();
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "拍照")));
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].mediaType, "public.image");
    EXPECT_EQ(recorder->picked[0].originalImage->size(), (ui::Size{60, 40}));
    // The shorter side, 40, sets the crop, so a 60 x 40 picture loses 10 points on the left and on
    // the right.
    EXPECT_EQ(recorder->picked[0].editedImage->size(), (ui::Size{40, 40})) << "the crop is the middle square";
    // The picker stays open after a picture was taken because this delegate does not close it, so
    // cancel can still be tapped.
    ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, "取消")));
    EXPECT_EQ(recorder->cancels, 1);
    picker->dismissViewController(false);
    settle();

    addLibraryPicture("Saved Photos", "P1", quadrants(30, 30));
    // No source type is set here. A new picker shows the library by default.
    auto library = ui::make<photos::ImagePickerController>();
    // The same recorder is used again, so the library pick is the second entry in its list.
    library->delegate = recorder;
    root->presentViewController(library, false);
    settle();
    auto* cell = ui::drive::findByAccessibilityLabel(*window, "P1");
    // The search returns a plain pointer, so it is checked before the tap follows it.
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::drive::tap(*cell));
    ASSERT_EQ(recorder->picked.size(), 2u);
    EXPECT_EQ(photos::assetIdFromURL(recorder->picked[1].referenceURL), "P1");
}
