#pragma once

#include <map>
#include <mutex>
#include <string>

// Where the service's servers are: every address setting of the app under its key (the
// settings file's names), read once at start. Every class that reaches a server reads its
// address here, and so do the runner's host gate and its check of the requests sent. A key
// not set reads "" and its reader keeps its own default; before the app's settings come, the
// service's hosts point at "http://127.0.0.1:8080" (or TESSEL_SERVICE_BASE).
class ServiceAddresses {
public:
    using Table = std::map<std::string, std::string>;

    // Base addresses ("scheme://host[:port]", some with a path).
    static constexpr const char* kProductHost = "product_host";
    static constexpr const char* kWebApi = "web_api";
    static constexpr const char* kPassport = "passport";
    static constexpr const char* kPictureUpload = "picture_upload";
    static constexpr const char* kMap = "map";
    static constexpr const char* kPayCentre = "pay_centre";
    static constexpr const char* kPayCentreHttp = "pay_centre_http";
    static constexpr const char* kRecruitPublish = "recruit_publish";
    static constexpr const char* kResumeSite = "resume_site";
    static constexpr const char* kFastHire = "fast_hire";
    static constexpr const char* kShareInfo = "share_info";
    static constexpr const char* kImageHost = "image_host";
    static constexpr const char* kBusinessWeb = "business_web";
    static constexpr const char* kTemplateSite = "template_site";
    static constexpr const char* kFastHireWeb = "fast_hire_web";
    static constexpr const char* kFeedback = "feedback";
    static constexpr const char* kProductSite = "product_site";
    static constexpr const char* kPortal = "portal";
    static constexpr const char* kFeaturePages = "feature_pages";
    static constexpr const char* kTopRules = "top_rules";
    // The circle's picture servers: bases ending in "/".
    static constexpr const char* kCircleThumb = "circle_thumb";
    static constexpr const char* kCircleFull = "circle_full";
    static constexpr const char* kCirclePicture = "circle_picture";
    // The image content-delivery domain behind the eight picture hosts (a host name).
    static constexpr const char* kImageDomain = "image_domain";
    // The messaging server used when the server list offers none ("host:port").
    static constexpr const char* kMessagingFallback = "messaging_fallback";
    // The app store's host and the app's id there.
    static constexpr const char* kAppStore = "app_store";
    static constexpr const char* kAppStoreId = "app_store_id";

    static ServiceAddresses& shared();

    // The value of a key; "" when it is not set.
    std::string of(const std::string& key);
    void set(const std::string& key, std::string value);
    // Every key at once, as the app's settings give them; keys left out are unset.
    void replace(Table table);
    Table table();

private:
    ServiceAddresses();
    std::mutex mutex_;
    Table table_;
};
