/*
 * Declares the grid cell that turns an item into a picture: setItemData takes the item, a private
 * step downloads by URL, and the image view and activity indicator can be read from outside. The
 * outcome of a load is reported to a delegate that is held weakly, so the cell does not keep its
 * listener alive.
 */
#pragma once

#include "pictures/IMDragGridItemView.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "widgets/ImageDownloader.h"

#include <memory>

class IMImageDragGridItemView;

// Both callbacks have empty bodies, so a listener overrides just the outcome it needs.
class IMImageDragGridItemViewLoadDelegate {
public:
    virtual ~IMImageDragGridItemViewLoadDelegate() = default;
    virtual void imImageDragGridItemViewLoadComplete(IMImageDragGridItemView&) {}
    virtual void imImageDragGridItemViewLoadFail(IMImageDragGridItemView&) {}
};

// A square thumbnail that loads its picture by the item's kind of source.
class IMImageDragGridItemView : public IMDragGridItemView {
public:
    explicit IMImageDragGridItemView(const ui::Rect& frame);
    ~IMImageDragGridItemView() override;
    std::string typeName() const override { return "IMImageDragGridItemView"; }

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView() const { return indicator_; }
    std::weak_ptr<IMImageDragGridItemViewLoadDelegate> loadDelegate;

    void setItemData(std::shared_ptr<IMDragGridItem> item) override;
    void showLoading();
    void hidenLoading();
    void layoutSubviews() override;

    // Where a file kind's relative path is read from (Documents by default).
    static std::string documentsPath();

private:
    void download(const std::string& url);
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    ImageDownloader::Token download_ = 0;
};
