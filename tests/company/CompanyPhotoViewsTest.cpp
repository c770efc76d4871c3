/*
 * Tests the photo chooser, its option sheet and the upload progress view. The fixture puts a
 * chooser limited to eight photos on the top screen, and the tests change its grid through items
 * or touches, then read the item views back as cover flags and tags. The progress view is tested
 * by itself, with a recording delegate. After each change the clock is advanced so that layout and
 * animation can finish before the checks.
 */
#include "CompanyFixture.h"

#include "company/photos/IMPublishProgressView.h"
#include "company/photos/JobCompanyImageChooseControlView.h"
#include "company/photos/JobCompanyImageChooseView.h"
#include "company/photos/JobCompanyImageDragGridItemView.h"
#include "company/photos/JobImageChooseOptionView.h"
#include "render/Renderer.h"
#include "ui/Label.h"

namespace {

// Counts the calls, so a test can tell one cancel from none or from a repeated one.
struct CompanyPhotoCancelRecorder : IMPublishProgressViewDelegate {
    int cancels = 0;
    void alertViewOnCancel() override { ++cancels; }
};

// The tag travels in userData as an int and identifies the photo after a move. tags() casts it
// back to int, and std::any_cast throws if another type is stored.
std::shared_ptr<IMImageDragGridItem> companyPhotoItem(int tag) {
    auto item = std::make_shared<IMImageDragGridItem>();
    item->imageSource = 4;
    item->userData = tag;
    return item;
}

}  // namespace

class CompanyPhotoViewsTest : public CompanyTest {
protected:
    void SetUp() override {
        // The base must run first: it creates the navigation stack whose top view receives the
        // chooser.
        CompanyTest::SetUp();
        chooser = IMImageChooseView::make<JobCompanyImageChooseView>(ui::Rect{0, 64, 320, 88});
        chooser->setMaxImageCount(8);
        nav->topViewController()->view()->addSubview(chooser);
        ui::drive::advance(0.5);
    }
    // Gives one 1 or 0 per photo in grid order, so {1, 0, 0} means that only the first is the
    // cover. The reference cast throws if the grid built another kind of item view.
    std::vector<int> covers() const {
        std::vector<int> out;
        for (auto& v : chooser->imageListView()->itemViews())
            out.push_back(dynamic_cast<JobCompanyImageDragGridItemView&>(*v).isCover());
        return out;
    }
    std::vector<int> tags() const {
        std::vector<int> out;
        for (auto& v : chooser->imageListView()->itemViews()) out.push_back(std::any_cast<int>(v->itemData()->userData));
        return out;
    }
    std::shared_ptr<JobCompanyImageChooseView> chooser;
};

