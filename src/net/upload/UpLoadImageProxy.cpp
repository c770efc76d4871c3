/*
 * Posts one picture's bytes as the request body, with the storage options in header fields, and
 * reports progress and the result to the delegate. The proxy keeps the client, while the client's
 * callbacks hold the proxy weakly, so releasing the proxy ends the reports.
 */
#include "net/upload/UpLoadImageProxy.h"

#include "net/IMHTTPClient.h"
#include "net/URLRequestBuilder.h"
#include "foundation/Bundle.h"

void UpLoadImageProxy::uploadImage(const UpLoadImageDataMode& model) {
    auto built = URLRequestBuilder::imHttpRequestWithMethodURLParameters(
        "POST", model.uploadUrl, IMHTTPClient::commonParameters(fd::Value::object()));
    // A strong pointer in the callbacks would form a cycle, since the proxy owns the client that
    // is given them.
    std::weak_ptr<UpLoadImageProxy> weakSelf = weak_from_this();
    // No request could be built: the delegate is told before uploadImage returns, so it must be
    // ready for a call from inside it.
    if (!built) {
        if (auto strong = delegate.lock())
            strong->uploadImageFail(fd::Bundle::main().localizedString("business_intelligent_image_uploadfail", ""));
        return;
    }
    URLRequest request = std::move(*built);
    request.setValueForHTTPHeaderField("application/octet-stream", "Content-Type");
    request.addValueForHTTPHeaderField("1", "Pic-Flash");
    request.addValueForHTTPHeaderField(model.subPath, "Pic-Path");
    request.addValueForHTTPHeaderField("640*0", "Pic-Size");
    request.addValueForHTTPHeaderField("0", "Pic-Bulk");
    request.addValueForHTTPHeaderField("0", "Pic-dpi");
    request.addValueForHTTPHeaderField("0*0*0*0", "Pic-Cut");
    request.addValueForHTTPHeaderField("true", "Pic-IsAddWaterPic");
    request.addValueForHTTPHeaderField("jpg", "File-Extensions");
    // Travels with the request and is read back from the operation on success, which is how
    // customData reaches the delegate.
    request.setUserData(model.customData);
    request.httpBody = model.imageData;

    client = IMHTTPClient::init();
    client->setUrlRequest(std::move(request));
    client->imSetUploadProgressBlock([weakSelf](int64_t, int64_t soFar, int64_t expected) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto strong = self->delegate.lock()) strong->uploadImageProgressAndTotalBytesExpectedToWrite(soFar, expected);
    });
    // Copied because model is only a reference and may be gone when the reply arrives.
    std::string subPath = model.subPath;
    client->imSetCompletionBlockWithSuccessFailure(
        [weakSelf, subPath](const KdHTTPClient::Operation& operation, const IMHTTPReply& reply) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The reply body is taken as the stored name: sub path "/userauth/pp/" and reply
            // "a.jpg" give "/userauth/pp/a.jpg", a path without a host.
            if (auto strong = self->delegate.lock())
                strong->uploadImageSuccessAndWithCustomData(subPath + reply.data,
                                                            operation ? operation->request.userData() : std::any());
        },
        [weakSelf](const KdHTTPClient::Operation&, const HttpError&) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto strong = self->delegate.lock())
                strong->uploadImageFail(fd::Bundle::main().localizedString("business_intelligent_image_uploadfail", ""));
        });
}

void UpLoadImageProxy::cancel() {
    // There is no client until uploadImage has built a request.
    if (client) client->cancel();
}
