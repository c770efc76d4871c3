#pragma once

#include "foundation/ObserverToken.h"
#include "pictures/VzPhoto.h"
#include "pictures/VzPhotoToolbar.h"
#include "pictures/VzPhotoView.h"
#include "ui/ActionSheet.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <set>
#include <vector>

class VzPhotoBrowser;

class VzPhotoBrowserDelegate {
public:
    virtual ~VzPhotoBrowserDelegate() = default;
    virtual void removePhotoBrowser(VzPhotoBrowser&) {}
};

// The full-screen viewer of pictures shown small elsewhere: it grows the tapped picture out of
// its thumbnail, pages, zooms, saves to the photo library and shrinks back on a tap. It lies
// over the key window as a child of the window's root screen.
class VzPhotoBrowser : public ui::ViewController,
                       public ui::ScrollViewDelegate,
                       public VzPhotoViewDelegate,
                       public ui::ActionSheetDelegate {
public:
    static constexpr int kPageTagBase = 1000;

    VzPhotoBrowser();
    std::string typeName() const override { return "VzPhotoBrowser"; }

    const std::vector<std::shared_ptr<VzPhoto>>& photos() const { return photos_; }
    void setPhotos(std::vector<std::shared_ptr<VzPhoto>> photos);
    size_t currentPhotoIndex() const { return current_; }
    void setCurrentPhotoIndex(size_t index);
    void setHideIndexLab(bool hide);
    void setHideSaveBtn(bool hide);
    std::weak_ptr<VzPhotoBrowserDelegate> delegate;

    void show();
    void loadView() override;
    void showPhotos();
    std::shared_ptr<VzPhotoToolbar> toolbar() const { return toolbar_; }
    std::shared_ptr<ui::ScrollView> photoScrollView() const { return scroll_; }
    std::shared_ptr<VzPhotoView> pageAtIndex(size_t index) const;
    // Saves the current picture to the photo library (the toolbar's button).
    void saveImage();

    void scrollViewDidScroll(ui::ScrollView&) override;
    void photoViewImageFinishLoad(VzPhotoView&) override;
    void photoViewSingleTap(VzPhotoView&) override;
    void photoViewDidEndZoom(VzPhotoView&) override;
    void clickedButtonAtIndex(ui::ActionSheet&, int index) override;

private:
    void save(bool fromToolbar);
    std::vector<std::shared_ptr<VzPhoto>> photos_;
    size_t current_ = 0;
    bool hideIndexLab_ = false, hideSaveBtn_ = false;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<VzPhotoToolbar> toolbar_;
    std::set<std::shared_ptr<VzPhotoView>> visible_, recycled_;
    std::shared_ptr<ui::ActionSheet> sheet_;
    fd::ObserverToken kickout_;
};
