/*
 * Runs the screen on which users see and edit their own information. The values sit in a
 * dictionary keyed by the row titles, which this screen and its view share through one pointer,
 * and the view reports back as a delegate when the user saves, opens the picture or picks an
 * address. A newly picked avatar goes two ways: into the dictionary and the table at once, and as
 * PNG into a file through a serial queue. Callbacks hold the screen weakly, so an open alert or a
 * waiting button does not keep it alive.
 */
#include "settings/myinfo/IMMyInfoViewController.h"

#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/SerialQueue.h"
#include "pictures/MyPhoto.h"
#include "pictures/PhotoBrowserViewController.h"
#include "pictures/PictureFiles.h"
#include "posting/screens/IMPubChooseWorkPlaceViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

#include <cstdlib>
#include <filesystem>

namespace {

// One queue, so that successive picks are written in order and the last one stays.
fd::SerialQueue& avatarQueue() {
    // A function-local static: made on first use and shared by all instances of the screen, so the
    // order of writes holds across them too.
    static fd::SerialQueue queue("my-information.avatar");
    return queue;
}

// Needs a shared_ptr that already owns the screen, so it cannot be used in the constructor.
std::weak_ptr<IMMyInfoViewController> weakOf(IMMyInfoViewController& screen) {
    return std::static_pointer_cast<IMMyInfoViewController>(screen.shared_from_this());
}

}  // namespace

void IMMyInfoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的资料");
    view()->setBackgroundColor(ui::Color::whiteColor());
    initMyInfoTitle();
    initMyInfoItem();
    // Must follow initMyInfoItem, because the dictionary copies the values that call sets.
    initMyInfoDataDic();
    const ui::Rect bounds = view()->bounds();
    myInformationView = IMMyInformationView::initWithFrame({0, 0, bounds.width(), bounds.height()});
    myInformationView->myInfoTitle = myInfoTitle;
    myInformationView->myInfoDataDic = myInfoDataDic;
    myInformationView->myInformationViewDelegate = weakOf(*this);
    view()->addSubview(myInformationView);
    addBackButton();
}

void IMMyInfoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (!myInformationView) return;
    auto& table = *myInformationView->myInformationTable;
    if (auto selected = table.indexPathForSelectedRow()) table.deselectRowAtIndexPath(*selected, animated);
}

void IMMyInfoViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (!myInformationView) return;
    const ui::Rect bounds = view()->bounds();
    const ui::Rect fitted{0, 0, bounds.width(), bounds.height()};
    // The frame is set only when it differs, so a layout pass without a size change does not
    // disturb the view.
    if (myInformationView->frame() != fitted) myInformationView->setFrame(fitted);
}

void IMMyInfoViewController::initMyInfoTitle() {
    FD_LOG("title初始化");
    // The titles double as keys of myInfoDataDic. A changed title needs the same change in
    // initMyInfoDataDic and, for the avatar, wherever its key is looked up. The last title has no
    // value in the dictionary.
    myInfoTitle = {"头像", "姓名", "电话", "公司名称", "公司地址", "端口开通情况"};
}

void IMMyInfoViewController::initMyInfoItem() {
    myPortraitImage = ui::Image::named("Icon");
    myName = "张明";
    myPhoneNumber = "13800000000";
    myCompanyName = "青禾餐饮有限公司";
    myCompanyAddress = "朝阳区建国路88号";
}

void IMMyInfoViewController::initMyInfoDataDic() {
    // Makes a new dictionary on each call, so a view that holds the earlier one must be given the
    // new pointer.
    myInfoDataDic = std::make_shared<IMMyInfoDictionary>(IMMyInfoDictionary{
        {"头像", myPortraitImage},
        {"姓名", myName},
        {"电话", myPhoneNumber},
        {"公司名称", myCompanyName},
        {"公司地址", myCompanyAddress},
    });
}

void IMMyInfoViewController::addBackButton() {
    auto* nav = navigationController();
    // The bottom screen of the stack gets no button, as there is nothing below it to go back to.
    if (!nav || nav->viewControllers().empty() || nav->viewControllers().front().get() == this) return;
    auto weak = weakOf(*this);
    const std::string title = fd::Bundle::main().localizedString("Back", "");
    // strtod stops at the second dot, so "6.1.3" reads as 6.1. Comparing numbers also puts "10.2"
    // above 7, where comparing text would put it below.
    if (std::strtod(fd::Device::current().systemVersion().c_str(), nullptr) < 7.0) {
        auto item = std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->backAction();
        });
        item->normalTextAttributes = {ui::Font::systemFont(16), ui::Color::whiteColor()};
        item->disabledTextAttributes = {ui::Font::systemFont(16), ui::Color::lightGray()};
        navigationItem().setLeftBarButtonItem(item);
        return;
    }
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 50, 30});
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(ui::Color::white(1, 0.2), ui::StateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(16));
    button->setImage(ui::Image::named("navigationbar_back_icon"));
    button->setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    button->setImageEdgeInsets({0, -15, 0, 0});
    button->setTitleEdgeInsets({3, 0, 0, 0});
    // This screen's navigation item holds the button, so a strong capture would form a cycle and
    // the screen would never be freed.
    button->addTarget(nullptr, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->backAction();
    }, ui::TouchUpInside);
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

