/*
 * Shows the user's sent desk pictures as a timeline of cards and sends new ones from the camera or
 * the album. Both sources end in a file named after its MD5 in the picture folder, which is then
 * recorded in the database, drawn as a card and uploaded; the upload's answer updates the record
 * and the card's mark. Cards and their buttons are tagged by position in imageArray, so the cards
 * are rebuilt whenever that array changes.
 */
#include "workbench/deskpictures/IMSendImageViewCtr.h"

#include "base/DataAdditions.h"
#include "base/DateAdditions.h"
#include "base/IMUtility.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/GlobalQueue.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/PictureFiles.h"
#include "pictures/VzPhoto.h"
#include "pictures/VzPhotoBrowser.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "workbench/desk/DeskUser.h"
#include "storage/tables/misc/IMDeskSaveImageProxy.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "widgets/IMUIUtility.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr double kBarHeight = 48;
// Distance between the tops of two cards; a card is 130 high, which leaves a gap of 20.
constexpr double kCardPitch = 150;

// A file that can't be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Height of the card area, and also the y at which the bottom bar starts. A screen 667 high gives
// 667 - 64 - 48 = 555.
double areaHeight() { return ui::Screen::main().size().height - 64 - kBarHeight; }

}  // namespace

// The message proxy starts without a delegate because shared_from_this can't be used inside a
// constructor; viewDidLoad sets it.
IMSendImageViewCtr::IMSendImageViewCtr() {
    setTitle(kTitle);
    richMsgProxy = IMRichTextMsgProxy::initWithDelegate({});
    dbManager = IMPrivateDatabaseManageObject::create();
}

std::shared_ptr<IMSendImageViewCtr> IMSendImageViewCtr::self() {
    return std::static_pointer_cast<IMSendImageViewCtr>(shared_from_this());
}

std::string IMSendImageViewCtr::imageFolder() {
    return (fs::path(fd::AppFolders::shared().home()) / "Documents" / "DeskSendImageDoc").string();
}

void IMSendImageViewCtr::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    auto me = self();
    // This pointer shares ownership with the screen but points at its delegate base, so no
    // separate delegate object is needed. The same form is used for the cards, the camera and the
    // album.
    richMsgProxy->delegate = std::shared_ptr<IMRichTextMsgProxyDelegate>(me, static_cast<IMRichTextMsgProxyDelegate*>(this));
    const double width = ui::Screen::main().size().width;
    const double area = areaHeight();

    auto cards = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, area));
    view()->addSubview(cards);
    scrollView = cards;

    auto bar = ui::make<ui::View>(ui::Rect(0, area, width, kBarHeight));
    bar->setTag(kBottomViewTag);
    bar->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto top = ui::make<ui::View>(ui::Rect(0, 0, width, 0.5));
    top->setBackgroundColor(ColorAdditions::imSepLineColor());
    bar->addSubview(top);
    auto middle = ui::make<ui::View>(ui::Rect(width / 2 - 0.25, 12, 0.5, 24));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    bar->addSubview(middle);
    struct Choice {
        const char* title;
        int tag;
        double centre;
    };
    // Each button is 120 wide and centred in its half of the bar: at a width of 320 the centres
    // are 80 and 240, so the left edges are 20 and 180.
    for (const Choice& c : {Choice{"拍照", kCameraButtonTag, width / 4}, Choice{"相册", kAlbumButtonTag, width * 3 / 4}}) {
        auto button = ui::make<ui::Button>();
        button->setFrame(ui::Rect(c.centre - 60, 0, 120, kBarHeight));
        button->setTag(c.tag);
        button->setTitle(c.title);
        button->setTitleColor(ColorAdditions::imQvOrangeColor());
        button->setTitleColor(ColorAdditions::imQvOrangeHlColor(), ui::StateHighlighted);
        button->titleLabel().setFont(FontAdditions::im34pxFont());
        // The screen's view holds the button and the button holds this closure, so a strong
        // pointer here would form a cycle and keep the screen alive.
        std::weak_ptr<IMSendImageViewCtr> weak = me;
        const int tag = c.tag;
        button->addTarget(
            this,
            [weak, tag](ui::Control&) {
                if (auto s = weak.lock()) s->pushPickerViewCtr(tag);
            },
            ui::TouchUpInside);
        bar->addSubview(button);
    }
    view()->addSubview(bar);
    bottomView = bar;

    initImageDataFromFile();
    // The error_code form reports a failure without throwing, and a folder that already exists is
    // not an error. The folder has to exist before a picture can be stored in it.
    std::error_code error;
    fs::create_directories(imageFolder(), error);
    if (error) FD_LOG("could not create the picture folder: %s", error.message().c_str());
}

