/*
 * Drives the rotate and smear photo editors through simulated taps and touches on the test window.
 * An editor is pushed onto a navigation stack above an empty base screen, so the length of the
 * stack tells whether it is still open. Editors and tests share one MyPhoto object, and an edit
 * shows as a new image object in it, so many checks compare image pointers and not pixels.
 * Delegate calls are recorded as words in one list, which lets a test compare their order as well
 * as their number.
 */
#include "PicturesTest.h"

#include "pictures/EditPhotoViewController.h"
#include "pictures/SmearPhotoViewController.h"
#include "render/Renderer.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

namespace {

// Each callback adds one word to a shared list, so a missing, doubled or misplaced call makes the
// comparison with the expected list fail.
struct EditRecorder : EditPhotoViewControllerDelegate {
    std::vector<std::string> events;
    void editPhotoViewRotationEditPhoto(const std::shared_ptr<MyPhoto>&) override { events.push_back("rotate"); }
    void editPhotoViewSmearEditPhoto(const std::shared_ptr<MyPhoto>&) override { events.push_back("smear"); }
    void editPhotoViewRecoveryEditPhoto(const std::shared_ptr<MyPhoto>&) override { events.push_back("recover"); }
    void editPhotoViewUpdateEditPhoto(const std::shared_ptr<MyPhoto>&) override { events.push_back("update"); }
    void editPhotoViewCancleOkEditPhoto(const std::shared_ptr<MyPhoto>&) override { events.push_back("cancel-ok"); }
    void editPhotoViewCancleCancleEditPhoto(const std::shared_ptr<MyPhoto>&) override { events.push_back("cancel-no"); }
};

}  // namespace

class EditorsTest : public PicturesTest {
protected:
    // A navigation stack of [base, screen], shown.
    std::shared_ptr<ui::NavigationController> showOnStack(std::shared_ptr<ui::ViewController> screen) {
        // The plain base controller stays below the pushed screen. A stack of two therefore means
        // the screen is open, and a stack of one means it has closed.
        auto nav = ui::make<ui::NavigationController>(ui::make<ui::ViewController>());
        nav->setNavigationBarHidden(true);
        root->presentViewController(nav, false);
        settle();
        nav->pushViewController(screen, false);
        settle();
        return nav;
    }
    std::shared_ptr<MyPhoto> photoOf(int w, int h) {
        auto p = std::make_shared<MyPhoto>();
        p->photo = quadrants(w, h);
        return p;
    }
};

