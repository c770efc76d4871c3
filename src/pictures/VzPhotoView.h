#pragma once

#include "pictures/VzPhoto.h"
#include "pictures/VzPhotoLoadingView.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "widgets/ImageDownloader.h"

#include <memory>

class VzPhotoView;

class VzPhotoViewDelegate {
public:
    virtual ~VzPhotoViewDelegate() = default;
    virtual void photoViewImageFinishLoad(VzPhotoView&) {}
    virtual void photoViewSingleTap(VzPhotoView&) {}
    virtual void photoViewDidEndZoom(VzPhotoView&) {}
};

// One page of the zoomable browser: grows from the thumbnail the first time, loads the large
// picture with the ring, zooms up to 4 times, and shrinks back into the thumbnail on a tap.
class VzPhotoView : public ui::ScrollView {
public:
    static constexpr double kMaximumZoom = 4.0;
    static constexpr double kGrowDuration = 0.3;
    static constexpr double kShrinkDuration = 0.25;

    explicit VzPhotoView(const ui::Rect& frame);
    ~VzPhotoView() override;
    std::string typeName() const override { return "VzPhotoView"; }

    std::shared_ptr<VzPhoto> photo() const { return photo_; }
    void setPhoto(std::shared_ptr<VzPhoto> photo);
    std::weak_ptr<VzPhotoViewDelegate> photoViewDelegate;
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<VzPhotoLoadingView> loadingView() const { return loading_; }

    double zoomScale() const { return zoom_; }
    double minimumZoomScale() const { return minZoom_; }
    void handleDoubleTap(ui::Point pointInPage);
    void handleSingleTap();
    // The closing steps.
    void hide();
    void adjustFrame();

private:
    void showImage();
    void photoStartLoad();
    void applyZoom(double zoom, ui::Point offset, bool animated);
    std::shared_ptr<VzPhoto> photo_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<VzPhotoLoadingView> loading_;
    bool doubleTap_ = false, hiding_ = false;
    double lastDoubleTap_ = -1;
    double zoom_ = 1, minZoom_ = 1;
    ImageDownloader::Token download_ = 0;
    ui::Point doubleTapPoint_;
};
