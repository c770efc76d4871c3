/*
 * Checks the grid that holds thumbnails: where cells lie, how a dragged item changes the order,
 * how limits and removal act, and which kinds of item yield an image. Items carry numbers from 1,
 * so a changed order reads as a list of integers. Drags are sent to the window as touches, with
 * the clock deciding whether the finger has rested long enough. The last test puts the grid inside
 * the chooser and follows the height and the add button.
 */
#include "PicturesTest.h"

#include "pictures/IMDragGridView.h"
#include "pictures/IMImageChooseView.h"
#include "pictures/IMImageDragGridItemView.h"
#include "pictures/PictureFiles.h"
#include "storage/files/IMLocalFileManager.h"

#include <filesystem>
#include <fstream>

namespace {

// Counts the calls only: one completed move should give one index change, while layouts may be
// reported more than once.
struct GridRecorder : IMDragGridViewDelegate {
    int indexChanges = 0;
    int layouts = 0;
    void dragGridViewItemIndexChange(IMDragGridView&) override { ++indexChanges; }
    void layoutItemViewsComplete(IMDragGridView&) override { ++layouts; }
};

// Collects the reported heights, so the latest can be compared with the height the chooser really
// has.
struct ChooserRecorder : IMImageChooseViewDelegate {
    std::vector<double> heights;
    std::vector<std::string> events;
    void imageSelectViewLayoutCompleteMeasuringSize(IMImageChooseView&, ui::Size size) override {
        heights.push_back(size.height);
    }
    void imageSelectViewItemIndexChange(IMImageChooseView&) override { events.push_back("index"); }
};

std::shared_ptr<IMImageDragGridItem> itemOfKind(int kind, std::string source = "") {
    auto item = std::make_shared<IMImageDragGridItem>();
    item->imageSource = kind;
    item->sourceUrl = std::move(source);
    return item;
}

}  // namespace

class DragGridTest : public PicturesTest {
protected:
    // Adds a draggable grid with `items` entries, numbered from 1 in userData, and lets the layout
    // animation finish.
    std::shared_ptr<IMDragGridView> grid(size_t items) {
        auto g = ui::make<IMDragGridView>(ui::Rect{0, 100, 320, 250});
        g->dragEnabled = true;
        g->delegate = recorder;
        root->view()->addSubview(g);
        for (size_t i = 0; i < items; ++i) {
            auto item = std::make_shared<IMDragGridItem>();
            item->userData = static_cast<int>(i + 1);
            g->addItem(item);
        }
        ui::drive::advance(0.5);
        return g;
    }
    // Reads the numbers in view order. The any_cast throws for an item whose userData is not an
    // int, so it fits only grids filled with numbered items.
    static std::vector<int> order(const IMDragGridView& g) {
        std::vector<int> out;
        for (auto& v : g.itemViews()) out.push_back(std::any_cast<int>(v->itemData()->userData));
        return out;
    }
    // Drags a view by `delta` in small moves, rests `rest` seconds, lifts.
    void dragBy(IMDragGridView& g, size_t index, ui::Point delta, double rest) {
        // Bound before the drag begins, since the same index may name another view once items have
        // moved.
        auto& view = *g.itemViews()[index];
        // Starts in the middle of the view, converted to window coordinates because the touches go
        // to the window.
        ui::Point start = view.convertPointTo({view.bounds().size.width / 2, view.bounds().size.height / 2}, nullptr);
        window->touchDown(start);
        for (int step = 1; step <= 10; ++step)
            window->touchMove({start.x + delta.x * step / 10, start.y + delta.y * step / 10});
        // The finger stays down while the clock runs; this pause is what can trigger a move. The
        // moves before it take no time, so items merely passed over do not count.
        ui::drive::advance(rest);
        window->touchUp({start.x + delta.x, start.y + delta.y});
        ui::drive::advance(0.5);
    }
    std::shared_ptr<GridRecorder> recorder = std::make_shared<GridRecorder>();
};

