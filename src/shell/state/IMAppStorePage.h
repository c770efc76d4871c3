#pragma once

#include <string>

// The store page of the app (the "itms-apps" scheme): host and id are ServiceAddresses'
// "app_store" and "app_store_id", the defaults below when unset.
class IMAppStorePage {
public:
    static constexpr const char* kDefaultHost = "apps.example.com";
    static constexpr const char* kDefaultAppId = "1000000000";
    static std::string host();
    static std::string appId();
    // The app's page, and the update page with its query.
    static std::string appPageURL();
    static std::string updatePageURL();
    static constexpr const char* kAppNameSegment = "tessel";
};