// The query runs on a background queue and its result returns to the main queue, where the views
// are touched. Proxy and user id are taken beforehand, so the background block doesn't use the
// screen, and a screen closed in the meantime is simply skipped. Without a proxy the list stays
// empty and the empty view appears.
void IMSendImageViewCtr::initImageDataFromFile() {
    std::weak_ptr<IMSendImageViewCtr> weak = self();
    auto proxy = dbManager ? dbManager->deskImageProxy : nullptr;
    const std::string uid = userIdText();
    fd::dispatchGlobal([weak, proxy, uid] {
        std::vector<std::shared_ptr<IMDeskSaveImageModel>> records;
        if (proxy) records = proxy->selectAllDeskImageWithUid(uid);
        fd::dispatchMain([weak, records = std::move(records)] {
            auto s = weak.lock();
            if (!s) return;
            if (records.empty()) {
                s->showEmptyView();
                return;
            }
            s->imageArray.insert(s->imageArray.end(), records.begin(), records.end());
            s->initScrollViewData();
        });
    });
}

// The tag check keeps a second call from stacking another placeholder. It is added to the screen's
// view, not the scroll view, so rebuilding the cards doesn't clear it and removeEmptyView has to.
// Its frame is that of the card area, which leaves the bottom bar usable.
void IMSendImageViewCtr::showEmptyView() {
    auto cards = scrollView.lock();
    if (!cards || view()->viewWithTag(kEmptyViewTag)) return;
    const ui::Rect area = cards->frame();
    auto empty = ui::make<ui::View>(area);
    empty->setTag(kEmptyViewTag);
    const double top = area.height() / 4;
    auto picture = ui::make<ui::ImageView>(ui::Rect((area.width() - 268) / 2, top, 268, 100));
    picture->setImage(ui::Image::named("showDeskSendImg"));
    empty->addSubview(picture);
    auto label = ui::make<ui::Label>(ui::Rect(15, top + 100, area.width() - 30, 80));
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    label->setFont(FontAdditions::imNormalFont());
    label->setText(fd::Bundle::main().localizedString("send_image_tool_empty"));
    empty->addSubview(label);
    view()->addSubview(empty);
}

void IMSendImageViewCtr::removeEmptyView() {
    if (auto* empty = view()->viewWithTag(kEmptyViewTag)) empty->removeFromSuperview();
}

// Throws away all subviews and builds them again from imageArray, so pointers to earlier cards
// must not be kept across a call. With three records the content is 450 high and the cards start
// at 20, 170 and 320, the last one ending exactly at 450.
void IMSendImageViewCtr::initScrollViewData() {
    auto cards = scrollView.lock();
    if (!cards) return;
    // Removal works on this separate list, as it changes the scroll view's own children.
    auto old = cards->subviews();
    for (const auto& v : old) v->removeFromSuperview();
    const double width = ui::Screen::main().size().width;
    cards->setContentSize(ui::Size(width, kCardPitch * static_cast<double>(imageArray.size())));
    // Cards hold their delegate weakly. Since this pointer shares the screen's ownership, it can
    // still be locked after the local variable is gone, for as long as the screen lives.
    std::shared_ptr<SendImageDelegate> delegate(self(), static_cast<SendImageDelegate*>(this));
    const std::string folder = imageFolder();
    for (size_t i = 0; i < imageArray.size(); ++i) {
        const auto& record = imageArray[i];
        const double top = 20 + kCardPitch * static_cast<double>(i);
        // Joins this card's dot to the one above. For the second card, top is 170 and the line
        // runs from 40 to 174, between the first dot's end at 37 and the second's start at 177.
        // Its x of 67 to 69 is centred on the dots at 20 + 43 + 5 = 68.
        if (i > 0) {
            auto connector = ui::make<ui::View>(ui::Rect(67, top - 130, 2, 134));
            connector->setBackgroundColor(ColorAdditions::imGrayBkgColor());
            cards->addSubview(connector);
        }
        auto card = ui::make<IMDeskSendImageView>(ui::Rect(20, top, width - 40, 130));
        const std::string name = record->fileName.value_or("");
        // A record whose name is refused here still gets a card, only without a picture, so card
        // positions stay in step with imageArray.
        if (IMLocalFileManager::isPlainFileName(name)) card->setImageData(readFile(folder + "/" + name));
        card->delegate = delegate;
        card->setTag(kCardTagBase + static_cast<int>(i));
        // Card and button carry the same tag: cardAt searches by the card's, while showImage works
        // out the index from the button's.
        card->setBtnTag(kCardTagBase + static_cast<int>(i));
        card->imageName = name;
        // A record without a stored result is shown as failed.
        card->setSendResultBtnResult(record->sendResult.value_or("") == "1");
        cards->addSubview(card);
    }
}

