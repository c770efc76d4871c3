/*
 * Brings four picture screens to a known state and hands the whole window to expectDrawn, which
 * renders it and checks the size of the bitmap. The pixels are compared with nothing, so a layout
 * mistake passes unless the saved images are looked at. Each test presents from root without
 * animation and advances the driver before it reaches into the views.
 */
#include "PicturesTest.h"

#include "foundation/RunLoop.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/IMImageEditWithFilterViewCotroller.h"
#include "pictures/PhotoBrowserViewController.h"
#include "pictures/SmearPhotoViewController.h"
#include "render/Renderer.h"
#include "ui/NavigationController.h"

// Draws the album grid, the browser, the smear editor and the filter editor; run with
// TESSEL_SCREENSHOT_DIR set to look at them.
class ScreenshotTest : public PicturesTest {
protected:
    // The expected 640 by 1136 pixels match a window of 320 by 568 points at two pixels per point.
    // A null image ends only this helper, not the calling test.
    void expectDrawn(const std::string& name) {
        auto image = ui::Renderer::render(*window);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 640);
        EXPECT_EQ(image->pixelHeight(), 1136);
        ui::Renderer::saveScreenshotIfRequested(*window, name);
    }
};

TEST_F(ScreenshotTest, AlbumGrid) {
    for (int i = 1; i <= 11; ++i) addLibraryPicture("Saved Photos", "G" + std::to_string(i), i % 2 ? stripes(90, 60) : quadrants(60, 90));
    auto picker = IMAlbumViewController::albumViewController();
    root->presentViewController(picker, false);
    ui::drive::advance(1);
    auto grid = std::dynamic_pointer_cast<IMPhotoAlbumBrowserViewController>(picker->viewControllers().back());
    ASSERT_TRUE(grid);
    auto list = grid->browserView()->photoList;
    for (int index : {2, 5}) {
        auto* cell = dynamic_cast<IMPhotoAlbumBrowserViewCell*>(list->cellForItemAtIndexPath({0, index}));
        // The cell is checked before its checkmark is dereferenced, so a missing cell fails the
        // assertion instead of crashing. The indexes count from 0: 2 and 5 are the third and sixth
        // cells.
        ASSERT_TRUE(cell && ui::drive::tap(*cell->checkmarkView));
    }
    ui::drive::settle();
    expectDrawn("pictures_album_grid");
}

TEST_F(ScreenshotTest, Browser) {
    auto browser = ui::make<PhotoBrowserViewController>();
    std::vector<std::shared_ptr<MyPhoto>> list;
    for (int i = 0; i < 3; ++i) {
        list.push_back(std::make_shared<MyPhoto>());
        list.back()->photo = quadrants(400, 300);
    }
    browser->setPhotos(list);
    browser->setCurrentPhotoIndex(1);
    root->presentViewController(ui::make<ui::NavigationController>(browser), false);
    ui::drive::advance(0.5);
    expectDrawn("pictures_browser");
}

TEST_F(ScreenshotTest, SmearEditor) {
    auto photo = std::make_shared<MyPhoto>();
    photo->photo = stripes(640, 480);
    auto smear = ui::make<SmearPhotoViewController>();
    smear->smearPhoto = photo;
    auto nav = ui::make<ui::NavigationController>(smear);
    nav->setNavigationBarHidden(true);
    root->presentViewController(nav, false);
    ui::drive::advance(0.5);
    auto pv = smear->contentView()->smearPhotoView;
    ui::Point p = pv->convertPointTo({60, 120}, nullptr);
    window->touchDown(p);
    // Eight steps of (20, 4) end at p + (160, 32), the same point where touchUp later lifts the
    // finger.
    for (int i = 1; i <= 8; ++i) window->touchMove({p.x + 20 * i, p.y + 4 * i});
    ui::drive::settle();
    expectDrawn("pictures_smear_editor");  // the finger is still down: the loupe shows
    window->touchUp({p.x + 160, p.y + 32});
}

TEST_F(ScreenshotTest, FilterEditor) {
    auto photo = std::make_shared<MyPhoto>();
    photo->photo = quadrants(600, 450);
    auto editor = ui::make<IMImageEditWithFilterViewCotroller>(photo, false);
    root->presentViewController(ui::make<ui::NavigationController>(editor), false);
    ui::drive::advance(0.5);
    editor->imImageEditWithFilterViewDelegateSelectItemAtIndexPath(1);
    ui::drive::settle();
    expectDrawn("pictures_filter_editor");
}
