#pragma once

#include "net/URLRequest.h"
#include "foundation/ValueFwd.h"

#include <memory>
#include <optional>
#include <string>

class IMHTTPClient;
class URLRequest;
class IMIntelligentDataModel;

// What the campaign requests report; every method is optional.
class IMIntelligentProxyDelegate {
public:
    virtual ~IMIntelligentProxyDelegate() = default;
    virtual void reqIntelligentInfoSuccess(const std::shared_ptr<IMIntelligentDataModel>& info) {}
    virtual void reqIntelligentInfoFail(const std::string& message) {}
    virtual void submitIntelligentInfoSuccess(const std::string& message) {}
    virtual void submitIntelligentInfoFail(const std::string& message) {}
    virtual void submitIntelligentStateSuccess(const std::string& message) {}
    virtual void submitIntelligentStateFail(const std::string& message) {}
    virtual void uploadIntelligentImageSuccess(const std::string& path) {}
    virtual void uploadIntelligentImageFail(const std::string& message) {}
    // The promotion balance in yuan.
    virtual void reqUserBalanceSuccess(const fd::Value& balance) {}
    virtual void reqUserBalanceFail(const std::string& message) {}
};

// The intelligent-promotion (pay-per-click) requests of one screen. Make it with
// std::make_shared; calls are independent, replies arrive on the main thread and are dropped
// once the proxy or its delegate is gone.
class IMIntelligentProxy : public std::enable_shared_from_this<IMIntelligentProxy> {
public:
    static constexpr const char* kEntryPath = "/business/advt/getentry/";
    static constexpr const char* kCommitPath = "/business/advt/commitadvt";
    static constexpr const char* kStatePath = "/business/advt/updatestate";
    static constexpr const char* kBalancePath = "/comm/pmc/balance";
    static constexpr const char* kPicturePath = "/bidding/big/";
    static constexpr double kUploadTimeout = 60;

    std::weak_ptr<IMIntelligentProxyDelegate> delegate;

    void reqIntelligentInfo(const std::string& postId);
    void submitIntelligentInfoWithPostId(const IMIntelligentDataModel& info, const std::string& postId);
    void submitIntelligentStateWithPostId(const IMIntelligentDataModel& info, const std::string& postId);
    // The JPEG bytes, stored under "/bidding/big/" on the picture service.
    void uploadIntelligentImage(const std::string& jpeg);
    void reqUserBalance();

    // The commit's parameters, in the order they are built.
    static fd::Value commitParameters(const IMIntelligentDataModel& info, const std::string& postId);
    // The picture upload as it is sent; nullopt when the upload host is no valid address.
    static std::optional<URLRequest> uploadRequest(const std::string& jpeg);
    // The shortest decimal text that reads back as the same single-precision value ("0.5", "50").
    static std::string floatText(double value);

private:
    std::shared_ptr<IMHTTPClient> upload_;
};
