/*
 * Describes a scrolling grid whose content the app supplies on demand. The data source gives
 * counts and cells, the delegate may give sizes and hears of selections, and the flow layout holds
 * the measurements. The view turns these into stored frames and moves cells between the visible
 * map and the reuse pool as it scrolls. It refers to the data source and delegate weakly, so the
 * app must keep both alive.
 */
#pragma once

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

// A cell of a collection: a content view the app fills.
class CollectionViewCell : public View {
public:
    CollectionViewCell();
    std::string typeName() const override { return "CollectionViewCell"; }
    View& contentView() const { return *content_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    bool isSelected() const { return selected_; }
    // Called when a cell is reused, placed, selected or deselected, possibly with an unchanged
    // value. An override should call this one, or isSelected() goes stale.
    virtual void setSelected(bool s) { selected_ = s; }
    // Called on a pooled cell just before it is handed out again, not on one fresh from a factory.
    virtual void prepareForReuse() {}
    void layoutSubviews() override { content_->setFrame(bounds()); }

private:
    // Lets the collection view stamp the reuse identifier, which has no public setter.
    friend class CollectionView;
    std::shared_ptr<View> content_;
    std::string reuseIdentifier_;
    bool selected_ = false;
};

// The flow layout: items in rows (or columns), left to right, wrapping.
struct CollectionViewFlowLayout {
    enum class Direction { Vertical, Horizontal };
    Size itemSize{50, 50};
    // The gap between lines, in the scroll direction. Like the gap between items it is applied
    // exactly; spare room stays at the end of the line.
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    // Applied around each section separately, not once around the whole content.
    EdgeInsets sectionInset;
    Direction scrollDirection = Direction::Vertical;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    // A negative count is treated as 0.
    virtual int numberOfItemsInSection(CollectionView&, int section) = 0;
    // Returning null leaves the item blank.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, IndexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // With nullopt the item takes the layout's itemSize.
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, IndexPath) { return std::nullopt; }
    virtual void didSelectItemAtIndexPath(CollectionView&, IndexPath) {}
};

// Items laid out by a flow layout; cells are made by registered factories and reused.
class CollectionView : public ScrollView {
public:
    explicit CollectionView(const Rect& frame, CollectionViewFlowLayout layout = {});
    std::string typeName() const override { return "CollectionView"; }

    // Assigning this doesn't lay anything out; new values count from the next reloadData() or
    // width change.
    CollectionViewFlowLayout layout;
    std::weak_ptr<CollectionViewDataSource> dataSource;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate;
    // Sets both pointers: one for sizes and selection, the other for the scroll view's own
    // callbacks. Assigning collectionDelegate alone leaves the second untouched.
    void setDelegate(const std::shared_ptr<CollectionViewDelegate>& d) {
        collectionDelegate = d;
        delegate = d;
    }
    bool allowsSelection = true;

    void registerCell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> factory);
    // A reused cell or a new one from the registered factory (nullptr when none registered).
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier, IndexPath);

    void reloadData();
    int numberOfItemsInSection(int section) const;
    CollectionViewCell* cellForItemAtIndexPath(IndexPath p) const;
    std::vector<CollectionViewCell*> visibleCells() const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point p) const;
    Rect frameForItemAtIndexPath(IndexPath p) const;
    std::vector<IndexPath> indexPathsForSelectedItems() const { return selected_; }
    void selectItemAtIndexPath(IndexPath p);
    void deselectItemAtIndexPath(IndexPath p);

    void layoutSubviews() override;
    void touchesEnded(const Touch& t) override;

protected:
    // Scrolling reuses the stored frames and only swaps cells in and out.
    void contentOffsetDidChange() override { tile(); }

private:
    void computeGeometry();
    void tile();
    std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> factories_;
    // Cells out of use, by reuse identifier; the last one put in is the first taken out.
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
    std::map<IndexPath, Rect> frames_;
    std::vector<int> counts_;
    // The cells now placed as subviews. A dequeued cell is in neither this map nor the pool until
    // tile() records it here.
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::vector<IndexPath> selected_;
    bool loaded_ = false;
    double geometryWidth_ = -1;
};

}  // namespace ui
