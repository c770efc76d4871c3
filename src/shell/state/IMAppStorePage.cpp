/*
 * Builds the two store links from a host and an id looked up on every call, so a changed setting
 * shows in the next link.
 */
#include "shell/state/IMAppStorePage.h"

#include "shell/state/ServiceAddresses.h"

std::string IMAppStorePage::host() {
    // An entry set to "" also gives the default.
    const std::string host = ServiceAddresses::shared().of(ServiceAddresses::kAppStore);
    return host.empty() ? kDefaultHost : host;
}
std::string IMAppStorePage::appId() {
    const std::string id = ServiceAddresses::shared().of(ServiceAddresses::kAppStoreId);
    return id.empty() ? kDefaultAppId : id;
}
std::string IMAppStorePage::appPageURL() { return "itms-apps://" + host() + "/cn/app/id" + appId(); }
std::string IMAppStorePage::updatePageURL() {
    return "itms-apps://" + host() + "/cn/app/" + kAppNameSegment + "/id" + appId() + "?l=zh&ls=1&mt=8";
}