TEST_F(EditorsTest, SmearDabsUnderTheLoupeAndRestores) {
    auto photo = std::make_shared<MyPhoto>();
    photo->photo = stripes(640, 400);  // shown at half size on a 320-point screen
    auto original = photo->photo;
    auto smear = ui::make<SmearPhotoViewController>();
    // The photo is set before the screen is pushed, so it is there when the content view is built.
    smear->smearPhoto = photo;
    auto nav = showOnStack(smear);
    auto content = smear->contentView();
    ASSERT_TRUE(content);
    EXPECT_DOUBLE_EQ(content->scale, 0.5);
    auto pictureView = content->smearPhotoView;
    // The scale of 0.5 turns 640 x 400 pixels into 320 x 200 points.
    EXPECT_EQ(pictureView->frame(), (ui::Rect{0, 65 + 128, 320, 200}));

    // A tap at (50, 50) of the picture: the loupe shows at the top right while the finger is down.
    ui::Point at = pictureView->convertPointTo({50, 50}, nullptr);
    // Touches are sent to the window, so the point must first be converted out of the picture's
    // own coordinates.
    window->touchDown(at);
    ASSERT_TRUE(smear->magnifier());
    // The loupe is 80 points wide, so a centre 40 points from the edge lets it touch the right
    // side of the 320-point screen. Its top is at 105 - 40 = 65.
    EXPECT_EQ(smear->magnifier()->center(), (ui::Point{320 - 40, 105}));
    EXPECT_EQ(smear->magnifier()->frame().size, (ui::Size{80, 80}));
    window->touchUp(at);
    EXPECT_FALSE(smear->magnifier()) << "the loupe leaves with the finger";
    auto dabbed = pictureView->image();
    // A dab gives the view a new image and leaves the first one as it was. Both the pixel
    // comparisons below and the restore at the end depend on that.
    ASSERT_NE(dabbed, original);
    // The result keeps the full 640 pixels although it is shown at half size. The tap at (50, 50)
    // therefore lands on pixel (50 / 0.5, 50 / 0.5) = (100, 100).
    EXPECT_EQ(dabbed->pixelWidth(), 640);
    // 10 points on screen are 20 pixels of the picture: cells inside, the picture outside.
    EXPECT_NE(*dabbed->pixel(100, 100), *original->pixel(100, 100));
    // With 8-pixel cells counted from 0, pixels 97 and 99 both fall into the cell from 96 to 103.
    EXPECT_EQ(*dabbed->pixel(97, 97), *dabbed->pixel(99, 99)) << "one 8-pixel cell, one colour";
    EXPECT_NE(*dabbed->pixel(100, 116), *original->pixel(100, 116)) << "16 pixels away is inside";
    EXPECT_EQ(*dabbed->pixel(100, 124), *original->pixel(100, 124)) << "24 pixels away is outside";
    EXPECT_EQ(*dabbed->pixel(400, 300), *original->pixel(400, 300));

    // A finger away from the top-left corner puts the loupe at the top left; a cancelled
    // touch removes it as an ended one does; a second dab keeps the first.
    ui::Point second = pictureView->convertPointTo({200, 50}, nullptr);
    window->touchDown(second);
    EXPECT_EQ(smear->magnifier()->center(), (ui::Point{40, 105}));
    window->touchCancel();
    EXPECT_FALSE(smear->magnifier());
    auto twice = pictureView->image();
    // Point (200, 50) is pixel (400, 100). The dab stays although its touch was cancelled and not
    // ended.
    EXPECT_NE(*twice->pixel(400, 100), *original->pixel(400, 100));
    EXPECT_EQ(*twice->pixel(100, 100), *dabbed->pixel(100, 100));

    ASSERT_TRUE(ui::drive::tap(*content->recoveryButton));
    // This compares pointers, so the very object from the opening has to come back, not a copy
    // that looks the same.
    EXPECT_EQ(pictureView->image(), original) << "restored to the picture at opening";
    ASSERT_TRUE(ui::drive::tap(*content->backButton));
    // Time has to pass for the screen to leave before the stack is counted.
    ui::drive::advance(0.5);
    EXPECT_EQ(photo->photo, original) << "back keeps the picture object unchanged";
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Three editors open one after another on the same photo and stack. Each part relies on the state
// left by the one before: the second must end with the original image back, or the third would not
// start from 400 x 300.
TEST_F(EditorsTest, RotateSmearFinishAndCancelWithUndo) {
    auto recorder = std::make_shared<EditRecorder>();
    auto photo = photoOf(400, 300);
    auto original = photo->photo;

    // Open and cancel without a change: no alert, no message.
    auto first = ui::make<EditPhotoViewController>();
    first->editImage = photo;
    first->editPhotoViewControllerDelegate = recorder;
    auto nav = showOnStack(first);
    EXPECT_FALSE(first->contentView()->finishButton->isEnabled());
    ASSERT_TRUE(ui::drive::tap(*first->contentView()->cancelButton));
    ui::drive::advance(0.5);
    EXPECT_FALSE(IMUIUtility::currentAlert());
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // Rotate once: 300 x 400, turned clockwise; then cancel, decline, cancel, confirm.
    auto editor = ui::make<EditPhotoViewController>();
    editor->editImage = photo;
    editor->editPhotoViewControllerDelegate = recorder;
    nav->pushViewController(editor, false);
    settle();
    auto content = editor->contentView();
    ASSERT_TRUE(ui::drive::tap(*content->rotateButton));
    // The turned picture is in the shared photo at once, before finish is tapped. Cancelling must
    // therefore put the old image back and cannot simply close the screen.
    EXPECT_EQ(photo->photo->size(), (ui::Size{300, 400}));
    EXPECT_TRUE(sameColour(*photo->photo, 5, 5, ui::Color::rgba(0, 0, 1))) << "blue comes to the top left";
    EXPECT_TRUE(content->finishButton->isEnabled());
    EXPECT_EQ(content->finishButton->titleColor(ui::StateNormal), ui::Color::whiteColor());
    // Now that there is a change, cancel asks first. Declining leaves the editor on the stack, and
    // confirming takes it off.
    ASSERT_TRUE(ui::drive::tap(*content->cancelButton));
    ASSERT_TRUE(ui::drive::tapAlertButton("取消"));
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    ASSERT_TRUE(ui::drive::tap(*content->cancelButton));
    ASSERT_TRUE(ui::drive::tapAlertButton("确定"));
    ui::drive::advance(0.5);
    EXPECT_EQ(photo->photo, original) << "the unedited image is back";
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"rotate", "cancel-no", "cancel-ok"}));

    // Rotate, smear, finish: one picture object with both changes.
    recorder->events.clear();
    auto third = ui::make<EditPhotoViewController>();
    third->editImage = photo;
    third->editPhotoViewControllerDelegate = recorder;
    nav->pushViewController(third, false);
    settle();
    ASSERT_TRUE(ui::drive::tap(*third->contentView()->rotateButton));
    ASSERT_TRUE(ui::drive::tap(*third->contentView()->smearButton));
    ui::drive::advance(0.5);
    // The smear screen is made by the editor itself, so the test takes it from the top of the
    // stack. The cast gives null if another screen is there.
    auto smear = std::dynamic_pointer_cast<SmearPhotoViewController>(nav->viewControllers().back());
    ASSERT_TRUE(smear);
    auto pv = smear->contentView()->smearPhotoView;
    ui::Point p = pv->convertPointTo({20, 20}, nullptr);
    window->touchDown(p);
    // The moves are in window coordinates like the first touch, so the stroke is built by adding
    // 30 and then 60 points to p.x.
    window->touchMove({p.x + 30, p.y});
    window->touchMove({p.x + 60, p.y});
    window->touchUp({p.x + 60, p.y});
    // Taken before finish, because the screen closes then. The shared pointer keeps the image for
    // the comparisons below.
    auto smeared = pv->image();
    ASSERT_TRUE(ui::drive::tap(*smear->contentView()->finishButton));
    ui::drive::advance(0.5);
    // The image object from the smear screen reaches both the shared photo and the view of the
    // editor below it.
    EXPECT_EQ(photo->photo, smeared);
    EXPECT_EQ(third->contentView()->editPhotoView->image(), smeared);
    ASSERT_TRUE(ui::drive::tap(*third->contentView()->finishButton));
    ui::drive::advance(0.5);
    // The smear was laid over the turned picture: the size is still 300 x 400, not the 400 x 300
    // of the start.
    EXPECT_EQ(photo->photo->size(), (ui::Size{300, 400}));
    EXPECT_EQ(photo->photo, smeared);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"rotate", "smear", "update"}));
}
