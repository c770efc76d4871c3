#include "UiTest.h"

#include "ui/TableView.h"

#include <numeric>

using namespace ui;

namespace {

// Rows whose heights the test changes under the table; counts what it is asked.
struct Heights : TableViewDataSource, TableViewDelegate {
    std::vector<double> heights;
    bool ownIdentifiers = false;  // every row its own reuse identifier
    int asked = 0;
    std::vector<std::weak_ptr<TableViewCell>> made;
    int numberOfRowsInSection(TableView&, int) override { return int(heights.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        const std::string id = ownIdentifiers ? "row" + std::to_string(p.row) : "row";
        auto cell = t.dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            cell = make<TableViewCell>(TableViewCellStyle::Default, id);
            made.push_back(cell);
        }
        cell->textLabel().setText("第" + std::to_string(p.row) + "行");
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath p) override {
        ++asked;
        return heights[size_t(p.row)];
    }
    double total() const { return std::accumulate(heights.begin(), heights.end(), 0.0); }
    double top(int row) const { return std::accumulate(heights.begin(), heights.begin() + row, 0.0); }
    int liveCells() const {
        int n = 0;
        for (const auto& c : made) n += c.expired() ? 0 : 1;
        return n;
    }
};

class TableHeightsTest : public UiTest {
protected:
    std::shared_ptr<TableView> open(int rows, double height) {
        data = std::make_shared<Heights>();
        data->heights.assign(size_t(rows), height);
        auto table = make<TableView>(Rect(0, 0, 320, 440), TableViewStyle::Plain);
        table->dataSource = data;
        table->setDelegate(data);
        window->addSubview(table);
        drive::settle();
        return table;
    }
    // Every row in view stands where the data source's heights put it, at its height.
    void expectRowsInViewAsTheDataSays(const TableView& table) {
        ASSERT_FALSE(table.visibleCells().empty());
        for (auto p : table.indexPathsForVisibleRows()) {
            const Rect want(0, data->top(p.row), 320, data->heights[size_t(p.row)]);
            EXPECT_EQ(table.rectForRowAtIndexPath(p), want) << "row " << p.row;
            EXPECT_EQ(table.cellForRowAtIndexPath(p)->frame(), want) << "row " << p.row;
        }
    }
    std::shared_ptr<Heights> data;
};

}  // namespace

TEST_F(TableHeightsTest, ReloadedRowsAreDrawnAtTheirNewHeightAndMoveTheRowsBelow) {
    auto table = open(50, 44);
    data->heights[2] = 100;
    table->reloadRowsAtIndexPaths({{0, 2}});
    expectRowsInViewAsTheDataSays(*table);
    EXPECT_EQ(table->contentSize().height, data->total());

    // Changed under the table and reloaded: the rows in view take their heights at once.
    data->heights[0] = 20;
    data->heights[3] = 70;
    table->reloadData();
    expectRowsInViewAsTheDataSays(*table);
    EXPECT_EQ(table->contentSize().height, data->total());
}

