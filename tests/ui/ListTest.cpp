#include "UiTest.h"

#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <algorithm>
#include <map>
#include <utility>

using namespace ui;

namespace {
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> sections{{}};
    int made = 0;
    std::vector<IndexPath> selectedPaths, deleted;
    std::vector<double> scrolls;
    int numberOfSectionsInTableView(TableView&) override { return int(sections.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return int(sections[size_t(s)].size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = make<TableViewCell>(TableViewCellStyle::Default, "row");
            ++made;
        }
        cell->textLabel().setText(sections[size_t(p.section)][size_t(p.row)]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int s) override {
        return sections.size() > 1 ? std::optional<std::string>("第" + std::to_string(s) + "组") : std::nullopt;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath p) override {
        return p.row == 0 ? std::optional<double>(80) : std::nullopt;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override { selectedPaths.push_back(p); }
    void commitEditingStyleForRowAtIndexPath(TableView& t, TableViewCellEditingStyle, IndexPath p) override {
        deleted.push_back(p);
        sections[size_t(p.section)].erase(sections[size_t(p.section)].begin() + p.row);
        t.deleteRowsAtIndexPaths({p});
    }
    bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return p.row != 1; }
    void scrollViewDidScroll(ScrollView& s) override { scrolls.push_back(s.contentOffset().y); }
};

std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("职位" + std::to_string(i));
    return out;
}

// A plain list of `rows` in the window.
std::shared_ptr<TableView> shownList(View& window, const std::shared_ptr<Rows>& rows, const Rect& frame) {
    auto table = make<TableView>(frame, TableViewStyle::Plain);
    table->dataSource = rows;
    table->setDelegate(rows);
    window.addSubview(table);
    return table;
}
}  // namespace

using ListTest = UiTest;

TEST_F(ListTest, RowsHaveHeightsCellsOnlyInViewAndAreReused) {
    auto rows = std::make_shared<Rows>();
    rows->sections = {names(50)};
    auto table = shownList(*window, rows, Rect(0, 64, 320, 440));
    drive::settle();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect(0, 0, 320, 80));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), Rect(0, 80, 320, 44));
    EXPECT_EQ(table->contentSize().height, 80 + 49 * 44);
    size_t inView = table->visibleCells().size();
    EXPECT_EQ(inView, 10u);  // 80 + 8 x 44 = 432: the tenth row shows its top
    EXPECT_TRUE(drive::findByText(*table, "职位0"));
    EXPECT_FALSE(drive::findByText(*table, "职位20"));
    int madeBefore = rows->made;
    table->setContentOffset({0, 1000});
    EXPECT_TRUE(drive::findByText(*table, "职位23"));
    EXPECT_FALSE(drive::findByText(*table, "职位0"));
    EXPECT_LE(rows->made - madeBefore, 2);  // cells came back from the pool
    EXPECT_EQ(rows->scrolls.back(), 1000);
}

// A reload hands each row in view back the cell that showed it (the data source configures it
// again), whatever the pool held from rows scrolled away before.
TEST_F(ListTest, AReloadGivesEachRowBackTheCellThatShowedIt) {
    auto rows = std::make_shared<Rows>();
    rows->sections = {names(50)};
    auto table = shownList(*window, rows, Rect(0, 64, 320, 440));
    drive::settle();
    table->setContentOffset({0, 300});
    drive::settle();
    std::map<IndexPath, TableViewCell*> shown;
    for (const auto& p : table->indexPathsForVisibleRows()) shown[p] = table->cellForRowAtIndexPath(p);
    ASSERT_GE(shown.size(), 8u);
    const int made = rows->made;
    rows->sections[0][10] = "已招满";
    table->reloadData();
    drive::settle();
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), shown.size());
    for (const auto& [p, cell] : shown) EXPECT_EQ(table->cellForRowAtIndexPath(p), cell) << "row " << p.row;
    EXPECT_EQ(rows->made, made);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 10})->textLabel().text(), "已招满");
    // Rows that came into view take cells from the pool as before.
    table->setContentOffset({0, 900});
    drive::settle();
    EXPECT_TRUE(drive::findByText(*table, "职位21"));
    EXPECT_LE(rows->made - made, 2);
}

