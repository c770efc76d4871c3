// The editor's photo area, its status band and the photo step of saving.
#include "company/editor/JobCompanySettingViewController.h"

#include "net/report/IMReport.h"
#include "company/photos/JobCompanyImageChooseView.h"
#include "foundation/Bundle.h"
#include "foundation/Timer.h"
#include "foundation/Value.h"
#include "company/profile/IMCompanyModel.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <any>

namespace {

std::string localizedText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

// The pointer form of any_cast gives null instead of throwing, so an item without a company detail
// yields nullptr and callers have to test for it.
std::shared_ptr<IMCompanyImageModel> detailOf(const IMDragGridItem& item) {
    if (auto* detail = std::any_cast<std::shared_ptr<IMCompanyImageModel>>(&item.userSyncData)) return *detail;
    return nullptr;
}

}  // namespace

// Stacks the photo area, the status band and the table from top to bottom. Positions derive from
// imageChooseHeight and alertHeight, so it must run again after either changes. viewDidLoad makes
// the table after the band and the line, so once tableView exists the others do too.
void JobCompanySettingViewController::makeConstraints() {
    if (!scrollView || !tableView) return;
    const double width = scrollView->bounds().width();
    const double list = static_cast<double>(kRowCount) * kRowHeight + 116;
    const double top = static_cast<double>(imageChooseHeight) + alertHeight;
    // The content is kept at least one point taller than the visible area, even when the rows
    // would fit.
    const double content = std::max(list + top, scrollView->bounds().height() + 1);
    scrollView->setContentSize({width, content + 185});
    topLine->setFrame({0, top - 1, width, 0.5});
    tableView->setFrame({0, top - 1, width, list});
    nameView->setFrame({0, static_cast<double>(imageChooseHeight) - 1, width, alertHeight});
}

void JobCompanySettingViewController::imageSelectViewLayoutCompleteMeasuringSize(IMImageChooseView&, ui::Size size) {
    // The fraction is dropped before comparing, so a measured 88.6 against a stored 88 causes no
    // new layout.
    if (static_cast<int64_t>(size.height) == imageChooseHeight) return;
    imageChooseHeight = static_cast<int64_t>(size.height);
    makeConstraints();
}

// Turns the profile's photo text into grid items. With photos, the editor stays locked until their
// loading is reported; without any, it is unlocked at once through the status method.
void JobCompanySettingViewController::loadPhotos(const IMCompanyModel& company) {
    imageModelArray.clear();
    photosMade_ = 0;
    if (usableText(company.urls)) {
        for (const auto& photo : IMCompanyModel::photosFromUrls(*company.urls)) {
            auto detail = std::make_shared<IMCompanyImageModel>();
            // Indexes start at 0, and after the loop photosMade_ holds the number of photos, which
            // the load callback compares with.
            detail->index = photosMade_++;
            detail->imageLabel = photo.label;
            detail->imageDetail = photo.detail;
            auto item = std::make_shared<IMImageDragGridItem>();
            item->sourceUrl = photo.address;
            // The value 1 marks a photo that already has an address; saving passes it through
            // without uploading it.
            item->imageSource = 1;
            item->userSyncData = detail;
            imageModelArray.push_back(item);
        }
    }
    if (photosMade_ > 0) {
        std::vector<std::shared_ptr<IMDragGridItem>> items(imageModelArray.begin(), imageModelArray.end());
        imageChooseView->imageListView()->setItems(items);
        IMUIUtility::hideLoading();
        tableView->reloadData();
        return;
    }
    updateImageChooseStatusWithAlertText(localizedText("setting_company_alert_noimage"), true);
    tableView->reloadData();
}

void JobCompanySettingViewController::imageSelectViewAndIMImageDragGridItemViewLoadComplete(IMImageChooseView&,
                                                                                          IMImageDragGridItemView&) {
    ++imageNumbers;
    // With three photos the third completed load opens the editor. One failure sets isFail and
    // suppresses the success message, since the failure handler has opened the editor by then.
    if (imageNumbers == photosMade_ && !isFail)
        updateImageChooseStatusWithAlertText(localizedText("setting_company_alert_ok"), true);
}

void JobCompanySettingViewController::imageSelectViewAndIMImageDragGridItemViewLoadFail(IMImageChooseView&,
                                                                                      IMImageDragGridItemView&) {
    // Several photos may fail, but the alert is shown for the first alone.
    if (isFail) return;
    isFail = true;
    updateImageChooseStatusWithAlertText(localizedText("setting_company_alert_imagefail"), false);
    // The failure branch of the status method leaves the lock as it is, so editing and saving are
    // enabled here: a photo that does not load doesn't block the rest of the profile.
    setLocked(false);
    graySaveButton->setHidden(true);
    saveButton->setHidden(false);
}

