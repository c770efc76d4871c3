#pragma once

#include "pictures/MyPhoto.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "widgets/ImageDownloader.h"
#include "widgets/hud/UILoadingView.h"

#include <memory>

class PhotosView;

class PhotosViewDelegate {
public:
    virtual ~PhotosViewDelegate() = default;
    virtual void photoViewWillAppearAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) {}
    virtual void photoViewStartLoadingPhotoAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) {}
    virtual void photoViewLoadingCompletePhotoAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) {}
};

// One page of the picture browser: the picture fitted between the page label and the bottom
// bar, zoomed from the fitted scale up to 3 times by double taps; a picture known only by its
// address is downloaded with its progress shown.
class PhotosView : public ui::ScrollView {
public:
    static constexpr double kMaximumZoom = 3.0;

    explicit PhotosView(const ui::Rect& frame);
    ~PhotosView() override;
    std::string typeName() const override { return "PhotosView"; }

    std::shared_ptr<MyPhoto> photo() const { return photo_; }
    void setPhoto(std::shared_ptr<MyPhoto> photo);
    std::weak_ptr<PhotosViewDelegate> photosViewDelegate;

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<UILoadingView> loadingView() const { return loadingView_; }

    double zoomScale() const { return zoom_; }
    double minimumZoomScale() const { return minZoom_; }
    double maximumZoomScale() const { return maxZoom_; }
    void setZoomScale(double scale, bool animated);
    // Zooms so that `rect` (picture points) fills the page, within the zoom limits.
    void zoomToRect(const ui::Rect& rect, bool animated);

    void adjustFrame();
    // A double tap at a point of the page.
    void handleDoubleTap(ui::Point pointInPage);
    ui::Rect zoomRectForScaleWithCenter(double scale, ui::Point center) const;
    void centerScrollViewContents();

    void layoutSubviews() override;

private:
    void applyZoom(double zoom, ui::Point offset, bool animated);
    std::shared_ptr<MyPhoto> photo_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<UILoadingView> loadingView_;
    double zoom_ = 1, minZoom_ = 1, maxZoom_ = kMaximumZoom;
    ImageDownloader::Token download_ = 0;
};