namespace {
// Cells that count their moves into and out of the window; one may hold a text field.
struct MovingRows : Rows {
    struct Cell : TableViewCell {
        Cell() : TableViewCell(TableViewCellStyle::Default, "row") {}
        int moves = 0;
        void didMoveToWindow() override { ++moves; }
    };
    int fresh = -1;  // a row given a new cell
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        auto cell = p.row == fresh ? nullptr : t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = make<Cell>();
        cell->textLabel().setText(sections[size_t(p.section)][size_t(p.row)]);
        return cell;
    }
};
}  // namespace

// A reload leaves in the table the cells its rows take back: they neither leave the window nor
// come back, and lie as cells placed afresh do (beneath the other subviews, the lower row first).
// A cell no row takes back leaves the table; one holding the first responder leaves at once,
// which resigns it.
TEST_F(ListTest, AReloadKeepsInTheTableTheCellsItsRowsTakeBack) {
    auto rows = std::make_shared<MovingRows>();
    rows->sections = {names(8)};
    auto table = shownList(*window, rows, Rect(0, 64, 320, 440));
    drive::settle();
    auto paths = table->indexPathsForVisibleRows();
    ASSERT_EQ(paths.size(), 8u);
    auto cellAt = [&](int row) { return static_cast<MovingRows::Cell*>(table->cellForRowAtIndexPath({0, row})); };
    std::map<int, int> moves;
    for (const auto& p : paths) moves[p.row] = cellAt(p.row)->moves;
    auto expectPlacedAfresh = [&](const std::string& when) {
        auto shown = table->indexPathsForVisibleRows();
        ASSERT_LE(shown.size(), table->subviews().size()) << when;
        std::sort(shown.rbegin(), shown.rend());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(table->subviews()[i].get(), table->cellForRowAtIndexPath(shown[i])) << when << ", subview " << i;
    };

    rows->sections[0][3] = "已招满";
    table->reloadData();
    drive::settle();
    for (const auto& [row, count] : moves) EXPECT_EQ(cellAt(row)->moves, count) << "row " << row;
    EXPECT_EQ(cellAt(3)->textLabel().text(), "已招满");
    expectPlacedAfresh("reloaded");

    // The last row goes: its cell leaves the table.
    std::shared_ptr<View> last = table->subviews().front();
    ASSERT_EQ(last.get(), cellAt(7));
    rows->sections[0].pop_back();
    table->reloadData();
    drive::settle();
    EXPECT_EQ(last->superview(), nullptr);
    EXPECT_EQ(table->visibleCells().size(), 7u);
    expectPlacedAfresh("a row gone");

    // The first row placed given a new cell: it goes beneath the kept ones, its old cell leaves.
    std::shared_ptr<View> first = table->subviews()[6];
    ASSERT_EQ(first.get(), cellAt(0));
    rows->fresh = 0;
    table->reloadData();
    drive::settle();
    rows->fresh = -1;
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_NE(cellAt(0), first.get());
    expectPlacedAfresh("a row given a new cell");

    // A field being edited in a row: its cell leaves and comes back, and the field is resigned.
    auto field = make<TextField>(Rect(10, 5, 200, 30));
    cellAt(2)->contentView().addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    const int before = cellAt(2)->moves;
    table->reloadData();
    drive::settle();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(cellAt(2)->moves, before + 2);
    EXPECT_EQ(cellAt(1)->moves, moves[1]);
    expectPlacedAfresh("a field resigned");
}