// Ends the loading state. Success unlocks the editor, swaps in the working save button and folds
// the band away after two seconds. Failure keeps the band and raises an alert, and leaves it to
// the caller whether to unlock.
void JobCompanySettingViewController::updateImageChooseStatusWithAlertText(const std::string& text, bool success) {
    IMUIUtility::hideLoading();
    nameLabel->setText(text);
    loadingView->removeFromSuperview();
    loadCompletedImage->setHidden(true);
    failImage->setHidden(true);
    if (success) {
        setLocked(false);
        loadCompletedImage->setHidden(false);
        graySaveButton->setHidden(true);
        saveButton->setHidden(false);
        std::weak_ptr<JobCompanySettingViewController> weak = weakSelf();
        fd::Timer::scheduled(2.0, false, [weak](fd::Timer&) {
            if (auto screen = weak.lock()) screen->hiddenAlert();
        });
        return;
    }
    failImage->setHidden(false);
    IMUIUtility::showOkAlertViewTitleMesageCallback(localizedText("knowYes"), "", text, nullptr);
}

void JobCompanySettingViewController::hiddenAlert() {
    // companyTimer stays set after it has been invalidated, so the folding runs once per screen.
    if (companyTimer) return;
    std::weak_ptr<JobCompanySettingViewController> weak = weakSelf();
    companyTimer = fd::Timer::scheduled(0.01, true, [weak](fd::Timer&) {
        if (auto screen = weak.lock()) screen->hiddenAlertAnimation();
    });
}

void JobCompanySettingViewController::hiddenAlertAnimation() {
    // Each tick takes half a point, a hundred times a second: a band of 25 points would need 50
    // ticks, about half a second.
    alertHeight -= 0.5;
    if (alertHeight <= 0) {
        alertHeight = 0;
        nameView->setHidden(true);
        // The timer repeats, so it has to be stopped here; the layout below then runs a last time
        // with the height at 0.
        companyTimer->invalidate();
    }
    makeConstraints();
}

// ---- changes

void JobCompanySettingViewController::imageSelectViewControlViewSelectButtonOnTap(IMImageChooseView&) {
    IMReport::shareIntance().logWithDictionary("tjob_qyzl_tpsc_click", fd::Value());
}
void JobCompanySettingViewController::imageSelectViewAndAddItem(IMImageChooseView&,
                                                              const std::shared_ptr<IMImageDragGridItem>&) {
    // isChanged makes leaving ask about saving, and makes a successful save post the profile
    // notification.
    isChanged = true;
}
void JobCompanySettingViewController::imageSelectViewAndRemoveItem(IMImageChooseView&,
                                                                 const std::shared_ptr<IMDragGridItem>&) {
    isChanged = true;
}
void JobCompanySettingViewController::imageSelectViewAndUpdateItem(IMImageChooseView&,
                                                                 const std::shared_ptr<IMImageDragGridItem>&) {
    isChanged = true;
}
void JobCompanySettingViewController::imageSelectViewItemIndexChange(IMImageChooseView&) { isChanged = true; }

// ---- the photo step of saving

void JobCompanySettingViewController::savePhotos() {
    // Walks the grid's views in their present order. imageUploadArray receives old and new photos
    // alike, while imageUploadDatas receives the JPEG bytes of new ones. Without bytes to send,
    // saving goes straight on to the welfare step; otherwise it continues from the upload
    // callbacks.
    const auto& views = imageChooseView->imageListView()->itemViews();
    if (!views.empty()) {
        imageUploadArray.clear();
        imageUploadDatas.clear();
        for (size_t i = 0; i < views.size(); ++i) {
            auto item = std::dynamic_pointer_cast<IMImageDragGridItem>(views[i]->itemData());
            if (!item) continue;
            // The user may have reordered the photos, so the index is rewritten to the current
            // position.
            if (auto detail = detailOf(*item)) detail->index = static_cast<int64_t>(i);
            imageUploadArray.push_back(item);
            if (item->imageSource == 1) continue;
            auto* thumb = dynamic_cast<IMImageDragGridItemView*>(views[i].get());
            auto image = thumb ? thumb->imageView()->image() : nullptr;
            if (!image) continue;
            if (auto jpeg = image->jpegData(0.5)) imageUploadDatas.emplace_back(jpeg->begin(), jpeg->end());
        }
    }
    if (!views.empty() && !imageUploadDatas.empty()) {
        isChanged = true;
        // Failures of an earlier attempt must not drop photos from this one.
        failedUploads_.clear();
        upLoadProxy = std::make_shared<MutableImageUpLoadProxy>();
        upLoadProxy->delegate =
            std::shared_ptr<MutableImageUpLoadProxyDelegate>(self(), static_cast<MutableImageUpLoadProxyDelegate*>(this));
        upLoadProxy->imageDatas = imageUploadDatas;
        progressView = IMPublishProgressView::make();
        progressView->delegate =
            std::shared_ptr<IMPublishProgressViewDelegate>(self(), static_cast<IMPublishProgressViewDelegate*>(this));
        progressView->step = imageUploadDatas.size();
        progressView->setProgress(0);
        updateProgress();
        upLoadProxy->upload();
        return;
    }
    // An empty grid must give an empty list explicitly, because imageUploadArray may still hold
    // the photos of an earlier save.
    imageModelArray = views.empty() ? std::vector<std::shared_ptr<IMImageDragGridItem>>{} : imageUploadArray;
    companyWelfareUpdate();
}

