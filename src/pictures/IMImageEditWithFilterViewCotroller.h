#pragma once

#include "net/upload/UpLoadImageProxy.h"
#include "pictures/IMImageEditWithFilterView.h"
#include "pictures/IMImageFilterTool.h"
#include "pictures/MyPhoto.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <vector>

class IMImageEditWithFilterViewCotrollerDelegate {
public:
    virtual ~IMImageEditWithFilterViewCotrollerDelegate() = default;
    // The uploaded picture: a record whose `photoUrl` is its server path.
    virtual void finishImageEditWith(const std::shared_ptr<MyPhoto>&) {}
};

// "美颜": the picture large under seven filter previews; "完成" makes it smaller and uploads it
// once, then hands the server path to the delegate, which closes the screen.
class IMImageEditWithFilterViewCotroller : public IMBaseViewController,
                                           public IMImageEditWithFilterViewDelegate,
                                           public UpLoadImageProxyDelegate {
public:
    static constexpr const char* kSubPath = "/userauth/pp/";

    IMImageEditWithFilterViewCotroller(std::shared_ptr<MyPhoto> photo, bool noFace);
    std::string typeName() const override { return "IMImageEditWithFilterViewCotroller"; }

    std::weak_ptr<IMImageEditWithFilterViewCotrollerDelegate> delegate;
    std::shared_ptr<MyPhoto> editPhoto;
    bool imgNoFaceType = false;
    IMImageFilterTool filter;
    std::vector<std::shared_ptr<ui::Image>> filterList;
    std::shared_ptr<UpLoadImageProxy> uploadImgProxy;

    void viewDidLoad() override;
    std::shared_ptr<IMImageEditWithFilterView> imageEditView() const { return imageEditView_; }
    void cancelBtnOnClick();

    void imImageEditWithFilterViewDelegateSelectItemAtIndexPath(size_t index) override;
    void imImageEditWithFilterViewDelegateSaveBtnOnClick() override;
    void uploadImageSuccessAndWithCustomData(const std::string& url, const std::any& customData) override;
    void uploadImageFail(const std::string& message) override;

private:
    std::shared_ptr<IMImageEditWithFilterView> imageEditView_;
};
