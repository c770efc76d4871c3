#pragma once

#include <string>

// The store page of the app (the "itms-apps" scheme): host and id come from the app's settings.
class IMAppStorePage {
public:
    static void setHost(std::string host);
    static void setAppId(std::string id);
    static std::string host();
    static std::string appId();
    // The app's page, and the update page with its query.
    static std::string appPageURL();
    static std::string updatePageURL();
    static constexpr const char* kAppNameSegment = "tessel";
};
