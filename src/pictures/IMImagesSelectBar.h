/*
 * Declares a form's picture strip and the interface through which it reports to its host. The bar
 * is itself the delegate of its items, the source sheet, the camera picker, the album picker and
 * the scroll view, so their events arrive here and the host sees only the bar's own callbacks.
 * Pictures and their on-screen items sit in two private vectors that outside code can read but not
 * change directly.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "photos/ImagePickerController.h"
#include "pictures/IMImageSelectBarItem.h"
#include "pictures/IMUploadableImage.h"
#include "pictures/PqImagePickerController.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "widgets/sheet/IMActionSheet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The delegate below names the bar in its signatures before the bar is defined, and references
// need no more than this declaration.
class IMImagesSelectBar;

// Each callback has a default body, so a host overrides just the ones it needs.
class IMImagesSelectBarDelegate {
public:
    virtual ~IMImagesSelectBarDelegate() = default;
    virtual void IMImagesSelectBarAddImageBtnClick() {}
    // True: the host handled the tap and no preview opens.
    virtual bool IMImagesSelectBarClickItemImage(IMImagesSelectBar&, const std::shared_ptr<IMUploadableImage>&) { return false; }
    virtual void IMImagesSelectBarWillDeleteItemImage(IMImagesSelectBar&, const std::shared_ptr<IMUploadableImage>&) {}
    // The vector arrives by reference. A host that keeps it should copy it, which copies the
    // shared pointers and not the pictures.
    virtual void IMImagesSelectBarDidFinishImages(IMImagesSelectBar&, const std::vector<std::shared_ptr<IMUploadableImage>>&) {}
    // The text is optional, so a host must test it before showing it.
    virtual void IMImagesSelectBarDidFailErr(IMImagesSelectBar&, const std::optional<std::string>& error) {}
};

// The posting form's strip of up to eight pictures from the camera and the saved photos, four
// to a page, newest first, with delete and a full-screen preview.
class IMImagesSelectBar : public ui::View,
                          public IMImageSelectBarItemDelegate,
                          public IMActionSheetDelegate,
                          public photos::ImagePickerControllerDelegate,
                          public PqImagePickerControllerDelegate,
                          public ui::ScrollViewDelegate {
public:
    static constexpr double kSlot = 72;

    explicit IMImagesSelectBar(const ui::Rect& frame);
    std::string typeName() const override { return "IMImagesSelectBar"; }

    // Weak, so the bar does not keep its host alive; it has to be locked before each use.
    std::weak_ptr<IMImagesSelectBarDelegate> delegate;
    // Eight is only the starting value. The field is public and can be changed per bar, so no code
    // should take eight as fixed.
    int32_t imageNumber = 8;
    // This is the live vector and not a snapshot. Copy it before a loop that adds or removes
    // pictures, since such changes can invalidate its iterators.
    const std::vector<std::shared_ptr<IMUploadableImage>>& imgArray() const { return imgArray_; }
    const std::vector<std::shared_ptr<IMImageSelectBarItem>>& itemArray() const { return itemArray_; }

    void setImages(const std::vector<std::shared_ptr<IMUploadableImage>>& images);
    void addImageIsByUserOperate(const std::shared_ptr<IMUploadableImage>& image, bool byUser);
    bool changeItemStateWithIndexState(size_t index, int state);
    std::vector<std::shared_ptr<photos::Asset>> getCurrentImagesALS() const;
    void removeAllImage();
    // Static, so it works on its arguments without reading any bar's state.
    static std::shared_ptr<ui::Image> scaleImageAndNewSize(const ui::Image& image, ui::Size size);
    // Observed removal from `imgArray` (observers of the key hear it).
    void removeObjectFromImgArrayAtIndex(size_t index);
    // There is room for one observer: assigning a second replaces the first. It may be empty, and
    // calling an empty std::function throws, so test it first.
    std::function<void(size_t index)> imgArrayRemovalObserver;

    std::shared_ptr<ui::ScrollView> imgScrollView;
    std::shared_ptr<ui::View> pictureButtonView;
    std::shared_ptr<ui::Button> pictureButton, addImageBtn;
    std::shared_ptr<ui::PageControl> pageCtr;
    std::shared_ptr<photos::ImagePickerController> picker;
    std::shared_ptr<PqImagePickerController> albumPicker;

    void layoutSubviews() override;
    void showSourceSheet();
    void openCamera();
    void openAlbum();
    void refresh();

    void IMImageSelectBarItemClick(IMImageSelectBarItem& item) override;
    void IMImageSelectBarItemWillDelete(IMImageSelectBarItem& item) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet&, int index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&, const photos::MediaInfo&) override;
    bool imagePickerControllerDidCancel(photos::ImagePickerController&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

private:
    void switchEmptyState();
    void albumFinished(const std::vector<std::shared_ptr<photos::Asset>>& assets);
    void albumFailed(const std::optional<std::string>& error);
    std::shared_ptr<IMUploadableImage> storeJpeg(const ui::Image& picture, double quality, int32_t source);
    std::vector<std::shared_ptr<IMUploadableImage>> imgArray_;
    std::vector<std::shared_ptr<IMImageSelectBarItem>> itemArray_;
    std::shared_ptr<IMActionSheet> sheet_;
    fd::ObserverToken kickout_;
};
