#pragma once

#include "pictures/MyPhoto.h"
#include "pictures/neighbours/IMMyselfDynamicImageView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <memory>
#include <vector>

class IMImageEditWithFilterViewDelegate {
public:
    virtual ~IMImageEditWithFilterViewDelegate() = default;
    virtual void imImageEditWithFilterViewDelegateSelectItemAtIndexPath(size_t) {}
    virtual void imImageEditWithFilterViewDelegateSaveBtnOnClick() {}
};

// The filter editor's content: the picture large, a strip of 80-point previews and "完成".
class IMImageEditWithFilterView : public ui::ScrollView {
public:
    explicit IMImageEditWithFilterView(const ui::Rect& frame);
    std::string typeName() const override { return "IMImageEditWithFilterView"; }

    std::shared_ptr<MyPhoto> photo;
    std::weak_ptr<IMImageEditWithFilterViewDelegate> imImageEditWithFilterViewDelegate;
    const std::vector<std::shared_ptr<ui::Image>>& filterList() const { return filterList_; }
    // Stores the list (none keeps the old one) and builds the picture, the strip and the button.
    void setFilterList(const std::optional<std::vector<std::shared_ptr<ui::Image>>>& list);

    std::shared_ptr<IMMyselfDynamicImageView> myPhotoView;
    std::shared_ptr<ui::ScrollView> filterView;
    std::vector<std::shared_ptr<IMMyselfDynamicImageView>> previewViews;
    std::shared_ptr<ui::Button> saveButton;

private:
    std::vector<std::shared_ptr<ui::Image>> filterList_;
};
