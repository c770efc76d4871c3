#pragma once

#include "pictures/MyPhoto.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include "widgets/ImageDownloader.h"
#include "widgets/hud/UILoadingView.h"

#include <memory>

// One picture on light grey: the record's picture in memory, or downloaded from its address
// with the ring showing the progress; the picture fitted whole and centred (adjustFrame).
class IMMyselfDynamicImageView : public ui::View {
public:
    explicit IMMyselfDynamicImageView(const ui::Rect& frame);
    ~IMMyselfDynamicImageView() override;
    std::string typeName() const override { return "IMMyselfDynamicImageView"; }

    std::shared_ptr<MyPhoto> photo() const { return photo_; }
    // Keeps the record and shows it.
    void setPhoto(std::shared_ptr<MyPhoto> photo);
    void showImage();
    // Fits the image view's picture into the bounds; nothing while it has none.
    void adjustFrame();
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<UILoadingView> loadingView() const { return loading_; }

private:
    std::shared_ptr<MyPhoto> photo_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<UILoadingView> loading_;
    ImageDownloader::Token download_ = 0;
};