// The scroll view also holds the connector lines, hence the type check besides the tag. The result
// belongs to the scroll view and is valid until the next rebuild; it is null when no card matches.
IMDeskSendImageView* IMSendImageViewCtr::cardAt(size_t index) const {
    auto cards = scrollView.lock();
    if (!cards) return nullptr;
    for (const auto& v : cards->subviews())
        if (auto* card = dynamic_cast<IMDeskSendImageView*>(v.get());
            card && card->tag() == kCardTagBase + static_cast<int>(index))
            return card;
    return nullptr;
}

// A device without a camera ignores the tap. The camera picker is kept in camera_ until one of its
// two callbacks drops it.
void IMSendImageViewCtr::pushPickerViewCtr(int tag) {
    if (tag == kCameraButtonTag) {
        if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) return;
        camera_ = ui::make<photos::ImagePickerController>();
        camera_->sourceType = photos::ImagePickerSourceType::Camera;
        camera_->allowsEditing = false;
        camera_->delegate = std::shared_ptr<photos::ImagePickerControllerDelegate>(
            self(), static_cast<photos::ImagePickerControllerDelegate*>(this));
        presentViewController(camera_, true);
    } else if (tag == kAlbumButtonTag) {
        auto album = IMAlbumViewController::albumViewController();
        album->maxPhotoCount = 1;
        album->albumViewControllerDelegate =
            std::shared_ptr<IMAlbumViewControllerDelegate>(self(), static_cast<IMAlbumViewControllerDelegate*>(this));
        presentViewController(album, true);
    }
}

// Scales the photo to 1080 wide, compresses it to JPEG and stores it before uploading. A photo of
// 3024 by 4032 gets a target size of 1080 by 1440. The width check comes first because the width
// is the divisor.
void IMSendImageViewCtr::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                                            const photos::MediaInfo& info) {
    picker.dismissViewController(true);
    camera_.reset();
    removeEmptyView();
    if (!info.originalImage) return;
    const ui::Size taken = info.originalImage->size();
    if (taken.width <= 0) return;
    auto scaled = IMUIUtility::scaleImageToSizeSize(*info.originalImage, ui::Size(1080, taken.height * 1080 / taken.width));
    auto jpeg = scaled ? scaled->jpegData(0.6) : std::nullopt;
    if (!jpeg) return;
    // The name comes from the compressed bytes, so identical bytes always map to the same file.
    const std::string md5 =
        DataAdditions::to_md5(std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
    const std::string path = imageFolder() + "/" + md5 + ".jpg";
    // The file must be complete before uploadImageMd5Str runs, because that rebuilds the cards and
    // reads their pictures from this folder.
    if (!PictureFiles::writeAtomically(path, std::string(jpeg->begin(), jpeg->end()))) {
        FD_LOG("could not write the picture");
        return;
    }
    uploadImageMd5Str(path, md5);
}

bool IMSendImageViewCtr::imagePickerControllerDidCancel(photos::ImagePickerController& picker) {
    picker.dismissViewController(true);
    camera_.reset();
    return true;
}

// Sends the first item that can be used and then stops; items with no file, no hash or a failed
// move are passed over. The source is moved, not copied, so it is gone from its old place
// afterwards.
void IMSendImageViewCtr::photoBrowserSelectCompleteAndSelectedAssets(
    IMAlbumViewController& album, const std::vector<std::shared_ptr<IMPhotoItem>>& items) {
    album.dismissViewController(true);
    for (const auto& item : items) {
        if (!item) continue;
        const std::string source = IMLocalFileManager::imDocPath() + "/" + item->photoUrl;
        std::error_code error;
        if (!fs::is_regular_file(source, error)) continue;
        removeEmptyView();
        auto md5 = IMUtility::file_md5(source);
        if (!md5) continue;
        const std::string destination = imageFolder() + "/" + *md5 + ".jpg";
        // Clears an earlier copy of the same picture. The rename sets error afresh, so a failed
        // removal doesn't by itself reject the item.
        fs::remove(destination, error);
        fs::rename(source, destination, error);
        if (error) continue;
        uploadImageMd5Str(destination, *md5);
        return;
    }
}

void IMSendImageViewCtr::photoBrowserSelectCancel(IMAlbumViewController& album) { album.dismissViewController(true); }

void IMSendImageViewCtr::arriveMaxPhotoCountLimit(IMAlbumViewController&) {
    IMUIUtility::showFailedHintCompletionBlock("每次最多选择一张图片", nullptr);
}

void IMSendImageViewCtr::accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string&, long) {
    IMUIUtility::showFailedHintCompletionBlock("访问相册失败", nullptr);
}