TEST_F(ListTest, TappingARowSelectsItAndDragScrollsWithoutSelecting) {
    auto rows = std::make_shared<Rows>();
    rows->sections = {names(30)};
    auto table = shownList(*window, rows, Rect(0, 0, 320, 400));
    EXPECT_TRUE(drive::selectRow(*table, {0, 2}));
    EXPECT_EQ(rows->selectedPaths, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    drive::drag(*table, {0, -200});
    EXPECT_EQ(rows->selectedPaths.size(), 1u);
    EXPECT_NEAR(table->contentOffset().y, 200, 0.01);
    EXPECT_TRUE(drive::selectRow(*table, {0, 25}));  // scrolled to it first
    EXPECT_EQ(rows->selectedPaths.back(), (IndexPath{0, 25}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 25})->isSelected() == false);
    EXPECT_EQ(table->indexPathsForSelectedRows().size(), 1u);
    EXPECT_FALSE(drive::selectRow(*table, {0, 99}));
}

TEST_F(ListTest, SectionsHeadersAndDeleting) {
    auto rows = std::make_shared<Rows>();
    rows->sections = {names(2), names(3)};
    auto table = make<TableView>(Rect(0, 0, 320, 568), TableViewStyle::Plain);
    table->dataSource = rows;
    table->setDelegate(rows);
    auto header = make<View>(Rect(0, 0, 320, 100));
    table->setTableHeaderView(header);
    window->addSubview(table);
    drive::settle();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 100, 320, 22));
    ASSERT_NE(table->headerViewForSection(1), nullptr);
    EXPECT_EQ(table->headerViewForSection(1)->displayedText(), "  第1组");
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 100 + 22 + 80 + 44 + 22);  // plain: no footer without a title
    EXPECT_FALSE(table->commitDeleteAtIndexPath({1, 1}));  // this row cannot be edited
    EXPECT_TRUE(table->commitDeleteAtIndexPath({1, 2}));
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_FALSE(drive::findByText(*table, "职位2"));
    table->setEditing(true);
    drive::tap(*table->cellForRowAtIndexPath({0, 1}));
    EXPECT_TRUE(rows->selectedPaths.empty());  // no selection while editing
}

// Section headers and footers that scroll away are let go as rows are, and made again when they
// come back: a full scroll through many sections keeps only those in view.
TEST_F(ListTest, SectionHeadersAndFootersOnlyInView) {
    struct Bars : Rows {
        int footersMade = 0;
        std::optional<double> heightForFooterInSection(TableView&, int) override { return 50; }
        std::shared_ptr<View> viewForFooterInSection(TableView&, int) override {
            ++footersMade;
            return make<View>();
        }
    };
    auto rows = std::make_shared<Bars>();
    rows->sections.assign(200, names(1));  // each section: header 22, row 80, footer 50
    auto table = shownList(*window, rows, Rect(0, 0, 320, 440));
    drive::settle();
    auto sectionViews = [&] {
        int headers = 0, footers = 0;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            headers += table->headerViewForSection(s) ? 1 : 0;
            footers += table->footerViewForSection(s) ? 1 : 0;
        }
        return std::pair(headers, footers);
    };
    const auto atTop = sectionViews();
    EXPECT_EQ(atTop, std::pair(3, 3));  // 3 x 152 = 456 reaches past 440
    int mostHeaders = 0, mostFooters = 0;
    for (double y = 0; y <= table->contentSize().height - 440; y += 100) {
        table->setContentOffset({0, y});
        const auto [headers, footers] = sectionViews();
        mostHeaders = std::max(mostHeaders, headers);
        mostFooters = std::max(mostFooters, footers);
    }
    table->setContentOffset({0, table->contentSize().height - 440});
    EXPECT_LE(mostHeaders, 4);
    EXPECT_LE(mostFooters, 4);
    EXPECT_LE(table->subviews().size(), 16u);  // rows, headers, footers in view (and the indicators)
    EXPECT_FALSE(table->headerViewForSection(0));
    EXPECT_FALSE(table->footerViewForSection(0));
    EXPECT_TRUE(table->footerViewForSection(199));
    // Back at the top, the first section's header and footer are made again, in place.
    const int madeBefore = rows->footersMade;
    table->setContentOffset({0, 0});
    ASSERT_TRUE(table->headerViewForSection(0));
    ASSERT_TRUE(table->footerViewForSection(0));
    EXPECT_EQ(table->headerViewForSection(0)->displayedText(), "  第0组");
    EXPECT_EQ(table->footerViewForSection(0)->frame(), Rect(0, 102, 320, 50));
    EXPECT_EQ(table->footerViewForSection(0)->superview(), table.get());
    EXPECT_GT(rows->footersMade, madeBefore);
    EXPECT_FALSE(table->footerViewForSection(199));
}

