#pragma once

#include "pictures/MyPhoto.h"
#include "ui/ImageView.h"
#include "ui/View.h"
#include "widgets/ImageDownloader.h"
#include "widgets/hud/UILoadingView.h"

#include <memory>

// The photo view of the my-information screens, as the filter editor needs it: the picture
// fitted on light grey, or downloaded from the record's address with the loading ring
// showing its progress.
class IMMyselfDynamicImageView : public ui::View {
public:
    explicit IMMyselfDynamicImageView(const ui::Rect& frame);
    ~IMMyselfDynamicImageView() override;
    std::string typeName() const override { return "IMMyselfDynamicImageView"; }

    std::shared_ptr<MyPhoto> photo() const { return photo_; }
    void setPhoto(std::shared_ptr<MyPhoto> photo);
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<UILoadingView> loadingView() const { return loading_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<MyPhoto> photo_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<UILoadingView> loading_;
    ImageDownloader::Token download_ = 0;
};
