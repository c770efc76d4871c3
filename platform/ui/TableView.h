#pragma once

#include "ui/Button.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewSeparatorStyle { None, SingleLine };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return true; }
    // A row's delete button was tapped (style Delete) or its insert control (style Insert).
    virtual void commitEditingStyleForRowAtIndexPath(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

// Optional answers: none means the table's own value.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) { return "Delete"; }
};

// A vertical list of rows in sections, with section headers and footers and a header and
// footer for the whole table. Only rows in view have cells; cells that scroll away go to a
// reuse pool by identifier, which keeps only a few beyond those in view. A tap on a row selects
// it and tells the delegate.
//
// A reload gives a row back the cell that showed it when its data source asks for a cell of that
// identifier, so a cell configured again with the same content has nothing to change.
//
// Row heights are kept. A reload asks again for the heights of the rows within a screen of the
// view at once and of the others when they come that near; until then a row keeps its last
// height (new rows are asked at once), and content above the view that changes size moves the
// offset with it so that what shows stays in place. Inserted and deleted rows move the kept
// heights with them.
class TableView : public ScrollView {
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain);
    TableView(const Rect& frame, TableViewStyle style);
    std::string typeName() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    std::weak_ptr<TableViewDataSource> dataSource;
    std::weak_ptr<TableViewDelegate> tableDelegate;
    // Sets the table delegate, which then also gets the scroll calls.
    void setDelegate(const std::shared_ptr<TableViewDelegate>& d) {
        tableDelegate = d;
        delegate = d;
    }
    double rowHeight = 44;
    double sectionHeaderHeight;  // used when a section has a header and the delegate gives no height
    double sectionFooterHeight;
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    TableViewSeparatorStyle separatorStyle = TableViewSeparatorStyle::SingleLine;
    Color separatorColor = Color::rgba(200.0 / 255, 199.0 / 255, 204.0 / 255);
    // Left and right insets of the row separators.
    EdgeInsets separatorInset{0, 15, 0, 0};

    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<View> v);

    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths);
    void beginUpdates() {}
    void endUpdates() { reloadData(); }

    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    TableViewCell* cellForRowAtIndexPath(IndexPath path) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    Rect rectForRowAtIndexPath(IndexPath path) const;
    Rect rectForHeaderInSection(int section) const;
    View* headerViewForSection(int section) const;
    View* footerViewForSection(int section) const;

    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRowAtIndexPath(IndexPath path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    void scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated);

    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);
    // What the delete button of a row does: asks the data source to commit. False when the
    // row cannot be edited or deleted.
    bool commitDeleteAtIndexPath(IndexPath path);
    // A swipe to the left on a row that can be deleted (outside editing), or a tap on its
    // delete control (in editing), shows its delete button at the right end of the row; a tap on
    // it commits, a touch anywhere else in the table hides it. A row's insert control commits
    // the insert style at once.
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }
    void hideDeleteConfirmation();

    void layoutSubviews() override;
    bool ownDrawingFollowsBoundsOrigin() const override { return false; }
    void touchesBegan(const Touch& t) override;
    void touchesEnded(const Touch& t) override;
    void touchesCancelled(const Touch& t) override;

protected:
    void contentOffsetDidChange() override { tile(); }

private:
    struct Section {
        int rows = 0;
        double headerHeight = 0, footerHeight = 0;
        double top = 0;
        std::vector<double> rowTops, rowHeights;
        // Rows whose height was kept from before the last reload and not asked since.
        std::vector<char> rowStale;
    };
    struct PooledCell {
        std::string identifier;
        std::shared_ptr<TableViewCell> cell;
        std::optional<IndexPath> shown;  // the row it showed last
    };
    // Cells the pool keeps once the rows in view have theirs.
    static constexpr size_t kSpareCells = 8;

    Rect rectForFooterInSection(int section) const;
    void computeGeometry();
    double askRowHeight(IndexPath path);
    // Asks a stale row's height again; true when it changed (the tops are not moved).
    bool refreshStaleRow(IndexPath path);
    // Tops of rows, sections and the table footer from the heights; moves what is shown.
    void layoutRows();
    // Asks the heights of stale rows near the view; with anchor, content above the view that
    // changed moves the offset by as much.
    void measureRowsNearView(bool anchor);
    // Asks the stale rows that reach between from and to; rows that ended above anchorAt move
    // the offset by their change. True when a height changed.
    bool measureRowsBetween(double from, double to, std::optional<double> anchorAt);
    void tile(bool anchor = true);
    void placeRows(int section, const Rect& visibleRect, TableViewDataSource& ds, TableViewDelegate* dl);
    // Where a row's new cell goes among the subviews: beneath the table's other subviews, the
    // shown cells kept in one order whatever order they came in (the lower row first), so that
    // rows that show the same after a reload, or after rows are added above them, keep their
    // places in the tree and draw nothing new.
    size_t cellSlot(IndexPath p) const;
    void recycle(const IndexPath& path);
    // After a reload: the kept cells no row took back leave the table.
    void settleKeptCells(const std::vector<std::shared_ptr<TableViewCell>>& kept);
    void trimPool();
    void userTapped(IndexPath path);
    void showDeleteConfirmation(IndexPath path);
    // What the row's editing control shows: None outside editing or for a row that cannot be edited.
    TableViewCellEditingStyle editingStyleForRow(IndexPath path);
    void editingControlTapped(TableViewCell& cell);

    TableViewStyle style_;
    std::vector<Section> sections_;
    double contentHeight_ = 0;
    double geometryWidth_ = -1;
    std::shared_ptr<View> tableHeader_, tableFooter_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_, footers_;
    std::vector<PooledCell> pool_;  // oldest first
    std::vector<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    // The row whose cell the data source is being asked for.
    std::optional<IndexPath> placing_;
    bool editing_ = false;
    bool loaded_ = false;
    bool tiling_ = false;
    std::shared_ptr<SwipeGestureRecognizer> swipe_;
    std::shared_ptr<Button> deleteButton_;
    std::optional<IndexPath> deletePath_;
    bool swallowTouch_ = false;
};

}  // namespace ui