void IMMyInfoViewController::backAction() {
    auto weak = weakOf(*this);
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "保存", "取消", "是否保存修改内容?", "", [weak](int index, std::optional<std::string>) {
            auto self = weak.lock();
            if (!self) return;
            // Index 1 takes over the view's dictionary first; the screen is left whatever the
            // answer.
            if (index == 1 && self->myInformationView) self->myInfoDataDic = self->myInformationView->myInfoDataDic;
            self->leave();
        });
}

void IMMyInfoViewController::leave() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void IMMyInfoViewController::imMyInformationViewDelegateSaveMyInfoData() {
    if (myInformationView) myInfoDataDic = myInformationView->myInfoDataDic;
    leave();
}

void IMMyInfoViewController::addMyPortraitImage() {
    // The order of these titles fixes the indexes that actionSheetClickedButtonAtIndex tests: 0
    // takes a photo, 1 opens the album. Other indexes do nothing there.
    auto sheet = ui::make<IMActionSheet>(std::nullopt, weakOf(*this), std::string("取消"), std::nullopt,
                                         std::vector<std::string>{"拍照", "从相册选择"});
    if (std::strtod(fd::Device::current().systemVersion().c_str(), nullptr) >= 7.0) sheet->setTintColor(ui::Color::orange());
    sheet->showInView(view().get());
}

void IMMyInfoViewController::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    if (index == 0) takePhoto();
    else if (index == 1) openLocalPhoto();
}

void IMMyInfoViewController::takePhoto() {
    // On a device without a camera the choice has no effect.
    if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) return;
    openPicker(photos::ImagePickerSourceType::Camera);
}

void IMMyInfoViewController::openLocalPhoto() { openPicker(photos::ImagePickerSourceType::SavedPhotosAlbum); }

void IMMyInfoViewController::openPicker(photos::ImagePickerSourceType source) {
    auto picker = ui::make<photos::ImagePickerController>();
    picker->sourceType = source;
    // Editing must stay on, because the finish handler reads the edited image and not the
    // original.
    picker->allowsEditing = true;
    picker->delegate = weakOf(*this);
    presentViewController(picker, true);
}

void IMMyInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&,
                                                                               const photos::MediaInfo& info) {
    auto picture = info.editedImage;
    myPortraitImage = picture;
    if (myInformationView) {
        // Written into the dictionary the view draws from, so the reload below shows the new
        // picture without waiting for the file.
        if (myInformationView->myInfoDataDic) (*myInformationView->myInfoDataDic)["头像"] = picture;
        myInformationView->myInformationTable->reloadData();
    }
    // Comes before the null check, so the picker closes even when it brings no edited image. In
    // that case the file is left alone.
    dismissViewController(true);
    if (!picture) return;
    const std::string path = avatarPath();
    // The job captures the picture and the path but not the screen, so the write is finished even
    // if the screen has closed by then.
    avatarQueue().async([picture, path] {
        if (path.empty()) return;
        // A failed write leaves the avatar on screen as it is.
        const auto png = picture->pngData();
        // An empty result means there was nothing to encode; skipping it keeps the earlier file
        // from being replaced by an empty one.
        if (!png.empty()) PictureFiles::writeAtomically(path, std::string(png.begin(), png.end()));
    });
}

void IMMyInfoViewController::imMyInformationViewDelegateBrowsePhoto() {
    auto photo = std::make_shared<MyPhoto>();
    // Read from the dictionary, so the browser shows a picture picked a moment ago even if its
    // file is not written yet.
    if (myInformationView && myInformationView->myInfoDataDic)
        photo->photo = myInfoImage(*myInformationView->myInfoDataDic, "头像");
    auto browser = std::make_shared<PhotoBrowserViewController>();
    browser->setPhotos({photo});
    browser->setCurrentPhotoIndex(0);
    browser->hideDelBtn = true;
    browser->hideEditBtn = true;
    presentViewController(browser, true);
}

void IMMyInfoViewController::imMyInformationViewDelegateSelectMyAddress() {
    auto chooser = IMPubChooseWorkPlaceViewController::initWithSenderAndDictionary(nullptr, fd::Value());
    if (auto* nav = navigationController(); nav && chooser) nav->pushViewController(chooser, true);
}

std::string IMMyInfoViewController::avatarPath() {
    const std::string documents = fd::AppFolders::shared().documents();
    // Joining an empty folder with the file name would give a relative path in the working
    // directory, so the empty string is returned and the write job skips it.
    if (documents.empty()) return std::string();
    return (std::filesystem::path(documents) / kAvatarFile).string();
}

// An empty job run synchronously on the serial queue returns once the writes queued before it are
// done. Do not call it from a job on that queue, which would then wait for itself.
void IMMyInfoViewController::waitForAvatarWrites() { avatarQueue().sync([] {}); }