TEST_F(ListTest, ScrollViewBouncesPagesAndStopsAtEdgesWhenItDoesNotBounce) {
    auto scroll = make<ScrollView>(Rect(0, 0, 320, 200));
    scroll->setContentSize({960, 200});
    window->addSubview(scroll);
    drive::drag(*scroll, {-100, 0});
    EXPECT_EQ(scroll->contentOffset().x, 100);
    drive::drag(*scroll, {300, 0});  // 200 past the left edge: follows at half speed, settles back
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    drive::advance(ScrollView::kSettleDuration);
    EXPECT_EQ(scroll->contentOffset().x, 0);
    scroll->setBounces(false);
    drive::drag(*scroll, {100, 0});
    EXPECT_EQ(scroll->contentOffset().x, 0);
    scroll->setPagingEnabled(true);
    drive::drag(*scroll, {-80, 0});  // a quarter page: turns one page
    drive::advance(ScrollView::kSettleDuration);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    drive::drag(*scroll, {-20, 0});  // too little: back to the page
    drive::advance(ScrollView::kSettleDuration);
    EXPECT_EQ(scroll->contentOffset().x, 320);
    scroll->setScrollEnabled(false);
    drive::drag(*scroll, {-200, 0});
    EXPECT_EQ(scroll->contentOffset().x, 320);
}

