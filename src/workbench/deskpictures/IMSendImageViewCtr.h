#pragma once

#include "chat/upload/IMRichTextMsgProxy.h"
#include "photos/ImagePickerController.h"
#include "pictures/IMAlbumViewControllerDelegate.h"
#include "widgets/IMBaseViewController.h"
#include "workbench/deskpictures/IMDeskSendImageView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
}  // namespace ui
class IMDeskSaveImageModel;
class IMPrivateDatabaseManageObject;
class VzPhotoBrowser;

// "发图助手": pictures taken or picked are kept as "<MD5>.jpg" in Documents/DeskSendImageDoc,
// recorded in the user's database, uploaded, and shown newest first as a timeline of cards
// with their upload mark.
class IMSendImageViewCtr : public IMBaseViewController,
                           public IMRichTextMsgProxyDelegate,
                           public IMAlbumViewControllerDelegate,
                           public photos::ImagePickerControllerDelegate,
                           public SendImageDelegate {
public:
    static constexpr const char* kTitle = "发图助手";
    static constexpr int kEmptyViewTag = 5678;
    static constexpr int kBottomViewTag = 1000;
    static constexpr int kCameraButtonTag = 1234;
    static constexpr int kAlbumButtonTag = 4567;
    static constexpr int kCardTagBase = 100;
    static constexpr size_t kShownRecords = 20;

    IMSendImageViewCtr();
    std::string typeName() const override { return "IMSendImageViewCtr"; }
    void viewDidLoad() override;

    // The picture folder under the home folder.
    static std::string imageFolder();

    std::vector<std::shared_ptr<IMDeskSaveImageModel>> imageArray;
    std::shared_ptr<IMRichTextMsgProxy> richMsgProxy;
    std::shared_ptr<IMPrivateDatabaseManageObject> dbManager;
    std::weak_ptr<ui::ScrollView> scrollView;
    std::weak_ptr<ui::View> bottomView;

    // The camera (1234) or the album (4567).
    void pushPickerViewCtr(int tag);
    // Records the picture as sent, rebuilds the cards and uploads it.
    void uploadImageMd5Str(const std::string& path, const std::string& md5);
    void initImageDataFromFile();
    void initScrollViewData();
    // The card of record i (0 the newest), if shown.
    IMDeskSendImageView* cardAt(size_t index) const;
    // The camera or album picker while it is shown, and the browser last opened.
    std::shared_ptr<photos::ImagePickerController> cameraPicker() const { return camera_; }
    std::shared_ptr<VzPhotoBrowser> photoBrowser() const { return browser_.lock(); }

    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&, const photos::MediaInfo&) override;
    bool imagePickerControllerDidCancel(photos::ImagePickerController&) override;
    void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController&,
                                                     const std::vector<std::shared_ptr<IMPhotoItem>>&) override;
    void photoBrowserSelectCancel(IMAlbumViewController&) override;
    void arriveMaxPhotoCountLimit(IMAlbumViewController&) override;
    void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string&, long) override;
    void showImage(ui::Button& button) override;

private:
    void uploadDone(const std::vector<std::string>& names, bool success);
    void showEmptyView();
    void removeEmptyView();
    std::shared_ptr<IMSendImageViewCtr> self();
    std::shared_ptr<photos::ImagePickerController> camera_;
    std::weak_ptr<VzPhotoBrowser> browser_;
};
