#include "shell/state/IMAppStorePage.h"

#include <mutex>

namespace {

std::mutex storeMutex;
std::string storeHost = "apps.example.com";
std::string storeId = "1000000000";

}  // namespace

void IMAppStorePage::setHost(std::string host) {
    std::lock_guard lock(storeMutex);
    storeHost = std::move(host);
}
void IMAppStorePage::setAppId(std::string id) {
    std::lock_guard lock(storeMutex);
    storeId = std::move(id);
}
std::string IMAppStorePage::host() {
    std::lock_guard lock(storeMutex);
    return storeHost;
}
std::string IMAppStorePage::appId() {
    std::lock_guard lock(storeMutex);
    return storeId;
}
std::string IMAppStorePage::appPageURL() { return "itms-apps://" + host() + "/cn/app/id" + appId(); }
std::string IMAppStorePage::updatePageURL() {
    return "itms-apps://" + host() + "/cn/app/" + kAppNameSegment + "/id" + appId() + "?l=zh&ls=1&mt=8";
}
