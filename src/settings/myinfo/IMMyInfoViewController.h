#pragma once

#include "settings/myinfo/IMMyInformationView.h"

#include "photos/ImagePickerController.h"
#include "ui/ViewController.h"
#include "widgets/sheet/IMActionSheet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// My information: the avatar (camera or album, browsed full screen), name, phone and company
// edited in place, the address row into the work-place chooser. The values live in memory
// while the screen does; only a chosen avatar is kept, as "头像.png" in the documents folder.
class IMMyInfoViewController : public ui::ViewController,
                               public IMActionSheetDelegate,
                               public photos::ImagePickerControllerDelegate,
                               public IMMyInformationViewDelegate {
public:
    static constexpr const char* kAvatarFile = "头像.png";

    std::string typeName() const override { return "IMMyInfoViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The content follows the view's size once the bars have placed it.
    void viewWillLayoutSubviews() override;

    void initMyInfoTitle();
    void initMyInfoItem();
    void initMyInfoDataDic();
    void addBackButton();
    // Asks whether to keep the edits, then leaves either way.
    void backAction();

    void addMyPortraitImage();
    void takePhoto();
    void openLocalPhoto();

    void actionSheetClickedButtonAtIndex(IMActionSheet&, int index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                            const photos::MediaInfo& info) override;

    void imMyInformationViewDelegatePortraithandle() override { addMyPortraitImage(); }
    void imMyInformationViewDelegateSelectMyAddress() override;
    void imMyInformationViewDelegateServiceBusinessCircles() override {}
    void imMyInformationViewDelegateReviewPortState() override {}
    void imMyInformationViewDelegateBrowsePhoto() override;
    void imMyInformationViewDelegateSaveMyInfoData() override;

    // The avatar file's path, and a wait for the writes queued so far (tests).
    static std::string avatarPath();
    static void waitForAvatarWrites();

    std::shared_ptr<ui::Image> myPortraitImage;
    std::string myName, myPhoneNumber, myCompanyName, myCompanyAddress;
    std::shared_ptr<IMMyInformationView> myInformationView;
    std::shared_ptr<IMMyInfoDictionary> myInfoDataDic;
    std::vector<std::string> myInfoTitle;

private:
    void openPicker(photos::ImagePickerSourceType source);
    void leave();
};