void JobCompanySettingViewController::updateProgress() {
    const size_t next = progressView->progress() + 1;
    progressView->setProgress(next);
    progressView->setRemarkText(std::to_string(next) + "/" + std::to_string(progressView->step) + " 第" +
                                std::to_string(next) + "张新增照片上传中...");
    if (!progressView->isShown()) progressView->show();
}

void JobCompanySettingViewController::uploadSuccessFromIndexAndUrl(int64_t, const std::string&) { updateProgress(); }

// The index counts new photos only: in old, new, old, new, index 1 means the fourth item. The
// photo leaves the grid but stays in imageUploadArray, so that later indexes are counted over the
// same list.
void JobCompanySettingViewController::uploadFailFromIndex(int64_t index) {
    updateProgress();
    failedUploads_.push_back(index);
    int64_t fresh = 0;
    for (const auto& item : imageUploadArray) {
        if (item->imageSource == 1) continue;
        if (fresh++ == index) {
            imageChooseView->imageListView()->removeItem(item);
            break;
        }
    }
}

void JobCompanySettingViewController::uploadCompleteAndUserData(const std::optional<std::vector<std::string>>& urls,
                                                              const std::any&) {
    progressView->hiden();
    // A missing address list counts as an empty one, which leads to the question below.
    const std::vector<std::string> received = urls.value_or(std::vector<std::string>{});
    if (received.size() == imageUploadDatas.size()) return companyImageUpdate(received);
    std::weak_ptr<JobCompanySettingViewController> weak = weakSelf();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        localizedText("Confirm"), localizedText("Cancel"), "", localizedText("setting_company_alert_fail"),
        [weak, received](int button, std::optional<std::string>) {
            // Button 1 saves with the photos that did arrive; any other answer ends this save, and
            // the editor stays open.
            if (button != 1) return;
            if (auto screen = weak.lock()) screen->companyImageUpdate(received);
        });
}

void JobCompanySettingViewController::alertViewOnCancel() {
    if (progressView) progressView->hiden();
    if (!upLoadProxy) return;
    // The save ends here: no report of the cancelled upload reaches the screen.
    upLoadProxy->delegate.reset();
    upLoadProxy->cancel();
    upLoadProxy.reset();
}

// Rebuilds the photo list in grid order, giving each uploaded photo the next address. With new
// photos 0, 1 and 2, where 1 failed, and the addresses A and C, photo 0 gets A, photo 1 is left
// out and photo 2 gets C.
void JobCompanySettingViewController::companyImageUpdate(const std::vector<std::string>& urls) {
    imageModelArray.clear();
    size_t next = 0;
    int64_t fresh = -1;
    for (const auto& item : imageUploadArray) {
        if (item->imageSource == 1) {
            imageModelArray.push_back(item);
            continue;
        }
        // A photo whose upload failed has no address of its own: the next address is another photo's.
        if (std::find(failedUploads_.begin(), failedUploads_.end(), ++fresh) != failedUploads_.end()) continue;
        // With fewer addresses than photos, the ones left over are dropped instead of being sent
        // without an address.
        if (next >= urls.size()) continue;
        item->sourceUrl = urls[next++];
        imageModelArray.push_back(item);
    }
    companyWelfareUpdate();
}

// Writes each photo as address|label|detail and joins them with "-". Photo a with label x and
// detail y, followed by photo b without a detail object, gives "a|x|y-b||".
std::string JobCompanySettingViewController::photoListText() const {
    std::string text;
    bool first = true;
    for (const auto& item : imageModelArray) {
        if (!first) text += "-";
        first = false;
        text += item->sourceUrl;
        if (auto detail = detailOf(*item)) {
            // Missing texts become empty strings before they are dereferenced. The detail is
            // shared, so this also changes the stored item although the method is const.
            if (!detail->imageLabel) detail->imageLabel = std::string();
            if (!detail->imageDetail) detail->imageDetail = std::string();
            text += "|" + *detail->imageLabel + "|" + *detail->imageDetail;
        } else {
            text += "||";
        }
    }
    return text;
}