TEST_F(TableHeightsTest, InsertedAndDeletedRowsMoveTheRowsBelowAndAskOnlyNearTheView) {
    auto table = open(2000, 44);
    EXPECT_EQ(data->asked, 2000);  // the first load asks every row
    struct Case {
        const char* what;
        std::vector<IndexPath> paths;
        bool insert;
    } cases[] = {
        {"one row inserted under the first", {{0, 1}}, true},
        {"a page put in front", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, true},
        {"rows appended", {{0, 2005}, {0, 2006}}, true},
        {"two rows deleted", {{0, 3}, {0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& p : c.insert ? c.paths : std::vector<IndexPath>{}) data->heights.insert(data->heights.begin() + p.row, 60 + p.row % 3);
        if (!c.insert)
            for (auto p : {c.paths[0], c.paths[1]}) data->heights.erase(data->heights.begin() + p.row);
        data->asked = 0;
        if (c.insert)
            table->insertRowsAtIndexPaths(c.paths);
        else
            table->deleteRowsAtIndexPaths(c.paths);
        expectRowsInViewAsTheDataSays(*table);
        EXPECT_EQ(table->contentSize().height, data->total());
        EXPECT_EQ(table->rectForRowAtIndexPath({0, int(data->heights.size()) - 1}).maxY(), data->total());
        EXPECT_LT(data->asked, 60);  // the new rows and those within a screen of the view
    }
}

TEST_F(TableHeightsTest, ReloadAfterTheDataChangedIsRightInViewAndInTotalOnceScrolled) {
    auto table = open(2000, 44);
    table->setContentOffset({0, 44 * 1000});
    for (auto& h : data->heights) h = 60;
    data->asked = 0;
    table->reloadData();
    EXPECT_LT(data->asked, 60);
    // The offset is kept; the rows in view stand on the heights the rows far above had until
    // those come near, and have their own heights now.
    EXPECT_EQ(table->contentOffset().y, 44 * 1000);
    const auto inView = table->indexPathsForVisibleRows();
    ASSERT_FALSE(inView.empty());
    for (auto p : inView) EXPECT_EQ(table->rectForRowAtIndexPath(p).height(), 60);

    // Scrolling up, rows above the view take their new heights without moving what shows: a
    // row keeps its place on screen by exactly the distance scrolled.
    const int row = inView.front().row;
    const double onScreen = table->rectForRowAtIndexPath({0, row}).y() - table->contentOffset().y;
    for (int step = 1; step <= 3; ++step) {
        table->setContentOffset({0, table->contentOffset().y - 100});
        EXPECT_EQ(table->rectForRowAtIndexPath({0, row}).y() - table->contentOffset().y, onScreen + 100 * step);
        for (auto p : table->indexPathsForVisibleRows()) EXPECT_EQ(table->rectForRowAtIndexPath(p).height(), 60);
    }
    // Scrolled through to both ends: every row measured, the total right, the first row at 0.
    while (table->contentOffset().y > 0) table->setContentOffset({0, std::max(0.0, table->contentOffset().y - 400)});
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect(0, 0, 320, 60));
    for (double y = 0; y < table->contentSize().height; y += 400) table->setContentOffset({0, y});
    EXPECT_EQ(table->contentSize().height, data->total());
    table->scrollToRowAtIndexPath({0, 1999}, TableViewScrollPosition::Bottom, false);
    expectRowsInViewAsTheDataSays(*table);
    EXPECT_EQ(table->contentOffset().y, data->total() - 440);
}

TEST_F(TableHeightsTest, ScrollingToARowAfterAReloadPutsItWhereAsked) {
    auto table = open(500, 44);
    for (auto& h : data->heights) h = 90;
    table->reloadData();
    table->scrollToRowAtIndexPath({0, 499}, TableViewScrollPosition::Bottom, false);
    // Whatever the rows above measured, the last row ends at the bottom of the view.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 499}).maxY(), table->contentOffset().y + 440);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 499}).height(), 90);
    EXPECT_EQ(table->contentOffset().y + 440, table->contentSize().height);
}

TEST_F(TableHeightsTest, ReusePoolKeepsOnlyAFewCellsBeyondThoseInView) {
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "every row its own identifier" : "one identifier");
        auto table = open(0, 44);
        data->ownIdentifiers = own;
        data->heights.assign(3000, 44);
        table->reloadData();
        int mostBeyondView = 0, mostInView = 0;
        for (double y = 0; y < table->contentSize().height; y += 220) {
            table->setContentOffset({0, y});
            const int inView = int(table->visibleCells().size());
            mostInView = std::max(mostInView, inView);
            mostBeyondView = std::max(mostBeyondView, data->liveCells() - inView);
        }
        EXPECT_LE(mostBeyondView, 8);
        // One identifier: the cells of the first screen and the pool's few serve all 3,000 rows.
        if (!own) EXPECT_LE(int(data->made.size()), mostInView + 8);
        if (own) EXPECT_GT(int(data->made.size()), 2900);

        // What the identifiers mean for reuse holds: a row that just left the view comes back
        // in its own cell.
        table->setContentOffset({0, 0});
        TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
        table->setContentOffset({0, 100});
        EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0}));
        table->setContentOffset({0, 0});
        if (own) EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), first);
        EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->reuseIdentifier(), own ? "row0" : "row");
        table->removeFromSuperview();
    }
}