// Records the picture, redraws the cards and only then starts the upload, as uploadDone looks for
// the card by its file name. One clock reading serves both the record's time and the message id.
void IMSendImageViewCtr::uploadImageMd5Str(const std::string&, const std::string& md5) {
    const std::string uid = userIdText();
    const double now = fd::clock().now();
    IMDeskSaveImageModel record;
    // The record says sent from the start, so the card shows the success mark while the upload is
    // still running; uploadDone replaces the value with the outcome.
    record.sendResult = std::string("1");
    record.time = now;
    record.uid = uid;
    record.fileName = md5 + ".jpg";
    auto proxy = dbManager ? dbManager->deskImageProxy : nullptr;
    if (proxy) {
        if (!proxy->saveImageData(&record)) FD_LOG("could not record the picture");
        // Reading everything back brings imageArray into the database's order, which the card tags
        // then follow.
        imageArray = proxy->selectAllDeskImageWithUid(uid);
    }
    initScrollViewData();

    auto model = std::make_shared<IMUIMessageModel>();
    model->contentType = 3;
    // The upload gets the bare MD5 without an extension, whereas records and cards use the name
    // with ".jpg"; uploadDone adds it again before comparing.
    model->fileName = md5;
    model->userId = uid;
    model->msgId = DateAdditions::dateFormatString(now, "yyyyMMddHHmmssSSS");
    IMUIUtility::showLoading("发送中...");
    // The screen stays until the result is stored, as a closed screen must still record it.
    auto me = self();
    richMsgProxy->upLoadDeskImageWithModelCallBack(
        model, [me](const std::vector<std::string>& names, bool success) { me->uploadDone(names, success); });
    // Jumps back to the first card only when the content is taller than the area: at 555 high,
    // three cards (450) fit and four (600) don't.
    if (auto cards = scrollView.lock(); cards && cards->contentSize().height > cards->bounds().height())
        cards->setContentOffset(ui::Point(0, 0), false);
}

// Hides the loading hint first, so it goes away whatever the outcome. The card is found by name
// and not by index, since the cards may have been rebuilt during the upload. Record and mark
// change together, and only when a card with that name exists.
void IMSendImageViewCtr::uploadDone(const std::vector<std::string>& names, bool success) {
    IMUIUtility::hideLoading();
    if (names.empty()) return;
    const std::string name = names.front() + ".jpg";
    IMDeskSendImageView* card = nullptr;
    if (auto cards = scrollView.lock())
        for (const auto& v : cards->subviews())
            if (auto* c = dynamic_cast<IMDeskSendImageView*>(v.get()); c && c->imageName == name) {
                card = c;
                break;
            }
    if (!card) return;
    if (dbManager && dbManager->deskImageProxy)
        dbManager->deskImageProxy->reSetImageSendResWithFileName(name, success ? "1" : "0");
    card->setSendResultBtnResult(success);
}

// Builds one photo for each record, even if its picture can't be loaded, so that the positions
// match the button tags: tag 102 opens index 2. A tag outside the list opens nothing.
void IMSendImageViewCtr::showImage(ui::Button& button) {
    std::vector<std::shared_ptr<VzPhoto>> photos;
    const std::string folder = imageFolder();
    for (size_t i = 0; i < imageArray.size(); ++i) {
        auto photo = std::make_shared<VzPhoto>();
        const std::string name = imageArray[i]->fileName.value_or("");
        if (IMLocalFileManager::isPlainFileName(name)) photo->image = ui::Image::fromFile(folder + "/" + name);
        // Hands the browser the card's own image view as the photo's source view.
        if (auto* card = cardAt(i)) photo->setSrcImageView(card->imageView);
        photos.push_back(std::move(photo));
    }
    const int index = button.tag() - kCardTagBase;
    if (index < 0 || static_cast<size_t>(index) >= photos.size()) return;
    auto browser = std::make_shared<VzPhotoBrowser>();
    browser->setCurrentPhotoIndex(static_cast<size_t>(index));
    browser->setPhotos(std::move(photos));
    browser->setHideIndexLab(false);
    browser->setHideSaveBtn(true);
    browser->show();
    browser_ = browser;
}