TEST_F(DragGridTest, CellsFromTheCentredColumns) {
    auto g = grid(5);
    std::vector<ui::Point> origins;
    for (auto& v : g->itemViews()) origins.push_back(v->frame().origin);
    // Four cells of 70 with gaps of 8 take 304 of the 320 points, which leaves 8 on either side.
    // Columns and rows are 78 apart, so the fifth item starts the second row at 10 + 78 = 88.
    EXPECT_EQ(origins, (std::vector<ui::Point>{{8, 10}, {86, 10}, {164, 10}, {242, 10}, {8, 88}}));
    EXPECT_GT(recorder->layouts, 0);
}

TEST_F(DragGridTest, RestingOverAnotherItemMovesTheDraggedOneThere) {
    auto g = grid(4);
    // Two columns are 156 points, so item 1 comes to rest over the third cell. It is inserted
    // there and the others close up: 2, 3, 1, 4, where a plain exchange would give 3, 2, 1, 4.
    dragBy(*g, 0, {156, 0}, IMDragGridView::kSwapDelay);
    EXPECT_EQ(order(*g), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(recorder->indexChanges, 1) << "one report for one rest";
    EXPECT_EQ(g->itemViews()[2]->frame().origin, (ui::Point{164, 10})) << "the dragged view glides into its cell";

    // The same rule leftwards: item 4 goes in at the second cell and pushes 3 and 1 along.
    dragBy(*g, 3, {-156, 0}, IMDragGridView::kSwapDelay);
    EXPECT_EQ(order(*g), (std::vector<int>{2, 4, 3, 1}));
    EXPECT_EQ(recorder->indexChanges, 2);
}

TEST_F(DragGridTest, NoSwapWithoutRestOrOnAFixedItem) {
    auto g = grid(4);
    auto& first = *g->itemViews()[0];
    ui::Point start = first.convertPointTo({32, 32}, nullptr);
    // Sent by hand because dragBy() ends with a lift, whereas this drag is cancelled after a short
    // rest. Ten steps of 15.6 cover the same 156 points as before.
    window->touchDown(start);
    for (int step = 1; step <= 10; ++step) window->touchMove({start.x + 15.6 * step, start.y});
    ui::drive::advance(0.02);
    window->touchCancel();
    ui::drive::advance(0.5);
    EXPECT_EQ(order(*g), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(recorder->indexChanges, 0);

    // Here the item under the finger refuses the move, although the dragged one is free.
    g->itemViews()[2]->isSwop = false;
    dragBy(*g, 0, {156, 0}, 0.05);
    EXPECT_EQ(order(*g), (std::vector<int>{1, 2, 3, 4})) << "an item that may not swap stays";
    g->itemViews()[0]->isDrag = false;
    // Goes one column, to an item that still allows moves, so the refusal comes from the dragged
    // item alone.
    dragBy(*g, 0, {78, 0}, 0.05);
    EXPECT_EQ(order(*g), (std::vector<int>{1, 2, 3, 4})) << "an item that may not be dragged stays";
}

// A list that is too long is cut to the limit, and adding to a full grid changes nothing. Removal
// goes by the item object, so an unknown one is ignored.
TEST_F(DragGridTest, LimitsAndRemoval) {
    auto g = grid(0);
    g->maxPhotoCount = 8;
    std::vector<std::shared_ptr<IMDragGridItem>> ten;
    for (int i = 0; i < 10; ++i) {
        ten.push_back(std::make_shared<IMDragGridItem>());
        ten.back()->userData = i + 1;
    }
    g->setItems(ten);
    EXPECT_EQ(g->itemViews().size(), 8u);
    g->addItem(std::make_shared<IMDragGridItem>());
    EXPECT_EQ(g->itemViews().size(), 8u);
    g->removeItem(std::make_shared<IMDragGridItem>());
    EXPECT_EQ(g->itemViews().size(), 8u);
    g->removeItem(ten[1]);
    ui::drive::advance(0.5);
    EXPECT_EQ(order(*g), (std::vector<int>{1, 3, 4, 5, 6, 7, 8}));
    // The views after the gap move up, so the second cell is taken again.
    EXPECT_EQ(g->itemViews()[1]->frame().origin, (ui::Point{86, 10}));
}

TEST_F(DragGridTest, ThumbnailsLoadByKind) {
    auto dir = PictureFiles::ensureFolder(IMLocalFileManager::imDocPath(), PictureFiles::kCameraFolder);
    ASSERT_TRUE(dir);
    auto png = quadrants(20, 20)->pngData();
    // Written in binary so the bytes stay as they are. The temporary stream closes the file before
    // the grid loads it.
    std::ofstream(*dir + "/shot", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    auto g = ui::make<IMImageDragGridView>(ui::Rect{0, 0, 320, 90});
    root->view()->addSubview(g);
    auto bytes = itemOfKind(4);
    bytes->imageData.assign(png.begin(), png.end());
    // The position in this list is the index used with image() below: a stored file, a missing
    // file, bytes in memory, two kinds without a picture, and a path leading out of the folder.
    for (auto item : {itemOfKind(3, "CameraPhotoDirectory/shot"), itemOfKind(6, "CameraPhotoDirectory/missing"), bytes,
                      itemOfKind(0), itemOfKind(8), itemOfKind(3, "../../etc/passwd")})
        g->addItem(item);
    auto image = [&](size_t i) {
        return std::dynamic_pointer_cast<IMImageDragGridItemView>(g->itemViews()[i])->imageView()->image();
    };
    EXPECT_TRUE(image(0));
    EXPECT_FALSE(image(1));
    EXPECT_TRUE(image(2));
    EXPECT_FALSE(image(3));
    EXPECT_FALSE(image(4));
    EXPECT_FALSE(image(5)) << "a path that leaves Documents is not read";
}

TEST_F(DragGridTest, ChooserHeightsFollowTheRows) {
    auto recorder = std::make_shared<ChooserRecorder>();
    auto chooser = IMImageChooseView::make(ui::Rect{0, 64, 320, 50});
    chooser->delegate = recorder;
    chooser->setMaxImageCount(9);
    root->view()->addSubview(chooser);
    ui::drive::advance(0.5);
    EXPECT_EQ(chooser->frame().size.height, 90);
    EXPECT_FALSE(chooser->selectControlGroup()->isHidden()) << "empty: the control view covers the grid";

    struct Case {
        size_t max, items;
        double height;
        bool addButton;
    };
    // Four cells fit in a row and the add button counts as one while it shows. Seven of nine make
    // 8 cells, two rows and 168; eight of nine make 9 cells, three rows and 246.
    for (auto c : {Case{9, 3, 90, true}, Case{9, 4, 168, true}, Case{9, 7, 168, true}, Case{9, 8, 246, true},
                   Case{9, 9, 246, false}, Case{8, 8, 168, false}, Case{8, 7, 168, true}, Case{0, 0, 90, true}}) {
        chooser->setMaxImageCount(c.max);
        std::vector<std::shared_ptr<IMDragGridItem>> items;
        for (size_t i = 0; i < c.items; ++i) items.push_back(itemOfKind(0));
        chooser->imageListView()->setItems(items);
        ui::drive::advance(0.5);
        EXPECT_EQ(chooser->frame().size.height, c.height) << c.max << " / " << c.items;
        EXPECT_EQ(recorder->heights.back(), c.height);
        EXPECT_EQ(chooser->imageListView()->showAddButton(), c.addButton) << c.max << " / " << c.items;
        EXPECT_EQ(chooser->selectControlGroup()->isHidden(), c.items > 0);
        EXPECT_EQ(chooser->currentImageCount, static_cast<long>(c.items));
    }
    // With nine allowed and eight chosen the add button takes the ninth cell, on the third row.
    chooser->setMaxImageCount(9);
    // A list of null items comes first. Nothing is checked in between; the real list after it has
    // to replace it and lay out as usual.
    chooser->imageListView()->setItems(std::vector<std::shared_ptr<IMDragGridItem>>(8, nullptr));
    std::vector<std::shared_ptr<IMDragGridItem>> eight;
    for (int i = 0; i < 8; ++i) eight.push_back(itemOfKind(0));
    chooser->imageListView()->setItems(eight);
    ui::drive::advance(0.5);
    // The ninth cell is the first of the third row: x is 8 and y is 10 + 2 * 78 = 166.
    EXPECT_EQ(chooser->imageListView()->addButton()->frame(), (ui::Rect{8, 166, 70, 70}));
}