// An inset that shrinks brings the content back within the offsets it allows, animated inside an
// animation block; a finger on the content keeps it where it is.
TEST_F(ListTest, AShrinkingInsetBringsTheContentBackWithinIt) {
    auto scroll = make<ScrollView>(Rect(0, 0, 320, 200));
    scroll->setContentSize({320, 1000});
    window->addSubview(scroll);
    struct Case {
        EdgeInsets before;
        double offset;
        EdgeInsets after;
        double settled;
    };
    const Case cases[] = {
        {{60, 0, 0, 0}, -60, {}, 0},         // a pull-to-refresh header letting go
        {{0, 0, 65, 0}, 865, {}, 800},       // a load-more footer letting go
        {{60, 0, 0, 0}, -60, {30, 0, 0, 0}, -30},
        {{60, 0, 0, 0}, 100, {}, 100},       // already within
        {{}, 0, {60, 0, 0, 0}, 0},           // a growing inset moves nothing
    };
    for (const Case& c : cases) {
        scroll->setContentInset(c.before);
        scroll->setContentOffset({0, c.offset});
        scroll->setContentInset(c.after);
        EXPECT_EQ(scroll->contentOffset().y, c.settled) << c.offset;
    }

    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentOffset({0, -60});
    View::animate(0.3, [&] { scroll->setContentInset({}); });
    EXPECT_EQ(scroll->contentOffset().y, 0);
    drive::advance(0.15);
    const double halfway = scroll->layer().presentationBounds().y();
    EXPECT_LT(halfway, 0);
    EXPECT_GT(halfway, -60);
    drive::advance(0.15);
    EXPECT_EQ(scroll->layer().presentationBounds().y(), 0);

    // Held by a finger 100 points past the top: it stays under the finger.
    window->touchDown({160, 50});
    for (int i = 1; i <= 10; ++i) window->touchMove({160, 50 + 20.0 * i});
    ASSERT_TRUE(scroll->isDragging());
    const double held = scroll->contentOffset().y;
    EXPECT_LT(held, -60);
    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentInset({});
    EXPECT_EQ(scroll->contentOffset().y, held);
    window->touchUp({160, 250});
    drive::advance(ScrollView::kSettleDuration);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// A frame that grows (the keyboard gone) brings content left past the end of the offsets back
// within them, as an inset that shrinks does; a frame that shrinks keeps in view the end of content
// resting there (a chat's newest message) and moves nothing else; a finger on the content keeps it
// where it is.
TEST_F(ListTest, AGrowingFrameBringsTheContentBackWithinIt) {
    struct Case {
        const char* name;
        double before, offset, after;
        double settled;
    };
    const Case cases[] = {
        {"scrolled to the end, then taller", 200, 800, 400, 600},
        {"scrolled past where the taller frame ends", 200, 700, 400, 600},
        {"within, then taller", 200, 300, 400, 300},
        {"content shorter than the taller frame", 200, 800, 1200, 0},
        {"shorter, resting at its end", 400, 600, 200, 800},
        {"shorter, resting within", 400, 300, 200, 300},
        {"shorter, at its top with content that fitted", 1000, 0, 200, 0},
        {"shorter, scrolled past its content's end by the screen", 400, 900, 200, 900},
    };
    for (const Case& c : cases) {
        auto scroll = make<ScrollView>(Rect(0, 0, 320, c.before));
        scroll->setContentSize({320, 1000});
        window->addSubview(scroll);
        scroll->setContentOffset({0, c.offset});
        scroll->setFrame(Rect(0, 0, 320, c.after));
        EXPECT_EQ(scroll->contentOffset().y, c.settled) << c.name;
        scroll->removeFromSuperview();
    }

    auto scroll = make<ScrollView>(Rect(0, 0, 320, 200));
    scroll->setContentSize({320, 1000});
    window->addSubview(scroll);
    scroll->setContentOffset({0, 800});
    window->touchDown({160, 150});
    for (int i = 1; i <= 10; ++i) window->touchMove({160, 150 - 5.0 * i});
    ASSERT_TRUE(scroll->isDragging());
    const double held = scroll->contentOffset().y;
    scroll->setFrame(Rect(0, 0, 320, 400));
    EXPECT_EQ(scroll->contentOffset().y, held);
    window->touchUp({160, 100});
    drive::advance(ScrollView::kSettleDuration);
    EXPECT_EQ(scroll->contentOffset().y, 600);
}

// Content that showed whole (a chat's few messages) keeps its end in view when the view shortens
// in a transition (a panel sliding up under it); a first layout that shortens the view keeps the
// top, and so does a view holding the input being typed into.
TEST_F(ListTest, AViewShortenedInATransitionKeepsTheEndOfContentThatShowedWhole) {
    struct Case {
        const char* name;
        bool animated, typing;
        double settled;
    };
    const Case cases[] = {
        {"in a transition", true, false, 150},
        {"a first layout", false, false, 0},
        {"in a transition, typing within", true, true, 0},
    };
    for (const Case& c : cases) {
        auto scroll = make<ScrollView>(Rect(0, 0, 320, 460));
        scroll->setContentSize({320, 450});
        auto field = make<TextField>(Rect(10, 10, 200, 30));
        scroll->addSubview(field);
        window->addSubview(scroll);
        drive::settle();
        if (c.typing) ASSERT_TRUE(field->becomeFirstResponder());
        if (c.animated) View::animate(0.28, [&] { scroll->setFrame(Rect(0, 0, 320, 300)); });
        else scroll->setFrame(Rect(0, 0, 320, 300));
        EXPECT_EQ(scroll->contentOffset().y, c.settled) << c.name;
        drive::advance(0.3);
        EXPECT_EQ(scroll->layer().presentationBounds().y(), c.settled) << c.name;
        field->resignFirstResponder();
        scroll->removeFromSuperview();
    }
}

// A list that reloads shorter brings an offset left past its new end back within it (the
// delegate is not told); content that grows, or an offset still within, stays; a finger on the
// content keeps it where it is.
TEST_F(ListTest, ContentThatShrinksBringsItsOffsetBackWithinIt) {
    auto rows = std::make_shared<Rows>();
    rows->sections = {names(30)};
    auto table = shownList(*window, rows, Rect(0, 0, 320, 400));
    drive::settle();
    const double end = table->contentSize().height - 400;
    table->setContentOffset({0, end});
    struct Case {
        const char* name;
        int rows;
        double offset;
    };
    // Row 0 is 80 high, the others 44.
    const Case cases[] = {
        {"shorter: back to its new end", 12, 80 + 11 * 44 - 400},
        {"shorter than the view: back to the top", 3, 0},
        {"longer again: stays", 30, 0},
    };
    for (const Case& c : cases) {
        rows->sections = {names(c.rows)};
        const size_t told = rows->scrolls.size();
        table->reloadData();
        drive::settle();
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.name;
        EXPECT_EQ(rows->scrolls.size(), told) << c.name;
        EXPECT_FALSE(table->visibleCells().empty()) << c.name;
    }

    table->setContentOffset({0, end});
    window->touchDown({160, 300});
    for (int i = 1; i <= 10; ++i) window->touchMove({160, 300 - 5.0 * i});
    ASSERT_TRUE(table->isDragging());
    const double held = table->contentOffset().y;
    rows->sections = {names(12)};
    table->reloadData();
    EXPECT_EQ(table->contentOffset().y, held);
    window->touchUp({160, 250});
    drive::advance(ScrollView::kSettleDuration);
    EXPECT_EQ(table->contentOffset().y, 80 + 11 * 44 - 400);
}

TEST_F(ListTest, ControlsInsideAListStillTakeTaps) {
    auto scroll = make<ScrollView>(Rect(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    auto b = make<Button>();
    b->setFrame(Rect(10, 500, 100, 44));
    scroll->addSubview(b);
    window->addSubview(scroll);
    int taps = 0;
    b->addTarget(this, [&](Control&) { ++taps; }, TouchUpInside);
    EXPECT_FALSE(drive::tap(*b));  // below the fold
    scroll->scrollRectToVisible(b->frame(), false);
    EXPECT_TRUE(drive::tap(*b));
    EXPECT_EQ(taps, 1);
    drive::drag(*b, {0, 100});  // a drag that starts on it scrolls instead
    EXPECT_EQ(taps, 1);
}

namespace {
struct Items : CollectionViewDataSource, CollectionViewDelegate {
    int count = 10;
    std::vector<IndexPath> picked;
    int numberOfItemsInSection(CollectionView&, int) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& c, IndexPath p) override {
        return c.dequeueReusableCellWithReuseIdentifier("pic", p);
    }
    void didSelectItemAtIndexPath(CollectionView&, IndexPath p) override { picked.push_back(p); }
};
}  // namespace

TEST_F(ListTest, CollectionFlowsItemsIntoRows) {
    CollectionViewFlowLayout layout;
    layout.itemSize = {70, 70};
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    layout.sectionInset = {10, 10, 10, 10};
    auto grid = make<CollectionView>(Rect(0, 0, 320, 400), layout);
    auto items = std::make_shared<Items>();
    grid->registerCell("pic", [] { return make<CollectionViewCell>(); });
    grid->dataSource = items;
    grid->setDelegate(items);
    window->addSubview(grid);
    drive::settle();
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 3}), Rect(235, 10, 70, 70));
    EXPECT_EQ(grid->frameForItemAtIndexPath({0, 4}), Rect(10, 85, 70, 70));  // wrapped
    EXPECT_EQ(grid->contentSize().height, 10 + 3 * 70 + 2 * 5 + 10);
    EXPECT_EQ(grid->visibleCells().size(), 10u);
    drive::tap(*grid->cellForItemAtIndexPath({0, 5}));
    EXPECT_EQ(items->picked, (std::vector<IndexPath>{{0, 5}}));
    EXPECT_TRUE(grid->cellForItemAtIndexPath({0, 5})->isSelected());
}

