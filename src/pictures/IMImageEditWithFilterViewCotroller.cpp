/*
 * Runs the filter editor screen: it renders the previews, swaps the large picture when one is
 * tapped, and on save shrinks, encodes and uploads what is shown. The edit view calls back through
 * its delegate, and the upload proxy reports success or failure the same way. Success passes the
 * server path on and leaves closing to the delegate, while failure shows the message and dismisses
 * the screen here.
 */
#include "pictures/IMImageEditWithFilterViewCotroller.h"

#include "net/ServiceHosts.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "pictures/PictureScreenKit.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

IMImageEditWithFilterViewCotroller::IMImageEditWithFilterViewCotroller(std::shared_ptr<MyPhoto> photo, bool noFace)
    : editPhoto(std::move(photo)), imgNoFaceType(noFace) {}

void IMImageEditWithFilterViewCotroller::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle("美颜");
    view()->setBackgroundColor(ColorAdditions::imQvOrangeColor());
    std::weak_ptr<IMImageEditWithFilterViewCotroller> weak =
        std::static_pointer_cast<IMImageEditWithFilterViewCotroller>(shared_from_this());
    addBackButtonOnRootWithTargetActionBtnText([weak] { if (auto self = weak.lock()) self->cancelBtnOnClick(); }, "");
    ui::Size screen = ui::Screen::main().size();
    imageEditView_ = ui::make<IMImageEditWithFilterView>(ui::Rect{0, 0, screen.width, screen.height});
    // The photo goes in before setFilterList, which reads it while building the large picture.
    imageEditView_->photo = editPhoto;
    imageEditView_->imImageEditWithFilterViewDelegate = weak;
    view()->addSubview(imageEditView_);
    // The previews come back in the order of filter.filterItems, so a tapped index can be used
    // directly to find the filter name.
    filterList = filter.setFilterImageWithOriginalImage(editPhoto ? editPhoto->photo : nullptr);
    imageEditView_->setFilterList(filterList);
}

void IMImageEditWithFilterViewCotroller::imImageEditWithFilterViewDelegateSelectItemAtIndexPath(size_t index) {
    if (index >= filter.filterItems.size()) return;
    // The filter is applied to editPhoto and the result goes into a new record, so trying one
    // filter after another does not stack the effects.
    auto shown = std::make_shared<MyPhoto>();
    shown->photo = filter.filteredImageWithFilterName(editPhoto ? editPhoto->photo : nullptr, filter.filterItems[index]);
    imageEditView_->myPhotoView->setPhoto(shown);
}

void IMImageEditWithFilterViewCotroller::imImageEditWithFilterViewDelegateSaveBtnOnClick() {
    // What gets saved is the record on display, with its filter already applied.
    editPhoto = imageEditView_->myPhotoView->photo();
    if (!editPhoto || !editPhoto->photo) return;
    if (auto smaller = ImageAdditions::zipImageGeometric(*editPhoto->photo)) editPhoto->photo = smaller;
    UpLoadImageDataMode upload;
    upload.uploadUrl = ServiceHosts::shared().pictureUploadUrl();
    upload.subPath = kSubPath;
    auto jpeg = editPhoto->photo->jpegData(0.8);
    upload.imageData = jpeg ? std::string(jpeg->begin(), jpeg->end()) : std::string();
    // Once a proxy exists a further tap stops here, so it starts no second upload.
    if (uploadImgProxy) return;
    uploadImgProxy = std::make_shared<UpLoadImageProxy>();
    uploadImgProxy->delegate = std::static_pointer_cast<IMImageEditWithFilterViewCotroller>(shared_from_this());
    IMUIUtility::showLoading("");
    uploadImgProxy->uploadImage(upload);
}

void IMImageEditWithFilterViewCotroller::uploadImageSuccessAndWithCustomData(const std::string& url, const std::any&) {
    IMUIUtility::hideLoading();
    // The result carries the server path and no image.
    auto result = std::make_shared<MyPhoto>();
    result->photoUrl = url;
    if (auto d = delegate.lock()) d->finishImageEditWith(result);
}

void IMImageEditWithFilterViewCotroller::uploadImageFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    PictureScreenKit::dismiss(*this, true);
}

void IMImageEditWithFilterViewCotroller::cancelBtnOnClick() { PictureScreenKit::dismiss(*this, true); }