TEST_F(CompanyPhotoViewsTest, CoverMarkFollowsTheFirstPhoto) {
    auto grid = chooser->imageListView();
    grid->setItems({companyPhotoItem(1), companyPhotoItem(2), companyPhotoItem(3)});
    ui::drive::advance(0.5);
    EXPECT_EQ(covers(), (std::vector<int>{1, 0, 0}));
    auto& first = dynamic_cast<JobCompanyImageDragGridItemView&>(*grid->itemViews()[0]);
    EXPECT_EQ(first.frame().size, (ui::Size{72, 72}));
    EXPECT_FALSE(first.clipsToBounds());
    ui::Size mark = first.coverView->image()->size();
    // The mark sits 3 in from the right and bottom edges of the 72 by 72 tile: a mark 20 wide
    // would start at 72 - 20 - 3 = 49.
    EXPECT_EQ(first.coverView->frame(), (ui::Rect{72 - mark.width - 3, 72 - mark.height - 3, mark.width, mark.height}));

    // Dragging the third photo onto the first place.
    auto& third = *grid->itemViews()[2];
    // The point {36, 36} is the middle of a 72 wide tile. Both ends are converted before the drag
    // starts, while the tiles are still in their original places.
    ui::Point from = third.convertPointTo({36, 36}, nullptr);
    ui::Point to = grid->itemViews()[0]->convertPointTo({36, 36}, nullptr);
    window->touchDown(from);
    // Moves a tenth of the way at a time, and step 10 lands exactly on the target.
    for (int step = 1; step <= 10; ++step)
        window->touchMove({from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
    // The finger rests on the target for the grid's own swap delay before lifting; the reordering
    // depends on that pause.
    ui::drive::advance(IMDragGridView::kSwapDelay);
    window->touchUp(to);
    ui::drive::advance(0.5);
    // Photo 3 now leads, yet the flags below are the same as before: the cover belongs to the
    // first place, not to a photo.
    ASSERT_EQ(tags().front(), 3);
    EXPECT_EQ(covers(), (std::vector<int>{1, 0, 0}));

    // Removing the leading photo must hand the cover to the next one, leaving two photos flagged
    // {1, 0}.
    grid->removeItem(grid->itemViews()[0]->itemData());
    ui::drive::advance(0.5);
    EXPECT_EQ(tags().size(), 2u);
    EXPECT_EQ(covers(), (std::vector<int>{1, 0}));
}

TEST_F(CompanyPhotoViewsTest, EmptyPanelAndTheEightPhotoLimit) {
    auto panel = std::dynamic_pointer_cast<JobCompanyImageChooseControlView>(chooser->selectControlGroup());
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->promptLabel->text(), "公司照片");
    EXPECT_EQ(panel->imgPromptLable->text(), "据说上传公司图片的企业都招到了人！");
    // The text is 225 wide here, the chooser's width of 320 less 95.
    EXPECT_EQ(panel->imgPromptLable->frame(), (ui::Rect{15, 45, 320 - 95, 35}));
    EXPECT_FALSE(panel->redPointView()->isHidden());
    EXPECT_EQ(panel->redPointView()->frame(), (ui::Rect{85, 32, 6, 6}));
    ui::Renderer::saveScreenshotIfRequested(*window, "company-photos-empty");

    auto grid = chooser->imageListView();
    // A single photo is enough to hide the empty panel.
    grid->addItem(companyPhotoItem(1));
    ui::drive::advance(0.5);
    EXPECT_TRUE(panel->isHidden());
    // Together with the first photo this makes eight, the maximum set in SetUp, so the add button
    // goes; removing one photo brings it back.
    for (int i = 2; i <= 8; ++i) grid->addItem(companyPhotoItem(i));
    ui::drive::advance(0.5);
    EXPECT_FALSE(grid->showAddButton());
    grid->removeItem(grid->itemViews()[3]->itemData());
    ui::drive::advance(0.5);
    EXPECT_TRUE(grid->showAddButton());
}

TEST_F(CompanyPhotoViewsTest, EachSheetIsNewAndRecordsItsChoice) {
    // The first pass cancels and the second picks the album. Finding exactly one sheet in the
    // second pass shows that the cancelled one has left the window.
    for (int showing = 1; showing <= 2; ++showing) {
        ASSERT_TRUE(ui::drive::tap(*chooser->selectControlGroup()->selectButton));
        ui::drive::advance(0.5);
        auto sheets = ui::drive::findAll<JobImageChooseOptionView>(*window);
        ASSERT_EQ(sheets.size(), 1u);
        // One show event per opening: 1 after the first, 2 after the second.
        EXPECT_EQ(usageEvents("tjob_qyzl_tpscsc_show").size(), static_cast<size_t>(showing));
        EXPECT_TRUE(ui::drive::findByText(*window, "1.公司门面"));
        EXPECT_TRUE(ui::drive::findByText(*window, "3.员工风采"));
        auto tip = sheets[0]->promptLable->attributedText();
        ASSERT_TRUE(tip);
        size_t red = tip->string().find("78%");
        ASSERT_NE(red, std::string::npos);
        if (showing == 1) ui::Renderer::saveScreenshotIfRequested(*window, "company-photo-sheet");
        ASSERT_TRUE(ui::drive::tap(*ui::drive::findByText(*window, showing == 1 ? "取 消" : "从相册选择")));
        ui::drive::advance(1);
    }
    // Of the two passes only the album choice records a click; cancelling adds none, and the other
    // choice's event stays absent.
    EXPECT_EQ(usageEvents("tjob_qyzl_tpscscxc_click").size(), 1u);
    EXPECT_TRUE(usageEvents("tjob_qyzl_tpscscpz_click").empty());
}

TEST_F(CompanyPhotoViewsTest, ProgressViewCountsAndCancels) {
    auto progress = IMPublishProgressView::make();
    auto recorder = std::make_shared<CompanyPhotoCancelRecorder>();
    progress->delegate = recorder;
    // The step is the total that progress is divided by, so 1 of 4 gives the 0.25 checked below.
    progress->step = 4;
    progress->setProgress(1);
    progress->setRemarkText("1/4 第1张新增照片上传中...");
    progress->show();
    ui::drive::advance(0.5);
    EXPECT_EQ(progress->frame(), window->bounds());
    EXPECT_DOUBLE_EQ(progress->alertView->progress, 0.25);
    EXPECT_EQ(progress->alertView->text, "1/4 第1张新增照片上传中...");
    ui::Rect alert = progress->alertView->frame();
    EXPECT_EQ(alert.size, (ui::Size{280, 110}));
    // Centred across the window: at a width of 320 the left edge would be (320 - 280) / 2 = 20.
    EXPECT_DOUBLE_EQ(alert.origin.x, (window->bounds().size.width - 280) / 2);
    ui::Renderer::saveScreenshotIfRequested(*window, "company-upload-progress");

    // One tap must do both things: tell the delegate once and take the view down.
    ASSERT_TRUE(ui::drive::tap(*progress->alertView->cancelButton));
    EXPECT_EQ(recorder->cancels, 1);
    EXPECT_FALSE(progress->isShown());
    progress->hiden();  // a second hide does nothing
}