TEST_F(ListTest, SwipeToDeleteShowsTheButtonAndATapCommits) {
    struct Chinese : Rows {
        std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) override { return "删除"; }
    };
    auto rows = std::make_shared<Chinese>();
    rows->sections = {names(5)};
    auto table = shownList(*window, rows, Rect(0, 0, 320, 400));
    drive::settle();
    drive::drag(*table->cellForRowAtIndexPath({0, 1}), {-120, 0});  // this row cannot be edited
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    drive::drag(*table->cellForRowAtIndexPath({0, 3}), {-120, 0});
    ASSERT_NE(table->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(table->contentOffset().y, 0);  // a sideways drag does not scroll
    View* del = drive::findByText(*table, "删除");
    ASSERT_NE(del, nullptr);
    EXPECT_TRUE(drive::isVisible(*del));
    // A tap elsewhere only hides it, without selecting.
    drive::tap(*table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    EXPECT_TRUE(rows->selectedPaths.empty());
    drive::drag(*table->cellForRowAtIndexPath({0, 3}), {-120, 0});
    EXPECT_TRUE(drive::tap(*drive::findByText(*table, "删除")));
    EXPECT_EQ(rows->deleted, (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(drive::findByText(*table, "职位3"));
    EXPECT_TRUE(rows->selectedPaths.empty());
}

// While the table edits, a row that can be edited shows its editing style's control at its left,
// in the indent, named after the row: the delete control shows (and hides) the row's delete
// button, whose tap commits the delete style; the insert control commits the insert style at once.
TEST_F(ListTest, EditingRowsShowDeleteAndInsertControlsThatCommitTheirStyle) {
    struct Editable : TableViewDataSource, TableViewDelegate {
        std::vector<std::string> rows = names(4);
        std::vector<std::pair<TableViewCellEditingStyle, IndexPath>> commits;
        int numberOfRowsInSection(TableView&, int) override { return int(rows.size()); }
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
            auto cell = t.dequeueReusableCellWithIdentifier("row");
            if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, "row");
            cell->textLabel().setText(rows[size_t(p.row)]);
            return cell;
        }
        bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return p.row != 1; }
        TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath p) override {
            return rows[size_t(p.row)] == "职位3" ? TableViewCellEditingStyle::Insert : TableViewCellEditingStyle::Delete;
        }
        std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) override { return "删除"; }
        void commitEditingStyleForRowAtIndexPath(TableView& t, TableViewCellEditingStyle style, IndexPath p) override {
            commits.emplace_back(style, p);
            if (style == TableViewCellEditingStyle::Delete) rows.erase(rows.begin() + p.row);
            else rows[size_t(p.row)] = "新的一行";
            t.reloadData();
        }
    };
    auto rows = std::make_shared<Editable>();
    auto table = make<TableView>(Rect(0, 0, 320, 400), TableViewStyle::Plain);
    table->dataSource = rows;
    table->setDelegate(rows);
    window->addSubview(table);
    drive::settle();
    auto control = [&](int row) { return table->cellForRowAtIndexPath({0, row})->editingControl(); };
    for (int row = 0; row < 4; ++row) EXPECT_EQ(control(row), nullptr) << "not editing: row " << row;

    table->setEditing(true);
    drive::settle();
    struct Shown {
        int row;
        const char* label;  // null: no control
    };
    for (const Shown& s : {Shown{0, "Delete 职位0"}, Shown{1, nullptr}, Shown{2, "Delete 职位2"}, Shown{3, "Insert 职位3"}}) {
        Control* c = control(s.row);
        if (!s.label) {
            EXPECT_EQ(c, nullptr) << "row " << s.row;
            continue;
        }
        ASSERT_NE(c, nullptr) << "row " << s.row;
        EXPECT_EQ(c->accessibilityLabel(), s.label);
        EXPECT_TRUE(drive::isVisible(*c));
        EXPECT_EQ(drive::frameInWindow(*c), Rect(0, table->rectForRowAtIndexPath({0, s.row}).y(), 38, 44)) << s.label;
        EXPECT_GE(drive::frameInWindow(table->cellForRowAtIndexPath({0, s.row})->textLabel()).x(), 38);
    }

    // The delete control shows the button and hides it again; nothing is committed.
    ASSERT_TRUE(drive::tap(*drive::findByAccessibilityLabel(*table, "Delete 职位2")));
    ASSERT_NE(table->deleteConfirmationButton(), nullptr);
    EXPECT_TRUE(drive::isVisible(*drive::findByText(*table, "删除")));
    EXPECT_EQ(drive::frameInWindow(*table->deleteConfirmationButton()).maxX(), 320);
    EXPECT_TRUE(table->deleteConfirmationButton()->isDescendantOf(table->cellForRowAtIndexPath({0, 2})));
    ASSERT_TRUE(drive::tap(*drive::findByAccessibilityLabel(*table, "Delete 职位2")));
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    EXPECT_TRUE(rows->commits.empty());
    // Shown again, its tap deletes the row.
    ASSERT_TRUE(drive::tap(*drive::findByAccessibilityLabel(*table, "Delete 职位2")));
    ASSERT_TRUE(drive::tap(*drive::findByText(*table, "删除")));
    ASSERT_EQ(rows->commits.size(), 1u);
    EXPECT_EQ(rows->commits[0], std::make_pair(TableViewCellEditingStyle::Delete, IndexPath{0, 2}));
    EXPECT_FALSE(drive::findByText(*table, "职位2"));

    // The insert control, now on the third row, commits at once.
    ASSERT_TRUE(drive::tap(*drive::findByAccessibilityLabel(*table, "Insert 职位3")));
    ASSERT_EQ(rows->commits.size(), 2u);
    EXPECT_EQ(rows->commits[1], std::make_pair(TableViewCellEditingStyle::Insert, IndexPath{0, 2}));
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    EXPECT_EQ(control(2)->accessibilityLabel(), "Delete 新的一行");

    // Leaving editing puts the controls and a shown delete button away.
    ASSERT_TRUE(drive::tap(*drive::findByAccessibilityLabel(*table, "Delete 职位0")));
    table->setEditing(false);
    drive::settle();
    EXPECT_EQ(table->deleteConfirmationButton(), nullptr);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(control(row), nullptr) << "row " << row;
    EXPECT_EQ(rows->commits.size(), 2u);
}

// A disabled control lets its touch go to what lies under it: a tap on a row's disabled field
// selects the row; an enabled field keeps its tap and takes the focus.
TEST_F(ListTest, ATapOnARowsDisabledFieldSelectsTheRow) {
    struct FieldRows : Rows {
        std::shared_ptr<TextField> field = make<TextField>(Rect(15, 0, 260, 44));
        std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
            auto cell = Rows::cellForRowAtIndexPath(t, p);
            if (p.row == 0) {
                cell->textLabel().setText("");
                field->setText("添加新回复");
                cell->contentView().addSubview(field);
            }
            return cell;
        }
    };
    auto rows = std::make_shared<FieldRows>();
    rows->sections = {{"", "职位1"}};
    shownList(*window, rows, Rect(0, 64, 320, 440));
    drive::settle();
    rows->field->setEnabled(false);
    ASSERT_TRUE(drive::tap(*rows->field));
    EXPECT_EQ(rows->selectedPaths, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_FALSE(rows->field->isFirstResponder());

    rows->field->setEnabled(true);
    ASSERT_TRUE(drive::tap(*rows->field));
    EXPECT_EQ(rows->selectedPaths.size(), 1u);
    EXPECT_TRUE(rows->field->isFirstResponder());
}
