/*
 * Declares the sequential uploader and the delegate it reports to. The uploader is itself the
 * delegate of the single-picture proxy it creates for each entry, and passes the outcomes on with
 * the picture's index.
 */
#pragma once

#include "net/upload/UpLoadImageProxy.h"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MutableImageUpLoadProxyDelegate {
public:
    virtual ~MutableImageUpLoadProxyDelegate() = default;
    // Called first for a success, followed by uploadSuccessFromIndex with the same index; both
    // come before the address is added to resultUrls.
    virtual void uploadSuccessFromIndexAndUrl(int64_t index, const std::string& url) { (void)index, (void)url; }
    virtual void uploadSuccessFromIndex(int64_t index) { (void)index; }
    virtual void uploadFailFromIndex(int64_t index) { (void)index; }
    // urls is nullopt when no picture succeeded.
    virtual void uploadCompleteAndUserData(const std::optional<std::vector<std::string>>& urls,
                                           const std::any& userData) {
        (void)urls, (void)userData;
    }
};

// Uploads a list of pictures one after another to the picture server's "/userauth/pp/".
class MutableImageUpLoadProxy : public UpLoadImageProxyDelegate,
                                public std::enable_shared_from_this<MutableImageUpLoadProxy> {
public:
    static constexpr const char* kSubPath = "/userauth/pp/";

    std::vector<std::string> imageDatas;
    // Successes only, in upload order: if the second of three pictures fails, this holds two
    // addresses, so positions are not picture indexes.
    std::optional<std::vector<std::string>> resultUrls;
    std::shared_ptr<UpLoadImageProxy> currentUpLoadImageProxy;
    std::any userData;
    std::weak_ptr<MutableImageUpLoadProxyDelegate> delegate;

    unsigned failCount() const { return failCount_; }
    void upload();
    void cancel();

    void uploadImageSuccessAndWithCustomData(const std::string& url, const std::any& customData) override;
    void uploadImageFail(const std::string& message) override;

private:
    // Index of the last finished picture; -1 makes the first upload start at 0.
    int64_t index_ = -1;
    unsigned failCount_ = 0;
    bool cancelled_ = false;
};
