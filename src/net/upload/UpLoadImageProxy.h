#pragma once

#include "net/IMHTTPClient.h"
#include "net/upload/UpLoadImageDataMode.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>

class UpLoadImageProxyDelegate {
public:
    virtual ~UpLoadImageProxyDelegate() = default;
    virtual void uploadImageSuccessAndWithCustomData(const std::string& url, const std::any& customData) {
        (void)url, (void)customData;
    }
    virtual void uploadImageFail(const std::string& message) { (void)message; }
    virtual void uploadImageProgressAndTotalBytesExpectedToWrite(int64_t written, int64_t expected) {
        (void)written, (void)expected;
    }
};

// Sends one picture as a raw JPEG body with the "Pic-" fields that tell the server how to keep it.
class UpLoadImageProxy : public std::enable_shared_from_this<UpLoadImageProxy> {
public:
    std::weak_ptr<UpLoadImageProxyDelegate> delegate;
    std::shared_ptr<IMHTTPClient> client;

    void uploadImage(const UpLoadImageDataMode& model);
    void cancel();
};
