/*
 * Uploads pictures strictly one at a time: upload starts the picture after index_, and each
 * success or failure callback advances index_ and calls upload again. When no picture is left, the
 * delegate gets the collected addresses; an empty list completes at once. A failed picture is
 * counted and passed over, not retried.
 */
#include "net/upload/MutableImageUpLoadProxy.h"

#include "net/ServiceHosts.h"

void MutableImageUpLoadProxy::upload() {
    cancelled_ = false;
    size_t next = static_cast<size_t>(index_ + 1);
    if (next < imageDatas.size()) {
        currentUpLoadImageProxy = std::make_shared<UpLoadImageProxy>();
        // Needs this object to be owned by a shared_ptr; otherwise the weak pointer is empty and
        // no result would come back.
        currentUpLoadImageProxy->delegate = weak_from_this();
        UpLoadImageDataMode model;
        model.uploadUrl = ServiceHosts::shared().pictureUploadUrl();
        model.subPath = kSubPath;
        model.imageData = imageDatas[next];
        currentUpLoadImageProxy->uploadImage(model);
        return;
    }
    if (cancelled_) return;
    if (auto strong = delegate.lock()) strong->uploadCompleteAndUserData(resultUrls, userData);
}

void MutableImageUpLoadProxy::cancel() {
    // Set before the running upload is cancelled, so a callback arriving during that call does not
    // start the next picture.
    cancelled_ = true;
    if (currentUpLoadImageProxy) currentUpLoadImageProxy->cancel();
}

void MutableImageUpLoadProxy::uploadImageSuccessAndWithCustomData(const std::string& url, const std::any&) {
    ++index_;
    if (auto strong = delegate.lock()) {
        strong->uploadSuccessFromIndexAndUrl(index_, url);
        strong->uploadSuccessFromIndex(index_);
    }
    if (!resultUrls) resultUrls.emplace();
    resultUrls->push_back(url);
    // Checked after the delegate calls, so a delegate may cancel from inside them.
    if (!cancelled_) upload();
}

void MutableImageUpLoadProxy::uploadImageFail(const std::string&) {
    ++index_;
    if (auto strong = delegate.lock()) strong->uploadFailFromIndex(index_);
    ++failCount_;
    if (!cancelled_) upload();
}
